// The assignment API: one family of operations per kind of assignment, each
// a typed front over the assignment store, and the bulk operations and
// guards around them.
//
// add returns 1 when the assignment was added, 0 when it was refused (the
// refusal is reported to the user).  delete removes every assignment that
// agrees with the keys given (an empty key or variable 0 matches all).
// get_next returns the record after cursor (null to start) and fills the
// outputs given (null pointer or size 0 skips one); at the end every
// requested output is cleared and null is returned.
#pragma once

#include "hrw/hrw_project.h"

// --- Probes ------------------------------------------------------------------------------

int hrw_asg_add_probe(hrw_hnode_id node, int file_types, int source, const char* node_name, const char* probe);
int hrw_asg_delete_probe(hrw_hnode_id node, int file_types, int source, const char* node_name, const char* probe);
const void* hrw_asg_get_next_probe(const void* cursor, hrw_hnode_id node, int file_types, int source,
                                   const char* node_name, const char* probe, int* source_out, char* node_out,
                                   int node_size, char* probe_out, int probe_size);

// --- Cliques ------------------------------------------------------------------------------

// The variable argument is ignored: a clique member is always CLIQUE.
int hrw_asg_add_clique(hrw_hnode_id node, int file_types, int source, const char* node_name, int variable,
                       const char* clique);
int hrw_asg_delete_clique(hrw_hnode_id node, int file_types, int source, const char* node_name, int variable,
                          const char* clique);
const void* hrw_asg_get_next_clique(const void* cursor, hrw_hnode_id node, int file_types, int source,
                                    const char* node_name, int variable, const char* clique, int* source_out,
                                    char* node_out, int node_size, int* variable_out, char* clique_out,
                                    int clique_size);
const void* hrw_asg_get_next_clique_group(const void* cursor, hrw_hnode_id node, int file_types, int source,
                                          const char* clique, int* variable_out, char* clique_out, int clique_size);

// --- Connected pins ------------------------------------------------------------------------

int hrw_asg_add_connected_pin(hrw_hnode_id node, int file_types, int source, const char* node_name, int variable,
                              const char* group);
int hrw_asg_delete_connected_pin(hrw_hnode_id node, int file_types, int source, const char* node_name,
                                 int variable, const char* group);
const void* hrw_asg_get_next_connected_pin(const void* cursor, hrw_hnode_id node, int file_types, int source,
                                           const char* node_name, int variable, const char* group,
                                           int* source_out, char* node_out, int node_size, int* variable_out,
                                           char* group_out, int group_size);
const void* hrw_asg_get_next_connected_pin_group(const void* cursor, hrw_hnode_id node, int file_types,
                                                 int source, const char* group, char* group_out, int group_size);

// --- Logic options and style definitions ----------------------------------------------------

// style_flag clear: name is a node (LOGIC_OPTIONS); set: a style (DEFINE_LOGIC_SYNTHESIS_STYLE).
int hrw_asg_add_logic_option(hrw_hnode_id node, int file_types, int source, int style_flag, const char* name,
                             int variable, const char* value);
int hrw_asg_delete_logic_option(hrw_hnode_id node, int file_types, int source, int style_flag, const char* name,
                                int variable, const char* value);
const void* hrw_asg_get_next_logic_option(const void* cursor, hrw_hnode_id node, int file_types, int source,
                                          int style_flag, const char* name, int variable, const char* value,
                                          int* source_out, char* name_out, int name_size, int* variable_out,
                                          char* value_out, int value_size);
const void* hrw_asg_get_next_style_group(const void* cursor, hrw_hnode_id node, int file_types, int source,
                                         const char* style, char* style_out, int style_size);
// A style exists through its assignments alone: these change nothing and return 1.
int hrw_asg_add_style_group_name(hrw_hnode_id node, int file_types, int source, const char* style);
int hrw_asg_delete_style_group_name(hrw_hnode_id node, int file_types, int source, const char* style);

// --- Timing requirements --------------------------------------------------------------------

int hrw_asg_add_timing(hrw_hnode_id node, int file_types, int source, const char* node_name, int variable,
                       const char* value);
int hrw_asg_delete_timing(hrw_hnode_id node, int file_types, int source, const char* node_name, int variable,
                          const char* value);
const void* hrw_asg_get_next_timing(const void* cursor, hrw_hnode_id node, int file_types, int source,
                                    const char* node_name, int variable, const char* value, int* source_out,
                                    char* node_out, int node_size, int* variable_out, char* value_out,
                                    int value_size);

// --- Chip locations, chips and device options ------------------------------------------------

int hrw_asg_add_chip_spec(hrw_hnode_id node, int file_types, int source, const char* node_name, const char* chip,
                          int variable, const char* value);
int hrw_asg_delete_chip_spec(hrw_hnode_id node, int file_types, int source, const char* node_name,
                             const char* chip, int variable, const char* value);
