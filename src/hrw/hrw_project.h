// The project's hierarchy node and the assignment-store calls that the
// general library's project settings use.  This is a small stand-in for the
// project hierarchy and assignment modules: it keeps one in-memory assignment
// store per node and knows a few ACF variables by keyword.
#pragma once

#include <cstdint>

// A hierarchy node; null when no project is loaded.
struct hrw_hnode;
using hrw_hnode_id = hrw_hnode*;

// The 13-word assignment descriptor of the acf_ calls.  The caller leaves
// every word it does not use zero.
struct acf_assignment_info {
  const void* cursor;           // 0: last assignment found; null to start a search
  std::intptr_t file_kind;      // 1: ACF file kind (1 = the user's assignment file)
  std::intptr_t section_type;   // 2: section type 1 to 21
  const char* section_id;       // 3: section identifier text
  const char* node_name;        // 4: node name (null for settings of the project itself)
  std::intptr_t variable;       // 5: ACF variable id
  std::intptr_t next;           // 6: the record's next word
  const char* value;            // 7: value text
  std::intptr_t source;         // 8: the assignment's source
  std::intptr_t reserved[4];    // 9-12
};
static_assert(sizeof(acf_assignment_info) == 13 * sizeof(void*));

// --- The project ------------------------------------------------------------------

// The current project's top instance node, owner of its assignment store; null
// when no project is loaded.
hrw_hnode_id hrw_get_project_hnode_id();

// --- ACF variables ------------------------------------------------------------------

// Variable id of keyword (or its older alternative keyword when flag2); 0 when
// none.  With flag set only variables of assignment type 0 count.
int acf_sem_get_variable_type(int section_type, const char* section_identifier, const char* keyword,
                              const char* value, int flag, int flag2);
// Section type (1 to 21) of a variable; 0 for an unknown id.
int acf_sem_get_variable_section_type(int variable_id);
// Copies the variable's name into buffer (size bytes); returns variable.
int hrw_acf_get_variable_name(int variable, char* buffer, int size);

// --- Assignment store -------------------------------------------------------------------

// The next assignment of node's store after info->cursor that matches info; null when none.
const void* acf_get_next_assignment(hrw_hnode_id node, acf_assignment_info* info);
// Unpacks record into info; 1, or 0 for a null record or info.
int acf_get_record_info(const void* record, acf_assignment_info* info);
// Adds (or replaces) the assignment info describes; non-zero when stored.
int acf_add_assignment(hrw_hnode_id node, acf_assignment_info* info);
// Removes every matching assignment; 1 when all deletions succeeded.
int acf_delete_assignment(hrw_hnode_id node, acf_assignment_info* info);
// Sets a project setting in the variable's own section (null/empty text deletes it);
// 1, or 0 when the variable has no section.
int hrw_acf_set_variable(hrw_hnode_id node, int file_kind, int source, int variable, const char* text);

// --- Stand-in controls ----------------------------------------------------------------

// A new node with an empty assignment store (freed with hrw_stub_free_node).
hrw_hnode_id hrw_stub_create_node();
// Frees a node made by hrw_stub_create_node; the project is unset when it was the project.
void hrw_stub_free_node(hrw_hnode_id node);
// Makes node the current project's top node (null: no project loaded).
void hrw_stub_set_project(hrw_hnode_id node);
