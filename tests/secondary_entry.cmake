# `quellis -c` on projects whose top design is an XNF netlist, a state
# machine file or a waveform design: the converters write what the
# database builder reads.
if(TARGET quellis)
  qls_test(secondary_entry_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/secondary_entry_test.cpp DEPS scaw)
  if(TARGET secondary_entry_test)
    add_dependencies(secondary_entry_test quellis an_gram_ptf)
  endif()
endif()
