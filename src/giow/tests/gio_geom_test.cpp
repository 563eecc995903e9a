// Borders, orientations, symbol transforms, text sizes and text placement.
#include <cmath>
#include <cstring>
#include <string>

#include "genlib/ge_alloc.h"
#include "gio_test_support.h"
#include "giow/gio_internal.h"

namespace {

using gio_test::add_line;
using gio_test::add_symbol;
using gio_test::Drawings;

// A whole box becomes one string, so a single comparison covers all four coordinates and a failure
// prints the complete box.
std::string str(const gio_rect& r) {
  return std::to_string(r.x1) + "," + std::to_string(r.y1) + "," + std::to_string(r.x2) + "," + std::to_string(r.y2);
}
std::string str(gio_point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

TEST_F(Drawings, BordersOfEachKind) {
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR);
  gio_record_id stub = gio_rec_create(h, GIO_PINSTUB);
  gio_pinstub_set_loc(h, stub, {100, 200});
  gio_rect r{};
  // A pin stub is a point with a border of 4 units on each side, so (100, 200) gives 96 to 104 by
  // 196 to 204.
  gio_obj_get_border(h, GIO_PINSTUB, stub, &r);
  EXPECT_EQ(str(r), "96,196,104,204");
  gio_record_id wire = 0, bus = 0, vbus = 0, dbus = 0, arc = 0;
  // The record ids stay 0 if a step inside run fails, so the ASSERT stops the test before they are
  // used.
  ASSERT_EQ(run([&] {
              wire = add_line(h, GIO_HLINE, {0, 80}, {64, 80});
              bus = add_line(h, GIO_HLINE, {0, 80}, {64, 80}, 1);
              vbus = add_line(h, GIO_VLINE, {10, 0}, {10, 64}, 1);
              dbus = add_line(h, GIO_DLINE, {0, 0}, {64, 32}, 1);
              arc = gio_test::add_arc(h, {0, 0}, 10, 0, 90, {10, 0}, {0, 10});
            }),
            0);
  gio_obj_get_border(h, GIO_HLINE, wire, &r);
  EXPECT_EQ(str(r), "0,80,64,80");
  // A bus is one unit thicker on each side, across its direction: the bus at y 80 spans 79 to 81,
  // while the plain wire above stays flat. The vertical bus grows in x instead, and the diagonal
  // one is not widened.
  gio_obj_get_border(h, GIO_HLINE, bus, &r);
  EXPECT_EQ(str(r), "0,79,64,81");
  gio_obj_get_border(h, GIO_VLINE, vbus, &r);
  EXPECT_EQ(str(r), "9,0,11,64");
  gio_obj_get_border(h, GIO_DLINE, dbus, &r);
  EXPECT_EQ(str(r), "0,0,64,32");
  // With 1 the box fits the drawn quarter from (10, 0) to (0, 10). With 0 it is the box of the
  // full circle, centre plus and minus the radius.
  gio_arc_get_border(h, arc, 1, &r);
  EXPECT_EQ(str(r), "0,0,10,10");
  gio_arc_get_border(h, arc, 0, &r);
  EXPECT_EQ(str(r), "-10,-10,10,10");
  // A rubber-band set: the union of its lines; without lines, untouched.
  gio_record_id set = gio_rec_create(h, GIO_RUBBER);
  // Slots 0 and 2 are filled and slot 1 is left out, so gaps are skipped. The wire (0,80,64,80)
  // joined with the vertical bus (9,0,11,64) gives 0,0,64,80.
  gio_line_rub_set_line(h, set, GIO_HLINE, wire, 0);
  gio_line_rub_set_line(h, set, GIO_VLINE, vbus, 2);
  gio_obj_get_border(h, GIO_RUBBER, set, &r);
  EXPECT_EQ(str(r), "0,0,64,80");
  gio_record_id empty = gio_rec_create(h, GIO_RUBBER);
  // Line id 0 counts as no line. The border call then leaves the caller's rectangle as it was, so
  // a caller has to start it with a sensible value.
  gio_line_rub_set_line(h, empty, GIO_HLINE, 0, 1);
  gio_rect untouched{1, 2, 3, 4};
  gio_obj_get_border(h, GIO_RUBBER, empty, &untouched);
  EXPECT_EQ(str(untouched), "1,2,3,4");
}

// The box starts from the two end points and grows to the full radius at each axis the sweep
// crosses. From 45 over 180 degrees the ends are (71, 71) and (-71, -71); passing 90 and 180 moves
// the top to 100 and the left to -100. A sweep of 300 to 420 passes 360, so the right side reaches
// 100. A zero sweep leaves a single point.
TEST(ArcBorders, AxisCrossingsWidenTheBox) {
  struct arc_case {
    std::uint32_t start, sweep;
    const char* box;
  };
  // Centre (0, 0), radius 100, end points where the angles put them.
  const arc_case cases[] = {{45, 180, "-100,-71,71,100"}, {300, 120, "50,-87,100,87"}, {30, 0, "87,50,87,50"}};
  // This test does not use the Drawings fixture, so it sets up both libraries itself before
  // creating a drawing.
  gedutil_qls_init(nullptr, nullptr, nullptr);
  gio_qls_init(nullptr, nullptr, nullptr);
  ged_catch_point point;
  gio_drawing_handle h = gio_db_create_instance(GIO_GRAPHIC_EDITOR, point, false);
  for (const arc_case& c : cases) {
    // Angles past 360 need no wrapping here, because sine and cosine repeat: 420 degrees gives the
    // same point as 60. Rounding matters, since 86.6 has to become 87 as in the expected boxes.
    auto at = [](double deg) {
      double rad = deg * 3.14159265358979 / 180;
      return gio_point{static_cast<std::int32_t>(std::lround(100 * std::cos(rad))),
                       static_cast<std::int32_t>(std::lround(100 * std::sin(rad)))};
    };
    gio_record_id arc = gio_rec_create(h, GIO_ARC);
    gio_arc_set_coordinates(h, arc, {0, 0}, 100, c.start, c.sweep);
    // The end points are set apart from the angles, so the two have to describe the same arc for
    // the expected box to hold.
    gio_arc_set_points(h, arc, at(c.start), at(c.start + c.sweep));
    gio_rect r{};
    gio_arc_get_border(h, arc, 1, &r);
    EXPECT_EQ(str(r), c.box) << c.start << " " << c.sweep;
  }
  gedutil_qls_exit();
}

TEST_F(Drawings, KidTextsTakeTheirParentsStatus) {
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR);
  gio_record_id s = 0, line = 0, lt = 0;
  ASSERT_EQ(run([&] {
              s = add_symbol(h, "g", {32, 32}, {{"a", GIO_ATTR_INPUT, {0, 16}}}, {0, 0}, 0);
              line = add_line(h, GIO_HLINE, {0, 100}, {50, 100});
              lt = gio_test::add_line_text(h, GIO_HLINE, line, "n");
            }),
            0);
  gio_record_id t = gio_rec_first_kid(h, GIO_SYMBOL, s, GIO_SYMTEXT);
  // Setting the status on the symbol is enough to change what its port text reports. Status 1
  // shows up on the text without making it count as selected, which is why the two getters are
  // checked separately.
  gio_obj_set_select_status(h, GIO_SYMBOL, s, 1);
  EXPECT_EQ(gio_obj_get_select_status(h, GIO_SYMTEXT, t), 1);
  EXPECT_EQ(gio_obj_is_selected(h, GIO_SYMTEXT, t), 0);
  gio_obj_set_select_status(h, GIO_SYMBOL, s, 2);
  EXPECT_EQ(gio_obj_get_select_status(h, GIO_SYMTEXT, t), 2);
  gio_obj_set_select_status(h, GIO_HLINE, line, 2);
  EXPECT_EQ(gio_obj_get_select_status(h, GIO_LINETEXT, lt), 0) << "a line text keeps its own";
  // 5 is binary 101, and keeping the low two bits leaves 1. The port text reports the masked value
  // too.
  gio_obj_set_visible_status(h, GIO_SYMBOL, s, 5);
  EXPECT_EQ(gio_obj_is_visible(h, GIO_SYMBOL, s), 1) << "masked to 2 bits";
  EXPECT_EQ(gio_obj_get_visible_status(h, GIO_SYMTEXT, t), 1);
  // Record 0 means no record: the setter has no effect on it and the getter answers 0.
  gio_obj_set_active_flag(h, GIO_SYMBOL, 0, 1);
  EXPECT_EQ(gio_obj_is_active(h, GIO_SYMBOL, 0), 0);
}

