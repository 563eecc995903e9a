// Chips and parts: the PART records of the CHIP sections, the design's
// family fixed by their devices, device options merged over the project's,
// and the JTAG user codes of each family.

#include "dbb_test_support.h"
#include "genlib/ge_logopt.h"

namespace {

using dbb_test::BuilderTest;
using dbb_test::Netlist;

// One input through an inverter to one output is all these tests build, so the parts they see
// follow from the assignment text alone.
Netlist small() {
  Netlist top("top");
  top.output("y", top.gate(DBRT_NOT, "n", {top.input("a")}));
  return top;
}

// The text in more goes in unchanged before END, so it has to consist of whole assignments, each
// with its own semicolon and line end.
std::string family_section(const std::string& family, const std::string& more = "") {
  return "GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tDEVICE_FAMILY = " + family + ";\n" + more + "END;\n";
}

class PartTest : public BuilderTest {
 protected:
  // The list keeps the order in which records() gives the ids, and the tests compare it in that
  // order. The pointers lead into the open database, so the list is fetched anew after every
  // build.
  std::vector<const db_part*> parts() {
    std::vector<const db_part*> p;
    for (std::int32_t id : records(DBRT_PART)) p.push_back(db_rec<db_part>(id));
    return p;
  }
  // at(0) throws when there is no TITLE record, so the test fails there and does not read past an
  // empty list.
  const db_title* header() { return db_rec<db_title>(records(DBRT_TITLE).at(0)); }
};

TEST_F(PartTest, AProjectWithoutChipsHasOnePartOfItsFamily) {
  project({small()}, family_section("WEAVE") +
                         "GLOBAL_PROJECT_DEVICE_OPTIONS\nBEGIN\n\tWEAVE_JTAG_USER_CODE = 12;\nEND;\n");
  ASSERT_EQ(build_and_complete(), 1) << out_;
  // This has to stop the test on failure, because the lines below index the first part.
  ASSERT_EQ(parts().size(), 1u);
  EXPECT_STREQ(parts()[0]->part_name, "WEAVE");
  // With no CHIP section to name it, the part takes the name of the top design; in the next test
  // the chips' names stand here.
  EXPECT_STREQ(parts()[0]->pof, "top");
  // The part gets the family's built-in code; the header the project's.
  EXPECT_EQ(parts()[0]->jtag_user_code, 0x7Fu);
  // The digits 12 are read as hexadecimal, so the header holds 18 in decimal and not 12.
  EXPECT_EQ(header()->jtag_user_code, 0x12u);
  // Weave always enables JTAG, which keeps the JTAG pins reserved.
  EXPECT_TRUE(parts()[0]->lattix_devopt_options & 0x100);
  EXPECT_TRUE(parts()[0]->lattix_devopt_res_ppins & 0x2000000u);
}

TEST_F(PartTest, ChipsBecomeParts) {
  struct Case {
    std::string what, chips;
    std::vector<std::pair<std::string, std::string>> parts;  // part name, pof
    // Empty when the build must succeed. Otherwise only the error count and this message are
    // checked, and the list of parts is ignored.
    std::string error;
  } cases[] = {
      {"one chip of an automatic device", "CHIP c1\nBEGIN\n\tDEVICE = AUTO;\nEND;\n", {{"WEAVE", "c1"}}, ""},
      {"two chips of one family",
       "CHIP c1\nBEGIN\n\tDEVICE = WV1064Q100;\nEND;\nCHIP c2\nBEGIN\n\tDEVICE = AUTO;\nEND;\n",
       {{"WV1064Q100", "c1"}, {"WEAVE", "c2"}}, ""},
      {"two chips of two families",
       "CHIP c1\nBEGIN\n\tDEVICE = WV1064Q100;\nEND;\nCHIP c2\nBEGIN\n\tDEVICE = LM0896J84;\nEND;\n", {},
       "Error: The devices assigned to the chips of the project belong to different device families"},
      {"an unknown part", "CHIP c1\nBEGIN\n\tDEVICE = XX9999;\nEND;\n", {},
       "Error: Device or family 'XX9999' assigned to 'c1' is not known"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    project({small()}, family_section("WEAVE") + c.chips);
    const int result = build_and_complete();
    if (c.error.empty()) {
      ASSERT_EQ(result, 1) << out_;
      std::vector<std::pair<std::string, std::string>> got;
      for (const db_part* p : parts()) got.push_back({p->part_name, p->pof});
      // The order counts: c1's part comes before c2's. A chip with DEVICE = AUTO carries the
      // family name, so a WV1064Q100 chip followed by an automatic one gives WV1064Q100, then
      // WEAVE.
      EXPECT_EQ(got, c.parts);
    } else {
      // The error is counted: the compile ends after the stage.
      EXPECT_GT(cmp_num_errors, 0) << out_;
      EXPECT_TRUE(said(c.error)) << out_;
    }
    forget_project();
  }
}

TEST_F(PartTest, AForcedPartNamesEveryPart) {
  ge_put_cfg("NI_FORCE_PART", "WV1064Q100");
  project({small()}, family_section("WEAVE") + "CHIP c1\nBEGIN\n\tDEVICE = AUTO;\nEND;\nCHIP c2\nBEGIN\n\tDEVICE = AUTO;\nEND;\n");
  const int result = build_and_complete();
  // The setting is cleared before the first ASSERT, which returns from the test when it fails and
  // would leave the forced part in place for later tests.
  ge_put_cfg("NI_FORCE_PART", nullptr);
  ASSERT_EQ(result, 1) << out_;
  for (const db_part* p : parts()) EXPECT_STREQ(p->part_name, "WV1064Q100");
  // Without this count the loop above would also pass on an empty list.
  EXPECT_EQ(parts().size(), 2u);
}

// JTAG user codes: hexadecimal, two digits (not FF) on Weave, up to four on SlateS.
TEST_F(PartTest, JtagUserCodesFollowTheFamily) {
  project({small()}, family_section("WEAVE"));
  struct Case {
    int family;
    const char* text;
    // Refused text still yields a code: FF and 123 both give 0x7F for family 16, and 12345 gives
    // 0xFFFF for family 15.
    std::uint32_t value;
    // Tells whether a message is expected as well. Family 6 turns 123 into 0 without one.
    bool refused;
  } cases[] = {
      {16, "", 0x7F, false},   {16, "a", 0xA, false},     {16, "3c", 0x3C, false}, {16, "FF", 0x7F, true},
      {16, "123", 0x7F, true}, {16, "1g", 0x7F, true},    {15, "FFFF", 0xFFFF, false}, {15, "12345", 0xFFFF, true},
      {6, "77", 0x77, false},     {6, "123", 0, false},
  };
  cmp_options* options = cmp_get_options();
  // The options object is shared, so its family is put back at the end. The loop uses only EXPECT
  // checks, which do not return early and skip that.
  const int saved = options->family;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.family) + " " + c.text);
    options->family = c.family;
    // No build runs in this test, so the builder's pointer is set by hand to the options whose
    // family was just changed.
    dbb_compiler_options = options;
    std::uint32_t value = 0;
    call([&] {
      value = dbb_get_byte_of_jtag_user_code(c.text);
      return 1;
    });
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(said("Error: Illegal assignment"), c.refused) << out_;
  }
  options->family = saved;
}

