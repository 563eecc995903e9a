// The driver of multi-level synthesis: one run of stage 3 from the device
// description and the options, through reading the compiler database into
// the network, the passes in their fixed order and the mapping, to the
// write-back and the clean-up.  Also the services every pass uses: the work
// budget, messages with error counting, accounted memory, the ini switches
// and the internal-error path.

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

#include "cmpw/cmp.h"
#include "cmpw/cmp_meter_fine.h"
#include "database/db.h"
#include "errhand/eh.h"
#include "genlib/ge_alloc.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_debug.h"
#include "genlib/ge_logopt.h"
#include "genlib/ge_style.h"
#include "genlib/app/ge_ss_style.h"
#include "logsyn/ls.h"
#include "mls/mls_internal.h"
#include "mls/mls_pt.h"
#include "msgw/msg.h"
#include "primsyn/ps.h"

std::int32_t mls_clock_timer = 0;
std::int64_t mls_clock_beats = 0;
mls_node* mls_node_list = nullptr;
mls_machine* mls_machine_list = nullptr;
std::int32_t mls_number_of_nodes_created = 0;
std::int32_t mls_maximum_rank = 0;
mls_node* mls_top_of_stack = nullptr;
std::int32_t mls_rdf_gnd_equation_id = 0, mls_rdf_gnd_id = 0;
long mls_total_mem = 0, mls_num_allocs = 0;
int mls_number_of_errors_reported = 0;
int mls_epld_need_clean_up = 0;
int mls_internal_error_reentry = 0;
ddf mls_ddf{};
int mls_debug = 0, mls_debug_cascade_any_function = 0, mls_debug_auto_peripheral = 1;
int mls_debug_subfactor_extraction = 0, mls_debug_refactorization = 0, mls_debug_duplicate_logic = 0,
    mls_debug_gate_decomposition = 0, mls_debug_global_minimization = 0, mls_debug_use_cascade = 0,
    mls_debug_multilevel_factor = 0, mls_debug_full_minimization = 0, mls_debug_network_resynthesis = 0,
    mls_debug_use_auto_carry = 0, mls_debug_register_optimization = 0;
mls_term* mls_term_array = nullptr;
int mls_term_array_busy = 0;

// --- Kept blocks ------------------------------------------------------------------------------------
//
// The passes make and drop term arrays by the million (each product of a
// flattening has its own), and taking a block from the heap's pools and
// free lists, and giving it back, cost more than much of the work done with
// it.  So, during a run of mls_begin, a freed block smaller than a node is
// kept on a list of the blocks of its size and handed out again, cleared as
// the heap clears a block, for a later request it holds, the last one kept
// first (its memory is the likeliest to be in the cache).  Nodes are not
// kept: the node pool hands out its lowest free block, so that a pass that
// makes and drops the same nodes again and again gets them at the same
// addresses again, and the memory of sub-fits that found nothing knows a
// repeat by those addresses (with nodes handed out last freed first, a
// wide parity's splits met far fewer repeats and took two thirds longer).
// The run's accounting is unchanged: a kept block counts as freed, one
// handed out again as allocated.  The kept blocks are bounded in bytes and
// go back to the heap when the run ends, however it ends, so that none
// outlives the run (the heap may be freed as a whole after it).

