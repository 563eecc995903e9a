// The model behind the logic-option dialogs: option sets of nodes (the
// LOGIC_OPTIONS section) and of synthesis styles (one
// DEFINE_LOGIC_SYNTHESIS_STYLE section per style and family class), read
// from and written to the assignment file, the built-in styles, and the
// checks of style names.  A node set writes only the options that changed,
// and, for several selected nodes, only those the user changed; a style set
// is written whole.

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "asgw/asg_iloss.h"
#include "asgw/asg_internal.h"
#include "genlib/ge_part.h"
#include "genlib/ge_string.h"
#include "genlib/ge_style.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_asg_style.h"
#include "hrw/hrw_asg_values.h"
#include "hrw/hrw_query.h"

// Turns each logic option into an integer code held in four parallel groups: check boxes (0),
// advanced boxes (1), combo choices (2) and lengths (3). Most loops here walk group and index k,
// and variable_of, decode, none_of and text_of translate between such a pair, its ACF variable and
// its text. The shared state object holds the sets as read, the sets being edited (current) and
// the snapshot first shown, and saving works out its edits by comparing them. The built-in sets
// must therefore be loaded before defaults are taken, and node or style sets read before they are
// saved or deleted.
const int asg_iloss_check_box_to_hrwe[ASG_IL_CHECKS] = {22, 23, 24, 25, 188, 26, 27, 272, 273, 271, 274};
const int asg_iloss_adv_opt_to_hrwe[ASG_IL_ADVANCED_COUNT] = {28, 29, 30, 31, 32, 33, 34, 35, 36, 37};
const int asg_iloss_combo_box_to_hrwe[ASG_IL_CHOICES] = {21, 16, 18};
const int asg_iloss_edit_field_to_hrwe[ASG_IL_LENGTHS] = {17, 19};
const char* const asg_iloss_minimization_values[3] = {"Default", "Full", "Partial"};
const char* const asg_iloss_chain_values[4] = {"Auto", "Default", "Ignore", "Manual"};

