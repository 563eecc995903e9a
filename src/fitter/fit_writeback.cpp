// Writing the fit back: the placement of the cell model goes into the chip's
// RDF records (pin, logic cell, the property bits the fit decided, the
// legal mark), the output enables of buried cells are tied off, duplicated
// registers are marked; a failed fit writes what it has so that the report
// can show it; and the fitted netlist is entered into the names database.

#include <string>
#include <unordered_map>
#include <vector>

#include "fitter/fit_internal.h"
#include "logsyn/ls.h"
#include "nam/nam.h"

namespace {

// write_cell only ORs these bits in, so one already set in a record stays set even when the cell
// lacks it.
constexpr std::uint32_t kGlobalBits = RDFGLOE_CELL | RDFGLCLR_CELL | RDFGLPRE_CELL | RDFGLALOAD_CELL | RDFGLOE_SOURCE |
                                      RDFGLCLR_SOURCE | RDFGLPRE_SOURCE | RDFGLALOAD_SOURCE;

// Both write-backs decide with this test whether a position is recorded as a pin; changing the
// mask changes the successful and the failed fit together.
bool pin_is_written(int vpin) { return (fit_vp_mask(vpin) & (0x1u | 0x8000u)) != 0; }

// The RDFIO edits run in order and the later ones win: a cell with place flag 30 loses the bit,
// yet gets it back if its rdfbits hold 0x20000 or 0x80000.
void write_cell(const fit_cell* c) {
  db_rdf* r = fit_rdf(c->rdf_id);
  const std::uint32_t P = fit_vp_mask(c->pin);
  r->pin = pin_is_written(c->pin) ? c->pin : 0;
  r->mc = c->mcell;
  if ((P & RDFIO) && (c->rdfbits & RDFINP)) r->rdf_bits |= RDFIO;
  if ((c->place_flags & (1u << 30)) && (r->rdf_bits & RDFIO)) r->rdf_bits &= ~RDFIO;
  if ((c->place_flags & (1u << 31)) && !(r->rdf_bits & RDFIO)) r->rdf_bits |= RDFIO;
  if (c->rdfbits & (0x20000u | 0x80000u)) r->rdf_bits |= RDFIO;
  r->rdf_bits |= c->rdfbits & (RDFCLK | RDFSYN | kGlobalBits);
  // RDFASY is only ever taken away here; a cell that has it does not add it to a record without
  // it.
  if (!(c->rdfbits & RDFASY)) r->rdf_bits &= ~RDFASY;
  r->mode_bits |= DB_RDF_LEGALLY_PLACED;
}

// Cells made from one register: grouped by reg_id, every cell of a group of
// two or more (RDFAUTO cells left out) is marked.
void mark_duplicated_registers() {
  // Records are collected first and marked afterwards, since the first record of a register cannot
  // be known as a duplicate until a second turns up.
  std::unordered_map<std::int32_t, std::vector<db_rdf*>> by_register;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    db_rdf* r = fit_rdf((*p)->rdf_id);
    // A reg_id of 0 means no register; without this test all such cells would form one false
    // group.
    if (r->reg_id != 0 && !(r->rdf_bits & RDFAUTO)) by_register[r->reg_id].push_back(r);
  }
  for (auto& [reg, records] : by_register)
    if (records.size() > 1)
      for (db_rdf* r : records) r->more_bits |= DB_RDF_DUP_REG_ID;
}

bool part_has_option_pin() {
  for (int v = 1; v <= fit_hdr().VPNum; ++v)
    if (fit_vp(v).aux_mask & 0x2000000u) return true;
  return false;
}

}  // namespace

void fit_update_rdf_records() {
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) write_cell(*p);
  fit_prevent_floating_io_pins();
  mark_duplicated_registers();
  if (!part_has_option_pin() && fit_is_record(fit_part_record_id, DBRT_PART))
    db_rec<db_part>(fit_part_record_id)->lattix_devopt_options &= static_cast<std::uint16_t>(~0x100u);
}

