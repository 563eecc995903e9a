// Compiler control: the compile sequencer and stage dispatcher, device
// family checks, progress, clock and stop services, the stage boxes.
// (One part of cmpw/cmp.h, which includes them all.)
#pragma once

#include "cmpw/cmp_options.h"

// ---------------------------------------------------------------------------
// cmp_sequencer.cpp, cmp_errors.cpp: the compile sequencer.
// ---------------------------------------------------------------------------

extern int cmp_compile_state;     // 0 never compiled, 1 compiling, 2 a compile ended
extern int cmp_stop_compile;      // a stop is pending
extern int cmp_aborted_by_user;   // the user stopped the compile
extern int cmp_num_errors;
// Errors the partitioner reported before the fitter went on to write the
// report; added to cmp_num_errors when the stages end.
extern int cmp_errors_set_aside;
extern int cmp_num_warnings;
extern int cmp_ok_to_throw;       // the catch point is armed
extern int cmp_box_active;        // the running stage; 9 past the last
extern int cmp_debug_flag;        // debug run
extern int cmp_skip_most_yields;
extern int need_database;
extern int first_mpp_call;
extern int stop_after_simnet;
// Set by the partitioner stage when the design does not fit its part with
// the operands of parities synthesis kept as buffers: the compile runs
// again from its first stage without them (CMP_AGAIN_FLATTENED); or when
// that second synthesis made a cell the partitioner refuses before placing
// anything, or takes no fewer cells than the buffers that fit: the compile
// runs once more with the buffers, and its result stands
// (CMP_AGAIN_FIRST); or when the design fits with the buffers on a part
// (or with the buffers for every XOR tree) where the flattened
// synthesis may take fewer cells: the compile runs again without them to
// weigh the two, silently (CMP_AGAIN_WEIGHED); or
// when a Basalt design does not fit with the usual buffers (a Ridge or
// Slate one where buffers for every tree change its synthesis): the compile
// runs again with buffers for every XOR tree, silently, before any
// flattened run (CMP_AGAIN_WIDER); or when the design, its netlist's
// carry and compare chains as the extractor builds them, is refused or
// near its part's size: the compile runs again with the chains cut at
// every bit to weigh the two, silently (CMP_AGAIN_CHAINS_CUT); or when
// those cut chains did no better: the compile runs once more with the
// chains as built, and its result stands (CMP_AGAIN_CHAINS_BACK); or when
// a Basalt design fits with the usual buffers near its part's size, or
// only thanks to the partitioner's rebuild of parities, or a Ridge or
// Slate design near its part's size or one the rebuild made smaller: the
// compile runs again, silently, with the buffers for every XOR tree
// (CMP_AGAIN_WEIGHED_WIDER), with those of the trees alone, without the
// buffers of shared nested parities and comparisons of words
// (CMP_AGAIN_WEIGHED_TREES), flattened (CMP_AGAIN_WEIGHED_FLATTENED) and
// with its parities built as cascades (CMP_AGAIN_CASCADES), those the
// partitioner asks for in that order, to weigh them; then goes back to the
// one of fewest cells: the usual buffers (CMP_AGAIN_FIRST), the cascades
// (CMP_AGAIN_BACK_CASCADES), every tree's buffers (CMP_AGAIN_BACK_WIDER),
// flattened (CMP_AGAIN_BACK_FLATTENED) or the trees' buffers alone
// (CMP_AGAIN_BACK_TREES).  With the chains cut the forms are weighed
// again.  Where synthesis replaced SOFT buffers by expanders, the usual
// buffers without that step are weighed last (CMP_AGAIN_WEIGHED_SOFTS),
// and a compile whose run took more shareable expanders than the part
// has with them, or whose usual buffers without the step are refused
// where the first run with it fit, starts again without the step for
// every run that follows
// (CMP_AGAIN_WITHOUT_SOFTS); after the latter, where those runs are
// refused or take more cells, the compile goes back to the first run with
// the step, and its result stands (CMP_AGAIN_BACK_SOFTS).  Where the
// compile started again without the step from its settled run with it,
// refused, and the runs without the step are refused at no fewer logic
// cells, the compile goes on from the runs without the step; where its
// refusal stands at the end, the whole compile starts afresh from its
// first run (CMP_AGAIN_SOFTS_PASS, cmp_softs_pass), and in those runs each
// such compile goes back to that refused run with the step, which runs
// once more as it ran, every weighing of whole compiles and every trial
// after it starting from it (CMP_AGAIN_BACK_SOFTS_REFUSED, the settled run
// cmp_settled_run_again names); where that compile too is refused, in
// more logic cells than the first, it starts afresh once more as the
// first ran, and that refusal stands.  A design that
// fits with them after a run with them was refused starts again without
// the step too, to weigh the two (CMP_AGAIN_WITHOUT_SOFTS_WEIGHED); the
// run back then takes the synthesis it fit with.  Where every form of a
// design was refused and the run with its parities as cascades, tried
// last, needs more logic cells than another, the compile goes back to the
// refused form of fewest cells, whose refusal stands: the usual buffers
// (CMP_AGAIN_BACK_FIRST), every tree's buffers (CMP_AGAIN_BACK_WIDER) or
// flattened (CMP_AGAIN_BACK_FLATTENED).  Where primitive reduction made
// registers held at 0 GND, the usual buffers and the form of fewest cells
// so far are weighed without that rule, at the level cmp_held_off_level
// gives, after the other forms and before the usual buffers without SOFT
// buffers as expanders (CMP_AGAIN_WITHOUT_HELD); with cmp_held_off_back,
// after later forms did no better, it is the run back to one of them.
// On Basalt the usual buffers with the partitioner's rebuild planning
// parities of two signals are weighed after every other form
// (CMP_AGAIN_WEIGHED_PAIRS); where they take fewest cells that run stands.
// Where a design whose pins fit its part is refused in every form, or
// fits in half its part or more, and synthesis found deep logic that
// several inputs read, the compile starts again from its first run with
// that logic kept as buffers, for every run that follows; where those
// runs do no better, it starts once more without them, and that result
// stands (CMP_AGAIN_SHARED_LOGIC, both ways; once more is the last run of
// the compile before them alone, cmp_settled_run_again).
// Where the compile's outcome is settled and a synthesis of it would have rewritten parities whose
// operands cancel, the whole compile starts again from its first run with
// that rewrite, and once more without it where that did no better, which
// then stands (CMP_AGAIN_CANCEL_OTHER, with cmp_cancel_attempt; once more
// is the last run of the usual compile alone, cmp_settled_run_again).
// Where either of those compiles stood in fewer cells against one that
// was placed, and the fitter then refuses it, the fitter stage starts the
// compile again without it in the same way.  The partitioner (or its
// fitter stage) may ask for the running run once more as it is, with
// every setting it had (CMP_AGAIN_SAME_RUN): its settled run tried with a
// rebuild of its own, and the run back to it.  Where the settled run is
// refused for its logic cells, product terms or expanders, or fits near
// its part's size, and a text design's netlist holds sums or comparisons,
// the partitioner may ask for the settled run once more with the bits of
// those operators unbuffered (CMP_AGAIN_OPERATORS_UNBUFFERED, with
// cmp_operators_attempt); where that run does no better, the same answer
// runs the settled run once more as it ran, and that result stands.
// Where the settled run is the run back to the chains as built after the
// chains cut were refused too, that trial may run once more from the last
// run of the chains cut, every setting as that run had it, with the bits
// unbuffered (CMP_AGAIN_OPERATORS_CHAINS_CUT); the run back after it
// (CMP_AGAIN_OPERATORS_UNBUFFERED) takes the settled run's settings again.
// Where a design with timing requirements is refused by its one fixed
// look-up-table part, once every answer above has settled on that
// refusal, the partitioner asks for the settled run once more with logic
// synthesis ignoring the timing requirements (CMP_AGAIN_WITHOUT_TIMING,
// with cmp_timing_attempt); where that run does not fit, the same answer
// runs the settled run once more as it ran, and its refusal stands.
enum cmp_again : int {
  CMP_AGAIN_NONE = 0,
  CMP_AGAIN_FLATTENED = 1,
  CMP_AGAIN_FIRST = 2,
  CMP_AGAIN_WEIGHED = 3,
  CMP_AGAIN_WIDER = 4,
  CMP_AGAIN_CHAINS_CUT = 5,
  CMP_AGAIN_CHAINS_BACK = 6,
  CMP_AGAIN_CASCADES = 7,
  CMP_AGAIN_WEIGHED_WIDER = 8,
  CMP_AGAIN_WEIGHED_FLATTENED = 9,
  CMP_AGAIN_BACK_CASCADES = 10,
  CMP_AGAIN_BACK_WIDER = 11,
  CMP_AGAIN_BACK_FLATTENED = 12,
  CMP_AGAIN_WEIGHED_TREES = 13,
  CMP_AGAIN_BACK_TREES = 14,
  CMP_AGAIN_WEIGHED_SOFTS = 15,
  CMP_AGAIN_WITHOUT_SOFTS = 16,
  CMP_AGAIN_BACK_SOFTS = 17,
  CMP_AGAIN_WITHOUT_SOFTS_WEIGHED = 18,
  CMP_AGAIN_BACK_FIRST = 19,
  CMP_AGAIN_WITHOUT_HELD = 20,
  CMP_AGAIN_CANCEL_OTHER = 22,
  CMP_AGAIN_WEIGHED_PAIRS = 23,
  CMP_AGAIN_SHARED_LOGIC = 24,
  CMP_AGAIN_SAME_RUN = 25,
  CMP_AGAIN_OPERATORS_UNBUFFERED = 26,
  CMP_AGAIN_WITHOUT_TIMING = 27,
  CMP_AGAIN_BACK_SOFTS_REFUSED = 28,
  CMP_AGAIN_SOFTS_PASS = 29,
  CMP_AGAIN_OPERATORS_CHAINS_CUT = 30
};
// The buffer level of the run without the held-register rule
// (CMP_AGAIN_WITHOUT_HELD), and 1 where it is the run back to such a run,
// set by the partitioner with its answer.
extern int cmp_held_off_level;
extern int cmp_held_off_back;
extern int cmp_compile_again_flattened;
// 1 while a compile request runs again after its first run (one of the
// runs above), 0 in its first run.
extern int cmp_later_run;
// The carry and compare chains the netlists of text designs hold in this
// run: as the extractor builds them, a carry or compare result buffered
// every few terms (the first run); cut at every bit, weighed against
// those; or as built once more after the cut chains did no better (no
// further weighing).  The runs follow in this order only.
enum cmp_chain_attempt : int {
  CMP_CHAINS_AS_BUILT = 0,
  CMP_CHAINS_CUT = 1,
  CMP_CHAINS_AS_BUILT_AGAIN = 2
};
extern int cmp_chain_attempt;
// Whether synthesis rewrites parities whose operands cancel in this
// compile: not in the first (the usual compile), in the one weighed
// against it, and not once more after that one did no better.  The first
// two are whole compiles with every run of the others above; the last
// repeats the first's last run alone (cmp_settled_run_again).
enum cmp_cancel_attempt : int {
  CMP_CANCEL_OFF = 0,
  CMP_CANCEL_ON = 1,
  CMP_CANCEL_OFF_AGAIN = 2
};
extern int cmp_cancel_attempt;
// Whether the netlists of text designs leave the bits of their sums and
// comparisons without buffers in this run: not in the runs of the usual
// compile; in the settled run tried once more without them; and not in
// the run back to the settled run after that did no better.  The trial
// and the run back repeat the settled run with every other setting as it
// was (cmp_netlist_holds_operators says whether a netlist has such bits).
enum cmp_operators_attempt : int {
  CMP_OPERATORS_BUFFERED = 0,
  CMP_OPERATORS_UNBUFFERED = 1,
  CMP_OPERATORS_BUFFERED_AGAIN = 2
};
extern int cmp_operators_attempt;
// Whether logic synthesis ignores the project's timing requirements in
// this run: not in the runs of the usual compile; in the settled run
// tried once more after its one look-up-table part refused it; and not in
// the run back to the settled run after that did not fit either.  The
// trial and the run back repeat the settled run with every other setting
// as it was.  Only synthesis ignores them: the fitter and the timing
// analysis take the requirements as the project gives them.
enum cmp_timing_attempt : int {
  CMP_TIMING_IN_SYNTHESIS = 0,
  CMP_TIMING_OFF_IN_SYNTHESIS = 1,
  CMP_TIMING_IN_SYNTHESIS_AGAIN = 2
};
extern int cmp_timing_attempt;
// Where a whole compile weighed against the one before it did no better,
// the compile goes back to the one before, whose runs would come out as
// they did: only the run that compile ended on runs again, with that
// run's settings, and the partitioner takes back what it held at that
// run's start.  Which compile the running run goes back to (0 in any
// other run): the usual one after the rewrite of parities that cancel,
// the one before deep logic was kept as buffers, or the refused run with
// SOFT buffers as expanders that the runs without them did no better than.
enum cmp_settled_run : int {
  CMP_SETTLED_RUN_NONE = 0,
  CMP_SETTLED_RUN_WITHOUT_CANCEL = 1,
  CMP_SETTLED_RUN_WITHOUT_SHARED_LOGIC = 2,
  CMP_SETTLED_RUN_WITH_SOFTS = 3
};
extern int cmp_settled_run_again;
// Which pass of a compile request runs, each a whole compile from its
// first run: the first, where the runs without SOFT buffers as expanders
// that a refusal with them started stand whatever their refusal; the
// second, run where the first was refused after such runs did no better
// than the refusal with the step, which goes back to that refusal with
// the step (CMP_AGAIN_BACK_SOFTS_REFUSED); and the first once more, where
// the second was refused in more logic cells, whose refusal stands.  A
// pass that fits stands.
enum cmp_softs_pass : int {
  CMP_SOFTS_PASS_FIRST = 0,
  CMP_SOFTS_PASS_BACK = 1,
  CMP_SOFTS_PASS_FIRST_AGAIN = 2
};
extern int cmp_softs_pass;
// Set by the database builder in a run whose netlists include one with a
// carry or compare chain that the cuts of cmp_chain_attempt change: only
// then does the partitioner weigh the two forms.
extern int cmp_netlist_holds_chains;
// Set by the database builder in a run whose netlists include one with
// bits of sums or comparisons whose buffers cmp_operators_attempt changes.
extern int cmp_netlist_holds_operators;
// Registers a call made once a compile request has ended: every run of it
// done and its services released (a module below the compiler leaves its
// files as a later compile must find them).  Each call is kept once.
void cmp_at_compile_end(void (*call)());
extern int cmp_write_old_db_at_end;
extern int cmp_rpt_file_written;
extern int cmp_hierarchy_changed;

