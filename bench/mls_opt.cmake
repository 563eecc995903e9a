# Multi-level synthesis before mapping on generated designs (64-bit ALU,
# 16x16 and 32x32 array multipliers, 64-bit counter, 5,000 random gates),
# beside ABC's resyn2 on the same circuits as BLIF; --designs=a,b runs a
# smaller set.
qls_bench(bench_mls_opt SOURCES ${PROJECT_SOURCE_DIR}/bench/mls_opt_bench.cpp ${PROJECT_SOURCE_DIR}/bench/mls_bench_env.cpp
          ${PROJECT_SOURCE_DIR}/src/mls/tests/support/mls_gen.cpp DEPS mls primsyn logsyn cmpw hrw_testsupport)
if(QLS_BENCH)
  target_include_directories(bench_mls_opt PRIVATE ${PROJECT_SOURCE_DIR}/src/mls/tests/support)
  target_compile_definitions(bench_mls_opt PRIVATE QLS_BIN_DIR_DEFAULT="${QLS_BIN_DIR}")
  add_dependencies(bench_mls_opt device_data)
endif()
