// Output enables before partitioning, one pass per family: on Slate an
// enable the device cannot take leaves the chip by a new output pin and
// comes back by a connected input pin that becomes a global output-enable
// pin, one pair for each function the enables compute (an enable constant
// by its logic takes the constant, one that is a signal by its logic that
// signal; registers held at their power-up value read as that constant,
// registers equal at every step as one, and a register whose clear and
// preset never act at once as 0 where its clear acts and 1 where its
// preset does; functions over more signals than a table takes compare by
// their decision diagrams); on the newer Slate variants an
// enable that is not a single pin or macrocell is computed in an inserted
// logic cell and every enable source then serves one polarity; on Basalt only single non-complemented enables
// and global enables stay; on look-up-table families a tri-state output
// whose data is its own enable gets a constant for data.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "logsyn/ls.h"
#include "logsyn/ls_run.h"
#include "mpp/mpp_internal.h"
#include "primsyn/ps.h"
#include "ptaw/pta.h"

namespace {

constexpr const char* kUnit = "mpppre";
constexpr int kOeSlot = 10;
constexpr std::size_t kHandledCap = 100;
// The signals an enable's table is taken over, at most.
constexpr std::size_t kTableSignals = 16;
// The first word of the key of an enable told apart by its diagram (a
// table's key starts with its signal count, a sum's as written with -1).
constexpr std::int64_t kDiagramKey = -2;
constexpr std::uint32_t kUsedTrue = 0x10000000u, kUsedComplemented = 0x20000000u;

bool is_eq(std::int32_t id) { return id > 1 && mpp_is_type(id, DBRT_DB_EQUATION); }
bool constant_or_none(std::int32_t eq) { return eq == 0 || eq == 1 || eq == -1; }

void clear_hash_links(int type) {
  for (std::int32_t e = db_find_next_record(0, type); e != 0; e = db_find_next_record(e, type)) {
    if (type == DBRT_DB_EQUATION)
      db_rec<db_db_equation>(e)->hash_link = 0;
    else
      db_rec<db_pterm>(e)->hash_link = 0;
  }
}

// The literal of a single-literal equation (a constant too), else 0.
std::int32_t single_literal(std::int32_t eq) {
  if (!is_eq(eq)) return 0;
  const std::int32_t t = mpp_get_trivial_eq(eq);
  return t == eq ? 0 : t;
}

std::int32_t new_rdf() { return db_malloc_record(DBRT_RDF, sizeof(db_rdf)); }

// Names a new pin record after the primitive, with a fresh suffix.
void name_from_primitive(std::int32_t rdf, std::int32_t primitive) {
  const int suffix = ++db_rec<db_node>(primitive)->previous_synthesis_suffix;
  db_rdf* r = mpp_rdf(rdf);
  r->pin_id = primitive;
  r->pin_sfx = suffix;
  db_find_matching_assignment(rdf);
}

// The primitive that names the pins of a pair: the enable source of the
// tri-state buffer, or the source of its enable equation.
std::int32_t oe_primitive(std::int32_t tri) {
  if (tri == 0 || !mpp_is_type(tri, DBRT_TRI)) return 0;
  const std::int32_t source = DB_ABS(db_rec<db_tri>(tri)->source[2]);
  if (source == 0 || !db_is_valid_record(source)) return 0;
  if (mpp_is_type(source, DBRT_DB_EQUATION)) {
    const std::int32_t p = DB_ABS(db_rec<db_db_equation>(source)->src1);
    return p != 0 && db_is_valid_record(p) ? p : 0;
  }
  const int type = db_rec<db_record>(source)->type;
  return (db_record_info[type].flags & 0x40000000u) ? source : 0;
}

// Whether a cell is named after a pin of the design: a cell holding the
// logic of an output or bidirectional pin keeps that pin's name.  Such a
// cell made an output pin of its own would give the fit two pins of one
// name, and whatever reads the pins by name (connected pins, the pin
// table) would take the one for the other.
bool named_after_pin(std::int32_t rdf) {
  const std::int32_t name = mpp_rdf(rdf)->reg_id;
  if (name == 0 || !db_is_valid_record(name)) return false;
  const int type = db_rec<db_record>(name)->type;
  return type == DBRT_INPUT || type == DBRT_MACHINE_INPUT || type == DBRT_OUTPUT || type == DBRT_MACHINE_OUTPUT ||
         type == DBRT_BIDIR;
}

// The cell's enable goes through an inserted logic cell, shared with equal
// enables handled before (up to the list's cap).
// The cell inserted, or 0 when the enable was shared.
std::int32_t insert_or_share(std::int32_t r, std::int32_t oe, std::vector<std::int32_t>& handled) {
  const std::int32_t q = mpp_search_for_identical_eq(handled.data(), static_cast<int>(handled.size()), oe);
  if (q != 0) {
    mpp_rdf(r)->input_eqs[kOeSlot] = db_rec<db_db_equation>(q)->hash_link;
    mpp_rdf(r)->mode_bits |= DB_RDF_USE_OE;
    return 0;
  }
  const std::int32_t cell = mpp_insert_lcell_for_input_eq(r, kOeSlot);
  mpp_rdf(r)->mode_bits |= DB_RDF_USE_OE;
  db_rec<db_db_equation>(oe)->hash_link = mpp_rdf(r)->input_eqs[kOeSlot];
  if (handled.size() < kHandledCap) handled.push_back(oe);
  return cell;
}

// Cell r takes its enable from a global output-enable pin.  SL2064's fitter
// checks enables as on the newer variants (every enable source marked
// oe_source, every cell with an enable use_oe), so the marks are set here
// as well as the global flags.
void global_enable(std::int32_t r) {
  mpp_rdf(r)->rdf_bits |= RDFGLOE_CELL;
  mpp_rdf(r)->mode_bits |= DB_RDF_USE_OE;
  const std::int32_t source = DB_ABS(mpp_get_trivial_eq(mpp_rdf(r)->input_eqs[kOeSlot]));
  if (mpp_is_rdf(source)) mpp_rdf(source)->mode_bits |= DB_RDF_OE_SOURCE;
}

// The input cell of a global clock, clear or preset that an enable
// equation is a single literal of, else 0.
std::int32_t other_global_source(std::int32_t oe) {
  const std::int32_t s = DB_ABS(single_literal(oe));
  return s > 1 && mpp_is_rdf(s) && (mpp_rdf(s)->rdf_bits & RDFINP) &&
                 (mpp_rdf(s)->rdf_bits & (RDFCLK | RDFGLCLR_SOURCE | RDFGLPRE_SOURCE))
             ? s
             : 0;
}

// Product-term allocation of a new output pin on the first PART's device;
// a chip left to the compiler has no part yet and allocates on its
// family's description, as the enable mask was read.
void allocate_pterms(std::int32_t src, std::int32_t part0) {
  db_part* p = db_rec<db_part>(part0);
  char saved[sizeof p->part_name];
  std::memcpy(saved, p->part_name, sizeof saved);
  if (const char* name = mpp_part_device_name(part0); name != nullptr && name != p->part_name)
    std::snprintf(p->part_name, sizeof p->part_name, "%s", name);
  mpp_rdf(src)->part = part0;
  pta_pterm_alloc_rdf(src);
  mpp_rdf(src)->part = 0;
  std::memcpy(db_rec<db_part>(part0)->part_name, saved, sizeof saved);
}

// The simplest equation of an enable's function: the constant where it is
// one, the signal where it is one signal (in either polarity), else the
// equation as it is.
std::int32_t simplest_enable(const mpp_eq_function& f, std::int32_t oe, std::int32_t vcc, std::int32_t gnd) {
  if (f.signals.empty()) {
    const std::int32_t constant = (f.table[0] & 1) != 0 ? vcc : gnd;
    return constant != 0 ? constant : oe;
  }
  if (f.signals.size() != 1) return oe;
  const std::int32_t lit = (f.table[0] & 3) == 2 ? f.signals[0] : -f.signals[0];
  if (mpp_get_trivial_eq(oe) == lit) return oe;
  const std::int32_t eq = mpp_create_literal_equation(lit);
  if (eq == 0) return oe;
  db_rec<db_db_equation>(eq)->first_link = eq;
  return eq;
}

// What tells enables of one function apart from the others: the signals
// and table of the function, or where it could not be read so, its sum of
// products with the factors and terms in order.
std::vector<std::int64_t> function_key(const mpp_eq_function* f, std::int32_t oe) {
  std::vector<std::int64_t> key;
  if (f != nullptr) {
    key.push_back(static_cast<std::int64_t>(f->signals.size()));
    key.insert(key.end(), f->signals.begin(), f->signals.end());
    for (std::uint64_t w : f->table) key.push_back(static_cast<std::int64_t>(w));
    return key;
  }
  std::vector<std::vector<std::int32_t>> terms;
  for (const std::int32_t* t = mpp_eq_terms(oe); *t != 0; ++t) {
    std::vector<std::int32_t> factors;
    if (mpp_is_type(DB_ABS(*t), DBRT_PTERM))
      for (const std::int32_t* x = mpp_factors(DB_ABS(*t)); *x != 0; ++x) factors.push_back(*x);
    std::sort(factors.begin(), factors.end());
    factors.push_back(*t < 0 ? -1 : 1);
    terms.push_back(std::move(factors));
  }
  std::sort(terms.begin(), terms.end());
  key.push_back(-1);
  for (const auto& t : terms) {
    key.push_back(static_cast<std::int64_t>(t.size()));
    key.insert(key.end(), t.begin(), t.end());
  }
  return key;
}

// The disabled output-enable level of the first part's device.
std::int32_t disabled_oe() { return mpp_first_part_oe_active_low() ? mpp_vcc_eq : mpp_gnd_eq; }

}  // namespace

