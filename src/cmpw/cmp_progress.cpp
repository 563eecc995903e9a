// Progress, clock and stop services: the stages' link back to the user
// while they work.  They move the stage's and the whole compile's meter,
// hand control to the message loop, notice a pending stop and abort the
// compile through the sequencer's catch point, show the icons of written
// files, print progress lines in batch mode and time each stage.  Cheap
// enough for innermost loops: the expensive parts are throttled by the
// millisecond tick counter, and that counter is read from the kernel's
// coarse monotonic clock, a few nanoseconds a read against some tens for the
// precise one (its few milliseconds of granularity are far below the 100 ms
// between yields, so a user sees progress and a stop at the same moments).

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

#include "cmpw/cmp_internal.h"
#include "cmpw/cmp_meter_fine.h"
#include "errhand/eh.h"
#include "genlib/ge_module.h"
#include "mw/mw_kernel.h"
#include "mw/mw_win.h"

int cmp_module_percent_done = 0;
int cmp_total_percent_done = 0;
std::uint32_t cmp_last_meter_time = 0;
std::uint32_t cmp_last_yield_time = 0;
int cmp_disable_buttons = 0;
int cmp_display_status_button = 0;
int cmp_stop_window_width = 74;
int cmp_fitter_continue_count = 0;
int cmp_vetter_proc_time = -1;
int cmp_optimize_snf_proc_time = -1;
int cmp_tot_time_elapsed = 0;
int cmp_rpt_file_written = 0;

namespace {

constexpr std::uint32_t kMeterInterval = 250;  // ms between accepted meter updates
constexpr std::uint32_t kYieldInterval = 100;  // ms between yields

constexpr int kIconPof = 8;
constexpr int kIconJed = 9;
constexpr int kIconSof = 10;
constexpr int kIconEdf = 3;
constexpr int kIconVo = 4;
constexpr int kIconVoPlus = 5;
constexpr int kIconVhdl = 6;
constexpr int kIconVhdlPlus = 7;

// Milliseconds since the first read, as the window layer's clock counts
// them.
std::uint32_t default_ticks() {
#ifdef CLOCK_MONOTONIC_COARSE
  struct timespec now {};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  const std::int64_t ms = static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
#else
  const std::int64_t ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count();
#endif
  static const std::int64_t start = ms;
  return static_cast<std::uint32_t>(ms - start);
}
std::int64_t default_seconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

cmp_tick_source tick_source = default_ticks;
cmp_seconds_source seconds_source = default_seconds;

std::int8_t yield_skip_counter = 0;
int batch_last_printed = -1;
int batch_dots = 0;
std::string batch_line = "Processing .";

std::int64_t start_tp = 0;
std::int64_t end_tp = 0;

bool active_box_valid() { return cmp_box_active >= 0 && cmp_box_active < CMP_BOX_COUNT; }

bool active_box_shown() { return active_box_valid() && cmp_box[cmp_box_active].shown; }

// A pending stop aborts the compile while the catch point is armed.
void jump_if_stopped() {
  if (cmp_stop_compile && cmp_ok_to_throw && eh_catch_point_active()) eh_jump_to_catch_point();
}

// Step 6 of the meter update: the running stage's own percentage.
void record_stage_percent(int percent) {
  cmp_box_rec& box = cmp_box[cmp_box_active];
  if (!cmp_window_shown()) {
    cmp_module_percent_done = percent;
    return;
  }
  const bool down = percent < cmp_module_percent_done;
  if (down) box.last_drawn_percent = -1;
  cmp_module_percent_done = percent;
  cmp_invalidate_box(cmp_box_active, down);
}

// Step 7: the whole compile's percentage.
void record_total_percent() {
  const cmp_box_rec& box = cmp_box[cmp_box_active];
  const int total = box.start_percent + cmp_module_percent_done * box.span_percent / 100;
  if (total == cmp_total_percent_done) return;
  cmp_total_percent_done = total;
  const cmp_service_table& s = cmp_services();
  if (s.eci_present(cmp_mdi_frame_window))
    s.eci_event(2, reinterpret_cast<std::intptr_t>("QUELLIS COMPILER"), total);
  if (cmp_window_minimized()) {
    cmp_update_icon();
  } else if (cmp_window_shown()) {
    cmp_update_meter();
    cmp_invalidate_box(cmp_box_active, false);
  }
}

void print_banner() {
  std::printf("\n**** ");
  for (const char* line : cmp_box[cmp_box_active].text)
    if (line != nullptr && line[0] != '\0') std::printf("%s ", line);
  std::printf(" ****\n\n");
}

// Step 8: batch progress lines.
void print_batch_progress() {
  if (!ge_in_command_line_mode() || !active_box_shown()) return;
  const int p = cmp_module_percent_done;
  if ((p == 0 && batch_last_printed != 0) || (p % 10 == 0 && p < batch_last_printed)) {
    print_banner();
    batch_dots = 1;
    batch_line = "Processing .";
    std::printf("%s", batch_line.c_str());
    mdp_print_status(1);
    batch_last_printed = p;
  } else if (p % 10 == 0 && p > batch_last_printed) {
    ++batch_dots;
    batch_line += '.';
    std::printf("%s", batch_line.c_str());
    mdp_print_status(batch_dots);
    batch_last_printed = p;
  }
  std::fflush(stdout);
}

// The heartbeat's yield and picture animation (steps 5 and 7).
void yield_to_message_loop() {
  ge_send_message(cmp_mdi_frame_window, CMP_QLSM_YIELD, 0, 0);
}

// A frame is drawn only when its picture's time has come.
void animate() {
  if (cmp_window_minimized()) {
    if (cmp_icon_frame_due()) cmp_update_icon();
  } else if (cmp_window_shown() && cmp_clock_frame_due()) {
    cmp_update_clock();
  }
}

// Output-file notice: the box's icon is to be drawn.
void notice_file(int box, int icon_index) {
  jump_if_stopped();
  cmp_box[box].icon_state = 1;
  if (icon_index >= 0) cmp_box[box].icon_index = icon_index;
  if (cmp_window_shown()) cmp_invalidate_box(box, false);
}

int writer_icon() {
  const cmp_options& o = cmp_opt;
  if (o.do_vhdl_output && (o.do_verilog_output || o.do_snf2edf)) return kIconVhdlPlus;
  if (o.do_verilog_output && o.do_snf2edf) return kIconVoPlus;
  if (o.do_vhdl_output) return kIconVhdl;
  if (o.do_verilog_output) return kIconVo;
  return kIconEdf;
}

void add_time(int& accumulator, int seconds) { accumulator = accumulator == -1 ? seconds : accumulator + seconds; }

void write_time_row(std::FILE* file, const char* label, int label_length, int seconds) {
  char text[32];
  cmp_make_time_string(seconds, text);
  std::fprintf(file, "   %s", label);
  cmp_print_spaces(39 - label_length, file);
  std::fprintf(file, "%s\n", text);
}

}  // namespace

