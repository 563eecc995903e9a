// The assignment API families: each fills a store descriptor with the
// section, identifier, node, variable and value of its kind of assignment.
#include "hrw/hrw_asg_api.h"

#include <cstring>
#include <sstream>
#include <string>

#include "genlib/ge_module.h"
#include "genlib/ge_string.h"
#include "hrw/hrw_acf_variables.h"
#include "hrw/hrw_bdb_module.h"
#include "hrw/hrw_family.h"
#include "msgw/msg.h"

// Maps typed calls for probes, cliques, connected pins, logic options, timing, chips and devices
// onto one assignment store. Each family call fills a Keys with its section and names, and add,
// remove or next turns that into a store descriptor; next also unpacks the record found for the
// optional outputs. Listing starts with a null cursor and passes each returned record back until
// null comes. The bulk calls clear families or carry the fit's results into the user's
// assignments, working on the store through the same helpers. The last calls inform the frame
// window and deal with a corrupt assignment file.
void hrw_register_string_table();

namespace {

// The parts can be read from the digits: 0x43 is the letter C, 0x4C is 76 and the low half is the
// message number, 2 here.
constexpr msg_id kAcfCorruptQuestion = 0x434C0002;  // C-76-2
constexpr msg_id kAcfCorruptText = 0x434C0003;      // C-76-3

// Supervisor messages to the shell's frame window.
constexpr UINT kQlsmIspEdit = 1064;      // QLSM_ISP_EDIT: wParam the assignment type, lParam the hid
constexpr UINT kQlsmAcfTextEdit = 1079;  // QLSM_ACF_TEXT_EDIT: wParam warn, lParam the hid

// One assignment of a family as the store sees it.
struct Keys {
  // Callers fill this by position, as in {8, nullptr, node_name, 9, probe, 0}, so the order of the
  // fields must not change: the first two names have the same type and a swap would still compile.
  int section = 0;
  const char* section_id = nullptr;
  const char* node_name = nullptr;
  int variable = 0;
  const char* value = nullptr;
  // Narrows a search or delete to one family where sections are shared: section 2 holds locations,
  // asked for with 6, and device options, asked for with 7. Adding passes 0.
  int assignment_type = 0;
};

acf_assignment_info descriptor(int file_types, int source, const Keys& k) {
  // Starts zeroed, so the record cursor and the quiet mark stay unset unless a caller fills them
  // in. The texts are passed as pointers, not copied, and must live until the store call returns.
  acf_assignment_info d{};
  d.file_types = file_types;
  d.section_type = k.section;
  d.section_id = k.section_id;
  d.node_name = k.node_name;
  d.variable = k.variable;
  d.value = k.value;
  d.source = source;
  d.assignment_type = k.assignment_type;
  return d;
}

int add(hrw_hnode_id node, int file_types, int source, const Keys& k) {
  acf_assignment_info d = descriptor(file_types, source, k);
  return acf_add_assignment(node, &d);
}

int remove(hrw_hnode_id node, int file_types, int source, const Keys& k) {
  acf_assignment_info d = descriptor(file_types, source, k);
  return acf_delete_assignment(node, &d);
}

void put_text(const char* text, char* out, int size) {
  // Outputs are optional: a null buffer or a size below 1 is skipped. Null text, as in the zeroed
  // result at the end of a walk, comes out as an empty string.
  if (out != nullptr && size > 0) ge_strncpy(out, text != nullptr ? text : "", static_cast<unsigned>(size));
}

void put_int(int value, int* out) {
  if (out != nullptr) *out = value;
}

// Finds the next record; found holds its fields, or stays zero at the end.
const void* next(const void* cursor, hrw_hnode_id node, int file_types, int source, const Keys& k,
                 acf_assignment_info* found) {
  acf_assignment_info d = descriptor(file_types, source, k);
  // Null starts the walk, and later calls pass the record returned last. The keys should be the
  // same for the whole walk.
  d.record = cursor;
  const void* r = acf_get_next_assignment(node, &d);
  *found = acf_assignment_info{};
  // Since found was zeroed just before, the end of the walk gives the callers 0 for numbers and
  // empty strings for texts.
  acf_get_record_info(r, found);
  return r;
}

// Steps through the groups of a section, such as its cliques or chips, where next steps through
// single assignments. Neither a source nor a node name can narrow this search, which is why the
// group calls leave their source unused.
const void* next_group(const void* cursor, hrw_hnode_id node, int file_types, int section, const char* id,
                       acf_assignment_info* found) {
  acf_assignment_info d{};
  d.record = cursor;
  d.file_types = file_types;
  d.section_type = section;
  d.section_id = id;
  const void* r = acf_get_next_group_record(node, &d);
  *found = acf_assignment_info{};
  acf_get_record_info(r, found);
  return r;
}

Keys logic_keys(int style_flag, const char* name, int variable, const char* value) {
  Keys k;
  // The flag decides the section and also which field carries the name: a style definition is
  // section 20 with the name as section id, a logic option is section 10 with the name as node
  // name.
  k.section = style_flag ? 20 : 10;
  (style_flag ? k.section_id : k.node_name) = name;
  k.variable = variable;
  k.value = value;
  return k;
}

std::string pack_auto_device(const char* part, const char* count) {
  std::string value = part != nullptr ? part : "";
  // A count of "-1" stands for no count and is left out: "P1" with "3" gives "P1 3", and "P1" with
  // "-1" gives "P1". Without a part the result is empty, whatever the count.
  if (!value.empty() && count != nullptr && *count != '\0' && std::strcmp(count, "-1") != 0)
    value += std::string(" ") + count;
  return value;
}

}  // namespace

