// Default symbols and include files: the layout of the generated symbol, the
// include file's text, and the symbol of a schematic.
#include <sstream>

#include "genlib/ge_cfg.h"
#include "gio_test_support.h"

namespace {

using gio_test::add_symbol;
using gio_test::count;
using gio_test::Drawings;

// One port as handed to the generator. The tests show how the type numbers come out in the include
// file: 2 goes in the FUNCTION list, 3 and 4 go in RETURNS, and 56 and 57 go in the same two
// places with MACHINE in front of the name.
struct port_spec {
  int type;
  const char* name;
};

// Fixture that generates files into dir_ and reads them back from disk. The helpers find each
// other's files by design name, so generate must run before include_body or symbol is called with
// the same name.
class Generated : public Drawings {
 protected:
  // Generates the symbol and include file of a design's ports.
  ged_status generate(const std::string& design, std::initializer_list<port_spec> ports, const char* parameters = nullptr,
                      int flags = GIO_GEN_SYMBOL_FILE | GIO_GEN_INCLUDE_FILE) {
    // The same catch point goes to ged_run_caught and to gio_sym_auto_gen_begin, so an error in a
    // later step of the sequence comes back here as a status.
    ged_catch_point point;
    gio_drawing_handle h = 0;
    std::string path = dir_.file(design + ".sym");
    ged_status status = ged_run_caught(point, [&] {
      h = gio_sym_auto_gen_begin(point, path.c_str(), GIO_GEN_TEXT_DESIGN);
      for (const port_spec& p : ports) gio_sym_auto_gen_stub_rec(h, p.type, p.name, {0, 0});
      gio_sym_auto_gen_files_w_params(h, parameters, flags);
      // Reached when the files call returns normally; the drawing is then no longer this
      // function's to delete. A failure in any step skips this line and leaves h set for the
      // cleanup below. If the begin call itself fails, h is still 0 and nothing is deleted.
      h = 0;
    });
    if (h != 0) gio_db_delete_instance(h, false);
    return status;
  }

  // The include file's lines after its header (the notice, the title, the
  // version and the date).
  std::vector<std::string> include_body(const std::string& design) {
    std::istringstream in(qls_test::read_file(dir_.file(design + ".inc")));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // The header takes ten lines: five of notice, a blank, title, version, date and another blank.
    // A file of ten lines or fewer is returned whole, so a failed comparison shows what was
    // actually written.
    return lines.size() > 10 ? std::vector<std::string>(lines.begin() + 10, lines.end()) : lines;
  }

  // The generated symbol file read back.
  gio_drawing_handle symbol(const std::string& design) {
    gio_drawing_handle h = make(GIO_SYMBOL_EDITOR, dir_.file(design + ".sym"));
    // The lists are emptied before the read so that later record counts reflect the file and not
    // what the drawing held before. EXPECT is used because the ASSERT macros cannot return from a
    // function that has a result; the handle is returned even after a failed read.
    EXPECT_EQ(run([&] {
                gio_db_delete_lists(h);
                gio_read_drawing(h, false);
              }),
              0)
        << ged_u_err_last_msg();
    return h;
  }

  // A port as the tests see it: its name text joined with the pin stub that text points to.
  // stub_width stays -1 when no horizontal line ends at the stub's location.
  struct placed {
    std::string name;
    int attr;
    gio_point text;
    gio_point stub;
    int stub_width;
  };

