# `quellis -c` as a user runs it: the compile's batch output, the compile
# ladder of tests/compile/ladder and a compile stopped by an interrupt (with
# a program whose first stage is slow).
if(TARGET quellis)
  add_executable(quellis_slow_compile ${CMAKE_CURRENT_SOURCE_DIR}/support/quellis_slow_compile.cpp)
  target_link_libraries(quellis_slow_compile PRIVATE qlsw cmpw plug)
  set_target_properties(quellis_slow_compile PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QLS_BIN_DIR})
  # The assembler's whole-flow test compiles with the program.
  if(TARGET asm_asm_flow_test)
    add_dependencies(asm_asm_flow_test quellis device_data)
  endif()
  qls_test(compile_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/compile_test.cpp DEPS)
  if(TARGET compile_test)
    add_dependencies(compile_test quellis quellis_slow_compile orcad_lmf)
    # The rungs that name a part read its device data; an ODF design needs
    # its grammar's parse tables.
    foreach(needed device_data an_gram_ptf)
      if(TARGET ${needed})
        add_dependencies(compile_test ${needed})
      endif()
    endforeach()
  endif()
endif()
