// Logic option sets and synthesis styles (asg_iloss_model.cpp): the 26
// logic options of the Individual Logic Options, Advanced Options, Define
// Synthesis Style and Save Style As dialogs (asg_iloss_dlg.cpp), their
// encodings in the dialogs and in the assignment file, the four family
// classes a style holds values for, the built-in styles, and reading,
// writing, checking, saving and deleting option sets.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "hrw/hrw_project.h"

inline constexpr int ASG_IL_CHECKS = 11;
inline constexpr int ASG_IL_ADVANCED_COUNT = 10;
inline constexpr int ASG_IL_CHOICES = 3;
inline constexpr int ASG_IL_LENGTHS = 2;
inline constexpr int ASG_IL_CLASSES = 4;

// Groups of an option set, as flags of the copy operations.
inline constexpr int ASG_IL_GROUP_CHECKS = 1;
inline constexpr int ASG_IL_GROUP_ADVANCED = 2;
inline constexpr int ASG_IL_GROUP_CHOICES = 4;
inline constexpr int ASG_IL_GROUP_LENGTHS = 8;
inline constexpr int ASG_IL_GROUP_ALL = 15;

extern const int asg_iloss_check_box_to_hrwe[ASG_IL_CHECKS];
extern const int asg_iloss_adv_opt_to_hrwe[ASG_IL_ADVANCED_COUNT];
extern const int asg_iloss_combo_box_to_hrwe[ASG_IL_CHOICES];
extern const int asg_iloss_edit_field_to_hrwe[ASG_IL_LENGTHS];
extern const char* const asg_iloss_minimization_values[3];
extern const char* const asg_iloss_chain_values[4];

// One option set: a node's or a style's values for one family class.
struct ASG_ILOSS_OPTIONS {
  std::string name;  // the full node name, or the full style name
  int family_class = 0;
  std::array<int, ASG_IL_CHECKS> check{};       // check states: 0 off, 1 on, 2 not assigned, 3 TRI
  std::array<int, ASG_IL_ADVANCED_COUNT> adv{};
  std::array<int, ASG_IL_CHOICES> choice{};     // entry positions
  std::array<int, ASG_IL_LENGTHS> length{};     // -1 not assigned
};

// The not-assigned set (check states 2, choices at Default, lengths -1).
ASG_ILOSS_OPTIONS asg_iloss_unassigned();
// The position of a value type in a choice's list (group 0 minimization, 1
// and 2 the chains); the ACF text of a position.
int asg_iloss_hrwe_value_type_to_combo_box_location(int group, int value_type);
std::string asg_iloss_choice_text(int group, int position);

// --- Working state (one run of the dialogs) ---------------------------------------------------

struct asg_iloss_state {
  std::array<ASG_ILOSS_OPTIONS, ASG_IL_CLASSES> current;  // the values the dialogs show, per class
  int current_class = 3;
  std::string current_style = "<new>";
  std::array<ASG_ILOSS_OPTIONS, ASG_IL_CLASSES> style_sets;  // the current style as stored
  std::vector<ASG_ILOSS_OPTIONS> individual;                 // the sets of the selected nodes, last first
  // The current row as shown when the Individual Logic Options dialog opened:
  // an option the user left as shown is not written.
  ASG_ILOSS_OPTIONS shown;
  std::vector<std::string> style_list;  // the style names the define dialog offers
  std::string acf_style;                // the project's STYLE when the define dialog opened
  int parent_is_define_style = 0;
};
asg_iloss_state& asg_iloss();

// --- Built-in sets ---------------------------------------------------------------------------

// Built once per run: Normal, Fast and WYSIWYG per class, the new-style and
// control-enable sets, the individual defaults.
void asg_iloss_load_sys_default_options();
void asg_iloss_load_sys_default_options_from_hrw(int predefined_style, ASG_ILOSS_OPTIONS* set);
const ASG_ILOSS_OPTIONS& asg_iloss_default_set(int style_index, int family_class);  // 0 Normal, 1 Fast, 2 WYSIWYG
const ASG_ILOSS_OPTIONS& asg_iloss_new_default_set(int family_class);
const ASG_ILOSS_OPTIONS& asg_iloss_inactive_set(int family_class);
int asg_iloss_is_ovanti_style_name(const std::string& name);
int asg_iloss_get_hrwe_val_from_ovanti_style_name(const std::string& name);

// --- Reading ----------------------------------------------------------------------------------

void asg_iloss_load_options_from_acf(int of_style, ASG_ILOSS_OPTIONS* set);
void asg_iloss_set_current_to_assignment_values(const ASG_ILOSS_OPTIONS& set, int family_class, int groups);
void asg_iloss_set_current_to_default(int of_style, int family_class, int groups);
void asg_iloss_init_family_info();
// The sets of the selected names and the current row; false without names.
bool asg_iloss_create_all_individual_assignments();
std::string asg_iloss_get_full_style_name(const char* short_name);
void asg_iloss_create_style_assignments(int set_current);
bool asg_iloss_style_changed();
void asg_iloss_set_up_styles_list();
bool asg_iloss_style_exists(const std::string& name);

// --- Checking and writing ----------------------------------------------------------------------

// The style-name check with its questions; true when the name may be used.
bool asg_iloss_legal_style_name(const std::string& name, bool deleting);
int asg_iloss_acf_delete_option(const std::string& name, int of_style, int variable);
// Writes (save) or deletes a set for its class; true when an option was touched.
bool asg_iloss_save_delete_all_options_to_acf(int save, const ASG_ILOSS_OPTIONS& set, int of_style);
bool asg_iloss_save_style_to_acf();
int asg_iloss_add_style_name_to_acf();
// Deletes the current style of every class (the name already checked).
void asg_iloss_delete_style();
