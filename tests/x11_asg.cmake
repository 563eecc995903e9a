# (After x11.cmake, which finds X11 and PNG.)
# The Assign menu's dialogs in the installed program on a compiled copy of
# the example counter, driven on a virtual display; the .acf it writes is
# read back by the assignment file reader and by confedit.
if(TARGET quellis)
  qls_test(x11_assign_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/x11/x11_assign_test.cpp
           DEPS hrw_testsupport hrw acf X11::X11 PNG::PNG)
  if(TARGET x11_assign_test)
    add_dependencies(x11_assign_test quellis confedit device_data status_texts x11_fonts raster_fonts toolbar_layout lib_mega)
  endif()
endif()
