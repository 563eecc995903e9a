// The chips of the Device dialog as the ACF describes them: for every chip
// its device, the family recorded with it and its device options.  Every
// edit of a chip (a device added or changed, a chip deleted or renamed)
// reaches the ACF at once; the project family and the maintain setting wait
// for OK.  The rules live here: which devices are legal under the family
// chosen, what becomes of a chip's pins when its device changes, the check
// that all chips agree with the family, and the warning about devices the
// part table does not know.
//
// A refusal of the assignment store never ends the program: it is reported
// with the chip and the assignment, and what an edit had deleted is put back
// (a device change whose new DEVICE is refused restores the old one).

#include "asgw/asg_chpdv.h"

#include <algorithm>
#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "asgw/asg_internal.h"
#include "genlib/ge_ddfcache.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "genlib/ge_pinclass.h"
#include "genlib/ge_string.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_asg_style.h"
#include "hrw/hrw_asg_values.h"
#include "hrw/hrw_family.h"

namespace asg_chpdv {

namespace {

// The part and family lookups of this unit share this one mode, so legality, package and part type
// checks are answered from the same view of the part table.
constexpr int kLookup = GE_FRONT_END_MODE;

}  // namespace

// An option index means the same thing in this table, in asg_option_strings and in
// chpdv_assignment::option_value, so the three must be changed together. Index 0 is DEVICE (56,
// the same as kVarDevice); indexes 12 and 13 (331 and 289) are the two JTAG user codes, which have
// fields of their own in the record.
const int asg_chpdv_hrwe_variable_type[kOptionCount] = {56,  59, 58,  61,  62, 63, 64, 65, 287, 286,
                                                        288, 67, 331, 289, 66, 68, 69, 70, 71,  72,
                                                        73,  74, 75,  76,  77, 78, 79, 80};
// Entry 0 is a format with three strings to fill in (a prefix, the device, the family); the others
// are plain labels that the value text follows.
const char* const asg_option_strings[kOptionCount] = {
    "%sDevice = %s; (Family = %s)",
    "Turbo = ",
    "Security = ",
    "User-Supplied Start-Up Clock = ",
    "Auto-Restart Configuration on Frame Error = ",
    "Release Clears Before Tri-States = ",
    "Enable DCLK Output in User Mode = ",
    "Disable Start-Up Time-Out = ",
    "Enable Chip Wide OE = ",
    "Enable Chip Wide Reset = ",
    "Enable INIT-DONE Output = ",
    "Enable JTAG Support = ",
    "JTAG User Code (SlateS) = ",
    "JTAG User Code (Weave) = ",
    "Configuration Scheme = ",
    "Data0 = ",
    "Data[1..7] = ",
    "nWs,nRS,nCS,CS = ",
    "RDYnBUSY = ",
    "Rdclk = ",
    "SDOUT = ",
    "Add[0..12] = ",
    "Add13 = ",
    "Add14 = ",
    "Add15 = ",
    "Add16 = ",
    "Add17 = ",
    "CLKUSR = ",
};

// One instance is shared by all functions here. asg_chpdv_init_data empties its lists and sets the
// project chip name, so it has to run before asg_chpdv_load_chips_from_acf.
Model model;

namespace {

hrw_hnode_id node() { return asg_edited_node(); }

// Reads one of the dialog's shared selections through its combined set-and-get function; a first
// argument of 0 asks for a read. The buffer is zero-filled and one byte longer than the longest
// text, so the result is terminated even at full length.
std::string selected(void (*get)(int, char*, int), int size) {
  std::vector<char> buffer(static_cast<std::size_t>(size) + 1, '\0');
  get(0, buffer.data(), size + 1);
  return buffer.data();
}

// An empty result can mean either no assignment or an assignment with empty text; callers that
// must tell them apart ask has_option first.
std::string first_option_value(const std::string& chip, int variable) {
  char value[ACF_TEXT_SIZE + 1] = "";
  if (hrw_asg_get_next_device_option(nullptr, node(), ACF_FILE_ACF, 0, chip.c_str(), variable, nullptr,
                                     nullptr, nullptr, 0, nullptr, value, sizeof value) == nullptr)
    return {};
  return value;
}

bool has_option(const std::string& chip, int variable) {
  return hrw_asg_get_next_device_option(nullptr, node(), ACF_FILE_ACF, 0, chip.c_str(), variable, nullptr,
                                        nullptr, nullptr, 0, nullptr, nullptr, 0) != nullptr;
}

void report_refused(const char* operation, const std::string& chip, int variable, const std::string& value) {
  asg_report_not_completed(0, operation, asg_assignment_text(variable, value.c_str()).c_str(),
                           ("chip " + chip).c_str());
}

}  // namespace

std::string selected_chip() { return selected(asg_set_n_get_selected_chip, 255); }
std::string selected_device() { return selected(asg_set_n_get_selected_device, 32); }
std::string selected_family() { return selected(asg_set_n_get_selected_family, 32); }
void set_selected_chip(const std::string& chip) {
  // The setter takes a writable char pointer, hence the local copy. The cut to 255 characters
  // matches the size selected_chip reads back; device and family use 32 in the same way.
  std::string c = chip.substr(0, 255);
  asg_set_n_get_selected_chip(1, c.data(), 0);
}
void set_selected_device(const std::string& device) {
  std::string d = device.substr(0, 32);
  asg_set_n_get_selected_device(1, d.data(), 0);
}
void set_selected_family(const std::string& family) {
  std::string f = family.substr(0, 32);
  asg_set_n_get_selected_family(1, f.data(), 0);
}

// --- Collections --------------------------------------------------------------------------------

chpdv_assignment* Model::find(const std::string& chip) {
  // Chip names match without regard to case. The pointer stays good while other records are added,
  // because the vector holds unique_ptrs, but not after this chip's record is destroyed or the
  // list is cleared.
  for (auto& r : records)
    if (asg_equal_nocase(r->chip_name, chip)) return r.get();
  return nullptr;
}

// Equality is judged by ge_lexicmp, the same comparison that orders the list in add_chip_name, so
// a name that compares equal to a listed one is not inserted twice.
int Model::chip_index(const std::string& chip) const {
  for (std::size_t i = 0; i < chips.size(); ++i)
    if (ge_lexicmp(chips[i].c_str(), chip.c_str()) == 0) return static_cast<int>(i);
  return -1;
}

std::vector<chpdv_assignment*> Model::sorted_by_chip() {
  std::vector<chpdv_assignment*> out;
  for (auto& r : records) out.push_back(r.get());
  std::stable_sort(out.begin(), out.end(), [](const chpdv_assignment* a, const chpdv_assignment* b) {
    return ge_lexicmp(a->chip_name.c_str(), b->chip_name.c_str()) < 0;
  });
  return out;
}

std::vector<chpdv_assignment*> Model::sorted_by_device() {
  // The sort key is device name followed by chip name, so chips with the same device come out in
  // chip order. A record without a device sorts by its chip name alone.
  std::vector<chpdv_assignment*> out;
  for (auto& r : records) out.push_back(r.get());
  std::stable_sort(out.begin(), out.end(), [](const chpdv_assignment* a, const chpdv_assignment* b) {
    return ge_lexicmp((a->device_name + a->chip_name).c_str(), (b->device_name + b->chip_name).c_str()) < 0;
  });
  return out;
}

void Model::add_chip_name(const std::string& chip) {
  if (chip_index(chip) >= 0) return;
  // Inserted at its place: the list stays in natural name order.
  auto at = chips.begin();
  while (at != chips.end() && ge_lexicmp(at->c_str(), chip.c_str()) < 0) ++at;
  chips.insert(at, chip);
}

void Model::remove_chip_name(const std::string& chip) {
  const int at = chip_index(chip);
  if (at >= 0) chips.erase(chips.begin() + at);
}

// --- Loading ------------------------------------------------------------------------------------

void asg_chpdv_init_data() {
  // Only the two lists and the project chip name are reset; the family and maintain fields of the
  // model keep their values.
  model.records.clear();
  model.chips.clear();
  char flag_path[1025] = "";
  int flag = 0;
  asg_set_n_get_current_project_state(0, &flag, flag_path, sizeof flag_path);
  // The chip name is the bare file name of the project: the directory goes first, so that a dot in
  // a directory name cannot be taken for the extension. "C:\v1.2\top.acf" becomes "top.acf" and
  // then "top". Without a project path the name stays empty, and loading then creates no chip from
  // it.
  std::string base = flag_path;
  const std::size_t slash = base.find_last_of("/\\");
  if (slash != std::string::npos) base = base.substr(slash + 1);
  const std::size_t dot = base.find_last_of('.');
  if (dot != std::string::npos) base = base.substr(0, dot);
  model.project_chip_name = base;
}

// Fills a record from the ACF; false when the store refused DEVICE = AUTO
// (reported).
bool asg_chpdv_fill_options(chpdv_assignment& r, bool add_auto) {
  const std::string family = selected_family();
  r.option_count = 0;
  // Starts at 1 because DEVICE, index 0, also decides family_name and may have to be created,
  // which is done after the loop.
  for (int i = 1; i < kOptionCount; ++i) {
    const int variable = asg_chpdv_hrwe_variable_type[i];
    const bool present = has_option(r.chip_name, variable);
    const std::string value = present ? first_option_value(r.chip_name, variable) : "";
    // The user codes are hexadecimal numbers, not named values, so they are parsed into their own
    // fields: "1A" is stored as 26. A missing or empty code is stored as -1, the mark
    // asg_chpdv_is_default looks for.
    if (i == 12 || i == 13) {
      int& code = i == 12 ? r.slates_user_code : r.weave_user_code;
      code = present && !value.empty() ? static_cast<int>(std::strtoul(value.c_str(), nullptr, 16)) : -1;
      continue;
    }
    // Zero stands for not set. A text that hrw_string_to_value_type maps to 0 is therefore treated
    // like an absent option and not counted.
    const int type = present ? hrw_string_to_value_type(value.c_str()) : 0;
    if (type != 0) ++r.option_count;
    r.option_value[static_cast<std::size_t>(i)] = type;
  }
  if (has_option(r.chip_name, kVarDevice))
    r.device_name = first_option_value(r.chip_name, kVarDevice).substr(0, 32);
  // A chip that has a device gets the family selected at this moment, which is not looked up from
  // the device itself. asg_chpdv_multiple_family_assignments later compares this recorded name
  // with the family chosen.
  if (!r.device_name.empty()) {
    ++r.option_count;
    r.option_value[0] = 1;
    r.family_name = family;
    return true;
  }
  // With add_auto, loading is not read-only: a chip without DEVICE gets DEVICE = AUTO written to
  // the ACF. The record is marked only after the store accepted it, so the two agree when it
  // refuses.
  if (add_auto) {
    if (hrw_asg_add_device_option(node(), ACF_FILE_ACF, 1, r.chip_name.c_str(), kVarDevice, "AUTO") == 0) {
      report_refused("add", r.chip_name, kVarDevice, "AUTO");
      r.option_value[0] = 0;
      r.family_name.clear();
      return false;
    }
    ++r.option_count;
    r.option_value[0] = 1;
    r.family_name = family;
    r.device_name = "AUTO";
    return true;
  }
  r.option_value[0] = 0;
  r.family_name.clear();
  return true;
}

void asg_chpdv_create_chip_assignment(const std::string& chip, bool add_auto) {
  auto r = std::make_unique<chpdv_assignment>();
  r->chip_name = chip.substr(0, 255);
  asg_chpdv_fill_options(*r, add_auto);
  // A chip without any counted option gets no record, only its name in chips. Code that goes from
  // a listed name to its record must therefore expect find to return null. An existing record is
  // left as it is, not refreshed.
  if (r->option_count > 0 && model.find(chip) == nullptr) model.records.push_back(std::move(r));
  model.add_chip_name(chip);
}

void asg_chpdv_destroy_chip_assignment(const std::string& chip) {
  auto it = std::find_if(model.records.begin(), model.records.end(),
                         [&](const auto& r) { return asg_equal_nocase(r->chip_name, chip); });
  // Without a record this returns before the name is touched, so a chip known only by name stays
  // in chips. asg_chpdv_rename removes the name itself for that reason.
  if (it == model.records.end()) return;
  model.records.erase(it);
  model.remove_chip_name(chip);
}

void asg_chpdv_load_chips_from_acf() {
  // The group names are collected before any record is made, because making one can add DEVICE =
  // AUTO to the ACF, and the walk should not be under way while the store changes.
  std::vector<std::string> groups;
  char chip[256] = "";
  for (const void* r =
           hrw_asg_get_next_chip_group(nullptr, node(), ACF_FILE_ACF, 0, nullptr, chip, sizeof chip);
       r != nullptr; r = hrw_asg_get_next_chip_group(r, node(), ACF_FILE_ACF, 0, nullptr, chip, sizeof chip))
    groups.emplace_back(chip);
  for (const std::string& g : groups) asg_chpdv_create_chip_assignment(g, true);
  // An ACF without chip groups still yields one chip, named after the project, with DEVICE = AUTO.
  if (model.chips.empty() && !model.project_chip_name.empty())
    asg_chpdv_create_chip_assignment(model.project_chip_name, true);
  // With nothing selected, the first chip in name order becomes the selection. A selected chip
  // that the ACF did not list is added to the names without writing AUTO for it.
  const std::string sel = selected_chip();
  if (sel.empty())
    set_selected_chip(model.chips.empty() ? "" : model.chips.front());
  else if (model.chip_index(sel) < 0)
    asg_chpdv_create_chip_assignment(sel, false);
}

// --- Queries ------------------------------------------------------------------------------------

bool asg_chpdv_device_option_assignments_exist(const std::string& chip) {
  return model.find(chip) != nullptr;
}

// Returns a copied list, so callers can delete and add chip specs while they go through it. Each
// entry keeps the source and variable along with node and value, since
// asg_chpdv_convert_pin_assignments and asg_chpdv_delete_chip_from_acf need all of them to name
// the exact assignment to delete.
std::vector<PinAssignment> node_assignments(const std::string& chip, bool pins_only) {
  std::vector<PinAssignment> out;
  char node_name[ASG_NAME_SIZE] = "", value[ACF_TEXT_SIZE + 1] = "";
  int source = 0, variable = 0;
  for (const void* r = hrw_asg_get_next_chip_spec(nullptr, node(), ACF_FILE_ACF, 0, nullptr, chip.c_str(), 0,
                                                  nullptr, &source, node_name, sizeof node_name, nullptr, 0,
                                                  &variable, value, sizeof value);
       r != nullptr; r = hrw_asg_get_next_chip_spec(r, node(), ACF_FILE_ACF, 0, nullptr, chip.c_str(), 0,
                                                    nullptr, &source, node_name, sizeof node_name, nullptr, 0,
                                                    &variable, value, sizeof value)) {
    // Variables 45 to 49, both ends included, count as pin assignments; pins_only drops the
    // others.
    if (pins_only && (variable < 45 || variable > 49)) continue;
    out.push_back({node_name, value, source, variable});
  }
  return out;
}

bool asg_chpdv_plc_assignments_exist(const std::string& chip) {
  return !node_assignments(chip, false).empty();
}
bool asg_chpdv_pin_assignments_exist(const std::string& chip) {
  return !node_assignments(chip, true).empty();
}

// Uses the same marks that asg_chpdv_fill_options stores: -1 for the two user codes and 0 for the
// rest.
bool asg_chpdv_is_default(const chpdv_assignment& r, int index) {
  if (index == 12) return r.slates_user_code == -1;
  if (index == 13) return r.weave_user_code == -1;
  return r.option_value[static_cast<std::size_t>(index)] == 0;
}

std::string asg_chpdv_get_value_string(int index, const chpdv_assignment& r) {
  // User codes are shown as upper-case hexadecimal without leading zeros: 26 gives "1A". An unset
  // code would print as FFFFFFFF, so ask asg_chpdv_is_default first.
  if (index == 12 || index == 13) {
    char text[16];
    std::snprintf(text, sizeof text, "%X",
                  static_cast<unsigned>(index == 12 ? r.slates_user_code : r.weave_user_code));
    return text;
  }
  const char* text = hrw_b_val_get_value_string(r.option_value[static_cast<std::size_t>(index)]);
  return text != nullptr ? text : "";
}

bool asg_chpdv_legal_device(const std::string& device, const std::string& family) {
  // AUTO is legal under every family and needs no part table.
  if (asg_equal_nocase(device, "AUTO")) return true;
  part_info* table = nullptr;
  if (!ge_get_part_info_pointer(&table) || table == nullptr) return false;
  const int id = ge_mode_part_id_of_part_name(kLookup, device.c_str());
  // The id is tested before it is used as an index into the table. The part's family code is
  // compared with model.current_family, while the family argument only has to be a known name, so
  // both must stand for the same family when this is called.
  return id != 0 && ge_mode_family_of_family_name(kLookup, family.c_str()) != 0 &&
         table[id].family_code == model.current_family;
}

void asg_chpdv_check_for_illegal_devices() {
  // Stops at the first illegal device in chip name order and selects that chip, so one call shows
  // at most one message.
  for (chpdv_assignment* r : model.sorted_by_chip()) {
    if (asg_chpdv_legal_device(r->device_name, model.acf_family)) continue;
    asg_msg(kAsgIllegalDevice, r->device_name.c_str());
    set_selected_chip(r->chip_name);
    return;
  }
}

// --- Edits --------------------------------------------------------------------------------------

bool asg_chpdv_delete_device_option_from_acf(chpdv_assignment& r, int index) {
  const int variable = asg_chpdv_hrwe_variable_type[index];
  bool ok = true;
  // An option the ACF does not hold counts as deleted. When the store refuses, the result is false
  // and the record stays unchanged.
  if (has_option(r.chip_name, variable)) {
    asg_log_edits_to_acf(1, 0);
    ok = hrw_asg_delete_device_option(node(), ACF_FILE_ACF, 0, r.chip_name.c_str(), variable, nullptr) != 0;
  }
  if (ok) {
    --r.option_count;
    if (index == 0) r.family_name.clear();
  }
  return ok;
}

void asg_chpdv_convert_all_devices_to_family(const std::string& family) {
  asg_log_edits_to_acf(1, 0);
  for (auto& r : model.records) {
    if (r->family_name.empty() || asg_equal_nocase(r->family_name, family)) continue;
    // Read before the delete, since afterwards the ACF no longer has it; it is needed to put the
    // device back if AUTO is refused. Chips without a recorded family are skipped above.
    const std::string old = first_option_value(r->chip_name, kVarDevice);
    if (r->option_value[0] != 0)
      hrw_asg_delete_device_option(node(), ACF_FILE_ACF, 0, r->chip_name.c_str(), kVarDevice, nullptr);
    if (hrw_asg_add_device_option(node(), ACF_FILE_ACF, 1, r->chip_name.c_str(), kVarDevice, "AUTO") == 0) {
      report_refused("add", r->chip_name, kVarDevice, "AUTO");
      if (!old.empty())
        hrw_asg_add_device_option(node(), ACF_FILE_ACF, 1, r->chip_name.c_str(), kVarDevice, old.c_str());
    }
  }
}

// True means that the caller should stop, because chips of another family remain and the user did
// not agree to convert them. False means there was no conflict, or that the conversion to AUTO was
// carried out.
bool asg_chpdv_multiple_family_assignments(const std::string& family) {
  bool other = false;
  for (chpdv_assignment* r : model.sorted_by_chip())
    if (!r->family_name.empty() && !asg_equal_nocase(r->family_name, family)) other = true;
  if (!other) return false;
  if (asg_msg(kAsgOtherFamily) != MSG_ANSWER_OK) return true;
  asg_chpdv_convert_all_devices_to_family(family);
  return false;
}

// True means that the user was warned about unknown devices and did not answer OK; with none to
// report, no question is asked. AUTO and chips without a device are passed over.
bool asg_chpdv_non_compilable_devices() {
  std::string names;
  int counted = 0;
  for (chpdv_assignment* r : model.sorted_by_chip()) {
    if (r->device_name.empty() || asg_equal_nocase(r->device_name, "AUTO") ||
        ge_mode_part_id_of_part_name(kLookup, r->device_name.c_str()) != 0)
      continue;
    // At most five chips contribute to the message. The text is also held to 165 characters: with
    // 160 already used, a four-letter name would need 160 + 2 + 4 = 166 and is left out. A name
    // already found in the text is not repeated.
    if (++counted > 5) break;
    if (names.empty())
      names = r->device_name;
    else if (names.find(r->device_name) == std::string::npos &&
             names.size() + 2 + r->device_name.size() <= 165)
      names += ", " + r->device_name;
  }
  if (counted == 0) return false;
  return asg_msg(kAsgUnknownDevices, names.c_str()) != MSG_ANSWER_OK;
}

void asg_chpdv_convert_pin_assignments(const std::string& chip, const std::string& old_device,
                                       const std::string& new_device) {
  // A negative handle means that the device data could not be opened. Nothing is converted unless
  // both are open, but each one that did open is flushed at the end.
  const int from = ge_init_ddf(old_device.c_str());
  const int to = ge_init_ddf(new_device.c_str());
  if (from >= 0 && to >= 0) {
    for (const PinAssignment& a : node_assignments(chip, true)) {
      char pin[129] = "";
      // A pin without an equivalent on the new device keeps its old assignment.
      if (!ge_equivalent_pin_name(from, to, a.value.c_str(), pin, sizeof pin)) continue;
      asg_log_edits_to_acf(1, 0);
      // The old pin is deleted before the new one is added. If the delete is refused the add is
      // skipped, so the node does not end up with both pins; if the add is refused, the old pin is
      // put back.
      if (hrw_asg_delete_chip_spec(node(), ACF_FILE_ACF, a.source, a.node.c_str(), chip.c_str(), a.variable,
                                   a.value.c_str()) == 0) {
        report_refused("delete", chip, a.variable, a.value);
        continue;
      }
      if (hrw_asg_add_chip_spec(node(), ACF_FILE_ACF, a.source, a.node.c_str(), chip.c_str(), a.variable,
                                pin) == 0) {
        report_refused("add", chip, a.variable, pin);
        hrw_asg_add_chip_spec(node(), ACF_FILE_ACF, a.source, a.node.c_str(), chip.c_str(), a.variable,
                              a.value.c_str());
      }
    }
  }
  if (from >= 0) ge_flush_ddf(from);
  if (to >= 0) ge_flush_ddf(to);
}

// Decides whether a device change may go ahead, and converts the pins on the way if the user wants
// it. It reads the old device from the record, so it must run before the record is changed. A chip
// without pin assignments passes without a question.
bool asg_chpdv_check_pin_assignments(chpdv_assignment& r, const std::string& device) {
  if (!asg_chpdv_pin_assignments_exist(r.chip_name)) return true;
  const int old_type = ge_mode_generic_part_type(kLookup, r.device_name.c_str());
  const int new_type = ge_mode_generic_part_type(kLookup, device.c_str());
  // Two known devices of the same generic type can share pins. The user is then asked about
  // conversion only if the packages differ, and the change goes ahead whatever the answer. Unknown
  // types (0) and AUTO on either side lead to the question below, where anything but OK stops the
  // change.
  if (old_type != 0 && old_type == new_type && !asg_equal_nocase(r.device_name, "AUTO") &&
      !asg_equal_nocase(device, "AUTO")) {
    if (ge_mode_package_type(kLookup, r.device_name.c_str()) !=
            ge_mode_package_type(kLookup, device.c_str()) &&
        asg_msg(kAsgConvertPins) == MSG_ANSWER_YES)
      asg_chpdv_convert_pin_assignments(r.chip_name, r.device_name, device);
    return true;
  }
  if (asg_msg(kAsgPinsStay) == MSG_ANSWER_OK) return true;
  model.asg_last_add_ok = 0;
  return false;
}

void asg_chpdv_change_device_assignment(chpdv_assignment& r, const std::string& device) {
  // Changes the record only; asg_chpdv_change does the ACF edit, and sets option_value and the
  // count once the store has accepted it.
  r.device_name = device;
  r.family_name = selected_family();
}

bool asg_chpdv_add() {
  const std::string chip = selected_chip(), device = selected_device();
  asg_log_edits_to_acf(1, 0);
  if (hrw_asg_add_device_option(node(), ACF_FILE_ACF, 1, chip.c_str(), kVarDevice, device.c_str()) == 0) {
    report_refused("add", chip, kVarDevice, device);
    return false;
  }
  // The DEVICE just written is read back from the ACF into a new record, so AUTO is not needed.
  // Because an existing record is not refreshed, this suits chips that have no record yet; others
  // go through asg_chpdv_change.
  asg_chpdv_create_chip_assignment(chip, false);
  return true;
}

bool asg_chpdv_change() {
  const std::string chip = selected_chip(), device = selected_device();
  chpdv_assignment* r = model.find(chip);
  if (r == nullptr) {
    asg_internal_error(kUnit, "asg_chpdv_change");
    return false;
  }
  if (!asg_chpdv_check_pin_assignments(*r, device)) return false;
  // The old device, its flag and its family are saved before anything is deleted, because the way
  // back after a refused add needs them.
  const std::string old_device = first_option_value(chip, kVarDevice);
  const bool had_device = r->option_value[0] != 0;
  const std::string old_family = r->family_name;
  if (had_device) {
    asg_log_edits_to_acf(1, 0);
    if (has_option(chip, kVarDevice) &&
        hrw_asg_delete_device_option(node(), ACF_FILE_ACF, 0, chip.c_str(), kVarDevice, nullptr) == 0) {
      report_refused("delete", chip, kVarDevice, old_device);
      return false;
    }
  }
  asg_chpdv_change_device_assignment(*r, device);
  asg_log_edits_to_acf(1, 0);
  if (hrw_asg_add_device_option(node(), ACF_FILE_ACF, 1, chip.c_str(), kVarDevice, device.c_str()) == 0) {
    report_refused("add", chip, kVarDevice, device);
    // The old DEVICE comes back, in the store and in the record.
    if (!old_device.empty())
      hrw_asg_add_device_option(node(), ACF_FILE_ACF, 1, chip.c_str(), kVarDevice, old_device.c_str());
    r->device_name = old_device;
    r->family_name = old_family;
    return false;
  }
  r->option_value[0] = 1;
  // Only a chip that had no device gains an option; replacing one device by another leaves the
  // count alone.
  if (!had_device) ++r->option_count;
  return true;
}

void asg_chpdv_delete_chip_from_acf(const std::string& chip) {
  // Clears the ACF only: first the options that are set, then the chip's node assignments. The
  // record and the listed name stay until asg_chpdv_destroy_chip_assignment is called.
  if (chpdv_assignment* r = model.find(chip)) {
    for (int i = 0; i < kOptionCount; ++i)
      if (!asg_chpdv_is_default(*r, i)) asg_chpdv_delete_device_option_from_acf(*r, i);
  }
  for (const PinAssignment& a : node_assignments(chip, false)) {
    // A refused delete is reported and the loop goes on with the next assignment.
    asg_log_edits_to_acf(1, 0);
    if (hrw_asg_delete_chip_spec(node(), ACF_FILE_ACF, a.source, a.node.c_str(), chip.c_str(), a.variable,
                                 a.value.c_str()) == 0)
      report_refused("delete", chip, a.variable, a.value);
  }
}

void asg_chpdv_rename(const std::string& old_name, const std::string& new_name) {
  asg_chpdv_destroy_chip_assignment(old_name);
  // Needed for a chip without a record, whose name the call above leaves in the list; otherwise
  // the old name would stay beside the new one. If it is already gone, this does nothing.
  model.remove_chip_name(old_name);
  asg_chpdv_create_chip_assignment(new_name, false);
}

void asg_chpdv_save_variables_to_acf(const std::string& family, int maintain) {
  // Without a changed family or maintain setting flagged in the model, nothing is written or
  // logged.
  if (!model.acf_variables_changed) return;
  asg_log_edits_to_acf(1, 0);
  hrw_hnode_id hier = nullptr, hnode = nullptr;
  asg_set_n_get_hrw_ids(0, &hnode, &hier);
  // When no hierarchy is set for the dialog, the family change is applied to the project's tree.
  hrw_explicit_dev_family_change(hier != nullptr ? hier : hrw_get_project_tree_id(), family.c_str());
  asg_set_maintain_stable_synthesis_value(node(), maintain);
}

bool asg_chpdv_valid_chip_name(const std::string& name) {
  // The limit of 255 is the length at which records and the selection cut a chip name, so an
  // accepted name is kept whole.
  if (name.empty() || name.size() > 255) return false;
  // The unsigned type matters: isalnum is undefined for negative values, which a plain char above
  // 127 can have. "io-ctl_2" passes; "my.chip" fails on the dot.
  for (unsigned char c : name)
    if (!std::isalnum(c) && c != '~' && c != '/' && c != '-' && c != '_') return false;
  return true;
}

}  // namespace asg_chpdv
