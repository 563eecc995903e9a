# Look-up-table mapping on the generated designs of bench_mls_opt for a
# Loom part (LM0896J84), beside ABC's four-input mapping after dch and
# after resyn2 on the same circuits as BLIF; --designs=a,b runs a smaller
# set.
qls_bench(bench_mls_lut SOURCES ${PROJECT_SOURCE_DIR}/bench/mls_lut_bench.cpp ${PROJECT_SOURCE_DIR}/bench/mls_bench_env.cpp
          ${PROJECT_SOURCE_DIR}/src/mls/tests/support/mls_gen.cpp DEPS mls primsyn logsyn cmpw hrw_testsupport)
if(QLS_BENCH)
  target_include_directories(bench_mls_lut PRIVATE ${PROJECT_SOURCE_DIR}/src/mls/tests/support)
  target_compile_definitions(bench_mls_lut PRIVATE QLS_BIN_DIR_DEFAULT="${QLS_BIN_DIR}")
  add_dependencies(bench_mls_lut device_data)
endif()
