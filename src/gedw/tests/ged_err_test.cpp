// Error contexts: catch points, the status table, the boxes the last message
// is shown in, and the utilities of the module.
#include <cstring>

#include "ged_test_support.h"
#include "msgw/msg_id.h"

namespace {

using ged_test::boxes;
using ged_test::Utilities;

// A condition that holds lets the body go on whatever status is passed with it, so 12 leaves no
// trace. The false one abandons the body, and its status 14 becomes the result of ged_run_caught.
TEST_F(Utilities, FailureReturnsToTheRegisteredCatchPointWithItsStatus) {
  ged_err_id err = make();
  ged_catch_point point;
  ged_u_err_set_catch_buf(err, point);
  bool after = false;
  ged_status status = ged_run_caught(point, [&] {
    ged_u_err_haveto(err, true, 12, 0);
    ged_u_err_haveto(err, false, 14);
    after = true;
  });
  EXPECT_EQ(status, 14);
  EXPECT_FALSE(after) << "nothing after the failure runs";
}

// A failure aimed at an outer catch point passes an inner one.
TEST_F(Utilities, InnerCatchPointsLetOuterFailuresPass) {
  ged_err_id outer_err = make();
  ged_err_id inner_err = ged_u_err_create_inst(0);
  ged_catch_point outer;
  ged_u_err_set_catch_buf(outer_err, outer);
  bool inner_took = false;
  ged_status status = ged_run_caught(outer, [&] {
    ged_catch_point inner;
    ged_u_err_set_catch_buf(inner_err, inner);
    // The failure belongs to outer_err, so it leaves this inner call without a return value. The
    // assignment below is skipped and inner_took keeps its initial false. Had the inner point
    // taken it, s would be 32 and inner_took true.
    ged_status s = ged_run_caught(inner, [&] { ged_u_err_haveto(outer_err, false, 32); });
    inner_took = s != 0;
  });
  EXPECT_EQ(status, 32);
  EXPECT_FALSE(inner_took);
}

// A catch point registered by a frame that has returned is never resumed:
// the failure is shown, and goes to the nearest live catch point, or, with
// none, out as an exception.
TEST_F(Utilities, FailureWithoutALiveCatchPointIsReportedAndHandedOn) {
  ged_err_id err = make();
  {
    // The point's lifetime ends with this block while err still has it registered, which is the
    // state the rest of the test depends on.
    ged_catch_point gone;
    ged_u_err_set_catch_buf(err, gone);
  }
  ged_catch_point nearest;
  // The nearest point was never registered with err. It gets the failure only because it is the
  // one still running, and the single box shows that the user was told before the hand-over.
  ged_status status = ged_run_caught(nearest, [&] { ged_u_err_haveto(err, false, 33); });
  EXPECT_EQ(status, 33);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("The symbol file can't be found"), std::string::npos) << boxes()[0];
  // No ged_run_caught surrounds this call, so the failure arrives as a ged_failure. Its reported()
  // flag tells whoever catches it that the message has already been shown.
  try {
    ged_u_err_haveto(err, false, 33);
    FAIL() << "the failure returned";
  } catch (const ged_failure& failure) {
    EXPECT_EQ(failure.status(), 33);
    EXPECT_TRUE(failure.reported());
  }
}

// One row of the status table: the status passed in, then the class and the message id that must
// be recorded for the last message.
struct status_case {
  ged_status status;
  int cls;
  msg_id id;
};

TEST_F(Utilities, StatusesChooseTheirClassAndMessage) {
  // The last two rows, 36 and 99, end in the same class 0 and the same id 0x4930003F, so a status
  // without a message of its own still produces one.
  const status_case cases[] = {
      {1, 3, 0x5130000B},  {2, 4, 0x4330000C},  {7, 5, 0x50300011},  {9, 7, 0x59300013}, {10, 1, 0x53300017},
      {13, 1, 0x5330001A}, {14, 2, 0x4830001F}, {24, 1, 0x48300029}, {31, 1, 0x53300030}, {32, 1, 0x53300032},
      {37, 1, 0x53300036}, {50, 1, 0x5330003B}, {51, 1, 0x5330001E}, {54, 1, 0x53300031}, {55, 3, 0x51300016},
      {36, 0, 0x4930003F}, {99, 0, 0x4930003F},
  };
  for (const status_case& c : cases) {
    ged_u_err_make_msg(c.status, "f.gdf");
    EXPECT_EQ(ged_u_err_last_msg_type(), c.cls) << c.status;
    EXPECT_EQ(ged_u_err_last_msg_id(), c.id) << c.status;
  }
}

