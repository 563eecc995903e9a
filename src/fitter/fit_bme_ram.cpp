// Three preparation steps of the engine's initialisation: every RAM cell
// takes the widest word configuration of the device that its slice fits, a
// logic element's owner takes over its packed register's secondary signals
// when it has none of its own, and signals with more fan-out than the
// device's LABs and rows should take are split by routing logic cells.

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "acf/acf.h"
#include "cmpw/cmp_sequencer.h"
#include "database/db.h"
#include "fitter/fit_bme.h"
#include "fitter/fit_internal.h"
#include "hrw/hrw_project.h"

namespace {

// The code shares the fitter's global state: the RAM and packed-register steps walk
// Single_Cell_List up to its null end, while the splitting step walks the part's rdf records. User
// options are read from the compiler assignments by keyword, where 0 stands for unset. They feed
// the fan-out limits, which the splitting step reads once before its rounds. That step returns
// FIT_REBUILD as soon as one cell was inserted, so the caller can tell a changed design from
// FIT_GOOD.
constexpr int kOtherConfigurationSection = 19;
constexpr int kUnlimited = INT_MAX;
constexpr int kMaxSplitRounds = 16;  // a signal that will not go below its limit ends the rounds

struct ram_config {
  std::uint32_t flag;
  int bits;
};
// Kept from widest to narrowest, because the search takes the first entry that fits.
constexpr ram_config kConfigs[] = {{0x100000, 10}, {0x80000, 8}, {0x40000, 4}, {0x20000, 2}, {0x10000, 1}};

// The variable's number in the assignment-file table (0 for none).  The
// table is fixed, so the number of a keyword is searched once and kept.
int variable_number(const char* variable) {
  static fit_kept_answers<int> known;
  return known.get(variable, [](const char* keyword) {
    int count = 0;
    const acf_variable_row* rows = acf_sem_variable_table(&count);
    for (int k = 0; k < count; ++k)
      if (rows[k].id != 0 && rows[k].keyword != nullptr && std::strcmp(rows[k].keyword, keyword) == 0)
        return rows[k].id;
    return 0;
  });
}

int option(const char* variable) { return fit_bme_get_user_option_value("OTHER_CONFIGURATION", variable); }

}  // namespace

// A missing compiler node, an unknown keyword, no matching record and text that does not start
// with a number all give 0. Callers therefore test for a value above 0 and cannot tell an explicit
// 0 from no setting.
int fit_bme_get_user_option_value(const char* section, const char* variable) {
  const hrw_hnode_id node = hrw_get_compiler_hnode_id();
  if (node == nullptr) return 0;
  const int id = variable_number(variable);
  if (id == 0) return 0;
  acf_assignment_info query{};
  query.file_types = ACF_FILE_COMPILER;
  query.section_type = std::strcmp(section, "OTHER_CONFIGURATION") == 0 ? kOtherConfigurationSection : 0;
  query.variable = id;
  acf_assignment_info info{};
  if (!acf_get_record_info(acf_get_next_assignment(node, &query), &info) || info.value == nullptr) return 0;
  return std::atoi(info.value);
}

void fit_bme_init_ram_cells() {
  int count = 0;
  for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr; ++p) {
    fit_cell* c = *p;
    if (c->ram_rdf == 0) continue;
    // Counted before the record checks, so a RAM cell skipped below still counts towards the
    // comparison after the loop.
    ++count;
    if (!fit_is_record(c->ram_rdf, DBRT_RDF_RAM)) continue;
    db_rdf_ram* r = db_rec<db_rdf_ram>(DB_ABS(c->ram_rdf));
    if (r->ram_slice_id == 0 || !fit_is_record(r->ram_slice_id, DBRT_RAM_SLICE)) {
      fit_internal(FIT_I_ASSERT_CELL, "ram_slice != DB_NO_ID", __LINE__, "fitbmein", c->name);
      continue;
    }
    const int a = db_rec<db_ram_slice>(r->ram_slice_id)->address_width;
    // A width outside 0 to 39 would make the shift unusable, so a huge word count replaces it.
    // Divided by 16, it can still be multiplied by 10 bits without overflow.
    const std::int64_t words = a >= 0 && a < 40 ? std::int64_t{1} << a : INT64_MAX / 16;
    bool chosen = false;
    // With max_bits 2048 and an address width of 8 there are 256 words: 10 bits need 2560 and
    // fail, 8 bits need exactly 2048 and fit, provided the device offers that configuration.
    for (const ram_config& k : kConfigs)
      if ((fit_ddf.ram_hdr.config_flags & k.flag) && fit_ddf.ram_hdr.max_bits >= k.bits * words) {
        r->ram_bits |= k.flag;
        chosen = true;
        break;
      }
    if (!chosen) fit_internal(FIT_I_UNEXPECTED, "fitbmein", __LINE__);
  }
  if (fit_mux_hdr.gv_per_col > 0 && count < fit_mux_hdr.gv_per_col) fit_extra_agp_edge_weight_ram = 0;
}

