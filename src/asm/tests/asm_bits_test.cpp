// The assembler's bit writer, fuse map, routing-element bits and SRAM
// object file on a small architecture record made by the test: cases as
// tables, every message observed with its id and text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "asm/asm_internal.h"
#include "support/prog_file_readers.h"
#include "cmpw/cmp.h"
#include "errhand/eh.h"
#include "genlib/ge_module.h"
#include "ls_testenv.h"
#include "msgw/msg.h"

namespace {

struct Message {
  msg_id id;
  std::string text;
};
std::vector<Message> seen;
void observe(msg_id id, const char* text) { seen.push_back({id, text != nullptr ? text : ""}); }

bool built_in(std::string_view prefix) {
  for (std::string_view p : {"ge", "sy", "msg", "eh", "as", "asm", "cmp", "db"})
    if (p == prefix) return true;
  return false;
}

class AsmBits : public ls_test::Run {
 protected:
  void SetUp() override {
    ls_test::Run::SetUp();
    old_query_ = ge_set_module_table_query(built_in);
    asm_register_string_table();
    ASSERT_EQ(msg_init(nullptr, 47, "Compiler", &handle_), MSG_DONE);
    eh_set_module_id_for_errors(handle_);
    old_suppress_ = msg_suppress_internal;
    msg_suppress_internal = 1;
    asm_set_report_observer(observe);
    seen.clear();
    as_current_part_id = db_malloc_record(DBRT_PART, sizeof(db_part));
    std::snprintf(db_rec<db_part>(as_current_part_id)->part_name, 33, "TEST");
    std::snprintf(db_rec<db_part>(as_current_part_id)->pof, 257, "top");
    bit_tab_.resize(16);
    for (int k = 0; k < 16; ++k) bit_tab_[static_cast<std::size_t>(k)] = 1 << k;
    use_width(8, 400);
  }
  void TearDown() override {
    as_end(0);
    daf = daf_record{};
    as_ddf = ddf{};
    asm_set_report_observer(nullptr);
    msg_suppress_internal = old_suppress_;
    eh_set_module_id_for_errors(0);
    msg_terminate(handle_);
    ge_set_module_table_query(old_query_);
    ls_test::Run::TearDown();
  }

  // An architecture record of `total` bits in elements of `width` bits,
  // its array cleared and the default groups taken as done.
  void use_width(int width, int total) {
    daf = daf_record{};
    daf.hdr.n_data_bits = width;
    daf.hdr.total_bits = total;
    daf.hdr.bit_shift = width == 8 ? 3 : 4;
    daf.hdr.bit_mask = width - 1;
    daf.bit_tab = bit_tab_.data();
    bit_array.assign(ge_daf_array_bytes(daf.hdr) + 1, 0);
    chk_bit_array.assign(bit_array.size(), 0);
    asm_default_group_done = 1;
  }
  // Runs f; the id of the message that stopped it, or 0.
  template <typename F>
  msg_id stopped_by(F f) {
    seen.clear();
    try {
      f();
    } catch (const asm_abort&) {
      return seen.empty() ? 1 : seen.back().id;
    }
    return 0;
  }
  std::vector<int> bits(std::initializer_list<int> addresses) {
    std::vector<int> v;
    for (int a : addresses) v.push_back(asm_getbit(a));
    return v;
  }

