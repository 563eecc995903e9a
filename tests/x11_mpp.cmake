# (After x11.cmake, which finds X11 and PNG.)
# The partitioner's ignore-assignments and edit-pin dialogs on the display:
# their sample program and the test that drives it.
add_executable(mpp_sample ${CMAKE_CURRENT_SOURCE_DIR}/x11/mpp_sample.cpp)
set_target_properties(mpp_sample PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QLS_BIN_DIR})
target_link_libraries(mpp_sample PRIVATE mpp msgwmp)
qls_test(x11_mpp_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/x11/x11_mpp_test.cpp DEPS X11::X11 PNG::PNG)
if(TARGET x11_mpp_test)
  add_dependencies(x11_mpp_test mpp_sample x11_fonts device_data)
endif()
