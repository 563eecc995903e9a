// Every template of data/ted/ohdl.tpl, put where its kind belongs in a small
// design (a whole design, a declaration before the SUBDESIGN, a VARIABLE
// section, a logic section or a statement in one), compiles without errors.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "genlib/ge_path.h"
#include "mdl_testsupport.h"
#include "support/qls_testutil.h"

namespace {

struct Template {
  std::string name;
  std::string body;
};

// Begin and end lines as the editor reads them (the keyword in any case).
std::vector<Template> templates_of(const std::string& text) {
  std::vector<Template> out;
  std::istringstream in(text);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (!inside && line.size() > 15 && strncasecmp(line.c_str(), "BEGIN_TEMPLATE ", 15) == 0) {
      out.push_back({line.substr(15), ""});
      inside = true;
    } else if (inside && strcasecmp(line.c_str(), "END_TEMPLATE") == 0) {
      inside = false;
    } else if (inside) {
      out.back().body += line + "\n";
    }
  }
  return out;
}

std::string first_word(const std::string& body) {
  std::istringstream in(body);
  std::string w;
  in >> w;
  return w;
}

std::string design_of(const Template& t, const std::string& name) {
  const std::string header =
      "SUBDESIGN " + name + "\n(\n\t__input_name : INPUT;\n\t__output_name : OUTPUT;\n)\n";
  const std::string logic = "BEGIN\n\t__output_name = __input_name;\nEND;\n";
  const std::string word = first_word(t.body);
  std::string body = t.body;
  for (std::size_t at; (at = body.find("__design_name")) != std::string::npos;) body.replace(at, 13, name);
  if (word == "SUBDESIGN") return body;
  if (word == "CONSTANT" || word == "TITLE") return body + header + logic;
  if (word == "VARIABLE") return header + body + logic;
  if (word == "BEGIN") return header + body;
  return header + "BEGIN\n" + body + "END;\n";
}

TEST(OhdlTemplates, EachCompilesInADesign) {
  const std::vector<Template> all =
      templates_of(qls_test::read_file(qls_test::source_dir() + "/data/ted/ohdl.tpl"));
  ASSERT_GE(all.size(), 8u);
  qls_test::TempDir dir;
  mdl_test::Shell shell;
  int n = 0;
  for (const Template& t : all) {
    const std::string name = "tpl" + std::to_string(n++);
    const std::string file = dir.file(name + ".tdf");
    qls_test::write_file(file, design_of(t, name));
    ge_set_src_path(file.c_str());
    shell.clear();
    const int errors = mdl_test::analyse(file);
    std::string texts;
    for (const mdl_test::Message& m : shell.messages) texts += m.text + "\n";
    EXPECT_EQ(errors, 0) << t.name << ":\n" << design_of(t, name) << texts;
  }
  // The check itself: a statement the compiler refuses is counted.
  const std::string bad = dir.file("bad.tdf");
  qls_test::write_file(bad, design_of({"bad", "\t__output_name = ;\n"}, "bad"));
  ge_set_src_path(bad.c_str());
  EXPECT_GT(mdl_test::analyse(bad), 0);
}

}  // namespace
