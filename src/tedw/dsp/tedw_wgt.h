// The gadgets of a text window (tedw_wgt.cpp): the window layer of the
// editor sets the hooks through which a gadget's click reaches its editor
// window (the gadgets' parent).
#pragma once

#include "tedw/dsp/tedd_internal.h"

inline constexpr int TED_POS_CENTER = 87;  // the position gadget: line left of it, column right

struct ted_wgt_windows {
  HWND pos = nullptr, insert = nullptr, hscroll = nullptr, vscroll = nullptr, gap = nullptr, margin = nullptr;
};

struct ted_wgt_hooks {
  ted_dsp_id (*display_of)(HWND editor) = nullptr;
  int (*overwrite)(HWND editor) = nullptr;                 // 1 overwrite, 0 insert
  void (*toggle_insert)(HWND editor) = nullptr;            // the insert gadget clicked
  void (*go_to)(HWND editor, int column_field) = nullptr;  // a double click on the position gadget
  void (*margin_down)(HWND editor, int y) = nullptr;       // a line selection begun in the margin
  void (*margin_move)(HWND editor, int y) = nullptr;
  void (*margin_up)(HWND editor) = nullptr;
  void (*margin_timer)(HWND editor) = nullptr;
};

void ted_w_wgt_set_hooks(const ted_wgt_hooks& hooks);
int ted_w_wgt_init(HINSTANCE instance);  // registers the four gadget classes; 0 when one fails
// Creates the six gadgets of an editor window (S 32 46 when one of them
// other than the insert gadget cannot be made), hands them to the editor's
// display and lays them out; 1 when all were made.
int ted_w_wgt_create(HWND editor, ted_wgt_windows* made);
void ted_w_wgt_resize(HWND editor, const ted_wgt_windows& gadgets);
void ted_w_wgt_get_pos_loc(HWND editor, int* x, int* y, int* w, int* h);
void ted_w_wgt_get_insert_loc(HWND editor, int* x, int* y, int* w, int* h);
void ted_w_wgt_get_hscroll_loc(HWND editor, int* x, int* y, int* w, int* h);
void ted_w_wgt_get_vscroll_loc(HWND editor, int* x, int* y, int* w, int* h);
void ted_w_wgt_get_gap_loc(HWND editor, int* x, int* y, int* w, int* h);
void ted_w_wgt_get_margin_loc(HWND editor, int* x, int* y, int* w, int* h);
void ted_w_wgt_pos_paint(const ted_wgt_windows& gadgets);
void ted_w_wgt_insert_paint(const ted_wgt_windows& gadgets);
void ted_w_wgt_margin_paint(const ted_wgt_windows& gadgets);
void ted_w_wgt_paint(const ted_wgt_windows& gadgets);
void ted_w_wgt_frame_item(HDC dc, int left, int top, int right, int bottom, int pressed);
int ted_w_wgt_get_pos_center();
int ted_w_wgt_insert_pressed();
