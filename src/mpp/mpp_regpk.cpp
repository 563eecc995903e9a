// Register packing: a register and an unrelated combinational function
// share one logic cell, its register holding the one and its product terms
// or look-up table the other, so the design needs a logic cell less.  The
// pairs come from the user (a register and a combinational cell assigned
// to one logic-cell location) and, with AUTO_REGISTER_PACKING on, from
// three matching passes over candidate lists.  Of a pair the local cell
// feeds only cells that will share its LAB; the group of the two cells,
// their cliques and the local cell's fan-out must fit one LAB.

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "errhand/eh.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_devname.h"
#include "hrw/hrw_asg_style.h"
#include "hrw/hrw_asg_values.h"
#include "hrw/hrw_project.h"
#include "mpp/mpp.h"
#include "mpp/mpp_internal.h"
#include "ptaw/pta.h"

// Control runs from mpp_register_packing: limits are set, user pairs are tried, the automatic
// stage follows if no error was raised, and the shared tables are freed last. The automatic stage
// marks cells as local or global, drops local candidates whose fan-out groups collide, prices
// pairs in matching_cost, matches them and commits the result with mpp_register_pack_cells. The
// steps communicate through fields of the cells: local_mark must be set before a pair is
// prechecked, local_cells holds the fan-out group, and packed_cell stays -1 until the cell is
// packed. The metric field is scratch, first a macrocell sum and later an index into the cost
// matrix, so its meaning changes from step to step.
int mpp_max_packed_fanout = 0, mpp_max_packed_exp = 0;
// Square table of mpp_cells_to_match + 1 rows and columns, indexed from 1 like reg_mates and
// comb_mates. It lives for one matching pass.
int** matching_cost = nullptr;
int* reg_mates = nullptr;
int* comb_mates = nullptr;
int mpp_cells_to_match = 0;
mpp_int_node *mpp_init_local_list = nullptr, *mpp_local_list = nullptr, *mpp_glob_list = nullptr;

namespace {

constexpr const char* kUnit = "mppregpk";
constexpr std::uint32_t kNotPackable = 1u << 7;
constexpr std::uint32_t kBasalt = 0x1000000u, kControlLimits = 0x4000000u;
// A matched pair whose cost is 9999 or more is thrown away, so both values bar a pair. They differ
// so that the matching can tell a register with some possible partner from one with none.
constexpr int kNoPair = 9999, kForbiddenInAllowedRow = 10000;
// LAB-wide control signals of the devices that check them (flag 0x4000000):
// the device description holds no words for them.
constexpr int kMaxLabClk = 2, kMaxLabAload = 2, kMaxLabClr = 0;

// Bits 0x6 must be clear, 0x10 set, and at least one bit of 0x300 set. So 0x110 is a register,
// 0x10 is combinational, and 0x12 is neither.
bool register_bits(std::uint32_t b) { return !(b & 0x6) && (b & 0x10) && (b & 0x300); }
bool combinational_bits(std::uint32_t b) { return !(b & 0x6) && (b & 0x10) && !(b & 0x300); }
bool is_register(int c) { return register_bits(mpp_cell[c]->rdf_bits); }
bool is_combinational(int c) { return combinational_bits(mpp_cell[c]->rdf_bits); }
bool ram_cell(int c) { return (mpp_cell[c]->rdf_bits & 0x8000u) != 0; }
bool chain_cell(int c) { return mpp_cell[c]->lender_cell != 0 || mpp_cell[c]->borrower_cell != 0; }
bool periph_or_output(int c) { return (mpp_cell[c]->rdf_bits & (0x80000000u | 0x2u)) != 0; }
bool local(int c) { return (mpp_cell[c]->local_mark & MPP_LOCAL) != 0; }

const ddf* device() { return mpp_auto_ddf; }
// Chooses between the two ways of committing a pair: product-term types are rewritten when this
// holds, otherwise look-up table inputs and mask are reordered. Without a device it is false.
bool pterm_device() {
  return mpp_auto_ddf != nullptr && mpp_auto_ddf->pterm_tab != nullptr && mpp_auto_ddf->pterm_count > 0 &&
         mpp_auto_ddf->pterm_tab[0].a != 0;
}
std::uint32_t part_mask() { return mpp_auto_ddf != nullptr ? mpp_auto_ddf->hdr.flags : 0; }
// Without a device these limits are 0, so a group that needs anything at all is over them.
int max_mc() { return device() != nullptr ? device()->hdr.MaxMC : 0; }
int max_lab_exp() { return device() != nullptr ? device()->hdr.MaxExp : 0; }
int max_lab_inputs() { return device() != nullptr ? device()->hdr.MaxLABIn : 0; }

// A cell's name for messages; an unnamed cell by its carry partner.
std::string name_of(int c) {
  // Callers pass -1 for the half of a pair they are not checking, and that must not index
  // mpp_cell.
  if (c <= 0) return "";
  const char* n = mpp_cell_name(c);
  if (n[0] != '\0') return n;
  char path[1025] = "";
  if (mpp_cell[c]->carry_rdf_id != 0) db_get_rdf_hpath(path, mpp_cell[c]->carry_rdf_id, 3);
  return path;
}

// The cell and the other members of its clique.
template <class Visit>
void with_clique(int c, Visit visit) {
  mpp_for_unit(mpp_cell[c], c, visit);
}

bool clique_has_chain(const mpp_clique* q) {
  if (q == nullptr) return false;
  for (int k = 0; k < q->members.count; ++k)
    if (chain_cell(q->members.items[k])) return true;
  return false;
}

const mpp_assign_list& assignments(int c) {
  // Cells flagged MPP_I keep their assignments in a separate list, so code that merges locations
  // has to come through here rather than read assign directly.
  return (mpp_cell[c]->flags & MPP_I) ? mpp_cell[c]->input_assign : mpp_cell[c]->assign;
}

const ddf* device_of_chip(int chip) {
  // Chip 0, a number out of range and a chip with no device of its own all fall back to the
  // automatic device, which may itself be null.
  if (chip > 0 && chip <= mpp_chips_used.count && mpp_chip_of(chip)->device != nullptr) return mpp_chip_of(chip)->device;
  return mpp_auto_ddf;
}

// The code of the cell's first LAB assignment, 0 without one.
int first_lab(int c) {
  const mpp_assign_list& a = assignments(c);
  for (int k = 0; k < a.count; ++k)
    if ((a.types[k] & MPP_ASG_LAB) && a.lab_row_col[k] != 0) return a.lab_row_col[k];
  return 0;
}

// The fan-out group of a cell: its fan-out cells with their cliques, less
// the cell itself.
std::vector<int> fanout_group(int c) {
  // Members are kept once, in the order found. A fan-out cell brings its whole clique because a
  // clique moves as a unit; c is left out even when it belongs to one of those cliques.
  std::vector<int> group;
  const mpp_cell_list& out = mpp_cell[c]->outputs;
  for (int k = 0; k < out.count; ++k) {
    if (out.items[k] <= 0) continue;
    with_clique(out.items[k], [&](int m) {
      if (m != c && std::find(group.begin(), group.end(), m) == group.end()) group.push_back(m);
    });
  }
  return group;
}

bool group_member_bad(const std::vector<int>& group, int cell, int chip) {
  // One member that is a memory or chain cell, or is assigned to another LAB than the cell, is
  // enough to keep the cell from being the local one.
  for (int m : group)
    if (ram_cell(m) || chain_cell(m) || mpp_two_cells_in_different_labs(m, cell, chip)) return true;
  return false;
}

void fill_local_cells(int c, const std::vector<int>& members, bool with_self) {
  // The conversion also yields the group's totals, which mpp_mark_local_glob_cells compares with
  // the packing limits. With with_self the cell and its clique are counted too; without it only
  // the given members are.
  mpp_int_node* list = nullptr;
  if (with_self) with_clique(c, [&](int m) { mpp_place_int(&list, m); });
  for (int m : members) mpp_place_int(&list, m);
  mpp_cell[c]->local_cells = {};
  mpp_int_list_to_cell_size_list(&mpp_cell[c]->local_cells, list, 0);
  mpp_free_int_list(&list);
}

// The local and the other cell of a pair by their marks.
bool local_of_pair(int a, int b, int both_local, int* l, int* o) {
  // When both are marked local the first argument wins. That is expected in the third automatic
  // pass, which sets both_local; elsewhere it is reported as an internal error, but the pair still
  // goes on with a as local.
  if (local(a)) {
    if (local(b) && !both_local) mpp_internal(MPP_I_BOTH_LOCAL, kUnit, a, b);
    *l = a;
    *o = b;
    return true;
  }
  if (local(b)) {
    *l = b;
    *o = a;
    return true;
  }
  mpp_internal(MPP_I_NONE_LOCAL, kUnit, a, b);
  return false;
}

// Zero means no constraint yet, so 3 against 0 agrees while 3 against 5 conflicts.
bool conflicting(int acc, int value) { return value != 0 && acc != 0 && value != acc; }

}  // namespace

