// The primitive library beside the program (lib/prim): each port of a
// primitive shows its name and carries the pin number the compiler reads,
// the output pin 1 and the inputs from 2, where a type that skips its
// second input slot numbers the slots after it one lower.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "gedw/ged.h"
#include "giow/gio.h"
#include "giow/tests/gio_test_support.h"
#include "support/qls_testutil.h"

namespace {

// A symbol file's ports: shown name -> pin number.
std::map<std::string, std::string> ports_of(const std::string& path) {
  std::map<std::string, std::string> out;
  const ged_status status = gio_test::read_file(GIO_SYMBOL_EDITOR, path, [&](gio_drawing_handle h) {
    for (gio_record_id t = gio_rec_first(h, GIO_TEXT); t != 0; t = gio_rec_next(h, GIO_TEXT, t)) {
      const int attr = gio_text_get_attr_type(h, GIO_TEXT, t);
      if (attr < GIO_ATTR_INPUT || attr > GIO_ATTR_BIDIR) continue;
      const char* alt = gio_text_get_alt_text(h, GIO_TEXT, t);
      out[gio_text_get_text(h, GIO_TEXT, t)] = alt != nullptr ? alt : "";
    }
  });
  EXPECT_EQ(status, GED_ST_NONE) << ged_u_err_last_msg();
  return out;
}

TEST(PrimitiveLibrary, EachPortCarriesThePinNumberTheCompilerReads) {
  gedutil_qls_init(nullptr, nullptr, nullptr);
  gio_qls_init(nullptr, nullptr, nullptr);
  const std::string dir = qls_test::bin_dir() + "/lib/prim/";
  ASSERT_TRUE(std::filesystem::exists(dir + "AND2.sym")) << dir;
  using Ports = std::map<std::string, std::string>;
  const std::map<std::string, Ports> cases = {
      {"AND2", {{"OUT", "1"}, {"IN1", "2"}, {"IN2", "3"}}},
      {"NOT", {{"OUT", "1"}, {"IN", "2"}}},
      {"DFF", {{"Q", "1"}, {"D", "2"}, {"CLK", "3"}, {"CLRN", "4"}, {"PRN", "5"}}},
      {"DFFE", {{"Q", "1"}, {"D", "2"}, {"CLK", "3"}, {"CLRN", "4"}, {"PRN", "5"}, {"ENA", "6"}}},
      {"JKFF", {{"Q", "1"}, {"J", "2"}, {"K", "3"}, {"CLK", "4"}, {"CLRN", "5"}, {"PRN", "6"}}},
      {"TRI", {{"OUT", "1"}, {"IN", "2"}, {"OE", "3"}}},
      {"INPUT", {{"1", ""}}},
  };
  for (const auto& [name, ports] : cases) EXPECT_EQ(ports_of(dir + name + ".sym"), ports) << name;
  gedutil_qls_exit();
}

}  // namespace
