// The quellis program with the programming unit model linked in as a
// driver (PROGRAMMER_DRIVER=pxbpu.drv binds it), for the Programmer's
// whole-flow test on a virtual display.  While it runs it reports on
// standard output what the test reads of the Programmer window, each line
// when it changes:
//   file TEXT / device TEXT / checksum TEXT   the status lines
//   buttons PVEBCT                            1 or 0 per operation button
//   fileline X Y                              the file line's centre (screen)
//   dialog TITLE                              the active modal dialog
//   at ID X Y                                 the centre of its controls 1, 17930, 17954
//   list A,B,...                              the entries of its file list 17932
//   info TEXT                                 File Info's first block, lines joined by "|"
//   button NAME X Y                           the centre of an operation button (screen)
//   notice TEXT                               the success notice's text while it is shown
//   counts PASSED FAILED                      the device counter
//   holder N                                  1 while the Programmer holds the hardware
// The socket holds a device of the loaded part: its silicon ID is the one
// the part's first variant expects, blank at the part's erased level.
#include <cstdio>
#include <map>
#include <string>

#include "mw/mw_windows.h"
#include "plug/plug.h"
#include "pgmw/win/pgm_win_internal.h"
#include "qlsw/qls.h"
#include "support/pgm_unit_model.h"

namespace {

std::map<std::string, std::string> last;

void say(const std::string& key, const std::string& value) {
  if (last[key] == value) return;
  last[key] = value;
  std::printf("%s %s\n", key.c_str(), value.c_str());
  std::fflush(stdout);
}

std::string centre(HWND w) {
  RECT r{};
  GetWindowRect(w, &r);
  return std::to_string((r.left + r.right) / 2) + " " + std::to_string((r.top + r.bottom) / 2);
}

// Puts a device that answers with the loaded part's ID into an empty socket.
void seed_socket() {
  pgm_unit::Unit& u = pgm_unit::unit();
  const pgm_tree_info_rec& info = pgm_single_tree_info;
  if (!u.device.silicon_id_at.empty() || !info.pcf_loaded || info.trees.empty()) return;
  const device_tree& t = info.trees[0];
  std::size_t pos = 0;
  for (const column_list_record& f : t.sid_columns)
    for (std::uint32_t e = 0; e < f.row_count && pos < t.sid_values.size(); ++e)
      u.device.silicon_id_at[{static_cast<int>(f.column), static_cast<int>(f.first_row + e)}] = t.sid_values[pos++];
  u.device.blank = t.erased_high ? 0xFFFF : 0;
}

void report(HWND, UINT, UINT, DWORD) {
  if (pgm_child_window == nullptr) return;
  seed_socket();
  const char* names[] = {"program", "verify", "examine", "blank"};
  const HWND operation_buttons[] = {pgm_program_button, pgm_verify_button, pgm_examine_button, pgm_blank_check_button};
  for (int k = 0; k < 4; ++k)
    if (operation_buttons[k] != nullptr) say(std::string("button ") + names[k], centre(operation_buttons[k]));
  say("notice", pgm_success_dialog != nullptr ? pgm_text_buffer : "");
  say("counts", std::to_string(pgm_pass_count) + " " + std::to_string(pgm_fail_count));
  say("holder", pgm_unit::unit().holder != 0 ? "1" : "0");
  say("file", pgm_filename_text());
  say("device", pgm_part_name_text());
  say("checksum", pgm_checksum_text());
  std::string buttons;
  for (HWND b : {pgm_program_button, pgm_verify_button, pgm_examine_button, pgm_blank_check_button,
                 pgm_configure_button, pgm_test_button})
    buttons += b != nullptr && IsWindowEnabled(b) ? '1' : '0';
  say("buttons", buttons);
  POINT p{(pgm_filename_rect.left + pgm_filename_rect.right) / 2, (pgm_filename_rect.top + pgm_filename_rect.bottom) / 2};
  ClientToScreen(pgm_child_window, &p);
  say("fileline", std::to_string(p.x) + " " + std::to_string(p.y));
  HWND dialog = GetActiveWindow();
  char title[256] = "";
  if (dialog != nullptr && dialog != pgm_mdi_frame_window && dialog != pgm_child_window) GetWindowText(dialog, title, sizeof title);
  else dialog = nullptr;
  say("dialog", title);
  if (dialog == nullptr) return;
  for (int id : {1, 17930, 17954})
    if (HWND c = GetDlgItem(dialog, id)) say("at " + std::to_string(id), centre(c));
  if (HWND list = GetDlgItem(dialog, 17932)) {
    std::string items;
    const LRESULT n = SendMessage(list, LB_GETCOUNT, 0, 0);
    for (LRESULT k = 0; k < n; ++k) {
      char t[1100] = "";
      SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(k), reinterpret_cast<LPARAM>(t));
      items += (k ? "," : "") + std::string(t);
    }
    say("list", items);
  }
  if (HWND info = GetDlgItem(dialog, 16900)) {
    char t[2048] = "";
    GetWindowText(info, t, sizeof t);
    std::string s = t;
    for (char& c : s)
      if (c == '\n') c = '|';
    say("info", s);
  }
}

}  // namespace

int main(int argc, char** argv) {
  plug_subsystems();
  pgm_unit::install();
  SetTimer(nullptr, 0, 150, report);
  return qls_main(argc, argv);
}