TEST_F(Drawings, MovingKeepsLineOrderAndLeavesBodiesAlone) {
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR);
  gio_record_id line = 0;
  ASSERT_EQ(run([&] { line = add_line(h, GIO_HLINE, {100, 50}, {20, 50}, 0, 0, 1, 0); }), 0);
  gio_point a{}, b{};
  gio_line_get_points(h, GIO_HLINE, line, &a, &b);
  EXPECT_EQ(str(a), "20,50") << "the smaller x first";
  // Both ends shift by the same amount, so the order survives: 20 and 100 become -10 and 70, and y
  // goes from 50 to 55.
  gio_obj_move_object(h, GIO_HLINE, line, {-30, 5});
  gio_line_get_points(h, GIO_HLINE, line, &a, &b);
  EXPECT_EQ(str(a) + " " + str(b), "-10,55 70,55");
  int d1 = 0, d2 = 0;
  gio_line_get_dots(h, GIO_HLINE, line, &d1, &d2);
  EXPECT_EQ(d1, 1);
  gio_record_id body = gio_rec_create(h, GIO_BODY);
  // No result is checked here; the call just has to return for a record kind that is not moved.
  gio_obj_move_object(h, GIO_BODY, body, {5, 5});
  gio_record_id vline = gio_rec_create(h, GIO_VLINE);
  gio_line_set_points(h, GIO_VLINE, vline, {0, 9}, {0, 3});
  gio_line_get_points(h, GIO_VLINE, vline, &a, &b);
  EXPECT_EQ(str(a), "0,3") << "a vertical line puts the smaller y first";
  // A horizontal line is ordered by x alone. With both x at 7, the y values 9 and 3 do not act as
  // a tie-break.
  gio_line_set_points(h, GIO_HLINE, line, {7, 9}, {7, 3});
  gio_line_get_points(h, GIO_HLINE, line, &a, &b);
  EXPECT_EQ(str(a), "7,9") << "equal x keeps the order";
  gio_record_id stub = gio_rec_create(h, GIO_PINSTUB);
  gio_pinstub_set_loc(h, stub, {1, 1});
  // A pin stub is not a line, so setting line points on it is ignored and its location stays (1,
  // 1).
  gio_line_set_points(h, GIO_PINSTUB, stub, {9, 9}, {9, 9});
  EXPECT_EQ(str(gio_pinstub_get_loc(h, stub)), "1,1");
  // Argument 1 hands out the current id and then advances the counter, giving 7 and 8. Argument 0
  // just reads it, so 9 comes back twice.
  gio_line_set_max_node_id(h, 7);
  EXPECT_EQ(gio_line_get_max_node_id(h, 1), 7);
  EXPECT_EQ(gio_line_get_max_node_id(h, 1), 8);
  EXPECT_EQ(gio_line_get_max_node_id(h, 0), 9);
  EXPECT_EQ(gio_line_get_max_node_id(h, 0), 9);
  // The id stored as the node id is read back as the wire id.
  gio_line_set_node_id(h, GIO_HLINE, line, 12);
  EXPECT_EQ(gio_line_get_wire_id(h, GIO_HLINE, line), 12);
}

