// Product-term allocation groups.  On parts where a macrocell can take
// product terms from its neighbours, a cell that needs more terms than one
// macrocell has (a borrower) heads a chain of adjacent macrocells that lend
// it theirs; the chain's last link may be a real cell that needs few terms
// (a lender), the others are empty macrocells.  This file chooses a lender
// for each borrower by a greedy matching on a pair metric under the rules
// that user pins, turbo settings, fan-in, interconnect, expanders, output
// patterns and peripheral signals impose, writes the chains into the
// database (empty logic cells for the empty links) and takes them out again.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <tuple>
#include <vector>

#include "cmpw/cmp.h"
#include "fitter/fit_internal.h"
#include "genlib/ge_devname.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_part.h"

// count_records turns cells into borrower and lender records, build_pair_tables gives each
// borrower one pair slot per lender, and the legality test fills the slot that metric_of and
// pair_up later read. fit_create_pterm_alloc_groups runs the steps in a fixed order: records, user
// pins, pair tables, pinned borrowers, matching, then either write_chains or forget_pairing.
// Records refer to one another by index, so neither vector may be resized or sorted between the
// pair tables and the writing of the chains. Committed links exist twice, in the cells and in the
// database records, and fit_grp_undo_borrow_lender clears the database side.
int fit_grp_max_total_cells = 0, fit_grp_unavail_exp_per_empty = 0, fit_grp_num_packed = 0,
    fit_grp_force_unpacked = 0, fit_grp_next_empty_cell = 0;
std::vector<fit_grp_borrower_rec> fit_grp_borrower;
std::vector<fit_grp_lender_rec> fit_grp_lender;
// Copies of the two vectors' sizes, set at the end of count_records and zeroed together with the
// vectors in fit_grp_cleanup.
int fit_grp_number_of_borrowers = 0, fit_grp_number_of_lenders = 0;
// An empty null-terminated list that the empty links share for their four fan-in and fan-out
// lists, so a walk over them stops at once. It is static storage and must not be written to or
// freed on behalf of one link.
fit_cell* fit_grp_null_iolist[1] = {nullptr};
std::int32_t fit_grp_null_shrlst[1] = {0};

