// The instance-name dictionary: the names already given to an operator's
// gates during one pass of the netlist writer.  The first operator that
// inserts a name gets the named instance; a later one with the same name is
// written unnamed.  A height-balanced (AVL) tree of owned name copies,
// ordered byte-wise, with parent links; it only grows until it is
// destroyed as a whole.

#include <cstring>
#include <new>

#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_cnf.h"

namespace {

mdl_dict_node* dict = nullptr;

// A node still linked into a tree or carrying a balance would corrupt the tree it is attached to,
// so mdl_dict_attach_node_to_tree refuses it.
bool is_fresh(const mdl_dict_node* node) {
  return node != nullptr && node->left == nullptr && node->right == nullptr && node->parent == nullptr &&
         node->balance == 0;
}

// Puts child where old was below parent, or reports a parent that does not
// hold old.
void replace_child(mdl_dict_node* parent, mdl_dict_node* old, mdl_dict_node* child) {
  // The parent link is set first because a child that becomes the root has no parent side to
  // update; the caller then stores it through its subtree pointer.
  child->parent = parent;
  if (parent == nullptr) return;
  if (parent->left == old) {
    parent->left = child;
  } else if (parent->right == old) {
    parent->right = child;
  } else {
    mdl_internal_error();
  }
}

void set_left(mdl_dict_node* node, mdl_dict_node* child) {
  node->left = child;
  if (child != nullptr) child->parent = node;
}

void set_right(mdl_dict_node* node, mdl_dict_node* child) {
  node->right = child;
  if (child != nullptr) child->parent = node;
}

void free_node(mdl_dict_node* node) {
  delete[] node->key;
  delete node;
}

}  // namespace

void mdl_init_dict() { mdl_destroy_dict(); }

// Returns 1 when the name was added, 0 when it was already there and 2 when memory ran out. The
// key is a copy, so the caller may reuse its buffer.
int mdl_insert_key(const char* name) {
  auto* node = new (std::nothrow) mdl_dict_node{};
  if (node == nullptr) return 2;
  const std::size_t length = std::strlen(name);
  node->key = new (std::nothrow) char[length + 1];
  if (node->key == nullptr) {
    delete node;
    return 2;
  }
  std::memcpy(node->key, name, length + 1);
  if (dict == nullptr) {
    dict = node;
    return 1;
  }
  int result = 1;
  mdl_dict_attach_node_to_tree(node, &dict, &result);
  // A duplicate was never linked in, so the node and its key copy still belong to this function.
  if (result == 0) free_node(node);
  return result;
}

void mdl_destroy_dict() {
  mdl_dict_delete_tree(dict);
  dict = nullptr;
}

const mdl_dict_node* mdl_dict_root() { return dict; }

// Returns 1 when the subtree became higher and 0 otherwise, which tells each caller up the
// recursion whether to adjust its balance. Whether the name was new is passed separately through
// result, which is written only for a duplicate.
int mdl_dict_attach_node_to_tree(mdl_dict_node* node, mdl_dict_node** subtree, int* result) {
  mdl_yield_step();
  mdl_dict_node* t = *subtree;
  if (!is_fresh(node) || t == nullptr) {
    mdl_internal_error();
    return 0;
  }
  const int order = std::strcmp(node->key, t->key);
  if (order == 0) {
    *result = 0;
    return 0;
  }
  const bool smaller = order < 0;
  // This is a reference to the link itself, so a rotation deeper down can replace the child
  // through its address.
  mdl_dict_node*& side = smaller ? t->left : t->right;
  int grew = 1;
  if (side != nullptr) {
    grew = mdl_dict_attach_node_to_tree(node, &side, result);
  } else {
    side = node;
    node->parent = t;
  }
  // The balance is the height of the right side minus that of the left. A duplicate returns 0 from
  // below and so leaves every balance on the path unchanged.
  t->balance += smaller ? -grew : grew;
  // Moving from 0 to the side of insertion makes this subtree higher. Moving back to 0 only fills
  // the shorter side, and a rotation restores the old height, so both end in 0.
  if (grew == 1 && t->balance == (smaller ? -1 : 1)) return 1;
  if (t->balance == -2) {
    mdl_dict_rotate_tree_right(subtree);
  } else if (t->balance == 2) {
    mdl_dict_rotate_tree_left(subtree);
  }
  return 0;
}

void mdl_dict_rotate_tree_left(mdl_dict_node** subtree) {
  mdl_dict_node* t1 = *subtree;
  mdl_dict_node* t2 = t1 != nullptr ? t1->right : nullptr;
  if (t2 == nullptr) {
    mdl_internal_error();
    return;
  }
  mdl_dict_node* parent = t1->parent;
  // The heavy side leans outward, so one rotation is enough: inserting A, B, C leaves A with
  // balance 2 and B with 1, and B becomes the root of the subtree.
  if (t2->balance == 1) {
    replace_child(parent, t1, t2);
    set_right(t1, t2->left);
    set_left(t2, t1);
    t1->balance = t2->balance = 0;
    *subtree = t2;
    return;
  }
  mdl_dict_node* t3 = t2->left;
  if (t2->balance != -1 || t3 == nullptr) {
    mdl_internal_error();
    return;
  }
  // The heavy side leans inward, as after A, C, B: the grandchild B moves to the top, with A and C
  // below it. Its own children must be handed over before its links are overwritten.
  replace_child(parent, t1, t3);
  set_right(t1, t3->left);
  set_left(t2, t3->right);
  set_left(t3, t1);
  set_right(t3, t2);
  // The grandchild's old balance tells which of its subtrees was shorter; the node that receives
  // the shorter one leans away from it.
  t1->balance = t3->balance == 1 ? -1 : 0;
  t2->balance = t3->balance == -1 ? 1 : 0;
  t3->balance = 0;
  *subtree = t3;
}

void mdl_dict_rotate_tree_right(mdl_dict_node** subtree) {
  mdl_dict_node* t1 = *subtree;
  mdl_dict_node* t2 = t1 != nullptr ? t1->left : nullptr;
  if (t2 == nullptr) {
    mdl_internal_error();
    return;
  }
  mdl_dict_node* parent = t1->parent;
  if (t2->balance == -1) {
    replace_child(parent, t1, t2);
    set_left(t1, t2->right);
    set_right(t2, t1);
    t1->balance = t2->balance = 0;
    *subtree = t2;
    return;
  }
  mdl_dict_node* t3 = t2->right;
  if (t2->balance != 1 || t3 == nullptr) {
    mdl_internal_error();
    return;
  }
  replace_child(parent, t1, t3);
  set_left(t1, t3->right);
  set_right(t2, t3->left);
  set_right(t3, t1);
  set_left(t3, t2);
  t1->balance = t3->balance == -1 ? 1 : 0;
  t2->balance = t3->balance == 1 ? -1 : 0;
  t3->balance = 0;
  *subtree = t3;
}

void mdl_dict_delete_tree(mdl_dict_node* root) {
  // Post-order with a stack of its own.
  mdl_dict_node* node = root;
  while (node != nullptr) {
    if (node->left != nullptr) {
      node = node->left;
    } else if (node->right != nullptr) {
      node = node->right;
    } else {
      // The parent of the given root is ignored, so the walk stops there. Clearing the parent's
      // link turns the parent into a leaf in the end, and it is then freed on the way up.
      mdl_dict_node* parent = node == root ? nullptr : node->parent;
      if (parent != nullptr) (parent->left == node ? parent->left : parent->right) = nullptr;
      free_node(node);
      node = parent;
    }
  }
}