// --- Pair checks ------------------------------------------------------------------------------

int mpp_get_reg_comb_cell_for_packing(const mpp_int_node* list, int* reg, int* comb) {
  // The two cells may stand in either order, and nodes after the second are not read. One output
  // may be written although the result is 0: the caller looks at reg afterwards to decide whether
  // a location still needs a message.
  const int a = list != nullptr ? list->value : 0;
  const int b = list != nullptr && list->next != nullptr ? list->next->value : 0;
  if (a <= 0 || b <= 0) return 0;
  bool got_reg = false, got_comb = false;
  if (is_register(a)) {
    *reg = a;
    got_reg = true;
    if (is_combinational(b)) {
      *comb = b;
      got_comb = true;
    }
  } else if (is_combinational(a)) {
    *comb = a;
    got_comb = true;
    if (is_register(b)) {
      *reg = b;
      got_reg = true;
    }
  }
  if (got_reg && got_comb) return 1;
  mpp_locate_rdf(mpp_cell[a]->rdf_id);
  mpp_locate_rdf(mpp_cell[b]->rdf_id);
  mpp_error(MPP_E_PACK_NOT_PAIR, name_of(a).c_str(), name_of(b).c_str());
  return 0;
}

// Returns the first factor of the first product term in slot k, or 0 when the slot is a constant,
// empty or has no factor. It does not test that this factor is the only one;
// mpp_check_pterms_for_packing looks at the shape. The id may be negative, which is why callers
// apply DB_ABS before testing the record.
std::int32_t mpp_get_single_input(std::int32_t rdf, int k) {
  const std::int32_t e = mpp_rdf(rdf)->input_eqs[k];
  if (e == 0 || e == 1 || e == -1 || !mpp_is_type(e, DBRT_DB_EQUATION)) return 0;
  if (db_rec<db_db_equation>(e)->count < 2) return 0;
  const std::int32_t p = mpp_eq_terms(e)[0];
  if (!mpp_is_type(p, DBRT_PTERM) || db_rec<db_pterm>(p)->count < 2) return 0;
  return mpp_factors(p)[0];
}

// Slot 0 is tried first and slot 1 only when slot 0 gives no usable literal.
std::int32_t mpp_get_single_d_input(std::int32_t rdf) {
  const std::int32_t d = mpp_get_single_input(rdf, 0);
  if (d != 0 && d != 1 && d != -1) return d;
  const std::int32_t e = mpp_rdf(rdf)->input_eqs[1];
  if (e == 0 || e == 1 || e == -1) return d;
  return mpp_get_single_input(rdf, 1);
}

// Size of the union of both look-up tables' inputs, since a shared signal needs one input: {a, b,
// c} with {b, c, d} gives 4 and still fits a four-input table. Empty entries are 0 and are
// skipped.
int mpp_get_packed_lut_inp_cnt(std::int32_t rdf1, std::int32_t rdf2) {
  std::vector<std::int32_t> seen;
  for (std::int32_t r : {rdf1, rdf2})
    for (std::int32_t in : mpp_rdf(r)->lut_inputs)
      if (in != 0 && std::find(seen.begin(), seen.end(), in) == seen.end()) seen.push_back(in);
  return static_cast<int>(seen.size());
}

int mpp_packed_lut_inputs_used(std::int32_t rdf1, std::int32_t rdf2) { return mpp_get_packed_lut_inp_cnt(rdf1, rdf2); }

// Either side can be checked alone by passing -1 for the other, as the candidate marking does. The
// register must not need logic of its own for its data, because that logic is what the
// combinational function takes over.
int mpp_check_pterms_for_packing(int reg, int comb, int report, int automatic) {
  const bool basalt = (part_mask() & kBasalt) != 0;
  bool ok = true, data_simple = true;
  if (reg > 0) {
    if (mpp_cell[reg]->flags & kNotPackable) {
      ok = false;
    } else {
      const std::int32_t r = mpp_cell[reg]->rdf_id;
      // Stored counts are one higher than the number of terms or factors, so a count of 2 means
      // one term.
      auto terms = [](std::int32_t e) { return db_rec<db_db_equation>(e)->count - 1; };
      const std::int32_t e0 = mpp_rdf(r)->input_eqs[0], e1 = mpp_rdf(r)->input_eqs[1];
      if (e0 != 0 && e0 != 1 && e0 != -1 && mpp_is_type(e0, DBRT_DB_EQUATION)) {
        // More than one term in slot 0 needs real logic. A single term may have several factors
        // only on parts with the kBasalt flag; elsewhere it must be one plain signal.
        if (terms(e0) > 1)
          data_simple = false;
        else if (terms(e0) == 1 && !basalt && db_rec<db_pterm>(mpp_eq_terms(e0)[0])->count - 1 > 1)
          data_simple = false;
      }
      if (e1 != 0 && e1 != 1 && e1 != -1 && mpp_is_type(e1, DBRT_DB_EQUATION)) {
        // Slot 1 may hold at most one term, and that term must be without factors or start with
        // the constant -1. A signal here would need logic beside the data signal.
        if (terms(e1) > 1)
          data_simple = false;
        else if (terms(e1) == 1 && db_rec<db_pterm>(mpp_eq_terms(e1)[0])->count >= 2 &&
                 mpp_factors(mpp_eq_terms(e1)[0])[0] != -1)
          data_simple = false;
      }
      ok = data_simple;
    }
  }
  if (comb > 0) {
    const mpp_cell_t* c = mpp_cell[comb];
    // One product term must stay free in the cell for the register. Automatic packing also demands
    // a free look-up table input, so it accepts at most three, while a pair chosen by the user may
    // use all four.
    if (c->pterm_types_used > mpp_pterms_per_cell - 1 || (c->flags & kNotPackable) ||
        (automatic ? c->lut_inputs >= 4 : c->lut_inputs > 4))
      ok = false;
  }
  if (ok) return 1;
  if (report) {
    const std::string rn = name_of(reg), cn = name_of(comb);
    // The data-input message takes precedence when both halves fail. data_simple can be false only
    // if a register was given, so indexing with reg is valid here, whereas the branch below must
    // test both numbers.
    if (!data_simple) {
      mpp_locate_rdf(mpp_cell[reg]->rdf_id);
      mpp_error(MPP_E_PACK_DATA_INPUT, rn.c_str(), cn.c_str());
    } else {
      if (reg > 0) mpp_locate_rdf(mpp_cell[reg]->rdf_id);
      if (comb > 0) mpp_locate_rdf(mpp_cell[comb]->rdf_id);
      const int pt = (reg > 0 ? mpp_cell[reg]->pterm_types_used : 0) + (comb > 0 ? mpp_cell[comb]->pterm_types_used : 0);
      const int lut = (reg > 0 ? mpp_cell[reg]->lut_inputs : 0) + (comb > 0 ? mpp_cell[comb]->lut_inputs : 0);
      if (basalt)
        mpp_error(MPP_E_PACK_PTERMS, rn.c_str(), cn.c_str(), pt, mpp_pterms_per_cell);
      else
        mpp_error(MPP_E_PACK_LUT_INPUTS, rn.c_str(), cn.c_str(), lut, 4);
    }
  }
  return 0;
}

