// Module loading in batch mode from a table of test modules: the checks of
// the attributes record, registration in table order, the init procedures in
// priority order without the window-bound module types, and the exit order.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "genlib/ge_module.h"
#include "mw/mw_resource.h"
#include "qlsw/qls.h"
#include "support/qls_testutil.h"

namespace {

// Feeds the loader a table of made-up modules and records which of their procedures it calls. Each
// row of kModules describes one module, and function templates numbered by row turn it into the
// plain function pointers a qls_dll_row holds, since such pointers cannot carry data of their own.
// The fixture loads the whole table afresh for every case and keeps the captured output; the cases
// then compare ids, attributes and the call log. Ids follow the order of the accepted rows, so the
// expected values depend on the table's order.
std::vector<std::string> calls;  // "init name" / "exit name", in call order

struct test_module {
  const char* name;
  int bind;  // DllEntry's answer
  int filled;  // the attributes procedure's answer
  mapp_attrib_rec attributes;
};

// Lower numbers run first, and modules of equal priority keep table order. The default 32768
// therefore leaves room on both sides: 5 and 16 come before it, 65520 and 65535 after it.
mapp_attrib_rec attrs(int id, int type, unsigned init = 32768, unsigned exit = 32768) {
  mapp_attrib_rec a{};
  a.module_id = static_cast<std::int16_t>(id);
  a.version = 1;
  a.module_type = type;
  a.init_priority = static_cast<std::uint16_t>(init);
  a.exit_priority = static_cast<std::uint16_t>(exit);
  return a;
}

// Works on a copy and returns it, so a row can alter single fields in place inside the table's
// initialiser.
mapp_attrib_rec with(mapp_attrib_rec a, void (*change)(mapp_attrib_rec&)) {
  change(a);
  return a;
}

// A rejected row takes no id, so a new accepted row shifts the ids of all the rows after it and
// with them the numbers in the cases. Rejected rows are otherwise valid and break one check each,
// often just past a limit: type 13 and a menu text of 64 characters pass, type 14 and 65
// characters do not.
const test_module kModules[] = {
    {"lib_a", 1, 1, attrs(100, 10)},                                                          // id 1
    {"first", 1, 1, attrs(101, 10, 5, 65535)},                                                // id 2
    {"dup", 1, 1, attrs(100, 10)},                                                            // same module id
    {"ed", 1, 1, with(attrs(102, 3), [](mapp_attrib_rec& a) {                                 // id 3
       a.editor_kind = 1;
       a.file_types[0] = 39;
       // The highest file type the table shows as accepted; row edit103 fails with one more.
       a.file_types[1] = 102;
       std::strcpy(a.menu_text, "&Text && Editor");
     })},
    {"badver", 1, 1, with(attrs(103, 10), [](mapp_attrib_rec& a) { a.version = 2; })},
    {"type0", 1, 1, attrs(104, 0)},
    {"type14", 1, 1, attrs(105, 14)},
    {"edit103", 1, 1, with(attrs(106, 3), [](mapp_attrib_rec& a) { a.file_types[0] = 103; })},
    {"initp0", 1, 1, attrs(107, 10, 0, 1)},
    {"exitp0", 1, 1, attrs(108, 10, 1, 0)},
    {"menu64", 1, 1, with(attrs(109, 10), [](mapp_attrib_rec& a) { std::memset(a.menu_text, 'm', 64); })},  // id 4
    {"menu65", 1, 1, with(attrs(111, 10), [](mapp_attrib_rec& a) { std::memset(a.menu_text, 'm', 65); })},
    {"prefix4", 1, 1, with(attrs(112, 10), [](mapp_attrib_rec& a) { std::memcpy(a.prefix, "ABCD", 4); })},
    {"bitmap51", 1, 1, with(attrs(113, 10), [](mapp_attrib_rec& a) { std::memset(a.bitmap_name, 'b', 51); })},
    {"noattr", 1, 0, attrs(114, 10)},
    {"nobind", 0, 1, attrs(115, 10)},
    {"sim", 1, 1, attrs(116, 5)},                     // id 5
    {"mid", 1, 1, attrs(110, 10, 16, 65520)},         // id 6
    {"hrwd", 1, 1, attrs(117, 8)},                    // id 7
    {"cmp", 1, 1, attrs(118, 4)},                     // id 8
    {"tan", 1, 1, attrs(119, 11)},                    // id 9
    {"cmp2", 1, 1, attrs(120, 13)},                   // id 10, floorplan editor
    {"pgm", 1, 1, attrs(121, 6)},                     // id 11, programmer
};
constexpr int kRows = sizeof kModules / sizeof kModules[0];

// One instance per row. An answer of 0, as for nobind, makes the loader report the module.
template <int R>
int entry() {
  return kModules[R].bind;
}
template <int R>
int attributes(mapp_attrib_rec* a) {
  *a = kModules[R].attributes;
  // The record is filled even when the answer is 0, so noattr is rejected for its answer and not
  // for its contents.
  return kModules[R].filled;
}
template <int R>
int init(HWND frame, HWND client, HINSTANCE instance) {
  // Batch mode has no windows, so both handles must be null, while the instance must be the
  // module's own.
  EXPECT_EQ(frame, nullptr);
  EXPECT_EQ(client, nullptr);
  EXPECT_EQ(instance, MwModuleInstance(kModules[R].name));
  calls.push_back(std::string("init ") + kModules[R].name);
  return 1;
}
template <int R>
int exit_proc() {
  calls.push_back(std::string("exit ") + kModules[R].name);
  return 1;
}

template <int R>
qls_dll_row row() {
  // The null slots are procedures that these modules do not offer.
  return {kModules[R].name, entry<R>, attributes<R>, init<R>, nullptr, exit_proc<R>, nullptr, nullptr};
}

// Expands the sequence 0 to kRows - 1 into row<0>(), row<1>() and so on, which keeps the order of
// kModules.
template <int... R>
std::vector<qls_dll_row> make_table(std::integer_sequence<int, R...>) {
  std::vector<qls_dll_row> t{row<R>()...};
  // The loader is handed only a pointer and no count, so an empty row marks the end.
  t.push_back(qls_dll_row{});
  return t;
}

// Must stay below kModules, whose names it copies during start-up. It lives as long as the
// program, so the pointer given to the loader stays valid.
std::vector<qls_dll_row> table = make_table(std::make_integer_sequence<int, kRows>{});

// Each case loads the table into fresh registries: what it checks of the
// load (the calls made, the records) holds whatever the cases before it
// ran, the exit procedures and the release among them.
class LoadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ge_set_command_line_mode(1);
    qls_initialize();
    qls_set_dll_table(table.data());
    // Cleared before the load because the init procedures run during it; the init case reads the
    // log that this load leaves.
    calls.clear();
    ::testing::internal::CaptureStdout();
    qls_load_all_applications(nullptr);
    load_output = ::testing::internal::GetCapturedStdout();
  }
  void TearDown() override { qls_release(); }

  static std::string path_of(std::uint16_t id) {
    return qls_get_string(qls_get_mapp_pathname_string_id(qls_get_mapp_rec_ptr(id)));
  }

  qls_test::TempDir tmp;
  std::string load_output;
};