void cmp_set_time_sources(cmp_tick_source ticks, cmp_seconds_source seconds) {
  tick_source = ticks != nullptr ? ticks : default_ticks;
  seconds_source = seconds != nullptr ? seconds : default_seconds;
}

void cmp_reset_batch_progress() {
  batch_last_printed = -1;
  batch_dots = 0;
  batch_line = "Processing .";
  yield_skip_counter = 0;
}

// --- Meter and heartbeat ---------------------------------------------------------------

void mdp_AdvanceMeter(int percent) {
  const std::uint32_t tick = tick_source();
  if (tick - cmp_last_meter_time > kMeterInterval || percent > 99 || percent < 1) {
    cmp_last_meter_time = tick;
    jump_if_stopped();
    if (percent < 0) percent = 0;
    if (percent > 100) percent = 100;
    if (active_box_shown() && percent != cmp_module_percent_done) {
      record_stage_percent(percent);
      record_total_percent();
    }
  }
  print_batch_progress();
  mdp_AdvanceClock();
}

void mdp_AdvanceMeterFine(int percent) {
  const int next_tenth = (cmp_module_percent_done / 10 + 1) * 10;
  mdp_AdvanceMeter(percent < next_tenth ? percent : next_tenth);
}

int mdp_print_status(int dots) {
  for (int i = dots; i < 40; ++i) std::putchar(' ');
  std::printf(" -- %3d%% done\n", cmp_module_percent_done);
  return dots;
}

void mdp_AdvanceClock() {
  if (cmp_skip_most_yields) {
    const std::int8_t before = yield_skip_counter;
    yield_skip_counter = static_cast<std::int8_t>(before + 1);
    if (before != 0) return;
  }
  const std::uint32_t tick = tick_source();
  if (tick - cmp_last_yield_time <= kYieldInterval) return;
  cmp_last_yield_time = tick;
  jump_if_stopped();
  yield_to_message_loop();
  jump_if_stopped();
  animate();
}

int mdp_yield(int value) {
  const std::uint32_t tick = tick_source();
  if (tick - cmp_last_yield_time <= kYieldInterval) return value;
  cmp_last_yield_time = tick;
  yield_to_message_loop();
  animate();
  return value;
}

// --- Output-file notices ---------------------------------------------------------------

int mdp_PrintCnfFile(int value) {
  notice_file(CMP_BOX_NETEXT, -1);
  return value;
}