// Clean-up flags, one per stage service: set just before the service is
// entered, cleared when it returns; the clean-up releases those still set.
extern int cmp_call_netext_end, cmp_call_netin_end, cmp_call_drc_end, cmp_call_func_sn_end,
    cmp_call_snf_linker_end, cmp_call_logsyn_end, cmp_call_smp_end, cmp_call_balancer_end, cmp_call_pta_end,
    cmp_call_mpp_end, cmp_call_fit_end, cmp_call_sn_end, cmp_call_tpd_end, cmp_call_ddm_end, cmp_call_mls_end,
    cmp_call_s2e_end, cmp_call_asm_end, cmp_call_db_end;

// Runs one complete request (window: the Compiler window, null in batch).
HWND cmp_start_compile(HWND window, int compile_mode, hrw_hnode_id node);
// The stage loop and the steps after it (called under the catch point).
void cmp_do_compile(HWND window, int compile_mode, hrw_hnode_id node);
// Releases every service whose clean-up flag is set.
void cmp_cleanup();
// Shows the end message; returns compile_mode.
int cmp_report_end_compile(int compile_mode);
// 1 when the compile has counted an error.
int cmp_errors_detected();
// Writes the names database when it is still due and releases its locks.
void cmp_maybe_write_old_names_db();
// The command-line compile of the current project: the number of errors,
// at least 1 when the compile was stopped.
int cmp_start_command_line_compile();

