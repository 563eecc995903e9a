// Interconnect line delay models of Weave parts: the own delay of a row,
// half-row, column or fast line and of a peripheral bus, from the loads its
// load distribution recorded, where they hang and where the line is driven,
// with the line-load parameters of the part's timing model.  Single
// precision throughout, as the models are defined; this file is built with
// -ffp-contract=off so that every host gives the same delays.

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "genlib/app/ge_maf.h"
#include "genlib/ge_pinclass.h"
#include "simnet/sn_internal.h"

namespace {

constexpr std::int32_t kNotANumber = 0x7FFFFFFF;
// Highest load count for which the precalculated weight tables are consulted; entries are indexed
// by the load count itself, starting at 1.
constexpr int kNumeratorEntries = 41;

// Line types of the line-load parameters and their first model word.
enum line_type : int { LL_GH = 0, LL_GV = 1, LL_FL = 3, LL_PB = 4, LL_PC = 5 };
// Indexed by line_type. Each line type owns 24 consecutive words: offsets 1 to 10 are numerators,
// 12 to 21 their divisors, and 22 and 23 form one more quotient. Index 2 belongs to no line type,
// so its 0 only keeps the later types at their places.
constexpr int kFirstWord[] = {121, 145, 0, 169, 193, 217};

// Row-line table variant.
constexpr int dist_mark[12] = {1, 6, 11, 14, 20, 24, 29, 33, 39, 43, 47, 52};
// One table per class of total load count, the number in the name being the highest count it
// serves; the last also takes every count above 36. All must stay as long as dist_mark, since they
// share its index.
constexpr int l2_load[12] = {30, 35, 38, 43, 46, 50, 53, 57, 62, 65, 68, 72};
constexpr int l4_load[12] = {32, 39, 45, 51, 60, 65, 70, 75, 77, 77, 78, 79};
constexpr int l12_load[12] = {33, 40, 47, 54, 65, 70, 88, 94, 100, 104, 105, 105};
constexpr int l24_load[12] = {35, 46, 56, 68, 85, 95, 125, 136, 147, 154, 157, 158};
constexpr int l36_load[12] = {47, 66, 75, 90, 118, 134, 177, 192, 208, 220, 222, 223};
constexpr int l44_load[12] = {50, 71, 82, 100, 134, 153, 205, 223, 242, 256, 259, 281};

// The routing architecture of the part last asked for (peripheral buses).
std::unique_ptr<maf_record> maf_info;
// Part index whose record maf_info holds open, or -1 when none is, so that the next request opens
// one.
int maf_part = -1;

const sn_resource_entry& entry(int resource) { return sn_resource[static_cast<std::size_t>(resource)]; }
const db_mux_element* element(std::int32_t id) { return db_rec<db_mux_element>(id); }
// Accepts the 0 or negative id of a missing neighbour and gives SN_MT_NONE; element() has no such
// check, so its callers need a real id.
int kind_of(std::int32_t id) { return id > 0 ? element(id)->info_type : SN_MT_NONE; }
// Relies on the peripheral bus kinds from SN_MT_PCLK to SN_MT_PCE being consecutive enumerators.
bool is_bus(int kind) { return (kind >= SN_MT_PCLK && kind <= SN_MT_PCE) || kind == SN_MT_SPOE || kind == SN_MT_SPCE; }
bool is_fast(int kind) { return kind == SN_MT_FINPGH || kind == SN_MT_DCLKGH; }

std::int32_t word(int part, int w) { return sn_timing_model[static_cast<std::size_t>(part)][w]; }

// r_i = LL<t>K<i> / LL<t>S<i>, single precision.
float quotient(int part, int type, int i) {
  const int first = kFirstWord[type];
  // Both words are converted before dividing, because an integer division would drop the fraction.
  return static_cast<float>(word(part, first + i)) / static_cast<float>(word(part, first + 11 + i));
}

// The weight of a position holding l loads: the precalculated entry, or
// beyond the table the same formula.
float numerator(int part, int type, int l) {
  const auto& table = sn_ll_tlab_numerator_table[static_cast<std::size_t>(part)][static_cast<std::size_t>(type)];
  // The second size test covers parts whose table is shorter than 41 entries or empty; those take
  // the formula too.
  if (l >= 1 && l <= kNumeratorEntries && static_cast<std::size_t>(l) < table.size())
    return table[static_cast<std::size_t>(l)];
  const int first = kFirstWord[type];
  const float a = quotient(part, type, 4), b = quotient(part, type, 3);
  const float c = static_cast<float>(word(part, first + 22)) / static_cast<float>(word(part, first + 23));
  // The argument is formed in single precision and only cosh runs in double. num_exp and
  // coefficient add in double instead, so merging the three helpers could change the last bits of
  // a delay.
  const float ch = static_cast<float>(std::cosh(static_cast<double>((static_cast<float>(-l) + a) / b)));
  return c - 1.0f / ch;
}

// The peripheral buses' counterpart of numerator: the weight of l loads is 1 - exp((r4 - l) / r3),
// looked up first and computed when the table has no entry.
float num_exp(int part, int type, int l) {
  const auto& table = sn_ll_tlab_num_exp_table[static_cast<std::size_t>(part)][static_cast<std::size_t>(type)];
  if (l >= 1 && l <= kNumeratorEntries && static_cast<std::size_t>(l) < table.size())
    return table[static_cast<std::size_t>(l)];
  const float a = quotient(part, type, 4), b = quotient(part, type, 3);
  return static_cast<float>(1.0 - std::exp((static_cast<double>(-l) + a) / static_cast<double>(b)));
}

// The factor q of the final step for a connection of distance d: 1 - exp((r6 - d) / r5). Unlike
// the load weights, distance 0 is a valid table index, and only the table's own size limits the
// lookup.
float coefficient(int part, int type, int d) {
  const auto& table = sn_ll_coefficient_table[static_cast<std::size_t>(part)][static_cast<std::size_t>(type)];
  if (d >= 0 && static_cast<std::size_t>(d) < table.size()) return table[static_cast<std::size_t>(d)];
  const float a = quotient(part, type, 6), b = quotient(part, type, 5);
  return static_cast<float>(1.0 - std::exp((static_cast<double>(-d) + a) / static_cast<double>(b)));
}

}  // namespace

