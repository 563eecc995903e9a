// The generated routing architectures of every row/column part: each loads
// into the device model without a message, agrees with the floorplan's
// direct-source arrays, decodes every connection's bits to one source inside
// the part's bit array, and dumps the model as its golden file says.

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "cmpw/cmp.h"
#include "database/db.h"
#include "genlib/ge_daf.h"
#include "genlib/ge_ddf.h"
#include "genlib/tests/ge_devtest.h"
#include "mux_model_dump.h"
#include "mux_testenv.h"

namespace {

using mux_test::Env;

const char* const kParts[] = {"BS1064J44", "LM0896J84",  "LM1048J44", "LM1536Q208",
                              "WV1064Q100", "WV4000Q100", "SL2064J68", "SL2128J84"};

class MuxParts : public Env {
 protected:
  void SetUp() override {
    Env::SetUp();
    ge_devtest::use_program_dir(qls_test::bin_dir());
  }
  void TearDown() override {
    Env::TearDown();
    ge_close_ddf(&ddf_);
    ge_free_part_and_family_info();
  }
  // Loads the part's model; "" or the stopping message.
  std::string load_part(const char* part, int force = 0) {
    ge_open_ddf(&ddf_, part);
    mux_ddf = &ddf_;
    try {
      mux_create_device(part, force);
    } catch (const mux_stopped&) {
      return mux_test::seen().empty() ? "stopped" : mux_test::seen().back().text;
    }
    return "";
  }
  ddf ddf_{};
};

std::string problems() {
  std::string out;
  for (const mux_test::Message& m : mux_test::seen())
    if (char k = static_cast<char>(m.id >> 24); k != 'D') out += m.text + "\n";
  return out;
}

int maf_lines() {
  int n = 0;
  for (const mux_test::Message& m : mux_test::seen()) n += m.text.rfind("MAF:  ", 0) == 0;
  return n;
}

TEST_F(MuxParts, EveryPartLoadsOnceSilentlyAndDumpsItsModel) {
  for (const char* part : kParts) {
    SCOPED_TRACE(part);
    mux_test::seen().clear();
    ASSERT_EQ(load_part(part), "");
    EXPECT_EQ(problems(), "");
    EXPECT_EQ(maf_lines(), 1);
    const std::string dump = mux_dump::model();
    EXPECT_EQ(problems(), "");
    const std::string path = qls_test::source_dir() + "/src/mux/tests/golden/" + part + ".txt";
    if (std::getenv("QLS_UPDATE_GOLDEN") != nullptr) qls_test::write_file(path, dump);
    EXPECT_EQ(dump, qls_test::read_file(path));
    mux_test::seen().clear();
    ASSERT_EQ(load_part(part), "");
    EXPECT_EQ(maf_lines(), 0);  // the same part and setting: reused
    ASSERT_EQ(load_part(part, 1), "");
    EXPECT_EQ(maf_lines(), 1);  // the 2x2 setting changed: loaded again
    mux_free_device_info();
  }
}

// A reload of the same part clears the virtual pins of every element that
// holds one (macrocells, RAM bits, I/O) and maps them again: pins left
// behind by other work give way to the part's own, and the model is the one
// of the first load.
TEST_F(MuxParts, ReloadOfTheSamePartMapsItsVirtualPinsAfresh) {
  for (const char* part : kParts) {
    SCOPED_TRACE(part);
    ASSERT_EQ(load_part(part), "");
    const std::string first = mux_dump::model();
    int scribbled = 0;
    for (int t = 0; t < mux_element_type_list->size(); ++t) {
      MUX_ELEMENT_TYPE_CLASS* type = mux_element_type_list->array[t];
      if (type->type != DB_MT_MCELL && type->type != DB_MT_RAM_BIT && !type->is_io()) continue;
      for (int g = type->min_group; g <= type->max_group; ++g)
        for (int i = type->min_index; i <= type->max_index; ++i)
          if (MUX_ROUTING_ELEMENT_CLASS* e = type->get_element_in_group(g, i)) {
            e->vpin = 7777 + scribbled;
            ++scribbled;
          }
    }
    EXPECT_GT(scribbled, 0);
    ASSERT_EQ(load_part(part), "");
    EXPECT_EQ(mux_dump::model(), first);
    mux_free_device_info();
  }
}

// SL2128's row lines enter the LAB pairs (l, 7 - l) through 2x2
// multiplexers: a line feeds two inputs of one half in every LAB, each input
// drives the LAB-input multiplexer of its index in both LABs of its pair,
// and which of the two kinds stands for a LAB's inputs follows the 2x2
// setting of the load.
TEST_F(MuxParts, LargeSlatePartEntersItsLabPairsThroughTwoByTwoMultiplexers) {
  for (const int ignore : {0, 1}) {
    SCOPED_TRACE(ignore);
    mux_ignore_2x2_muxes = ignore;
    ASSERT_EQ(load_part("SL2128J84", 1), "");
    EXPECT_EQ(problems(), "");
    MUX_ELEMENT_TYPE_CLASS* gh = mux_device_info.get_element_type(DB_MT_GH);
    MUX_ELEMENT_TYPE_CLASS* input = mux_device_info.get_element_type(DB_MT_PIA_INPUT);
    MUX_ELEMENT_TYPE_CLASS* pia = mux_device_info.get_element_type(DB_MT_PIA);
    ASSERT_TRUE(gh && input && pia);
    const int half = input->index_count() / 2;
    ASSERT_EQ(half, 18);
    for (int j = gh->get_min_index(); j <= gh->get_max_index(); ++j) {
      MUX_ROUTING_ELEMENT_CLASS* line = gh->get_element_in_group(0, j);
      ASSERT_GT(line->dests.size(), 0);
      ASSERT_EQ(line->dests[0]->type, input);
      std::map<int, int> per_lab;
      for (int k = 0; k < line->dests.size(); ++k) {
        const MUX_ROUTING_ELEMENT_CLASS* e = line->dests[k];
        if (e->type != input) continue;
        EXPECT_EQ(e->index / half, line->dests[0]->index / half) << "line " << j;
        ++per_lab[e->lab];
      }
      EXPECT_EQ(per_lab.size(), 8u) << "line " << j;
      for (const auto& [lab, n] : per_lab) EXPECT_EQ(n, 2) << "line " << j << " LAB " << lab;
    }
    for (int lab = 0; lab < 8; ++lab)
      for (int x = input->get_min_index(); x <= input->get_max_index(); ++x) {
        MUX_ROUTING_ELEMENT_CLASS* in = input->get_element_in_group(lab, x);
        ASSERT_EQ(in->dests.size(), 2);
        const std::set<int> labs = {in->dests[0]->lab, in->dests[1]->lab};
        EXPECT_EQ(labs, (std::set<int>{lab, 7 - lab}));
        for (int k = 0; k < 2; ++k) {
          EXPECT_EQ(in->dests[k]->type, pia);
          EXPECT_EQ(in->dests[k]->index, x);
        }
        EXPECT_EQ(in->destination_type, ignore ? MUX_DEST_PIA : 0);
        EXPECT_EQ(pia->get_element_in_group(lab, x)->destination_type, ignore ? 0 : MUX_DEST_PIA);
      }
    mux_free_device_info();
  }
  mux_ignore_2x2_muxes = 0;
}

TEST_F(MuxParts, WeaveLoadingLimitsFollowTheSetting) {
  ge_put_cfg("REDUCE_SECONDARY_LOADING_WEAVE", "ON");
  ASSERT_EQ(load_part("WV1064Q100"), "");
  ge_put_cfg("REDUCE_SECONDARY_LOADING_WEAVE", nullptr);
  const int expected[4][2] = {{2, 3}, {2, 3}, {2, 3}, {2, 3}};
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(mux_column_info[c].gh_loading_limit, expected[c][0]);
    EXPECT_EQ(mux_column_info[c].hh_loading_limit, expected[c][1]);
    EXPECT_EQ(mux_column_info[c].neighbor->column, c ^ 1);
    EXPECT_EQ(mux_column_info[c].gh_partner->column, (c + 2) % 4);
    EXPECT_EQ(mux_column_info[c].hh_partner->column, c ^ 1) << "half-row lines are shared by neighbour columns";
  }
  EXPECT_EQ(mux_test::count_of(MUX_M_INI_SETTING), 1);
}

