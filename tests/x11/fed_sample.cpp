// The Fit Editor (or, with "view", the Fit Viewer) on the LM0896J84 part as
// the row/column engine hands it over: the generated part's device record
// and the router's device model, a small design of input, buried and output
// cells placed and routed by a stand-in router (each cell on the element at
// its position, some driving row and column lines), and the engine's
// placement calls answered by a stand-in engine.  A reroute "routes" every
// placed cell at its position.
//
//   fed_sample edit|view
//
// It reports on standard output what the test needs, each line when it changes:
//   view L T R B          the placed view's client area on the screen
//   button ID X Y         a visible toolbar button's centre on the screen
//   buttons N             how many toolbar buttons are visible
//   cell NAME X Y         a cell's position (its view) on the screen
//   spot NAME X Y         a free macrocell of another LAB, on the screen
//   scale N               the zoom factor
//   status TEXT           the status line
//   unplaced N            the cells parked in the Unplaced Cells window
//   result N              what the window returned when it closed
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cmpw/cmp.h"
#include "database/db.h"
#include "fed/fed.h"
#include "fed/fed_internal.h"
#include "fitter/fit_bme.h"
#include "fitter/fit_internal.h"
#include "genlib/ge_ddf.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "msgw/msg.h"
#include "mux/mux.h"
#include "mw/mw_windows.h"
#include "mw/mw_x11.h"
#include "support/qls_rowcol_part.h"

