// The system's sort routines: an iterative quicksort with an explicit stack
// of 31 segments that leaves short segments to one final insertion pass.
// Neither is stable.  A comparison that breaks the rules of an order is
// reported as an internal error and the sort stops, never reaching outside
// the array.
#pragma once

// Compares two elements: negative, zero or positive.
using ge_compare_func = int (*)(const void* a, const void* b);

// Sorts count pointers; compare receives the pointer values themselves.
void ge_sort(void** array, int count, ge_compare_func compare);
// Sorts names in name order (ge_lexcmp).
void ge_lexsort(char** names, int count);
// Sorts count elements of size bytes in place; compare receives pointers to elements.
void ge_qsort(void* base, unsigned count, unsigned size, ge_compare_func compare);
