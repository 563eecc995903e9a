// The stage driver of compile stages 4 and 5.  mpp splits the design over
// the chips and writes the partition into the compiler database; mpp_fit
// fits one chip at a time with the fitter and, after each fit, decides what
// comes next: the next chip, a refit of the same chip after a recovery step
// (a larger part, dissolved cliques, dropped assignments), a new partition
// (mpp_repartition on the next entry into stage 4), or the end, which
// writes the warnings, the project report and the fit file and ends the
// partitioner (mpp_cleanup).

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <strings.h>

#include "errhand/eh.h"
#include "errhand/eh_hold.h"
#include "fitter/fit.h"
#include "genlib/ge_alloc.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_ddf.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "logsyn/ls.h"
#include "mpp/mpp_internal.h"
#include "nam/nam.h"
#include "primsyn/ps.h"
#include "ptaw/pta.h"
#include "mw/mw_file.h"

int mpp_next_chip_to_fit = 0;
int mpp_gen_report = 0, mpp_stop_and_gen_rpt = 0, mpp_stop_after_current_pass = 0;
int mpp_skip_gen_errors = 0, mpp_advanced_part = 0;

namespace {

constexpr const char* kUnit = "mpp";
constexpr msg_id kWriteFailed = 0x460D000B;  // F 13/11 (path)
constexpr std::size_t kBlock = 8192;

mpp_fitter_fn fitter = [](std::int32_t part, int gen_errors, int gen_report, const char* path) {
  const fit_return_value r = Fitter(part, gen_errors, gen_report, path);
  mpp_fit_result result{};
  std::memcpy(result.words, &r, sizeof result.words);
  return result;
};

bool key_nonzero(const char* key) {
  const char* value = ge_get_cfg(key);
  return value != nullptr && std::atoi(value) != 0;
}

bool key_on(const char* key) {
  const char* value = ge_get_cfg(key);
  return value != nullptr && strcasecmp(value, "on") == 0;
}

void chip_report_path(int chip, char* path) {
  char ext[8];
  std::snprintf(ext, sizeof ext, ".R%02d", chip);
  const char* design = ge_get_design_name();
  ge_get_src_path(path, design != nullptr ? design : "", ext);
}

mpp_chip& chip_of(int chip) { return *mpp_chip_of(chip); }

std::int32_t part_of(int chip) { return chip_of(chip).part_rdf_id; }

bool small_grid() {
  return mpp_auto_ddf == nullptr || mpp_auto_ddf->aux_hdr.rows < 2 || mpp_auto_ddf->aux_hdr.columns <= 1;
}

// The live CLIQUE record of a clique on the chip, or 0.
std::int32_t clique_record_on(const mpp_clique* q, int chip) {
  if (!mpp_is_type(q->db_clique, DBRT_CLIQUE)) return 0;
  return db_rec<db_clique>(q->db_clique)->part == part_of(chip) ? q->db_clique : 0;
}

// Dissolves the cliques of the chip that pass the test; whether any was.
template <class Test>
bool dissolve_cliques(int chip, Test test) {
  bool any = false;
  for (mpp_clique* q = mpp_first_clique; q != nullptr; q = q->next) {
    const std::int32_t record = clique_record_on(q, chip);
    if (record == 0 || !test(q, record)) continue;
    mpp_ignore_clique(q);
    any = true;
  }
  return any;
}

// Applies the standing ignore choices to the chip without asking, so that
// the whole design is partitioned again.
void ignore_and_repartition(int chip) {
  char text[513] = "";
  eh_get_last_error(text, sizeof text);
  mpp_ignore_user_assignments(text, chip, 0);
  mpp_next_chip_to_fit = 0;
}

void remove_chip_report(int chip) {
  char path[1025];
  chip_report_path(chip, path);
  std::remove(path);
}

// Step 3 of mpp_fit: chips without cells lose their PART record.
void skip_empty_chips() {
  while (mpp_next_chip_to_fit >= 1 && mpp_next_chip_to_fit <= mpp_chips_used.count &&
         chip_of(mpp_next_chip_to_fit).cells.count == 0) {
    mpp_chip& c = chip_of(mpp_next_chip_to_fit);
    if (mpp_is_type(c.part_rdf_id, DBRT_PART)) db_free_record(c.part_rdf_id);
    remove_chip_report(mpp_next_chip_to_fit);
    c.fit_queue_state = 1;
    mpp_next_chip_to_fit = mpp_get_next_chip_to_fit();
  }
}

void copy_lut_inputs_for_fit() {
  if (mpp_auto_ddf == nullptr || mpp_auto_ddf->hdr.PTPerMC != 0) return;
  for (std::int32_t r = db_find_next_record(0, DBRT_RDF); r != 0; r = db_find_next_record(r, DBRT_RDF))
    std::memcpy(mpp_rdf(r)->fit_backup_lut_inputs, mpp_rdf(r)->lut_inputs, sizeof db_rdf::lut_inputs);
}

// The fitter's result for the chip, or the decision not to run it.
mpp_fit_result run_fitter(int chip, int gen_errors, int gen_report, const char* path) {
  mpp_fit_result result{};
  const char* forced = ge_get_cfg("mpp_fitter_return_value");
  if (forced != nullptr && std::atoi(forced) != 0) {
    result.words[0] = std::atoi(forced);
    return result;
  }
  if (!gen_errors && !gen_report && mpp_fit_precheck(chip, nullptr) == 0) {
    result.words[0] = 2;
    return result;
  }
  const int missing_before = cmp_service_unavailable_calls();
  result = fitter(part_of(chip), gen_errors, gen_report, path);
  if (cmp_service_unavailable_calls() != missing_before) {
    // A neighbour of the fitter is not available in this build: the chip
    // has no fit to show, and nothing is retried.
    mpp_gen_report = 1;
    if (result.words[0] == 1) result.words[0] = 2;
  }
  return result;
}

// Step 15 of mpp_fit, after the last decision.
void finish_run(int r) {
  for (int chip = 1; chip <= mpp_chips_used.count; ++chip)
    if (chip_of(chip).cells.count == 0) mpp_warning(MPP_W_CHIP_EMPTY, chip_of(chip).pof_name);
  cmp_show_stop_status_button(0);
  mpp_gen_unused_input_warnings();
  mpp_set_db_rpt_generation();
  mpp_gen_auto_part_infos();
  mpp_assignment_warnings();
  mpp_write_rpt_file(mpp_gen_report == 0 ? 1 : 0);
  mpp_concatinate_report();
  if (r == 2 || r == 3) {
    mpp_write_fit_file(r == 3 ? 1 : 0);
  } else if (r == 1) {
    char path[1025];
    const char* design = ge_get_design_name();
    ge_get_src_path(path, design != nullptr ? design : "", ".fit");
    std::remove(path);
  }
  if (r == 3) mpp_slate_c_remove_dummy_cells();
  mpp_cleanup();
}

}  // namespace

mpp_fitter_fn mpp_set_fitter(mpp_fitter_fn fn) {
  const mpp_fitter_fn previous = fitter;
  fitter = fn;
  return previous;
}

// --- Decisions --------------------------------------------------------------------------------------------------

int mpp_other_chips_avail() {
  if (mpp_chips_used.count >= mpp_max_num_chips) return 0;
  for (int k = 0; k < mpp_chips_avail.count; ++k) {
    const mpp_avail_part& a = mpp_chips_avail.items[k];
    if (a.allowed == -1 || a.used < a.allowed) return 1;
  }
  return 0;
}

int mpp_room_in_other_chips(int chip) {
  for (int k = 1; k <= mpp_chips_used.count; ++k) {
    if (k == chip) continue;
    const mpp_chip& c = chip_of(k);
    if (c.mcells_used < c.cap.usable_mcells && c.pterms_used < c.cap.usable_pterms) return 1;
  }
  return mpp_ok_to_add_chips ? mpp_other_chips_avail() : 0;
}

int mpp_chip_is_auto(int chip) {
  if (!chip_of(chip).is_auto) return 0;
  return mpp_auto_get_more_mc(chip) != 0 || mpp_auto_get_more_pins(chip) != 0 ? 1 : 0;
}

int mpp_cliques_in_lab(int chip) {
  for (const mpp_clique* q = mpp_first_clique; q != nullptr; q = q->next)
    if (q->lab_clique && clique_record_on(q, chip) != 0) return 1;
  return 0;
}

int mpp_user_assign_will_be_ignored(int cell, int chip) {
  const mpp_cell_t* c = mpp_cell[cell];
  for (int k = 0; k < c->assign.count; ++k) {
    if (c->assign.chips[k] != chip) continue;
    if (mpp_ignore_assign.buried && (c->assign.types[k] & MPP_ASG_LCELL)) return 1;
    if (mpp_ignore_assign.pins && (c->assign.types[k] & (MPP_ASG_INPUT_PIN | MPP_ASG_OUTPUT_PIN))) return 1;
  }
  return mpp_ignore_assign.pins && c->input_assign.count > 0 ? 1 : 0;
}

int mpp_free_cells_in_chip(int chip) {
  const mpp_chip& c = chip_of(chip);
  for (int k = 0; k < c.cells.count; ++k) {
    const int cell = c.cells.items[k];
    if (!(mpp_cell[cell]->flags & MPP_UL) || mpp_user_assign_will_be_ignored(cell, chip)) return 1;
  }
  return 0;
}

int mpp_fit_should_gen_errors(int chip) {
  if (small_grid() && mpp_cliques_in_lab(chip)) return 0;
  if (mpp_chip_is_auto(chip)) return 0;
  if (mpp_room_in_other_chips(chip) && mpp_free_cells_in_chip(chip)) return 0;
  return 1;
}

void mpp_ignore_clique(mpp_clique* q) {
  if (mpp_is_type(q->db_clique, DBRT_CLIQUE)) {
    db_clique* c = db_rec<db_clique>(q->db_clique);
    for (int k = 0; k < c->cnt; ++k) {
      const std::int32_t member = db_tail<std::int32_t>(c)[k];
      if (mpp_is_type(member, DBRT_RDF)) mpp_rdf(member)->clique = 0;
    }
    db_rec<db_clique>(q->db_clique)->part = 0;
  }
  q->lab_clique = 0;
}

int mpp_get_next_chip_to_fit() {
  for (int chip = 1; chip <= mpp_chips_used.count; ++chip)
    if (chip_of(chip).fit_queue_state == 2) return chip;
  int best = 0;
  for (int chip = 1; chip <= mpp_chips_used.count; ++chip) {
    if (chip_of(chip).fit_queue_state == 1) continue;
    if (best == 0 || chip_of(chip).mcells_used >= chip_of(best).mcells_used) best = chip;
  }
  return best != 0 ? best : mpp_chips_used.count + 1;
}

// --- The stage driver ---------------------------------------------------------------------------------------

void mpp_clear_names_db_fanout() {
  const nam_db_id names = db_lock_names_database(1);
  if (names != NAM_INVALID_NAM_ID) {
    nam_clear_all_expander_info(names);
    nam_clear_all_source_destination_pairs(names);
    nam_delete_all_chains(names);
  }
  db_unlock_names_database(0, 1);
}

bool mpp_one_fixed_chip() {
  return mpp_chips_used.count == 1 && !mpp_chip_is_auto(1) && !mpp_ok_to_add_chips;
}

