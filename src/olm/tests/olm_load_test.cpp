// Loading the device model: every installed old-router routing architecture
// loads without a message and dumps as its golden file says (and so does the
// two-section test part); the model is kept between runs, reloaded when the
// 2x2 setting changes, timed and counted; files and models that the router
// cannot take are refused with the message their fault calls for.
//
// The goldens follow the installed device data: a run of the older router's
// tests with QLS_UPDATE_GOLDEN=1 (ctest -R '^Olm') rewrites them after a
// change of the data meant to alter them.

#include <cstdlib>
#include <functional>
#include <set>

#include "olm_testenv.h"

namespace {

using olm_part::Part;
using olm_test::Env;
using olm_test::seen;

const std::string golden_dir = qls_test::source_dir() + "/src/olm/tests/golden/";

// With QLS_UPDATE_GOLDEN set, the golden is written before it is read back, so the comparison then
// only shows that the write worked; without it, a changed dump fails here and the file stays as it
// was.
void expect_golden(const std::string& text, const std::string& name) {
  const std::string path = golden_dir + name;
  if (std::getenv("QLS_UPDATE_GOLDEN") != nullptr) qls_test::write_file(path, text);
  EXPECT_EQ(text, qls_test::read_file(path)) << "golden " << path;
}

std::uint32_t fake_now = 0;
std::uint32_t fake_ticks() { return fake_now += 1345; }

// Searching backwards from position 0 can match only at the start of the text, so a message that
// merely contains the prefix further on is not counted.
int debug_lines_starting(const std::string& prefix) {
  int n = 0;
  for (const olm_test::Message& m : seen()) n += m.id == OLM_D_DEBUG && m.text.rfind(prefix, 0) == 0;
  return n;
}

class OlmLoad : public Env {
 protected:
  std::string dump_file(const std::string& base) { return qls_test::read_file(project_.file(base + ".dmp")); }
};

TEST_F(OlmLoad, InstalledPartsLoadSilentlyAndDumpAsTheirGoldens) {
  // With this setting olm_init_device_info writes the dump itself, and the setting is told once as
  // a message. That is why one line, not an empty text, is expected of problems() below.
  ge_put_cfg("OLM_DUMP_DEVICE", "ON");
  for (const char* part : {"SL2064J68", "SL2128J84", "LM0896J84", "BS1064J44"}) {
    SCOPED_TRACE(part);
    ASSERT_EQ(init(part), "");
    EXPECT_EQ(olm_test::problems(), "The ini file sets OLM_DUMP_DEVICE to ON for the older router\n");
    // The dump is named after the routing architecture, not the part: LM0896J84 gives LM0896.dmp.
    // The golden has the same name.
    const std::string maf = ge_maf_part_name(part);
    expect_golden(dump_file(maf), maf + ".dmp");
    olm_free_device_info();
  }
}

TEST_F(OlmLoad, EveryInstalledOldFlavourLoadsSilently) {
  // The pointer is set to the program's own part table, which is only read here.
  part_info* table = nullptr;
  ASSERT_EQ(ge_get_part_info_pointer(&table), 1);
  std::set<std::string> loaded;
  for (int k = 0; k < ge_get_number_of_parts(); ++k) {
    const part_info& p = table[k];
    const std::string maf = p.maf_part_name;
    // Parts that share an architecture would load the same file again, so only the first of them
    // is tried. Families, parts without an architecture name and parts whose .maf file is not
    // installed are passed over.
    if (p.is_family || maf.empty() || loaded.count(maf) ||
        !qls_test::file_exists(qls_test::bin_dir() + "/olm/" + maf + ".maf"))
      continue;
    SCOPED_TRACE(p.part_name);
    loaded.insert(maf);
    // The model is not freed between the two settings, so the second load also goes through the
    // replacing of a model that is already there.
    for (const int ignore_2x2 : {0, 1}) {
      ASSERT_EQ(init(p.part_name, ignore_2x2), "");
      EXPECT_EQ(olm_test::problems(), "");
      // The questions of the fitter's start-up are answered.
      EXPECT_EQ(stops([] { olm_horizontals_feed_every_row(); }), "");
      // The table is indexed by row, then input/output of the row, then column, with one entry
      // more than there are columns. It hides the part table of the same name for the rest of this
      // block; p still refers to the part table.
      std::vector<std::vector<std::vector<int>>> table(
          static_cast<std::size_t>(olm_number_of_rows),
          std::vector<std::vector<int>>(static_cast<std::size_t>(olm_number_of_io_per_row),
                                        std::vector<int>(static_cast<std::size_t>(olm_number_of_columns) + 1, 0)));
      std::vector<std::vector<int*>> ios;
      std::vector<int**> rows;
      for (auto& r : table) {
        auto& x = ios.emplace_back();
        for (auto& io : r) x.push_back(io.data());
      }
      // The row pointers are taken in a loop of their own, after every inner vector has its full
      // length. Taken while the vectors still grew, they could point at storage given up by a
      // push_back.
      for (auto& x : ios) rows.push_back(x.data());
      if ((olm_part_mask() & OLM_PM_BASALT) == 0)
        EXPECT_EQ(stops([&] { olm_init_horizontal_io_to_vpin(rows.data()); }), "");
    }
    olm_free_device_info();
  }
  EXPECT_GE(loaded.size(), 5u);
}

TEST_F(OlmLoad, TheTwoSectionPartDumpsItsHalfRowLines) {
  ASSERT_EQ(load(olm_part::two_section_part()), "");
  EXPECT_EQ(olm_test::problems(), "");
  olm_dump_device("two_section");
  const std::string dump = dump_file("two_section");
  expect_golden(dump, "two_section.dmp");
  EXPECT_EQ(olm_gh_array[0][0]->section, 0);
  EXPECT_EQ(olm_gh_array[0][3]->section, 1);
  EXPECT_EQ(olm_gh_array[0][4]->section, -1);
  EXPECT_EQ(olm_hh_drivers_per_lab, 0) << "set by olm_init_device_info only";
  // The clock enable stands for the second output enable: one record in two tables.
  EXPECT_EQ(olm_peripheral_signal_array[OLM_PT_CE][0], olm_peripheral_signal_array[OLM_PT_OE][1]);
  // The entry after the last signal is null, so each of these two tables holds one signal.
  EXPECT_EQ(olm_peripheral_signal_array[OLM_PT_CE][1], nullptr);
  EXPECT_EQ(olm_peripheral_signal_array[OLM_PT_CLR][1], nullptr);
}

TEST_F(OlmLoad, ARunKeepsTheModelAndTheNameInOtherCaseReadsNoFileButDumps) {
  ge_put_cfg("OLM_DUMP_DEVICE", "ON");
  // The test sets the clock back so that the counting starts from a known value.
  fake_now = 0;
  olm_set_tick_source(fake_ticks);
  ASSERT_EQ(init("LM0896J84"), "");
  EXPECT_NE(olm_test::texts(OLM_D_DEBUG).find("olm_create_device() -- 1.345 seconds\n"), std::string::npos)
      << olm_test::texts(OLM_D_DEBUG);
  EXPECT_EQ(debug_lines_starting("olm_create_device() cumulative memory used -- "), 1);
  const std::string first = dump_file("LM0896");
  // The first dump is removed so that the comparison after the second run can only succeed if that
  // run wrote the file anew.
  std::remove(project_.file("LM0896.dmp").c_str());
  // No program directory holds the file now: a second run must not read it.
  ge_set_exe_path((project_.path() + "/nowhere/quellis").c_str());
  ASSERT_EQ(init("LM0896J84"), "");
  EXPECT_EQ(debug_lines_starting("olm_create_device() cumulative memory used"), 0);
  EXPECT_EQ(dump_file("LM0896"), first);
  // The executable path already points to a directory without the device files, so this call can
  // only succeed if the name matches the loaded LM0896 without regard to case. The dump after it
  // takes its file name from the argument, but its text is the same as before.
  ASSERT_EQ(stops([] { olm_create_device("lm0896", 0); }), "");
  ASSERT_EQ(stops([] { olm_dump_device("lm0896"); }), "");
  EXPECT_EQ(dump_file("lm0896"), first);
  // A change of the 2x2 setting reloads: the file is needed again.
  EXPECT_NE(init("LM0896J84", 1), "");
  EXPECT_EQ(olm_test::last_stop().id, OLM_F_OPEN);
  // A reload that fails leaves no model name behind, so a later call cannot take the old model for
  // a loaded one.
  EXPECT_EQ(olm_loaded_device[0], '\0');
}

TEST_F(OlmLoad, Toggling2x2OnSl2128ReloadsWithPiasForPiaInputs) {
  ASSERT_EQ(init("SL2128J84", 0), "");
  // This pointer belongs to the model of the first load. It must be fetched again after the
  // reload, which builds new records.
  const olm_gh* gh = olm_gh_array[0][0];
  ASSERT_TRUE(gh->uses_2x2);
  const olm_pia_input* in = gh->pia_inputs[0][0];
  ASSERT_NE(in, nullptr);
  seen().clear();
  ASSERT_EQ(init("SL2128J84", 1), "");
  EXPECT_EQ(debug_lines_starting("olm_create_device() cumulative memory used"), 1);
  gh = olm_gh_array[0][0];
  EXPECT_EQ(gh->uses_2x2, 0);
  for (int c = 0; c < olm_number_of_columns; ++c)
    for (int s = 0; s < 2; ++s) {
      const olm_pia_input* p = gh->pia_inputs[c][s];
      ASSERT_NE(p, nullptr);
      // With the 2x2 multiplexers ignored, the line's direct link must lead to the very node that
      // its PIA input names by LAB and index. Comparing addresses, not contents, shows that both
      // come from the present model.
      EXPECT_EQ(gh->pia[c][s], olm_pia_array[p->lab][p->index]) << c << " " << s;
    }
  seen().clear();
  ASSERT_EQ(init("SL2128J84", 1), "");
  // The memory line is told by a load only, so a count of 0 shows that the same setting kept the
  // model.
  EXPECT_EQ(debug_lines_starting("olm_create_device() cumulative memory used"), 0);
}

TEST_F(OlmLoad, APartWithout2x2MultiplexersLoadsWhenAskedToIgnoreThem) {
  // The fitter loads every Slate-type part without its 2x2 multiplexers first.
  ASSERT_EQ(init("SL2064J68", 1), "");
  EXPECT_EQ(olm_test::problems(), "");
  EXPECT_EQ(olm_gh_array[0][0]->pia[0][0], olm_pia_array[0][0]);
}

TEST_F(OlmLoad, CleanUpReportsTheMemoryAndLeavesNone) {
  // The part table, the device description and the PART record stay.
  const std::int32_t id = part_record("BS1064J44");
  ddf* d = part_ddf("BS1064J44");
  auto run = [&] { return stops([&] { olm_init_device_info(id, d, 0); }); };
  // One load and clean-up comes before the measurement, so that whatever a first run allocates and
  // keeps is already part of the held total. Without it, the comparison at the end could differ by
  // those lasting blocks.
  ASSERT_EQ(run(), "");
  olm_clean_up();
  const long held = ge_get_totmem();
  ASSERT_EQ(run(), "");
  const std::string loaded = olm_test::texts(OLM_D_DEBUG);
  const std::string line = "olm_create_device() cumulative memory used -- ";
  const std::size_t at = loaded.find(line);
  ASSERT_NE(at, std::string::npos) << loaded;
  // The number follows the searched text directly, and atol stops at the first character that is
  // not a digit.
  const long bytes = std::atol(loaded.c_str() + at + line.size());
  EXPECT_GT(bytes, 100000) << loaded;
  EXPECT_EQ(olm_cumulative_memory, bytes);
  seen().clear();
  olm_clean_up();
  EXPECT_EQ(olm_test::texts(OLM_D_DEBUG), "olm_clean_up() cumulative memory used -- " + std::to_string(bytes) + "\n");
  EXPECT_EQ(olm_cumulative_memory, 0);
  EXPECT_EQ(ge_get_totmem(), held);
  seen().clear();
  // A second clean-up in a row must be harmless and report 0, since the first one brought the
  // counter down.
  olm_clean_up();
  EXPECT_EQ(olm_test::texts(OLM_D_DEBUG), "olm_clean_up() cumulative memory used -- 0\n");
}

TEST_F(OlmLoad, FreeingClearsTheModelAndNothingAnswersWithoutOne) {
  ASSERT_EQ(load(olm_part::two_section_part()), "");
  olm_free_device_info();
  EXPECT_EQ(olm_gh_array, nullptr);
  EXPECT_EQ(olm_mcell_array, nullptr);
  EXPECT_EQ(olm_fast_input_array, nullptr);
  EXPECT_EQ(olm_lab_info, nullptr);
  EXPECT_EQ(olm_element_list, nullptr);
  EXPECT_EQ(olm_number_of_rows, 0);
  // The small table only gives the call a valid argument. The check for a loaded device comes
  // first, so its entries are not used.
  int table_row[4] = {};
  int* rows[1] = {table_row};
  int** table[1] = {rows};
  int* drivers = nullptr;
  // This is the text of the failed check itself, and every call below must stop with exactly this
  // one.
  const std::string none = "olm_loaded_device[0] != '\\0'";
  for (const auto& ask : std::vector<std::function<void()>>{
           [] { olm_get_maf_device_data_ptrs(); },
           [] { olm_io_feeds_periphery(1); },
           [] { olm_mcell_feeds_periphery(1); },
           [&] { olm_get_io_gh_drivers(1, &drivers); },
           [] { olm_horizontals_feed_every_row(); },
           [&] { olm_init_horizontal_io_to_vpin(table); },
           [] { olm_dump_device("none"); },
           [] { olm_dump_design("none"); },
           [] { olm_init_design_info(nullptr, nullptr); }})
    EXPECT_EQ(stops(ask), none);
  // The dump call stopped before it opened its file, so no empty file is left.
  EXPECT_FALSE(qls_test::file_exists(project_.file("none.dmp")));
}

TEST_F(OlmLoad, TheMafNameIsKeptWholeAndAPartWithoutOneIsNamed) {
  // Eight characters must fit into the name's buffer together with the ending null; a name cut
  // short would differ here.
  ASSERT_EQ(load(olm_part::two_section_part(), "ABCDEFGH"), "");
  EXPECT_STREQ(olm_loaded_device, "ABCDEFGH");
  const std::int32_t id = part_record("XX9999J99");
  ddf* d = &device_.record;
  EXPECT_NE(stops([&] { olm_init_device_info(id, d, 0); }).find("part \"XX9999J99\" has no routing architecture"),
            std::string::npos);
  EXPECT_EQ(olm_test::last_stop().id, OLM_I_STATE);
  EXPECT_NE(stops([&] { olm_init_device_info(part_record("RG1032J44"), d, 0); })
                .find("part \"RG1032J44\" has no routing architecture"),
            std::string::npos);
}

// ---- Refused files and models ---------------------------------------------------------------------------
// The row lines keep the PIA nodes they resolve while the model is built;
// a load stopped among the lines (row 0's linked, a line of row 1 naming a
// macrocell) must leave none of them to the next load, whose lines link to
// its own nodes and dump as a first load does.
TEST_F(OlmLoad, ALoadStoppedAmongTheRowLinesLeavesNoLinksToTheNext) {
  Part bad = olm_part::two_section_part();
  // Code 1 is the macrocell type, which a row line may not feed. The fault sits in row 1, so the
  // lines of row 0 have been linked by the time the load stops.
  bad.maf.connect(bad.maf.find(olm_part::GH, 1, -1, 5), bad.maf.find(olm_part::MCELL, 1, 0, 0));
  EXPECT_NE(load(bad).find("unexpected value 1 of 'type'"), std::string::npos);
  olm_free_device_info();
  ASSERT_EQ(load(olm_part::two_section_part()), "");
  for (int r = 0; r < olm_number_of_rows; ++r)
    for (int g = 0; g < olm_number_of_gh_per_row; ++g)
      for (int c = 0; c < olm_number_of_columns; ++c)
        for (const olm_pia* pia : olm_gh_array[r][g]->pia[c])
          if (pia != nullptr) {
            SCOPED_TRACE(testing::Message() << "line " << r << "/" << g << ", column " << c);
            // The column is asserted first because the next line uses c to find the LAB. A node
            // left from the stopped load would have another address than the one in the present
            // array.
            ASSERT_EQ(pia->column, c);
            EXPECT_EQ(pia, olm_pia_array[olm_row_col_to_lab(pia->row, c)][pia->index]);
          }
  olm_dump_device("again");
  // The golden of the ordinary load serves here too, as the name given to the dump shows up only
  // in its file name.
  EXPECT_EQ(dump_file("again"), qls_test::read_file(golden_dir + "two_section.dmp"));
}

struct LoadCase {
  // Each case starts from a fresh copy of the good two-section part and spoils one thing in it, so
  // the message can come only from that change.
  const char* what;
  std::function<void(Part&)> change;
  msg_id id;
  const char* text;  // the check or the text of the message; "" for a file message
};

TEST_F(OlmLoad, FilesAndModelsTheRouterCannotTakeAreRefused) {
  using olm_part::Maf;
  // The entry is returned by reference so that a case can change it in place. A code that is not
  // found yields the first type, so callers must ask for one that the part has.
  auto type_of = [](Maf& m, int code) -> Maf::Type& {
    for (Maf::Type& t : m.types)
      if (t.code == code) return t;
    return m.types.front();
  };
  // Most limits are passed by exactly one. Indexes count from 0, so a highest index of 48 means 49
  // column lines.
  const std::vector<LoadCase> cases = {
      {"version 7", [](Part& p) { p.maf.version = 7; }, OLM_F_HEADER, ""},
      {"version 9", [](Part& p) { p.maf.version = 9; }, OLM_F_HEADER, ""},
      {"a type of code 2", [](Part& p) { p.maf.types[1].code = 2; }, OLM_I_VALUE,
       "unexpected value 2 of 'element_type_info.type'"},
      {"14 rows", [](Part& p) { p.maf.rows = 14; }, OLM_I_CHECK, "olm_number_of_rows <= MAX_ROW"},
      {"61 columns", [](Part& p) { p.maf.columns = 61; }, OLM_I_CHECK, "olm_number_of_columns <= MAX_COL"},
      {"49 column lines", [&](Part& p) { type_of(p.maf, olm_part::GV).max_index = 48; }, OLM_I_CHECK,
       "olm_number_of_gv_per_column <= MAX_GV_PER_COLUMN"},
      {"17 macrocells a LAB", [](Part& p) { p.device.record.hdr.MaxMC = 17; }, OLM_I_CHECK,
       "olm_number_of_mcells_per_lab <= MAX_MCELLS_PER_LAB"},
      {"a pin at row 2, column 3",
       [](Part& p) {
         p.device.vp.back().row = 2;
         p.device.vp.back().col = 3;
       },
       OLM_I_STATE, "pin with non-negative row and column"},
      {"a macrocell without a pin",
       [](Part& p) { p.device.vp[1].mask = 0; }, OLM_I_CHECK,
       "(mcell->vpin >= 1) && (mcell->vpin <= olm_ddf->hdr.VPNum)"},
      {"a negative mapping count", [](Part& p) { p.maf.mappings[0].second.clear(); }, OLM_F_READ, ""},
      {"a mapping of no peripheral signal", [](Part& p) { p.maf.mappings[0].first = 0; }, OLM_I_PERIPHERAL_TYPE, ""},
      {"a line to a macrocell",
       [](Part& p) { p.maf.connect(p.maf.find(olm_part::GH, 0, -1, 0), p.maf.find(olm_part::MCELL, 0, 0, 0)); },
       OLM_I_VALUE, "unexpected value 1 of 'type'"},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.what);
    Part part = olm_part::two_section_part();
    c.change(part);
    std::vector<std::uint8_t> bytes = part.maf.bytes();
    // A list of codes cannot have a negative length, so this case is finished in the written
    // bytes: four bytes of 0xFF read as the 32-bit count -1.
    if (std::string(c.what) == "a negative mapping count") {
      // The count word of the last mapping, without codes the file's last word.
      const std::size_t at = bytes.size() - 4;
      for (int k = 0; k < 4; ++k) bytes[at + k] = 0xFF;
    }
    image_ = bytes;
    device_ = part.device;
    // The copied record carries its pointers over unchanged, so they are set to the vectors of
    // this copy, which outlive the local part.
    device_.record.vp = device_.vp.data();
    device_.record.lab_tab = device_.labs.data();
    olm_ddf = &device_.record;
    const long memory = olm_cumulative_memory;
    const std::string text = stops([&] { olm_create_device_from_image("TEST", image_.data(), image_.size(), 0); });
    const olm_test::Stop s = olm_test::last_stop();
    EXPECT_EQ(s.id, c.id) << text;
    if (*c.text) EXPECT_NE(s.text.find(c.text), std::string::npos) << s.text;
    // Faults in the file itself are found before the model is built. The message therefore names
    // the file, and the memory counter must stand where it stood before the call.
    if (c.id == OLM_F_READ || c.id == OLM_F_HEADER) {
      EXPECT_NE(s.text.find("TEST"), std::string::npos) << "names the file: " << s.text;
      EXPECT_EQ(olm_cumulative_memory, memory) << "nothing allocated";
    }
    // A check can stop the load halfway, so what was built up to then is freed before the next
    // case.
    olm_free_device_info();
  }
}

