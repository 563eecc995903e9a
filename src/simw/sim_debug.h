// The engine's debug dumps into <design>.SDF and the debug dialog that
// chooses them.  Internal to the simulator.
#pragma once

#include <cstdint>
#include <cstdio>

#include "mw/mw_windows.h"

struct sim_event_header;

// Bits of sim_debug_options.
inline constexpr int SIM_DEBUG_ENABLE_QUEUE = 1;  // enables the two queue boxes of the dialog
inline constexpr int SIM_DEBUG_EVENT_HEADER = 2;
inline constexpr int SIM_DEBUG_EVENT_QUEUE = 4;
inline constexpr int SIM_DEBUG_ACTIVE_DEVICES = 8;
inline constexpr int SIM_DEBUG_OUTPUT_BUFFERS = 16;

extern int sim_debug_mode;     // dumps are written only while it is 1
extern int sim_debug_options;  // the dumps chosen
extern char sim_debug_name[1024];
extern std::FILE* sim_debug_stream;

// True when the dump of bit is due.
inline bool sim_debug_dump_on(int bit) { return sim_debug_mode == 1 && (sim_debug_options & bit) != 0; }

// Opens the debug file for appending: true when it opened.
bool sim_open_debug_file();
void sim_close_debug_file();
// One event header; nothing for a null header.
void sim_dump_event_header(const sim_event_header* header);
// Every header of the event queue.
void sim_dump_event_list();
// The active-device list.
void sim_dump_active_devices();
// Every output buffer.
void sim_dump_output_buffers();
// The output buffers when the number of buffered transitions changed since the last such dump.
void sim_debug_dump_output_change();
// The debug dialog (template "SIM_DEBUG_DLG").
std::intptr_t sim_debug_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