// For this point each result is a reflection inside the rectangle, in x, in y or in both, with no
// exchange of the axes. The mirrored x is 100 + 140 - 110 = 130 and the mirrored y is 200 + 220 -
// 200 = 220. Orientations 4 to 7 give the same points as 3, 1, 2 and 0.
TEST(Orientations, PointsTurnAndMirrorAboutTheRectangle) {
  const gio_rect r{100, 200, 140, 220};
  const char* expected[8] = {"110,200", "130,200", "130,220", "110,220", "110,220", "130,200", "130,220", "110,200"};
  for (int o = 0; o < 8; ++o) EXPECT_EQ(str(gio_obj_trans_point({110, 200}, o, r)), expected[o]) << o;
}

TEST_F(Drawings, SymbolFramesMapIntoTheDrawing) {
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR);
  gio_record_id s = 0, twin = 0;
  ASSERT_EQ(run([&] {
              s = add_symbol(h, "g", {40, 24}, {}, {0, 0}, 1);
              twin = gio_test::add_instance(h, s, {500, 500}, 0);
            }),
            0);
  // Unlike the rectangle test above, quarter turns here do exchange the axes, about the centre of
  // the body. For 40 by 24 the centre is (20, 12), so the corner lies at (-20, -12) from it.
  // Orientation 1 turns that offset to (12, -20), which lands on (32, -8).
  EXPECT_EQ(str(gio_sym_abs_point(h, s, {0, 0})), "32,-8");
  const char* expected[8] = {"5,3", "29,-3", "35,21", "11,27", "5,21", "35,3", "29,27", "11,-3"};
  // The point (5, 3) lies at (-15, -9) from the centre. Orientations 0 to 3 turn that offset by
  // quarter turns, for example (15, 9) for 2, giving (35, 21). Orientation 4 mirrors y, 5 mirrors
  // x, and 6 and 7 also exchange the axes.
  for (int o = 0; o < 8; ++o) {
    gio_sym_set_orientation(h, s, o);
    EXPECT_EQ(str(gio_sym_abs_point(h, s, {5, 3})), expected[o]) << o;
  }
  gio_sym_set_orientation(h, s, 5);
  // The extension of 16 stretches the frame to -16 through 40, which moves its middle to 12.
  // Mirroring x = 0 about 12 gives 24, where the plain body would give 40.
  gio_sym_set_ext(h, s, 16, 0);
  EXPECT_EQ(str(gio_sym_abs_point(h, s, {0, 0})), "24,0") << "the mirror axis follows the extensions";
  // With 8 on both sides the frame is 56 by 24. The boundary follows the quarter turn and becomes
  // 24 wide and 56 high, while the logical boundary ignores the orientation and keeps -8 to 48 by
  // 0 to 24.
  gio_sym_set_ext(h, s, 8, 8);
  gio_sym_set_orientation(h, s, 3);
  gio_rect r{};
  gio_sym_get_boundary(h, s, &r);
  EXPECT_EQ(r.x2 - r.x1, 24);
  EXPECT_EQ(r.y2 - r.y1, 56);
  gio_sym_get_logical_boundary(h, s, &r);
  EXPECT_EQ(str(r), "-8,0,48,24");
  gio_sym_set_size(h, twin, {64, 48});
  EXPECT_EQ(gio_sym_get_size(h, s).width, 64) << "two instances share one body";
  // The setter takes an orientation outside 0 to 7 without complaint. The error comes later, when
  // a point is transformed.
  gio_sym_set_orientation(h, s, 9);
  EXPECT_EQ(run([&] { gio_sym_abs_point(h, s, {0, 0}); }), GED_ST_INTERNAL_DB);
}

