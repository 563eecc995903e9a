// The FIN file: the DESIGN section and top-level OPTIONS written again item
// by item on the lines of their source, the placeholder of a design without
// assignments, the options left out, and a FIN file that is not written.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "genlib/ge_path.h"
#include "mdl_testsupport.h"
#include "support/qls_testutil.h"
#include "tdf2cnf/mdl.h"

namespace {

const char* const kPlaceholder =
    "DESIGN IS \"\"\nBEGIN\n    DEVICE IS \"\"\n    BEGIN\n        % .TDF has no DEVICE section. %\n"
    "    END;\nEND;\n";

class FinFile : public ::testing::Test {
 protected:
  void SetUp() override { ge_set_src_path(dir.file("top.tdf").c_str()); }
  // Back-annotates text as top.tdf; the FIN file ("<none>" when there is none).
  std::string fin(const std::string& text, int action = MDL_ACTION_BACK_ANNOTATE) {
    std::filesystem::remove(dir.file("top.fin"));
    qls_test::write_file(dir.file("top.tdf"), text);
    shell.clear();
    result = mdl_compile_tdf(dir.file("top.tdf").c_str(), nullptr, action);
    return qls_test::file_exists(dir.file("top.fin")) ? qls_test::read_file(dir.file("top.fin"))
                                                      : "<none>" + ::testing::PrintToString(shell.texts());
  }