// The common final step: ceiling(((S + r7) q + r8) 10 r9 + r10); a value
// that is not a number (or no integer) gives 0x7FFFFFFF, tested before the
// conversion.
std::int32_t sn_ll_final_delay(int part, int type, float sum, float q) {
  // With S = 2, r7 = 0.5, q = 0.5 and r8 = 0.25 this gives 1.5; times 10 is 15, and with r9 = 0.5
  // and r10 = 0.25 the value becomes 7.75, so the delay is 8.
  float t = (sum + quotient(part, type, 7)) * q + quotient(part, type, 8);
  // The product is taken in double and rounded back to float before r9 is applied; the place of
  // this rounding is part of the result.
  t = static_cast<float>(static_cast<double>(t) * 10.0);
  t = t * quotient(part, type, 9) + quotient(part, type, 10);
  const float c = std::ceil(t);
  // The negated comparison also catches infinities. 2147483648 is the first float too large for
  // the result type, and converting such a value would be undefined behaviour.
  if (std::isnan(c) || !(std::fabs(c) < 2147483648.0f)) return kNotANumber;
  return static_cast<std::int32_t>(c);
}

namespace {

int pin_side(int resource) { return sn_pin_side(entry(resource).rdf_id, sn_ddf_of(resource)); }
int pin_quadrant(int resource) { return sn_pin_quadrant(entry(resource).rdf_id, sn_ddf_of(resource)); }
// Sides are numbered 1 top, 2 bottom, 3 left and 4 right, so the same test picks the low end of a
// row line and of a column line.
bool top_or_left(int resource) {
  const int side = pin_side(resource);
  return side == 1 || side == 3;
}

// The load of a position; 0 outside the line.
std::int32_t load_at(const sn_load_distribution& r, int i) {
  // The bounds check lets callers probe a computed position directly: one off the line looks like
  // one without a load and ends in their error path.
  return i >= 0 && i < r.size ? r.loads[static_cast<std::size_t>(i)] : 0;
}

// A position along a line as the messages name it: its column (its row on
// a column line), or the end it lies at, by the picture's column headers.
// Kept short: the message buffer holds 80 characters.
std::string position_name(int position, int size, int first_column) {
  // This is the layout of a load distribution: pin, bus, then the columns or rows, then bus, pin
  // and RAM at the far end. It is why positions elsewhere are a column or row plus 2. On a right
  // half line starting at column 26, position 10 is named 34.
  if (position == 0) return "L/T Pin";
  if (position == 1) return "L-PBUS";
  if (position == size - 3) return "R-PBUS";
  if (position == size - 2) return "R/B Pin";
  if (position == size - 1) return "RAM";
  return std::to_string(position - 2 + first_column);
}

// Where a row-line connection leaves and enters the line, and the positions
// summed; false after an internal error.
struct gh_span {
  // f is the position of the load leading to the destination, s that of the driver; start and end
  // bound the summed positions, end excluded.
  int f = 0, s = 0, start = 0, end = 0;
  // Set for half-row lines, which have no middle to cross and so get no crossing penalty.
  bool half = false;
};

// Finds the load position from previous_element, the neighbour towards the destination, and the
// driver position from parent, the neighbour towards the source. Both are checked against the
// recorded distribution, and span is filled only on success.
bool gh_positions(const sn_route_context* c, const sn_load_distribution& r, gh_span* span) {
  const int kind = kind_of(c->element), n_kind = kind_of(c->previous_element), p_kind = kind_of(c->parent);
  const int h = sn_ddf_of(c->source)->aux_hdr.columns / 2, size = r.size;
  const int first = kind == SN_MT_HHR ? h : 0;  // the column of position 2, for messages
  const std::int32_t dest = entry(c->destination).rdf_id;
  // The destination's own column is the default; loads on pins, RAM and buses replace it with
  // their fixed slot.
  int f = sn_get_column(c->destination) + 2;
  if (n_kind == SN_MT_HIO) {
    f = top_or_left(c->destination) ? 0 : size - 2;
  } else if (n_kind == SN_MT_RAMPIA) {
    f = size - 1;
  } else if (is_bus(n_kind)) {
    const int q = pin_quadrant(c->destination);
    if (q == 2 || q == 4) {
      f = size - 3;
    } else if (q == 1 || q == 3) {
      f = 1;
    } else {
      sn_internal_error(SN_I_TEXT, sn_call_string("LL GH/HH:Bad pin position for periph mux %d, rdf %d",
                                                  c->previous_element, dest));
      return false;
    }
  } else if (kind == SN_MT_HHR) {
    // A right half line's record starts at the middle column, so with h = 26 column 30 lies at
    // position 32 - 26 = 6. The fixed end slots above count from the line's own ends and must not
    // be shifted.
    f -= h;
  }
  if (load_at(r, f) == 0) {
    // Kept for the message, because f may be replaced before the second test fails.
    const int asked = f;
    // A connection that goes on over a column line loads this line at that column line's column,
    // which need not be the destination's.
    if (n_kind == SN_MT_GV) f = element(c->previous_element)->info_column + 2;
    if (n_kind != SN_MT_GV || load_at(r, f) == 0) {
      sn_internal_error(SN_I_TEXT, sn_call_string("LL GH/HH:Load distribution table for %d does not have a load in "
                                                  "column %s",
                                                  c->element,
                                                  position_name(asked, size, first).c_str()));
      return false;
    }
  }
  int s = sn_get_column(c->source) + 2;
  // These overrides come before the half-line shift below, so they too are given in full-row
  // columns: h + 2 becomes position 2 on a right half line.
  if (p_kind == SN_MT_RAMGV) s = h + 2;
  if (p_kind == SN_MT_MCSWAP) s = element(c->parent)->info_column + 2;
  if (p_kind == SN_MT_HIO)
    s = top_or_left(c->source) ? 0 : size - 2;
  else if (p_kind == SN_MT_RAMBIT)
    s = size - 1;
  else if (kind == SN_MT_HHR)
    s -= h;
  // A fast line has no source column of its own; -1 stands in for it in the comparison with the
  // recorded fan-in.
  if (is_fast(kind)) s = -1;
  span->start = 0;
  span->end = size;
  if (s != r.fanin_position) {
    if (p_kind == SN_MT_GV) {
      // A driving column line may sit in another column than the source cell, so the recorded
      // fan-in position is taken as it is. For other parents, fast lines aside, a mismatch is an
      // error.
      s = r.fanin_position;
    } else if (is_fast(kind)) {
      if (f < h) {
        s = 1;
        span->end = h - 1;
      } else {
        s = size - 3;
        span->start = h;
      }
    } else {
      sn_internal_error(SN_I_TEXT, sn_call_string("LL GH/HH:Source col %s is not fanin col %s of mux %d",
                                                  position_name(s, size, first).c_str(),
                                                  position_name(r.fanin_position, size, first).c_str(), c->element));
      return false;
    }
  }
  span->f = f;
  span->s = s;
  span->half = kind == SN_MT_HHL || kind == SN_MT_HHR;
  return true;
}

// The message must hold exactly one %d, which receives the line's id. Null is returned only after
// the error has been reported, so callers just leave with 0.
const sn_load_distribution* line_record(const sn_route_context* c, const char* message) {
  const sn_load_distribution* r = sn_load_distribution_of(c->element, entry(c->source).part_index);
  if (r == nullptr) sn_internal_error(SN_I_TEXT, sn_call_string(message, c->element));
  return r;
}

// Whether a and b lie on different sides of the middle position m.
bool across_middle(int a, int b, int m) { return (a <= m) != (b <= m); }

}  // namespace

