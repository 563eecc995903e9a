// Loading a device model from routing architectures written in memory:
// the counts and links of a small part, the data the load refuses, and
// the element-type location rules.

#include <gmock/gmock.h>

#include <map>
#include <tuple>

#include "mux_testenv.h"

namespace {

using mux_test::Device;
using mux_test::Env;
using mux_test::Maf;
using mux_test::TestCell;

// A part of 2 rows x 2 columns, 2 macrocells a LAB: each macrocell drives
// its swap multiplexer, which drives the row line of its column and
// index; row lines drive a LAB input of every LAB of the row and the row
// pins; pins drive the row lines; column lines drive the row lines.
struct Small {
  Maf maf;
  Device dev;
  int mc, sw, pia, gh, gv, hio, pclk;
  explicit Small(int halves_mask = 0) {
    maf.rows = 2;
    maf.columns = 2;
    maf.sections = {1, 2};
    mc = maf.type("LCELL", 1, 3, 0, 3, 0, 1, 0, 0);
    sw = maf.type("MCSWAP", 2, 3, 0, 3, 0, 1, 0, 1);
    pia = maf.type("PIA", 4, 3, 0, 3, 0, 3, 0, 1);
    gh = maf.type("GH", 8, 1, 0, 1, 0, 3, 0, 1);
    gv = maf.type("GV", 13, 2, 0, 1, 0, 1, 0, 1);
    hio = maf.type("HIO", 6, 1, 0, 1, 0, 1, 2 | 4, 1);
    pclk = maf.type("PCLK", 15, 4, 0, 0, 0, 0, 0, 1);
    (void)halves_mask;
    std::map<std::tuple<int, int, int, int>, int> at;
    auto add = [&](int t, int r, int c, int i) { return at[{t, r, c, i}] = maf.elem(t, r, c, i); };
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 2; ++i) add(mc, r, c, i), add(sw, r, c, i);
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 4; ++i) add(pia, r, c, i);
    for (int r = 0; r < 2; ++r)
      for (int i = 0; i < 4; ++i) add(gh, r, -1, i);
    for (int c = 0; c < 2; ++c)
      for (int i = 0; i < 2; ++i) add(gv, -1, c, i);
    for (int r = 0; r < 2; ++r)
      for (int i = 0; i < 2; ++i) add(hio, r, -1, i);
    add(pclk, -1, -1, 0);
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 2; ++i) {
          maf.connect(at[{mc, r, c, i}], at[{sw, r, c, i}]);
          maf.connect(at[{sw, r, c, i}], at[{gh, r, -1, c * 2 + i}]);
          maf.connect(at[{mc, r, c, i}], at[{gv, -1, c, i}]);
        }
    for (int r = 0; r < 2; ++r)
      for (int i = 0; i < 4; ++i) {
        for (int c = 0; c < 2; ++c) maf.connect(at[{gh, r, -1, i}], at[{pia, r, c, i}]);
        if (i < 2) maf.connect(at[{gh, r, -1, i}], at[{hio, r, -1, i}]);
      }
    for (int c = 0; c < 2; ++c)
      for (int i = 0; i < 2; ++i)
        for (int r = 0; r < 2; ++r) maf.connect(at[{gv, -1, c, i}], at[{gh, r, -1, 2 + i}]);
    for (int r = 0; r < 2; ++r)
      for (int i = 0; i < 2; ++i) maf.connect(at[{hio, r, -1, i}], at[{gh, r, -1, 3 - i}]);
    maf.connect(at[{gh, 0, -1, 0}], at[{pclk, -1, -1, 0}]);
    maf.mappings.push_back({at[{hio, 1, -1, 0}], {17}});
    // Vpins count from 1 in the order of these calls: macrocells take 1 to 8, then the pins 9 to
    // 12. Vpin 3 is therefore macrocell (0, 1, 0), and vpin 11 is pin 0 of row 1, the one given
    // the mapping above.
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 2; ++i) dev.mcell(r, c, i);
    for (int r = 0; r < 2; ++r)
      for (int i = 0; i < 2; ++i) dev.io(r, -1, i);
  }
};

class MuxModel : public Env {};