  // The ports of a symbol drawing in list order.
  std::vector<placed> ports_of(gio_drawing_handle h) {
    std::vector<placed> out;
    for (gio_record_id t = gio_rec_first(h, GIO_TEXT); t != 0; t = gio_rec_next(h, GIO_TEXT, t)) {
      gio_record_id stub = gio_text_get_pinstub_rec_id(h, GIO_TEXT, t);
      // Texts without a pin stub, such as the symbol name and the parameter list, are not ports.
      if (stub == 0) continue;
      gio_point at = gio_pinstub_get_loc(h, stub);
      int width = -1;
      for (gio_record_id l = gio_rec_first(h, GIO_HLINE); l != 0; l = gio_rec_next(h, GIO_HLINE, l)) {
        gio_point a{}, b{};
        gio_line_get_points(h, GIO_HLINE, l, &a, &b);
        // The stub line may have been stored in either direction, so both ends are compared with
        // the pin location.
        if ((a.x == at.x && a.y == at.y) || (b.x == at.x && b.y == at.y)) width = gio_line_get_width(h, GIO_HLINE, l);
      }
      out.push_back({gio_text_get_text(h, GIO_TEXT, t), gio_text_get_attr_type(h, GIO_TEXT, t),
                     gio_text_get_start_point(h, GIO_TEXT, t), at, width});
    }
    return out;
  }

  // Returns the first symbol name text, or 0 if the drawing has none.
  gio_record_id name_text(gio_drawing_handle h) {
    for (gio_record_id t = gio_rec_first(h, GIO_TEXT); t != 0; t = gio_rec_next(h, GIO_TEXT, t))
      if (gio_text_get_attr_type(h, GIO_TEXT, t) == GIO_ATTR_SYMBOL_NAME) return t;
    return 0;
  }
};

// The example project's counter: three inputs, a four-bit output bus.
TEST_F(Generated, CounterOfTheExampleProject) {
  ASSERT_EQ(generate("counter", {{2, "clk"}, {2, "ena"}, {2, "clrn"}, {3, "q[3..0]"}}), 0) << ged_u_err_last_msg();
  EXPECT_EQ(include_body("counter"), (std::vector<std::string>{"FUNCTION counter (clk, ena, clrn)", "    RETURNS (q[3..0]);"}));
  gio_drawing_handle h = symbol("counter");
  ged_size body{};
  gio_db_get_sheet_size(h, &body);
  // Eight units per character of the longest name on each side, plus 48: clrn gives 32 and q[3..0]
  // gives 56, so 32 + 56 + 48 = 136. The height is 16 per port on the fuller side plus 32: 3 * 16
  // + 32 = 80.
  EXPECT_EQ(body.width, 136);
  EXPECT_EQ(body.height, 80);
  EXPECT_EQ(gio_db_get_source_type(h), GIO_SOURCE_GENERATED);
  EXPECT_EQ(gio_db_get_source_id(h), GIO_GEN_TEXT_DESIGN);
  std::vector<placed> p = ports_of(h);
  ASSERT_EQ(p.size(), 4u);
  // The y axis points up: the first port sits 24 below the top edge (80 - 24 = 56) and the next
  // ones follow 16 apart.
  const int left_y[3] = {56, 40, 24};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(p[i].stub.x, 0) << p[i].name;
    EXPECT_EQ(p[i].stub.y, left_y[i]) << p[i].name;
    EXPECT_EQ(p[i].text.x, 20);
    EXPECT_EQ(p[i].text.y, left_y[i] - 5);
    EXPECT_EQ(p[i].stub_width, 0);
  }
  EXPECT_EQ(p[3].stub.x, 136);
  // The single output is set one row below the top row of the longer input side: 56 - 16 = 40.
  EXPECT_EQ(p[3].stub.y, 40);
  // Right-hand names end 16 units inside the body edge, so the start is found by subtracting the
  // text width, here seven characters of 8.
  EXPECT_EQ(p[3].text.x, 136 - 16 - 56);
  EXPECT_EQ(p[3].stub_width, 1) << "a bus port gets a bus stub";
  gio_record_id name = name_text(h);
  ASSERT_NE(name, 0);
  EXPECT_STREQ(gio_text_get_text(h, GIO_TEXT, name), "counter");
  // The name is centred at ten units per character, then moved 2 to the right: seven characters
  // take 70, giving 33 + 2 = 35.
  EXPECT_EQ(gio_text_get_start_point(h, GIO_TEXT, name).x, (136 - 70) / 2 + 2);
  EXPECT_EQ(gio_text_get_start_point(h, GIO_TEXT, name).y, 65);
  EXPECT_EQ(gio_text_get_attr_font(h, GIO_TEXT, name), 1);
  EXPECT_EQ(count(h, GIO_HLINE), 6) << "two body lines and four stubs";
  EXPECT_EQ(count(h, GIO_VLINE), 2);
}