// --- Probes ------------------------------------------------------------------------------

int hrw_asg_add_probe(hrw_hnode_id node, int file_types, int source, const char* node_name, const char* probe) {
  // The probed node is the node name and the probe itself is the value. Section 8 and variable 9
  // are fixed for the family, so adding, deleting and listing must use the same pair.
  return add(node, file_types, source, {8, nullptr, node_name, 9, probe, 0});
}

// The probe text is passed along as the value, so the request names one probe of the node and not
// just the node.
int hrw_asg_delete_probe(hrw_hnode_id node, int file_types, int source, const char* node_name, const char* probe) {
  return remove(node, file_types, source, {8, nullptr, node_name, 9, probe, 0});
}

const void* hrw_asg_get_next_probe(const void* cursor, hrw_hnode_id node, int file_types, int source,
                                   const char* node_name, const char* probe, int* source_out, char* node_out,
                                   int node_size, char* probe_out, int probe_size) {
  acf_assignment_info f;
  // node_name and probe are search keys here, while node_out and probe_out receive what the record
  // holds.
  const void* r = next(cursor, node, file_types, source, {8, nullptr, node_name, 9, probe, 0}, &f);
  put_int(static_cast<int>(f.source), source_out);
  put_text(f.node_name, node_out, node_size);
  put_text(f.value, probe_out, probe_size);
  return r;
}

// --- Cliques ------------------------------------------------------------------------------

int hrw_asg_add_clique(hrw_hnode_id node, int file_types, int source, const char* node_name, int /*variable*/,
                       const char* clique) {
  // The clique's name is the section id and each member node is one assignment with the value
  // "ON". The variable is fixed at 10, so the caller's argument is not used.
  return add(node, file_types, source, {6, clique, node_name, 10, "ON", 0});
}

int hrw_asg_delete_clique(hrw_hnode_id node, int file_types, int source, const char* node_name, int /*variable*/,
                          const char* clique) {
  // The value is left out, as section id, node name and variable already identify the membership.
  return remove(node, file_types, source, {6, clique, node_name, 10, nullptr, 0});
}

const void* hrw_asg_get_next_clique(const void* cursor, hrw_hnode_id node, int file_types, int source,
                                    const char* node_name, int /*variable*/, const char* clique, int* source_out,
                                    char* node_out, int node_size, int* variable_out, char* clique_out,
                                    int clique_size) {
  acf_assignment_info f;
  const void* r = next(cursor, node, file_types, source, {6, clique, node_name, 10, nullptr, 0}, &f);
  put_int(static_cast<int>(f.source), source_out);
  put_text(f.node_name, node_out, node_size);
  // Always taken from the record and not from the unused argument; it is 0 at the end of the walk.
  put_int(static_cast<int>(f.variable), variable_out);
  put_text(f.section_id, clique_out, clique_size);
  return r;
}