namespace {

struct KeptBlock {
  KeptBlock* next;
};
// The largest block kept: the largest size below a node's.
constexpr std::size_t kKeptLargest = ((sizeof(mls_node) + GE_ALIGN - 1) & ~std::size_t{GE_ALIGN - 1}) - GE_ALIGN;
constexpr std::size_t kKeptBytesLimit = std::size_t{1} << 20;
// By size in units of GE_ALIGN: the kept blocks of exactly that size.
KeptBlock* kept_blocks[kKeptLargest / GE_ALIGN + 1] = {};
std::size_t kept_bytes = 0;
bool keeping_blocks = false;

// The smallest blocks come from the heap's pools of 16, 32 and 48 bytes.
constexpr std::size_t kPoolSizes[] = {16, 32, 48};

// Takes a kept block of exactly `bytes` bytes; null when none is kept.
void* take_kept_of(std::size_t bytes) {
  KeptBlock*& head = kept_blocks[bytes / GE_ALIGN];
  KeptBlock* b = head;
  if (b == nullptr) return nullptr;
  head = b->next;
  kept_bytes -= bytes;
  std::memset(static_cast<void*>(b), 0, bytes);
  return b;
}

// A cleared kept block that holds `size` bytes: one of that size rounded
// as the heap rounds it, or for a small request one of the pool size that
// serves it; null when none is kept.
void* take_kept(std::size_t size) {
  const std::size_t bytes = (size + GE_ALIGN - 1) & ~std::size_t{GE_ALIGN - 1};
  if (bytes > kKeptLargest) return nullptr;
  if (void* b = take_kept_of(bytes)) return b;
  for (std::size_t pool : kPoolSizes)
    if (bytes <= pool) return bytes < pool ? take_kept_of(pool) : nullptr;
  return nullptr;
}

// Keeps a freed block of `bytes` bytes; false when it is to go back to the
// heap (outside a run, too large or an odd size, or the bound reached).
bool keep(void* block, std::size_t bytes) {
  if (!keeping_blocks || bytes > kKeptLargest || bytes < sizeof(KeptBlock) || bytes % GE_ALIGN != 0 ||
      kept_bytes + bytes > kKeptBytesLimit)
    return false;
  KeptBlock*& head = kept_blocks[bytes / GE_ALIGN];
  auto* b = static_cast<KeptBlock*>(block);
  b->next = head;
  head = b;
  kept_bytes += bytes;
  return true;
}

void release_kept_blocks() {
  for (KeptBlock*& head : kept_blocks) {
    while (head != nullptr) {
      void* b = head;
      head = head->next;
      ge_free_alloc_ptr(&b);
    }
  }
  kept_bytes = 0;
}

}  // namespace

namespace {

constexpr int kMizerWords = 14278;
constexpr long kNodePoolBlocks = 2048;

mls_report_observer report_observer = nullptr;
mls_meter_observer meter_observer = nullptr;
mls_step_hook step_hook = nullptr;

// The module's copies of the database's record-pointer and record-type
// tables, kept current by the database when the tables grow.
db_record** mls_db_record_ptr = nullptr;
const db_record_info_t* mls_db_record_info = nullptr;

// The minimiser's cube store of this run, and the store it stands in for.
std::int32_t* run_mizer = nullptr;
std::int32_t* saved_mizer = nullptr;

void meter(int percent) { mdp_AdvanceMeter(percent); }
void step_done(int step) {
  if (step_hook != nullptr) step_hook(step);
}
bool errors_reported() { return mls_number_of_errors_reported != 0; }

}  // namespace

// Steps 10 to 16: marking, the first orders and reductions, don't-care
// reduction, the network check.
void mls_run_marking_steps(bool lut) {
  if (!lut) mls_add_xor_nodes_for_dffs();
  step_done(10);
  mls_mark_io_pins(0);
  mls_mark_hard_buffers(0);
  mls_io_no_duplicate(0);
  mls_remove_comb_feedback();
  mls_sort_by_dag_order();
  mls_reduce();
  step_done(11);
  if (lut) {
    mls_process_user_cascades();
    mls_sort_by_dag_order();
  }
  step_done(12);
  mls_collapse_gates();
  mls_reduce();
  mls_factor_out_states();
  mls_sort_by_dag_order();
  meter(MLS_METER_BEFORE_ODC);
  step_done(13);
  mls_debug_dump("Before mls_odc_reduce...", 0, 1);
  step_done(14);
  if (!mls_cfg_is_on("MLS_BYPASS_ODC")) mls_odc_reduce(0);
  step_done(15);
  meter(MLS_METER_AFTER_ODC);
  mls_clear_state_keep_flags();
  mls_reduce();
  mls_debug_dump("After mls_odc_reduce...", 1, 1);
  mls_check_network();
  mls_remove_comb_feedback();
  step_done(16);
}