  ge_module_table_query old_query_ = nullptr;
  msg_handle handle_ = 0;
  int old_suppress_ = 0;
  std::vector<std::int32_t> bit_tab_;
};

TEST_F(AsmBits, SetbitsStepsByTheWordLineOffsetAndChecksTheLastAddress) {
  daf.hdr.wl_offset = 48;
  EXPECT_EQ(stopped_by([] { as_setbits(100, 1, 3); }), 0u);
  EXPECT_EQ(bits({99, 100, 101, 147, 148, 196, 197}), (std::vector<int>{0, 1, 0, 0, 1, 1, 0}));
  daf.hdr.total_bits = 150;
  EXPECT_EQ(stopped_by([] { as_setbits(100, 1, 3); }), ASM_I_ADDRESS);
  EXPECT_NE(seen.back().text.find("196"), std::string::npos) << seen.back().text;
}

TEST_F(AsmBits, ABitChangedTwiceIsAnInternalErrorUnlessThePartAllowsIt) {
  struct Case {
    const char* what;
    int assemble_mux;
    std::uint32_t ddf_flags;
    int second;
    msg_id result;
  } cases[] = {
      {"set to 1 twice", 0, 0, 1, 0},
      {"set to 1 then back to 0", 0, 0, 0, ASM_I_TEXT},
      {"back to 0 on a part that assembles routing", 1, 0, 0, 0},
      {"back to 0 with description flag bit 14", 0, 0x4000, 0, 0},
  };
  for (const Case& c : cases) {
    use_width(8, 400);
    daf.hdr.assemble_mux = c.assemble_mux;
    as_ddf.hdr.flags = c.ddf_flags;
    EXPECT_EQ(stopped_by([&] {
                as_setbit(20, 1);
                as_setbit(20, c.second);
              }),
              c.result)
        << c.what;
    if (c.result != 0) {
      EXPECT_NE(seen.back().text.find("Bit being reset to different value"), std::string::npos);
    }
  }
  // Bits the default groups set are not yet watched.
  use_width(8, 400);
  asm_default_group_done = 0;
  EXPECT_EQ(stopped_by([] { as_setbit(5, 1), as_setbit(5, 0); }), 0u);
}

TEST_F(AsmBits, SixteenBitElementsKeepEveryBit) {
  use_width(16, 64);
  for (int a : {0, 7, 8, 15, 16, 63}) as_setbit(a, 1);
  // Element i is bytes 2i (bits 0 to 7) and 2i + 1 (bits 8 to 15).
  EXPECT_EQ(std::vector<std::uint8_t>(bit_array.begin(), bit_array.begin() + 8),
            (std::vector<std::uint8_t>{0x81, 0x81, 0x01, 0x00, 0x00, 0x00, 0x00, 0x80}));
  EXPECT_EQ(stopped_by([] { as_setbit(65, 1); }), ASM_I_ADDRESS);
}

TEST_F(AsmBits, FusesMapToBitsByTheJedecGroups) {
  std::vector<daf_bit_jed_conv> groups(3);
  groups[1] = {3, 100, 8, 1, 10, 0, 0, 1};   // fuses 100..109 -> bits 3, 11, ..., 75
  groups[2] = {200, 300, 5, 0, 4, 0, 0, 1};  // jed_array_offset 0: fuse 300 only, bit 200
  daf.bit_jed_conv = groups.data();
  daf.hdr.n_jedec_groups = 2;
  daf.hdr.n_jedec_bits = 400;
  struct Case {
    std::int64_t fuse, bit;
  } cases[] = {{100, 3}, {104, 35}, {109, 75}, {300, 200}, {110, -1}, {99, -1}, {301, -1}, {-1, -1}, {400, -1}};
  for (const Case& c : cases) {
    asm_jedec_map_reset();
    std::int64_t got = -2;
    const msg_id stop = stopped_by([&] { got = asm_jedec_to_bit(c.fuse); });
    if (c.bit >= 0) EXPECT_EQ(got, c.bit) << "fuse " << c.fuse;
    else EXPECT_EQ(stop, ASM_I_FUSE) << "fuse " << c.fuse;
  }
  asm_jedec_map_reset();
}

// The fuse bytes of a POF packet, gathered by the groups' strides, against
// the map of one fuse at a time (asm_jedec_to_bit, then the bit): groups
// that overlap (the first in table order wins), that step down, that name
// one fuse a strand, bits outside the array; ranges that start and end
// anywhere; plain arrays (taken a word at a time where fuses and bits both
// run on) and arrays whose elements keep their bits in another order.
TEST_F(AsmBits, FuseBytesAreTheBitsTheMapGivesEachFuse) {
  std::vector<daf_bit_jed_conv> groups = {
      {},
      {0, 0, 24, 1, 24, 1, 24, 24},    // 24 strands of 24 fuses, bits a word line of 24 apart
      {5, 10, 1, 1, 40, 0, 0, 1},      // over fuses 10..49 again: the first group keeps them
      {600, 576, 1, 1, 300, 0, 0, 1},  // a run of fuses and bits, 576..875
      {100, 899, 3, -1, 24, 0, 0, 1},  // stepping down: fuses 899..876
      {900, 900, 7, 0, 9, 2, 3, 10},   // one fuse a strand: 900, 903, ..., 927
      {1500, 900, 1, 1, 28, 0, 0, 1},  // and the fuses between them
      {-5, 928, 1, 1, 10, 0, 0, 1},    // a bit below 0 maps no fuse: 928..932 are left to the next group
      {1700, 928, 1, 1, 5, 0, 0, 1},
      {1996, 938, 1, 1, 10, 0, 0, 1},  // bits past the array are 0
      {8, 948, 16, 1, 70, 1, 70, 16},  // 16 strands of 70 fuses side by side in the array's bytes
  };
  // The architecture record (remade for each layout) with these groups.
  auto use_groups = [&] {
    daf.bit_jed_conv = groups.data();
    daf.hdr.n_jedec_groups = static_cast<int>(groups.size()) - 1;
    daf.hdr.n_jedec_bits = 2068;
  };
  struct Range {
    std::int64_t first;
    std::uint32_t n;
  } ranges[] = {{0, 2068}, {0, 576}, {576, 372}, {3, 61},     {13, 700},
                {877, 23}, {900, 1}, {901, 2},   {948, 1120}, {1000, 500}};
  for (int layout = 0; layout < 3; ++layout) {
    use_width(layout == 2 ? 16 : 8, 2000);
    use_groups();
    for (int k = 0; k < 16; ++k) bit_tab_[static_cast<std::size_t>(k)] = 1 << (layout == 1 ? 7 - k % 8 : k);
    for (std::size_t k = 0; k < bit_array.size(); ++k)
      bit_array[k] = static_cast<std::uint8_t>(k * 37 + (k >> 3) * 11);
    for (const Range& r : ranges) {
      std::vector<std::uint8_t> want((r.n + 7) / 8, 0), got(want.size(), 0);
      asm_jedec_map_reset();
      for (std::uint32_t i = 0; i < r.n; ++i)
        if (asm_getbit(asm_jedec_to_bit(r.first + i)))
          want[i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
      EXPECT_EQ(stopped_by([&] { asm_fuse_bytes(r.first, r.n, got.data()); }), 0u);
      EXPECT_EQ(got, want) << "layout " << layout << ", fuses " << r.first << " + " << r.n;
    }
  }
  // A fuse no group names stops the gathering, named by the first of them.
  groups[3].num_bits = 200;  // fuses 776..875 are left out
  for (const Range& r : {Range{0, 948}, Range{770, 10}, Range{800, 3}}) {
    std::vector<std::uint8_t> got((r.n + 7) / 8, 0);
    EXPECT_EQ(stopped_by([&] { asm_fuse_bytes(r.first, r.n, got.data()); }), ASM_I_FUSE);
    ASSERT_FALSE(seen.empty());
    const std::string first_missing = std::to_string(std::max<std::int64_t>(r.first, 776));
    EXPECT_NE(seen.back().text.find(first_missing), std::string::npos) << seen.back().text;
  }
  asm_jedec_map_reset();
}

TEST_F(AsmBits, RoutingElementBitsAreWrittenMostSignificantFirst) {
  struct Case {
    std::vector<db_bit_address_entry> entries;
    std::vector<int> want;  // bits 100 to 103
    msg_id result;
  } cases[] = {
      {{{100, 3, 5}}, {1, 0, 1, 0}, 0},
      {{{100, 2, 1}, {102, 2, 2}}, {0, 1, 1, 0}, 0},
      {{{100, 2, 4}}, {0, 0, 0, 0}, ASM_I_CHECK},  // a setting wider than its field
  };
  for (const Case& c : cases) {
    use_width(8, 400);
    const std::int32_t info = db_malloc_record(
        DBRT_BIT_ADDRESS, static_cast<std::uint32_t>(sizeof(db_bit_address) + sizeof(db_bit_address_entry) * c.entries.size()));
    db_rec<db_bit_address>(info)->count = static_cast<std::int32_t>(c.entries.size());
    for (std::size_t k = 0; k < c.entries.size(); ++k) db_tail<db_bit_address_entry>(db_rec<db_bit_address>(info))[k] = c.entries[k];
    const std::int32_t mux = db_malloc_record(DBRT_MUX_ELEMENT, sizeof(db_mux_element));
    db_rec<db_mux_element>(mux)->bit_address_info = info;
    EXPECT_EQ(stopped_by([&] { asm_assemble_mux(mux); }), c.result);
    EXPECT_EQ(bits({100, 101, 102, 103}), c.want);
  }
}

TEST_F(AsmBits, SramObjectFilePackets) {
  // A part without product terms and one serial control entry of 13 bits.
  use_width(8, 64);
  daf.hdr.n_vpterms = 0;
  daf.hdr.bit_matches_jed = 1;
  asm_pcf.data = {ge_pcf_entry{2, 0, 13, 0, 0, 0x100, 0}};
  for (int a : {2, 3, 14}) as_setbit(a, 1);
  struct Case {
    const char* what;
    std::uint32_t ddf_flags;
    unsigned options;
    std::vector<unsigned> tags;
    unsigned option_register;
  } cases[] = {
      {"Loom layout, no option", 0x400000, 0, {1, 2, 3, 5, 18, 17, 8}, 0xFFFF},
      {"Weave layout, USER_CLOCK and ENABLE_CHIP_WIDE_OE", 0x4000000, 0x41, {1, 2, 3, 5, 18, 19, 17, 8}, 0xFFDE},
      {"Loom layout, USER_CLOCK and ENABLE_JTAG", 0x400000, 0x101, {1, 2, 3, 5, 18, 17, 8}, 0xFEFE},
  };
  for (const Case& c : cases) {
    as_ddf.hdr.flags = c.ddf_flags;
    db_rec<db_part>(as_current_part_id)->lattix_devopt_options = static_cast<std::uint16_t>(c.options);
    db_rec<db_part>(as_current_part_id)->jtag_user_code = 0xFF;
    ASSERT_EQ(stopped_by([] {
                as_open_pof();
                as_create_pof();
                as_close_pof(0);
              }),
              0u)
        << c.what;
    const prog_files::Pof pof = prog_files::read_pof(qls_test::read_bytes(dir_.file("top.sof")));
    ASSERT_EQ(pof.error, "") << c.what;
    EXPECT_EQ(pof.kind, "SOF");
    std::vector<unsigned> tags;
    for (const prog_files::Packet& p : pof.packets) tags.push_back(p.tag);
    EXPECT_EQ(tags, c.tags) << c.what;
    EXPECT_EQ(prog_files::le16(pof.find(18)->data.data()), c.option_register) << c.what;
    if (const prog_files::Packet* jtag = pof.find(19)) {
      EXPECT_EQ(jtag->data.back(), 0x7F);
    }
    // The serial block takes bits 2 to 14 (bit_matches_jed): 13 bits in 2
    // bytes, the three bits beyond them 0.
    const prog_files::Packet* serial = pof.find(17);
    ASSERT_NE(serial, nullptr);
    EXPECT_EQ(std::vector<std::uint8_t>(serial->data.begin() + 12, serial->data.end()), (std::vector<std::uint8_t>{0x03, 0x10}));
  }
  // No option layout for the part: an internal error.
  as_ddf.hdr.flags = 0;
  EXPECT_EQ(stopped_by([] {
              as_open_pof();
              as_create_pof();
            }),
            ASM_I_TEXT);
  as_close_pof(0);
}

}  // namespace