TEST_F(Drawings, NamesTypesNetIdsAndStubs) {
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR);
  gio_record_id gate = 0, prim = 0;
  // The gate gets two ports of the same name on purpose, so that the stub search below has to tell
  // them apart by position.
  ASSERT_EQ(run([&] {
              gate = add_symbol(h, "gate", {48, 32}, {{"a", GIO_ATTR_INPUT, {0, 16}}, {"a", GIO_ATTR_INPUT, {0, 8}}},
                                {0, 0}, 0);
              prim = add_symbol(h, "INPUT", {48, 32}, {}, {100, 0}, 0, GIO_ATTR_COMPONENT_NAME);
            }),
            0);
  gio_record_id body = gio_sym_get_graph_rec_id(h, gate);
  // The same primitive answers 1 before it has a pin-name text and 3 afterwards, and then the name
  // buffer receives the pin name. The order of these checks therefore matters.
  EXPECT_EQ(gio_sym_get_component_type(h, gate, nullptr), 2);
  EXPECT_EQ(gio_sym_get_component_type(h, prim, nullptr), 1);
  gio_record_id pin = gio_text_create(h, GIO_SYMTEXT, {0, 0}, 1, 0, 4, 1, 1, GIO_ATTR_PIN_NAME, 0, "", "clk");
  gio_rec_set_parent(h, GIO_SYMTEXT, pin, GIO_SYMBOL, prim);
  gio_rec_connect(h, GIO_SYMTEXT, pin, false);
  char name[GIO_TEXT_MAX + 1] = "";
  EXPECT_EQ(gio_sym_get_component_type(h, prim, name), 3);
  EXPECT_STREQ(name, "clk");
  // The symbol was created as "gate", so the search ignores case. The stub search below does the
  // same with "A".
  EXPECT_EQ(gio_sym_find_name(h, "GATE"), gate);
  EXPECT_EQ(gio_sym_get_net_id(h, gate), 1);
  gio_sym_set_net_id(h, gate, 42);
  EXPECT_EQ(gio_sym_get_net_id(h, gate), 42);
  // The symbol that stands for the drawing itself has no net id and answers 0, while the placed
  // instance below without a net id record raises an error.
  EXPECT_EQ(gio_sym_get_net_id(h, gio_sym_get_drawing_id(h)), 0);
  gio_record_id bare = gio_rec_create(h, GIO_SYMBOL);
  gio_sym_set_graph_rec_id(h, bare, body);
  EXPECT_EQ(run([&] { gio_sym_get_net_id(h, bare); }), GED_ST_INTERNAL_DB);
  gio_point second{4, 4};
  // A matching point selects the other of the two stubs named "a". A point that matches neither
  // falls back to the same stub as a null point, so a nonzero result does not prove a match by
  // position. An empty name finds nothing.
  gio_record_id exact = gio_sym_find_stub(h, GIO_SYMBOL, gate, "A", &second);
  gio_record_id any = gio_sym_find_stub(h, GIO_SYMBOL, gate, "a", nullptr);
  gio_point nowhere{999, 999};
  EXPECT_NE(exact, any);
  EXPECT_EQ(gio_sym_find_stub(h, GIO_SYMBOL, gate, "a", &nowhere), any) << "the first of the name";
  EXPECT_EQ(gio_sym_find_stub(h, GIO_SYMBOL, gate, "", nullptr), 0);
  // Use counts follow the body an instance names.
  int before = 0;
  gio_sym_set_graph_rec_id(h, bare, body);
  // Naming a body does not create port texts on the instance; that is left to
  // gio_sym_instantiate_ports.
  before = gio_test::count_kids(h, GIO_SYMBOL, bare, GIO_SYMTEXT);
  EXPECT_EQ(before, 0);
  // An instance with an unused port gets no more ports.
  gio_record_id unused = gio_text_create(h, GIO_SYMTEXT, {0, 0}, 0, 0, 4, 1, 1, GIO_ATTR_UNUSED_INPUT, 0, "", "a");
  // The unused port has to be attached before the ports are instantiated. It then remains the sole
  // text on the instance, and the stub it names counts as not present there, though it is present
  // on the gate sharing that body.
  gio_rec_set_parent(h, GIO_SYMTEXT, unused, GIO_SYMBOL, bare);
  gio_rec_connect(h, GIO_SYMTEXT, unused, false);
  gio_sym_instantiate_ports(h, bare);
  EXPECT_EQ(gio_test::count_kids(h, GIO_SYMBOL, bare, GIO_SYMTEXT), 1);
  EXPECT_EQ(gio_sym_port_is_present(h, bare, any), 0);
  EXPECT_EQ(gio_sym_port_is_present(h, gate, any), 1);
}

