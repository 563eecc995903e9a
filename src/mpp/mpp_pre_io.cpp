// The I/O cell of a pin before partitioning: input registers move into
// their pin's I/O cell (newer Slate variants), the clock, clear and clock
// enable of a register in an I/O cell become single signals (Basalt), and
// outputs in the open-drain form become open-drain outputs, after which
// every output pin gets a driving logic cell of its own (look-up-table
// families), and an output whose data is a constant gets a cell that holds
// it (the families whose pins are I/O cells of their own).

#include <strings.h>

#include <vector>

#include "cmpw/cmp.h"
#include "genlib/ge_logopt.h"
#include "genlib/ge_style.h"
#include "hrw/hrw_asg_style.h"
#include "hrw/hrw_project.h"
#include "mpp/mpp_internal.h"

namespace {

// A pin that drives a global signal.
constexpr std::uint32_t kGlobalSourceBits =
    RDFCLK | RDFGLOE_SOURCE | RDFGLCLR_SOURCE | RDFGLPRE_SOURCE | RDFGLALOAD_SOURCE;
constexpr std::uint32_t kDrivesOutput = 0x02000000u;  // scratch of the open-drain pass
// Once the list holds this many equations, no more are recorded: a later equation with the same
// content but its own record then gets a cell of its own, while users of one shared record still
// find its link.
constexpr std::size_t kPeriphListCap = 512;
constexpr int kOpenDrainVariable = 276;  // AUTO_OPEN_DRAIN_PINS


// Null stands for no node, an invalid node, or a node whose Assign field holds no ASSIGN record,
// so callers need one test.
const db_assign* assign_record(std::int32_t node) {
  if (node == 0 || !db_is_valid_record(node)) return nullptr;
  const std::int32_t a = db_rec<db_node>(node)->Assign;
  return mpp_is_type(a, DBRT_ASSIGN) ? db_rec<db_assign>(a) : nullptr;
}

// The location of entry k of ASSIGN record a in the device: its logic cell,
// else its pin; 0 or less when none.
int entry_location(std::int32_t a, int k, const ddf* device) {
  const db_assign_entry* e = mpp_assign_entry(a, k);
  int v = 0;
  if (e->mc != 0) v = mpp_get_mcell_vpin(a, k, nullptr, device);
  // The pin is also tried when a logic cell is named but resolves to no location.
  if (v <= 0 && e->pin_assignment != 0) v = mpp_get_pin_vpin(a, k, nullptr, device);
  return v;
}

// The value (0 or 1) of an output's data, the XOR of its two data inputs,
// when both are constants (an absent input is GND); -1 when it is a signal.
int constant_data(const db_rdf* r) {
  // The trivial form is 1 for VCC, -1 for GND and 0 for an absent input. VCC with GND gives 1 ^ 0
  // = 1; VCC on both gives 1 ^ 1 = 0.
  int value = 0;
  for (int slot : {0, 1}) {
    const std::int32_t t = mpp_get_trivial_eq(r->input_eqs[slot]);
    if (t != 0 && t != 1 && t != -1) return -1;
    value ^= t == 1 ? 1 : 0;
  }
  return value;
}

// An output that can drive its pin: its enable is not the constant off,
// or it is an open-drain output.
bool may_drive(const db_rdf* r) {
  // An absent enable (0) counts as driving. The open-drain bit needs its own test because the
  // conversion to open drain ties the enable to GND, which would read here as off.
  const std::int32_t oe = mpp_get_trivial_eq(r->input_eqs[10]);
  return oe != -1 || (r->more_bits & DB_RDF_OPEN_DRAIN) != 0;
}

bool auto_open_drain_allowed() {
  char value[64] = "";
  hrw_acf_get_variable(hrw_get_compiler_hnode_id(), 1, 0, kOpenDrainVariable, nullptr, value, sizeof value);
  return strcasecmp(value, "ON") == 0;
}

}  // namespace

