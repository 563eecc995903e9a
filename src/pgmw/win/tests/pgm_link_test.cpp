// The hardware link on the programming unit model and its log: the mode
// words of the voltage setting by margin type and adapter, the supply
// fallback, requests without a driver, the adapter check the cable never
// gets, and the extended errors of the cable driver; and the debug
// parameter table and dialog.

#include <cstring>
#include <string>
#include <vector>

#include "pgmw/win/tests/pgm_win_fixture.h"

namespace {

using pgmwin_test::Hardware;
using pgmwin_test::ProgrammerWindow;

// Fixture that gives the link code a parameter record of its own and reads the result from the
// unit model's call log and the recorded message boxes.
class LinkTest : public ProgrammerWindow {
 protected:
  // Starts as zeros, so a parameter that a test does not set reads 0. A test that points
  // pgm_params at it must set the pointer back to null before it ends, as the record goes away
  // with the fixture.
  pgm_param_record record{};
  // Stores a word with its high byte first: 5000 is 0x1388, so word 0 becomes the bytes 0x13 and
  // 0x88.
  void word(int index, std::uint16_t value) {
    record.bytes[2 * index] = static_cast<std::uint8_t>(value >> 8);
    record.bytes[2 * index + 1] = static_cast<std::uint8_t>(value & 0xFF);
  }
  // The last program_setup call of the log.
  std::vector<long long> last_setup() const {
    // Without a call the result is empty, which the callers' check for six arguments catches
    // before any index is used.
    const auto calls = pgm_unit::unit().calls_of("program_setup");
    return calls.empty() ? std::vector<long long>{} : calls.back().args;
  }
  // Counts the boxes that name pgm_set_voltages. The count runs over the whole record, so callers
  // compare it before and after a call.
  int internal_errors() const {
    int n = 0;
    for (const msg_test::Box& b : shell.rec.boxes) n += b.text.find("pgm_set_voltages") != std::string::npos;
    return n;
  }
};

TEST_F(LinkTest, MarginTypesAndAdaptersGiveTheModeWords) {
  hardware(Hardware::unit);
  open();
  ASSERT_NE(pgm_driver_handle, 0);
  struct margin_case {
    int type, adapter, flags, margin;
    long long mode;
    bool internal;
  };
  // Bit 2 of the mode turns margining on. On adapter 11, type 1 follows the request (3 with margin
  // 1, 1 with margin 0), while type 2 sets the bit with margin 0 too. On adapter 12 with flag 0x10
  // the mode is 7. Rows marked true report an internal error and still run, with mode 1.
  const margin_case cases[] = {
      {0, 10, 0, 1, 1, false},  {0, 11, 0, 1, 1, false},  {0, 12, 0, 1, 1, false},  {0, 5, 0, 1, 1, false},
      {1, 10, 0, 1, 1, false},  {1, 11, 0, 1, 3, false},  {1, 11, 0, 0, 1, false},  {1, 12, 0x10, 1, 7, false},
      {1, 5, 0, 1, 1, true},    {2, 10, 0, 0, 1, true},   {2, 11, 0, 0, 3, false},  {2, 12, 0x10, 0, 7, false},
      {2, 5, 0, 0, 1, true},    {3, 11, 0, 1, 1, true},
  };
  word(0, 5000);  // the nominal vcc
  pgm_params = &record;
  for (const margin_case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + " adapter " + std::to_string(c.adapter));
    word(105, static_cast<std::uint16_t>(c.type));
    word(PGM_PARAM_FLAGS, static_cast<std::uint16_t>(c.flags));
    pgm_hardware_adapter = c.adapter;
    const int before = internal_errors();
    // Traced for type 1 on adapter 11: margin 1 gives mode 3 with supplies 5000 and 6000; margin 0
    // gives mode 1 with 5250 for both.
    pgm_set_voltages(c.margin, 100, 5250, 6000, 7, 8);
    const std::vector<long long> args = last_setup();
    ASSERT_EQ(args.size(), 6u);
    EXPECT_EQ(args[0], c.mode);
    EXPECT_EQ(args[1], 100);
    EXPECT_EQ(internal_errors() - before, c.internal ? 1 : 0);
    // Margining forces the nominal supply (the debug vcc is 0); without it vmarg is the supply.
    const bool margin = (c.mode & 2) != 0;
    EXPECT_EQ(args[2], margin ? 5000 : 5250);
    EXPECT_EQ(args[3], margin ? 6000 : 5250);
  }
  // A supply of 0 runs at the nominal one.
  word(105, 0);
  pgm_set_voltages(0, 10, 0, 0, 0, 0);
  EXPECT_EQ(last_setup()[2], 5000);
  // The record belongs to this test's fixture, so the global pointer must not outlive it.
  pgm_params = nullptr;
}