// Looks at direct fan-out only. Like the two tests after it, a hit means the cell cannot be the
// local half of a pair, since its load is tied to a place of its own.
int mpp_cell_feeds_ram(int c) {
  const mpp_cell_list& out = mpp_cell[c]->outputs;
  for (int k = 0; k < out.count; ++k)
    if (out.items[k] > 0 && ram_cell(out.items[k])) return 1;
  return 0;
}
int mpp_cell_feeds_chain(int c) {
  const mpp_cell_list& out = mpp_cell[c]->outputs;
  for (int k = 0; k < out.count; ++k)
    if (out.items[k] > 0 && chain_cell(out.items[k])) return 1;
  return 0;
}
int mpp_cell_feeds_periph_output(int c) {
  const mpp_cell_list& out = mpp_cell[c]->outputs;
  for (int k = 0; k < out.count; ++k)
    if (out.items[k] >= 0 && periph_or_output(out.items[k])) return 1;
  return 0;
}
int mpp_clique_has_chain(const mpp_clique* clique) { return clique_has_chain(clique) ? 1 : 0; }

// Takes the first usable LAB of a, from a LAB assignment or a pin, and compares it with every
// placement of b. A cell without a known LAB gives 0, meaning no proven difference. With a in LAB
// 3 and b assigned to LABs 3 and 5, the result is 1.
int mpp_two_cells_in_different_labs(int a, int b, int chip) {
  const mpp_assign_list& la = mpp_cell[a]->assign;
  const ddf* dev = device_of_chip(chip);
  int lab = 0, row = -1, col = -1;
  bool known = false;
  for (int k = 0; k < la.count && !known; ++k) {
    if (la.types[k] & MPP_ASG_LAB) {
      lab = la.lab_row_col[k];
      known = lab != 0;
    } else if (la.vpins[k] > 0 && dev != nullptr) {
      // Only a pin also fixes row and column. After a plain LAB assignment they stay -1, which
      // switches off the row and column comparison below.
      mpp_get_vpin_lab_row_col(la.vpins[k], dev, &lab, &row, &col);
      known = true;
    }
  }
  if (!known) return 0;
  const mpp_assign_list& lb = mpp_cell[b]->assign;
  for (int k = 0; k < lb.count; ++k) {
    if ((lb.types[k] & MPP_ASG_LAB) && lb.lab_row_col[k] != 0 && lb.lab_row_col[k] != lab) return 1;
    if (lb.vpins[k] > 0 && dev != nullptr) {
      int l = 0, r = -1, c = -1;
      mpp_get_vpin_lab_row_col(lb.vpins[k], dev, &l, &r, &c);
      if (l != lab || (col >= 0 && c != col) || (row >= 0 && r != row)) return 1;
    }
  }
  return 0;
}

int mpp_get_local_cell_for_packing(int a, int b, int report, int chip) {
  // A cell that feeds a peripheral or output cell, memory or a chain, or shares a clique with
  // memory or a chain, cannot pull its fan-out into one LAB, so it has to be the global half. Two
  // such cells cannot be packed.
  auto bound = [](int c) {
    return mpp_cell_feeds_periph_output(c) || mpp_cell_feeds_ram(c) || mpp_cell_feeds_chain(c) ||
           mpp_clique_has_ram(mpp_cell[c]->clique) || clique_has_chain(mpp_cell[c]->clique);
  };
  int global = 0;
  if (bound(a)) {
    global = a;
    if (bound(b)) {
      if (report) {
        mpp_locate_rdf(mpp_cell[a]->rdf_id);
        mpp_locate_rdf(mpp_cell[b]->rdf_id);
        mpp_error(MPP_E_PACK_BOTH_GLOBAL, name_of(a).c_str(), name_of(b).c_str());
      }
      return 0;
    }
  } else if (bound(b)) {
    global = b;
  }
  const std::vector<int> ga = fanout_group(a), gb = fanout_group(b);
  auto sum = [](const std::vector<int>& g) {
    int s = 0;
    for (int m : g) s += mpp_cell[m]->mcells;
    return s;
  };
  // The sums are needed only to choose between two cells that could both be local. They are
  // cleared before a successful return because later steps use metric for other values.
  mpp_cell[a]->metric = sum(ga);
  mpp_cell[b]->metric = sum(gb);
  if (global != 0) {
    const int l = global == a ? b : a;
    if (group_member_bad(l == a ? ga : gb, l, chip)) return 0;
  } else {
    // A cell with an unsuitable fan-out group becomes global, and two of them end the attempt. If
    // neither is ruled out, the one with the larger fan-out becomes global: sums of 6 and 4 make a
    // global and b local. On a tie a is local.
    if (group_member_bad(ga, a, chip)) global = a;
    if (group_member_bad(gb, b, chip)) {
      if (global != 0) return 0;
      global = b;
    }
    if (global == 0) global = mpp_cell[a]->metric > mpp_cell[b]->metric ? a : b;
  }
  const int l = global == a ? b : a;
  // The local cell and its clique are left out of the list because mpp_precheck_cells_for_packing
  // adds the cliques of both cells itself. That check also depends on the marks set next.
  fill_local_cells(l, l == a ? ga : gb, false);
  mpp_cell[l]->local_mark |= MPP_LOCAL;
  mpp_cell[global]->local_mark |= MPP_GLOBAL;
  mpp_cell[a]->metric = mpp_cell[b]->metric = 0;
  return 1;
}

// lab, row, column and chip carry the constraints gathered so far, with 0 for open, so a caller
// starts them at 0 and passes the same four for every cell of the group. If one cell fixes LAB 3
// and the next fixes only row 2, both are kept; a third cell in LAB 5 then fails.
int mpp_check_packed_assign(int cell, int* lab, int* row, int* column, int* chip, int report, int local_cell,
                            int other) {
  const mpp_assign_list& a = assignments(cell);
  const bool input_pin = (mpp_cell[cell]->flags & MPP_I) != 0;
  bool ok = true;
  const std::string ln = name_of(local_cell), on = name_of(other), cn = name_of(cell);
  // Only the first LAB, row or column conflict of a cell is reported; after it ok is false and
  // further ones stay silent.
  auto fail = [&](int k, msg_id id, auto value) {
    if (report && ok) {
      mpp_locate(a.assign_ids[k], a.assign_index[k]);
      mpp_error(id, ln.c_str(), on.c_str(), cn.c_str(), value);
    }
    ok = false;
  };
  auto lab_name = [&](int code) {
    // The buffer is static because its address outlives the lambda. The next call overwrites it,
    // so the name must be used at once.
    static char text[33];
    text[0] = '\0';
    if (const ddf* d = device_of_chip(*chip)) ge_lab_name_of_lab(code, d, text, sizeof text);
    return text;
  };
  // Zero arguments add no constraint, which lets one lambda serve a pin that fixes three values
  // and an assignment that fixes one. On a conflict the earlier value is kept. An input pin is not
  // refused for its column.
  auto merge = [&](int k, int l, int r, int c) {
    if (conflicting(*lab, l)) fail(k, MPP_E_PACK_LAB, lab_name(l));
    else if (*lab == 0) *lab = l;
    if (conflicting(*row, r)) fail(k, MPP_E_PACK_ROW, ge_lc_row_name_of_row(r));
    else if (*row == 0) *row = r;
    if (!input_pin && conflicting(*column, c)) fail(k, MPP_E_PACK_COLUMN, c);
    else if (*column == 0) *column = c;
  };
  for (int k = 0; k < a.count; ++k) {
    const int c = a.chips[k];
    // The chip is settled before the pin is looked up, because the lookup below uses the device of
    // that chip to turn the pin into LAB, row and column.
    if (c != 0 && *chip != 0 && c != *chip) {
      if (report) {
        mpp_locate(a.assign_ids[k], a.assign_index[k]);
        mpp_error(MPP_E_PACK_CHIP, ln.c_str(), on.c_str(), cn.c_str(), mpp_chip_of(c)->pof_name);
      }
      ok = false;
    } else if (*chip == 0) {
      *chip = c;
    }
    if ((a.types[k] & MPP_ASG_EMBEDDED) && (a.vpins[k] > 0 || (a.types[k] & (MPP_ASG_LAB | MPP_ASG_ROW | MPP_ASG_COLUMN)))) {
      mpp_internal(MPP_I_TEXT, kUnit, "RAM cell in packed clique");
      continue;
    }
    if (a.vpins[k] > 0) {
      int l = 0, r = 0, col = 0;
      if (const ddf* d = device_of_chip(*chip)) mpp_get_vpin_lab_row_col(a.vpins[k], d, &l, &r, &col);
      merge(k, l, r > 0 ? r : 0, col > 0 ? col : 0);
    }
    const int code = a.lab_row_col[k];
    if (a.types[k] & MPP_ASG_LAB) merge(k, code, 0, 0);
    if (a.types[k] & MPP_ASG_ROW) merge(k, 0, code, 0);
    if (a.types[k] & MPP_ASG_COLUMN) merge(k, 0, 0, code);
  }
  return ok ? 1 : 0;
}

