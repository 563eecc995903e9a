// The cell model: every logic cell (RDF record) reachable from an output
// pin or an unused input becomes a cell, numbered in the order of a
// depth-first walk of the fan-in (the number is given when the walk first
// meets the record), with its fan-in, fan-out and expander lists.  The walk
// keeps its own stack, so a chain of any length builds; its visiting order
// is that of a recursive walk, which fixes the cell numbers.  Then the I/O
// cell, the fan-out lists, the marks of output pins on look-up-table
// families and the hardware chains.

#include <cstdio>
#include <cstring>
#include <vector>

#include "genlib/ge_sort.h"
#include "mpp/mpp_internal.h"

namespace {

constexpr const char* kUnit = "mppinit";
// On a logic cell record this bit stays set and means that the record has its cell number. On a
// product term it lasts for one expansion only, until clear_pterm_marks takes it off.
constexpr std::uint32_t kVisited = 0x1;
constexpr std::uint32_t kExpander = 0x4;
constexpr int kNameSize = 1025;

// What the walk does with the cell a request returns.
enum class pending { fanin, dualio };

// One cell whose fan-in is being walked.
struct walk_frame {
  std::int32_t rdf = 0;
  int cell = 0;
  std::int32_t also_index = 0;  // a carry record reached first: gets the cell number too
  std::int32_t walking = 0;     // the record whose equations are walked (carry partners follow)
  std::vector<std::int32_t> walked;
  // The place in the equations is kept in the frame because the walk leaves it whenever a fan-in
  // record needs a frame of its own, and later goes on at the next factor.
  int slots = 0, slot = 0, term = 0, factor = 0;
  int stage = 0;  // 0 equations, 1 the cascade lender, 2 the dual-I/O partner, 3 done
  mpp_int_node* fanin = nullptr;
  mpp_int_node* pterms = nullptr;
  mpp_int_node* exp_rdfs = nullptr;
  const mpp_int_node* exp_next = nullptr;
  pending what = pending::fanin;
};

std::uint32_t& db_flags(std::int32_t id) { return db_ptr(id)->flags; }

// The first value of slot 0 of the family's equation-slot table.
int slot0_value() {
  // Without a device or with an empty table the answer is 0, the same as a real 0. mpp_auto_ddf is
  // set by mpp_init_chips_avail_list, so the cells have to be built after it.
  const ddf* d = mpp_auto_ddf;
  return d != nullptr && d->lc_port_count > 0 ? d->lc_ports[0].w[0] : 0;
}

bool lut_family() { return (mpp_family_flags() & 0x80000) != 0; }

void start_walk(walk_frame& f, std::int32_t r) {
  f.walking = r;
  f.walked.push_back(r);
  f.slots = mpp_rdf(r)->ram_rdf != 0 ? 17 : DB_MAXIMUM_RESOURCE_EQS;
  f.slot = f.term = f.factor = 0;
}

// Step 4b: the walk goes on through the carry partners until it reaches
// a record with the sum bit (or one it has walked).
bool next_partner(walk_frame& f) {
  const std::int32_t partner = mpp_rdf(f.walking)->dual_carry_id;
  if (partner == 0 || !mpp_is_type(partner, DBRT_RDF)) return false;
  // Moves on before the tests, so when they fail the frame still stands on this partner.
  // mark_special and the lender and dual-I/O stages then read that record, not the one the frame
  // began with.
  f.walking = partner;
  const db_rdf* r = mpp_rdf(partner);
  if (r->dual_carry_id == 0 || (r->mode_bits & DB_RDF_SUM)) return false;
  for (std::int32_t done : f.walked)
    if (done == partner) return false;
  start_walk(f, partner);
  return true;
}

void clear_pterm_marks(const mpp_int_node* list) {
  for (; list != nullptr; list = list->next) db_flags(list->value) &= ~kVisited;
}

// The next record of the equation walk whose cell is wanted; 0 at the end of
// the equations.
std::int32_t next_factor(walk_frame& f) {
  for (;;) {
    if (f.exp_next != nullptr) {
      const std::int32_t rdf = f.exp_next->value;
      f.exp_next = f.exp_next->next;
      return rdf;
    }
    if (f.exp_rdfs != nullptr) mpp_free_int_list(&f.exp_rdfs);
    if (f.slot >= f.slots) {
      if (next_partner(f)) continue;
      return 0;
    }
    const std::int32_t eq = mpp_get_eq_of_rdf(f.walking, f.slot);
    if (eq == 0 || !mpp_is_type(eq, DBRT_DB_EQUATION)) {
      ++f.slot;
      f.term = f.factor = 0;
      continue;
    }
    if (f.term == 0 && f.factor == 0 && lut_family() && slot0_value() == 0 && (f.slot == 6 || f.slot == 8 || f.slot == 9))
      mpp_cell[f.cell]->flags |= MPP_NO_INVERSION;
    const std::int32_t term = DB_ABS(mpp_eq_terms(eq)[f.term]);
    if (term == 0 || !mpp_is_type(term, DBRT_PTERM)) {
      ++f.slot;
      f.term = f.factor = 0;
      continue;
    }
    const std::int32_t factor = mpp_factors(term)[f.factor];
    if (factor == 0) {
      ++f.term;
      f.factor = 0;
      continue;
    }
    // Stepped before the factor is handled, because the function may return a record below and the
    // next call must not meet the same factor again.
    ++f.factor;
    const std::int32_t m = DB_ABS(factor);
    if (m == DB_VCC_ID) continue;
    if (mpp_is_type(m, DBRT_PTERM)) {
      mpp_process_pterm(m, &f.exp_rdfs, &f.pterms);
      // The marks only stop a term from being opened twice within one expansion. Left on, they
      // would hide the records behind a shared expander from the next cell that uses it.
      clear_pterm_marks(f.pterms);
      f.exp_next = f.exp_rdfs;
      continue;
    }
    if (mpp_is_type(m, DBRT_RDF)) return m;
    mpp_internal(MPP_I_BAD_FACTOR, kUnit, db_is_valid_record(m) ? db_ptr(m)->type : 0);
  }
}

// Step 5: cells that register packing must not check by product terms.
void mark_special(const walk_frame& f) {
  if (slot0_value() != 0) return;
  const db_rdf* r = mpp_rdf(f.walking);
  if (r->ram_rdf != 0 || r->lender != 0 || r->borrower != 0 || (r->mode_bits & DB_RDF_COUNTER) ||
      mpp_eq_has_valid_factor(f.walking, 8) || mpp_eq_has_valid_factor(f.walking, 9))
    mpp_cell[f.cell]->flags |= MPP_NO_PTERM_CHECK | MPP_NO_INVERSION;
}

// The next record whose cell the frame wants, with what to do with it; 0
// when the frame is complete.
std::int32_t next_request(walk_frame& f) {
  // Each call goes on where the last one stopped. Stage 0 ends only when the equations are used
  // up, and the stage is raised before a return, so the lender and the dual-I/O partner are each
  // asked for once at most.
  if (f.stage == 0) {
    f.what = pending::fanin;
    if (const std::int32_t rdf = next_factor(f); rdf != 0) return rdf;
    mark_special(f);
    f.stage = 1;
    const std::int32_t lender = mpp_rdf(f.walking)->lender;
    if (lender != 0 && mpp_is_type(lender, DBRT_RDF) && (mpp_rdf(lender)->mode_bits & DB_RDF_CASCADE)) return lender;
  }
  if (f.stage == 1) {
    f.stage = 2;
    const std::int32_t dualio = mpp_rdf(f.walking)->dualio_id;
    if (dualio != 0 && mpp_is_type(dualio, DBRT_RDF)) {
      // add_fanin reads this only after the partner's cell is built, perhaps many frames later, so
      // it has to be kept in the frame.
      f.what = pending::dualio;
      return dualio;
    }
  }
  f.stage = 3;
  return 0;
}

void add_fanin(walk_frame& f, int cell) {
  // A 0 comes from a record that got no cell, such as one of two carry records naming each other.
  // It must not be entered, since number 0 is the I/O cell.
  if (cell <= 0) return;
  mpp_place_int(&f.fanin, cell);
  ++mpp_cell[f.cell]->inputs.count;
  // The edge is counted at its source too. mpp_init_output_lists sizes the source's list by this
  // count, so an edge not counted here would find no room there.
  ++mpp_cell[cell]->outputs.count;
  if (f.what == pending::dualio) {
    mpp_cell[f.cell]->dualio_cell = cell;
    mpp_cell[cell]->dualio_cell = f.cell;
  }
}

int finish(walk_frame& f) {
  mpp_cell_t* c = mpp_cell[f.cell];
  c->inputs.capacity = 0;
  mpp_int_list_to_cell_list(&c->inputs, f.fanin, f.cell);
  mpp_rdf_list_to_array(&c->exp_inputs, f.pterms);
  mpp_free_int_list(&f.fanin);
  mpp_free_int_list(&f.pterms);
  // mpp_pre_process_rdf numbers only the record that the partner itself names. If A leads to B but
  // B names C, A gets its number here.
  if (f.also_index != 0) mpp_rdf(f.also_index)->index = f.cell;
  return mpp_rdf(f.rdf)->index;
}

// Starts on a record: its cell number when it has one already (or cannot
// have one), else -1 with a frame pushed for it.
int enter(std::int32_t rdf, std::vector<walk_frame>& stack) {
  std::int32_t also = 0;
  const db_rdf* r = mpp_rdf(rdf);
  // A carry record with a partner gets no cell of its own: the walk goes to the partner and both
  // end up with one number. Two carry records naming each other leave none to hold the cell, so 0
  // is returned.
  if ((r->mode_bits & DB_RDF_CARRY) && r->dual_carry_id != 0 && mpp_is_type(r->dual_carry_id, DBRT_RDF)) {
    const std::int32_t partner = r->dual_carry_id;
    if (mpp_rdf(partner)->mode_bits & DB_RDF_CARRY) {
      mpp_internal(MPP_I_TEXT, kUnit,
                   mpp_debug_vmsg("logic cells %d and %d are each other's carry partner", rdf, partner));
      return 0;
    }
    also = rdf;
    rdf = partner;
    r = mpp_rdf(rdf);
  }
  // The mark is set before the fan-in is walked, so a feedback loop ends here with the number
  // already given instead of a second frame.
  if (db_flags(rdf) & kVisited) {
    if (also != 0) mpp_rdf(also)->index = r->index;
    return r->index;
  }
  mdp_AdvanceClock();
  if (r->expander != 0) mpp_internal(MPP_I_RDF_EXPANDER, kUnit, rdf);
  const int cell = mpp_pre_process_rdf(rdf);
  if (!(mpp_rdf(rdf)->rdf_bits & RDFINP)) ++mpp_macrocell_count;
  walk_frame& f = stack.emplace_back();
  f.rdf = rdf;
  f.cell = cell;
  f.also_index = also;
  start_walk(f, rdf);
  return -1;
}

// The gain array lies behind the struct in the same block, so mpp_max_gain must have its value
// before the first cell is made.
int cell_size() { return static_cast<int>(sizeof(mpp_cell_t)) + mpp_max_gain * static_cast<int>(sizeof(std::int16_t)); }

bool matches_auto_pin_name(const char* name) {
  int n = 0;
  char c = 0;
  // A result of 1 means that a number was read and nothing followed it: ~PIN12 matches, while
  // ~PIN12a gives 2 and does not.
  return std::sscanf(name, "~PIN%d%c", &n, &c) == 1;
}

void count_user_pin(const db_rdf* r) {
  char name[sizeof r->auto_pin_name + 1] = "";
  std::memcpy(name, r->auto_pin_name, sizeof r->auto_pin_name);
  const bool automatic = matches_auto_pin_name(name);
  const bool bidir = r->pin_id != 0 && mpp_is_type(r->pin_id, DBRT_BIDIR);
  // The order of the tests matters: a bidirectional output ends here even when its automatic name
  // adds 0, so it is not counted again below.
  if ((r->rdf_bits & RDFOUT) && bidir) {
    mpp_user_bidirs += !automatic;
  } else if ((r->rdf_bits & RDFINP) && (r->dualio_id == 0 || (r->mode_bits & DB_RDF_PERIPH_INP))) {
    mpp_user_inputs += !automatic;
  } else if ((r->rdf_bits & RDFOUT) && (r->rdf_bits & 0x80000012u) != 0x80000012u) {
    mpp_user_outputs += !automatic;
  }
}

void sort_outputs(mpp_cell_t* c) {
  if (c->outputs.count > 1)
    ge_qsort(c->outputs.items, static_cast<unsigned>(c->outputs.count), sizeof(int), mpp_mpp_id_cmp);
}

}  // namespace