// Input 10 of the records is set in two passes whose order matters: all cells that are not pin
// cells get power, then macrocells behind a pin used by an input get ground. Reversed, the power
// pass would overwrite the ground.
void fit_prevent_floating_io_pins() {
  if (ls_get_db_id(DBRT_DB_EQUATION, 1) == 0) ls_setup_vcc_gnd_equ_pt(0);  // a stage that ran alone
  const std::int32_t ground = ls_get_db_id(DBRT_DB_EQUATION, -1);
  const std::int32_t power = ls_get_db_id(DBRT_DB_EQUATION, 1);
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
    if (!fit_is_pin_cell(*p)) fit_rdf((*p)->rdf_id)->input_eqs[10] = power;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    const fit_cell* c = *p;
    // An input with a dual partner is passed over, so the macrocell behind its pin keeps the power
    // set above.
    if (!(c->rdfbits & RDFINP) || c->dual != nullptr || c->pin == 0) continue;
    const int mc = fit_vp(c->pin).mc;
    // The range test must come before mc_used is indexed; a position without a macrocell, or with
    // an unoccupied one, has nothing to tie off.
    if (mc <= 0 || mc > fit_hdr().TotalMC || mc_used == nullptr || mc_used[mc] == nullptr) continue;
    fit_rdf(mc_used[mc]->rdf_id)->input_eqs[10] = ground;
  }
}

// Unlike the successful path, this accepts a missing cell list and cells that have no pin. A cell
// with neither a pin nor a usable row/column position leaves its record untouched.
void fit_fail_update_rdf_records() {
  for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr; ++p) {
    const fit_cell* c = *p;
    db_rdf* r = fit_rdf(c->rdf_id);
    if (c->pin != 0) {
      if (pin_is_written(c->pin)) {
        r->pin = c->pin;
        r->mc = 0;
      } else {
        // The position is not recorded as a pin, so its macrocell identifies it instead; exactly
        // one branch fills pin, and the other field is cleared.
        r->pin = 0;
        r->mc = fit_vp(c->pin).mc;
      }
      if (c->bad_user_mux) {
        r->mode_bits &= ~DB_RDF_LEGALLY_PLACED;
      } else {
        r->mode_bits |= DB_RDF_LEGALLY_PLACED;
      }
      continue;
    }
    if (!fit_is_row_col() || c->bme == nullptr) continue;
    const fit_bme_cell& b = *c->bme;
    if (c->ram_rdf != 0 && b.row > 0) {
      r->lab = b.row + 1;
      r->mode_bits &= ~DB_RDF_LEGALLY_PLACED;
    } else if (b.row > 0 && b.col > 0) {
      // Rows and columns count from 1 and the result is offset by one more: with 8 columns, row 2,
      // column 3 gives (2 - 1) * 8 + 3 + 1 = 12, and the first position gives 2.
      r->lab = (b.row - 1) * fit_ddf.aux_hdr.columns + b.col + 1;
      r->mode_bits &= ~DB_RDF_LEGALLY_PLACED;
    }
  }
}

// Walks the part's records in the database rather than the cell list, so it needs no cell model.
// Only pin and mc are cleared; lab and the legal mark stay.
void fit_reset_rdf_records() {
  for (std::int32_t rdf = db_find_next_rdf(0, fit_part_record_id); rdf != 0;
       rdf = db_find_next_rdf(rdf, fit_part_record_id)) {
    fit_rdf(rdf)->pin = 0;
    fit_rdf(rdf)->mc = 0;
  }
}