const void* hrw_asg_get_next_clique_group(const void* cursor, hrw_hnode_id node, int file_types, int /*source*/,
                                          const char* clique, int* variable_out, char* clique_out,
                                          int clique_size) {
  acf_assignment_info f;
  // Lists the cliques themselves; their members come from hrw_asg_get_next_clique.
  const void* r = next_group(cursor, node, file_types, 6, clique, &f);
  put_int(static_cast<int>(f.variable), variable_out);
  put_text(f.section_id, clique_out, clique_size);
  return r;
}

// --- Connected pins ------------------------------------------------------------------------

int hrw_asg_add_connected_pin(hrw_hnode_id node, int file_types, int source, const char* node_name, int variable,
                              const char* group) {
  // Built like a clique, with the group's name as section id and "ON" as value, but here the
  // variable comes from the caller and is part of the key.
  return add(node, file_types, source, {7, group, node_name, variable, "ON", 0});
}

int hrw_asg_delete_connected_pin(hrw_hnode_id node, int file_types, int source, const char* node_name,
                                 int variable, const char* group) {
  return remove(node, file_types, source, {7, group, node_name, variable, nullptr, 0});
}

const void* hrw_asg_get_next_connected_pin(const void* cursor, hrw_hnode_id node, int file_types, int source,
                                           const char* node_name, int variable, const char* group,
                                           int* source_out, char* node_out, int node_size, int* variable_out,
                                           char* group_out, int group_size) {
  acf_assignment_info f;
  // Unlike the clique search, this one passes the caller's variable on to the store as a key.
  const void* r = next(cursor, node, file_types, source, {7, group, node_name, variable, nullptr, 0}, &f);
  put_int(static_cast<int>(f.source), source_out);
  put_text(f.node_name, node_out, node_size);
  put_int(static_cast<int>(f.variable), variable_out);
  put_text(f.section_id, group_out, group_size);
  return r;
}

const void* hrw_asg_get_next_connected_pin_group(const void* cursor, hrw_hnode_id node, int file_types,
                                                 int /*source*/, const char* group, char* group_out,
                                                 int group_size) {
  acf_assignment_info f;
  const void* r = next_group(cursor, node, file_types, 7, group, &f);
  put_text(f.section_id, group_out, group_size);
  return r;
}

// --- Logic options and style definitions ----------------------------------------------------

int hrw_asg_add_logic_option(hrw_hnode_id node, int file_types, int source, int style_flag, const char* name,
                             int variable, const char* value) {
  // logic_keys is shared by adding, deleting and listing, so the three cannot disagree about where
  // the name belongs.
  return add(node, file_types, source, logic_keys(style_flag, name, variable, value));
}

int hrw_asg_delete_logic_option(hrw_hnode_id node, int file_types, int source, int style_flag, const char* name,
                                int variable, const char* value) {
  return remove(node, file_types, source, logic_keys(style_flag, name, variable, value));
}

const void* hrw_asg_get_next_logic_option(const void* cursor, hrw_hnode_id node, int file_types, int source,
                                          int style_flag, const char* name, int variable, const char* value,
                                          int* source_out, char* name_out, int name_size, int* variable_out,
                                          char* value_out, int value_size) {
  acf_assignment_info f;
  const void* r = next(cursor, node, file_types, source, logic_keys(style_flag, name, variable, value), &f);
  put_int(static_cast<int>(f.source), source_out);
  // Mirrors logic_keys: the name is read back from the field it was stored in, so the flag must be
  // the one used for the search.
  put_text(style_flag ? f.section_id : f.node_name, name_out, name_size);
  put_int(static_cast<int>(f.variable), variable_out);
  put_text(f.value, value_out, value_size);
  return r;
}

const void* hrw_asg_get_next_style_group(const void* cursor, hrw_hnode_id node, int file_types, int /*source*/,
                                         const char* style, char* style_out, int style_size) {
  acf_assignment_info f;
  // Section 20 is the one logic_keys uses for style definitions, so the styles are listed by the
  // section ids under which they were stored.
  const void* r = next_group(cursor, node, file_types, 20, style, &f);
  put_text(f.section_id, style_out, style_size);
  return r;
}

