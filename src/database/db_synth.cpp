// Synthesis options: the value of a logic option for a record, in the order
// own assignment, project header, project default style, family style.

#include <cstring>
#include <strings.h>

#include "database/db_internal.h"
#include "genlib/ge_logopt.h"
#include "genlib/ge_part.h"
#include "genlib/app/ge_ss_style.h"
#include "hrw/hrw_asg_style.h"
#include "hrw/hrw_project.h"

// Resolves option rows for a record by asking one source after another until a value is neither 2
// nor -1. The project and family defaults are cached in two structs on first use; they depend on
// db_partinfo_family, so db_update_family drops both when it reads the family again.
// db_set_synth_value_in_header writes defaults into a header record ahead of such lookups. The
// remaining functions map property names to numbers, test for a placement and test a cell's global
// signal bits.
int db_partinfo_family = 0;

namespace {

constexpr int kRows = 45;
constexpr int kSecurityRow = 23;
constexpr int kSecurityBitVariable = 107;
// Not the numbering of the db values: kValueOff is 2 here, while a db value of 2 means unset.
constexpr int kValueOn = 1, kValueOff = 2;  // value ids of ge_set_attribute_struct

at_struct db_project_default_attributes;
bool db_project_default_initialized = false;
at_struct db_ovanti_default_attributes;
bool db_ovanti_default_initialized = false;

const char* const db_property_table[] = {nullptr, "chip_pin_mc", "clique", "logic_option", "chip_pin_lc"};

bool unset(int v) { return v == 2 || v == -1; }

// Fills each cache once, for all rows. The project's style is read just when its cache is filled,
// so a later style change shows after db_forget_synthesis_defaults.
void fill_defaults() {
  if (!db_ovanti_default_initialized) {
    for (int row = 0; row < kRows; ++row)
      ge_set_db_value_in_at_struct(row, ge_ss_get_ovanti_synth_value(row, db_partinfo_family),
                                   &db_ovanti_default_attributes);
    db_ovanti_default_initialized = true;
  }
  if (!db_project_default_initialized) {
    char style[101] = "";
    hrw_hnode_id project = ge_ss_get_project();
    ge_ss_get_default_style(project, style, 100);
    for (int row = 0; row < kRows; ++row)
      ge_set_db_value_in_at_struct(row, ge_ss_get_synth_value(project, row, style, db_partinfo_family),
                                   &db_project_default_attributes);
    db_project_default_initialized = true;
  }
}

// The entry of an ASSIGN record that supplies option values: the first
// without assign_flags bit 0, else the first.
const db_assign_entry* chosen_entry(std::int32_t assign) {
  if (!db_has_record(assign) || db_ptr(assign)->type != DBRT_ASSIGN) return nullptr;
  auto* a = db_rec<db_assign>(assign);
  if (a->cnt <= 0) return nullptr;
  const db_assign_entry* e = db_tail<db_assign_entry>(a);
  for (std::int32_t k = 0; k < a->cnt; ++k)
    if (!(e[k].assign_flags & 1u)) return &e[k];
  return &e[0];
}

// Cells and netlists hold Assign in their own layouts. Other records are read as db_node, which is
// valid just for the types tested below; the rest give 0, meaning no assignment.
std::int32_t own_assign(std::int32_t id) {
  const db_record* r = db_ptr(id);
  if (r->type == DBRT_RDF) return reinterpret_cast<const db_rdf*>(r)->Assign;
  if (r->type == DBRT_NETLIST) return reinterpret_cast<const db_netlist*>(r)->Assign;
  std::uint32_t f = db_record_info_array[r->type].flags;
  bool node = (f & (DB_PRIMITIVE | DB_STRUCTURAL | DB_NAMED_NODE)) || r->type == DBRT_PORT ||
              r->type == DBRT_STATE_REF || r->type == DBRT_RAM || r->type == DBRT_TRI_BUS;
  return node ? reinterpret_cast<const db_node*>(r)->Assign : 0;
}

std::int32_t header_without_report() {
  // Testing for the index first makes a missing one return 0 quietly instead of being reported as
  // an invalid search.
  std::int32_t nd = db_record_type ? db_find_next_record(0, DBRT_NET_DESC) : 0;
  if (nd == 0) return 0;
  auto* d = db_rec<db_net_desc>(nd);
  // Searches the id range of the first netlist descriptor: first_record 100 with record_count 20
  // covers 100 to 119, cut off at the next free id.
  for (std::int32_t id = d->first_record; id < d->first_record + d->record_count && id < db_next_record_id; ++id)
    if (db_has_record(id) && db_ptr(id)->type == DBRT_TITLE) return id;
  return 0;
}

}  // namespace

// Clearing the flags is enough, since the next fill writes each row of both structs again.
void db_forget_synthesis_defaults() { db_project_default_initialized = db_ovanti_default_initialized = false; }

void db_update_family() {
  char family[33] = "";
  hrw_get_device_family(hrw_get_compiler_tree_id(), family, sizeof family);
  db_partinfo_family = family[0] ? ge_family_of_family_name(family) : 0;
  db_forget_synthesis_defaults();
}

