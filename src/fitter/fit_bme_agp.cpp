// The bridge from the row/column engine's model to the partitioner: per-level
// options from the ini file, one partitioner cell per unpaired fitter cell
// (slot, sizes, weighted fan-in, fan-out, flags, name), the secondary
// signals, expander needs and RAM input groups of each cell, and the bound on
// the cliques an instance may need.

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

#include <utility>
#include <vector>

#include "cmpw/cmp.h"
#include "fitter/fit_bme.h"
#include "fitter/fit_internal.h"
#include "genlib/ge_cfg.h"
#include "tpr/tpr.h"

namespace {

// Indexed by level, 1 for rows, 2 for sections and 3 for columns. Entry 0 only keeps the index
// equal to the level, since fit_bme_set_agp_options rejects level 0 before it reads the table.
constexpr const char* kLevelSuffix[4] = {"", "row", "sect", "col"};

// One row describes an option completely: the member pointer lets a single loop fill any field,
// and flag selects ON/OFF parsing instead of a number. A new option needs only a new row in the
// table.
struct option_row {
  const char* name;
  int agp_partition_options::*field;
  bool flag;
  int def[4];  // per level 1..3; -1: the rows' net_cost2, from the row count
};

const option_row kOptions[] = {
    {"net_cost1", &agp_partition_options::net_cost1, false, {0, 1, 1, 1}},
    {"net_cost2", &agp_partition_options::net_cost2, false, {0, -1, 10, 5}},
    {"max_global_pass", &agp_partition_options::max_global_pass, false, {0, 1000, 1, 1000}},
    {"max_bipartition_pass", &agp_partition_options::max_bipartition_pass, false, {0, 1, 32, 1}},
    {"max_move_candidate", &agp_partition_options::max_move_candidate, false, {0, 8, 16, 8}},
    {"max_move_percentage", &agp_partition_options::max_move_percentage, false, {0, 100, 50, 100}},
    {"try_lower_limit", &agp_partition_options::try_lower_limit, true, {0, 0, 0, 0}},
    {"minimize_total", &agp_partition_options::minimize_total, true, {0, 0, 0, 0}},
    {"check_inputs", &agp_partition_options::check_inputs, true, {0, 0, 0, 0}},
    {"min_input_pin_fanout", &agp_partition_options::min_input_pin_fanout, true, {0, 0, 0, 0}},
};

// A decimal integer, saturated; text that is no number reads 0.
int read_number(const char* text) {
  // strtoll stops at the first character that is no digit, so "12abc" reads 12; end stays at text
  // only when nothing could be converted.
  char* end = nullptr;
  const long long v = std::strtoll(text, &end, 10);
  if (end == text) return 0;
  return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// Edge weights are summed as long long and narrowed here, so a large timing weight plus a bonus
// stops at INT_MAX instead of wrapping to a negative weight.
int saturate(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

// The problem whose partitioner errors the callback files.
fit_agp_problem current_problem{'R', 0};

// The input signals a partition's members count against its input limit
// (as fitter cells), and that limit.
std::pair<std::vector<const fit_cell*>, int> input_signals_of(const agp_chip* chip) {
  std::vector<const fit_cell*> cells;
  // fitter_id is an index from 0 into Single_Cell_List; a signal with a negative one has no fitter
  // cell and is left out of the list and its count.
  for (const agp_cell* a : agp_chip_input_signals(chip))
    if (a->fitter_id >= 0 && Single_Cell_List != nullptr) cells.push_back(Single_Cell_List[a->fitter_id]);
  return {cells, agp_chip_input_limit(chip)};
}

// The partitioner calls this through instance->report_error. The place named in the text comes
// from current_problem, so fit_bme_agp_problem has to be called before each problem is solved, or
// the error names the previous one.
void agp_error_to_list(agp_instance* instance, int code, agp_cell* cell, agp_chip* chip) {
  fit_error e{};
  e.id = fit_error_convert_agp_error_code(code);
  if (cell != nullptr && cell->fitter_id >= 0 && Single_Cell_List != nullptr) e.cell = Single_Cell_List[cell->fitter_id];
  // The partition is the reported chip, else the chip the cell sits in now, else 0 when neither is
  // known.
  int partition = chip != nullptr ? chip->id : 0;
  if (chip == nullptr && cell != nullptr && cell->chip != nullptr) partition = cell->chip->id;
  e.text = const_cast<char*>(fit_error_convert_agp_assignment(&current_problem, partition));
  // How many the partition needs and has, for the message that names the place once.
  const agp_chip* place = chip != nullptr ? chip : cell != nullptr ? cell->chip : nullptr;
  if (instance != nullptr && place != nullptr && code == AGP_ERR_INPUTS) {
    const auto [pins, has] = input_signals_of(place);
    fit_bme_short_agp_note(e.id, e.text, static_cast<int>(pins.size()), has, pins);
  } else if (instance != nullptr && chip != nullptr && code == AGP_ERR_MCELLS && cell != nullptr && cell->slot >= 1 &&
             cell->slot <= instance->nslots) {
    // A cell already in the chip is part of used, so its size is added only when it comes from
    // elsewhere. With 8 macrocells used, a limit of 8 and an outside cell of size 1, the note says
    // 9 needed and 8 available.
    const long long needs = static_cast<long long>(chip->used[cell->slot].mcells) +
                            (cell->chip == chip ? 0 : cell->size.mcells);
    fit_bme_short_agp_note(e.id, e.text, static_cast<int>(std::min<long long>(needs, INT_MAX)),
                           chip->limits[cell->slot].mcells, {});
  }
  // fit_bme_agp_problem installs this callback without making a list, so the first error may have
  // to create it.
  if (fit_agp_elist == nullptr) fit_agp_elist = fit_error_list_new();
  fit_error_list_append(fit_agp_elist, &e);
}

bool out_bits(const fit_cell* c) { return (c->rdfbits & (RDFOUT | 0x80000000u)) != 0; }

// Paired cells are passed over and get no partitioner cell of their own. A return inside the
// callback moves on to the next cell; it does not end the walk.
template <class F>
void each_unpaired(F&& f) {
  for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr; ++p)
    if (!fit_bme_is_paired(*p)) f(*p);
}

// Null for a paired cell or one without an engine record; the fan-in and fan-out loops drop such
// neighbours.
agp_cell* level_cell(fit_cell* c, int level) {
  return c->bme != nullptr && !fit_bme_is_paired(c) ? fit_bme_agp_cell_of(c, level) : nullptr;
}

}  // namespace

// Returns a reference, so the same call reads the pointer and, in fit_bme_init_agp_cells, sets it.
// The cell must have an engine record, and any level other than 2 or 3 selects the row pointer.
agp_cell*& fit_bme_agp_cell_of(fit_cell* cell, int level) {
  switch (level) {
    case 2: return cell->bme->agp_section_cell;
    case 3: return cell->bme->agp_col_cell;
    default: return cell->bme->agp_row_cell;
  }
}

void fit_bme_agp_problem(agp_instance* instance, int kind, int row) {
  current_problem = {kind, row};
  if (instance != nullptr) instance->report_error = agp_error_to_list;
}

void fit_bme_set_agp_options(int level, agp_instance* instance, int /*timing_driven*/) {
  if (level < 1 || level > 3) {
    fit_internal(FIT_I_UNEXPECTED, fit_source_name(__FILE__), __LINE__);
    return;
  }
  for (const option_row& o : kOptions) {
    int value = o.def[level];
    // Only net_cost2 at row level has a negative default. 20 rows give 15, while 6 rows would give
    // 1 and are raised to 2.
    if (value < 0) value = std::max(2, fit_ddf.aux_hdr.rows - 5);
    char key[64];
    std::snprintf(key, sizeof key, "fit_%s_%s", o.name, kLevelSuffix[level]);
    // The key joins option and level, such as fit_net_cost2_sect. An absent or empty setting keeps
    // the default, but a flag with any text other than ON (in either case) becomes 0, even if its
    // default were 1.
    if (const char* text = ge_get_cfg(key); text != nullptr && text[0] != '\0') {
      value = o.flag ? (strcasecmp(text, "ON") == 0 ? 1 : 0) : read_number(text);
      fit_msg(FIT_M_INI_SETTING, key, text);
    }
    instance->options.*o.field = value;
  }
}

int fit_bme_output_source(const fit_cell* cell) {
  for (fit_cell** o = cell->olist; o != nullptr && *o != nullptr; ++o)
    if (out_bits(*o)) return 1;
  return 0;
}

// Looks for an output that has fan-outs itself, meaning that the signal also comes back in from
// the pin.
int fit_bme_bidir_source(const fit_cell* cell) {
  for (fit_cell** o = cell->olist; o != nullptr && *o != nullptr; ++o)
    if (out_bits(*o) && (*o)->olist != nullptr && (*o)->olist[0] != nullptr) return 1;
  return 0;
}

// The test for a lender but no borrower picks one end of a chain, so that the chain is not charged
// again for its other members; cliques of one or two members do not count.
int fit_bme_long_exp_chain_src(const fit_cell* cell) {
  return fit_is_basalt() && cell->lender != nullptr && cell->borrower == nullptr && cell->clique != nullptr &&
                 cell->clique->member_count > 2
             ? 1
             : 0;
}

int fit_bme_v_bidir_feeds_row(const fit_cell* cell) {
  // Both marks accumulate over the cell's pins, and the result is 1 once readers are found both in
  // the cell's own row and elsewhere. A pin with a user column counts as elsewhere by itself, so
  // one reader in the cell's row then suffices. The rows compared are the current placements.
  bool outside = false, inside = false;
  for (fit_cell** q = cell->olist; q != nullptr && *q != nullptr; ++q) {
    if (((*q)->rdfbits & FIT_RDF_PIN_CELL) == 0) continue;
    if ((*q)->bme != nullptr && (*q)->bme->user_col > 0) outside = true;
    for (fit_cell** p = (*q)->olist; p != nullptr && *p != nullptr; ++p) {
      if ((*p)->bme == nullptr) continue;
      ((*p)->bme->row == cell->bme->row ? inside : outside) = true;
      if (inside && outside) return 1;
    }
    if (inside && outside) return 1;
  }
  return 0;
}

// The result is an upper bound, not an exact count: a clique with both a record and a list entry
// is counted twice, which only makes the bound larger.
int fit_bme_count_max_cliques() {
  int n = 0;
  for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr; ++p) {
    const fit_cell* c = *p;
    if (c->lender != nullptr && c->borrower == nullptr) ++n;
    if (out_bits(c) && c->olist != nullptr && c->olist[0] != nullptr && c->ilist != nullptr && c->ilist[0] != nullptr)
      ++n;
  }
  for (std::int32_t r = db_find_next_record(0, DBRT_CLIQUE); r != 0; r = db_find_next_record(r, DBRT_CLIQUE)) ++n;
  // Cliques made in the fitter (hardware cliques appended by splits, cliques of
  // packed pairs) have no record: count the list as well, so that no phase runs short.
  for (fit_cell** p = Clique_Cell_List; p != nullptr && *p != nullptr; ++p) ++n;
  return n;
}

