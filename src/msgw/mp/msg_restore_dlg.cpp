// The windowed ends of the message file and text message files: the dialog
// in which the select command offers the saved and open message lists, and
// "Save Messages As", which writes a window's list as a text message file.

#include <cstring>
#include <string>
#include <strings.h>

#include "genlib/ge_crc.h"
#include "genlib/app/ge_filedlg.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "msgw/msg_internal.h"
#include "msgw/mp/msg_window.h"
#include "mw/mw_windows.h"

namespace {

// Lets the user pick one of several message sources in a modal dialog, and writes a window's list
// to a text file chosen in a save dialog. The caller's path and source list reach the dialog
// procedure as a pointer kept in the dialog window; the answer comes back as a module number
// through EndDialog. The list box holds titles only, so the choice is turned back into a source by
// its title.
constexpr int kProjectText = 119;
constexpr int kSourceList = 103;
// Answer for no choice: Cancel, nothing selected or no dialog.
constexpr int kNone = 255;

// What the dialog shows and answers with.
struct Offer {
  // Both pointers are borrowed and must outlast the modal dialog.
  const char* path;
  const msg_source* sources;
};

void fill(HWND dialog, const Offer* offer) {
  std::string project = offer->path != nullptr ? offer->path : "";
  std::size_t dot = project.rfind('.');
  // Drops the extension only if the dot is in the last path part: "/a/list.x" shows as "/a/list",
  // but "/a.b/list" stays whole.
  if (dot != std::string::npos && project.find('/', dot) == std::string::npos) project.resize(dot);
  SetDlgItemText(dialog, kProjectText, project.c_str());
  for (const msg_source* s = offer->sources; s != nullptr; s = s->next) {
    // Sources sharing a title get one entry; the search ignores case, as does the comparison in
    // chosen_module.
    if (SendDlgItemMessage(dialog, kSourceList, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(s->title)) != LB_ERR) {
      continue;
    }
    SendDlgItemMessage(dialog, kSourceList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s->title));
  }
  SendDlgItemMessage(dialog, kSourceList, LB_SETCURSEL, 0, 0);
}

int chosen_module(HWND dialog, const Offer* offer) {
  auto selected = static_cast<int>(SendDlgItemMessage(dialog, kSourceList, LB_GETCURSEL, 0, 0));
  if (selected < 0) return kNone;
  LRESULT length = SendDlgItemMessage(dialog, kSourceList, LB_GETTEXTLEN, static_cast<WPARAM>(selected), 0);
  // One more than the reported length, for the terminating null; an error result counts as 0.
  std::string title(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
  SendDlgItemMessage(dialog, kSourceList, LB_GETTEXT, static_cast<WPARAM>(selected),
                     reinterpret_cast<LPARAM>(title.data()));
  // The list index can't be used on the sources, since duplicates were skipped: for A, a, B the
  // entry at index 1 is B. The first source with the title wins, here A.
  for (const msg_source* s = offer->sources; s != nullptr; s = s->next) {
    if (strcasecmp(s->title, title.c_str()) == 0) return s->module;
  }
  return kNone;
}

}  // namespace

std::intptr_t msg_restore_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* offer = reinterpret_cast<const Offer*>(GetWindowLongPtr(dialog, DWL_USER));
  switch (message) {
    case WM_INITDIALOG:
      // Kept for the later WM_COMMAND, which carries no pointer to the offer.
      SetWindowLongPtr(dialog, DWL_USER, lparam);
      ge_dlg_center_window(dialog);
      fill(dialog, reinterpret_cast<const Offer*>(lparam));
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wparam) == IDOK || (LOWORD(wparam) == kSourceList && HIWORD(wparam) == LBN_DBLCLK)) {
        EndDialog(dialog, chosen_module(dialog, offer));
        return TRUE;
      }
      if (LOWORD(wparam) == IDCANCEL) {
        EndDialog(dialog, kNone);
        return TRUE;
      }
      return FALSE;
    default: return FALSE;
  }
}

int msg_run_restore_dialog(HWND owner, const char* path, const msg_source* sources) {
  Offer offer{path, sources};
  int chosen = ge_dialog_box_param(msg_mp.instance, "MSG_RESTORE_DLG", owner, msg_restore_dlg_proc,
                                   reinterpret_cast<LPARAM>(&offer));
  return chosen > 0 ? chosen : kNone;  // 0: no dialog (batch mode, or it could not be made)
}

int msg_has_messages(HWND window) {
  // Other windows are turned away before their list is asked for.
  if (!msg_is_processor_window(window)) return 0;
  const msg_error_struct* list = msg_list_of(window);
  return list != nullptr && list->message_count > 0 ? 1 : 0;
}

// Returns the window it was given in every case, so the result doesn't tell whether a file was
// written.
HWND msg_create_ascii_msg_file(HWND window, msg_error_struct* list) {
  if (list == nullptr) return window;
  char proposed[GE_CURR_PATH_SIZE];
  ge_strncpy(proposed, list->path, sizeof proposed);
  ge_add_ext(proposed, ge_get_file_ext(GE_FT_MTF));
  const int types[] = {GE_FT_MTF, 0};
  char chosen[GE_CURR_PATH_SIZE] = "";
  if (ge_save_file_as_dlg(window, "Save Messages As", proposed, types, GE_FT_MTF, chosen)) {
    msg_write_ascii_msg_file(chosen, list);
  }
  return window;
}