void fit_bme_init_packed_reg() {
  for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr; ++p) {
    fit_cell* c = *p;
    fit_cell* d = c->packed_dual;
    if (d == nullptr || fit_bme_is_paired(c) || c->bme == nullptr || d->bme == nullptr) continue;
    fit_bme_cell& b = *c->bme;
    const fit_bme_cell& s = *d->bme;
    // Member pointers pair each source with its index, so one loop body serves all five signals.
    struct Kind {
      fit_cell* fit_bme_cell::*src;
      std::int32_t fit_bme_cell::*index;
    };
    for (const Kind& k : {Kind{&fit_bme_cell::clk_src, &fit_bme_cell::clk_index}, Kind{&fit_bme_cell::clr_src, &fit_bme_cell::clr_index},
                          Kind{&fit_bme_cell::aload_src, &fit_bme_cell::aload_index}, Kind{&fit_bme_cell::oe_src, &fit_bme_cell::oe_index},
                          Kind{&fit_bme_cell::ce_src, &fit_bme_cell::ce_index}})
      if (b.*k.index == 0 && s.*k.index != 0) {
        // Source and index move together so that both describe the same signal. A nonzero index of
        // the cell's own is never overwritten.
        b.*k.src = s.*k.src;
        b.*k.index = s.*k.index;
      }
  }
}

// Later settings override earlier ones. A 52-column Weave part without options starts at 40 and
// 104; DESIGN_MAX_LOGIC_FANOUT of 30 turns that into 30, an unlimited secondary fan-out and user
// set to 1. The configuration variables are applied last.
fit_bme_fanout_limits fit_bme_fanout_limits_of_design() {
  fit_bme_fanout_limits l{kUnlimited, kUnlimited, 0};
  const int columns = fit_bme_columns();
  if (fit_is_weave()) {
    if (columns == 24 && option("WEAVE_24_COLUMNS") > 0) l.logic = option("WEAVE_24_COLUMNS");
    if (columns == 36 && option("WEAVE_36_COLUMNS") > 0) l.logic = option("WEAVE_36_COLUMNS");
    if (columns == 52) {
      l.logic = 40;
      l.secondary = 2 * columns;
      const int v = option("WEAVE_52_COLUMNS");
      if (v > 0) {
        // A value above 40 only draws the message; it is still used as the limit.
        if (v > 40) fit_msg(FIT_W_FANOUT_ABOVE_DEFAULT, "WEAVE_52_COLUMNS", v, 40);
        l.logic = v;
      }
    }
  }
  if (const int v = option("DESIGN_MAX_LOGIC_FANOUT"); v > 0) {
    l.logic = v;
    l.secondary = kUnlimited;
    l.user = 1;
  }
  l.logic = fit_cfg_variable_value("FIT_MAX_LOGIC_FANOUT", l.logic, 1);
  l.secondary = fit_cfg_variable_value("FIT_MAX_SECONDARY_FANOUT", l.secondary, 1);
  return l;
}

int fit_bme_split_high_cell_fanout() {
  const fit_bme_fanout_limits l = fit_bme_fanout_limits_of_design();
  if (l.logic == kUnlimited && l.secondary == kUnlimited) return FIT_GOOD;
  fit_vdebug("max logic fanout = %d,  max secondary fanout = %d", l.logic, l.secondary);
  const std::int32_t part = fit_part_record_id;
  for (std::int32_t d = db_find_next_rdf(0, part); d != 0; d = db_find_next_rdf(d, part)) fit_rdf(d)->use_count = 0;
  int result = FIT_GOOD;
  // Reads the fan-out that fit_count_rdf_fanout left in temp_id, so a count must come first. A
  // signal exactly at the limit passes, and global signals are exempt.
  auto over = [&](std::int32_t d) {
    const db_rdf* r = fit_rdf(d);
    return r->temp_id > l.logic && !(r->rdf_bits & FIT_GLOBAL_MASK);
  };
  bool inserted = true;
  // Each insertion changes fan-outs, so every round recounts and rescans until one inserts nothing
  // or 16 rounds have run.
  for (int round = 0; inserted && round < kMaxSplitRounds; ++round) {
    inserted = false;
    fit_count_rdf_fanout();
    for (std::int32_t d = db_find_next_rdf(0, part); d != 0; d = db_find_next_rdf(d, part)) {
      mdp_AdvanceClock();
      if (!over(d)) continue;
      if (fit_insert_lcell_to_split_fanout(d, 0, l.logic, l.secondary, l.user) != 0) {
        inserted = true;
        result = FIT_REBUILD;
      }
    }
  }
  // Still true only when the last permitted round inserted a cell. The counts are then stale and
  // are taken again before the signals left above the limit are logged; the result stays
  // FIT_REBUILD.
  if (inserted) {
    fit_count_rdf_fanout();
    for (std::int32_t d = db_find_next_rdf(0, part); d != 0; d = db_find_next_rdf(d, part))
      if (over(d)) {
        char name[1025] = "";
        db_get_rdf_hpath(name, d, 3);
        fit_vdebug("Signal '%s' keeps a fan-out of %d above its limit %d", name[0] != '\0' ? name : fit_rdf(d)->auto_pin_name,
                   fit_rdf(d)->temp_id, l.logic);
      }
  }
  return result;
}