namespace {

constexpr const char* kUnit = "asgiloss";
constexpr const char* kNew = "<new>";
constexpr const char* kStyleNames[3] = {"Normal", "Fast", "WYSIWYG"};
// These codes run parallel to kStyleNames and must stay consecutive from 17, because
// asg_iloss_set_current_to_default turns a code back into an array index by subtracting 17.
constexpr int kStyleTypes[3] = {17, 18, 19};
// The combo position that means not assigned, per combo: 0 for the first, 1 for the other two.
// asg_iloss_choice_text must give an empty text for exactly these positions, or an unassigned
// choice would be written to the file.
constexpr int kNotAssignedChoice[ASG_IL_CHOICES] = {0, 1, 1};

asg_iloss_state working;
bool asg_iloss_sys_default_options_loaded = false;
// Indexed by style, in kStyleNames order, and then by family class. This and the next two arrays
// hold usable values only after asg_iloss_load_sys_default_options has run.
ASG_ILOSS_OPTIONS asg_iloss_default_assignments[3][ASG_IL_CLASSES];
ASG_ILOSS_OPTIONS asg_iloss_new_default_assignments[ASG_IL_CLASSES];
ASG_ILOSS_OPTIONS asg_iloss_inactive_assignments[ASG_IL_CLASSES];

hrw_hnode_id project() { return asg_edited_node(); }

std::string keyword(int value_type) {
  char text[64] = "";
  hrw_acf_get_value_string(value_type, text, sizeof text);
  return text;
}

// Returns none for a null or empty text, but 0 for a text that does not start with a number. So
// "12ns" gives 12, "abc" gives 0 and "" gives none, which keeps a badly formed value distinct from
// an absent one.
int leading_number(const char* text, int none) {
  if (text == nullptr || text[0] == '\0') return none;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return end == text ? 0 : static_cast<int>(value);
}

// The not-assigned value of each group, for the write rule.
int none_of(int group, int k) {
  switch (group) {
    case 0:
    case 1: return 2;
    case 2: return kNotAssignedChoice[k];
    default: return -1;
  }
}

// The text written for a value; empty when it is not assigned.
std::string text_of(int group, int k, int value) {
  switch (group) {
    case 0:
    case 1: return value == 2 ? "" : asg_check_value_text(value);
    case 2: return asg_iloss_choice_text(k, value);
    default: return value < 0 ? "" : std::to_string(value);
  }
}

int variable_of(int group, int k) {
  switch (group) {
    case 0: return asg_iloss_check_box_to_hrwe[k];
    case 1: return asg_iloss_adv_opt_to_hrwe[k];
    case 2: return asg_iloss_combo_box_to_hrwe[k];
    default: return asg_iloss_edit_field_to_hrwe[k];
  }
}

int group_size(int group) {
  static constexpr int kSizes[4] = {ASG_IL_CHECKS, ASG_IL_ADVANCED_COUNT, ASG_IL_CHOICES, ASG_IL_LENGTHS};
  return kSizes[group];
}

// Returns a reference into the set, so the same loops over group and k can both read and fill it.
// The caller keeps k below group_size(group); nothing is checked here.
int& value_in(ASG_ILOSS_OPTIONS& set, int group, int k) {
  switch (group) {
    case 0: return set.check[static_cast<std::size_t>(k)];
    case 1: return set.adv[static_cast<std::size_t>(k)];
    case 2: return set.choice[static_cast<std::size_t>(k)];
    default: return set.length[static_cast<std::size_t>(k)];
  }
}
// The cast only selects the other overload. The result is returned by value, so nothing is written
// through the const set.
int value_in(const ASG_ILOSS_OPTIONS& set, int group, int k) {
  return value_in(const_cast<ASG_ILOSS_OPTIONS&>(set), group, k);
}

// A value read from its ACF text (empty: not assigned).
int decode(int group, int k, const char* text) {
  if (group == 3) return leading_number(text, -1);
  if (text == nullptr || text[0] == '\0') return none_of(group, k);
  const int type = hrw_string_to_value_type(text);
  if (group == 2) return asg_iloss_hrwe_value_type_to_combo_box_location(k, type);
  return asg_hrwe_value_type_to_asgt_check_value(type);
}

// The groups argument is a bit mask, so a caller can reset or load one part of a set and leave the
// rest as it was. Name and family class are not copied, so a current set does not take over the
// identity of its source.
void copy_groups(const ASG_ILOSS_OPTIONS& from, ASG_ILOSS_OPTIONS& to, int groups) {
  if (groups & ASG_IL_GROUP_CHECKS) to.check = from.check;
  if (groups & ASG_IL_GROUP_ADVANCED) to.adv = from.adv;
  if (groups & ASG_IL_GROUP_CHOICES) to.choice = from.choice;
  if (groups & ASG_IL_GROUP_LENGTHS) to.length = from.length;
}

}  // namespace

asg_iloss_state& asg_iloss() { return working; }

ASG_ILOSS_OPTIONS asg_iloss_unassigned() {
  ASG_ILOSS_OPTIONS set;
  set.check.fill(2);
  set.adv.fill(2);
  for (int k = 0; k < ASG_IL_CHOICES; ++k) set.choice[static_cast<std::size_t>(k)] = kNotAssignedChoice[k];
  set.length.fill(-1);
  return set;
}

// For combo 0, types 2 and 8 both select position 1, type 9 selects 2 and the rest select 0. For
// the other two, types 2 and 11 select 0, 13 selects 2, 12 selects 3 and the rest select 1.
// Unknown types thus fall back to the not-assigned position; only a bad combo number is an
// internal error.
int asg_iloss_hrwe_value_type_to_combo_box_location(int group, int type) {
  if (group == 0) return type == 2 || type == 8 ? 1 : type == 9 ? 2 : 0;
  if (group == 1 || group == 2) return type == 2 || type == 11 ? 0 : type == 12 ? 3 : type == 13 ? 2 : 1;
  asg_internal_error(kUnit, "asg_iloss_hrwe_value_type_to_combo_box_location");
  return -1;
}