// Continues with the constraints gathered from the cells and adds those of their pins: input pins
// feeding the group, then input pins feeding the local cell's fan-out, then output pins driven by
// the group. The local cell's own outputs are passed over. Conflicts give 0 without a message.
int mpp_check_packed_pin_assign(int count, const int* cells, int local_cell, int other, int* lab, int* row,
                                int* column, int* chip) {
  auto pins = [&](int c, std::uint32_t flag, bool fan_in) {
    const mpp_cell_list& l = fan_in ? mpp_cell[c]->inputs : mpp_cell[c]->outputs;
    for (int k = 0; k < l.count; ++k) {
      const int p = l.items[k];
      if (p > 0 && (mpp_cell[p]->flags & flag) &&
          !mpp_check_packed_assign(p, lab, row, column, chip, 0, local_cell, other))
        return false;
    }
    return true;
  };
  for (int i = 0; i < count; ++i)
    if (!pins(cells[i], MPP_I, true)) return 0;
  const mpp_cell_list& out = mpp_cell[local_cell]->outputs;
  for (int k = 0; k < out.count; ++k)
    if (out.items[k] > 0 && !pins(out.items[k], MPP_I, true)) return 0;
  for (int i = 0; i < count; ++i)
    if (cells[i] != local_cell && !pins(cells[i], MPP_O, false)) return 0;
  return 1;
}

// The report flag also changes what is demanded. For a user pair the cells' own assignments must
// agree and nothing more. An automatic pair is refused as soon as one cell fixes a LAB, even if
// the others agree, and its pins must be compatible too.
int mpp_packed_cells_in_same_lab(int count, const int* cells, int local_cell, int other, int report) {
  int lab = 0, row = 0, column = 0, chip = 0;
  for (int i = 0; i < count; ++i)
    if (!mpp_check_packed_assign(cells[i], &lab, &row, &column, &chip, report, local_cell, other)) return 0;
  if (report) return 1;
  if (lab != 0) return 0;
  return mpp_check_packed_pin_assign(count, cells, local_cell, other, &lab, &row, &column, &chip);
}

// Compares pins only within one chip: pins 12 and 14 on chip 1 exclude each other, while pins on
// different chips, or assignments without chip or pin, are ignored.
int mpp_packed_cells_same_assignment(int a, int b) {
  const mpp_assign_list& la = assignments(a);
  const mpp_assign_list& lb = assignments(b);
  for (int i = 0; i < la.count; ++i) {
    if (la.chips[i] == 0 || la.vpins[i] <= 0) continue;
    for (int j = 0; j < lb.count; ++j)
      if (lb.chips[j] == la.chips[i] && lb.vpins[j] > 0 && lb.vpins[j] != la.vpins[i]) return 0;
  }
  return 1;
}

int mpp_precheck_secondary_for_packed_cells(int count, const int* cells) {
  // Counts distinct literals in the first term of the given slots over the whole group. Ids are
  // compared with their sign, so a signal and its negation count as two.
  auto literals = [&](std::initializer_list<int> slots) {
    std::vector<std::int32_t> seen;
    for (int i = 0; i < count; ++i)
      for (int slot : slots) {
        const std::int32_t e = mpp_rdf(mpp_cell[cells[i]]->rdf_id)->input_eqs[slot];
        if (e == 0 || e == 1 || e == -1 || !mpp_is_type(e, DBRT_DB_EQUATION) || db_rec<db_db_equation>(e)->count < 2)
          continue;
        const std::int32_t p = mpp_eq_terms(e)[0];
        for (int f = 0; f < db_rec<db_pterm>(p)->count - 1; ++f) {
          const std::int32_t x = mpp_factors(p)[f];
          if (x != 0 && x != 1 && x != -1 && std::find(seen.begin(), seen.end(), x) == seen.end()) seen.push_back(x);
        }
      }
    return static_cast<int>(seen.size());
  };
  if (literals({2}) > kMaxLabClk) return 0;
  if (literals({7}) > kMaxLabAload) return 0;
  // A signal used in both slots is counted once. With x in slot 3 and x and y in slot 7 the count
  // is 2, which still meets the limit of 2 + 0.
  if (literals({3, 7}) > kMaxLabAload + kMaxLabClr) return 0;
  return 1;
}

// Needs the local mark on at least one of the two cells, set beforehand by
// mpp_get_local_cell_for_packing or the automatic marking. On success cost describes the whole
// group that would share the LAB, and the caller prices the pair from it. The result reflects the
// current cliques, so it goes stale once another pair is committed.
int mpp_precheck_cells_for_packing(int a, int b, int report, int both_local, mpp_packing_cost* cost) {
  *cost = mpp_packing_cost{};
  int l = 0, o = 0;
  if (!local_of_pair(a, b, both_local, &l, &o)) return 0;
  if (mpp_cell[a]->pterm_types_used + mpp_cell[b]->pterm_types_used > mpp_pterms_per_cell ||
      mpp_get_packed_lut_inp_cnt(mpp_cell[a]->rdf_id, mpp_cell[b]->rdf_id) > 4)
    return 0;
  mpp_int_node* group = nullptr;
  with_clique(a, [&](int m) { mpp_place_int(&group, m); });
  with_clique(b, [&](int m) { mpp_place_int(&group, m); });
  const mpp_cell_size_list& lc = mpp_cell[l]->local_cells;
  // The fan-out cells bring their cliques as well, because committing the pair merges those
  // cliques into one.
  for (int k = 0; k < lc.count; ++k) with_clique(lc.items[k], [&](int m) { mpp_place_int(&group, m); });
  mpp_int_list_to_packing_cost(cost, group, l, o);
  mpp_free_int_list(&group);
  for (int i = 0; i < cost->count; ++i)
    if (ram_cell(cost->cells[i]) || chain_cell(cost->cells[i])) return 0;
  const std::string an = name_of(a), bn = name_of(b);
  auto both_located = [&] {
    mpp_locate_rdf(mpp_cell[a]->rdf_id);
    mpp_locate_rdf(mpp_cell[b]->rdf_id);
  };
  // Automatic pairs stop at the packing limit, user pairs only at the device limit. With a MaxMC
  // of 10 and the default half, a group with 7 extra macrocells is refused automatically but
  // allowed when the user asked for it. The exps test below works the same way.
  if (cost->extra_mcells > mpp_max_packed_fanout) {
    if (!report) return 0;
    if (cost->extra_mcells > max_mc()) {
      both_located();
      mpp_error(MPP_E_PACK_MCELLS, an.c_str(), bn.c_str(), cost->extra_mcells, max_mc());
      return 0;
    }
  }
  // LAB inputs have no softer packing limit: both kinds of pair are held to the device's own
  // value.
  if (cost->inputs > max_lab_inputs()) {
    if (report) {
      both_located();
      mpp_error(MPP_E_PACK_LAB_LIMIT, an.c_str(), bn.c_str(), cost->inputs, max_lab_inputs());
    }
    return 0;
  }
  if (cost->exps > mpp_max_packed_exp) {
    if (!report) return 0;
    if (cost->exps > max_lab_exp()) {
      both_located();
      mpp_error(MPP_E_PACK_LAB_LIMIT, an.c_str(), bn.c_str(), cost->exps, max_lab_exp());
      return 0;
    }
  }
  if (!mpp_packed_cells_in_same_lab(cost->count, cost->cells, l, o, report)) return 0;
  return mpp_packed_cells_same_assignment(l, o);
}