// Group names are not stored separately: a style is listed from the section ids of its
// definitions. These two calls therefore leave the store alone and answer 1.
int hrw_asg_add_style_group_name(hrw_hnode_id, int, int, const char*) { return 1; }

int hrw_asg_delete_style_group_name(hrw_hnode_id, int, int, const char*) { return 1; }

// --- Timing requirements --------------------------------------------------------------------

int hrw_asg_add_timing(hrw_hnode_id node, int file_types, int source, const char* node_name, int variable,
                       const char* value) {
  // Timing has no section id; the node name and the variable tell the requirements apart.
  return add(node, file_types, source, {5, nullptr, node_name, variable, value, 0});
}

int hrw_asg_delete_timing(hrw_hnode_id node, int file_types, int source, const char* node_name, int variable,
                          const char* value) {
  // Type 5 limits the delete to timing requirements, which matters most when the variable is left
  // at 0. The listing below uses the same type.
  return remove(node, file_types, source, {5, nullptr, node_name, variable, value, 5});
}

const void* hrw_asg_get_next_timing(const void* cursor, hrw_hnode_id node, int file_types, int source,
                                    const char* node_name, int variable, const char* value, int* source_out,
                                    char* node_out, int node_size, int* variable_out, char* value_out,
                                    int value_size) {
  acf_assignment_info f;
  const void* r = next(cursor, node, file_types, source, {5, nullptr, node_name, variable, value, 5}, &f);
  put_int(static_cast<int>(f.source), source_out);
  put_text(f.node_name, node_out, node_size);
  put_int(static_cast<int>(f.variable), variable_out);
  put_text(f.value, value_out, value_size);
  return r;
}

// --- Chip locations, chips and device options ------------------------------------------------

int hrw_asg_add_chip_spec(hrw_hnode_id node, int file_types, int source, const char* node_name, const char* chip,
                          int variable, const char* value) {
  // The chip is the section id. Section 2 also takes the device options, which differ in having no
  // node name.
  return add(node, file_types, source, {2, chip, node_name, variable, value, 0});
}

int hrw_asg_delete_chip_spec(hrw_hnode_id node, int file_types, int source, const char* node_name,
                             const char* chip, int variable, const char* value) {
  // Type 6 keeps this to locations, so that device options of the same chip in section 2 are not
  // meant.
  return remove(node, file_types, source, {2, chip, node_name, variable, value, 6});
}

const void* hrw_asg_get_next_chip_spec(const void* cursor, hrw_hnode_id node, int file_types, int source,
                                       const char* node_name, const char* chip, int variable, const char* value,
                                       int* source_out, char* node_out, int node_size, char* chip_out,
                                       int chip_size, int* variable_out, char* value_out, int value_size) {
  acf_assignment_info f;
  // Uses the same type 6 as the delete, so a listing shows locations without the device options of
  // the chip.
  const void* r = next(cursor, node, file_types, source, {2, chip, node_name, variable, value, 6}, &f);
  put_int(static_cast<int>(f.source), source_out);
  put_text(f.node_name, node_out, node_size);
  put_text(f.section_id, chip_out, chip_size);
  put_int(static_cast<int>(f.variable), variable_out);
  put_text(f.value, value_out, value_size);
  return r;
}

const void* hrw_asg_get_next_chip_group(const void* cursor, hrw_hnode_id node, int file_types, int /*source*/,
                                        const char* chip, char* chip_out, int chip_size) {
  acf_assignment_info f;
  // A chip is listed for its section 2 assignments of either sort, locations or device options.
  const void* r = next_group(cursor, node, file_types, 2, chip, &f);
  put_text(f.section_id, chip_out, chip_size);
  return r;
}

int hrw_asg_add_device_option(hrw_hnode_id node, int file_types, int source, const char* chip, int variable,
                              const char* value) {
  // No node name is given, since the option belongs to the chip as a whole.
  return add(node, file_types, source, {2, chip, nullptr, variable, value, 0});
}

int hrw_asg_delete_device_option(hrw_hnode_id node, int file_types, int source, const char* chip, int variable,
                                 const char* value) {
  // Type 7 is the counterpart of the 6 used for locations and leaves those of the chip alone.
  return remove(node, file_types, source, {2, chip, nullptr, variable, value, 7});
}