// ---------------------------------------------------------------------------
// cmp_stages.cpp: the stage dispatcher.
// ---------------------------------------------------------------------------

// One visit of stage cmp_box_active; CMP_RESULT_NEXT, _BACK or _STOP.
int cmp_do_compile_box(int compile_mode, hrw_hnode_id node);

// ---------------------------------------------------------------------------
// cmp_family.cpp: device family, synthesis device and compile checks.
// ---------------------------------------------------------------------------

extern int cmp_use_mls;    // the logic synthesizer uses multi-level synthesis
extern int cmp_do_verify;  // project setting CMP_VERIFY_SNFS
extern char cmp_verify_func_snf[CMP_OPT_TEXT_SIZE];
extern char cmp_verify_timing_snf[CMP_OPT_TEXT_SIZE];

int cmp_set_current_family(int family, int keep_user_devices);  // returns cmp_hierarchy_changed
// The synthesis device (a part or family name, at most 32 characters) in a
// static buffer, or null.
const char* cmp_get_synthesis_device(int from_project);
int cmp_set_synthesis_device(int to_project, const char* device);  // returns to_project
const char* cmp_determine_synthesis_device();  // a part name, or null
void cmp_maintain_synthesis_device();
void cmp_check_for_timing_compile();
void cmp_compute_use_mls();
void cmp_check_verify();
void cmp_verify();
int cmp_convert_third_party_assignments();
// Whether less than the recursion reserve of stack is left: 1 then, else 0.
int cmp_check_stackavail();