TEST_F(Generated, BodySizesAndSides) {
  ASSERT_EQ(generate("empty", {}), 0);
  gio_drawing_handle h = symbol("empty");
  ged_size body{};
  gio_db_get_sheet_size(h, &body);
  // With no ports the body has a minimum size of 104 by 40; the per-port arithmetic alone would
  // give 48 by 32.
  EXPECT_EQ(body.width, 104);
  EXPECT_EQ(body.height, 40);
  EXPECT_EQ(count(h, GIO_HLINE) + count(h, GIO_VLINE), 4);

  ASSERT_EQ(generate("uneven", {{2, "a"}, {2, "b"}, {3, "p"}, {3, "q"}, {4, "r"}, {3, "s"}, {3, "t"}}), 0);
  h = symbol("uneven");
  gio_db_get_sheet_size(h, &body);
  // Type 4 shares the right side with type 3, so that side has five ports against two: 5 * 16 + 32
  // = 112. The right side starts at 112 - 24 = 88 and the left side one row lower, at 72.
  EXPECT_EQ(body.height, 112);
  std::vector<placed> p = ports_of(h);
  ASSERT_EQ(p.size(), 7u);
  EXPECT_EQ(p[0].stub.y, 72);
  EXPECT_EQ(p[1].stub.y, 56);
  EXPECT_EQ(p[2].stub.y, 88) << "the longer side starts at the top";

  ASSERT_EQ(generate("wide", {{2, "thirteen_char"}, {3, "six_ch"}}), 0);
  h = symbol("wide");
  gio_db_get_sheet_size(h, &body);
  // 13 * 8 + 6 * 8 + 48 = 200, and the output name starts at 200 - 16 - 48 = 136.
  ASSERT_EQ(body.width, 200);
  EXPECT_EQ(ports_of(h)[1].text.x, 136);
}

TEST_F(Generated, EmptyDrawingNameGivesTheDefaultName) {
  ged_catch_point point;
  gio_drawing_handle h = 0;
  ASSERT_EQ(ged_run_caught(point, [&] {
              // Calls the drawing steps directly, with no files written, so the handle remains
              // open and the test deletes it.
              h = gio_sym_auto_gen_begin(point, "", GIO_GEN_ODF);
              gio_sym_auto_gen_graph(h);
              gio_sym_auto_gen_name(h);
            }),
            0);
  gio_record_id name = name_text(h);
  EXPECT_STREQ(gio_text_get_text(h, GIO_TEXT, name), "SYM_NAME");
  EXPECT_EQ(gio_text_get_start_point(h, GIO_TEXT, name).x, (104 - 80) / 2 + 2);
  EXPECT_EQ(count(h, GIO_TEXT), 1) << "the name text of the new drawing is reused";
  gio_db_delete_instance(h, false);
}

