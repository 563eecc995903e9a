// The text design output of a chip built in memory: its head, ports,
// variables and body, and the temporary body that no path leaves behind.

#include <dirent.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "fit_rpt_testenv.h"
#include "genlib/ge_path.h"

namespace {

using fit_test::count_of;

class FitTdo : public fit_test::Env {
 protected:
  void SetUp() override {
    Env::SetUp();
    device_.install();
    std::snprintf(db_rec<db_part>(part_)->pof, 257, "chip1");
    std::snprintf(db_rec<db_part>(part_)->part_name, 33, "TEST");
  }
  std::string path_of(const char* name, const char* ext) {
    char p[1025] = "";
    ge_get_src_path(p, name, ext);
    return p;
  }
  std::string read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Files of the project directory whose name starts with the temporary body's.
  int temporary_bodies() {
    const std::string dir = path_of("x", "tmp").substr(0, path_of("x", "tmp").rfind('/') + 1);
    int n = 0;
    if (DIR* d = opendir(dir.c_str()); d != nullptr) {
      for (dirent* e = readdir(d); e != nullptr; e = readdir(d)) n += std::strncmp(e->d_name, "_fittdf_", 8) == 0;
      closedir(d);
    }
    return n;
  }
};

TEST_F(FitTdo, ChipWithRegisterAndPins) {
  const std::int32_t a = rdf("a", RDFPIN | RDFINP), b = rdf("in-b", RDFPIN | RDFINP);
  const std::int32_t q = rdf("q", RDFPIN | RDFOUT | RDFMC | RDFSYN);
  R(q)->input_eqs[0] = eq({{a, b}, {-q}});
  R(q)->input_eqs[2] = eq({{a}});
  build();
  fit_create_tdf_output(part_);
  const std::string text = read(path_of("chip1", "tdo"));
  EXPECT_EQ(text.rfind("--\tQuellis Version 1.0 2027-01-15\n--\tCreated: ", 0), 0u) << text;
  EXPECT_NE(text.find("\nSUBDESIGN 'chip1'\n(\n    a                  : INPUT;\n    'in-b'             : INPUT;\n"
                      "    q                  : OUTPUT;\n)\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\nVARIABLE\n\n    _EQ001             : NODE;\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nBEGIN\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 6), "\nEND;\n");
  EXPECT_EQ(count_of(text, " : INPUT;"), 2) << "plain inputs are declared, not listed";
  EXPECT_NE(text.find("'in-b'"), std::string::npos);
  EXPECT_EQ(temporary_bodies(), 0);
  EXPECT_EQ(fit_write_tdo, 0);
}

TEST_F(FitTdo, AnOutputThatCannotBeOpenedWritesNothing) {
  rdf("a", RDFPIN | RDFINP);
  build();
  const std::string path = path_of("chip1", "tdo");
  ASSERT_EQ(mkdir(path.c_str(), 0700), 0);  // a folder where the file should go
  fit_create_tdf_output(part_);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode)) << "nothing was written in its place";
  EXPECT_EQ(temporary_bodies(), 0);
  EXPECT_EQ(rptfp, nullptr);
  rmdir(path.c_str());
}

TEST_F(FitTdo, CleanUpRemovesTheBodyAndAnUnfinishedOutput) {
  rdf("a", RDFPIN | RDFINP);
  build();
  // As a stop in the middle leaves them: both files open.
  fit_tdo_fp = std::fopen(path_of("chip1", "tdo").c_str(), "w");
  fit_write_tdo = 1;
  Fit_Clean_Up();
  EXPECT_EQ(fit_tdo_fp, nullptr);
  EXPECT_EQ(fit_write_tdo, 0);
  EXPECT_EQ(temporary_bodies(), 0);
}

}  // namespace
