# Line search (plain strings and regular expressions) against std::search
# and std::regex on generated design text.
qls_bench(bench_search SOURCES ${PROJECT_SOURCE_DIR}/bench/search_bench.cpp DEPS genlib)