namespace {

// Partner states lie below zero, so partner >= 0 means a real index. kUnpaired can still be
// matched, kNoLender marks a borrower whose terms fill whole macrocells, and kNoneLegal marks a
// cell the matching has given up on. write_chains ends the chain of a kUnpaired or kNoneLegal
// borrower with an empty link.
constexpr int kUnpaired = -1, kNoLender = -2, kNoneLegal = -3;
constexpr std::int32_t kEmptyLinkLine = 35;  // the mark of the empty links the chains are written with

const ddf_hdr& H() { return fit_hdr(); }

// The result must stay 0 or 1: the legality test uses it as one bit of a mask, bit 0 for the head
// of the chain and a higher bit for the lender.
int pin_kind(const fit_cell* c) { return ((c->rdfbits & RDFOUT) || (c->cell_flags & FIT_CELL_OE_SOURCE)) ? 1 : 0; }

int terms_of(const fit_cell* c) { return fit_rdf(c->rdf_id)->pterms_required; }

bool candidate(const fit_cell* c) { return (c->rdfbits & RDFMC) && !fit_is_packed(c) && c->packed_dual == nullptr; }

// A userpin of 0 means the user gave no pin. Pairs pinned at both ends skip the fan-in sharing
// threshold and the periphery test, may differ in turbo setting, and are paired as soon as they
// prove legal.
bool pinned(const fit_grp_borrower_rec& b, const fit_grp_lender_rec& l) {
  return b.cell->userpin != 0 && l.cell->userpin != 0;
}

// Takes the smaller of the header's row count and the size of the loaded table, so find_row stays
// inside the table when the two differ. Without a table there are no rows and each lookup fails.
int grp_rows() { return fit_ddf.grp_tab != nullptr ? std::min<int>(H().PTAllocRows, fit_ddf.grp_count) : 0; }

// The first allocation row of a chain length and pin-kind mask (with a
// positive count when asked); -1 none.
int find_row(int length, int mask, bool counted) {
  for (int k = 0; k < grp_rows(); ++k) {
    const ddf_grp& g = fit_ddf.grp_tab[k];
    if (g.chain_length == length && g.pin_kind_mask == mask && (!counted || g.count > 0)) return k;
  }
  return -1;
}

// The cell holding a chain position: its macrocell's cell, else the pin's
// (an input cell counts only when inputs_count is set).
fit_cell* holder_of(int vpin, bool inputs_count) {
  // The macrocell number is range-checked before it indexes mc_used; a position with no macrocell,
  // or a free one, falls through to the pin. A pure input cell there is normally ignored because
  // it occupies the pin and not the macrocell.
  const int mc = fit_vp(vpin).mc;
  if (mc > 0 && mc <= H().TotalMC && mc_used[mc] != nullptr) return mc_used[mc];
  fit_cell* c = io_used[vpin];
  if (c != nullptr && !inputs_count && (c->rdfbits & RDFINP) && !(c->rdfbits & RDFMC)) return nullptr;
  return c;
}

// Merges the two fan-in lists in one pass, which works only if both are in ascending
// secondary_index order. Signals found in both count once as shared, the rest as distinct, so the
// sum is the fan-in of the combined pair. Lists {2,5,9} and {5,7} give shared 1 (signal 5) and
// distinct 3 (2, 7, 9).
int merge_count_fanin(const fit_cell* a, const fit_cell* b, int* distinct) {
  std::vector<int> x, y;
  for (fit_cell** p = a->ilist; p != nullptr && *p != nullptr; ++p) x.push_back((*p)->secondary_index);
  for (fit_cell** p = b->ilist; p != nullptr && *p != nullptr; ++p) y.push_back((*p)->secondary_index);
  std::size_t i = 0, j = 0;
  int shared = 0;
  *distinct = 0;
  while (i < x.size() || j < y.size()) {
    if (i < x.size() && j < y.size() && x[i] == y[j]) {
      ++shared;
      ++i;
      ++j;
    } else if (j >= y.size() || (i < x.size() && x[i] < y[j])) {
      ++*distinct;
      ++i;
    } else {
      ++*distinct;
      ++j;
    }
  }
  return shared;
}

void report_missing_pattern(const fit_cell* c, int t) {
  fit_vdebug("Pattern not found for '%s' pt=%d", c->name, t);
  fit_internal(FIT_I_UNEXPECTED, fit_source_name(__FILE__), __LINE__);
}

void count_records() {
  fit_grp_borrower.clear();
  fit_grp_lender.clear();
  const int per = H().PTPerMC;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    fit_cell* c = *p;
    if (!candidate(c)) continue;
    const int t = terms_of(c);
    if (t > per) {
      fit_grp_borrower_rec b{};
      b.cell = c;
      // With 5 terms per macrocell, a cell of 12 terms gets remainder 2, full_extra 1 and k 3: the
      // head, one link used in full and a last link that must supply 2 terms. A cell of 10 terms
      // gets remainder 0, full_extra 1 and k 2, so its one link is used in full.
      b.remainder = t % per;
      b.full_extra = (t - per) / per;
      b.k = (t + per - 1) / per;
      // With no remainder the last link is used in full too, and a real cell with terms of its own
      // could not give that much; such a borrower is kept out of the matching.
      b.partner = t % per == 0 ? kNoLender : kUnpaired;
      const int row = find_row(b.k, pin_kind(c), false);
      // The row is looked up here for the head alone, as if the borrower will have empty links
      // only; pair_up replaces these values when a lender is found. The borrower is recorded even
      // when no row fits, after the internal error is reported.
      if (row < 0) {
        report_missing_pattern(c, t);
      } else {
        c->min_opin = fit_ddf.grp_tab[row].min_out_pins;
        c->max_opin = fit_ddf.grp_tab[row].max_out_pins;
        c->output_pattern = row;
      }
      fit_grp_borrower.push_back(std::move(b));
    } else if (!fit_grp_force_unpacked && t < per && !(c->cell_flags & FIT_CELL_OE_SOURCE)) {
      // The limit starts at the longest chain the part allows and is lowered only by
      // limit_lender_beyond. A cell using exactly a macrocell's worth of terms becomes neither
      // borrower nor lender.
      fit_grp_lender.push_back(fit_grp_lender_rec{c, per - t, fit_grp_max_total_cells, kUnpaired});
    }
  }
  fit_grp_number_of_borrowers = static_cast<int>(fit_grp_borrower.size());
  fit_grp_number_of_lenders = static_cast<int>(fit_grp_lender.size());
}

