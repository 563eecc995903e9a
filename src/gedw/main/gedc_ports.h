// The Edit Ports/Parameters dialogs: the full dialog of a symbol instance's
// ports and parameters ("LPM_PMF_DLG") and the parameters-only dialog of a
// symbol's own parameter list ("LPM_PMF_ENTER_PARAM_DLG").  Both work on the
// record most recently begun (lpm_pmf_begin).
#pragma once

#include <cstdint>
#include <string>

#include "gedw/obj/lpm_pmf.h"
#include "mw/mw_windows.h"

// Runs the full dialog on the current record: 1 after OK, else 0.
int lpm_w_pmf_dlg_enter(HINSTANCE instance, HWND parent);
// Runs the parameters-only dialog: 1 after OK, else 0.
int lpm_w_pmf_enter_param_dlg(HINSTANCE instance, HWND parent);
std::intptr_t lpm_w_dlg_pmf_enter_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
std::intptr_t lpm_w_dlg_pmf_enter_param_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
void lpm_w_register_templates(HINSTANCE instance);

// The radix codes of the mask field.
inline constexpr int LPM_RADIX_BIN = 1;
inline constexpr int LPM_RADIX_DEC = 2;
inline constexpr int LPM_RADIX_HEX = 3;
inline constexpr int LPM_RADIX_OCT = 4;
// What the mask field shows for a value no other radix than hexadecimal holds.
inline constexpr const char* LPM_TOO_BIG = "Too Big";

// The stored mask (H"digits") as the field shows it in a radix; read_only
// tells whether the field can be edited.
std::string lpm_convert_port_mask(const std::string& mask, int radix, bool* read_only);
// The stored mask of the field's text typed in a radix.
std::string lpm_mask_of_text(const std::string& text, int radix);
// The list lines of a port and of a parameter.
std::string lpm_port_line(const lpm_pmf_port& port);
std::string lpm_prop_line(const lpm_pmf_prop& prop);
// The name at the start of a list line.
std::string lpm_extract_name(const std::string& line);
// Sorts the parameters by name in byte order, equal names keeping their order.
void lpm_sort_property_list(lpm_pmf* record);
// The radix the mask field shows (kept between dialogs).
int lpm_mask_base();
