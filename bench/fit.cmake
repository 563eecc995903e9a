# The fitter on generated product-term designs filling RG1064J84 (64
# macrocells) and RG1256Q208 (256), after stage 3 of the same designs,
# under the NORMAL and ADVANCED fitter settings.
qls_bench(bench_fit SOURCES ${PROJECT_SOURCE_DIR}/bench/fit_bench.cpp ${PROJECT_SOURCE_DIR}/bench/synthesis_bench_env.cpp
          DEPS fitter balancer ptaw primsyn logsyn state cmpw hrw_testsupport)
if(QLS_BENCH)
  target_compile_definitions(bench_fit PRIVATE QLS_BIN_DIR_DEFAULT="${QLS_BIN_DIR}")
  add_dependencies(bench_fit device_data)
endif()
