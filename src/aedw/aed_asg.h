// The floorplan's assignments: which store a display shows (the current
// assignments or the last compilation), the chips of that store and their
// devices, loading a chip's location assignments into the object and name
// tables, and the edits (drop, paste, move, delete, demote, undo), each
// written to the store and its file at once, recorded for undo and
// announced with the assignment-change notice.  A write the store refuses
// changes nothing, records nothing and is reported (S 89 25).
#pragma once

#include "aedw/aed_model.h"
#include "acf/acf.h"

// Chip-section variables of the floorplan.
inline constexpr int AEDC_VAR_UNROUTED = 43;
inline constexpr int AEDC_VAR_ANY = 44;
inline constexpr int AEDC_VAR_PIN = 45;
inline constexpr int AEDC_VAR_INPUT_PIN = 46;
inline constexpr int AEDC_VAR_OUTPUT_PIN = 47;
inline constexpr int AEDC_VAR_BIDIR_PIN = 48;
inline constexpr int AEDC_VAR_IOC = 49;
inline constexpr int AEDC_VAR_LC = 50;
inline constexpr int AEDC_VAR_LAB = 51;
inline constexpr int AEDC_VAR_ROW = 52;
inline constexpr int AEDC_VAR_COLUMN = 53;
inline constexpr int AEDC_VAR_DEVICE = 56;
inline constexpr int AEDC_VAR_EC = 266;
inline constexpr int AEDC_VAR_EAB = 267;

// Set to 0 by an edit just before its notice: the first floorplan window
// that handles the notice sets it back to 1 and does not reload.
extern int aed_load_assignments;
// The display whose edit sent the pending notice (0 none): only that
// window skips the reload, every other one reloads.
extern int aed_edit_display;

// --- Assignment source (aedasg.cpp) ------------------------------------------------------

hrw_hnode_id aed_get_current_inode_id(int dsp_id);
int aed_get_current_acf_type(int dsp_id);

// --- Chips, devices and the load (aedasg.cpp) ------------------------------------------------

int aed_is_fit_available(const char* chip, int* incomplete);
// 1 and the next chip of the display's store (an empty buffer starts).
int aed_get_next_chip(int dsp_id, char* buffer, int size);
// 1 and the chip's device ("AUTO" when none); 0 for a device the part table lacks.
int aed_get_device_of_chip(int dsp_id, const char* chip, char* buffer, int size);
void aed_load_assignment_info(int dsp_id, const char* chip, int with_routing);
void aed_delete_assignment_info(int dsp_id);
// The variable and value that place a name on the object.
void aed_get_asgn_type_and_location(const AEDS_OBJECT* object, int* variable, char* value, int size);
// 1 when the described assignment is not also one of the last fit.
int aed_asg_is_assignment_moved(hrw_hnode_id node, const acf_assignment_info* info);
// 1 when the node has a location assignment (in the chip of the buffer, or
// any chip when it is empty), with its outside kind, bin kind, text and object.
int aed_get_asg_info(int dsp_id, const char* node, char* chip, int chip_size, int* kind, int* bin_kind,
                     char* text, int text_size, AEDS_OBJECT** object);
void aed_asg_get_assignment_loc_for_slatee_ioc(int dsp_id, const aed_name* name, char* buffer, int size);

// --- Edits (aedasged.cpp) -------------------------------------------------------------------

void aed_add_assignments(int dsp_id, AEDS_OBJECT* target);
void aed_add_assignment_by_name(int dsp_id, AEDS_OBJECT* target, int unrouted, std::int32_t direction,
                                const char* node);
void aed_move_assignments(int dsp_id, AEDS_OBJECT* target);
void aed_move_asgn(int dsp_id, AEDS_OBJECT* source, AEDS_OBJECT* target);
void aed_delete_assignments(int dsp_id);
void aed_delete_assignment_by_name(int dsp_id, AEDS_OBJECT* object, int ignored, std::int32_t direction,
                                   const char* node);
void aed_demote_assignments(int dsp_id, int bin_kind);
// Moves one name between objects in model and store (undo); no notice.
// With the undo entry of the edit being undone, the store gets back exactly
// what that edit took away.  0 when the store refused.
int aed_asg_update_acf(int dsp_id, aed_name* name, AEDS_OBJECT* old_object, AEDS_OBJECT* new_object,
                       const aed_undo_node* undone = nullptr);
// Sends the assignment-change notice of the floorplan (kind 6).
// The notice of an edit made in a display: that display alone skips the reload it causes.
void aed_send_assignment_change_notice(int dsp_id);

// --- Undo and delay prediction (aedundo.cpp, aeddelay.cpp) ---------------------------------

aed_undo_node* aed_undo_node_create(AEDS_OBJECT* previous_object, AEDS_OBJECT* new_object, aed_name* name);
void aed_undo_node_destroy(aed_undo_node** node);
void aed_undo_info_init(aed_undo_info* info);
void aed_undo_info_reset(aed_undo_info* info);
void aed_undo_info_destroy(aed_undo_info* info);
void aed_undo_info_add_node(aed_undo_info* info, AEDS_OBJECT* previous_object, AEDS_OBJECT* new_object,
                            aed_name* name);
int aed_undo_info_is_used(const aed_undo_info* info);
aed_undo_db* aed_undo_db_create();
void aed_undo_db_destroy(aed_undo_db** db);
aed_undo_info* aed_undo_db_get_current_undo_info(aed_undo_db* db);
void aed_undo_db_current_undo_info_add_node(aed_undo_db* db, AEDS_OBJECT* previous_object, AEDS_OBJECT* new_object,
                                            aed_name* name);
// Adds an entry that knows what its edit did to the store.
void aed_undo_db_current_undo_info_add_record(aed_undo_db* db, const aed_undo_node& entry);
void aed_undo_db_advance_undo_info(aed_undo_db* db);
void aed_undo_db_pop_undo_info(aed_undo_db* db);
int aed_undo_db_undo_available(const aed_undo_db* db);
void aed_undo_edit(int dsp_id);
void aed_find_last_edit(int dsp_id);
void aed_process_delay(int dsp_id, unsigned message);
void aed_delay_predict(int ignored);
void aed_delay_clear(int ignored);
