// Fixtures that build projects on the real hierarchy for test programs: a
// project with its user and compiler roots, child nodes by hierarchy path,
// and the instances the compiler database resolves against.
#pragma once

#include <cstdint>

#include "hrw/hrw_tree.h"

using hrw_hnode_id = hdb_hid;

// --- Projects -----------------------------------------------------------------------

// A new project's user root (its first file record) with an empty assignment
// store and an untitled design file (freed with hrw_stub_free_node).
hrw_hnode_id hrw_stub_create_node();
// The same for the design file at path, whose .acf and other files lie beside it.
hrw_hnode_id hrw_stub_create_project(const char* design_path);
// A node below the root of parent's tree whose hierarchy path is hpath
// ("|count16:3"), made level by level where missing; freed with its project.
hrw_hnode_id hrw_stub_create_child(hrw_hnode_id parent, const char* hpath);
// The compiler root of the node's project.
hrw_hnode_id hrw_stub_compiler_node(hrw_hnode_id node);
// Frees the node's project with its store, writing nothing; the project is
// unset when it was the current one.
void hrw_stub_free_node(hrw_hnode_id node);
// Makes the node's project the current one (null: no project).
void hrw_stub_set_project(hrw_hnode_id node);

// --- Compiler-tree instances ----------------------------------------------------------

// Makes the compiler-tree node of an instance path ("|sub:3|inner:5"; "" is
// the top) in the current project (a fixture project is made current when
// there is none) and returns its hierarchy id as a record number.
std::int32_t hrw_db_stub_add_instance(const char* hpath);
// Frees the fixture project of hrw_db_stub_add_instance, if any.
void hrw_db_stub_clear();
