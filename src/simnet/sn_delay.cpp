// Interconnect and logic-cell delays: the delay from a source resource's
// output to an input of a destination cell, made of the delay out of the
// source, the interconnect (a fixed array delay, a fan-out table, or on
// row/column parts a search through the fitted interconnect elements that
// adds every hop's routing delay) and the delay into the destination's
// logic; and the fast-input delays of the look-up-table families.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "genlib/ge_pinclass.h"
#include "simnet/sn_internal.h"

namespace {

// Values of an element's info_type that the path search tests. The first two can end a path in the
// destination's row; the last two may start a path but are not searched through further along.
constexpr int kPia = 4, kRamPia = 5, kHio = 6, kVio = 7;
// Type before the first hop. Delays are added while the search unwinds, from the destination back
// to the source, so the destination end needs a type of its own.
constexpr int kDestinationType = 26;

sn_resource_entry& entry(int resource) { return sn_resource[static_cast<std::size_t>(resource)]; }

const db_rdf* rdf_of(int resource) { return sn_rdf(resource); }

std::uint32_t mask_of(int resource) { return sn_ddf_of(resource)->hdr.flags; }

const db_mux_element* element(std::int32_t id) { return db_rec<db_mux_element>(id); }


bool is_pin_or_periph(const db_rdf* c) { return (c->rdf_bits & RDFPIN) || (c->rdf_bits & 0x80000000u); }

// Maps an input slot to the used_as value of the element that serves it. The inverted form is one
// higher, so slot 2 gives 3, or 4 when inverted. Other slots give 0, which makes ends_path compare
// elements instead.
int target_of(int slot, int inverted) {
  switch (slot) {
    case 10: return inverted ? 2 : 1;
    case 2: return inverted ? 4 : 3;
    case 3: return inverted ? 6 : 5;
    case 5: return inverted ? 8 : 7;
    default: return 0;
  }
}

// A nonzero target decides alone. Otherwise row -1 demands the exact destination element, and a
// real row accepts a kPia element in the same row and column or, for a memory, a kRamPia element
// anywhere in that row.
bool ends_path(std::int32_t id, std::int32_t destination_element, int row, int target, bool memory) {
  const db_mux_element* m = element(id);
  if (target != 0) return m->used_as == target;
  if (row == -1) return id == destination_element;
  if (m->info_type == kPia && m->info_row == row && m->info_column == element(destination_element)->info_column) return true;
  return memory && m->info_type == kRamPia && m->info_row == row;
}

// The timing words are integers, so a fraction is stored as a pair: 250 over 100 gives 2.5. A
// scale of 0 counts as 1, which avoids a division by zero.
float coefficient(int part, int k_word, int s_word) {
  const std::int32_t s = sn_tm_part(part, s_word);
  return static_cast<float>(sn_tm_part(part, k_word)) / static_cast<float>(s != 0 ? s : 1);
}

}  // namespace

// A cell without a mux of its own borrows the one of its packed_dual, then that of its
// dual_carry_id cell. 0 means none of them has one.
std::int32_t sn_cell_element(std::int32_t rdf) {
  const db_rdf* c = db_rec<db_rdf>(rdf);
  if (c->mux != 0) return c->mux;
  if (c->packed_dual != 0 && db_rec<db_rdf>(c->packed_dual)->mux != 0) return db_rec<db_rdf>(c->packed_dual)->mux;
  if (c->dual_carry_id != 0 && db_rec<db_rdf>(c->dual_carry_id)->mux != 0) return db_rec<db_rdf>(c->dual_carry_id)->mux;
  return 0;
}

