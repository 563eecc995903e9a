// Tree layout: every displayable node of the active hierarchy gets the
// rectangles of its name, its collapse button and its file pictures in
// logical units (one unit is a pixel at the normal zoom level), and the tree
// its width and height.  Horizontally each node takes a row of its own with
// its children to its right and further children on the rows below (with
// compaction, leaves move up into the empty rows beside an elder sibling's
// children); vertically children stand one level lower, side by side, each
// parent centred over its children.

#include <algorithm>

#include "hrw/ddsp/hrw_ddsp_internal.h"

namespace {

constexpr std::int32_t kMargin = 5;
constexpr std::int32_t kGap = 3;
constexpr std::int32_t kButtonGap = 23;     // from the pictures to the button, and on to the children
constexpr std::int32_t kChildIndent = 26;   // from the button's right to the children's column
constexpr std::int32_t kSlotStep = HRW_SLOT_WIDTH + kGap;
constexpr std::int32_t kLeafSpacing = 8;    // vertical layout: between neighbouring leaves
constexpr std::int32_t kButtonDrop = 26;    // vertical layout: from the name's bottom to the button

const hrw_log_rect kNoRect{0, 0, 0, 0};

std::int32_t name_width(hdb_inode* node) {
  return static_cast<std::int32_t>(hrw_d_node_text(node).size()) * HRW_NAME_CHAR_WIDTH;
}

hrw_log_rect slot_at(std::int32_t x, std::int32_t y) { return {x, x + HRW_SLOT_WIDTH, y, y + HRW_SLOT_HEIGHT}; }

// Gives each record from `from` on (only source records when asked) its
// slot from (x, y) on; returns the x after the last.
std::int32_t place_pictures(hdb_inode* node, std::int32_t x, std::int32_t y, bool sources_only) {
  for (hdb_hid r = hrw_d_first_record(node); r != nullptr; r = r->next_of_inode) {
    if (sources_only && !hrw_d_pos_source_editor(node, r)) break;
    const hrw_log_rect slot = slot_at(x, y);
    hrw_b_ied_set_ieditor_pic_rect(r, &slot);
    x = slot.right + kGap;
  }
  return x;
}

bool expanded_parent(hdb_inode* node) { return hrw_d_child(node) != nullptr && !hrw_d_collapsed(node); }

int displayable_children(hdb_inode* node) {
  int n = 0;
  for (hdb_inode* c = hrw_d_child(node); c != nullptr; c = hrw_d_sibling(c)) ++n;
  return n;
}

// --- Horizontal ----------------------------------------------------------------------------

struct Horizontal {
  bool compact = false;
  std::int32_t rows = 0;   // the row counter
  std::uint32_t width = 0;

  static std::int32_t row_top(std::int32_t row) { return row * HRW_ROW_PITCH + kMargin; }

  // Places the node's name, source pictures and button at (x, y); returns
  // where its first child goes (or, for a leaf or a collapsed node, its final x).
  std::int32_t place_node(hdb_inode* node, std::int32_t x, std::int32_t y) {
    const hrw_log_rect name{x, x + name_width(node), y, y + HRW_NAME_CHAR_HEIGHT};
    hrw_b_inod_set_inode_text_rect(node, &name);
    x = place_pictures(node, name.right + kGap, y, true);
    if (hrw_d_child(node) == nullptr) {
      hrw_b_inod_set_claps_buttn_rect(node, &kNoRect);
      return x;
    }
    x += kButtonGap;
    const hrw_log_rect button{x, x + HRW_BUTTON_SIZE, y, y + HRW_BUTTON_SIZE};
    hrw_b_inod_set_claps_buttn_rect(node, &button);
    x = button.right + kGap;
    return hrw_d_collapsed(node) ? x : x + kButtonGap;
  }

  // A further child starts the next row at the parent's children column.
  void place_on_new_row(hdb_inode* parent, hdb_inode* child) {
    ++rows;
    place_subtree(child, hrw_d_button_rect(parent).right + kChildIndent, row_top(rows));
  }

  void place_subtree(hdb_inode* node, std::int32_t x, std::int32_t y) {
    const std::int32_t after = place_node(node, x, y);
    if (!expanded_parent(node)) {
      width = std::max(width, static_cast<std::uint32_t>(after));
      return;
    }
    const std::int32_t base = rows;
    hdb_inode* first = hrw_d_child(node);
    place_subtree(first, after, y);
    if (compact) {
      place_compacted_children(node, first, base);
      return;
    }
    for (hdb_inode* c = hrw_d_sibling(first); c != nullptr; c = hrw_d_sibling(c)) place_on_new_row(node, c);
  }