// Goes through no hardware, the unit and the cable in turn, closing the window each time before
// the next hardware is set up.
TEST_F(LinkTest, RequestsWithoutADriverAndTheAdapterCheck) {
  hardware(Hardware::none);
  open();
  shell.rec.boxes.clear();
  EXPECT_EQ(pgm_request_hardware(1), 0);
  EXPECT_TRUE(said("No programming hardware")) << texts();
  EXPECT_EQ(pgm_get_attributes(), 1) << "no hardware is a valid state";
  EXPECT_EQ(pgm_hardware_box, 0);
  close();
  // The unit is asked whether an adapter is fitted; the cable never.
  hardware(Hardware::unit);
  open();
  pgm_last_command = PGM_CMD_PROGRAM;
  ASSERT_EQ(pgm_request_hardware(1), 1);
  pgm_release_hardware();
  int asked = 0;
  // A setup call whose first argument is 20 is the question about the adapter; one request must
  // ask it once.
  for (const auto& c : pgm_unit::unit().calls_of("setup")) asked += c.args[0] == 20;
  EXPECT_EQ(asked, 1);
  // The model now answers that no adapter is fitted, and the same request that succeeded above has
  // to fail with a message.
  pgm_unit::unit().adapter_ok = false;
  shell.rec.boxes.clear();
  EXPECT_EQ(pgm_request_hardware(1), 0);
  EXPECT_TRUE(said("adapter")) << texts();
  close();
  hardware(Hardware::cable);
  open();
  ASSERT_EQ(pgm_hardware_box, 13);
  ASSERT_EQ(pgm_request_hardware(1), 1);
  pgm_release_hardware();
  // The unit's part of this test made such a call, so the check relies on the log holding the
  // cable's calls alone.
  for (const auto& c : pgm_unit::unit().calls_of("setup")) EXPECT_NE(c.args[0], 20) << "the cable got the adapter check";
}

TEST_F(LinkTest, ExtendedErrorsBecomeStatements) {
  hardware(Hardware::none);
  open();
  struct error_case {
    std::uint32_t code;
    const char* text;
  };
  const error_case cases[] = {{1, "can't be found"}, {2, "in use"},    {3, "baud rate"}, {4, "stayed busy"},
                              {5, "does not answer"}, {6, "configuration mode"}};
  for (const error_case& c : cases) {
    // The record is a marker, the code, then the port's name as text. Code 3 has the baud rate in
    // word 2, so its text starts one word later, at word 3.
    std::uint32_t record[16] = {PGM_EXTENDED_ERROR_MARKER, c.code, 0};
    std::strcpy(reinterpret_cast<char*>(record + (c.code == 3 ? 3 : 2)), "/dev/ttyS9");
    if (c.code == 3) record[2] = 9600;
    shell.rec.boxes.clear();
    EXPECT_EQ(pgm_display_extended_error_info(record), 1) << c.code;
    EXPECT_TRUE(said(c.text)) << c.code << ": " << texts();
    // The messages for codes 1 to 3 name the port; for the others the statement alone is checked.
    if (c.code <= 3) EXPECT_TRUE(said("/dev/ttyS9")) << c.code;
  }
  // A code past the known ones, a record without the marker and a null pointer are each answered
  // with 0 and no box.
  std::uint32_t seven[4] = {PGM_EXTENDED_ERROR_MARKER, 7, 0, 0};
  std::uint32_t unmarked[4] = {0x12345678, 1, 0, 0};
  shell.rec.boxes.clear();
  EXPECT_EQ(pgm_display_extended_error_info(seven), 0);
  EXPECT_EQ(pgm_display_extended_error_info(unmarked), 0);
  EXPECT_EQ(pgm_display_extended_error_info(nullptr), 0);
  EXPECT_TRUE(shell.rec.boxes.empty());
}