// The first matching case decides how the signal leaves the source, and the delay into the
// destination's logic is added to all of them. A carry source is tested first because its chain
// bypasses the interconnect, costing nothing within a LAB and TLABCARRY across LABs.
std::int32_t sn_calculate_feedback_delay(int dst, int src, int kind, int slot, int inverted, int data_path) {
  const db_rdf* source = rdf_of(src);
  std::int32_t delay = 0;
  const bool same_lab = sn_in_same_lab(src, dst) != 0;
  if (source->mode_bits & DB_RDF_CARRY) {
    delay = same_lab ? 0 : sn_tm(src, SN_W(TLABCARRY));
  } else if (kind == SN_DEDICATED_INPUT) {
    delay = sn_tm(src, SN_W(TINP));
    if ((mask_of(src) & DDFPM_NO_INPUT_INTERCONNECT) == 0)
      delay += sn_tm(src, SN_W(TGBW)) + sn_interconnect_delay(src, dst, 1, slot, inverted);
  } else if (kind == SN_IO_INPUT || kind == SN_PIN_COMB || kind == SN_PIN_REGISTER || kind == SN_PIN_LATCH) {
    delay = sn_tm(src, SN_W(TIOF)) + sn_tm(src, SN_W(TGBW)) + sn_interconnect_delay(src, dst, 0, slot, inverted);
  } else if (same_lab) {
    const db_rdf* destination = rdf_of(dst);
    // On these parts feedback within a LAB is free when both resources share a macrocell number.
    // On the others it is free just for a counter cell that feeds itself.
    if (mask_of(src) & (DDFPM_LOOM | DDFPM_WEAVE))
      delay = source->mc != destination->mc ? sn_tm(src, SN_W(TRLF)) : 0;
    else
      delay = src == dst && (source->mode_bits & DB_RDF_COUNTER) ? 0 : sn_tm(src, SN_W(TRLF));
  } else if ((mask_of(src) & DDFPM_WEAVE) && kind != entry(src).kind &&
             (entry(src).kind == SN_PIN_REGISTER || entry(src).kind == SN_PIN_LATCH)) {
    delay = sn_tm(src, SN_W(TIOF)) + sn_interconnect_delay(src, dst, 0, slot, inverted);
  } else {
    delay = sn_tm(src, SN_W(TRGF)) + sn_tm(src, SN_W(TGBW)) + sn_interconnect_delay(src, dst, 0, slot, inverted);
  }
  // Slots 0 and 1 are data inputs in their own right; for any other slot the caller has to say so
  // through data_path.
  const int data = slot == 0 || slot == 1 || data_path ? 1 : 0;
  return delay + sn_logic_cell_delay(src, dst, data, slot);
}

std::int32_t sn_interconnect_delay(int src, int dst, int from_dedicated_input, int slot, int inverted) {
  const std::uint32_t mask = mask_of(src);
  if (mask & DDFPM_ROW_COLUMN) return sn_bme_interconnect_delay(src, dst, from_dedicated_input, slot, inverted);
  if (mask & DDFPM_FANOUT) {
    const int fanout = sn_calculate_fanout(rdf_of(src)->mux, 1);
    // The fan-out is clamped to the table's indexes 0 to 16, so 20 reads entry 16 and a negative
    // count reads entry 0.
    return sn_fanout_model[static_cast<std::size_t>(entry(src).part_index)][fanout < 0 ? 0 : fanout > 16 ? 16 : fanout];
  }
  return sn_tm(src, SN_W(TPIA));
}