const void* hrw_asg_get_next_chip_spec(const void* cursor, hrw_hnode_id node, int file_types, int source,
                                       const char* node_name, const char* chip, int variable, const char* value,
                                       int* source_out, char* node_out, int node_size, char* chip_out,
                                       int chip_size, int* variable_out, char* value_out, int value_size);
const void* hrw_asg_get_next_chip_group(const void* cursor, hrw_hnode_id node, int file_types, int source,
                                        const char* chip, char* chip_out, int chip_size);
int hrw_asg_add_device_option(hrw_hnode_id node, int file_types, int source, const char* chip, int variable,
                              const char* value);
int hrw_asg_delete_device_option(hrw_hnode_id node, int file_types, int source, const char* chip, int variable,
                                 const char* value);
const void* hrw_asg_get_next_device_option(const void* cursor, hrw_hnode_id node, int file_types, int source,
                                           const char* chip, int variable, const char* value, int* source_out,
                                           char* chip_out, int chip_size, int* variable_out, char* value_out,
                                           int value_size);
// Adds DEVICE = AUTO for a chip that has no DEVICE; 1 when it has one.
int hrw_asg_add_default_device_to_chip(hrw_hnode_id node, int file_types, int source, const char* chip);
// Moves every CHIP assignment of the kinds to the new chip name; 1 when there was one.
int hrw_asg_rename_chip_group(hrw_hnode_id node, int file_types, const char* old_chip, const char* new_chip);

// --- Automatic devices ------------------------------------------------------------------------

// count "-1" or empty stores the part alone.
int hrw_asg_add_auto_device(hrw_hnode_id node, int file_types, int source, const char* part, int variable,
                            const char* count);
int hrw_asg_delete_auto_device(hrw_hnode_id node, int file_types, int source, const char* part, int variable,
                               const char* count);
const void* hrw_asg_get_next_auto_device(const void* cursor, hrw_hnode_id node, int file_types, int source,
                                         const char* part, int variable, const char* count, int* source_out,
                                         char* part_out, int part_size, int* variable_out, char* count_out,
                                         int count_size);

// --- Queries and bulk operations ----------------------------------------------------------------

// The assignment type of a variable id (0 when unknown); the variable of a record (0 for none).
int hrw_asg_get_assignment_type(int variable);
int hrw_asg_get_variable_type(const void* record);
// Removes the kinds from every assignment of that source (0 or 1: any) whose
// node name the open, locked names database names_db does not hold;
// assignments without a node name stay.  1.
int hrw_asg_clear_obsolete_assignments(hrw_hnode_id node, int file_types, int source, int names_db);
// Clears the assignments of an assignment type 1..7; 0 for another kind.
int hrw_asg_clear_assignments(hrw_hnode_id node, int file_types, int source, int kind, int cells, int pins,
                              int all);
// Copies the last fit (kind 4) into the user's assignments (kind 1): kind 6
// the locations (pins and cells kept as the flags say, others become
// LOCATION = ANY), kind 7 the device options.  0 for another kind.
int hrw_asg_back_annotate(hrw_hnode_id node, int kind, int cells, int pins);
// incomplete (when given) is 0 only when the last fit placed every node of chip; returns 1.
int hrw_enable_fit_button(const char* chip, int* incomplete);

// --- Notification and guards ---------------------------------------------------------------------
// The shell answers the supervisor messages these send; the batch driver's
// receiver answers 0 (no editor windows, nothing edited as text).

// Tells the shell that assignments of an assignment type changed
// (QLSM_ISP_EDIT with the kind and hid): kinds 1, 2, 4, 5, 6 and 7; 1 when sent.
int hrw_asg_update_isp(hrw_hnode_id hid, int kind);
// 1 while the project's .acf is open in an editor with unsaved changes
// (QLSM_ACF_TEXT_EDIT); with warn set the shell also says so and shows that window.
int hrw_asg_is_text_edit(hrw_hnode_id hid, int warn);
// 1 when the .acf is edited as text or marked corrupt (asked in that order):
// tools change no assignment and no compilation starts while it is 1.
int hrw_asg_is_text_edit_or_corrupt(hrw_hnode_id hid, int warn, int ask);

// 1 when the node's .acf failed to read and may not be written over.  With
// ask set the user may agree to have it written anew (then 0); a batch run
// answers Cancel.  The compile driver asks this before a compilation and
// fails with exit status 1 while it is 1.
int hrw_asg_is_acf_corrupt(hrw_hnode_id hid, int ask);
// Reads the node's .acf again (after the user saved it as text) and tells the
// shell that locations changed; the read's result.
int hrw_asg_reread_acf(hrw_hnode_id hid, int* reread);

// --- Edit bracket --------------------------------------------------------------------------------
// While a file record is marked as being edited, a project change leaves the
// active project alone.  The end of the bracket sends no notification.

// Marks hid as the file record being edited; returns hid.
hrw_hnode_id hrw_asg_begin_edit(hrw_hnode_id hid);
// Clears the mark; returns hid.
hrw_hnode_id hrw_asg_end_edit(hrw_hnode_id hid);
// 1: assignments may always be edited through this interface.
int hrw_asg_is_edit(int flags);