// ---------------------------------------------------------------------------
// cmp_progress.cpp: progress, clock and stop services.
// ---------------------------------------------------------------------------

extern int cmp_module_percent_done;
extern int cmp_total_percent_done;
extern std::uint32_t cmp_last_meter_time;
extern std::uint32_t cmp_last_yield_time;
extern int cmp_disable_buttons;
extern int cmp_display_status_button;
extern int cmp_stop_window_width;
extern int cmp_fitter_continue_count;
extern int cmp_vetter_proc_time;
extern int cmp_optimize_snf_proc_time;
extern int cmp_tot_time_elapsed;

void mdp_AdvanceMeter(int percent);
void mdp_AdvanceClock();
int mdp_yield(int value);
int mdp_PrintCnfFile(int value);
int mdp_PrintSnfFile(int value);
void mdp_PrintRptFile();
std::intptr_t mdp_PrintEdfFile(std::intptr_t value);
int mdp_PrintPofFile(int value);
void mdp_PrintJedFile();
int mdp_print_status(int dots);
// Requests a stop; the batch driver's stop hook (returns 0).
int cmp_stop_compilation();
int cmp_show_stop_status_button(int show);
msg_id cmp_register_fitter_continue_msg(msg_id id);
int cmp_start_timer(int value);
int cmp_stop_timer(int kind);  // 1 Vetter, 2 SNF optimisation, else the running box
int cmp_pause_timer(int pause);
// text: at least 32 bytes (hours above 99 take more digits).
void cmp_make_time_string(int seconds, char* text);
void cmp_print_spaces(int count, std::FILE* file);
void cmp_rpt_write_comptime(std::FILE* file);
void cmp_timer_cleanup();

// ---------------------------------------------------------------------------
// cmp_boxes.cpp: the stage boxes (records; the window draws them).
// ---------------------------------------------------------------------------

struct cmp_box_rec {
  int shown;
  int icon_state;  // 0 none, 1 to be drawn, 2 drawn, 3 to be erased
  int icon_index;
  int run_status;  // 0 not run, 1 running, 2 finished
  int time;        // seconds, -1 did not run
  int weight;
  int start_percent;
  int span_percent;
  int last_drawn_percent;  // -1 forces a full redraw
  int text_width;
  int line_count;
  const char* text[3];
  RECT box;
  RECT area;
};

extern cmp_box_rec cmp_box[CMP_BOX_COUNT];
extern int cmp_boxes_not_clean;
extern int cmp_old_total_percent_done;
extern int cmp_fed_active;

// Which boxes show, their changing texts and shares of the meter.
void cmp_setup_boxes();
// Clears run states, icons and percentages; returns repaint.
int cmp_reset_boxes(int repaint);
// Fit editor and Vetter notices (kinds 0..6); returns kind.
int cmp_display_special_icon(int kind);
// The box's non-empty text lines joined by blanks ("Compiler Netlist Extractor").
void cmp_box_title(int box, char* out, int size);