// Steps 18 to 31: the optimisation passes before mapping.
void mls_run_optimisation_steps(bool lut) {
  mls_resolve_active_low_nodes();
  mls_debug_dump("Before minimize_all_nodes...", 10, 1);
  mls_reduce();
  mls_reduce_dff_input(1);
  mls_collapse_gates();
  mls_reduce();
  mls_resolve_active_low_nodes();
  mls_debug_dump("Before minimize_all_nodes...", 2, 1);
  step_done(18);
  mls_sort_by_dag_order();
  mls_minimize_all_nodes();
  mls_reduce();
  mls_debug_dump("After mls_find_minimize_all_nodes...", 3, 1);
  step_done(19);
  meter(45);
  mls_factor_all_nodes();
  mls_reduce();
  mls_find_duplicate_nodes();
  mls_reduce();
  mls_factor_all_nodes();
  mls_reduce();
  mls_reduce_jkffs(0);
  mls_reduce();
  step_done(20);
  meter(50);
  // An output whose logic reduced to a bidirectional pin's read-back reads
  // the pin's tri-state buffer itself: it takes a cell of its own, as at
  // reading, before inversions are pushed into the buffers of the pins
  // they drive (the output became a copy of the other pin's driver).
  if (!lut) mls_read_back_bidir_pins();
  mls_push_back_not_on_tri();
  step_done(21);
  if (!lut) {
    mls_delete_trivial_fanins_of_iopins();
    mls_duplicate_io_fanin();
    mls_push_back_not_on_fanins_of_pins();
  }
  step_done(22);
  mls_sort_by_dag_order();
  mls_find_duplicate_nodes();
  mls_reduce();
  step_done(23);
  meter(55);
  mls_global_refactorization();
  mls_reduce();
  step_done(24);
  meter(60);
  mls_find_common_subfactors();
  mls_reduce();
  step_done(25);
  meter(70);
  mls_resynthesize_all_nodes();
  mls_reduce();
  mls_find_duplicate_nodes();
  mls_reduce();
  step_done(26);
  meter(75);
  mls_find_common_subfactors();
  mls_reduce();
  step_done(27);
  meter(80);
  if (mls_ddf.hdr.flags & MLS_DDF_LATCHES_AS_LOGIC) mls_reduce_latches(0);
  step_done(28);
  if (lut) {
    mls_extract_async_loads();
    mls_reduce();
    mls_convert_all_clears(0);
    mls_find_duplicate_nodes();
  }
  step_done(29);
  mls_mark_secondary_inputs();
  if (lut) mls_mark_user_peripheral_dffs();
  mls_read_back_bidir_pins();
  step_done(30);
  meter(85);
  ge_check_heap("Just before mls_decompose_network\n");
  mls_sort_by_dag_order();
  mls_debug_dump("Before mls_decompose_network...", 4, 1);
  step_done(31);
}

