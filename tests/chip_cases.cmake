# Designs that once compiled into chips that differ from them, each read
# back from its programming files and run beside the design's own netlist
# model on the parts it went wrong on and their neighbours.
if(TARGET quellis)
  qls_test(chip_cases_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/chip_cases_test.cpp DEPS qls_chip_model qls_snf_eval)
  if(TARGET chip_cases_test)
    add_dependencies(chip_cases_test quellis device_data)
  endif()
endif()
