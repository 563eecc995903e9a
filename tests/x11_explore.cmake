# (After x11.cmake, which finds X11 and PNG.)
# Random mouse and key sessions in the installed program's windows, from
# fixed seeds, and the short sequences of the faults they met.
if(TARGET quellis)
  qls_test(quellis_explore_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/x11/quellis_explore_test.cpp
           DEPS simw_testsupport mw X11::X11 PNG::PNG)
  if(TARGET quellis_explore_test)
    add_dependencies(quellis_explore_test quellis quellis_help help_files status_texts toolbar_layout x11_fonts
                     raster_fonts edif_vendor_presets device_data lib_mega lib_prim ted_data orcad_lmf an_gram_ptf)
  endif()
endif()