namespace {

void unused_support_and_modules(int all) {
  mls_clear_all_unused_support(all);
  mls_clear_all_unused_modules();
}

// Step 32: look-up-table mapping and the passes right after it.
void run_lut_mapping() {
  mls_lut_technology_mapping();
  if (!mls_lut_network_mapped()) return;
  mls_clear_all_lut_inputs();
  unused_support_and_modules(0);
  mls_debug_dump("After mls_decompose_network...", 5, 2);
  mls_munch_all_cascades();
  mls_sort_by_dag_order();
  mls_convert_all_fanout_to_luts();
  mls_debug_dump("After munch_registerd_cascade()...", 6, 2);
  meter(90);
  mls_sort_by_dag_order();
}

// Step 34: chains, trivial tables, I/O cells and polarities of a mapped
// look-up-table network.
void run_lut_cells() {
  if (!mls_lut_network_mapped()) return;
  mls_merge_sum_and_carry();
  unused_support_and_modules(0);
  mls_debug_dump("After merge_sum_and_carry...", 7, 2);
  mls_remove_all_trivial_luts();
  unused_support_and_modules(0);
  mls_duplicate_io_fanin();
  mls_mark_user_peripheral_dffs();
  mls_check_peripheral_dffs();
  mls_mark_peripheral_signals();
  mls_duplicate_io_fanin();
  if (mls_debug_auto_peripheral) mls_auto_peripheral();
  mls_duplicate_io_fanin();
  mls_buffer_io_pins(0);
  mls_duplicate_all_lut_cones(0);
  mls_clear_all_unused_support(1);
  mls_buffer_carry_modules();
  mls_sort_by_dag_order();
  mls_reduce_dff_input(0);
  mls_reduce_cascade_terms();
  mls_fixup_lut_polarity();
  mls_resolve_ram_node_polarity();
  mls_convert_carry_chain_clears(0);
  mls_clear_all_unused_support(1);
  mls_chop_carry_chains();
  mls_reduce_all_trivial_cascades();
  unused_support_and_modules(1);
  mls_sort_by_dag_order();
  mls_debug_dump("After mls_reduce_all_trivial_cascades...", 8, 1);
}

// Step 35: product-term mapping.
void run_pterm_mapping() {
  if (errors_reported()) return;
  mls_delete_trivial_fanins_of_iopins();
  mls_duplicate_io_fanin();
  mls_push_back_not_on_fanins_of_pins();
  mls_debug_dump("Before mls_epld_top...", 7, 1);
  mls_epld_top();
  mls_debug_dump("After mls_epld_top...", 8, 1);
}

// Steps 32 to 38: mapping, flattening and delays.
void run_mapping_steps(bool lut) {
  if (lut) run_lut_mapping();
  step_done(32);
  mls_report_missing_clocks();
  step_done(33);
  if (lut) run_lut_cells();
  step_done(34);
  if (!lut) run_pterm_mapping();
  step_done(35);
  if (mls_debug || mls_cfg_is_on("MLS_EQN_FILE"))
    mls_dump_equations("Before mls_flatten_all_lut_nodes()", ".eqn", 2);
  step_done(36);
  if (lut && mls_lut_network_mapped()) {
    mls_flatten_all_lut_nodes();
    unused_support_and_modules(1);
    mls_sort_by_dag_order();
  }
  step_done(37);
  mls_debug_dump("After fixup_lut_polarities...", 9, 1);
  meter(95);
  mls_compute_delays(0);
  step_done(38);
}

// Steps 39 to 42: the write-back and what follows it.
void run_write_back_steps(bool lut) {
  if (errors_reported()) {
    for (int s = 39; s <= 42; ++s) step_done(s);
    return;
  }
  mls_write_database();
  mls_sort_by_dag_order();
  // A control input the macrocells cannot program is refused now, before
  // any later stage takes the cells for what the design says.
  if (!lut) ps_check_cell_inputs(&mls_ddf);
  step_done(39);
  if (mls_debug || mls_cfg_is_on("MLS_DMP_FILE")) mls_dump_network("after mls_write_database", ".dmp");
  step_done(40);
  if (mls_ddf.hdr.flags & MLS_DDF_BASALT) {
    ps_set_ddf(&mls_ddf);
    ps_postprocess_basalt_rdfs();
    if (cmp_get_options()->auto_io_cell_registers) ps_auto_peripheral_registers();
  }
  step_done(41);
  if (!lut) {
    ps_set_ddf(&mls_ddf);
    ps_report_not_gate_pushback_info();
  }
  mls_issue_ram_messages();
  step_done(42);
}

}  // namespace

void mls_set_step_hook(mls_step_hook hook) { step_hook = hook; }
void mls_set_report_observer(mls_report_observer observer) { report_observer = observer; }