// Needs both vectors complete, since slot l of each borrower belongs to lender l. The fan-in
// counts are computed once here and reused by the legality test and the metric.
void build_pair_tables() {
  for (fit_grp_borrower_rec& b : fit_grp_borrower) {
    b.pairs.assign(fit_grp_lender.size(), fit_grp_pair{});
    for (std::size_t l = 0; l < fit_grp_lender.size(); ++l) {
      fit_grp_pair& pair = b.pairs[l];
      pair.shared = merge_count_fanin(b.cell, fit_grp_lender[l].cell, &pair.distinct);
    }
  }
}

int macrocells_needed() {
  int n = 0;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
    if ((*p)->mcells_needed != 0 && !fit_is_packed(*p)) ++n;
  return n;
}

// Expects the pair slot to hold the row and pin limits that fit_grp_is_pair_legal stores.
// Repeating an existing pairing changes nothing, so fit_grp_num_packed counts a pair once; a clash
// with another partner is reported as an internal error and leaves both records as they were.
void pair_up(int b, int l) {
  fit_grp_borrower_rec& B = fit_grp_borrower[static_cast<std::size_t>(b)];
  fit_grp_lender_rec& L = fit_grp_lender[static_cast<std::size_t>(l)];
  if ((B.partner >= 0 && B.partner != l) || (L.partner >= 0 && L.partner != b)) {
    fit_internal(FIT_I_UNEXPECTED, fit_source_name(__FILE__), __LINE__);
    return;
  }
  if (B.partner == l) return;
  B.partner = l;
  L.partner = b;
  const fit_grp_pair& pair = B.pairs[static_cast<std::size_t>(l)];
  B.cell->min_opin = pair.min_opin;
  B.cell->max_opin = pair.max_opin;
  B.cell->output_pattern = pair.row;
  // The borrower now carries the output pattern and pin limits for the whole chain, so the
  // lender's own are cleared to keep them from being counted twice.
  L.cell->min_opin = L.cell->max_opin = 0;
  L.cell->output_pattern = -1;
  ++fit_grp_num_packed;
}

int lender_index_of(const fit_cell* c) {
  for (std::size_t l = 0; l < fit_grp_lender.size(); ++l)
    if (fit_grp_lender[l].cell == c) return static_cast<int>(l);
  return -1;
}

bool insertion_possible(int flag) {
  const int family = cmp_get_options()->family;
  return flag && (fit_mask_any(0x2000000 | 0x40000000) || family == 1 || family == 2);
}

// A broken chain or a conflict at a borrower's pin: the cell is repaired or
// the user is told; the result of this borrower.
int resolve_chain(fit_grp_borrower_rec& b, int commit, const fit_cell* other) {
  // The remedies are tried in order: insert a logic cell before the borrower, else give up its pin
  // if that is allowed, else report to the user. Without commit the first and last-resort repairs
  // only answer FIT_GOOD and change nothing, but the user error is still issued.
  if (insertion_possible(fit_auto_lcell_insertion)) {
    if (!commit) return FIT_GOOD;
    fit_qls_insert_lcell_before(b.cell->rdf_id);
    return FIT_REBUILD;
  }
  if (!insertion_possible(fit_ignore_minimal_pins)) {
    char pin[64], other_pin[64];
    fit_pin_mc_name(pin, b.cell->userpin);
    if (other == nullptr) {
      fit_locate_pin_assignment(b.cell);
      fit_msg(FIT_E_CHAIN_NO_ROOM, b.cell->name, pin);
    } else {
      fit_pin_mc_name(other_pin, other->userpin != 0 ? other->userpin : other->pin);
      fit_locate_pin_assignment(other);
      fit_locate_pin_assignment(b.cell);
      fit_msg(FIT_E_CHAIN_PIN_TAKEN, other->name, other_pin, b.cell->name, pin);
    }
    return FIT_USER;
  }
  if (!commit) return FIT_GOOD;
  fit_rdf(b.cell->rdf_id)->mode_bits |= FIT_RDF_PIN_IGNORED;
  fit_vdebug("Ignored pin assignment on '%s'", b.cell->name);
  return FIT_REBUILD;
}

// FIT_USER outranks FIT_REBUILD, which outranks an earlier good result; a later good result does
// not erase an earlier FIT_REBUILD.
int merge_pin_result(int r, int q) {
  if (r == FIT_USER || q == FIT_USER) return FIT_USER;
  return q == FIT_REBUILD ? FIT_REBUILD : r;
}