TEST_F(LoadingTest, ModulesThatPassTheChecksAreRegisteredInTableOrder) {
  const char* const registered[] = {"lib_a", "first", "ed", "menu64", "sim", "mid", "hrwd", "cmp", "tan", "cmp2", "pgm"};
  // This is the next id to be given out, so 12 means eleven modules were registered.
  ASSERT_EQ(qls_query_master_app_id(), 12u);
  for (std::uint16_t id = 1; id < 12; ++id) {
    const std::string path = path_of(id);
    const std::string expected = std::string(registered[id - 1]) + ".dll";
    // Without this check a shorter path would make the unsigned subtraction below wrap round. The
    // directory in front of the name is not compared.
    ASSERT_GE(path.size(), expected.size());
    EXPECT_EQ(path.substr(path.size() - expected.size()), expected) << id;
    EXPECT_EQ(qls_get_mapp_handle(qls_get_mapp_rec_ptr(id)), MwModuleInstance(registered[id - 1]));
  }
  EXPECT_EQ(qls_get_mapp_rec_ptr(0), nullptr);
  EXPECT_EQ(qls_get_mapp_rec_ptr(12), nullptr);
}

TEST_F(LoadingTest, AModuleThatDoesNotBindIsReported) {
  EXPECT_NE(load_output.find("nobind.dll"), std::string::npos) << load_output;
  for (const char* silent : {"dup", "badver", "type0", "type14", "edit103", "initp0", "exitp0", "menu65", "prefix4",
                             "bitmap51", "noattr"})
    EXPECT_EQ(load_output.find(silent), std::string::npos) << silent << " is skipped without a message";
}