std::string asg_iloss_choice_text(int group, int position) {
  if (group == 0) return position == 1 ? keyword(8) : position == 2 ? keyword(9) : "";
  // Indexed by combo position, the reverse of the mapping above: position 3 gives type 12, which
  // reads back as 3. The 0 at position 1 marks the choice that has no keyword, so it yields an
  // empty text and is not written.
  static constexpr int kChain[4] = {11, 0, 13, 12};
  return position >= 0 && position <= 3 && kChain[position] != 0 ? keyword(kChain[position]) : "";
}

// --- Built-in sets -------------------------------------------------------------------------------

void asg_iloss_load_sys_default_options_from_hrw(int style, ASG_ILOSS_OPTIONS* set) {
  for (int group = 0; group < 4; ++group)
    for (int k = 0; k < group_size(group); ++k) {
      const int type = hrw_b_pdef_get_logic_spec(style, set->family_class, variable_of(group, k));
      int& value = value_in(*set, group, k);
      // Each group has its own coding of the type. For a length, type 0 means no value and becomes
      // -1; any other type is turned into its keyword, whose leading digits are the number.
      if (group == 0 || group == 1) value = asg_hrwe_value_type_to_asgt_check_value(type);
      else if (group == 2) value = asg_iloss_hrwe_value_type_to_combo_box_location(k, type);
      else value = type == 0 ? -1 : leading_number(keyword(type).c_str(), 0);
    }
}

void asg_iloss_load_sys_default_options() {
  // The tables are filled once per run, so later calls cost nothing and references handed out by
  // the getters below keep their contents.
  if (asg_iloss_sys_default_options_loaded) return;
  for (int c = 0; c < ASG_IL_CLASSES; ++c) {
    for (int s = 0; s < 3; ++s) {
      ASG_ILOSS_OPTIONS& set = asg_iloss_default_assignments[s][c];
      set.name = kStyleNames[s];
      set.family_class = c;
      asg_iloss_load_sys_default_options_from_hrw(kStyleTypes[s], &set);
    }
    asg_iloss_new_default_assignments[c].family_class = c;
    // A new style starts from the same values as style code 17, Normal, but is kept as a separate
    // set to which no style name is given here.
    asg_iloss_load_sys_default_options_from_hrw(17, &asg_iloss_new_default_assignments[c]);
    asg_iloss_inactive_assignments[c].family_class = c;
    asg_iloss_load_sys_default_options_from_hrw(22, &asg_iloss_inactive_assignments[c]);
  }
  asg_iloss_sys_default_options_loaded = true;
}

const ASG_ILOSS_OPTIONS& asg_iloss_default_set(int style_index, int family_class) {
  return asg_iloss_default_assignments[style_index][family_class];
}
const ASG_ILOSS_OPTIONS& asg_iloss_new_default_set(int family_class) { return asg_iloss_new_default_assignments[family_class]; }
const ASG_ILOSS_OPTIONS& asg_iloss_inactive_set(int family_class) { return asg_iloss_inactive_assignments[family_class]; }

// Counts "<new>" as built in, unlike asg_iloss_get_hrwe_val_from_ovanti_style_name, which returns
// 0 for it. Code that needs an index into the built-in sets must use the other function.
int asg_iloss_is_ovanti_style_name(const std::string& name) {
  if (asg_equal_nocase(name, kNew)) return 1;
  for (const char* s : kStyleNames)
    if (asg_equal_nocase(name, s)) return 1;
  return 0;
}

int asg_iloss_get_hrwe_val_from_ovanti_style_name(const std::string& name) {
  for (int s = 0; s < 3; ++s)
    if (asg_equal_nocase(name, kStyleNames[s])) return kStyleTypes[s];
  return 0;
}

// --- Reading ------------------------------------------------------------------------------------------

void asg_iloss_load_options_from_acf(int of_style, ASG_ILOSS_OPTIONS* set) {
  if (set->name.empty()) {
    asg_internal_error(kUnit, "asg_iloss_load_options_from_acf");
    return;
  }
  for (int group = 0; group < 4; ++group)
    for (int k = 0; k < group_size(group); ++k) {
      // The key is rebuilt for each option and only borrows the characters of set->name, so the
      // name must not change while the lookup runs. A style is addressed through the section id, a
      // node through the node name.
      acf_assignment_info key{};
      key.file_types = ACF_FILE_ACF;
      key.section_type = of_style ? 20 : 10;
      if (of_style) key.section_id = set->name.c_str();
      else key.node_name = set->name.c_str();
      key.variable = variable_of(group, k);
      const void* r = acf_get_next_assignment(project(), &key);
      acf_assignment_info found{};
      if (r != nullptr) acf_get_record_info(r, &found);
      value_in(*set, group, k) = decode(group, k, r != nullptr ? found.value : nullptr);
    }
}

