// Two test files compiled as one translation unit, as a batch of a module
// folder's test files is: each file ends with a marker function.
#include "batch_first_file.cpp"
[[gnu::used]] static void qls_batch_file_end_0() {}
#include "batch_second_file.cpp"
[[gnu::used]] static void qls_batch_file_end_1() {}