// Delay of a row or half-row line: each loaded position adds its weight divided by a linear
// function of its distance from the driver, and the final step scales that sum by the coefficient
// of the connection's own distance. Parts whose THUNDRED word is 1 use the table variant instead.
// A result of 0 follows a reported error.
std::int32_t sn_ll_gh_or_hh(sn_route_context* c) {
  const int part = entry(c->source).part_index;
  if (word(part, SN_W(THUNDRED)) == 1) return sn_ll_gh_hundred(c);
  const sn_load_distribution* r = line_record(c, "LL GH/HH:No load distribution for mux %d");
  gh_span span;
  if (r == nullptr || !gh_positions(c, *r, &span)) return 0;
  const int h = sn_ddf_of(c->source)->aux_hdr.columns / 2, size = r->size;
  // Crossing the middle of a full row costs three extra columns. With h = 26 the left half ends at
  // position 27, so f = 30 and s = 10 give 20 + 3 = 23.
  const int d_line = std::abs(span.f - span.s) + (!span.half && across_middle(span.f, span.s, h + 1) ? 3 : 0);
  const float q = coefficient(part, LL_GH, d_line);
  const float a = quotient(part, LL_GH, 1), b = quotient(part, LL_GH, 2);
  float sum = 0.0f;
  for (int i = span.start; i < span.end; ++i) {
    int l = load_at(*r, i);
    if (l <= 0) continue;
    int d = std::abs(i - span.s) + (!span.half && across_middle(i, span.s, h) ? 3 : 0);
    // The RAM slot is last in the record but is not at the line's far end for distance: it counts
    // as position h + 1, without the crossing penalty.
    if (i == size - 1) d = std::abs(h - span.s + 1);
    // A peripheral bus position weighs as one load whatever count was recorded. This must follow
    // the test for empty positions, or unused bus slots would add to the sum.
    if (i == size - 3 || i == 1) l = 1;
    sum = sum + numerator(part, LL_GH, l) / (a * static_cast<float>(d) + b);
  }
  return sn_ll_final_delay(part, LL_GH, sum, q);
}