// The caller's buffer must hold 1025 bytes. The first nonzero id decides the source, in the order
// pin, tri, register, and the automatic name serves only when all three are 0.
int fit_get_primitive_name(const fit_cell* c, char* text) {
  const db_rdf* r = fit_rdf(c->rdf_id);
  text[0] = '\0';
  if (r->pin_id != 0) {
    int kind = 4;
    if ((c->rdfbits & FIT_RDF_IOREG) && r->reg_id != 0) {
      kind = 6;
    } else if (r->mode_bits & DB_RDF_MPP_CREATED_PIN) {
      kind = 7;
    }
    db_get_rdf_hpath(text, c->rdf_id, kind);
  } else if (r->tri_id != 0) {
    db_get_rdf_hpath(text, c->rdf_id, 2);
  } else if (r->reg_id != 0) {
    db_get_rdf_hpath(text, c->rdf_id, 6);
  } else {
    // The precision stops the read at the field's size, so a name that fills the field needs no
    // terminator.
    std::snprintf(text, 1025, "%.*s", static_cast<int>(sizeof r->auto_pin_name), r->auto_pin_name);
  }
  if (text[0] != '\0') return 1;
  // No name source: reported, and left out of the names database.
  fit_internal(FIT_I_TEXT, __LINE__, fit_source_name(__FILE__), "no valid name");
  return 0;
}

namespace {

// The names of the cells, each made once; empty for a cell without a name
// source or whose name the names database does not hold (the stages before
// enter every name), which is left out.
class cell_names {
 public:
  explicit cell_names(nam_db_id db) : db_(db) {}
  // The empty entry goes in before the lookup, so a failure is remembered too and a nameless cell
  // is reported once. The reference stays valid as more names are added, because unordered_map
  // does not move its elements.
  const std::string& of(const fit_cell* c) {
    auto [at, fresh] = names_.try_emplace(c);
    if (fresh) {
      char text[1025] = "";
      if (fit_get_primitive_name(c, text) && nam_name_exists_in_db(db_, text)) at->second = text;
    }
    return at->second;
  }

 private:
  nam_db_id db_;
  std::unordered_map<const fit_cell*, std::string> names_;
};

// Neither cached nor checked against the database, so callers test the result with known() before
// pairing it.
std::string pin_name_of(const fit_cell* c) {
  char text[1025] = "";
  db_get_rdf_hpath(text, c->rdf_id, (fit_rdf(c->rdf_id)->mode_bits & DB_RDF_MPP_CREATED_PIN) ? 7 : 4);
  return text;
}

struct names_writer {
  nam_db_id db;
  cell_names names;

