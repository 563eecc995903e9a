# The window layer on a virtual X display: the sample program and the test
# that drives it (skipped where Xvfb is not installed).
add_executable(x11_sample ${CMAKE_CURRENT_SOURCE_DIR}/x11/x11_sample.cpp)
set_target_properties(x11_sample PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QLS_BIN_DIR})
target_link_libraries(x11_sample PRIVATE mw)
find_package(X11 REQUIRED)
find_package(PNG REQUIRED)
qls_test(x11_display_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/x11/x11_display_test.cpp
         DEPS X11::X11 PNG::PNG)
if(TARGET x11_display_test)
  add_dependencies(x11_display_test x11_sample x11_fonts)
endif()
# The shell's font check is compiled in on its own: it needs only the window layer.
qls_test(x11_fonts_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/x11/x11_fonts_test.cpp
         ${PROJECT_SOURCE_DIR}/src/qlsw/qls_fonts.cpp DEPS mw X11::X11)
if(TARGET x11_fonts_test)
  add_dependencies(x11_fonts_test x11_fonts)
endif()
qls_test(x11_window_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/x11/x11_window_test.cpp DEPS mw X11::X11)
# The installed program's windows, driven on a virtual display.
if(TARGET quellis)
  qls_test(quellis_window_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/x11/quellis_window_test.cpp
           DEPS mw X11::X11 PNG::PNG)
  if(TARGET quellis_window_test)
    add_dependencies(quellis_window_test quellis status_texts)
  endif()
endif()
# The sample program and quellis as a person meets them on a display with
# no window manager: moves and sizes, menus, keys, boxes and icons.
if(TARGET quellis)
  qls_test(x11_desktop_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/x11/x11_desktop_test.cpp
           DEPS mw X11::X11 PNG::PNG)
  if(TARGET x11_desktop_test)
    add_dependencies(x11_desktop_test quellis x11_sample x11_fonts raster_fonts status_texts toolbar_layout)
  endif()
endif()
# Project Name and help as a user meets them in quellis.
if(TARGET quellis)
  qls_test(quellis_uisvc_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/x11/quellis_uisvc_test.cpp
           DEPS mw X11::X11 PNG::PNG)
  if(TARGET quellis_uisvc_test)
    add_dependencies(quellis_uisvc_test quellis quellis_help help_files status_texts x11_fonts raster_fonts toolbar_layout)
  endif()
endif()
# The waveform editor's Copy and Paste between two programs on the display.
add_executable(wed_clip_sample ${CMAKE_CURRENT_SOURCE_DIR}/x11/wed_clip_sample.cpp)
set_target_properties(wed_clip_sample PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QLS_BIN_DIR})
target_link_libraries(wed_clip_sample PRIVATE wedw clpw)
target_include_directories(wed_clip_sample PRIVATE ${PROJECT_SOURCE_DIR}/tests)
qls_test(x11_wedclip_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/x11/x11_wedclip_test.cpp DEPS X11::X11)
if(TARGET x11_wedclip_test)
  add_dependencies(x11_wedclip_test wed_clip_sample)
endif()
# The same with blocks larger than one request of the display.
qls_test(x11_wedclip_incr_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/x11/x11_wedclip_incr_test.cpp DEPS X11::X11)
if(TARGET x11_wedclip_incr_test)
  add_dependencies(x11_wedclip_incr_test wed_clip_sample)
endif()
# The text editor's Copy and Paste with other programs on the display.
add_executable(ted_clip_sample ${CMAKE_CURRENT_SOURCE_DIR}/x11/ted_clip_sample.cpp)
set_target_properties(ted_clip_sample PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QLS_BIN_DIR})
target_include_directories(ted_clip_sample PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(ted_clip_sample PRIVATE tedw clpw qls_testutil)
qls_test(x11_tedclip_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/x11/x11_tedclip_test.cpp DEPS X11::X11)
if(TARGET x11_tedclip_test)
  add_dependencies(x11_tedclip_test ted_clip_sample)
endif()
