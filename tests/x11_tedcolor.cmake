# (After x11.cmake, which finds X11 and PNG.)
# The Text Editor's syntax colours and drag and drop in the program on a
# virtual display.
if(TARGET quellis)
  qls_test(quellis_tedcolor_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/x11/quellis_tedcolor_test.cpp DEPS X11::X11 PNG::PNG)
  if(TARGET quellis_tedcolor_test)
    add_dependencies(quellis_tedcolor_test quellis status_texts toolbar_layout x11_fonts raster_fonts device_data ted_data)
  endif()
endif()
# Its commands: Match Brace, a template from the menu, the Replace
# confirmation box and Delay Source into the Timing Analyzer.
if(TARGET quellis)
  qls_test(quellis_tedcmds_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/x11/quellis_tedcmds_test.cpp
           DEPS snfgen_lib X11::X11 PNG::PNG)
  if(TARGET quellis_tedcmds_test)
    add_dependencies(quellis_tedcmds_test quellis status_texts toolbar_layout x11_fonts raster_fonts device_data ted_data)
  endif()
endif()
