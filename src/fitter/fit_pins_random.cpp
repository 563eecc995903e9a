// Three services that change a chip's pins or add logic for testing and for
// further fitting attempts: reserved LAB pins on Slate-type parts (one pin
// of each chosen LAB held by an empty input cell, so that the fit leaves it
// free), random pin assignment (every unassigned pin cell gets a pin drawn
// by the fitter's own generator, marked so that it can be taken back), and
// one-wire test circuits (input pin, one or two logic cells, output pin)
// added until the chip reaches a given pin and logic-cell count.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cmpw/cmp.h"
#include "fitter/fit_internal.h"
#include "genlib/ge_cfg.h"
#include "logsyn/ls.h"

// Pins are chosen and booked through shared state: the seed below drives the draws, and the range
// beside it bounds both the draws and the upward search that follows them.
// fit_assign_random_pin_assign sets up that range, so it has to run before single pins are
// requested; while the range is empty, requests yield 0. A chosen pin is written to the record as
// a user pin together with a mark, and only that mark lets a later pass tell it from a pin the
// user set. The one-wire generator requests pins for records that have no cell, so such pins are
// booked in io_used directly.
std::uint32_t fit_pin_rand_seed = 0;
fit_random_pin_range fit_random_pin_data{};

namespace {

constexpr std::uint32_t kCapabilityMask = 0xCE1A88FFu;
// The first mask is the one fit_precheck.cpp calls kAnyGlobal, so cells that drive global signals
// choose their pins before plain outputs, and inputs come last.
constexpr std::uint32_t kPinPasses[3] = {0x4E000808u, RDFOUT, RDFINP};
constexpr int kDraws = 30;

// One static array serves each reserved cell's four lists, so nothing may be written or appended
// through those pointers.
fit_cell* const* empty_list() {
  static fit_cell* const none[1] = {nullptr};
  return none;
}

// A pin record of the chip: resource PIN, its own pin chain.
std::int32_t new_pin_record(std::uint32_t bits) {
  const std::int32_t id = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
  if (id == 0) return 0;
  db_rdf* r = fit_rdf(id);
  r->resource = DBRT_PIN;
  r->rdf_bits = bits;
  r->part = fit_part_record_id;
  r->pin_next = id;
  return id;
}

// Each capability bit set in the record must also be set in the pin's mask, and the pin must be
// unoccupied. Without an io_used table no pin qualifies.
bool usable(std::int32_t rdf_id, int p) {
  const ddf_vp& v = fit_vp(p);
  if ((fit_rdf(rdf_id)->rdf_bits & kCapabilityMask & ~v.mask) != 0) return false;
  if ((v.aux_mask & db_rec<db_part>(fit_part_record_id)->lattix_devopt_res_ppins) != 0) return false;
  return io_used != nullptr && io_used[p] == nullptr;
}

int next_pin_after(int p) { return p >= fit_random_pin_data.last_pin ? fit_random_pin_data.first_pin : p + 1; }

// Pins upward from the one after start, wrapping round; the start is tried last.
int sequential_search(std::int32_t rdf_id, int start) {
  // In a range of 5 to 8 with start 7, the order tried is 8, 5, 6, 7. Success leaves next_pin at
  // the pin found, so the next search goes on from there.
  if (fit_random_pin_data.pin_count <= 0) return 0;
  int p = start;
  for (int tried = 0; tried < fit_random_pin_data.pin_count; ++tried) {
    p = next_pin_after(p);
    if (usable(rdf_id, p)) {
      fit_random_pin_data.next_pin = p;
      return p;
    }
  }
  fit_random_pin_data.next_pin = p;
  return 0;
}

// An id of 0 or of another record type is ignored, so callers may pass a partner id without
// testing it.
void mark_random(std::int32_t rdf_id, int p) {
  if (rdf_id == 0 || !fit_is_rdf(rdf_id)) return;
  db_rdf* r = fit_rdf(rdf_id);
  r->userpin = p;
  r->more_bits |= FIT_RDF_RANDOM_PIN;
}

void give_cell_pin(fit_cell* c, int p) {
  c->lab = 0;
  mark_random(c->rdf_id, p);
  c->userpin = c->user_location = p;
  c->userlab = fit_vp(p).lab;
}

// The mark is tested first, so a pin the user set stays in place.
void clear_random(std::int32_t rdf_id) {
  if (rdf_id == 0 || !fit_is_rdf(rdf_id)) return;
  db_rdf* r = fit_rdf(rdf_id);
  if (!(r->more_bits & FIT_RDF_RANDOM_PIN)) return;
  r->userpin = 0;
  r->more_bits &= ~FIT_RDF_RANDOM_PIN;
}

// The lowest-numbered reserved-pin candidate of a logic LAB; 0 none.
int reserved_pin_candidate(int lab_index) {
  // LAB index 0 stands for lab number 2, and the same index gives the letter 'A' in the reserved
  // cell's name.
  for (int v = 1; v <= fit_hdr().VPNum; ++v)
    if ((fit_vp(v).mask & 0x2u) && fit_vp(v).lab == lab_index + 2) return v;
  return 0;
}

std::int32_t new_logic_record(const char* format, int wire, std::int32_t ground) {
  const std::int32_t id = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
  if (id == 0) return 0;
  db_rdf* r = fit_rdf(id);
  r->resource = DBRT_SOFT;
  r->rdf_bits = RDFMC | RDFCOM;
  r->part = fit_part_record_id;
  // complemented_input in the precheck reads a VCC in slot 1 as inverting slot 0; the constant
  // given here leaves the wire uninverted.
  r->input_eqs[1] = r->input_eqs[10] = ground;
  std::snprintf(r->auto_pin_name, sizeof r->auto_pin_name, format, wire);
  return id;
}

// Slot 0 of a record reads one source (and its look-up table passes it through).
void feed(std::int32_t rdf, std::int32_t source) {
  const std::int32_t eq = fit_make_equation(source);
  db_rdf* r = fit_rdf(rdf);
  r->input_eqs[0] = eq;
  if (fit_hdr().LUTInputs > 0) {
    r->lut_inputs[3] = source;
    // Entries 8 to 15 of the 16-entry table are ones, exactly those with index bit 3 set, so the
    // output equals lut_inputs[3].
    r->lut_mask = 0xFF00;
  }
}

bool in_a_row(int p) { return p > 0 && fit_vp(p).row != -1; }

}  // namespace