// Positions beyond a chain: a lender there may end no chain longer than
// its distance.
void limit_lender_beyond(int vpin) {
  // Starts from the last position of the pinned chain and stops at the first occupied one, lender
  // or not. A lender found at distance 2 has one free position between itself and the chain, so it
  // can end a chain of 2 cells but not one of 3.
  for (int position = 1; position < fit_grp_max_total_cells; ++position) {
    vpin = fit_vp(vpin).lender_vpin;
    if (vpin <= 0) return;
    fit_cell* o = holder_of(vpin, false);
    if (o == nullptr) continue;
    const int l = lender_index_of(o);
    if (l >= 0) fit_grp_lender[static_cast<std::size_t>(l)].limit = position;
    return;
  }
}

// Walks the k - 1 positions after the borrower's pin. The last one may hold a lender that can
// legally pair with this borrower; any other occupant breaks the chain. For a lender that is
// itself pinned, the legality call also makes the pairing.
int check_borrower_pin(int b, int commit) {
  fit_grp_borrower_rec& B = fit_grp_borrower[static_cast<std::size_t>(b)];
  int result = FIT_GOOD;
  int vpin = B.cell->userpin;
  for (int step = 1; step < B.k; ++step) {
    const int next = fit_vp(vpin).lender_vpin;
    if (next <= 0) return merge_pin_result(result, resolve_chain(B, commit, nullptr));
    vpin = next;
    fit_cell* o = holder_of(vpin, false);
    if (o == nullptr || o == B.cell) continue;
    const bool last = step == B.k - 1;
    const int l = lender_index_of(o);
    if (last && B.partner != kNoLender && l >= 0 && fit_grp_is_pair_legal(b, l, 1)) continue;
    const int q = resolve_chain(B, commit, o);
    result = merge_pin_result(result, q);
    // After a user error the walk goes on, so further conflicts of the same borrower are reported
    // in the same run. With any other outcome it stops, as a repair makes the rest of this walk
    // obsolete.
    if (q != FIT_USER) return result;
  }
  limit_lender_beyond(vpin);
  return result;
}

// Whether a lender feeds the periphery (and so keeps its macrocell).
bool feeds_periphery(const fit_cell* c) {
  if (fit_mask_any(0x80000) && fit_bme_signal_feeds_periph(c)) return true;
  for (fit_cell** o = c->olist; o != nullptr && *o != nullptr; ++o)
    if (fit_is_pin_cell(*o)) return true;
  return false;
}

// Same turbo setting, or a pinned pair whose slow cells are made fast.
bool turbo_agrees(const fit_grp_borrower_rec& b, const fit_grp_lender_rec& l) {
  db_rdf* rb = fit_rdf(b.cell->rdf_id);
  db_rdf* rl = fit_rdf(l.cell->rdf_id);
  // Only a pair pinned at both ends gets past a difference. The bits are changed and the warning
  // is issued only while fit_print_flag is 1; otherwise the answer is still yes but the database
  // is untouched.
  if ((rb->mode_bits & DB_RDF_TURBO_BIT) == (rl->mode_bits & DB_RDF_TURBO_BIT)) return true;
  if (!pinned(b, l)) return false;
  if (fit_print_flag == 1) {
    for (auto [slow, other, r] : {std::tuple{b.cell, l.cell, rb}, std::tuple{l.cell, b.cell, rl}}) {
      if (r->mode_bits & DB_RDF_TURBO_BIT) continue;
      r->mode_bits |= DB_RDF_TURBO_BIT;
      fit_locate_pin_assignment(slow);
      fit_locate_pin_assignment(other);
      fit_msg(FIT_W_TURBO_SWITCHED_ON, slow->name, other->name);
    }
  }
  return true;
}

// Adds a fixed loss per chain cell to the expanders the two cells use. If 2 are lost per cell, a
// chain of 3 adds 6.
int pair_expanders(const fit_grp_borrower_rec& b, const fit_grp_lender_rec& l) {
  return fit_expanders_in_cell_pair(b.cell, l.cell) + b.k * fit_grp_unavail_exp_per_empty;
}

