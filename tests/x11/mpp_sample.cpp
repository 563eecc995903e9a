// A small program that opens the partitioner's ignore-assignments dialog
// over a frame, on a project of one chip whose model holds two input pins
// with pin assignments, as a compile does after a failed fit; or, with
// "status", the Fitter Status dialog twice while the first of two chips is
// being fitted, as the Compiler window's Stop opens it.  The test drives it
// with xdotool.
//
//   mpp_sample <top file> [status]
//
// It reports on standard output what the test needs:
//   box ID X Y LEFT           a control of a dialog (screen centre, left edge)
//   item N X Y                line N of the edit-pin list (screen centre)
//   ignore ID=S ...           the ignore dialog's check boxes whenever they
//                             change (S: 0, 1, 2 indeterminate; d disabled)
//   pins ID=S ... | LINES     the edit-pin dialog's boxes and its lines (tabs
//                             shown as "|")
//   result N                  what the ignore choice returned
//   acf written               the project's assignment file was saved
//   status MODE|BUTTON|ENABLED|CHIP|ATTEMPT|LINES
//                             the Fitter Status dialog: its mode text, the
//                             text of button 135, the enabled buttons among
//                             134 to 137, the chip and attempt shown and the
//                             chip lines (tabs shown as "|")
//   answer N flags A R        what the dialog returned, and the stop flags
//                             (after the current attempt, after the report)
#include <cstdio>
#include <string>

#include "acf/acf.h"
#include "cmpw/cmp.h"
#include "database/db.h"
#include "errhand/eh.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "hrw/hrw_acf_variables.h"
#include "hrw/hrw_bdb_module.h"
#include "hrw/hrw_load.h"
#include "hrw/hrw_project.h"
#include "mpp/mpp_internal.h"
#include "mux/mux.h"
#include "msgw/msg.h"
#include "mw/mw_windows.h"
#include "mw/mw_x11.h"

