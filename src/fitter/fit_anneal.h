// One step of the fitter's placement annealing (fit_lab_anneal.cpp), apart
// from fit_internal.h so that the fitter's other files do not read the
// standard random-number header.
#pragma once

#include <random>

struct fit_cell;

// One step of a placement search: moves `a` to LAB `to` and `b` (if any)
// into a's LAB, keeps the move when the cost `placement_cost` gives does
// not rise, or by the annealing rule at `temperature` (rng's next draw),
// and otherwise puts both back.  Returns whether the move was kept, with
// *cost the cost after the step.
bool fit_anneal_exchange(fit_cell* a, fit_cell* b, int to, int* cost, double temperature, std::mt19937& rng,
                         int (*placement_cost)());