TEST_F(Drawings, UseCountsFollowTheBody) {
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR);
  gio_record_id s = gio_rec_create(h, GIO_SYMBOL);
  gio_record_id body = gio_rec_create(h, GIO_BODY);
  // The count is read straight from the body record, and the pointer is fetched anew for each
  // reading.
  auto uses = [&] { return static_cast<gio_body_rec*>(gio_rec_get_rec_ptr(h, GIO_BODY, body))->use_count; };
  gio_sym_set_graph_rec_id(h, s, body);
  gio_sym_set_graph_rec_id(h, s, body);
  EXPECT_EQ(uses(), 2) << "naming the same body again adds a use";
  // Setting 0 gives back one use, not all those this instance added, so the count goes from 2 to
  // 1.
  gio_sym_set_graph_rec_id(h, s, 0);
  EXPECT_EQ(uses(), 1);
}

TEST_F(Drawings, TextSizesComeFromTheFixedFontClasses) {
  // The second argument is the font class and the third the unit mode. Class 0 takes 8 units per
  // character, so "abc" is 24 by 7 in mode 1. Mode 0 fits the size to a grid of 8: the width is 3
  // * 8 + 10 = 34 rounded down to 32, and the height 7 becomes 8.
  EXPECT_EQ(gio_text_get_string_size("abc", 0, 1).width, 24);
  EXPECT_EQ(gio_text_get_string_size("abc", 0, 1).height, 7);
  EXPECT_EQ(gio_text_get_string_size("abc", 0, 0).width, 32);
  EXPECT_EQ(gio_text_get_string_size("abc", 0, 0).height, 8);
  EXPECT_EQ(gio_text_get_string_size("abc", 2, 1).width, 36);
  EXPECT_EQ(gio_text_get_string_size("abc", 1, 0).height, 16);
  // A null string is accepted and still has a width of 8 in mode 0.
  EXPECT_EQ(gio_text_get_string_size(nullptr, 3, 0).width, 8);
  // The widest line sets the width and the line count the height: "cde" is 3 * 10 = 30 wide, and
  // two lines of 10 are 20 high.
  ged_size stacked = gio_text_get_stacked_str_size("ab\ncde", 1, 1);
  EXPECT_EQ(stacked.width, 30);
  EXPECT_EQ(stacked.height, 20);
  EXPECT_EQ(gio_text_get_stacked_str_size("ab\n", 0, 1).height, 14) << "a trailing newline ends an empty line";
  // An empty string has no lines at all, unlike the string with just a trailing newline part
  // above, which counts two.
  EXPECT_EQ(gio_text_get_stacked_str_size("", 0, 1).height, 0);

  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR);
  gio_record_id t = gio_text_create(h, GIO_TEXT, {0, 0}, 0, 0, 0, 1, 1, 0, 0, "", "1234567");
  // Capacity counts characters without the terminator: seven fit in 7, and the eighth raises it to
  // 15.
  EXPECT_EQ(gio_text(h, GIO_TEXT, t).capacity, 7);
  gio_text_set_text(h, GIO_TEXT, t, "12345678");
  EXPECT_EQ(gio_text(h, GIO_TEXT, t).capacity, 15);
  gio_text_set_text(h, GIO_TEXT, t, "1");
  EXPECT_EQ(gio_text(h, GIO_TEXT, t).capacity, 15) << "never shrinks";
  // Longer texts are cut without an error; 2047 characters and the terminator make 2048 bytes.
  std::string long_text(3000, 'x');
  gio_text_set_text(h, GIO_TEXT, t, long_text.c_str());
  EXPECT_EQ(std::strlen(gio_text_get_text(h, GIO_TEXT, t)), 2047u);
  gio_text_set_attr_size(h, GIO_TEXT, t, {99, 99});
  // The text has attribute type 0, so the stored 99 is ignored and the width is 2047 * 8 + 10 =
  // 16386, rounded down to 16384. Once the type is a parameter text, the stored size counts and 99
  // goes up to 104.
  EXPECT_EQ(gio_text_get_size(h, GIO_TEXT, t).width, gio_floor8(2047 * 8 + 10)) << "measured, not stored";
  gio_text_set_attr_type(h, GIO_TEXT, t, GIO_ATTR_PARAMETERS);
  EXPECT_EQ(gio_text_get_size(h, GIO_TEXT, t).width, 104) << "fixed size, rounded up in unit mode 0";
  // A parameter text is not measured as a fallback: with a negative stored size, reading the size
  // raises an error.
  gio_text_set_attr_size(h, GIO_TEXT, t, {-1, -1});
  EXPECT_EQ(run([&] { gio_text_get_size(h, GIO_TEXT, t); }), GED_ST_INTERNAL_DB);
  gio_text_set_attr_font(h, GIO_TEXT, t, 7);
  EXPECT_EQ(gio_text_get_attr_font(h, GIO_TEXT, t), 3) << "masked to 2 bits";
}

