# The report block of a generated chip of 1,024 logic cells, beside a plain
# write of a file of the same size.
qls_bench(bench_fit_report SOURCES ${PROJECT_SOURCE_DIR}/bench/fit_report_bench.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/qls_fit_builder.cpp DEPS fitter hrw_testsupport)
if(TARGET bench_fit_report)
  target_compile_definitions(bench_fit_report PRIVATE QLS_BIN_DIR_DEFAULT="${QLS_BIN_DIR}")
endif()
