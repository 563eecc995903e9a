// Logic synthesis for the product-term families (module 17, "ls"): the
// synthesis run, the working store of sums of products, the expression
// operators, the two-level minimiser, database equations and fits, source
// equation expansion and fitting equations to a macrocell and its shared
// expanders.  Everything runs on the compiler thread inside one synthesis run
// (ls_begin ... ls_end); functions return 1 for success and 0 for failure
// unless they say otherwise.
#pragma once

// The declarations are kept by area; this header includes every one.
#include "logsyn/ls_store.h"      // product terms, expressions, equation records
#include "logsyn/ls_run.h"        // the synthesis run, messages, operators
#include "logsyn/ls_minimize.h"   // minimiser, database equations, fitting
#include "logsyn/ls_equations.h"  // equation calculation and product-term processing