// The user's wish for a register in an I/O cell, from the first assignment entry that states one:
// 0 asks for it, 1 forbids it, and 2 means nothing was said, which leaves the choice to the
// automatic option.
int mpp_get_periph_attribute(std::int32_t rdf) {
  const db_assign* a = assign_record(mpp_rdf(rdf)->reg_id);
  if (a == nullptr) return 2;
  for (int k = 0; k < a->cnt; ++k) {
    const int option = ge_get_db_value_in_at_struct(GE_AT_PERIPHERAL_REGISTER, &db_tail<db_assign_entry>(a)[k].attributes);
    if (option == 0 || option == 1) return option;
  }
  return 2;
}

// Whether the user's assignments let the register share the pin's I/O cell. The register's
// location must be a pin of the device, and a pin assigned to a chip must be assigned to that same
// location. Returns 1 when nothing conflicts.
int mpp_inp_reg_usr_assign_ok(std::int32_t reg_rdf, std::int32_t pin_rdf) {
  int ok = 1;
  std::int32_t chip = 0;
  int index = -1;
  const std::int32_t reg = mpp_rdf(reg_rdf)->reg_id;
  const std::int32_t reg_assign = reg != 0 && db_is_valid_record(reg) ? db_rec<db_node>(reg)->Assign : 0;
  if (mpp_is_type(reg_assign, DBRT_ASSIGN)) {
    for (int k = 0; k < db_rec<db_assign>(reg_assign)->cnt; ++k) {
      const db_assign_entry* e = mpp_assign_entry(reg_assign, k);
      if (e->chip == 0) continue;
      if (chip != 0 && e->chip != chip) {
        ok = 0;
        break;
      }
      if (e->mc != 0 || e->pin_assignment != 0) {
        chip = e->chip;
        index = k;
      }
    }
  }
  // With no located entry on a chip the register is free to go to any pin, so the device need not
  // be opened.
  if (!ok || chip == 0) return ok;
  ddf device{};
  ge_open_ddf(&device, db_rec<db_part>(chip)->part_name);
  const int v = entry_location(reg_assign, index, &device);
  // The range is tested before v indexes the device's table.
  if (v <= 0 || v > device.hdr.VPNum || !(device.vp[v].mask & RDFPIN)) ok = 0;
  const std::int32_t pin = mpp_rdf(pin_rdf)->pin_id;
  const std::int32_t pin_assign = pin != 0 && db_is_valid_record(pin) ? db_rec<db_node>(pin)->Assign : 0;
  if (ok && mpp_is_type(pin_assign, DBRT_ASSIGN)) {
    bool any_chip = false;
    int same = -1;
    for (int k = 0; k < db_rec<db_assign>(pin_assign)->cnt && same < 0; ++k) {
      const db_assign_entry* e = mpp_assign_entry(pin_assign, k);
      if (e->chip == chip) same = k;
      else if (e->chip != 0) any_chip = true;
    }
    if (same >= 0) {
      const int w = entry_location(pin_assign, same, &device);
      // An entry on the same chip that resolves to no location is refused too. With the register
      // at 57, a pin at 57 passes and one at 58 does not.
      if (w <= 0 || w != v) ok = 0;
    } else if (any_chip) {
      // The pin is assigned, but only to chips other than the register's.
      ok = 0;
    }
  }
  ge_close_ddf(&device);
  return ok;
}

