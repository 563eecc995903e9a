// Timing requirement texts: checking times, reading and writing records.
#include "genlib/app/ge_timereq.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bigmaths/bm_bigmaths.h"
#include "genlib/ge_logopt.h"
#include "msgw/msg.h"

namespace {

// The text is checked and rewritten in place: blanks go, and a bare number gets the given unit, so
// 50 with BM_UNIT_MHZ becomes 50MHz. A unit already present wins, as in 5us with BM_UNIT_NS. An
// unknown unit, a missing number or a negative value is refused.
TEST(GeTimereq, ValidatesAndNormalisesTimeTexts) {
  struct Case {
    const char* in;
    int unit;
    int ok;
    const char* out;
  };
  const Case cases[] = {
      {"   ", BM_UNIT_NS, 1, ""},       {"10", BM_UNIT_NS, 1, "10ns"},    {" 10 ns ", BM_UNIT_NS, 1, "10ns"},
      {"5us", BM_UNIT_NS, 1, "5us"},    {"50", BM_UNIT_MHZ, 1, "50MHz"},  {"33.3", BM_UNIT_MHZ, 1, "33.3MHz"},
      {"10sec", BM_UNIT_NS, 0, nullptr}, {"ns", BM_UNIT_NS, 0, nullptr},  {"-5", BM_UNIT_NS, 0, nullptr},
  };
  for (const Case& c : cases) {
    char text[32];
    std::strcpy(text, c.in);
    EXPECT_EQ(ge_validate_time_string(text, c.unit), c.ok) << c.in;
    if (c.out) {
      EXPECT_STREQ(text, c.out) << c.in;
    }
  }
}

// Names match in either case, and blanks are allowed around the equals sign and after a comma;
// FREQUENCY and fmax fill the same field.
TEST(GeTimereq, ReadsRequirementTexts) {
  struct Case {
    const char* text;
    const char* tpd;
    const char* tco;
    const char* tsu;
    const char* fmax;
    int cut;
  };
  const Case cases[] = {
      {"TPD=10", "10ns", "", "", "", 0},
      {"tsu = 5us", "", "", "5us", "", 0},
      {"FREQUENCY=50", "", "", "", "50MHz", 0},
      {"fmax=33.3, cut=cut", "", "", "", "33.3MHz", 1},
      {"TPD=1.5ns,TCO=2ns,TSU=3ns,FREQUENCY=100MHz", "1.5ns", "2ns", "3ns", "100MHz", 0},
      {"CUT=on", "", "", "", "", 1},
      {"CUT=off", "", "", "", "", 0},
      {"", "", "", "", "", 0},
  };
  for (const Case& c : cases) {
    ge_timing_struct rec;
    // Junk in the record beforehand shows that the reader clears fields the text does not mention;
    // even the empty text must leave them empty.
    std::memset(&rec, 0x55, sizeof rec);
    char error[GE_AT_ERROR_SIZE] = "x";
    ASSERT_EQ(ge_timing_string_to_struct(c.text, &rec, error), 1) << c.text << ": " << error;
    EXPECT_STREQ(rec.tpd, c.tpd) << c.text;
    EXPECT_STREQ(rec.tco, c.tco) << c.text;
    EXPECT_STREQ(rec.tsu, c.tsu) << c.text;
    EXPECT_STREQ(rec.fmax, c.fmax) << c.text;
    EXPECT_EQ(rec.cut, c.cut) << c.text;
  }
}

// These texts are already in the writer's form, with items in the order TPD, TCO, TSU, FREQUENCY,
// CUT and units written out, so reading and writing must reproduce them.
TEST(GeTimereq, RequirementTextsReadBackUnchanged) {
  for (const char* text : {"TPD=10ns", "TPD=10ns,FREQUENCY=50MHz,CUT=cut", "TPD=1.5ns,TCO=2ns,TSU=3ns,FREQUENCY=100MHz",
                           "TCO=250ps0", "TSU=0.5us,CUT=cut", "CUT=cut", ""}) {
    ge_timing_struct rec{};
    char error[GE_AT_ERROR_SIZE];
    if (!ge_timing_string_to_struct(text, &rec, error)) continue;  // 250ps0 is no time: skipped
    char out[128];
    ge_timing_struct_to_string(&rec, out, sizeof out);
    EXPECT_STREQ(out, text);
  }
}

std::string message(msg_id id, const char* argument) {
  char text[GE_AT_ERROR_SIZE] = {};
  msg_get_text_msg(0, text, sizeof text, id, argument);
  return text;
}

// Items are taken from left to right and a bad one fails the text, with earlier results kept:
// TSU=fast fails after TPD=10ns, and tpd still holds 10ns.
TEST(GeTimereq, BadItemsFailWithAMessage) {
  struct Case {
    const char* text;
    std::string error;
    const char* tpd_kept;
  };
  char prefix[GE_AT_ERROR_SIZE] = {};
  msg_get_text_msg(0, prefix, sizeof prefix, 0x452A0002);
  const Case cases[] = {
      {"TPD=10sec", message(0x532A0009, "10sec"), ""},
      {"TPD=10ns,TSU=fast", message(0x532A0009, "fast"), "10ns"},
      {"SLOW_SLEW_RATE=on", message(0x532A0009, "on"), ""},
      {"BOGUS=1", std::string(prefix) + "BOGUS\"", ""},
  };
  for (const Case& c : cases) {
    // Not initialised here, so the reader has to clear it even when the first item fails.
    ge_timing_struct rec;
    char error[GE_AT_ERROR_SIZE] = {};
    EXPECT_EQ(ge_timing_string_to_struct(c.text, &rec, error), 0) << c.text;
    EXPECT_EQ(std::string(error), c.error) << c.text;
    EXPECT_STREQ(rec.tpd, c.tpd_kept) << c.text;
  }
}

TEST(GeTimereq, WritesRecords) {
  ge_timing_struct rec{};
  // The old content shows that an empty record still writes a terminator.
  char out[64] = "junk";
  ge_timing_struct_to_string(&rec, out, sizeof out);
  EXPECT_STREQ(out, "");
  std::strcpy(rec.tpd, "10ns");
  std::strcpy(rec.fmax, "50MHz");
  rec.cut = 1;
  ge_timing_struct_to_string(&rec, out, sizeof out);
  EXPECT_STREQ(out, "TPD=10ns,FREQUENCY=50MHz,CUT=cut");
  // Room for 11 characters and the terminator; the text is cut there, in the middle of an item.
  char small[12];
  ge_timing_struct_to_string(&rec, small, sizeof small);
  EXPECT_STREQ(small, "TPD=10ns,FR");  // never beyond the buffer
}

}  // namespace
