// The nine stage boxes: which stages a compile shows, their texts, their
// shares of the whole-compile meter, and the notices that change their
// icons.  The Compiler window draws these records; without it they are kept
// all the same (batch progress prints their texts).

#include <cstdio>
#include <cstring>

#include "cmpw/cmp_internal.h"
#include "errhand/eh.h"
#include "genlib/ge_string.h"
#include "mw/mw_win.h"

namespace {

// Keeps one record for each stage box and updates it in place. cmp_setup_boxes works from the
// compiler options in a fixed order: which boxes are shown, then their texts, then their shares of
// the meter, and only then the window if there is one. cmp_reset_boxes clears the progress before
// a run, and cmp_display_special_icon changes the Logic Synthesizer's icon and the fit editor's
// clock. Setting last_drawn_percent to -1 goes with each request to redraw a box.
constexpr int kIconCnf = 0;
constexpr int kIconSnf = 2;
constexpr int kIconEdf = 3;
constexpr int kIconPof = 8;
constexpr int kIconFit = 11;
constexpr int kIconDrcNorm = 13;
constexpr int kIconDrcOk = 14;
constexpr int kIconDrcFail = 15;
constexpr int kIconRpt = 1;

cmp_box_rec make_box(const char* a, const char* b, const char* c, int lines, int weight, int icon) {
  // Value initialisation leaves the fields not named below at 0, among them the run status and the
  // icon state.
  cmp_box_rec box{};
  box.shown = 1;
  box.icon_index = icon;
  box.time = -1;
  box.weight = weight;
  box.line_count = lines;
  box.text[0] = a;
  box.text[1] = b;
  box.text[2] = c;
  return box;
}

// The texts of the writer box by EDIF + 2 x Verilog + 4 x VHDL.
const char* const kWriterText[8][3] = {
    {"", "", ""},
    {"EDIF", "Netlist", "Writer"},
    {"Verilog", "Netlist", "Writer"},
    {"Verilog", "+EDIF", "Netlist Writer"},
    {"VHDL", "Netlist", "Writer"},
    {"VHDL", "+EDIF", "Netlist Writer"},
    {"VHDL", "+Verilog", "Netlist Writer"},
    {"VHDL+EDIF", "+Verilog", "Netlist Writer"},
};

// Shown flags for the options (steps 1, 2 and 5 of the set-up).
void decide_shown_boxes() {
  const cmp_options& o = cmp_opt;
  for (cmp_box_rec& box : cmp_box) box.shown = 1;
  // Without the debug flag these main stages stay shown whatever their options say.
  if (cmp_debug_flag) {
    cmp_box[CMP_BOX_NETEXT].shown = o.do_netext;
    cmp_box[CMP_BOX_NETIN].shown = o.do_netin;
    cmp_box[CMP_BOX_LOGSYN].shown = o.do_logsyn || o.do_equations || o.do_smp || o.do_ls_process || o.do_balancer;
    cmp_box[CMP_BOX_MPP].shown = o.do_mpp;
    cmp_box[CMP_BOX_FIT].shown = o.do_fit;
    cmp_box[CMP_BOX_ASM].shown = o.do_asm;
  }
  cmp_box[CMP_BOX_SIMNET].shown = o.do_timing_snf ? 1 : 0;
  cmp_box[CMP_BOX_SNF2EDF].shown = (o.do_snf2edf || o.do_verilog_output || o.do_vhdl_output) ? 1 : 0;
  // Decided last because it overrides the choices above, the debug ones included: a functional or
  // linked SNF compile hides every box from the Logic Synthesizer on.
  const bool snf_compile = o.do_func_snf || o.do_snf_linker;
  cmp_box[CMP_BOX_SNF].shown = snf_compile ? 1 : 0;
  if (snf_compile)
    for (int b = CMP_BOX_LOGSYN; b < CMP_BOX_COUNT; ++b) cmp_box[b].shown = 0;
}

void set_changing_texts() {
  const cmp_options& o = cmp_opt;
  // The sum is the row of kWriterText, so the order of the rows must match these weights: EDIF
  // with VHDL gives 1 + 4 = 5, the row "VHDL", "+EDIF".
  const int writers = (o.do_snf2edf ? 1 : 0) + (o.do_verilog_output ? 2 : 0) + (o.do_vhdl_output ? 4 : 0);
  for (int line = 0; line < 3; ++line) cmp_box[CMP_BOX_SNF2EDF].text[line] = kWriterText[writers][line];
  cmp_box[CMP_BOX_SNF].text[0] = o.do_snf_linker ? "Linked" : "Functional";
}

// Start and span percentages of the shown boxes; the spans add up to 100.
void compute_box_shares() {
  int sum = 0;
  int last = -1;
  for (int b = 0; b < CMP_BOX_COUNT; ++b)
    if (cmp_box[b].shown) {
      sum += cmp_box[b].weight;
      last = b;
    }
  // Keeps the division below valid when no box is shown.
  if (sum < 1) sum = 1;
  int start = 0;
  for (cmp_box_rec& box : cmp_box) {
    box.start_percent = start;
    // Rounded to the nearest percent, so the sum can miss 100. Boxes weighing 10, 5, 30, 20, 20
    // and 8 (sum 93) get 11, 5, 32, 22, 22 and 9, which is 101.
    box.span_percent = box.shown ? (box.weight * 100 + sum / 2) / sum : 0;
    start += box.span_percent;
  }
  // The last shown box takes up the rounding error; in that example it starts at 92 and gets 8
  // instead of 9.
  if (last >= 0) cmp_box[last].span_percent = 100 - cmp_box[last].start_percent;
}

void set_box3_icon(int index, int state) {
  cmp_box[CMP_BOX_LOGSYN].icon_index = index;
  cmp_box[CMP_BOX_LOGSYN].icon_state = state;
}

}  // namespace

