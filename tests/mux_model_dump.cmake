# The router's device-model dump for the tests of the router and of its
# readers (tests/support/mux_model_dump.h).  Production code never links it.
if(TARGET mux)
  add_library(qls_mux_dump STATIC ${CMAKE_CURRENT_SOURCE_DIR}/support/mux_model_dump.cpp)
  target_include_directories(qls_mux_dump PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/support ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(qls_mux_dump PUBLIC mux)
endif()
# The route checker (tests/support/mux_route_check.h): a chip's router
# records and the router's cells against the part's routing architecture.
if(TARGET mux)
  add_library(qls_mux_check STATIC ${CMAKE_CURRENT_SOURCE_DIR}/support/mux_route_check.cpp)
  target_include_directories(qls_mux_check PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/support ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(qls_mux_check PUBLIC mux database genlibapp)
endif()
# The fitter's test of chips routed by the real router checks them with it.
if(TARGET fitter_fit_bme_routed_test)
  target_link_libraries(fitter_fit_bme_routed_test PRIVATE qls_mux_check)
endif()
