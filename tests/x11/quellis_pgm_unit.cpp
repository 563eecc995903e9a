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

void report(HWND, UINT, UINT, DWORD) {
  if (pgm_child_window == nullptr) return;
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
