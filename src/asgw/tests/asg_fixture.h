// The fixture of the assignment dialogs' tests: a project in a scratch
// directory with its .acf read from a text, the window layer driven by a
// DialogScript, message boxes answered from a queue and recorded, and the
// shell's notices recorded.  Include once per test program.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "acf/acf.h"
#include "asgw/asg.h"
#include "asgw/asg_ids.h"
#include "asgw/asg_internal.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "hrw/hrw_project.h"
#include "hrw_testsupport.h"
#include "mw/mw_box.h"
#include "mw/mw_windows.h"
#include "nam/nam.h"
#include "support/qls_dialog_script.h"
#include "support/qls_testutil.h"

namespace asg_test {

using qls_test::at;
using qls_test::dialog;
using qls_test::key;
using qls_test::text_of;

inline std::vector<std::string> boxes;
inline std::deque<int> answers;
inline std::vector<std::pair<UINT, WPARAM>> notices;
inline std::vector<std::string> located;  // the names of each locate request

inline int answer_box(HWND, LPCSTR text, LPCSTR, UINT) {
  boxes.emplace_back(text != nullptr ? text : "");
  if (answers.empty()) return IDOK;
  const int a = answers.front();
  answers.pop_front();
  return a;
}

inline LRESULT shell(HWND, UINT message, WPARAM wparam, LPARAM lparam) {
  notices.emplace_back(message, wparam);
  if (message == 1078) {
    std::string names;
    const auto* list = reinterpret_cast<const char* const*>(lparam);
    for (WPARAM i = 0; i < wparam && list != nullptr; ++i) names += (i ? " " : "") + std::string(list[i]);
    located.push_back(names);
  }
  return 0;
}

// True when a box said text (a part of its text).
inline bool said(const std::string& text) {
  for (const std::string& b : boxes)
    if (b.find(text) != std::string::npos) return true;
  return false;
}

// The lines of a standard list box of the open dialog.
inline std::vector<std::string> list_lines(int id = ASG_ID_LIST) {
  std::vector<std::string> out;
  const auto n = static_cast<int>(SendDlgItemMessage(dialog(), id, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) out.push_back(asg_get_list_text(dialog(), id, i));
  return out;
}

// The items of a combo box of the open dialog.
inline std::vector<std::string> combo_items(int id) {
  std::vector<std::string> out;
  const auto n = static_cast<int>(SendDlgItemMessage(dialog(), id, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char text[1100] = "";
    SendDlgItemMessage(dialog(), id, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    out.emplace_back(text);
  }
  return out;
}

// A click on a button of the open dialog.
inline void click(int id) {
  SendMessage(dialog(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog(), id)));
}
// Text put into a field (its change notice follows).
inline void put(int id, const std::string& text) { SetDlgItemText(dialog(), id, text.c_str()); }
// A combo box item picked as a user picks it.
inline void pick(int id, const std::string& item) {
  const LRESULT at = SendDlgItemMessage(dialog(), id, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>(item.c_str()));
  SendDlgItemMessage(dialog(), id, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  SendMessage(dialog(), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog(), id)));
}
// A list box line chosen as a user chooses it (-1: none).
inline void choose(int line, int id = ASG_ID_LIST) {
  SendDlgItemMessage(dialog(), id, LB_SETCURSEL, static_cast<WPARAM>(line), 0);
  SendMessage(dialog(), WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog(), id)));
}
// The Add/Change button's caption without its mnemonic.
inline std::string add_caption() {
  std::string text = text_of(ASG_ID_ADD);
  text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
  return text;
}
// The caption of the open dialog.
inline std::string caption() {
  char text[256] = "";
  GetWindowText(dialog(), text, sizeof text);
  return text;
}
inline bool enabled(int id) { return IsWindowEnabled(GetDlgItem(dialog(), id)) != 0; }
inline int checked(int id) { return static_cast<int>(IsDlgButtonChecked(dialog(), id)); }

