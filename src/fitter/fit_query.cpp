// Cell-level services the strategies share: saving and restoring every
// cell's placement, reading the user's routing assignments into the cells,
// connection queries between logic cells, fan-out counts, a cell's logic
// options, the expanders of a group of cells.

#include <cstring>

#include "acf/acf.h"
#include "cmpw/cmp.h"
#include "fitter/fit_internal.h"
#include "genlib/app/ge_maf.h"
#include "genlib/ge_style.h"
#include "hrw/hrw_project.h"

namespace {

constexpr int kMostRoutingRecords = 33;
constexpr int kRouteVariable = 280;
constexpr int kInternalInfoSection = 3;

// Both ids are tested before returning, so a call with two missing ids reports each. Only r2 must
// be an RDF; r1 is merely compared with factors later, so it may be any id but DB_NO_ID. The
// callers answer 0 when this is false.
bool check_ids(std::int32_t r1, std::int32_t r2) {
  if (r1 == DB_NO_ID) fit_internal(FIT_I_ASSERT, "rdf1_id != DB_NO_ID", __LINE__, fit_source_name(__FILE__));
  if (r2 == DB_NO_ID) fit_internal(FIT_I_ASSERT, "rdf2_id != DB_NO_ID", __LINE__, fit_source_name(__FILE__));
  return r1 != DB_NO_ID && r2 != DB_NO_ID && fit_is_rdf(r2);
}

// The value of the chip's ROUTE assignment for a location, or "".
std::string route_value(const char* chip, const char* location) {
  const hrw_hnode_id node = hrw_get_compiler_hnode_id();
  if (node == nullptr) return "";
  acf_assignment_info query{};
  query.file_types = ACF_FILE_COMPILER;
  query.section_type = kInternalInfoSection;
  query.section_id = chip;
  query.node_name = location;
  query.variable = kRouteVariable;
  acf_assignment_info info{};
  // No record and a record without a value both give "", which the caller skips as a cell without
  // routing.
  if (!acf_get_record_info(acf_get_next_assignment(node, &query), &info) || info.value == nullptr) return "";
  return info.value;
}

}  // namespace

// Each cell has one saved slot, so a save replaces the one before it and
// fit_retrieve_cell_positions returns to the latest only.
void fit_save_cell_positions() {
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    fit_cell* c = *p;
    if (c->bad_mux_lab_list_size > 0 && c->saved_bad_mux_lab_list != nullptr)
      std::memcpy(c->saved_bad_mux_lab_list, c->bad_mux_lab_list,
                  static_cast<std::size_t>(c->bad_mux_lab_list_size) * sizeof(std::int32_t));
    c->saved_bad_mux_lab_list_size = c->bad_mux_lab_list_size;
    c->saved_bad_user_mux = c->bad_user_mux;
    c->saved_lab = c->lab;
    c->saved_pin = c->pin;
    if (fit_is_row_col() && c->bme != nullptr) {
      fit_bme_cell& b = *c->bme;
      // The place flags are kept in the same word, shifted three bits down. Bits 26 to 28 are
      // cleared first, or flags of an earlier save would be ORed into the new ones.
      b.bme_flags = (b.bme_flags & ~0x1C000000u) | ((b.bme_flags & FIT_BME_PLACE_FLAGS) >> 3);
      b.saved_row = b.row;
      b.saved_col = b.col;
      b.saved_section = b.section;
    }
  }
}

// Needs an earlier fit_save_cell_positions. Everything movable is taken out before anything is put
// back, so that no cell is placed while another still holds its saved LAB or pin from the newer
// placement.
void fit_retrieve_cell_positions() {
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
    if ((*p)->userpin == 0) fit_unplace_and_unassign_pin(*p);
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    fit_cell* c = *p;
    if (c->saved_bad_mux_lab_list_size > 0 && c->bad_mux_lab_list != nullptr)
      std::memcpy(c->bad_mux_lab_list, c->saved_bad_mux_lab_list,
                  static_cast<std::size_t>(c->saved_bad_mux_lab_list_size) * sizeof(std::int32_t));
    c->bad_mux_lab_list_size = c->saved_bad_mux_lab_list_size;
    c->bad_user_mux = c->saved_bad_user_mux;
    // Cells on a user's pin were not unplaced in the first pass, so they must not be placed again;
    // only their mux lists and flags are restored.
    if (c->userpin != 0) continue;
    // The LAB comes first and the pin second; a saved value of 0 means there was none, and that
    // step is left out.
    if (c->saved_lab != 0) Fit_Place_Cell(c, c->saved_lab);
    if (c->saved_pin != 0) Fit_Assign_Pin(c, c->saved_pin);
  }
}

