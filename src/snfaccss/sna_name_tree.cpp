// Names and the name tree: every name is inserted into a right-threaded AVL
// tree ordered by its full name (hierarchy string then symbol string, letter
// case ignored) and chained to its node.  Insertion walks down from the root
// keeping the path on sna_sort_stack, links the new name as a leaf (a right
// leaf inherits its parent's thread, a left leaf threads to its parent) and
// rebalances upwards with at most one single or double rotation.

#include <cstring>
#include <string>

#include "snfaccss/sna_internal.h"

std::array<std::uint32_t, 33> sna_sort_stack{};

namespace {

// Which way the insertion walk left each name of sna_sort_stack.
std::array<bool, 33> went_right{};

bool is_right_child(const snf_name& parent, std::uint32_t child) {
  return parent.thread == 0 && parent.right == child;
}

// Puts subtree root x where n was, under r (0: at the root of the tree).
void replace_child(sna_file_entry& e, std::uint32_t r, std::uint32_t n, std::uint32_t x) {
  if (r == 0) {
    e.header->names_root = x;
    return;
  }
  snf_name& parent = *sna_name_at(e, r);
  if (is_right_child(parent, n))
    parent.right = x;
  else
    parent.left = x;
}

// N was left-higher and its left child K grew through grandchild Q.
void rotate_left_heavy(sna_file_entry& e, std::uint32_t r, std::uint32_t n, std::uint32_t k, std::uint32_t q) {
  snf_name& nn = *sna_name_at(e, n);
  snf_name& kn = *sna_name_at(e, k);
  if (kn.left == q) {
    nn.left = kn.thread ? 0 : kn.right;
    kn.thread = 0;
    kn.right = n;
    nn.dir = 0;
    kn.dir = 0;
    replace_child(e, r, n, k);
    return;
  }
  snf_name& qn = *sna_name_at(e, q);
  const std::uint32_t q_left = qn.left;
  const std::uint32_t q_right = qn.thread ? 0 : qn.right;
  const std::uint32_t q_dir = qn.dir;
  nn.left = q_right;
  qn.thread = 0;
  qn.right = n;
  if (q_left != 0) {
    kn.right = q_left;
  } else {
    kn.right = q;
    kn.thread = 1;
  }
  qn.left = k;
  kn.dir = q_dir == 2 ? 1 : 0;
  nn.dir = q_dir == 1 ? 2 : 0;
  qn.dir = 0;
  replace_child(e, r, n, q);
}

// N was right-higher and its right child K grew through grandchild Q.
void rotate_right_heavy(sna_file_entry& e, std::uint32_t r, std::uint32_t n, std::uint32_t k, std::uint32_t q) {
  snf_name& nn = *sna_name_at(e, n);
  snf_name& kn = *sna_name_at(e, k);
  if (is_right_child(kn, q)) {
    if (kn.left != 0) {
      nn.right = kn.left;
    } else {
      nn.right = k;
      nn.thread = 1;
    }
    kn.left = n;
    nn.dir = 0;
    kn.dir = 0;
    replace_child(e, r, n, k);
    return;
  }
  snf_name& qn = *sna_name_at(e, q);
  const std::uint32_t q_left = qn.left;
  const std::uint32_t q_right = qn.thread ? 0 : qn.right;
  const std::uint32_t q_dir = qn.dir;
  if (q_left != 0) {
    nn.right = q_left;
  } else {
    nn.right = q;
    nn.thread = 1;
  }
  qn.left = n;
  kn.left = q_right;
  qn.thread = 0;
  qn.right = k;
  kn.dir = q_dir == 1 ? 2 : 0;
  nn.dir = q_dir == 2 ? 1 : 0;
  qn.dir = 0;
  replace_child(e, r, n, q);
}

// AVL fix-up after the insertion of sna_sort_stack[top].
sna_error_code sna_balance_names(sna_file_entry& e, int top) {
  std::uint32_t k = sna_sort_stack[top];
  std::uint32_t q = 0;
  for (int i = top - 1; i >= 0; --i) {
    const std::uint32_t n = sna_sort_stack[i];
    const std::uint32_t r = i > 0 ? sna_sort_stack[i - 1] : 0;
    snf_name& nn = *sna_name_at(e, n);
    const bool k_is_left = nn.left == k;
    switch (nn.dir) {
      case 0:
        nn.dir = k_is_left ? 1 : 2;
        q = k;
        k = n;
        continue;
      case 1:
        if (!k_is_left) {
          nn.dir = 0;
          return SNA_OK;
        }
        if (q == 0) break;
        rotate_left_heavy(e, r, n, k, q);
        return SNA_OK;
      case 2:
        if (k_is_left) {
          nn.dir = 0;
          return SNA_OK;
        }
        if (q == 0) break;
        rotate_right_heavy(e, r, n, k, q);
        return SNA_OK;
      default:
        break;
    }
    SNA_INCONSISTENT("sna_balance_names");
    return SNA_BAD_ARGUMENT;
  }
  return SNA_OK;
}

// The node's name chain, checked: false when it holds an id out of range
// or runs longer than the names there are.
bool chain_end(sna_file_entry& e, std::uint32_t node, std::uint32_t* last) {
  *last = 0;
  std::uint32_t steps = 0;
  for (std::uint32_t name = sna_node_at(e, node)->first_name; name != 0; name = sna_name_at(e, name)->next) {
    if (name >= e.header->name_count || ++steps > e.header->name_count) return false;
    *last = name;
  }
  return true;
}

// Walks from the root towards the text's place, filling sna_sort_stack;
// the number of names on the path, or -1 (16 in *code) when the text is
// there, or -1 (1 in *code) when the path would not fit the stack.
int find_place(sna_file_entry& e, const char* text, sna_error_code* code) {
  int depth = 0;
  for (std::uint32_t at = e.header->names_root; at != 0;) {
    if (depth == static_cast<int>(sna_sort_stack.size()) - 1) {
      *code = sna_refuse("sna_add_name");
      return -1;
    }
    const snf_name& name = *sna_name_at(e, at);
    const int order = sna_compare_text_with_parts(text, sna_name_parts_of(e, name));
    if (order == 0) {
      *code = SNA_NAME_EXISTS;
      return -1;
    }
    sna_sort_stack[depth] = at;
    went_right[depth] = order > 0;
    ++depth;
    if (order > 0 && name.thread) break;
    at = order < 0 ? name.left : name.right;
  }
  return depth;
}

// Links the new name under the last name of the path.
void link_leaf(sna_file_entry& e, int depth, std::uint32_t id) {
  snf_name& fresh = *sna_name_at(e, id);
  if (depth == 0) {
    e.header->names_root = id;
    return;
  }
  snf_name& parent = *sna_name_at(e, sna_sort_stack[depth - 1]);
  if (went_right[depth - 1]) {
    fresh.right = parent.right;
    fresh.thread = parent.thread;
    parent.right = id;
    parent.thread = 0;
  } else {
    parent.left = id;
    fresh.right = sna_sort_stack[depth - 1];
    fresh.thread = 1;
  }
}

sna_error_code sna_insert_name(sna_handle handle, std::uint32_t node, std::uint32_t hier, std::uint32_t sym,
                               bool as_default, const char* operation) {
  if (!sna_valid_for_edit(handle, operation)) return SNA_BAD_ARGUMENT;
  sna_file_entry& e = sna_entry_of(handle);
  if (node >= e.header->node_count || !sna_is_string_start(e, 0, hier) || !sna_is_string_start(e, 1, sym))
    return sna_refuse(operation);
  // An empty string is offset 0: the unused rest of a page is not written.
  if (*sna_string_at(e, hier, 0) == '\0') hier = 0;
  if (*sna_string_at(e, sym, 1) == '\0') sym = 0;
  std::uint32_t last = 0;
  if (!chain_end(e, node, &last)) return sna_refuse(operation);
  std::string text = sna_string_at(e, hier, 0);
  if (sym != 0) text += sna_string_at(e, sym, 1);
  if (text.size() > SNA_MAX_NAME || e.header->name_count == 0xFFFFFFFF) return sna_refuse(operation);
  sna_error_code code = SNA_OK;
  const int depth = find_place(e, text.c_str(), &code);
  if (depth < 0) return code;
  std::uint32_t id = 0;
  if ((code = sna_create_name(e, &id)) != SNA_OK) return code;
  snf_name& fresh = *sna_name_at(e, id);
  fresh.hier = hier;
  fresh.sym = sym;
  fresh.node = node;
  link_leaf(e, depth, id);
  sna_sort_stack[depth] = id;
  if ((code = sna_balance_names(e, depth)) != SNA_OK) return code;
  snf_node& owner = *sna_node_at(e, node);
  if (as_default) {
    fresh.next = owner.first_name;
    owner.first_name = id;
  } else if (last == 0) {
    owner.first_name = id;
  } else {
    sna_name_at(e, last)->next = id;
  }
  return SNA_OK;
}

// Links the subtree of heap position p (children 2p and 2p + 1 below count)
// with successor position succ; its height.
std::uint32_t connect_inorder_thread(sna_file_entry& e, const std::vector<std::uint32_t>& ids, std::uint32_t p,
                                     std::uint32_t succ) {
  const std::uint32_t count = static_cast<std::uint32_t>(ids.size());
  snf_name& name = *sna_name_at(e, ids[p]);
  const std::uint32_t left = 2 * p < count ? 2 * p : 0;
  const std::uint32_t right = 2 * p + 1 < count ? 2 * p + 1 : 0;
  std::uint32_t left_height = 0, right_height = 0;
  name.left = left != 0 ? ids[left] : 0;
  if (left != 0) left_height = connect_inorder_thread(e, ids, left, p);
  if (right != 0) {
    name.right = ids[right];
    name.thread = 0;
    right_height = connect_inorder_thread(e, ids, right, succ);
  } else {
    name.right = succ != 0 ? ids[succ] : 0;
    name.thread = 1;
  }
  name.dir = 0;
  if (left == 0) return 1;
  if (left_height > right_height) name.dir = 1;
  if (right_height > left_height) name.dir = 2;
  return (left_height > right_height ? left_height : right_height) + 1;
}

// Gives the heap positions from p on, in in-order, the ids of sorted from
// *next on.
void place_in_order(std::uint32_t p, const std::vector<std::uint32_t>& sorted, std::size_t* next,
                    std::vector<std::uint32_t>& ids) {
  if (p >= ids.size()) return;
  place_in_order(2 * p, sorted, next, ids);
  ids[p] = sorted[(*next)++];
  place_in_order(2 * p + 1, sorted, next, ids);
}

}  // namespace