void asg_iloss_set_current_to_assignment_values(const ASG_ILOSS_OPTIONS& set, int family_class, int groups) {
  copy_groups(set, working.current[static_cast<std::size_t>(family_class)], groups);
}

// For nodes the default is not assigned. For a built-in style it is the built-in set, for "<new>"
// the new-style set, and for a user's style the values last read into style_sets, so there it
// works as an undo.
void asg_iloss_set_current_to_default(int of_style, int family_class, int groups) {
  const std::size_t c = static_cast<std::size_t>(family_class);
  if (!of_style) {
    copy_groups(asg_iloss_unassigned(), working.current[c], groups);
    return;
  }
  const int builtin = asg_iloss_get_hrwe_val_from_ovanti_style_name(working.current_style);
  // Subtracting 17 turns the code into the style index: "Fast" gives 18 and so index 1.
  if (builtin != 0) copy_groups(asg_iloss_default_assignments[builtin - 17][c], working.current[c], groups);
  else if (asg_equal_nocase(working.current_style, kNew)) copy_groups(asg_iloss_new_default_assignments[c], working.current[c], groups);
  else copy_groups(working.style_sets[c], working.current[c], groups);
}

void asg_iloss_init_family_info() {
  char family[64] = "";
  hrw_acf_get_variable(project(), ACF_FILE_ACF, 0, 91, nullptr, family, sizeof family);
  // With no family in the project, "LOOM" is looked up, so a new project still gets a class.
  const int code = ge_mode_family_of_family_name(10, family[0] != '\0' ? family : "LOOM");
  // An unknown family is taken as the look-up-table class.
  working.current_class = code == 0 ? 3 : ge_ss_family_from_partinfo(code);
}

bool asg_iloss_create_all_individual_assignments() {
  working.individual.clear();
  const std::vector<std::string> names = asg_unique_selected_names();
  if (names.empty()) {
    asg_internal_error(kUnit, "asg_iloss_create_all_individual_assignments");
    return false;
  }
  for (const std::string& name : names) {
    ASG_ILOSS_OPTIONS set;
    set.name = name;
    set.family_class = working.current_class;
    asg_iloss_load_options_from_acf(0, &set);
    // Inserting in front reverses the selection order: names a, b, c are stored as c, b, a, and
    // the head used for comparison is c.
    working.individual.insert(working.individual.begin(), set);
  }
  const ASG_ILOSS_OPTIONS& head = working.individual.front();
  bool agree = true;
  for (const ASG_ILOSS_OPTIONS& set : working.individual)
    agree = agree && set.check == head.check && set.adv == head.adv && set.choice == head.choice;
  // If the sets fail the test above, editing starts from not assigned, so that one node's values
  // are not shown as if they held for the whole selection.
  if (agree) asg_iloss_set_current_to_assignment_values(head, working.current_class, ASG_IL_GROUP_ALL);
  else asg_iloss_set_current_to_default(0, working.current_class, ASG_IL_GROUP_ALL);
  // This snapshot must be taken after current is filled. When several nodes are saved, a value
  // still equal to it counts as untouched by the user and is left alone in each node.
  working.shown = working.current[static_cast<std::size_t>(working.current_class)];
  return true;
}

std::string asg_iloss_get_full_style_name(const char* short_name) {
  const std::string style = asg_equal_nocase(working.current_style, kNew) ? keyword(20) : working.current_style;
  return style + "." + short_name;
}