// Reads the delay from the tables by distance and total load count, with no sum over positions, no
// middle penalty and no final step. A distance of 12 passes the marks 1, 6 and 11 and stops at k =
// 3; with 10 loads the entry is l12_load[3] = 54, from which one model word is subtracted.
std::int32_t sn_ll_gh_hundred(sn_route_context* c) {
  const int part = entry(c->source).part_index;
  const sn_load_distribution* r = line_record(c, "LL GH/HH:No load distribution for mux %d");
  gh_span span;
  if (r == nullptr || !gh_positions(c, *r, &span)) return 0;
  const int d = std::abs(span.f - span.s);
  // Stopping at 11 keeps k on the last column for longer distances.
  int k = 0;
  while (k < 11 && dist_mark[k] < d) ++k;
  const int* table = r->load_count <= 2    ? l2_load
                     : r->load_count <= 4  ? l4_load
                     : r->load_count <= 12 ? l12_load
                     : r->load_count <= 24 ? l24_load
                     : r->load_count <= 36 ? l36_load
                                           : l44_load;
  return table[k] - word(part, kFirstWord[LL_GH] + 8);
}

// The column-line version of the same sum, with rows as positions and no middle penalty. The
// driver must match the recorded fan-in unless a row line drives it, and the load must be present
// in the record; otherwise an error is reported and 0 returned.
std::int32_t sn_ll_gv_or_ram_gv(sn_route_context* c) {
  const int part = entry(c->source).part_index;
  const sn_load_distribution* r = line_record(c, "LL GV:No load distribution for mux %d");
  if (r == nullptr) return 0;
  const int size = r->size, p_kind = kind_of(c->parent), n_kind = kind_of(c->previous_element);
  const std::int32_t dest = entry(c->destination).rdf_id;
  int s = sn_get_row(c->source) + 2;
  if (p_kind == SN_MT_MCSWAP) s = element(c->parent)->info_row + 2;
  if (p_kind == SN_MT_VIO) s = top_or_left(c->source) ? 0 : size - 2;
  if (p_kind == SN_MT_RAMBIT) s = size - 1;
  if (s != r->fanin_position) {
    if (p_kind != SN_MT_GH) {
      sn_internal_error(SN_I_TEXT, sn_call_string("LL GV:Source row %s is not fanin row %s of mux %d",
                                                  position_name(s, size, 0).c_str(),
                                                  position_name(r->fanin_position, size, 0).c_str(), c->element));
      return 0;
    }
    s = r->fanin_position;
  }
  // Only after the fan-in check may s change: the record lists a RAM driver in the last slot,
  // while distances are measured from the row where that driver sits.
  if (p_kind == SN_MT_RAMBIT) s = element(c->parent)->info_row + 2;
  // Reads the element without a check, so previous_element must be valid here even when a pin or
  // single-pin bus then replaces f.
  int f = element(c->previous_element)->info_row + 2;
  if (n_kind == SN_MT_VIO) f = top_or_left(c->destination) ? 0 : size - 2;
  if (n_kind == SN_MT_SPOE || n_kind == SN_MT_SPCE) {
    const int q = pin_quadrant(c->destination);
    if (q != 1 && q != 2 && q != 3 && q != 4) {
      sn_internal_error(SN_I_TEXT, sn_call_string("LL GV:Bad pin position for single pin oe/ce mux %d, rdf %d",
                                                  c->previous_element, dest));
      return 0;
    }
    f = q == 2 || q == 4 ? size - 3 : 1;
  }
  if (load_at(*r, f) == 0) {
    sn_internal_error(SN_I_TEXT,
                      sn_call_string("LL GV:Load distribution table for %d does not have a load in row %s", c->element,
                                     position_name(f, size, 0).c_str()));
    return 0;
  }
  const float q = coefficient(part, LL_GV, std::abs(f - s));
  const float a = quotient(part, LL_GV, 1), b = quotient(part, LL_GV, 2);
  // Must stay below the coefficient, which still uses the pin position; in the sum a driver at the
  // far pin acts from the neighbouring bus position.
  if (s == size - 2) s = size - 3;
  float sum = 0.0f;
  for (int i = 0; i < size; ++i) {
    const int l = load_at(*r, i);
    if (l <= 0) continue;
    int d = std::abs(i - s);
    // Pin loads are likewise measured at the neighbouring bus position. With size = 21 and s = 10,
    // a load at position 19 has distance 18 - 10 = 8.
    if (i == 0) d = std::abs(1 - s);
    if (i == size - 2) d = std::abs(size - 3 - s);
    if ((i == 1 || i == size - 3) && l != 1) {
      sn_internal_error(SN_I_TEXT, sn_call_string("LL GV:GV has multiple loads as SP OE or CE for line:%d", c->element));
      return 0;
    }
    if (i == size - 1) {
      sn_internal_error(SN_I_TEXT, sn_call_string("LL GV:GV load on RAM for line:%d", c->element));
      return 0;
    }
    sum = sum + numerator(part, LL_GV, l) / (a * static_cast<float>(d) + b);
  }
  return sn_ll_final_delay(part, LL_GV, sum, q);
}

