# (After x11.cmake, which finds X11 and PNG.)
# Help on every menu command and dialog of the installed program, asked for
# with F1 on a virtual display.
if(TARGET quellis)
  qls_test(quellis_help_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/x11/quellis_help_test.cpp
           DEPS simw_testsupport mw X11::X11 PNG::PNG)
  if(TARGET quellis_help_test)
    add_dependencies(quellis_help_test quellis quellis_help help_files status_texts toolbar_layout x11_fonts
                     raster_fonts)
  endif()
endif()
# Every dialog and box the menus lead to keeps the frame from taking clicks.
if(TARGET quellis)
  qls_test(quellis_modal_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/x11/quellis_modal_test.cpp
           DEPS simw_testsupport mw X11::X11 PNG::PNG)
  if(TARGET quellis_modal_test)
    add_dependencies(quellis_modal_test quellis quellis_help help_files status_texts toolbar_layout x11_fonts
                     raster_fonts edif_vendor_presets)
  endif()
endif()