// Only the counts are reset. Readers such as fit_has_mux_routing_info go by the count, so an old
// array is no longer looked at.
void fit_clear_mux_routing_info() {
  for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr; ++p) (*p)->mux_routing_info_count = 0;
}

void fit_get_mux_routing_info() {
  fit_clear_mux_routing_info();
  char chip[257] = "";
  if (fit_is_record(fit_part_record_id, DBRT_PART))
    std::snprintf(chip, sizeof chip, "%s", db_rec<db_part>(fit_part_record_id)->pof);
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    fit_cell* c = *p;
    // The routing location is looked up from the user's pin, so a cell without one has nothing to
    // read.
    if (c->userpin == 0) continue;
    const char* location = fit_partitioner().get_routing_location(c->rdf_id, c->userpin, &fit_ddf);
    if (location == nullptr || location[0] == '\0') continue;
    const std::string value = route_value(chip, location);
    if (value.empty()) continue;
    ge_routing_struct records[kMostRoutingRecords];
    int n = 0;
    // The position returned by one call is where the next resumes, and 0 ends the string; the
    // record of that last call is dropped. Records beyond kMostRoutingRecords are left unread.
    for (int position = 0; n < kMostRoutingRecords;) {
      ge_routing_struct r{};
      position = ge_get_next_routing_struct(position, value.c_str(), &r);
      if (position == 0) break;
      records[n++] = r;
    }
    if (n == 0) {
      fit_vdebug("Bad routing string found for cell '%s' from ACF file:   %s : ROUTE = \"%s\";", c->name, location,
                 value.c_str());
      continue;
    }
    c->mux_routing_info = static_cast<ge_routing_struct*>(fit_mem_alloc(static_cast<std::size_t>(n) * sizeof(ge_routing_struct)));
    if (c->mux_routing_info == nullptr) {
      fit_internal(FIT_I_ASSERT_CELL, "cell->mux_routing_info != NULL", __LINE__, fit_source_name(__FILE__), c->name);
      continue;
    }
    std::memcpy(c->mux_routing_info, records, static_cast<std::size_t>(n) * sizeof(ge_routing_struct));
    // Set only after the copy, so a cell whose string or allocation failed keeps the count 0 from
    // the clearing above.
    c->mux_routing_info_count = n;
  }
}

// With only_kind_21 zero, one record of any type is enough; otherwise some record must have type
// 21.
int fit_has_mux_routing_info(int only_kind_21) {
  for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr; ++p) {
    const fit_cell* c = *p;
    if (c->mux_routing_info_count <= 0) continue;
    if (!only_kind_21) return 1;
    for (int k = 0; k < c->mux_routing_info_count; ++k)
      if (c->mux_routing_info[k].type == 21) return 1;
  }
  return 0;
}

// Searches nested product terms depth first. The sign of a factor matters unless m is set: with b
// = 12, a factor of -12 matches only when m is nonzero.
int fit_rdf_found_in_pterm(std::int32_t b, std::int32_t pt, int m) {
  if (pt == 0) return 0;
  const std::int32_t* factors = nullptr;
  const int n = fit_pterm_factors(pt, &factors);
  for (int k = 0; k < n; ++k) {
    const std::int32_t f = factors[k];
    const std::int32_t v = DB_ABS(f);
    // 0 and 1 are passed over before any record lookup.
    if (v == 0 || v == 1) continue;
    if (fit_is_rdf(v)) {
      if (f == b || (m && v == DB_ABS(b))) return 1;
    } else if (fit_is_record(v, DBRT_PTERM) && fit_rdf_found_in_pterm(b, v, m)) {
      return 1;
    }
  }
  return 0;
}