// A state-machine input is listed as MACHINE in the include file and
// stored as a plain input in the symbol file.
TEST_F(Generated, MachinePortsAndParameters) {
  ASSERT_EQ(generate("Count", {{2, "CLK"}, {2, "en"}, {56, "ss"}, {3, "Q[3..0]"}}, "WIDTH=4"), 0);
  // The design and port names are lowercased in the include file, while the parameter name keeps
  // its case and loses its value.
  EXPECT_EQ(include_body("Count"),
            (std::vector<std::string>{"FUNCTION count (clk, en, MACHINE ss)", "    WITH (WIDTH)", "    RETURNS (q[3..0]);"}));
  gio_drawing_handle h = symbol("Count");
  std::vector<placed> p = ports_of(h);
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[2].attr, GIO_ATTR_INPUT);
  gio_record_id params = 0;
  for (gio_record_id t = gio_rec_first(h, GIO_TEXT); t != 0; t = gio_rec_next(h, GIO_TEXT, t))
    if (gio_text_get_attr_type(h, GIO_TEXT, t) == GIO_ATTR_PARAMETERS_GEN) params = t;
  ASSERT_NE(params, 0);
  EXPECT_STREQ(gio_text_get_attr_font_string(h, GIO_TEXT, params), "Arial,7");
  EXPECT_EQ(gio_text_get_attr_size(h, GIO_TEXT, params).width, 56);
  EXPECT_EQ(gio_text_get_attr_size(h, GIO_TEXT, params).height, 7);

  // Parameters come one to a line, and a line without an equals sign is dropped, so Width alone
  // survives. The port of type 47 appears in neither list.
  ASSERT_EQ(generate("alu", {{2, "a[7..0]"}, {2, "b[7..0]"}, {57, "state"}, {4, "Flags[1..0]"}, {47, "unused"}},
                     "Width=8\nno_equals\n\nDepth"),
            0);
  EXPECT_EQ(include_body("alu"), (std::vector<std::string>{"FUNCTION alu (a[7..0], b[7..0])", "    WITH (Width)",
                                                           "    RETURNS (MACHINE state, flags[1..0]);"}));
  ASSERT_EQ(generate("plain", {{2, "x"}}, "no_equals_here", GIO_GEN_INCLUDE_FILE), 0);
  // Without a usable parameter the WITH clause is left out altogether, but RETURNS is written even
  // when its list is empty.
  EXPECT_EQ(include_body("plain"), (std::vector<std::string>{"FUNCTION plain (x)", "    RETURNS ();"}));
  EXPECT_FALSE(qls_test::file_exists(dir_.file("plain.sym"))) << "flag 4 writes only the include file";
}

