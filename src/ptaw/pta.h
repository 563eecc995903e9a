// Product-term allocation (module 38, "pta"): decides for every logic cell
// (RDF record) what each of its product-term positions carries (a term of
// its own sum, a control function's term, a word line or shareable
// expander, or a term lent to a neighbour) and writes the answer into the
// cell: pterm_types, pterms_required and the four feedback bits.  Every
// entry point opens the device description it needs and releases
// everything through pta_end before it returns.
#pragma once

#include <cstdint>

#include "genlib/ge_module.h"
#include "msgw/msg_id.h"

// Product-term type values of pterm_types.
enum pta_type_value : int {
  PTA_NONE = 0, PTA_OTHER = 1, PTA_SUM = 2, PTA_CONTROL = 3, PTA_LINE = 4, PTA_LENT = 5, PTA_PACKED = 6
};

// --- Allocation (pta_alloc.cpp) -------------------------------------------------------------

// Whole design, on the family's generic device; computes pterms_required.
void pta_pterm_alloc_db();
// The logic cells of one PART record, with lending between cells.
void pta_pterm_alloc_part(std::int32_t part);
// One logic cell (its part, else the design's part record).
void pta_pterm_alloc_rdf(std::int32_t rdf);
// Moves the product-term types of packed cell `from` into `to`.
void pta_modify_pt_types_for_packing(std::int32_t from, std::int32_t to, int strict);
// Frees the cell table and closes the device description; harmless when
// nothing is held.
void pta_end();

// --- Module entry (pta_msg.cpp) ---------------------------------------------------------------

int pta_DllEntry();                                          // 1
int pta_qls_attributes(mapp_attrib_rec* record);             // module 38, library; 1
int pta_qls_init(HWND frame, HWND client, HINSTANCE instance);  // registers the table copies; 1
void pta_register_string_table();                            // idempotent
// Observer of every message the module issues (tests); null for none.
using pta_report_observer = void (*)(msg_id id);
void pta_set_report_observer(pta_report_observer observer);
