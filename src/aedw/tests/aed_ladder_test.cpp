// The floorplan of a real fit: a rung of the compile ladder fitted on
// RG1032J44 by the installed program, shown as the last compilation placed
// it.  Every node of the chip's report block sits on the cell the report
// gives, and each LAB's interconnect inputs agree with the report's LAB
// table, or differ by a rule of the floorplan's count that the test names.

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "aedw/tests/support/aed_fixture.h"

namespace {

struct Placed {
  std::string pin;  // "-" when none
  std::string cell;  // "LC<n>", or "-"
};

// The report's pin and cell of every node of the INPUTS, OUTPUTS and BURIED tables.
std::map<std::string, Placed> report_placements(const std::string& report) {
  std::map<std::string, Placed> placed;
  std::istringstream in(report);
  std::string line;
  bool table = false;
  const std::regex row(R"(^\s*(\d+|-)\s+(\d+|-)\s+(\w+|-)\s+.*\s(\S+)\s*$)");
  while (std::getline(in, line)) {
    if (line.find("** INPUTS **") != std::string::npos || line.find("** OUTPUTS **") != std::string::npos ||
        line.find("** BURIED LOGIC **") != std::string::npos) {
      table = true;
      continue;
    }
    if (line.rfind("Code:", 0) == 0 || line.rfind("Device-Specific", 0) == 0) table = false;
    std::smatch m;
    if (!table || line.find("Pin ") != std::string::npos || !std::regex_match(line, m, row)) continue;
    placed[m[4]] = {m[1], m[2] == "-" ? "-" : "LC" + std::string(m[2])};
  }
  return placed;
}

struct LabRange {
  int first = 0, last = 0;  // its logic cells
  int used = -1;            // external interconnect used, as the report counts it
};

// The LABs of the resource usage table: their cells and interconnect use.
std::map<std::string, LabRange> report_labs(const std::string& report) {
  std::map<std::string, LabRange> labs;
  const std::regex row(R"(^([A-Z]):\s+LC(\d+) - LC(\d+)\s+.*\s(\d+)/\s*\d+\(\s*\d+%\)\s*$)");
  std::istringstream in(report);
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_match(line, m, row)) labs[m[1]] = {std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])};
  }
  return labs;
}

// How the sources of a LAB's names reach it, from its interconnection table:
// '*' through the interconnect array, '@' directly; a source is a pin (its
// number) or a logic cell ("LC<n>").
struct Source {
  std::string label;
  char mark;
};

std::map<std::string, std::vector<Source>> report_lab_sources(const std::string& report) {
  std::map<std::string, std::vector<Source>> sources;
  std::istringstream in(report);
  const std::regex block(R"(^Logic Array Block '([A-Z])':)");
  const std::regex row(R"(^(\S+)\s*->\s*([-*@ ]+)\|\s*([-*@ ]+)\|\s*<--\s*\S+\s*$)");
  std::string lab;
  std::vector<std::string> columns;
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_search(line, m, block)) {
      lab = m[1];
      columns.clear();
      continue;
    }
    if (lab.empty()) continue;
    if (line.find("Logic cells that feed LAB") != std::string::npos) {
      const std::size_t end = line.rfind('|');
      const std::size_t begin = line.rfind('|', end - 1);
      std::istringstream letters(line.substr(begin + 1, end - begin - 1));
      for (std::string l; letters >> l;) columns.push_back(l);
      continue;
    }
    if (line.rfind("* = ", 0) == 0) {
      lab.clear();
      continue;
    }
    if (!std::regex_match(line, m, row) || columns.empty()) continue;
    std::istringstream marks(m[3].str());
    std::vector<char> by_lab;
    for (std::string t; marks >> t;) by_lab.push_back(t[0]);
    for (std::size_t i = 0; i < columns.size() && i < by_lab.size(); ++i)
      if (columns[i] == lab && by_lab[i] != '-') sources[lab].push_back({m[1], by_lab[i]});
  }
  return sources;
}

bool in_lab(const std::string& label, const LabRange& range) {
  if (label.rfind("LC", 0) != 0) return false;
  const int n = std::stoi(label.substr(2));
  return n >= range.first && n <= range.last;
}

TEST(LadderFloorplan, ARidgeFitSitsWhereItsReportSays) {
  aed_test::Environment env;
  aed_test::use_installed_parts();
  const std::string rung = qls_test::source_dir() + "/tests/compile/ladder/5_fit_ridge_counter";
  for (const char* f : {"top.tdf", "top.acf", "quellis.ini"}) env.write(f, qls_test::read_file(rung + "/" + f));
  const qls_test::Outcome compiled = qls_test::run_quellis(env.dir(), "-c top");
  ASSERT_EQ(compiled.status, 0) << compiled.out;
  const std::string report = env.read("top.rpt");
  const std::map<std::string, Placed> placed = report_placements(report);
  ASSERT_GE(placed.size(), 7u) << report;
  env.open_project();
  const int dsp = aed_test::open_display(1, "top");
  aed_display* d = aed_get_display(dsp);
  ASSERT_NE(d->db_id, nullptr);
  EXPECT_EQ(std::string(aed_ddb_get_package_name(d->db_id)), "RG1032J44");
  for (const auto& [node, where] : placed) {
    SCOPED_TRACE(node);
    aed_name* name = aed_test::name_named(dsp, node);
    ASSERT_NE(name, nullptr);
    AEDS_OBJECT* o = aed_name_get_associated_object_id(name);
    ASSERT_NE(o, nullptr);
    if (where.pin != "-") {
      ASSERT_EQ(o->base.type, AEDE_PIN_OBJECT);
      EXPECT_EQ(std::string(o->text), where.pin);
      AEDS_OBJECT* cell = aed_obj_get_connected_rec_id(d->db_id, o);
      EXPECT_EQ(cell != nullptr && where.cell != "-" ? std::string(cell->text) : std::string("-"), where.cell);
    } else {
      EXPECT_EQ(std::string(o->text), where.cell);
    }
  }
  // The interconnect inputs of each LAB.  The report counts the sources that
  // reach the LAB through the interconnect array ('*').  The floorplan counts
  // every source of the LAB's names once, passing over those in the LAB itself
  // (fan-ins of the same LAB are not counted); so it also counts a dedicated
  // input that the part brings into the LAB directly ('@' on a pin), and that
  // is the whole difference.
  const std::map<std::string, LabRange> labs = report_labs(report);
  const std::map<std::string, std::vector<Source>> sources = report_lab_sources(report);
  ASSERT_FALSE(labs.empty()) << report;
  int direct_pins = 0;
  for (const auto& [lab, range] : labs) {
    SCOPED_TRACE("LAB " + lab);
    int through_array = 0, direct = 0;
    const auto found = sources.find(lab);
    for (const Source& src : found != sources.end() ? found->second : std::vector<Source>{}) {
      if (src.mark == '*') {
        ++through_array;
      } else if (!in_lab(src.label, range)) {
        ASSERT_EQ(src.label.rfind("LC", 0), std::string::npos) << "a cell of another LAB feeds it directly";
        ++direct;
      }
    }
    EXPECT_EQ(range.used, through_array);
    AEDS_OBJECT* block = aed_test::object_named(dsp, lab);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(aed_object_get_resource_count(block, AEDE_RESOURCE_1, 0), through_array + direct)
        << aed_test::dump_objects(dsp) << aed_test::dump_lines(dsp);
    direct_pins += direct;
  }
  EXPECT_GT(direct_pins, 0);  // the rung shows the difference
  aed_test::close_display(dsp);
}

}  // namespace
