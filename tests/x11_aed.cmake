# (After x11.cmake, which finds X11 and PNG.)
# The Floorplan Editor in the installed program, on a counter compiled in
# batch mode for LM0896J84.
if(TARGET quellis)
  qls_test(quellis_aed_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/x11/quellis_aed_test.cpp DEPS X11::X11 PNG::PNG)
  if(TARGET quellis_aed_test)
    add_dependencies(quellis_aed_test quellis device_data status_texts x11_fonts raster_fonts toolbar_layout)
  endif()
endif()

# The Floorplan Editor editing the assignments of the ladder's counter on RG1032J44.
if(TARGET quellis)
  qls_test(quellis_aed_edit_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/x11/quellis_aed_edit_test.cpp DEPS X11::X11 PNG::PNG)
  if(TARGET quellis_aed_edit_test)
    add_dependencies(quellis_aed_edit_test quellis device_data status_texts x11_fonts raster_fonts toolbar_layout)
  endif()
endif()

# The Floorplan Editor read as the words it shows, on three parts and a
# design with long names, fitted and at the normal size.
if(TARGET quellis)
  qls_test(quellis_aed_picture_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/x11/quellis_aed_picture_test.cpp
           DEPS X11::X11 PNG::PNG)
  if(TARGET quellis_aed_picture_test)
    add_dependencies(quellis_aed_picture_test quellis device_data status_texts x11_fonts raster_fonts toolbar_layout)
  endif()
endif()