mpp_cell_t* mpp_new_cell() {
  auto* c = static_cast<mpp_cell_t*>(mpp_calloc(1, cell_size()));
  if (c != nullptr) c->gain = reinterpret_cast<std::int16_t*>(c + 1);
  return c;
}

int mpp_process_rdf(std::int32_t rdf) {
  std::vector<walk_frame> stack;
  int result = enter(rdf, stack);
  while (!stack.empty()) {
    // An index and not a reference, because enter may grow the vector and move the frames. When
    // enter returns a number it has pushed nothing, so top is still the frame that asked.
    const std::size_t top = stack.size() - 1;
    const std::int32_t wanted = next_request(stack[top]);
    if (wanted == 0) {
      const int cell = finish(stack[top]);
      stack.pop_back();
      if (stack.empty()) {
        result = cell;
      } else {
        add_fanin(stack.back(), cell);
      }
      continue;
    }
    const int cell = enter(wanted, stack);
    if (cell >= 0) add_fanin(stack[top], cell);
  }
  return result;
}

int mpp_pre_process_rdf(std::int32_t rdf) {
  const int n = mpp_cell_count + 1;
  mpp_cell_t* c = mpp_new_cell();
  if (c == nullptr) return 0;
  mpp_cell_count = n;
  mpp_cell[n] = c;
  db_rdf* r = mpp_rdf(rdf);
  db_flags(rdf) |= kVisited;
  c->rdf_id = rdf;
  c->carry_rdf_id = r->dual_carry_id;
  c->ram_rdf_id = r->ram_rdf;
  c->hier = mpp_init_rdf_name(rdf);
  c->rdf_bits = r->rdf_bits;
  c->dualio_rdf_id = r->dualio_id;
  if (mpp_is_oe_enabled(rdf)) c->flags |= MPP_EN;
  static constexpr struct {
    std::uint32_t mode, flag;
  } kFlags2[] = {{DB_RDF_OE_SOURCE, MPP_F2_OE_SOURCE},
                 {DB_RDF_PERIPH_OUT, MPP_F2_PERIPH_OUT},
                 {DB_RDF_PERIPH_FBK, MPP_F2_PERIPH_FBK},
                 {DB_RDF_PERIPH_INP, MPP_F2_PERIPH_INP}};
  for (const auto& k : kFlags2)
    if (r->mode_bits & k.mode) c->flags2 |= k.flag;
  r->index = n;
  const bool partner = r->dual_carry_id != 0 && mpp_is_type(r->dual_carry_id, DBRT_RDF);
  if (partner) {
    mpp_rdf(r->dual_carry_id)->index = n;
    c->carry_rdf_bits = mpp_rdf(r->dual_carry_id)->rdf_bits;
  }
  c->pterms = r->pterms_required;
  // Whole division with a floor of 1: at 5 terms per cell, 12 terms give 2 and 3 terms give 1. A
  // record without RDFMC and without a carry partner is set back to 0 further down.
  const int per_cell = mpp_pterms_per_cell > 0 ? c->pterms / mpp_pterms_per_cell : 0;
  c->mcells = per_cell > 0 ? per_cell : 1;
  for (std::int32_t type : r->pterm_types) c->pterm_types_used += type == 2 || type == 3;
  for (std::int32_t input : r->lut_inputs) c->lut_inputs += input != 0;
  if (!(r->rdf_bits & RDFMC) && !partner) c->mcells = 0;
  if (r->rdf_bits & RDFOUT) {
    c->flags |= MPP_O;
    ++mpp_output_pin_count;
  }
  if (r->rdf_bits & RDFINP) {
    c->flags |= MPP_I;
    ++mpp_input_pin_count;
  }
  count_user_pin(r);
  c->packed_cell = -1;
  c->pack_data = nullptr;
  return n;
}