namespace {

// The design with its netlists' chains as built, at the end of its runs
// of parity operands (chains_as_built).
struct chains_outcome {
  bool fits = false;
  int cells = 0;
};

// The runs of one compile request and the step that makes SOFT buffers
// expanders (softs).
struct softs_runs {
  bool refused = false;
  bool restarted = false;
  int back_cells = 0;
  int refused_cells = 0;
  int shared_logic_found = 0;
};

// What the partitioner weighs across the runs of one compile, each field
// described where its name below refers to it.  A run that repeats the
// last run of a settled compile takes back, by one copy, what that run
// started with (start_weighing_of_run).
struct run_weighing {
  int parity_attempt = MPP_PARITY_FIRST;
  int first_synthesis_cells = 0;
  int wider_refused_cells = 0;
  mpp_refused_forms refused_forms;
  int weighed_synthesis_cells = 0;
  mpp_form_weighing forms;
  int first_near_cells = 0;
  bool as_built_takes_pairs = false;
  chains_outcome chains_as_built;
  int flattened_fit_cells = 0;
  softs_runs softs;
};
run_weighing weighing;
// What the running run started with (start_weighing_of_run).
run_weighing run_start;

int& parity_attempt = weighing.parity_attempt;
// The logic cells of the first synthesis, kept when it did not fit so
// that the flattened one can tell whether it made the design larger (0:
// none kept).
int& first_synthesis_cells = weighing.first_synthesis_cells;
// The logic cells of the synthesis with buffers for every XOR tree where
// it too did not fit its one Ridge or Slate part, so that a refusal can
// go back to it where it needs fewer cells than the first (0: none kept).
int& wider_refused_cells = weighing.wider_refused_cells;

// The forms refused in this run of the chains, for the forms still to try
// and the refusal that stands.
mpp_refused_forms& refused_forms = weighing.refused_forms;

// The logic cells the design's cells need, as placement counts them.
int design_logic_cells() {
  int cells = 0;
  for (int k = 1; k <= mpp_cell_count; ++k) cells += mpp_cell[k]->mcells;
  return cells;
}

// The logic cells a form of the design is weighed by: its cells and, on
// Basalt, the relays the fitter gives its pins' read-backs (a design took
// 48 cells and three relays with every tree's buffers, where the usual
// buffers took 48 and two).
int weighed_form_cells() {
  const int cells = design_logic_cells();
  return cells + mpp_basalt_form_readback_relays(mpp_auto_ddf, cells);
}

// The cells of the first synthesis where it fit its one part and the
// flattened synthesis runs to be weighed against it; 0 otherwise.
int& weighed_synthesis_cells = weighing.weighed_synthesis_cells;

// Whether the header of the first part's device file passes `test`
// (false where the design names no part).
template <class Test>
bool first_part_is(Test test) {
  ddf device{};
  if (mpp_open_first_part_ddf(&device) == 0) return false;
  const bool is = test(device.hdr);
  ge_close_ddf(&device);
  return is;
}

// Whether the part is a Basalt part, whose design too large with the
// usual parity buffers is synthesised with buffers for every XOR tree
// before it is flattened.
bool part_is_basalt() {
  return first_part_is([](const ddf_hdr& h) { return (h.flags & GE_DDF_BASALT) != 0; });
}

// Whether the part's macrocells take no shareable expanders (Barrow).
// There the buffers that fit may still cost cells the flattened logic,
// which the rebuild of parities takes apart from truth tables, would not:
// a parity under comparisons is read through as one cell by the flattened
// synthesis, while the buffered one copies the comparison into the buffer.
bool part_without_expanders() {
  return first_part_is([](const ddf_hdr& h) { return h.MaxExp <= 0; });
}

// Whether a design that does not fit its one part with the usual parity
// buffers is synthesised with buffers for every XOR tree before it is
// flattened: on Basalt always; on the other parts whose macrocells take
// shareable expanders (Ridge, Slate) where those buffers differ from the
// usual ones (ls_xor_wider_buffers_possible) or keep parities that other
// parities read (ls_xor_nested_buffers_possible).
// The rebuild finds parities of signals only, so that an XOR of a wide
// comparison (an AND of XNORs) with registers stays flattened into its
// readers' sums: a design of such XORs took 33 logic cells, 13 with the
// comparison as a cell of its own.
bool part_of_product_terms();

// Whether the part's macrocells take shareable expanders (Ridge, Slate,
// Basalt): the parts whose designs are synthesised with every XOR tree's
// buffers after a refusal.
bool part_weighs_parity_forms() { return !part_without_expanders() && part_of_product_terms(); }

bool refused_design_takes_wider() {
  if (part_is_basalt()) return true;
  return (ls_xor_wider_buffers_possible > 0 || ls_xor_nested_buffers_possible > 0) &&
         part_weighs_parity_forms();
}

// Whether the compile synthesises the design again flattened to weigh the
// two: the first synthesis on Barrow, or the one with every XOR tree's
// buffers (which the flattened one may still take in fewer cells), kept
// parity operands as buffers and fit.
bool weighs_flattened_synthesis() {
  if (ls_xor_operand_buffers_made <= 0 || !mpp_one_fixed_chip()) return false;
  return (parity_attempt == MPP_PARITY_FIRST && part_without_expanders()) ||
         parity_attempt == MPP_PARITY_WIDER;
}

// The forms of parity operands a first synthesis that fit its one Basalt,
// Ridge or Slate part is weighed against, in this run of the chains as
// built.
mpp_form_weighing& forms = weighing.forms;
// The cells the first synthesis that fit had before the rebuild of
// parities (0: none fit): whether the design is near its part's size is
// judged by them also where a weighed form stands.
int& first_near_cells = weighing.first_near_cells;

// Whether this run is one of the forms weighed against a first synthesis
// that fit (the chains as built, or cut).
bool weighs_a_form() {
  return parity_attempt == MPP_PARITY_CASCADES && cmp_chain_attempt != CMP_CHAINS_AS_BUILT_AGAIN && forms.now != 0;
}

// Whether the runs with the chains as built ended on the form whose
// rebuild plans pairs (24), for the run back to them.
bool& as_built_takes_pairs = weighing.as_built_takes_pairs;

// Whether the one part is a product-term part whose macrocells take
// shareable expanders and have the XOR (Ridge, Slate): neither Basalt,
// whose macrocells have no XOR, nor Barrow, without expanders, whose
// first synthesis is weighed against the flattened one alone.
bool part_with_expanders_and_xor() {
  return first_part_is(
      [](const ddf_hdr& h) { return h.LUTInputs <= 0 && h.MaxExp > 0 && (h.flags & GE_DDF_BASALT) == 0; });
}

// What every tree's buffers alone add to the first synthesis where every
// tree's buffers also keep shared nested parities or comparisons of words
// (0 where they keep none, or the trees add nothing).  Those shared
// buffers save cells in some designs and cost them in others where the
// trees' buffers alone save many (a Basalt design took 38 cells with the
// trees' buffers alone, 48 with a comparison's buffer beside them), so
// that both are weighed.
int trees_beside_shared_buffers() {
  const int shared = ls_xor_nested_buffers_possible + ls_xor_comparison_buffers_possible;
  return shared > 0 ? ls_xor_wider_buffers_possible - ls_xor_comparison_buffers_possible : 0;
}

// A first synthesis that fit its one Basalt, Ridge or Slate part, with
// the chains as built or cut: the form to weigh it against (what mpp
// answers), 0 for none.  Which form of a parity's operands takes fewest
// cells depends on the design.  On Basalt, whose macrocells have no XOR,
// every form is weighed only near the part's size, or where the design
// fits only thanks to the rebuild of parities (a compile without the
// rebuild would have gone on to them after a refusal), below that the
// cascades alone.  On Ridge and Slate every form is weighed near the
// part's size or wherever the rebuild saved cells in the first synthesis:
// there the parities synthesis left to the rebuild are where the forms
// differ, and every tree's buffers or the flattened form take fewer cells
// in about one such design of five; elsewhere none.  Where synthesis made
// a buffer of an XOR tree that an output enable and another record read,
// beyond the rebuild (ls_xor_shared_enable_buffers_beyond), the flattened
// form is weighed at any size: such a buffer takes some designs' gates
// into its sum and costs cells, and saves them in others.
int weigh_forms_of_first() {
  forms = {};
  if (parity_attempt != MPP_PARITY_FIRST || cmp_chain_attempt == CMP_CHAINS_AS_BUILT_AGAIN ||
      !mpp_one_fixed_chip())
    return 0;
  const bool basalt = part_is_basalt();
  if (!basalt && !part_with_expanders_and_xor()) return 0;
  // The buffers synthesis replaced by expanders count as the cells they
  // were, so that a design is weighed in every form wherever it would be
  // without that step (a form that saves more than the step would be
  // missed otherwise).
  const int near_cells = mpp_macrocell_count + mpp_parity_rebuild_saved + ls_softs_as_expanders_made;
  // The share of the part is judged by the cells with the copies
  // that were taken as one still apart, so that a design is weighed in
  // every form wherever it was before they were taken as one (a form
  // that saves more than they do would be missed otherwise), and so are
  // the buffers made expanders.  On Basalt, where only that share decides,
  // equal registers taken as one count too: a register taken put a design
  // just under it and left it the first form, two cells more than the form
  // its buffers take.  Elsewhere a register taken already weighs every
  // form, as a saving of the rebuild.
  const int cells_now = mpp_macrocell_count + mpp_equal_cells_taken + ls_softs_as_expanders_made +
                        (basalt ? mpp_equal_registers_taken : 0);
  const int again = mpp_form_weighing_start(
      &forms, weighed_form_cells(), cells_now, near_cells, mpp_chip_of(1)->cap.mcells,
      ls_xor_cascade_buffers_possible, ls_xor_wider_buffers_possible, ls_xor_operand_buffers_made,
      basalt ? MPP_FORMS_BASALT : MPP_FORMS_WHERE_REBUILT, ls_xor_shared_enable_buffers_beyond > 0,
      trees_beside_shared_buffers(), ls_softs_as_expanders_made, ps_registers_held_at_zero,
      basalt ? mpp_parity_pairs_left : 0);
  if (again != 0) first_near_cells = near_cells;
  return again;
}

// Whether the flattened synthesis, run to be weighed against a first one
// that fit, takes no fewer cells: the first is then the one compiled.
bool flattened_takes_no_fewer_cells() {
  return parity_attempt == MPP_PARITY_FLATTENED && weighed_synthesis_cells > 0 &&
         mpp_macrocell_count >= weighed_synthesis_cells;
}

// Whether the synthesis of `attempt`, run now on one fixed chip, fails the
// partition's first checks, which the first synthesis passed; what they
// said is held, not shown.
bool first_checks_fail_held();

bool fails_first_checks(int attempt) {
  if (parity_attempt != attempt || !mpp_one_fixed_chip()) return false;
  return first_checks_fail_held();
}

// Whether the design fails the partition's first checks, what they said
// held, not shown.
bool first_checks_fail_held() {
  mpp_hold_messages(true);
  const bool passes = mpp_cliques_fit_a_part() && mpp_partition_precheck();
  mpp_hold_messages(false);
  mpp_error_set = 0;
  if (passes) return false;
  mpp_forget_declined_reason();
  return true;
}

// Whether the synthesis with buffers for every XOR tree fails the
// partition's first checks: the flattened synthesis is tried next, as
// after the first (nothing reported).
bool wider_design_refused() { return fails_first_checks(MPP_PARITY_WIDER); }

// The design with its netlists' chains as built, at the end of its runs
// of parity operands: whether it fit, and its cells (the design's
// macrocells where it fit, else the logic cells placement counts).
chains_outcome& chains_as_built = weighing.chains_as_built;

// Whether the one part is a product-term part (no look-up tables).
bool part_of_product_terms() {
  return first_part_is([](const ddf_hdr& h) { return h.LUTInputs <= 0; });
}

// A design that fits is weighed against its chains cut, and in every form
// of its parity operands, only where it fills this share of its part's
// macrocells, in quarters: half the part.  Below that the runs cost
// compile time for cells seldom saved; above it the other forms often save
// several, also where the design came just under the share because a
// step removed cells of the first form (a register its own data holds at
// 0 took a Basalt design from 49 macrocells to 42 in its first form, 34
// logic cells, where the flattened form takes 29).
constexpr int kNearPartSizeQuarters = 2;

}  // namespace

// The design fits its one part (fits) or is refused by placement, at the
// end of the runs of parity operands with its netlists' carry and compare
// chains as built: 6 where the design is refused or near the part's size
// and a netlist holds chains that cutting at every bit changes, to weigh
// the chains cut.  With the chains cut: 7 where they did no better, to go
// back to the chains as built; a cut design that fits is better where the
// design as built did not, or where it needs fewer macrocells, and a cut
// design refused too is better where it needs fewer logic cells (its
// refusal then gives the smaller figures).  0: the run goes on.
int mpp_weigh_chains(bool fits, int cells, int part_cells, int near_cells) {
  if (cmp_chain_attempt == CMP_CHAINS_AS_BUILT) {
    if (near_cells < 0) near_cells = cells;
    if (fits && near_cells * 4 < part_cells * kNearPartSizeQuarters) return 0;
    chains_as_built = {fits, cells};
    return 6;
  }
  if (cmp_chain_attempt != CMP_CHAINS_CUT) return 0;
  const bool better = fits ? !chains_as_built.fits || cells < chains_as_built.cells
                           : !chains_as_built.fits && cells < chains_as_built.cells;
  return better ? 0 : 7;
}

