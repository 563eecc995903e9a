// Device architecture reader: every generated part's file, the optional
// polarity table, damaged files and the pool.
#include "genlib/ge_daf.h"

#include "genlib/ge_ddf.h"
#include "genlib/ge_module.h"
#include "ge_devtest.h"

using ge_devtest::DeviceTest;
using ge_devtest::put32;

namespace {

// The smallest DAF: every count 0, so each "+1" table has one entry.
std::vector<std::uint8_t> minimal_daf() {
  std::vector<std::uint8_t> b = {'D', 'A', 'F', 0, 0, 0, 0, 14};
  auto i32 = [&](std::int32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>((static_cast<std::uint32_t>(v) >> s) & 0xFF));
  };
  for (int i = 0; i < 35; ++i) i32(0);
  for (int rec = 0; rec < 2; ++rec) {
    for (int i = 0; i < 9; ++i) i32(0);
    i32(11);                                   // select[0]
    for (int v : {1, 2, 3, 4}) i32(v);         // arch_vpterm[0]
    i32(77);                                   // arch_addr[0][0]
  }
  for (int i = 0; i < 4 + 8 + 2 + 10 + 2 + 5; ++i) i32(i);
  return b;
}

int g_yields = 0;
LRESULT count_yields(HWND, UINT message, WPARAM, LPARAM) {
  if (message == 1042) ++g_yields;
  return 0;
}

class DafTest : public DeviceTest {
 protected:
  void TearDown() override {
    ge_free_daf(&rec_);
    DeviceTest::TearDown();
  }
  daf_record rec_{};
};

TEST_F(DafTest, EveryGeneratedPartReadsConsistentlyWithItsDeviceDescription) {
  for (const std::string& part : ge_devtest::all_parts()) {
    SCOPED_TRACE(part);
    ASSERT_EQ(ge_open_daf(part.c_str(), &rec_, 0), GE_DAF_OK);
    ddf d{};
    ge_open_ddf(&d, part.c_str());
    EXPECT_EQ(rec_.hdr.n_mcs, d.hdr.TotalMC);
    // Pins in the DAF's sense: every virtual pin up to the last I/O pin or
    // dedicated input (mask 0x80 or 0x04).
    int last_pin = 0;
    for (int v = 1; v <= d.hdr.VPNum; ++v)
      if (d.vp[v].mask & 0x84u) last_pin = v;
    EXPECT_EQ(rec_.hdr.n_pins, last_pin);
    EXPECT_EQ(rec_.hdr.n_labs, d.hdr.LABNum - 1);
    ge_close_ddf(&d);
    for (int k = 0; k < rec_.hdr.n_data_bits; ++k) EXPECT_EQ(rec_.bit_tab[k], 1 << k);
    const daf_arch& a = rec_.arch_hdr1[rec_.hdr.arch1_bits];
    // A record with rows addresses its last bit (a type whose rows the part
    // lacks, word lines on a look-up-table part, has none).
    if (a.addr_rows > 0) { EXPECT_GE(a.arch_addr[a.addr_rows][a.addr_columns], 0); }
    EXPECT_EQ(rec_.pia_wl_polarity == nullptr, rec_.hdr.pia_wls == 0);
    EXPECT_LE(rec_.mc_wl[rec_.hdr.n_mcs], rec_.hdr.total_bits);
    ge_free_daf(&rec_);
    EXPECT_EQ(ge_daf_pool.head, nullptr);
  }
}

TEST_F(DafTest, SmallestFileAndThePolarityTable) {
  std::vector<std::uint8_t> b = minimal_daf();
  ASSERT_EQ(ge_read_daf(b.data(), b.size(), &rec_, 0), GE_DAF_OK);
  EXPECT_EQ(rec_.arch_hdr2[0].select[0], 11);
  EXPECT_EQ(rec_.arch_hdr2[0].arch_vpterm[0].setting, 4);
  EXPECT_EQ(rec_.arch_hdr1[0].arch_addr[0][0], 77);
  EXPECT_EQ(rec_.pia_wl_polarity, nullptr);
  EXPECT_EQ(rec_.vpterm_array[0].input_eq_type, 24);  // right after pia_addr
  EXPECT_EQ(rec_.output_mc[0], 30);
  // One more polarity entry in the header moves everything after pia_addr.
  ge_free_daf(&rec_);
  put32(b, 8 + 8 * 4, 1);  // pia_wls
  EXPECT_EQ(ge_read_daf(b.data(), b.size(), &rec_, 0), GE_DAF_SHORT_READ);
  b.insert(b.begin() + static_cast<long>(b.size() - 4 * 7), {0, 0, 0, 5});  // before vpterm_array
  ASSERT_EQ(ge_read_daf(b.data(), b.size(), &rec_, 0), GE_DAF_OK);
  EXPECT_EQ(rec_.pia_wl_polarity[0], 5);
  EXPECT_EQ(rec_.vpterm_array[0].input_eq_type, 24);
}

