// The net tables, the general utilities and the name utilities of the
// schematic extractor, on tables filled directly.

#include <cstring>
#include <set>
#include <tuple>

#include "g2c_testsupport.h"
#include "genlib/ge_filetype.h"

namespace {

// Fresh tables for each test, released after it.
class Tables : public g2c_test::Extraction {
 protected:
  // These tests call the extractor's functions directly and never run extract(), so the start-up
  // calls are made here. The parameter table is the extractor's global one, not a member of the
  // fixture.
  void SetUp() override {
    Extraction::SetUp();
    g2c_u_err_init();
    g2c_u_mem_init();
    g2c_n_db_init();
    g2c_u_gen_init(1);
    g2c_parameter_table_init(&g2c_parameter_table);
  }
  void TearDown() override {
    g2c_c_end();
    Extraction::TearDown();
  }
  // A name entry of a kind with its text, width range and size range.
  std::int32_t name(int kind, std::int32_t owner, const char* text, g2c_bus_range width = {0, 0, 0},
                    g2c_bus_range size = {0, 0, 0}) {
    // A list starts with a kind such as LINE or LINE_BUS and continues with the matching _MORE
    // kind on the same owner. Ranges are {from, to, digits}; the default of all zeros stands for a
    // name without that index.
    const std::int32_t n = g2c_n_name_create(kind, owner);
    g2c_n_name_set_name(n, text, std::strlen(text));
    g2c_name(n).width = width;
    g2c_name(n).size = size;
    return n;
  }
};

TEST_F(Tables, WalksOfEmptyTablesEndAtOnce) {
  // Index 0 means "no entry", so it serves both as the result for an empty table and as the end of
  // a walk.
  for (int table : {G2C_TBL_COMP, G2C_TBL_STUB, G2C_TBL_WIRE, G2C_TBL_NAME})
    EXPECT_EQ(g2c_n_db_first_entry(table), 0) << table;
  // The context pool has length 1 even with nothing stored in it.
  EXPECT_EQ(g2c_n_db_get_table_length(G2C_TBL_CTXT, 0), 1);
}

TEST_F(Tables, AnEndMarkerIsReusedByTheNextCreate) {
  const std::int32_t c = g2c_n_comp_create(G2C_COMP_PIN);
  // The marker takes the slot after the last component and counts in g2c_comp_tbl_lst, yet a walk
  // stops at it with 0. The next create overwrites that slot, so the table length stays at c + 1
  // and no gap is left in the middle.
  g2c_n_db_table_end(0, G2C_TBL_COMP);
  EXPECT_EQ(g2c_comp_tbl_lst, c + 1);
  EXPECT_EQ(g2c_n_db_next_entry(G2C_TBL_COMP, c), 0);
  EXPECT_EQ(g2c_n_comp_create(G2C_COMP_PRIMITIVE), c + 1);
  EXPECT_EQ(g2c_comp_tbl_lst, c + 1);
  EXPECT_EQ(g2c_n_comp_get_count(G2C_COMP_PRIMITIVE), 1);
  // Changing the type moves the component from one count to the other, so the counts by kind stay
  // true without a new entry.
  g2c_n_comp_set_comp_type(c, G2C_COMP_IGNORED);
  EXPECT_EQ(g2c_n_comp_get_count(G2C_COMP_PIN), 0);
  EXPECT_EQ(g2c_n_comp_get_count(G2C_COMP_IGNORED), 1);
}

TEST_F(Tables, NamesOfEqualTextShareARingAndListsCountTheirMembers) {
  const std::int32_t w = g2c_n_wire_create(0, 0, G2C_DIR_OTHER, 0, 0);
  const std::int32_t clk = name(G2C_NM_LINE, w, "Clk");
  const std::int32_t clk2 = name(G2C_NM_LINE_MORE, w, "CLK");
  const std::int32_t other = name(G2C_NM_LINE_MORE, w, "clk2");
  // Clk and CLK are equal when case is ignored, so each points to the other. A name with no equal
  // points to itself, which means that a walk round next_same ends back at its start and never at
  // 0.
  EXPECT_EQ(g2c_name(clk).next_same, clk2);
  EXPECT_EQ(g2c_name(clk2).next_same, clk);
  EXPECT_EQ(g2c_name(other).next_same, other);
  // The count on the first entry covers the whole list of the wire, whatever the texts are: Clk,
  // CLK and clk2 make 3.
  EXPECT_EQ(g2c_name(clk).count, 3);
  EXPECT_EQ(g2c_wire(w).first_name, clk);
}

TEST_F(Tables, AComponentTableThatWouldPassItsLimitIsFatal) {
  // Fills indexes 1 to 5449. The next create would need index 5450, and it must report a fatal
  // message and throw instead of growing the table.
  for (int k = 1; k < 5450; ++k) g2c_n_comp_create(G2C_COMP_PIN);
  EXPECT_EQ(g2c_comp_tbl_lst, 5449);
  EXPECT_THROW(g2c_n_comp_create(G2C_COMP_PIN), g2c_stopped);
  EXPECT_EQ(shell_->texts(MSG_TYPE_FATAL), std::vector<std::string>{"Error: Out of memory"});
}

TEST_F(Tables, TheContextPoolIsWalkedStringByString) {
  const std::int32_t a = g2c_n_name_ctxt_create("a3", 2);
  const std::int32_t b = g2c_n_name_ctxt_create("b", 1);
  EXPECT_EQ(g2c_n_db_next_entry(G2C_TBL_CTXT, a), b);
  // The walk returns the position behind the last string once before it gives 0. A loop over the
  // pool therefore meets one position that holds no string.
  EXPECT_EQ(g2c_n_db_next_entry(G2C_TBL_CTXT, b), g2c_ctxt_tbl_lst);
  EXPECT_EQ(g2c_n_db_next_entry(G2C_TBL_CTXT, g2c_ctxt_tbl_lst), 0);
  // A string longer than one growth step still fits.
  const std::string long_text(3000, 'x');
  const std::int32_t l = g2c_n_name_text_create(long_text.c_str(), long_text.size());
  EXPECT_EQ(std::string(g2c_text(l)), long_text);
}

TEST_F(Tables, PropertiesListNewestFirst) {
  const std::int32_t c = g2c_n_comp_create(G2C_COMP_SUBDESIGN);
  const std::int32_t p1 = g2c_n_comp_add_prop(c, "WIDTH", "8");
  const std::int32_t p2 = g2c_n_comp_add_prop(c, "DEPTH", "");
  // A new property becomes the head of the component's list and links to the former head, so DEPTH
  // comes before WIDTH.
  EXPECT_EQ(g2c_comp(c).first_prop, p2);
  EXPECT_EQ(g2c_prop_get_next(p2), p1);
  EXPECT_STREQ(g2c_ctxt(g2c_prop_get_symbol_id(p1)), "WIDTH");
  // The value id is still 0 here, although the text "8" was passed when the property was added.
  EXPECT_EQ(g2c_prop_get_value_id(p1), 0);
}

TEST_F(Tables, RecordTypesByNameAndComponentKinds) {
  EXPECT_EQ(g2c_u_gen_find_cnf_record_type("and2"), DBRT_AND2);
  EXPECT_EQ(g2c_u_gen_find_cnf_record_type("inputc"), DBRT_INPUT);
  // A name that is no built-in symbol gives record type 0, and type 0 maps to a subdesign in the
  // next check. An unknown name is thus treated as an instance of another design, not as an error.
  EXPECT_EQ(g2c_u_gen_find_cnf_record_type("counter"), 0);
  EXPECT_EQ(g2c_u_gen_find_comp_type(0), G2C_COMP_SUBDESIGN);
  EXPECT_EQ(g2c_u_gen_find_comp_type(DBRT_DFFE), G2C_COMP_PRIMITIVE);
  EXPECT_EQ(g2c_u_gen_find_comp_type(DBRT_BIDIRC), G2C_COMP_PIN);
  EXPECT_EQ(g2c_u_gen_find_comp_type(DBRT_TITLE), G2C_COMP_TITLE);
  EXPECT_EQ(g2c_u_gen_find_comp_type(DBRT_GND), G2C_COMP_GND);
}

TEST_F(Tables, BusRangesIntersectOnlyWhereTheirBitNamesCanMeet) {
  struct Case {
    g2c_bus_range a, b;
    int expected;
  };
  // Digits matter because bit names are compared as written: 0..9 with one digit gives a3, while
  // 0..15 with two digits gives a03, so they never meet. 1..12 with one digit does not meet 8..12
  // with two, whose 8 is written 08, but it does meet 10..12, where both spell the number alike.
  const Case cases[] = {
      {{0, 9, 1}, {0, 15, 2}, 0},  {{1, 12, 1}, {8, 12, 2}, 0}, {{1, 12, 1}, {10, 12, 2}, 1},
      {{7, 0, 1}, {3, 3, 1}, 1},   {{0, 3, 1}, {4, 7, 1}, 0},   {{200, 255, 3}, {255, 255, 3}, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(g2c_u_gen_is_intersect(c.a, c.b), c.expected) << c.a.from << ".." << c.a.to << " " << c.b.from;
    // The answer must not depend on the order of the arguments.
    EXPECT_EQ(g2c_u_gen_is_intersect(c.b, c.a), c.expected);
  }
}

TEST_F(Tables, CanonicalBusNamesAndFlagNames) {
  char out[64];
  // The two pairs of strings are the width and size bounds. An empty pair leaves its brackets out,
  // and equal bounds shrink to a single index, so "3", "3" gives [3].
  g2c_u_gen_restore_name("a", "3", "0", "", "", out, sizeof out);
  EXPECT_STREQ(out, "a[3..0]");
  g2c_u_gen_restore_name("a", "3", "3", "1", "0", out, sizeof out);
  EXPECT_STREQ(out, "a[3][1..0]");
  g2c_u_gen_restore_name("clk", "", "", "", "", out, sizeof out);
  EXPECT_STREQ(out, "clk");
  // The size includes the terminator: 8 bytes leave room for 7 characters, and the rest of the
  // name is cut.
  g2c_u_gen_restore_name("a_very_long_base_name", "123", "0", "", "", out, 8);
  EXPECT_STREQ(out, "a_very_");
  // The results are 0 for on, 1 for off, 2 for default and 3 for anything else, so a plain test
  // for non-zero would not tell a flag from an unknown word. Case does not matter, as "On" shows.
  EXPECT_EQ(g2c_u_gen_is_flag_name("off"), 1);
  EXPECT_EQ(g2c_u_gen_is_flag_name("On"), 0);
  EXPECT_EQ(g2c_u_gen_is_flag_name("default"), 2);
  EXPECT_EQ(g2c_u_gen_is_flag_name("maybe"), 3);
}

TEST_F(Tables, TheNameParserReadsKindsBasesAndIndexes) {
  struct Case {
    const char* text;
    int kind, more;
    const char* base;
    const char* msb;
    const char* lsb;
  };
  // At most three trailing digits become the index, so a1234 splits into a1 and 234, and digits
  // followed by a letter stay in the base. In brackets 256 is already too large. The names VCC and
  // gnd are reserved in either case.
  const Case cases[] = {
      {"a12", G2C_NAME_NUMBERED, 0, "a", "12", "12"},   {"a1234", G2C_NAME_NUMBERED, 0, "a1", "234", "234"},
      {"a12b", G2C_NAME_SIMPLE, 0, "a12b", "", ""},     {"a[7..0]", G2C_NAME_RANGE, 0, "a", "7", "0"},
      {"a[3]", G2C_NAME_RANGE, 0, "a", "3", "3"},       {"a[256]", G2C_NAME_BAD_INDEX, 0, "a", "", ""},
      {"a[0..0256]", G2C_NAME_BAD_INDEX, 0, "a", "0", ""}, {"a[]", G2C_NAME_BAD_INDEX, 0, "a", "", ""},
      {"a(1)", G2C_NAME_BAD_CHARACTER, 0, "a", "", ""},  {"VCC", G2C_NAME_RESERVED, 0, "VCC", "", ""},
      {"gnd", G2C_NAME_RESERVED, 0, "gnd", "", ""},     {"NONE", G2C_NAME_SIMPLE, 0, "NONE", "", ""},
      {"", G2C_NAME_EMPTY, 0, "", "", ""},              {"a,b", G2C_NAME_SIMPLE, 1, "a", "", ""},
  };
  for (const Case& c : cases) {
    char base[G2C_NAME_SIZE], msb[G2C_INDEX_SIZE], lsb[G2C_INDEX_SIZE];
    int position = 0, kind = -1;
    const int more = g2c_u_gen_parse_name(c.text, &position, &kind, base, msb, lsb);
    EXPECT_EQ(kind, c.kind) << c.text;
    EXPECT_EQ(more, c.more) << c.text;
    EXPECT_STREQ(base, c.base) << c.text;
    // For a bad index the bounds are not compared, so the msb and lsb columns of those rows assert
    // nothing.
    if (c.kind != G2C_NAME_BAD_INDEX) {
      EXPECT_STREQ(msb, c.msb) << c.text;
      EXPECT_STREQ(lsb, c.lsb) << c.text;
    }
  }
  int position = 0, kind = 0;
  char base[G2C_NAME_SIZE], msb[G2C_INDEX_SIZE], lsb[G2C_INDEX_SIZE];
  g2c_u_gen_parse_name("a,b", &position, &kind, base, msb, lsb);
  // The position now stands behind the comma, at the b. A caller reads a whole list by passing the
  // same variable again until the result is 0.
  EXPECT_EQ(position, 2);
  EXPECT_EQ(g2c_u_gen_parse_name("a,b", &position, &kind, base, msb, lsb), 0);
  EXPECT_STREQ(base, "b");
  // The parser reads NONE as a simple name, as the table above shows. Only this separate question
  // tells that it is reserved.
  EXPECT_EQ(g2c_u_gen_is_reserved_name("none"), 3);
  // A base longer than the buffer is cut, never overrun.
  const std::string huge(5000, 'n');
  position = 0;
  g2c_u_gen_parse_name(huge.c_str(), &position, &kind, base, msb, lsb);
  EXPECT_EQ(std::strlen(base), static_cast<std::size_t>(G2C_NAME_SIZE - 1));
}

TEST_F(Tables, BusNamesSplitIntoRunsByDigitCount) {
  struct Case {
    const char *base, *from, *to;
    std::vector<std::tuple<std::string, int, int, int>> runs;  // text, from, to, digits
  };
  // A run holds bits whose numbers have the same count of digits, so 0..15 splits into 0..9 and
  // 10..15, in the direction of the range. Bounds written 00..15 have two digits throughout and
  // stay whole. A digit at the end of the base moves into the index: d1 with 0..5 names d10 to
  // d15.
  const Case cases[] = {
      {"a", "0", "15", {{"a", 0, 9, 1}, {"a", 10, 15, 2}}},
      {"a", "15", "0", {{"a", 15, 10, 2}, {"a", 9, 0, 1}}},
      {"a", "00", "15", {{"a", 0, 15, 2}}},
      {"d1", "0", "5", {{"d", 10, 15, 2}}},
  };
  for (const Case& c : cases) {
    // Each case gets its own pin and stub, so the lists of different cases cannot mix.
    const std::int32_t s = g2c_n_stub_create(G2C_STUB_INPUT, g2c_n_comp_create(G2C_COMP_PIN));
    const std::int32_t first = g2c_c_snet_create_bus_name(G2C_NM_PORT_BUS, s, nullptr, c.base, c.from, c.to, "", "");
    ASSERT_EQ(g2c_name(first).count, c.runs.size()) << c.base << c.from;
    for (std::size_t k = 0; k < c.runs.size(); ++k) {
      // The runs of one list lie in consecutive entries from first on, which is why an offset is
      // enough here.
      const g2c_name_entry& e = g2c_name(first + static_cast<std::int32_t>(k));
      EXPECT_EQ(g2c_text(e.text), std::get<0>(c.runs[k]));
      EXPECT_EQ(e.width.from, std::get<1>(c.runs[k]));
      EXPECT_EQ(e.width.to, std::get<2>(c.runs[k]));
      EXPECT_EQ(e.width.digits, std::get<3>(c.runs[k]));
      EXPECT_EQ(e.kind, k == 0 ? G2C_NM_PORT_BUS : G2C_NM_PORT_BUS_MORE);
    }
  }
}

TEST_F(Tables, NamesMeasureAddressAndCompareTheirBits) {
  const std::int32_t w = g2c_n_wire_create(0, 0, G2C_DIR_OTHER, 0, 0);
  const std::int32_t list = name(G2C_NM_LINE_BUS, w, "a", {7, 4, 1});
  name(G2C_NM_LINE_BUS_MORE, w, "b", {1, 0, 1});
  // The widths of the list add up: a[7..4] has 4 bits and b[1..0] has 2, giving 6.
  EXPECT_EQ(g2c_n_util_get_name_width(list), 6);
  EXPECT_EQ(g2c_n_util_get_name_size(list), 1);
  std::int32_t entry = list;
  g2c_bus_range x{}, y{};
  // Bits are counted from 0 through the whole list: 0 to 3 are a7 to a4, 4 is b1 and 5 is b0. The
  // entry is passed by address and moved to the one that holds the bit, so the caller needs a copy
  // if it wants to keep the list's start.
  EXPECT_EQ(g2c_n_util_get_name_bit_id(&entry, 5, &x, &y), G2C_NM_LINE_BUS_MORE);
  EXPECT_STREQ(g2c_text(g2c_name(entry).text), "b");
  EXPECT_EQ(x.from, 0);
  g2c_n_util_init_restore_name();
  EXPECT_STREQ(g2c_n_util_restore_name(list), "a[7..4],b[1..0]");

  const std::int32_t w2 = g2c_n_wire_create(0, 0, G2C_DIR_OTHER, 0, 0);
  const std::int32_t d = name(G2C_NM_LINE_BUS, w2, "d", {1, 0, 1}, {3, 2, 1});
  EXPECT_EQ(g2c_n_util_get_name_width(d), 2);
  EXPECT_EQ(g2c_n_util_get_name_size(d), 2);
  entry = d;
  // With two indexes the second one runs faster. In d[1..0][3..2] bit 1 is d[1][2], and bit 2
  // steps to d[0][3].
  g2c_n_util_get_name_bit_id(&entry, 1, &x, &y);
  EXPECT_EQ(std::pair(x.from, y.from), std::pair(1, 2));
  g2c_n_util_get_name_bit_id(&entry, 2, &x, &y);
  EXPECT_EQ(std::pair(x.from, y.from), std::pair(0, 3));
  g2c_n_util_init_restore_name();
  EXPECT_STREQ(g2c_n_util_restore_name(d), "d[1..0][3..2]");

  const std::int32_t w3 = g2c_n_wire_create(0, 0, G2C_DIR_OTHER, 0, 0);
  const std::int32_t upper = name(G2C_NM_LINE_BUS, w3, "A", {3, 0, 1});
  const std::int32_t w4 = g2c_n_wire_create(0, 0, G2C_DIR_OTHER, 0, 0);
  const std::int32_t lower = name(G2C_NM_LINE_BUS, w4, "a", {3, 0, 1});
  const std::int32_t w5 = g2c_n_wire_create(0, 0, G2C_DIR_OTHER, 0, 0);
  const std::int32_t padded = name(G2C_NM_LINE_BUS, w5, "a", {3, 0, 2});
  // Case does not separate names but padding does: a[3..0] equals A[3..0], yet differs from the
  // two-digit form, whose bits are a03 to a00.
  EXPECT_EQ(g2c_n_util_equal_names(upper, lower, 0, 0), 1);
  EXPECT_EQ(g2c_n_util_equal_names(lower, padded, 0, 0), 0);
  const std::int32_t w6 = g2c_n_wire_create(0, 0, G2C_DIR_OTHER, 0, 0);
  const std::int32_t five = name(G2C_NM_LINE_BUS, w6, "a", {5, 5, 1});
  g2c_n_util_init_restore_name();
  // A range of a single bit is restored as a numbered name, without brackets.
  EXPECT_STREQ(g2c_n_util_restore_name(five), "a5");
  const std::int32_t w7 = g2c_n_wire_create(0, 0, G2C_DIR_OTHER, 0, 0);
  const std::int32_t bit = name(G2C_NM_LINE_BUS, w7, "a", {3, 3, 1});
  // The first argument is the larger set: a[3..0] contains a3, but not the other way round.
  EXPECT_EQ(g2c_n_util_is_name_superset(lower, bit), 1);
  EXPECT_EQ(g2c_n_util_is_name_superset(bit, lower), 0);
}

TEST_F(Tables, TheNetlistFileIsWrittenInBlocksBehindItsHeader) {
  const std::string path = dir_.file("blocks.cnf");
  g2c_u_io_init();
  g2c_u_io_set_cnf_file_name(path.c_str());
  g2c_u_io_open_cnf_file();
  std::vector<std::uint8_t> data(5000);
  for (std::size_t k = 0; k < data.size(); ++k) data[k] = static_cast<std::uint8_t>(k * 7);
  g2c_u_io_write_cnf_file(data.data(), data.size());
  EXPECT_FALSE(qls_test::file_exists(path));  // unfinished: only the temporary file exists
  g2c_u_io_close_cnf_file();
  // A second close must change nothing; the bytes read below are still the complete file.
  g2c_u_io_close_cnf_file();
  const std::vector<std::uint8_t> file = qls_test::read_bytes(path);
  ASSERT_EQ(file.size(), 8 + data.size());
  // The length 4 is given explicitly because the text contains a zero byte, at which the string
  // would otherwise end.
  EXPECT_EQ(std::string(file.begin(), file.begin() + 4), std::string("CNF\0", 4));
  // Bytes 6 and 7 hold the number low byte first. The payload starts right after them, at byte 8.
  EXPECT_EQ(file[6] | (file[7] << 8), ge_file_data[GE_FT_CNF].written);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), file.begin() + 8));
  // An output abandoned before its close leaves nothing.
  g2c_u_io_set_cnf_file_name(dir_.file("abandoned.cnf").c_str());
  g2c_u_io_open_cnf_file();
  g2c_u_io_write_cnf_file(data.data(), 100);
  g2c_u_io_end();
  EXPECT_FALSE(qls_test::file_exists(dir_.file("abandoned.cnf")));
  EXPECT_FALSE(qls_test::file_exists(dir_.file("abandoned.cnf.tmp")));
  // Writing with no file open is an internal error.
  EXPECT_THROW(g2c_u_io_write_cnf_file(data.data(), 1), g2c_stopped);
}