namespace {

// The buffer level logic synthesis takes in the run of a weighed form (0:
// the first run, the usual buffers).
int level_of_form(int form) {
  switch (form) {
    case 9:
      return 2;
    case 14:
      return 4;
    case 10:
      return 0;
    case 8:
      return 3;
    default:
      return 1;
  }
}

// The run without the held-register rule at the level of the form of
// fewest cells so far, where that is not the usual buffers' (weighed
// after the usual buffers without the rule); mpp answers 21 for it too.
constexpr int kHeldAtBestLevel = 23;

// The answer 21 for a run without the held-register rule at `level`, or
// back to it: told to the sequencer, kept in `w`.
int without_held(mpp_form_weighing* w, int level, bool back) {
  w->held_level = level;
  w->held_back = back;
  cmp_held_off_level = level;
  cmp_held_off_back = back ? 1 : 0;
  return 21;
}

// The next form of `w` becomes the one run (its answer; 0 for none left).
// The run without the held-register rule at the best form's level is
// skipped where that form takes the usual buffers' level, which the run
// before it had.
int next_pending_form(mpp_form_weighing* w) {
  while (!w->pending.empty()) {
    w->now = w->pending.front();
    w->pending.erase(w->pending.begin());
    if (w->now == 21) return without_held(w, 1, false);
    if (w->now != kHeldAtBestLevel) return w->now;
    const int level = w->best == kHeldAtBestLevel ? w->best_held_level : level_of_form(w->best);
    if (level == 1) continue;
    w->best_held_level = level;
    return without_held(w, level, false);
  }
  return 0;
}

}  // namespace

int mpp_form_weighing_start(mpp_form_weighing* w, int cells, int cells_now, int near_cells, int part_cells,
                            int cascades, int wider, int buffers, mpp_form_reach reach, bool flattened_too,
                            int trees_alone, int softs, int held, int pairs) {
  *w = {};
  const bool fills = cells_now * 4 >= part_cells * kNearPartSizeQuarters;
  // On Basalt, below that only the cascades are weighed, the form that
  // saves cells most often; they come last, so that where they take
  // fewest cells no run goes back to another form.  Elsewhere nothing is
  // weighed below that where the rebuild saved nothing.
  const bool every =
      reach == MPP_FORMS_BASALT ? fills || near_cells > part_cells : fills || near_cells > cells_now;
  if (every && wider > 0) w->pending.push_back(9);
  if (every && trees_alone > 0) w->pending.push_back(14);
  if ((every || flattened_too) && buffers > 0) w->pending.push_back(10);
  if ((every || reach == MPP_FORMS_BASALT) && cascades > 0) w->pending.push_back(8);
  // On Basalt the rebuild plans parities of two signals only in a form of
  // its own, weighed last where every form is: its plans save cells by
  // their count that some designs lose in the fit.  Not beside the forms
  // without SOFT buffers as expanders or the held-register rule, which
  // come last.
  if (every && reach == MPP_FORMS_BASALT && pairs > 0 && softs == 0 && held == 0) w->pending.push_back(24);
  // Registers found held at 0 only in the product-term passes: the
  // equations around them were built with them as signals, and some
  // designs then take cells more than with the registers kept.  The usual
  // buffers are weighed without the rule at any size, after the other
  // forms (22700463 on RG1164J68: 26 logic cells, 27 flattened with its
  // register GND, 28 flattened without the rule), and so is the form of
  // fewest cells where it is another (22701400 on BS1064J44: 48
  // flattened without the rule, 50 with it).
  if (held > 0) {
    w->pending.push_back(21);
    w->pending.push_back(kHeldAtBestLevel);
  }
  // The buffers synthesis replaced by expanders save a macrocell each, but
  // an expander read in several LABs is taken in each, and some designs
  // then take more cells or expanders than without the step: the usual
  // buffers without it are weighed at any size, last, so that where they
  // take fewest cells that run stands.  Apart from the held-register
  // rule, so that each is weighed against the run that has it (23405449
  // on SL2064J68: 30 logic cells with both, 29 without the step alone, 32
  // without either).
  if (softs > 0) w->pending.push_back(16);
  w->best_cells = cells;
  return next_pending_form(w);
}

bool mpp_rebuild_takes_pairs() {
  if (cmp_chain_attempt == CMP_CHAINS_AS_BUILT_AGAIN) return as_built_takes_pairs;
  return weighs_a_form() && forms.now == 24;
}

int mpp_form_weighing_next(mpp_form_weighing* w, bool fits, int cells) {
  if (fits && cells < w->best_cells) {
    w->best = w->now;
    w->best_cells = cells;
  }
  const int ran = w->now;
  if (const int next = next_pending_form(w); next != 0) return next;
  w->now = ran;
  if (w->best == ran) return 0;
  if (w->best == 0) return 3;
  if (w->best == 21) return without_held(w, 1, true);
  if (w->best == kHeldAtBestLevel) return without_held(w, w->best_held_level, true);
  return w->best == 14 ? 15 : w->best + 3;
}

namespace {

// Only one fixed product-term part whose netlists hold carry or compare
// chains weighs them, and not in the run back to them as built.
bool chains_are_weighed() {
  return cmp_chain_attempt != CMP_CHAINS_AS_BUILT_AGAIN && cmp_netlist_holds_chains && mpp_one_fixed_chip() &&
         part_of_product_terms();
}

// The cut chains' run weighed against the chains as built: whether both
// were refused and the compile goes back to the chains as built, for the
// trial from this run.
void note_cut_chains_refused(bool refused);

// The weighing of chains for the design of this run, placed (fits) or
// refused by placement: what mpp answers, 0 to go on.
int weigh_chains(bool fits) {
  if (!chains_are_weighed()) return 0;
  // The run back to the chains as built plans pairs where the runs with
  // them ended on the form that does.
  if (cmp_chain_attempt == CMP_CHAINS_AS_BUILT) as_built_takes_pairs = mpp_rebuild_takes_pairs();
  const int cells = fits ? mpp_macrocell_count : design_logic_cells();
  const int near_cells = fits ? std::max(cells + mpp_parity_rebuild_saved, first_near_cells) : cells;
  // The cut chains that fit in as many macrocells as the form with pairs
  // the chains as built ended on stand: that form is kept only where it
  // saves cells (a Basalt design of 23 logic cells both ways took a cell
  // more in the fit with pairs).
  if (cmp_chain_attempt == CMP_CHAINS_CUT && fits && as_built_takes_pairs && chains_as_built.fits &&
      cells == chains_as_built.cells)
    return 0;
  const int answer = mpp_weigh_chains(fits, cells, mpp_chip_of(1)->cap.mcells, near_cells);
  if (cmp_chain_attempt == CMP_CHAINS_CUT)
    note_cut_chains_refused(answer == 7 && !fits && !chains_as_built.fits);
  return answer;
}

// Before the partition's first checks report a refusal: where the design
// fails them and its chains are weighed, what mpp answers (nothing shown);
// 0 to go on, the checks then saying why the design is refused.
int weigh_chains_before_first_checks() {
  // The checks run (their messages held) only where the chains are weighed.
  if (!chains_are_weighed() || !first_checks_fail_held()) return 0;
  return weigh_chains(false);
}

// The logic cells of the flattened synthesis that fit after the forms
// before it were refused, while the cascades run to be weighed against it
// (0: none).
int& flattened_fit_cells = weighing.flattened_fit_cells;

}  // namespace

void mpp_set_parity_attempt(int attempt) {
  parity_attempt = attempt;
  if (attempt == MPP_PARITY_FIRST && cmp_chain_attempt == CMP_CHAINS_AS_BUILT) as_built_takes_pairs = false;
  if (attempt == MPP_PARITY_FIRST) {
    flattened_fit_cells = 0;
    first_synthesis_cells = 0;
    wider_refused_cells = 0;
    weighed_synthesis_cells = 0;
    refused_forms = {};
  }
}

int mpp_kept_form_back(int first_cells, int wider_cells) {
  return wider_cells > 0 && wider_cells < first_cells ? 12 : 3;
}

int mpp_refused_form_next(mpp_refused_forms* r, int level, int cells) {
  if (level < 0 || level > 3) return 0;
  r->cells[level] = cells;
  if (level == 0) return r->cascades > 0 && r->cells[3] == 0 ? 3 : 0;
  if (level != 3) return 0;
  // The forms to go back to, the usual buffers first on a tie.
  static constexpr struct { int level, answer; } kBack[] = {{1, 20}, {2, 12}, {0, 13}};
  int answer = 0, fewest = cells;
  for (const auto& b : kBack) {
    const int c = r->cells[b.level];
    if (c > 0 && c < fewest) answer = b.answer, fewest = c;
  }
  return answer;
}

namespace {

// The buffer level of this run's synthesis, for the refused forms: -1 for
// a run back to a form other than the cascades, which stands.
int refused_run_level() {
  switch (parity_attempt) {
    case MPP_PARITY_FIRST:
      return 1;
    case MPP_PARITY_WIDER:
      return 2;
    case MPP_PARITY_FLATTENED:
      return 0;
    case MPP_PARITY_FIRST_AGAIN:
      return ls_xor_operand_buffer_level() == 3 ? 3 : -1;
    default:
      return -1;
  }
}

// A run refused on its one fixed part, other than the run back to the
// chains as built (whose forms were settled before): the form to run next
// (mpp's answer), 0 where this refusal stands.
int refused_form_next() {
  if (!mpp_one_fixed_chip() || cmp_chain_attempt == CMP_CHAINS_AS_BUILT_AGAIN) return 0;
  if (parity_attempt == MPP_PARITY_FIRST) refused_forms.cascades = ls_xor_cascade_buffers_possible;
  return mpp_refused_form_next(&refused_forms, refused_run_level(), design_logic_cells());
}

// The fewest logic cells of the refused syntheses that kept parity
// operands as cells of their own: the figures a refusal goes back to.
int kept_form_cells() {
  return wider_refused_cells > 0 ? std::min(first_synthesis_cells, wider_refused_cells)
                                 : first_synthesis_cells;
}

// The synthesis with buffers for every XOR tree is refused on a Ridge or
// Slate part: its cells are kept for the run back after the flattened
// one (the first's are kept already).
void keep_wider_refused_cells() {
  if (parity_attempt == MPP_PARITY_WIDER && part_with_expanders_and_xor())
    wider_refused_cells = design_logic_cells();
}

}  // namespace

// The first synthesis passed these checks (mpp asks for the flattened one
// only after placement failed), but flattening can make a cell with more
// inputs than a LAB takes: then the first synthesis's refusal is the one
// that says what the part lacks.
bool mpp_flattened_design_refused() {
  if (!fails_first_checks(MPP_PARITY_FLATTENED)) return false;
  // Where the first synthesis fit, the flattened one was only weighed
  // against it: its refusal is no news to the user.
  if (weighed_synthesis_cells == 0) mpp_info(MPP_M_FLATTENED_REFUSED, mpp_first_held_error().c_str());
  return true;
}

// Neither synthesis fits: the flattened one's refusal would show figures
// of a form the user never chose, larger than the design needs, so where
// flattening made more logic cells the compile goes back to the first
// synthesis, whose refusal then says what the part lacks.
bool mpp_flattened_design_larger() {
  if (parity_attempt != MPP_PARITY_FLATTENED || !mpp_one_fixed_chip() || first_synthesis_cells == 0)
    return false;
  const int cells = design_logic_cells();
  if (cells <= kept_form_cells()) return false;
  mpp_forget_declined_reason();
  mpp_info(MPP_M_FLATTENED_LARGER, cells, kept_form_cells());
  return true;
}

namespace {

// After the flattened synthesis of a refused design: the run back to the
// kept form whose refusal gives the smaller figures (what mpp answers).
int kept_form_back() { return mpp_kept_form_back(first_synthesis_cells, wider_refused_cells); }

}  // namespace

