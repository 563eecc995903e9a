// Whether the current project's compiled netlist still describes the
// project: a design file of its hierarchy changed after the netlist was
// written, or a later compile failed (the report, which every compile that
// gets as far as the partitioner rewrites, says so in its heading).  The
// simulator and the timing analyzer refuse such a netlist rather than
// report results of a design that no longer exists.

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "genlib/ge_cfg.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "hrw/hrw_project.h"

namespace {

// The file's modification time in nanoseconds; -1 when it cannot be read.
long long modified_at(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

// The report's heading names the outcome of the compile that wrote it.
bool report_says_failed(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  for (int n = 0; n < 40 && std::getline(in, line); ++n) {
    if (line.rfind("***** Project compilation was unsuccessful", 0) == 0) return true;
    if (line.rfind("***** Project compilation was successful", 0) == 0) return false;
  }
  return false;
}

// The design files of the nodes of a hierarchy, depth first.
void collect_design_files(const hdb_inode* node, std::vector<const hdb_file*>* files) {
  for (; node != nullptr; node = node->next_sibling) {
    for (const hdb_ieditor* e = node->first_ieditor; e != nullptr; e = e->next_of_inode)
      if (e->file != nullptr && hdb_design_type_of_file_type(e->file->file_type) != 0) files->push_back(e->file);
    collect_design_files(node->first_child, files);
  }
}

// A design file of the project's hierarchy (the compiled one, else the
// user's) newer than the time; empty for none.  Other files open in the
// project are no part of what was compiled.
std::string newer_design_file(long long netlist_time) {
  std::string newest;
  long long newest_time = netlist_time;
  auto consider = [&](const std::string& path) {
    const long long t = modified_at(path);
    if (t > newest_time) newest_time = t, newest = path;
  };
  char top[GE_PATH_SIZE] = "";
  hrw_get_full_path_name(hrw_get_project_tree_id(), top, sizeof top);
  if (top[0] != '\0') consider(top);
  if (const hdb_project* project = hdb_current_project(); project != nullptr) {
    std::vector<const hdb_file*> files;
    collect_design_files(project->compiler_root != nullptr ? project->compiler_root : project->user_root, &files);
    for (const hdb_file* f : files) consider(f->full_path);
  }
  return newest;
}

}  // namespace

hrw_netlist_state hrw_netlist_currency(const char* netlist_path) {
  hrw_netlist_state state;
  if (netlist_path == nullptr) return state;
  const long long netlist_time = modified_at(netlist_path);
  if (netlist_time < 0) return state;
  state.newer_file = newer_design_file(netlist_time);
  if (!state.newer_file.empty()) {
    state.kind = HRW_NETLIST_DESIGN_CHANGED;
    return state;
  }
  const char* design = ge_get_design_name();
  char report[GE_PATH_SIZE] = "";
  ge_get_src_path(report, design != nullptr ? design : "", ge_get_file_ext(GE_FT_RPT));
  if (report[0] != '\0' && modified_at(report) > netlist_time && report_says_failed(report)) {
    state.kind = HRW_NETLIST_COMPILE_FAILED;
    state.newer_file = report;
  }
  return state;
}
