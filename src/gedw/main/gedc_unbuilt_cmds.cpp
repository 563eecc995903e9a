// The fallback of the menu dispatch: a command id the editors know that no
// command unit takes says that its command is not available in this build.
// Every id of today's menus, toolbar and palette has its command, so only an
// id added ahead of its command comes here.  The definition is weak so that
// such a command's own unit can replace it.

#include "gedw/main/gedc_internal.h"
#include "tlmw/tlm.h"

#define GED_LATER [[gnu::weak]]

namespace {

// The names the "not available" statement gives the commands.
const char* command_name(UINT id) {
  struct named {
    UINT first, last;
    const char* name;
  };
  static const named kNames[] = {
      {0x4100, 0x4100, "Sheet Size"},      {0x4109, 0x4109, "Print"},           {0x410a, 0x410a, "Print Setup"},
      {0x410b, 0x410b, "Print"},           {0x4110, 0x4110, "Undo"},            {0x4111, 0x4111, "Cut"},
      {0x4112, 0x4112, "Copy"},            {0x4113, 0x4113, "Paste"},           {0x4114, 0x4114, "Delete"},
      {0x4115, 0x4115, "Toggle Connection Dot"}, {0x4116, 0x4117, "Flip"},      {0x4118, 0x4120, "Rotate"},
      {0x4127, 0x4127, "Enter Symbol"},    {0x4128, 0x4128, "Update Symbol"},   {0x4129, 0x4129, "Enter Pin Stub"},
      {0x412a, 0x412a, "Edit Ports/Parameters"}, {0x4130, 0x4138, "The Assign menu"},
      {0x419a, 0x419f, "The Assign menu"}, {0x4139, 0x4139, "Find Text"},
      {0x4140, 0x4140, "Find Node in Design File"}, {0x4141, 0x4142, "Find Source and Destination"},
      {0x4143, 0x4145, "Find"},            {0x4146, 0x4146, "Search and Replace"},
      {0x4147, 0x4147, "Find Node in Floorplan"}, {0x4300, 0x4300, "Find Node in Floorplan"},
      {0x4148, 0x4152, "Timing analysis"}, {0x4156, 0x415b, "Line Style"},      {0x4163, 0x4163, "Rubberbanding"},
      {0x4164, 0x4169, "Showing assignments"}, {0x4170, 0x4170, "Snap to Grid"}, {0x4171, 0x4172, "The guidelines"},
      {0x4173, 0x4175, "Text and line styles"}, {0x4180, 0x41c7, "Text styles"}, {0x4211, 0x4214, "Find"},
  };
  for (const named& n : kNames)
    if (id >= n.first && id <= n.last) return n.name;
  return "This command";
}

}  // namespace


GED_LATER void ged_c_later_command(UINT id) { ged_c_not_available(command_name(id)); }
