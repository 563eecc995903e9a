# (After x11.cmake, which finds X11 and PNG.)
# The Graphic Editor and the Symbol Editor in the installed program, driven
# on a virtual display, with their golden screenshots in tests/x11/golden.
if(TARGET quellis AND TARGET g2cw_testsupport)
  qls_test(quellis_ged_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/x11/quellis_ged_test.cpp
           DEPS g2cw_testsupport gedobj giow gedw orcgen_lib X11::X11 PNG::PNG)
  if(TARGET quellis_ged_test)
    add_dependencies(quellis_ged_test quellis status_texts toolbar_layout x11_fonts raster_fonts device_data)
  endif()
endif()
# The Text Editor in the installed program on a virtual display.
if(TARGET quellis)
  qls_test(quellis_ted_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/x11/quellis_ted_test.cpp DEPS X11::X11 PNG::PNG)
  if(TARGET quellis_ted_test)
    add_dependencies(quellis_ted_test quellis status_texts toolbar_layout x11_fonts raster_fonts device_data)
  endif()
endif()
# Editing in the Graphic Editor of the installed program: wiring a gate by
# dragging (then compiled), and an option kept in the ini file.
if(TARGET quellis AND TARGET g2cw_testsupport)
  qls_test(quellis_ged_edit_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/x11/quellis_ged_edit_test.cpp
           DEPS g2cw_testsupport giow gedw orcgen_lib X11::X11 PNG::PNG)
  if(TARGET quellis_ged_edit_test)
    add_dependencies(quellis_ged_edit_test quellis status_texts toolbar_layout x11_fonts raster_fonts device_data
                     an_gram_ptf orcad_lmf)
  endif()
endif()
# Whole flows of the Graphic Editor in the installed program: a schematic
# from an empty sheet with the installed primitives, compiled; the context
# menus; the sheet size; timing sources; printing and its cancel.
if(TARGET quellis AND TARGET g2cw_testsupport)
  qls_test(quellis_ged_flow_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/x11/quellis_ged_flow_test.cpp
           DEPS g2cw_testsupport giow gedw orcgen_lib snfgen_lib X11::X11 PNG::PNG)
  if(TARGET quellis_ged_flow_test)
    add_dependencies(quellis_ged_flow_test quellis status_texts toolbar_layout x11_fonts raster_fonts device_data
                     an_gram_ptf orcad_lmf lib_prim)
  endif()
endif()