// The order matters: the shape of the two cells is checked first, then the local half is chosen
// and marked, and the precheck reads that mark. On look-up table devices the register also needs a
// valid data signal, because mpp_regpk_rearrange_lut_inputs cannot lay out the inputs without one.
int mpp_can_cells_be_packed(int reg, int comb, int chip) {
  if (!mpp_check_pterms_for_packing(reg, comb, 1, 0)) return 0;
  if (!pterm_device() && !db_is_valid_record(DB_ABS(mpp_get_single_d_input(mpp_cell[reg]->rdf_id)))) return 0;
  if (!mpp_get_local_cell_for_packing(reg, comb, 1, chip)) return 0;
  mpp_packing_cost cost{};
  return mpp_precheck_cells_for_packing(reg, comb, 1, 0, &cost);
}

// --- Applying a pair ---------------------------------------------------------------------------

void mpp_regpk_rearrange_lut_inputs(std::int32_t comb, std::int32_t reg, std::int32_t* order, int write) {
  // Builds one common input order for both halves: the register's inputs hold their positions and
  // the combinational inputs are fitted around them. Take register inputs {0, e, 0, d} with data
  // d, combinational inputs {x, d, 0, 0}, and slots 5 and 6 not matching the data. The positions
  // become {x, e, 0, d}, which is what write stores; without write, order receives {x, 0, 0, d}.
  const std::int32_t d = mpp_get_single_d_input(reg);
  if (d == 0 || !db_is_valid_record(DB_ABS(d))) {
    mpp_internal(MPP_I_PACK_PAIR, kUnit, static_cast<int>(reg), static_cast<int>(comb));
    return;
  }
  std::int32_t pos[4] = {0, 0, 0, 0};
  for (int k = 0; k < 4; ++k) {
    const std::int32_t in = mpp_rdf(reg)->lut_inputs[k];
    if (in == 0 || in == d) continue;
    // Position 3 is reserved for the data signal, so another register input found there cannot be
    // kept and is reported.
    if (k == 3) {
      mpp_internal(MPP_I_PACK_PAIR, kUnit, static_cast<int>(reg), static_cast<int>(comb));
      continue;
    }
    pos[k] = in;
  }
  pos[3] = d;
  const std::int32_t d0 = mpp_get_single_input(reg, 0);
  // When the data signal also appears in slot 6 or slot 5, it must be present at position 2 or 0
  // as well.
  if (d0 == mpp_get_single_input(reg, 6)) pos[2] = d;
  if (d0 == mpp_get_single_input(reg, 5)) pos[0] = d;
  const std::int32_t* own = mpp_rdf(comb)->lut_inputs;
  std::int32_t placed_at[4] = {-1, -1, -1, -1};
  for (int k = 0; k < 4; ++k) {
    const std::int32_t x = own[k];
    if (x == 0) continue;
    int at = -1;
    // A signal already placed is reused before a free position is taken, so an input shared with
    // the register costs nothing extra. If no position is left, -1 is recorded and the input is
    // left out of order.
    for (int j = 0; j < 4 && at < 0; ++j)
      if (pos[j] == x) at = j;
    for (int j = 0; j < 4 && at < 0; ++j)
      if (pos[j] == 0) {
        pos[j] = x;
        at = j;
      }
    if (at < 0) mpp_internal(MPP_I_PACK_PAIR, kUnit, static_cast<int>(reg), static_cast<int>(comb));
    placed_at[k] = at;
  }
  if (write) {
    std::copy(pos, pos + 4, mpp_rdf(comb)->lut_inputs);
    return;
  }
  // Only the combinational cell's own inputs go into order; positions held by the register alone
  // stay 0.
  std::fill(order, order + 4, 0);
  for (int k = 0; k < 4; ++k) {
    if (own[k] == 0 || placed_at[k] < 0) continue;
    if (order[placed_at[k]] != 0) {
      mpp_internal(MPP_I_ASSERT, kUnit, "new_comb_lut_inputs[j] == DB_NO_ID", __LINE__);
      continue;
    }
    order[placed_at[k]] = own[k];
  }
}

// Commits a pair that has passed the prechecks: it ties the local cell, its partner and the local
// fan-out into one clique, links the two halves both ways, and adjusts the look-up table or the
// product terms.
void mpp_register_pack_cells(int reg, int comb, int both_local) {
  int l = 0, g = 0;
  if (!local_of_pair(reg, comb, both_local, &l, &g)) return;
  mpp_cell_t* r = mpp_cell[reg];
  // The register no longer takes a macrocell of its own. Its share has to leave the clique total
  // before its count is zeroed and before cliques are merged, or the pair would be counted twice.
  if (r->clique != nullptr) r->clique->mcells -= r->mcells;
  r->mcells = 0;
  // Saved before the new clique is created, so that the former members can be merged back in and
  // stay with the local cell.
  mpp_clique* old = mpp_cell[l]->clique;
  mpp_clique* q = mpp_clique_create(l, nullptr, 0);
  if (q == nullptr) return;
  q->flags |= MPP_CQ_PACKED;
  q->type = 1;
  if (old != nullptr) q = mpp_merge_cliques(q, old);
  // A cell that is already in another clique brings that whole clique along. q is reassigned from
  // each merge because the clique that remains need not be the one passed in.
  auto join = [&](int c) {
    if (mpp_cell[c]->clique != nullptr && mpp_cell[c]->clique != q)
      q = mpp_merge_cliques(q, mpp_cell[c]->clique);
    else
      mpp_clique_add_member(q, c);
  };
  join(g);
  const mpp_cell_list& out = mpp_cell[l]->outputs;
  for (int k = 0; k < out.count; ++k)
    if (out.items[k] > 0) join(out.items[k]);
  r->packed_cell = comb;
  mpp_cell[comb]->packed_cell = reg;
  const std::int32_t rr = r->rdf_id, cr = mpp_cell[comb]->rdf_id;
  mpp_rdf(rr)->packed_dual = cr;
  mpp_rdf(cr)->packed_dual = rr;
  // Marks exactly one half of the pair, which lets mpp_update_packed_pt_types handle a pair once
  // although both records link to each other.
  mpp_rdf(mpp_cell[l]->rdf_id)->mode_bits |= DB_RDF_PACKED_LOCAL;
  mpp_cell[l]->flags2 |= MPP_F2_PACKED_LOCAL;
  if (!pterm_device()) {
    std::int32_t order[4] = {0, 0, 0, 0};
    // The call with write 0 must come first. It works from the combinational inputs in their old
    // order, from which the mask is rearranged; the second call overwrites that order. The backups
    // are taken afterwards and so hold the final inputs and mask.
    mpp_regpk_rearrange_lut_inputs(cr, rr, order, 0);
    mpp_rdf(cr)->lut_mask = mls_rearrange_lut_inputs(cr, order);
    mpp_regpk_rearrange_lut_inputs(cr, rr, order, 1);
    for (std::int32_t x : {rr, cr}) {
      db_rdf* d = mpp_rdf(x);
      std::copy(d->lut_inputs, d->lut_inputs + 4, d->mpp_backup_lut_inputs);
      d->backup_lut_mask = d->lut_mask;
    }
  } else {
    // The 16 product-term types of both cells are copied before pta_modify_pt_types_for_packing is
    // called, so the types from before packing remain available in pack_data.
    for (int c : {reg, comb}) {
      mpp_cell[c]->pack_data = mpp_calloc_of<int>(16);
      if (mpp_cell[c]->pack_data != nullptr)
        std::copy(mpp_rdf(mpp_cell[c]->rdf_id)->pterm_types, mpp_rdf(mpp_cell[c]->rdf_id)->pterm_types + 16,
                  mpp_cell[c]->pack_data);
    }
    pta_modify_pt_types_for_packing(rr, cr, 1);
  }
}