TEST_F(MuxParts, BitsDecodeToOneSourceInsideTheBitArray) {
  for (const char* part : kParts) {
    SCOPED_TRACE(part);
    maf_record maf{};
    ASSERT_EQ(ge_open_maf(&maf, part, 1, 0), 1);
    ASSERT_EQ(ge_init_maf_direct_source_arrays(&maf), 1);
    EXPECT_TRUE(ge_devtest::reports().empty()) << ge_devtest::reports().front().text;
    daf_record daf_rec{};
    ASSERT_EQ(ge_open_daf(part, &daf_rec, 0), GE_DAF_OK);
    const long total_bits = daf_rec.hdr.total_bits;
    ge_free_daf(&daf_rec);
    // Per destination: one address and width, a distinct non-zero setting per source.
    std::map<int, std::pair<int, int>> field;
    std::map<int, std::set<int>> settings;
    std::map<int, int> sources;
    for (int i = 0; i < maf.num_elements; ++i) {
      const maf_element* e = maf.elements[i];
      ASSERT_EQ(e->num_bit_addresses, e->num_dests);
      for (int k = 0; k < e->num_bit_addresses; ++k) {
        const maf_bit_address& b = e->bit_addresses[k];
        const int slot = static_cast<int>(b.bit_location >> 22);
        const int bits = static_cast<int>((b.bit_location >> 12) & 0x3FF);
        const int setting = static_cast<int>((b.bit_location >> 2) & 0x3FF);
        ASSERT_LT(slot, e->num_dests);
        const int d = e->dests[slot];
        auto [it, fresh] = field.try_emplace(d, b.bit_address, bits);
        EXPECT_EQ(it->second, std::make_pair(b.bit_address, bits));
        EXPECT_GT(setting, 0);
        EXPECT_LT(setting, 1 << bits);
        EXPECT_TRUE(settings[d].insert(setting).second) << "destination " << d;
        EXPECT_LE(b.bit_address + bits - 1, total_bits);
        ++sources[d];
      }
    }
    for (const auto& [d, n] : sources) EXPECT_EQ(n, maf.elements[d]->num_sources);
    ge_close_maf(&maf);
  }
}

}  // namespace

