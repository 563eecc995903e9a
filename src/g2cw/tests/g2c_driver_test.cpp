// The extractor's driver and error layer: module entries, missing and
// foreign drawing files, repeated clean-ups, and the counts and locations
// of its reports.

#include <fcntl.h>
#include <unistd.h>

#include "g2c_testsupport.h"
#include "odftonet/an.h"

namespace {

using g2c_test::Extraction;
using g2c_test::Sheet;

// Checks the extractor from outside, through its module entries and whole extractions, and from
// inside, by building a few table entries by hand and reporting on them. The extraction tests
// share a fixture that supplies the directory, the drawing helpers and the captured messages.
// Clean-up and initialisation are called at odd moments on purpose, because the tables are global
// and one run must not disturb the next.
TEST(ExtractorModules, AttributesNameTheModulesAsLibraryModules) {
  mapp_attrib_rec g2c{}, an{};
  ASSERT_EQ(g2c_qls_attributes(&g2c), 1);
  ASSERT_EQ(an_qls_attributes(&an), 1);
  EXPECT_EQ(g2c.module_id, 12);
  EXPECT_EQ(an.module_id, 53);
  for (const mapp_attrib_rec* r : {&g2c, &an}) {
    EXPECT_EQ(r->version, 1);
    EXPECT_EQ(r->module_type, MAPP_TYPE_LIBRARY);
    EXPECT_EQ(r->file_types[0], 0);
    EXPECT_EQ(r->init_priority, 0x8000);
    EXPECT_EQ(r->exit_priority, 0x8000);
    EXPECT_EQ(r->menu_text[0], '\0');
  }
  EXPECT_STREQ(g2c.prefix, "g2c");
  EXPECT_STREQ(an.prefix, "an");
  EXPECT_EQ(g2c_DllEntry(), 1);
  EXPECT_EQ(an_DllEntry(), 1);
}

TEST_F(Extraction, AMissingDrawingFileIsFatalAndNamesTheFile) {
  EXPECT_EQ(extract("absent"), 0);
  EXPECT_EQ(texts(MSG_TYPE_FATAL),
            std::vector<std::string>{"Error: Can't open or create file '" + dir_.file("absent.gdf") + "'"});
  // The failure must not leave a netlist behind, not even an empty one.
  EXPECT_FALSE(qls_test::file_exists(dir_.file("absent.cnf")));
}

TEST_F(Extraction, AnOrcadSchematicNeedsTheExchangeThatIsNotBuilt) {
  // The signature of a 16-bit OrCAD schematic.
  std::string head = "Schematic FILE";
  // Pads the signature with NULs to 32 bytes, so the file has a recognisable head and no drawing
  // behind it.
  head.resize(32, '\0');
  qls_test::write_file(dir_.file("orcad.gdf"), head);
  EXPECT_EQ(extract("orcad"), 0);
  const std::vector<std::string> fatal = texts(MSG_TYPE_FATAL);
  ASSERT_EQ(fatal.size(), 1u) << testing::PrintToString(texts(0));
  EXPECT_NE(fatal[0].find("orcad.gdf"), std::string::npos) << fatal[0];
}

TEST_F(Extraction, TheCleanUpMayRunAgainAndWithoutAnExtraction) {
  // Runs before this test has extracted anything, so the clean-up must cope with having nothing to
  // release.
  g2c_c_end();
  draw("twice", [](Sheet& s) {
    auto a = s.input("a", {0, 0});
    auto y = s.output("y", {800, 0});
    s.connect(a, "PIN", y, "PIN");
  });
  EXPECT_EQ(extract("twice"), 1);
  g2c_c_end();
  g2c_c_end();
  EXPECT_EQ(extract("twice"), 1);
  g2c_d_db_init();
  EXPECT_EQ(g2c_d_db_get_draw_name(), nullptr);
  g2c_d_db_put_draw_name("/x/y.gdf");
  EXPECT_STREQ(g2c_d_db_get_draw_name(), "/x/y.gdf");
}

TEST_F(Extraction, ReportsCountAndLocateTheirStubs) {
  g2c_u_err_init();
  // The tables are set up by hand here, because no extraction runs in this test to do it.
  g2c_u_mem_init();
  g2c_n_db_init();
  const std::int32_t pin = g2c_n_comp_create(G2C_COMP_PIN);
  g2c_comp(pin).symbol_id = 7;
  const std::int32_t stub = g2c_n_stub_create(G2C_STUB_OUTPUT, pin);
  const std::int32_t connected = g2c_n_stub_create(G2C_STUB_CONNECTED, pin);
  const std::int32_t n = g2c_n_name_create(G2C_NM_PORT, stub);
  g2c_n_name_set_name(n, "clk", 3);
  // A condition that holds is returned as it is and counts nothing; the same call with 0 below
  // counts as an error.
  EXPECT_EQ(g2c_u_err_haveto(1, 13, stub), 1);
  EXPECT_EQ(g2c_u_err_is_after_error(), 0);
  g2c_u_err_haveto(0, 13, stub);
  g2c_u_err_haveto(0, 13, connected);
  g2c_u_err_should(0, 0, pin);
  g2c_u_err_orcad_warning("a text of the OrCAD reader");
  EXPECT_EQ(g2c_u_err_error_count(), 2);
  EXPECT_EQ(g2c_u_err_warning_count(), 1);
  EXPECT_EQ(g2c_u_err_is_after_error(), 1);
  std::vector<std::string> located;
  for (const qls_cnf::Message& m : shell_->messages)
    for (const qls_cnf::Location& l : m.locations) located.push_back(l.node_path);
  // A location is the name, a colon and the symbol id 7. The connected stub has no name and is
  // told by its kind, and the component alone gives just ":7".
  EXPECT_EQ(located, (std::vector<std::string>{"clk:7", ":7.CONNECTED", ":7"}));
  EXPECT_EQ(texts(MSG_TYPE_WARNING).back(), "Warning: a text of the OrCAD reader");
  const std::int32_t list[] = {stub, stub, stub};
  char description[G2C_DESC_SIZE], name[G2C_DESC_SIZE];
  const std::size_t before = shell_->messages.size();
  g2c_u_err_tied_buses(list, 3, description, name);
  // Adds its three stubs to the same message that the call before began, hence one new message
  // with six locations.
  g2c_u_err_haveto(0, 24, list, 3);
  EXPECT_EQ(shell_->messages.size(), before + 1);
  EXPECT_EQ(shell_->messages.back().locations.size(), 6u);  // three of the call above, three of the report
  EXPECT_STREQ(name, "clk");
  g2c_c_end();
}

}  // namespace