void fit_reserved_slate_pins() {
  const char* value = ge_get_cfg("FIT_SLATE_PINS_TO_RESERVE");
  // A missing, non-numeric or negative setting reserves nothing.
  int n = value != nullptr ? std::atoi(value) : 0;
  if (n <= 0) return;
  // With 8 LABs a request for 20 becomes 7, and indexes 0 to 6 cover lab numbers 2 to 8.
  if (n > fit_hdr().LABNum - 1) n = fit_hdr().LABNum - 1;
  char text[16];
  std::snprintf(text, sizeof text, "%d", n);
  fit_msg(FIT_M_INI_SETTING, "FIT_SLATE_PINS_TO_RESERVE", text);
  const int first_free = fit_list_length(Single_Cell_List);
  for (int i = 0; i < n; ++i) fit_reserve_slate_pin(i, first_free);
}

void fit_reserve_slate_pin(int lab_index, int first_free) {
  const int v = reserved_pin_candidate(lab_index);
  if (v == 0) return;
  const std::int32_t id = new_pin_record(RDFPIN | RDFINP);
  if (id == 0) return;
  db_rdf* r = fit_rdf(id);
  r->mode_bits |= DB_RDF_IS_EMPTY;
  // fit_delete_all_reserved_pins finds the record again by this mark alone.
  r->more_bits |= FIT_RDF_RESERVED_PIN;
  // The index is the list length before the append at the end, so it matches the position the cell
  // takes.
  const int index = fit_list_length(Single_Cell_List);
  fit_cell* c = fit_malloc_and_init_cell(index, id);
  if (c == nullptr) return;
  (void)first_free;  // the cells follow the model's cells without gaps
  fit_cell** none = const_cast<fit_cell**>(empty_list());
  c->ilist = c->olist = c->direct_ilist = c->direct_olist = none;
  static std::int32_t no_expanders[1] = {0};
  c->shared_exps = no_expanders;
  char name[32];
  std::snprintf(name, sizeof name, "reserved LAB pin '%c'", 'A' + lab_index);
  c->name = fit_pool_text(name);
  c->inputs_needed = 1;
  c->min_opin = c->max_opin = 0;
  c->cell_flags |= FIT_CELL_IS_EMPTY;
  c->shared_exp_count = 0;
  c->userpin = c->user_location = c->pin = v;
  c->userlab = fit_vp(v).lab;
  fit_append_cell(c);
}