unsigned mpp_first_part_oe_mask(std::int32_t* part0, ddf* device) {
  *part0 = mpp_open_first_part_ddf(device);
  return *part0 != 0 ? mpp_eq_form_mask(device, kOeSlot) : 0;
}

std::int32_t mpp_search_for_pterm(const std::int32_t* list, int count, std::int32_t pt) {
  if (!mpp_is_type(pt, DBRT_PTERM)) return 0;
  const db_pterm* p = db_rec<db_pterm>(pt);
  for (int k = 0; k < count; ++k) {
    if (!mpp_is_type(list[k], DBRT_PTERM)) continue;
    const db_pterm* q = db_rec<db_pterm>(list[k]);
    if (q->count != p->count) continue;
    bool same = true;
    for (int f = 0; f < p->count && same; ++f) same = db_tail<std::int32_t>(p)[f] == db_tail<std::int32_t>(q)[f];
    if (!same) continue;
    mpp_debug(MPP_D_TEXT, "MPP: Substituting for duplicate OE pterm");
    return list[k];
  }
  return 0;
}

void mpp_preprocess_db_slate_oe() {
  mpp_first_auto_pin_num = 1;
  std::int32_t part0 = 0;
  ddf device{};
  const unsigned m = mpp_first_part_oe_mask(&part0, &device);
  if (part0 == 0) return;
  if (!(m & 0x60)) {
    ge_close_ddf(&device);
    return;
  }
  clear_hash_links(DBRT_PTERM);
  clear_hash_links(DBRT_DB_EQUATION);
  std::vector<std::int32_t> handled;
  const std::int32_t gnd = ls_get_db_id(DBRT_DB_EQUATION, -1), vcc = ls_get_db_id(DBRT_DB_EQUATION, 1);
  // Enables equal only by their logic (written apart, or constant) share
  // one pin or need none: each function has the first cell that took a
  // pair for it.
  mpp_eq_reader reader(device.hdr.MaxExp > 0);
  // Registers held at their power-up value read as that constant, and
  // registers equal at every step as one of them: enables equal only
  // through the registers' state then share a pair too.
  const mpp_register_map registers = mpp_equal_registers(reader, &device);
  mpp_dd dd;
  std::map<std::int32_t, int> memo;
  const mpp_eq_reader::leaf_reading leaf = mpp_register_reading(reader, dd, &device, registers);
  std::map<std::vector<std::int64_t>, std::int32_t> by_function;
  const std::set<std::int32_t> reached = db_cells_reached_from_pins();
  bool rewritten = false;  // an enable no longer reads what it read
  for (std::int32_t r = db_find_next_record(0, DBRT_RDF); r != 0; r = db_find_next_record(r, DBRT_RDF)) {
    std::int32_t oe = mpp_rdf(r)->input_eqs[kOeSlot];
    if (constant_or_none(oe) || !is_eq(oe)) continue;
    mpp_eq_function function;
    // The enable's diagram, its registers read as they are at every
    // moment; as a table where it depends on few enough signals.
    const int node = reader.diagram(oe, dd, leaf, &memo);
    bool read = dd.table(node, kTableSignals, &function);
    // Over more signals than that, the diagram's node tells the function
    // apart; a table read with the output cells as signals of their own
    // may still give it a simpler form.
    const int wide = read ? mpp_dd::kFail : node;
    if (!read) {
      read = reader.read(oe, &function);
      // Where the registers read so take more signals than a table holds,
      // the function as read stays (exact, only less simple).
      if (read) mpp_apply_register_map(registers, &function);
    }
    if (read) {
      const std::int32_t simplest = simplest_enable(function, oe, vcc, gnd);
      rewritten = rewritten || simplest != oe;
      oe = mpp_rdf(r)->input_eqs[kOeSlot] = simplest;
    }
    const db_db_equation* e = db_rec<db_db_equation>(oe);
    // A product term stands for its equation's pair only where it is the
    // whole equation.
    const bool one_term = e->count == 2;
    const std::int32_t pt = e->count >= 2 ? db_tail<std::int32_t>(e)[0] : 0;
    const std::int32_t tri = mpp_rdf(r)->tri_id;
    const std::int32_t primitive = oe_primitive(tri);
    bool make_source = true;
    if (e->hash_link == -1) {
      global_enable(r);
      continue;
    }
    // An enable straight from the pin of a global clock or clear: one pin
    // cannot carry both, so the enable leaves the chip by a pin and comes
    // back by a connected global output-enable pin, as logic does.
    const std::int32_t other = other_global_source(oe);
    const bool from_other = other != 0;
    if (from_other && (mpp_rdf(r)->rdf_bits & RDFGLOE_CELL)) {
      mpp_rdf(r)->rdf_bits &= ~RDFGLOE_CELL;
      mpp_rdf(other)->rdf_bits &= ~RDFGLOE_SOURCE;
    }
    if (!from_other && db_does_eq_match_mask(&device, r, kOeSlot, m)) {
      // Enabled straight from a global output-enable pin: the marks the
      // fitter checks as well.
      if (mpp_rdf(r)->rdf_bits & RDFGLOE_CELL) global_enable(r);
      continue;
    }
    if (!mpp_is_type(pt, DBRT_PTERM)) continue;
    if (one_term && db_rec<db_pterm>(pt)->hash_link != 0) {
      mpp_rdf(r)->input_eqs[kOeSlot] = db_rec<db_pterm>(pt)->hash_link;
      global_enable(r);
      continue;
    }
    if (const std::int32_t q = one_term ? mpp_search_for_pterm(handled.data(), static_cast<int>(handled.size()), pt) : 0) {
      mpp_rdf(r)->input_eqs[kOeSlot] = db_rec<db_pterm>(q)->hash_link;
      global_enable(r);
      continue;
    }
    const std::vector<std::int64_t> key =
        wide >= 0 ? std::vector<std::int64_t>{kDiagramKey, wide} : function_key(read ? &function : nullptr, oe);
    if (const auto first = by_function.find(key); first != by_function.end()) {
      mpp_debug(MPP_D_TEXT, "MPP: Substituting for an OE of the same function");
      rewritten = true;
      mpp_rdf(r)->input_eqs[kOeSlot] = mpp_rdf(first->second)->input_eqs[kOeSlot];
      global_enable(r);
      continue;
    }
    const std::int32_t pt_count = db_rec<db_pterm>(pt)->count;
    const std::int32_t lit = pt_count >= 2 ? mpp_factors(pt)[0] : 0;
    const std::int32_t s = DB_ABS(lit);
    std::int32_t src = 0;
    const bool sign_ok = (lit < 0 && (m & 0x40)) || (lit > 0 && (m & 0x20));
    if (db_rec<db_db_equation>(oe)->count == 2 && pt_count == 2 && mpp_is_rdf(s) &&
        mpp_rdf(s)->dualio_id == 0 && sign_ok && !from_other) {
      if (mpp_rdf(s)->rdf_bits & RDFINP) {
        mpp_rdf(s)->rdf_bits |= RDFGLOE_SOURCE;
        mpp_rdf(s)->mode_bits |= DB_RDF_AUTO_GLOBAL;
        global_enable(r);
        db_rec<db_db_equation>(oe)->hash_link = -1;
        continue;
      }
      // A buried cell named after a pin becomes the output pin only where
      // the pin can take a name of its own, from the enable's primitive.
      if ((mpp_rdf(s)->rdf_bits & RDFMC) && !(mpp_rdf(s)->rdf_bits & RDFOUT) &&
          (primitive != 0 || !named_after_pin(s))) {
        mpp_rdf(s)->rdf_bits |= RDFPIN | RDFOUT;
        make_source = false;
        src = s;
      }
    }
    // The pair: a global output-enable input pin, and the output pin that
    // drives it unless a buried macrocell became that pin.
    const std::int32_t in = new_rdf();
    if (make_source) src = new_rdf();
    const std::int32_t cp =
        db_malloc_record(DBRT_CONNECTED_PINS, static_cast<std::uint32_t>(sizeof(db_connected_pins) + 12));
    const std::int32_t neq = mpp_create_literal_equation((m & 0x40) ? -in : in);
    if (in == 0 || src == 0 || cp == 0 || neq == 0) break;
    db_rec<db_db_equation>(neq)->first_link = neq;
    db_connected_pins* pins = db_rec<db_connected_pins>(cp);
    pins->cnt = 2;
    db_tail<std::int32_t>(pins)[0] = in;
    db_tail<std::int32_t>(pins)[1] = src;
    if (one_term) {
      db_rec<db_pterm>(pt)->hash_link = neq;
      if (handled.size() < kHandledCap) handled.push_back(pt);
    }
    by_function.emplace(key, r);
    mpp_rdf(in)->rdf_bits = RDFGLOE_SOURCE | RDFINP | RDFPIN;
    mpp_rdf(in)->mode_bits |= DB_RDF_AUTO_GLOBAL;
    if (make_source) mpp_rdf(src)->rdf_bits = RDFCOM | RDFMC | RDFOUT | RDFPIN;
    if (primitive != 0) {
      if (make_source || named_after_pin(src)) name_from_primitive(src, primitive);
      name_from_primitive(in, primitive);
    }
    std::snprintf(mpp_rdf(in)->auto_pin_name, sizeof mpp_rdf(in)->auto_pin_name, "~PIN%03d",
                  mpp_first_auto_pin_num++);
    std::snprintf(mpp_rdf(src)->auto_pin_name, sizeof mpp_rdf(src)->auto_pin_name, "~PIN%03d",
                  mpp_first_auto_pin_num++);
    // A pair with no primitive to name it goes by its made names alone:
    // the user's pins for those names (as the fit file and a pin
    // assignment written back from it give them) are theirs.
    if (primitive == 0) {
      db_find_matching_assignment(in);
      if (make_source) db_find_matching_assignment(src);
    }
    if (make_source) {
      db_rdf* x = mpp_rdf(src);
      x->resource = 63;
      x->input_eqs[0] = oe;
      x->input_eqs[1] = (m & 0x40) ? vcc : gnd;
      const std::int32_t f = DB_ABS(lit);
      if (pt_count == 2 && f >= 24 && mpp_is_type(f, DBRT_PTERM)) {
        const std::int32_t own = mpp_single_term_equation(f);
        x = mpp_rdf(src);
        x->input_eqs[0] = own;
        x->input_eqs[1] = (m & 0x40) ? gnd : vcc;
      }
    }
    mpp_rdf(src)->input_eqs[kOeSlot] = vcc;
    mpp_rdf(r)->input_eqs[kOeSlot] = neq;
    global_enable(r);
    if (make_source) allocate_pterms(src, part0);
    if (pt_count == 2 && mpp_is_rdf(s) && (mpp_rdf(s)->rdf_bits & RDFINP)) {
      char name[1025] = "";
      db_get_rdf_hpath(name, s, 1);
      mpp_info(MPP_M_OE_PINS_OF_INPUT, mpp_rdf(in)->auto_pin_name, mpp_rdf(src)->auto_pin_name, name);
    } else {
      // The output whose enable this is names it: the connected pins are
      // the partitioner's own.
      char output[1025] = "";
      db_get_rdf_hpath(output, r, 1);
      mpp_info(MPP_M_OE_PINS, output, mpp_rdf(in)->auto_pin_name, mpp_rdf(src)->auto_pin_name);
    }
  }
  ge_close_ddf(&device);
  // The cells only the old forms of the enables read are read no more.
  if (rewritten) mpp_free_cells_left_unread(reached);
}

