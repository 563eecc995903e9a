// Two test files compiled as one translation unit, as a batch of a module
// folder's test files is.
#include "batch_first_file.cpp"
#include "batch_second_file.cpp"
