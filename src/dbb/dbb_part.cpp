// Chips and parts: the CHIP sections of the project's assignments become
// the builder's chip list and then one PART record per chip, with its part
// name, its chip name (which names its programming file), its attributes
// and its device options merged over the project's; the design's device
// family is fixed from the parts and made the compiler's current family.

#include <cstring>

#include "acf/acf.h"
#include "dbb/dbb_internal.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "genlib/ge_logopt.h"
#include "genlib/ge_style.h"
#include "msgw/msg.h"

// Working list, not a lasting record of the design. dbb_extract_design_part_info fills it to find
// the family and empties it again before returning, so it must be filled anew before
// dbb_create_part_records, which otherwise takes the path for a design without chips.
// dbb_number_of_chips mirrors its size and is updated wherever the list grows or is cleared.
std::vector<dbb_chip_entry> dbb_chip_list;
int dbb_number_of_chips = 0;
// 0 means that no part has fixed a family yet. The value is built up part by part and then handed
// to the compiler by set_family.
int dbb_design_part_family = 0;
std::int32_t dbb_header_id = 0;

namespace {

constexpr int kSectionChip = 2;
constexpr int kSectionStyle = 20;
constexpr int kVarDevice = 56;
constexpr int kVarCascadeLength = 17;
constexpr int kVarCarryLength = 19;
// Both limits count characters without the terminating zero, which is why copies into pof pass the
// limit plus one.
constexpr std::size_t kChipNameLimit = 255;
constexpr std::size_t kPartNameLimit = 32;

std::string cut(const std::string& text, std::size_t limit) { return text.substr(0, limit); }

void copy_text(char* target, std::size_t size, const std::string& text) {
  std::snprintf(target, size, "%s", text.c_str());
}

// Stored chip names are cut to 255 characters, so both sides are cut before comparing. A name of
// 300 characters still matches its stored form, and two names that differ only after character 255
// count as the same chip.
bool same_chip(const std::string& a, const std::string& b) {
  return dbb_same_text(cut(a, kChipNameLimit), cut(b, kChipNameLimit));
}

std::string design_name() {
  const char* name = ge_get_design_name();
  return name != nullptr ? name : "";
}

db_part* part_of(std::int32_t id) { return dbb_rec<db_part>(id, {DBRT_PART}); }

}  // namespace

std::vector<std::string> dbb_chip_sections() {
  std::vector<std::string> chips;
  acf_assignment_info query{};
  query.file_types = ACF_FILE_COMPILER;
  query.section_type = kSectionChip;
  const hrw_hnode_id node = hrw_get_compiler_hnode_id();
  // query carries the position from one group record to the next, so details are read into a
  // separate info, which is cleared on each turn. Without a compiler node the list stays empty.
  while (node != nullptr && acf_get_next_group_record(node, &query) != nullptr) {
    acf_assignment_info info{};
    if (acf_get_record_info(query.record, &info) && info.section_id != nullptr) chips.emplace_back(info.section_id);
  }
  return chips;
}

