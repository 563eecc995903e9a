# (After x11.cmake, which finds X11 and PNG.)
# The Fit Editor and the Fit Viewer in the installed program, on a counter
# compiled for LM0896J84 with the real engine and router, and the dropdowns
# over windows that change beneath them.
if(TARGET quellis)
  qls_test(quellis_fed_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/x11/quellis_fed_test.cpp DEPS X11::X11 PNG::PNG)
  if(TARGET quellis_fed_test)
    add_dependencies(quellis_fed_test quellis device_data status_texts x11_fonts raster_fonts toolbar_layout)
  endif()
endif()
if(TARGET quellis)
  qls_test(quellis_dropdown_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/x11/quellis_dropdown_test.cpp DEPS X11::X11 PNG::PNG)
  if(TARGET quellis_dropdown_test)
    add_dependencies(quellis_dropdown_test quellis status_texts x11_fonts raster_fonts toolbar_layout)
  endif()
endif()
