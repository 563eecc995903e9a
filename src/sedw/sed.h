// The Symbol Editor's module entry (module "sed", module id 46): its
// attributes with its toolbar, combo-box and palette tables, and the entry
// that opens a Symbol Editor window through the graphic editors' command
// layer (gedw/main/gedc.h).  Its string table gives the boxes in which the
// messages of symbol drawings are shown.
#pragma once

#include "genlib/ge_module.h"
#include "h/tlm_tools.h"
#include "mw/mw_types.h"

int sed_DllEntry();
int sed_qls_attributes(mapp_attrib_rec* record);
int sed_qls_init(HWND frame, HWND client, HINSTANCE instance);
HWND sed_qls_entry(HWND frame, HWND client, HINSTANCE instance);
int sed_qls_debug();
int sed_qls_get_help_topic(char* buffer);

extern const tlm_tool_desc sed_buttons[];
extern const tlm_cbox_desc sed_combo_boxes[];
extern const tlm_tool_desc sed_palette[];
