# (After x11.cmake, which finds X11 and PNG.)
# The Programmer in the program, driven on a virtual display: the program
# with the programming unit model linked in, and the test.
if(TARGET quellis)
  add_executable(quellis_pgm_unit ${CMAKE_CURRENT_SOURCE_DIR}/x11/quellis_pgm_unit.cpp)
  target_link_libraries(quellis_pgm_unit PRIVATE qlsw plug pgmwin pgm_unit_model)
  set_target_properties(quellis_pgm_unit PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QLS_BIN_DIR})
  add_dependencies(quellis_pgm_unit quellis_help help_files lib_mega)
  qls_test(quellis_pgm_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/x11/quellis_pgm_test.cpp
           DEPS pgmwin mw X11::X11 PNG::PNG)
  if(TARGET quellis_pgm_test)
    add_dependencies(quellis_pgm_test quellis quellis_pgm_unit device_data status_texts toolbar_layout x11_fonts
                     raster_fonts help_files)
  endif()
endif()