void mpp_preprocess_db_new_slate_input_reg() {
  const bool automatic = cmp_get_options()->auto_io_cell_registers != 0;
  for (std::int32_t r = db_find_next_record(0, DBRT_RDF); r != 0; r = db_find_next_record(r, DBRT_RDF)) {
    if (!(mpp_rdf(r)->rdf_bits & RDFMC)) continue;
    const int a = mpp_get_periph_attribute(r);
    if (a == 1 || (a == 2 && !automatic)) continue;
    const db_rdf* x = mpp_rdf(r);
    const std::int32_t in2 = mpp_get_trivial_eq(x->input_eqs[1]);
    const std::int32_t t = mpp_get_trivial_eq(x->input_eqs[0]);
    const std::int32_t p = t;
    // The data must be one uninverted literal of an input pin that is not yet paired and drives no
    // global signal. A trivial form equal to the equation's own number means the equation is no
    // single literal, and a negative one is an inverted pin: 40 can pass, -40 cannot.
    bool fits = !(x->rdf_bits & (RDFOUT | RDFCOM | 0x20u)) && (in2 == 0 || in2 == -1) && t != 0 && t != 1 &&
                t != -1 && t != x->input_eqs[0] && t > 0 && mpp_is_rdf(p) && (mpp_rdf(p)->rdf_bits & RDFINP) &&
                mpp_rdf(p)->dualio_id == 0 && !(mpp_rdf(p)->rdf_bits & kGlobalSourceBits);
    // Asked only once p is known to be a pin's cell, since the check reads p's record.
    if (fits) fits = mpp_inp_reg_usr_assign_ok(r, p) != 0;
    if (!fits) {
      // Only an explicit request is worth a warning; a register tried by the automatic option
      // stays where it is silently.
      if (a == 0) {
        char name[1025] = "";
        db_get_rdf_hpath(name, r, 3);
        mpp_locate_rdf(r);
        mpp_warning(MPP_W_REGISTER_NOT_IN_IO, name);
      }
      continue;
    }
    db_rdf* reg = mpp_rdf(r);
    reg->rdf_bits |= MPP_RDFPERIPH | RDFDUAL | RDFOUT | RDFPIN;
    // The register's cell now counts as an output, so its enable is held at GND to keep it from
    // driving the pin it reads.
    reg->input_eqs[10] = mpp_gnd_eq;
    reg->pin_id = mpp_rdf(p)->pin_id;
    reg->dualio_id = p;
    db_rdf* pin = mpp_rdf(p);
    // The two halves point at each other. This link also makes a second register on the same pin
    // fail the test above, so the first one found takes the I/O cell.
    pin->dualio_id = r;
    pin->mode_bits |= DB_RDF_PERIPH_INP;
    pin->rdf_bits |= RDFDUAL | RDFIO;
  }
}

// Nonzero when a literal cannot feed the slot directly and needs a cell in between. Inversion is
// accepted only from a global clock source on slot 2 or a global clear source on slot 3; the
// former also requires RDFSYN on the reading cell, whatever the sign. Elsewhere 40 passes and -40
// does not.
int mpp_invalid_single_literal(std::int32_t lit, int slot, std::int32_t rdf) {
  const std::int32_t s = DB_ABS(lit);
  if (s == 1) return 0;
  if (!mpp_is_rdf(s)) return 1;
  const std::uint32_t sb = mpp_rdf(s)->rdf_bits;
  if (slot == 2 && (sb & RDFCLK)) return (mpp_rdf(rdf)->rdf_bits & RDFSYN) ? 0 : 1;
  if (slot == 3 && (sb & RDFGLCLR_SOURCE)) return 0;
  return lit > 0 ? 0 : 1;
}