TEST_F(Tables, ManyWiresAtOnePointAreEveryOneFound) {
  // The drawing calls run inside ged_run_caught(), and its status is checked at the end so that a
  // run broken off early cannot pass unnoticed.
  const ged_status status = ged_run_caught(point_, [&] {
    const gio_drawing_handle h = gio_db_create_instance(GIO_GRAPHIC_EDITOR, point_, false);
    for (int k = 0; k < 40; ++k) {
      const gio_record_id line = gio_rec_create(h, GIO_DLINE);
      // All 40 lines start at the origin and end at different points, from (100, 200) to (139,
      // 317), so the origin is the only end they share.
      gio_line_set_points(h, GIO_DLINE, line, {0, 0}, {100 + k, 200 + 3 * k});
      gio_rec_connect(h, GIO_DLINE, line, true);
      g2c_c_snet_make_wire_entry(h, GIO_DLINE, line, G2C_DIR_OTHER);
    }
    int found = 0;
    // The result is a list of wire indexes ended by 0, which works because no wire has index 0.
    for (const std::int32_t* f = g2c_n_trc_find_wire_at_loc(h, G2C_WIRE_NODE, 0, {0, 0}, 1, 0); *f != 0; ++f) ++found;
    EXPECT_EQ(found, 40);
    gio_db_delete_instance(h, false);
  });
  EXPECT_EQ(status, GED_ST_NONE);
}

TEST_F(Tables, JoiningWiresTwiceOrToThemselvesChangesNothing) {
  const std::int32_t a = g2c_n_wire_create(0, 0, G2C_DIR_OTHER, 0, 0);
  const std::int32_t b = g2c_n_wire_create(0, 0, G2C_DIR_OTHER, 0, 0);
  const std::int32_t c = g2c_n_wire_create(0, 0, G2C_DIR_OTHER, 0, 0);
  g2c_n_trc_connect_wires(a, b);
  g2c_n_trc_connect_wires(b, c);
  // By now a, b and c already form one ring. Exchanging the next links of two members of the same
  // ring would split it, so a repeated join, or a join of a wire with itself, has to leave the
  // links alone.
  g2c_n_trc_connect_wires(a, c);
  g2c_n_trc_connect_wires(c, c);
  std::set<std::int32_t> ring;
  std::int32_t w = a;
  do {
    ring.insert(w);
    w = g2c_wire(w).next;
  } while (w != a && ring.size() < 10);
  // The walk from a must meet all three wires; a split ring would return to a early with some of
  // them missing.
  EXPECT_EQ(ring, (std::set<std::int32_t>{a, b, c}));
}

}  // namespace
