// Fixtures of the Hierarchy Display's tests: a project tree built node by
// node on the real hierarchy records, a display instance the test fills in
// itself, and recording stand-ins for the assignment dialogs (a test
// program includes this header once).
#pragma once

#include <string>
#include <vector>

#include "hrw/ddsp/hrw_ddsp.h"
#include "hrw/hrw_tree.h"

namespace hrw_dtest {

// What the assignment dialogs were asked (cleared by the fixture).
struct DialogCalls {
  std::vector<std::string> calls;     // dialog name and hierarchy id kind ("device top")
  std::vector<std::string> names;     // the selected names when a dialog ran
  std::vector<std::string> selected;  // the list as it stands
  std::vector<std::string> located;   // names handed to the floorplan locate, with the mode
};
inline DialogCalls dialogs;

// A project of macro `top` with file records named by extension.
class Tree {
 public:
  explicit Tree(const std::string& dir) {
    project_ = hdb_project_create((dir + "/top").c_str());
    root_ = hdb_inode_create(project_, "top");
    drop_records(root_);
    project_->user_root = root_;
    root_->edit_state = HDB_STATE_PRESENT;
    hdb_set_current_project(project_);
    hdb_set_active_project(project_);
  }
  ~Tree() {
    hdb_set_active_project(nullptr);
    hdb_set_current_project(nullptr);
    hdb_project_release(project_);
  }
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;

  hdb_inode* root() const { return root_; }
  hdb_project* project() const { return project_; }

  // A displayable child appended after the parent's other children.
  hdb_inode* add(hdb_inode* parent, const char* macro, int number) {
    hdb_inode* child = hdb_inode_create(project_, macro);
    drop_records(child);
    child->node_number = number;
    child->parent = parent;
    child->edit_state = HDB_STATE_PRESENT;
    hdb_inode** link = &parent->first_child;
    while (*link != nullptr) link = &(*link)->next_sibling;
    *link = child;
    return child;
  }

  // A file record of `name` (in the project directory) appended to the node's.
  hdb_hid file(hdb_inode* node, const std::string& name) {
    hdb_file* f = hdb_project_get_file(project_, (hdb_project_directory(project_) + name).c_str());
    hdb_hid record = hdb_ieditor_create(f, node);
    hdb_hid* link = &node->first_ieditor;
    while (*link != nullptr) link = &(*link)->next_of_inode;
    *link = record;
    return record;
  }

 private:
  // The records the macro's default source gave the new node: the tests
  // give every node its files themselves.
  static void drop_records(hdb_inode* node) {
    while (hdb_hid r = node->first_ieditor) {
      node->first_ieditor = r->next_of_inode;
      hdb_ieditor_remove_from_file_list(r);
      hdb_ieditor_free(r);
    }
  }

  hdb_project* project_ = nullptr;
  hdb_inode* root_ = nullptr;
};

// A display instance left to the test (kind 2 is not initialised).
inline std::uint16_t bare_instance(int orientation, int compact) {
  const std::uint16_t id = hrw_d_inst_create_inst(nullptr, nullptr, HRW_DSP_PRINTER);
  hrw_dsp_info* d = hrw_d_inst_get_dsp_info(id);
  d->orientation = orientation;
  d->compact = compact;
  return id;
}

inline hrw_log_rect name_of(hdb_inode* node) {
  hrw_log_rect r{};
  hrw_b_inod_get_inode_text_rect(node, &r);
  return r;
}
inline hrw_log_rect button_of(hdb_inode* node) {
  hrw_log_rect r{};
  hrw_b_inod_get_claps_buttn_rect(node, &r);
  return r;
}
inline hrw_log_rect pic_of(hdb_hid record) {
  hrw_log_rect r{};
  hrw_b_ied_get_ieditor_pic_rect(record, &r);
  return r;
}
inline std::string text(const hrw_log_rect& r) {
  return std::to_string(r.left) + "-" + std::to_string(r.right) + "," + std::to_string(r.top) + "-" +
         std::to_string(r.bottom);
}

}  // namespace hrw_dtest

// The assignment dialogs as the tests see them: each call is recorded with
// the selected names it found.
#define HRW_DTEST_DIALOG(name)                                                         \
  int asg_##name##_dlg_box(void* hid, HWND) {                                          \
    hrw_dtest::dialogs.calls.push_back(std::string(#name) + (hid ? " hid" : " none")); \
    hrw_dtest::dialogs.names = hrw_dtest::dialogs.selected;                             \
    return 0;                                                                          \
  }
HRW_DTEST_DIALOG(pin_loc_chip)
HRW_DTEST_DIALOG(timing_specs)
HRW_DTEST_DIALOG(clique)
HRW_DTEST_DIALOG(logic_options)
HRW_DTEST_DIALOG(probe)
HRW_DTEST_DIALOG(cpins)
HRW_DTEST_DIALOG(global_prj_parameters)
HRW_DTEST_DIALOG(gtime)
HRW_DTEST_DIALOG(global_logic_synthesis)
HRW_DTEST_DIALOG(ignore_assignments)
HRW_DTEST_DIALOG(clear_assignments)
HRW_DTEST_DIALOG(back_annotate)
#undef HRW_DTEST_DIALOG
int asg_device_dlg_box(void* hid, int flag, HWND) {
  hrw_dtest::dialogs.calls.push_back(std::string("device") + (hid ? " hid " : " none ") + std::to_string(flag));
  hrw_dtest::dialogs.names = hrw_dtest::dialogs.selected;
  return 0;
}
int asg_device_options_dlg_box(void* hid, int flag, HWND) {
  hrw_dtest::dialogs.calls.push_back(std::string("device_options") + (hid ? " hid " : " none ") + std::to_string(flag));
  hrw_dtest::dialogs.names = hrw_dtest::dialogs.selected;
  return 0;
}
int asg_clear_selected_names(int x) {
  hrw_dtest::dialogs.selected.clear();
  return x;
}
int asg_add_selected_name(const char* name) {
  hrw_dtest::dialogs.selected.emplace_back(name);
  return 1;
}
void asg_locate_node_in_fled(void*, int count, const char* const* names, int mode) {
  std::string line = "mode " + std::to_string(mode) + ":";
  for (int i = 0; i < count; ++i) line += std::string(" ") + names[i];
  hrw_dtest::dialogs.located.push_back(line);
}