const void* hrw_asg_get_next_device_option(const void* cursor, hrw_hnode_id node, int file_types, int source,
                                           const char* chip, int variable, const char* value, int* source_out,
                                           char* chip_out, int chip_size, int* variable_out, char* value_out,
                                           int value_size) {
  acf_assignment_info f;
  const void* r = next(cursor, node, file_types, source, {2, chip, nullptr, variable, value, 7}, &f);
  put_int(static_cast<int>(f.source), source_out);
  put_text(f.section_id, chip_out, chip_size);
  put_int(static_cast<int>(f.variable), variable_out);
  put_text(f.value, value_out, value_size);
  return r;
}

int hrw_asg_add_default_device_to_chip(hrw_hnode_id node, int file_types, int source, const char* chip) {
  acf_assignment_info f;
  // An assignment of variable 56 that is already there is kept, whatever its value; "AUTO" is only
  // added where the search finds none.
  if (next(nullptr, node, file_types, source, {2, chip, nullptr, 56, nullptr, 7}, &f) != nullptr) return 1;
  return add(node, file_types, 0, {2, chip, nullptr, 56, "AUTO", 0});
}

int hrw_asg_rename_chip_group(hrw_hnode_id node, int file_types, const char* old_chip, const char* new_chip) {
  int found = 0;
  acf_assignment_info f;
  // Type 0 takes in both locations and device options, so everything stored under the old chip
  // name moves.
  for (const void* r = next(nullptr, node, file_types, 0, {2, old_chip, nullptr, 0, nullptr, 0}, &f); r != nullptr;
       r = next(r, node, file_types, 0, {2, old_chip, nullptr, 0, nullptr, 0}, &f)) {
    found = 1;
    // The fields are copied before the record is deleted, because the new assignment is built from
    // them afterwards and f holds only pointers.
    const std::string node_name = f.node_name != nullptr ? f.node_name : "";
    const std::string value = f.value != nullptr ? f.value : "";
    const int variable = static_cast<int>(f.variable);
    const int source = static_cast<int>(f.source);
    acf_delete_record(node, r, file_types);
    // An empty node name goes back to null, so a device option does not turn into an assignment to
    // a node with an empty name. The record's own source is kept.
    add(node, file_types, source, {2, new_chip, node_name.empty() ? nullptr : node_name.c_str(), variable,
                                   value.c_str(), 0});
  }
  // 1 when at least one assignment was moved, 0 when the old name had none.
  return found;
}

// --- Automatic devices ------------------------------------------------------------------------

int hrw_asg_add_auto_device(hrw_hnode_id node, int file_types, int source, const char* part, int variable,
                            const char* count) {
  // Variable 82 stores part and count together in one value. For other variables count alone is
  // the value and part is ignored.
  const std::string value = variable == 82 ? pack_auto_device(part, count) : (count != nullptr ? count : "");
  return add(node, file_types, source, {4, nullptr, nullptr, variable, value.c_str(), 0});
}

int hrw_asg_delete_auto_device(hrw_hnode_id node, int file_types, int source, const char* part, int variable,
                               const char* count) {
  // The value must be built just as it was when added, or the stored text would not match: a
  // device added as "P1 3" has to be deleted with the same part and count.
  const std::string value = variable == 82 ? pack_auto_device(part, count) : (count != nullptr ? count : "");
  return remove(node, file_types, source, {4, nullptr, nullptr, variable, value.c_str(), 0});
}

const void* hrw_asg_get_next_auto_device(const void* cursor, hrw_hnode_id node, int file_types, int source,
                                         const char* part, int variable, const char* count, int* source_out,
                                         char* part_out, int part_size, int* variable_out, char* count_out,
                                         int count_size) {
  const std::string value = variable == 82 ? pack_auto_device(part, count) : (count != nullptr ? count : "");
  acf_assignment_info f;
  const void* r = next(cursor, node, file_types, source, {4, nullptr, nullptr, variable, value.c_str(), 0}, &f);
  put_int(static_cast<int>(f.source), source_out);
  put_int(static_cast<int>(f.variable), variable_out);
  // The end of the walk and the other variables take this branch: the value goes out whole as the
  // count, and at the end both texts are empty.
  if (r == nullptr || f.variable != 82) {
    put_text(f.section_id, part_out, part_size);
    put_text(f.value, count_out, count_size);
    return r;
  }
  // Part and count are written as a pair: when one buffer is unusable, neither is filled.
  if (part_out != nullptr && part_size > 0 && count_out != nullptr && count_size > 0) {
    std::istringstream words(f.value != nullptr ? f.value : "");
    std::string p, c;
    words >> p >> c;
    put_text(p.c_str(), part_out, part_size);
    // The reverse of pack_auto_device: "P1 3" splits into "P1" and "3", while "P1" alone gives the
    // count "-1", which packing drops again. So the results can be passed back in as keys.
    put_text(c.empty() ? "-1" : c.c_str(), count_out, count_size);
  }
  return r;
}

