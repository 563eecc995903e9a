// The assembler (module 3, "asm"), compile stage 8: for every chip it sets
// the configuration bits of the part from its device architecture file and
// the fitted database, writes the chip's programming object file (POF, or
// SRAM object file for parts without product terms) and, when the part
// defines one or the ini asks for it, its JEDEC file.
#pragma once

#include <cstdint>

#include "genlib/ge_module.h"
#include "msgw/msg_id.h"

// --- Driver (asm_driver.cpp) ---------------------------------------------------------------

// Assembles the chip of one PART record.
void as_asm(std::int32_t part_id);
// Releases every per-chip state; safe to repeat.  Returns value.
int as_end(int value);

// --- Module entry (asm_module.cpp) -------------------------------------------------------

int asm_DllEntry();                                              // 1
int asm_qls_attributes(mapp_attrib_rec* record);                 // module 3, library; 1
int asm_qls_init(HWND frame, HWND client, HINSTANCE instance);  // registers the table copies; 1
void asm_register_string_table();                                // idempotent
// Observer of every message the assembler raises (tests); null for none.
using asm_report_observer = void (*)(msg_id id, const char* text);
asm_report_observer asm_set_report_observer(asm_report_observer observer);
