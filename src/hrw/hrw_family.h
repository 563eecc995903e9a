// Device family of a project, its automatic devices, and chip names derived
// from the project name.
#pragma once

#include <string>
#include <vector>

// --- Chip names ---------------------------------------------------------------------

// prefix gets the first length characters of name and suffix the rest (all
// of name and nothing when length is not less than its length).
void hrw_split_up_name(const char* name, char* prefix, char* suffix, int length);
// The length-character rule (8 or 255) of the derivation test; 1 with
// prefix and suffix filled when chip is derived from project, else 0.
int hrw_split_up_truncated_chip_name(const char* chip, char* prefix, char* suffix, const char* project, int length);
// The whole derivation test: 1 with prefix and suffix when derived, else 0 with both empty.
int hrw_split_up_chip_name(const char* chip, char* prefix, char* suffix, const char* project);
int hrw_chip_name_is_derived_from_project(const char* chip, const char* project);
// The chip's name after the project old_project is renamed new_project; 1
// when derived, else 0 with new_chip a copy of chip.  new_chip holds 256 bytes.
int hrw_create_new_derived_chip_name(const char* old_project, const char* new_project, const char* chip,
                                     char* new_chip);

// --- Family and automatic devices --------------------------------------------------------

// The project's assignments and the part table as the family rules use
// them; the assignment layer fills it for a project.
struct hrw_family_store {
  void* context = nullptr;
  // DEVICE_FAMILY of the user's assignments ("" when unset).
  std::string (*get_family)(void* context) = nullptr;
  // Sets DEVICE_FAMILY and EXPLICIT_FAMILY ("1" or "0").
  void (*set_family)(void* context, const char* name, int explicit_family) = nullptr;
  // The DEVICE values of the chips, in store order.
  std::vector<std::string> (*user_devices)(void* context) = nullptr;
  // The AUTO_DEVICE part names.
  std::vector<std::string> (*auto_devices)(void* context) = nullptr;
  int (*delete_auto_device)(void* context, const char* part) = nullptr;  // 1 done
  int (*add_auto_device)(void* context, const char* part) = nullptr;     // 1 done
  // Part table: family code of a family name and of a part (0 unknown),
  // family name of a code, parts offered for automatic selection.
  int (*family_code)(const char* family) = nullptr;
  int (*family_of_part)(const char* part) = nullptr;
  std::string (*family_name)(int code) = nullptr;
  std::vector<std::string> (*selectable_parts)(int code) = nullptr;
};

// Sets the family (ini key FAMILY too) and cleans up the automatic devices
// with the family check; 0 and nothing changed for an invalid name.
int hrw_device_family_change(const hrw_family_store& store, const char* family_name, int explicit_family);
// Gives the project the family of the first user device of another family.
// The change it makes cleans up without a second check, so a project whose
// devices belong to two families switches once, and the user is told
// (S-95-9) that the family stays that of the first device.
int hrw_check_family_against_user_devices(const hrw_family_store& store);
// Drops automatic devices of other families and lists the family's
// selectable parts when none is left; 1, or 0 when a step failed.
int hrw_clean_up_auto_devices_in_user_acf(const hrw_family_store& store, int skip_check);
