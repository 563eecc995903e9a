# (After x11.cmake, which finds X11 and PNG.)
# Every menu and dialog of every tool of the installed program, clicked
# with the mouse on a virtual display.
if(TARGET quellis)
  qls_test(quellis_sweep_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/x11/quellis_sweep_test.cpp
           DEPS simw_testsupport X11::X11 PNG::PNG)
  if(TARGET quellis_sweep_test)
    add_dependencies(quellis_sweep_test quellis quellis_help help_files status_texts toolbar_layout x11_fonts
                     raster_fonts edif_vendor_presets device_data lib_mega ted_data orcad_lmf)
  endif()
endif()
# What the program shows equals a fresh repaint of it.
if(TARGET quellis)
  qls_test(quellis_repaint_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/x11/quellis_repaint_test.cpp DEPS X11::X11 PNG::PNG)
  if(TARGET quellis_repaint_test)
    add_dependencies(quellis_repaint_test quellis status_texts toolbar_layout x11_fonts raster_fonts ted_data)
  endif()
endif()