// Delay of a fast line. Lines not marked global_only go through the row-line model with its
// parameters; the rest are taken as driven from the end nearer the destination, and only the one
// load being reached enters the sum.
std::int32_t sn_ll_fast_line(sn_route_context* c) {
  const int part = entry(c->source).part_index;
  const sn_load_distribution* r = line_record(c, "LL FAST:No load distribution for mux %d");
  if (r == nullptr) return 0;
  if (r->global_only == 0) return sn_ll_gh_or_hh(c);
  const int size = r->size, h = sn_ddf_of(c->source)->aux_hdr.columns / 2, n_kind = kind_of(c->previous_element);
  int f = sn_get_column(c->destination) + 2;
  int s = f < h ? 1 : size - 3;
  if (n_kind == SN_MT_RAMPIA) {
    f = size - 1;
    // A RAM destination has no column to choose the driving end by, so the header of the first
    // loaded device record decides it.
    s = sn_ddf[0]->ram_hdr.eab_side != 0 ? 1 : size - 3;
  } else if (is_bus(n_kind)) {
    const int q = pin_quadrant(c->destination);
    if (q != 1 && q != 2 && q != 3 && q != 4) {
      sn_internal_error(SN_I_TEXT, sn_call_string("LL FAST:Bad pin position for periph mux %d, rdf %d",
                                                  c->previous_element, entry(c->destination).rdf_id));
      return 0;
    }
    // Load and driver share the bus position, giving distance 0 for the coefficient; the sum below
    // uses 1 for such a load.
    f = s = q == 2 || q == 4 ? size - 3 : 1;
  }
  if (load_at(*r, f) == 0) {
    const int asked = f;
    if (n_kind == SN_MT_GV) f = element(c->previous_element)->info_column + 2;
    if (n_kind != SN_MT_GV || load_at(*r, f) == 0) {
      sn_internal_error(SN_I_TEXT, sn_call_string("LL FAST:Load distribution table for %d does not have a load in "
                                                  "column %s",
                                                  c->element, position_name(asked, size, 0).c_str()));
      return 0;
    }
  }
  const float q = coefficient(part, LL_FL, std::abs(f - s));
  const float a = quotient(part, LL_FL, 1), b = quotient(part, LL_FL, 2);
  // Crossing the middle adds 1 here, not the 3 of a row line, and only in the sum. The RAM and bus
  // cases that follow replace this distance entirely.
  int d = std::abs(f - s) + (across_middle(f, s, h) ? 1 : 0);
  if (f == size - 1) d = std::abs(h - s + 1);
  if (f == size - 3 || f == 1) d = 1;
  const float sum = numerator(part, LL_FL, 1) / (a * static_cast<float>(d) + b);
  return sn_ll_final_delay(part, LL_FL, sum, q);
}