cmp_box_rec cmp_box[CMP_BOX_COUNT] = {
    make_box("Compiler", "Netlist", "Extractor", 3, 10, kIconCnf),
    make_box("Database", "Builder", "", 2, 5, kIconFit),
    make_box("Functional", "SNF", "Extractor", 3, 15, kIconSnf),
    make_box("Logic", "Synthesizer", "", 2, 30, kIconCnf),
    make_box("", "Partitioner", "", 2, 20, kIconCnf),
    make_box("", "Fitter", "", 2, 20, kIconRpt),
    make_box("Timing", "SNF", "Extractor", 3, 7, kIconSnf),
    make_box("EDIF", "Netlist", "Writer", 3, 7, kIconEdf),
    make_box("", "Assembler", "", 2, 8, kIconPof),
};
int cmp_boxes_not_clean = 0;
// -1 is no real percentage, so it cannot match a total of 0.
int cmp_old_total_percent_done = -1;
int cmp_fed_active = 0;

void cmp_setup_boxes() {
  decide_shown_boxes();
  set_changing_texts();
  compute_box_shares();
  // The records are complete at this point, so a compile without a window can use them.
  if (cmp_window_handle == nullptr) return;
  // The boxes shown now share the meter's width: lay the window out again
  // for its present size, as a resize would.
  RECT client{0, 0, 0, 0};
  GetClientRect(cmp_window_handle, &client);
  // An empty client area has no room to divide, so the layout is left alone.
  if (client.right > 0 && client.bottom > 0)
    cmp_change_window_size(cmp_window_handle, MAKELPARAM(client.right, client.bottom));
  // In compile state 1 the boxes keep their run status and total. The drawn percentages are
  // dropped in either case, because the widths may have changed.
  if (cmp_compile_state != 1) cmp_reset_boxes(0);
  for (cmp_box_rec& box : cmp_box) box.last_drawn_percent = -1;
  InvalidateRect(cmp_window_handle, nullptr, TRUE);
}

int cmp_reset_boxes(int repaint) {
  for (int b = 0; b < CMP_BOX_COUNT; ++b) {
    cmp_box[b].run_status = 0;
    cmp_box[b].last_drawn_percent = -1;
    // The Logic Synthesizer's state is left for the special icon call below: kind 2 turns a
    // non-zero state into 3 and would do nothing if it were cleared here.
    if (b != CMP_BOX_LOGSYN) cmp_box[b].icon_state = 0;
  }
  cmp_services().drc_reset(0);
  cmp_display_special_icon(cmp_opt.do_drc ? 3 : 2);
  cmp_total_percent_done = 0;
  cmp_old_total_percent_done = -1;
  if (repaint && cmp_window_handle != nullptr) InvalidateRect(cmp_window_handle, nullptr, TRUE);
  cmp_boxes_not_clean = 0;
  return repaint;
}

int cmp_display_special_icon(int kind) {
  cmp_box_rec& box = cmp_box[CMP_BOX_LOGSYN];
  const int old_state = box.icon_state;
  const int old_index = box.icon_index;
  switch (kind) {
    case 0:
      cmp_fed_active = 0;
      cmp_pause_timer(0);
      break;
    case 1:
    case 6:
      cmp_fed_active = kind == 1 ? 1 : 2;  // the fit editor's clock, frame 0 or 1
      cmp_pause_timer(1);
      break;
    case 2:
      if (box.icon_state != 0) box.icon_state = 3;
      break;
    case 3: set_box3_icon(kIconDrcNorm, 1); break;
    case 4: set_box3_icon(kIconDrcOk, 1); break;
    case 5: set_box3_icon(kIconDrcFail, 1); break;
    default:
      // An unknown kind is reported and returned before anything changes.
      eh_msg(kCmpUnexpectedValue, kind);
      return kind;
  }
  // States 1 and 3 ask for a redraw even when nothing differs from before; otherwise only a change
  // of icon or state does.
  const bool changed = box.icon_state == 1 || box.icon_state == 3 || box.icon_state != old_state ||
                       box.icon_index != old_index;
  if (changed && cmp_window_shown()) {
    box.last_drawn_percent = -1;
    cmp_invalidate_box(CMP_BOX_LOGSYN, true);
  }
  return kind;
}

void cmp_box_title(int box, char* out, int size) {
  if (size <= 0) return;
  // Ended before the range check, so an unknown box yields an empty title and not whatever the
  // buffer held.
  out[0] = '\0';
  if (box < 0 || box >= CMP_BOX_COUNT) return;
  for (const char* line : cmp_box[box].text) {
    // Blank lines add no space: "", "Fitter", "" becomes "Fitter", while "Logic", "Synthesizer",
    // "" becomes "Logic Synthesizer".
    if (line == nullptr || line[0] == '\0') continue;
    if (out[0] != '\0') ge_strncat(out, " ", static_cast<unsigned>(size));
    ge_strncat(out, line, static_cast<unsigned>(size));
  }
}
