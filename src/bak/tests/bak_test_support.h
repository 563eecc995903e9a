// Fixtures of the conversion tests: batch mode, the generated part table and
// grammar table, a scratch project opened as the batch driver opens it (so
// that loading converts it), runs for calling the converters and adders
// directly, and a dump of the store's assignments.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "acf/acf.h"
#include "bak/bak_internal.h"
#include "gedw/ged.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_module.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "giow/gio.h"
#include "hrw/hrw_acf_variables.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_load.h"
#include "hrw/hrw_project.h"
#include "hrw/hrw_tree.h"
#include "support/qls_testutil.h"
#include "tdf2cnf/mdl.h"

namespace bak_test {

// Every assignment of the kinds, one line each, sorted:
// "SECTION[ id] | node | VARIABLE = value {source}".
inline std::string dump_store(hrw_hnode_id node, int kinds, int source = 0) {
  std::vector<std::string> lines;
  for (int section = 1; section < ACF_SECTION_COUNT; ++section) {
    acf_assignment_info key{};
    key.file_types = kinds;
    key.section_type = section;
    key.source = source;
    for (const void* r = acf_get_next_assignment(node, &key); r != nullptr; r = acf_get_next_assignment(node, &key)) {
      acf_assignment_info f{};
      acf_get_record_info(r, &f);
      std::string line = acf_sem_get_section_string(section);
      if (f.section_id != nullptr && *f.section_id != '\0') line += std::string(" ") + f.section_id;
      line += " | ";
      line += f.node_name != nullptr ? f.node_name : "";
      line += " | ";
      const char* keyword = acf_sem_get_variable_string(static_cast<int>(f.variable));
      const char* prefix = acf_sem_get_variable_prefix(static_cast<int>(f.variable));
      line += keyword != nullptr ? keyword : "?";
      line += " = ";
      line += prefix != nullptr ? prefix : "";
      line += f.value != nullptr ? f.value : "";
      const char* tag = acf_sem_get_source_string(static_cast<int>(f.source));
      if (tag != nullptr && f.source >= 2) line += std::string(" {") + tag + "}";
      lines.push_back(line);
    }
  }
  std::sort(lines.begin(), lines.end());
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// The lines of a dump that contain text.
inline std::string lines_with(const std::string& dump, const std::string& text) {
  std::string out;
  std::size_t at = 0;
  while (at < dump.size()) {
    const std::size_t end = dump.find('\n', at);
    const std::string line = dump.substr(at, end - at);
    if (line.find(text) != std::string::npos) out += line + "\n";
    at = end + 1;
  }
  return out;
}

class ConversionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The text design compiler is part of these programs, as of the program.
    ASSERT_NE(&mdl_compile_tdf, nullptr);
    char cwd[4096] = "";
    if (getcwd(cwd, sizeof cwd) != nullptr) cwd_ = cwd;
    ge_set_command_line_mode(1);
    ge_free_part_and_family_info();
    ge_set_exe_path((qls_test::bin_dir() + "/quellis").c_str());
    bak_qls_init(nullptr, nullptr, nullptr);
    gedutil_qls_init(nullptr, nullptr, nullptr);
    gio_qls_init(nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    if (bak_ctx.bak_project_tree_id != nullptr) bak_cleanup();
    bak_ctx.bak_project_tree_id = nullptr;
    while (hdb_first_project() != nullptr) hdb_project_release(hdb_first_project());
    gedutil_qls_exit();
    ge_free_part_and_family_info();
    for (const char* key : {"THIRD_PARTY_ASSIGNMENTS", "bak_change_source", "USE_BAK"}) ge_put_cfg(key, nullptr);
    if (!cwd_.empty() && chdir(cwd_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << cwd_;
  }

  std::string file(const std::string& name) const { return dir_.file(name); }
  void write(const std::string& name, const std::string& text) const { qls_test::write_file(file(name), text); }
  std::string read(const std::string& name) const { return qls_test::read_file(file(name)); }
  bool exists(const std::string& name) const { return qls_test::file_exists(file(name)); }

  // Opens <dir>/<top> as the batch driver does; what it printed.
  std::string open(const std::string& top = "top.tdf") {
    std::string out = try_open(top);
    EXPECT_EQ(opened_, 1) << out;
    return out;
  }
  // The same for an open that may fail; opened_ tells.
  std::string try_open(const std::string& top = "top.tdf") {
    if (!exists(top)) write(top, "SUBDESIGN top ( a : INPUT; ) BEGIN END;\n");
    ::testing::internal::CaptureStdout();
    ge_set_src_path(file(top).c_str());
    opened_ = hrw_project_change(file(top).c_str());
    return ::testing::internal::GetCapturedStdout();
  }
  hdb_project* project() const { return hdb_current_project(); }
  hrw_hnode_id root() const { return hrw_get_project_tree_id(); }
  // The design file's path without extension, as the converters take it.
  std::string project_path() const {
    char path[GE_PATH_SIZE + 1] = "";
    hrw_get_full_path_name(root(), path, sizeof path);
    return path;
  }

  // A run on the open project for direct calls of the adders and converters.
  void start_run(int source, int kind = ACF_FILE_ACF) {
    bak_initialize();
    bak_set_project(project(), kind);
    bak_ctx.bak_current_source = source;
  }
  void end_run() { bak_cleanup(); }

  std::string dump(int kinds = ACF_FILE_ACF, int source = 0) const { return dump_store(root(), kinds, source); }

  qls_test::TempDir dir_;
  std::string cwd_;
  int opened_ = 0;
};

// Runs a call and returns what it printed.
template <class Call>
std::string printed(Call&& call) {
  ::testing::internal::CaptureStdout();
  call();
  return ::testing::internal::GetCapturedStdout();
}

}  // namespace bak_test
