// The JTAG chain dialogs: the chain setup (rows of devices and their
// programming files, chain files, the check against the chain the cable
// finds), the device attributes of the device table, the Save and Restore
// JCF commands and the archive of a chain's programming files.

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "genlib/app/ge_filedlg.h"
#include "genlib/ge_dirlist.h"
#include "genlib/ge_file.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "pgmw/win/pgm_win_devops.h"
#include "pgmw/win/pgm_win_internal.h"

namespace {

// File type number for chain files: it picks their extension through ge_get_file_ext and serves as
// both the offered and the default type in the file dialogs.
constexpr int kJcfType = 97;

// Reads a control's text into a string. The size counts the terminating zero, so a call with 32
// yields at most 31 characters. The buffer starts zeroed and is cut at the first zero, so a
// control that gives nothing back yields an empty string.
std::string text_of(HWND dialog, int id, int size = PGM_TEXT_SIZE) {
  std::string s(static_cast<std::size_t>(size) + 1, '\0');
  GetDlgItemText(dialog, id, s.data(), size);
  s.resize(std::strlen(s.c_str()));
  return s;
}

// Shorthand for a message to one control of a dialog; the list and combo box code below is built
// on it, and its result is the control's own answer, negative on an error such as a bad index.
LRESULT send(HWND dialog, int id, UINT message, WPARAM w = 0, LPARAM l = 0) { return SendDlgItemMessage(dialog, id, message, w, l); }

// ---- Rows of the chain list ------------------------------------------------------------------

struct row {
  // Place in the chain counted from 1, while list box indexes count from 0.
  int position = 0;
  std::string device, file;
};

std::string row_text(int position, const std::string& device, const std::string& file) {
  return std::to_string(position) + "\t" + device + "\t" + (file.empty() ? "<none>" : file);
}

// Splits a row at its first two tabs; whatever follows the second is the file, further tabs
// included. Without two tabs it fails and leaves the output untouched; with an empty device name
// it also returns false, but the fields are already filled.
bool parse_row(const std::string& text, row* out) {
  const std::size_t a = text.find('\t');
  if (a == std::string::npos) return false;
  const std::size_t b = text.find('\t', a + 1);
  if (b == std::string::npos) return false;
  out->position = std::atoi(text.substr(0, a).c_str());
  out->device = text.substr(a + 1, b - a - 1);
  out->file = text.substr(b + 1);
  // The placeholder turns back into an empty file name, so callers test for a file with empty()
  // alone.
  if (out->file == "<none>") out->file.clear();
  return !out->device.empty();
}

int row_count(HWND dialog) { return static_cast<int>(send(dialog, PGM_ID_JS_LIST, LB_GETCOUNT)); }

// Fetches one row's text. A bad index gives an empty string, which parse_row then refuses, so
// callers can pass the result straight on.
std::string row_at(HWND dialog, int index) {
  const LRESULT n = send(dialog, PGM_ID_JS_LIST, LB_GETTEXTLEN, static_cast<WPARAM>(index));
  if (n < 0) return {};
  // LB_GETTEXTLEN leaves out the terminating zero that LB_GETTEXT writes, hence the extra byte.
  std::string s(static_cast<std::size_t>(n) + 1, '\0');
  send(dialog, PGM_ID_JS_LIST, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(s.data()));
  s.resize(std::strlen(s.c_str()));
  return s;
}

// Returns the selected indexes in rising order by asking about each row in turn. The list allows
// several selected rows at once, so there is no single current index to ask for; the callers act
// on one row only when the result holds exactly one.
std::vector<int> selected_rows(HWND dialog) {
  std::vector<int> rows;
  for (int k = 0; k < row_count(dialog); ++k)
    if (send(dialog, PGM_ID_JS_LIST, LB_GETSEL, static_cast<WPARAM>(k)) > 0) rows.push_back(k);
  return rows;
}

// Rewrites the number of the row at this index to index + 1, after an insert, delete or move has
// shifted it. A row that doesn't parse is left alone.
void renumber(HWND dialog, int index) {
  row r;
  if (!parse_row(row_at(dialog, index), &r)) return;
  // A list box can't change an item's text in place, so the row is deleted and inserted again.
  // That drops its selection, which therefore has to be read first and set again afterwards.
  const bool sel = send(dialog, PGM_ID_JS_LIST, LB_GETSEL, static_cast<WPARAM>(index)) > 0;
  send(dialog, PGM_ID_JS_LIST, LB_DELETESTRING, static_cast<WPARAM>(index));
  const std::string t = row_text(index + 1, r.device, r.file);
  send(dialog, PGM_ID_JS_LIST, LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(t.c_str()));
  if (sel) send(dialog, PGM_ID_JS_LIST, LB_SETSEL, TRUE, index);
}

// The chain list's tab stops, in dialog units: number, device, file.
constexpr int kChainTabStops[2] = {18, 94};

// The chain list's horizontal extent: its widest row, the file path from
// the second tab stop on, so that a long path scrolls into view instead of
// being cut at the list's edge.
void fit_chain_list(HWND dialog) {
  HWND list = GetDlgItem(dialog, PGM_ID_JS_LIST);
  if (list == nullptr) return;
  HDC dc = GetDC(list);
  // A fresh device context doesn't carry the control's font, so the text would be measured in the
  // wrong one. The list's own font is preferred and the dialog's is the fallback.
  HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessage(list, WM_GETFONT, 0, 0));
  if (font == nullptr) font = reinterpret_cast<HGDIOBJ>(SendMessage(dialog, WM_GETFONT, 0, 0));
  HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
  // Horizontal dialog units are quarters of the base character width. With a base width of 8
  // pixels the second tab stop lies at 94 * 8 / 4 = 188 pixels.
  const int path_at = kChainTabStops[1] * LOWORD(GetDialogBaseUnits()) / 4;
  int widest = 0;
  for (int k = 0; k < row_count(dialog); ++k) {
    const std::string t = row_at(dialog, k);
    // The path is the part after the last tab. Only it is measured, since its start is fixed by
    // the tab stop and not by the width of the number and device before it.
    const std::size_t tab = t.rfind('\t');
    const std::string path = tab == std::string::npos ? t : t.substr(tab + 1);
    SIZE size{};
    GetTextExtentPoint32(dc, path.c_str(), static_cast<int>(path.size()), &size);
    // Six pixels are added so that the end of the longest path doesn't touch the edge when
    // scrolled fully into view.
    widest = std::max(widest, path_at + static_cast<int>(size.cx) + 6);
  }
  // The old font goes back before the context is released; a borrowed context must not keep a font
  // selected that belongs to the control.
  if (old != nullptr) SelectObject(dc, old);
  ReleaseDC(list, dc);
  send(dialog, PGM_ID_JS_LIST, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest));
}

// Turns a control's redrawing off around a bulk change and on again after it, so calls come in
// pairs. Turning the chain list back on also measures its rows again, so the closing call must
// come after the last row is in place.
void suspend(HWND dialog, int id, bool off) {
  send(dialog, id, WM_SETREDRAW, off ? FALSE : TRUE);
  if (!off && id == PGM_ID_JS_LIST) fit_chain_list(dialog);
}

