// The value of a parameter for the design being extracted.
// One of the builder's callbacks for the extractors, in a file of its own:
// a test program of an extractor may give its own definition of any of them
// and still link the builder.

#include "dbb/dbb_internal.h"

int dbb_get_parameter_value(const char* name, char* value) { return dbb_get_parameter_value_and_set_flag(name, value, 0); }