int fit_rdf_found_in_eq(std::int32_t b, std::int32_t eq, int m) {
  if (eq == 0) return 0;
  const std::int32_t* terms = nullptr;
  const int n = fit_eq_terms(eq, &terms);
  for (int k = 0; k < n; ++k)
    if (fit_rdf_found_in_pterm(b, DB_ABS(terms[k]), m)) return 1;
  return 0;
}

namespace {

// r1 occurs in input slot `slot` of the RDF itself (its RAM equations for 11 to 27).
bool slot_holds(std::int32_t r1, const db_rdf* r, int slot, int m) {
  // A RAM's slots 11 to 27 map to source_eqs 0 to 16, so slot 13 reads source_eqs[2]. The range
  // test stands before the indexing, and a slot of the other kind simply gives false.
  if (r->ram_rdf != 0)
    return slot >= 11 && slot <= 27 && fit_is_record(r->ram_rdf, DBRT_RDF_RAM) &&
           fit_rdf_found_in_eq(r1, db_rec<db_rdf_ram>(r->ram_rdf)->source_eqs[slot - 11], m);
  return slot >= 0 && slot <= 10 && fit_rdf_found_in_eq(r1, r->input_eqs[slot], m);
}

}  // namespace

int fit_rdf1_feeds_eq_of_rdf2(std::int32_t r1, std::int32_t r2, int slot, int m) {
  if (!check_ids(r1, r2)) return 0;
  const db_rdf* r = fit_rdf(DB_ABS(r2));
  if (slot_holds(r1, r, slot, m)) return 1;
  // An RDF packed with another also counts as fed when the same slot of its partner holds r1,
  // unless the mode bit marks the packing as local.
  if (r->packed_dual != 0 && !(r->mode_bits & DB_RDF_PACKED_LOCAL) && fit_is_rdf(r->packed_dual))
    return slot_holds(r1, fit_rdf(r->packed_dual), slot, m) ? 1 : 0;
  return 0;
}

// Slots are tried in ascending order and the lowest match is reported. *slot_out is left untouched
// when the result is 0, so callers must test the result first.
int fit_rdf1_feeds_rdf2(std::int32_t r1, std::int32_t r2, int* slot_out, int m) {
  if (!check_ids(r1, r2)) return 0;
  r2 = DB_ABS(r2);
  const bool ram = fit_rdf(r2)->ram_rdf != 0;
  for (int slot = ram ? 11 : 0; slot <= (ram ? 27 : 10); ++slot) {
    if (fit_rdf1_feeds_eq_of_rdf2(r1, r2, slot, m)) {
      *slot_out = slot;
      return 1;
    }
  }
  return 0;
}

// The comparison is signed, so r1 = 12 does not match an input of -12, and a packed partner is not
// searched.
int fit_rdf1_feeds_lut_of_rdf2(std::int32_t r1, std::int32_t r2) {
  if (!check_ids(r1, r2)) return 0;
  for (std::int32_t input : fit_rdf(DB_ABS(r2))->lut_inputs)
    if (input == r1) return 1;
  return 0;
}

// Counts occurrences, not distinct users: an RDF found in two terms of one equation adds 2 to its
// temp_id.
void fit_count_rdf_fanout_in_pterm(std::int32_t pt) {
  const std::int32_t* factors = nullptr;
  const int n = fit_pterm_factors(pt, &factors);
  for (int k = 0; k < n; ++k) {
    const std::int32_t v = DB_ABS(factors[k]);
    if (v == 0 || v == 1) continue;
    if (fit_is_rdf(v)) {
      ++fit_rdf(v)->temp_id;
    } else if (fit_is_record(v, DBRT_PTERM)) {
      fit_count_rdf_fanout_in_pterm(v);
    }
  }
}

void fit_count_rdf_fanout_in_eq(std::int32_t eq) {
  const std::int32_t* terms = nullptr;
  const int n = fit_eq_terms(eq, &terms);
  for (int k = 0; k < n; ++k) fit_count_rdf_fanout_in_pterm(DB_ABS(terms[k]));
}