void mls_begin() {
  // Freed blocks are kept for reuse during the run only.
  struct KeepBlocks {
    KeepBlocks() { keeping_blocks = true; }
    ~KeepBlocks() {
      keeping_blocks = false;
      release_kept_blocks();
    }
  } keep_blocks;
  mls_charge(30);
  mls_internal_error_reentry = 0;
  ge_create_fixed_mem_mgr(sizeof(mls_node), kNodePoolBlocks, kNodePoolBlocks);
  meter(5);
  step_done(1);
  mls_open_ddf();
  const bool lut = mls_is_lut_device();
  step_done(2);
  mls_msg(lut ? MLS_D_START_LUT : MLS_D_START_PTERM);
  step_done(3);
  mls_read_ini_file();
  mls_debug = mls_cfg_is_on("MLS_DEBUG");
  mls_debug_cascade_any_function = mls_cfg_is_on("MLS_DEBUG_CASCADE_ANY_FUNCTION");
  step_done(4);
  mls_do_ignore_carry_casc();
  step_done(5);
  if (!lut) {
    ls_set_ddf(&mls_ddf);
    ls_global_input_assignments();
  }
  step_done(6);
  mls_reset_run_state();
  step_done(7);
  run_mizer = static_cast<std::int32_t*>(mls_alloc(sizeof(std::int32_t) * kMizerWords));
  saved_mizer = mizer;
  mizer = run_mizer;
  ls_min_forget_reductions();
  step_done(8);
  mls_read_database();
  mls_set_synthesized_node_options();
  meter(10);
  step_done(9);
  mls_run_marking_steps(lut);
  if (!errors_reported()) {
    step_done(17);
    mls_run_optimisation_steps(lut);
    run_mapping_steps(lut);
    run_write_back_steps(lut);
    mls_debug_check_network("mlsroot", __LINE__);
    step_done(43);
  }
  meter(95);
  ge_check_heap("Just before mls_clean_up\n");
  mls_clean_up();
  step_done(44);
  if (!lut && (mls_total_mem != 0 || mls_num_allocs != 0))
    mls_msg(MLS_D_MEMORY_HELD, mls_total_mem, mls_num_allocs);
  step_done(45);
  ge_check_heap("Just after mls_clean_up\n");
  meter(100);
  step_done(46);
}

void mls_clean_up() {
  mls_charge(30);
  if (mls_epld_need_clean_up) mls_epld_clean_up();
  for (mls_node* n = mls_node_list; n != nullptr;) {
    mls_node* next = n->next;
    mls_delete_node(&n);
    n = next;
  }
  for (mls_machine* m = mls_machine_list; m != nullptr;) {
    mls_machine* next = m->next;
    mls_delete_machine(&m);
    m = next;
  }
  mls_close_debug_file();
  mls_maximum_rank = 0;
  mls_number_of_nodes_created = 0;
  mls_flatten_forget_failures();  // their keys name nodes by serial number
  mls_top_of_stack = nullptr;
  mls_forget_records();
  ge_close_ddf(&mls_ddf);
  if (mls_term_array != nullptr) mls_free(&mls_term_array);
  mls_term_array_busy = 0;
  if (run_mizer != nullptr) {
    mls_free(&run_mizer);
    mizer = saved_mizer;
    saved_mizer = nullptr;
  }
  ls_min_forget_reductions();
  ps_end();
}

// Step 7: the state of one run.  AVOID_STATIC_HAZARD is read here, so that
// enable folding sees this project's value and never an earlier compile's.
void mls_reset_run_state() {
  mls_reset_lut_mapping();
  mls_number_of_errors_reported = 0;
  // A run stopped inside a fit leaves its split count behind.
  mls_xor_split_steps = mls_xor_split_peak = 0;
  mls_maximum_rank = 0;
  mls_number_of_nodes_created = 0;
  mls_flatten_forget_failures();  // their keys name nodes by serial number
  mls_top_of_stack = nullptr;
  mls_machine_list = nullptr;
  mls_node_list = nullptr;
  mls_rdf_gnd_equation_id = mls_rdf_gnd_id = 0;
  mls_total_mem = mls_num_allocs = 0;
  mls_epld_need_clean_up = 0;
  mls_max_terms_in_flatten_node = MLS_FLATTEN_LIMIT_LUT;
  const char* hazard = ge_get_prj_cfg("AVOID_STATIC_HAZARD");
  mls_global_avoid_static_hazard = 0;
  if (hazard != nullptr) std::sscanf(hazard, "%d", &mls_global_avoid_static_hazard);
  mls_term_array = mls_alloc_of<mls_term>(MLS_TERM_ARRAY_SIZE + 1);
  mls_set_end(&mls_term_array[MLS_TERM_ARRAY_SIZE]);
  mls_term_array[MLS_TERM_ARRAY_SIZE].term_flags |= MLS_TF_LAST;
  mls_term_array_busy = 0;
}

// --- Services -------------------------------------------------------------------------------------

void mls_meter_fine(int percent) {
  if (meter_observer != nullptr) meter_observer(percent);
  mdp_AdvanceMeterFine(percent);
}