// --- Queries and bulk operations ----------------------------------------------------------------

int hrw_asg_get_assignment_type(int variable) { return acf_sem_get_assignment_type(variable); }

int hrw_asg_get_variable_type(const void* record) {
  acf_assignment_info f{};
  // 0 stands for a record that gives no information.
  return acf_get_record_info(record, &f) ? static_cast<int>(f.variable) : 0;
}

namespace {

void clear_locations(hrw_hnode_id node, int file_types, int source, int cells, int pins, int all) {
  if (all) {
    // One delete covers all locations, without the exception that the loop below makes for
    // variable 43.
    remove(node, file_types, source, {2, nullptr, nullptr, 0, nullptr, 6});
  } else {
    acf_assignment_info f;
    const Keys k{2, nullptr, nullptr, 0, nullptr, 6};
    for (const void* r = next(nullptr, node, file_types, source, k, &f); r != nullptr;
         r = next(r, node, file_types, source, k, &f)) {
      const int v = static_cast<int>(f.variable);
      // Variables 45 to 48 count as pin locations, the others of this type as cell locations;
      // back_annotate_locations splits them the same way.
      const bool pin = v >= 45 && v <= 48;
      // Picks what stays. With cells set and pins clear, 46 is passed over and 44 is not; variable
      // 43 stays in either case.
      if (v == 43 || (pin && !pins) || (!pin && !cells)) continue;
      acf_delete_record(node, r, ACF_FILE_ACF);
    }
  }
  // Section 3 is not split into cells and pins: one flag is enough to clear it whole, and with no
  // flag set it stays.
  if (cells || pins || all) remove(node, file_types, source, {3, nullptr, nullptr, 0, nullptr, 0});
}

}  // namespace

int hrw_asg_clear_assignments(hrw_hnode_id node, int file_types, int source, int kind, int cells, int pins,
                              int all) {
  // The kind doubles as the assignment type in each delete, while the section differs: kinds 6 and
  // 7 both work on section 2 and are kept apart only by the type.
  switch (kind) {
    case 1: return remove(node, file_types, source, {8, nullptr, nullptr, 0, nullptr, 1});
    case 2: return remove(node, file_types, source, {6, nullptr, nullptr, 0, nullptr, 2});
    case 3: return remove(node, file_types, source, {7, nullptr, nullptr, 0, nullptr, 3});
    case 4: return remove(node, file_types, source, {10, nullptr, nullptr, 0, nullptr, 4});
    case 5:
      remove(node, file_types, source, {5, nullptr, nullptr, 0, nullptr, 5});
      // These variables are named one at a time with type 0, so their removal does not depend on
      // the type given in the line before.
      for (const int v : {92, 94, 93, 95, 96, 97}) remove(node, file_types, source, {5, nullptr, nullptr, v, nullptr, 0});
      // Timing does not end up empty: 96 and 97 are put back as "ON". This has to follow the
      // deletes, which include both variables.
      add(node, file_types, source, {5, nullptr, nullptr, 96, "ON", 0});
      add(node, file_types, source, {5, nullptr, nullptr, 97, "ON", 0});
      return 1;
    case 6: clear_locations(node, file_types, source, cells, pins, all); return 1;
    case 7: return remove(node, file_types, source, {2, nullptr, nullptr, 0, nullptr, 7});
    default:
      // An unknown kind changes nothing in the store; it is reported and answers 0.
      hrw_u_msgs_internal_error(3, hrw_u_util_call_string("%s()", "hrw_asg_clear_assignments"));
      return 0;
  }
}