namespace {

std::vector<msg_id> counted;
msg_id count_error(msg_id id) {
  if (static_cast<char>(id >> 24) != 'D') counted.push_back(id);
  return id;
}

TEST_F(MuxParts, OlderRouterTakesEveryCallAndNothingChanges) {
  cmp_use_old_mux = 1;
  cmp_opt.family = 6;
  counted.clear();
  const eh_error_counter old_counter = eh_set_error_counter(count_error);
  ddf record{};
  mux_init_device_info(0, &record, 1);
  int* drivers = nullptr;
  mux_get_io_gh_drivers(1, &drivers);
  const int answers[] = {mux_io_feeds_periphery(1), mux_mcell_feeds_periphery(1), mux_horizontals_feed_every_row(),
                         drivers[0], mux_section_feeding_pin_via_hh(1) + 1};
  for (int a : answers) EXPECT_EQ(a, 0);
  EXPECT_EQ(mux_get_maf_device_data_ptrs(), nullptr);
  mux_clean_up();
  EXPECT_EQ(mux_ddf, nullptr);
  EXPECT_EQ(mux_loaded_device[0], '\0');
  EXPECT_EQ(mux_element_type_list, nullptr);
  EXPECT_EQ(mux_ignore_2x2_muxes, 0);
  eh_set_error_counter(old_counter);
  EXPECT_EQ(counted, std::vector<msg_id>{0x452F0034});  // E 47/52: not available
  cmp_use_old_mux = 0;
  cmp_opt.family = 0;
}

TEST_F(MuxParts, PartRecordLoadsOnceUntilThe2x2FlagToggles) {
  ASSERT_EQ(db_begin(), 1);
  const std::int32_t part = db_malloc_record(DBRT_PART, sizeof(db_part));
  std::snprintf(db_rec<db_part>(part)->part_name, 33, "%s", "LM0896J84");
  ge_open_ddf(&ddf_, "LM0896J84");
  const int loads[][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}, {0, 1}};
  for (const auto& [flag, lines] : loads) {
    mux_test::seen().clear();
    mux_init_device_info(part, &ddf_, flag);
    EXPECT_EQ(maf_lines(), lines) << flag;
    EXPECT_NE(mux_test::texts(MUX_D_DEBUG).find("END mux_init_device_info() -- "), std::string::npos);
  }
  mux_test::seen().clear();
  mux_clean_up();
  const std::string debug = mux_test::texts(MUX_D_DEBUG);
  int counters = 0;
  for (const char* key : {"total memory = 0\n", "cumulative memory = ", "maximum memory = ", "new calls = ",
                          "delete calls = ", "alloc calls = ", "free calls = "})
    counters += debug.find(key) != std::string::npos;
  EXPECT_EQ(counters, 7);
  EXPECT_EQ(mux_mem_info.cumulative, 0);
  mux_test::seen().clear();
  mux_init_device_info(part, &ddf_, 0);
  EXPECT_EQ(maf_lines(), 1);
  db_end();
}

}  // namespace