void mpp_preprocess_db_new_slate_oe() {
  mpp_first_auto_pin_num = 1;
  clear_hash_links(DBRT_DB_EQUATION);
  std::vector<std::int32_t> handled;
  for (std::int32_t r = db_find_next_record(0, DBRT_RDF); r != 0; r = db_find_next_record(r, DBRT_RDF)) {
    const std::int32_t oe = mpp_rdf(r)->input_eqs[kOeSlot];
    if (constant_or_none(oe) || !is_eq(oe)) continue;
    const std::int32_t h = db_rec<db_db_equation>(oe)->hash_link;
    db_rdf* x = mpp_rdf(r);
    if (h == -2) {
      x->rdf_bits |= RDFGLOE_CELL;
      x->mode_bits |= DB_RDF_USE_OE;
      continue;
    }
    if (h == -1) {
      x->mode_bits |= DB_RDF_USE_OE;
      continue;
    }
    if (h != 0) {
      x->input_eqs[kOeSlot] = h;
      x->mode_bits |= DB_RDF_USE_OE;
      continue;
    }
    const std::int32_t lit = single_literal(oe);
    const std::int32_t s = DB_ABS(lit);
    if (lit != 0 && s == 1) continue;
    if (lit != 0 && mpp_is_rdf(s) && (mpp_rdf(s)->rdf_bits & RDFINP) && mpp_rdf(s)->dualio_id == 0) {
      int v = -1;
      if (mpp_rdf(s)->rdf_bits & RDFGLOE_SOURCE) {
        mpp_rdf(r)->rdf_bits |= RDFGLOE_CELL;
        v = -2;
      }
      db_rec<db_db_equation>(oe)->hash_link = v;
      mpp_rdf(s)->mode_bits |= DB_RDF_OE_SOURCE;
      mpp_rdf(r)->mode_bits |= DB_RDF_USE_OE;
      continue;
    }
    if (lit != 0 && mpp_is_rdf(s) && (mpp_rdf(s)->rdf_bits & RDFMC)) {
      mpp_rdf(s)->mode_bits |= DB_RDF_OE_SOURCE;
      mpp_rdf(r)->mode_bits |= DB_RDF_USE_OE;
      db_rec<db_db_equation>(oe)->hash_link = -1;
      continue;
    }
    insert_or_share(r, oe, handled);
  }
  mpp_correct_new_slate_oe();
}