// Works out where the path has to end, then lets sn_trace_bme_mux search from the source. A
// missing element at either end, or no path, is reported and gives a delay of 0, so the run can go
// on.
std::int32_t sn_bme_interconnect_delay(int src, int dst, int from_dedicated_input, int slot, int inverted) {
  std::int32_t delay = 0;
  int previous_type = kDestinationType;
  const std::int32_t destination_element = sn_cell_element(entry(dst).rdf_id);
  if (destination_element == 0) {
    sn_internal_error(SN_I_TEXT, sn_call_string("No destination mux for rdf %d", entry(dst).rdf_id));
    return 0;
  }
  const std::int32_t source_element = sn_cell_element(entry(src).rdf_id);
  if (source_element == 0) {
    sn_internal_error(SN_I_TEXT, sn_call_string("No source mux for rdf %d", entry(src).rdf_id));
    return 0;
  }
  const db_rdf* d = rdf_of(dst);
  int row = 0, target = 0;
  if (is_pin_or_periph(d)) {
    row = -1;
    target = target_of(slot, inverted);
  } else if (d->ram_rdf != 0) {
    row = element(destination_element)->info_row;
  } else {
    const ddf* dd = sn_ddf_of(dst);
    const int per_row = dd->aux_hdr.columns * dd->hdr.MaxMC;
    // Macrocells are numbered from 1 and run through a whole row of LABs: with 8 columns of 8
    // cells, number 64 lies in row 0 and number 65 in row 1.
    row = per_row > 0 ? (d->mc - 1) / per_row : 0;
  }
  sn_route_context context;
  context.source = src;
  context.destination = dst;
  context.target = target;
  context.from_dedicated_input = from_dedicated_input;
  if (!sn_trace_bme_mux(source_element, destination_element, row, target, &previous_type, &delay, &context,
                        rdf_of(src)->mux, 0)) {
    sn_internal_error(SN_I_NO_PATH,
                      sn_call_string("sn_bme_interconnect_delay(%d, %d)", entry(src).rdf_id, entry(dst).rdf_id));
    return 0;
  }
  return delay;
}

// Depth-first search along the fitted elements. Bit 0 of a record's flags marks it as being on the
// current path, so meeting it again is reported as a loop and ends that branch. The early returns
// come before the bit is set, and the one exit after it clears the bit, so later searches find it
// clear.
int sn_trace_bme_mux(std::int32_t id, std::int32_t destination_element, int row, int target, int* previous_type,
                     std::int32_t* delay, sn_route_context* context, std::int32_t parent, int depth) {
  if (id <= DB_FIRST_ID) return 0;
  db_record* record = db_ptr(id);
  if (record->flags & 1u) {
    sn_internal_error(SN_I_NO_PATH,
                      sn_call_string("sn_trace_bme_mux(%d, %d, %d, %d)", id, destination_element, row, target));
    return 0;
  }
  record->flags |= 1u;
  const db_mux_element* m = element(id);
  const bool memory = rdf_of(context->destination)->ram_rdf != 0;
  bool found = ends_path(id, destination_element, row, target, memory);
  // A kHio or kVio element may be where the path starts, at depth 0, but a path that reaches one
  // later does not continue through it.
  if (!found && !(depth > 0 && (m->info_type == kHio || m->info_type == kVio)))
    for (std::int32_t k = 0; k < m->count && !found; ++k)
      found = sn_trace_bme_mux(db_tail<std::int32_t>(m)[k], destination_element, row, target, previous_type, delay,
                               context, id, depth + 1) != 0;
  if (found) {
    // Runs as the recursion unwinds, so the previous element is the next one towards the
    // destination. The context must be moved on before the two calls, which add the hop between
    // the types and then the element's own part.
    context->parent = parent;
    context->previous_element = context->element;
    context->element = id;
    const int type = element(id)->info_type;
    *delay += sn_routing_delay_function(type, *previous_type, context);
    *previous_type = type;
    *delay += sn_routing_delay_function(type, type, context);
  }
  db_ptr(id)->flags &= ~1u;
  return found ? 1 : 0;
}