// --- Shared steps ----------------------------------------------------------------------------

sna_error_code sna_create_name(sna_file_entry& e, std::uint32_t* name) {
  const std::uint32_t id = e.header->name_count;
  if (id / SNA_RECORDS_PER_PAGE >= e.name_pages.size()) {
    auto page = sna_new_block<snf_name_page>();
    if (!page) return SNA_NO_MEMORY;
    e.name_pages.push_back(std::move(page));
  }
  *sna_name_at(e, id) = snf_name{};
  ++e.header->name_count;
  *name = id;
  return SNA_OK;
}

sna_name_parts sna_name_parts_of(sna_file_entry& e, const snf_name& name) {
  return {sna_string_at(e, name.hier, 0), name.sym != 0 ? sna_string_at(e, name.sym, 1) : ""};
}

int sna_compare_parts(sna_name_parts a, sna_name_parts b) {
  // Each side reads its hierarchy part, then its symbol part.
  const auto* p = reinterpret_cast<const unsigned char*>(a.hier);
  const auto* q = reinterpret_cast<const unsigned char*>(b.hier);
  bool p_in_sym = false, q_in_sym = false;
  for (;; ++p, ++q) {
    if (*p == '\0' && !p_in_sym) {
      p = reinterpret_cast<const unsigned char*>(a.sym);
      p_in_sym = true;
    }
    if (*q == '\0' && !q_in_sym) {
      q = reinterpret_cast<const unsigned char*>(b.sym);
      q_in_sym = true;
    }
    unsigned cp = *p, cq = *q;
    if (cp >= 'A' && cp <= 'Z') cp += 'a' - 'A';
    if (cq >= 'A' && cq <= 'Z') cq += 'a' - 'A';
    if (cp != cq) return cp < cq ? -1 : 1;
    if (cp == '\0') return 0;
  }
}