TEST_F(OlmLoad, ACutInEverySectionIsAReadFailure) {
  const Part part = olm_part::two_section_part();
  const std::vector<std::uint8_t> whole = part.maf.bytes();
  // Cuts in the header, the MAF header, the element types, the sections, an
  // element's fixed part, its destinations, its bits, and the mappings.
  const std::size_t types = 8 + 20, sections = types + 64 * part.maf.types.size();
  const std::size_t elements = sections + 4 * part.maf.columns;
  // The offsets past the fixed part rest on the first element: its 28 bytes end at elements + 28,
  // the cut 4 bytes on falls among its destinations, and the one at 28 + 12 + 3 among its bits.
  for (const std::size_t cut : {std::size_t{5}, std::size_t{12}, types + 40, sections + 6, elements + 10,
                                elements + 28 + 4, elements + 28 + 12 + 3, whole.size() - 3}) {
    SCOPED_TRACE(cut);
    image_.assign(whole.begin(), whole.begin() + static_cast<long>(cut));
    device_ = part.device;
    device_.record.vp = device_.vp.data();
    device_.record.lab_tab = device_.labs.data();
    olm_ddf = &device_.record;
    const msg_id id = stop_id([&] { olm_create_device_from_image("CUT", image_.data(), image_.size(), 0); });
    // Only the cut at 5 leaves less than the 8-byte header and is told as a bad header; the
    // others, from 12 up, run out of data later.
    EXPECT_EQ(id, cut < 8 ? OLM_F_HEADER : OLM_F_READ);
    EXPECT_EQ(olm_loaded_device[0], '\0');
    olm_free_device_info();
  }
}

