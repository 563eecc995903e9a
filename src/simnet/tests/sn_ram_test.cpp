// Memories in the timing netlist (on a product-term part, whose fixed
// interconnect needs no routing elements, with the memory keys of WV1064): the RAM device of a slice with
// its delays, write-enable and address pins, the registered output without
// its clock, and the memory table: whole and partly present memories, names,
// contents kinds and slice rows.

#include <gtest/gtest.h>

#include "sn_testenv.h"

namespace {

using qls_fit::Builder;
using qls_fit::Macrocell;

// Fixture that hand-builds memory records instead of running a fit. A test calls memory() after
// creating its Builder, then open(), then traces cells. Tracing and sn_generate_ram_tag() work on
// the netlist that open() creates, so they cannot come earlier.
class Ram : public sn_test::Run {
 protected:
  // Record ids of one built memory. slices and cells run in parallel: entry bit * per_bit + k of
  // each belongs to slice k of that bit.
  struct Memory {
    std::int32_t ram = 0;
    std::vector<std::int32_t> slices, cells;
  };
  // A memory of `words` words of `width` bits in `per_bit` slices per bit,
  // each slice a cell with its EAB record; data, clocks, enables and
  // address inputs from pins.
  Memory memory(Builder& b, int words, int width, int per_bit, std::uint32_t ram_bits, int address_width,
                const std::vector<std::uint8_t>& content = {}) {
    Memory m;
    const int n = width * per_bit;
    // The record's tail has room for n + 1 slice ids and count includes the extra entry; the loop
    // below fills entries 0 to n - 1. With 512 words of one bit in two slices, n is 2 and the tail
    // has three entries.
    m.ram = db_malloc_record(DBRT_RAM, static_cast<std::uint32_t>(sizeof(db_ram) + 4 * (n + 1)));
    db_ram* r = db_rec<db_ram>(m.ram);
    r->num_words = words;
    r->data_width = width;
    r->slices_per_bit = per_bit;
    r->count = n + 1;
    r->n.net_id = 77;
    if (!content.empty()) {
      r->ram_bits |= 0x4;
      const std::int32_t c =
          db_malloc_record(DBRT_RAM_CONTENT, static_cast<std::uint32_t>(sizeof(db_symbols) + content.size()));
      db_rec<db_symbols>(c)->length = static_cast<std::int32_t>(content.size());
      std::copy(content.begin(), content.end(), db_tail<std::uint8_t>(db_rec<db_symbols>(c)));
      // The memory is looked up again by its id here, so this store does not depend on r staying
      // valid across the allocation of the content record.
      db_rec<db_ram>(m.ram)->initial_content = c;
    }
    const std::int32_t d = b.input("d", 36), clk = b.input("clk", 33), we = b.input("we", 35);
    // Words held by one slice. 512 words in two slices per bit give 256, so slice 0 covers
    // addresses 0 to 255 and slice 1 covers 256 to 511.
    const int depth = words / per_bit;
    for (int bit = 0; bit < width; ++bit)
      for (int k = 0; k < per_bit; ++k) {
        const std::int32_t s = db_malloc_record(DBRT_RAM_SLICE, sizeof(db_ram_slice));
        db_ram_slice* slice = db_rec<db_ram_slice>(s);
        slice->parent = m.ram;
        slice->first_address = k * depth;
        slice->last_address = (k + 1) * depth - 1;
        slice->address_width = address_width;
        slice->bit_number = bit;
        // The current size of m.slices is this slice's index in the tail, so the store has to come
        // before the push_back.
        db_tail<std::int32_t>(db_rec<db_ram>(m.ram))[m.slices.size()] = s;
        m.slices.push_back(s);
        const std::int32_t eab = db_malloc_record(DBRT_RDF_RAM, sizeof(db_rdf_ram));
        db_rdf_ram* e = db_rec<db_rdf_ram>(eab);
        e->ram_slice_id = s;
        e->ram_bits = ram_bits;
        // Slot 0 takes the data, slots 1 and 2 the clocks, slots 3 and 4 the enables. Clearing
        // slot 2 later is how a test takes away the output register's clock.
        const std::int32_t sources[] = {d, clk, clk, we, we};
        for (int slot = 0; slot < 5; ++slot) db_rec<db_rdf_ram>(eab)->source_eqs[slot] = b.signal(sources[slot]);
        // Address inputs start at slot 6 and stop after eleven, whatever address_width says. A
        // slice 17 bits wide still records 17 but gets only eleven wired inputs. They all read pin
        // d, since the tests look at how pins are connected and not at address values.
        for (int a = 0; a < std::min(address_width, 11); ++a) db_rec<db_rdf_ram>(eab)->source_eqs[6 + a] = b.signal(d);
        Macrocell mc;
        mc.name = "m" + std::to_string(m.cells.size());
        // Cells are numbered from 1 and each slice takes the next one, so the size is read before
        // the cell is pushed.
        mc.mc = 1 + static_cast<int>(m.cells.size());
        const std::int32_t cell = b.macrocell(mc);
        db_rec<db_rdf>(cell)->ram_rdf = eab;
        // The cell counts as a memory cell through both the link to its EAB record and this flag.
        db_rec<db_rdf>(cell)->rdf_bits |= RDFURAM;
        m.cells.push_back(cell);
      }
    return m;
  }
  bool open() {
    if (!sn_begin() || !sn_read_timing_model()) return false;
    // The part's own model is loaded first and the memory keys of WV1064 are then written over it.
    // Doing this before sn_read_timing_model() would let the load replace them, and the literal
    // delays expected below rest on these values.
    const sn_test::Model weave = sn_test::read_model("WV1064Q100");
    for (const char* key : {"TAA", "TWR", "TDD", "TWASU", "TWAH", "TWDSU", "TWDH", "TWP", "TRC", "TREABOUT", "TREABSU",
                            "TREABFT", "TIEABDATA1", "TIEABDATA2", "TIEABWE1", "TIEABWE2", "TIEABCLK", "TEABOUT"})
      sn_timing_model[0][sn_dmf::word_of(key)] = static_cast<std::int32_t>(weave[key]);
    return sn_fill_resource_table() && sn_open_snf();
  }
  // Follows a node id to the device its node names, which lets a test walk from an input pin back
  // to its driver. Null if the node does not exist.
  const snf_device* device_of(std::uint32_t node) {
    const snf_node* n = sna_map_node(node, sn_snf_handle);
    return n != nullptr ? sna_map_device(n->device, sn_snf_handle) : nullptr;
  }
  // The RAM device traced for a cell.
  const snf_device* ram_device(std::int32_t cell) {
    // Each call traces the cell again and so may add devices. The search then returns the first
    // RAM device in the netlist, which is this cell's only if no other was traced before.
    sn_trace_ram_slice(sn_resource_index(cell));
    // Device ids start at 1, and the first id without a device ends the search.
    for (std::uint32_t k = 1;; ++k) {
      const snf_device* dev = sna_map_device(k, sn_snf_handle);
      if (dev == nullptr) return nullptr;
      if (dev->type == SNF_RAM) return dev;
    }
  }
};

TEST_F(Ram, DeviceDelaysWriteEnableAndAddressPins) {
  Builder b("RG1032J44");
  const Memory m = memory(b, 256, 1, 1, 0x2, 8);  // a ROM
  ASSERT_TRUE(open()) << sn_test::sent_text();
  const snf_device* ram = ram_device(m.cells[0]);
  ASSERT_NE(ram, nullptr);
  ASSERT_EQ(ram->pin_count(), 23u);
  const std::int32_t want[10] = {80, 20, 10, 0, 20, 10, 25, 5, 40, 120};
  for (int k = 0; k < 10; ++k) EXPECT_EQ(static_cast<std::int32_t>(ram->delays()[k]), want[k]) << k;
  EXPECT_EQ(ram->pins()[2], 2u) << "a ROM never writes";
  // Eight address bits fill pins 3 to 10. The other eight address pins, 11 to 18, go to node 2,
  // the same node that holds the ROM's write enable inactive.
  for (int pin = 3; pin <= 10; ++pin) EXPECT_GT(ram->pins()[pin], 2u) << pin;
  for (int pin = 11; pin <= 18; ++pin) EXPECT_EQ(ram->pins()[pin], 2u) << pin;
  EXPECT_EQ(sn_test::count_sent(SN_I_TEXT), 0) << sn_test::sent_text();
}

TEST_F(Ram, SynchronousWritesThroughRegistersAndANotOfTheClock) {
  Builder b("RG1032J44");
  const Memory m = memory(b, 256, 1, 1, 0x40, 8);
  ASSERT_TRUE(open()) << sn_test::sent_text();
  const snf_device* ram = ram_device(m.cells[0]);
  ASSERT_NE(ram, nullptr);
  // The same entry is 10 for the ROM in the test above.
  EXPECT_EQ(static_cast<std::int32_t>(ram->delays()[5]), 0) << "a registered write enable holds no address";
  const snf_device* gate = device_of(ram->pins()[2]);
  ASSERT_NE(gate, nullptr);
  EXPECT_EQ(gate->type, SNF_AND);
  ASSERT_EQ(gate->pin_count(), 4u);
  EXPECT_EQ(device_of(gate->pins()[1])->type, SNF_NOT);
  EXPECT_EQ(device_of(gate->pins()[2])->type, SNF_DFF);
}

TEST_F(Ram, WideSegmentsAndMissingOutputClocksAreInternalErrors) {
  Builder b("RG1032J44");
  // 17 address bits are one more than the sixteen address pins, 3 to 18, of the RAM device.
  const Memory wide = memory(b, 256, 1, 1, 0, 17);
  ASSERT_TRUE(open()) << sn_test::sent_text();
  ram_device(wide.cells[0]);
  EXPECT_EQ(sn_test::count_sent(SN_I_TEXT), 1) << sn_test::sent_text();
  sn_end();
  // The second case needs an empty database, and clearing the sent messages makes the final count
  // of 1 cover that case alone.
  db_end();
  ASSERT_EQ(db_begin(), 1);
  sn_test::sent().clear();
  Builder c("RG1032J44");
  const Memory registered = memory(c, 256, 1, 1, 0x80, 8);
  db_rec<db_rdf_ram>(db_rec<db_rdf>(registered.cells[0])->ram_rdf)->source_eqs[2] = 0;
  ASSERT_TRUE(open()) << sn_test::sent_text();
  ram_device(registered.cells[0]);
  EXPECT_EQ(sn_test::count_sent(SN_I_TEXT), 1) << sn_test::sent_text();
}

TEST_F(Ram, SliceRowsAndPowersOfTwo) {
  Builder b("RG1032J44");
  // open() is not called: the row and column functions are used here on the database records
  // alone.
  const Memory m = memory(b, 512, 1, 2, 0, 8);
  EXPECT_EQ(sn_raise_to_power_of_two(0), 1);
  EXPECT_EQ(sn_raise_to_power_of_two(256), 256);
  EXPECT_EQ(sn_raise_to_power_of_two(257), 512);
  EXPECT_EQ(db_rec<db_ram_slice>(m.slices[1])->last_address, 511);
  EXPECT_EQ(sn_get_ram_row(m.slices[1]), 1);
  EXPECT_EQ(sn_get_ram_row(m.slices[0]), 0);
  EXPECT_EQ(sn_get_ram_col(m.slices[1]), 0);
}

// The table read back through the SNF library.
TEST_F(Ram, WholeAndPartlyPresentMemories) {
  Builder b("RG1032J44");
  // Four bits of 16 words, every bit 1: one whole block of kind 2.
  const Memory m = memory(b, 16, 4, 1, 0, 4, std::vector<std::uint8_t>(16, 0x0F));
  ASSERT_TRUE(open()) << sn_test::sent_text();
  // All four cells are traced before the table is generated, which is what lets the bits join into
  // one block; the next test traces only two.
  for (std::int32_t cell : m.cells) sn_trace_ram_slice(sn_resource_index(cell));
  ASSERT_EQ(sn_generate_ram_tag(), 1);
  std::uint16_t count = 0;
  ASSERT_EQ(sna_get_ram_count(sn_snf_handle, &count), SNA_OK);
  ASSERT_EQ(count, 1);
  char name[256];
  std::uint32_t depth = 0;
  std::uint16_t width = 0;
  ASSERT_EQ(sna_get_ram_info(sn_snf_handle, 0, name, &depth, &width), SNA_OK);
  EXPECT_EQ(std::string(name), ":77") << "no hierarchical name: the net id";
  EXPECT_EQ(depth, 16u);
  EXPECT_EQ(width, 4);
  std::uint16_t components = 0;
  ASSERT_EQ(sna_get_component_count(sn_snf_handle, 0, &components), SNA_OK);
  EXPECT_EQ(components, 4);
  int contents = -1;
  std::vector<std::int16_t> levels(16);
  ASSERT_EQ(sna_get_slice_contents(sn_snf_handle, 0, 0, 2, &contents, levels.data()), SNA_OK);
  EXPECT_EQ(contents, SNF_RAM_ALL_ONES);
}

TEST_F(Ram, TwoOfFourSlicesGiveTwoSingleBitBlocks) {
  Builder b("RG1032J44");
  const Memory m = memory(b, 16, 4, 1, 0, 4);
  ASSERT_TRUE(open()) << sn_test::sent_text();
  // Only bits 1 and 3 are traced. Each becomes its own block of width 1, and the last number in
  // its name is the bit it came from.
  sn_trace_ram_slice(sn_resource_index(m.cells[1]));
  sn_trace_ram_slice(sn_resource_index(m.cells[3]));
  ASSERT_EQ(sn_generate_ram_tag(), 1);
  std::uint16_t count = 0;
  ASSERT_EQ(sna_get_ram_count(sn_snf_handle, &count), SNA_OK);
  ASSERT_EQ(count, 2);
  char name[256];
  std::uint32_t depth = 0;
  std::uint16_t width = 0;
  ASSERT_EQ(sna_get_ram_info(sn_snf_handle, 0, name, &depth, &width), SNA_OK);
  EXPECT_EQ(std::string(name), ":77~0_1");
  EXPECT_EQ(width, 1);
  ASSERT_EQ(sna_get_ram_info(sn_snf_handle, 1, name, &depth, &width), SNA_OK);
  EXPECT_EQ(std::string(name), ":77~0_3");
  EXPECT_EQ(depth, 16u);
  int contents = -1;
  std::vector<std::int16_t> levels(16);
  // Inside a block of width 1 the bit index is 0, even though this slice holds bit 3 of the
  // memory.
  ASSERT_EQ(sna_get_slice_contents(sn_snf_handle, 1, 0, 0, &contents, levels.data()), SNA_OK);
  EXPECT_EQ(contents, SNF_RAM_NO_VALUES) << "no initial contents: every bit X";
  snf_ram_slice slice{};
  ASSERT_EQ(sna_get_slice_info(sn_snf_handle, 1, 0, 0, &slice), SNA_OK);
  EXPECT_EQ(slice.last, 15u);
  EXPECT_GT(slice.device, 0u);
}

// The placed Weave fit's four memories, written by the whole extractor and
// read back from the netlist file: one block each, contents kinds 0 to 3.
TEST_F(Ram, TheWeaveFitsMemoryTableReadsBack) {
  qls_fit::standard_fit("weave_placed");
  ASSERT_TRUE(extract()) << sn_test::sent_text();
  ASSERT_EQ(result_, 1) << sn_test::sent_text();
  sna_handle h = SNA_NO_HANDLE;
  // The file is loaded under a handle of its own, so the checks see what was written to disk and
  // not the extractor's netlist in memory.
  ASSERT_EQ(sna_load_snf(dir_.file("top.snf").c_str(), 0, 0, &h, nullptr), SNA_OK);
  ASSERT_EQ(sna_begin_read(h), SNA_OK);
  std::uint16_t count = 0;
  ASSERT_EQ(sna_get_ram_count(h, &count), SNA_OK);
  ASSERT_EQ(count, 4);
  const struct {
    const char* name;
    std::uint16_t width;
    int contents;
  } want[] = {{":101", 1, SNF_RAM_NO_VALUES}, {":102", 1, SNF_RAM_ALL_ZEROS}, {":103", 1, SNF_RAM_ALL_ONES}, {":104", 2, 3}};
  for (const auto& memory : want) {
    std::uint16_t k = 0;
    // Looking each block up by name keeps the test independent of the order of the table.
    ASSERT_EQ(sna_get_ram_index(h, memory.name, &k), SNA_OK) << memory.name;
    char name[256];
    std::uint32_t depth = 0;
    std::uint16_t width = 0;
    ASSERT_EQ(sna_get_ram_info(h, k, name, &depth, &width), SNA_OK);
    EXPECT_EQ(depth, 16u);
    EXPECT_EQ(width, memory.width);
    int contents = -1;
    std::vector<std::int16_t> levels(16);
    ASSERT_EQ(sna_get_slice_contents(h, k, 0, width - 1u, &contents, levels.data()), SNA_OK);
    EXPECT_EQ(contents, memory.contents) << name;
    // Only the mixed contents have their levels compared. The expected run is 0, 0, 1, 1,
    // repeated: word 5 gives 5 % 4 = 1, shifted to 0, and word 6 gives 2, shifted to 1.
    if (memory.contents == 3) {
      // Bit 1 of word w is bit 1 of w mod 4.
      for (int w = 0; w < 16; ++w) EXPECT_EQ(levels[static_cast<std::size_t>(w)], (w % 4) >> 1) << w;
    }
  }
  sna_end_read(h);
  sna_unload_snf(h);
}

}  // namespace