// Fills style_sets for every family class, from the new-style defaults for "<new>" and from the
// file otherwise. With set_current 0 the values being edited are kept, which lets the caller
// compare them with the stored ones.
void asg_iloss_create_style_assignments(int set_current) {
  for (int c = 0; c < ASG_IL_CLASSES; ++c) {
    ASG_ILOSS_OPTIONS& set = working.style_sets[static_cast<std::size_t>(c)];
    if (asg_equal_nocase(working.current_style, kNew)) {
      set = asg_iloss_new_default_assignments[c];
    } else {
      set.name = asg_iloss_get_full_style_name(ge_ss_short_family_name(c));
      set.family_class = c;
      asg_iloss_load_options_from_acf(1, &set);
    }
    if (set_current) asg_iloss_set_current_to_assignment_values(set, c, ASG_IL_GROUP_ALL);
  }
}

bool asg_iloss_style_changed() {
  for (int c = 0; c < ASG_IL_CLASSES; ++c) {
    const ASG_ILOSS_OPTIONS& cur = working.current[static_cast<std::size_t>(c)];
    const ASG_ILOSS_OPTIONS& set = working.style_sets[static_cast<std::size_t>(c)];
    for (int k = 0; k < 6; ++k)
      if (cur.check[static_cast<std::size_t>(k)] != set.check[static_cast<std::size_t>(k)]) return true;
    if (cur.adv != set.adv || cur.choice != set.choice || cur.length != set.length) return true;
  }
  return false;
}

void asg_iloss_set_up_styles_list() {
  working.style_list.clear();
  char full[1100];
  // Each record returned is passed back in to get the next one, and a null record ends the walk.
  for (const void* g = nullptr; (g = hrw_asg_get_next_style_group(g, project(), 1, 0, "", full, sizeof full));) {
    if (std::strchr(full, '.') == nullptr) continue;
    char style[1100], family[1100];
    asg_set_n_get_full_style_name(0, family, style, full);
    // A style has one group per family class, so its name turns up repeatedly. Testing the list
    // built so far keeps one entry per style, with case ignored.
    if (!asg_iloss_style_exists(style) && !asg_is_hidden_style(style)) working.style_list.emplace_back(style);
  }
}

bool asg_iloss_style_exists(const std::string& name) {
  for (const std::string& s : working.style_list)
    if (asg_equal_nocase(s, name)) return true;
  return false;
}

// --- Checking and writing -------------------------------------------------------------------------

bool asg_iloss_legal_style_name(const std::string& name, bool deleting) {
  static constexpr const char* kIllegal[3] = {"<none>", "<new>", "**--Multiple Items--**"};
  bool legal = true;
  if (name.find('.') != std::string::npos) {
    asg_msg(kAsgBadStyleName);
    legal = false;
  }
  bool reserved = false;
  for (const char* n : kIllegal) reserved = reserved || asg_equal_nocase(name, n);
  if (legal && reserved) {
    asg_msg(kAsgBadStyleName);
    legal = false;
  } else if (!reserved && (asg_is_hidden_style(name.c_str()) || !hrw_is_valid_port_name(name.c_str()))) {
    asg_msg(kAsgIllegalStyleName, name.c_str());
    legal = false;
  }
  // Only deletion is refused for built-in styles; the same name passes this test when saving.
  if (deleting && legal && asg_iloss_is_ovanti_style_name(name)) {
    asg_msg(kAsgBuiltInStyle, name.c_str());
    legal = false;
  }
  if (!legal || !asg_iloss_style_exists(name)) return legal;
  if (deleting) return asg_msg(kAsgDeleteStyle, name.c_str()) == MSG_ANSWER_YES;
  return asg_msg(kAsgReplaceStyle, name.c_str()) == MSG_ANSWER_OK;
}

