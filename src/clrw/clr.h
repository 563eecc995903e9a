// The colour module ("clr", module 60): which colour every tool draws each
// kind of screen object in.  The user picks the colours from a fixed palette
// in the Color Palette dialog; the choices live in the ini file's [Colors]
// section.  The module keeps every drawn colour visible on the window
// background, derives contrasting colours for XOR drawing and selected nodes,
// and maps colours for printers.  Tools ask again after the shell's
// colour-change message.
#pragma once

#include "genlib/ge_module.h"
#include "mw/mw_types.h"

// ---------------------------------------------------------------------------
// Screen objects (the object ids tools pass to clr_c_sys_get_color).
// ---------------------------------------------------------------------------

inline constexpr int CLR_ACTIVE_MODULE = 0;
inline constexpr int CLR_APPLICATION_WORKSPACE = 1;
inline constexpr int CLR_AREA_MARQUIS = 2;
inline constexpr int CLR_COMMENTS = 3;
inline constexpr int CLR_DRAWING_SHEET_BORDER = 4;
inline constexpr int CLR_GRID_AND_GUIDE_LINES = 5;
inline constexpr int CLR_GROUPS = 6;
inline constexpr int CLR_ILLEGAL_CHARACTERS = 7;
inline constexpr int CLR_INACTIVE_MODULE = 8;
inline constexpr int CLR_MEGA_MACROFUNCTIONS = 9;
inline constexpr int CLR_MESSAGES_ERROR = 10;
inline constexpr int CLR_MESSAGE_INFO = 11;
inline constexpr int CLR_MESSAGES_WARNING = 12;
inline constexpr int CLR_NODES_AND_DOTS = 13;
inline constexpr int CLR_PREDEFINED_FUNCTIONS = 14;
inline constexpr int CLR_RESERVED_IDENTIFIERS = 15;
inline constexpr int CLR_RESERVED_KEYWORDS = 16;
inline constexpr int CLR_RESOURCE_ASSIGNMENTS = 17;
inline constexpr int CLR_STATE_MACHINE_NODES = 18;
inline constexpr int CLR_STRINGS = 19;
inline constexpr int CLR_SYMBOL_NAME_AND_BORDER = 20;
inline constexpr int CLR_SYMBOL_PINSTUB_NAMES = 21;
inline constexpr int CLR_TEXT = 22;
inline constexpr int CLR_WAVEFORM_SEPARATOR = 23;
inline constexpr int CLR_WINDOW_BACKGROUND = 24;
inline constexpr int CLR_OBJECT_COUNT = 25;

// ---------------------------------------------------------------------------
// clr_module.cpp: module entry points.
// ---------------------------------------------------------------------------

int clr_DllEntry();                                  // 1
int clr_qls_attributes(mapp_attrib_rec* record);     // module 60, a library module; 1
// Keeps the frame and the instance and reads the colours of the ini file; 1.
int clr_qls_init(HWND frame, HWND client, HINSTANCE instance);
int clr_qls_exit();   // nothing to release; 1
int clr_qls_debug();  // a "Debug me!" box; 1

// ---------------------------------------------------------------------------
// clr_color.cpp: the colours tools draw with.
// ---------------------------------------------------------------------------

// The colour for drawing object (0..24) on dc: as configured for a null dc,
// the nearest the display shows for a raster display, black (the window
// background white) for a raster printer.  An object outside the table is an
// internal error and gets black.
COLORREF clr_c_sys_get_color(HDC dc, int object);
// A colour that stays visible when XOR-drawn over either a or b.
COLORREF clr_c_get_xor_color(COLORREF a, COLORREF b);
// The colour of a selected node, distinct from the background and the nodes.
COLORREF clr_w_get_selected_node_color();
// Re-reads the system colours and re-derives the draw colours (the first
// call also reads the ini file); 1.
int clr_c_sys_color_change();
void clr_c_sys_end();  // nothing to do

// ---------------------------------------------------------------------------
// clr_dlg.cpp: the Color Palette dialog.
// ---------------------------------------------------------------------------

// Runs the dialog over the frame; 1 when the colours the tools see changed.
int clr_w_dlg_opt_color();
