// Names-database links: the new and old names databases, the names of
// fitted cells, and the link from a record to its ASSIGN record.

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <utility>

#include "database/db_internal.h"
#include "genlib/ge_name.h"
#include "hrw/hrw_asg_style.h"
#include "nam/nam.h"

// Links RDF cells and nodes to ASSIGN records by name, and enters the names of RDF cells in the
// new names database on the way. db_find_matching_assignment derives the hierarchical names,
// enters them under the lock if the record is an RDF, searches the ASSIGN records and falls back
// on the Assign field of the record's netlist. The ids and lock flags below are shared by the
// opening, locking and entering code, and an id of -1 means closed. The entering functions use the
// new database's id as it stands, so db_lock_names_database has to run before them.
int db_new_names_db_id = -1, db_old_names_db_id = -1;
int db_new_names_db_locked = 0, db_old_names_db_locked = 0;

namespace {

constexpr std::uint32_t kRegisterMark = 0x80000000u;
constexpr std::uint32_t kMemoryMark = 0x8000u;

// An id other than -1 ends the call at once, so repeated calls do no work. NAME_DB_ALREADY_OPEN is
// accepted for the old database but reported for the new one.
void open_database(int which, const char* path) {
  int& id = which ? db_new_names_db_id : db_old_names_db_id;
  if (id != -1) return;
  int r = nam_open_names_db(path, &id, which ? NAM_NEW_DB : NAM_OLD_DB);
  if (r == NAME_OK || (!which && r == NAME_DB_ALREADY_OPEN)) return;
  // Back to -1 before the report, so the lock step skips this database and a later call tries to
  // open it again.
  id = -1;
  if (r == NAME_OUT_OF_MEMORY)
    db_internal_error(kDbNames, "dbutil", which ? "Cannot open new Names Database" : "Cannot open old Names Database");
  else if (which && r == NAME_DB_ALREADY_OPEN)
    db_internal_error(kDbNames, "dbutil", "New Names Database already opened.");
  else
    db_internal_error(kDbNames, "dbutil", "Unexpected value.");
}

// The main and alternative names of an RDF; false without any name.
bool rdf_names(std::int32_t rdf, bool matching, char* main, char* alternative, std::int32_t* node) {
  const db_rdf* r = db_rec<db_rdf>(rdf);
  main[0] = alternative[0] = '\0';
  *node = 0;
  bool created = (r->mode_bits & DB_RDF_MPP_CREATED_PIN) != 0;
  // The first id that is set decides, in the order pin, tri, register: a cell with both a pin and
  // a register gets its pin's name.
  if (r->pin_id != 0) {
    db_get_rdf_hpath(main, rdf, created ? 7 : (matching ? 5 : 4));
    *node = r->pin_id;
  } else if (r->tri_id != 0) {
    db_get_rdf_hpath(main, rdf, 2);
    *node = r->tri_id;
  } else if (r->reg_id != 0) {
    db_get_rdf_hpath(main, rdf, 6);
    db_get_rdf_hpath(alternative, rdf, 3);
    int n;
    char c;
    // A result of 1 means that nothing followed the digits: "~PIN12" is dropped, while "~PIN12x"
    // also fills the character, gives 2 and is kept.
    if (!matching && std::sscanf(alternative, "~PIN%d%c", &n, &c) == 1) alternative[0] = '\0';
    *node = r->reg_id;
  } else if (r->auto_pin_name[0] != '\0') {
    // The field may be full with no terminator, hence the bounded length and the zero added after
    // the copy.
    std::size_t n = strnlen(r->auto_pin_name, sizeof r->auto_pin_name);
    std::memcpy(main, r->auto_pin_name, n);
    main[n] = '\0';
  } else {
    db_impossible(__LINE__);
    return false;
  }
  return true;
}

// The main name goes in first, then a differing alternative marked 0x200 and tied to it. Without a
// node, row and column stay -1 and no location is set.
void enter_names(std::int32_t rdf, std::int32_t extra, const char* main, const char* alternative, std::int32_t node) {
  int row = -1, column = -1;
  if (node != 0 && db_has_record(node)) {
    row = db_rec<db_node>(node)->line;
    column = db_rec<db_node>(node)->col;
  }
  db_add_rdf_name_to_names_db(rdf, main, extra, row, column, 0);
  if (alternative[0] != '\0' && std::strcmp(alternative, main) != 0) {
    db_add_rdf_name_to_names_db(rdf, alternative, extra | 0x200, row, column, 0);
    db_make_names_equivalent(main, alternative);
  }
}

const char* assign_name(std::int32_t assign, char* buffer) {
  auto* a = db_rec<db_assign>(assign);
  buffer[0] = '\0';
  if (a->h.symbol_table != 0) db_get_string(buffer, assign, a->hierarchy);
  return buffer;
}

// Halving search over the ASSIGN records (kept in name order by id).
std::int32_t search_assignments(const char* name) {
  std::int32_t low = db_record_type[DBRT_ASSIGN].first, high = db_record_type[DBRT_ASSIGN].last;
  for (int guard = 0; guard < 64; ++guard) {
    std::int32_t mid = (low + high) / 2;
    // ASSIGN ids need not be adjacent, so the probe moves from the midpoint to the next ASSIGN
    // record.
    std::int32_t candidate = db_find_next_record(mid - 1, DBRT_ASSIGN);
    if (candidate == 0) return 0;
    int c = db_compare_prim_with_assignment(name, candidate);
    if (c == 0) return candidate;
    if (low == high) return 0;
    // With low 12 and high 13 the midpoint is 12 again; moving low up to 13 tests the last id and
    // then ends the search.
    if (low == mid) low = high;
    else if (c > 0) high = mid;
    else low = mid;
  }
  return 0;
}

// The referenced mark is set here, so an Assign taken from the netlist as a fallback doesn't set
// it.
void link(std::int32_t* field, std::int32_t assign) {
  *field = assign;
  db_rec<db_assign>(assign)->flag_word |= DB_ASSIGN_REFERENCED;
}

}  // namespace