namespace {

// The shareable expanders the one chip's cells take as the fitter counts
// them: each expander once for every LAB's share of its readers, and the
// expanders of inputs beyond the dedicated ones and of I/O cells.
int expanders_as_fitted(int chip) {
  const mpp_chip* c = mpp_chip_of(chip);
  const ddf* d = c->device;
  if (d == nullptr || d->hdr.MaxExp <= 0) return 0;
  std::map<std::int32_t, int> readers;
  int io_members = 0;
  for (int k = 0; k < c->cells.count; ++k) {
    const mpp_cell_t* m = mpp_cell[c->cells.items[k]];
    for (int i = 0; i < m->exp_inputs.count; ++i) ++readers[m->exp_inputs.items[i]];
    io_members += (m->rdf_bits & RDFIO) != 0;
  }
  int used = 0;
  for (const auto& [pterm, n] : readers) used += (n + d->hdr.MaxExp - 1) / d->hdr.MaxExp;
  return used + mpp_expanders_of_inputs(chip, io_members);
}

// Whether this run has the chains cut, weighed against the chains as
// built that fit: a refusal of it only sends the compile back to them.
bool weighs_cut_chains_against_a_fit() { return cmp_chain_attempt == CMP_CHAINS_CUT && chains_as_built.fits; }

// The answer that starts the compile request's next pass afresh (29).
constexpr int kAgainSoftsPass = 29;

// The passes of a compile request (cmp_softs_pass).  Going back from the
// runs without the step to a refusal with it fits some designs and loses
// others: from the refusal with the step the weighings of deep logic kept
// as buffers and the trial with the bits of sums unbuffered fit 31800880
// on RG1164J68 with its fit's pins (refused at 40 logic cells with the
// step and without it), where from the runs without it they are refused;
// from the runs without the step they fit 32060426 on RG1164J68 (39
// logic cells; refused at 42 from the refusal with it).  So the first
// pass goes on from the runs without the step, as a compile always did,
// and notes whether such runs were refused at no fewer logic cells than
// the refusal with the step that started them (`tied`); where its
// refusal stands at the end, the second pass goes back to the refusals
// with the step instead, and where that one is refused too, in more logic
// cells than the first (`first_cells`), the first pass runs once more,
// and its refusal stands.  A design the first pass fits is compiled as
// it was; one it refuses fits where either pass fits.
struct softs_passes {
  int pass = CMP_SOFTS_PASS_FIRST;
  bool tied = false;
  int first_cells = 0;
  bool placed = false;  // this run's partition was placed (its refusal stood before the fitter if not)
};
softs_passes passes;
// Whether this run begins a pass after the first (set by mpp).
bool pass_starts = false;

// This run begins a compile request, or the next pass of one: the
// weighings across runs start afresh.
bool compile_starts() { return !cmp_later_run || pass_starts; }

// Called first in a run: whether it begins a pass after the first.
bool start_softs_pass() {
  if (!cmp_later_run) passes = {};
  if (passes.pass == cmp_softs_pass) return false;
  passes.pass = cmp_softs_pass;
  return true;
}

// The compile's refusal stands on its one part, every weighing and trial
// done: the next pass (29) where this is the first and runs without the
// step did no better than a refusal with it, or where this is the second
// and is refused in more logic cells than the first; 0 where the refusal
// stands.
int softs_pass_refused() {
  if (!mpp_one_fixed_chip()) return 0;
  const int cells = design_logic_cells();
  if (passes.pass == CMP_SOFTS_PASS_FIRST && passes.tied) {
    passes.first_cells = cells;
    return kAgainSoftsPass;
  }
  if (passes.pass == CMP_SOFTS_PASS_BACK && cells > passes.first_cells) return kAgainSoftsPass;
  return 0;
}

// The runs of one compile request and the step that makes SOFT buffers
// expanders: whether a run with such buffers was refused; whether the
// compile started again without the step (it does so once); the logic
// cells of the run with the step that fit, where the compile started
// again without it to weigh the two (0: none): the runs without the step
// end by going back to it where they are refused or take more cells; and
// the logic cells of the settled run with the step whose refusal started
// the compile again without it (0: none): in the second pass the runs
// without the step end by going back to it where they are refused at no
// fewer cells; and, in
// that run back, the gates of deep logic several inputs read that the
// settled run without the step found (ls_shared_logic_buffers_possible).
softs_runs& softs = weighing.softs;

// A compile request's first run, and a pass's, starts afresh.
void start_softs_of_compile() {
  if (compile_starts()) softs = {};
}

// Whether this run's SOFT buffers replaced by expanders take more
// shareable expanders than its one part has: the fitter would refuse the
// placed design, so it is refused here, as one not placed.
bool over_expanders_with_softs() {
  if (ls_softs_as_expanders_made == 0 || !mpp_one_fixed_chip()) return false;
  return expanders_as_fitted(1) > mpp_chip_of(1)->cap.exps;
}

// A run with buffers made expanders is refused on its one part.  Where
// they took more shareable expanders than the part has, the one shortage
// the step makes, and the run is no form weighed against one that fit,
// the compile starts again from its first run without the step (17), so
// that its runs take what they would without it.  Any other refusal is
// noted, and the runs go on with the step: the step only frees
// macrocells, and a later form with it may fit (22204581 on RG1116J28:
// refused with it first, 10 logic cells flattened with it, refused in
// every form without it).  0: the compile goes on.
int softs_refused(bool over) {
  if (ls_softs_as_expanders_made == 0) return 0;
  if (!over || weighs_a_form() || weighs_cut_chains_against_a_fit() || softs.restarted) {
    softs.refused = true;
    return 0;
  }
  softs.restarted = true;
  return 17;
}

// The settled refused run with the step whose refusal started the
// compile again without it: its start, which the run back to it takes,
// and what the settled run without the step found of deep logic that
// several inputs read, which that run back takes too.
run_weighing softs_refused_start;
int shared_logic_found_without_softs = 0;

// The answer that goes back from the refused runs without the step to the
// settled refused run with it, which runs once more as it ran (28).
constexpr int kAgainBackSoftsRefused = 28;

// The compile is refused in every form it tried: where the runs without
// the step follow a run with it that fit, back to that one (18).  Where a
// run with the step was refused and the compile has not yet run without
// it, it starts again without the step (17): the runs with it took
// another way from their first refusal on, and the design may fit
// without it (23401063 on RG1164J68: refused in every form with the step,
// 41 logic cells without it).  Where the runs without the step that
// started so are refused at no fewer logic cells, their refusal goes on
// in the first pass, noted (`tied`); in the second pass the compile goes
// back to the refused run with the step (28), and the weighings of whole
// compiles and the trials of the settled run that follow start from it
// (31800880 on RG1164J68 with its fit's pins assigned: deep logic kept as
// buffers, refused at 39 logic cells with the step and 40 without; from
// the refusal with the step the trial with the bits of sums unbuffered
// takes 37, and fits).  Else the refusal stands (0).
int softs_refusal_back() {
  if (!mpp_one_fixed_chip()) return 0;
  if (softs.back_cells == 0) {
    if (softs.refused_cells > 0) {
      const bool no_fewer = design_logic_cells() >= softs.refused_cells;
      softs.refused_cells = 0;
      if (passes.pass == CMP_SOFTS_PASS_FIRST && no_fewer) passes.tied = true;
      if (passes.pass != CMP_SOFTS_PASS_BACK) return 0;
      shared_logic_found_without_softs = ls_shared_logic_buffers_possible;
      return no_fewer ? kAgainBackSoftsRefused : 0;
    }
    if (!softs.refused || softs.restarted) return 0;
    softs.restarted = true;
    softs.refused_cells = design_logic_cells();
    softs_refused_start = run_start;
    return 17;
  }
  softs.back_cells = 0;
  return 18;
}

// The design fits, its form settled.  At the end of the runs without the
// step that followed a run with it that fit: back to that one (18) where
// these take more logic cells, else this one stands (0).  A fit with the
// step, its chains not cut, after a run with it was refused: the
// runs without the step take another way from that refusal on, which may
// end in fewer cells (22210501 on RG1116J28: 10 logic cells with the step,
// 8 without), so the compile starts again without it (19) and comes back
// to this run where those do no better.
int softs_fit_back() {
  if (softs.back_cells > 0) {
    const int back = design_logic_cells() > softs.back_cells ? 18 : 0;
    softs.back_cells = 0;
    return back;
  }
  if (!softs.refused || softs.restarted || cmp_chain_attempt == CMP_CHAINS_CUT || !mpp_one_fixed_chip())
    return 0;
  softs.restarted = true;
  softs.back_cells = design_logic_cells();
  return 19;
}

// Whether this run is the usual buffers without the step, weighed against
// a first run with it that fit.
bool weighs_without_softs() { return weighs_a_form() && forms.now == 16; }

// The usual buffers without the step are refused where the first run with
// it fit: a compile without the step would go on from that refusal to the
// other forms and the chains cut, which may fit in fewer cells, so it
// starts again without the step (17), and comes back to the first run
// (18) where those do no better.  Only where the first run is the one of
// fewest cells so far and its chains are as built (the run back is the
// first as it was); else the weighing goes on.
int without_softs_refused() {
  if (forms.best != 0 || cmp_chain_attempt != CMP_CHAINS_AS_BUILT || softs.restarted)
    return mpp_form_weighing_next(&forms, false, 0);
  softs.back_cells = forms.best_cells;
  softs.restarted = true;
  forms = {};
  return 17;
}

// The runs of one compile request with and without the buffers of deep
// logic that several inputs read.  Some designs take far fewer cells with
// such logic kept as cells of its own (a design of deep random logic took
// 60 logic cells flattened, 43 with it kept), others more.
mpp_shared_logic_state shared_logic;

// The answers that start the compile again with or without deep logic
// kept as buffers (25), and with or without the rewrite of parities whose
// operands cancel (23), as the sequencer and its fitter stage read them.
constexpr int kAgainSharedLogic = 25;
constexpr int kAgainCancelOther = 23;
// The answer that runs the settled run once more, as it ran (22).
constexpr int kAgainSettledRun = 22;
// The answer that runs the settled run once more with the bits of sums and
// comparisons unbuffered, or after that once more as it ran (26).
constexpr int kAgainOperators = 26;
// The answer that runs that trial once more from the run of cut chains
// refused like the settled run's chains as built (30).
constexpr int kAgainOperatorsCut = 30;

// On Basalt the rebuild of parities may read the parity cells output pins
// read in place of the signals they cover.  Its count of the cells saved
// is not the fit's (24220844 on BS1064J44: 50 logic cells without, 53
// with them read wherever the count saved two), so the compile settles
// without them, and where its settled run found such cells, that run goes
// once more with the rebuild reading them (the trial).  The trial of a
// settled run that fits stands where it is placed in fewer logic cells
// (relays counted) and the fitter takes it (fitted on trial); the trial of
// a settled run the part refused stands wherever it is placed and the
// fitter takes it (24701122 on BS1064J44: refused at 64 logic cells and a
// relay, its trial placed in 63 and fitted).  Otherwise the settled run
// goes once more as it ran (back), and stands, its refusal with the same
// message.  Both repeat the settled run from what it started with, so the
// result is never the larger of the two.  A settled run refused by the
// partition's first checks has no trial: those checks' errors are shown
// as they are met.
struct kept_cells_trial {
  enum stage_t { none, trial, back, taken, done } stage = none;
  bool restart = false;  // the next run repeats the settled run
  bool repeats = false;  // this run is the trial or the run back
  bool refused = false;  // the settled run was refused (placement failed)
  int cells = 0;         // the settled run's weighed logic cells
  run_weighing start;
};
kept_cells_trial kept_trial;

// Where a text design's netlist holds sums or comparisons, the settled run
// goes once more with the bits of those operators unbuffered (the trial,
// cmp_operators_attempt), which lets synthesis fold them into their
// readers: a Barrow design settled on 50 logic cells of 48 fits in 47 so
// (24900054 on BW0948J68), a Ridge one takes 41 where it took 40
// (24900029 on RG1164J68).  So the trial stands only where it fits, on
// trial in the fitter too, and where the settled run fit, in fewer logic
// cells; otherwise the settled run goes once more as it ran (back) and stands,
// its refusal or fit as the compile settled it.  Both repeat the settled
// run from what it started with.  Tried only where what the settled run
// lacks is what the form changes: logic cells, product terms or
// expanders, or where it fits in three quarters of its part or more.
struct operators_trial {
  enum stage_t { none, trial, back, taken, done } stage = none;
  bool restart = false;  // the next run repeats the settled run
  bool repeats = false;  // this run is the trial or the run back
  bool fits = false;     // the settled run was placed
  int cells = 0;         // and its weighed logic cells
  run_weighing start;
  bool cut_too = false;   // the settled run follows cut chains refused too
  bool from_cut = false;  // this trial runs from those cut chains' run
};
operators_trial ops_trial;
// A design that fits is tried without the operators' bit buffers only
// where it fills this share of its part's macrocells, in quarters.
constexpr int kOperatorsNearQuarters = 3;

// The answer that runs the settled run once more with synthesis ignoring
// the timing requirements, or after that once more as it ran (27).
constexpr int kAgainWithoutTiming = 27;

// Where a design with timing requirements is refused by its one fixed
// look-up-table part, the timing-driven synthesis may be what made it too
// large: its slack-driven steps restructure the logic of critical paths
// at the cost of cells (29975143 on LM0896G100: 104 logic cells of 96
// with the requirements, 91 without them).  So once every weighing and
// start again has settled on the refusal, the settled run goes once more
// with synthesis ignoring the requirements (the trial,
// cmp_timing_attempt); the fitter and the timing analysis still take
// them.  The trial stands only where it is placed and the fitter takes it
// (fitted on trial); otherwise the settled run goes once more as it ran
// (back), and its refusal stands with the same message.  Both repeat the
// settled run from what it started with and weigh nothing further: a
// trial that fits stands as it is, one refused goes back.
struct timing_off_trial {
  enum stage_t { none, trial, back, taken, done } stage = none;
  bool restart = false;  // the next run repeats the settled run
  bool repeats = false;  // this run is the trial or the run back
  run_weighing start;
};
timing_off_trial timing_trial;

// The starts of the last runs of the usual compile (without the rewrite
// of parities that cancel) and of the compile before deep logic was kept
// as buffers, kept as each starts the other.
run_weighing usual_compile_start;
run_weighing before_shared_logic_start;

// Where the chains cut are refused as the chains as built are, at as many
// logic cells or more, the compile goes back to the chains as built, and
// the trial without the bits of sums and comparisons buffered starts from
// that run.  Unbuffered, the two forms fold into their readers
// differently, whatever their buffered counts said (31977653 on BW0610J28:
// refused at 18 logic cells of 16 both ways, 21 in the trial from the
// chains as built, 13 from the cut ones; 32125508 on BW0948J68: refused at
// 57 as built and 62 cut, 57 in the trial from the chains as built, 45
// from the cut ones), so the cut run is kept, with what it started with,
// for a trial from it too (operators_trial_refused).  `refused`: the
// running run is that cut run; `follows`: the running run is the run back
// right after it, the settled run the trials start from.
struct cut_chains_runs {
  bool refused = false;
  bool follows = false;
  run_weighing start;
};
cut_chains_runs cut_chains;

void note_cut_chains_refused(bool refused) {
  cut_chains.refused = refused;
  if (refused) cut_chains.start = run_start;
}

void start_weighing_of_run() {
  if (compile_starts()) {
    kept_trial = {};
    ops_trial = {};
    timing_trial = {};
    cut_chains = {};
  }
  // A pass after the first begins as the request's first run did.
  if (pass_starts) weighing = {};
  cut_chains.follows = cut_chains.refused && cmp_chain_attempt == CMP_CHAINS_AS_BUILT_AGAIN;
  cut_chains.refused = false;
  kept_trial.repeats = kept_trial.restart;
  kept_trial.restart = false;
  ops_trial.repeats = ops_trial.restart;
  ops_trial.restart = false;
  timing_trial.repeats = timing_trial.restart;
  timing_trial.restart = false;
  if (cmp_settled_run_again == CMP_SETTLED_RUN_WITHOUT_CANCEL) weighing = usual_compile_start;
  if (cmp_settled_run_again == CMP_SETTLED_RUN_WITHOUT_SHARED_LOGIC) weighing = before_shared_logic_start;
  // The refused run with the step, once more after the runs without it:
  // the compile has run without the step, and does not again.
  if (cmp_settled_run_again == CMP_SETTLED_RUN_WITH_SOFTS) {
    weighing = softs_refused_start;
    softs.restarted = true;
    softs.refused_cells = 0;
    softs.shared_logic_found = shared_logic_found_without_softs;
  }
  if (kept_trial.repeats) weighing = kept_trial.start;
  if (ops_trial.repeats) weighing = ops_trial.from_cut ? cut_chains.start : ops_trial.start;
  if (timing_trial.repeats) weighing = timing_trial.start;
  mpp_parity_reads_kept = kept_trial.repeats && kept_trial.stage == kept_cells_trial::trial;
  run_start = weighing;
}

// The settled run once more: the trial (reading the kept parity cells) or
// the run back (as it ran).
int repeat_settled_run(kept_cells_trial::stage_t stage) {
  kept_trial.stage = stage;
  kept_trial.restart = true;
  return kAgainSettledRun;
}

// The settled run is placed (fits) or refused: the trial where this run's
// rebuild found parity cells pins read (22), 0 where the run stands.
int kept_trial_start(bool fits) {
  if (kept_trial.stage != kept_cells_trial::none || mpp_parity_kept_cells == 0 || !mpp_one_fixed_chip() ||
      !part_is_basalt())
    return 0;
  kept_trial.refused = !fits;
  kept_trial.cells = weighed_form_cells();
  kept_trial.start = run_start;
  return repeat_settled_run(kept_cells_trial::trial);
}

// In the trial, before the partition's checks: the run back where it takes
// no fewer logic cells than a settled run that fit, or more than a settled
// run that was refused (whose placement may still fail for another
// resource), or fails the checks, which the settled run passed (0: it goes
// on, and passes them again, and the weighings before placement, which let
// the settled run through, let it through too).
int kept_trial_no_fewer() {
  if (kept_trial.stage != kept_cells_trial::trial) return 0;
  const int cells = weighed_form_cells();
  const bool fewer = kept_trial.refused ? cells <= kept_trial.cells : cells < kept_trial.cells;
  if (!mpp_error_set && fewer && !first_checks_fail_held()) return 0;
  mpp_error_set = 0;
  return repeat_settled_run(kept_cells_trial::back);
}

// In the trial, once placed (fits) or refused: the run back where it is
// refused; where it fits it stands, the fitter's refusal going back.
int kept_trial_placed(bool fits) {
  if (kept_trial.stage != kept_cells_trial::trial) return 0;
  if (!fits || mpp_error_set) {
    mpp_error_set = 0;
    return repeat_settled_run(kept_cells_trial::back);
  }
  kept_trial.stage = kept_cells_trial::taken;
  return 0;
}

// Whether this run is the trial, placed in fewer cells than the settled
// run: it stands where the fitter takes it.
bool kept_trial_stands() { return kept_trial.repeats && kept_trial.stage == kept_cells_trial::taken; }

// The settled run once more: the trial without the operators' bit buffers
// or the run back (as it ran).
int repeat_for_operators(operators_trial::stage_t stage) {
  ops_trial.stage = stage;
  ops_trial.restart = true;
  return kAgainOperators;
}

bool operators_trial_runs() { return ops_trial.repeats && ops_trial.stage == operators_trial::trial; }

// The trial without the operators' bit buffers is refused (by the
// partition's checks, placement or the fitter on trial).  Where it ran
// from a settled run that follows cut chains refused too, the trial runs
// once more from the cut chains' run, from what that run started with
// (29); else, or after that one, the run back (26).
int operators_trial_refused() {
  if (ops_trial.cut_too && !ops_trial.from_cut) {
    ops_trial.from_cut = true;
    ops_trial.restart = true;
    return kAgainOperatorsCut;
  }
  ops_trial.from_cut = false;
  return repeat_for_operators(operators_trial::back);
}

// In the trial, before any weighing of this run: the run back where the
// partition's first checks or an error refuse it, or where the settled
// run fit and this one takes no fewer logic cells (0: it goes on to be
// placed).
int operators_trial_checked() {
  if (!operators_trial_runs()) return 0;
  if (!mpp_error_set && !first_checks_fail_held() &&
      (!ops_trial.fits || weighed_form_cells() < ops_trial.cells))
    return 0;
  mpp_error_set = 0;
  return operators_trial_refused();
}

// In the trial, once placed (fits) or refused: the run back where it is
// refused or where the settled run fit in no more logic cells; else it
// stands, the fitter's refusal going back.
int operators_trial_placed(bool fits) {
  if (!operators_trial_runs()) return 0;
  if (!fits || mpp_error_set || (ops_trial.fits && weighed_form_cells() >= ops_trial.cells)) {
    mpp_error_set = 0;
    return operators_trial_refused();
  }
  ops_trial.stage = operators_trial::taken;
  return 0;
}

// Whether this run is the trial without the operators' bit buffers, placed
// where the settled run was not, or in fewer cells.
bool operators_trial_stands() { return ops_trial.repeats && ops_trial.stage == operators_trial::taken; }

// The settled run once more: the trial with synthesis ignoring the timing
// requirements, or the run back (as it ran).
int repeat_without_timing(timing_off_trial::stage_t stage) {
  timing_trial.stage = stage;
  timing_trial.restart = true;
  return kAgainWithoutTiming;
}

bool timing_trial_runs() { return timing_trial.repeats && timing_trial.stage == timing_off_trial::trial; }

// In the trial, before any weighing of this run: the run back where an
// error or the partition's first checks refuse it (0: it goes on to be
// placed).
int timing_trial_checked() {
  if (!timing_trial_runs()) return 0;
  if (!mpp_error_set && !first_checks_fail_held()) return 0;
  mpp_error_set = 0;
  return repeat_without_timing(timing_off_trial::back);
}

// In the trial, once placed (fits) or refused: the run back where it is
// refused; where it fits it stands, the fitter's refusal going back.
int timing_trial_placed(bool fits) {
  if (!timing_trial_runs()) return 0;
  if (!fits || mpp_error_set) {
    mpp_error_set = 0;
    return repeat_without_timing(timing_off_trial::back);
  }
  timing_trial.stage = timing_off_trial::taken;
  return 0;
}

// Whether this run is the trial without the timing requirements, placed.
bool timing_trial_stands() { return timing_trial.repeats && timing_trial.stage == timing_off_trial::taken; }

// Whether this run is one of the trials of a settled run, placed: it
// stands as it is, where the fitter takes it.
bool trial_stands() { return kept_trial_stands() || operators_trial_stands() || timing_trial_stands(); }

void start_shared_logic_of_compile() {
  if (compile_starts()) shared_logic = {};
}

}  // namespace