// Uses pair.count, so the legality test must have filled the slot first. With no cliques, 3 shared
// and 2 distinct signals, count 10, spare 3 against remainder 2 and 1 expander, the value is 60 +
// 40 - 50 - 40 - 4 = 6. A common clique adds 1000, and a lender from a different clique costs 500,
// so cliques usually outweigh the other terms.
int metric_of(const fit_grp_borrower_rec& b, const fit_grp_lender_rec& l, const fit_grp_pair& pair) {
  const std::int32_t bc = b.cell->clique_id, lc = l.cell->clique_id;
  return 1000 * (bc != 0 && bc == lc ? 1 : 0) + 20 * pair.shared + 4 * pair.count -
         500 * (lc != 0 && lc != bc ? 1 : 0) - 50 * (l.spare - b.remainder) - 20 * pair.distinct -
         4 * pair_expanders(b, l);
}

bool has_legal_partner_of_borrower(const fit_grp_borrower_rec& b) {
  for (std::size_t l = 0; l < fit_grp_lender.size(); ++l)
    if (fit_grp_lender[l].partner == kUnpaired && b.pairs[l].legal) return true;
  return false;
}

bool has_legal_partner_of_lender(std::size_t l) {
  for (const fit_grp_borrower_rec& b : fit_grp_borrower)
    if (b.partner == kUnpaired && b.pairs[l].legal) return true;
  return false;
}

// One round of the matching: marks the cells left without a legal partner
// and pairs the best remaining pair; false when nothing is left to pair.
bool pair_best() {
  // Cells whose legal partners have all been taken are retired first. Legality itself is not
  // tested again between rounds; only the partner states change.
  for (std::size_t l = 0; l < fit_grp_lender.size(); ++l)
    if (fit_grp_lender[l].partner == kUnpaired && !has_legal_partner_of_lender(l)) fit_grp_lender[l].partner = kNoneLegal;
  for (fit_grp_borrower_rec& b : fit_grp_borrower)
    if (b.partner == kUnpaired && !has_legal_partner_of_borrower(b)) b.partner = kNoneLegal;
  int best_b = -1, best_l = -1, best = 0;
  for (std::size_t b = 0; b < fit_grp_borrower.size(); ++b) {
    const fit_grp_borrower_rec& B = fit_grp_borrower[b];
    if (B.partner != kUnpaired) continue;
    for (std::size_t l = 0; l < fit_grp_lender.size(); ++l) {
      if (fit_grp_lender[l].partner != kUnpaired || !B.pairs[l].legal) continue;
      // The strict comparison lets the earliest pair win a tie, which keeps the result dependent
      // on list order alone. The best_b test admits a first pair with a negative metric.
      if (best_b < 0 || B.pairs[l].metric > best) {
        best_b = static_cast<int>(b);
        best_l = static_cast<int>(l);
        best = B.pairs[l].metric;
      }
    }
  }
  if (best_b < 0) return false;
  pair_up(best_b, best_l);
  return true;
}

fit_cell* new_empty_link() {
  const std::int32_t id = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
  if (id == 0) return nullptr;
  db_rdf* r = fit_rdf(id);
  r->rdf_bits = RDFMC | RDFCOM;
  r->part = fit_part_record_id;
  // This mark, together with the empty bit and the exact rdf_bits set above, is how
  // fit_grp_undo_borrow_lender recognises a record it may free. Change them in both places or old
  // links stay in the database.
  fit_rdf_line(r) = kEmptyLinkLine;
  r->mode_bits |= DB_RDF_IS_EMPTY;
  // Taken before the cell is appended, so it is the position the cell will have in
  // Single_Cell_List.
  const int index = fit_list_length(Single_Cell_List);
  fit_cell* c = fit_malloc_and_init_cell(index, id);
  if (c == nullptr) return nullptr;
  c->output_pattern = -1;
  c->ilist = c->olist = c->direct_ilist = c->direct_olist = fit_grp_null_iolist;
  c->shared_exps = fit_grp_null_shrlst;
  c->bad_mux_lab_list = static_cast<std::int32_t*>(fit_mem_alloc(sizeof(std::int32_t)));
  c->saved_bad_mux_lab_list = static_cast<std::int32_t*>(fit_mem_alloc(sizeof(std::int32_t)));
  c->name = "";
  c->cell_flags |= FIT_CELL_IS_EMPTY;
  if (fit_is_basalt()) {
    // The engine numbered the cells when it built its model; a link joins
    // the list at its end and takes the next number.
    c->bme = static_cast<fit_bme_cell*>(fit_alloc(sizeof(fit_bme_cell)));
    if (c->bme != nullptr) c->bme->cell_number = index + 1;
  }
  fit_append_cell(c);
  return c;
}

