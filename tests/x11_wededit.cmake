# (After x11.cmake, which finds X11 and PNG.)
# Editing in the Waveform Editor of the installed program on a virtual
# display: an overwrite by drag saved against its golden file, its Undo
# and redo by Ctrl+Z.
if(TARGET quellis)
  qls_test(quellis_wededit_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/x11/quellis_wededit_test.cpp
           DEPS scaw mw X11::X11 PNG::PNG)
  if(TARGET quellis_wededit_test)
    add_dependencies(quellis_wededit_test quellis status_texts toolbar_layout x11_fonts raster_fonts help_files)
  endif()
endif()