// While it lives the store refuses additions for one node name (its name
// completion gives nothing): each addition for the name takes the next
// entry of the plan, true refusing it.  An addition asks for the node's store
// just before it completes the name; a search asks for the compiler root.
class RefuseNextAdd {
 public:
  explicit RefuseNextAdd(std::string name, std::vector<bool> plan = {true}) {
    state() = {std::move(name), std::move(plan), false, acf_project()};
    acf_project_hooks hooks = state().saved;
    hooks.database_of = [](hrw_hnode_id n) {
      state().last_was_store = true;
      return state().saved.database_of(n);
    };
    hooks.compiler_root = [] {
      state().last_was_store = false;
      return state().saved.compiler_root();
    };
    hooks.full_node_name = [](hrw_hnode_id n, const char* name, char* buffer, int size) {
      if (state().last_was_store && !state().plan.empty() && state().name == name) {
        const bool refuse = state().plan.front();
        state().plan.erase(state().plan.begin());
        if (refuse) {
          buffer[0] = '\0';
          return n;
        }
      }
      return state().saved.full_node_name(n, name, buffer, size);
    };
    acf_set_project_hooks(hooks);
  }
  ~RefuseNextAdd() { acf_set_project_hooks(state().saved); }
  RefuseNextAdd(const RefuseNextAdd&) = delete;
  RefuseNextAdd& operator=(const RefuseNextAdd&) = delete;
  // Whether the refusal happened.
  static bool done() { return state().plan.empty(); }

 private:
  struct State {
    std::string name;
    std::vector<bool> plan;
    bool last_was_store = false;
    acf_project_hooks saved;
  };
  static State& state() {
    static State s;
    return s;
  }
};

class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::make_unique<qls_test::TempDir>();
    script_ = std::make_unique<qls_test::DialogScript>();
    design_ = dir_->file("top.tdf");
    qls_test::write_file(design_, "SUBDESIGN top ( a : INPUT; y : OUTPUT; ) BEGIN y = a; END;\n");
    boxes.clear();
    answers.clear();
    notices.clear();
    located.clear();
    old_shell_ = ge_get_supervisor_callback();
    ge_register_supervisor_callback(shell);
    MwSetMessageBoxHook(answer_box);
    asg_register_string_tables();
    asg_clear_selected_names(0);
    // The part table of the installed device data names the families.
    ge_set_exe_path((qls_test::bin_dir() + "/quellis").c_str());
  }
  void TearDown() override {
    EXPECT_TRUE(qls_test::DialogScript::finished()) << "every checkpoint was reached";
    if (node_ != nullptr) hrw_stub_free_node(node_);
    MwSetMessageBoxHook(nullptr);
    ge_register_supervisor_callback(old_shell_);
    script_.reset();
    dir_.reset();
  }

  // The project with its .acf read from the text (the store adds its
  // defaults and built-in styles as it reads).
  void open_project(const std::string& acf = "") {
    qls_test::write_file(acf_path(), acf);
    node_ = hrw_stub_create_project(design_.c_str());
    hrw_stub_set_project(node_);
    acf_read_file(node_, ACF_FILE_ACF);
  }
  std::string acf_path() const { return dir_->file("top.acf"); }
  // The .acf as the store writes it now.
  std::string written_acf() {
    acf_write_file(node_, ACF_FILE_ACF, nullptr);
    return qls_test::read_file(acf_path());
  }
  void select(const std::vector<std::string>& names) {
    asg_clear_selected_names(0);
    for (const std::string& n : names) asg_add_selected_name(n.c_str());
  }
  bool changed_notice(WPARAM kind) const {
    for (const auto& [message, w] : notices)
      if (message == 1064 && w == kind) return true;
    return false;
  }

  std::unique_ptr<qls_test::TempDir> dir_;
  std::unique_ptr<qls_test::DialogScript> script_;
  std::string design_;
  hrw_hnode_id node_ = nullptr;
  ge_supervisor_proc old_shell_ = nullptr;
};

}  // namespace asg_test
