// Device family of a project, its automatic devices, saving the project's
// assignments, chip names derived from the project name, and the services
// every hierarchy module uses (display refresh, internal errors).
//
// A hid here is any file record of a node; the node's assignment store is
// the project's (hrw_b_ied_get_inode_id names the node).
#pragma once

#include "genlib/ge_part.h"
#include "hrw/hrw_project.h"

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
// 1 when some chip of the kinds is named after old_project and none after
// new_project.  When both occur the chips keep their names; with warn set
// and different project names the user is told (S-76-4).
int hrw_ok_to_rename_chips(hrw_hnode_id node, int file_types, const char* old_project, const char* new_project,
                           int warn);
// Renames the chips named after old_project after new_project when that is
// allowed; 1 when every rename succeeded, 0 when not allowed or one failed.
int hrw_acf_update_all_chip_group_names(hrw_hnode_id node, int file_types, const char* old_project,
                                        const char* new_project);

// --- Family ---------------------------------------------------------------------------------

// Sets DEVICE_FAMILY (and EXPLICIT_FAMILY "1" or "0") in the user's
// assignments and the ini key FAMILY, then cleans up the automatic devices
// with the family check.  An invalid family is an internal error and
// changes nothing (0).
int hrw_device_family_change(hrw_hnode_id hid, const char* family_name, int explicit_family);
// The user's choice of family: a valid name is set as explicit; 1, or 0.
int hrw_explicit_dev_family_change(hrw_hnode_id hid, const char* family_name);
// 1 when EXPLICIT_FAMILY of the user's assignments reads true.
int hrw_is_explicit_device_family(hrw_hnode_id hid);
// Gives the project the family of the first user device of another family.
// That change cleans up without a second check, so a project whose devices
// belong to two families switches once and the user is told (S-95-9) that
// the family stays that of the first device found.  1.
int hrw_check_family_against_user_devices(hrw_hnode_id node, hrw_hnode_id hid, const part_info* parts);
// The family code of the first part the user's assignments name, a chip's
// DEVICE before an AUTO_DEVICE; 0 when they name none the part table knows.
int hrw_family_of_named_parts(hrw_hnode_id node);

// --- Automatic devices ----------------------------------------------------------------------

// Drops automatic devices of other families and lists the family's
// selectable parts when none is left (after the family check unless
// skip_check); 1, or 0 when a step failed.
int hrw_clean_up_auto_devices_in_user_acf(hrw_hnode_id node, hrw_hnode_id hid, int skip_check);
// Replaces the automatic devices of the kinds by every selectable part of
// the family code; 1, or 0 when an add failed.
int hrw_asg_init_auto_device(hrw_hnode_id node, int family, int file_types);

// --- Saving -----------------------------------------------------------------------------------

// 1: the assignments never need a question before the project is saved.
int hrw_query_save_proj_assignments();
// Writes the current project's <design>.acf and makes the compiler's copy
// (kind 16) exactly the user's assignments (kind 1); returns x.
int hrw_save_project_assignments(int x);

// --- Services ----------------------------------------------------------------------------------

// Lays out and repaints the Hierarchy Display when one is open; a refresh
// asked for while one runs is ignored.
void hrw_update_display();
// The Hierarchy Display's refresh that hrw_update_display calls (null: none
// is open; the display module sets it at its init and clears it at exit).
void hrw_set_display_refresh(void (*refresh)());
// Internal error of the hierarchy modules: severities 1 to 5 are I-76-7 to
// I-76-11 with text; any other severity is reported as a severity-3 error.
void hrw_u_msgs_internal_error(int severity, const char* text);
// Formats into the module's one 4000-character buffer (overwritten by the next call).
const char* hrw_u_util_call_string(const char* format, ...) __attribute__((format(printf, 1, 2)));