TEST_F(DafTest, YieldsWhileReading) {
  ge_supervisor_proc old = ge_get_supervisor_callback();
  ge_register_supervisor_callback(count_yields);
  g_yields = 0;
  EXPECT_EQ(ge_open_daf("LM0896J84", &rec_, 1), GE_DAF_OK);
  EXPECT_GT(g_yields, 10);
  int with_yield = g_yields;
  ge_free_daf(&rec_);
  EXPECT_EQ(ge_open_daf("LM0896J84", &rec_, 0), GE_DAF_OK);
  EXPECT_EQ(g_yields, with_yield);
  ge_register_supervisor_callback(old);
}

TEST_F(DafTest, FailureCodes) {
  EXPECT_EQ(ge_open_daf("NOSUCHPART", &rec_, 0), GE_DAF_NO_FILE);
  copy_to_scratch({"partinfo.crf"});
  EXPECT_EQ(ge_open_daf("RG1032J44", &rec_, 0), GE_DAF_NO_FILE);
  const std::vector<std::uint8_t> good = generated("RG1032.daf");
  struct Case {
    const char* what;
    int code;
    std::vector<std::uint8_t> image;
  };
  std::vector<Case> cases;
  auto with = [&](const char* what, int code, auto change) {
    std::vector<std::uint8_t> b = good;
    change(b);
    cases.push_back({what, code, b});
  };
  with("version 13", GE_DAF_BAD_HEADER, [](auto& b) { b[7] = 13; });
  with("another type", GE_DAF_BAD_HEADER, [](auto& b) { b[1] = 'D'; });
  with("cut in the header", GE_DAF_SHORT_READ, [](auto& b) { b.resize(8 + 100); });
  with("cut at the end", GE_DAF_SHORT_READ, [](auto& b) { b.pop_back(); });
  with("macrocells beyond the file", GE_DAF_SHORT_READ, [](auto& b) { put32(b, 8 + 13 * 4, 0x7FFFFFFF); });
  with("negative macrocell count", GE_DAF_SHORT_READ, [](auto& b) { put32(b, 8 + 13 * 4, 0xFFFFFFF0); });
  with("architecture records beyond the file", GE_DAF_SHORT_READ, [](auto& b) { put32(b, 8 + 10 * 4, 0x10000000); });
  with("address matrix beyond the file", GE_DAF_SHORT_READ, [](auto& b) { put32(b, 8 + 35 * 4 + 6 * 4, 0x7FFFFFF0); });
  with("negative select count", GE_DAF_SHORT_READ, [](auto& b) { put32(b, 8 + 35 * 4 + 8 * 4, 0xFFFFFFF0); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qls_test::write_bytes(scratch_.file("RG1032.daf"), c.image);
    EXPECT_EQ(ge_open_daf("RG1032J44", &rec_, 0), c.code);
    ge_free_daf(&rec_);
  }
}

TEST_F(DafTest, EveryTruncationIsRefused) {
  const std::vector<std::uint8_t> b = generated("BW0610.daf");
  // The second block of architecture records starts after the first; cut anywhere, the read fails.
  for (std::size_t n = 0; n < b.size(); n += 5) {
    ASSERT_NE(ge_read_daf(b.data(), n, &rec_, 0), GE_DAF_OK) << n;
    ge_free_daf(&rec_);
  }
  EXPECT_EQ(ge_read_daf(b.data(), b.size(), &rec_, 0), GE_DAF_OK);
}

}  // namespace