// Adds up a weighted load over the columns of the destination's row. The destination's LAB index
// divided by the column count gives the row: LAB 17 with 8 columns lies in row 2. A signal that no
// LAB there uses gets the minimum, TGLOBCU.
std::int32_t sn_bme_fast_input_delay(int src, int dst, std::int32_t row_element, int all_scaled) {
  const ddf* d = sn_ddf_of(src);
  const int nc = d->aux_hdr.columns;
  int row = 0;
  if (row_element != 0) {
    row = element(row_element)->info_row;
  } else if (entry(dst).lab < 0) {
    sn_internal_error(SN_I_DRIVER_KIND, sn_call_string("sn_bme_fast_input_delay(%d, %d)", src, dst));
  } else {
    row = nc > 0 ? entry(dst).lab / nc : 0;
  }
  const int pin = rdf_of(src)->pin;
  const int side = pin > 0 && pin <= d->hdr.VPNum ? ge_get_pin_position(pin, d) : 0;
  // The far end lies just outside the columns, at -1 or nc depending on the pin's side. With
  // all_scaled both ends coincide there, so no column falls within the range and each one gets the
  // scaled weight.
  const int far = (side & 1) ? nc : -1;
  const int near = all_scaled ? far : sn_get_column(dst);
  const std::int32_t signal = entry(src).rdf_id;
  const sn_bme_lab* labs = sn_bme_labs.empty() ? nullptr : sn_bme_labs[static_cast<std::size_t>(entry(src).part_index)];
  const std::int32_t cu = sn_tm(src, SN_W(TFASTCU)), con = sn_tm(src, SN_W(TFASTCON)),
                     coff = sn_tm(src, SN_W(TFASTCOFF)), scale = sn_tm(src, SN_W(TSCALE));
  long long sum = 0;
  bool used = false;
  for (int c = 0; c < nc; ++c) {
    std::int32_t load = 0;
    if (labs != nullptr) {
      const sn_bme_lab& lab = labs[row * nc + c];
      const int in = sn_bme_lab_input_index(&lab, signal);
      if (in >= 0 && lab.input[in][0] == signal) {
        load = lab.input[in][1] * cu;
        used = true;
      }
      // Several control lines carrying the same signal count as one load.
      for (int k = 0; k < 4; ++k)
        if (lab.control[k][0] == signal && lab.control[k][1] == 0) {
          load += cu;
          used = true;
          break;
        }
    }
    // A column where the signal has no load still costs TFASTCOFF; one with a load costs its sum
    // plus TFASTCON.
    load = load == 0 ? coff : load + con;
    const int lo = std::min(near, far), hi = std::max(near, far);
    // Columns between the pin's side and the destination weigh 100, the others TSCALE. With the
    // division by 10000 below, a load of 300 within the range contributes 3. The 64-bit sum leaves
    // room for the products.
    sum += static_cast<long long>(load) * (c >= lo && c <= hi ? 100 : scale);
  }
  const std::int32_t delay = used ? static_cast<std::int32_t>(sum / 10000) : 0;
  return std::max(delay, sn_tm(src, SN_W(TGLOBCU)));
}

// Evaluates a formula on the distance d from the nearer edge of the row. A missing element is
// reported and gives 0.
std::int32_t sn_bmf_fast_input_delay(int resource, int part) {
  const std::int32_t id = sn_cell_element(entry(resource).rdf_id);
  if (id == 0) {
    sn_internal_error(SN_I_TEXT, sn_call_string("FAST INPUT DELAY:No mux for DBT ID:%d", entry(resource).rdf_id));
    return 0;
  }
  const int nc = sn_ddf[static_cast<std::size_t>(part)]->aux_hdr.columns;
  const int p = element(id)->info_column;
  int d = 0;
  if (p == -1) {
    if (rdf_of(resource)->ram_rdf != 0) d = nc / 2;
    else sn_internal_error(SN_I_TEXT, sn_call_string("Global to RAM, but not ram RDF: %d", entry(resource).rdf_id));
  } else {
    // Folds the column around the middle: with 20 columns, column 5 and column 15 both give 5. The
    // global column -1 counts as the middle for a memory.
    d = p <= nc / 2 ? p : std::abs(nc - p);
  }
  const int fl = 169;  // first fast-line word: K0..K10, then S0..S10
  const auto k = [&](int i) { return coefficient(part, fl + i, fl + 11 + i); };
  const auto& numerators = sn_ll_tlab_numerator_table[static_cast<std::size_t>(part)];
  const auto& coefficients = sn_ll_coefficient_table[static_cast<std::size_t>(part)];
  // A part without these table entries, or a distance past the end of its coefficients, uses 0
  // instead of reading outside the tables.
  const float n = numerators.size() > 3 && numerators[3].size() > 1 ? numerators[3][1] : 0.0f;
  const float kd = coefficients.size() > 3 && static_cast<std::size_t>(d) < coefficients[3].size()
                       ? coefficients[3][static_cast<std::size_t>(d)]
                       : 0.0f;
  const float x = n / (k(1) * static_cast<float>(d) + k(2)) + k(7);
  const float y = x * kd;
  const float z = (y + k(8)) * 10.0f;
  // Rounds up, so a fractional result such as 12.3 becomes 13.
  return static_cast<std::int32_t>(std::ceil(z * k(9) + k(10)));
}