// Leaves the slot alone if a usable single literal feeds it; otherwise puts a cell before it and
// shares that cell among slots with the same logic. An equation's hash_link holds the equation
// that replaces it, so it must be 0 for all equations before the first call.
void mpp_fed_by_single_literal(std::int32_t rdf, int slot, std::int32_t* list, int* count_ptr) {
  const std::int32_t e = mpp_rdf(rdf)->input_eqs[slot];
  if (e == 0 || e == 1 || e == -1 || !mpp_is_type(e, DBRT_DB_EQUATION)) return;
  if (const std::int32_t h = db_rec<db_db_equation>(e)->hash_link; h != 0) {
    mpp_rdf(rdf)->input_eqs[slot] = h;
    return;
  }
  const std::int32_t t = mpp_get_trivial_eq(e);
  if (t != e && mpp_invalid_single_literal(t, slot, rdf) == 0) return;
  // A different record with the same content: its replacement is taken over, so both slots read
  // one cell.
  if (const std::int32_t q = mpp_search_for_identical_eq(list, *count_ptr, e)) {
    mpp_rdf(rdf)->input_eqs[slot] = db_rec<db_db_equation>(q)->hash_link;
    return;
  }
  mpp_insert_lcell_for_input_eq(rdf, slot);
  // The insertion has changed the slot, so e still names the old equation and the slot now holds
  // its replacement.
  db_rec<db_db_equation>(e)->hash_link = mpp_rdf(rdf)->input_eqs[slot];
  if (*count_ptr < static_cast<int>(kPeriphListCap)) list[(*count_ptr)++] = e;
}

void mpp_preprocess_db_basalt_periphery() {
  // A value left in hash_link would be taken for a replacement equation and wired into a register.
  for (std::int32_t e = db_find_next_record(0, DBRT_DB_EQUATION); e != 0;
       e = db_find_next_record(e, DBRT_DB_EQUATION))
    db_rec<db_db_equation>(e)->hash_link = 0;
  std::vector<std::int32_t> list(kPeriphListCap, 0);
  int count = 0;
  for (std::int32_t r = db_find_next_record(0, DBRT_RDF); r != 0; r = db_find_next_record(r, DBRT_RDF)) {
    if (!(mpp_rdf(r)->rdf_bits & MPP_RDFPERIPH)) continue;
    for (int slot : {2, 3, 5}) mpp_fed_by_single_literal(r, slot, list.data(), &count);
  }
}

// Gives the slot a driving cell of its own: a copy of the cell it reads where that can be copied,
// else a new cell inserted before it. Only the first literal of the first term is looked at, so
// the slot should hold a single literal.
std::int32_t mpp_duplicate_lcell_for_input_eq(std::int32_t rdf, int slot) {
  const std::int32_t e = mpp_rdf(rdf)->input_eqs[slot];
  // The count includes the closing 0, so 2 means one real entry.
  const std::int32_t p = mpp_is_type(e, DBRT_DB_EQUATION) && db_rec<db_db_equation>(e)->count >= 2 ? mpp_eq_terms(e)[0] : 0;
  const std::int32_t lit = mpp_is_type(p, DBRT_PTERM) && db_rec<db_pterm>(p)->count >= 2 ? mpp_factors(p)[0] : 0;
  const std::int32_t s = DB_ABS(lit);
  // Cells that lend or borrow, or belong to a RAM, are not copied; they get an inserted cell
  // instead.
  if (lit != 0 && mpp_is_rdf(s) && mpp_rdf(s)->lender == 0 && mpp_rdf(s)->borrower == 0 && mpp_rdf(s)->ram_rdf == 0) {
    const std::int32_t d = db_duplicate_records(s, 1);
    if (d == 0) return 0;
    // The copy computes what s does, so the literal keeps its sign.
    mpp_rdf(rdf)->input_eqs[slot] = mpp_create_literal_equation(lit < 0 ? -d : d);
    const std::int32_t primitive = mpp_rdf(s)->reg_id != 0 ? mpp_rdf(s)->reg_id : mpp_rdf(s)->pin_id;
    if (primitive != 0 && db_is_valid_record(primitive)) {
      // A fresh suffix from the primitive's counter tells the copy from the cell it was made from.
      const int suffix = ++db_rec<db_node>(primitive)->previous_synthesis_suffix;
      mpp_rdf(d)->reg_sfx = suffix;
    }
    db_find_matching_assignment(d);
    char name[1025] = "";
    if (mpp_rdf(rdf)->pin_id != 0)
      db_get_rdf_hpath(name, rdf, 1);
    else if (mpp_rdf(rdf)->reg_id != 0)
      db_get_rdf_hpath(name, rdf, 3);
    mpp_debug(MPP_D_TEXT, mpp_debug_vmsg("LCELL (rdf_id=%d) duplicated before %s of '%s' (rdf_id=%d)\n",
                                         static_cast<int>(d), mpp_slot_name(slot), name, static_cast<int>(rdf)));
    return d;
  }
  const std::int32_t d = mpp_insert_lcell_for_input_eq(rdf, slot);
  if (d != 0 && lit != 0 && mpp_is_rdf(s)) {
    db_rdf* x = mpp_rdf(d);
    x->lut_inputs[0] = x->lut_inputs[1] = x->lut_inputs[2] = 0;
    x->lut_inputs[3] = s;
    // Input 3 selects the upper eight of the sixteen table entries, so 0xFF00 passes the signal
    // and 0x00FF inverts it.
    x->lut_mask = lit > 0 ? 0xFF00 : 0x00FF;
  }
  return d;
}

