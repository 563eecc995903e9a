// The project's hierarchy node as the assignment layer needs it.  This is a
// small stand-in for the project hierarchy: a project is a user top node and
// a compiler top node sharing one assignment store (acf/acf.h) and named
// after one design file.
#pragma once

#include <cstdint>

#include "acf/acf.h"

// A hierarchy node; null when no project is loaded.
struct hrw_hnode;
using hrw_hnode_id = hrw_hnode*;

// --- The project ------------------------------------------------------------------

// The current project's top instance node, owner of its assignment store; null
// when no project is loaded.
hrw_hnode_id hrw_get_project_hnode_id();

// The current project's compiler tree top node; null when no project is loaded.
hrw_hnode_id hrw_get_compiler_hnode_id();
// The assignment store of the node's project; null for a null node.
acf_database* hrw_get_acf_db(hrw_hnode_id node);
// Copies the node's hierarchy path in the numbers form ("|" for a root); the
// buffer is untouched for a null node or a path that does not fit.
void hrw_b_inod_get_inode_hpath(hrw_hnode_id node, char* buffer, int size);
// Copies the full path of the node's design file (empty when untitled).
void hrw_get_full_path_name(hrw_hnode_id node, char* buffer, int size);

// --- ACF variables (assignment layer) -------------------------------------------------

// Copies the variable's keyword into buffer (size bytes); returns variable.
int hrw_acf_get_variable_name(int variable, char* buffer, int size);
// Sets a project setting in the variable's own section (null/empty text deletes it);
// 1, or 0 when the variable has no section.
int hrw_acf_set_variable(hrw_hnode_id node, int file_kind, int source, int variable, const char* text);

// --- Stand-in controls ----------------------------------------------------------------

// A new project's user top node with an empty assignment store and an
// untitled design file (freed with hrw_stub_free_node).
hrw_hnode_id hrw_stub_create_node();
// The same for the design file at path, whose .acf and other files lie beside it.
hrw_hnode_id hrw_stub_create_project(const char* design_path);
// A node below parent whose hierarchy path is hpath (freed with its project).
hrw_hnode_id hrw_stub_create_child(hrw_hnode_id parent, const char* hpath);
// The compiler tree's top node of the node's project.
hrw_hnode_id hrw_stub_compiler_node(hrw_hnode_id node);
// Frees a project made by hrw_stub_create_node or _project, with its store; the
// project is unset when it was the current one.
void hrw_stub_free_node(hrw_hnode_id node);
// Makes node the current project's top node (null: no project loaded).
void hrw_stub_set_project(hrw_hnode_id node);