// Opens both databases whichever is asked for, but locks just the chosen one. The result is -1 if
// that one could not be opened.
int db_lock_names_database(int which) {
  char path[GE_MAXIMUM_HPATH_LENGTH + 1] = "";
  hrw_hnode_id tree = hrw_get_compiler_tree_id();
  if (tree != nullptr) hrw_get_full_path_name(tree, path, sizeof path);
  open_database(1, path);
  open_database(0, path);
  int& id = which ? db_new_names_db_id : db_old_names_db_id;
  int& locked = which ? db_new_names_db_locked : db_old_names_db_locked;
  // The flag is no counter: a second call while locked does nothing, and one unlock undoes both.
  if (id != -1 && !locked) {
    if (nam_lock_names_db(id)) locked = 1;
    else db_internal_error(kDbNames, "dbutil", "Cannot lock Names Database");
  }
  return id;
}

void db_unlock_names_database(int close, int which) {
  int& id = which ? db_new_names_db_id : db_old_names_db_id;
  int& locked = which ? db_new_names_db_locked : db_old_names_db_locked;
  if (id == -1) return;
  if (locked) nam_unlock_names_db(id);
  locked = 0;
  if (close) {
    nam_close_names_db(id);
    id = -1;
  }
}

// The order of the tests matters, as a cell can carry several marks. The macrocell, memory and
// register results all contain 8, which db_add_rdf_name_to_names_db tests when a name exists
// already.
std::int32_t db_nam_get_node_type_mask(std::int32_t rdf) {
  const db_rdf* r = db_rec<db_rdf>(rdf);
  std::uint32_t b = r->rdf_bits;
  if ((b & RDFINP) && r->dualio_id == 0) return 1;
  if (b & RDFOUT) {
    std::int32_t pin_type = db_has_record(r->pin_id) ? db_ptr(r->pin_id)->type : 0;
    return pin_type == DBRT_BIDIR ? 4 : pin_type == DBRT_INPUT ? 1 : 2;
  }
  if (b & RDFMC) return (b & (kRegisterMark | RDFSYN | RDFASY)) ? 0x18 : 0x28;
  if (b & kMemoryMark) return 0x8000008;
  if (b & kRegisterMark) return 0x18;
  return 0;
}

