// The converter's test fixture: a temporary program and project directory
// with the test parts' control files, and message boxes recorded.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "genlib/ge_filetype.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "genlib/ge_pof.h"
#include "l2p/l2p_internal.h"
#include "support/l2p_sof_writer.h"
#include "mw/mw_box.h"

namespace l2ptest {

// The length count of a family-6/12 PLC block at p: its 24-bit field with
// the pair recoding undone.
inline std::uint32_t plc_count_6(const std::uint8_t* p) {
  const std::uint32_t raw = (std::uint32_t{p[3]} >> 4 | std::uint32_t{p[4]} << 4 | std::uint32_t{p[5]} << 12 |
                             std::uint32_t{p[6]} << 20) & 0xFFFFFF;
  static constexpr std::uint32_t kBack[4] = {2, 1, 3, 0};  // recoded value -> pair
  std::uint32_t v = 0;
  for (int k = 0; k < 12; ++k) v |= kBack[(raw >> (2 * k)) & 3] << (2 * k);
  return v;
}

class World : public ::testing::Test {
 protected:
  std::string dir;
  std::vector<std::string> boxes;

  static World*& current() {
    static World* w = nullptr;
    return w;
  }
  static int record_box(HWND, LPCSTR text, LPCSTR, UINT) {
    if (current()) current()->boxes.emplace_back(text ? text : "");
    return IDOK;
  }

  void SetUp() override {
    char tmpl[] = "/tmp/l2ptestXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    ASSERT_TRUE(set_up_parts(dir));
    ge_set_src_path((dir + "/design.tdf").c_str());
    current() = this;
    MwSetMessageBoxHook(record_box);
    l2p_n_pad_bytes = 0;
  }
  void TearDown() override {
    MwSetMessageBoxHook(nullptr);
    current() = nullptr;
    l2p_n_pad_bytes = 0;
    std::filesystem::remove_all(dir);
  }

  std::string put(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  std::string put_sof(const std::string& name, const Sof& s) { return put(name, sof_bytes(s)); }

  static std::vector<std::uint8_t> slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static std::string slurp_text(const std::string& path) {
    const auto b = slurp(path);
    return {b.begin(), b.end()};
  }

  // Reads and converts the named SOFs into c (for a given output format).
  int load(l2p_converter* c, const std::vector<std::string>& names, int format) {
    c->sof_names = names;
    c->format = format;
    c->mode = L2P_MODE_DIALOG;
    int s = l2p_read_sofs(c);
    if (s == L2P_OK) s = l2p_generate_lattix_data(c);
    return s;
  }

  int convert(const std::vector<std::string>& names, const std::string& out, int format, std::uint32_t start = 0,
              std::uint32_t down = 0, const char* eprom = nullptr) {
    std::vector<const char*> p;
    for (const auto& n : names) p.push_back(n.c_str());
    return l2p_convert_sofs(p.data(), static_cast<int>(p.size()), out.c_str(), format, start, down, eprom,
                            L2P_MODE_DIALOG);
  }
};

}  // namespace l2ptest