namespace {

HWND frame = nullptr;
HWND client = nullptr;

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// ---- The design --------------------------------------------------------------------------------------

struct sample_cell {
  fit_cell cell{};
  mux_old_cell route{};
  std::vector<fit_cell*> ins, outs;
  std::string name;
  int lines = 0;  // bit 0: a row line, bit 1: a column line
};
std::vector<sample_cell*> design;
std::vector<fit_cell*> cell_list;
std::map<const fit_cell*, int> last_pin;  // the engine's memory of a cell's place

// The virtual pin of a position of the part: a macrocell (row, col, index),
// a row pin (row, -1, index), a column pin (-1, col, index) or a dedicated
// input (-1, -1, index).
int vpin_of(int row, int col, int index) {
  for (int v = 1; v <= fit_ddf.hdr.VPNum; ++v) {
    const ddf_vp& vp = fit_ddf.vp[v];
    const bool io = (vp.mask & RDFPIN) && (vp.mask & RDFINP);
    if (row >= 0 && col >= 0) {
      if ((vp.mask & RDFMC) && vp.cell_row == row && vp.cell_col == col && vp.cell_index == index) return v;
    } else if (!io || vp.periph_index != index) {
      continue;
    } else if (row < 0 && col < 0) {
      if (!(vp.mask & RDFOUT) && vp.row == -1 && vp.col == -1) return v;
    } else if ((vp.mask & RDFOUT) && (row >= 0 ? vp.row == row && vp.col == -1 : vp.col == col && vp.row == -1)) {
      return v;
    }
  }
  return 0;
}

sample_cell* add(const std::string& name, std::uint32_t bits, int vpin, int lines) {
  auto* c = new sample_cell;
  c->name = name;
  c->cell.name = c->name.c_str();
  c->cell.rdfbits = bits;
  c->cell.pin = vpin;
  c->cell.router_cell = &c->route;
  c->route.fitter_cell = &c->cell;
  c->lines = lines;
  design.push_back(c);
  return c;
}

void feed(sample_cell* from, sample_cell* to) {
  from->outs.push_back(&to->cell);
  to->ins.push_back(&from->cell);
}

// A LAB input from the source's row line into the destination's LAB, when
// both are macrocells of one row in different LABs.
void route_lab_input(const sample_cell* from, const fit_cell* to) {
  if (from->route.mcell == nullptr || !(from->lines & 1) || to->pin == 0) return;
  mux_old_row_line* line = from->route.mcell->row_lines[0];
  const ddf_vp& d = fit_ddf.vp[to->pin];
  if (line == nullptr || !(d.mask & RDFMC) || d.cell_row != line->row || d.cell_col == from->route.mcell->column) return;
  mux_old_pia* pia = line->pia[d.cell_col][0];
  if (pia != nullptr) pia->source = const_cast<mux_old_cell*>(&from->route);
}

// Stand-in router: every placed cell on the element at its position, the
// lines its design asks for and the LAB inputs its destinations need; cells
// without a place have no element.
void route_all() {
  maf_device_data* d = mux_get_maf_device_data_ptrs();
  const mux_old_maf_header& h = *d->header;
  for (int r = 0; r < h.rows; ++r)
    for (int e = 0; e < h.row_lines_per_row; ++e) {
      mux_old_row_line* line = d->row_lines[r][e];
      if (line == nullptr) continue;
      for (auto& pair : line->pia)
        for (mux_old_pia* pia : pair)
          if (pia != nullptr) pia->source = nullptr;
    }
  for (int lab = 0; lab < h.rows * h.columns; ++lab)
    for (int i = 0; i < fit_ddf.hdr.MaxMC; ++i) {
      mux_old_mcell* m = d->mcells[lab][i];
      if (m == nullptr) continue;
      m->source = nullptr;
      for (mux_old_row_line* gh : m->row_lines)
        if (gh != nullptr) gh->source = nullptr;
      for (mux_old_gv* gv : m->gv)
        if (gv != nullptr) gv->source = nullptr;
    }
  for (int r = 0; r < h.rows; ++r)
    for (int i = 0; i < h.hio_per_row; ++i)
      if (d->hios[r][i] != nullptr) d->hios[r][i]->source = nullptr;
  for (int c = 0; c < h.columns; ++c)
    for (int i = 0; i < h.vio_per_column; ++i)
      if (d->vios[c][i] != nullptr) d->vios[c][i]->source = nullptr;
  for (int i = 0; i < h.dedicated_inputs; ++i)
    if (d->dedicated_inputs[i] != nullptr) d->dedicated_inputs[i]->source = nullptr;
  for (sample_cell* c : design) {
    c->route.mcell = nullptr;
    c->route.io = nullptr;
    if (c->cell.pin == 0) continue;
    const ddf_vp& vp = fit_ddf.vp[c->cell.pin];
    if (vp.mask & RDFMC) {
      mux_old_mcell* m = d->mcells[vp.cell_row * h.columns + vp.cell_col][vp.cell_index];
      c->route.mcell = m;
      m->source = &c->route;
      if ((c->lines & 1) && m->row_lines[0] != nullptr) m->row_lines[0]->source = &c->route;
      if ((c->lines & 2) && m->gv[0] != nullptr) m->gv[0]->source = &c->route;
    } else {
      mux_old_io* io = vp.row >= 0   ? d->hios[vp.row][vp.periph_index]
                       : vp.col >= 0 ? d->vios[vp.col][vp.periph_index]
                                     : d->dedicated_inputs[vp.periph_index];
      c->route.io = io;
      if (io != nullptr) io->source = &c->route;
    }
  }
  for (const sample_cell* c : design)
    for (const fit_cell* to : c->outs)
      if (to != nullptr) route_lab_input(c, to);
}

void build_design() {
  sample_cell* in0 = add("clock_in", RDFPIN | RDFINP, vpin_of(-1, -1, 0), 0);
  sample_cell* in1 = add("data_in", RDFPIN | RDFINP, vpin_of(-1, -1, 1), 0);
  sample_cell* a0 = add("count0", RDFMC, vpin_of(0, 0, 0), 1);
  sample_cell* a1 = add("count1", RDFMC, vpin_of(0, 0, 1), 2);
  sample_cell* a2 = add("count2", RDFMC, vpin_of(0, 0, 2), 3);
  sample_cell* a3 = add("carry", RDFMC, vpin_of(0, 0, 3), 0);
  sample_cell* b0 = add("decode", RDFMC, vpin_of(0, 2, 5), 1);
  sample_cell* o0 = add("q_out", RDFPIN | RDFOUT, vpin_of(0, -1, 0), 0);
  sample_cell* o1 = add("flag_out", RDFPIN | RDFOUT, vpin_of(-1, 1, 2), 0);
  for (sample_cell* a : {a0, a1, a2}) feed(in0, a);
  feed(in1, a0);
  feed(a0, a1);
  feed(a1, a2);
  feed(a2, a3);
  feed(a3, b0);
  feed(a0, o0);
  feed(a0, b0);
  feed(b0, o1);
  for (sample_cell* c : design) {
    c->ins.push_back(nullptr);
    c->outs.push_back(nullptr);
    c->cell.ilist = c->ins.data();
    c->cell.olist = c->outs.data();
    cell_list.push_back(&c->cell);
    last_pin[&c->cell] = c->cell.pin;
  }
  cell_list.push_back(nullptr);
  route_all();
}

// Stand-in engine: the placement calls of the row/column engine on the cells' pins.
void stand_in_engine() {
  fed_engine.unplace_cell = [](fit_cell* c, int) { c->pin = 0; };
  fed_engine.place_and_assign_pin = [](fit_cell* c, int vpin) {
    c->pin = vpin;
    last_pin[c] = vpin;
  };
  fed_engine.place_cell = [](fit_cell*, int, int) {};
  fed_engine.cell_would_be_legal = [](fit_cell*, int, int) { return 1; };
  fed_engine.reroute = [] {
    for (sample_cell* c : design)
      if (c->cell.pin == 0 && c->cell.fed_unplaced_pin == 0) c->cell.pin = last_pin[&c->cell];
    route_all();
    for (sample_cell* c : design)
      if (c->cell.pin == 0) return 1;
    return 0;
  };
}

// ---- Reports -----------------------------------------------------------------------------------------

std::map<std::string, std::string> reported;

void report(const std::string& key, const std::string& value) {
  std::string& last = reported[key];
  if (last == value) return;
  last = value;
  say(key + " " + value);
}

std::string screen_point(HWND window, int x, int y) {
  POINT p{x, y};
  ClientToScreen(window, &p);
  return std::to_string(p.x) + " " + std::to_string(p.y);
}

std::string position_point(int view, int row, int col, int index, bool is_mc) {
  RECT r{};
  if (is_mc) {
    fed_get_mc_rect(view, row, col, index, &r);
  } else {
    int wx = 0, wy = 0;
    fed_get_pin_rect(view, row, col, index, &r, &wx, &wy);
  }
  return screen_point(fed_view_hwnd(view), static_cast<int>(r.left + r.right) / 2, static_cast<int>(r.top + r.bottom) / 2);
}

bool sized = false;

void watch() {
  if (fed_placed_hwnd == nullptr || !fed_window_up) return;
  if (!sized) {
    sized = true;
    MoveWindow(fed_parent_hwnd, 0, 0, 760, 560, TRUE);
    return;
  }
  RECT c{};
  GetClientRect(fed_placed_hwnd, &c);
  POINT a{c.left, c.top}, b{c.right, c.bottom};
  ClientToScreen(fed_placed_hwnd, &a);
  ClientToScreen(fed_placed_hwnd, &b);
  report("view", std::to_string(a.x) + " " + std::to_string(a.y) + " " + std::to_string(b.x) + " " + std::to_string(b.y));
  int shown = 0;
  for (int i = 0; i < FED_BUTTONS; ++i) {
    HWND button = fed_button_hwnd[i];
    if (button == nullptr || !IsWindowVisible(button)) continue;
    ++shown;
    RECT r{};
    GetClientRect(button, &r);
    report("button " + std::to_string(FED_ID_FIRST_BUTTON + i), screen_point(button, r.right / 2, r.bottom / 2));
  }
  report("buttons", std::to_string(shown));
  for (sample_cell* s : design) {
    int row = 0, col = 0, index = 0;
    const int cls = fed_class_row_col_ind_from_cell(&s->cell, &row, &col, &index);
    const int view = s->cell.fed_pin != 0 ? 0 : 1;
    if (cls == FED_NO_POSITION || fed_view_hwnd(view) == nullptr) continue;
    report("cell " + s->name, position_point(view, row, col, index, cls == FED_MACROCELL));
  }
  report("spot free", position_point(0, 2, 3, 4, true));
  report("scale", std::to_string(fed_scale));
  report("status", fed_status_text());
  report("unplaced", std::to_string(fed_num_unplaced_cells));
}

LRESULT watcher_proc(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_TIMER) {
    watch();
    return 0;
  }
  return DefWindowProc(h, message, wparam, lparam);
}