namespace {

// A zeroed row-pin table of the loaded device: [row][row-pin index][slot].
struct RowPinTable {
  std::vector<std::vector<std::vector<int>>> cells;
  std::vector<std::vector<int*>> slots;
  std::vector<int**> rows;
  RowPinTable() {
    int max_row = 0, max_index = 0;
    for (int t = 0; t < mux_element_type_list->size(); ++t) {
      const MUX_ELEMENT_TYPE_CLASS* type = mux_element_type_list->array[t];
      if (type->type != DB_MT_HIO) continue;
      for (int g = type->min_group; g <= type->max_group; ++g)
        for (int i = type->min_index; i <= type->max_index; ++i)
          if (const MUX_ROUTING_ELEMENT_CLASS* e = type->get_element_in_group(g, i)) {
            max_row = std::max(max_row, e->row);
            max_index = std::max(max_index, e->index);
          }
    }
    cells.assign(static_cast<std::size_t>(max_row) + 1,
                 std::vector<std::vector<int>>(static_cast<std::size_t>(max_index) + 1,
                                               std::vector<int>(static_cast<std::size_t>(mux_number_of_columns) + 1)));
    for (auto& row : cells) {
      auto& r = slots.emplace_back();
      for (auto& pin : row) r.push_back(pin.data());
    }
    for (auto& r : slots) rows.push_back(r.data());
  }
  int*** data() { return rows.data(); }
  int entered() const {
    int n = 0;
    for (const auto& row : cells)
      for (const auto& pin : row)
        for (int v : pin) n += v != 0;
    return n;
  }
};

// The table as a walk from every macrocell, made now, fills it.
// The table filled by a fresh walk from every macrocell, over what it holds.
void walk_into(RowPinTable& table) {
  const MUX_ELEMENT_TYPE_CLASS* t = mux_device_info.get_mcell_element_type();
  for (int i = t->min_index; i <= t->max_index; ++i)
    for (int g = t->min_group; g <= t->max_group; ++g)
      mux_find_hio_fed_by_mcell(t->get_element_in_group(g, i), table.data());
}

RowPinTable walked() {
  RowPinTable table;
  walk_into(table);
  return table;
}

RowPinTable kept() {
  RowPinTable table;
  mux_init_horizontal_io_to_vpin(table.data());
  return table;
}

}  // namespace

// The row-pin table is filled from walks kept per device: every fill, the
// first and the later ones, after a reload of the same part, after another
// part and after the macrocells' pins change, equals a walk made afresh.
TEST_F(MuxParts, RowPinTableFromKeptWalksEqualsFreshWalks) {
  int parts_with_row_pins = 0;
  for (const char* part : kParts) {
    SCOPED_TRACE(part);
    for (const int force : {0, 1}) {
      SCOPED_TRACE(force);
      ASSERT_EQ(load_part(part, force), "");
      const RowPinTable fresh = walked();
      EXPECT_EQ(kept().cells, fresh.cells);
      EXPECT_EQ(kept().cells, fresh.cells);
      parts_with_row_pins += force == 0 && fresh.entered() > 0;
    }
    // Other pins on the same device: the walks are kept, the pins are not.
    const MUX_ELEMENT_TYPE_CLASS* t = mux_device_info.get_mcell_element_type();
    std::vector<MUX_ROUTING_ELEMENT_CLASS*> mcells;
    for (int i = t->min_index; i <= t->max_index; ++i)
      for (int g = t->min_group; g <= t->max_group; ++g) mcells.push_back(t->get_element_in_group(g, i));
    for (std::size_t k = 0; k < mcells.size() / 2; ++k) std::swap(mcells[k]->vpin, mcells[mcells.size() - 1 - k]->vpin);
    const RowPinTable swapped = walked();
    EXPECT_EQ(kept().cells, swapped.cells);
    // A table holding a pin already (where there is room for one more) is
    // filled by the walks, not given the slots an empty one got.
    const RowPinTable empty = kept();
    std::size_t row = 0, pin = 0;
    while (row < empty.cells.size() && (pin >= empty.cells[row].size() || empty.cells[row][pin][0] == 0 ||
                                         empty.cells[row][pin][static_cast<std::size_t>(mux_number_of_columns) - 1] != 0)) {
      if (pin >= empty.cells[row].size()) {
        ++row;
        pin = 0;
      } else {
        ++pin;
      }
    }
    if (row < empty.cells.size()) {
      RowPinTable held, walks;
      held.cells[row][pin][0] = walks.cells[row][pin][0] = 999999;
      mux_init_horizontal_io_to_vpin(held.data());
      walk_into(walks);
      EXPECT_EQ(held.cells, walks.cells);
      EXPECT_EQ(kept().cells, swapped.cells);  // the kept fill still serves empty tables
    }
  }
  EXPECT_GE(parts_with_row_pins, 4);
  mux_free_device_info();
}

