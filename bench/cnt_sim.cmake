# The whole batch simulation of a 16-bit counter (`quellis -s cnt16 -vec
# -tbl`, functional and timing) beside Icarus Verilog's vvp with a VCD, each
# a whole process timed alike, medians of interleaved rounds.
qls_bench(bench_cnt_sim SOURCES ${PROJECT_SOURCE_DIR}/bench/cnt_sim_bench.cpp DEPS pargen)
if(QLS_BENCH)
  target_compile_definitions(bench_cnt_sim PRIVATE QLS_BIN_DIR_DEFAULT="${QLS_BIN_DIR}")
  add_dependencies(bench_cnt_sim quellis device_data vecpgf_ptf)
  # The floor parses the vector file with the converter's grammar table.
  target_include_directories(bench_cnt_sim PRIVATE ${CMAKE_BINARY_DIR}/src/vec/grammar)
endif()