  void fan_out(const std::string& from, int n) {
    if (n != 0) nam_increment_fan_out_count(db, from.c_str(), n);
  }
  bool known(const std::string& name) { return !name.empty() && nam_name_exists_in_db(db, name.c_str()); }
  void pair(const std::string& from, const std::string& to) {
    if (!to.empty()) nam_add_source_destination_pair(db, from.c_str(), to.c_str());
  }
  // An is_empty fan-out stands for its carry partner; null when neither names anything.
  static const fit_cell* through_empty(const fit_cell* f) {
    if (!fit_is_empty(f)) return f;
    const fit_cell* partner = f->carry_partner;
    return partner != nullptr && !fit_is_empty(partner) ? partner : nullptr;
  }
  // The whole count is added first and one is taken back for each entry that cannot be named:
  // three fan-outs with one nameless give 3 - 1 = 2 and two pairs.
  void fanouts(const fit_cell* c, const std::string& n, fit_cell* const* list, int count, bool direct) {
    if (count <= 0) return;
    fan_out(n, count);
    for (int k = 0; k < count && list[k] != nullptr; ++k) {
      const fit_cell* f = list[k];
      // An I/O register driven directly by this cell is entered under its pin's name, not its
      // register's.
      if (direct && fit_is_row_col() && (f->rdfbits & FIT_RDF_IOREG) && f->bme != nullptr && f->bme->io_driver == c) {
        const std::string pin = pin_name_of(f);
        if (known(pin)) {
          pair(n, pin);
        } else {
          fan_out(n, -1);
        }
        continue;
      }
      const fit_cell* g = through_empty(f);
      const std::string* to = g != nullptr ? &names.of(g) : nullptr;
      if (to == nullptr || to->empty()) {  // nothing to name: the slot is given back
        fan_out(n, -1);
        continue;
      }
      pair(n, *to);
    }
  }
  void chain(const fit_cell* c, const std::string& n) {
    const fit_cell* b = c->borrower;
    if (b == nullptr || fit_is_empty(b)) return;
    const bool cascade = (c->cell_flags & FIT_CELL_CASCADE) != 0;
    const bool b_empty = (fit_rdf(b->rdf_id)->mode_bits & DB_RDF_IS_EMPTY) != 0;
    // Goes on for a cascade into a borrower whose record is not marked empty, or for any carry
    // cell. A carry cell that also cascades therefore passes even when that mark is set.
    if (!(cascade && !b_empty) && !fit_is_carry(c)) return;
    int kind = 0;
    if (cascade) {
      // The kind is 2 for a cascade, 1 for a carry partner and 3 for both.
      kind = c->carry_partner != nullptr ? 3 : 2;
    } else if (c->carry_partner != nullptr) {
      kind = 1;
    } else {
      fit_internal(FIT_I_TEXT, __LINE__, fit_source_name(__FILE__), "Cell not carry or cascade");
    }
    const std::string& next = names.of(b);
    if (!next.empty()) nam_set_chain_nodes(db, n.c_str(), next.c_str(), kind);
  }
  void cell(const fit_cell* c) {
    const std::string n = names.of(c);
    if (n.empty()) return;
    const char* name = n.c_str();
    if (c->rdfbits & 0x4E000808u) nam_set_mask_for_name(db, name, 1, 0x20000000u);
    // The direction follows RDFOUT: an output register feeds its pin, otherwise the pin feeds the
    // register. A pin name the database lacks adds neither a count nor a pair.
    if ((c->rdfbits & RDFPIN) && (c->rdfbits & FIT_RDF_IOREG)) {
      const std::string pin = pin_name_of(c);
      if (known(pin) && (c->rdfbits & RDFOUT)) {
        fan_out(n, 1);
        pair(n, pin);
      } else if (known(pin)) {
        fan_out(pin, 1);
        pair(pin, n);
      }
    }
    // The cascade link counts as a fan-out of its own, beside those of the two lists below.
    if ((c->cell_flags & FIT_CELL_CASCADE) && c->borrower != nullptr && !fit_is_empty(c->borrower) &&
        !names.of(c->borrower).empty()) {
      fan_out(n, 1);
      pair(n, names.of(c->borrower));
    }
    int parallel = 0;
    // Only the last cell of a lending chain carries the count: if A lends to B and B to C, C gets
    // 2 while A and B get 0. The bound on the record count ends the walk should the links form a
    // ring.
    if (fit_hdr().PTAllocNum > 0 && c->lender != nullptr && c->borrower == nullptr)
      for (const fit_cell* l = c; l->lender != nullptr && parallel <= Fit_Number_Of_RDF; l = l->lender) ++parallel;
    nam_set_parallel_expander_count(db, name, static_cast<std::uint32_t>(parallel));
    nam_set_direct_expander_count(db, name, static_cast<std::uint32_t>(c->exp_count));
    if (fit_mask_any(0x300000)) chain(c, n);
    nam_set_shareable_expander_count(db, name, static_cast<std::uint32_t>(c->shared_exp_count));
    // The list ends at a zero entry and may be null.
    for (const std::int32_t* e = c->shared_exps; e != nullptr && *e != 0; ++e) nam_add_shareable_expander(db, name, *e);
    fanouts(c, n, c->olist, c->olist_count, false);
    fanouts(c, n, c->direct_olist, c->direct_olist_count, true);
  }
};

}  // namespace

// The partitioner makes its own update before the lock is taken. A negative handle means no
// database, and no names are written. Empty cells get no entry of their own; through_empty puts
// their carry partner in their place on fan-out lists.
void fit_update_names_database() {
  fit_partitioner().update_names_database();
  const nam_db_id db = db_lock_names_database(1);
  if (db >= 0) {
    names_writer w{db, cell_names(db)};
    for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr; ++p)
      if (!fit_is_empty(*p)) w.cell(*p);
  }
  db_unlock_names_database(0, 1);
}
