// The chips of the Device dialog (asg_chpdv.cpp) and the dialog's window
// (asg_device.cpp): records, the rules and the edits that reach the ACF.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "msgw/msg_id.h"

namespace asg_chpdv {

inline constexpr const char* kUnit = "asgchpdv";
inline constexpr int kOptionCount = 28;
inline constexpr int kVarDevice = 56;

inline constexpr msg_id kAsgIllegalDevice = 0x535C000C;   // S-92-12: the device
inline constexpr msg_id kAsgBadChipName = 0x535C000D;     // S-92-13
inline constexpr msg_id kAsgChipExists = 0x535C000E;      // S-92-14: the name
inline constexpr msg_id kAsgDeviceNotLegal = 0x535C000F;  // S-92-15
inline constexpr msg_id kAsgNoChip = 0x535C0018;          // S-92-24
inline constexpr msg_id kAsgPinsStay = 0x515C0004;        // Q-92-4
inline constexpr msg_id kAsgDeleteChip = 0x515C0005;      // Q-92-5: the chip
inline constexpr msg_id kAsgOtherFamily = 0x515C0006;     // Q-92-6
inline constexpr msg_id kAsgConvertPins = 0x595C001B;     // Y-92-27
inline constexpr msg_id kAsgUnknownDevices = 0x435C001C;  // C-92-28: the devices

// The ACF variable and the list label of each device option index.
extern const int asg_chpdv_hrwe_variable_type[kOptionCount];
extern const char* const asg_option_strings[kOptionCount];

struct chpdv_assignment {
  std::string chip_name;
  std::string device_name;  // "" without DEVICE
  std::string family_name;  // the family selected when the record was made
  std::array<int, kOptionCount> option_value{};
  int first_line = -1;
  int option_count = 0;
  int slates_user_code = -1;
  int weave_user_code = -1;
};

struct PinAssignment {
  std::string node, value;
  int source = 0, variable = 0;
};

struct Model {
  std::vector<std::unique_ptr<chpdv_assignment>> records;
  std::vector<std::string> chips;  // every chip known, in natural name order
  std::string project_chip_name;
  std::string acf_family;
  int current_family = 0;
  int acf_maintain = 0;
  int acf_variables_changed = 0;
  int default_flag = 1;
  int asg_last_add_ok = 0;

  chpdv_assignment* find(const std::string& chip);
  int chip_index(const std::string& chip) const;
  std::vector<chpdv_assignment*> sorted_by_chip();
  std::vector<chpdv_assignment*> sorted_by_device();
  void add_chip_name(const std::string& chip);
  void remove_chip_name(const std::string& chip);
};
extern Model model;

std::string selected_chip();
std::string selected_device();
std::string selected_family();
void set_selected_chip(const std::string& chip);
void set_selected_device(const std::string& device);
void set_selected_family(const std::string& family);

void asg_chpdv_init_data();
void asg_chpdv_load_chips_from_acf();
void asg_chpdv_create_chip_assignment(const std::string& chip, bool add_auto);
void asg_chpdv_destroy_chip_assignment(const std::string& chip);
bool asg_chpdv_device_option_assignments_exist(const std::string& chip);
std::vector<PinAssignment> node_assignments(const std::string& chip, bool pins_only);
bool asg_chpdv_plc_assignments_exist(const std::string& chip);
bool asg_chpdv_pin_assignments_exist(const std::string& chip);
bool asg_chpdv_is_default(const chpdv_assignment& r, int index);
std::string asg_chpdv_get_value_string(int index, const chpdv_assignment& r);
bool asg_chpdv_legal_device(const std::string& device, const std::string& family);
void asg_chpdv_check_for_illegal_devices();
bool asg_chpdv_multiple_family_assignments(const std::string& family);
bool asg_chpdv_non_compilable_devices();
bool asg_chpdv_check_pin_assignments(chpdv_assignment& r, const std::string& device);
void asg_chpdv_change_device_assignment(chpdv_assignment& r, const std::string& device);
bool asg_chpdv_delete_device_option_from_acf(chpdv_assignment& r, int index);
void asg_chpdv_delete_chip_from_acf(const std::string& chip);
void asg_chpdv_save_variables_to_acf(const std::string& family, int maintain);
// The Add and Change edits with the selected chip and device; true when done.
bool asg_chpdv_add();
bool asg_chpdv_change();
// The model's part of a rename the ACF already holds.
void asg_chpdv_rename(const std::string& old_name, const std::string& new_name);
bool asg_chpdv_valid_chip_name(const std::string& name);

}  // namespace asg_chpdv
