# The router in whole compiles (`quellis -c` on a Slate and a Loom part),
# its records checked by the route checker against the part's routing
# architecture.
if(TARGET quellis AND TARGET qls_fit_builder AND TARGET qls_mux_check)
  qls_test(mux_route_flow_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/mux_route_flow_test.cpp
           DEPS qls_fit_builder qls_mux_check logsyn_testsupport)
  if(TARGET mux_route_flow_test)
    add_dependencies(mux_route_flow_test quellis qls_fitgen_tool device_data)
  endif()
endif()
