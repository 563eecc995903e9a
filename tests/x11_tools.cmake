# (After x11.cmake, which finds X11 and PNG.)
# The Hierarchy Display, the Compiler window and Find Object on the display:
# their sample program, and the test that drives it and the program.
add_executable(tools_sample ${CMAKE_CURRENT_SOURCE_DIR}/x11/tools_sample.cpp)
set_target_properties(tools_sample PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QLS_BIN_DIR})
target_link_libraries(tools_sample PRIVATE hrwddsp cmpw tlmw plug)
qls_test(x11_tools_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/x11/x11_tools_test.cpp DEPS X11::X11 PNG::PNG)
if(TARGET x11_tools_test)
  add_dependencies(x11_tools_test tools_sample x11_fonts raster_fonts quellis status_texts)
endif()