TEST_F(LoadingTest, RegistryKeepsTheAttributes) {
  mapp_attributes* ed = qls_get_mapp_attrib_rec_ptr(qls_get_mapp_rec_ptr(3));
  EXPECT_EQ(qls_get_mapp_module_id(ed), 102);
  EXPECT_EQ(qls_get_mapp_type(ed), 3);
  EXPECT_EQ(qls_get_mapp_editor_type(ed), 1);
  EXPECT_EQ(qls_get_mapp_edits(ed, 0), 39);
  EXPECT_EQ(qls_get_mapp_edits(ed, 1), 102);
  EXPECT_EQ(qls_get_mapp_edits(ed, 2), 0);
  EXPECT_STREQ(qls_get_string(qls_get_mapp_menu_item_strng_id(ed)), "&Text && Editor");
  // The name is the menu text without any ampersand. Both signs of the pair go too, so the blanks
  // on either side of it end up next to each other.
  EXPECT_STREQ(qls_get_string(qls_get_mapp_name_string_id(ed)), "Text  Editor");
  EXPECT_EQ(qls_get_mapp_bitmap_cboxes(ed), nullptr);
  EXPECT_EQ(std::string(qls_get_string(qls_get_mapp_menu_item_strng_id(
                &qls_get_mapp_rec_ptr(4)->attributes))).size(), 64u);
  // Each of these ids was picked by module type during the load: cmp has type 4 and is the eighth
  // accepted row.
  EXPECT_EQ(qls_get_compiler_mapp_id(), 8);
  EXPECT_EQ(qls_get_simulator_mapp_id(), 5);
  EXPECT_EQ(qls_get_hierarchy_mapp_id(), 7);
  EXPECT_EQ(qls_get_timing_analyzer_mapp_id(), 9);
  // Looks up by module id, not by registry id: 101 belongs to first, 1 stands for the shell
  // itself, and 103 was the rejected badver.
  EXPECT_EQ(qls_msg_get_instance(101), MwModuleInstance("first"));
  EXPECT_EQ(qls_msg_get_instance(1), qls_get_current_instance());
  EXPECT_EQ(qls_msg_get_instance(103), nullptr);
  EXPECT_EQ(qls_instance_to_mapp_id(MwModuleInstance("mid")), 6);
}

TEST_F(LoadingTest, InitProceduresRunInPriorityOrderWithoutWindowBoundTypes) {
  // first (5), mid (16), then priority 32768 in table order; the editor,
  // simulator, hierarchy display, timing analyzer, floorplan editor and
  // programmer are not initialised in batch mode.
  const std::vector<std::string> expected = {"init first", "init mid", "init lib_a", "init menu64", "init cmp"};
  EXPECT_EQ(calls, expected);
  std::vector<std::uint16_t> order;
  // Asking with 0 gives the first id of the chain, and an answer of 0 ends it.
  for (std::uint16_t id = qls_get_next_init_mapp_rec_id(0); id != 0; id = qls_get_next_init_mapp_rec_id(id))
    order.push_back(id);
  // The chain also holds the modules that were not initialised, such as 3 and 5, so they are
  // passed over when the procedures run and not when the order is built.
  EXPECT_EQ(order, (std::vector<std::uint16_t>{2, 6, 1, 3, 4, 5, 7, 8, 9, 10, 11}));
}

TEST_F(LoadingTest, ExitProceduresRunInExitOrder) {
  // Drops the init entries left by SetUp, so that the log holds exit calls only.
  calls.clear();
  qls_run_exit_procedures();
  // The modules at 32768 come first in table order, then mid with 65520 and first with 65535. The
  // editor and the simulator are among them although their init procedures did not run.
  const std::vector<std::string> expected = {"exit lib_a", "exit ed",  "exit menu64", "exit sim",
                                             "exit hrwd",  "exit cmp", "exit tan",    "exit cmp2",
                                             "exit pgm",   "exit mid", "exit first"};
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(qls_free_applications(), 1);
}

TEST_F(LoadingTest, ASecondModuleOfAnExclusiveTypeIsAnInternalError) {
  // Module id 130 is new, so the duplicate check does not apply; type 4 is the one cmp already
  // holds.
  mapp_attrib_rec second = attrs(130, 4);
  // Static, because a lambda that is to become a plain function pointer cannot capture a local
  // variable.
  static mapp_attrib_rec copy;
  copy = second;
  qls_dll_row r{"cmp_two", [] { return 1; }, [](mapp_attrib_rec* a) { *a = copy; return 1; },
                nullptr, nullptr, nullptr, nullptr, nullptr};
  // The exit is checked in a child process. The text is a regular expression, hence the escaped
  // dots, and the two blanks after "one" are part of the message.
  EXPECT_EXIT(qls_load_one_application("/x/cmp_two.dll", r), ::testing::ExitedWithCode(1),
              "Internal Error: More than one  found \\.\\.\\. ignoring the latter\\.");
}

}  // namespace
