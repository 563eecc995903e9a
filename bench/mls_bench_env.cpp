#include "mls_bench_env.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

#include "cmpw/cmp.h"
#include "cmpw/cmp_window.h"
#include "database/db.h"
#include "genlib/ge_module.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "hrw_testsupport.h"
#include "logsyn/ls.h"
#include "mls/mls.h"
#include "primsyn/ps.h"

namespace mls_bench {

namespace {

bool known_module(std::string_view prefix) {
  for (std::string_view p : {"ge", "sy", "msg", "eh", "ls", "mls", "cmp", "db", "ps"})
    if (p == prefix) return true;
  return false;
}

class Environment {
 public:
  Environment() {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = std::string(tmp != nullptr ? tmp : "/tmp") + "/qls_mls_bench_XXXXXX";
    std::vector<char> dir(base.begin(), base.end());
    dir.push_back('\0');
    if (mkdtemp(dir.data()) != nullptr) dir_ = dir.data();
    if (!dir_.empty() && chdir(dir_.c_str()) != 0) dir_.clear();
    ge_set_module_table_query(known_module);
    ls_register_string_table();
    mls_register_string_table();
    cmp_register_string_table();
    ls_set_primitive_queries({ps_get_source, ps_reduce, ps_assign_periph_attrib, ps_end});
    ge_free_part_and_family_info();
    ge_set_exe_path((std::string(QLS_BIN_DIR_DEFAULT) + "/quellis").c_str());
    project_ = hrw_stub_create_project((dir_ + "/top.tdf").c_str());
    hrw_stub_set_project(project_);
    ge_set_src_path((dir_ + "/top.tdf").c_str());
    cmp_get_options()->family = kLoom;
  }
  ~Environment() {
    hrw_stub_set_project(nullptr);
    hrw_stub_free_node(project_);
    if (!dir_.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(dir_, ec);
    }
  }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
  hrw_hnode_id project_ = nullptr;
};

Environment& environment() {
  static Environment e;
  return e;
}

}  // namespace

const std::string& scratch_dir() { return environment().dir(); }

void fresh_database() {
  environment();
  db_end();
  db_begin();
  db_partinfo_family = kLoom;
  db_forget_synthesis_defaults();
}

std::string run_abc(const mls_gen::Circuit& c, const std::string& name, const std::string& script) {
  const std::string file = scratch_dir() + "/" + name + ".blif";
  std::ofstream(file) << c.blif(name);
  const std::string cmd =
      "berkeley-abc -c \"read_blif " + file + "; time -c; " + script + "; time; print_stats\" 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return {};
  std::string text;
  char buf[4096];
  while (std::fgets(buf, sizeof buf, p) != nullptr) text += buf;
  return pclose(p) == 0 ? text : std::string{};
}

double abc_figure(const std::string& text, const std::string& label) {
  const auto at = text.find(label);
  return at == std::string::npos ? -1 : std::atof(text.c_str() + at + label.size());
}

}  // namespace mls_bench