void mpp_correct_new_slate_oe() {
  for (std::int32_t r = db_find_next_record(0, DBRT_RDF); r != 0; r = db_find_next_record(r, DBRT_RDF))
    mpp_rdf(r)->h.flags &= ~(kUsedTrue | kUsedComplemented);
  for (std::int32_t e = db_find_next_record(0, DBRT_RDF); e != 0; e = db_find_next_record(e, DBRT_RDF)) {
    if (!(mpp_rdf(e)->mode_bits & DB_RDF_USE_OE)) continue;
    const std::int32_t slot = mpp_rdf(e)->input_eqs[kOeSlot];
    const std::int32_t t = mpp_get_trivial_eq(slot);
    if (t == 0 || DB_ABS(t) == 1 || t == slot || !mpp_is_rdf(DB_ABS(t))) {
      mpp_internal(MPP_I_OE_SOURCE, kUnit, static_cast<int>(e));
      continue;
    }
    mpp_rdf(DB_ABS(t))->h.flags |= t > 0 ? kUsedTrue : kUsedComplemented;
  }
  for (std::int32_t f = db_find_next_record(0, DBRT_RDF); f != 0; f = db_find_next_record(f, DBRT_RDF)) {
    if ((mpp_rdf(f)->h.flags & (kUsedTrue | kUsedComplemented)) != (kUsedTrue | kUsedComplemented)) continue;
    if (mpp_rdf(f)->rdf_bits & RDFPIN) {
      const std::int32_t a = mpp_create_oe(f, 0);
      mpp_substitute_oe(f, a);
      const std::int32_t b = mpp_create_oe(-f, 0);
      mpp_substitute_oe(-f, -b);
      mpp_rdf(f)->mode_bits &= ~DB_RDF_OE_SOURCE;
      mpp_rdf(f)->rdf_bits &= ~RDFGLOE_SOURCE;
    } else {
      const std::int32_t d = mpp_create_oe(-f, 1);
      mpp_substitute_oe(-f, -d);
    }
  }
}

