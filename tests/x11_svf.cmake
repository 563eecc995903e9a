# (After x11.cmake, which finds X11 and PNG.)
# The SVF dialog on the display: its sample program (the Compiler window
# with the SVF writer plugged in) and the test that drives it.
add_executable(svf_sample ${CMAKE_CURRENT_SOURCE_DIR}/x11/svf_sample.cpp)
set_target_properties(svf_sample PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QLS_BIN_DIR})
target_include_directories(svf_sample PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(svf_sample PRIVATE cmpw plug hrw msgwmp devgen_svf_rules)
qls_test(x11_svf_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/x11/x11_svf_test.cpp DEPS devgen_svf_rules X11::X11 PNG::PNG)
if(TARGET x11_svf_test)
  add_dependencies(x11_svf_test svf_sample x11_fonts device_data)
endif()
# The same command in the installed program, for the installed Slate and
# Basalt parts; the files are played on the oracle's models of the parts.
if(TARGET quellis)
  qls_test(quellis_svf_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/x11/quellis_svf_test.cpp DEPS svf_oracle genlib X11::X11 PNG::PNG)
  if(TARGET quellis_svf_test)
    add_dependencies(quellis_svf_test quellis device_data x11_fonts raster_fonts status_texts toolbar_layout)
  endif()
endif()
