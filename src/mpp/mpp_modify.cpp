// The per-chip rewrite of the compiler database after a partition: every
// logic cell gets its chip's PART record and the user location recorded for
// it there, every PART record its chip's options, and every equation of
// every cell is rewritten so that its product terms use only signals of the
// cell's chip (mpp_pterm.cpp), which makes the pins that carry signals
// between chips (mpp_io.cpp).  The last steps locate the pins the rewrite
// made, place unused inputs, join connected pins and write the cliques
// (mpp_pins.cpp).  The rewrite always starts from the database as the
// engine saw it: before a repartition mpp_restore_database undoes it.

#include <cstdlib>
#include <cstring>
#include <vector>

#include "genlib/ge_cfg.h"
#include "mpp/mpp_internal.h"

namespace {

constexpr const char* kUnit = "mppmod";
constexpr int kTurboShift = 10, kSlewShift = 18, kSecurityShift = 20;
constexpr int kOn = 0, kOff = 1, kNotSet = 2;
constexpr std::uint32_t kSlowSlewFamilies = 0x47400000u, kExclusive = 0x2000000u;

int option(const at_struct& a, int shift) { return static_cast<int>((a.fields[1] >> shift) & 3u); }

void set_bit(db_rdf* r, std::uint32_t bit, bool on) {
  if (on) {
    r->mode_bits |= bit;
  } else {
    r->mode_bits &= ~bit;
  }
}

// Step 3: every list entry's PART record from its chip number.
void set_entry_parts(mpp_assign_list& list) {
  for (int k = 0; k < list.count; ++k) {
    const int chip = list.chips[k];
    if (chip >= 1 && chip <= mpp_chips_used.count) list.part_ids[k] = mpp_chip_of(chip)->part_rdf_id;
  }
}

// Step 4: the chip's logic options into its PART record.
void set_part_options(int chip) {
  mpp_chip* c = mpp_chip_of(chip);
  if (!mpp_is_type(c->part_rdf_id, DBRT_PART)) return;
  db_part* p = db_rec<db_part>(c->part_rdf_id);
  p->attributes = c->options;
  p->turbo_bit = option(c->options, kTurboShift) == kOn ? 1 : 0;
  p->security_bit = option(c->options, kSecurityShift) == kOn ? 1 : 0;
  c->devopt_options = p->lattix_devopt_options;
}

// Step 6: the home entry's location into one record of the cell.
void locate_record(std::int32_t rdf, const mpp_assign_list& list) {
  if (!mpp_is_type(rdf, DBRT_RDF)) return;
  mpp_rdf(rdf)->userpin = list.vpins[0];
  mpp_get_lab_row_col(rdf, list, 0);
  db_rdf* r = mpp_rdf(rdf);
  r->part = list.part_ids[0];
  if (r->Assign == 0 || list.assign_ids[0] != 0) {
    r->Assign = list.assign_ids[0];
    r->Assign_index = list.assign_index[0];
  }
}

void locate_cell(int cell) {
  mpp_cell_t* c = mpp_cell[cell];
  if (c->assign.count == 0) return;
  c->assign.rdf_ids[0] = c->rdf_id;
  const db_rdf* r = mpp_rdf(c->rdf_id);
  if (r->rdf_bits & RDFINP) return;
  const std::int32_t dual = r->dualio_id, carry = r->dual_carry_id;
  locate_record(c->rdf_id, c->assign);
  if (dual != 0) locate_record(dual, c->assign);
  if (carry != 0) locate_record(carry, c->assign);
}

// Rewrites the equations of record x for chip P.
void rewrite_record(int cell, std::int32_t x, std::int32_t part) {
  const int slots = mpp_rdf(x)->ram_rdf != 0 ? 17 : DB_MAXIMUM_RESOURCE_EQS;
  std::vector<std::int32_t> list;
  for (int k = 0; k < slots; ++k) {
    const std::int32_t e = mpp_get_eq_of_rdf(x, k);
    if (e == 0 || !mpp_is_type(e, DBRT_DB_EQUATION)) continue;
    const int terms = db_rec<db_db_equation>(e)->count - 1;
    list.assign(static_cast<std::size_t>(terms > 0 ? terms : 0) + 1, 0);
    bool changed = false;
    for (int t = 0; t < terms; ++t) {
      const std::int32_t term = mpp_eq_terms(e)[t];
      if (term == 0) break;
      const std::int32_t fresh = mpp_modify_pterm(term, part, mpp_cell[cell]->exp_inputs, x, k);
      list[static_cast<std::size_t>(t)] = fresh;
      changed = changed || fresh != term;
    }
    if (!changed) continue;
    const std::int32_t copy = mpp_duplicate_equation(e, list.data(), static_cast<int>(list.size() * 4));
    if (copy == 0) {
      mpp_internal(MPP_I_NO_EQUATION_COPY, kUnit);
      continue;
    }
    mpp_change_eq_of_rdf(x, k, copy);
  }
}

// Look-up-table inputs that the rewrite changed on z follow on y.
void follow_carry_inputs(std::int32_t z, std::int32_t y) {
  for (int a = 0; a < 4; ++a) {
    const std::int32_t before = mpp_rdf(z)->mpp_backup_lut_inputs[a];
    const std::int32_t after = mpp_rdf(z)->lut_inputs[a];
    if (before == after) continue;
    for (std::int32_t& in : mpp_rdf(y)->lut_inputs)
      if (in == before) in = after;
  }
}

}  // namespace