TEST_F(Drawings, SymbolTextsAreCornersAfterTheTransform) {
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR);
  gio_record_id s = 0;
  ASSERT_EQ(run([&] { s = add_symbol(h, "g", {64, 48}, {}, {200, 300}, 2); }), 0);
  gio_record_id t = gio_text_create(h, GIO_SYMTEXT, {8, 8}, 0, 0, 0, 1, 1, 0, 0, "", "abc");
  gio_rec_set_parent(h, GIO_SYMTEXT, t, GIO_SYMBOL, s);
  gio_point moved = gio_sym_abs_point(h, s, {8, 8});
  gio_point corner = gio_text_get_abs_start_point(h, GIO_SYMTEXT, t, s);
  // After a half turn the text's anchor becomes the opposite corner of its box, so the text size,
  // 24 by 7, is taken off. With the 64 by 48 body at (200, 300), the anchor (8, 8) moves to (256,
  // 340) and the corner is (232, 333).
  EXPECT_EQ(str(corner), str(gio_point{moved.x - 24, moved.y - 7}));
  gio_rect r{};
  gio_text_get_boundary(h, GIO_SYMTEXT, t, s, &r);
  EXPECT_EQ(str(r), str(gio_rect{corner.x, corner.y, corner.x + 24, corner.y + 7}));
  gio_sym_set_orientation(h, s, 1);
  EXPECT_EQ(gio_text_get_abs_orientation(h, GIO_SYMTEXT, t, s), 1) << "a quarter turn stands the text up";
  // Property texts sit beyond the body's corner.
  gio_record_id p = gio_text_create(h, GIO_PROPTEXT, {0, 0}, 1, 0, 8, 1, 1, GIO_ATTR_PARAMETERS_GEN, 0, "", "W=1");
  gio_text_set_attr_size(h, GIO_PROPTEXT, p, {24, 7});
  gio_rec_set_parent(h, GIO_PROPTEXT, p, GIO_SYMBOL, s);
  gio_sym_set_orientation(h, s, 0);
  // The text's own offset is (0, 0), so the result is the symbol location plus the body size: 200
  // + 64 and 300 + 48.
  EXPECT_EQ(str(gio_text_get_abs_start_point(h, GIO_PROPTEXT, p, s)), "264,348");
  EXPECT_EQ(gio_text_get_abs_orientation(h, GIO_PROPTEXT, p, s), 0);
}

