# `quellis -c` of a functional compile: its netlist simulated beside the
# model of the design it was made from.
if(TARGET quellis AND TARGET qls_snf_eval)
  qls_test(functional_snf_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/functional_snf_test.cpp DEPS qls_snf_eval)
  if(TARGET functional_snf_test)
    add_dependencies(functional_snf_test quellis device_data)
  endif()
endif()