// The mark goes on before the factors are read, so a term reached by two branches, or one that
// leads back to itself, is opened once. The marks are left on, and the caller takes them off
// through pterm_list.
void mpp_process_pterm(std::int32_t pterm, mpp_int_node** rdf_list, mpp_int_node** pterm_list) {
  if (db_flags(pterm) & kVisited) return;
  db_flags(pterm) |= kVisited | kExpander;
  mpp_place_int(pterm_list, pterm);
  for (const std::int32_t* f = mpp_factors(pterm); *f != 0; ++f) {
    const std::int32_t m = DB_ABS(*f);
    if (m == DB_VCC_ID) continue;
    if (mpp_is_type(m, DBRT_PTERM)) {
      mpp_process_pterm(m, rdf_list, pterm_list);
    } else if (mpp_is_type(m, DBRT_RDF)) {
      mpp_place_int(rdf_list, m);
    } else {
      mpp_internal(MPP_I_BAD_FACTOR, kUnit, db_is_valid_record(m) ? db_ptr(m)->type : 0);
    }
  }
}

int mpp_eq_has_valid_factor(std::int32_t rdf, int slot) {
  const std::int32_t eq = mpp_get_eq_of_rdf(rdf, slot);
  if (!mpp_is_type(eq, DBRT_DB_EQUATION)) return 0;
  // A count above 3 is a yes without a further look; below that only the first factor of the first
  // term decides.
  if (db_rec<db_db_equation>(eq)->count > 3) return 1;
  const std::int32_t term = DB_ABS(mpp_eq_terms(eq)[0]);
  if (!mpp_is_type(term, DBRT_PTERM)) return 0;
  if (db_rec<db_pterm>(term)->count > 3) return 1;
  return db_is_valid_record(DB_ABS(mpp_factors(term)[0]));
}