namespace {

// The DEVICE of a chip section ("" when it has none).
std::string chip_device(const std::string& chip) {
  const std::vector<dbb_assignment> found = dbb_find_assignments(kSectionChip, chip.c_str(), nullptr, kVarDevice);
  // A DEVICE assigned to a node inside the chip is not the chip's own device, so the node name
  // must be empty. The first match wins.
  for (const dbb_assignment& a : found)
    if (dbb_same_text(a.section_id, chip) && a.node_name.empty()) return a.value;
  return {};
}

// Sets the compiler's current family to the family the parts fixed.
int set_family(int family) {
  // keep is 1 when the family does not simply follow the project's assignments: they are ignored,
  // or a part or family is forced.
  const int keep = dbb_ignore_assignments || dbb_forced_part[0] != '\0' || dbb_forced_family[0] != '\0' ? 1 : 0;
  const int result = cmp_set_current_family(family, keep);
  // Runs after the compiler's family was set and whatever the result was. The result goes back to
  // the caller, where dbb_extract_design_part_info treats 0 as a family that was not accepted.
  db_update_family();
  return result;
}

// A part of the table a design may name: known, not hidden (programming-only
// parts such as configuration EPROMs), and a family entry only under a forced
// family.  Any other name is refused and fixes no family.
bool targetable(const part_info* table, int id) {
  // The test for id 0 comes first, so the table is not indexed for an unknown name. A family entry
  // whose code is 0 passes even without a forced family; fold_family then ignores that code.
  return id != 0 && !table[id].hidden &&
         (!table[id].is_family || table[id].family_code == 0 || dbb_forced_family[0] != '\0');
}

// Folds one part's family into the design's; code 0 stands for the family so far.
void fold_family(int code) {
  if (code == 0) return;
  // With codes 5, 5, 8 the first sets the family, the second agrees, and the third reports a
  // conflict and puts the compiler's current family in place, or 0 without compiler options. Parts
  // that follow are compared with that new value.
  if (dbb_design_part_family != 0 && dbb_design_part_family != code) {
    dbb_check_error(kDbbChipFamilies);
    dbb_design_part_family = dbb_compiler_options != nullptr ? dbb_compiler_options->family : 0;
  } else {
    dbb_design_part_family = code;
  }
}

// The part name a forced part or family replaces.
std::string forced_or(const std::string& part) {
  // A forced part outranks a forced family. The family name goes where a part name is expected,
  // which works because targetable accepts family entries while a family is forced.
  if (dbb_forced_part[0] != '\0') return dbb_forced_part;
  if (dbb_forced_family[0] != '\0') return dbb_forced_family;
  return part;
}

// 2 stands for "not set", so both 0 and 1 count as a decision. merge_bit uses the same test for
// the security bit.
bool turbo_set(int value) { return value != 2; }

}  // namespace

// --- Attributes and global queries ------------------------------------------------------------

int dbb_family_code() {
  // The compiler's current family comes first; the project's device family name is looked up only
  // while the compiler has none.
  if (dbb_compiler_options != nullptr && dbb_compiler_options->family != 0) return dbb_compiler_options->family;
  return ge_mode_family_of_family_name(GE_ALL_PARTS_MODE, dbb_device_family);
}

int dbb_get_carry_casc_length(int variable) {
  // dbb_default_chain_length would treat any other variable as the cascade length, so a wrong one
  // is caught here.
  if (variable != kVarCarryLength && variable != kVarCascadeLength)
    dbb_assertion_failed("variable == HRWE_VT_CARRY_LENGTH || variable == HRWE_VT_CASCADE_LENGTH", __FILE__,
                         __LINE__);
  dbb_trace("dbb_get_def_synth_value()");
  const std::string text = cut(dbb_global_style_value(variable), kPartNameLimit);
  if (text.empty()) return 0;
  // " * " (and -1) stand for the family's default length.
  if (text == " * " || text == "-1") return dbb_default_chain_length(variable);
  // A style value of "12" gives 12. Text that does not start with a number gives 0, the same as an
  // empty value.
  return std::atoi(text.c_str());
}

at_struct* dbb_init_attribute_struct(at_struct* rec) {
  ge_init_attribute_struct(rec);
  // -1 marks a length that the general initialisation left open. It is filled from the project's
  // global style here, so attributes prepared by this function start from the project's lengths.
  if (rec->carry_length == -1) rec->carry_length = dbb_get_carry_casc_length(kVarCarryLength);
  if (rec->cascade_length == -1) rec->cascade_length = dbb_get_carry_casc_length(kVarCascadeLength);
  return rec;
}