// A chip takes the project's value for every option and pin it leaves unset.
TEST_F(PartTest, AChipsDeviceOptionsAreMergedOverTheProjects) {
  project({small()}, family_section("LOOM"));
  cmp_options* options = cmp_get_options();
  const int saved = options->family;
  options->family = 6;
  dbb_compiler_options = options;
  db_begin();
  open_ = true;
  // One part serves every row, so resolving must replace what the row before left. The last row
  // would otherwise still show the 0x0200 of the first.
  const std::int32_t part = db_malloc_record(DBRT_PART, sizeof(db_part));
  devopt_value project{};
  project.options = 0x0200 | 0x1 | 0x4;                     // active serial, user clock, release clears
  project.reserved_pins = 0x8 | 0x2;                        // DATA0 and RDYnBUSY reserved,
  project.tristated_pins = 0x8;                             // DATA0 tri-stated
  struct Case {
    std::string what;
    std::function<void(devopt_value*)> chip;  // on a record as the chip reader starts it
    std::uint16_t options;
    std::uint32_t reserved, tristated;
  } cases[] = {
      {"no options: the project's", [](devopt_value* r) { *r = devopt_value{}; }, 0x0205, 0xA, 0x8},
      {"the project's scheme and RDCLK driving out",
       [](devopt_value* r) {
         dbb_set_lattix_config("USE_GLOBAL_PROJECT_SETTINGS", r, 66);
         dbb_set_lattix_ppin("RESERVED_DRIVES_OUT", r, 4, 72);
       },
       0x0205, 0xB, 0x8},
      {"a scheme, JTAG on and DATA0 unreserved",
       [](devopt_value* r) {
         dbb_set_lattix_config("PASSIVE_SERIAL", r, 66);
         dbb_set_lattix_option("ON", r, 8, 67);
         dbb_set_lattix_option("OFF", r, 0, 61);
         dbb_set_lattix_ppin("UNRESERVED", r, 0, 68);
       },
       0x1000 | 0x100 | 0x4, 0x2 | 0x2000000, 0x0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    devopt_value chip{0x8000, 0, 0, 0x81FF, 0x7FFFFFFF, 0x7FFFFFFF};
    ASSERT_EQ(call([&] {
                c.chip(&chip);
                dbb_chip_entry entry;
                // The chip's record reaches the merge as text, as a chip entry holds it, so
                // writing the value out and reading it back are tested too.
                std::snprintf(entry.devopt, sizeof entry.devopt, "%s", ge_lattix_string_of_value(chip, 0));
                dbb_resolve_lattix_devopt(project, part, entry);
                return 1;
              }),
              1)
        << out_;
    const db_part* p = db_rec<db_part>(part);
    // In the last row the chip's own scheme 0x1000 replaces 0x0200, OFF drops 0x1 and JTAG adds
    // 0x100, while 0x4, which the chip leaves unset, comes from the project: 0x1104.
    EXPECT_EQ(p->lattix_devopt_options, c.options);
    // Reserving RDCLK adds 0x1 to the project's 0xA and gives 0xB. Unreserving DATA0 takes away
    // 0x8 and leaves 0x2, to which enabled JTAG adds 0x2000000.
    EXPECT_EQ(p->lattix_devopt_res_ppins, c.reserved);
    // A pin that drives out is reserved but not tri-stated, so the second row stays at 0x8;
    // unreserving DATA0 clears its bit here too.
    EXPECT_EQ(p->lattix_devopt_tristate_ppins, c.tristated);
  }
  options->family = saved;
}

}  // namespace