TEST_F(MuxModel, SmallPartCountsLinksAndOneLoadLine) {
  Small s;
  ASSERT_EQ(load(s.maf, s.dev.install(0, 2)), "");
  EXPECT_EQ(mux_number_of_labs, 4);
  EXPECT_EQ(mux_mcells_per_lab, 2);
  EXPECT_EQ(mux_device_info.get_gh_per_row(), 4);
  EXPECT_EQ(mux_device_info.get_hhl_per_row(), 0);
  EXPECT_EQ(mux_device_info.get_ram_bit_element_type(), nullptr);
  EXPECT_EQ(mux_device_info.get_pia_per_lab(), 4);
  // Every macrocell of a LAB reaches a row pin of its own row through its
  // swap multiplexer and row line 0 or 1 (column 0) only.
  EXPECT_EQ(mux_lab_info[0].same_row_io, 2);
  EXPECT_EQ(mux_lab_info[1].same_row_io, 0);
  // Row lines 2 and 3 are fed by the pins: the macrocells of column 1.
  EXPECT_EQ(mux_lab_info[1].input_gh, 2);
  EXPECT_EQ(mux_lab_info[0].input_gh, 0);
  EXPECT_EQ(mux_lab_info[3].fitter_lab, 5);
  MUX_ROUTING_ELEMENT_CLASS* m = mux_find_mcell(3);  // row 0, column 1, index 0
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->vpin, 3);
  // The macrocell has no direct link to a row line here, so its main line has to be found through
  // the swap: 1 * 2 + 0 = 2.
  EXPECT_EQ(m->main_gh, mux_device_info.get_element(DB_MT_GH, 0, -1, 2));
  EXPECT_EQ(m->main_hh, nullptr);
  EXPECT_EQ(mux_test::count_of(MUX_D_DEBUG) > 0, true);
  // The pin with the output-enable mapping is a peripheral OE driver.
  MUX_ROUTING_ELEMENT_CLASS* pin = mux_find_io(11);
  EXPECT_EQ(pin->destination_type, MUX_DEST_IO | MUX_DEST_POE);
  EXPECT_EQ(mux_column_info[1].section, 2);
  EXPECT_EQ(mux_column_info[0].hh_partner, nullptr);
}

TEST_F(MuxModel, LoadRefusesDataBeyondTheRouterLimits) {
  struct Case {
    const char* what;
    void (*change)(Small&);
    const char* error;
  };
  const Case cases[] = {
      {"17 macrocells a LAB", [](Small& s) { s.maf.types[0].max_index = 16; }, "mux_mcells_per_lab <= MUX_MAX_MCELLS_PER_LAB @ muxdev.C"},
      {"14 rows", [](Small& s) { s.maf.rows = 14; }, "rows <= MUX_MAX_ROWS @ muxdev.C"},
      {"61 columns", [](Small& s) { s.maf.columns = 61; }, "columns <= MUX_MAX_COLUMNS @ muxdev.C"},
      {"two macrocell types", [](Small& s) { s.maf.type("LCELL2", 1, 3, 0, 3, 0, 1, 0, 0); },
       "this->mcell_element_type == NULL @ muxdinfo.C"},
      {"a negative path weight", [](Small& s) { s.maf.types[3].weight = -1; }, "path_weight >= 0 @ muxdev.C"},
      {"a macrocell index beyond its type", [](Small& s) { s.maf.elems[0].index = 2; }, "index <= this->max_index @ muxelemt"},
      {"a vpin mapped twice", [](Small& s) { s.dev.vp[2] = s.dev.vp[1]; }, "this->vpin == MUX_NULL_VPIN @ muxelem.h"},
      {"a cycle of lines", [](Small& s) { s.maf.connect(34, 40); }, "no_line_cycle @ muxdev.C"},
  };
  for (const Case& c : cases) {
    Small s;
    c.change(s);
    EXPECT_EQ(load(s.maf, s.dev.install(0, s.maf.columns)), c.error) << c.what;
    // A refused load stops partway with some of the model built. Freeing it must bring the memory
    // count back to zero, and it also lets the next case start from an empty model.
    mux_free_device_info();
    EXPECT_EQ(mux_mem_info.total, 0) << c.what;
  }
}