void mpp_fit_set_auto_part() {
  mpp_fit_set_auto = 1;
  for (int chip = 1; chip <= mpp_chips_used.count; ++chip) {
    mpp_chip* c = mpp_chip_of(chip);
    c->saved_mc_limit = c->cap.usable_mcells;
    c->saved_pterm_limit = c->cap.usable_pterms;
    if (!c->is_auto) continue;
    c->saved_avail_index = c->avail_index;
    const int part = mpp_auto_get_auto_part(chip);
    if (part != 0 && part != c->avail_index) mpp_auto_set_new_part(chip, part);
  }
  mpp_fit_set_auto = 0;
}

int mpp_outputs_are_turbo(int cell) {
  const mpp_cell_t* c = mpp_cell[cell];
  for (int k = 0; k < c->outputs.count; ++k) {
    const int f = c->outputs.items[k];
    if (f < 1 || f > mpp_cell_count || mpp_cell[f]->assign.count == 0) continue;
    if (option(mpp_cell[f]->assign.attributes[0], kTurboShift) == kOn) return 1;
  }
  return 0;
}

void mpp_set_rdf_turbo_bit(int cell, int entry) {
  const mpp_cell_t* c = mpp_cell[cell];
  const std::int32_t x = c->assign.rdf_ids[entry];
  if (!mpp_is_type(x, DBRT_RDF) || !mpp_is_type(mpp_rdf(x)->part, DBRT_PART)) return;
  const at_struct& chip_options = db_rec<db_part>(mpp_rdf(x)->part)->attributes;
  const at_struct& cell_options = c->assign.attributes[entry];
  db_rdf* r = mpp_rdf(x);
  const bool had = (r->mode_bits & (DB_RDF_TURBO_BIT | DB_RDF_SLOW_SLEW)) != 0;
  const int turbo = option(cell_options, kTurboShift);
  const int chip_turbo = option(chip_options, kTurboShift);
  const bool explicit_turbo = turbo != kNotSet;
  bool on = false;
  if (turbo == kOn) {
    on = true;
  } else if (turbo == kOff) {
    on = false;
  } else if ((c->rdf_bits & RDFAUTO) && mpp_outputs_are_turbo(cell)) {
    on = true;
  } else if (chip_turbo == kNotSet) {
    mpp_internal(MPP_I_BAD_REQUEST, kUnit);
    return;
  } else {
    on = chip_turbo == kOn;
  }
  set_bit(r, DB_RDF_TURBO_BIT, on);
  if (!(r->rdf_bits & RDFOUT) || !(mpp_family_flags() & kSlowSlewFamilies)) return;
  const bool exclusive = (mpp_family_flags() & kExclusive) != 0;
  const int slew = option(cell_options, kSlewShift);
  const int chip_slew = option(chip_options, kSlewShift);
  auto conflict = [&] {
    mpp_locate_rdf(x);
    mpp_warning(MPP_W_TURBO_SLEW_CONFLICT, mpp_cell_name(cell));
  };
  if (slew == kOn || slew == kOff) {
    const bool slow = slew == kOn;
    if (exclusive) {
      if (!had && explicit_turbo && on == slow) conflict();
      r = mpp_rdf(x);
      set_bit(r, DB_RDF_TURBO_BIT, !slow);
    }
    set_bit(r, DB_RDF_SLOW_SLEW, slow);
    return;
  }
  if (chip_slew == kNotSet) {
    mpp_internal(MPP_I_BAD_REQUEST, kUnit);
    return;
  }
  const bool chip_slow = chip_slew == kOn;
  if (!exclusive) {
    set_bit(r, DB_RDF_SLOW_SLEW, chip_slow);
    return;
  }
  // Exclusive part: an explicit turbo setting wins over the chip's slew.
  const bool slow = explicit_turbo ? !on : chip_slow;
  set_bit(r, DB_RDF_SLOW_SLEW, slow);
  set_bit(r, DB_RDF_TURBO_BIT, !slow);
}

