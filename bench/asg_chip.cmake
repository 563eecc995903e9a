# The Pin/Location/Chip dialog opening on a generated .acf of 20,000
# location assignments (load, sort, list rows) beside reading that .acf.
qls_bench(asg_chip_bench SOURCES ${PROJECT_SOURCE_DIR}/bench/asg_chip_bench.cpp DEPS asgw hrw_testsupport)
