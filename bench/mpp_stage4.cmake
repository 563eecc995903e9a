# Compiler stage 4 on a generated design that needs 4 chips of RG1032J44:
# preprocessing, model, partition, rewrite and verification, then the per-chip
# fits (a stand-in fitter that places every cell) with the project report and
# the fit file; stage 3 of the same design is the baseline.  Target: within
# 0.5x of stage 3.
qls_bench(bench_mpp_stage4 SOURCES ${PROJECT_SOURCE_DIR}/bench/mpp_stage4_bench.cpp
          ${PROJECT_SOURCE_DIR}/bench/synthesis_bench_env.cpp DEPS mpp balancer ptaw primsyn logsyn state cmpw hrw_testsupport)
if(QLS_BENCH)
  target_compile_definitions(bench_mpp_stage4 PRIVATE QLS_BIN_DIR_DEFAULT="${QLS_BIN_DIR}")
  add_dependencies(bench_mpp_stage4 device_data)
endif()