// Returns 1 only when the output has the open-drain form but neither the option nor the user's own
// primitive permits the change. Both a finished conversion and an output of another form return 0.
int mpp_convert_open_drain_output(std::int32_t rdf, int allowed) {
  const std::int32_t tri = mpp_rdf(rdf)->tri_id;
  const bool user = tri != 0 && mpp_is_type(tri, DBRT_TRI) && (db_rec<db_tri>(tri)->open_drain_word & 0x80000000u);
  const std::int32_t f = mpp_get_trivial_eq(mpp_rdf(rdf)->input_eqs[10]);
  const std::int32_t g = mpp_get_trivial_eq(mpp_rdf(rdf)->input_eqs[0]);
  const std::int32_t h = mpp_get_trivial_eq(mpp_rdf(rdf)->input_eqs[1]);
  const std::int32_t s = DB_ABS(f);
  // The data must be GND or the complement of the enable, so the pin is low whenever it is
  // enabled. Enable 40 with data GND or -40 fits; a constant enable or one of several literals
  // does not.
  const bool form = (h == 0 || h == -1) && s != 1 && f != mpp_rdf(rdf)->input_eqs[10] && mpp_is_rdf(s) &&
                    (g == -1 || g == -f);
  if (!form) return 0;
  if (!allowed && !user) return 1;
  mpp_rdf(rdf)->more_bits |= DB_RDF_OPEN_DRAIN;
  mpp_rdf(rdf)->input_eqs[10] = mpp_gnd_eq;
  // An open-drain pin pulls low on data 0 and floats on 1, so the complement of the enable does
  // the work of both: with enable 40 at 1, data -40 is 0 and the pin is low.
  mpp_rdf(rdf)->input_eqs[0] = mpp_create_literal_equation(-f);
  std::int32_t d = s;
  const std::uint32_t sb = mpp_rdf(s)->rdf_bits;
  // The signal comes from a pin or I/O cell rather than a logic cell, so a logic cell is put
  // between.
  if ((sb & (RDFPIN | MPP_RDFPERIPH)) && !(sb & RDFMC)) {
    d = mpp_insert_lcell_for_input_eq(rdf, 0);
    if (d != 0) {
      mpp_rdf(d)->lut_inputs[3] = s;
      // The cell computes -f, so the masks are the reverse of those for a plain copy: a negative f
      // passes the signal, a positive one inverts it.
      mpp_rdf(d)->lut_mask = f < 0 ? 0xFF00 : 0x00FF;
    }
  }
  db_rdf* x = mpp_rdf(rdf);
  x->lut_inputs[0] = d;
  x->lut_inputs[1] = x->lut_inputs[2] = x->lut_inputs[3] = 0;
  char name[1025] = "";
  if (x->pin_id != 0)
    db_get_rdf_hpath(name, rdf, 1);
  else if (x->reg_id != 0)
    db_get_rdf_hpath(name, rdf, 3);
  mpp_debug(MPP_D_TEXT, mpp_debug_vmsg("Output pin '%s' (rdf_id=%d) converted to open drain output\n", name,
                                       static_cast<int>(rdf)));
  return 0;
}