int fit_bme_init_agp_cells(int level, agp_instance* instance, int timing_driven) {
  if (level < 1 || level > 3) {
    fit_internal(FIT_I_TEXT, __LINE__, fit_source_name(__FILE__), "Illegal flow of control");
    return level;
  }
  // Partitioner cells are numbered from 1, hence the increment before use. This first walk must
  // finish before the next one starts, because fan-in and fan-out lists may name cells that come
  // later in the list.
  int k = 0;
  each_unpaired([&](fit_cell* c) {
    agp_cell* a = instance->cells[++k];
    fit_bme_agp_cell_of(c, level) = a;
    // The list index that agp_error_to_list uses to get back to the fitter cell.
    a->fitter_id = c->bme->cell_number - 1;
    // In the section problem the slot is the cell's row, so rows must be settled first; a cell
    // still at row 0 goes to slot 1. The other levels have a single slot.
    a->slot = level == 2 ? std::max(1, static_cast<int>(c->bme->row)) : 1;
  });
  if (timing_driven) agp_set_place_max_weight(tpr_get_init_bound(level == 1 ? 0 : 4));
  // Working lists, grown as a cell needs and reused for the next one.
  std::vector<agp_cell*> fanin, fanout;
  std::vector<int> weights;
  const bool weave_rows = level == 1 && fit_is_weave();
  each_unpaired([&](fit_cell* c) {
    mdp_AdvanceClock();
    agp_cell* a = fit_bme_agp_cell_of(c, level);
    a->size.mcells = fit_bme_mc_demand(c);
    a->size.pterms = 0;
    if (level == 1) {
      a->size.output_source = fit_bme_output_source(c);
      // A row gives its periphery as many sources as it has LABs: on Loom
      // and Weave every cell that drives a peripheral signal (an output
      // enable, clock or clear, from logic or relaying a pin) sits on a
      // LAB's first macrocell.
      const bool periphery = !fit_is_basalt() && (c->rdfbits & RDFMC) && fit_bme_periph_source(c);
      a->size.oe_source = (c->cell_flags & FIT_CELL_OE_SOURCE) != 0 || periphery ? 1 : 0;
    }
    if (level <= 2 && (c->rdfbits & RDFINP) != 0 && (c->rdfbits & FIT_GLOBAL_MASK) == 0) a->flags |= AGP_INPUT_PIN;
    if (level == 3) {
      a->size.bidir_source = fit_bme_bidir_source(c);
      a->size.exp_chain = fit_bme_long_exp_chain_src(c);
      if (fit_bme_v_bidir_feeds_row(c)) a->flags |= AGP_EXTRA_OUTPUT;
    }
    fanin.clear();
    weights.clear();
    for (fit_cell** f = c->ilist; f != nullptr && *f != nullptr; ++f) {
      // A dropped fan-in skips its weight too, which keeps the two arrays parallel.
      agp_cell* fa = level_cell(*f, level);
      if (fa == nullptr) continue;
      long long w = 0;
      if (timing_driven) w = tpr_get_weight(tpr_cell_of_rdf((*f)->rdf_id), tpr_cell_of_rdf(c->rdf_id));
      if (weave_rows) {
        // The RAM bonus can add to one of the pin bonuses, but the two pin bonuses exclude each
        // other: a source pin with a user row is tested before an output with one.
        if ((*f)->ram_rdf != 0) w += fit_extra_agp_edge_weight_ram;
        if (((*f)->rdfbits & (RDFINP | RDFIO | 0x80000000u)) != 0 && (*f)->bme->user_row > 0)
          w += fit_extra_agp_edge_weight_output;
        else if (out_bits(c) && c->bme->user_row > 0)
          w += fit_extra_agp_edge_weight_input;
      }
      fanin.push_back(fa);
      weights.push_back(saturate(w));
    }
    // Must come before the closing 0 is pushed: until then an empty weights list means no usable
    // fan-in, and weights[0] belongs to the first real one.
    if (level == 2 && (c->rdfbits & RDFOUT) != 0 && c->bme->user_row > 0 && c->bme->user_section != 0 &&
        !weights.empty())
      weights[0] = saturate(static_cast<long long>(weights[0]) + fit_extra_agp_edge_weight_output);
    fanin.push_back(nullptr);
    weights.push_back(0);
    fanout.clear();
    for (fit_cell** o = c->olist; o != nullptr && *o != nullptr; ++o)
      if (agp_cell* oa = level_cell(*o, level); oa != nullptr) fanout.push_back(oa);
    fanout.push_back(nullptr);
    // The arrays hold this cell's lists only until the next cell refills them.
    agp_init_cell(instance, a, fanin.data(), fanout.data(), nullptr, weights.data());
    a->name = c->name;
  });
  // Starts an empty list, so that errors left from an earlier problem are not reported with this
  // one.
  fit_error_list_delete(&fit_agp_elist);
  fit_agp_elist = fit_error_list_new();
  instance->report_error = agp_error_to_list;
  return level;
}