// The timing words come from the source's part even where the destination decides the case. Carry
// destinations are tested first: from another carry cell the step is free, from the counter paired
// with this carry it costs TCRS, and from anything else TCS.
std::int32_t sn_logic_cell_delay(int src, int dst, int data, int slot) {
  const db_rdf* s = rdf_of(src);
  const db_rdf* d = rdf_of(dst);
  if (d->mode_bits & DB_RDF_CARRY) {
    if (s->mode_bits & DB_RDF_CARRY) return 0;
    if ((s->mode_bits & DB_RDF_COUNTER) && s->dual_carry_id == entry(dst).rdf_id) return sn_tm(src, SN_W(TCRS));
    return sn_tm(src, SN_W(TCS));
  }
  if (is_pin_or_periph(d)) {
    if (!data) return sn_tm(src, SN_W(TIOLAC));
    const ddf* dd = sn_ddf_of(dst);
    // A pin without a row is reached through TIOVLAD instead of TIOHLAD. The range check protects
    // the vp lookup, since a cell may have no valid pin number.
    const bool no_row = d->pin > 0 && d->pin <= dd->hdr.VPNum && dd->vp[d->pin].row == -1;
    return sn_tm(src, SN_W(TIOLAD)) + sn_tm(src, no_row ? SN_W(TIOVLAD) : SN_W(TIOHLAD));
  }
  // A counter that feeds itself goes out through the carry chain and back in, so all three parts
  // add up.
  if (src == dst && (s->mode_bits & DB_RDF_COUNTER))
    return sn_tm(src, SN_W(TCRS)) + sn_tm(src, SN_W(TCARRY)) + sn_tm(src, SN_W(TCISU));
  if (s->mode_bits & DB_RDF_CARRY) return sn_tm(src, SN_W(TCISU));
  if (data) {
    if (d->packed_dual != 0 && (d->rdf_bits & (RDFSYN | RDFASY))) return sn_tm(src, SN_W(TPACKED));
    // LUT input 3 drives just the multiplexer's select and skips the LUT3, so it has its own
    // delay, TLUTD, in place of TLUT.
    return sn_lut_d_input(entry(src).rdf_id, entry(dst).rdf_id, slot) ? sn_tm(src, SN_W(TSUM)) + sn_tm(src, SN_W(TLUTD))
                                                                        : sn_tm(src, SN_W(TLUT)) + sn_tm(src, SN_W(TSUM));
  }
  return sn_tm(src, slot == 5 ? SN_W(TEN) : SN_W(TLAC));
}

// Tells whether the source arrives on LUT input 3, ignoring the sign of the ids. In a counter
// cell, slot 9 alone decides. A source of 0 does not match, or an unused input would count as
// connected.
int sn_lut_d_input(std::int32_t source, std::int32_t destination, int slot) {
  const db_rdf* d = db_rec<db_rdf>(destination);
  if (d->mode_bits & DB_RDF_COUNTER) return slot == 9 ? 1 : 0;
  return DB_ABS(d->lut_inputs[3]) == DB_ABS(source) && source != 0 ? 1 : 0;
}