char* mpp_init_rdf_name(std::int32_t rdf) {
  char name[kNameSize] = "";
  const std::uint32_t b = mpp_rdf(rdf)->rdf_bits;
  if (b & RDFPIN) {
    db_get_rdf_hpath(name, rdf, 1);
  } else if (b & (0x80000000u | RDFMC | 0x8000u)) {
    db_get_rdf_hpath(name, rdf, 3);
  }
  const std::size_t n = std::strlen(name);
  char* copy = mpp_alloc_of<char>(MPP_POOL_CHAR, static_cast<int>(n + 1));
  if (copy != nullptr) std::memcpy(copy, name, n + 1);
  return copy;
}

// Runs after the walks, because the two lists are sized by the pin counts those add up. The cell
// takes number 0 and is not part of mpp_cell_count, so loops over the logic cells start at 1.
void mpp_init_io_chip_and_cell() {
  mpp_cell_t* io = mpp_new_cell();
  if (io == nullptr) return;
  mpp_cell[0] = io;
  mpp_init_assign(&io->assign, 1);
  io->assign.count = 1;
  io->inputs = {0, mpp_input_pin_count, mpp_alloc_of<int>(MPP_POOL_MPPID, mpp_input_pin_count + 1)};
  io->outputs = {0, mpp_output_pin_count, mpp_alloc_of<int>(MPP_POOL_MPPID, mpp_output_pin_count + 1)};
  io->flags |= MPP_CL;
  io->packed_cell = -1;
  io->hier = mpp_alloc_of<char>(MPP_POOL_CHAR, 1);
  mpp_chip* chip0 = mpp_chip_of(0);
  chip0->cells = {1, 1, mpp_alloc_of<int>(MPP_POOL_MPPID, 1)};
  if (chip0->cells.items != nullptr) chip0->cells.items[0] = 0;
}