// --- Peripheral buses -------------------------------------------------------------------------------

namespace {

// Half the I/O cells per row of the destination's routing architecture.
int half_hio_per_row(int part, std::int32_t dest_rdf) {
  if (maf_part != part) {
    sn_close_maf_cache();
    maf_info = std::make_unique<maf_record>();
    const char* name = db_rec<db_part>(db_rec<db_rdf>(dest_rdf)->part)->part_name;
    // The part is remembered only when the open succeeds; after a failure the next call tries
    // again.
    maf_part = ge_open_maf(maf_info.get(), name, 0, 1) ? part : -1;
  }
  const int hh = maf_part == part ? ge_maf_hio_per_row(maf_info.get()) / 2 : 0;
  // The result must be at least 1, since callers use it as a divisor in remainders.
  return hh > 0 ? hh : 1;  // a part without peripheral I/O cells keeps its positions apart
}

}  // namespace

// Also run before another part is loaded. Resetting maf_part with the record keeps the two in
// step, and calling it with nothing open does no harm.
void sn_close_maf_cache() {
  if (maf_info != nullptr) ge_close_maf(maf_info.get());
  maf_info.reset();
  maf_part = -1;
}

// Sums the weighted loads of one quadrant's stretch of a peripheral bus and returns S; the
// connection's coefficient goes out through coefficient_out. Positions start to start + across run
// along the top or bottom edge, the rest up to and including end run down the side. A missing
// record or bad clock quadrant returns 0 and leaves coefficient_out untouched, so the caller must
// initialise it.
float sn_calc_pbus_delay(sn_route_context* c, int start, int end, int across, int side_row, int clock,
                         float* coefficient_out) {
  const int part = entry(c->source).part_index;
  const sn_load_distribution* r = line_record(c, clock ? "LL PBUS CLOCK:No load table for mux %d"
                                                      : "LL PBUS:No load table for mux %d");
  if (r == nullptr) return 0.0f;
  const std::int32_t dest = entry(c->destination).rdf_id;
  const int hh = half_hio_per_row(entry(c->destination).part_index, dest);
  const int rows = sn_ddf_of(c->destination)->aux_hdr.rows;
  const int side = pin_side(c->destination), quadrant = pin_quadrant(c->destination);
  const int loc = sn_pin_location(dest, sn_ddf_of(c->destination));
  int src_row = element(c->parent)->info_row;
  // A clock is taken as entering at the first or last row of the destination's half, whatever row
  // its parent is in.
  if (clock) {
    if (quadrant == 1 || quadrant == 2) {
      src_row = 0;
    } else if (quadrant == 3 || quadrant == 4) {
      src_row = rows - 1;
    } else {
      sn_internal_error(SN_I_TEXT, sn_call_string("Illegal quadrant for dest rdf %d", dest));
      return 0.0f;
    }
  }
  int dst_row = sn_rdf(c->destination)->mux != 0 ? element(sn_rdf(c->destination)->mux)->info_row : -1;
  // Pins without a mux lie outside the array: top ones keep row -1, bottom ones get the row after
  // the last.
  if (dst_row == -1 && side == 2) dst_row = rows;
  const int big_r = std::abs(src_row - dst_row);
  const bool on_side = side == 3 || side == 4;
  // Place within the half row, from 1 to hh, counted in the opposite direction in the lower half.
  // With hh = 4 and loc = 5 it is 2 above the middle and 4 below it.
  const int along = dst_row >= rows / 2 ? hh - (loc % hh) + 1 : (loc % hh) + 1;
  int p = 0;
  if (big_r == 0) {
    if (on_side)
      p = along;
    else
      sn_internal_error(SN_I_TEXT, sn_call_string("PBUS: Dest not on side, but same row: %d", src_row));
  } else {
    // Distances count I/O cells, and a full row is two half rows. Two rows away with hh = 4 and
    // along = 4 gives 16 + 4 = 20.
    p = on_side ? 2 * big_r * hh + along : 2 * big_r * hh + loc + 1;
  }
  const int type = clock ? LL_PC : LL_PB;
  *coefficient_out = coefficient(part, type, p);
  const float a = quotient(part, type, 1), b = quotient(part, type, 2);
  float sum = 0.0f;
  for (int i = 0; i <= across; ++i) {
    const int l = load_at(*r, start + i);
    if (l <= 0) continue;
    const int r1 = std::abs(side_row - src_row);
    // The edge position nearest the side, i = across, is the closest. For side_row = -1, src_row =
    // 2 and hh = 4, r1 is 3 and that position has distance 8 + 12 = 20.
    const int t = r1 > 0 ? (r1 - 1) * hh + r1 * hh + (across - i) : across - i;
    sum = sum + num_exp(part, type, l) / (a * static_cast<float>(t) + b);
  }
  int row = side_row == -1 ? 0 : rows;
  for (int j = start + across + 1, k = 0; j <= end; ++j) {
    const int l = load_at(*r, j);
    if (l > 0) {
      const int r2 = std::abs(row - src_row);
      // With hh = 4, src_row = 2 and a stretch starting at the top, k = 5 lies in row 1, so the
      // distance is 0 + 4 + 1 + 1 = 6.
      const int t = r2 > 0 ? (r2 - 1) * hh + r2 * hh + (k % hh) + 1 : (k % hh) + 1;
      sum = sum + num_exp(part, type, l) / (a * static_cast<float>(t) + b);
    }
    // Empty positions must be counted as well, because the row moves on after every hh positions,
    // loaded or not.
    ++k;
    if (k % hh == 0) row += side_row == -1 ? 1 : -1;
  }
  return sum;
}

