// Part timing tables, built once per run before the first netlist: the
// resource table (every fitted cell with its kind, part and LAB), the sorted
// shared-expander pairs, the control and input signals of every LAB of a
// Loom part, and the precalculated line-load coefficients of Weave parts.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "cmpw/cmp.h"
#include "simnet/sn_internal.h"

// Prepares what the delay calculation looks up later, so that database walks and exponentials are
// done once. sn_fill_resource_table classifies the cells and has to run first, because
// sn_fill_bme_labs walks sn_resource to gather LAB signals. The latter then fills these three
// tables, indexed by part, line type and distance, from ratios of timing model parameters. Zero
// denominators are changed to 1 in the shared model itself before a ratio is taken.
std::vector<std::vector<std::vector<float>>> sn_ll_tlab_numerator_table, sn_ll_tlab_num_exp_table,
    sn_ll_coefficient_table;

namespace {

constexpr std::uint32_t kPeriph = 0x80000000u;

bool registered(const db_rdf* c) { return (c->rdf_bits & (RDFMC | kPeriph)) != 0 && (c->rdf_bits & RDFCOM) == 0; }

// Follows equation, first term and first factor, dropping the sign of the first two before using
// them as record ids. A count below 2 is treated as empty and gives 0. The factor keeps its sign,
// so the caller strips it.
std::int32_t first_factor_of_slot(std::int32_t rdf, int slot) {
  const std::int32_t eq = DB_ABS(db_rec<db_rdf>(rdf)->input_eqs[slot]);
  if (eq == 0) return 0;
  const db_db_equation* e = db_rec<db_db_equation>(eq);
  if (e->count < 2) return 0;
  const std::int32_t term = DB_ABS(db_tail<std::int32_t>(e)[0]);
  if (term == 0) return 0;
  const db_pterm* t = db_rec<db_pterm>(term);
  return t->count < 2 ? 0 : db_tail<std::int32_t>(t)[0];
}

// Does not check for null, so type and numbers have to be ones sn_get_ll_timing_parameter accepts,
// and one_when_zero has to have treated the divisor s beforehand.
float ratio(int part, int line_type, int k, int s) {
  return static_cast<float>(static_cast<double>(*sn_get_ll_timing_parameter(part, line_type, k)) /
                            static_cast<double>(*sn_get_ll_timing_parameter(part, line_type, s)));
}

void one_when_zero(int part, int line_type, int number) {
  if (std::int32_t* w = sn_get_ll_timing_parameter(part, line_type, number); w != nullptr && *w == 0) *w = 1;
}

}  // namespace

// The first matching test wins, so the order is part of the result: an input with both kPeriph and
// RDFIO is SN_IO_REGISTER_INPUT, not SN_IO_INPUT.
resource_kind sn_kind_of(std::int32_t rdf) {
  const db_rdf* c = db_rec<db_rdf>(rdf);
  const std::uint32_t b = c->rdf_bits;
  if ((b & RDFINP) && (b & kPeriph)) return SN_IO_REGISTER_INPUT;
  if ((b & RDFINP) && (b & RDFIO)) return SN_IO_INPUT;
  if (b & RDFINP) return SN_DEDICATED_INPUT;
  if (b & RDFCLK) return SN_CLOCK_INPUT;
  if (c->more_bits & DB_RDF_EXP) return SN_SHARED_EXPANDER;
  if (c->ram_rdf != 0) return SN_MEMORY_SLICE;
  const bool reg = registered(c);
  if (b & RDFPIN) {
    if (!reg) return SN_PIN_COMB;
    if (c->resource == DBRT_LATCH) return SN_PIN_LATCH;
    // Such a cell counts as buried although it has a pin; latches have already left above.
    if (c->dualio_id != 0 && (b & kPeriph)) return SN_BURIED_REGISTER;
    return SN_PIN_REGISTER;
  }
  if (!reg) return SN_BURIED_COMB;
  return c->resource == DBRT_LATCH ? SN_BURIED_LATCH : SN_BURIED_REGISTER;
}