// Reads the pointers that fit_bme_init_agp_cells set for the same level, so it has to run after
// it.
int fit_bme_set_secondary_signals(int level) {
  each_unpaired([&](fit_cell* c) {
    agp_cell* a = fit_bme_agp_cell_of(c, level);
    if (a == nullptr) return;
    const fit_bme_cell& b = *c->bme;
    a->clear = fit_bme_clr_aload_value(c);
    a->clock = b.clk_index;
    a->aload = b.aload_index;
    // These three families get no clock enable index, so it does not make a cell count as having
    // globals there.
    a->ce = fit_is_loom() || fit_is_weave() || fit_is_basalt() ? 0 : b.ce_index;
    a->expander_count = c->exp_count;
    a->shared_expander_count = c->shared_exp_count;
    a->shared_expanders = c->shared_exps;
    if (a->clear != 0 || a->clock != 0 || a->aload != 0 || a->ce != 0 || a->shared_expander_count != 0 ||
        a->expander_count != 0)
      a->has_globals = 1;
  });
  return level;
}

void fit_bme_set_ram_inputs(int level) {
  const int width = fit_ddf.ram_hdr.max_width;
  // The least depth a RAM cell is charged: 2048 bits at a maximum width of 8 give 256, so a cell
  // of 100 words counts as 256. A width below 1 gives 0 and avoids the division.
  const int min_ram_size = width < 1 ? 0 : fit_ddf.ram_hdr.max_bits / width;
  std::vector<fit_cell*> groups;  // the first cell of each group; grows past 100
  each_unpaired([&](fit_cell* c) {
    agp_cell* a = fit_bme_agp_cell_of(c, level);
    if (a == nullptr) return;
    if (level != 1 || !fit_bme_is_ram_cell(c)) {
      a->ram_input = 0;
      a->size.ram_bits = 0;
      return;
    }
    // Groups are numbered from 1, as 0 means no RAM inputs. A cell is compared only with the first
    // member of each group and joins the first match; otherwise it founds a new group.
    int group = 0;
    for (std::size_t g = 0; g < groups.size() && group == 0; ++g)
      if (fit_bme_use_same_ram_inputs(groups[g], c)) group = static_cast<int>(g) + 1;
    if (group == 0) {
      groups.push_back(c);
      group = static_cast<int>(groups.size());
    }
    a->ram_input = group;
    a->has_globals = 1;
    const int words = fit_bme_ram_words(c);
    if (words < 0) {
      fit_internal(FIT_I_CELL_TEXT, "Bad RAM cell:", c->name);
      return;
    }
    a->size.ram_bits = std::max(words, min_ram_size);
  });
}