TEST_F(Drawings, CombinedAssignmentTextsAndParameterStrings) {
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR);
  gio_record_id s = 0;
  ASSERT_EQ(run([&] { s = add_symbol(h, "g", {64, 48}, {}, {0, 0}, 0); }), 0);
  gio_record_id a = gio_text_create(h, GIO_ASGTEXT, {0, 0}, 0, 0, 0, 1, 1, GIO_ATTR_CLIQUE, 0, "", "one\ntwo\nthree");
  gio_rec_set_parent(h, GIO_ASGTEXT, a, GIO_SYMBOL, s);
  gio_text_set_attr_size(h, GIO_ASGTEXT, a, {40, 24});
  // Offset 0 gives 0 and an offset at the end of the 13-character text gives -1. Callers have to
  // tell both from a real position.
  EXPECT_EQ(gio_text_resolve_combined_text(h, GIO_ASGTEXT, a), 0);
  gio_text_set_offset(h, GIO_ASGTEXT, a, 13);
  EXPECT_EQ(gio_text_resolve_combined_text(h, GIO_ASGTEXT, a), -1);
  gio_text_set_offset(h, GIO_ASGTEXT, a, 5);
  gio_rect r{};
  gio_obj_get_border(h, GIO_ASGTEXT, a, &r);
  EXPECT_EQ(gio_text_resolve_combined_text(h, GIO_ASGTEXT, a), r.y1 + (r.y2 - r.y1) * 1 / 3);
  EXPECT_EQ(gio_text_get_pinstub_rec_id(h, GIO_ASGTEXT, a), 0);
  // Assignment texts carry no alternate text: the setter is ignored and the getter gives null.
  gio_text_set_alt_text(h, GIO_ASGTEXT, a, "x");
  EXPECT_EQ(gio_text_get_alt_text(h, GIO_ASGTEXT, a), nullptr);

  char text[] = "WIDTH=8\n   \nlone";
  int n = -1;
  char** entries = gio_text_param_str_to_arr(text, &n);
  // The result is a flat list, not pairs. "WIDTH=8" gives two entries, the blank line one empty
  // entry and "lone" one entry, so names do not always stand at even positions.
  ASSERT_EQ(n, 4);
  EXPECT_STREQ(entries[0], "WIDTH");
  EXPECT_STREQ(entries[1], "8");
  EXPECT_STREQ(entries[2], "");
  EXPECT_STREQ(entries[3], "lone");
  // The caller owns the array and releases it with one call, which takes the address of the
  // pointer.
  ge_free_alloc_ptr(&entries);
  n = 7;
  // For null input the count is not written, so it cannot be relied on unless the caller set it
  // beforehand.
  EXPECT_EQ(gio_text_param_str_to_arr(nullptr, &n), nullptr);
  EXPECT_EQ(n, 7);
}

TEST_F(Drawings, MovingTextsBetweenKinds) {
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR);
  gio_record_id t = gio_text_create(h, GIO_TEXT, {5, 6}, 1, 2, 11, 1, 0, 6, 1, "Arial,7", "net");
  gio_record_id lt = gio_rec_create(h, GIO_LINETEXT);
  // The target record has to exist already; the move fills it with the text, font, font string and
  // orientation.
  gio_text_move_rec(h, GIO_TEXT, t, GIO_LINETEXT, lt);
  EXPECT_EQ(gio_text_get_attr_color(h, GIO_LINETEXT, lt), 8);
  EXPECT_EQ(gio_text_get_attr_font(h, GIO_LINETEXT, lt), 2);
  EXPECT_EQ(gio_text_get_orientation(h, GIO_LINETEXT, lt), 1);
  EXPECT_STREQ(gio_text_get_text(h, GIO_LINETEXT, lt), "net");
  EXPECT_STREQ(gio_text_get_attr_font_string(h, GIO_LINETEXT, lt), "Arial,7");
  gio_record_id back = gio_rec_create(h, GIO_TEXT);
  gio_text_move_rec(h, GIO_LINETEXT, lt, GIO_TEXT, back);
  // The colour does not survive a round trip: 11 at creation reads 8 after the first move and 5
  // after the second.
  EXPECT_EQ(gio_text_get_attr_color(h, GIO_TEXT, back), 5);
  EXPECT_EQ(gio_text_get_attr_zoom(h, GIO_TEXT, back), 0);
}

}  // namespace

