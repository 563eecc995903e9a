// Logic-synthesis styles as synthesis asks for them: the predefined styles of
// each family class, the styles a project defines, project settings read
// through a style, and the value-type and style-table accessors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "acf/acf.h"
#include "hrw/hrw_acf_variables.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_asg_style.h"
#include "hrw/hrw_asg_values.h"
#include "hrw/hrw_project.h"
#include "mw/mw_box.h"
#include "hrw_testsupport.h"

namespace {

// Variables used below.
constexpr int kCascadeChain = 16, kCascadeLength = 17, kCarryChain = 18, kCarryLength = 19;
constexpr int kMinimization = 21, kSlowSlewRate = 22, kParallelExpanders = 25, kIoCellRegister = 27;
constexpr int kAutoGlobalClock = 85, kStyle = 20;  // kStyle: the style section

// Boxes shown while a test runs (internal errors arrive as boxes).
std::vector<std::string> style_boxes;
int record_box(HWND, LPCSTR text, LPCSTR, UINT) {
  style_boxes.emplace_back(text);
  return IDOK;
}

class Styles : public ::testing::Test {
 protected:
  void SetUp() override {
    node_ = hrw_stub_create_node();
    hrw_stub_set_project(node_);
    style_boxes.clear();
    old_hook_ = MwSetMessageBoxHook(record_box);
  }
  void TearDown() override {
    MwSetMessageBoxHook(old_hook_);
    hrw_stub_free_node(node_);
  }
  // Defines variable = value in the style section id, in the given kinds.
  void define(const char* id, int variable, const char* value, int kinds = ACF_FILE_ACF) {
    ASSERT_EQ(hrw_asg_add_logic_option(node_, kinds, 0, 1, id, variable, value), 1) << id << " " << variable;
  }
  hrw_hnode_id node_ = nullptr;
  MwMessageBoxHook old_hook_ = nullptr;
};

TEST_F(Styles, PredefinedStylesPerFamilyClass) {
  struct Case {
    const char* style;
    int family_class;
    int variable;
    int expected;
  } cases[] = {
      {"fast", 3, kCarryChain, 0},            // SYS_FAST LOOM: AUTO
      {"FAST", 1, kCarryChain, 3},            // SYS_FAST SLATE: IGNORE
      {"Fast", 1, kParallelExpanders, 0},     // ON for SLATE only
      {"fast", 2, kParallelExpanders, 1},     // OFF
      {"normal", 2, kParallelExpanders, 1},
      {"Wysiwyg", 0, kMinimization, 3},       // PARTIAL
      {"normal", 3, kCarryLength, 32},        // the lengths are numbers
      {"normal", 0, kCarryLength, -1},
      {"normal", 3, kCascadeLength, 2},
      {"normal", 3, kIoCellRegister, 2},      // not listed for LOOM
      {"mine", 1, kMinimization, 2},          // SYS_NEW_DEFAULT lists no MINIMIZATION
      {"mine", 0, kCascadeChain, 3},          // SYS_NEW_DEFAULT: IGNORE
      {"", 2, kSlowSlewRate, 1},              // an empty name is another name
      {"control_enable", 1, kSlowSlewRate, 2},  // only NORMAL, FAST and WYSIWYG name a predefined style
  };
  for (const Case& c : cases)
    EXPECT_EQ(hrw_asg_get_style_at_value(node_, 1, c.style, c.family_class, c.variable), c.expected)
        << c.style << " class " << c.family_class << " variable " << c.variable;
  EXPECT_TRUE(style_boxes.empty());
}

TEST_F(Styles, AProjectsStyleComesBeforeThePredefinedOne) {
  define("FAST.LOOM", kCarryChain, "MANUAL");
  define("fast.loom", kCarryLength, "8");
  define("MINE.SLATE", kMinimization, "NONE");
  define("NORMAL.SLATE", kParallelExpanders, "ON", ACF_FILE_FIT);  // not the user's kind
  struct Case {
    const char* style;
    int family_class;
    int variable;
    int expected;
  } cases[] = {
      {"Fast", 3, kCarryChain, 1},           // the project's MANUAL
      {"fast", 3, kCarryLength, 8},          // a length keeps its number
      {"fast", 3, kCascadeChain, 0},         // not defined there: SYS_FAST's AUTO
      {"fast", 1, kCarryChain, 3},           // another class: SYS_FAST's IGNORE
      {"mine", 1, kMinimization, 1},         // NONE
      {"mine", 2, kMinimization, 2},         // MINE.BARROW does not exist: SYS_NEW_DEFAULT
      {"normal", 1, kParallelExpanders, 1},  // only the fit defines it: SYS_NORMAL's OFF
  };
  for (const Case& c : cases)
    EXPECT_EQ(hrw_asg_get_style_at_value(node_, 1, c.style, c.family_class, c.variable), c.expected)
        << c.style << " class " << c.family_class << " variable " << c.variable;
  EXPECT_EQ(hrw_asg_get_style_at_value(node_, ACF_FILE_FIT, "normal", 1, kParallelExpanders), 0);
}

TEST_F(Styles, ASettingReadsAsItselfWhateverTheStyle) {
  EXPECT_EQ(hrw_asg_get_style_at_value(node_, 1, "normal", 1, kAutoGlobalClock), 2);  // unset
  hrw_acf_set_variable(node_, 1, 0, kAutoGlobalClock, "OFF");
  EXPECT_EQ(hrw_asg_get_style_at_value(node_, 1, "fast", 3, kAutoGlobalClock), 1);
  EXPECT_EQ(hrw_asg_get_style_at_value(node_, 1, "normal", 3, ACF_FREE_VARIABLE), 2);  // no section

  // The predefined style's answer for a setting is the current project's value.
  EXPECT_EQ(hrw_asg_get_sys_style_at_value(HRW_VALUE_SYS_NORMAL, 1, kAutoGlobalClock), 1);
  hrw_acf_set_variable(node_, 1, 0, kAutoGlobalClock, "");
  EXPECT_EQ(hrw_asg_get_sys_style_at_value(HRW_VALUE_SYS_NORMAL, 1, kAutoGlobalClock), 2);
  EXPECT_EQ(hrw_asg_get_sys_style_at_value(HRW_VALUE_SYS_CONTROL_ENABLE, 1, kSlowSlewRate), 0);  // ON
  EXPECT_EQ(hrw_asg_get_sys_style_at_value(HRW_VALUE_SYS_CONTROL_ENABLE, 2, kSlowSlewRate), 1);  // OFF
  EXPECT_TRUE(style_boxes.empty());
  // A style with no arrays is a bad argument: an internal error, and nothing said.
  EXPECT_EQ(hrw_asg_get_sys_style_at_value(HRW_VALUE_SYS_IND_DEFAULT, 1, kSlowSlewRate), 2);
  ASSERT_EQ(style_boxes.size(), 1u);
  EXPECT_NE(style_boxes[0].find("hrw_b_pdef_get_logic_spec()"), std::string::npos);
}

TEST_F(Styles, StyleNamesAreTheIdentifiersBeforeTheirDot) {
  define("NORMAL.RIDGE", kParallelExpanders, "ON");
  define("TWO.PARTS.SLATE", kParallelExpanders, "ON");
  define("FITTED.LOOM", kCarryChain, "AUTO", ACF_FILE_FIT);
  struct Case {
    const char* name;
    int kinds;
    int expected;
  } cases[] = {
      {"normal", 1, 1}, {"NORMAL.RIDGE", 1, 0}, {"norm", 1, 0}, {"two", 1, 1},
      {"fitted", 1, 0}, {"fitted", ACF_FILE_FIT, 1}, {"", 1, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(hrw_asg_is_valid_style_name(node_, c.kinds, c.name), c.expected) << c.name;
  EXPECT_EQ(hrw_asg_is_valid_style_name(node_, 1, nullptr), 0);
}

TEST_F(Styles, TheWrittenStylesAnswerLikeThePredefinedOnes) {
  EXPECT_EQ(hrw_init_styles(node_), 1);
  for (const char* name : {"normal", "FAST", "wysiwyg"}) EXPECT_EQ(hrw_asg_is_valid_style_name(node_, 1, name), 1);
  EXPECT_EQ(hrw_asg_is_valid_style_name(node_, 1, "sys_normal"), 0);
  for (int index = 0; const hrw_pdef_row* row = hrw_b_pdef_get_rec_ptr(index); ++index) {
    if (row->style > HRW_VALUE_SYS_WYSIWYG) continue;
    const char* style = row->style == HRW_VALUE_SYS_NORMAL ? "NORMAL" : row->style == HRW_VALUE_SYS_FAST ? "FAST" : "WYSIWYG";
    EXPECT_EQ(hrw_asg_get_style_at_value(node_, 1, style, row->family_class, row->variable),
              hrw_value_type_to_at_value(row->variable, row->value_type))
        << "row " << index;
  }
  // A project that has NORMAL.SLATE gets nothing more, even when others are missing.
  hrw_acf_clear_file(node_, 1, 0);
  define("NORMAL.SLATE", kParallelExpanders, "ON");
  EXPECT_EQ(hrw_init_styles(node_), 0);
  EXPECT_EQ(hrw_asg_is_valid_style_name(node_, 1, "fast"), 0);
}

TEST(AsgTables, ValueTypeAndStyleRowAccessors) {
  style_boxes.clear();
  MwMessageBoxHook old = MwSetMessageBoxHook(record_box);
  EXPECT_EQ(hrw_b_val_get_value_type(46), 46);
  EXPECT_STREQ(hrw_b_val_get_value_string(31), "~ ON");
  EXPECT_STREQ(hrw_b_val_get_valid_value_strings(9), "PARTIAL;PART");
  EXPECT_EQ(hrw_b_val_get_is_default_value_type(29), 1);
  EXPECT_EQ(hrw_b_val_get_is_default_value_type(2), 0);
  EXPECT_EQ(hrw_b_val_get_is_pdef_value_type(30), 0);
  EXPECT_EQ(hrw_b_val_get_is_pdef_value_type(40), 1);
  EXPECT_EQ(hrw_b_val_db_check(7), 7);
  EXPECT_EQ(hrw_b_pdef_get_variable_type(0), 16);
  EXPECT_EQ(hrw_b_pdef_get_style_value_type(0), 17);
  EXPECT_EQ(hrw_b_pdef_get_synthesis_family(3), 3);
  EXPECT_EQ(hrw_b_pdef_get_value_type(373), 3);  // the last row: SYS_NEW_DEFAULT BARROW IO_CELL_REGISTER OFF
  EXPECT_TRUE(style_boxes.empty());
  // Outside the tables: an internal error naming the accessor, and 0 or null.
  EXPECT_EQ(hrw_b_val_get_value_type(47), 0);
  EXPECT_EQ(hrw_b_val_get_value_string(-1), nullptr);
  EXPECT_EQ(hrw_b_pdef_get_value_type(374), 0);
  ASSERT_EQ(style_boxes.size(), 3u);
  EXPECT_NE(style_boxes[0].find("hrw_b_val_get_value_type()"), std::string::npos);
  EXPECT_NE(style_boxes[2].find("hrw_b_pdef_get_value_type()"), std::string::npos);
  MwSetMessageBoxHook(old);
}

}  // namespace