TEST_F(MuxModel, UnknownLocationKindIsAnUnexpectedValue) {
  Small s;
  // Type 2 is the LAB inputs. The small part uses location kinds 1 to 4 for row, column, LAB and
  // dedicated, so 5 matches none of them.
  s.maf.types[2].location = 5;
  load(s.maf, s.dev.install(0, 2));
  // The 56 characters compared end inside the name of the value, so the rest of the message is
  // free to vary.
  EXPECT_EQ(mux_test::texts(MUX_I_VALUE).substr(0, 56), "Internal error: unexpected value 5 of 'mux_maf_info.elem");
}

TEST_F(MuxModel, LocationTestsPerKind) {
  Small s;
  ASSERT_EQ(load(s.maf, s.dev.install(0, 2)), "");
  MUX_ELEMENT_TYPE_CLASS* row = mux_device_info.get_element_type(DB_MT_GH);
  MUX_ELEMENT_TYPE_CLASS* lab = mux_device_info.get_element_type(DB_MT_PIA);
  MUX_ELEMENT_TYPE_CLASS* ded = mux_device_info.get_element_type(DB_MT_PERIPHERAL_CLK);
  // A row element has no column. The range test answers 0 when given one, while fetching an
  // element with the same location stops on a check.
  EXPECT_EQ(row->location_in_range(0, 1, 0), 0);
  EXPECT_EQ(stops([&] { row->get_element(0, 1, 0); }), "column == MUX_NULL_COLUMN @ muxelemt");
  // For a LAB element a negative row stops in the range test itself, so callers can't use that
  // test to probe for a null row.
  EXPECT_EQ(stops([&] { lab->location_in_range(-1, 0, 0); }), "row >= 0 @ muxutil.h");
  EXPECT_EQ(ded->location_in_range(-1, -1, 0), 1);
  EXPECT_EQ(ded->location_in_range(0, -1, 0), 0);
  // An index past the end (9 where the type goes up to 3) is no error when the rest of the
  // location fits the type: the result is null and the caller has to test for it.
  EXPECT_EQ(mux_device_info.get_element(DB_MT_GH, 1, -1, 9), nullptr);
  const struct {
    int code, cause;
  } causes[] = {{21, 5}, {14, 3}, {1, 2}, {8, 4}, {4, 5}};
  // The type is built directly, without a device load, since the cause depends on the type code.
  // Codes 4 and 21, the two kinds of LAB input, share cause 5.
  for (const auto& c : causes) {
    MUX_DEDICATED_ELEMENT_TYPE_CLASS t("T", static_cast<DBT_MUX_TYPE>(c.code), 0, 1, 3, 5, 0, 0);
    EXPECT_EQ(t.get_bad_cause_type(), c.cause) << c.code;
  }
  MUX_DEDICATED_ELEMENT_TYPE_CLASS three("D", DB_MT_FAST_INPUT, 0, 1, 3, 5, 0, 1);
  EXPECT_EQ(three.location_in_range(-1, -1, 1), 1);
}

TEST_F(MuxModel, SamePartAndFlagLoadOnceAndCleanUpZeroesTheCounters) {
  Small s;
  ASSERT_EQ(load(s.maf, s.dev.install(0, 2)), "");
  mux_clean_up();
  // The memory report is written by the clean-up itself, so the messages are read after it. The
  // clean-up also empties the loaded device name.
  const std::string lines = mux_test::texts(MUX_D_DEBUG);
  for (const char* l : {"total memory = 0", "new calls =", "free calls ="})
    EXPECT_NE(lines.find(l), std::string::npos) << l;
  EXPECT_EQ(mux_mem_info.total, 0);
  EXPECT_EQ(mux_mem_info.cumulative, 0);
  EXPECT_EQ(mux_loaded_device[0], '\0');
}