// Returns 1 when there is no such option, since nothing needs deleting, and 0 when the record
// found belongs to another variable or name or when the edit fails. Both kinds of failure are
// reported here, so the caller need not do so.
int asg_iloss_acf_delete_option(const std::string& name, int of_style, int variable) {
  int source = 0, found_variable = 0;
  char found_name[ASG_NAME_SIZE] = "", value[256] = "";
  if (hrw_asg_get_next_logic_option(nullptr, project(), 1, 0, of_style, name.c_str(), variable, "", &source, found_name,
                                    sizeof found_name, &found_variable, value, sizeof value) == nullptr)
    return 1;
  if (found_variable != variable || strcasecmp(found_name, name.c_str()) != 0) {
    asg_msg(kAsgSkipped, asg_assignment_text(found_variable, value).c_str(), found_name);
    return 0;
  }
  asg_log_edits_to_acf(1, 4);
  // The source and value passed on are those the lookup reported, so the delete names the very
  // assignment that was found.
  const int ok = hrw_asg_delete_logic_option(project(), 1, source, of_style, name.c_str(), variable, value);
  if (!ok) asg_report_not_completed(0, "delete", asg_assignment_text(variable, value).c_str(), name.c_str());
  return ok;
}

// Returns whether any edit was attempted, not whether it succeeded; failures are reported one by
// one. With save 0 it only deletes.
bool asg_iloss_save_delete_all_options_to_acf(int save, const ASG_ILOSS_OPTIONS& set, int of_style) {
  const ASG_ILOSS_OPTIONS& cur = working.current[static_cast<std::size_t>(set.family_class)];
  const bool several = !of_style && working.individual.size() > 1;
  bool touched = false;
  for (int group = 0; group < 4; ++group)
    for (int k = 0; k < group_size(group); ++k) {
      const int now = value_in(cur, group, k), old = value_in(set, group, k), none = none_of(group, k);
      // A node option equal to its stored value needs no edit. Styles skip this test because all
      // their options are rewritten.
      if (!of_style && save && now == old) continue;
      // For several nodes only what the user changed is written.
      if (several && save && now == value_in(working.shown, group, k)) continue;
      touched = true;
      asg_log_edits_to_acf(1, 4);
      // The old assignment goes before the new one is added, so a changed option is not left with
      // two. For a node's check box, 1 to 0 deletes and then adds OFF, 2 to 1 only adds ON, and 1
      // to 2 only deletes.
      if (of_style || old != none) asg_iloss_acf_delete_option(set.name, of_style, variable_of(group, k));
      if (!save || now == none) continue;
      const std::string text = text_of(group, k, now);
      if (!hrw_asg_add_logic_option(project(), 1, 1, of_style, set.name.c_str(), variable_of(group, k), text.c_str()))
        asg_report_not_completed(0, "add", asg_assignment_text(variable_of(group, k), text.c_str()).c_str(),
                                 set.name.c_str());
    }
  return touched;
}

bool asg_iloss_save_style_to_acf() {
  bool written = false;
  // The call stands before || written on purpose: the other way round, the first class that wrote
  // something would stop the remaining classes from being saved.
  for (const ASG_ILOSS_OPTIONS& set : working.style_sets) written = asg_iloss_save_delete_all_options_to_acf(1, set, 1) || written;
  return written;
}

int asg_iloss_add_style_name_to_acf() {
  // Relies on style_list, which this function does not update, to tell whether the group names are
  // already in the file.
  if (asg_iloss_style_exists(working.current_style)) return 1;
  asg_log_edits_to_acf(1, 4);
  for (int c = 0; c < ASG_IL_CLASSES; ++c)
    hrw_asg_add_style_group_name(project(), 1, 1, asg_iloss_get_full_style_name(ge_ss_short_family_name(c)).c_str());
  return 1;
}

// Needs style_sets filled for the style, since their names select what is deleted. In each class
// the options go first and then the group name.
void asg_iloss_delete_style() {
  for (int c = 0; c < ASG_IL_CLASSES; ++c) {
    asg_iloss_set_current_to_default(1, c, ASG_IL_GROUP_ALL);
    asg_iloss_save_delete_all_options_to_acf(0, working.style_sets[static_cast<std::size_t>(c)], 1);
    hrw_asg_delete_style_group_name(project(), 1, 1, working.style_sets[static_cast<std::size_t>(c)].name.c_str());
  }
  // If the project was using the deleted style, it is switched to NORMAL so that it does not go on
  // naming a style that is gone.
  if (asg_equal_nocase(working.current_style, working.acf_style)) {
    asg_log_edits_to_acf(1, 4);
    hrw_acf_set_variable(project(), ACF_FILE_ACF, 1, 90, "NORMAL");
  }
}