void mls_set_meter_observer(mls_meter_observer observer) { meter_observer = observer; }

void mls_advance_clock() {
  ++mls_clock_beats;
  mls_clock_timer = 1000;
  mdp_AdvanceClock();
}

void mls_msg(msg_id id, ...) {
  const msg_type type = msg_type_of_letter(id);
  const bool ends_compile = type == MSG_TYPE_INTERNAL || type == MSG_TYPE_FATAL;
  if (type == MSG_TYPE_ERROR || type == MSG_TYPE_FATAL) ++mls_number_of_errors_reported;
  if (report_observer != nullptr) report_observer(id);
  va_list args;
  va_start(args, id);
  bool count = eh_report_vmsg(id, args);
  va_end(args);
  if (count) mdp_check_errors(id);  // jumps back to the compile's catch point for kinds I and F
  // Outside a compile's catch point an ending message still ends the run.
  if (ends_compile) throw eh_compile_stopped{};
}

void mls_eh_msg(msg_id id, ...) {
  if (report_observer != nullptr) report_observer(id);
  va_list args;
  va_start(args, id);
  eh_vmsg(id, args);
  va_end(args);
}

namespace {

// Whether the internal error being dumped was counted when reported: a
// second one met by its dumps or clean-up ends the run on that count.
bool internal_error_counted = false;

bool report_internal_error(msg_id id, ...) {
  if (report_observer != nullptr) report_observer(id);
  va_list args;
  va_start(args, id);
  const bool count = eh_report_vmsg(id, args);
  va_end(args);
  return count;
}

}  // namespace

void mls_internal_error(const char* unit, int line) {
  mls_charge(10);
  char text[256];
  std::snprintf(text, sizeof text, "Internal Error: File \"%s\", line %d\n", unit, line);
  ge_debug_output("%s", text);
  ge_debug_flush();
  if (mls_epld_need_clean_up) mls_epld_clean_up();
  if (mls_internal_error_reentry) {
    // Met again by the dumps or the clean-up of the error reported first:
    // that report stands for both.
    if (internal_error_counted) mdp_check_errors(MLS_I_INTERNAL);
    throw eh_compile_stopped{};
  }
  // Reported before the dumps, which walk the network the fault left and
  // may meet it again in any form (a freed node ended the program there,
  // and the compile stopped without a message).
  internal_error_counted = report_internal_error(MLS_I_INTERNAL, unit, line);
  {
    // The dumps may meet the fault again and end in an internal error of
    // their own (thrown): the mark goes with whichever way this leaves.
    mls_internal_error_reentry = 1;
    struct Unmark {
      ~Unmark() { mls_internal_error_reentry = 0; }
    } unmark;
    mls_dump_equations("after internal error", ".eqn", 1);
    mls_dump_network("after internal error", ".dmp");
    mls_clean_up();
  }
  if (internal_error_counted) mdp_check_errors(MLS_I_INTERNAL);  // jumps back to the compile's catch point
  throw eh_compile_stopped{};
}

void* mls_alloc(std::size_t size) {
  if (size == 0) mls_internal_error("mlsroot", __LINE__);
  mls_charge(100);
  void* block = keeping_blocks ? take_kept(size) : nullptr;
  if (block == nullptr) block = ge_alloc(size);
  if (block == nullptr) mls_msg(MLS_F_NO_MEMORY);
  mls_total_mem += static_cast<long>(ge_alloc_size(block));
  ++mls_num_allocs;
  return block;
}

std::size_t mls_kept_block_bytes() { return kept_bytes; }

void mls_free_block(void** pointer) {
  const long size = static_cast<long>(ge_alloc_size(*pointer));
  const bool held = *pointer != nullptr;
  mls_charge(100);
  if (held && keep(*pointer, static_cast<std::size_t>(size)))
    *pointer = nullptr;
  else
    ge_free_alloc_ptr(pointer);
  mls_total_mem -= size;
  if (held) --mls_num_allocs;
}

int mls_cfg_is_on(const char* key) {
  const char* value = ge_get_cfg(key);
  if (value == nullptr) return 0;
  return strcasecmp(value, "on") == 0 || strcasecmp(value, "1") == 0 || strcasecmp(value, "true") == 0 ? 1
                                                                                                       : 0;
}