// The fill kept from an empty table serves only an empty table on the same
// loaded part with the same macrocell pins.  A mark planted in the kept
// slots shows where a fill took them: an empty table on the same pins gets
// it; a table holding a pin, a table after the pins change and a table
// after the part is loaded again are filled by the walks.
TEST_F(MuxParts, RowPinTableKeptFillServesOnlyTheSameEmptyTable) {
  constexpr int kMark = -7;
  std::set<std::string> parts_kept;
  for (const char* part : kParts) {
    SCOPED_TRACE(part);
    ASSERT_EQ(load_part(part), "");
    const RowPinTable fresh = walked();
    EXPECT_EQ(kept().cells, fresh.cells);
    // A part whose fill is not kept, or whose walks reach no row pin.
    if (!mux_hio_filled.made || mux_hio_filled.touched.empty()) continue;
    parts_kept.insert(part);
    const MUX_HIO_SLOT first = mux_hio_filled.touched[0];
    const auto at = [&](const RowPinTable& t) {
      return t.cells[static_cast<std::size_t>(first.row)][static_cast<std::size_t>(first.index)][0];
    };
    const int real = mux_hio_filled.slots[0];
    mux_hio_filled.slots[0] = kMark;
    EXPECT_EQ(at(kept()), kMark);  // the kept fill served the empty table
    mux_hio_filled.slots[0] = real;
    EXPECT_EQ(kept().cells, fresh.cells);

    // A table holding the first pin the walks enter: filled by the walks
    // (which find the pin there), not given the kept slots.
    ASSERT_NE(at(fresh), 0);
    RowPinTable held, walks;
    for (RowPinTable* t : {&held, &walks})
      t->cells[static_cast<std::size_t>(first.row)][static_cast<std::size_t>(first.index)][0] = at(fresh);
    mux_hio_filled.slots[0] = kMark;
    mux_init_horizontal_io_to_vpin(held.data());
    walk_into(walks);
    EXPECT_EQ(held.cells, walks.cells);
    EXPECT_EQ(held.cells, fresh.cells);
    mux_hio_filled.slots[0] = real;

    // Other pins on the same part.
    const MUX_ELEMENT_TYPE_CLASS* t = mux_device_info.get_mcell_element_type();
    std::vector<MUX_ROUTING_ELEMENT_CLASS*> mcells;
    for (int i = t->min_index; i <= t->max_index; ++i)
      for (int g = t->min_group; g <= t->max_group; ++g) mcells.push_back(t->get_element_in_group(g, i));
    std::swap(mcells.front()->vpin, mcells.back()->vpin);
    mux_hio_filled.slots[0] = kMark;
    const RowPinTable swapped = walked();
    EXPECT_EQ(kept().cells, swapped.cells);
    EXPECT_EQ(kept().cells, swapped.cells);  // and kept again for those pins

    // The part loaded again: nothing of the earlier fill is kept.
    mux_hio_filled.slots[0] = kMark;
    ASSERT_EQ(load_part(part, 1), "");
    EXPECT_FALSE(mux_hio_filled.made);
    EXPECT_EQ(kept().cells, walked().cells);
  }
  // The parts of the family that lists a row pin's pins in its slots.
  EXPECT_EQ(parts_kept, (std::set<std::string>{"LM0896J84", "LM1048J44", "LM1536Q208"}));
  mux_free_device_info();
}