// Conversion comes first because it rewrites the data inputs, and the second half gives out
// driving cells by what those inputs read.
void mpp_preprocess_db_open_drain() {
  const int allowed = auto_open_drain_allowed() ? 1 : 0;
  int count = 0;
  for (std::int32_t r = db_find_next_record(0, DBRT_RDF); r != 0; r = db_find_next_record(r, DBRT_RDF)) {
    const std::uint32_t bits = mpp_rdf(r)->rdf_bits;
    if (!(bits & RDFOUT) || (bits & MPP_RDFPERIPH)) continue;
    if (mpp_convert_open_drain_output(r, allowed) == 1) {
      mpp_locate_rdf(r);
      ++count;
    }
  }
  if (!allowed && count > 0) mpp_info(MPP_M_OPEN_DRAIN_POSSIBLE, count);
  // The flag must start clear, or a cell's first output would be given a needless copy.
  for (std::int32_t r = db_find_next_record(0, DBRT_RDF); r != 0; r = db_find_next_record(r, DBRT_RDF))
    mpp_rdf(r)->h.flags &= ~kDrivesOutput;
  for (std::int32_t g = db_find_next_record(0, DBRT_RDF); g != 0; g = db_find_next_record(g, DBRT_RDF)) {
    const std::uint32_t bits = mpp_rdf(g)->rdf_bits;
    if (!(bits & RDFOUT) || (bits & RDFMC)) continue;
    const std::int32_t t = DB_ABS(mpp_get_trivial_eq(mpp_rdf(g)->input_eqs[0]));
    if (t == 0 || t == 1 || !mpp_is_rdf(t)) continue;
    // The first output to read a cell keeps it and each later one gets another: of three outputs
    // on cell 40, two are given new cells. The sign is ignored, so 40 and -40 count as the same
    // driver.
    if (mpp_rdf(t)->h.flags & kDrivesOutput) {
      const std::int32_t h = mpp_duplicate_lcell_for_input_eq(g, 0);
      db_rdf* x = mpp_rdf(g);
      x->lut_inputs[0] = h;
      x->lut_inputs[1] = x->lut_inputs[2] = x->lut_inputs[3] = 0;
    } else {
      mpp_rdf(t)->h.flags |= kDrivesOutput;
    }
  }
}

void mpp_preprocess_db_constant_outputs() {
  for (std::int32_t r = db_find_next_record(0, DBRT_RDF); r != 0; r = db_find_next_record(r, DBRT_RDF)) {
    const db_rdf* x = mpp_rdf(r);
    if (!(x->rdf_bits & RDFOUT) || (x->rdf_bits & (RDFMC | MPP_RDFPERIPH)) || !may_drive(x)) continue;
    const int value = constant_data(x);
    if (value < 0) continue;
    // The XOR of both inputs is folded into the first, because only that input moves into the new
    // cell. A VCC left on the second would still invert the result.
    mpp_rdf(r)->input_eqs[0] = value != 0 ? mpp_vcc_eq : mpp_gnd_eq;
    mpp_rdf(r)->input_eqs[1] = mpp_gnd_eq;
    const std::int32_t d = mpp_insert_lcell_for_input_eq(r, 0);
    // Without a new cell the pass ends; outputs already handled keep theirs.
    if (d == 0) return;
    db_rdf* cell = mpp_rdf(d);
    cell->lut_inputs[0] = cell->lut_inputs[1] = cell->lut_inputs[2] = cell->lut_inputs[3] = 0;
    // All sixteen table entries are equal, so the cell needs no inputs.
    cell->lut_mask = value != 0 ? 0xFFFF : 0x0000;
    db_rdf* pin = mpp_rdf(r);
    pin->lut_inputs[0] = d;
    pin->lut_inputs[1] = pin->lut_inputs[2] = pin->lut_inputs[3] = 0;
  }
}
