# (After x11.cmake, which finds X11 and PNG.)
# The Simulator in the installed program, driven on a virtual display.
if(TARGET quellis)
  qls_test(quellis_sim_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/x11/quellis_sim_test.cpp
           DEPS simw_testsupport cable_emulator mw X11::X11 PNG::PNG)
  if(TARGET quellis_sim_test)
    add_dependencies(quellis_sim_test quellis status_texts toolbar_layout x11_fonts raster_fonts help_files)
  endif()
endif()
