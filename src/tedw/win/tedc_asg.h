// The text window's Assign menu and delay-location commands, with the
// services they call held in tables the tests may fill with their own.
#pragma once

#include "hrw/hrw_tree.h"
#include "tedw/win/tedc_internal.h"

// One assignment command: its menu id, its dialog (the hierarchy id of the
// window's design and the window as its owner), and how it ends.
enum ted_assign_kind : int {
  TED_ASSIGN_WITH_NAME = 0,  // offers the selected name; OK rewrites an ACF shown here, Undo offers nothing
  TED_ASSIGN_PLAIN = 1,      // the same without a name
  TED_ASSIGN_RESULT = 2,     // a non-zero result rewrites an ACF shown here
};
struct ted_assign_command {
  UINT id;
  int (*dialog)(void* hier, HWND owner);
  int kind;
};
extern ted_assign_command ted_assign_commands[];
extern const int ted_assign_command_count;

struct ted_hierarchy_calls {
  int (*hid_to_hpath)(hrw_location* location);
  int (*hpath_to_location)(hdb_hid hid, hrw_location* location);
  int (*acf_write_file)(hdb_hid node, int file_types, const char* chip);
};
extern ted_hierarchy_calls ted_hierarchy;

// Runs an assignment or delay command; 0 when the id is none of them.
int ted_c_assign_command(HWND window, UINT id);
void ted_c_text_update_acf(HWND window);
// Find Node in Design File (the hierarchy's Find Object dialog) and in the
// Floorplan Editor (direct 1: without asking when a name is selected).
int ted_c_find_object(HWND window);
void ted_c_find_object_in_fled(HWND window, int direct);
void ted_c_dly_create_location_name(HWND window, hrw_location* location);