// Gives both halves the same product-term requirement. It is the cell's full number, less one for
// each type 4 or 5 entry when the combinational function has exactly one term: with 5 terms per
// cell and one such entry both get 4. If the function already requires more, an error is raised
// and neither record changes.
std::int32_t mpp_update_packed_pterms_reqr(std::int32_t reg_rdf, std::int32_t comb_rdf) {
  const std::int32_t e = mpp_rdf(comb_rdf)->input_eqs[0];
  const int n = e != 0 && e != 1 && e != -1 && mpp_is_type(e, DBRT_DB_EQUATION) ? db_rec<db_db_equation>(e)->count - 1 : 0;
  int limit = mpp_pterms_per_cell;
  if (n == 1)
    for (std::int32_t t : mpp_rdf(comb_rdf)->pterm_types)
      if (t == 4 || t == 5) --limit;
  if (limit < mpp_rdf(comb_rdf)->pterms_required) {
    mpp_internal(MPP_I_PACK_PAIR, kUnit, static_cast<int>(reg_rdf), static_cast<int>(comb_rdf));
    return reg_rdf;
  }
  mpp_rdf(reg_rdf)->pterms_required = limit;
  mpp_rdf(comb_rdf)->pterms_required = limit;
  return reg_rdf;
}

std::int32_t mpp_update_packed_pt_types(std::int32_t part) {
  for (std::int32_t r = db_find_next_rdf(0, part); r != 0; r = db_find_next_rdf(r, part)) {
    const db_rdf* x = mpp_rdf(r);
    const std::int32_t d = x->packed_dual;
    // Visiting a pair from its local half alone keeps it from being processed twice.
    if (d == 0 || !(x->mode_bits & DB_RDF_PACKED_LOCAL)) continue;
    if (mpp_rdf(d)->part != part) {
      mpp_internal(MPP_I_PACK_CHIPS, kUnit, static_cast<int>(d), static_cast<int>(r));
      continue;
    }
    // Either half may be the local one, so the kinds are tested and the register is passed first
    // in both branches.
    if (register_bits(x->rdf_bits) && combinational_bits(mpp_rdf(d)->rdf_bits)) {
      pta_modify_pt_types_for_packing(r, d, 0);
      mpp_update_packed_pterms_reqr(r, d);
    } else if (register_bits(mpp_rdf(d)->rdf_bits) && combinational_bits(x->rdf_bits)) {
      pta_modify_pt_types_for_packing(d, r, 0);
      mpp_update_packed_pterms_reqr(d, r);
    } else {
      mpp_internal(MPP_I_PACK_PAIR, kUnit, static_cast<int>(r), static_cast<int>(d));
    }
  }
  return part;
}

// --- The packing stage -------------------------------------------------------------------------

int mpp_calculate_packing_metric(const mpp_packing_cost* cost) {
  // Headroom is held at 1 or more, which avoids dividing by zero and makes a nearly full LAB
  // expensive. With 10 inputs spare, 3 over local and 2 saved, and 16 exps spare, 4 over local and
  // 1 saved, the cost is 200 + 30 - 2 + 25 - 1 = 252.
  int d1 = max_lab_inputs() - cost->inputs, d2 = max_lab_exp() - cost->exps;
  if (d1 <= 0) d1 = 1;
  if (d2 <= 0) d2 = 1;
  return 200 + 100 * cost->inputs_over_local / d1 - cost->inputs_saved + 100 * cost->exps_over_local / d2 -
         cost->exps_saved;
}

int mpp_regpk_init(int x) {
  // Half the device limits is the default. A setting of 3/4 with a MaxMC of 8 gives 6, because the
  // multiplication comes before the integer division. A setting with no slash or a zero
  // denominator leaves the halves in place.
  mpp_max_packed_fanout = max_mc() / 2;
  mpp_max_packed_exp = max_lab_exp() / 2;
  if (const char* ratio = ge_get_cfg("mpp_packing_ratio")) {
    const long n = std::strtol(ratio, nullptr, 10);
    const char* slash = std::strchr(ratio, '/');
    const long d = slash != nullptr ? std::strtol(slash + 1, nullptr, 10) : 0;
    if (slash != nullptr && d != 0) {
      mpp_max_packed_fanout = static_cast<int>(max_mc() * n / d);
      mpp_max_packed_exp = static_cast<int>(max_lab_exp() * n / d);
    }
  }
  matching_cost = nullptr;
  reg_mates = comb_mates = nullptr;
  mpp_cells_to_match = 0;
  mpp_init_local_list = mpp_local_list = mpp_glob_list = nullptr;
  return x;
}

namespace {

void free_matrix() {
  // Rows 0 to mpp_cells_to_match are freed, so that count may be cleared only at the end. This
  // runs after each matching pass and again at cleanup.
  if (matching_cost != nullptr)
    for (int i = 0; i <= mpp_cells_to_match; ++i) mpp_free_func(&matching_cost[i]);
  mpp_free_func(&matching_cost);
  mpp_free_func(&reg_mates);
  mpp_free_func(&comb_mates);
  mpp_cells_to_match = 0;
}

}  // namespace

void mpp_regpk_cleanup() {
  mpp_bpt_cleanup();
  free_matrix();
  mpp_free_int_list(&mpp_init_local_list);
  mpp_free_int_list(&mpp_local_list);
  mpp_free_int_list(&mpp_glob_list);
}

// Works through the cells collected per pin location and uses the lists up as it goes. It must run
// after mpp_regpk_init, whose limits the precheck reads.
int mpp_pack_user_assigned_regs(int x) {
  for (int chip = 1; chip <= mpp_chips_used.count; ++chip) {
    mpp_chip* c = mpp_chip_of(chip);
    if (c->vpin_cells == nullptr) continue;
    const ddf* dev = c->device != nullptr ? c->device : mpp_auto_ddf;
    for (int v = 0; dev != nullptr && v <= dev->hdr.VPNum; ++v) {
      mpp_int_node*& list = c->vpin_cells[v];
      if (!(dev->vp[v].mask & 0x10) || list == nullptr) continue;
      const int count = mpp_count_int_list(list);
      int reg = 0, comb = 0;
      // The count test comes first, so with three or more cells reg stays 0 and the location is
      // reported below. With exactly two cells that message appears only if no register was found.
      if (count == 2 && mpp_get_reg_comb_cell_for_packing(list, &reg, &comb) && mpp_can_cells_be_packed(reg, comb, chip))
        mpp_register_pack_cells(reg, comb, 0);
      if (count > 1 && reg == 0) mpp_error(MPP_E_PACK_LOCATION, ge_lc_assign_string_of_vpin(dev, v));
      mpp_free_int_list(&list);
      mdp_AdvanceClock();
    }
    mpp_free_func(&c->vpin_cells);
  }
  return x;
}

// An unset option means off. The text is compared by value type rather than by spelling, and both
// ON and 1 turn packing on.
int mpp_do_auto_register_pack() {
  char text[64] = "";
  hrw_acf_get_variable(hrw_get_compiler_hnode_id(), 1, 0, 251, nullptr, text, sizeof text);
  if (text[0] == '\0') return 0;
  const int t = hrw_string_to_value_type(text);
  return hrw_is_equivalent_value_type(t, hrw_string_to_value_type("ON")) ||
                 hrw_is_equivalent_value_type(t, hrw_string_to_value_type("1"))
             ? 1
             : 0;
}