// Clears what an earlier run left in the chip list, the assignment memory and the design's family.
// It has to run before chips are collected, since it would throw them away.
void dbb_assign_init() {
  dbb_free_chip_list();
  dbb_free_assignment_memory();
  dbb_design_part_family = 0;
  dbb_header_id = db_get_header_record();
  if (auto* header = dbb_rec<db_title>(dbb_header_id, {DBRT_TITLE})) dbb_init_attribute_struct(&header->attributes);
}

// --- The chip list ------------------------------------------------------------------------------

void dbb_free_chip_list() {
  dbb_chip_list.clear();
  dbb_number_of_chips = 0;
}

// Adds without looking for duplicates, so callers ask dbb_chip_name_in_list first. A null or empty
// device becomes "AUTO". attributes is copied and must not be null, while devopt may be null and
// then leaves the entry's options as they start out.
void dbb_add_chip_name(const char* chip, const char* device, const at_struct* attributes, const char* devopt,
                       std::uint32_t jtag_user_code) {
  dbb_chip_entry entry;
  entry.chip_name = cut(chip != nullptr ? chip : "", kChipNameLimit);
  entry.device_name = device != nullptr && device[0] != '\0' ? device : "AUTO";
  entry.attributes = *attributes;
  if (devopt != nullptr) copy_text(entry.devopt, sizeof entry.devopt, devopt);
  entry.jtag_user_code = jtag_user_code;
  dbb_chip_list.push_back(entry);
  dbb_number_of_chips = static_cast<int>(dbb_chip_list.size());
}

int dbb_chip_name_in_list(const char* chip, const char* device) {
  for (dbb_chip_entry& entry : dbb_chip_list) {
    if (!same_chip(entry.chip_name, chip)) continue;
    // The search also completes an entry: a chip listed with "AUTO" takes the device given here.
    // If "P1" arrives first and "P2" later, the chip keeps "P1", and the result is 1 in both
    // cases.
    if (dbb_same_text(entry.device_name, "AUTO")) entry.device_name = cut(device != nullptr ? device : "", kPartNameLimit);
    return 1;
  }
  return 0;
}

void dbb_get_device_list_from_acf() {
  for (const std::string& chip : dbb_chip_sections()) {
    dbb_tick();
    std::string device = chip_device(chip);
    // Has to be set before the list is searched, so that a repeated section without a device
    // cannot blank the entry's name.
    if (device.empty()) device = "AUTO";
    if (dbb_chip_name_in_list(chip.c_str(), device.c_str())) continue;
    at_struct attributes;
    dbb_init_attribute_struct(&attributes);
    dbb_add_chip_name(chip.c_str(), device.c_str(), &attributes, nullptr, 0);
  }
}

// --- The design's family ------------------------------------------------------------------------

void dbb_resolve_part_record() {
  dbb_trace("dbb_resolve_part_record()");
  db_part* part = part_of(db_get_part_record());
  // With several chips, no single entry can stand for the one PART record, so it is left
  // unchanged.
  if (dbb_chip_list.size() != 1 || part == nullptr) return;
  const dbb_chip_entry& chip = dbb_chip_list.front();
  copy_text(part->pof, kChipNameLimit + 1, chip.chip_name.empty() ? design_name() : chip.chip_name);
  if (dbb_same_text(part->part_name, "AUTO")) {
    copy_text(part->part_name, sizeof part->part_name, cut(chip.device_name, kPartNameLimit));
    // The chip's device wins over the part's own name unless it is "AUTO". Part "P1" with chip
    // "P2" becomes "P2"; part "P1" with chip "AUTO" stays "P1".
    part->line = 0;
  } else if (!dbb_same_text(chip.device_name, "AUTO") && !dbb_same_text(chip.device_name, part->part_name)) {
    copy_text(part->part_name, sizeof part->part_name, cut(chip.device_name, kPartNameLimit));
  }
}