// Needs the raw counts left by the walk. The first pass turns each count into a capacity and
// restarts it, the second counts up again while filling, and the third sorts.
void mpp_init_output_lists() {
  for (int k = 1; k <= mpp_cell_count; ++k) {
    mpp_cell_t* c = mpp_cell[k];
    const int counted = c->outputs.count;
    // Such an output pin also feeds the I/O cell. With 3 counted consumers the capacity becomes 4
    // and the first place holds cell 0.
    const bool to_io = (c->flags & MPP_O) && ((c->flags & MPP_EN) || (c->rdf_bits & RDFIO));
    c->outputs.capacity = counted + (to_io ? 1 : 0);
    c->outputs.items = mpp_alloc_of<int>(MPP_POOL_MPPID, c->outputs.capacity > 0 ? c->outputs.capacity : 1);
    c->outputs.count = 0;
    if (to_io && c->outputs.items != nullptr) c->outputs.items[c->outputs.count++] = 0;
  }
  for (int k = 1; k <= mpp_cell_count; ++k) {
    mdp_AdvanceClock();
    const mpp_cell_t* c = mpp_cell[k];
    if ((c->flags & MPP_I) && !(c->rdf_bits & 0x80000000u)) continue;
    for (int i = 0; i < c->inputs.count; ++i) {
      const int j = c->inputs.items[i];
      if (j == k) continue;
      mpp_cell_list& out = mpp_cell[j]->outputs;
      // A full or missing list is reported and the edge is dropped, which keeps the write below
      // inside the block.
      if (out.count >= out.capacity || out.items == nullptr) {
        mpp_internal(MPP_I_FANOUT_LIST, kUnit);
        continue;
      }
      out.items[out.count++] = k;
    }
  }
  for (int k = 1; k <= mpp_cell_count; ++k) {
    mdp_AdvanceClock();
    sort_outputs(mpp_cell[k]);
  }
}

