// The expander balancer (module 44, "ba"): shared expanders are product
// terms that logic cells use in complemented form, and a device has only
// so many per LAB.  The balancer simplifies every product term in use,
// turns product terms that use their own complement into macrocells,
// groups the expanders used by exactly the same product terms, and then
// converts such groups into macrocells while a cell uses more expanders
// than a macrocell may or the design as a whole uses too many.
#pragma once

#include <cstdint>

#include "genlib/ge_module.h"
#include "msgw/msg_id.h"

// The whole run; returns value.
int Balancer(int value);
// Frees the group table and closes the device description; returns value.
int ba_clean_up(int value);

// --- Module entry (ba_msg.cpp) -------------------------------------------------------------

int ba_DllEntry();                                          // 1
int ba_qls_attributes(mapp_attrib_rec* record);             // module 44, library; 1
int ba_qls_init(HWND frame, HWND client, HINSTANCE instance);  // registers the table copies; 1
void ba_register_string_table();                            // idempotent
// Observer of every message the balancer issues (tests); null for none.
using ba_report_observer = void (*)(msg_id id);
void ba_set_report_observer(ba_report_observer observer);
