# (After x11.cmake, which finds X11 and PNG.)
# Editing in the installed program as a user does, each editor in a program
# of its own so that they run side by side: the faults that lost work, each
# as the user met it, and random editing sessions from fixed seeds.
if(TARGET quellis)
  set(keepwork_deps_ted mw)
  set(keepwork_deps_wed scaw snfgen_lib mw)
  set(keepwork_deps_ged g2cw_testsupport gedobj giow gedw orcgen_lib)
  set(keepwork_deps_pgm mw)
  set(keepwork_deps_aed mw)
  foreach(editor ted wed ged pgm aed)
    qls_test(quellis_keepwork_${editor}_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/x11/quellis_keepwork_${editor}_test.cpp
             DEPS ${keepwork_deps_${editor}} X11::X11 PNG::PNG)
    if(TARGET quellis_keepwork_${editor}_test)
      add_dependencies(quellis_keepwork_${editor}_test quellis status_texts toolbar_layout x11_fonts raster_fonts
                       help_files device_data ted_data lib_prim lib_mega an_gram_ptf orcad_lmf)
    endif()
  endforeach()
endif()