void dbb_check_chip(const char* chip, const char* part, part_info* table) {
  // A chip whose part the fitter chooses fixes no family.
  if (part[0] == '\0' || dbb_same_text(part, "AUTO")) return;
  const int id = ge_mode_part_id_of_part_name(GE_ALL_PARTS_MODE, part);
  if (targetable(table, id)) {
    fold_family(table[id].family_code);
    return;
  }
  // An unnamed chip is located under the design's name. The temporary string from design_name()
  // lives until the call ends, so its pointer stays valid for it.
  dbb_locate_str_in_acf(chip, kDbbUnknownFamily, part, chip[0] != '\0' ? chip : design_name().c_str());
}

void dbb_check_chip_list(part_info* table) {
  dbb_trace("dbb_check_chip_list()");
  // Without chips, the design's own PART record is checked instead, after a forced name has been
  // written into it. That overwrite is temporary during extraction, because
  // dbb_extract_design_part_info restores the name.
  if (dbb_chip_list.empty()) {
    db_part* part = part_of(db_get_part_record());
    const std::string forced = forced_or("");
    if (part != nullptr && !forced.empty()) copy_text(part->part_name, sizeof part->part_name, cut(forced, kPartNameLimit));
    if (part != nullptr) dbb_check_chip(design_name().c_str(), part->part_name, table);
    return;
  }
  for (dbb_chip_entry& chip : dbb_chip_list) {
    dbb_tick();
    // The forced name replaces the device in the list itself, not just for this check.
    chip.device_name = forced_or(chip.device_name);
    dbb_check_chip(chip.chip_name.c_str(), chip.device_name.c_str(), table);
  }
}

void dbb_illegal_family(const char* name) {
  msg_msg(0, kDbbFamilyStatement, name);
  char text[258] = "";
  // The message is issued first, then the same text is fetched and stripped of its message names
  // so that it can be embedded in the fatal one.
  msg_get_text_msg(0, text, sizeof text, kDbbFamilyStatement, name);
  char stripped[sizeof text] = "";
  msg_strip_msg_names(stripped, text);
  dbb_fatal(kDbbIllegalFamily, stripped);
}

int dbb_extract_design_part_info() {
  dbb_trace("dbb_extract_design_part_info()");
  dbb_assign_init();
  if (!dbb_ignore_assignments) dbb_get_device_list_from_acf();
  db_part* part = part_of(db_get_part_record());
  // sizeof does not evaluate its operand, so this line is valid even when part is null. The name
  // is saved because the steps below overwrite it merely to work out the family; the final names
  // are written by dbb_create_part_records.
  char saved[sizeof part->part_name] = "";
  if (part != nullptr) std::memcpy(saved, part->part_name, sizeof saved);
  dbb_resolve_part_record();
  part_info* table = nullptr;
  if (!ge_get_part_info_pointer(&table) || table == nullptr) {
    dbb_message(kDbbNoPartTable);
  } else {
    dbb_check_chip_list(table);
  }
  int result = 0;
  const bool fixed = dbb_design_part_family != 0;
  if (fixed) result = set_family(dbb_design_part_family);
  // The project's device family steps in when no part fixed a family, and also when the compiler
  // returned 0 for the one they fixed. If that name is unknown as well, the run ends in
  // dbb_illegal_family.
  if (!fixed || result == 0) {
    dbb_design_part_family = ge_mode_family_of_family_name(GE_ALL_PARTS_MODE, dbb_device_family);
    if (dbb_design_part_family == 0) dbb_illegal_family(dbb_device_family);
  }
  // The record is fetched again by its id instead of reusing the pointer from before the
  // intervening calls.
  if ((part = part_of(db_get_part_record())) != nullptr) std::memcpy(part->part_name, saved, sizeof saved);
  dbb_free_chip_list();
  return result;
}

// --- The PART records ---------------------------------------------------------------------------

