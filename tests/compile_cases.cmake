# Compiles of small designs as a user runs them (`quellis -c`, `-s`,
# `-ta_delay`), each result checked by something that does not share the
# compiler's code: the design's own netlist model, the report's text, the
# messages and the files left.
if(TARGET quellis)
  qls_test(compile_cases_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/compile_cases_test.cpp DEPS qls_snf_eval)
  if(TARGET compile_cases_test)
    add_dependencies(compile_cases_test quellis)
    if(TARGET device_data)
      add_dependencies(compile_cases_test device_data)
    endif()
  endif()
endif()