int mdp_PrintSnfFile(int value) {
  notice_file(cmp_opt.do_func_snf || cmp_opt.do_snf_linker ? CMP_BOX_SNF : CMP_BOX_SIMNET, -1);
  return value;
}

void mdp_PrintRptFile() {
  notice_file(CMP_BOX_FIT, -1);
  cmp_rpt_file_written = 1;
}

std::intptr_t mdp_PrintEdfFile(std::intptr_t value) {
  notice_file(CMP_BOX_SNF2EDF, writer_icon());
  return value;
}

int mdp_PrintPofFile(int value) {
  notice_file(CMP_BOX_ASM, cmp_family_is_lut() ? kIconSof : kIconPof);
  return value;
}

void mdp_PrintJedFile() { notice_file(CMP_BOX_ASM, kIconJed); }

// --- Stop ----------------------------------------------------------------------------------

int cmp_stop_compilation() {
  const bool compiling = cmp_compile_state == 1;
  if (compiling) cmp_stop_compile = 1;
  cmp_show_stop_status_button(0);
  cmp_aborted_by_user = 1;
  if (compiling && cmp_stop_window != nullptr) {
    EnableWindow(cmp_stop_window, FALSE);
    cmp_disable_buttons = 1;
  }
  const cmp_service_table& s = cmp_services();
  if (s.eci_present(cmp_mdi_frame_window)) s.eci_event(3, 0, 0);
  return 0;
}

int cmp_show_stop_status_button(int show) {
  int width = 0;
  const char* caption = nullptr;
  if (show != 0 && !cmp_display_status_button) {
    cmp_display_status_button = 1;
    width = 148;
    caption = "S&top/Show Status";
  } else if (show == 0 && cmp_display_status_button) {
    cmp_display_status_button = 0;
    width = 74;
    caption = "S&top";
  } else {
    return show;
  }
  cmp_stop_window_width = width;
  if (cmp_stop_window != nullptr) {
    SetWindowPos(cmp_stop_window, nullptr, 0, 0, width, 24, SWP_NOMOVE | SWP_NOZORDER);
    SetWindowTextA(cmp_stop_window, caption);
  }
  return show;
}

msg_id cmp_register_fitter_continue_msg(msg_id id) {
  ++cmp_fitter_continue_count;
  return id;
}

// --- Timers ----------------------------------------------------------------------------------

int cmp_start_timer(int value) {
  start_tp = seconds_source();
  return value;
}

int cmp_stop_timer(int kind) {
  end_tp = seconds_source();
  const int seconds = static_cast<int>(end_tp - start_tp);
  if (kind == 1) {
    add_time(cmp_vetter_proc_time, seconds);
  } else if (kind == 2) {
    add_time(cmp_optimize_snf_proc_time, seconds);
  } else if (active_box_valid()) {
    add_time(cmp_box[cmp_box_active].time, seconds);
  }
  cmp_tot_time_elapsed += seconds;
  return kind;
}

int cmp_pause_timer(int pause) {
  if (pause != 0) {
    cmp_stop_timer(0);
  } else {
    cmp_start_timer(0);
  }
  return pause;
}

void cmp_make_time_string(int seconds, char* text) {
  const int hours = seconds / 3600;
  const int rest = seconds % 3600;
  std::snprintf(text, 32, "%02d:%02d:%02d", hours, rest / 60, rest % 60);
}

void cmp_print_spaces(int count, std::FILE* file) {
  const std::string blanks(static_cast<std::size_t>(count < 1 ? 1 : count), ' ');
  if (file != nullptr) std::fprintf(file, "%s", blanks.c_str());
}

void cmp_rpt_write_comptime(std::FILE* file) {
  std::fprintf(file, "\n");
  for (const cmp_box_rec& box : cmp_box) {
    if (box.time == -1) continue;
    char label[128] = "";
    int length = 0;
    for (const char* line : box.text) {
      if (line == nullptr || line[0] == '\0') continue;
      length += std::snprintf(label + length, sizeof label - static_cast<std::size_t>(length), "%s ", line);
    }
    write_time_row(file, label, length, box.time);
  }
  if (cmp_vetter_proc_time != -1) write_time_row(file, "Vetter", 6, cmp_vetter_proc_time);
  if (cmp_optimize_snf_proc_time != -1) write_time_row(file, "Timing SNF Optimization", 23, cmp_optimize_snf_proc_time);
  char total[32];
  cmp_make_time_string(cmp_tot_time_elapsed, total);
  std::fprintf(file, "   --------------------------             --------\n");
  std::fprintf(file, "   Total Time %36s\n\n", total);
}

void cmp_timer_cleanup() {
  for (cmp_box_rec& box : cmp_box) box.time = -1;
  cmp_vetter_proc_time = -1;
  cmp_optimize_snf_proc_time = -1;
  cmp_tot_time_elapsed = 0;
}
