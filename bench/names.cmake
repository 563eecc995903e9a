# The names database with a million generated names beside std::map, and
# its .ndb file beside a plain copy.
qls_bench(bench_names SOURCES ${PROJECT_SOURCE_DIR}/bench/names_bench.cpp DEPS nam)