  // Leaves after a sibling with several children fill the rows beside that
  // sibling's children: no more of them than it has further children.
  void place_compacted_children(hdb_inode* parent, hdb_inode* previous, std::int32_t base) {
    const std::int32_t column = hrw_d_button_rect(parent).right + kChildIndent;
    hdb_inode* child = hrw_d_sibling(previous);
    while (child != nullptr) {
      const int k = expanded_parent(previous) ? displayable_children(previous) - 1 : 0;
      for (int i = 1; i <= k && child != nullptr && hrw_d_child(child) == nullptr; ++i) {
        place_subtree(child, column, row_top(base + i));
        previous = child;
        child = hrw_d_sibling(child);
      }
      if (child == nullptr) return;
      place_on_new_row(parent, child);
      base = rows;
      previous = child;
      child = hrw_d_sibling(child);
    }
  }
};

// The root's ancillary files in rows of slots under its name, left of its button.
void place_ancillary(hdb_inode* root, std::uint32_t* height) {
  const int count = hrw_d_pos_ancillary_total(root);
  if (count == 0) return;
  const hrw_log_rect name = hrw_d_name_rect(root);
  const hrw_log_rect button = hrw_d_button_rect(root);
  const int per_row = button.left != 0 ? std::max(1, (button.left - name.left) / kSlotStep) : 5;
  const int full_rows = count / per_row;
  std::int32_t top = name.top + HRW_SLOT_HEIGHT + kMargin;
  *height = std::max(*height, static_cast<std::uint32_t>(top + (full_rows + 1) * HRW_ROW_PITCH));
  int in_row = 0;
  std::int32_t x = name.left;
  for (hdb_hid r = hrw_d_pos_first_ancillary_id(root); r != nullptr; r = r->next_of_inode) {
    const hrw_log_rect slot = slot_at(x, top);
    hrw_b_ied_set_ieditor_pic_rect(r, &slot);
    x += kSlotStep;
    if (++in_row == per_row) {
      in_row = 0;
      x = name.left;
      top = slot.bottom + kMargin;
    }
  }
}

// --- Vertical ------------------------------------------------------------------------------

struct Vertical {
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  static void set_button_under(hdb_inode* node, const hrw_log_rect& name) {
    const std::int32_t left =
        name.left + static_cast<std::int32_t>(hrw_d_map_divide(static_cast<std::uint32_t>(name.right - name.left), 2));
    const std::int32_t top = name.bottom + kButtonDrop;
    const hrw_log_rect button{left, left + HRW_BUTTON_SIZE, top, top + HRW_BUTTON_SIZE};
    hrw_b_inod_set_claps_buttn_rect(node, &button);
  }

  // Places the subtree at (x, y); returns the next free x.
  std::int32_t place_subtree(hdb_inode* node, std::int32_t x, std::int32_t y) {
    const std::int32_t w = name_width(node);
    if (!expanded_parent(node)) return place_end(node, x, y, w);
    hdb_inode* first = hrw_d_child(node);
    hdb_inode* last = first;
    std::int32_t next = place_subtree(first, x, y + HRW_LEVEL_STEP);
    for (hdb_inode* c = hrw_d_sibling(first); c != nullptr; c = hrw_d_sibling(c)) {
      next = place_subtree(c, next, y + HRW_LEVEL_STEP);
      last = c;
    }
    const std::int32_t first_left = hrw_d_name_rect(first).left;
    const std::int32_t left = first_left + (hrw_d_name_rect(last).left - first_left) / 2;
    const hrw_log_rect name{left, left + w, y, y + HRW_NAME_CHAR_HEIGHT};
    hrw_b_inod_set_inode_text_rect(node, &name);
    place_pictures(node, name.right + kGap, y, false);
    set_button_under(node, name);
    return next;
  }

  // A leaf or a collapsed node ends its branch and sets the tree's extent.
  std::int32_t place_end(hdb_inode* node, std::int32_t x, std::int32_t y, std::int32_t w) {
    const hrw_log_rect name{x, x + w, y, y + HRW_NAME_CHAR_HEIGHT};
    hrw_b_inod_set_inode_text_rect(node, &name);
    const std::int32_t next = place_pictures(node, name.right + kGap, y, false) + kLeafSpacing;
    width = std::max(width, static_cast<std::uint32_t>(next));
    height = std::max(height, static_cast<std::uint32_t>(name.bottom));
    if (hrw_d_child(node) != nullptr) set_button_under(node, name);
    else hrw_b_inod_set_claps_buttn_rect(node, &kNoRect);
    return next;
  }
};

// With a single child that has a button, the root's button lines up with it.
void straighten_root_button(hdb_inode* root) {
  hdb_inode* child = hrw_d_child(root);
  if (hrw_d_collapsed(root) || child == nullptr || hrw_d_sibling(child) != nullptr) return;
  const hrw_log_rect below = hrw_d_button_rect(child);
  if (below.left == 0 && below.right == 0 && below.top == 0 && below.bottom == 0) return;
  hrw_log_rect button = hrw_d_button_rect(root);
  button.left = below.left;
  button.right = below.right;
  hrw_b_inod_set_claps_buttn_rect(root, &button);
}

}  // namespace

void hrw_d_pos_hor_store_tree(std::uint32_t* height, std::uint32_t* width, int compact) {
  hdb_inode* root = hrw_d_active_root();
  *height = *width = 0;
  if (root == nullptr) return;
  Horizontal layout;
  layout.compact = compact != 0;
  layout.place_subtree(root, kMargin, kMargin);
  *height = static_cast<std::uint32_t>((layout.rows + 1) * HRW_ROW_PITCH);
  *width = layout.width;
  place_ancillary(root, height);
}

void hrw_d_pos_ver_store_tree(std::uint32_t* width, std::uint32_t* height) {
  hdb_inode* root = hrw_d_active_root();
  *height = *width = 0;
  if (root == nullptr) return;
  Vertical layout;
  layout.place_subtree(root, kMargin, kMargin);
  straighten_root_button(root);
  *width = layout.width;
  *height = layout.height;
}

void hrw_d_pos_calculate(std::uint16_t id) {
  hrw_dsp_info* d = hrw_d_inst_get_dsp_info(id);
  if (d == nullptr) return;
  if (d->orientation == HRW_VERTICAL) hrw_d_pos_ver_store_tree(&d->tree_width, &d->tree_height);
  else hrw_d_pos_hor_store_tree(&d->tree_height, &d->tree_width, d->compact);
}

std::uint32_t hrw_d_pos_get_pic_bmap_size() {
  return static_cast<std::uint32_t>(HRW_SLOT_WIDTH) | static_cast<std::uint32_t>(HRW_SLOT_HEIGHT) << 16;
}