void fit_delete_all_reserved_pins() {
  for (std::int32_t rdf = db_find_next_rdf(0, fit_part_record_id); rdf != 0;
       rdf = db_find_next_rdf(rdf, fit_part_record_id))
    if (fit_rdf(rdf)->more_bits & FIT_RDF_RESERVED_PIN) db_free_record(rdf);
}

void fit_pin_srand(std::uint32_t seed) { fit_pin_rand_seed = seed; }

int fit_pin_rand() {
  // Unsigned arithmetic wraps modulo 2^32. Seed 1 becomes 2745024, whose bits 16 to 30 give 41;
  // results lie between 0 and 32767.
  fit_pin_rand_seed = fit_pin_rand_seed * 214013u + 2531011u;
  return static_cast<int>((fit_pin_rand_seed >> 16) & 0x7FFFu);
}

void fit_assign_random_pin_assign() {
  fit_random_pin_data = fit_random_pin_range{};
  // Reseeding on each run makes the sequence of draws repeat for the same fit_random_pin_seed.
  fit_pin_srand(static_cast<std::uint32_t>(fit_random_pin_seed));
  for (int v = 1; v <= fit_hdr().VPNum; ++v) {
    if (!(fit_vp(v).mask & RDFPIN)) continue;
    if (fit_random_pin_data.first_pin == 0) fit_random_pin_data.first_pin = v;
    fit_random_pin_data.last_pin = v;
  }
  // The count is the span, not the number of pin positions: pins 5, 6 and 9 give 5. Positions 7
  // and 8 can therefore be drawn, and usable() has to judge them.
  if (fit_random_pin_data.first_pin != 0)
    fit_random_pin_data.pin_count = fit_random_pin_data.last_pin - fit_random_pin_data.first_pin + 1;
  fit_random_pin_data.next_pin = fit_random_pin_data.first_pin;
  // Pins the user set are assigned before the first draw.
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
    if ((*p)->userpin != 0 && !fit_is_packed(*p)) {
      Fit_Assign_Pin(*p, (*p)->userpin);
      (*p)->lab = 0;
    }
  for (std::uint32_t mask : kPinPasses) {
    for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
      fit_cell* c = *p;
      // A cell that matches several masks is placed once, since its userpin is set after the first
      // success.
      if (c->userpin != 0 || !(c->rdfbits & RDFPIN) || !(c->rdfbits & mask)) continue;
      // A failure ends only the current pass; the next mask still gets its turn.
      if (fit_assign_random_pin(c, c->rdf_id) == 0) break;
    }
  }
}

// Returns the pin, or 0 where none was found. The cell may be null, in which case only the record
// and its dual I/O partner are marked.
int fit_assign_random_pin(fit_cell* cell, std::int32_t rdf_id) {
  mdp_AdvanceClock();
  int p = 0;
  int start = fit_random_pin_data.next_pin;
  // Seed 0 turns the draws off and leaves just the sequential search.
  if (fit_random_pin_seed != 0 && fit_random_pin_data.pin_count > 0) {
    for (int draw = 0; draw < kDraws && p == 0; ++draw) {
      // With first_pin 5, a count of 40 and a random value of 41, the candidate is 5 + 1 = 6.
      const int candidate = fit_random_pin_data.first_pin + fit_pin_rand() % fit_random_pin_data.pin_count;
      // If all draws fail, the search continues from the last candidate rather than from next_pin.
      start = candidate;
      if (usable(rdf_id, candidate)) p = candidate;
    }
  }
  if (p == 0 && fit_rdf(rdf_id)->userpin == 0) p = sequential_search(rdf_id, start);
  if (p != 0 && cell != nullptr) {
    Fit_Assign_Pin(cell, p);
    give_cell_pin(cell, p);
    if (cell->dual != nullptr) give_cell_pin(cell->dual, p);
  } else if (p != 0) {
    // usable() tests only for a non-null entry, so the first cell serves as a placeholder that
    // keeps this pin from being given out again.
    if (Single_Cell_List != nullptr) io_used[p] = Single_Cell_List[0];
    mark_random(rdf_id, p);
    mark_random(fit_rdf(rdf_id)->dualio_id, p);
  }
  if (fit_rdf(rdf_id)->userpin == 0 && fit_create_random_pin_assign)
    fit_msg(FIT_W_TEXT, "Can't create random pin assignments");
  return p;
}

