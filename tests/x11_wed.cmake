# (After x11.cmake, which finds X11 and PNG.)
# The Waveform Editor in the installed program, driven on a virtual display:
# a file opened from File > Open against its golden screenshot, a column
# dragged narrower, a second window on the file, Save As of a design file
# as a channel file, and a window following the Simulator's run.
if(TARGET quellis)
  qls_test(quellis_wed_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/x11/quellis_wed_test.cpp
           DEPS scaw snfgen_lib mw X11::X11 PNG::PNG)
  if(TARGET quellis_wed_test)
    add_dependencies(quellis_wed_test quellis status_texts toolbar_layout x11_fonts raster_fonts help_files)
  endif()
endif()
# File > Print of the Waveform Editor to PDF, two pages across and two down.
if(TARGET quellis)
  qls_test(quellis_wed_print_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/x11/quellis_wed_print_test.cpp
           DEPS scaw mw X11::X11 PNG::PNG)
  if(TARGET quellis_wed_print_test)
    add_dependencies(quellis_wed_print_test quellis status_texts toolbar_layout x11_fonts raster_fonts help_files)
  endif()
endif()