// Name of the device chosen in the combo box, or empty when nothing is chosen; setup_add takes the
// empty name as a reason to do nothing.
std::string selected_device(HWND dialog) {
  const LRESULT index = send(dialog, PGM_ID_JS_DEVICE, CB_GETCURSEL);
  if (index < 0) return {};
  char text[64] = "";
  send(dialog, PGM_ID_JS_DEVICE, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  return text;
}

// Loads the combo box from the device table and selects the first entry. The previous choice is
// lost, so a caller that wants to keep it must select it again, as the attributes command does.
void fill_devices(HWND dialog) {
  suspend(dialog, PGM_ID_JS_DEVICE, true);
  send(dialog, PGM_ID_JS_DEVICE, CB_RESETCONTENT);
  for (const pgm_jtag_device& d : pgm_jtag_device_info_list)
    send(dialog, PGM_ID_JS_DEVICE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(d.name.c_str()));
  send(dialog, PGM_ID_JS_DEVICE, CB_SETCURSEL, 0);
  suspend(dialog, PGM_ID_JS_DEVICE, false);
}

// Counts the rows and their instruction-register lengths; false when a
// row's device is not in the table.
bool compute_stats(HWND dialog, int* count, int* total) {
  *count = row_count(dialog);
  *total = 0;
  // The rows are read from the list box and not from the saved chain, so the figures follow edits
  // that haven't been confirmed with OK.
  for (int k = 0; k < *count; ++k) {
    row r;
    parse_row(row_at(dialog, k), &r);
    const pgm_jtag_device* d = pgm_find_jtag_device(r.device.c_str());
    // One unknown device makes the total meaningless, so both figures go back to zero instead of
    // showing a partial sum.
    if (d == nullptr) {
      *count = *total = 0;
      return false;
    }
    *total += static_cast<int>(d->ir_length);
  }
  return true;
}

// Shows one of three lines: an empty list, the two figures, or a notice that a row's device isn't
// in the table. The empty case is tested first because compute_stats succeeds with zeros there.
void update_stats(HWND dialog) {
  int count = 0, total = 0;
  const int n = row_count(dialog);
  char text[160];
  if (n == 0) std::snprintf(text, sizeof text, "List is empty");
  else if (compute_stats(dialog, &count, &total))
    std::snprintf(text, sizeof text, "List contains %d devices with total instruction register length of %d", count, total);
  else std::snprintf(text, sizeof text, "Can't determine the device count and instruction register length");
  SetDlgItemText(dialog, PGM_ID_JS_STATS, text);
}

// Brings buttons and statistics in line with the rows and the selection; it has to run after any
// change to either. Delete, Up and Down need exactly one selected row, and a row at either end
// can't move further. With 3 rows and index 2 selected, Up is enabled and Down is not.
void set_button_state(HWND dialog) {
  const int n = row_count(dialog);
  const std::vector<int> sel = selected_rows(dialog);
  const bool one = sel.size() == 1;
  const int s = one ? sel[0] : -1;
  // The label mirrors the test in setup_add: with one row selected the button replaces that row,
  // otherwise it adds one.
  const char* label = one ? "Ch&ange" : "&Add";
  // The text is set only when it differs, which spares a needless repaint on each selection
  // change.
  if (text_of(dialog, PGM_ID_JS_ADD, 32) != label) SetDlgItemText(dialog, PGM_ID_JS_ADD, label);
  EnableWindow(GetDlgItem(dialog, PGM_ID_JS_DELETE), one);
  EnableWindow(GetDlgItem(dialog, PGM_ID_JS_CLEAR), n > 0);
  EnableWindow(GetDlgItem(dialog, PGM_ID_JS_UP), one && s > 0);
  EnableWindow(GetDlgItem(dialog, PGM_ID_JS_DOWN), one && s < n - 1);
  EnableWindow(GetDlgItem(dialog, PGM_ID_JS_SAVE), n > 0);
  update_stats(dialog);
}

// Index of the row whose device and file were last put into the edit controls, -1 for none. It
// outlives single messages because listbox_msg needs the previous row to tell which of two
// selected rows is the new one.
int current_row = -1;

// Selects the first combo entry that begins with the given name, ignoring case. Only the length of
// the name is compared, so a longer entry matches too; without a match the choice stays as it was.
void select_device_prefix(HWND dialog, const std::string& name) {
  const LRESULT n = send(dialog, PGM_ID_JS_DEVICE, CB_GETCOUNT);
  for (LRESULT k = 0; k < n; ++k) {
    char text[64] = "";
    send(dialog, PGM_ID_JS_DEVICE, CB_GETLBTEXT, static_cast<WPARAM>(k), reinterpret_cast<LPARAM>(text));
    if (strncasecmp(text, name.c_str(), name.size()) == 0) {
      send(dialog, PGM_ID_JS_DEVICE, CB_SETCURSEL, static_cast<WPARAM>(k));
      return;
    }
  }
}

// Makes the multiple-selection list behave mostly like a single-selection one and returns the new
// current row. When that row differs from the previous one, its device and file are copied into
// the edit controls, ready to be changed.
int listbox_msg(HWND dialog, bool selection_changed, int previous) {
  std::vector<int> sel = selected_rows(dialog);
  int current = previous;
  if (sel.empty()) current = -1;
  else if (sel.size() == 1) current = sel[0];
  else if (selection_changed && sel.size() == 2 && previous >= 0) {
    // A click on a second row leaves both selected, so the previous one is cleared. With row 2
    // current and rows 2 and 5 selected, row 2 is deselected and 5 becomes current. Larger
    // selections are left alone and keep the previous row current.
    send(dialog, PGM_ID_JS_LIST, LB_SETSEL, FALSE, previous);
    current = sel[0] == previous ? sel[1] : sel[0];
  }
  if (current >= 0 && current != previous) {
    row r;
    if (parse_row(row_at(dialog, current), &r)) {
      select_device_prefix(dialog, r.device);
      SetDlgItemText(dialog, PGM_ID_JS_FILE, r.file.c_str());
    }
  }
  return current;
}

// Serves both Add and Change. One selected row is replaced at its own index; with none or several
// selected, the new row goes in at the top of the list. Returns the row's index, or -1 when no
// device is chosen or the insert fails.
int setup_add(HWND dialog) {
  const std::string device = selected_device(dialog);
  if (device.empty()) return -1;
  // The file may be empty, since a device can sit in the chain without being programmed. Whether
  // the file exists and suits the device is left to setup_ok_for_ok.
  std::string file = text_of(dialog, PGM_ID_JS_FILE, 1023);
  suspend(dialog, PGM_ID_JS_LIST, true);
  const std::vector<int> sel = selected_rows(dialog);
  int index = 0;
  if (sel.size() == 1) {
    index = sel[0];
    send(dialog, PGM_ID_JS_LIST, LB_DELETESTRING, static_cast<WPARAM>(index));
  }
  const std::string t = row_text(index + 1, device, file);
  const LRESULT r = send(dialog, PGM_ID_JS_LIST, LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(t.c_str()));
  int result = -1;
  if (r >= 0) {
    // Index -1 addresses all rows: everything is deselected first so that the new row ends up as
    // the only selection.
    send(dialog, PGM_ID_JS_LIST, LB_SETSEL, FALSE, -1);
    send(dialog, PGM_ID_JS_LIST, LB_SETSEL, TRUE, index);
    result = index;
    // A new top row shifts all others down by one, so each gets a new number. A replaced row keeps
    // its index and the rest stay correct.
    if (sel.size() != 1)
      for (int k = 0; k < row_count(dialog); ++k) renumber(dialog, k);
  }
  suspend(dialog, PGM_ID_JS_LIST, false);
  InvalidateRect(GetDlgItem(dialog, PGM_ID_JS_LIST), nullptr, TRUE);
  return result;
}

// Removes the single selected row. Only the rows from its index on have moved up, so numbering
// restarts there: with row 1 of four deleted, the former rows 2 and 3 become indexes 1 and 2.
void setup_delete(HWND dialog) {
  const std::vector<int> sel = selected_rows(dialog);
  if (sel.size() != 1) return;
  suspend(dialog, PGM_ID_JS_LIST, true);
  send(dialog, PGM_ID_JS_LIST, LB_DELETESTRING, static_cast<WPARAM>(sel[0]));
  for (int k = sel[0]; k < row_count(dialog); ++k) renumber(dialog, k);
  suspend(dialog, PGM_ID_JS_LIST, false);
  InvalidateRect(GetDlgItem(dialog, PGM_ID_JS_LIST), nullptr, TRUE);
}

// Moves the selected row one place and returns its new index, or -1 when there isn't exactly one
// selected row or it is already at that end. The list's extent needs no new measuring because the
// set of paths stays the same.
int setup_move(HWND dialog, bool up) {
  const std::vector<int> sel = selected_rows(dialog);
  if (sel.size() != 1) return -1;
  const int i = sel[0];
  const int j = up ? i - 1 : i + 1;
  if (j < 0 || j >= row_count(dialog)) return -1;
  row r;
  parse_row(row_at(dialog, i), &r);
  send(dialog, PGM_ID_JS_LIST, LB_DELETESTRING, static_cast<WPARAM>(i));
  // The moved row is inserted with its new number, and its neighbour, now at the old index, is
  // renumbered. Moving index 2 up puts it at 1 with number 2, while the neighbour lands at 2 with
  // number 3.
  const std::string t = row_text(j + 1, r.device, r.file);
  send(dialog, PGM_ID_JS_LIST, LB_INSERTSTRING, static_cast<WPARAM>(j), reinterpret_cast<LPARAM>(t.c_str()));
  renumber(dialog, i);
  send(dialog, PGM_ID_JS_LIST, LB_SETSEL, FALSE, -1);
  send(dialog, PGM_ID_JS_LIST, LB_SETSEL, TRUE, j);
  return j;
}

// A Loom-family part: its name begins with the four characters that begin
// the Loom family's part numbers in the part table.
bool is_loom(const std::string& name) {
  // The family is looked up by name and gives the id of a part, whose name supplies the prefix. If
  // any of these lookups fails the answer is false, so no device counts as a Loom part.
  const int family = ge_mode_family_of_family_name(12, "LOOM");
  const int id = family != 0 ? ge_mode_find_next_part_id(12, 0, 2, family) : 0;
  part_info* parts = nullptr;
  if (id == 0 || !ge_get_part_info_pointer(&parts)) return false;
  return strncasecmp(name.c_str(), parts[id].part_name, 4) == 0;
}

// Checks the rows before OK may close the dialog. It stops at the first bad row with a message and
// changes nothing, so the user can mend that row and try again.
bool setup_ok_for_ok(HWND dialog) {
  for (int k = 0; k < row_count(dialog); ++k) {
    row r;
    if (!parse_row(row_at(dialog, k), &r)) continue;
    const pgm_jtag_device* d = pgm_find_jtag_device(r.device.c_str());
    if (d == nullptr) {
      pgm_message(PGM_S_UNKNOWN_DEVICE, r.device.c_str());
      return false;
    }
    // A device without a file needs only to be known; the tests below concern the file.
    if (r.file.empty()) continue;
    // Only devices whose table entry has ovanti_flag set can take a file, and Loom parts are
    // excluded even then.
    if (d->ovanti_flag == 0 || is_loom(r.device)) {
      pgm_message(PGM_S_NO_FILE_FOR_DEVICE, r.device.c_str());
      return false;
    }
    // A negative size means the file can't be reached. This is tested before the suitability check
    // so that a missing file gets its own message.
    if (ge_file_size(r.file.c_str()) < 0) {
      pgm_message(PGM_S_CANT_OPEN, r.file.c_str());
      return false;
    }
    if (!pgm_jtag_check_file_and_device(r.file.c_str(), r.device.c_str())) {
      pgm_message(PGM_S_FILE_UNSUITED, r.device.c_str(), r.file.c_str());
      return false;
    }
  }
  return true;
}

// Replaces the global chain with the rows, in list order, and saves it. The old chain is freed
// first, so this may run only after setup_ok_for_ok has accepted the rows.
void setup_ok(HWND dialog) {
  pgm_free_jtag_chain_list();
  for (int k = 0; k < row_count(dialog); ++k) {
    row r;
    if (!parse_row(row_at(dialog, k), &r)) continue;
    try {
      pgm_jtag_chain_list.push_back(pgm_jtag_chain_entry{r.device, !r.file.empty(), r.file});
    } catch (const std::bad_alloc&) {
      pgm_message(PGM_S_NO_MEMORY);
    }
  }
  pgm_save_jtag_chain_list();
}

// Equal codes match; so does no code where one of the two Basalt parts
// that may read none is expected.
bool ids_match(std::uint32_t expected, std::uint32_t detected) {
  if (expected == detected) return true;
  return detected == 0 && (expected == PGM_BASALT_A_JTAG_ID || expected == PGM_BASALT_D_JTAG_ID);
}

// Compares the rows, including unconfirmed edits, with what the cable finds. The sizes are
// compared first and the ID codes only if the sizes agree; the result is a message, and the rows
// aren't changed.
void setup_use_hardware(HWND dialog) {
  int count = 0, total = 0;
  compute_stats(dialog, &count, &total);
  // Nothing has been acquired yet if this fails, so the early return needs no release. From here
  // on, the hardware and the hourglass must both be given back.
  if (!pgm_request_hardware(0)) {
    pgm_message(PGM_S_HARDWARE_BUSY);
    SetDlgItemText(dialog, PGM_ID_JS_HARDWARE, "Hardware has not been used to detect JTAG chain information");
    return;
  }
  ge_set_hourglass();
  SetDlgItemText(dialog, PGM_ID_JS_HARDWARE, "Hardware is detecting JTAG chain information...");
  // The driver fills in the total instruction register length first and the device count second.
  std::int32_t chain[2] = {0, 0};
  pgm_driver.setup(PGD_SETUP_JTAG_GET_CHAIN_INFO, 0, chain);
  const bool sizes = chain[0] == total && chain[1] == count;
  int mismatch = -1;
  std::uint32_t expected_id = 0, detected_id = 0;
  // The ID buffer is sized by the number of rows. Asking only when the detected count equals it
  // makes sure that there is one slot for each device in the chain.
  if (sizes && count > 0) {
    std::vector<std::uint32_t> ids(static_cast<std::size_t>(count), 0);
    pgm_driver.setup(PGD_SETUP_JTAG_GET_ID_CODES, 0, ids.data());
    for (int k = 0; k < count; ++k) {
      row r;
      parse_row(row_at(dialog, k), &r);
      const pgm_jtag_device* d = pgm_find_jtag_device(r.device.c_str());
      expected_id = d != nullptr ? d->id_code : 0;
      detected_id = ids[static_cast<std::size_t>(k)];
      // Stopping here leaves expected_id and detected_id holding the pair that failed, which the
      // messages below rely on.
      if (!ids_match(expected_id, detected_id)) {
        mismatch = k;
        break;
      }
    }
  }
  // The hardware is released before any message appears, so it isn't held while the user reads.
  pgm_release_hardware();
  ge_unset_hourglass();
  char line[160];
  std::snprintf(line, sizeof line, "Detected %d devices with total instruction register length of %d", chain[1], chain[0]);
  SetDlgItemText(dialog, PGM_ID_JS_HARDWARE, line);
  char text[200];
  if (!sizes) {
    // Only one difference is reported, and the device count takes precedence because a wrong count
    // usually explains a wrong length. With 2 rows totalling 18, a detected 2 and 20 reports the
    // lengths, while a detected 3 and 28 reports the counts.
    if (chain[1] == count)
      std::snprintf(text, sizeof text,
                    "expected total instruction register length = %u, detected total instruction register length = %u",
                    static_cast<unsigned>(total), static_cast<unsigned>(chain[0]));
    else
      std::snprintf(text, sizeof text, "expected %u devices, detected %u devices", static_cast<unsigned>(count),
                    static_cast<unsigned>(chain[1]));
    pgm_message(PGM_S_CHAIN_MISMATCH, text);
  } else if (mismatch >= 0) {
    row r;
    parse_row(row_at(dialog, mismatch), &r);
    // Names the detected device when its code is in the table, which helps to see which row to
    // correct. No code, stored as 0, is never looked up.
    const char* known = detected_id != 0 ? pgm_jtag_device_name_of_id_code(detected_id) : nullptr;
    if (expected_id != 0 && detected_id == 0)
      std::snprintf(text, sizeof text, "expected ID code '%08X', detected no ID code", expected_id);
    else if (expected_id != 0 && known != nullptr)
      std::snprintf(text, sizeof text, "expected ID code '%08X', detected ID code '%08X' (%s)", expected_id, detected_id, known);
    else if (expected_id == 0 && known != nullptr)
      std::snprintf(text, sizeof text, "expected no ID code, detected ID code '%08X' (%s)", detected_id, known);
    else if (expected_id != 0)
      std::snprintf(text, sizeof text, "expected ID code '%08X', detected ID code '%08X'", expected_id, detected_id);
    else
      std::snprintf(text, sizeof text, "expected no ID code, detected ID code '%08X'", detected_id);
    // Both codes being absent can't reach this point, since equal codes match. The row index is
    // shown counted from 1, like the numbers in the list.
    pgm_message(PGM_S_ID_MISMATCH, mismatch + 1, r.device.c_str(), text);
  } else {
    pgm_message(PGM_S_CHAIN_MATCHES);
  }
}

// ---- Chain files ----------------------------------------------------------------------------------

bool save_path(HWND owner, char* out) {
  // Asks where to save a chain file, proposing the design's name with the chain file extension.
  // Returns false when the dialog yields no file. The out buffer is supplied by the caller, here
  // with PGM_TEXT_SIZE bytes.
  char proposal[PGM_TEXT_SIZE] = "";
  ge_get_src_path(proposal, ge_get_design_name(), ge_get_file_ext(kJcfType));
  // The list of file types ends with a zero.
  const int types[] = {kJcfType, 0};
  return ge_save_file_as_dlg(owner, "Save JCF", proposal, types, kJcfType, out) != 0;
}

bool open_path(HWND owner, char* out) {
  const int types[] = {kJcfType, 0};
  return ge_open_file_dlg(owner, "Restore JCF", types, kJcfType, out) != 0;
}

// Writes the rows as they stand in the dialog, unlike pgm_jtag_save_jcf, which writes the saved
// chain.
void setup_save_jcf(HWND dialog) {
  if (row_count(dialog) == 0) return;
  char path[PGM_TEXT_SIZE] = "";
  if (!save_path(dialog, path)) return;
  pgm_debug_message("Writing JCF file: '%s'", path);
  // The rows go to a temporary file beside the chain file, which takes its
  // place only when every line was written: a failed write keeps the old file.
  std::string temporary = std::string(path) + ".XXXXXX";
  // mkstemp replaces the X characters in the string itself, so from here on it holds the real name
  // for the rename and for the cleanup.
  const int fd = mkstemp(temporary.data());
  std::FILE* f = fd >= 0 ? fdopen(fd, "w") : nullptr;
  if (f == nullptr) {
    // If only fdopen failed, the descriptor is open and the file exists; both have to be cleared
    // away here because no stream owns them.
    if (fd >= 0) close(fd), unlink(temporary.c_str());
    pgm_message(PGM_S_CANT_OPEN, path);
    return;
  }
  // The mask can be read only by setting it, so it is put back at once. mkstemp creates the file
  // for its owner alone; the mode is widened to what an ordinary new file would get, for example
  // 0666 with mask 022 gives 0644.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  bool ok = std::fputs("JCF001\n", f) >= 0;
  for (int k = 0; ok && k < row_count(dialog); ++k) {
    row r;
    if (!parse_row(row_at(dialog, k), &r)) continue;
    int n = 0;
    // A line takes one of three forms: device and file, device alone, or device with its register
    // length, auxiliary value and hexadecimal ID code in brackets. The last is for table entries
    // with ovanti_flag 0, whose attributes then travel with the chain file.
    if (!r.file.empty()) {
      n = std::fprintf(f, "%s %s\n", r.device.c_str(), r.file.c_str());
    } else {
      const pgm_jtag_device* d = pgm_find_jtag_device(r.device.c_str());
      if (d == nullptr || d->ovanti_flag != 0) n = std::fprintf(f, "%s\n", r.device.c_str());
      else n = std::fprintf(f, "%s (%u,%u,%X)\n", r.device.c_str(), d->ir_length, d->aux_value, d->id_code);
    }
    ok = n >= 0;
  }
  // The stream is closed even after a failed write, and its result counts as well: buffered text
  // may reach the disk only here, so a full disk can show up this late.
  const bool closed = std::fclose(f) == 0;
  // The rename is tried only after writing and closing both succeeded. On any failure the
  // temporary file is removed and the old chain file stays in place.
  if (!ok || !closed || ge_rename(temporary.c_str(), path) != 0) {
    unlink(temporary.c_str());
    pgm_message(PGM_S_CANT_WRITE, path);
  }
}

// Replaces the rows with those of a chain file. The global chain isn't touched; that happens only
// with OK, so Cancel still drops what was loaded.
void setup_load_jcf(HWND dialog) {
  char path[PGM_TEXT_SIZE] = "";
  if (!open_path(dialog, path)) return;
  pgm_vector<pgm_jtag_chain_entry> chain;
  int learned = 0;
  // The chain file's reader checks the header and resolves the files; a
  // file it refuses leaves the rows as they were.  Whether each file suits
  // its device is checked when the dialog is closed with OK.
  const int read = pgm_read_jcf(path, &chain, &learned, 0);
  // Runs even when the read failed, because devices may have been taken into the table before
  // that. The table is saved and read again, and the combo box refilled so that it offers them.
  if (learned) {
    pgm_jtag_attr_save_changes();
    pgm_read_jtag_device_info();
    fill_devices(dialog);
  }
  if (!read) return;
  suspend(dialog, PGM_ID_JS_LIST, true);
  send(dialog, PGM_ID_JS_LIST, LB_RESETCONTENT);
  // Numbers are given out afresh from the order of the entries, since an entry carries no position
  // of its own.
  int position = 1;
  for (const pgm_jtag_chain_entry& e : chain) {
    const std::string t = row_text(position++, e.device_name, e.has_file ? e.file_path : std::string());
    send(dialog, PGM_ID_JS_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
  }
  suspend(dialog, PGM_ID_JS_LIST, false);
  InvalidateRect(GetDlgItem(dialog, PGM_ID_JS_LIST), nullptr, TRUE);
}

// Chooses the combo entry that fits a picked programming file. If the file names no device, its
// part type is unknown or nothing in the table fits, the present choice stays.
void set_device_based_on_file(HWND dialog, const char* path) {
  char part[64] = "";
  if (!pgm_jtag_get_file_device_name(path, part)) return;
  const int type = ge_mode_generic_part_type(12, part);
  if (type == 0) return;
  const auto device_type = [](const std::string& name) {
    int t = ge_mode_generic_part_type(12, name.c_str());
    return t;
  };
  const pgm_jtag_device* match = nullptr;
  for (const pgm_jtag_device& d : pgm_jtag_device_info_list) {
    // Names are compared over the shorter length, so either may be the beginning of the other:
    // AB12 and AB12C are compared on four characters and match.
    const std::size_t n = std::min(d.name.size(), std::strlen(part));
    if (device_type(d.name) == type || strncasecmp(d.name.c_str(), part, n) == 0) {
      match = &d;
      break;
    }
  }
  if (match == nullptr)
    for (const pgm_jtag_device& d : pgm_jtag_device_info_list) {
      const int t = device_type(d.name);
      // Second, looser pass, reached only if no entry had the same type or a matching name. Types
      // 83 and 84 stand in for each other, and so do 85 and 86; running it separately keeps a
      // loose match from beating a closer one further down the table.
      if (((t == 83 || t == 84) && (type == 83 || type == 84)) || ((t == 85 || t == 86) && (type == 85 || type == 86))) {
        match = &d;
        break;
      }
    }
  if (match != nullptr)
    send(dialog, PGM_ID_JS_DEVICE, CB_SETCURSEL,
         static_cast<WPARAM>(send(dialog, PGM_ID_JS_DEVICE, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                  reinterpret_cast<LPARAM>(match->name.c_str()))));
}

// ---- Device attributes ------------------------------------------------------------------------------

struct attr_state {
  // State of the attributes dialog between messages, reset each time it opens. The two edited
  // flags decide the button label and state, table_changed tells OK whether to save, and
  // initialising is set while the code fills the fields so that the resulting change notices
  // aren't taken for typing.
  bool name_edited = false, attributes_edited = false, table_changed = false, initialising = false;
  // Flag of the device shown in the fields. A value other than 0 locks the entry: it can be
  // neither changed nor deleted.
  int shown_ovanti_flag = 0;
} attr;

// Name selected in the device list, or empty when there is none.
std::string list_selection(HWND dialog) {
  const LRESULT index = send(dialog, PGM_ID_JA_LIST, LB_GETCURSEL);
  if (index < 0) return {};
  char text[64] = "";
  // The buffer holds 64 bytes with the terminator, so a name of 63 characters or more is treated
  // as no selection.
  if (send(dialog, PGM_ID_JA_LIST, LB_GETTEXTLEN, static_cast<WPARAM>(index)) >= 63) return {};
  send(dialog, PGM_ID_JA_LIST, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  return text;
}

// Copies a device's attributes into the fields; an unknown name changes nothing. Setting the text
// raises EN_CHANGE at once, so callers set attr.initialising around it or reset the edited flags
// afterwards.
void attr_select_item(HWND dialog, const std::string& name) {
  const pgm_jtag_device* d = pgm_find_jtag_device(name.c_str());
  if (d == nullptr) return;
  SetDlgItemText(dialog, PGM_ID_JA_NAME, d->name.c_str());
  SetDlgItemText(dialog, PGM_ID_JA_IR, std::to_string(d->ir_length).c_str());
  SetDlgItemText(dialog, PGM_ID_JA_AUX, std::to_string(d->aux_value).c_str());
  char id[16] = "";
  // An ID code of 0 means that the device has none: the field is left blank and disabled and the
  // box unchecked, instead of showing eight zeros.
  if (d->id_code != 0) std::snprintf(id, sizeof id, "%08X", d->id_code);
  SetDlgItemText(dialog, PGM_ID_JA_ID, id);
  CheckDlgButton(dialog, PGM_ID_JA_HAS_ID, d->id_code != 0 ? BST_CHECKED : BST_UNCHECKED);
  EnableWindow(GetDlgItem(dialog, PGM_ID_JA_ID), d->id_code != 0);
}

// A new name turns the button into Add, anything else into Change. It is enabled only after an
// edit, and Delete only while the name is unedited, so that Delete always refers to the listed
// device. Both stay disabled for a locked entry.
void attr_buttons(HWND dialog) {
  const char* label = attr.name_edited && attr.shown_ovanti_flag == 0 ? "&Add" : "Ch&ange";
  if (text_of(dialog, PGM_ID_JA_ADD, 32) != label) SetDlgItemText(dialog, PGM_ID_JA_ADD, label);
  EnableWindow(GetDlgItem(dialog, PGM_ID_JA_ADD), (attr.name_edited || attr.attributes_edited) && attr.shown_ovanti_flag == 0);
  EnableWindow(GetDlgItem(dialog, PGM_ID_JA_DELETE), !attr.name_edited && attr.shown_ovanti_flag == 0);
}

// Decides, once the name field is left, whether the typed name would add a device. The selected
// name in another case isn't new, nor is a name found elsewhere in the table; with no selection
// any name counts as new.
bool attr_name_is_new(HWND dialog) {
  const std::string name = text_of(dialog, PGM_ID_JA_NAME, 31);
  const std::string sel = list_selection(dialog);
  if (sel.empty()) return true;
  if (strcasecmp(name.c_str(), sel.c_str()) == 0) return false;
  return pgm_find_jtag_device(name.c_str()) == nullptr;
}

void attr_fill_list(HWND dialog) {
  suspend(dialog, PGM_ID_JA_LIST, true);
  send(dialog, PGM_ID_JA_LIST, LB_RESETCONTENT);
  for (const pgm_jtag_device& d : pgm_jtag_device_info_list)
    send(dialog, PGM_ID_JA_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(d.name.c_str()));
  send(dialog, PGM_ID_JA_LIST, LB_SETCURSEL, 0);
  suspend(dialog, PGM_ID_JA_LIST, false);
}

// Reads a number in the given scanf format, 0 if the text doesn't start with one. 1F read as %x
// gives 31, and 12ab read as %u gives 12.
unsigned parse_unsigned(const std::string& s, const char* format) {
  unsigned v = 0;
  return std::sscanf(s.c_str(), format, &v) == 1 ? v : 0;
}

// Adds a device or changes the one with this name. The table in memory is altered at once, while
// saving waits for OK. Returns true only if the table changed; an empty name, a refused question
// or a locked entry gives false.
bool attr_add(HWND dialog) {
  const std::string name = text_of(dialog, PGM_ID_JA_NAME, 31);
  if (name.empty()) return false;
  const std::string label = text_of(dialog, PGM_ID_JA_ADD, 32);
  const unsigned ir = parse_unsigned(text_of(dialog, PGM_ID_JA_IR, 31), "%u");
  const unsigned aux = parse_unsigned(text_of(dialog, PGM_ID_JA_AUX, 31), "%u");
  // With the box unchecked the code is stored as 0, whatever the disabled field still shows.
  const unsigned id = IsDlgButtonChecked(dialog, PGM_ID_JA_HAS_ID) == BST_CHECKED
                          ? parse_unsigned(text_of(dialog, PGM_ID_JA_ID, 31), "%x")
                          : 0;
  const LRESULT found = send(dialog, PGM_ID_JA_LIST, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name.c_str()));
  try {
    if (found < 0) {
      // The label tells what the user believed the button would do. If it doesn't say Add but the
      // name is unknown, the user is asked first; the reverse case is handled below.
      if (label != "&Add" && !pgm_get_y_n_response(PGM_C_ADD_DEVICE, name.c_str())) return false;
      pgm_jtag_device d;
      d.name = name;
      d.ovanti_flag = 0;
      d.ir_length = ir;
      d.aux_value = aux;
      d.id_code = id;
      // The entry goes to the front of both table and list box, so the two keep the same order.
      pgm_jtag_device_info_list.insert(pgm_jtag_device_info_list.begin(), d);
      const LRESULT at = send(dialog, PGM_ID_JA_LIST, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
      send(dialog, PGM_ID_JA_LIST, LB_SETCURSEL, static_cast<WPARAM>(at));
      return true;
    }
  } catch (const std::bad_alloc&) {
    pgm_message(PGM_S_NO_MEMORY);
    return false;
  }
  // The name is already listed, so this is a change; a button still labelled Add means the user
  // may not know that and has to confirm it.
  if (label != "Ch&ange" && !pgm_get_y_n_response(PGM_C_CHANGE_DEVICE, name.c_str())) return false;
  for (pgm_jtag_device& d : pgm_jtag_device_info_list)
    if (strcasecmp(d.name.c_str(), name.c_str()) == 0) {
      // The buttons are locked for such devices, but a name just typed clears that lock until the
      // field loses focus, so the table itself is asked again here.
      if (d.ovanti_flag != 0) {
        pgm_message(PGM_S_OVANTI_DEVICE, name.c_str());
        return false;
      }
      d.ir_length = ir;
      d.aux_value = aux;
      d.id_code = id;
      return true;
    }
  return false;
}

// Removes the selected device from table and list box. Returns false, with nothing removed, if
// there is no selection or the entry is locked.
bool attr_delete(HWND dialog) {
  const std::string sel = list_selection(dialog);
  for (auto it = pgm_jtag_device_info_list.begin(); it != pgm_jtag_device_info_list.end(); ++it) {
    if (strcasecmp(it->name.c_str(), sel.c_str()) != 0) continue;
    if (it->ovanti_flag != 0) return false;
    pgm_jtag_device_info_list.erase(it);
    const LRESULT index = send(dialog, PGM_ID_JA_LIST, LB_GETCURSEL);
    send(dialog, PGM_ID_JA_LIST, LB_DELETESTRING, static_cast<WPARAM>(index));
    // The following entry has moved into the freed index and is shown next: deleting index 2 of 5
    // leaves 4 entries, and index 2 is selected again.
    if (index < send(dialog, PGM_ID_JA_LIST, LB_GETCOUNT)) {
      send(dialog, PGM_ID_JA_LIST, LB_SETCURSEL, static_cast<WPARAM>(index));
      attr.initialising = true;
      attr_select_item(dialog, list_selection(dialog));
      attr.initialising = false;
    }
    return true;
  }
  return false;
}

// Runs after Add and Delete whether or not they succeeded. It drops the edited flags and reads the
// lock again for the name now in the field.
void attr_after_edit(HWND dialog) {
  attr.name_edited = attr.attributes_edited = false;
  attr.shown_ovanti_flag = pgm_jtag_attr_get_ovanti_flag(text_of(dialog, PGM_ID_JA_NAME, 31).c_str());
  attr_buttons(dialog);
}

// Handles the messages of the attributes dialog. The parameter at start is the device to show
// first, or null.
std::intptr_t attr_dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    attr = attr_state{};
    attr.initialising = true;
    pgm_center_window(dialog);
    attr_fill_list(dialog);
    const char* given = reinterpret_cast<const char*>(lparam);
    if (given != nullptr && given[0] != '\0') {
      const LRESULT at = send(dialog, PGM_ID_JA_LIST, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(given));
      if (at >= 0) attr_select_item(dialog, list_selection(dialog));
    }
    // Filling the fields isn't an edit, so the flags are cleared before the buttons are set up.
    attr.name_edited = attr.attributes_edited = false;
    attr.shown_ovanti_flag = pgm_jtag_attr_get_ovanti_flag(
        given != nullptr && given[0] != '\0' ? given : text_of(dialog, PGM_ID_JA_NAME, 31).c_str());
    attr_buttons(dialog);
    attr.table_changed = false;
    // From here on, changes in the fields count as the user's.
    attr.initialising = false;
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  const int id = LOWORD(wparam);
  const int code = HIWORD(wparam);
  switch (id) {
    case PGM_ID_JA_LIST:
      if (code == LBN_SELCHANGE) {
        attr.initialising = true;
        attr_select_item(dialog, list_selection(dialog));
        attr.initialising = false;
        attr.name_edited = attr.attributes_edited = false;
        attr.shown_ovanti_flag = pgm_jtag_attr_get_ovanti_flag(list_selection(dialog).c_str());
        attr_buttons(dialog);
      }
      return TRUE;
    case PGM_ID_JA_NAME:
      // Only the first keystroke matters, as later ones find the flag set. The lock is lifted for
      // now because the text no longer names the listed device; leaving the field decides the
      // matter with the table.
      if (code == EN_CHANGE && !attr.initialising && !attr.name_edited) {
        attr.name_edited = true;
        attr.shown_ovanti_flag = 0;
        attr_buttons(dialog);
      } else if (code == EN_KILLFOCUS && !attr.initialising && attr.name_edited) {
        attr.name_edited = attr_name_is_new(dialog);
        attr.shown_ovanti_flag = pgm_jtag_attr_get_ovanti_flag(text_of(dialog, PGM_ID_JA_NAME, 31).c_str());
        attr_buttons(dialog);
      }
      return TRUE;
    case PGM_ID_JA_IR:
    case PGM_ID_JA_AUX:
    case PGM_ID_JA_ID:
      if (code == EN_CHANGE && !attr.initialising && !attr.attributes_edited) {
        attr.attributes_edited = true;
        attr_buttons(dialog);
      }
      return TRUE;
    case PGM_ID_JA_HAS_ID:
      if (code == BN_CLICKED || code == BN_DOUBLECLICKED) {
        attr.attributes_edited = true;
        // The state read is taken as the one before the click and the opposite is set by hand, so
        // this relies on a check box that doesn't toggle itself.
        const bool on = IsDlgButtonChecked(dialog, PGM_ID_JA_HAS_ID) != BST_CHECKED;
        CheckDlgButton(dialog, PGM_ID_JA_HAS_ID, on ? BST_CHECKED : BST_UNCHECKED);
        EnableWindow(GetDlgItem(dialog, PGM_ID_JA_ID), on);
        if (on) {
          send(dialog, PGM_ID_JA_ID, EM_SETSEL, 0, -1);
          SetFocus(GetDlgItem(dialog, PGM_ID_JA_ID));
        }
        if (!attr.initialising) attr_buttons(dialog);
      }
      return TRUE;
    case PGM_ID_JA_ADD:
      if (attr_add(dialog)) attr.table_changed = true;
      attr_after_edit(dialog);
      return TRUE;
    case PGM_ID_JA_DELETE:
      if (attr_delete(dialog)) attr.table_changed = true;
      attr_after_edit(dialog);
      return TRUE;
    case IDOK:
      // If saving fails the dialog stays open, so the edits aren't lost. Without a change to the
      // table nothing is written.
      if (attr.table_changed && !pgm_jtag_attr_save_changes()) return TRUE;
      EndDialog(dialog, 1);
      return TRUE;
    // Cancel doesn't undo edits already made to the table in memory; the setup dialog reads the
    // table again once this dialog has closed.
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    default: return FALSE;
  }
}

// ---- The chain setup dialog -------------------------------------------------------------------------

void setup_init(HWND dialog) {
  pgm_center_window(dialog);
  fill_devices(dialog);
  suspend(dialog, PGM_ID_JS_LIST, true);
  send(dialog, PGM_ID_JS_LIST, LB_RESETCONTENT);
  send(dialog, PGM_ID_JS_LIST, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(kChainTabStops));
  int position = 1;
  for (const pgm_jtag_chain_entry& e : pgm_jtag_chain_list) {
    const std::string t = row_text(position++, e.device_name, e.has_file ? e.file_path : std::string());
    send(dialog, PGM_ID_JS_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
  }
  suspend(dialog, PGM_ID_JS_LIST, false);
  send(dialog, PGM_ID_JS_FILE, EM_SETSEL, 0, -1);
  SetFocus(GetDlgItem(dialog, PGM_ID_JS_FILE));
  current_row = -1;
  set_button_state(dialog);
  EnableWindow(GetDlgItem(dialog, PGM_ID_JS_SAVE), !pgm_jtag_chain_list.empty());
  // Detection is offered only with hardware box 13, the one this dialog treats as able to handle a
  // JTAG chain; the line below explains why the button is disabled.
  EnableWindow(GetDlgItem(dialog, PGM_ID_JS_DETECT), pgm_hardware_box == 13);
  const char* line = pgm_driver_handle == 0 ? "No programming hardware is installed"
                     : pgm_hardware_box == 13 ? "Hardware has not been used to detect JTAG chain information"
                                              : "Programming hardware does not support JTAG chains";
  SetDlgItemText(dialog, PGM_ID_JS_HARDWARE, line);
}

std::intptr_t setup_dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    setup_init(dialog);
    // False tells the dialog manager to leave the focus alone, since setup_init has already put it
    // on the file field.
    return FALSE;
  }
  if (message != WM_COMMAND) return FALSE;
  const int id = LOWORD(wparam);
  const int code = HIWORD(wparam);
  // Commands that leave the switch with break may have changed rows or selection and share the
  // refresh at the end; those that return directly skip it.
  switch (id) {
    case IDOK:
      if (setup_ok_for_ok(dialog)) {
        setup_ok(dialog);
        EndDialog(dialog, 1);
      }
      return TRUE;
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    case PGM_ID_JS_LIST:
      // A cancelled selection passes false, so listbox_msg then clears no row on its own.
      if (code == LBN_SELCHANGE || code == LBN_SELCANCEL) {
        current_row = listbox_msg(dialog, code == LBN_SELCHANGE, current_row);
        set_button_state(dialog);
      }
      return TRUE;
    case PGM_ID_JS_ADD: current_row = setup_add(dialog); break;
    case PGM_ID_JS_DELETE: setup_delete(dialog); current_row = -1; break;
    case PGM_ID_JS_CLEAR:
      suspend(dialog, PGM_ID_JS_LIST, true);
      send(dialog, PGM_ID_JS_LIST, LB_RESETCONTENT);
      suspend(dialog, PGM_ID_JS_LIST, false);
      current_row = -1;
      break;
    case PGM_ID_JS_UP:
    case PGM_ID_JS_DOWN: {
      const int moved = setup_move(dialog, id == PGM_ID_JS_UP);
      // A refused move returns -1 and must not wipe out the current row, which is still selected.
      if (moved >= 0) current_row = moved;
      break;
    }
    case PGM_ID_JS_SELECT_FILE: {
      // The buffer goes in with a keyword for the file dialog and comes back with the chosen path;
      // if it is empty, the file field and the device stay as they are.
      char buffer[PGM_TEXT_SIZE] = "JTAG";
      ge_dialog_box_param(pgm_current_instance, "PGM_SELECT_POF", dialog, pgm_file_name_dialog,
                          reinterpret_cast<LPARAM>(buffer));
      if (buffer[0] != '\0') {
        SetDlgItemText(dialog, PGM_ID_JS_FILE, buffer);
        set_device_based_on_file(dialog, buffer);
      }
      break;
    }
    case PGM_ID_JS_ATTRIBUTES: {
      const std::string selected = selected_device(dialog);
      ge_dialog_box_param(pgm_current_instance, "PGM_JTAG_DEVICE_ATTR", dialog, attr_dialog,
                          reinterpret_cast<LPARAM>(selected.empty() ? nullptr : selected.c_str()));
      // Done whichever button closed the dialog: its edits were made directly in the table in
      // memory, so reading it again brings back the stored state after Cancel.
      pgm_read_jtag_device_info();
      fill_devices(dialog);
      // Refilling the combo box selected its first entry, so the earlier choice is looked up by
      // name. If that device has been deleted, the first entry stays selected.
      if (!selected.empty()) {
        const LRESULT at = send(dialog, PGM_ID_JS_DEVICE, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                reinterpret_cast<LPARAM>(selected.c_str()));
        if (at >= 0) send(dialog, PGM_ID_JS_DEVICE, CB_SETCURSEL, static_cast<WPARAM>(at));
      }
      return TRUE;
    }
    case PGM_ID_JS_RESTORE: setup_load_jcf(dialog); break;
    case PGM_ID_JS_SAVE: setup_save_jcf(dialog); break;
    case PGM_ID_JS_DETECT: setup_use_hardware(dialog); break;
    default: return FALSE;
  }
  set_button_state(dialog);
  return TRUE;
}

// ---- The archive ------------------------------------------------------------------------------------------

std::intptr_t archive_dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      pgm_center_window(dialog);
      // The pictures for the directory and drive lists are loaded here and freed on WM_DESTROY;
      // the lists draw their own items, so they are needed for as long as the dialog lives.
      ge_load_file_dir_bitmaps(pgm_current_instance);
      ge_fillin_DriveList(dialog, PGM_ID_AR_DRIVES);
      char cwd[PGM_TEXT_SIZE] = "";
      ge_getcwd(cwd, 1024);
      ge_convert_path_case(cwd);
      ge_DlgDirDriveList(dialog, cwd, PGM_ID_AR_DIRS, PGM_ID_AR_DRIVES);
      SetDlgItemText(dialog, PGM_ID_AR_DIR_TEXT, cwd);
      // Proposes names made from the design's base name: one with the extension dir for the
      // directory, one with the chain file extension for the chain file.
      char base[PGM_TEXT_SIZE] = "", name[PGM_TEXT_SIZE] = "";
      ge_splitpath(ge_get_design_name(), nullptr, nullptr, base, nullptr);
      ge_makepath(name, nullptr, nullptr, base, "dir");
      ge_convert_path_case(name);
      SetDlgItemText(dialog, PGM_ID_AR_DIRECTORY, name);
      ge_makepath(name, nullptr, nullptr, base, ge_get_file_ext(kJcfType));
      ge_convert_path_case(name);
      SetDlgItemText(dialog, PGM_ID_AR_CHAIN_FILE, name);
      send(dialog, PGM_ID_AR_DIRECTORY, EM_SETSEL, 0, -1);
      SetFocus(GetDlgItem(dialog, PGM_ID_AR_DIRECTORY));
      return FALSE;
    }
    case WM_DRAWITEM: {
      const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      if (wparam == PGM_ID_AR_DIRS) ge_process_ownerdraw_directory_list(dialog, PGM_ID_AR_DIRS, draw);
      else if (wparam == PGM_ID_AR_DRIVES) ge_process_ownerdraw_drive_list(dialog, PGM_ID_AR_DRIVES, draw);
      return TRUE;
    }
    case WM_DESTROY: ge_delete_file_dir_bitmaps_obj(); return FALSE;
    case WM_COMMAND: break;
    default: return FALSE;
  }
  const int id = LOWORD(wparam);
  const int code = HIWORD(wparam);
  switch (id) {
    case PGM_ID_AR_DIRS:
      ge_process_dir_list(dialog, PGM_ID_AR_DIRS, 0, PGM_ID_AR_DRIVES, PGM_ID_AR_DIR_TEXT, code, ".*");
      return TRUE;
    case PGM_ID_AR_DRIVES:
      ge_process_drive_list(dialog, PGM_ID_AR_DIRS, 0, PGM_ID_AR_DRIVES, PGM_ID_AR_DIR_TEXT, ".*", code);
      return TRUE;
    case IDOK:
      // The dialog closes only after a complete archive. After a failure or a refused question it
      // stays open, so the names can be corrected.
      if (pgm_jtag_archive_write(text_of(dialog, PGM_ID_AR_DIR_TEXT).c_str(), text_of(dialog, PGM_ID_AR_DIRECTORY, 1023).c_str(),
                                 text_of(dialog, PGM_ID_AR_CHAIN_FILE, 1023).c_str()))
        EndDialog(dialog, 1);
      return TRUE;
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    default: return FALSE;
  }
}