// Ties two neighbours in both directions, in the cells and in their records. The link takes the
// turbo setting of the chain's head, so one chain never mixes settings.
void link_cells(fit_cell* earlier, fit_cell* link, const db_rdf* borrower) {
  fit_rdf_set_turbo(fit_rdf(link->rdf_id), (borrower->mode_bits & DB_RDF_TURBO_BIT) ? 1 : 0);
  earlier->lender = link;
  fit_rdf(earlier->rdf_id)->lender = link->rdf_id;
  link->borrower = earlier;
  fit_rdf(link->rdf_id)->borrower = earlier->rdf_id;
}

int write_chains() {
  int empties = 0;
  // Counts the empty links over all chains. For 12 terms at 5 per macrocell this is 2 without a
  // lender and 1 with one, which matches the k - 1 positions filled below.
  for (const fit_grp_borrower_rec& b : fit_grp_borrower)
    empties += b.full_extra + (b.partner == kUnpaired || b.partner == kNoneLegal ? 1 : 0);
  std::vector<fit_cell*> links;
  fit_grp_next_empty_cell = fit_list_length(Single_Cell_List);
  for (int k = 0; k < empties; ++k) {
    fit_cell* c = new_empty_link();
    if (c == nullptr) return FIT_BAD;
    links.push_back(c);
  }
  std::size_t next = 0;
  for (const fit_grp_borrower_rec& b : fit_grp_borrower) {
    const db_rdf* head = fit_rdf(b.cell->rdf_id);
    fit_cell* earlier = b.cell;
    for (int position = 1; position < b.k; ++position) {
      fit_cell* link = nullptr;
      // A real lender may stand only at the last position, because the links before it must give
      // all their terms.
      if (position == b.k - 1 && b.partner >= 0) {
        link = fit_grp_lender[static_cast<std::size_t>(b.partner)].cell;
      } else if (next < links.size()) {
        link = links[next++];
      }
      if (link == nullptr) {
        fit_internal(FIT_I_UNEXPECTED, fit_source_name(__FILE__), __LINE__);
        return FIT_BAD;
      }
      link_cells(earlier, link, head);
      earlier = link;
    }
  }
  return FIT_GOOD;
}

int check_budget(int before) {
  // Compares the counts from before and after the chains. A design that already needed all the
  // macrocells passes here, so that FIT_CHAINS is returned only where the chains caused the
  // overflow.
  if (before >= H().TotalMC) return FIT_GOOD;
  const int after = macrocells_needed();
  fit_partitioner().update_pt_alloc_lc_count(after);
  if (after <= H().TotalMC) return FIT_GOOD;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
    if (candidate(*p)) fit_locate((*p)->reg_id);
  fit_msg(FIT_E_MACROCELLS, after, static_cast<int>(H().TotalMC));
  fit_tell_largest_signals("logic cells", fit_logic_cell_share);
  return FIT_CHAINS;
}

// Used for a trial run without commit. count_records and pair_up have already overwritten the
// cells' pin limits and output patterns, so these are computed afresh and the chain pointers are
// cleared.
void forget_pairing() {
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    (*p)->lender = (*p)->borrower = nullptr;
    fit_set_min_max_opin(*p);
  }
  fit_init_output_pattern(1);
}

void read_force_unpacked() {
  fit_grp_force_unpacked = 0;
  // The setting is read for this part type only; elsewhere the flag stays 0. When it is set,
  // count_records collects no lenders and chains are built from empty links alone.
  if (ge_generic_part_type(fit_part_name) != 26) return;
  if (const char* value = ge_get_prj_cfg("FIT_SLATE_C_UNPACKED"); value != nullptr)
    fit_grp_force_unpacked = std::atoi(value) != 0 ? 1 : 0;
}

}  // namespace

// Gives write access to the slot that carries the empty-link mark, so writer and reader use the
// same field.
std::int32_t& fit_rdf_line(db_rdf* r) { return r->unnamed[0]; }

