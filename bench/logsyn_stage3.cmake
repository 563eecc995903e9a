# Compiler stage 3 of the product-term route (calculation, product-term
# processing, primitive synthesis, allocation, the expander balancer) on a
# 64-macrocell design and on one near the size product-term processing can
# hold, beside equation calculation alone on the same designs.
qls_bench(bench_logsyn_stage3 SOURCES ${PROJECT_SOURCE_DIR}/bench/logsyn_stage3_bench.cpp
          ${PROJECT_SOURCE_DIR}/bench/synthesis_bench_env.cpp DEPS balancer ptaw primsyn logsyn state cmpw hrw_testsupport)
if(QLS_BENCH)
  target_compile_definitions(bench_logsyn_stage3 PRIVATE QLS_BIN_DIR_DEFAULT="${QLS_BIN_DIR}")
  add_dependencies(bench_logsyn_stage3 device_data)
endif()