std::int32_t mpp_create_oe(std::int32_t lit, int duplicate) {
  const std::int32_t s = DB_ABS(lit);
  const std::int32_t off = disabled_oe();
  std::int32_t n = 0;
  if (duplicate) {
    n = db_duplicate_records(s, 1);
  } else {
    n = new_rdf();
    const std::int32_t in1 = mpp_create_literal_equation(s);
    if (n == 0 || in1 == 0) return 0;
    db_rdf* x = mpp_rdf(n);
    const db_rdf* src = mpp_rdf(s);
    x->input_eqs[0] = in1;
    x->input_eqs[1] = mpp_gnd_eq;
    x->input_eqs[kOeSlot] = off;
    x->part = src->part;
    x->rdf_bits = RDFAUTO | RDFCOM | RDFMC;
    x->resource = 84;
    x->mode_bits |= src->mode_bits & (DB_RDF_TURBO_BIT | DB_RDF_SLOW_SLEW);
  }
  if (n == 0) return 0;
  db_rdf* x = mpp_rdf(n);
  x->mode_bits |= DB_RDF_OE_SOURCE;
  x->rdf_bits &= ~RDFGLOE_SOURCE;
  x->h.flags &= ~(kUsedTrue | kUsedComplemented);
  char text[1025] = "";
  const std::int32_t primitive = mpp_rdf(s)->reg_id != 0 ? mpp_rdf(s)->reg_id : mpp_rdf(s)->pin_id;
  db_get_rdf_hpath(text, s, mpp_rdf(s)->reg_id != 0 ? 3 : 1);
  if (primitive != 0 && db_is_valid_record(primitive)) {
    const int suffix = ++db_rec<db_node>(primitive)->previous_synthesis_suffix;
    x = mpp_rdf(n);
    x->reg_id = primitive;
    x->reg_sfx = suffix;
  }
  db_find_matching_assignment(n);
  mpp_debug(MPP_D_TEXT, mpp_debug_vmsg("LCELL inserted for %s OE signal '%s' (rdf_id=%d)\n",
                                       lit > 0 ? "non-inverted" : "inverted", text, static_cast<int>(s)));
  return n;
}