// Walks back k - 1 positions from the lender's pin to where the borrower must sit. The positions
// between must be free, and the final one must hold the borrower, or be free if the borrower has
// no pin. For a borrower of pin kind 1 an input cell on that final pin also counts as an occupant.
int fit_grp_check_userpins_for_pair(int b, int l) {
  const fit_grp_borrower_rec& B = fit_grp_borrower[static_cast<std::size_t>(b)];
  const fit_grp_lender_rec& L = fit_grp_lender[static_cast<std::size_t>(l)];
  // Once either cell is paired, the only acceptable answer is that they are paired with each
  // other.
  if (B.partner >= 0 || L.partner >= 0) return B.partner == l && L.partner == b ? 1 : 0;
  if (L.cell->userpin == 0 || B.partner == kNoLender) return 1;
  int vpin = L.cell->userpin;
  for (int step = 1; step < B.k; ++step) {
    vpin = fit_vp(vpin).borrower_vpin;
    if (vpin <= 0) return 0;
    const bool last = step == B.k - 1;
    fit_cell* o = holder_of(vpin, last && pin_kind(B.cell) == 1);
    if (o == nullptr) continue;
    if (!(last && o == B.cell)) return 0;
  }
  fit_cell* at_end = holder_of(vpin, pin_kind(B.cell) == 1);
  return at_end == B.cell || (at_end == nullptr && B.cell->userpin == 0) ? 1 : 0;
}

// Not a pure test: it fills the pair slot, may switch turbo bits through turbo_agrees, and pairs
// the two cells at once if both are pinned. Mode 1 drops the sharing threshold, and mode 2 accepts
// only pairs pinned at both ends.
int fit_grp_is_pair_legal(int b, int l, int mode) {
  fit_grp_borrower_rec& B = fit_grp_borrower[static_cast<std::size_t>(b)];
  fit_grp_lender_rec& L = fit_grp_lender[static_cast<std::size_t>(l)];
  fit_grp_pair& pair = B.pairs[static_cast<std::size_t>(l)];
  const bool both_pinned = pinned(B, L);
  if (L.cell->userpin != 0 && !fit_grp_check_userpins_for_pair(b, l)) return 0;
  if (mode == 2 && !both_pinned) return 0;
  if (L.spare < B.remainder || L.limit < B.k) return 0;
  if (!turbo_agrees(B, L)) return 0;
  // Integer division sets the threshold: with 9 distinct signals at least 4 must be shared, so 3
  // is refused.
  if (mode != 1 && !both_pinned && pair.shared < pair.distinct / 2) return 0;
  const int pia = fit_max_pia() + (both_pinned && fit_local_feedback() ? H().MaxMC : 0);
  if (pair.shared + pair.distinct > pia) return 0;
  // Bit 0 stands for the borrower and bit full_extra + 1 for the lender's position in the chain.
  // With full_extra 1 and both cells of pin kind 1 the mask is 1 + 4 = 5. Empty links between them
  // leave their bits at 0.
  const int row = find_row(B.k, pin_kind(B.cell) + (pin_kind(L.cell) << (B.full_extra + 1)), true);
  if (row < 0) return 0;
  pair.row = row;
  pair.count = fit_ddf.grp_tab[row].count;
  pair.min_opin = fit_ddf.grp_tab[row].min_out_pins;
  pair.max_opin = fit_ddf.grp_tab[row].max_out_pins;
  if (pair_expanders(B, L) > H().MaxExp) return 0;
  if (pin_kind(B.cell) == 1 && (L.cell->cell_flags & FIT_CELL_OE_SOURCE)) return 0;
  if (!both_pinned && feeds_periphery(L.cell)) return 0;
  if (both_pinned) pair_up(b, l);
  return 1;
}

int fit_grp_check_borrower_userpin(int commit) {
  int result = FIT_GOOD;
  // Every pinned borrower is checked even after an error, so the user sees the conflicts of all of
  // them together.
  for (std::size_t b = 0; b < fit_grp_borrower.size(); ++b)
    if (fit_grp_borrower[b].cell->userpin != 0)
      result = merge_pin_result(result, check_borrower_pin(static_cast<int>(b), commit));
  return result;
}

