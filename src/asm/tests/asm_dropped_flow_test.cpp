// A compile that would drop an equation, as a user meets it: `quellis -c`
// on a loadable counter with a clock enable, once with the installed
// program and once with a copy of it whose RG1032 device description
// offers the macrocells a clock-enable product term that the part's
// architecture file gives no row.  Synthesis then keeps the enable on the
// registers, and the assembler finds no product term for it: the compile
// fails with status 1 and names every dropped equation, and the .pof and
// .jed an earlier compile left stay as they were.  The installed program
// builds the enable into the data equation and rewrites both files.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/qls_testutil.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kDroppedCounter =
    "SUBDESIGN counter\n(\n  clk, ena, load : INPUT;\n  d[3..0] : INPUT;\n  q[3..0] : OUTPUT;\n)\n"
    "VARIABLE\n  r[3..0] : DFFE;\nBEGIN\n  r[].clk = clk;\n  r[].ena = ena;\n"
    "  IF load THEN\n    r[].d = d[];\n  ELSE\n    r[].d = r[].q + 1;\n  END IF;\n  q[] = r[].q;\nEND;\n";

constexpr const char* kAcf =
    "CHIP counter\nBEGIN\n\tDEVICE = RG1032J44;\nEND;\n\n"
    "GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tDEVICE_FAMILY = RIDGE;\nEND;\n";

// The whitespace-separated words of a line.
std::vector<std::string> words_of(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

std::string joined(const std::vector<std::string>& w) {
  std::string out;
  for (const std::string& s : w) out += (out.empty() ? "" : " ") + s;
  return out + "\n";
}

// The shipped RG1032 description with a clock-enable input of one product
// term (port-table row 5) at a product-term position of its own after all
// others, which the architecture records do not program.
std::string with_clock_enable_term(const std::string& shipped) {
  std::istringstream in(shipped);
  std::string out, line;
  bool row_written = false;
  while (std::getline(in, line)) {
    std::vector<std::string> w = words_of(line);
    if (!w.empty() && w[0] == "lcport" && w.size() > 1 && w[1] == "5") continue;
    if (!w.empty() && w[0] == "pterm") {
      std::vector<int> v;
      for (std::size_t k = 1; k < w.size(); ++k) v.push_back(std::stoi(w[k]));
      if (v.size() < 12) v.resize(12, 0);
      int next = 0;
      for (std::size_t k = 0; k + 1 < v.size(); k += 2)
        if (v[k + 1] > 0) next = std::max(next, v[k] + v[k + 1]);
      v[10] = next;
      v[11] = 1;
      line = "pterm";
      for (int x : v) line += " " + std::to_string(x);
    }
    if (!w.empty() && w[0] == "lcport" && !row_written) {
      out += "lcport 5 1 0 0 0 1 0\n";
      row_written = true;
    }
    out += line + "\n";
  }
  return out;
}

// A copy of the installed program directory (hard links where the file
// system allows) whose RG1032 device description is `ddf`.
void make_program_copy(const std::string& dir, const std::string& ddf) {
  for (const fs::directory_entry& e : fs::directory_iterator(qls_test::bin_dir())) {
    const fs::path to = fs::path(dir) / e.path().filename();
    std::error_code ec;
    if (e.is_directory()) {
      fs::create_directory_symlink(e.path(), to, ec);
    } else {
      fs::create_hard_link(e.path(), to, ec);
      if (ec) fs::copy_file(e.path(), to, ec);
    }
    ASSERT_FALSE(ec) << e.path() << ": " << ec.message();
  }
  fs::remove(fs::path(dir) / "RG1032.ddf");
  fs::copy_file(ddf, fs::path(dir) / "RG1032.ddf");
}

struct Compile {
  int status;
  std::string out;
};

Compile dropped_compile(const std::string& program, const qls_test::TempDir& project) {
  Compile c{};
  c.status = qls_test::run_command(
      "cd '" + project.path() + "' && '" + program + "/quellis' -c counter </dev/null 2>&1", &c.out);
  return c;
}

long mtime_of(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_mtim.tv_sec) * 1000000000L + st.st_mtim.tv_nsec : -1;
}

TEST(DroppedEquationFlow, FailsAndLeavesTheEarlierProgrammingFilesAsTheyWere) {
  qls_test::TempDir generated, program;
  const std::string shipped = qls_test::read_file(qls_test::source_dir() + "/data/devices/ridge_rg1032.dev");
  std::string log;
  ASSERT_EQ(qls_test::run_devgen(generated, with_clock_enable_term(shipped), &log), 0) << log;
  make_program_copy(program.path(), generated.file("RG1032.ddf"));
  if (HasFatalFailure()) return;

  struct Case {
    const char* what;
    std::string program;
    bool drops;
  };
  const Case cases[] = {{"the installed program", qls_test::bin_dir(), false},
                        {"a clock-enable input without a product term", program.path(), true}};
  const std::string earlier_pof = "an earlier compile's POF\n", earlier_jed = "an earlier compile's JEDEC file\n";
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    qls_test::TempDir project;
    qls_test::write_file(project.file("counter.tdf"), kDroppedCounter);
    qls_test::write_file(project.file("counter.acf"), kAcf);
    qls_test::write_file(project.file("counter.pof"), earlier_pof);
    qls_test::write_file(project.file("counter.jed"), earlier_jed);
    const long pof_time = mtime_of(project.file("counter.pof")), jed_time = mtime_of(project.file("counter.jed"));
    const Compile c = dropped_compile(k.program, project);
    if (!k.drops) {
      EXPECT_EQ(c.status, 0) << c.out;
      EXPECT_EQ(c.out.find("has no product term"), std::string::npos) << c.out;
      EXPECT_NE(qls_test::read_file(project.file("counter.pof")), earlier_pof);
      EXPECT_NE(qls_test::read_file(project.file("counter.jed")), earlier_jed);
      continue;
    }
    EXPECT_EQ(c.status, 1) << c.out;
    for (const char* q : {"q0", "q1", "q2", "q3"})
      EXPECT_NE(c.out.find(std::string("Error: Part RG1032J44 has no product term for the clock enable equation of ") +
                           q + ": no programming file is written"),
                std::string::npos)
          << c.out;
    EXPECT_NE(c.out.find("Project compilation was unsuccessful: 4 errors"), std::string::npos) << c.out;
    EXPECT_EQ(qls_test::read_file(project.file("counter.pof")), earlier_pof);
    EXPECT_EQ(qls_test::read_file(project.file("counter.jed")), earlier_jed);
    EXPECT_EQ(mtime_of(project.file("counter.pof")), pof_time);
    EXPECT_EQ(mtime_of(project.file("counter.jed")), jed_time);
  }
}

}  // namespace