// Adds up the bus stretches that count for the connection and applies the final step: a clock line
// uses its destination's quadrant alone, other buses both quadrants of the destination's left or
// right half.
std::int32_t sn_ll_pbus(sn_route_context* c) {
  const int rows = sn_ddf_of(c->destination)->aux_hdr.rows;
  const db_mux_element* line = element(c->element);
  // An enable line whose first input is not a row or column pin has no bus delay of its own; 0 is
  // a regular result here. The count test protects the read of that input.
  if (line->info_type == SN_MT_PCE && line->count > 0) {
    const int first = kind_of(db_tail<std::int32_t>(line)[0]);
    if (first != SN_MT_HIO && first != SN_MT_VIO) return 0;
  }
  // Start positions of the second to fourth stretch; each holds its two counts plus 2 positions.
  // With sn_pbus_tlx = 5 and sn_pbus_tly = 10 the first covers 0 to 16 and t1 is 17.
  const int t1 = sn_pbus_tly + sn_pbus_tlx + 2, t2 = t1 + sn_pbus_bly + sn_pbus_blx + 2,
            t3 = t2 + sn_pbus_try + sn_pbus_trx + 2;
  struct segment {
    int start, end, across, side_row;
  };
  // Indexed by quadrant, hence the empty entry 0. The record stores the stretches in the order 1,
  // 3, 2, 4, so quadrant 2 starts at t2 and quadrant 3 at t1.
  const segment segments[5] = {{},
                               {0, sn_pbus_tlx + sn_pbus_tly + 1, sn_pbus_tlx, -1},
                               {t2, t2 + sn_pbus_trx + sn_pbus_try + 1, sn_pbus_trx, -1},
                               {t1, t1 + sn_pbus_bly + sn_pbus_blx + 1, sn_pbus_blx, rows + 1},
                               {t3, t3 + sn_pbus_bry + sn_pbus_brx + 1, sn_pbus_brx, rows + 1}};
  const int quadrant = pin_quadrant(c->destination);
  const std::int32_t dest = entry(c->destination).rdf_id;
  const bool clock = line->info_type == SN_MT_PCLK;
  float q = 0.0f, sum = 0.0f;
  if (quadrant < 1 || quadrant > 4) {
    sn_internal_error(SN_I_TEXT, sn_call_string(clock ? "LL PBUS CLOCK: Invalid quadrant for dest rdf %d"
                                                      : "LL PBUS: Invalid half for dest rdf %d",
                                                dest));
  } else if (clock) {
    const segment& s = segments[quadrant];
    sum = sn_calc_pbus_delay(c, s.start, s.end, s.across, s.side_row, 1, &q);
  } else {
    const int top = quadrant == 1 || quadrant == 3 ? 1 : 2;
    // Quadrants 1 and 3 form the left half, 2 and 4 the right. Both calls may write q, since the
    // coefficient depends on the connection and not on the stretch.
    for (int k : {top, top + 2}) {
      const segment& s = segments[k];
      sum = sum + sn_calc_pbus_delay(c, s.start, s.end, s.across, s.side_row, 0, &q);
    }
  }
  const int part = entry(c->source).part_index;
  return sn_ll_final_delay(part, clock ? LL_PC : LL_PB, sum, q);
}
