// Reading and writing ACF files: a hand-written file read and written back
// against a golden file, syntax errors, and writes that fail.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "acf/acf.h"
#include "acf/acf_messages.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_asg_style.h"
#include "hrw/hrw_project.h"
#include "support/qls_testutil.h"
#include "hrw_testsupport.h"

namespace {

std::string fixture(const std::string& name) { return qls_test::source_dir() + "/src/acf/tests/data/" + name; }

// A project whose design file lies in a temporary directory.
class AcfFile : public ::testing::Test {
 protected:
  void SetUp() override { node_ = open_project(dir_.file("design.tdf")); }
  void TearDown() override { hrw_stub_free_node(node_); }

  static hrw_hnode_id open_project(const std::string& design) {
    hrw_hnode_id node = hrw_stub_create_project(design.c_str());
    hrw_stub_set_project(node);
    return node;
  }
  std::string acf() const { return dir_.file("design.acf"); }
  void write_all() {
    hrw_get_acf_db(node_)->acf_changed = true;
    ASSERT_EQ(acf_write_file(node_, ACF_FILE_ACF, nullptr), 1);
  }

  qls_test::TempDir dir_;
  hrw_hnode_id node_ = nullptr;
};

TEST_F(AcfFile, HandWrittenFileReadsAndWritesBackAsTheGoldenFile) {
  qls_test::write_file(acf(), qls_test::read_file(fixture("handwritten.acf")));
  ASSERT_EQ(acf_read_file(node_, ACF_FILE_ACF), 1);
  EXPECT_EQ(acf_get_corrupt_flag(node_), 0) << acf_sem_last_report().text;
  write_all();
  const std::string written = qls_test::read_file(acf());
  if (std::getenv("QLS_UPDATE_GOLDEN") != nullptr) qls_test::write_file(fixture("handwritten.golden"), written);
  EXPECT_EQ(written, qls_test::read_file(fixture("handwritten.golden")));

  // Reading the output gives the same store: writing it again changes nothing.
  hrw_hnode_id again = open_project(dir_.file("again.tdf"));
  qls_test::write_file(dir_.file("again.acf"), written);
  ASSERT_EQ(acf_read_file(again, ACF_FILE_ACF), 1);
  EXPECT_EQ(acf_get_corrupt_flag(again), 0);
  hrw_get_acf_db(again)->acf_changed = true;
  ASSERT_EQ(acf_write_file(again, ACF_FILE_ACF, nullptr), 1);
  EXPECT_EQ(qls_test::read_file(dir_.file("again.acf")), written);
  hrw_stub_free_node(again);
}

TEST_F(AcfFile, SyntaxErrorIsReportedWithItsLineAndTheFileIsKept) {
  struct Case {
    const char* text;
    int line;
    const char* token;
  } cases[] = {
      {"PROBES\nBEGIN\n\t|a : PROBE = p;\nEND\n", 4, "END"},             // missing ";" after END
      {"PROBES\nBEGIN\n\t|a : PROBE = p\n\t|b : PROBE = q;\nEND;\n", 4, "|b"},
      {"-- comment\nCHIP c\nBEGIN\n\t|x|y : PIN = 1 :;\nEND;\n", 4, ":"},
      {"PROBES\nBEGIN\n\t\"|a : PROBE = p;\nEND;\n", 3, "\""},  // a quote that does not close
      // At the end of the file the token named is the last one read.
      {"PROBES\nBEGIN\n\t|a : PROBE = p", 3, "'p'"},
      {"-- only a comment\nCHIP\n\n", 2, "'CHIP'"},
      // Comments over several lines, and lines ended by CR LF, are counted.
      {"PROBES\nBEGIN /* a\nlong\ncomment */ |a PROBE = p;\nEND;\n", 4, "'PROBE'"},
      {"-- x\n-- y\nCHIP c\nBEGIN\n\tDEVICE = = 1;\nEND;\n", 5, "'='"},
      {"PROBES\r\nBEGIN\r\n\t|a : PROBE = p\r\n\t|b : PROBE = q;\r\nEND;\r\n", 4, "'|b'"},
      // After an equals sign a colon belongs to the word.
      {"CHIP c\nBEGIN\n\tDEVICE = a x:y;\nEND;\n", 3, "'x:y'"},
      // A quoted text is named without its quotes and escapes.
      {"CHIP c\nBEGIN\n\tDEVICE = a \"q\\\"r\";\nEND;\n", 3, "'q\"r'"},
  };
  for (const Case& c : cases) {
    qls_test::write_file(acf(), c.text);
    ASSERT_EQ(acf_read_file(node_, ACF_FILE_ACF), 1);
    EXPECT_EQ(acf_get_corrupt_flag(node_), 1) << c.text;
    EXPECT_EQ(acf_sem_last_report().id, kAcfSyntaxError) << c.text;
    EXPECT_EQ(acf_sem_last_report().line, c.line) << c.text;
    EXPECT_NE(acf_sem_last_report().text.find(c.token), std::string::npos) << acf_sem_last_report().text;
    // The store refuses to write over the file, however changed it is.
    hrw_get_acf_db(node_)->acf_changed = true;
    acf_write_file(node_, ACF_FILE_ACF, nullptr);
    EXPECT_EQ(qls_test::read_file(acf()), c.text);
    // The compile driver's query: a batch run answers Cancel, so it stays corrupt.
    EXPECT_EQ(hrw_asg_is_acf_corrupt(node_, 0), 1);
    EXPECT_EQ(hrw_asg_is_acf_corrupt(node_, 1), 1);
    EXPECT_EQ(qls_test::read_file(acf()), c.text);
  }
  // A token longer than a text may be is named by its first part.
  const std::string long_token(3000, 'b');
  qls_test::write_file(acf(), "CHIP c\nBEGIN\n\tDEVICE = a " + long_token + ";\nEND;\n");
  acf_read_file(node_, ACF_FILE_ACF);
  EXPECT_EQ(acf_sem_last_report().id, kAcfSyntaxError);
  EXPECT_EQ(acf_sem_last_report().line, 3);
  EXPECT_NE(acf_sem_last_report().text.find("'" + long_token.substr(0, 100)), std::string::npos);
  // A good file clears the mark again.
  qls_test::write_file(acf(), "PROBES\nBEGIN\n\t|a : PROBE = p;\nEND;\n");
  acf_read_file(node_, ACF_FILE_ACF);
  EXPECT_EQ(hrw_asg_is_acf_corrupt(node_, 0), 0);
}

// The value a file gives a setting, read whatever surrounds it: comments,
// quotes, a text longer than a value may be, and a file longer than one read
// of it whose value straddles the reads.
TEST_F(AcfFile, ValuesReadAsTheFileGivesThem) {
  const std::string head = "OTHER_CONFIGURATION\nBEGIN\n";
  std::string padded = head + "-- ";
  padded.append(16384 - padded.size() - std::strlen("\n\tDESIGNER_NAME = ") - 15, 'p');  // the value starts 15 bytes before the second read
  padded += "\n\tDESIGNER_NAME = ";
  const std::string straddling = std::string(30, 'v') + "w";
  struct Case {
    std::string text;
    std::string value;
  } cases[] = {
      {head + "\tDESIGNER_NAME = \"a b\";\nEND;\n", "a b"},
      {head + "\tDESIGNER_NAME = x; -- a note\nEND;\n", "x"},
      {head + "\tDESIGNER_NAME = /* a\ncomment */ y;\nEND;\n", "y"},
      {"/* before */ " + head + "/**/\tDESIGNER_NAME = z /* after */;\nEND;\n", "z"},
      {head + "\tDESIGNER_NAME = \"q\\\"r\";\nEND;\n", "q\"r"},
      {head + "\tDESIGNER_NAME = \"a=b\";\nEND;\n", "a=b"},
      {head + "\tDESIGNER_NAME = c:\\lib;\nEND;\n", "c:\\lib"},
      {head + "\tdesigner_name = lower;\r\nEND;\r\n", "lower"},
      {head + "\tDESIGNER_NAME = " + std::string(2000, 'n') + ";\nEND;\n", std::string(ACF_TEXT_SIZE, 'n')},
      {padded + straddling + ";\nEND;\n", straddling},
  };
  for (const Case& c : cases) {
    hrw_hnode_id node = open_project(dir_.file("v.tdf"));
    qls_test::write_file(dir_.file("v.acf"), c.text);
    ASSERT_EQ(acf_read_file(node, ACF_FILE_ACF), 1);
    EXPECT_EQ(acf_get_corrupt_flag(node), 0) << c.value << ": " << acf_sem_last_report().text;
    std::string value(ACF_TEXT_SIZE + 8, '?');
    hrw_acf_get_variable(node, ACF_FILE_ACF, 0, 242, nullptr, value.data(), static_cast<int>(value.size()));
    value.resize(std::strlen(value.c_str()));
    EXPECT_EQ(value, c.value) << c.text.substr(0, 80);
    hrw_stub_free_node(node);
  }
}

TEST_F(AcfFile, FailedWriteKeepsTheChangedFlagAndTheOldFile) {
  // A directory in the temporary file's place makes the write fail.
  qls_test::write_file(acf(), "PROBES\nBEGIN\n\t|a : PROBE = p;\nEND;\n");
  acf_read_file(node_, ACF_FILE_ACF);
  hrw_asg_add_probe(node_, ACF_FILE_ACF, 0, "|b", "q");
  std::filesystem::create_directory(acf() + ".tmp");
  std::filesystem::create_directory(acf() + ".tmp/x");
  EXPECT_EQ(acf_write_file(node_, ACF_FILE_ACF, nullptr), 0);
  EXPECT_EQ(acf_get_changed_flag(node_), 1);
  EXPECT_EQ(qls_test::read_file(acf()), "PROBES\nBEGIN\n\t|a : PROBE = p;\nEND;\n");
  std::filesystem::remove_all(acf() + ".tmp");
  EXPECT_EQ(acf_write_file(node_, ACF_FILE_ACF, nullptr), 1);
  EXPECT_EQ(acf_get_changed_flag(node_), 0);
  EXPECT_NE(qls_test::read_file(acf()).find("|b :\tPROBE = q;"), std::string::npos);
}

TEST_F(AcfFile, TextsTheWriterWritesReadBack) {
  const char* texts[] = {"two words", "a;b", "x:y", "quote\"inside", "back\\slash", "tail\\", "a=b", "BEGIN",
                         "end",       "null", "--dash", "/*c", "{brace}", "caf\xc3\xa9", "tab\there", ",",
                         "c:\\lib",  "a\\=b", "a\\\"b", "x y\\\\z", "two\\\\x", "\\", "\"\\\""};
  for (const char* t : texts) {
    hrw_hnode_id node = open_project(dir_.file("t.tdf"));
    hrw_asg_add_probe(node, ACF_FILE_ACF, 0, (std::string("|n") + t).c_str(), t);
    ASSERT_EQ(acf_write_file(node, ACF_FILE_ACF, nullptr), 1);
    hrw_stub_free_node(node);
    node = open_project(dir_.file("t.tdf"));
    acf_read_file(node, ACF_FILE_ACF);
    EXPECT_EQ(acf_get_corrupt_flag(node), 0) << t << ": " << acf_sem_last_report().text;
    char name[256] = {}, probe[256] = {};
    EXPECT_NE(hrw_asg_get_next_probe(nullptr, node, ACF_FILE_ACF, 0, nullptr, nullptr, nullptr, name, 256, probe, 256),
              nullptr)
        << t;
    EXPECT_EQ(std::string(name), std::string("|n") + t);
    EXPECT_EQ(std::string(probe), t);
    hrw_stub_free_node(node);
  }
}

// Backslashes are written as they are, doubled only where the reader would
// take them with what follows; an equals sign is quoted, never escaped.
TEST_F(AcfFile, TextsAreWrittenInTheirPlainForm) {
  const struct {
    const char* value;
    const char* written;
  } cases[] = {
      {"c\\lib", "c\\lib"},           {"c:\\lib\\x.lmf", "\"c:\\lib\\x.lmf\""}, {"tail\\", "\"tail\\\\\""},
      {"a\\\"b", "\"a\\\\\\\"b\""}, {"a=b", "\"a=b\""},                  {"a\\=b", "\"a\\\\=b\""},
      {"x y\\\\z", "\"x y\\\\\\z\""}, {"q\"", "\"q\\\"\""},
  };
  for (const auto& c : cases) {
    qls_test::write_file(acf(), "");
    acf_read_file(node_, ACF_FILE_ACF);
    hrw_asg_add_probe(node_, ACF_FILE_ACF, 0, "|n", c.value);
    write_all();
    EXPECT_NE(qls_test::read_file(acf()).find(std::string("|n :\tPROBE = ") + c.written + ";\n"), std::string::npos)
        << c.value << "\n" << qls_test::read_file(acf());
    hrw_asg_delete_probe(node_, ACF_FILE_ACF, 0, "|n", nullptr);
  }
}

// Files of earlier versions, which doubled every backslash and escaped
// equals signs, read as they meant.
TEST_F(AcfFile, EscapedBackslashesAndEqualsSignsStillRead) {
  qls_test::write_file(acf(), "PROBES\nBEGIN\n\t|a : PROBE = \"c:\\\\lib\\\\x\";\n\t|b : PROBE = \"k\\=v\";\nEND;\n");
  ASSERT_EQ(acf_read_file(node_, ACF_FILE_ACF), 1);
  EXPECT_EQ(acf_get_corrupt_flag(node_), 0) << acf_sem_last_report().text;
  char name[256] = {}, probe[256] = {};
  const void* at = hrw_asg_get_next_probe(nullptr, node_, ACF_FILE_ACF, 0, nullptr, nullptr, nullptr, name, 256, probe, 256);
  ASSERT_NE(at, nullptr);
  EXPECT_STREQ(probe, "c:\\lib\\x");
  ASSERT_NE(hrw_asg_get_next_probe(at, node_, ACF_FILE_ACF, 0, nullptr, nullptr, nullptr, name, 256, probe, 256), nullptr);
  EXPECT_STREQ(probe, "k=v");
}

}  // namespace