void mpp_substitute_oe(std::int32_t old_lit, std::int32_t new_lit) {
  for (std::int32_t r = db_find_next_record(0, DBRT_RDF); r != 0; r = db_find_next_record(r, DBRT_RDF)) {
    const std::int32_t slot = mpp_rdf(r)->input_eqs[kOeSlot];
    const std::int32_t t = mpp_get_trivial_eq(slot);
    if (t == 0 || t == 1 || t == -1 || t == slot) continue;
    if (t == old_lit) {
      const std::int32_t term = db_tail<std::int32_t>(db_rec<db_db_equation>(slot))[0];
      db_tail<std::int32_t>(db_rec<db_pterm>(term))[0] = new_lit;
      mpp_rdf(r)->rdf_bits &= ~RDFGLOE_CELL;
    } else if (t == new_lit) {
      mpp_rdf(r)->rdf_bits &= ~RDFGLOE_CELL;
    }
  }
}

void mpp_preprocess_db_basalt_oe() {
  mpp_first_auto_pin_num = 1;
  std::vector<std::int32_t> handled, inserted;
  for (std::int32_t r = db_find_next_record(0, DBRT_RDF); r != 0; r = db_find_next_record(r, DBRT_RDF)) {
    const std::int32_t oe = mpp_rdf(r)->input_eqs[kOeSlot];
    if (constant_or_none(oe) || !is_eq(oe)) continue;
    const std::int32_t lit = single_literal(oe);
    const std::int32_t s = DB_ABS(lit);
    if (lit != 0 && s == 1) continue;
    if (lit != 0 && mpp_is_rdf(s)) {
      const std::uint32_t sb = mpp_rdf(s)->rdf_bits;
      const bool global_cell = (mpp_rdf(r)->rdf_bits & RDFGLOE_CELL) != 0;
      const bool qualifies = lit > 0 || ((sb & RDFGLOE_SOURCE) && global_cell);
      bool keep = false;
      if (qualifies) {
        if ((sb & RDFINP) && mpp_rdf(s)->dualio_id == 0)
          keep = !((sb & RDFGLOE_SOURCE) && !global_cell);
        else
          keep = (sb & RDFMC) != 0;
      }
      if (keep) {
        mpp_rdf(s)->mode_bits |= DB_RDF_OE_SOURCE;
        mpp_rdf(r)->mode_bits |= DB_RDF_USE_OE;
        continue;
      }
    }
    if (const std::int32_t cell = insert_or_share(r, oe, handled); cell != 0) inserted.push_back(cell);
  }
  // A Basalt macrocell cannot invert its sum, so an enable that synthesis
  // left as the product of its terms' complements (the complement of an
  // XOR chain, as an open-drain output's enable is) reads one expander a
  // term; where that is more than a LAB holds, the enable's cell takes the
  // sum flat, most of it in its own product terms.
  if (inserted.empty()) return;
  ddf device{};
  if (mpp_open_first_part_ddf(&device) == 0) return;
  for (const std::int32_t cell : inserted) ps_flatten_sum_past_expanders(&device, cell);
  ge_close_ddf(&device);
}