TEST_F(LinkTest, DebugParametersByName) {
  EXPECT_EQ(pgm_get_debug_param("no_such_name"), 0);
  // Setting an unknown name has no effect and adds no entry: it still reads 0 afterwards.
  pgm_set_debug_param("no_such_name", 7);
  EXPECT_EQ(pgm_get_debug_param("no_such_name"), 0);
  // Values are kept in 16 bits, so 65539 comes back as 3.
  pgm_set_debug_param("prog_passes", 65536 + 3);
  EXPECT_EQ(pgm_get_debug_param("prog_passes"), 3);
  EXPECT_STREQ(pgm_debug_params[115].name, "bulk_erase_abort_on_fail");
  // The table ends with an entry without a name, so index 115 is the last parameter. A parameter
  // added to the table moves both indexes.
  EXPECT_EQ(pgm_debug_params[116].name, nullptr);
  word(0, 4750);
  word(95, 3);
  pgm_params = &record;
  // Loads the table from the record; the apply call further down writes it back. A value set in
  // between reaches the record only through that second call, and word 95, left alone, comes back
  // as 3.
  pgm_init_debug_params();
  EXPECT_EQ(pgm_get_debug_param("vcc"), 4750);
  pgm_set_debug_param("vcc", 5100);
  pgm_apply_debug_params();
  EXPECT_EQ(pgm_param_word(record, 0), 5100);
  EXPECT_EQ(pgm_param_word(record, 95), 3);
  pgm_params = nullptr;
  // The table is global, and other tests count on a debug vcc of 0, the margin test among them.
  pgm_set_debug_param("vcc", 0);
}

TEST_F(LinkTest, DebugDialogCancelKeepsTheRecordAndASecondSiliconIdMovesTheParameters) {
  make_pof("RG1032J44", "counter.pof");
  hardware(Hardware::none);
  open();
  ASSERT_TRUE(pgm_single_tree_info.pcf_loaded);
  const pgm_param_record* first = pgm_params;
  ASSERT_NE(first, nullptr);
  // Copied by value before a dialog opens, to be compared with the record after Cancel.
  const std::uint16_t vcc = pgm_param_word(*first, 0);
  using namespace pgmwin_test;
  // Set a value, then Cancel: the record keeps its word.
  int left = with_steps({look([&](HWND d) {
                           EXPECT_EQ(item_text(d, PGM_ID_DEBUG_VALUE), std::to_string(vcc));
                           EXPECT_EQ(item_text(d, PGM_ID_DEBUG_NAME), "vcc");
                         }),
                         text(PGM_ID_DEBUG_NAME, "no_such_name", CBN_EDITCHANGE),
                         look([](HWND d) { EXPECT_EQ(item_text(d, PGM_ID_DEBUG_VALUE), "0"); }),
                         text(PGM_ID_DEBUG_NAME, "vcc", CBN_EDITCHANGE), text(PGM_ID_DEBUG_VALUE, "1234"),
                         click(PGM_ID_DEBUG_SET), click(IDCANCEL)},
                        [] { pgm_qls_debug(); });
  EXPECT_EQ(left, 0);
  EXPECT_EQ(pgm_param_word(*pgm_params, 0), vcc);
  // Set stores the value in the table; the record would take it over when the values are applied,
  // which Cancel skips.
  EXPECT_EQ(pgm_get_debug_param("vcc"), 1234) << "the table keeps the unapplied value";
  const device_tree& tree = pgm_single_tree_info.trees[pgm_single_tree_info.current_tree];
  // The step needs a second parameter record in the tree; for a part with one silicon ID it is
  // passed over.
  if (tree.params.size() >= 2) {
    left = with_steps({[](HWND d) {
                         SendDlgItemMessage(d, PGM_ID_DEBUG_SIID, CB_SETCURSEL, 1, 0);
                         // CB_SETCURSEL does not notify the dialog, so the change is announced by
                         // hand, as for a user's choice.
                         SendMessage(d, WM_COMMAND, MAKEWPARAM(PGM_ID_DEBUG_SIID, CBN_SELCHANGE), 0);
                       },
                       click(IDOK)},
                      [] { pgm_qls_debug(); });
    EXPECT_EQ(left, 0);
    EXPECT_EQ(pgm_params, &tree.params[1]);
  }
  // A tree number past the count is put back.
  left = with_steps({text(PGM_ID_DEBUG_TREE, "7", CBN_EDITCHANGE),
                     look([](HWND d) {
                       EXPECT_EQ(item_text(d, PGM_ID_DEBUG_TREE), std::to_string(pgm_single_tree_info.current_tree));
                     }),
                     click(PGM_ID_DEBUG_MODE), click(IDOK)},
                    [] { pgm_qls_debug(); });
  EXPECT_EQ(left, 0);
  EXPECT_EQ(pgm_debug_mode, 1);
  // The mode is global and the dialog has just switched it on; later tests start with it off.
  pgm_debug_mode = 0;
}

}  // namespace