namespace {

HWND frame = nullptr;
HWND client = nullptr;
std::string last_ignore, last_pins;
std::string last_status;
HWND reported_ignore = nullptr, reported_pins = nullptr, reported_status = nullptr;

void say(const char* format, auto... args) {
  std::printf(format, args...);
  std::printf("\n");
  std::fflush(stdout);
}

void report_box(HWND dialog, int id) {
  RECT r{};
  GetWindowRect(GetDlgItem(dialog, id), &r);
  say("box %d %d %d %d", id, int((r.left + r.right) / 2), int((r.top + r.bottom) / 2), int(r.left));
}

std::string boxes(HWND dialog, std::initializer_list<int> ids) {
  std::string text;
  for (int id : ids) {
    HWND box = GetDlgItem(dialog, id);
    const std::string state = IsWindowEnabled(box) ? std::to_string(IsDlgButtonChecked(dialog, id)) : "d";
    text += (text.empty() ? "" : " ") + std::to_string(id) + "=" + state;
  }
  return text;
}

std::string lines_of(HWND list) {
  std::string text;
  const int n = int(SendMessage(list, LB_GETCOUNT, 0, 0));
  for (int k = 0; k < n; ++k) {
    char line[256] = "";
    SendMessage(list, LB_GETTEXT, WPARAM(k), reinterpret_cast<LPARAM>(line));
    std::string shown = line;
    for (char& c : shown)
      if (c == '\t') c = '|';
    text += " [" + shown + "]";
  }
  return text;
}

void watch_ignore(HWND dialog) {
  if (dialog != reported_ignore) {
    reported_ignore = dialog;
    for (int id : {100, 102, 103, 104, 108, 110, 112, 114, 115, 116, IDOK, IDCANCEL}) report_box(dialog, id);
  }
  const std::string now = boxes(dialog, {100, 102, 103, 104, 108, 110, 112, 115, 116});
  if (now == last_ignore) return;
  last_ignore = now;
  say("ignore %s", now.c_str());
}

void watch_pins(HWND dialog) {
  HWND list = GetDlgItem(dialog, 117);
  if (dialog != reported_pins) {
    reported_pins = dialog;
    for (int id : {118, 119, IDOK, IDCANCEL}) report_box(dialog, id);
    const int n = int(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int k = 0; k < n; ++k) {
      RECT r{};
      SendMessage(list, LB_GETITEMRECT, WPARAM(k), reinterpret_cast<LPARAM>(&r));
      POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
      ClientToScreen(list, &p);
      say("item %d %d %d", k, int(p.x), int(p.y));
    }
  }
  const std::string now = boxes(dialog, {118, 119}) + " |" + lines_of(list);
  if (now == last_pins) return;
  last_pins = now;
  say("pins %s", now.c_str());
}

std::string text_of(HWND dialog, int id) {
  char text[256] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

void watch_status(HWND dialog) {
  if (dialog != reported_status) {
    reported_status = dialog;
    last_status.clear();
    for (int id : {134, 135, 136, 137}) report_box(dialog, id);
  }
  std::string enabled;
  for (int id : {134, 135, 136, 137})
    if (IsWindowEnabled(GetDlgItem(dialog, id))) enabled += (enabled.empty() ? "" : " ") + std::to_string(id);
  const std::string now = text_of(dialog, 151) + "|" + text_of(dialog, 135) + "|" + enabled + "|" +
                          text_of(dialog, 131) + "|" + text_of(dialog, 133) + "|" + lines_of(GetDlgItem(dialog, 127));
  if (now == last_status) return;
  last_status = now;
  say("status %s", now.c_str());
}

LRESULT frame_proc(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE: {
      CLIENTCREATESTRUCT ccs{nullptr, 5000};
      client = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 0, 0, h,
                            nullptr, nullptr, &ccs);
      SetTimer(h, 1, 100, nullptr);
      return 0;
    }
    case WM_TIMER:
      if (HWND d = FindWindow(nullptr, "Ignore Assignments"); d != nullptr && IsWindowVisible(d))
        watch_ignore(d);
      if (HWND d = FindWindow(nullptr, "Fitter Status"); d != nullptr && IsWindowVisible(d)) {
        watch_status(d);
      } else {
        reported_status = nullptr;
      }
      if (HWND d = FindWindow(nullptr, "Edit Pins"); d != nullptr && IsWindowVisible(d)) {
        watch_pins(d);
      } else {
        reported_pins = nullptr;
        last_pins.clear();
      }
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  if (message > WM_USER && message < WM_USER + 100) return 0;
  return DefFrameProc(h, client, message, wparam, lparam);
}

// The model of a compile stopped after a failed fit: a chip on RG1032J44
// with two input pins assigned to pins 5 and 6 (the second already marked
// for a logic cell inserted after it, the first with its location
// ignored) and an output pin.
void build_model(bool two_chips) {
  cmp_get_options()->family = 1;
  db_begin();
  const std::int32_t top = db_malloc_record(DBRT_NET_DESC, sizeof(db_net_desc));
  std::snprintf(db_rec<db_net_desc>(top)->net_name, sizeof db_net_desc::net_name, "top");
  db_rec<db_net_desc>(top)->up_netlist = top;
  db_rec<db_net_desc>(top)->first_record = top + 1;
  db_rec<db_net_desc>(top)->record_count = 1000000;
  ge_init_attribute_struct(&db_rec<db_title>(db_malloc_record(DBRT_TITLE, sizeof(db_title)))->attributes);
  const std::int32_t part = db_malloc_record(DBRT_PART, sizeof(db_part));
  ge_init_attribute_struct(&db_rec<db_part>(part)->attributes);
  std::snprintf(db_rec<db_part>(part)->part_name, sizeof db_part::part_name, "RG1032J44");
  std::snprintf(db_rec<db_part>(part)->pof, sizeof db_part::pof, "top");
  if (two_chips) {
    const std::int32_t second = db_malloc_record(DBRT_PART, sizeof(db_part));
    ge_init_attribute_struct(&db_rec<db_part>(second)->attributes);
    std::snprintf(db_rec<db_part>(second)->part_name, sizeof db_part::part_name, "RG1032J44");
    std::snprintf(db_rec<db_part>(second)->pof, sizeof db_part::pof, "a_chip_name_too_wide");
  }
  auto rdf = [](const char* name, std::uint32_t bits) {
    const std::int32_t id = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
    db_rec<db_rdf>(id)->rdf_bits = bits;
    db_rec<db_rdf>(id)->pterms_required = 1;
    std::snprintf(db_rec<db_rdf>(id)->auto_pin_name, sizeof db_rdf::auto_pin_name, "%s", name);
    return id;
  };
  const std::int32_t a = rdf("|a", RDFPIN | RDFINP), b = rdf("|b", RDFPIN | RDFINP);
  const std::int32_t pterm = db_malloc_record(DBRT_PTERM, sizeof(db_pterm) + 12);
  db_rec<db_pterm>(pterm)->count = 3;
  db_tail<std::int32_t>(db_rec<db_pterm>(pterm))[0] = a;
  db_tail<std::int32_t>(db_rec<db_pterm>(pterm))[1] = b;
  const std::int32_t eq = db_malloc_record(DBRT_DB_EQUATION, sizeof(db_db_equation) + 8);
  db_rec<db_db_equation>(eq)->count = 2;
  db_rec<db_db_equation>(eq)->first_link = eq;
  db_tail<std::int32_t>(db_rec<db_db_equation>(eq))[0] = pterm;
  const std::int32_t y = rdf("|y", 0x133);
  db_rec<db_rdf>(y)->input_eqs[0] = eq;
  db_rec<db_rdf>(a)->mode_bits |= 1u << 8;
  db_rec<db_rdf>(b)->mode_bits |= 2u << DB_RDF_LCELL_INSERT_AFTER_SHIFT;
  mpp_init();
  int vpin = 2;
  for (std::int32_t pin : {a, b}) {
    mpp_cell_t* c = mpp_cell[db_rec<db_rdf>(pin)->index];
    mpp_assign_list& l = c->input_assign;
    l.count = 1;
    l.chips[0] = 1;
    l.part_ids[0] = part;
    const int v = vpin++;
    l.vpins[0] = v;
    l.texts[0] = mpp_alloc_of<char>(MPP_POOL_CHAR, 16);
    std::snprintf(l.texts[0], 16, "top@%d", v + 3);
  }
  mpp_user_assign.pins = mpp_user_assign.buried = mpp_user_assign.chips = 1;
}

}  // namespace