void mpp_preprocess_db_lut_oe() {
  // On look-up-table parts the output enables are driven by logic cells
  // (a dedicated output-enable input reaches no enable through the
  // interconnect), and the peripheral output-enable lines carry their
  // signal as it is: an enable straight from an input pin goes through a
  // logic cell, and a complemented enable through a cell that computes the
  // complement, one cell for each signal and polarity.
  std::map<std::int32_t, std::int32_t> buffers;  // by the enable's literal
  std::vector<std::int32_t> pins;
  for (std::int32_t r = db_find_next_record(0, DBRT_RDF); r != 0; r = db_find_next_record(r, DBRT_RDF)) {
    const std::int32_t oe = mpp_rdf(r)->input_eqs[kOeSlot];
    if (constant_or_none(oe) || !is_eq(oe)) continue;
    const std::int32_t lit = single_literal(oe);
    const std::int32_t s = DB_ABS(lit);
    if (s <= 1 || !mpp_is_rdf(s)) continue;
    const std::uint32_t bits = mpp_rdf(s)->rdf_bits;
    const bool pin = (bits & RDFINP) && !(bits & RDFMC);
    if (!pin && lit > 0) continue;
    std::int32_t& buffer = buffers[lit];
    if (buffer == 0) {
      buffer = mpp_lattix_insert_lcell(s);
      if (buffer == 0) return;
      db_rdf* x = mpp_rdf(buffer);
      x->lut_inputs[3] = s;
      x->lut_mask = lit > 0 ? 0xFF00 : 0x00FF;
      x->mode_bits |= DB_RDF_OE_SOURCE;
      if (lit < 0) x->input_eqs[0] = mpp_new_literal_equation(lit, x->part);
      if (pin) pins.push_back(s);
    }
    const std::int32_t enable = mpp_new_literal_equation(buffer, mpp_rdf(r)->part);
    if (enable == 0) return;
    db_rdf* x = mpp_rdf(r);
    x->input_eqs[kOeSlot] = enable;
    x->rdf_bits &= ~RDFGLOE_CELL;
  }
  // A pin left driving no enable is no global enable source.
  for (std::int32_t pin : pins) mpp_rdf(pin)->rdf_bits &= ~RDFGLOE_SOURCE;
}

void mpp_preprocess_db_optimize_oe() {
  for (std::int32_t e = db_find_next_record(0, DBRT_RDF); e != 0; e = db_find_next_record(e, DBRT_RDF)) {
    const db_rdf* x = mpp_rdf(e);
    if (!(x->rdf_bits & RDFOUT) || (x->rdf_bits & MPP_RDFPERIPH)) continue;
    const std::int32_t f = single_literal(x->input_eqs[kOeSlot]);
    const std::int32_t g = single_literal(x->input_eqs[0]);
    if (f == 0 || g == 0 || DB_ABS(f) != DB_ABS(g) || DB_ABS(f) == 1 || !mpp_is_rdf(DB_ABS(f))) continue;
    db_rdf* w = mpp_rdf(e);
    w->input_eqs[0] = f == g ? mpp_vcc_eq : mpp_gnd_eq;
    for (std::int32_t& in : w->lut_inputs) in = 0;
  }
}