int sna_compare_text_with_parts(const char* text, sna_name_parts parts) {
  return sna_compare_parts({text, ""}, parts);
}

std::uint32_t sna_next_name_in_order(sna_file_entry& e, std::uint32_t name) {
  std::uint32_t at = 0;
  if (name == 0) {
    at = e.header->names_root;
  } else {
    const snf_name& n = *sna_name_at(e, name);
    if (n.thread) return n.right;
    at = n.right;
  }
  if (at == 0) return 0;
  while (sna_name_at(e, at)->left != 0) at = sna_name_at(e, at)->left;
  return at;
}

void sna_place_in_heap(const std::vector<std::uint32_t>& sorted, std::vector<std::uint32_t>& ids) {
  std::size_t next = 0;
  place_in_order(1, sorted, &next, ids);
}

void sna_link_heap_tree(sna_file_entry& e, const std::vector<std::uint32_t>& ids) {
  if (ids.size() < 2) {
    e.header->names_root = 0;
    return;
  }
  connect_inorder_thread(e, ids, 1, 0);
  e.header->names_root = ids[1];
}

// --- Adding names ------------------------------------------------------------------------------

sna_error_code sna_add_name(std::uint32_t node, std::uint32_t hier, std::uint32_t sym, sna_handle handle) {
  return sna_insert_name(handle, node, hier, sym, false, "sna_add_name");
}

sna_error_code sna_add_default_name(std::uint32_t node, std::uint32_t hier, std::uint32_t sym, sna_handle handle) {
  return sna_insert_name(handle, node, hier, sym, true, "sna_add_default_name");
}
