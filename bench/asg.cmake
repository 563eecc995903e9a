# The assignment dialogs: the node search listing a generated 100,000-name
# database beside reading its .ndb file, and the timing dialog gathering and
# sorting 20,000 requirements beside reading their .acf.
qls_bench(bench_asg SOURCES ${PROJECT_SOURCE_DIR}/bench/asg_bench.cpp DEPS asgw hrw_testsupport)
