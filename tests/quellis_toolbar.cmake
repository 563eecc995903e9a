# The installed program's toolbar, driven on a virtual display.
find_package(X11 REQUIRED)
find_package(PNG REQUIRED)
if(TARGET quellis)
  qls_test(quellis_toolbar_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/x11/quellis_toolbar_test.cpp
           DEPS mw X11::X11 PNG::PNG)
  if(TARGET quellis_toolbar_test)
    add_dependencies(quellis_toolbar_test quellis status_texts toolbar_layout)
  endif()
endif()