TEST_F(OlmLoad, ALineTakesTheSectionOfTheColumnsItFeeds) {
  struct SectionCase {
    const char* what;
    std::vector<int> columns;  // columns whose LAB input 0 row line 0 of row 0 feeds
    bool inputs;               // through PIA inputs instead
    int section;               // -1, or "" below for a refusal
    bool refused;
  };
  const std::vector<SectionCase> cases = {
      {"both sections, not every column", {0, 2}, false, 0, true},
      {"every column", {0, 1, 2, 3}, false, -1, false},
      {"one section", {2, 3}, false, 1, false},
      {"PIA inputs only", {0, 2}, true, -1, false},
  };
  for (const SectionCase& c : cases) {
    SCOPED_TRACE(c.what);
    Part part = olm_part::two_section_part();
    olm_part::Maf& m = part.maf;
    if (c.inputs) m.type(olm_part::PIAINP, 4);
    const int line = m.find(olm_part::GH, 0, -1, 0);
    // The line loses its own destinations and their bits together, so that it feeds only the
    // columns of the case.
    m.elems[static_cast<std::size_t>(line)].dests.clear();
    m.elems[static_cast<std::size_t>(line)].bits.clear();
    for (int col : c.columns) {
      int to = m.find(olm_part::PIA, 0, col, 0);
      // The path becomes line, PIA input, node instead of line, node. The same columns 0 and 2
      // that are refused when fed directly are then accepted with section -1, since feeding
      // through inputs does not settle a section.
      if (c.inputs) {
        to = m.elem(olm_part::PIAINP, 0, col, 0);
        m.connect(to, m.find(olm_part::PIA, 0, col, 0));
      }
      m.connect(line, to);
    }
    const std::string text = load(part);
    if (c.refused) {
      // Columns 0 and 2 lie in different halves, so two sections are fed, yet columns 1 and 3 are
      // missing and the line does not count as one for the whole row. Neither side of the check
      // holds.
      EXPECT_EQ(text, "(sections_fed == 1) || (gh->section == -1)");
    } else {
      ASSERT_EQ(text, "");
      EXPECT_EQ(olm_gh_array[0][0]->section, c.section);
    }
    olm_free_device_info();
  }
}

}  // namespace
