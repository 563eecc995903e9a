# (After x11.cmake, which finds X11 and PNG.)
# The Timing Analyzer's window in the installed program, driven on a virtual
# display: Start, List Paths, registered performance, printing, the sources
# dialog and Stop.
if(TARGET quellis)
  qls_test(x11_timing_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/x11/x11_timing_test.cpp
           DEPS snfgen_lib X11::X11 PNG::PNG)
  if(TARGET x11_timing_test)
    add_dependencies(x11_timing_test quellis status_texts x11_fonts raster_fonts toolbar_layout)
  endif()
endif()