int sn_fill_resource_table() {
  int result = 1;
  for (std::int32_t r = db_find_next_record(0, DBRT_RDF); r != 0 && result; r = db_find_next_record(r, DBRT_RDF)) {
    mdp_AdvanceClock();
    const db_rdf* c = db_rec<db_rdf>(r);
    // The validity test comes first so that db_ptr sees a valid id. Cells without a part get no
    // resource entry, but their expander pairs are still collected below.
    if (db_is_valid_record(c->part) && db_ptr(c->part)->type == DBRT_PART) {
      if (c->ram_rdf != 0 && (c->rdf_bits & 0x8000u) == 0)
        sn_internal_error(SN_I_TEXT, "RAM_RDF has value, RDFURAM not set");
      result = sn_add_resource(r, sn_kind_of(r));
    }
    if (c->more_bits & DB_RDF_EXP) sn_expander.emplace_back(c->expander, c->reg_id);
  }
  // Orders by the expander id alone; pairs with equal ids end up in no fixed order. Sorting makes
  // binary search by that id possible.
  std::sort(sn_expander.begin(), sn_expander.end(),
            [](const auto& a, const auto& b) { return sn_compare_expanders(&a, &b) < 0; });
  sn_expander_count = static_cast<std::int32_t>(sn_expander.size());
  sn_percent_done += 3;
  mdp_AdvanceMeter(sn_percent_done);
  return result;
}

// Compares instead of subtracting, since the difference of two 32-bit ids could overflow.
int sn_compare_expanders(const void* a, const void* b) {
  const std::int32_t x = static_cast<const std::pair<std::int32_t, std::int32_t>*>(a)->first;
  const std::int32_t y = static_cast<const std::pair<std::int32_t, std::int32_t>*>(b)->first;
  return x > y ? 1 : x < y ? -1 : 0;
}

int sn_fill_bme_labs() {
  int result = 1;
  for (int p = 0; p < sn_part_count && result; ++p) {
    const ddf* d = sn_ddf[static_cast<std::size_t>(p)];
    if ((d->hdr.flags & DDFPM_LOOM) == 0) continue;
    const int labs = d->aux_hdr.rows * d->aux_hdr.columns;
    sn_bme_labs[static_cast<std::size_t>(p)] =
        static_cast<sn_bme_lab*>(sn_alloc(sizeof(sn_bme_lab) * static_cast<std::size_t>(labs > 0 ? labs : 1)));
    // The lookups further down read signal 0 as a free slot, so they count on this memory starting
    // as zeros.
    if (sn_bme_labs[static_cast<std::size_t>(p)] == nullptr) {
      sn_fatal_error(SN_F_OUT_OF_MEMORY);
      result = 0;
    }
  }
  for (std::size_t r = 0; r < sn_resource.size() && result; ++r) {
    mdp_AdvanceClock();
    const sn_resource_entry& e = sn_resource[r];
    if (e.rdf_id == 0 || sn_bme_labs.empty() || sn_bme_labs[static_cast<std::size_t>(e.part_index)] == nullptr) continue;
    const db_rdf* c = db_rec<db_rdf>(e.rdf_id);
    // Carry cells and cells without a LAB add nothing; a negative lab would index before the
    // array.
    if ((c->rdf_bits & RDFMC) == 0 || (c->mode_bits & DB_RDF_CARRY) || e.lab < 0) continue;
    sn_bme_lab* lab = &sn_bme_labs[static_cast<std::size_t>(e.part_index)][e.lab];
    for (int slot : {2, 3, 7})
      if (!sn_add_bme_lab_control(lab, e.rdf_id, slot)) result = 0;
    for (int i = 0; i < 4 && result; ++i) result = sn_add_bme_lab_input(lab, c->lut_inputs[i]);
  }
  const std::size_t parts = static_cast<std::size_t>(sn_part_count);
  // One entry per part, Weave or not, keeps the part index usable as the subscript; other parts
  // keep empty tables.
  sn_ll_tlab_numerator_table.assign(parts, {});
  sn_ll_tlab_num_exp_table.assign(parts, {});
  sn_ll_coefficient_table.assign(parts, {});
  for (int p = 0; p < sn_part_count && result; ++p) {
    const ddf* d = sn_ddf[static_cast<std::size_t>(p)];
    if ((d->hdr.flags & DDFPM_WEAVE) == 0) continue;
    auto& num = sn_ll_tlab_numerator_table[static_cast<std::size_t>(p)];
    auto& exp = sn_ll_tlab_num_exp_table[static_cast<std::size_t>(p)];
    auto& coef = sn_ll_coefficient_table[static_cast<std::size_t>(p)];
    num.assign(6, {});
    exp.assign(6, {});
    coef.assign(6, {});
    // Type 2 is left out because sn_get_ll_timing_parameter rejects it; its slot stays empty so
    // that the type can serve as the index.
    for (int type : {0, 1, 3, 4, 5}) {
      sn_precalculate_ll_tlab_numerator(num[static_cast<std::size_t>(type)], p, type);
      sn_precalculate_ll_tlab_num_exp(exp[static_cast<std::size_t>(type)], p, type);
      sn_precalculate_ll_distance_coefficients(coef[static_cast<std::size_t>(type)], d->aux_hdr.columns, p, type);
    }
  }
  return result;
}

