// The assignment pass: the project's assignments (and those the netlists
// carry) are read into the assignment tree, pushed down the hierarchy and
// written as one ASSIGN record per node; every primitive and netlist is
// then linked to the ASSIGN record that governs it: its own, else that of
// the nearest enclosing instance that has one, else the top level's.

#include <cstring>

#include "dbb/dbb_internal.h"

namespace {

// An ASSIGN record is this header followed directly by cnt entries, so one with three entries
// takes the header size plus three times the entry size. Its texts lie in a separate SYMBOLS
// record, and the entries hold indexes into that.
constexpr std::size_t kAssignHeader = sizeof(db_assign);
constexpr std::size_t kAssignElement = sizeof(db_assign_entry);

// The texts of an ASSIGN record's SYMBOLS record, with the index of each.
class SymbolText {
 public:
  // The leading zero byte makes index 0 the empty text, so 0 can stand for "no assignment" in
  // every index field.
  SymbolText() : text_(1, '\0') {}
  // Returns where the text starts. On a new object add("top") gives 1 and a following add("A1")
  // gives 5, after the first zero byte, three letters and their terminator. Equal texts are not
  // shared.
  std::uint32_t add(const std::string& s) {
    if (s.empty()) return 0;
    const auto index = static_cast<std::uint32_t>(text_.size());
    text_ += s;
    text_.push_back('\0');
    return index;
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

void copy_timing(const ge_timing_struct& timing, db_assign_entry* element) {
  // The sizes come from the target arrays, so the arrays in ge_timing_struct must be at least as
  // large.
  std::memcpy(element->Tpd, timing.tpd, sizeof element->Tpd);
  std::memcpy(element->Tco, timing.tco, sizeof element->Tco);
  std::memcpy(element->Tsu, timing.tsu, sizeof element->Tsu);
  std::memcpy(element->Fmax, timing.fmax, sizeof element->Fmax);
  element->Cut = timing.cut;
}

bool has_location(const dbb_chip_assign& e) {
  return e.location[0] != '\0' || e.pin[0] != '\0' || e.lab[0] != '\0' || e.row[0] != '\0' || e.column[0] != '\0';
}

void write_record(const dbb_assign_node& node) {
  dbb_tick();
  const std::size_t count = node.items.size();
  const std::int32_t assign = db_malloc_record(DBRT_ASSIGN, static_cast<std::uint32_t>(kAssignHeader + kAssignElement * count));
  // A record id of 0 means the allocation failed; everything below relies on a nonzero id.
  if (assign == 0) dbb_fatal(kSyOutOfMemory);
  auto* rec = db_rec<db_assign>(assign);
  rec->cnt = static_cast<std::int32_t>(count);
  rec->line_number = node.line_number;
  // The size test keeps the link from being written into a record too short to hold a db_node. A
  // primitive linked here already has its own assignment, and dbb_match_records leaves it alone.
  if (node.primitive_id > 0 && dbb_is_valid(node.primitive_id) &&
      db_record_size(node.primitive_id) >= sizeof(db_node)) {
    db_rec<db_node>(node.primitive_id)->Assign = assign;
    rec->flag_word |= DB_ASSIGN_REFERENCED;
  }
  SymbolText symbols;
  rec->hierarchy = symbols.add(node.name);
  rec->clique = node.clique_name ? symbols.add(*node.clique_name) : 0;
  rec->clique_type = node.clique_name ? node.clique_type : 0;
  // Also true when the chip list is empty.
  const bool single_chip = dbb_chip_list.size() <= 1;
  for (std::size_t k = 0; k < count; ++k) {
    const dbb_chip_assign& e = node.items[k];
    // Fetched by record id on each pass, so the entry does not depend on an earlier pointer.
    db_assign_entry* element = db_tail<db_assign_entry>(db_rec<db_assign>(assign)) + k;
    element->attributes = e.attributes;
    // Timing belongs to the node, so every one of its entries gets the same values.
    copy_timing(node.timing, element);
    element->assign_flags = e.assign_flags;
    element->line_number = e.line_number;
    element->chip = e.chip_name ? dbb_find_part_record(e.chip_name->c_str()) : 0;
    // An entry that names no chip but gives a place can only mean the sole chip. A named chip
    // without a part record keeps 0. The part records must exist by now, which is why
    // dbb_create_part_records runs first.
    if (element->chip == 0 && single_chip && !e.chip_name && has_location(e)) element->chip = db_get_part_record();
    element->mc = symbols.add(e.location);
    element->pin_assignment = symbols.add(e.pin);
    element->lab_assignment = symbols.add(e.lab);
    element->row_assignment = symbols.add(e.row);
    element->col_assignment = symbols.add(e.column);
  }
  const std::string& text = symbols.text();
  // Allocated only after all texts are collected, as the size is fixed here. It counts the leading
  // zero byte and each terminator.
  const std::int32_t table = db_malloc_record(DBRT_SYMBOLS, static_cast<std::uint32_t>(sizeof(db_symbols) + text.size()));
  if (table == 0) dbb_fatal(kSyOutOfMemory);
  db_rec<db_symbols>(table)->length = static_cast<std::int32_t>(text.size());
  std::memcpy(db_tail<char>(db_rec<db_symbols>(table)), text.data(), text.size());
  db_rec<db_assign>(assign)->h.symbol_table = table;
}

std::string assign_name(std::int32_t assign) { return dbb_string(assign, db_rec<db_assign>(assign)->hierarchy); }

bool first_element_has_pin(std::int32_t assign) {
  const auto* rec = db_rec<db_assign>(assign);
  // Looks at the first entry only; index 0 means that it has no pin text.
  return rec->cnt > 0 && db_tail<db_assign_entry>(rec)->pin_assignment != 0;
}

template <class Fn>
void for_each(std::int32_t type, Fn fn) {
  // The end is read once, so records added beyond it during the pass are not visited. The callback
  // may free the record it is given, as dbb_update_assignments does, and the search then goes on
  // from that id.
  const std::int32_t end = db_get_last_record();
  for (std::int32_t id = db_find_next_record(0, type); id != 0 && id < end; id = db_find_next_record(id, type)) {
    dbb_tick();
    fn(id);
  }
}

// The ASSIGN record of the nearest enclosing instance that has one.
std::int32_t enclosing_assignment(std::int32_t netlist) {
  std::int32_t desc = db_get_net_desc(netlist);
  // The step count bounds the walk even if the up links form a ring. The first round tests the
  // netlist's own descriptor, and later rounds test the enclosing ones.
  for (std::int32_t steps = db_get_last_record(); steps > 0 && dbb_net_desc(desc) != nullptr; --steps) {
    const db_net_desc* nd = dbb_net_desc(desc);
    if (const auto* n = dbb_rec<db_netlist>(nd->first_record, {DBRT_NETLIST}); n != nullptr && n->Assign != 0)
      return n->Assign;
    // A top-level descriptor names itself as its parent, which ends the walk.
    if (nd->up_netlist == desc) break;
    desc = nd->up_netlist;
  }
  return 0;
}

}  // namespace

// Writes the records in name order. Call it after push-down and clean-up, because the entries are
// copied as they stand.
void dbb_create_assignment_records() {
  dbb_trace("dbb_create_assignment_record()");
  dbb_sort_node_list_by_name();
  for (const auto& node : dbb_primary_node_list) write_record(*node);
}

// Links the first pin whose symbol matches and replaces any link it already has. When no pin
// matches, only the error trace is written.
void dbb_find_pin_and_force_assignment(const std::string& name, std::int32_t assign) {
  for (std::int32_t id = dbb_next(DB_FIRST_ID - 1); id != 0; id = dbb_next(id)) {
    if (!dbb_is_pin_type(db_ptr(id)->type)) continue;
    if (!dbb_same_text(dbb_string(id, db_rec<db_node>(id)->symbol), name)) continue;
    db_rec<db_node>(id)->Assign = assign;
    dbb_debug(kDbbTracePin, name.c_str());
    return;
  }
  dbb_trace_error("IE:Could not find conflicting pin");
}

void dbb_store_macro_assignments() {
  for_each(DBRT_ASSIGN, [](std::int32_t assign) {
    const std::string name = assign_name(assign);
    const std::int32_t netlist = db_find_netlist_id(name.c_str());
    auto* n = dbb_rec<db_netlist>(netlist, {DBRT_NETLIST});
    if (n == nullptr) return;
    // When a netlist carries the same name as the assignment and the first entry holds a pin, the
    // assignment is meant for the pin, so the pin is linked instead of the netlist.
    if (!dbb_same_text(n->net_name, name) || !first_element_has_pin(assign)) {
      n->Assign = assign;
      return;
    }
    dbb_trace_error("There is a name conflict between Project & Pin");
    dbb_find_pin_and_force_assignment(name, assign);
  });
  // Must follow the first pass: the search for an enclosing assignment reads the links of outer
  // netlists, which have to be in place by then.
  for_each(DBRT_NETLIST, [](std::int32_t netlist) {
    if (db_rec<db_netlist>(netlist)->Assign == 0) db_rec<db_netlist>(netlist)->Assign = enclosing_assignment(netlist);
  });
}

void dbb_match_records() {
  for (std::int32_t id = db_find_next_assignable_record(0); id != 0; id = db_find_next_assignable_record(id)) {
    dbb_tick();
    auto* node = db_rec<db_node>(id);
    // The size is tested first so that a short record is never read as a db_node. Links set
    // earlier by write_record or by a forced pin are kept.
    if (db_record_size(id) >= sizeof(db_node) && node->Assign == 0) node->Assign = db_find_macro_assignment(id);
    if (id + 1 >= db_get_last_record()) break;
  }
}

// Marks an ASSIGN record as referenced when a netlist linked to it holds at least one logic
// primitive directly. The first such primitive settles it, so the inner loop returns at once.
void dbb_mark_macrofunctions() {
  for_each(DBRT_NETLIST, [](std::int32_t netlist) {
    auto* assign = dbb_rec<db_assign>(db_rec<db_netlist>(netlist)->Assign, {DBRT_ASSIGN});
    if (assign == nullptr || (assign->flag_word & DB_ASSIGN_REFERENCED)) return;
    const db_net_desc* nd = dbb_net_desc(db_get_net_desc(netlist));
    if (nd == nullptr) return;
    for (std::int32_t id = nd->first_record; id < nd->first_record + nd->record_count; ++id) {
      if (!dbb_is_valid(id) || !dbb_is_logic_primitive_type(db_ptr(id)->type)) continue;
      assign->flag_word |= DB_ASSIGN_REFERENCED;
      return;
    }
  });
}

void dbb_add_assignments_to_database() {
  dbb_trace("dbb_add_assignments_to_database()");
  // The names database stays locked for the whole pass, and dbb_names_db_id is reset to -1 once it
  // is unlocked.
  dbb_names_db_id = db_lock_names_database(1);
  dbb_extract_design_part_info();
  dbb_assign_init();
  mdp_AdvanceMeter(50);
  dbb_add_cnf_assignments_to_acf();
  mdp_AdvanceMeter(60);
  if (!dbb_ignore_assignments) {
    dbb_process_pin_io_cell_assignments();
    dbb_delete_probe_names();
    dbb_get_all_acf_assignments();
    dbb_push_assignments_down_tree();
  }
  mdp_AdvanceMeter(75);
  // Part records are made even when assignments are ignored.
  dbb_create_part_records();
  mdp_AdvanceMeter(80);
  if (!dbb_ignore_assignments) {
    dbb_create_assignment_records();
    dbb_store_macro_assignments();
    dbb_match_records();
    dbb_mark_macrofunctions();
  }
  mdp_AdvanceMeter(90);
  // The first NETLIST record is taken as the top level. The options of its first assignment entry
  // go into the header before the synthesis value is set there.
  const std::int32_t top = db_find_next_record(0, DBRT_NETLIST);
  if (const auto* assign = top != 0 ? dbb_rec<db_assign>(db_rec<db_netlist>(top)->Assign, {DBRT_ASSIGN}) : nullptr;
      assign != nullptr && assign->cnt > 0)
    dbb_add_attributes_to_header(&db_tail<db_assign_entry>(assign)->attributes);
  db_set_synth_value_in_header(db_get_header_record());
  db_unlock_names_database(0, 1);
  dbb_names_db_id = -1;
}

void dbb_add_connected_pins_to_database() {
  dbb_trace("dbb_add_connected_pins_to_database()");
  // Leaves before the lock is taken, so there is nothing to unlock on this path.
  if (dbb_ignore_assignments) return;
  dbb_names_db_id = db_lock_names_database(1);
  dbb_get_all_acf_connected_pins();
  db_unlock_names_database(0, 1);
  dbb_names_db_id = -1;
}

// Removes the results of an earlier assignment pass, then runs the pass again on the same
// database. Old records go first, then the links to them, and only then are new ones built.
void dbb_update_assignments() {
  dbb_trace("dbb_update_assignments()");
  for_each(DBRT_ASSIGN, [](std::int32_t assign) {
    // The table id is stored in the ASSIGN record, so it has to be read before that record is
    // freed.
    const std::int32_t table = db_ptr(assign)->symbol_table;
    if (dbb_type(table) == DBRT_SYMBOLS) db_free_record(table);
    db_free_record(assign);
  });
  mdp_AdvanceMeter(5);
  bool first = true;
  for_each(DBRT_PART, [&first](std::int32_t part) {
    // The first PART record is kept and renamed "AUTO"; the rest are freed.
    if (first) {
      std::snprintf(db_rec<db_part>(part)->part_name, sizeof db_rec<db_part>(part)->part_name, "AUTO");
      first = false;
    } else {
      db_free_record(part);
    }
  });
  mdp_AdvanceMeter(7);
  // Each link must be zeroed, because the ASSIGN records are gone and dbb_match_records fills only
  // links that are 0. A leftover id would be taken for a valid assignment.
  for (std::int32_t id = dbb_next(DB_FIRST_ID - 1); id != 0; id = dbb_next(id)) {
    dbb_tick();
    db_record* rec = db_ptr(id);
    const std::int32_t type = rec->type;
    if (type == DBRT_RDF) {
      db_rec<db_rdf>(id)->Assign = 0;
      db_rec<db_rdf>(id)->Assign_index = 0;
      continue;
    }
    if (type == DBRT_NETLIST) {
      db_rec<db_netlist>(id)->Assign = 0;
    } else if (dbb_is_pin_type(type)) {
      db_rec<db_pin>(id)->n.Assign = 0;
      db_rec<db_pin>(id)->pin_assignment = 0;
    } else if (dbb_is_logic_primitive_type(type) || dbb_is_port_type(type) || type == DBRT_EQUATION ||
               type == DBRT_STATE || type == DBRT_SUB_NET || type == DBRT_STATE_REF) {
      // The assignment link is the word at byte 36 of each of these.
      std::memset(reinterpret_cast<char*>(rec) + offsetof(db_node, Assign), 0, sizeof(std::int32_t));
    }
  }
  mdp_AdvanceMeter(10);
  dbb_smart_prepare_names_db();
  mdp_AdvanceMeter(12);
  dbb_add_assignments_to_database();
  mdp_AdvanceMeter(90);
  // Comes last because it matches against the newly written ASSIGN records. An RDF with this mode
  // bit set is passed over and keeps the zero link given above.
  for_each(DBRT_RDF, [](std::int32_t rdf) {
    if (!(db_rec<db_rdf>(rdf)->mode_bits & 0x2000000u)) db_find_matching_assignment(rdf);
  });
}