TEST_F(MuxModel, OldFormatTables) {
  Small s;
  s.maf.connect(0, 32);  // macrocell (0, 0, 0) also drives its row line 0 directly
  ASSERT_EQ(load(s.maf, s.dev.install(0, 2)), "");
  const maf_device_data* d = mux_get_maf_device_data_ptrs();
  const mux_old_maf_header& h = *d->header;
  EXPECT_EQ(h.dedicated_inputs, 1);  // none in the data, one record all the same
  // The column pins behave the same way: the small part has none, and their count below is still
  // 1.
  EXPECT_EQ(h.vio_per_column, 1);
  EXPECT_EQ(h.row_lines_per_row, 4);
  EXPECT_EQ(h.hio_per_row, 2);
  const mux_old_mcell* m = d->mcells[0][0];
  EXPECT_EQ(m->row_lines[0], d->row_lines[0][0]);
  // The line is listed once for each path, through the swap and directly, so a reader of this
  // table must accept duplicates.
  EXPECT_EQ(m->row_lines[1], d->row_lines[0][0]);
  EXPECT_EQ(m->gv[0], d->gvs[0][0]);
  const mux_old_row_line* line = d->row_lines[0][0];
  EXPECT_EQ(line->section, -1);  // no two halves
  EXPECT_EQ(line->pia[0][0], d->pias[0][0]);
  // The first index is the column for a row line's LAB inputs but the LAB for the table of them;
  // the two agree here because LAB 1 is row 0, column 1.
  EXPECT_EQ(line->pia[1][0], d->pias[1][0]);
  EXPECT_EQ(line->hio[0], d->hios[0][0]);
  EXPECT_EQ(line->periph[0], d->periph[1][0]);
  EXPECT_EQ(d->periph[1][0]->pin_row, 0);
  EXPECT_EQ(d->periph[0][0]->pin_row, -1);  // no row line drives output enable 0
  EXPECT_EQ(d->hios[1][0]->vpin, 11);
  EXPECT_EQ(d->gvs[0][0]->row_lines[1][0], d->row_lines[1][2]);
}

TEST_F(MuxModel, OnlyLabInputMultiplexersCountAsUsed) {
  Small s;
  s.maf.type("PIAINP", 21, 3, 0, 3, 0, 0, 0, 1);
  // The small part has seven types, 0 to 6, so the type just added is number 7.
  s.maf.elem(7, 0, 0, 0);
  ASSERT_EQ(load(s.maf, s.dev.install(0, 2)), "");
  TestCell a;
  MUX_ROUTING_ELEMENT_CLASS* pia = mux_device_info.get_element(DB_MT_PIA, 0, 0, 1);
  MUX_ROUTING_ELEMENT_CLASS* input = mux_device_info.get_element(DB_MT_PIA_INPUT, 0, 0, 0);
  pia->assign_cell(&a);
  input->assign_cell(&a);
  // Both elements hold the cell, yet the count is 1: the input of the other kind in the same LAB
  // leaves it alone. Releasing both must return it to 0, not below.
  EXPECT_EQ(mux_lab_info[0].pia_used, 1);
  pia->unassign_cell();
  input->unassign_cell();
  EXPECT_EQ(mux_lab_info[0].pia_used, 0);
}

TEST_F(MuxModel, DriversListGrowsWithTheDevice) {
  // 13 rows of 60 LABs of 16 macrocells; every macrocell feeds its swap,
  // every swap four of the row's 960 row lines, so every line has four
  // swaps; one pin reaches every row line of the device through a fan-out
  // element: 13 x 960 x 4 driver entries.
  Maf m;
  m.rows = 13;
  m.columns = 60;
  const int mc = m.type("MCELL", 1, 3, 0, 779, 0, 15, 0, 0);
  const int sw = m.type("MCSWAP", 2, 3, 0, 779, 0, 15, 0, 1);
  const int gh = m.type("GH", 8, 1, 0, 12, 0, 959, 0, 1);
  const int fan = m.type("FAN", 0, 4, 0, 0, 0, 0, 0, 1);
  const int hio = m.type("HIO", 6, 1, 0, 12, 0, 0, 2 | 4, 1);
  // 13 * 60 * 16 = 12480 macrocells come first, then as many swaps, then the row lines. The loops
  // below must create the elements in this order, because the links are made by arithmetic on
  // these numbers.
  const int first_swap = 12480, first_gh = 2 * 12480;
  for (int t : {mc, sw})
    for (int r = 0; r < 13; ++r)
      for (int c = 0; c < 60; ++c)
        for (int i = 0; i < 16; ++i) m.elem(t, r, c, i);
  for (int r = 0; r < 13; ++r)
    for (int l = 0; l < 960; ++l) m.elem(gh, r, -1, l);
  const int f = m.elem(fan, -1, -1, 0);
  const int pin = m.elem(hio, 0, -1, 0);
  for (int r = 0; r < 13; ++r)
    for (int p = 0; p < 960; ++p) {
      const int cell = r * 960 + p;
      m.connect(cell, first_swap + cell);
      for (int k = 0; k < 4; ++k) m.connect(first_swap + cell, first_gh + r * 960 + (p + 240 * k) % 960);
    }
  for (int l = 0; l < 13 * 960; ++l) m.connect(f, first_gh + l);
  m.connect(pin, f);
  Device dev;
  for (int r = 0; r < 13; ++r)
    for (int c = 0; c < 60; ++c)
      for (int i = 0; i < 16; ++i) dev.mcell(r, c, i);
  const int v = dev.io(0, -1, 0);
  ASSERT_EQ(load(m, dev.install(0, 60)), "");
  int* drivers = nullptr;
  mux_get_io_gh_drivers(v, &drivers);
  // The list ends with a zero, which can't be mistaken for an entry because vpins start at 1.
  int n = 0;
  while (drivers[n] != 0) ++n;
  // That is 49920 entries for 12480 macrocells: each one is listed once for every line it reaches,
  // so the list can be four times longer than the number of macrocells.
  EXPECT_EQ(n, 13 * 960 * 4);
}

