// The device generator's programmer's data as the build runs it: a part
// whose layout follows the programmer's own rules (`pcf ridge`, `pcf
// flash`) is refused when its type or LAB count is not one those rules
// lay out, and a `pcf` line with a kind of its own is refused; the
// installed JTAG device information file holds one line per package of the
// JTAG parts, the ID codes read again from their installed control files,
// and a line for each chain device a description names (`jtagdevice`),
// whose type and silicon-ID byte are checked.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "genlib/ge_pcf.h"
#include "support/qls_testutil.h"

namespace {

std::string description(const std::string& file) {
  return qls_test::read_file(qls_test::source_dir() + "/data/devices/" + file);
}

TEST(DevgenPgm, RefusesALayoutTheProgrammersRulesDoNotGive) {
  const std::string rg9192 = description("ridge_rg9192.dev"), rg6128 = description("ridge_rg6128.dev");
  const std::string lx1064 = description("lattixlogic_lx1064.dev");
  const std::string bs2062 = description("basalt_bs2062.dev");
  const struct {
    const char* what;
    const std::string& text;
    const char* line;
    const char* replacement;
    const char* complaint;
  } cases[] = {
      {"ridge_b with a LAB less", rg9192, "labs     12", "labs     11", "Ridge type 9 has 12 LABs"},
      {"ridge_a with a LAB more", rg6128, "labs     8", "labs     9", "Ridge type 6 has 8 LABs"},
      {"a Ridge type the rules do not know", rg6128, "type     6", "type     7", "devgen lays out Ridge types 6 and 9 only"},
      {"another flash type", lx1064, "type     85", "type     86", "devgen lays out the flash Lattixlogic type 85 only"},
      {"full on the rules' kinds", lx1064, "pcf      flash", "pcf      flash full",
       "pcf is 'logical', 'array' (either with 'full'), 'svf', 'ridge' or 'flash'"},
      {"a word after full", rg6128, "pcf      ridge", "pcf      logical full more",
       "pcf is 'logical', 'array' (either with 'full'), 'svf', 'ridge' or 'flash'"},
      {"a chain device of no JTAG type", bs2062, "jtagdevice BS6080Q208 80 0x5A", "jtagdevice BS6080Q208 40 0x5A",
       "a JTAG device's type is a Basalt (62-80) or Slate (113-128) JTAG type"},
      {"a chain device's silicon ID of two bytes", bs2062, "jtagdevice BS6080Q208 80 0x5A",
       "jtagdevice BS6080Q208 80 0x15A", "the silicon-ID byte lies in 0 to 0xFF"},
      {"a chain device named as a part", bs2062, "jtagdevice BS6080Q208 80 0x5A", "jtagdevice BS2062J44 80 0x5A",
       "the JTAG device BS2062J44 is named twice"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = c.text;
    const std::size_t at = text.find(c.line);
    ASSERT_NE(at, std::string::npos) << c.line;
    text.replace(at, std::string(c.line).size(), c.replacement);
    qls_test::TempDir dir;
    std::string log;
    EXPECT_NE(qls_test::run_devgen(dir, text, &log), 0);
    EXPECT_NE(log.find(c.complaint), std::string::npos) << log;
    EXPECT_FALSE(qls_test::file_exists(dir.file("partinfo.crf"))) << "nothing is written";
    EXPECT_FALSE(qls_test::file_exists(dir.file("jtaginfo.crf"))) << "nothing is written";
  }
}

// The JTAG ID code of an installed part from its control file's silicon-ID
// values: the Lattixlogic part's two words are the code; a Slate or Basalt
// part's code is version 1, its first silicon-ID byte and its generic type
// as part number, and the maker's code 0x6E.
std::uint32_t id_from_control_file(const std::string& generic, int type) {
  ge_pcf_image pcf;
  EXPECT_EQ(ge_pcf_read_file(qls_test::bin_dir() + "/" + generic + ".pcf", &pcf), GE_PCF_OK) << generic;
  if (pcf.sid_values.size() < 2) return 0;
  if (type == 85) return std::uint32_t{pcf.sid_values[0]} << 16 | pcf.sid_values[1];
  return 1u << 28 | (pcf.sid_values[0] & 0xFFu) << 20 | static_cast<std::uint32_t>(type) << 12 | 0x6Eu << 1 | 1u;
}

TEST(DevgenPgm, TheInstalledJtagDeviceFileNamesEveryJtagPartWithItsIdCode) {
  std::istringstream in(qls_test::read_file(qls_test::bin_dir() + "/jtaginfo.crf"));
  std::map<std::string, std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == ';') continue;
    std::istringstream words(line);
    std::string name, rest;
    words >> name;
    std::getline(words, rest);
    EXPECT_TRUE(lines.emplace(name, rest).second) << "one line a part: " << name;
  }
  const struct {
    const char* part;
    const char* generic;
    int type;
  } parts[] = {{"SL2114J68", "SL2114", 114}, {"SL2127J68", "SL2127", 127}, {"BS2062J44", "BS2062", 62},
               {"LX1064J68", "LX1064", 85}};
  EXPECT_EQ(lines.size(), std::size(parts) + 1) << "no part outside the JTAG types, and one chain device";
  EXPECT_EQ(lines["BS6080Q208"], " 1 10 0 15A500DD") << "the Basalt chain device of type 80";
  for (const auto& p : parts) {
    char want[64];
    std::snprintf(want, sizeof want, " 1 10 0 %X", static_cast<unsigned>(id_from_control_file(p.generic, p.type)));
    EXPECT_EQ(lines[p.part], want) << p.part;
  }
  EXPECT_EQ(lines["LX1064J68"], " 1 10 0 185000DD") << "the flash part's own code";
}

}  // namespace