int mpp_shared_logic_next(mpp_shared_logic_state* s, bool fits, int cells, int part_cells, int possible) {
  if (s->back) return 0;
  if (!s->with) {
    const bool near = !fits || cells * 4 >= part_cells * kNearPartSizeQuarters;
    if (!near || possible == 0) return 0;
    *s = {true, false, fits, cells};
    return kAgainSharedLogic;
  }
  // As many cells are no gain: the fitter may still take a cell more for
  // the buffers (two Basalt designs took 38 and 40 logic cells without
  // them, 39 and 41 with them, both placed in as many).
  const bool better = fits ? !s->fits || cells < s->cells : !s->fits && cells < s->cells;
  if (better) return 0;
  s->back = true;
  return kAgainSharedLogic;
}

namespace {

// Whether the design's pins are more than its one part has: no buffer
// makes them fewer.
bool pins_over_part() {
  int pins = 0;
  for (int cell = 1; cell <= mpp_cell_count; ++cell) pins += (mpp_cell[cell]->rdf_bits & RDFPIN) != 0;
  const mpp_capacity& cap = mpp_chip_of(1)->cap;
  return pins > cap.io_pins + cap.dedicated_inputs;
}

// The result of this run stands, placed (fits) or refused: where the
// compile may weigh deep logic kept as buffers, what mpp answers (0: it
// stands).  The runs with them start afresh, as a compile does.  A design
// placed with the buffers where it was placed without them is fitted on
// trial (fitter_refusal_back): placement is not the fitter's fit (a
// Slate design of every logic cell placed with them was refused for LAB
// A's 23 expanders of 16), and the fitter's refusal goes back.  A design
// refused for its pins is not weighed, nor one the partition's first
// checks refused (`checked`) with logic cells that fill less than three
// quarters of the part: another resource is what the part lacks.  The
// runs with the buffers start from the first run, with the SOFT-expander
// step, whatever run settled: where the refused run with the step stands
// against the runs without it, the deep logic their synthesis found
// counts too (31940573 on RG1164Q100: refused at 50 logic cells with the
// step, whose synthesis found none, 51 without it; with the logic the
// runs without it found kept as buffers, 45).
int shared_logic_end(bool fits, bool checked = false) {
  if (!mpp_one_fixed_chip() || !part_of_product_terms()) return 0;
  if (!fits && pins_over_part()) return 0;
  if (checked && design_logic_cells() * 4 < mpp_chip_of(1)->cap.mcells * 3) return 0;
  const bool with_before = shared_logic.with;
  const int possible = std::max(ls_shared_logic_buffers_possible, softs.shared_logic_found);
  const int again =
      mpp_shared_logic_next(&shared_logic, fits, design_logic_cells(), mpp_chip_of(1)->cap.mcells, possible);
  if (again != 0 && !with_before) before_shared_logic_start = run_start;
  if (again != 0) softs = {};
  return again;
}

// The compile without the rewrite of parities whose operands cancel (the
// usual one), where synthesis would have rewritten a tree in one of its
// runs (possible), and how it ended: whether it fit, and its logic cells.
// The compile with the rewrite is weighed against it.
struct cancel_runs {
  int attempt = CMP_CANCEL_OFF;
  bool possible = false;
  bool fits = false;
  int cells = 0;
};
cancel_runs cancel;

// A compile request's first run, and the first run of each of its
// compiles with or without the rewrite, start the runs of SOFT buffers as
// expanders afresh: each compile goes through them as a whole.
void start_cancel_of_compile() {
  if (compile_starts()) cancel = {};
  if (cancel.attempt != cmp_cancel_attempt) softs = {};
  cancel.attempt = cmp_cancel_attempt;
  if (cmp_cancel_attempt == CMP_CANCEL_OFF && ls_xor_cancel_trees_possible > 0) cancel.possible = true;
}

// The compile's outcome is settled: the design fits (fits) or its refusal
// stands.  Where the compile without the rewrite is refused, or fits in
// half its part or more, and ran a synthesis that would have rewritten a
// tree, it starts again from its first run with the rewrite (23), which
// changes how every form and the chains come out, so that the two
// compiles are weighed whole.  The partitioner's count is not the
// fitter's, and a compile with the rewrite of fewer cells may still fail
// the fit where the usual one passed (clockexp_dedicated63 on SL2064J68:
// the enable pin 'en1' found no pin), so where the usual compile was
// placed, the one with the rewrite is fitted on trial and the fitter's
// refusal goes back (fitter_refusal_back).  The compile with the
// rewrite stands where it fits and the first did not, or takes fewer
// logic cells in the same outcome; else the compile starts once more
// without it (23), and that one stands (0 after it): only its last run
// runs again, from what that run started with (start_weighing_of_run).  On a tie the usual
// compile is kept: the fitter may still add a cell to either
// (23521876 on BS1064J44: 39 logic cells in both, 40 once the one with
// the rewrite was fitted).  The rewrite saves
// cells in some designs (15104613 on BS1064J44: refused at 66 logic cells
// without it, 42 with it) and costs them in others, where the forms and
// the partitioner's rebuild do better with the trees as written.
int cancel_settled(bool fits) {
  if (!mpp_one_fixed_chip() || cmp_cancel_attempt == CMP_CANCEL_OFF_AGAIN) return 0;
  // Once deep logic kept as buffers is weighed (after this weighing, at a
  // refusal), the rewrite is not weighed again: both compiles of that
  // weighing take the rewrite as this one settled it.
  if (shared_logic.with) return 0;
  const int cells = design_logic_cells();
  if (cmp_cancel_attempt == CMP_CANCEL_OFF) {
    if (!cancel.possible || (fits && cells * 4 < mpp_chip_of(1)->cap.mcells * kNearPartSizeQuarters))
      return 0;
    cancel.fits = fits;
    cancel.cells = cells;
    usual_compile_start = run_start;
    return kAgainCancelOther;
  }
  const bool better = fits != cancel.fits ? fits : cells < cancel.cells;
  return better ? 0 : kAgainCancelOther;
}

// Whether the partition's first checks refuse the design for what the bits
// of its operators change, its expanders or the product terms its cells
// share, and for nothing the bits leave as they are (the form of an
// equation, a group of cells larger than the part, LAB inputs).  What the
// checks say is held, not shown.
bool first_checks_refuse_terms() {
  mpp_hold_messages(true);
  const bool others = mpp_cliques_fit_a_part() && mpp_partition_check_eqs() && mpp_partition_check_pia();
  const bool terms = mpp_partition_check_exp() && mpp_partition_check_pterm_share();
  mpp_hold_messages(false);
  mpp_error_set = 0;
  return others && !terms;
}

// The compile's outcome is settled, placed (fits) or refused (by the
// partition's first checks where `checked`): the trial without the bit
// buffers of sums and comparisons where a text design's netlist holds
// them and the design is refused for what they change, or fits near its
// part's size (26); 0 where the outcome stands.
int operators_trial_start(bool fits, bool checked) {
  if (ops_trial.stage != operators_trial::none || !cmp_netlist_holds_operators ||
      cmp_operators_attempt != CMP_OPERATORS_BUFFERED || !mpp_one_fixed_chip() || !part_of_product_terms())
    return 0;
  const int cells = weighed_form_cells();
  if (fits && cells * 4 < mpp_chip_of(1)->cap.mcells * kOperatorsNearQuarters) return 0;
  if (!fits && (pins_over_part() || (checked && !first_checks_refuse_terms()))) return 0;
  ops_trial.fits = fits;
  ops_trial.cells = cells;
  ops_trial.start = run_start;
  ops_trial.cut_too = !fits && cut_chains.follows;
  return repeat_for_operators(operators_trial::trial);
}

// The compile's outcome is settled, the design placed (fits) or its
// refusal about to stand: the weighings of whole compiles in turn, the
// SOFT-expander step's, the rewrite of parities that cancel, deep logic
// kept as buffers (`checked` as shared_logic_end takes it).  What mpp
// answers; 0 where the outcome stands.
int settled_next(bool fits, bool checked = false) {
  // The trial and the run back repeat a run whose weighings said it
  // stands; a trial refused here goes back to the settled run.
  if (timing_trial.repeats) {
    if (timing_trial.stage == timing_off_trial::trial) return repeat_without_timing(timing_off_trial::back);
    return 0;
  }
  if (kept_trial.repeats) {
    if (kept_trial.stage == kept_cells_trial::trial) return repeat_settled_run(kept_cells_trial::back);
    if (kept_trial.stage == kept_cells_trial::back) kept_trial.stage = kept_cells_trial::done;
    return 0;
  }
  if (const int again = fits ? softs_fit_back() : softs_refusal_back(); again != 0) return again;
  if (const int again = cancel_settled(fits); again != 0) return again;
  if (const int again = shared_logic_end(fits, checked); again != 0) return again;
  // The run back from the trial without the operators' bit buffers ends
  // as the settled run did; the trial that stands is not tried further.
  if (ops_trial.repeats && ops_trial.stage == operators_trial::back) ops_trial.stage = operators_trial::done;
  if (const int again = operators_trial_start(fits, checked); again != 0) return again;
  if (operators_trial_stands()) return 0;
  return checked ? 0 : kept_trial_start(fits);
}

// Whether a refusal of this run may still lead to the trial with synthesis
// ignoring the timing requirements: the design has them, is on one fixed
// look-up-table part and does not have more pins than the part, and the
// trial was not tried.
bool timing_trial_possible() {
  return timing_trial.stage == timing_off_trial::none && cmp_timing_attempt == CMP_TIMING_IN_SYNTHESIS &&
         cmp_get_options()->has_timing_requirements && mpp_one_fixed_chip() && !part_of_product_terms() &&
         !pins_over_part();
}

// The refusal of a design on its one fixed look-up-table part stands, by
// the partitioner's placement after every other weighing settled on it,
// or by the fitter after its recovery (dissolved cliques, the partition
// again) ran out: the trial where it is possible (27); 0 where the
// refusal stands.  The run back from the trial ends here too, once.
int timing_trial_start() {
  if (timing_trial.stage == timing_off_trial::back && timing_trial.repeats)
    timing_trial.stage = timing_off_trial::done;
  if (!timing_trial_possible()) return 0;
  timing_trial.start = run_start;
  return repeat_without_timing(timing_off_trial::trial);
}

// Where this run's partition stands from a compile weighed against one
// that was placed too (deep logic kept as buffers, or parities that
// cancel rewritten, in fewer logic cells), it stands only where the
// fitter takes it: the answer that starts the compile again without it
// where the fitter refuses it (25 without the buffers, 23 without the
// rewrite, 27 back to the timing-driven synthesis), 0 where the fitter's
// outcome stands.  The compile without the buffers may be the one with
// the rewrite, fitted on trial in its turn.
int fitter_refusal_back() {
  if (!mpp_one_fixed_chip()) return 0;
  if (timing_trial_stands()) return kAgainWithoutTiming;
  if (!part_of_product_terms()) return 0;
  if (operators_trial_stands()) return kAgainOperators;
  if (kept_trial_stands()) return kAgainSettledRun;
  if (shared_logic.with && !shared_logic.back && shared_logic.fits) return kAgainSharedLogic;
  if (cmp_cancel_attempt == CMP_CANCEL_ON && cancel.fits) return kAgainCancelOther;
  // The second pass, placed, stands only where the fitter takes it: the
  // first pass was refused, and runs once more where the fitter refuses
  // this one.  Its refusal by the partitioner was weighed already.
  if (passes.pass == CMP_SOFTS_PASS_BACK && passes.placed) return kAgainSoftsPass;
  return 0;
}

// The fitter without errors or a report, its messages neither shown nor
// kept (also where it stops the compile).
mpp_fit_result run_fitter_quietly(int chip, const char* path) {
  struct Quiet {
    Quiet() { fit_set_quiet(true); }
    ~Quiet() { fit_set_quiet(false); }
  } quiet;
  return run_fitter(chip, 0, 0, path);
}

// Whether this run's chip was fitted on trial already (once a run).
bool fitted_on_trial = false;

// What a fit left beside the chip's database records, taken away for the
// fit or the run that follows it: the fan-outs and chains it wrote into the
// names database (the next fit writes them again and finds none there: a
// Loom chain linked twice fails the names database's own check), its
// report, and the cells it added.
void forget_chip_fit(int chip, const char* report) {
  mpp_clear_names_db_fanout();
  std::remove(report);
  mpp_chip& c = chip_of(chip);
  c.fitter_added_cells = c.allocation_added_cells = 0;
}

// A partition that stands only where the fitter takes it is fitted first,
// quietly, without errors or a report.  Where the fitter refuses it, the
// chip's database goes back to what the partitioner made, and mpp_fit
// answers the start again (nothing reported).  Where it fits, the
// database goes back too, and the chip is fitted as usual with its
// messages; the fit is the same.  0: fit as usual.  Every record goes
// back as it was before the trial, not only the fields the chip's restore
// clears: a fit that succeeds also rewrites records the partition made (a
// Basalt design's cells had an equation slot pointed at the other
// constant and a record flag set), and the fit after that trial refused a
// design the trial had taken, for peripheral lines that 'oe0' could not
// reach.
int fit_on_trial(int chip, std::int32_t point, const char* path) {
  const int back = fitter_refusal_back();
  if (back == 0 || fitted_on_trial || mpp_stop_and_gen_rpt || mpp_stop_after_current_pass) return 0;
  fitted_on_trial = true;
  const db_snapshot partition = db_take_snapshot();
  const mpp_fit_result trial = run_fitter_quietly(chip, path);
  mpp_restore_database_part(point, chip);
  db_restore_snapshot(partition);
  forget_chip_fit(chip, path);
  if (trial.words[0] == 1) return 0;
  if (back == kAgainSharedLogic) shared_logic.back = true;
  if (back == kAgainSettledRun) return repeat_settled_run(kept_cells_trial::back);
  if (back == kAgainOperators) return operators_trial_refused();
  if (back == kAgainWithoutTiming) return repeat_without_timing(timing_off_trial::back);
  return back;
}

// A design refused with its parity operands as cells of their own (the
// usual buffers and every tree's) fits flattened: where the first run
// counted cascades, they run too before the flattened form stands (3),
// since a refusal of the flattened form would have gone on to them, and
// they may take fewer cells (a Basalt design took 58 logic cells
// flattened, 52 as cascades).  0: the flattened form stands.
int weigh_cascades_against_flattened() {
  if (parity_attempt != MPP_PARITY_FLATTENED || weighed_synthesis_cells > 0 || first_synthesis_cells == 0 ||
      refused_forms.cascades == 0 || cmp_chain_attempt == CMP_CHAINS_AS_BUILT_AGAIN || !mpp_one_fixed_chip())
    return 0;
  flattened_fit_cells = design_logic_cells();
  return 3;
}

// Whether this run is the cascades weighed against a flattened form that
// fit.
bool weighs_cascades_against_flattened() {
  return flattened_fit_cells > 0 && parity_attempt == MPP_PARITY_FIRST_AGAIN;
}

// The cascades weighed against the flattened form that fit, placed (fits)
// or refused: 13 back to the flattened form where they are refused or take
// no fewer logic cells, 0 where they stand.
int cascades_against_flattened(bool fits) {
  const int flattened = flattened_fit_cells;
  flattened_fit_cells = 0;
  return fits && design_logic_cells() < flattened ? 0 : 13;
}

}  // namespace