TEST_F(Utilities, InternalFailuresNameTheirLayer) {
  ged_err_id err = make();
  ged_catch_point point;
  ged_u_err_set_catch_buf(err, point);
  const std::pair<ged_status, msg_id> cases[] = {
      {38, 0x4930003C}, {39, 0x4930003D}, {40, 0x4930003E}, {41, 0x4930003F}, {42, 0x49300040}, {43, 0x4930003F}};
  // Statuses 41 and 43 share an id, so the id alone does not tell them apart; the status returned
  // from the caught call does. The text passed to ged_u_err_must has to appear in the message.
  for (const auto& [status, id] : cases) {
    EXPECT_EQ(ged_run_caught(point, [&] { ged_u_err_must(err, false, status, "here"); }), status);
    EXPECT_EQ(ged_u_err_last_msg_type(), GED_CLASS_INTERNAL);
    EXPECT_EQ(ged_u_err_last_msg_id(), id) << status;
    EXPECT_NE(std::strstr(ged_u_err_last_msg(), "here"), nullptr);
  }
}

TEST_F(Utilities, LastMessageIsShownInTheBoxOfItsClass) {
  // Two contexts are made with different kinds, 0 and 1, because the box depends on the context it
  // is displayed through as well as on the message. The last message itself is shared: it is made
  // without naming a context.
  ged_err_id graphic = make(0);
  ged_err_id symbol = ged_u_err_create_inst(1);
  ged_u_err_make_msg(55, "drawing.gdf");
  EXPECT_EQ(ged_u_err_display_last_msg(graphic), 0) << "a question's default answer is OK";
  ged_u_err_make_msg(10, "drawing.gdf");
  ged_u_err_display_last_msg(symbol);
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_NE(boxes()[1].find("Can't open file drawing.gdf"), std::string::npos) << boxes()[1];
  EXPECT_EQ(boxes()[1].find('\1'), std::string::npos) << "no hidden help names in a box";
  // Out of memory is the general library's box, answered 0.
  ged_u_err_make_msg(37);
  EXPECT_EQ(ged_u_err_display_last_msg(graphic), 0);
  EXPECT_NE(boxes().back().find("Out of memory or resources"), std::string::npos) << boxes().back();
  EXPECT_EQ(ged_u_err_ask_user(graphic, 8), 8) << "a yes/no question answered Yes by default";
}

TEST_F(Utilities, FileFailureNamesTheFileAndClosesTheChannel) {
  ged_err_id err = make();
  ged_catch_point point;
  ged_u_err_set_catch_buf(err, point);
  // The path is never created, so the open has to fail. The channel must then read as closed, or a
  // later open on it would start from a half-open state.
  std::string missing = dir_.file("missing.gdf");
  ged_u_io_set_file_name(io_, GED_IO_DRAWING, missing.c_str());
  ged_status status = ged_run_caught(point, [&] { ged_u_io_open_file(io_, GED_IO_DRAWING, GED_IO_READ, nullptr); });
  EXPECT_EQ(status, GED_ST_FILE_OPEN);
  EXPECT_EQ(std::string(ged_u_err_last_msg()), "Can't open file " + missing);
  EXPECT_EQ(ged_u_io_get_mode(io_, GED_IO_DRAWING), GED_IO_CLOSED);
}

// The callback is a plain function pointer without a context argument, so the text has to land in
// a variable at file scope. Assigning to a string copies it, which lets the test read it after the
// callback has returned.
std::string warning;
void keep_warning(const char* text) { warning = text; }