void fit_delete_random_pin_assign() {
  for (std::int32_t rdf = db_find_next_rdf(0, fit_part_record_id); rdf != 0;
       rdf = db_find_next_rdf(rdf, fit_part_record_id)) {
    db_rdf* r = fit_rdf(rdf);
    if (!(r->more_bits & FIT_RDF_RANDOM_PIN)) continue;
    const std::int32_t partners[3] = {r->dualio_id, r->packed_dual, r->dual_carry_id};
    clear_random(rdf);
    // Partners are cleared through the same mark test, so meeting one again later in the loop
    // changes nothing.
    for (std::int32_t partner : partners) clear_random(partner);
  }
}

int fit_gen_1wires(int pins_to_create, int cells_to_create) {
  const std::int32_t ground = ls_get_db_id(DBRT_DB_EQUATION, -1);
  // Seed 0 would switch off the draws in fit_assign_random_pin, so it is replaced by 1.
  if (fit_random_pin_seed == 0) {
    fit_random_pin_seed = 1;
    fit_pin_srand(1);
  }
  if (!fit_is_row_col()) return 0;
  int cells = 0, pins = 0;
  for (std::int32_t rdf = db_find_next_rdf(0, fit_part_record_id); rdf != 0;
       rdf = db_find_next_rdf(rdf, fit_part_record_id)) {
    const std::uint32_t bits = fit_rdf(rdf)->rdf_bits;
    if (bits & RDFMC) ++cells;
    if (bits & FIT_RDF_PIN_CELL) ++pins;
  }
  int wires = 0, wire_cells = 0;
  // Each round needs room for two pins and up to two cells. With targets of 10 and 10, a round
  // starts at 8 pins and 7 cells but not at 9 pins or 8 cells.
  while (pins <= pins_to_create - 2 && cells < cells_to_create - 2) {
    const int w = wires + 1;
    const std::int32_t in = new_pin_record(RDFPIN | RDFINP);
    const std::int32_t out = new_pin_record(RDFPIN | RDFOUT);
    if (in == 0 || out == 0) break;
    std::snprintf(fit_rdf(in)->auto_pin_name, sizeof(db_rdf::auto_pin_name), "1wire~I%d", w);
    std::snprintf(fit_rdf(out)->auto_pin_name, sizeof(db_rdf::auto_pin_name), "1wire~O%d", w);
    fit_rdf(out)->input_eqs[1] = fit_rdf(out)->input_eqs[10] = ground;
    pins += 2;
    // Without random assignment both pins stay 0, which makes the wire a one-cell wire below.
    if (fit_create_random_pin_assign) {
      fit_rdf(out)->userpin = fit_assign_random_pin(nullptr, out);
      fit_rdf(in)->userpin = fit_assign_random_pin(nullptr, in);
    }
    const int pin_in = fit_rdf(in)->userpin, pin_out = fit_rdf(out)->userpin;
    // A second cell is added only when both pins lie in rows and the rows differ.
    const bool two = pin_in != 0 && pin_out != 0 && in_a_row(pin_in) && in_a_row(pin_out) &&
                     fit_vp(pin_in).row != fit_vp(pin_out).row;
    const std::int32_t first = new_logic_record("1wire~1C%d", w, ground);
    if (first == 0) break;
    // The chain is built from the output backwards: with two cells the signal runs from the input
    // through 2C, then 1C, to the output.
    feed(out, first);
    if (two) {
      const std::int32_t second = new_logic_record("1wire~2C%d", w, ground);
      if (second == 0) break;
      feed(first, second);
      feed(second, in);
    } else {
      feed(first, in);
    }
    cells += two ? 2 : 1;
    wire_cells += two ? 2 : 1;
    // Updated only once the wire is fully connected, so a round broken off early is not counted.
    wires = w;
  }
  if (pins_to_create > 0)
    fit_msg(FIT_M_TEXT, fit_debug_vmsg("Added %d wires including %d cells\n", wires, wire_cells));
  return wires;
}