int mpp() {
  mdp_AdvanceMeter(0);
  fitted_on_trial = false;
  pass_starts = start_softs_pass();
  passes.placed = false;
  start_softs_of_compile();
  start_shared_logic_of_compile();
  start_cancel_of_compile();
  start_weighing_of_run();
  mpp_ok_to_report_status = 0;
  if (mpp_totmem != 0 || mpp_tot_alloc_calls != 0)
    mpp_internal(MPP_I_MEMORY_LEFT, kUnit, static_cast<int>(mpp_tot_alloc_calls), static_cast<int>(mpp_totmem));
  mpp_preprocess_database();
  if (mpp_missing_pass) return 0;
  mpp_clear_names_db_fanout();
  mpp_init();
  mpp_sort_parallel_expanders();
  if (mpp_missing_pass) return 0;
  if (mpp_cell_count == 0) mpp_fatal(MPP_F_NO_CELLS);
  if (mpp_error_set) mpp_error_set = mpp_ignore_necessary() ? 0 : 1;
  mpp_debug_dump_cell_list(1);
  bool failed = false;
  // A design the partitioner refused ends the compile with the errors that
  // say why: the fitter, handed chips that cannot hold it, would only add
  // errors of its own about cells that were never meant to fit.
  bool refused = false;
  if (const int back = operators_trial_checked(); back != 0) return back;
  if (const int back = timing_trial_checked(); back != 0) return back;
  // The trial without the timing requirements is placed as it is: it
  // stands where it fits, else goes back, and weighs no form of its own.
  const bool timing_trial = timing_trial_runs();
  if (!timing_trial && !mpp_error_set && mpp_flattened_design_refused()) {
    softs_refused(false);
    return weighed_synthesis_cells == 0 ? kept_form_back() : 3;
  }
  if (!timing_trial && !mpp_error_set && flattened_takes_no_fewer_cells()) return 3;
  if (const int back = kept_trial_no_fewer(); back != 0) return back;
  // The usual buffers without the step are placed whatever their cells:
  // whether they fit decides how the compile goes on.
  if (!timing_trial && !mpp_error_set && weighs_without_softs() && fails_first_checks(MPP_PARITY_CASCADES))
    return without_softs_refused();
  if (!timing_trial && !mpp_error_set && weighs_a_form() && !weighs_without_softs() &&
      (fails_first_checks(MPP_PARITY_CASCADES) || weighed_form_cells() >= forms.best_cells))
    return mpp_form_weighing_next(&forms, false, 0);
  if (!timing_trial && !mpp_error_set && ls_xor_operand_buffers_made > 0 && wider_design_refused()) {
    softs_refused(false);
    return 2;
  }
  if (!timing_trial && !mpp_error_set && weighs_cascades_against_flattened() && first_checks_fail_held())
    return cascades_against_flattened(false);
  if (!mpp_error_set) {
    if (const int again = timing_trial ? 0 : weigh_chains_before_first_checks(); again != 0) return again;
    // A clique larger than any part is refused before chips are added for it.
    if (mpp_cliques_fit_a_part() && mpp_partition_precheck()) {
      const bool placed = mpp_assign_all_cells();
      const bool over = placed && over_expanders_with_softs();
      const bool fits = placed && !over;
      if (const int back = kept_trial_placed(fits); back != 0) {
        mpp_forget_declined_reason();
        return back;
      }
      if (const int back = operators_trial_placed(fits); back != 0) {
        mpp_forget_declined_reason();
        return back;
      }
      if (const int back = timing_trial_placed(fits); back != 0) {
        mpp_forget_declined_reason();
        return back;
      }
      if (const int again = fits ? 0 : softs_refused(over); again != 0) {
        mpp_forget_declined_reason();
        return again;
      }
      if (!fits && weighs_without_softs()) {
        mpp_forget_declined_reason();
        return without_softs_refused();
      }
      if (weighs_cascades_against_flattened() && !operators_trial_stands() && !timing_trial_stands()) {
        if (const int back = cascades_against_flattened(fits); back != 0) {
          mpp_forget_declined_reason();
          return back;
        }
      }
      if (parity_attempt == MPP_PARITY_FIRST && cmp_chain_attempt == CMP_CHAINS_AS_BUILT) first_near_cells = 0;
      if (trial_stands()) {
        // The trial of the settled run, placed (in fewer cells): it
        // stands, as every weighing of that run said it does.
      } else if (weighs_a_form()) {
        // A form weighed against a first synthesis that fit: the next
        // form, or back to the one of fewest cells, or this one stands
        // (nothing reported).
        if (const int again = mpp_form_weighing_next(&forms, fits, weighed_form_cells()); again != 0) {
          mpp_forget_declined_reason();
          return again;
        }
      } else if (const int weighed = fits ? weigh_forms_of_first() : 0; weighed != 0) {
        // The first synthesis fits: the other forms of its parity
        // operands are tried too, and the one of fewest cells is compiled
        // (nothing reported).
        return weighed;
      }
      if (fits && !trial_stands() && weighs_flattened_synthesis()) {
        // The first synthesis fits: the flattened one is tried too, and
        // the one of fewer cells is compiled (nothing reported).
        weighed_synthesis_cells = mpp_macrocell_count;
        return 4;
      }
      if (fits && !trial_stands()) {
        if (const int again = weigh_cascades_against_flattened(); again != 0) return again;
        // The design's form for this part is settled: where its chains may
        // take fewer cells cut (or cut, they did no better), it is
        // synthesised again before it is fitted (nothing reported).
        if (const int again = weigh_chains(true); again != 0) return again;
        if (const int again = settled_next(true); again != 0) {
          mpp_forget_declined_reason();
          return again;
        }
      }
      if (!fits && parity_attempt == MPP_PARITY_FLATTENED && weighed_synthesis_cells > 0) {
        // Flattened, the design that fit does not: back to the first.
        mpp_forget_declined_reason();
        return 3;
      }
      if (!fits) {
        // One chip of a fixed part that may not grow: the design does not
        // fit the part, and the chip's fit for the report says what is
        // short ("The design needs 97 logic cells, but the part has 96");
        // the partitioner has nothing to add.
        const int next_form = refused_form_next();
        if (mpp_one_fixed_chip() && parity_attempt == MPP_PARITY_FIRST && refused_design_takes_wider()) {
          // On Basalt, and where they change the synthesis on Ridge and
          // Slate, the buffers for every XOR tree come first.  The first
          // synthesis's figures are kept for a refusal all the same.
          first_synthesis_cells = design_logic_cells();
          mpp_forget_declined_reason();
          return 5;
        }
        if (mpp_one_fixed_chip() && ls_xor_operand_buffers_made > 0 &&
            (parity_attempt == MPP_PARITY_FIRST || parity_attempt == MPP_PARITY_WIDER)) {
          // Synthesis kept operands of parities as cells of their own, and
          // such a cell costs a macrocell where the flattened logic may
          // have packed: the figures would be synthesis's, not the
          // design's.  The compile synthesises the design again without
          // them, before any message about this attempt's size.
          // The figures a refusal goes back to are the first synthesis's,
          // or on Ridge and Slate those of every tree's buffers where they
          // took fewer cells (the run back takes that form).
          if (parity_attempt == MPP_PARITY_FIRST) first_synthesis_cells = design_logic_cells();
          keep_wider_refused_cells();
          mpp_forget_declined_reason();
          return 2;
        }
        if (mpp_flattened_design_larger()) return kept_form_back();
        // The forms not tried yet that may fit (the cascades after the
        // flattened form), or the run back to the refused form of fewest
        // cells, come before any refusal stands.
        if (next_form != 0) {
          mpp_forget_declined_reason();
          return next_form;
        }
        // Refused in every form of its parity operands: the chains cut at
        // every bit may fit, or their refusal give smaller figures.
        if (const int again = weigh_chains(false); again != 0) {
          mpp_forget_declined_reason();
          return again;
        }
        if (const int again = settled_next(false); again != 0) {
          mpp_forget_declined_reason();
          return again;
        }
        // Last of all, once the refusal stands: the trial with synthesis
        // ignoring the timing requirements.
        if (const int again = timing_trial_start(); again != 0) {
          mpp_forget_declined_reason();
          return again;
        }
        if (const int again = softs_pass_refused(); again != 0) {
          mpp_forget_declined_reason();
          return again;
        }
        if (mpp_one_fixed_chip()) {
          mpp_forget_declined_reason();
        } else {
          mpp_cannot_partition();
          refused = true;
        }
        failed = true;
      }
    } else if (const int again = settled_next(false, true); again != 0) {
      mpp_forget_declined_reason();
      return again;
    } else if (const int next = softs_pass_refused(); next != 0) {
      mpp_forget_declined_reason();
      return next;
    } else {
      mpp_design_initial_placement(0);
      cmp_show_stop_status_button(1);
      failed = true;
      refused = true;
    }
    mpp_modify_database();
    mpp_verify_database(0);
    mpp_error_set = refused ? 1 : 0;
    passes.placed = !failed;
  }
  mdp_AdvanceMeter(100);
  mpp_next_chip_to_fit = mpp_get_next_chip_to_fit();
  mpp_skip_gen_errors = 0;
  mpp_gen_report = failed || mpp_stop_and_gen_rpt ? 1 : 0;
  mpp_advanced_part = 0;
  return mpp_error_set ? 0 : 1;
}