int hrw_asg_clear_obsolete_assignments(hrw_hnode_id node, int file_types, int source, int names_db) {
  return acf_clear_obsolete_assignments(node, file_types, source, names_db);
}

namespace {

// Copies the fit's locations into the user's assignments; a location the
// flags do not keep becomes LOCATION = ANY on the same chip.
void back_annotate_locations(hrw_hnode_id node, int cells, int pins) {
  // The user's locations go before the fit's are read, so none of the old ones remain beside the
  // new. They are gone even when the fit has no locations to offer.
  remove(node, ACF_FILE_ACF, 0, {3, nullptr, nullptr, 0, nullptr, 6});
  remove(node, ACF_FILE_ACF, 0, {2, nullptr, nullptr, 0, nullptr, 6});
  acf_assignment_info f;
  const Keys k{2, nullptr, nullptr, 0, nullptr, 6};
  for (const void* r = next(nullptr, node, ACF_FILE_FIT, 0, k, &f); r != nullptr;
       r = next(r, node, ACF_FILE_FIT, 0, k, &f)) {
    const int v = static_cast<int>(f.variable);
    const bool pin = v >= 45 && v <= 48;
    // Variable 43 is kept whatever the flags say. With pins set and cells clear, 46 keeps its
    // value, while 49 is stored as variable 44 with an empty value.
    const bool keep = v == 43 || (pin && pins) || (!pin && cells);
    acf_assignment_info d = descriptor(ACF_FILE_ACF, 0, {2, f.section_id, f.node_name, keep ? v : 44,
                                                         keep ? f.value : "", 0});
    // Two demoted locations of one node are one assignment: not a refusal to report.
    d.quiet = keep ? 0 : 1;
    // The walk reads the fit's kind and adds to the user's, so the new assignments are not among
    // those being listed.
    acf_add_assignment(node, &d);
  }
  // Section 3 is copied only when both flags are set. Otherwise the user is left without its
  // locations, since they were deleted at the start.
  if (cells && pins) {
    acf_assignment_info d = descriptor(ACF_FILE_FIT, 0, {3, nullptr, nullptr, 0, nullptr, 6});
    acf_copy_assignment(node, &d, node, ACF_FILE_ACF);
  }
}

// Replaces the user's device options by the fit's.
void back_annotate_devices(hrw_hnode_id node) {
  acf_assignment_info f;
  // Both kinds are searched together, so the walk also meets chips that only the user's
  // assignments know.
  for (const void* r = next_group(nullptr, node, ACF_FILE_ACF | ACF_FILE_FIT, 2, nullptr, &f); r != nullptr;
       r = next_group(r, node, ACF_FILE_ACF | ACF_FILE_FIT, 2, nullptr, &f)) {
    // A group without the fit's bit is a chip the fit does not have, and its device options are
    // dropped from the user's assignments.
    if ((f.file_types & ACF_FILE_FIT) == 0) remove(node, ACF_FILE_ACF, 0, {2, f.section_id, nullptr, 0, nullptr, 7});
  }
  const Keys k{2, nullptr, nullptr, 0, nullptr, 7};
  for (const void* r = next(nullptr, node, ACF_FILE_FIT, 0, k, &f); r != nullptr;
       r = next(r, node, ACF_FILE_FIT, 0, k, &f)) {
    const int v = static_cast<int>(f.variable);
    // The old value of this option is removed first, with the value left open, so that the fit's
    // replaces it and does not stand beside it. Options of the chip for which the fit has no
    // record are not touched here.
    remove(node, ACF_FILE_ACF, 0, {2, f.section_id, nullptr, v, nullptr, 0});
    add(node, ACF_FILE_ACF, 0, {2, f.section_id, nullptr, v, f.value, 0});
  }
}

}  // namespace

int hrw_asg_back_annotate(hrw_hnode_id node, int kind, int cells, int pins) {
  // Only kinds 6 and 7 can be taken over from the fit, and cells and pins matter only for 6. Other
  // kinds are reported and answer 0.
  if (kind == 6) {
    back_annotate_locations(node, cells, pins);
  } else if (kind == 7) {
    back_annotate_devices(node);
  } else {
    hrw_u_msgs_internal_error(3, hrw_u_util_call_string("%s()", "hrw_asg_back_annotate"));
    return 0;
  }
  return 1;
}