  int result = 0;
  qls_test::TempDir dir;
  mdl_test::Shell shell;
};

TEST_F(FinFile, ItemsStandOnTheLinesOfTheirSource) {
  EXPECT_EQ(fin("% the example %\nOPTIONS TURBO_BIT = ON;\nDESIGN IS \"top\"\nBEGIN\n  DEVICE chip1 IS part1\n"
                "  BEGIN\n    clk @ 43, reset @ 1 : INPUT;\n    q0 @ 12 : OUTPUT (SLOW = ON, BIT0 = LSB);\n"
                "  END;\nEND;\n"),
            "\n OPTIONS TURBO_BIT = ON;\n DESIGN IS \"top\" BEGIN\n\n DEVICE \"chip1\" IS \"part1\" BEGIN\n\n"
            " clk @ 43 : INPUT; reset @ 1 : INPUT;\n q0 @ 12 : OUTPUT  (SLOW = ON); END; END;");
  EXPECT_EQ(result, 1);
}

TEST_F(FinFile, SectionsAndResourceStatements) {
  const std::pair<std::string, std::string> cases[] = {
      // A DEVICE without a chip name; a section of one item gets BEGIN and END.
      {"DESIGN IS \"top\"\n  DEVICE IS \"EPM1\"\n    a : INPUT;\n",
       " DESIGN IS \"top\" BEGIN\n DEVICE IS \"EPM1\" BEGIN\n a : INPUT; END; END;"},
      // One statement per resource; a CLIQUE named by a string, unquoted.
      {"DESIGN IS \"top\" BEGIN DEVICE IS \"E\" BEGIN a, b @ 3 : BURIED; END; END;",
       " DESIGN IS \"top\" BEGIN DEVICE IS \"E\" BEGIN a : BURIED; b @ 3 : BURIED; END; END;"},
      {"DESIGN IS \"top\" BEGIN CLIQUE \"fast one\" BEGIN a, b : BURIED; END; END;",
       " DESIGN IS \"top\" BEGIN CLIQUE fast one BEGIN a : BURIED; b : BURIED; END; END;"},
      {"DESIGN IS \"top\" BEGIN CONNECTED_PINS BEGIN p1, p2 : BIDIR; END; END;",
       " DESIGN IS \"top\" BEGIN CONNECTED_PINS BEGIN p1 : BIDIR; p2 : BIDIR; END; END;"},
      // BIT0 is left out of both forms.
      {"DESIGN IS \"top\" DEVICE IS \"E\" BEGIN q0 : OUTPUT (BIT0 = LSB); OPTIONS BIT0 = MSB; END;",
       " DESIGN IS \"top\" BEGIN DEVICE IS \"E\" BEGIN q0 : OUTPUT; END; END;"},
      {"DESIGN IS \"top\" DEVICE IS \"E\" BEGIN q0 : MACRO (SLOW = ON, BIT0 = LSB, TURBO = OFF); END;",
       " DESIGN IS \"top\" BEGIN DEVICE IS \"E\" BEGIN q0 : MACRO  (SLOW = ON, TURBO = OFF); END; END;"},
      // An OPTIONS statement with several options: one statement each.
      {"OPTIONS TURBO_BIT = ON, SECURITY = OFF;\nDESIGN IS \"top\" OPTIONS BIT0 = ANY, SECURITY = ON;",
       " OPTIONS TURBO_BIT = ON; OPTIONS SECURITY = OFF;\n DESIGN IS \"top\" BEGIN OPTIONS SECURITY = ON; END;"},
      // A source line above the current one is written on the current line.
      {"DESIGN IS \"top\" BEGIN DEVICE IS\n\n\"E\"\n BEGIN a\n : INPUT; END; END;",
       " DESIGN IS \"top\" BEGIN\n\n DEVICE IS \"E\" BEGIN\n a : INPUT; END; END;"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(fin(text), expected) << text;
}

TEST_F(FinFile, PlaceholderWithoutDesignSection) {
  EXPECT_EQ(fin("SUBDESIGN top (a : INPUT; b : OUTPUT)\nBEGIN\n  b = a;\nEND;\n"), kPlaceholder);
  EXPECT_EQ(fin("DESIGN IS \"top\";\n"), kPlaceholder);
  // Top-level OPTIONS on their lines, the placeholder right after them.
  EXPECT_EQ(fin("\nOPTIONS TURBO_BIT = ON;\n"), "\n OPTIONS TURBO_BIT = ON;" + std::string(kPlaceholder));
  EXPECT_EQ(fin("OPTIONS BIT0 = MSB;\n"), kPlaceholder);
  // Only what stands before the DESIGN section, and that section.
  EXPECT_EQ(fin("DESIGN IS \"top\" OPTIONS TURBO_BIT = ON;\nOPTIONS SECURITY = ON;\n"),
            " DESIGN IS \"top\" BEGIN OPTIONS TURBO_BIT = ON; END;");
  // The assignment-only action and the silent one write it as well.
  EXPECT_EQ(fin("OPTIONS TURBO_BIT = ON;\n", MDL_ACTION_ASSIGNMENTS), " OPTIONS TURBO_BIT = ON;" + std::string(kPlaceholder));
  EXPECT_EQ(fin("OPTIONS TURBO_BIT = ON;\n", MDL_ACTION_BACK_ANNOTATE_SILENT),
            " OPTIONS TURBO_BIT = ON;" + std::string(kPlaceholder));
  EXPECT_TRUE(shell.messages.empty());
}

TEST_F(FinFile, NothingIsLeftWhenItCannotBeWritten) {
  // A location that names no pin, cell or chip: an error, and no FIN file,
  // not even the one an earlier compile left.
  qls_test::write_file(dir.file("top.fin"), "old");
  qls_test::write_file(dir.file("top.tdf"), "DESIGN IS \"top\" DEVICE IS \"E\" BEGIN a @ LCX : INPUT; END;");
  shell.clear();
  EXPECT_EQ(mdl_compile_tdf(dir.file("top.tdf").c_str(), nullptr, MDL_ACTION_BACK_ANNOTATE), 0);
  EXPECT_FALSE(qls_test::file_exists(dir.file("top.fin")));
  const std::vector<std::string> errors = shell.texts(MSG_TYPE_ERROR);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("LCX is not a pin, logic cell, macrocell or chip name"), std::string::npos);
  // A FIN file that cannot be put in place: a fatal error naming it.
  std::filesystem::create_directory(dir.file("top.fin"));
  qls_test::write_file(dir.file("top.fin/in the way"), "");
  qls_test::write_file(dir.file("top.tdf"), "DESIGN IS \"top\";\n");
  shell.clear();
  EXPECT_EQ(mdl_compile_tdf(dir.file("top.tdf").c_str(), nullptr, MDL_ACTION_BACK_ANNOTATE), 0);
  EXPECT_EQ(shell.texts(MSG_TYPE_FATAL), std::vector<std::string>{"Error: Can't write file '" + dir.file("top.fin") + "'"});
  EXPECT_FALSE(qls_test::file_exists(dir.file("top.fin.tmp")));
}

}  // namespace