void mpp_mark_extra_mc_pin() {
  const bool v0 = slot0_value() == 0;
  for (int i = 1; i <= mpp_cell_count; ++i) {
    mpp_cell_t* c = mpp_cell[i];
    const std::int32_t e = c->rdf_id;
    const db_rdf* r = mpp_rdf(e);
    if (!(c->flags & MPP_O)) {
      const std::int32_t f = mpp_rdf_feeds_periph_output(e);
      // The choice is made before the |=: an enabled f without the 0x80000000 bit gives
      // MPP_FEEDS_OE_OUTPUT, any other f MPP_FEEDS_OUTPUT.
      if (f != 0)
        c->flags |= !(mpp_rdf(f)->rdf_bits & 0x80000000u) && mpp_is_oe_enabled(f) ? MPP_FEEDS_OE_OUTPUT : MPP_FEEDS_OUTPUT;
      continue;
    }
    if ((r->rdf_bits & 0x80000000u) && (r->mode_bits & DB_RDF_PERIPH_FBK)) {
      const bool enabled = mpp_is_oe_enabled(e) != 0;
      if (!enabled || (r->mode_bits & DB_RDF_PERIPH_INP)) c->flags |= MPP_FEEDS_OUTPUT;
    }
    const std::int32_t f = mpp_first_literal(r->input_eqs[0]);
    // Only a negative literal with an id above 23 goes on: -24 passes, -23 and 24 do not. The
    // minus sign marks the inversion, so the first fan-in cell that holds record -f gets the flag.
    if (!v0 || f >= 0 || -f <= 23) continue;
    for (int k = 0; k < c->inputs.count; ++k)
      if (mpp_cell[c->inputs.items[k]]->rdf_id == -f) {
        mpp_cell[c->inputs.items[k]]->flags |= MPP_INVERTED_SOURCE;
        break;
      }
  }
}

void mpp_setup_hw_chains() {
  // Reads the index fields, so it has to wait until the walk has given out all numbers. Links that
  // are 0 or name no logic cell record are passed over.
  for (int i = 1; i <= mpp_cell_count; ++i) {
    mpp_cell_t* c = mpp_cell[i];
    const db_rdf* r = mpp_rdf(c->rdf_id);
    if (r->borrower != 0 && mpp_is_type(r->borrower, DBRT_RDF)) c->borrower_cell = mpp_rdf(r->borrower)->index;
    if (r->lender != 0 && mpp_is_type(r->lender, DBRT_RDF)) c->lender_cell = mpp_rdf(r->lender)->index;
  }
}