// Returns the matching slot or the first free one. Slots fill from the front and are not released,
// so a free slot proves there is no match behind it. A fifth distinct pair gives -1.
int sn_bme_lab_control_index(const sn_bme_lab* lab, std::int32_t signal, std::int32_t flag) {
  for (int k = 0; k < 4; ++k)
    if ((lab->control[k][0] == signal && lab->control[k][1] == flag) || lab->control[k][0] == 0) return k;
  return -1;
}

// Records the signal together with the flag for its slot, so one signal used with flag 0 by one
// cell and flag 1 by another takes two of the four places.
int sn_add_bme_lab_control(sn_bme_lab* lab, std::int32_t rdf, int slot) {
  const std::uint32_t bits = db_rec<db_rdf>(rdf)->rdf_bits;
  std::int32_t flag = 0;
  switch (slot) {
    case 2: flag = (bits & RDFSYN) != 0; break;
    case 3: flag = (bits & RDFGLCLR_CELL) != 0; break;
    case 4: flag = (bits & RDFGLPRE_CELL) != 0; break;
    case 7: flag = (bits & RDFGLALOAD_CELL) != 0; break;
    case 10: flag = (bits & RDFGLOE_CELL) != 0; break;
    default: break;
  }
  const std::int32_t s = DB_ABS(first_factor_of_slot(rdf, slot));
  if (s <= DB_FIRST_ID) return 1;
  const int k = sn_bme_lab_control_index(lab, s, flag);
  if (k < 0) {
    sn_internal_error(SN_I_TABLE, sn_call_string("sn_add_bme_lab_control(%d)", s));
    return 0;
  }
  lab->control[k][0] = s;
  lab->control[k][1] = flag;
  return 1;
}

// Open addressing over 37 slots, wrapping from 36 to 0. Signals 38 and 75 both start at slot 1, so
// the second to arrive moves to slot 2 if that is free. signal has to be positive, because a
// negative remainder would be a bad index.
int sn_bme_lab_input_index(const sn_bme_lab* lab, std::int32_t signal) {
  int k = signal % 37;
  for (int probe = 0; probe < 38; ++probe, k = k == 36 ? 0 : k + 1)
    if (lab->input[k][0] == signal || lab->input[k][0] == 0) return k;
  return -1;
}

int sn_add_bme_lab_input(sn_bme_lab* lab, std::int32_t signal) {
  const std::int32_t s = DB_ABS(signal);
  if (s <= DB_FIRST_ID) return 1;
  const int k = sn_bme_lab_input_index(lab, s);
  if (k < 0) {
    sn_internal_error(SN_I_TABLE, sn_call_string("sn_add_bme_lab_input(%d)", s));
    return 0;
  }
  lab->input[k][0] = s;
  // Counts the uses of a signal within the LAB; both polarities share one entry, since the sign
  // was removed.
  ++lab->input[k][1];
  return 1;
}

int sn_in_same_lab(int a, int b) {
  const sn_resource_entry& x = sn_resource[static_cast<std::size_t>(a)];
  const sn_resource_entry& y = sn_resource[static_cast<std::size_t>(b)];
  if ((sn_ddf[static_cast<std::size_t>(y.part_index)]->hdr.flags & DDFPM_SAME_LAB) == 0) return 0;
  // An unplaced cell has lab -1, and without the first test two of them on one part would pass as
  // neighbours.
  return x.lab != -1 && x.part_id == y.part_id && x.lab == y.lab ? 1 : 0;
}