// File name and extension of a path, with its case converted. The clash check and the copy loop
// both use it, so the names compared are exactly the names written.
std::string file_name_of(const std::string& path) {
  char name[PGM_TEXT_SIZE] = "", ext[PGM_TEXT_SIZE] = "", out[PGM_TEXT_SIZE] = "";
  ge_splitpath(path.c_str(), nullptr, nullptr, name, ext);
  ge_makepath(out, nullptr, nullptr, name, ext);
  ge_convert_path_case(out);
  return out;
}

}  // namespace

// Writes the saved chain's file and copies its programming files into one directory, created if
// need be. Names and clashes are checked and questions asked before anything is written to the
// archive. Returns 1 only if everything was copied.
int pgm_jtag_archive_write(const char* current_directory, const char* directory_text, const char* chain_file) {
  // The chain file is joined to the directory below, so it must be a bare name.
  if (std::strpbrk(chain_file, ":/") != nullptr) {
    pgm_message(PGM_S_NAME_HAS_PATH, chain_file);
    return 0;
  }
  std::string directory = directory_text;
  if (directory.empty()) return 0;
  // A leading slash or a colon as second character, as in a drive prefix, marks a full path;
  // anything else is placed below the current directory.
  const bool absolute = directory[0] == '/' || (directory.size() > 1 && directory[1] == ':');
  // A trailing slash is dropped so that joining doesn't double it, except for the root, which
  // consists of nothing else.
  if (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  if (!absolute) {
    std::string base = current_directory;
    // Adds a slash only if the base lacks one: /work and demo.dir give /work/demo.dir, while / and
    // demo.dir give /demo.dir.
    directory = base.empty() || base.back() == '/' ? base + directory : base + "/" + directory;
  }
  // Two positions whose files share a name would overwrite each other's copy.
  const auto& chain = pgm_jtag_chain_list;
  for (std::size_t a = 0; a < chain.size(); ++a)
    for (std::size_t b = a + 1; b < chain.size(); ++b)
      if (chain[a].has_file && chain[b].has_file &&
          file_name_of(chain[a].file_path) == file_name_of(chain[b].file_path) &&
          ge_strcmp_paths(chain[a].file_path.c_str(), chain[b].file_path.c_str()) != 0) {
        // The same file used at two positions is no clash, as both copies would be identical; only
        // different paths with one name stop the archive.
        pgm_message(PGM_S_FILE_NAME_SHARED, chain[a].file_path.c_str(), chain[b].file_path.c_str());
        return 0;
      }
  struct stat status{};
  bool existed = false, not_empty = false;
  if (ge_stat(directory.c_str(), &status) == 0) {
    if (!S_ISDIR(status.st_mode)) {
      pgm_message(PGM_S_NOT_A_DIRECTORY, directory.c_str());
      return 0;
    }
    existed = true;
    find_t found{};
    // A result of 0 means that an entry was found. An empty existing directory is used without
    // asking.
    not_empty = ge_dos_findfirst((directory + "/*.*").c_str(), 0, &found) == 0;
    ge_dos_findclose(&found);
    if (not_empty && !pgm_get_y_n_response(PGM_C_FILL_DIRECTORY, directory.c_str())) return 0;
  }
  // Only the last part of the path is created, so its parent must already exist.
  if (!existed && mkdir(directory.c_str(), 0777) != 0) return 0;
  const std::string jcf = directory + "/" + chain_file;
  // The chain file can be there already only if the directory had contents, so this second
  // question is limited to that case.
  if (existed && not_empty && ge_file_size(jcf.c_str()) >= 0 && !pgm_get_y_n_response(PGM_P_OVERWRITE, jcf.c_str()))
    return 0;
  if (!pgm_write_jcf(jcf.c_str(), 0)) return 0;
  ge_set_hourglass();
  bool ok = true;
  for (const pgm_jtag_chain_entry& e : chain) {
    if (!e.has_file) continue;
    const std::string target = directory + "/" + file_name_of(e.file_path);
    if (!pgm_copy_file(e.file_path.c_str(), target.c_str())) {
      // The first failed copy ends the work. The chain file and the copies made so far stay in the
      // directory.
      ok = false;
      break;
    }
  }
  ge_unset_hourglass();
  return ok ? 1 : 0;
}

// Returns 1 only when the chain was accepted with OK; Cancel and a dialog that couldn't be opened
// both give 0.
int pgm_jtag_setup(HWND parent) {
  return ge_dialog_box(pgm_current_instance, "PGM_JTAG_SETUP", parent, setup_dialog) == 1 ? 1 : 0;
}

// Restores a chain file into the program's chain without the setup dialog; 0 if no file was
// chosen, otherwise the result of the restore.
int pgm_jtag_restore_jcf(HWND parent) {
  char path[PGM_TEXT_SIZE] = "";
  if (!open_path(parent, path)) return 0;
  return pgm_jtag_restore_jcf_file(path);
}

// Saves the program's chain, not the rows of an open dialog. With an empty chain it returns before
// asking for a name.
void pgm_jtag_save_jcf(HWND parent) {
  if (pgm_jtag_chain_list.empty()) return;
  char path[PGM_TEXT_SIZE] = "";
  if (save_path(parent, path)) pgm_write_jcf(path, 1);
}

// Returns 1 only when the dialog closed after a complete archive.
int pgm_jtag_archive(HWND parent) {
  return ge_dialog_box(pgm_current_instance, "PGM_ARCHIVE_JTAG_POFS", parent, archive_dialog) == 1 ? 1 : 0;
}