namespace {

using gio_test::Drawings;

int port_state(gio_drawing_handle h, gio_record_id symbol, const char* name) {
  for (gio_record_id t = gio_rec_first_kid(h, GIO_SYMBOL, symbol, GIO_SYMTEXT); t != 0; t = gio_rec_next(h, GIO_SYMTEXT, t))
    if (std::strcmp(gio_text_get_text(h, GIO_SYMTEXT, t), name) == 0) return gio_text_get_attr_type(h, GIO_SYMTEXT, t);
  // No text of that name gives -1, so a missing port fails the comparison and is not mistaken for
  // a port kind.
  return -1;
}

// After a symbol is replaced, the new instance takes over which ports were
// unused and the bubbles; a reset brings the body's port kinds back.
TEST_F(Drawings, PortStatesAndBubblesCarryOverToAReplacement) {
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR);
  gio_record_id old_one = 0, fresh = 0;
  ASSERT_EQ(run([&] {
              old_one = gio_test::add_symbol(h, "g", {64, 48}, {{"a", GIO_ATTR_INPUT, {0, 32}}, {"y", GIO_ATTR_OUTPUT, {64, 24}}},
                                             {0, 0}, 0);
              fresh = gio_test::add_instance(h, old_one, {200, 0}, 0);
            }),
            0);
  for (gio_record_id t = gio_rec_first_kid(h, GIO_SYMBOL, old_one, GIO_SYMTEXT); t != 0; t = gio_rec_next(h, GIO_SYMTEXT, t))
    if (gio_text_get_attr_type(h, GIO_SYMTEXT, t) == GIO_ATTR_INPUT) gio_text_set_attr_type(h, GIO_SYMTEXT, t, GIO_ATTR_UNUSED_INPUT);
  gio_record_id y_stub = gio_sym_find_stub(h, GIO_SYMBOL, old_one, "y", nullptr);
  gio_record_id bubble = gio_text_create(h, GIO_SYMTEXT, {0, 0}, 0, 0, 4, 1, 1, GIO_ATTR_BUBBLE, 0, "", "o");
  gio_rec_set_parent(h, GIO_SYMTEXT, bubble, GIO_SYMBOL, old_one);
  // The bubble is tied to a stub of the body, not to a port text of the instance. Both instances
  // share that body, so the copied bubble can refer to the same stub.
  gio_text_set_pinstub_rec_id(h, GIO_SYMTEXT, bubble, y_stub);
  gio_rec_connect(h, GIO_SYMTEXT, bubble, false);
  // The instance to update comes first and the one it takes the states from second.
  ASSERT_EQ(run([&] { gio_sym_update_ports(h, fresh, old_one); }), 0);
  EXPECT_EQ(port_state(h, fresh, "a"), GIO_ATTR_UNUSED_INPUT);
  EXPECT_EQ(port_state(h, fresh, "y"), GIO_ATTR_OUTPUT);
  gio_record_id copied = 0;
  for (gio_record_id t = gio_rec_first_kid(h, GIO_SYMBOL, fresh, GIO_SYMTEXT); t != 0; t = gio_rec_next(h, GIO_SYMTEXT, t))
    if (gio_text_get_attr_type(h, GIO_SYMTEXT, t) == GIO_ATTR_BUBBLE) copied = t;
  ASSERT_NE(copied, 0);
  EXPECT_EQ(gio_text_get_pinstub_rec_id(h, GIO_SYMTEXT, copied), y_stub);
  // The source bubble stands at (0, 0), so the x of 56 shows that the position is worked out from
  // the stub and not copied.
  EXPECT_EQ(gio_text_get_start_point(h, GIO_SYMTEXT, copied).x, 64 - 8) << "beside the stub on the right edge";
  // A second update must not add another bubble, so the call can be repeated.
  ASSERT_EQ(run([&] { gio_sym_update_ports(h, fresh, old_one); }), 0);
  EXPECT_EQ(gio_test::count_kids(h, GIO_SYMBOL, fresh, GIO_SYMTEXT), 4) << "two ports, the net id, one bubble";
  // Marking a port unused changes the text on the instance and leaves the body's stub as it was,
  // which is what lets the reset restore the input kind.
  gio_sym_reset_ports(h, fresh);
  EXPECT_EQ(port_state(h, fresh, "a"), GIO_ATTR_INPUT);
}

TEST_F(Drawings, SymbolFilesAreFoundAsSymbolsOrOlderDrawings) {
  std::string base = dir_.file("part");
  ASSERT_EQ(run([&] {
              gio_drawing_handle s = make(GIO_SYMBOL_EDITOR, base + ".sym");
              gio_db_set_source_id(s, 3);
              gio_write_drawing(s);
            }),
            0);
  // The -1 start value makes sure that the 0 checked below was really written by the call.
  int id = 0, type = 0, which = -1;
  // The name is passed with another extension, and the symbol file beside it is still found, along
  // with its source id.
  EXPECT_EQ(gio_sym_file_exist((base + ".tdf").c_str(), &id, &type, &which), 1);
  EXPECT_EQ(which, 0);
  EXPECT_EQ(id, 3);
  gio_test::bytes().header("GDF", 1).write(dir_.file("old.gdf"));
  EXPECT_EQ(gio_sym_file_exist(dir_.file("old").c_str(), nullptr, nullptr, &which), 0) << "a damaged older file";
  gio_test::bytes().header("GDF", 6).info().sheet(8, 8).u8(116).write(dir_.file("new.gdf"));
  EXPECT_EQ(gio_sym_file_exist(dir_.file("new").c_str(), nullptr, nullptr, &which), 0) << "a current drawing has no symbol";
  // All three outputs are optional and may be null.
  EXPECT_EQ(gio_sym_file_exist(dir_.file("none").c_str(), nullptr, nullptr, nullptr), 0);
}

}  // namespace
