// Binding built-in modules and looking up their exports by name.
#include "mw/mw_lib.h"

#include <gtest/gtest.h>

#include "mw/mw_resource.h"

namespace {

int entry_ok() { return 1; }
int entry_refuses() { return 0; }
int calls = 0;
void counted() { ++calls; }
void other() {}

TEST(MwLib, ModulesBindByTheBaseNameOfTheirPath) {
  HINSTANCE bound = MwCallLibMain("/opt/quellis/lib/libtool.so", entry_ok);
  EXPECT_EQ(bound, MwModuleInstance("libtool"));
  EXPECT_EQ(MwCallLibMain("tool.dll", entry_refuses), nullptr);
  EXPECT_EQ(MwCallLibMain("tool.dll", nullptr), nullptr);
  EXPECT_TRUE(FreeLibrary(bound));
  EXPECT_FALSE(FreeLibrary(nullptr));
}

TEST(MwLib, ExportsAreFoundByModuleAndExactName) {
  HMODULE a = MwModuleInstance("exports_a");
  HMODULE b = MwModuleInstance("exports_b");
  MwRegisterExport(a, "do_it", counted);
  EXPECT_EQ(GetProcAddress(a, "do_it"), &counted);
  EXPECT_EQ(GetProcAddress(a, "DO_IT"), nullptr);
  EXPECT_EQ(GetProcAddress(b, "do_it"), nullptr) << "another module";
  EXPECT_EQ(GetProcAddress(nullptr, "do_it"), nullptr);
  GetProcAddress(a, "do_it")();
  EXPECT_EQ(calls, 1);

  MwRegisterExport(a, "do_it", other);
  EXPECT_EQ(GetProcAddress(a, "do_it"), &other) << "replaced";
  MwRegisterExport(a, "do_it", nullptr);
  EXPECT_EQ(GetProcAddress(a, "do_it"), nullptr) << "removed";
  MwRegisterExport(b, "one", counted);
  MwRegisterExport(b, "two", counted);
  MwUnregisterExports(b);
  EXPECT_EQ(GetProcAddress(b, "one"), nullptr);
  EXPECT_EQ(GetProcAddress(b, "two"), nullptr);
}

}  // namespace
