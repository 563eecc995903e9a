# `quellis -c` as a user runs it: the compile's batch output, the compile
# ladder of tests/compile/ladder and compiles stopped by an interrupt (with
# programs whose first stage or whose fitter is slow).
if(TARGET quellis)
  add_executable(quellis_slow_compile ${CMAKE_CURRENT_SOURCE_DIR}/support/quellis_slow_compile.cpp)
  target_link_libraries(quellis_slow_compile PRIVATE qlsw cmpw plug)
  set_target_properties(quellis_slow_compile PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QLS_BIN_DIR})
  # And one whose fitter is slow, stopped while a chip is fitted.
  add_executable(quellis_slow_fit ${CMAKE_CURRENT_SOURCE_DIR}/support/quellis_slow_fit.cpp)
  target_link_libraries(quellis_slow_fit PRIVATE qlsw cmpw plug mpp)
  set_target_properties(quellis_slow_fit PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QLS_BIN_DIR})
  # And one whose don't-care reduction runs long, stopped inside it.
  add_executable(quellis_long_reduction ${CMAKE_CURRENT_SOURCE_DIR}/support/quellis_long_reduction.cpp)
  target_link_libraries(quellis_long_reduction PRIVATE qlsw cmpw plug mls)
  set_target_properties(quellis_long_reduction PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QLS_BIN_DIR})
  # And one whose assembler stops on an internal error.
  add_executable(quellis_failing_assembler ${CMAKE_CURRENT_SOURCE_DIR}/support/quellis_failing_assembler.cpp)
  target_link_libraries(quellis_failing_assembler PRIVATE qlsw cmpw plug asm)
  set_target_properties(quellis_failing_assembler PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QLS_BIN_DIR})
  # The assembler's whole-flow, decoder and case tests compile with the
  # program.
  foreach(asm_test asm_asm_flow_test asm_asm_decode_test asm_asm_cases_test asm_asm_dropped_flow_test)
    if(TARGET ${asm_test})
      add_dependencies(${asm_test} quellis device_data)
    endif()
  endforeach()
  # The dropped-equation flow generates an altered device description.
  if(TARGET asm_asm_dropped_flow_test AND TARGET devgen)
    add_dependencies(asm_asm_dropped_flow_test devgen)
  endif()
  qls_test(compile_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/compile_test.cpp DEPS)
  if(TARGET compile_test)
    add_dependencies(compile_test quellis quellis_slow_compile quellis_slow_fit quellis_long_reduction
                     quellis_failing_assembler orcad_lmf qls_fitgen_tool)
    # The rungs that name a part read its device data; an ODF design needs
    # its grammar's parse tables.
    foreach(needed device_data an_gram_ptf)
      if(TARGET ${needed})
        add_dependencies(compile_test ${needed})
      endif()
    endforeach()
  endif()
endif()
