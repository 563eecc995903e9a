# Product-term mapping: stage 3 with multi-level synthesis on a Slate part
# for six generated designs, its macrocells and shared expanders beside
# the two-level route's on the same databases, and ABC's mapping into
# 4-input look-up tables as the time peer.
qls_bench(bench_mls_pt SOURCES ${PROJECT_SOURCE_DIR}/bench/mls_pt_bench.cpp
          ${PROJECT_SOURCE_DIR}/bench/synthesis_bench_env.cpp ${PROJECT_SOURCE_DIR}/src/mls/tests/support/mls_gen.cpp
          DEPS mls balancer ptaw primsyn logsyn state cmpw hrw_testsupport)
if(QLS_BENCH)
  target_include_directories(bench_mls_pt PRIVATE ${PROJECT_SOURCE_DIR}/src/mls/tests/support)
  target_compile_definitions(bench_mls_pt PRIVATE QLS_BIN_DIR_DEFAULT="${QLS_BIN_DIR}")
  add_dependencies(bench_mls_pt device_data)
endif()
