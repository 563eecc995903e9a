# (After x11.cmake, which finds X11 and PNG.)
# The Message Processor on the display: its sample program and the test that drives it.
add_executable(msg_sample ${CMAKE_CURRENT_SOURCE_DIR}/x11/msg_sample.cpp)
set_target_properties(msg_sample PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QLS_BIN_DIR})
target_link_libraries(msg_sample PRIVATE msgwmp)
qls_test(x11_message_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/x11/x11_message_test.cpp DEPS X11::X11 PNG::PNG)
if(TARGET x11_message_test)
  add_dependencies(x11_message_test msg_sample x11_fonts)
endif()
# The program's own compile: its Compiler, OHDL compiler and device data.
if(TARGET x11_message_test AND TARGET quellis)
  add_dependencies(x11_message_test quellis device_data status_texts raster_fonts toolbar_layout)
endif()