bool db_assigned_a_place(std::int32_t node) {
  const std::int32_t assign = db_rec<db_node>(node)->Assign;
  if (assign == 0) return false;
  // An Assign that does not lead to an ASSIGN record counts as a place, so the node is treated as
  // fixed. An ASSIGN record holding nothing but option values does not.
  if (!db_is_valid_record(DB_ABS(assign)) || db_ptr(DB_ABS(assign))->type != DBRT_ASSIGN) return true;
  const db_assign* a = db_rec<db_assign>(assign);
  if (a->clique != 0) return true;
  const db_assign_entry* entries = db_tail<db_assign_entry>(a);
  for (int k = 0; k < a->cnt; ++k) {
    const db_assign_entry& e = entries[k];
    if (e.chip != 0 || e.mc != 0 || e.pin_assignment != 0 || e.lab_assignment != 0 || e.row_assignment != 0 ||
        e.col_assignment != 0)
      return true;
  }
  return false;
}

// Returns -1 for a missing record. With own_only set, 2 means the record has no value of its own.
// Otherwise own 2, header -1 and project 1 give 1, and the result can still be unset if no source
// has a value.
int db_get_synthesis_option(std::int32_t id, int row, int own_only) {
  if (!db_has_record(id)) return -1;
  fill_defaults();
  int value = 2;
  if (const db_assign_entry* e = chosen_entry(own_assign(id))) value = ge_get_db_value_in_at_struct(row, &e->attributes);
  if (own_only) return value;
  std::int32_t header = header_without_report();
  if (unset(value) && header != 0) value = ge_get_db_value_in_at_struct(row, &db_rec<db_title>(header)->attributes);
  if (unset(value)) value = ge_get_db_value_in_at_struct(row, &db_project_default_attributes);
  if (unset(value)) value = ge_get_db_value_in_at_struct(row, &db_ovanti_default_attributes);
  return value;
}

void db_get_attribute_struct(std::int32_t id, at_struct* record) {
  for (int row = 0; row < kRows; ++row) ge_set_db_value_in_at_struct(row, db_get_synthesis_option(id, row, 0), record);
}

int db_set_synth_value_in_header(std::int32_t header) {
  if (!db_has_record(header)) return 0;
  at_struct* a = &db_rec<db_title>(header)->attributes;
  char style[1025] = "";
  hrw_hnode_id project = ge_ss_get_project();
  for (int row = 0; row < kRows; ++row) {
    // Takes rows whose attribute flags have bit 8 and whose value is still 2, so values already in
    // the header are kept.
    if (!(ge_get_attribute_name_flag(row) & 8) || ge_get_db_value_in_at_struct(row, a) != 2) continue;
    ge_ss_get_default_style(project, style, 1024);
    int value = ge_ss_get_synth_value(project, row, style, db_partinfo_family);
    if (value == 2) value = ge_ss_get_ovanti_synth_value(row, db_partinfo_family);
    ge_set_db_value_in_at_struct(row, value, a);
  }
  // Runs after the loop and changes nothing if the security row has a value by then.
  db_set_security_in_header(a);
  return 1;
}

// Sets the security row from the project variable, ignoring case. Any text other than ON or OFF is
// reported and the row stays unset.
at_struct* db_set_security_in_header(at_struct* record) {
  if (ge_get_db_value_in_at_struct(kSecurityRow, record) != 2) return record;
  char text[1025] = "";
  int code = 0;
  hrw_acf_get_variable(hrw_b_ied_get_inode_id(hrw_get_compiler_tree_id()), 1, 0, kSecurityBitVariable, &code, text,
                       1024);
  if (text[0] == '\0') return record;  // not assigned: the option stays unset
  if (strcasecmp(text, "ON") == 0)
    ge_set_attribute_struct(kSecurityRow, kValueOn, record);
  else if (strcasecmp(text, "OFF") == 0)
    ge_set_attribute_struct(kSecurityRow, kValueOff, record);
  else
    db_message(kDbSecurityValue, text);
  return record;
}

const char* db_property_type_to_name(int type) { return type >= 1 && type <= 4 ? db_property_table[type] : nullptr; }

// Ignores case and returns 0, which is no property type, for a null or unknown name.
int db_property_name_to_type(const char* name) {
  if (name == nullptr) return 0;
  for (int t = 1; t <= 4; ++t)
    if (strcasecmp(name, db_property_table[t]) == 0) return t;
  return 0;
}

namespace {

// Gives the cell and source bits of a signal kind. On false both outputs stay unwritten, so
// callers must test the result before using them.
bool global_flags(int kind, std::uint32_t* cell, std::uint32_t* source) {
  switch (kind) {
    case 2: *cell = RDFSYN; *source = RDFCLK; return true;
    case 3: *cell = RDFGLCLR_CELL; *source = RDFGLCLR_SOURCE; return true;
    case 4: *cell = RDFGLPRE_CELL; *source = RDFGLPRE_SOURCE; return true;
    case 10: *cell = RDFGLOE_CELL; *source = RDFGLOE_SOURCE; return true;
    default: return false;
  }
}

}  // namespace

int db_is_rdf_global_cell(std::int32_t rdf, int kind) {
  std::uint32_t cell, source;
  // The kind is tested first; an unknown kind or a missing record answers 0, the same as a clear
  // bit.
  if (!global_flags(kind, &cell, &source) || !db_has_record(rdf)) return 0;
  return (db_rec<db_rdf>(rdf)->rdf_bits & cell) ? 1 : 0;
}

// Differs from db_is_rdf_global_cell in testing the source bit: for kind 3 that is RDFGLCLR_SOURCE
// instead of RDFGLCLR_CELL.
int db_is_rdf_global_source(std::int32_t rdf, int kind) {
  std::uint32_t cell, source;
  if (!global_flags(kind, &cell, &source) || !db_has_record(rdf)) return 0;
  return (db_rec<db_rdf>(rdf)->rdf_bits & source) ? 1 : 0;
}