namespace {

// The turbo or security bit of the single chip against the part's own value.
void merge_bit(int option, int kept, at_struct* attributes, msg_id warning, const char* pof) {
  const int chip = ge_get_db_value_in_at_struct(option, attributes);
  // With 2 meaning unset: kept 2 leaves the chip's value, kept 1 with chip 2 gives 1, and kept 1
  // with chip 0 leaves 0 and issues the warning. In a real conflict the chip therefore wins.
  if (!turbo_set(kept)) return;
  if (!turbo_set(chip) || chip == kept) {
    ge_set_db_value_in_at_struct(option, kept, attributes);
    return;
  }
  dbb_message(warning, pof);
}

void fill_part(std::int32_t id, const dbb_chip_entry& chip, const devopt_value& project) {
  db_part* part = part_of(id);
  // Replaces the attributes as a whole, so a caller that needs the part's earlier values must read
  // them before calling.
  part->attributes = chip.attributes;
  copy_text(part->part_name, sizeof part->part_name, cut(chip.device_name, kPartNameLimit));
  copy_text(part->pof, kChipNameLimit + 1, chip.chip_name);
  dbb_resolve_lattix_devopt(project, id, chip);
  // Keeps the low 16 bits, so 0x12345 is stored as 0x2345.
  part->jtag_user_code = chip.jtag_user_code & 0xFFFFu;
}

void parts_of_chips(const devopt_value& project) {
  std::int32_t first = db_get_part_record();
  for (std::size_t k = 0; k < dbb_chip_list.size(); ++k) {
    dbb_tick();
    // The first chip reuses the PART record the design already has; further chips get new ones.
    std::int32_t id = first;
    if (k > 0) {
      id = db_malloc_record(DBRT_PART, sizeof(db_part));
      if (id == 0) dbb_fatal(kSyOutOfMemory);
    }
    fill_part(id, dbb_chip_list[k], project);
  }
}

void part_of_single_chip(const devopt_value& project) {
  const std::int32_t id = db_get_part_record();
  db_part* part = part_of(id);
  // Both bits are read before fill_part overwrites the attributes; afterwards the part's own
  // values would be lost and merge_bit would have nothing to compare.
  const int turbo = ge_get_db_value_in_at_struct(GE_AT_TURBO_BIT, &part->attributes);
  const int security = ge_get_db_value_in_at_struct(GE_AT_SECURITY, &part->attributes);
  fill_part(id, dbb_chip_list.front(), project);
  part = part_of(id);
  // The programming file's name must be settled before the merges, because their warnings quote
  // it.
  if (part->pof[0] == '\0') copy_text(part->pof, kChipNameLimit + 1, design_name());
  merge_bit(GE_AT_TURBO_BIT, turbo, &part->attributes, kDbbTurboConflict, part->pof);
  merge_bit(GE_AT_SECURITY, security, &part->attributes, kDbbSecurityConflict, part->pof);
}

void part_without_chip(const devopt_value& project) {
  db_part* part = part_of(db_get_part_record());
  // Turbo and security survive the fresh initialisation by being saved and written back. No chip
  // competes with them here, so merge_bit is not needed.
  const int turbo = ge_get_db_value_in_at_struct(GE_AT_TURBO_BIT, &part->attributes);
  const int security = ge_get_db_value_in_at_struct(GE_AT_SECURITY, &part->attributes);
  dbb_init_attribute_struct(&part->attributes);
  ge_set_db_value_in_at_struct(GE_AT_TURBO_BIT, turbo, &part->attributes);
  ge_set_db_value_in_at_struct(GE_AT_SECURITY, security, &part->attributes);
  copy_text(part->pof, kChipNameLimit + 1, design_name());
  copy_text(part->part_name, sizeof part->part_name, "AUTO");
  part->lattix_devopt_options = project.options;
  // Without a chip there is nothing to merge, so the project's options are copied directly. The
  // JTAG pins are added to the reserved ones when the JTAG option is on.
  part->lattix_devopt_res_ppins = project.reserved_pins | (project.options & kDbbOptionJtag ? kDbbJtagPins : 0u);
  part->lattix_devopt_tristate_ppins = project.tristated_pins;
  part->jtag_user_code = dbb_get_default_jtag_user_code();
}

// Step 5: the family of every part.
void family_of_parts() {
  part_info* table = nullptr;
  if (!ge_get_part_info_pointer(&table) || table == nullptr) {
    dbb_message(kDbbNoPartTable);
    return;
  }
  const std::int32_t end = db_get_last_record();
  for (std::int32_t id = db_find_next_record(0, DBRT_PART); id != 0 && id < end; id = db_find_next_record(id, DBRT_PART)) {
    db_part* part = part_of(id);
    const std::string forced = forced_or("");
    if (!forced.empty()) copy_text(part->part_name, sizeof part->part_name, cut(forced, kPartNameLimit));
    const int part_id = ge_mode_part_id_of_part_name(GE_ALL_PARTS_MODE, part->part_name);
    // A part that cannot be targeted counts as code 0 and adopts the design's family, so it cannot
    // cause a disagreement.
    const int code = targetable(table, part_id) ? table[part_id].family_code : 0;
    const int family = code != 0 ? code : dbb_design_part_family;
    // A disagreement falls back to the compiler's family as in fold_family, but without a message.
    // With a design family of 5 and a part of family 8, the result is the compiler's family, or 0
    // without compiler options.
    if (dbb_design_part_family != 0 && dbb_design_part_family != family) {
      dbb_design_part_family = dbb_compiler_options != nullptr ? dbb_compiler_options->family : 0;
    } else {
      dbb_design_part_family = family;
    }
  }
}

}  // namespace

