# The two-level minimiser of logic synthesis on two-level functions read from
# Berkeley PLA files (bench/pla/*.pla, and every *.pla in $QLS_PLA_DIR), beside
# loading and writing back the same cubes without minimising them.
qls_bench(bench_logsyn_min SOURCES ${PROJECT_SOURCE_DIR}/bench/logsyn_min_bench.cpp
          ${PROJECT_SOURCE_DIR}/bench/pla_reader.cpp DEPS logsyn)
if(QLS_BENCH)
  target_compile_definitions(bench_logsyn_min PRIVATE QLS_PLA_DIR_DEFAULT="${PROJECT_SOURCE_DIR}/bench/pla")
endif()