int mpp_modify_rdf(int cell) {
  const mpp_cell_t* c = mpp_cell[cell];
  const std::uint32_t bits = mpp_rdf(c->rdf_id)->rdf_bits;
  if ((bits & RDFINP) && !(bits & 0x80000000u)) return cell;
  for (int j = 0; j < mpp_cell[cell]->assign.count; ++j) {
    const std::int32_t x = mpp_cell[cell]->assign.rdf_ids[j];
    const std::int32_t part = mpp_cell[cell]->assign.part_ids[j];
    if (!mpp_is_type(x, DBRT_RDF)) continue;
    mpp_set_rdf_turbo_bit(cell, j);
    rewrite_record(cell, x, part);
    const std::int32_t y = mpp_rdf(x)->dual_carry_id;
    if (!mpp_is_type(y, DBRT_RDF)) continue;
    rewrite_record(cell, y, part);
    if (mpp_pterms_per_cell != 0) continue;
    const std::int32_t z = mpp_rdf(y)->dual_carry_id;
    if (!mpp_is_type(z, DBRT_RDF)) continue;
    follow_carry_inputs(z, y);
    follow_carry_inputs(y, z);
  }
  return cell;
}

void mpp_modify_dup_rdf(int cell) {
  const mpp_cell_t* c = mpp_cell[cell];
  const std::int32_t d = c->dup_lcell;
  if (!mpp_is_type(d, DBRT_RDF)) return;
  db_rdf* dup = mpp_rdf(d);
  const db_rdf* main = mpp_rdf(c->rdf_id);
  for (int k = 0; k < DB_MAXIMUM_RESOURCE_EQS; ++k)
    if (dup->input_eqs[k] != main->input_eqs[k]) dup->input_eqs[k] = main->input_eqs[k];
  if (mpp_pterms_per_cell != 0) return;
  std::memcpy(dup->lut_inputs, main->lut_inputs, sizeof dup->lut_inputs);
  dup->lut_mask = main->lut_mask;
}

void mpp_modify_database() {
  mpp_advance_meter(0, 2);
  mpp_next_auto_pin_num = mpp_first_auto_pin_num;
  // Read at every rewrite: a key taken away since the last compile of the
  // program run leaves the cells' own names again.
  const char* tilda = ge_get_cfg("MPP_USE_TILDA_NAME");
  mpp_use_tilda_name = tilda != nullptr ? std::atoi(tilda) : 0;
  mpp_dump_database("Before modify");
  mpp_init_vcc_gnd_eq();
  for (int cell = 1; cell <= mpp_cell_count; ++cell) {
    mpp_cell_t* c = mpp_cell[cell];
    set_entry_parts(c->assign);
    set_entry_parts(c->input_assign);
    set_entry_parts(c->output_assign);
  }
  for (int chip = 1; chip <= mpp_chips_used.count; ++chip) set_part_options(chip);
  mpp_fit_set_auto_part();
  mpp_advance_meter(10, 2);
  for (int cell = 1; cell <= mpp_cell_count; ++cell) locate_cell(cell);
  mpp_advance_meter(75, 2);
  db_clear_all_flags(0x1000005);
  mdp_AdvanceClock();
  for (std::int32_t p = db_find_next_record(0, DBRT_PTERM); p != 0; p = db_find_next_record(p, DBRT_PTERM))
    db_rec<db_pterm>(p)->temp_id = 0;
  mdp_AdvanceClock();
  for (int cell = 1; cell <= mpp_cell_count; ++cell) mpp_modify_rdf(cell);
  for (int cell = 1; cell <= mpp_cell_count; ++cell) mpp_modify_dup_rdf(cell);
  mpp_assign_mpp_created_pins();
  mpp_assign_all_unused_inputs();
  mpp_connected_pins();
  mpp_write_clique_info();
  mpp_advance_meter(100, 2);
  mpp_dump_database("After modify");
}
