// The builder's steps that are not built yet: a design that needs one is
// told so by name and its build fails; a design that needs none is built.

#include "dbb_test_support.h"

namespace {

using dbb_test::BuilderTest;
using dbb_test::Netlist;

// Appends a record image of a type and size, its count word at `count_at` 0.
void append_record(std::vector<std::uint8_t>& bytes, std::int32_t type, std::size_t size) {
  std::vector<std::uint8_t> image(size, 0);
  std::memcpy(image.data(), &type, sizeof type);
  bytes.insert(bytes.end(), image.begin(), image.end());
}

class UnbuiltTest : public BuilderTest {};

TEST_F(UnbuiltTest, DesignsThatNeedAMissingStepAreToldSo) {
  struct Case {
    const char* what;
    std::int32_t extra_type;  // a record the netlist holds besides its gates
    std::size_t extra_size;
    std::string acf;
    std::string message;
  } cases[] = {
      {"an instance in an embedded array", 0, 0,
       "LOGIC_OPTIONS\nBEGIN\n\t\"|sub:u\" : IMPLEMENT_IN_EAB = ON;\nEND;\n",
       "The embedded-array implementation of the Database Builder (dbb_check_if_implement_in_eab) is not "
       "available in this build"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Netlist top("top");
    const std::int32_t a = top.input("a");
    const std::int32_t u = top.instance("sub", 1, "u", {{DBRT_IPORT, "i", a}, {DBRT_OPORT, "o"}});
    top.output("y", u + 2);
    Netlist sub("sub");
    sub.output("o", sub.gate(DBRT_NOT, "n", {sub.input("i")}));
    project({top, sub}, c.acf);
    if (c.extra_type != 0) append_record(fake_.netlists["top"], c.extra_type, c.extra_size);
    const int built = run(DBBE_NETLIST_EXTRACTION, false, 1, 1);
    const int completed = built == 1 ? run(DBBE_ADD_ASSIGNMENTS, true) : built;
    EXPECT_TRUE(said("Error: " + c.message)) << out_;
    EXPECT_TRUE(built == 0 || completed == 0) << out_;
    close_database();
    while (hdb_first_project() != nullptr) hdb_project_release(hdb_first_project());
    std::remove(dir_.file("top.acf").c_str());
  }
}

}  // namespace