TEST_F(Generated, IncludeFileHeader) {
  ASSERT_EQ(generate("h", {{2, "x"}}, nullptr, GIO_GEN_INCLUDE_FILE), 0);
  std::string text = qls_test::read_file(dir_.file("h.inc"));
  std::istringstream in(text);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Ten header lines plus one FUNCTION line and one RETURNS line.
  ASSERT_EQ(lines.size(), 12u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(lines[i].substr(0, 3), "-- ") << i;
  EXPECT_EQ(lines[5], "");
  EXPECT_EQ(lines[6], "-- Quellis Include File");
  EXPECT_EQ(lines[7], "-- Version 1.0");
  EXPECT_EQ(lines[8].substr(0, 12), "-- Created: ");
  EXPECT_EQ(lines[8].size(), 12u + 24u) << "the asctime form";
  EXPECT_EQ(lines[9], "");
  // The setting takes effect at the next generation, which overwrites h.inc. The newline in the
  // searched text proves that nothing follows the longer version string.
  ge_put_cfg("FULL_VERSION", "on");
  ASSERT_EQ(generate("h", {{2, "x"}}, nullptr, GIO_GEN_INCLUDE_FILE), 0);
  EXPECT_NE(qls_test::read_file(dir_.file("h.inc")).find("-- Version 1.0 Build 1 RC1\n"), std::string::npos);
}

// A failure inside the sequence returns to the caller's catch point with the
// drawing still open for the caller to delete.
TEST_F(Generated, FailuresReturnToTheCallersCatchPoint) {
  ged_catch_point point;
  gio_drawing_handle h = 0;
  // The directory does not exist, yet the begin call succeeds; the error arises when the include
  // file is opened. h is declared outside the lambda so that its value is still there afterwards.
  std::string path = dir_.file("no/such/dir/x.sym");
  ged_status status = ged_run_caught(point, [&] {
    h = gio_sym_auto_gen_begin(point, path.c_str(), GIO_GEN_WAVEFORM);
    gio_sym_auto_gen_stub_rec(h, 2, "a", {0, 0});
    gio_sym_auto_gen_files(h, GIO_GEN_INCLUDE_FILE);
  });
  EXPECT_EQ(status, GED_ST_FILE_OPEN);
  EXPECT_NE(std::string(ged_u_err_last_msg()).find("x.inc"), std::string::npos) << ged_u_err_last_msg();
  ASSERT_NE(h, 0);
  gio_db_delete_instance(h, false);
}

// The default symbol of a schematic: its input, output and bidirectional
// primitives become ports from top to bottom, its PARAM symbols parameters.
TEST_F(Generated, DefaultSymbolOfASchematic) {
  gio_drawing_handle sch = make(GIO_GRAPHIC_EDITOR, dir_.file("top.gdf"));
  auto primitive = [&](const char* kind, const char* pin, gio_point at) {
    gio_record_id s = add_symbol(sch, kind, {48, 16}, {}, at, 0, GIO_ATTR_COMPONENT_NAME);
    gio_record_id t = gio_text_create(sch, GIO_SYMTEXT, {0, 0}, 1, 0, 4, 1, 1, GIO_ATTR_PIN_NAME, 0, "", pin);
    gio_rec_set_parent(sch, GIO_SYMTEXT, t, GIO_SYMBOL, s);
    gio_rec_connect(sch, GIO_SYMTEXT, t, false);
  };
  auto param = [&](const char* name, gio_point at) {
    gio_record_id s = add_symbol(sch, "PARAM", {48, 16}, {}, at, 0);
    gio_record_id t = gio_text_create(sch, GIO_SYMTEXT, {0, 0}, 1, 0, 4, 1, 1, GIO_ATTR_PARAM_NAME, 0, "", name);
    gio_rec_set_parent(sch, GIO_SYMTEXT, t, GIO_SYMBOL, s);
    gio_rec_connect(sch, GIO_SYMTEXT, t, false);
  };
  ASSERT_EQ(run([&] {
              primitive("INPUT", "low_in", {0, 100});
              primitive("OUTPUT", "out", {600, 400});
              // The lowercase kind with a suffix still counts as an input. Its y of 500 puts it
              // ahead of low_in at 100, although it was added later.
              primitive("inputc", "high_in", {0, 500});
              primitive("BIDIR", "io", {600, 300});
              primitive("NOT", "ignored", {300, 300});
              param("WIDTH", {300, 800});
              // This name is left out of the parameters: WIDTH is the one name expected below.
              param("parameter_name", {400, 800});
            }),
            0);
  gio_drawing_handle sym = make(GIO_SYMBOL_EDITOR, dir_.file("top.sym"));
  ASSERT_EQ(run([&] {
              gio_sym_auto_gen_token(sch, sym, true);
              gio_write_drawing(sym);
            }),
            0)
      << ged_u_err_last_msg();
  EXPECT_EQ(include_body("top"),
            (std::vector<std::string>{"FUNCTION top (high_in, low_in)", "    WITH (WIDTH)", "    RETURNS (out, io);"}));
  EXPECT_EQ(gio_db_get_source_id(sym), GIO_GEN_GRAPHIC_EDITOR);
  std::vector<placed> p = ports_of(sym);
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[0].name, "high_in");
  EXPECT_EQ(p[0].stub.y, 40) << "two ports a side: a body 64 high";
  // Ports are stored by height across both sides, not grouped by side: out at 400 comes between
  // the inputs at 500 and 100.
  EXPECT_EQ(p[1].name, "out");
  gio_record_id params = 0;
  for (gio_record_id t = gio_rec_first(sym, GIO_TEXT); t != 0; t = gio_rec_next(sym, GIO_TEXT, t))
    if (gio_text_get_attr_type(sym, GIO_TEXT, t) == GIO_ATTR_PARAMETERS_GEN) params = t;
  ASSERT_NE(params, 0);
  // The PARAM symbol was given a name but no value, so nothing follows the equals sign.
  EXPECT_STREQ(gio_text_get_text(sym, GIO_TEXT, params), "WIDTH=");
}

}  // namespace