int mpp_repartition() {
  mdp_AdvanceMeter(0);
  for (int chip = 1; chip <= mpp_chips_used.count; ++chip) {
    mpp_chip& c = chip_of(chip);
    c.fitter_added_cells = c.allocation_added_cells = c.fit_status = 0;
    if (c.fit_queue_state != 2) c.fit_queue_state = 0;
  }
  int reduced = 0;
  if (mpp_next_chip_to_fit != 0) {
    reduced = mpp_reduce_resources(mpp_next_chip_to_fit, chip_of(mpp_next_chip_to_fit).reduce_mode);
  } else {
    mpp_clear_rpt_present_flag();
  }
  const bool partitioned = reduced != 1 && mpp_assign_all_cells() != 0;
  if (!partitioned) {
    mpp_cannot_partition();
    mpp_gen_report = 1;
    mpp_skip_gen_errors = 0;
  }
  mpp_modify_database();
  mpp_verify_database(0);
  mpp_error_set = 0;
  mdp_AdvanceMeter(100);
  mpp_next_chip_to_fit = mpp_get_next_chip_to_fit();
  mpp_advanced_part = 0;
  return 1;
}

void mpp_clear_rpt_present_flag() {
  for (int chip = 1; chip <= mpp_chips_used.count; ++chip) chip_of(chip).report_present = 0;
}

int mpp_fit() {
  std::optional<eh_held_messages> held;
  int r = 2;
  const std::int32_t point = db_get_last_record();
  int gen_errors = mpp_gen_report, gen_report = mpp_gen_report;
  mdp_AdvanceMeter(0);
  copy_lut_inputs_for_fit();
  skip_empty_chips();
  mpp_fit_result result{};
  const int chip = mpp_next_chip_to_fit;
  if (chip < 1 || chip > mpp_chips_used.count) {
    result.words[0] = 1;
  } else {
    char path[1025];
    chip_report_path(chip, path);
    if (!gen_errors) gen_errors = mpp_fit_should_gen_errors(chip);
    if (mpp_skip_gen_errors) gen_errors = 0;
    if (!gen_errors && key_nonzero("mpp_fitter_generate_errors")) gen_errors = 1;
    if (!gen_report && gen_errors && !mpp_other_chips_avail()) gen_report = 1;
    if (!gen_report && key_nonzero("mpp_fitter_generate_report")) gen_report = 1;
    mpp_chip& c = chip_of(chip);
    if (c.report_present && mpp_gen_report) {
      std::memcpy(result.words, c.fit_result, sizeof result.words);
    } else {
      std::remove(path);
      if (!gen_errors) gen_errors = c.force_errors_next;
      if (gen_errors && !gen_report && !mpp_stuff_left_to_ignore()) {
        mpp_debug(MPP_D_TEXT, "Fixed flow of control");
        gen_report = 1;
      }
      mpp_debug(MPP_D_FIT_START, c.part_name, gen_errors, gen_report, path);
      c.fit_status = 1;
      if (mpp_stop_and_gen_rpt) fit_set_stop_and_gen_rpt();
      if (mpp_stop_after_current_pass) fit_set_stop_after_current_attempt();
      // The chip's section is a temporary file from the moment the fitter
      // may start writing it: a compile stopped during the fit removes it.
      if (mpp_temp_files != nullptr && chip <= mpp_max_num_chips)
        std::snprintf(mpp_temp_files[chip - 1], 1025, "%s", path);
      if (const int back = fit_on_trial(chip, point, path); back != 0) return back;
      // Where the fitter's refusal may yet give way to the trial without
      // the timing requirements in synthesis, what the fit says is held
      // until the refusal is known to stand: a trial that fits shows none
      // of it, a refusal that stands shows it as the run back reports it.
      if (timing_trial_possible()) held.emplace();
      result = run_fitter(chip, gen_errors, gen_report, path);
    }
  }
  mdp_AdvanceMeter(100);
  r = mpp_gen_return_value(result, point, gen_errors);
  if (r == kAgainWithoutTiming) {
    // The fitter's refusal stands: the trial.  Its chip's database goes
    // back to what the partitioner made, as after a fit on trial, and the
    // fit's messages and report are dropped.
    if (held) eh_drop_held_messages();
    mpp_restore_database_part(point, chip);
    char path[1025];
    chip_report_path(chip, path);
    forget_chip_fit(chip, path);
    return r;
  }
  held.reset();
  if (r == 4) {
    mpp_clear_names_db_fanout();
    return 4;
  }
  if (r == 0) return 0;
  finish_run(r);
  return r;
}