void fit_grp_pair_them_up(int mode) {
  for (std::size_t b = 0; b < fit_grp_borrower.size(); ++b) {
    for (std::size_t l = 0; l < fit_grp_lender.size(); ++l) {
      fit_grp_borrower_rec& B = fit_grp_borrower[b];
      // Tested again for each pair, since the legality call below can pair two pinned cells in the
      // middle of this loop.
      if (B.partner != kUnpaired || fit_grp_lender[l].partner != kUnpaired) continue;
      fit_grp_pair& pair = B.pairs[l];
      pair.legal = fit_grp_is_pair_legal(static_cast<int>(b), static_cast<int>(l), mode) != 0;
      if (pair.legal) pair.metric = metric_of(B, fit_grp_lender[l], pair);
    }
  }
  // Each round that returns true removes one borrower and one lender from the unpaired ones, so
  // the loop ends.
  while (pair_best()) {
  }
}

int fit_create_pterm_alloc_groups(int pairing_mode, std::int32_t* packed_pairs, int commit) {
  const int per = H().PTPerMC;
  if (packed_pairs != nullptr) *packed_pairs = 0;
  // Guards the divisions by per that follow, and leaves parts without term allocation untouched.
  if (per <= 0 || H().PTAllocNum <= 0) return FIT_GOOD;
  // Rounds up: 18 allocatable terms at 5 per macrocell give (18 + 4) / 5 = 4 cells as the longest
  // chain.
  fit_grp_max_total_cells = (H().PTAllocNum + per - 1) / per;
  fit_grp_unavail_exp_per_empty = H().MaxMC > 0 ? H().MaxExp / H().MaxMC : 0;
  fit_grp_num_packed = 0;
  read_force_unpacked();
  count_records();
  if (fit_grp_borrower.empty()) {
    fit_grp_cleanup();
    return FIT_GOOD;
  }
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
    if ((*p)->userpin != 0) {
      // Pinned cells must be entered in the placement tables before the chains are examined,
      // because holder_of finds occupants only there.
      Fit_Assign_Pin(*p, (*p)->userpin);
      (*p)->lab = 0;
    }
  // Must be counted before write_chains appends the empty links, or check_budget would compare the
  // enlarged design with itself.
  const int before = macrocells_needed();
  build_pair_tables();
  int result = fit_grp_check_borrower_userpin(commit);
  if (result == FIT_GOOD && !fit_grp_lender.empty()) fit_grp_pair_them_up(pairing_mode);
  if (commit) {
    if (result == FIT_GOOD) result = write_chains();
    if (result == FIT_GOOD) result = check_budget(before);
  } else {
    forget_pairing();
  }
  if (packed_pairs != nullptr) *packed_pairs = fit_grp_num_packed;
  fit_grp_cleanup();
  return result;
}

void fit_grp_undo_borrow_lender() {
  if (H().PTAllocNum == 0) return;
  for (std::int32_t head = db_find_next_rdf(0, fit_part_record_id); head != 0;
       head = db_find_next_rdf(head, fit_part_record_id)) {
    // Only the head of a chain has a lender and no borrower, so each chain is taken apart once,
    // from its front.
    if (fit_rdf(head)->lender == 0 || fit_rdf(head)->borrower != 0) continue;
    std::int32_t link = head;
    while (link != 0 && fit_is_rdf(link)) {
      db_rdf* r = fit_rdf(link);
      // Read before the fields are cleared and the record possibly freed. The head is never freed,
      // so the outer search can continue from it.
      const std::int32_t next = r->lender;
      r->lender = r->borrower = 0;
      if (link != head && (r->mode_bits & DB_RDF_IS_EMPTY) && r->rdf_bits == (RDFMC | RDFCOM) &&
          fit_rdf_line(r) == kEmptyLinkLine)
        db_free_record(link);
      link = next;
    }
  }
  fit_partitioner().update_pt_alloc_lc_count(0);
}

void fit_grp_cleanup() {
  fit_grp_borrower.clear();
  fit_grp_lender.clear();
  fit_grp_number_of_borrowers = fit_grp_number_of_lenders = 0;
}

// The buffer must hold at least 64 bytes. A position without a pin name falls back to its logic
// cell name, and a vpin of 0 or less gives an empty string.
char* fit_pin_mc_name(char* buffer, int vpin) {
  char name[16] = "";
  if (vpin > 0 && ge_pin_name_of_vpin(&fit_ddf, vpin, name, sizeof name) && name[0] != '\0') {
    std::snprintf(buffer, 64, "pin %s", name);
  } else {
    std::snprintf(buffer, 64, "%s", vpin > 0 ? ge_lc_assign_string_of_vpin(&fit_ddf, vpin) : "");
  }
  return buffer;
}
