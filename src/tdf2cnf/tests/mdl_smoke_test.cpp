/*
 * Dumps the tokens and parse tree of a one-line design and expects no errors, then parses a second
 * design with no operator between a and b and prints the messages collected, without checking
 * them.
 */
#include <gtest/gtest.h>
#include "mdl_testsupport.h"
#include "support/qls_testutil.h"
TEST(Smoke, Tokens) {
  qls_test::TempDir dir;
  mdl_test::Shell shell;
  qls_test::write_file(dir.file("a.tdf"), "SUBDESIGN top (a, b : INPUT; c : OUTPUT) BEGIN c = a & b # !a; END;\n");
  std::cout << mdl_test::dump_tokens(dir.file("a.tdf"));
  int errors = -1;
  std::cout << mdl_test::parse_and_dump(dir.file("a.tdf"), &errors);
  EXPECT_EQ(errors, 0);
  qls_test::write_file(dir.file("b.tdf"), "SUBDESIGN top (a, b : INPUT; c : OUTPUT) BEGIN c = a b; END;\n");
  std::cout << mdl_test::parse_and_dump(dir.file("b.tdf"), &errors);
  for (auto& m : shell.messages) std::cout << m.type << " " << m.text << " locs=" << m.locations.size() << "\n";
}
