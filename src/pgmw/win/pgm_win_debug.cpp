// The programming parameters by name: the table that mirrors the 116 words
// of the parameter record in force, the moves between the record and the
// table, the debug dialog that shows and changes them (and switches debug
// mode), and the module's debug entry.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "genlib/ge_pof.h"
#include "genlib/ge_ui.h"
#include "pgmw/win/pgm_ops.h"
#include "pgmw/win/pgm_win_internal.h"

// Keeps an editable, named copy of the programming parameters and moves it to and from the record
// in pgm_params. pgm_init_debug_params fills the table from the record, the dialog changes single
// values in the table, and OK writes the whole table back through pgm_apply_debug_params. Entry n
// stands for word n of the record, so the order of the names must not change, and the null name at
// the end stops the searches. Choosing another tree or silicon ID refills the table.
pgm_debug_param pgm_debug_params[117] = {
    {"vcc", 0}, {"vpd", 0}, {"vpg", 0},
    {"vcc_siid", 0}, {"vmarg_siid", 0}, {"vpd_siid", 0}, {"vpg_siid", 0},
    {"vcc_examine", 0}, {"vmarg_examine", 0}, {"vpd_examine", 0}, {"vpg_examine", 0},
    {"vcc_low_verify", 0}, {"vmarg_low_verify", 0}, {"vmarg_low_verify2", 0}, {"vpd_low_verify", 0}, {"vpg_low_verify", 0},
    {"vcc_high_verify", 0}, {"vmarg_high_verify", 0}, {"vmarg_high_verify2", 0}, {"vpd_high_verify", 0}, {"vpg_high_verify", 0},
    {"vcc_blank_check", 0}, {"vmarg_blank_check", 0}, {"vmarg_blank_check2", 0}, {"vpd_blank_check", 0}, {"vpg_blank_check", 0},
    {"vcc_prog1_aim", 0}, {"vmarg_prog1_aim", 0}, {"vpd_prog1_aim", 0}, {"vpg_prog1_aim", 0},
    {"vcc_prog1_challenge", 0}, {"vmarg_prog1_challenge", 0}, {"vpd_prog1_challenge", 0}, {"vpg_prog1_challenge", 0},
    {"vcc_prog2_aim", 0}, {"vmarg_prog2_aim", 0}, {"vpd_prog2_aim", 0}, {"vpg_prog2_aim", 0},
    {"vcc_prog2_challenge", 0}, {"vmarg_prog2_challenge", 0}, {"vpd_prog2_challenge", 0}, {"vpg_prog2_challenge", 0},
    {"vcc_prog3_aim", 0}, {"vmarg_prog3_aim", 0}, {"vpd_prog3_aim", 0}, {"vpg_prog3_aim", 0},
    {"vcc_prog3_challenge", 0}, {"vmarg_prog3_challenge", 0}, {"vpd_prog3_challenge", 0}, {"vpg_prog3_challenge", 0},
    {"vcc_reprog_aim", 0}, {"vmarg_reprog_aim", 0}, {"vpd_reprog_aim", 0}, {"vpg_reprog_aim", 0},
    {"vcc_reprog_challenge", 0}, {"vmarg_reprog_challenge", 0}, {"vpd_reprog_challenge", 0}, {"vpg_reprog_challenge", 0},
    {"vcc_last_chance", 0}, {"vmarg_last_chance", 0}, {"vpd_last_chance", 0}, {"vpg_last_chance", 0},
    {"vcc_final_verify", 0}, {"vmarg_final_verify", 0}, {"vmarg_final_verify2", 0}, {"vpd_final_verify", 0}, {"vpg_final_verify", 0},
    {"prog1_pulse_length", 0}, {"prog1_min_pulses", 0}, {"prog1_max_pulses", 0}, {"prog1_abort_on_fail", 0},
    {"prog1_overpulse_add", 0}, {"prog1_overpulse_mult", 0}, {"prog1_overpulse_fail", 0},
    {"prog2_pulse_length", 0}, {"prog2_min_pulses", 0}, {"prog2_max_pulses", 0}, {"prog2_abort_on_fail", 0},
    {"prog2_overpulse_add", 0}, {"prog2_overpulse_mult", 0}, {"prog2_overpulse_fail", 0},
    {"prog3_pulse_length", 0}, {"prog3_min_pulses", 0}, {"prog3_max_pulses", 0}, {"prog3_abort_on_fail", 0},
    {"prog3_overpulse_add", 0}, {"prog3_overpulse_mult", 0}, {"prog3_overpulse_fail", 0},
    {"reprog_pulse_length", 0}, {"reprog_min_pulses", 0}, {"reprog_max_pulses", 0}, {"reprog_abort_on_fail", 0},
    {"reprog_overpulse_add", 0}, {"reprog_overpulse_mult", 0}, {"reprog_overpulse_fail", 0},
    {"prog_passes", 0}, {"max_remedial_passes", 0},
    {"security_pulse_length", 0}, {"security_pulse_count", 0}, {"security_type", 0},
    {"vhh_walk_min", 0}, {"vhh_walk_max", 0}, {"walkout_delay", 0},
    {"pc3_ok", 0}, {"turbo_detect", 0}, {"margin_mode_type", 0}, {"jedec_table", 0}, {"exception_table", 0},
    {"device_technology", 0}, {"flags", 0},
    {"bulk_prog_pulse_length", 0}, {"bulk_prog_max_pulses", 0}, {"bulk_prog_abort_on_fail", 0},
    {"bulk_erase_pulse_length", 0}, {"bulk_erase_max_pulses", 0}, {"bulk_erase_abort_on_fail", 0},
    {nullptr, 0},
};

