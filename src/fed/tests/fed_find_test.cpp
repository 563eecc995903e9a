// The find list's entries and the cell an entry or a typed name finds.

#include "fed_test_device.h"
#include "fitter/fit_bme.h"

namespace {

using FedFind = FedSmallDevice;

TEST_F(FedFind, EntriesAndLookUps) {
  fit_cell clock{}, plain{}, group{};
  clock.name = "Clk_In";
  plain.name = "count3";
  group.name = "grp";
  group.member_count = 2;
  fit_cell* list[] = {&group, &plain, &clock, nullptr};
  fed_single_cell_list = list;
  fit_bme_chip_rec chip;
  chip.periphery = std::make_unique<fit_bme_periphery>();
  chip.periphery->count[FIT_BME_PERIPH_CLK] = 1;
  chip.periphery->source[FIT_BME_PERIPH_CLK][0] = &clock;
  chip.periphery->count[FIT_BME_PERIPH_CE] = 1;
  chip.periphery->source[FIT_BME_PERIPH_CE][0] = &clock;
  fed_lattix_chip = &chip;
  EXPECT_EQ(fed_get_cell_name(&plain), "count3");
  EXPECT_EQ(fed_get_cell_name(&clock), " Clk_In -> Periph Clock -> Periph Clock Enable");
  struct Case {
    const char* typed;
    fit_cell* found;
  } cases[] = {
      {" Clk_In -> Periph Clock -> Periph Clock Enable", &clock},  // picked from the list
      {"COUNT3", &plain},                                          // typed in another case
      {"grp", nullptr},                                            // group cells are never found
      {"", nullptr},
      {"nothing", nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(fed_find_cell(fed_find_name_of_entry(c.typed)), c.found) << c.typed;
  fed_lattix_chip = nullptr;
  fed_single_cell_list = nullptr;
}

}  // namespace
