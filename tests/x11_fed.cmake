# (After x11.cmake, which finds X11 and PNG.)
# The Fit Editor and the Fit Viewer on the display: their sample program (the
# window on the generated LM0896J84 part with a stand-in router and engine)
# and the test that drives it, with its golden screenshots in tests/x11/golden.
if(TARGET qls_fit_builder)
  add_executable(fed_sample ${CMAKE_CURRENT_SOURCE_DIR}/x11/fed_sample.cpp)
  set_target_properties(fed_sample PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QLS_BIN_DIR})
  target_include_directories(fed_sample PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(fed_sample PRIVATE fed qls_fit_builder msgwmp)
  qls_test(x11_fed_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/x11/x11_fed_test.cpp DEPS X11::X11 PNG::PNG)
  if(TARGET x11_fed_test)
    add_dependencies(x11_fed_test fed_sample x11_fonts device_data)
  endif()
endif()