LRESULT frame_proc(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) {
    CLIENTCREATESTRUCT ccs{nullptr, 5000};
    client = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 0, 0, h, nullptr,
                          nullptr, &ccs);
    return 0;
  }
  if (message == 1042) {  // the compiler's yield: pump what is waiting, as the shell does
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
    return 0;
  }
  return DefFrameProc(h, client, message, wparam, lparam);
}

}  // namespace

int main(int argc, char** argv) {
  MwMainwinInit(argc, argv, 1, MW_INIT_PROGRAM | MW_INIT_OWN_WINDOWS, "Ovanti Corporation");
  const bool edit = argc < 2 || std::string(argv[1]) != "view";
  const std::string installed = std::filesystem::absolute(argv[0]).parent_path().string();
  ge_set_exe_path((installed + "/quellis").c_str());
  if (db_begin() != 1) return 3;
  const std::int32_t part = db_malloc_record(DBRT_PART, sizeof(db_part));
  const qls_fit::RowColumnPart loaded("LM0896J84", part);
  if (!loaded.loaded()) return 4;
  HINSTANCE inst = GetModuleHandleA(nullptr);
  MwRegisterControls();
  WNDCLASS wc{};
  wc.lpfnWndProc = frame_proc;
  wc.hInstance = inst;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(std::intptr_t(COLOR_APPWORKSPACE + 1));
  wc.lpszClassName = "FedSampleFrame";
  RegisterClass(&wc);
  wc.lpfnWndProc = watcher_proc;
  wc.lpszClassName = "FedSampleWatcher";
  RegisterClass(&wc);
  frame = CreateWindow("FedSampleFrame", "Fit Sample", WS_OVERLAPPEDWINDOW, 0, 0, 900, 640, nullptr, nullptr, inst,
                       nullptr);
  HWND watcher = CreateWindow("FedSampleWatcher", "", WS_OVERLAPPED, 0, 0, 1, 1, nullptr, nullptr, inst, nullptr);
  SetTimer(watcher, 1, 100, nullptr);
  msg_qls_init(frame, client, MwModuleInstance("msg"));
  cmp_qls_init(frame, client, MwModuleInstance("cmp"));
  fed_qls_init(frame, client, MwModuleInstance("fed"));
  build_design();
  stand_in_engine();
  const int result = fed_fit_editor(edit ? 1 : 0, 1, &fit_bme_chip, cell_list.data(), &fit_ddf);
  say("result " + std::to_string(result));
  KillTimer(watcher, 1);
  DestroyWindow(watcher);
  for (sample_cell* c : design) delete c;
  MwMainwinClose(inst, 1, 0);
  return 0;
}
