# (After x11.cmake, which finds X11 and PNG.)
# The Combine Programming Files dialog in the program on a virtual display:
# the test drives it with xdotool and compares the file it writes with the
# converter's own.
if(TARGET quellis)
  qls_test(x11_combine_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/x11/x11_combine_test.cpp
           DEPS l2p X11::X11 PNG::PNG)
  if(TARGET x11_combine_test)
    add_dependencies(x11_combine_test quellis device_data x11_fonts raster_fonts status_texts toolbar_layout)
  endif()
endif()