TEST_F(MuxModel, LoadedNameKeepsNineCharacters) {
  Small s;
  // The name is exactly nine characters long, so losing even the last one would show in the
  // comparison.
  ASSERT_EQ(load(s.maf, s.dev.install(0, 2), "LM0896ABC"), "");
  EXPECT_STREQ(mux_loaded_device, "LM0896ABC");
}

TEST_F(MuxModel, NoLoadingLimitsWithoutTwoHalves) {
  ge_put_cfg("REDUCE_SECONDARY_LOADING_WEAVE", "ON");
  Small s;
  const std::string loaded = load(s.maf, s.dev.install(0, 2));
  // The setting is cleared before the load result is asserted. A failed assertion leaves the test
  // at once and would otherwise pass the setting on to later tests.
  ge_put_cfg("REDUCE_SECONDARY_LOADING_WEAVE", nullptr);
  ASSERT_EQ(loaded, "");
  EXPECT_EQ(mux_reduce_weave_secondary_loading, 1);
  // The option is read and reported, but on this part it has no effect: the columns get no limit,
  // neighbor or partner.
  for (int c = 0; c < 2; ++c) {
    EXPECT_EQ(mux_column_info[c].gh_loading_limit, 0);
    EXPECT_EQ(mux_column_info[c].neighbor, nullptr);
    EXPECT_EQ(mux_column_info[c].gh_partner, nullptr);
  }
  EXPECT_EQ(mux_test::texts(MUX_M_INI_SETTING),
            "The ini file sets REDUCE_SECONDARY_LOADING_WEAVE to ON for the interconnect router\n");
}

// The switch takes three things together: one of two part flags, 128 macrocells and the ignore
// option. The last three cases each break one of them, and the LAB inputs then stay the
// destination.
TEST_F(MuxModel, TwoByTwoInputsStandForTheLabInputsWhenIgnored) {
  const struct {
    std::uint32_t mask;
    int total_mc, ignore, pia, pia_input;
  } cases[] = {
      {0x02000000, 128, 1, 0, 1}, {0x40000000, 128, 1, 0, 1}, {0x02000000, 128, 0, 1, 0},
      {0x02000000, 64, 1, 1, 0},  {0x00400000, 128, 1, 1, 0},
  };
  for (const auto& c : cases) {
    ddf record{};
    record.hdr.flags = c.mask;
    record.hdr.TotalMC = static_cast<std::int16_t>(c.total_mc);
    mux_ddf = &record;
    mux_ignore_2x2_muxes = c.ignore;
    EXPECT_EQ(mux_get_destination_type_from_type(DB_MT_PIA), c.pia) << std::hex << c.mask;
    EXPECT_EQ(mux_get_destination_type_from_type(DB_MT_PIA_INPUT), c.pia_input) << std::hex << c.mask;
  }
  // The pointer refers to a record local to the loop body, so it must not outlive the test. The
  // checks above are of the kind that continues after a failure, so this reset is still reached.
  mux_ddf = nullptr;
  mux_ignore_2x2_muxes = 0;
}

}  // namespace