int main(int argc, char** argv) {
  MwMainwinInit(argc, argv, 1, MW_INIT_PROGRAM | MW_INIT_OWN_WINDOWS, "Ovanti Corporation");
  if (argc < 2) return 2;
  HINSTANCE inst = GetModuleHandleA(nullptr);
  MwRegisterControls();
  ge_set_exe_path(argv[0]);
  WNDCLASS wc{};
  wc.lpfnWndProc = frame_proc;
  wc.hInstance = inst;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(std::intptr_t(COLOR_APPWORKSPACE + 1));
  wc.lpszClassName = "MppSampleFrame";
  RegisterClass(&wc);
  frame = CreateWindow("MppSampleFrame", "Partitioner Sample", WS_OVERLAPPEDWINDOW, 20, 20, 700, 500, nullptr,
                       nullptr, inst, nullptr);
  ge_mdi_frame_window = frame;
  ge_mdi_client_window = client;
  msg_qls_init(frame, client, MwModuleInstance("msg"));
  ShowWindow(frame, SW_SHOWNORMAL);
  UpdateWindow(frame);
  ge_set_src_path(argv[1]);
  hdb_qls_init(frame, client, MwModuleInstance("hdb"));
  hrwbdb_qls_init(frame, client, MwModuleInstance("hrwbdb"));
  hrw_project_change(argv[1]);
  mpp_qls_init(frame, client, MwModuleInstance("mpp"));
  // The partitioner's clean-up releases the router's model, whose texts it may report.
  mux_qls_init(frame, client, MwModuleInstance("mux"));
  msg_handle handle = 0;
  msg_init(frame, 47, "Compiler", &handle);
  eh_set_module_id_for_errors(handle);
  const bool status = argc > 2 && std::string(argv[2]) == "status";
  build_model(status);
  cmp_start_timer(0);
  if (status) {
    // The cells placed on the chips; the first chip is being fitted, the
    // second waits.
    mpp_assign_all_cells();
    mpp_ok_to_report_status = 1;
    mpp_next_chip_to_fit = 1;
    mpp_chip_of(1)->fit_status = 1;
    for (int round = 0; round < 2; ++round) {
      const int answer = mpp_fitter_status_dialog(frame);
      say("answer %d flags %d %d", answer, mpp_stop_after_current_pass, mpp_stop_and_gen_rpt);
    }
    mpp_cleanup();
    db_unlock_names_database(1, 1);
    db_unlock_names_database(1, 0);
    db_end();
    MwMainwinClose(inst, 1, 0);
    return 0;
  }
  const int result =
      mpp_query_ignore_assign_ask("\1EMPP 44\2The chips do not have room for the whole design", 0);
  say("result %d", result);
  say("options pins=%d minimal=%d buried=%d chips=%d", mpp_ignore_assign.pins, mpp_ignore_assign.minimal_pins,
      mpp_ignore_assign.buried, mpp_ignore_assign.chips);
  if (hrw_acf_write_file(hrw_get_project_hnode_id(), ACF_FILE_ACF, nullptr)) say("acf written");
  mpp_free_all_memory();
  db_unlock_names_database(1, 1);
  db_unlock_names_database(1, 0);
  db_end();
  MwMainwinClose(inst, 1, 0);
  return 0;
}