int hrw_enable_fit_button(const char* chip, int* incomplete) {
  // The return value is 1 on every path; the real answer is in incomplete, so without it there is
  // nothing to work out.
  if (incomplete == nullptr) return 1;
  *incomplete = 1;
  const hrw_hnode_id node = hrw_get_project_hnode_id();
  acf_assignment_info f;
  const Keys k{2, chip, nullptr, 0, nullptr, 0};
  bool any = false;
  for (const void* r = next(nullptr, node, ACF_FILE_FIT, 0, k, &f); r != nullptr;
       r = next(r, node, ACF_FILE_FIT, 0, k, &f)) {
    // One record of variable 43 or 55 settles the matter: the call ends with incomplete still at
    // the 1 set above.
    if (f.variable == 43 || f.variable == 55) return 1;
    any = true;
  }
  // Cleared only if the chip has fit records and none of them is 43 or 55. A chip without fit
  // records stays at 1.
  if (any) *incomplete = 0;
  return 1;
}

// --- Notification and guards ---------------------------------------------------------------------

int hrw_asg_update_isp(hrw_hnode_id hid, int kind) {
  // Connected pins show nowhere; other kinds are no assignment type.
  if (kind < 1 || kind > 7 || kind == 3) return 0;
  // The message is sent to the frame window with the kind and the hid. The hid may be null, as
  // when hrw_asg_reread_acf announces new locations.
  ge_send_message(hrw_get_mdi_frame_window(), kQlsmIspEdit, static_cast<WPARAM>(kind), reinterpret_cast<LPARAM>(hid));
  return 1;
}

int hrw_asg_is_text_edit(hrw_hnode_id hid, int warn) {
  // The frame window knows the answer, so the question goes there as a message; warn is passed on
  // unchanged for the receiver to act on.
  const LRESULT edited = ge_send_message(hrw_get_mdi_frame_window(), kQlsmAcfTextEdit, static_cast<WPARAM>(warn),
                                         reinterpret_cast<LPARAM>(hid));
  return edited != 0 ? 1 : 0;
}

int hrw_asg_is_text_edit_or_corrupt(hrw_hnode_id hid, int warn, int ask) {
  // The order matters because both calls can involve the user: if the text is being edited, ||
  // stops and the question about the corrupt file is not put.
  return hrw_asg_is_text_edit(hid, warn) || hrw_asg_is_acf_corrupt(hid, ask) ? 1 : 0;
}

int hrw_asg_is_acf_corrupt(hrw_hnode_id hid, int ask) {
  if (!acf_get_corrupt_flag(hid)) return 0;
  // Without ask the state is only reported: no dialog appears and nothing is changed.
  if (!ask) return 1;
  // The strings are registered before the text is fetched, as the message calls below depend on
  // them.
  hrw_register_string_table();
  char reason[MSG_TEXT_SIZE] = {};
  msg_get_text_msg(0, reason, sizeof reason, kAcfCorruptText);
  // An answer other than OK leaves the flag and the file as they are, and the assignments still
  // count as corrupt.
  if (msg_msg(msg_get_msg_handle(76), kAcfCorruptQuestion, reason) != MSG_ANSWER_OK) return 1;
  const hrw_hnode_id node = hrw_b_ied_get_inode_id(hid);
  // After OK the flag is cleared, the store is marked as changed and the user's assignments are
  // written out. From then on the caller is told 0, not corrupt.
  acf_set_corrupt_flag(node, 0);
  if (acf_database* db = hrw_get_acf_db(node)) db->acf_changed = true;
  acf_write_file(node, ACF_FILE_ACF, nullptr);
  return 0;
}

int hrw_asg_reread_acf(hrw_hnode_id hid, int* reread) {
  // Set before the read and whatever its outcome; the outcome itself is the return value.
  if (reread != nullptr) *reread = 1;
  const int result = acf_read_file(hrw_b_ied_get_inode_id(hid), ACF_FILE_ACF);
  // Sent after the read, so a display that refreshes on this message finds the new assignments.
  // Kind 6 stands for the locations, and no hid is named.
  hrw_asg_update_isp(nullptr, 6);
  return result;
}