namespace {

// Compares names exactly, including case. A null name or an unknown one gives null, which the
// callers test for.
pgm_debug_param* find(const char* name) {
  if (name == nullptr) return nullptr;
  for (pgm_debug_param* p = pgm_debug_params; p->name != nullptr; ++p)
    if (std::strcmp(p->name, name) == 0) return p;
  return nullptr;
}

// When a list choice changes, the edit field still holds the old text, so the new text has to come
// from the list. Typed text is read from the field itself.
std::string item_text(HWND dialog, int id, bool selected) {
  char text[64] = "";
  if (selected) {
    const LRESULT index = SendDlgItemMessage(dialog, id, CB_GETCURSEL, 0, 0);
    // The length is checked before copying, because CB_GETLBTEXT takes no buffer size; fewer than
    // 60 characters fit into the 64 available.
    if (index >= 0 && SendDlgItemMessage(dialog, id, CB_GETLBTEXTLEN, index, 0) < 60)
      SendDlgItemMessage(dialog, id, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
  } else {
    GetDlgItemText(dialog, id, text, 33);
  }
  return text;
}

void show_value(HWND dialog, const std::string& name) {
  // Enough for a 16-bit value, at most 65535 and so five digits.
  char text[16];
  std::snprintf(text, sizeof text, "%u", pgm_get_debug_param(name.c_str()));
  SetDlgItemText(dialog, PGM_ID_DEBUG_VALUE, text);
}

// A silicon ID in the display form of the loaded part's type.
std::string silicon_id_text(const std::vector<int>& words) {
  // At most 256 words are copied, so at least one zero entry follows the ID. Masking keeps the low
  // 16 bits, which makes -1 appear as 65535.
  std::uint32_t id[257] = {};
  for (std::size_t k = 0; k < words.size() && k < 256; ++k) id[k] = static_cast<std::uint32_t>(words[k]) & 0xFFFF;
  char text[512] = "";
  return pgm_make_silicon_id_string(id, text);
}

// Rebuilds the silicon ID list of the selected tree. The old entries are removed first, so without
// a tree or header the list remains empty.
void fill_silicon_ids(HWND dialog) {
  SendDlgItemMessage(dialog, PGM_ID_DEBUG_SIID, CB_RESETCONTENT, 0, 0);
  if (pgm_selected_tree == nullptr || pgm_header == nullptr) return;
  // The length of one ID is the sum of columns times rows over the blocks with flag 0x10.
  std::size_t words = 0;
  for (const pcfdata& f : pgm_selected_tree->data_blocks)
    if ((f.flags & 0x10) != 0) words += static_cast<std::size_t>(f.n_cols) * f.n_rows;
  const std::size_t ids = pgm_header->param_count;
  for (std::size_t k = 0; k < ids; ++k) {
    std::vector<int> id;
    // The IDs lie one after another in sid_values. With 2 words per ID, ID 3 takes values 6 and 7;
    // if the values run out, the ID is simply shorter.
    for (std::size_t w = 0; w < words && k * words + w < pgm_selected_tree->sid_values.size(); ++w)
      id.push_back(pgm_selected_tree->sid_values[k * words + w]);
    const std::string text = silicon_id_text(id);
    SendDlgItemMessage(dialog, PGM_ID_DEBUG_SIID, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  SendDlgItemMessage(dialog, PGM_ID_DEBUG_SIID, CB_SETCURSEL, 0, 0);
  // Refilling the table here discards values that were set but not yet applied.
  pgm_init_debug_params();
}

void init_dialog(HWND dialog) {
  pgm_center_window(dialog);
  CheckDlgButton(dialog, PGM_ID_DEBUG_MODE, pgm_debug_mode ? BST_CHECKED : BST_UNCHECKED);
  const pgm_tree_info_rec& info = *pgm_tree_info;
  // Without loaded device data there is nothing to choose or change, and only the debug mode
  // switch and the closing buttons are left usable.
  if (info.pcf_loaded) {
    for (std::uint32_t t = 0; t < info.tree_count; ++t) {
      const std::string n = std::to_string(t);
      SendDlgItemMessage(dialog, PGM_ID_DEBUG_TREE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n.c_str()));
    }
    SendDlgItemMessage(dialog, PGM_ID_DEBUG_TREE, CB_SETCURSEL, info.current_tree, 0);
    fill_silicon_ids(dialog);
    for (const pgm_debug_param* p = pgm_debug_params; p->name != nullptr; ++p)
      SendDlgItemMessage(dialog, PGM_ID_DEBUG_NAME, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p->name));
    // The entry is searched by name, since its position in the list need not be its position in
    // the table. A start of -1 searches the whole list.
    const LRESULT vcc = SendDlgItemMessage(dialog, PGM_ID_DEBUG_NAME, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>("vcc"));
    SendDlgItemMessage(dialog, PGM_ID_DEBUG_NAME, CB_SETCURSEL, vcc, 0);
    show_value(dialog, "vcc");
    // The tree must not change under a running operation.
    if (pgm_active) EnableWindow(GetDlgItem(dialog, PGM_ID_DEBUG_TREE), FALSE);
  } else {
    for (int id : {PGM_ID_DEBUG_TREE, PGM_ID_DEBUG_SIID, PGM_ID_DEBUG_NAME, PGM_ID_DEBUG_VALUE, PGM_ID_DEBUG_SET})
      EnableWindow(GetDlgItem(dialog, id), FALSE);
  }
}

// Handles both a list choice and typed text. Text without digits counts as 0, and a negative
// number becomes a very large unsigned one, which the range check rejects.
void tree_changed(HWND dialog, bool selected) {
  pgm_tree_info_rec& info = *pgm_tree_info;
  const std::string text = item_text(dialog, PGM_ID_DEBUG_TREE, selected);
  const unsigned number = static_cast<unsigned>(std::atoi(text.c_str()));
  if (number < info.tree_count) {
    // Returning here for the tree already in use keeps edited values from being overwritten by a
    // refill.
    if (number == info.current_tree) return;
    info.current_tree = number;
    // The tree has to be selected before the list is rebuilt, because fill_silicon_ids reads
    // pgm_selected_tree.
    pgm_select_tree(static_cast<int>(number));
    fill_silicon_ids(dialog);
    show_value(dialog, item_text(dialog, PGM_ID_DEBUG_NAME, false));
  } else {
    // An invalid number is replaced by that of the tree still in use.
    SetDlgItemText(dialog, PGM_ID_DEBUG_TREE, std::to_string(info.current_tree).c_str());
  }
}

void silicon_id_changed(HWND dialog, bool selected) {
  LRESULT index = -1;
  if (selected) {
    index = SendDlgItemMessage(dialog, PGM_ID_DEBUG_SIID, CB_GETCURSEL, 0, 0);
  } else {
    char text[64] = "";
    GetDlgItemText(dialog, PGM_ID_DEBUG_SIID, text, sizeof text);
    // Typed text selects an ID only when it equals a whole list entry; until then the index is
    // negative and nothing changes.
    index = SendDlgItemMessage(dialog, PGM_ID_DEBUG_SIID, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                               reinterpret_cast<LPARAM>(text));
  }
  pgm_tree_info_rec& info = *pgm_tree_info;
  if (index < 0 || info.current_tree >= info.trees.size()) return;
  const device_tree& tree = info.trees[info.current_tree];
  if (static_cast<std::size_t>(index) >= tree.params.size()) return;
  // List position and parameter record share one index. The pointer refers into the tree's own
  // records, so it is valid only as long as that tree's params are neither reloaded nor resized.
  pgm_params = &tree.params[static_cast<std::size_t>(index)];
  pgm_init_debug_params();
  show_value(dialog, item_text(dialog, PGM_ID_DEBUG_NAME, false));
}

}  // namespace

// An unknown name gives 0, which a caller cannot tell from a stored 0.
std::uint16_t pgm_get_debug_param(const char* name) {
  const pgm_debug_param* p = find(name);
  return p != nullptr ? p->value : 0;
}

// Keeps the low 16 bits, so 65537 is stored as 1. An unknown name is ignored.
void pgm_set_debug_param(const char* name, int value) {
  pgm_debug_param* p = find(name);
  if (p != nullptr) p->value = static_cast<std::uint16_t>(value);
}

// Copies word n under the name of entry n. Since the value is stored by name, the names in the
// table must be unique.
void pgm_init_debug_params() {
  if (pgm_params == nullptr) return;
  for (int n = 0; n < 116; ++n) pgm_set_debug_param(pgm_debug_params[n].name, pgm_param_word(*pgm_params, n));
}

// Leaves the word untouched when the name is unknown, so the caller's present value survives.
void pgm_apply_debug_param(const char* name, std::uint16_t* word) {
  const pgm_debug_param* p = find(name);
  if (p != nullptr && word != nullptr) *word = p->value;
}

// Takes effect at once for whatever reads pgm_params afterwards, as the record itself is changed.
void pgm_apply_debug_params() {
  if (pgm_params == nullptr) return;
  // The record in force belongs to the loaded trees; the dialog changes it in memory only.
  auto* record = const_cast<pgm_param_record*>(pgm_params);
  for (int n = 0; n < 116; ++n) {
    std::uint16_t word = pgm_param_word(*record, n);
    pgm_apply_debug_param(pgm_debug_params[n].name, &word);
    // Words are stored high byte first: 0x1234 becomes 0x12 at byte 2n and 0x34 at byte 2n + 1.
    record->bytes[2 * n] = static_cast<std::uint8_t>(word >> 8);
    record->bytes[2 * n + 1] = static_cast<std::uint8_t>(word & 0xFF);
  }
}

std::intptr_t pgm_debug_dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    init_dialog(dialog);
    // TRUE lets Windows set the initial focus.
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  const int id = LOWORD(wparam);
  const int code = HIWORD(wparam);
  switch (id) {
    case IDOK:
      pgm_apply_debug_params();
      EndDialog(dialog, 1);
      return TRUE;
    // Leaves the record as it was, but values already set stay in the table and a switched debug
    // mode stays switched.
    case IDCANCEL: EndDialog(dialog, 1); return TRUE;
    case PGM_ID_DEBUG_MODE:
      // Code 0 is a button click; other notifications of the check box must not toggle the mode.
      if (code == 0) {
        pgm_debug_mode = !pgm_debug_mode;
        CheckDlgButton(dialog, PGM_ID_DEBUG_MODE, pgm_debug_mode ? BST_CHECKED : BST_UNCHECKED);
      }
      return TRUE;
    case PGM_ID_DEBUG_TREE:
      if (code == CBN_SELCHANGE || code == CBN_EDITCHANGE) tree_changed(dialog, code == CBN_SELCHANGE);
      return TRUE;
    case PGM_ID_DEBUG_SIID:
      if (code == CBN_SELCHANGE || code == CBN_EDITCHANGE) silicon_id_changed(dialog, code == CBN_SELCHANGE);
      return TRUE;
    case PGM_ID_DEBUG_NAME:
      if (code == CBN_SELCHANGE || code == CBN_EDITCHANGE)
        show_value(dialog, item_text(dialog, PGM_ID_DEBUG_NAME, code == CBN_SELCHANGE));
      return TRUE;
    case PGM_ID_DEBUG_SET: {
      char value[40] = "";
      GetDlgItemText(dialog, PGM_ID_DEBUG_VALUE, value, 33);
      // Changes the table only; the record follows when the dialog is closed with OK.
      pgm_set_debug_param(item_text(dialog, PGM_ID_DEBUG_NAME, false).c_str(), std::atoi(value));
      return TRUE;
    }
    default: return FALSE;
  }
}

// Compares the mode before and after the dialog, so the release text, the notice and the hardware
// are shown only when debug mode has just been switched on.
int pgm_qls_debug() {
  const int was = pgm_debug_mode;
  ge_dialog_box(pgm_current_instance, "PGM_IDD_DEBUG", pgm_child_window, pgm_debug_dialog);
  if (!was && pgm_debug_mode) {
    std::string version = std::string("Quellis Programmer ") + ge_pof_release_text();
    pgm_message(PGM_D_DEBUG, version.c_str());
    pgm_message(PGM_D_DEBUG, pgm_rights_notice());
    pgm_show_hardware();
  }
  return 0;
}
