# The closing table of `make bench` (scripts/bench_summary) on small folders
# of bench outputs: its exit status with and without --strict and the rows
# it lists as not met.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
add_test(NAME bench_summary
         COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/bench_summary/bench_summary_test.py
                 ${PROJECT_SOURCE_DIR}/scripts/bench_summary)