void mls_read_ini_file() {
  hrw_hnode_id project = ge_ss_get_project();
  // The project's device family: the compile's family code.
  const int family = cmp_get_options()->family;
  auto value = [&](int row) { return ge_ss_get_def_synth_value(row, family, project); };
  mls_debug_subfactor_extraction = value(GE_AT_SUBFACTOR_EXTRACTION) != MLS_OPTION_OFF;
  mls_debug_refactorization = value(GE_AT_REFACTORIZATION) != MLS_OPTION_OFF;
  mls_debug_duplicate_logic = value(GE_AT_DUPLICATE_LOGIC_EXTRACTION) != MLS_OPTION_OFF;
  mls_debug_gate_decomposition = value(GE_AT_DECOMPOSE_GATES) != MLS_OPTION_OFF;
  mls_debug_global_minimization = value(GE_AT_REDUCE_LOGIC) != MLS_OPTION_OFF;
  mls_debug_use_cascade = value(GE_AT_CASCADE_CHAIN) == MLS_OPTION_ON;
  mls_debug_multilevel_factor = value(GE_AT_MULTI_LEVEL_FACTORING) != MLS_OPTION_OFF;
  mls_debug_full_minimization = value(GE_AT_MINIMIZATION) == MLS_OPTION_ON;
  mls_debug_network_resynthesis = value(GE_AT_RESYNTHESIZE_NETWORK) != MLS_OPTION_OFF;
  mls_debug_use_auto_carry = value(GE_AT_CARRY_CHAIN) == MLS_OPTION_ON;
  mls_debug_register_optimization = value(GE_AT_REGISTER_OPTIMIZATIONS) != MLS_OPTION_OFF;
  mls_debug_auto_peripheral = cmp_get_options()->auto_io_cell_registers;
}

// The device description of the synthesis device.  A project without a
// device of its own synthesizes for its family's generic part, as the
// two-level route does.
void mls_open_ddf() {
  const char* name = ls_device_name_or_family(cmp_get_synthesis_device(0));
  if (name == nullptr) mls_internal_error("mlsroot", __LINE__);
  ge_open_ddf(&mls_ddf, name);
}

// CARRY and CASCADE primitives whose chain option is "ignore" become
// wires.  Their locations are attached only when the count is reported, so
// that no location is left over for an unrelated later message.
void mls_do_ignore_carry_casc() {
  struct Kind {
    std::int32_t type;
    int option;
    std::uint32_t device_flag;
    msg_id message;
  };
  for (const Kind& k :
       {Kind{DBRT_CARRY, GE_AT_CARRY_CHAIN, MLS_DDF_CARRY_CHAINS, MLS_M_CARRY_IGNORED},
        Kind{DBRT_CASCADE, GE_AT_CASCADE_CHAIN, MLS_DDF_CASCADE_CHAINS, MLS_M_CASCADE_IGNORED}}) {
    std::vector<std::int32_t> counted;
    for (std::int32_t id = 0; (id = db_find_next_record(id, k.type)) != 0;) {
      mls_charge(2);
      if (db_get_synthesis_option(id, k.option, 0) != MLS_OPTION_THIRD) continue;
      db_change_type(id, DBRT_WIRE);
      if (!(db_ptr(id)->flags & 0x2000)) counted.push_back(id);
    }
    if (counted.empty() || !(mls_ddf.hdr.flags & k.device_flag)) continue;
    for (std::int32_t id : counted)
      if (db_get_net_desc(id) != 0) db_locate(id);
    mls_msg(k.message, static_cast<int>(counted.size()));
  }
}

// --- Module entry ------------------------------------------------------------------------------------

int mls_DllEntry() { return 1; }

int mls_qls_attributes(mapp_attrib_rec* record) {
  ge_fill_library_attributes(record, 72, 32768, 32768, "mls");
  return 1;
}

int mls_qls_init(HWND, HWND, HINSTANCE) {
  mls_register_string_table();
  db_register_ptr_db_record_ptr(&mls_db_record_ptr);
  db_register_ptr_db_record_info(&mls_db_record_info);
  return 1;
}