TEST_F(Utilities, OrcadWarningsGoToTheInstalledCallback) {
  ged_err_id err = make();
  ged_catch_point point;
  ged_u_err_set_catch_buf(err, point);
  // Before a callback is installed, a warning is an internal error and not silently lost.
  EXPECT_EQ(ged_run_caught(point, [&] { ged_u_err_call_orcad_warning(err, GED_ST_ORCAD_LIBRARY, "7400"); }),
            GED_ST_INTERNAL_UTIL);
  ged_u_err_set_orcad_warning(err, keep_warning);
  // This puts a known message in place first, so that the check after the warning can tell whether
  // the warning overwrote it.
  ged_u_err_make_msg(10, "kept.gdf");
  ASSERT_EQ(ged_run_caught(point, [&] { ged_u_err_call_orcad_warning(err, GED_ST_ORCAD_SORT, "U1", "U2", "NAND2"); }), 0);
  EXPECT_EQ(warning, "OrCAD parts U1 and U2 both map to NAND2: they share one symbol");
  EXPECT_EQ(std::string(ged_u_err_last_msg()), "Can't open file kept.gdf") << "warnings leave the last message";
  // The callback is installed by now, so the internal error here comes from status 46 itself,
  // which is not accepted as a warning.
  EXPECT_EQ(ged_run_caught(point, [&] { ged_u_err_call_orcad_warning(err, 46); }), GED_ST_INTERNAL_UTIL);
}

// Freed ids behave like a stack: 1 and then 2 are freed, so 2 comes back first and then 1. With
// both in use again, the 25 instances of the loop take 3 to 27 and the next one is 28.
TEST_F(Utilities, InstanceIdsAreReusedLastFreedFirst) {
  ged_err_id a = ged_u_err_create_inst(0);
  ged_err_id b = ged_u_err_create_inst(0);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  ged_u_err_delete_inst(a);
  ged_u_err_delete_inst(b);
  EXPECT_EQ(ged_u_err_create_inst(0), b);
  EXPECT_EQ(ged_u_err_create_inst(0), a);
  for (int i = 0; i < 25; ++i) ged_u_err_create_inst(1);
  EXPECT_EQ(ged_u_err_create_inst(1), 28) << "the table grows by ten at a time";
}

// An upper-case letter gives the wide sheet and its lower-case form the same sheet turned: D is
// 1904 by 1232, d is 1232 by 1904. A set high bit does not change the size looked up, yet it is
// kept in the returned value.
TEST(GeneralUtilities, SheetSizesMovesTrimsAndBusNames) {
  ged_size s{};
  ged_u_gen_sheet_size_from_name('D', &s);
  EXPECT_EQ(s.width, 1904);
  EXPECT_EQ(s.height, 1232);
  ged_u_gen_sheet_size_from_name('d', &s);
  EXPECT_EQ(s.width, 1232);
  EXPECT_EQ(s.height, 1904);
  ged_u_gen_sheet_size_from_name('Z', &s);
  EXPECT_EQ(s.width, 7992);
  EXPECT_EQ(ged_u_gen_sheet_size_from_name('D' | 0x80, &s), 'D' | 0x80);
  EXPECT_EQ(s.width, 1904);
  ged_u_gen_sheet_size_from_name('A', &s);
  EXPECT_EQ(s.height, 472);

  // The code depends on the direction in both axes, and an axis that does not move adds nothing:
  // (7, 0) gives 4, (0, -1) gives 8 and no move gives 0.
  EXPECT_EQ(ged_u_gen_get_move_type(-5, 3), 3);
  EXPECT_EQ(ged_u_gen_get_move_type(0, -1), 8);
  EXPECT_EQ(ged_u_gen_get_move_type(0, 0), 0);
  EXPECT_EQ(ged_u_gen_get_move_type(7, 0), 4);

  // This must be a writable array and not a literal. Leading blanks are skipped by moving the
  // pointer, here by 2, but the trailing ones are cut off inside the buffer. The blank between b
  // and c stays.
  char text[] = "  ab c \t\n";
  char* p = text;
  ged_u_gen_remove_space(&p);
  EXPECT_STREQ(p, "ab c");
  EXPECT_EQ(p, text + 2);
  char* none = nullptr;
  ged_u_gen_remove_space(&none);
  EXPECT_EQ(none, nullptr);

  // What counts is the order of an opening bracket, two dots and a closing bracket. Numbers are
  // not required, text may follow, and reversed brackets or a single dot do not qualify.
  for (const char* yes : {"a[7..0]", "[..]", "x[1..2]y"}) EXPECT_TRUE(ged_u_gen_is_bus_name(yes)) << yes;
  for (const char* no : {"a[7.0]", "a]..[", "a[7..0", "abc", ""}) EXPECT_FALSE(ged_u_gen_is_bus_name(no)) << no;
}

}  // namespace
