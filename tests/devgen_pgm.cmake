# The device generator's programmer's data: the parts laid out by the
# programmer's rules refused when their type or LAB count does not fit,
# and the installed JTAG device information file checked against the
# control files.
if(TARGET devgen_lib)
  qls_test(devgen_pgm_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/devgen_pgm_test.cpp DEPS devgen_lib genlib)
  if(TARGET devgen_pgm_test)
    add_dependencies(devgen_pgm_test devgen device_data)
  endif()
endif()
