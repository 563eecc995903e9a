# The device generator on every shipped description and on broken ones.
if(TARGET devgen_lib)
  qls_test(devgen_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/devgen_test.cpp DEPS devgen_lib)
  if(TARGET devgen_test)
    add_dependencies(devgen_test devgen device_data)
  endif()
endif()