void db_add_rdf_name_to_names_db(std::int32_t rdf, const char* name, std::int32_t extra, int row, int column,
                                 int register_name) {
  std::int32_t mask = register_name ? 0x940 : (db_nam_get_node_type_mask(rdf) | 0x940);
  mask |= extra;
  // Alternatives lose 0x800, and with it their location. For example, 0x958 with 0x200 added is
  // 0xB58 and becomes 0x358.
  if (extra & 0x200) mask &= ~0xC00;
  int r = nam_add_name_to_db(db_new_names_db_id, name, nullptr, mask, rdf);
  if ((r == NAME_OK || r == NAME_ALREADY_EXISTS) && (mask & 0x800) && row >= 1)
    nam_set_location_for_name(db_new_names_db_id, name, row, column);
  if (r != NAME_OK && r != NAME_ALREADY_EXISTS) {
    db_internal_error(kDbNames, "dbapi", "invalid return type from nam_add_name_to_db()", mask, rdf);
    return;
  }
  if (r == NAME_ALREADY_EXISTS) {
    mask &= ~0xA00;
    // 0x10, 0x20 and 0x8000000 tell the kinds 0x18, 0x28 and 0x8000008 apart, so bits of an
    // earlier kind are cleared before the new ones are set.
    if (mask & 8) nam_clear_mask_for_name(db_new_names_db_id, name, 1, 0x8000030);
    if (extra & 0x200) nam_clear_mask_for_name(db_new_names_db_id, name, 0, 0x800);
    nam_set_mask_for_name(db_new_names_db_id, name, 1, mask);
  }
}

// The other name must be in the database already. Its present primitive gives up its location
// before the two are joined; if that primitive is this name, nothing changes.
const char* db_make_names_equivalent(const char* name, const char* other) {
  char primitive[GE_MAXIMUM_HPATH_LENGTH + 1];
  if (nam_get_primitive_name(db_new_names_db_id, other, primitive, sizeof primitive) != 0) {
    db_internal_error(kDbNames, "Name should be in names database:", other);
    return name;
  }
  if (std::strcmp(primitive, name) != 0) {
    nam_set_location_for_name(db_new_names_db_id, primitive, -1, -1);
    nam_clear_mask_for_name(db_new_names_db_id, other, 1, 0x800);
    nam_make_names_equivalent(db_new_names_db_id, name, other);
  }
  return name;
}

std::int32_t db_add_rdf_to_names_db(std::int32_t rdf, std::int32_t extra) {
  if (!db_has_record(rdf) || db_ptr(rdf)->type != DBRT_RDF) return rdf;
  char main[GE_MAXIMUM_HPATH_LENGTH + 1], alternative[GE_MAXIMUM_HPATH_LENGTH + 1];
  std::int32_t node;
  if (!rdf_names(rdf, false, main, alternative, &node)) return rdf;
  enter_names(rdf, extra, main, alternative, node);
  const db_rdf* r = db_rec<db_rdf>(rdf);
  // For a registered pin, enter_names above used the pin's name, so the register's own name is
  // added here with the register's location.
  if ((r->rdf_bits & kRegisterMark) && (r->rdf_bits & RDFPIN) && r->reg_id != 0 && db_has_record(r->reg_id)) {
    db_get_rdf_hpath(main, rdf, 6);
    auto* reg = db_rec<db_node>(r->reg_id);
    db_add_rdf_name_to_names_db(rdf, main, extra | 0x18, reg->line, reg->col, 1);
  }
  return rdf;
}