int mpp_clear_cell_temp_value(int x) {
  for (int c = 1; c <= mpp_cell_count; ++c) mpp_cell[c]->metric = 0;
  return x;
}

// Turns a matrix index back into a cell. It relies on mpp_regpk_calculate_cost having stored the
// 1-based position in metric, and gives -1 when no cell carries that index.
int mpp_cell_of_mate_index(const mpp_cell_list* list, int k) {
  for (int i = 0; i < list->count; ++i)
    if (mpp_cell[list->items[i]]->metric == k) return list->items[i];
  return -1;
}

// Skips the cost matrix when one side has nothing left to offer, for example after an earlier pass
// has packed all its cells.
int mpp_cells_to_register_pack(const mpp_cell_list* registers, const mpp_cell_list* combinational) {
  auto any_unpacked = [](const mpp_cell_list* l) {
    for (int i = 0; i < l->count; ++i)
      if (mpp_cell[l->items[i]]->packed_cell == -1) return true;
    return false;
  };
  return registers->count > 0 && combinational->count > 0 && any_unpacked(registers) && any_unpacked(combinational)
             ? 1
             : 0;
}

// Sorts the unpacked cells into possible local and possible global halves. A cell that fails the
// shape check gets neither mark and so drops out of the later lists, while one that merely cannot
// hold its fan-out in a LAB stays usable as a global half.
void mpp_mark_local_glob_cells(mpp_int_node** list) {
  for (int c = 1; c <= mpp_cell_count; ++c) {
    mpp_cell_t* cell = mpp_cell[c];
    const std::uint32_t b = cell->rdf_bits;
    if (cell->packed_cell != -1) continue;
    const bool logic = !(b & 0x6) && (b & 0x10);
    const bool output = (b & (0x80000000u | 0x10u | 0x2u)) == (0x80000000u | 0x10u | 0x2u);
    if (!logic && !output) continue;
    bool passes = false;
    if (is_register(c)) {
      cell->local_mark |= MPP_REG_CANDIDATE;
      passes = mpp_check_pterms_for_packing(c, -1, 0, 1) != 0 &&
               (pterm_device() || db_is_valid_record(DB_ABS(mpp_get_single_d_input(cell->rdf_id))));
    } else {
      cell->local_mark |= MPP_COMB_CANDIDATE;
      passes = mpp_check_pterms_for_packing(-1, c, 0, 1) != 0;
    }
    if (!passes) continue;
    if (mpp_cell_feeds_periph_output(c) || mpp_cell_feeds_ram(c) || mpp_cell_feeds_chain(c)) {
      cell->local_mark |= MPP_GLOBAL;
      continue;
    }
    // The cell and its clique are included because they will sit in the same LAB as the fan-out,
    // so the limits below must cover them too.
    fill_local_cells(c, fanout_group(c), true);
    const mpp_cell_size_list& g = cell->local_cells;
    bool bad = g.mcells > mpp_max_packed_fanout || g.second > mpp_max_packed_exp;
    for (int k = 0; k < g.count && !bad; ++k) bad = ram_cell(g.items[k]) || chain_cell(g.items[k]);
    if (bad) {
      cell->local_mark |= MPP_GLOBAL;
    } else {
      cell->local_mark |= MPP_LOCAL;
      mpp_place_int(list, c);
    }
  }
}

// The comparators take pointers to cell numbers in the style of qsort. The decreasing versions
// swap the arguments instead of reversing a sorted list, so cells that compare equal keep their
// order under a stable sort.
int mpp_packed_fanout_cmp(const void* a, const void* b) {
  const int x = mpp_cell[*static_cast<const int*>(a)]->local_cells.mcells;
  const int y = mpp_cell[*static_cast<const int*>(b)]->local_cells.mcells;
  return x < y ? -1 : x > y ? 1 : 0;
}
int mpp_incr_pterms_used_cmp(const void* a, const void* b) {
  const int x = mpp_cell[*static_cast<const int*>(a)]->pterm_types_used;
  const int y = mpp_cell[*static_cast<const int*>(b)]->pterm_types_used;
  return x < y ? -1 : x > y ? 1 : 0;
}
int mpp_decr_pterms_used_cmp(const void* a, const void* b) { return mpp_incr_pterms_used_cmp(b, a); }
int mpp_incr_lut_used_cmp(const void* a, const void* b) {
  const int x = mpp_cell[*static_cast<const int*>(a)]->lut_inputs;
  const int y = mpp_cell[*static_cast<const int*>(b)]->lut_inputs;
  return x < y ? -1 : x > y ? 1 : 0;
}
int mpp_decr_lut_used_cmp(const void* a, const void* b) { return mpp_incr_lut_used_cmp(b, a); }

// Lets each cell belong to one local group, taking small groups first so that more candidates
// remain local. If one candidate has the group {1, 2} and another {2, 3, 4}, the first claims cell
// 2 and the second turns global.
void mpp_make_local_glob_lists(const mpp_int_node* initial, mpp_int_node** local_list, mpp_int_node** global_list) {
  mdp_AdvanceClock();
  std::vector<int> order;
  for (const mpp_int_node* n = initial; n != nullptr; n = n->next) order.push_back(n->value);
  std::stable_sort(order.begin(), order.end(), [](int a, int b) { return mpp_packed_fanout_cmp(&a, &b) < 0; });
  mdp_AdvanceClock();
  std::vector<char> used(static_cast<std::size_t>(mpp_cell_count + 1), 0);
  for (int c : order) {
    const mpp_cell_size_list& g = mpp_cell[c]->local_cells;
    bool overlap = false;
    for (int k = 0; k < g.count && !overlap; ++k) overlap = used[static_cast<std::size_t>(g.items[k])] != 0;
    bool accept = !overlap;
    if (overlap) {
      // An overlap is harmless when the candidate and its whole group are already assigned to one
      // LAB, since the groups then end up together anyway.
      const int lab = first_lab(c);
      accept = lab != 0;
      for (int k = 0; k < g.count && accept; ++k) accept = first_lab(g.items[k]) == lab;
    }
    if (!accept) {
      mpp_cell[c]->local_mark = (mpp_cell[c]->local_mark & ~MPP_LOCAL) | MPP_GLOBAL;
      continue;
    }
    for (int k = 0; k < g.count; ++k) used[static_cast<std::size_t>(g.items[k])] = 1;
  }
  mdp_AdvanceClock();
  for (const mpp_int_node* n = initial; n != nullptr; n = n->next)
    if (local(n->value)) mpp_place_int(local_list, n->value);
  mdp_AdvanceClock();
  // This picks up every cell with the global mark, including halves of user pairs. They do no harm
  // because the cost step skips cells whose packed_cell is no longer -1.
  for (int c = 1; c <= mpp_cell_count; ++c)
    if (mpp_cell[c]->local_mark & MPP_GLOBAL) mpp_place_int(global_list, c);
}

void mpp_list_to_reg_comb_cell_list(const mpp_int_node* list, mpp_cell_list* registers, mpp_cell_list* combinational) {
  // Both arrays are sized for the whole list, so the split needs no bounds check, and the extra
  // element keeps the size above zero for an empty list. Whatever is not a register lands in the
  // combinational list.
  const int n = mpp_count_int_list(list);
  for (mpp_cell_list* l : {registers, combinational}) {
    l->items = mpp_alloc_of<int>(MPP_POOL_MPPID, n + 1);
    l->capacity = n + 1;
    l->count = 0;
  }
  for (; list != nullptr; list = list->next) {
    mpp_cell_list* l = is_register(list->value) ? registers : combinational;
    if (l->items != nullptr) l->items[l->count++] = list->value;
  }
}

