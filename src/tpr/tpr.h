// The timing-driven guide (module 84, "tpr"): a small timing netlist of the
// design, five timing analyses over it, and slack allocation that turns the
// project's timing requirements into one cost per connection, which the
// row/column engine reads as partitioner edge weights.  The engine enters
// the guide once per chip, runs it before and after the row phase, and
// leaves it at the end.
#pragma once

#include <cstdint>

#include "genlib/ge_module.h"

// Times in 0.1 ns; the two infinities; saturating arithmetic.
inline constexpr std::int32_t TPR_INF = 2147483647;
inline constexpr std::int32_t TPR_NEG_INF = -2147483647;

// --- Module entry (tpr_dll.cpp) ---------------------------------------------------------------
int tpr_DllEntry();                                             // 1
int tpr_qls_attributes(mapp_attrib_rec* record);                // module 84, library; 1
int tpr_qls_init(HWND frame, HWND client, HINSTANCE instance);  // registers the table copies; 1
void tpr_register_string_table();                               // idempotent

// --- Entry, weights and bounds (tpr_root.cpp) ------------------------------------------------------
// Builds the guide for the chip of the PART record `part`; 1.
int tpr_enter(std::int32_t part);
// Frees it; 1.
int tpr_exit();
// Computes every connection's cost at a level (0 before rows, 2..4 later); 1, or 0 when
// the level-0 run finds a negative slack.
int tpr_guide(int level);
// 3 × the costs of the destination's inputs fed by the source (carry and cascade inputs aside).
int tpr_get_weight(int source, int destination);
int tpr_get_init_bound(int level);
int tpr_get_swap_bound(int level);
// The row and column of an RDF's fitter cell (0: not placed); false when it has none.
using tpr_position_query = bool (*)(std::int32_t rdf, int* row, int* col);
void tpr_set_position_query(tpr_position_query query);
// The guide cell of an RDF while the guide is entered; -1 none.
int tpr_cell_of_rdf(std::int32_t rdf);

// --- Time arithmetic and texts (tpr_math.cpp, tpr_util.cpp) -----------------------------------------
std::int32_t tpr_add(std::int32_t a, std::int32_t b);
std::int32_t tpr_sub(std::int32_t a, std::int32_t b);
// A requirement text ("10ns", "50MHz") in 0.1 ns; an empty text gives the default.
std::int32_t tpr_string_to_time(const char* text, std::int32_t default_value);