// Ignores case. A positive result means that the assignment sorts after the name, which moves the
// upper bound of the search down.
int db_compare_prim_with_assignment(const char* name, std::int32_t assign) {
  char text[GE_MAXIMUM_HPATH_LENGTH + 1];
  int c = strcasecmp(assign_name(assign, text), name);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// Relies on the NETLIST being the first record of its net description; otherwise the result is 0.
std::int32_t db_find_macro_assignment(std::int32_t id) {
  std::int32_t n = db_get_net_desc(id);
  if (n == 0) return 0;
  std::int32_t netlist = db_rec<db_net_desc>(n)->first_record;
  if (!db_has_record(netlist) || db_ptr(netlist)->type != DBRT_NETLIST) return 0;
  return db_rec<db_netlist>(netlist)->Assign;
}

// A result of 1 means that the lookup ran, not that it found something: the field may still end up
// 0. A node that has an Assign already is left alone, whereas an RDF is looked up again.
int db_find_matching_assignment(std::int32_t id) {
  if (!db_has_record(id)) {
    db_invalid(kDbArgMatching, id);
    return 0;
  }
  bool rdf = db_ptr(id)->type == DBRT_RDF;
  if (!rdf && db_rec<db_node>(id)->Assign != 0) return 0;
  char name[GE_MAXIMUM_HPATH_LENGTH + 1], alternative[GE_MAXIMUM_HPATH_LENGTH + 1];
  if (rdf) {
    std::int32_t node;
    if (!rdf_names(id, true, name, alternative, &node)) return 0;
    db_lock_names_database(1);
    enter_names(id, 0, name, alternative, node);
    db_unlock_names_database(0, 1);
  } else {
    db_get_hpath_of_primitive(name, id);
  }
  // Tested after the names are entered, so an RDF's names reach the database even when there are
  // no assignments.
  if (db_record_count(DBRT_ASSIGN) <= 0) return 0;
  std::int32_t found = search_assignments(name);
  if (found == 0 && rdf && db_rec<db_rdf>(id)->reg_id != 0) found = search_assignments(db_get_rdf_hpath(name, id, 3));
  std::int32_t* field = rdf ? &db_rec<db_rdf>(id)->Assign : &db_rec<db_node>(id)->Assign;
  if (found != 0) {
    link(field, found);
    return 1;
  }
  if (rdf) {
    const db_rdf* r = db_rec<db_rdf>(id);
    std::int32_t node = r->pin_id ? r->pin_id : r->tri_id ? r->tri_id : r->reg_id;
    if (node != 0) *field = db_find_macro_assignment(node);
  } else {
    *field = db_find_macro_assignment(id);
  }
  return 1;
}

namespace {

db_synthesized_prim_namer synthesized_prim_namer = nullptr;

}  // namespace

// Returns the previous namer, so a caller can put it back later.
db_synthesized_prim_namer db_set_synthesized_prim_namer(db_synthesized_prim_namer namer) {
  return std::exchange(synthesized_prim_namer, namer);
}

std::int32_t db_register_synthesized_prim(std::int32_t id) {
  // The namer runs before the lookup, which works from the record's name.
  if (synthesized_prim_namer != nullptr) synthesized_prim_namer(id);
  db_find_matching_assignment(id);
  return id;
}

void db_dump_names_database() {
  char path[GE_MAXIMUM_HPATH_LENGTH + 1] = "";
  hrw_hnode_id tree = hrw_get_compiler_tree_id();
  if (tree != nullptr) hrw_get_full_path_name(tree, path, sizeof path);
  std::string name = path;
  std::size_t dot = name.find_last_of('.');
  std::size_t slash = name.find_last_of('/');
  // A dot counts as the start of an extension just when it follows the last slash: "a.b/top"
  // becomes "a.b/top.ndd".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name.erase(dot);
  name += ".ndd";
  nam_names_list* list = nullptr;
  nam_get_names_list(db_new_names_db_id, "*", 0, 0x1B7, 0, 1, &list);
  if (std::FILE* f = std::fopen(name.c_str(), "w")) {
    for (const nam_names_list* entry = list; entry != nullptr; entry = entry->next) {
      std::fprintf(f, "%s\n", entry->name.c_str());
      for (const nam_names_list_syn* synonym = entry->synonyms; synonym != nullptr; synonym = synonym->next)
        std::fprintf(f, "\t%s\n", synonym->name.c_str());
    }
    std::fclose(f);
  }
  nam_free_names_list(&list);
}