// Returns a writable pointer into the part's timing model, or null after reporting a bad type or
// number. Each line type owns a block of 24 values: S3 of type 3 (number 113) is at 169 + 11 + 3 =
// 183, and K11 of type 1 (number 120) at 145 + 22 = 167.
std::int32_t* sn_get_ll_timing_parameter(int part_index, int line_type, int number) {
  static const char* const kNames[] = {"GH", "GV", "", "FAST LINE", "PBUS", "PBUS CLOCK"};
  static const int kFirst[] = {121, 145, 0, 169, 193, 217};
  if (line_type < 0 || line_type > 5 || line_type == 2) {
    sn_internal_error(SN_I_TEXT, sn_call_string("Invalid type in sn_get_ll_timing_parameter - type: %d", line_type));
    return nullptr;
  }
  if (number < 101 || number > 120) {
    sn_internal_error(SN_I_TEXT, sn_call_string("Illegal parameter for %s in sn_get_ll_timing_parameter, parameter: %d",
                                                kNames[line_type], number));
    return nullptr;
  }
  // 101..109 K0..K8, 110..118 S0..S8, 119 S11, 120 K11.
  int offset = 0;
  if (number <= 109) offset = number - 101;
  else if (number <= 118) offset = 11 + (number - 110);
  else offset = number == 119 ? 23 : 22;
  return &sn_timing_model[static_cast<std::size_t>(part_index)][kFirst[line_type] + offset];
}

// Entry i is K11/S11 - 1/cosh((K4/S4 - i) / (K3/S3)); it is lowest, K11/S11 - 1, where i equals
// K4/S4. Entry 0 is unused and stays 0.
int sn_precalculate_ll_tlab_numerator(std::vector<float>& table, int part, int type) {
  for (int n : {113, 114, 119, 120}) one_when_zero(part, type, n);
  const float a = ratio(part, type, 105, 114), b = ratio(part, type, 104, 113), c = ratio(part, type, 120, 119);
  table.assign(42, 0.0f);
  for (int i = 1; i <= 41; ++i) {
    const float x = (static_cast<float>(-i) + a) / b;
    const float ch = static_cast<float>(std::cosh(static_cast<double>(x)));
    table[static_cast<std::size_t>(i)] = c - 1.0f / ch;
  }
  return 1;
}

// Entry i is 1 - exp((a - i) / b). With a = 2 and b = 4, entry 1 is about -0.28, entry 2 is 0 and
// entry 6 about 0.63.
int sn_precalculate_ll_tlab_num_exp(std::vector<float>& table, int part, int type) {
  for (int n : {113, 114}) one_when_zero(part, type, n);
  const float a = ratio(part, type, 105, 114), b = ratio(part, type, 104, 113);
  table.assign(42, 0.0f);
  for (int i = 1; i <= 41; ++i)
    table[static_cast<std::size_t>(i)] =
        static_cast<float>(1.0 - std::exp((static_cast<double>(-i) + a) / static_cast<double>(b)));
  return 1;
}

int sn_precalculate_ll_distance_coefficients(std::vector<float>& table, int columns, int part, int type) {
  for (int n : {115, 116}) one_when_zero(part, type, n);
  // Types 0, 1 and 3 are indexed by column distance with seven entries to spare, types 4 and 5 by
  // package pin. Unlike the two tables above, entry 0 is computed too.
  const int count = type <= 3 ? columns + 7 : sn_ddf[static_cast<std::size_t>(part)]->pkg_pin_count;
  const float a = ratio(part, type, 107, 116), b = ratio(part, type, 106, 115);
  table.assign(static_cast<std::size_t>(count > 0 ? count : 0), 0.0f);
  for (int i = 0; i < count; ++i)
    table[static_cast<std::size_t>(i)] =
        static_cast<float>(1.0 - std::exp((static_cast<double>(-i) + a) / static_cast<double>(b)));
  // These four are not used here; the change stays in the shared model, so later divisions by them
  // find no zero.
  for (int n : {118, 117, 111, 112}) one_when_zero(part, type, n);
  return 1;
}
