// The store of parse-tree nodes (mdl_tree.cpp), seen by the module's own
// tree builders only: they make most of a pass's nodes, and take them here
// without a call.
#pragma once

#include <new>

#include "tdf2cnf/mdl_pool.h"
#include "tdf2cnf/mdl_tree.h"

extern mdl_record_pool<mdl_tree> mdl_node_pool;  // every node of a pass
extern long mdl_live_trees;                      // nodes made and not freed

// The same as mdl_new_tree: a new zero-filled node of the type.  Without a
// node store, or with memory run out, mdl_new_tree itself reports it.
inline mdl_tree* mdl_make_tree(int type) {
  void* memory = mdl_list_of_trees != nullptr ? mdl_node_pool.take() : nullptr;
  if (memory == nullptr) return mdl_new_tree(type);
  mdl_tree* node = new (memory) mdl_tree{};
  node->type = static_cast<std::int16_t>(type);
  ++mdl_live_trees;
  return node;
}
