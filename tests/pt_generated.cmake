# The product-term benchmark's generated designs compiled by the installed
# program on Slate parts, by both synthesis routes, each chip read back
# from its programming files and run beside the design's netlist.
if(TARGET quellis AND TARGET mls_testsupport)
  qls_test(pt_generated_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/pt_generated_test.cpp
           DEPS qls_chip_model mls_testsupport)
  if(TARGET pt_generated_test)
    add_dependencies(pt_generated_test quellis device_data)
  endif()
endif()