void dbb_create_part_records() {
  dbb_trace("dbb_create_part_records()");
  devopt_value project{};
  // The project's options are read first because the header and the three branches below are built
  // from them.
  dbb_get_default_lattix_devopt_from_acf(&project);
  const std::uint32_t code = dbb_get_default_jtag_user_code_from_acf();
  if (auto* header = dbb_rec<db_title>(db_get_header_record(), {DBRT_TITLE})) {
    header->lattix_devopt_options = project.options;
    header->lattix_devopt_res_ppins = project.reserved_pins;
    header->lattix_devopt_tristate_ppins = project.tristated_pins;
    header->jtag_user_code = code;
  }
  if (dbb_chip_list.size() > 1) {
    parts_of_chips(project);
  } else if (dbb_chip_list.size() == 1) {
    part_of_single_chip(project);
  } else {
    part_without_chip(project);
  }
  family_of_parts();
  if (dbb_design_part_family != 0) set_family(dbb_design_part_family);
  // Read after set_family, so it is the family just chosen. The parts named "AUTO" keep that name
  // until this point and then receive the family's name; if the family has no name, they stay
  // "AUTO".
  const int current = dbb_compiler_options != nullptr ? dbb_compiler_options->family : 0;
  const char* family = ge_family_name_of_family(current);
  const std::int32_t end = db_get_last_record();
  for (std::int32_t id = db_find_next_record(0, DBRT_PART); id != 0 && id < end; id = db_find_next_record(id, DBRT_PART))
    if (dbb_same_text(part_of(id)->part_name, "AUTO") && family != nullptr)
      copy_text(part_of(id)->part_name, sizeof part_of(id)->part_name, family);
}

std::int32_t dbb_find_part_record(const char* chip) {
  // An empty chip name finds nothing, even if some part has an empty pof. Otherwise the first PART
  // record whose pof matches is returned, and 0 means no match.
  if (chip == nullptr || chip[0] == '\0') return 0;
  const std::int32_t end = db_get_last_record();
  for (std::int32_t id = db_find_next_record(0, DBRT_PART); id != 0 && id < end; id = db_find_next_record(id, DBRT_PART))
    if (same_chip(part_of(id)->pof, chip)) return id;
  return 0;
}
