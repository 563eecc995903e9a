// The vocabulary and the semantic checks: keyword lookups, each variable in
// its section, accepted and refused values, and the reader's message for
// each refusal.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "acf/acf.h"
#include "acf/acf_messages.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "hrw/hrw_asg_style.h"
#include "hrw/hrw_project.h"
#include "support/qls_testutil.h"
#include "hrw_testsupport.h"

namespace {

// Walks the whole variable table, so a new row is tested without a new case. Each row must be
// found by its id, then by section and keyword together, in its own spelling and in lower case.
// The single lookups after the loop pin the answers the loop cannot reach: old keywords, free
// variables and ids outside the tables.
TEST(AcfTables, EveryVariableIsFoundByItsKeywordInItsSection) {
  int count = 0;
  const acf_variable_row* table = acf_sem_variable_table(&count);
  // The table size is pinned, so adding or removing a row means changing this number too.
  ASSERT_EQ(count, 325);
  for (int i = 0; i < count; ++i) {
    const acf_variable_row& row = table[i];
    // Addresses are compared, not contents: the lookup has to hand out the table's own row, not a
    // copy.
    EXPECT_EQ(acf_sem_variable_row(row.id), &row);
    EXPECT_EQ(acf_sem_get_variable_section_type(row.id), row.section);
    // Whether a node name is given is part of the lookup, as the two TPD lines below show, so rows
    // of node kinds 1, 2 and 3 are looked up with "|n" and the others with null.
    const bool node = row.node_kind == 1 || row.node_kind == 3 || (row.node_kind == 2);
    char value[64] = {};
    // A row with a prefix is recognised by how its value starts, so a matching value is made up
    // from the prefix and a 7. Rows without one are looked up with an empty value.
    if (row.prefix != nullptr) std::snprintf(value, sizeof value, "%s7", row.prefix);
    EXPECT_EQ(acf_sem_get_variable_type(row.section, node ? "|n" : nullptr, row.keyword, value, 0, 0), row.id)
        << row.keyword;
    // The lookup cuts the recognised prefix from the caller's buffer, leaving "7". Nothing is
    // claimed here about what remains for rows of value kind 4.
    if (row.prefix != nullptr && row.value_kind != 4) {
      EXPECT_STREQ(value, "7") << row.keyword;
    }
    // Keywords are read whatever their case.
    std::string lower = row.keyword;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The first lookup may have cut the prefix off, so the value is built anew; with "7" alone the
    // row could not be recognised again.
    if (row.prefix != nullptr) std::snprintf(value, sizeof value, "%s7", row.prefix);
    EXPECT_EQ(acf_sem_get_variable_type(row.section, node ? "|n" : nullptr, lower.c_str(), value, 0, 0), row.id)
        << lower;
  }
  // FAMILY is the old keyword of variable 91, now written DEVICE_FAMILY. It is found here with
  // section 0 and both last arguments 1, where the loop above passes 0.
  EXPECT_EQ(acf_sem_get_variable_type(0, nullptr, "fAmIlY", nullptr, 1, 1), 91);
  EXPECT_EQ(acf_sem_get_variable_type(0, nullptr, "FAMILY", nullptr, 1, 1), 91);
  // Same section and keyword, two variables: with a node TPD is 38, without one it is 92.
  EXPECT_EQ(acf_sem_get_variable_type(5, "|n", "TPD", nullptr, 0, 0), 38);
  EXPECT_EQ(acf_sem_get_variable_type(5, nullptr, "TPD", nullptr, 0, 0), 92);
  // An array and not a literal, because the lookup writes to it. All of "ANY" is prefix, so an
  // empty text remains.
  char any[8] = "ANY";
  EXPECT_EQ(acf_sem_get_variable_type(2, "|n", "LOCATION", any, 0, 0), 44);
  EXPECT_STREQ(any, "");
  // No LOCATION row has a prefix that fits "XY3", so a known keyword still gives 0.
  char odd[8] = "XY3";
  EXPECT_EQ(acf_sem_get_variable_type(2, "|n", "LOCATION", odd, 0, 0), 0);
  // Sections 1 and 3 take unknown keywords as free variables; section 19 answers 0 for the same
  // word.
  EXPECT_EQ(acf_sem_get_variable_type(1, nullptr, "WHATEVER", nullptr, 0, 0), ACF_FREE_VARIABLE);
  EXPECT_EQ(acf_sem_get_variable_type(3, nullptr, "WHATEVER", nullptr, 0, 0), ACF_FREE_VARIABLE);
  EXPECT_EQ(acf_sem_get_variable_type(19, nullptr, "WHATEVER", nullptr, 0, 0), 0);
  EXPECT_EQ(acf_sem_get_variable_type(20, nullptr, "CARRY_CHAIN", nullptr, 0, 0), 18);
  // Sections by keyword, lookups outside the tables.
  EXPECT_EQ(acf_sem_get_section_type("internal_info"), 3);
  EXPECT_EQ(acf_sem_get_section_type("NOPE"), 0);
  EXPECT_EQ(acf_sem_get_section_string(22), nullptr);
  EXPECT_EQ(acf_sem_get_variable_string(279), nullptr);
  // An id without a keyword still gets module 1, so this answer does not prove that a variable
  // exists.
  EXPECT_EQ(acf_sem_get_compiler_module(279), 1);
  EXPECT_EQ(acf_sem_expand_node_name(280), 0);
  EXPECT_STREQ(acf_sem_get_old_variable_string(91), "FAMILY");
  EXPECT_STREQ(acf_sem_get_source_string(2), "edif");
  EXPECT_EQ(acf_sem_get_source_type("CADENCE"), 11);
  EXPECT_EQ(acf_sem_get_source_type("nope"), 0);
}

// One assignment and the status its check must return. A null id or node means that the assignment
// has none.
struct CheckCase {
  int section;
  const char* id;
  const char* node;
  int variable;
  const char* name;
  const char* value;
  int status;
};

TEST(AcfCheck, AcceptedAndRefusedAssignments) {
  // Many cases differ from a neighbour in one field, which isolates the rule. In section 20 the id
  // "NODOT" is refused and "MINE.LOOM" accepted; variable 18 must have a node in section 10 and
  // must not have one in section 20. SECURITY takes "true" and "1" but not "yes". An empty value
  // is a matter of the variable: 91, 242 and 10 accept it, 113 and 9 do not.
  const CheckCase cases[] = {
      {2, nullptr, nullptr, 56, "DEVICE", "EPX1", ACF_NO_SECTION_ID},
      {8, "x", "|a", 9, "PROBE", "p", ACF_SECTION_ID_NOT_ALLOWED},
      {20, "NODOT", nullptr, 18, "CARRY_CHAIN", "AUTO", ACF_SECTION_ID_NOT_ALLOWED},
      {20, "MINE.LOOM", nullptr, 18, "CARRY_CHAIN", "AUTO", ACF_OK},
      {20, "MINE.LOOM", "|a", 18, "CARRY_CHAIN", "AUTO", ACF_NODE_NOT_ALLOWED},
      {10, nullptr, "|a", 18, "CARRY_CHAIN", "AUTO", ACF_OK},
      {10, nullptr, nullptr, 18, "CARRY_CHAIN", "AUTO", ACF_NODE_MISSING},
      {10, nullptr, "|a", 18, "CARRY_CHAIN", "SOMETIMES", ACF_BAD_VALUE},
      {2, "c", "|a", 50, "LOCATION", "5", ACF_OK},
      {2, "c", nullptr, 50, "LOCATION", "5", ACF_NODE_MISSING},
      {2, "c", "|a", 58, "SECURITY", "ON", ACF_NODE_NOT_ALLOWED},
      {2, "c", nullptr, 58, "SECURITY", "yes", ACF_BAD_VALUE},
      {2, "c", nullptr, 58, "SECURITY", "true", ACF_OK},
      {2, "c", nullptr, 58, "SECURITY", "1", ACF_OK},
      {2, "c", nullptr, 0, "LOCATON", "1", ACF_VARIABLE_NOT_IN_SECTION},
      {12, nullptr, nullptr, 91, "DEVICE_FAMILY", "", ACF_OK},
      {12, nullptr, nullptr, 20, "OPTIMIZE_FOR_SPEED", "anything", ACF_OK},
      {11, nullptr, nullptr, 113, "CONFIG_SCHEME", "passive_serial", ACF_OK},
      {11, nullptr, nullptr, 113, "CONFIG_SCHEME", "", ACF_BAD_VALUE},
      {8, nullptr, "|a", 9, "PROBE", "", ACF_BAD_VALUE},
      {19, nullptr, nullptr, 242, "DESIGNER_NAME", "", ACF_OK},
      {1, nullptr, nullptr, ACF_FREE_VARIABLE, "MY_PARAM", "1", ACF_OK},
      {1, nullptr, nullptr, ACF_FREE_VARIABLE, "", "1", ACF_VARIABLE_NOT_IN_SECTION},
      {3, "c", "|n", 280, "LORAX", "r", ACF_OK},
      {3, "c", nullptr, 280, "LORAX", "r", ACF_NODE_MISSING},
      {12, nullptr, nullptr, 56, "DEVICE", "x", ACF_VARIABLE_NOT_IN_SECTION},
      {0, nullptr, nullptr, 56, "DEVICE", "x", ACF_UNKNOWN_SECTION},
      {22, nullptr, nullptr, 56, "DEVICE", "x", ACF_UNKNOWN_SECTION},
      {6, "cl", "|a", 10, "CLIQUE", "", ACF_OK},
  };
  for (const CheckCase& c : cases) {
    acf_assignment_info d{};
    d.section_type = c.section;
    d.section_id = c.id;
    d.node_name = c.node;
    d.variable = c.variable;
    d.variable_name = c.name;
    d.value = c.value;
    // The check takes both flags by pointer; only its status is compared here.
    bool multi = true, single = true;
    EXPECT_EQ(acf_sem_check_assignment(&d, &multi, &single), c.status) << c.section << " " << c.name << "=" << c.value;
  }
}

// A reader refusal names the file, the line and the offending text.
struct ReaderCase {
  const char* text;
  // The top byte of a message id is a letter, and 'W' stands for a warning; the test derives the
  // expected corrupt mark from it.
  std::uint32_t id;
  int line;
  const char* mention;
};

TEST(AcfCheck, TheReaderReportsEachRefusalWithItsLine) {
  const ReaderCase cases[] = {
      {"CHIP c\nBEGIN\n\tDEVICE = EPX1;\n\tLOCATON = 5;\nEND;\n", kAcfNotInSection, 4, "'LOCATON'"},
      {"CHIP c\nBEGIN\n\tSECURITY = yes;\nEND;\n", kAcfBadValue, 3, "'yes'"},
      {"NO_SUCH\nBEGIN\n\tA = 1;\nEND;\n", kAcfUnknownSection, 1, "'NO_SUCH'"},
      {"CHIP\nBEGIN\n\tDEVICE = EPX1;\nEND;\n", kAcfNoSectionId, 1, "CHIP"},
      {"DEFINE_LOGIC_SYNTHESIS_STYLE NODOT\nBEGIN\n\tCARRY_CHAIN = AUTO;\nEND;\n", kAcfSectionIdNotAllowed, 1,
       "'NODOT'"},
      // A keyword whose node rule does not hold is no variable of the section.
      {"LOGIC_OPTIONS\nBEGIN\n\n\tCARRY_CHAIN = AUTO;\nEND;\n", kAcfNotInSection, 4, "'CARRY_CHAIN'"},
      {"CHIP c\nBEGIN\n\t|a :\n\tSECURITY = ON;\nEND;\n", kAcfNotInSection, 4, "'SECURITY'"},
      {"PROBES\nBEGIN\n\t|a : PROBE = p;\n\t|a : PROBE = p;\nEND;\n", kAcfSameNodeExists, 3, "'|a : PROBE = p'"},
      {"OTHER_CONFIGURATION\nBEGIN\n\tDESIGNER_NAME = a;\n\tDESIGNER_NAME = b;\nEND;\n", kAcfOtherValue, 3,
       "'a'"},
  };
  for (const ReaderCase& c : cases) {
    // A new node for each case, since a corrupt mark or an assignment left from the last case
    // would change the result.
    hrw_hnode_id node = hrw_stub_create_node();
    // The text is parsed from memory; "t.acf" is the name the message must quote.
    acf_parse_text(node, ACF_FILE_ACF, "t.acf", c.text);
    const acf_report& r = acf_sem_last_report();
    EXPECT_EQ(r.id, c.id) << c.text << r.text;
    EXPECT_EQ(r.line, c.line) << c.text;
    EXPECT_NE(r.text.find(c.mention), std::string::npos) << r.text;
    EXPECT_NE(r.text.find("t.acf, line " + std::to_string(c.line)), std::string::npos) << r.text;
    // Errors mark the store; duplicates and conflicts are only warnings.
    const bool warning = (c.id >> 24) == 'W';
    EXPECT_EQ(acf_get_corrupt_flag(node), warning ? 0 : 1) << c.text;
    hrw_stub_free_node(node);
  }
}

TEST(AcfCheck, OtherFileKindsAreNotReportedNorMarked) {
  hrw_hnode_id node = hrw_stub_create_node();
  // The last report may stem from an earlier test, so silence can only be shown by the count
  // staying the same.
  const int before = acf_sem_report_count();
  // Two faults in one text: a misspelled keyword, and an end in the middle of an assignment. In an
  // .acf either kind would be reported and mark the store.
  acf_parse_text(node, ACF_FILE_FIT, "t.fit", "CHIP c\nBEGIN\n\tLOCATON = 5;\nEND;\nPROBES BEGIN |a : PROBE");
  EXPECT_EQ(acf_sem_report_count(), before);
  EXPECT_EQ(acf_get_corrupt_flag(node), 0);
  hrw_stub_free_node(node);
}

TEST(AcfCheck, TheRetiredFamilyOfTheSmallestBarrowPartReadsAsItsFamily) {
  qls_test::TempDir dir;
  qls_test::write_file(dir.file("partinfo.crf"),
                       "4\n"
                       "BARROW - - 0 0 - 0 0 0 0 1 0 3\n"
                       "LOOM - - 0 0 - 0 0 0 0 1 0 6\n"
                       "BW0610D24 BW0610 - 27 1 BW0610D24 0 0 1 1 0 0 3\n"
                       "LM0896J84 LM0896 LM0896 64 2 LM0896J84 0 0 1 1 0 0 6\n");
  // Part information already loaded has to go before the path changes, or lookups could still
  // answer from it instead of from the file just written. It is freed again at the end so that
  // later tests do not see these parts.
  ge_free_part_and_family_info();
  ge_set_exe_path((dir.path() + "/quellis").c_str());
  struct Case {
    const char* written;
    const char* read;  // null: refused
  } cases[] = {
      {"bw0610", "BARROW"}, {"BW0610", "BARROW"}, {"Loom", "Loom"}, {"", ""},
      {"BW0610D24", nullptr},  // a part is no family
      {"EPX", nullptr},
  };
  // The retired name is replaced whatever its case, "bw0610" reading as "BARROW", while a current
  // family keeps the spelling of the file: "Loom" does not become "LOOM".
  for (const Case& c : cases) {
    hrw_hnode_id node = hrw_stub_create_node();
    const int before = acf_sem_report_count();
    const std::string text = std::string("GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tDEVICE_FAMILY = \"") +
                             c.written + "\";\nEND;\n";
    acf_parse_text(node, ACF_FILE_ACF, "t.acf", text);
    // Filled beforehand, so that an empty result proves the call wrote to the buffer.
    char value[40] = "unread";
    hrw_acf_get_variable(node, ACF_FILE_ACF, 0, 91, nullptr, value, sizeof value);
    if (c.read != nullptr) {
      EXPECT_STREQ(value, c.read) << c.written;
      EXPECT_EQ(acf_sem_report_count(), before) << c.written;
      EXPECT_EQ(acf_get_corrupt_flag(node), 0) << c.written;
    } else {
      EXPECT_STREQ(value, "") << c.written;
      EXPECT_EQ(acf_sem_last_report().id, kAcfBadValue) << c.written;
      EXPECT_EQ(acf_get_corrupt_flag(node), 1) << c.written;
    }
    hrw_stub_free_node(node);
  }
  ge_free_part_and_family_info();
}

// The file sets one variable, 20, to 9. After the read that value must stand, and variables the
// file does not name must hold their defaults, such as NORMAL for 90.
TEST(AcfCheck, DefaultsFillAnEmptyStoreAndKeepReadValues) {
  qls_test::TempDir dir;
  hrw_hnode_id node = hrw_stub_create_project(dir.file("d.tdf").c_str());
  qls_test::write_file(dir.file("d.acf"),
                       "GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tOPTIMIZE_FOR_SPEED = 9;\nEND;\n");
  acf_read_file(node, ACF_FILE_ACF);
  struct Expect {
    int section;
    int variable;
    const char* value;
  } expects[] = {{12, 20, "9"}, {12, 90, "NORMAL"}, {19, 336, "40"}, {12, 91, ""}, {20, 18, "IGNORE"}};
  for (const Expect& e : expects) {
    acf_assignment_info d{};
    d.file_types = ACF_FILE_ACF;
    d.section_type = e.section;
    d.variable = e.variable;
    acf_assignment_info f{};
    // f starts zeroed and a null value counts as empty, so the case for variable 91 holds whether
    // its value is an empty text or null.
    acf_get_record_info(acf_get_next_assignment(node, &d), &f);
    EXPECT_STREQ(f.value != nullptr ? f.value : "", e.value) << e.variable;
  }
  hrw_stub_free_node(node);
}

}  // namespace