// Fills the matrix for one pass and returns 1 if at least one pair is allowed. Rows are registers
// and columns are combinational cells. When one list is shorter than n, its surplus rows or
// columns remain barred and serve as padding.
int mpp_regpk_calculate_cost(int n, int** matrix, const mpp_cell_list* registers, const mpp_cell_list* combinational,
                             int both_local) {
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) matrix[i][j] = kNoPair;
  mpp_clear_cell_temp_value(0);
  // Stores the 1-based list position that addresses the matrix and that mpp_cell_of_mate_index
  // looks up later. Nothing may reuse metric until the matches have been read.
  for (int i = 0; i < registers->count; ++i) mpp_cell[registers->items[i]]->metric = i + 1;
  for (int j = 0; j < combinational->count; ++j) mpp_cell[combinational->items[j]]->metric = j + 1;
  bool allowed = false;
  for (int i = 0; i < registers->count; ++i) {
    const int r = registers->items[i];
    if (mpp_cell[r]->packed_cell != -1) continue;
    for (int j = 0; j < combinational->count; ++j) {
      mdp_AdvanceClock();
      const int c = combinational->items[j];
      if (mpp_cell[c]->packed_cell != -1) continue;
      // On product-term devices the combinational list is sorted by rising term use, so once one
      // function is too big for this register the later ones are too. Changing that sort order
      // would make the break drop valid pairs.
      if (mpp_cell[r]->pterm_types_used + mpp_cell[c]->pterm_types_used > mpp_pterms_per_cell) break;
      if (!pterm_device() && mpp_packed_lut_inputs_used(mpp_cell[r]->rdf_id, mpp_cell[c]->rdf_id) > 4) break;
      mpp_packing_cost cost{};
      if (!mpp_precheck_cells_for_packing(r, c, 0, both_local, &cost)) continue;
      if ((part_mask() & kControlLimits) && !mpp_precheck_secondary_for_packed_cells(cost.count, cost.cells)) continue;
      matrix[mpp_cell[r]->metric][mpp_cell[c]->metric] = mpp_calculate_packing_metric(&cost);
      allowed = true;
    }
  }
  // In a row with a real candidate the forbidden entries rise from 9999 to 10000, while a row with
  // none stays at 9999. Leaving a packable register unmatched thus costs slightly more than
  // leaving a hopeless one.
  for (int i = 1; i <= n; ++i) {
    bool any = false;
    for (int j = 1; j <= n && !any; ++j) any = matrix[i][j] != kNoPair;
    if (!any) continue;
    for (int j = 0; j <= n; ++j)
      if (matrix[i][j] == kNoPair) matrix[i][j] = kForbiddenInAllowedRow;
  }
  return allowed ? 1 : 0;
}

// Runs one pass: prices the pairs, has them matched, and commits those that still hold. It returns
// the number packed. The matrix is released at the end because the next pass has lists of other
// lengths.
int mpp_regpk_find_matching_pairs(const mpp_cell_list* registers, const mpp_cell_list* combinational, int both_local,
                                  int pass) {
  mpp_debug(MPP_D_PACK_PASS, pass);
  int packed = 0;
  if (mpp_cells_to_register_pack(registers, combinational)) {
    // The matrix must be square, so the longer list sets its size: 3 registers and 2 functions
    // give n = 3, and column 3 is padding.
    const int n = std::max(registers->count, combinational->count);
    matching_cost = mpp_calloc_of<int*>(n + 1);
    for (int i = 0; i <= n; ++i) matching_cost[i] = mpp_calloc_of<int>(n + 1);
    reg_mates = mpp_calloc_of<int>(n + 1);
    comb_mates = mpp_calloc_of<int>(n + 1);
    mpp_cells_to_match = n;
    if (mpp_regpk_calculate_cost(n, matching_cost, registers, combinational, both_local)) {
      mdp_AdvanceClock();
      mpp_bpt_match_weighted_pairs(n, matching_cost, reg_mates, comb_mates);
      for (int k = 1; k <= registers->count; ++k) {
        mdp_AdvanceClock();
        const int r = mpp_cell_of_mate_index(registers, k);
        if (r == -1) {
          mpp_internal(MPP_I_TEXT, kUnit, "No mpp_cell for mate index");
          continue;
        }
        const int m = reg_mates[k];
        // A mate beyond the combinational list is a padding column, which means the register found
        // no partner.
        if (m < 1 || m > combinational->count) continue;
        const int c = mpp_cell_of_mate_index(combinational, m);
        if (c == -1) {
          mpp_internal(MPP_I_TEXT, kUnit, "No mpp_cell for mate index");
          continue;
        }
        if (mpp_cell[r]->packed_cell != -1 || mpp_cell[c]->packed_cell != -1 || matching_cost[k][m] >= kNoPair)
          continue;
        mpp_packing_cost cost{};
        // Costs were computed before this loop began committing pairs. A pair committed earlier
        // may have merged cliques that this one also touches, so its group is measured again and
        // the pair dropped if it no longer fits.
        if (!mpp_precheck_cells_for_packing(r, c, 0, both_local, &cost)) continue;
        if ((part_mask() & kControlLimits) && !mpp_precheck_secondary_for_packed_cells(cost.count, cost.cells))
          continue;
        mpp_register_pack_cells(r, c, both_local);
        ++packed;
      }
    }
    mdp_AdvanceClock();
    free_matrix();
  }
  eh_msg(MPP_A_TEXT, mpp_get_vstring(MPP_D_PACKED_IN_PASS, packed));
  return packed;
}

void mpp_auto_pack_cells(const mpp_int_node* local_list, const mpp_int_node* global_list) {
  mpp_cell_list lr{}, lc{}, gr{}, gc{};
  mpp_list_to_reg_comb_cell_list(local_list, &lr, &lc);
  mdp_AdvanceClock();
  mpp_list_to_reg_comb_cell_list(global_list, &gr, &gc);
  mdp_AdvanceClock();
  const bool pt = pterm_device();
  auto sort = [](mpp_cell_list& l, int (*cmp)(const void*, const void*)) {
    std::stable_sort(l.items, l.items + l.count, [cmp](int a, int b) { return cmp(&a, &b) < 0; });
  };
  // Registers run from largest to smallest and functions from smallest to largest. The early break
  // in mpp_regpk_calculate_cost depends on the order of the functions.
  sort(lr, pt ? mpp_decr_pterms_used_cmp : mpp_decr_lut_used_cmp);
  sort(gr, pt ? mpp_decr_pterms_used_cmp : mpp_decr_lut_used_cmp);
  mdp_AdvanceClock();
  sort(lc, pt ? mpp_incr_pterms_used_cmp : mpp_incr_lut_used_cmp);
  sort(gc, pt ? mpp_incr_pterms_used_cmp : mpp_incr_lut_used_cmp);
  mdp_AdvanceClock();
  // Pairs with one local and one global half are tried first, in both combinations. The last pass
  // takes what is left of the two local lists; there both cells carry the local mark, and the
  // register, passed first, acts as the local half.
  int total = mpp_regpk_find_matching_pairs(&lr, &gc, 0, 1);
  total += mpp_regpk_find_matching_pairs(&gr, &lc, 0, 2);
  total += mpp_regpk_find_matching_pairs(&lr, &lc, 1, 3);
  mpp_debug(MPP_D_PACKED_TOTAL, total);
}

int mpp_auto_pack_registers(int x) {
  mpp_mark_local_glob_cells(&mpp_init_local_list);
  // A pair needs a local half, so without local candidates there is nothing to match. The two
  // lists built next are left for mpp_regpk_cleanup to free.
  if (mpp_init_local_list == nullptr) return x;
  mpp_make_local_glob_lists(mpp_init_local_list, &mpp_local_list, &mpp_glob_list);
  mpp_free_int_list(&mpp_init_local_list);
  mpp_auto_pack_cells(mpp_local_list, mpp_glob_list);
  return x;
}

// User pairs go first so that automatic matching works around them, and an error raised so far
// suppresses the automatic stage. Cleanup runs in either case.
void mpp_register_packing() {
  mpp_regpk_init(0);
  mpp_pack_user_assigned_regs(0);
  if (mpp_error_set == 0 && mpp_do_auto_register_pack()) mpp_auto_pack_registers(0);
  mpp_regpk_cleanup();
}
