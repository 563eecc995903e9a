# The text editor's Replace All of 100,000 matches in a 200,000-line file
# beside GNU sed -i on a copy, and the colour states of a 1,000,000-line
# OHDL file beside reading it into a document.
qls_bench(bench_ted_replace SOURCES ${PROJECT_SOURCE_DIR}/bench/ted_replace_bench.cpp DEPS tedwin teddsp tedw genlib mw)
if(TARGET bench_ted_replace)
  add_dependencies(bench_ted_replace ted_data)
  target_compile_definitions(bench_ted_replace PRIVATE TED_BENCH_BIN_DIR="${QLS_BIN_DIR}")
endif()
