// State machine processor (module 29, "smp"): turns every state machine of
// the compiler database into registered logic.  For each machine it reads
// the states and transitions into a flow table, assigns every state a code
// (one-hot, or encoded by a search that keeps transitions regular), reduces
// the codes to the bits each state needs, makes one register per state bit
// with its next-state equation, a product term per state that recognises
// it, and writes the final codes back.  It runs inside the logic synthesis
// run of compiler stage 3.
#pragma once

#include <cstdint>

#include "genlib/ge_module.h"
#include "msgw/msg_id.h"

// --- Module entry and services (smp_module.cpp) -----------------------------------------------

int smp_DllEntry();                                           // 1
int smp_qls_attributes(mapp_attrib_rec* record);              // module 29, library; 1
int smp_qls_init(HWND frame, HWND client, HINSTANCE instance);  // registers the table copies; 1
void smp_register_string_table();                             // idempotent

// Issues message id through the compiler error layer while smp reporting
// is on (else drops it); returns id.
msg_id smp_msg(msg_id id, ...);
int smp_set_report_errors(int flag);  // returns flag
int smp_get_report_errors();
// 1 when the project setting `name` is ON, 1 or TRUE (any case); `fallback`
// when the setting is absent; 0 otherwise.
int smp_cfg_is_on(const char* name, int fallback);
// Refills the work budget and runs the compiler heartbeat.
void smp_advance_clock();
// A fresh expression working store, with logic-synthesis messages on.
void smp_init();
// Observer of every message smp_msg is asked to issue (tests); null for none.
using smp_report_observer = void (*)(msg_id id, bool issued);
void smp_set_report_observer(smp_report_observer observer);

// --- The processing (smp_driver.cpp) ------------------------------------------------------------

// Processes every machine of the database: one_hot codes each state with a
// bit of its own; route 1 is the multi-level route (a machine whose encoded
// processing fails is redone one-hot, and so is every later machine).
void smp_process_state_machines(int one_hot, int route);
// Frees everything of the current machine; safe with nothing allocated.
void smp_clean_up();