void fit_count_rdf_fanout() {
  // All counters are cleared in a pass of their own, because counting one RDF raises the temp_id
  // of others, which a later clear would wipe out.
  for (std::int32_t d = db_find_next_rdf(0, fit_part_record_id); d != 0; d = db_find_next_rdf(d, fit_part_record_id))
    fit_rdf(d)->temp_id = 0;
  for (std::int32_t d = db_find_next_rdf(0, fit_part_record_id); d != 0; d = db_find_next_rdf(d, fit_part_record_id)) {
    mdp_AdvanceClock();
    const db_rdf* r = fit_rdf(d);
    if (r->ram_rdf != 0) {
      if (fit_is_record(r->ram_rdf, DBRT_RDF_RAM))
        for (std::int32_t eq : db_rec<db_rdf_ram>(r->ram_rdf)->source_eqs) fit_count_rdf_fanout_in_eq(eq);
      // A RAM is counted through its source equations alone.
      continue;
    }
    for (int slot : {2, 3, 7}) fit_count_rdf_fanout_in_eq(r->input_eqs[slot]);
    for (std::int32_t input : r->lut_inputs) {
      const std::int32_t v = DB_ABS(input);
      if (v > 1 && fit_is_rdf(v)) ++fit_rdf(v)->temp_id;
    }
  }
}

int fit_get_cell_attribute_value(const fit_cell* c, int attribute) {
  const db_rdf* r = fit_rdf(c->rdf_id);
  if (fit_is_record(r->Assign, DBRT_ASSIGN)) {
    const auto* a = db_rec<db_assign>(r->Assign);
    const db_assign_entry* entries = db_tail<db_assign_entry>(a);
    int chosen = 0;
    // The first entry whose low flag bit is clear wins; if every entry has it set, entry 0 is
    // used. An empty assignment falls through to the primitive below.
    for (int k = 0; k < a->cnt; ++k)
      if (!(entries[k].assign_flags & 1u)) {
        chosen = k;
        break;
      }
    if (a->cnt > 0) return ge_get_db_value_in_at_struct(attribute, &entries[chosen].attributes);
  }
  const std::int32_t primitive = c->pin_id != 0 ? c->pin_id : c->reg_id;
  // The size is checked before the record is read as a db_node, and the node must point back to
  // this cell's RDF, or its option would belong to something else.
  if (primitive != 0 && db_is_valid_record(primitive) && db_record_size(primitive) >= sizeof(db_node) &&
      DB_ABS(db_rec<db_node>(primitive)->rdf_id) == c->rdf_id)
    return db_get_synthesis_option(primitive, attribute, 1);
  return 2;
}

// Own expanders add up, while a shared one counts once for the group. Cells with exp_count 2 and 1
// and shared lists {5, 7} and {7} need 3 + 2 = 5. Lists end at 0, and the numbers serve as
// indexes, so they must not be negative.
int fit_expanders_in_cell_group(fit_cell* const* cells) {
  std::vector<int> counters;  // one per shared-expander number, grown as numbers appear
  int total = 0;
  for (fit_cell* const* p = cells; *p != nullptr; ++p) {
    total += (*p)->exp_count;
    for (const std::int32_t* e = (*p)->shared_exps; e != nullptr && *e != 0; ++e) {
      // Number 7 needs eight counters; new ones start at 0, so the first sighting brings the count
      // to 1 and adds to the total.
      if (*e >= static_cast<int>(counters.size())) counters.resize(static_cast<std::size_t>(*e) + 1, 0);
      if (++counters[static_cast<std::size_t>(*e)] == 1) ++total;
    }
  }
  return total;
}

int fit_expanders_in_cell_pair(fit_cell* a, fit_cell* b) {
  // The null ends the group; a null b leaves a alone in it.
  fit_cell* pair[3] = {a, b, nullptr};
  return fit_expanders_in_cell_group(pair);
}

// Empty and packed cells do not count against the answer, so a list holding nothing else gives 1.
int fit_all_cells_user_assigned() {
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
    if (!fit_is_empty(*p) && !fit_is_packed(*p) && (*p)->userpin == 0) return 0;
  return 1;
}