int mpp_gen_return_value(const mpp_fit_result& result, std::int32_t point, int gen_errors) {
  const int entry_report = mpp_gen_report;
  const int answered = result.words[1];
  mpp_skip_gen_errors = 0;
  const int chip = mpp_next_chip_to_fit;
  const bool real = chip >= 1 && chip <= mpp_chips_used.count;
  int r = 3;
  if (real) {
    mpp_chip& c = chip_of(chip);
    std::memcpy(c.fit_result, result.words, sizeof c.fit_result);
    c.force_errors_next = 0;
    switch (result.words[0]) {
      case 1:
        c.fitted = 1;
        c.fit_status = 2;
        c.report_present = 1;
        if (result.words[2]) mpp_advanced_part = 1;
        c.fit_queue_state = 1;
        r = 3;
        break;
      case 2:
        r = mpp_gen_return_fit_fail(point, 2, gen_errors, answered);
        break;
      case 3:
        r = mpp_gen_return_fit_fail_user(point, gen_errors, answered);
        break;
      case 4:
        r = mpp_gen_return_fit_fail(point, 4, gen_errors, answered);
        break;
      default:
        mpp_internal(MPP_I_BAD_CASE, kUnit);
        r = 2;
    }
  }
  if (r == 0 && mpp_free_cells.count > 0 && real) {
    chip_of(chip).fit_queue_state = 2;
    mpp_next_chip_to_fit = 0;
    r = 4;
  }
  if (r == 2 && real) chip_of(chip).fit_queue_state = 1;
  if (r == 3 || r == 2) {
    const int next = mpp_get_next_chip_to_fit();
    if (next >= 1 && next <= mpp_chips_used.count) {
      mpp_next_chip_to_fit = next;
      r = 0;
    }
  }
  if (r == 3 && mpp_advanced_part) r = 1;
  if (r == 3 && mpp_gen_report) r = 2;
  // A chip whose fit failed with its errors shown has said why; "The design
  // cannot be partitioned" would name the wrong stage.
  const bool fitter_said_why = gen_errors && result.words[0] >= 2;
  if (mpp_gen_report != entry_report && !fitter_said_why &&
      (result.words[0] == 1 || result.words[2] || !gen_errors || answered))
    mpp_cannot_partition();
  if (r == 4) mpp_restore_database(mpp_last_db_record_id);
  if (key_on("FIT_ASSUME_GLOBAL_ROUTING") && r == 3) r = 2;
  return r;
}

int mpp_gen_return_fit_fail(std::int32_t point, int code, int gen_errors, int answered) {
  const int chip = mpp_next_chip_to_fit;
  mpp_chip& c = chip_of(chip);
  c.fitted = 0;
  c.fit_status = 3;
  if (!mpp_gen_report && (answered || !gen_errors) && !mpp_stop_after_current_pass)
    mpp_restore_database_part(point, chip);
  if (mpp_stop_and_gen_rpt || mpp_stop_after_current_pass || mpp_gen_report) {
    mpp_gen_report = 1;
    return 2;
  }
  if (dissolve_cliques(chip, [](const mpp_clique*, std::int32_t record) { return db_rec<db_clique>(record)->failed != 0; }))
    return 0;
  if (c.is_auto) {
    const int larger = mpp_auto_get_larger(chip);
    if (larger != 0 && mpp_auto_set_new_part(chip, larger)) return 0;
    c.no_larger_part = 1;
  }
  if (small_grid() && dissolve_cliques(chip, [](const mpp_clique* q, std::int32_t) { return q->lab_clique != 0; }))
    return 0;
  if (mpp_free_cells_in_chip(chip) && mpp_room_in_other_chips(chip)) {
    if (code == 2) {
      c.reduce_mode = 0;
    } else if (code == 4) {
      c.reduce_mode = 1;
    } else {
      mpp_internal(MPP_I_BAD_REQUEST, kUnit);
    }
    c.fit_queue_state = 2;
    return 4;
  }
  if (gen_errors && !answered) {
    if (const int again = timing_trial_start(); again != 0) return again;
    mpp_gen_report = 1;
    return 2;
  }
  if (!gen_errors) mpp_internal(MPP_I_BAD_REQUEST, kUnit);
  ignore_and_repartition(chip);
  return 4;
}

int mpp_gen_return_fit_fail_user(std::int32_t point, int gen_errors, int answered) {
  const int chip = mpp_next_chip_to_fit;
  mpp_chip& c = chip_of(chip);
  c.fitted = 0;
  c.fit_status = 3;
  if (!mpp_gen_report && (answered || !gen_errors)) mpp_restore_database_part(point, chip);
  if (mpp_gen_report || mpp_stop_after_current_pass) {
    mpp_gen_report = 1;
    return 2;
  }
  if (gen_errors) {
    if (!answered) {
      mpp_gen_report = 1;
      return 2;
    }
    ignore_and_repartition(chip);
    c.fit_queue_state = 2;
    return 4;
  }
  c.force_errors_next = 1;
  for (int k = 0; k < c.cells.count; ++k) {
    if (!mpp_user_assign_will_be_ignored(c.cells.items[k], chip)) continue;
    mpp_ignore_user_assignments(nullptr, chip, 1);
    break;
  }
  return 0;
}

// The fitter has told why the chip does not fit; "The design cannot be
// partitioned" would name the wrong stage.  A reason the partitioner noted
// (what it declined to ignore) is still shown.
void mpp_fit_failed_gen_rpt_error() { mpp_show_declined_reason(); }

void mpp_set_mpp_gen_report() {
  mpp_gen_report = 1;
  mpp_stop_and_gen_rpt = 1;
}

// --- The end of the run ------------------------------------------------------------------------------------------

void mpp_gen_unused_input_warnings() {
  for (int cell = 1; cell <= mpp_cell_count; ++cell) {
    const mpp_assign_list& list = mpp_cell[cell]->input_assign;
    for (int k = 0; k < list.count; ++k) {
      if (list.rdf_ids[k] != 0 || list.assign_ids[k] == 0) continue;
      const int chip = list.chips[k];
      const char* chip_name = chip >= 1 && chip <= mpp_chips_used.count ? chip_of(chip).pof_name : "";
      mpp_locate(list.assign_ids[k], list.assign_index[k]);
      mpp_warning_locate(list.assign_ids[k], list.assign_index[k], 0, MPP_W_INPUT_NO_PIN, mpp_cell_name(cell),
                         chip_name);
    }
  }
}

void mpp_gen_auto_part_infos() {
  for (int chip = 1; chip <= mpp_chips_used.count; ++chip) {
    const mpp_chip& c = chip_of(chip);
    if (!c.is_auto || c.cells.count == 0) continue;
    mpp_info(c.fit_result[0] == 1 ? MPP_M_AUTO_PART_FITTED : MPP_M_AUTO_PART_NOT_FITTED, c.pof_name, c.part_name);
  }
}

void mpp_slate_c_remove_dummy_cells() {
  // The placeholder cells belong to the largest Slate device in its
  // 192-pin package: a Slate part whose package has 192 pins.
  int parts = 0;
  for (std::int32_t p = db_find_next_record(0, DBRT_PART); p != 0; p = db_find_next_record(p, DBRT_PART)) {
    const char* name = db_rec<db_part>(p)->part_name;
    if (ge_family_of_family_name(name) != 2) continue;
    ddf device{};
    ge_open_ddf(&device, name);
    if (device.pkg_pin_count == 192) ++parts;
    ge_close_ddf(&device);
  }
  if (parts == 0 || !key_on("FIT_AVOID_SPECIFIED_SLATE_C_CELLS")) return;
  int emptied = 0;
  for (std::int32_t r = db_find_next_record(0, DBRT_RDF); r != 0; r = db_find_next_record(r, DBRT_RDF)) {
    db_rdf* x = mpp_rdf(r);
    if (!(x->mode_bits & DB_RDF_IS_EMPTY) || x->borrower != 0 || x->lender != 0) continue;
    x->rdf_bits = 0;
    ++emptied;
  }
  if (emptied != 24 * parts) mpp_internal(MPP_I_DUMMY_CELLS, kUnit);
}

void mpp_concatinate_report() {
  char report[1025], project[1025];
  const char* design = ge_get_design_name();
  char ext[16];
  std::snprintf(ext, sizeof ext, ".%s", ge_get_file_ext(8) != nullptr ? ge_get_file_ext(8) : "rpt");
  ge_get_src_path(report, design != nullptr ? design : "", ext);
  ge_get_src_path(project, design != nullptr ? design : "", ".R00");
  // The chips' sections are appended to the project part, which replaces
  // the report only when complete: a failure keeps the old report.
  std::FILE* out = std::fopen(project, "a");
  if (out == nullptr) mpp_fatal(kWriteFailed, report);
  if (out == nullptr) return;
  mpp_vbuf2 = static_cast<char*>(ge_alloc(kBlock));
  if (mpp_vbuf2 != nullptr) std::setvbuf(out, mpp_vbuf2, _IOFBF, kBlock);
  mpp_current_open_file_handle1 = out;
  mpp_current_open_file_name1 = mpp_calloc_of<char>(static_cast<long>(std::strlen(project)) + 1);
  if (mpp_current_open_file_name1 != nullptr) std::strcpy(mpp_current_open_file_name1, project);
  mpp_read_buf = static_cast<char*>(ge_alloc(kBlock));
  bool ok = mpp_read_buf != nullptr;
  for (int chip = 1; chip <= mpp_chips_used.count && ok; ++chip) {
    char path[1025];
    chip_report_path(chip, path);
    std::FILE* in = std::fopen(path, "rb");
    if (in == nullptr) continue;
    mpp_current_open_file_handle2 = in;
    std::size_t n = 0;
    while ((n = std::fread(mpp_read_buf, 1, kBlock, in)) > 0) {
      if (std::fwrite(mpp_read_buf, 1, n, out) != n) ok = false;
      mdp_AdvanceClock();
    }
    std::fclose(in);
    mpp_current_open_file_handle2 = nullptr;
    std::remove(path);
  }
  ok = ok && std::ferror(out) == 0;
  ok = std::fclose(out) == 0 && ok;
  mpp_current_open_file_handle1 = nullptr;
  ge_free_alloc_ptr(reinterpret_cast<void**>(&mpp_vbuf2));
  ge_free_alloc_ptr(reinterpret_cast<void**>(&mpp_read_buf));
  ok = ok && mw_put_file(project, report) == 0;
  if (!ok) mpp_fatal(kWriteFailed, report);
  mpp_free_func(&mpp_current_open_file_name1);
  mdp_PrintRptFile();
}

void mpp_delete_temp_files() {
  if (mpp_temp_files != nullptr)
    for (int k = 0; k < mpp_max_num_chips; ++k)
      if (mpp_temp_files[k] != nullptr && mpp_temp_files[k][0] != '\0') {
        std::remove(mpp_temp_files[k]);
        mpp_temp_files[k][0] = '\0';
      }
  for (std::FILE** handle : {&mpp_current_open_file_handle1, &mpp_current_open_file_handle2}) {
    if (*handle != nullptr) std::fclose(*handle);
    *handle = nullptr;
  }
  for (char** name : {&mpp_current_open_file_name1, &mpp_current_open_file_name2}) {
    if (*name != nullptr) std::remove(*name);
    mpp_free_func(name);
  }
  ge_free_alloc_ptr(reinterpret_cast<void**>(&mpp_vbuf1));
  ge_free_alloc_ptr(reinterpret_cast<void**>(&mpp_vbuf2));
  ge_free_alloc_ptr(reinterpret_cast<void**>(&mpp_read_buf));
}

void mpp_cleanup() {
  mpp_delete_temp_files();
  mpp_cleanup_fit_file();
  mpp_regpk_cleanup();
  mpp_free_all_memory();
  pta_end();
  mux_clean_up();
  mpp_gen_report = mpp_stop_after_current_pass = mpp_stop_and_gen_rpt = 0;
  mpp_next_chip_to_fit = 0;
}
