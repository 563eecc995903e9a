// Module instance handles and string tables.
#include "mw/mw_resource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

namespace {

// Checks that a module name maps to one lasting handle, and that string tables registered on a
// handle come back through LoadStringA under its rules for size, absent ids and replacement.
// Handles are found again by name, so each string test registers under a module name of its own;
// sharing one would let entries of one test show up in another. kTable is the common input.
const MwStringEntry kTable[] = {
    {0, "Message Processor"},
    {1, "MSG"},
    {7, "Cannot open file %s"},
    {0xFFFF, "last"},
    {9, nullptr},  // skipped
};

TEST(MwModuleInstance, OneStableHandlePerName) {
  HINSTANCE msg = MwModuleInstance("rt_msg");
  HINSTANCE ge = MwModuleInstance("rt_ge");
  ASSERT_NE(msg, nullptr);
  ASSERT_NE(ge, nullptr);
  EXPECT_NE(msg, ge);
  EXPECT_EQ(MwModuleInstance("rt_msg"), msg);
  EXPECT_EQ(MwModuleInstance("RT_MSG"), msg);  // names ignore case
  EXPECT_STREQ(MwModuleName(msg), "rt_msg");
  EXPECT_EQ(MwModuleInstance(""), nullptr);
  EXPECT_EQ(MwModuleInstance(nullptr), nullptr);
  // The address of a local is a non-null pointer that was not handed out as a handle, so the name
  // lookup has to reject it by returning null.
  int foreign = 0;
  EXPECT_EQ(MwModuleName(reinterpret_cast<HINSTANCE>(&foreign)), nullptr);
}

TEST(MwModuleInstance, GetModuleHandle) {
  HMODULE program = GetModuleHandleA(nullptr);
  ASSERT_NE(program, nullptr);
  EXPECT_EQ(program, MwModuleInstance("quellis"));
  // Asking for a handle does not create the module, so this holds only while nothing in the test
  // program passes this name to MwModuleInstance.
  EXPECT_EQ(GetModuleHandleA("rt_never_created"), nullptr);
  HINSTANCE tan = MwModuleInstance("rt_tan");
  EXPECT_EQ(GetModuleHandleA("rt_tan"), tan);
}

TEST(MwLoadString, Win32Semantics) {
  HINSTANCE inst = MwModuleInstance("rt_strings");
  // Four of the five entries count, as the one with a null text is left out.
  EXPECT_EQ(MwRegisterStringTable(inst, kTable), 4u);
  struct Case {
    UINT id;
    int size;
    int result;
    const char* text;
  } cases[] = {
      {0, 256, 17, "Message Processor"},
      {1, 4, 3, "MSG"},
      {1, 3, 2, "MS"},        // at most size - 1 characters, terminated
      {7, 8, 7, "Cannot "},
      {0xFFFF, 256, 4, "last"},
      {1, 1, 0, ""},
      {2, 256, 0, ""},        // absent
      {9, 256, 0, ""},        // registered with a null text: absent
  };
  for (const Case& c : cases) {
    // Larger than the biggest size in the cases, 256, so that buf[c.size] below still lies inside
    // the array.
    char buf[300];
    std::memset(buf, 'z', sizeof buf);
    EXPECT_EQ(LoadStringA(inst, c.id, buf, c.size), c.result) << "id " << c.id << " size " << c.size;
    EXPECT_STREQ(buf, c.text) << "id " << c.id << " size " << c.size;
    EXPECT_EQ(buf[c.size], 'z') << "wrote past the buffer, id " << c.id;
  }
}

TEST(MwLoadString, BadArgumentsWriteNothing) {
  HINSTANCE inst = MwModuleInstance("rt_strings2");
  MwRegisterStringTable(inst, kTable);
  char buf[8] = "zzzzzzz";
  // Size 0 has no room even for the terminator, so the buffer stays as it was, whereas size 1
  // yields an empty string.
  EXPECT_EQ(LoadStringA(inst, 1, buf, 0), 0);
  EXPECT_STREQ(buf, "zzzzzzz");
  EXPECT_EQ(LoadStringA(inst, 1, nullptr, 8), 0);
  // Tables are per module: another instance does not see them.
  EXPECT_EQ(LoadStringA(MwModuleInstance("rt_other"), 1, buf, 8), 0);
  EXPECT_EQ(LoadStringA(nullptr, 1, buf, 8), 0);
  EXPECT_EQ(MwRegisterStringTable(nullptr, kTable), 0u);
}

TEST(MwLoadString, LaterRegistrationAddsAndReplaces) {
  HINSTANCE inst = MwModuleInstance("rt_strings3");
  MwRegisterStringTable(inst, kTable);
  // Id 1 is already in kTable and 42 is not; id 0, missing here, must survive the second
  // registration.
  const MwStringEntry more[] = {{1, "NEW"}, {42, "forty-two"}};
  MwRegisterStringTable(inst, more);
  char buf[64];
  LoadStringA(inst, 1, buf, sizeof buf);
  EXPECT_STREQ(buf, "NEW");
  LoadStringA(inst, 42, buf, sizeof buf);
  EXPECT_STREQ(buf, "forty-two");
  LoadStringA(inst, 0, buf, sizeof buf);
  EXPECT_STREQ(buf, "Message Processor");
}

// The texts are copied (the caller's array and texts may go), whatever the
// order of the ids; of an id given twice in one table the later holds.
TEST(MwLoadString, TablesOutOfOrderAndGoneArrays) {
  HINSTANCE inst = MwModuleInstance("rt_strings4");
  {
    std::string texts[] = {"nine", "three", "first five", "last five", "one"};
    const MwStringEntry table[] = {
        {9, texts[0].c_str()}, {3, texts[1].c_str()}, {5, texts[2].c_str()}, {5, texts[3].c_str()}, {1, texts[4].c_str()}};
    // Id 5 appears twice and both entries count, so the result is not the number of distinct ids.
    EXPECT_EQ(MwRegisterStringTable(inst, table), 5u);
    // Overwritten before any load, so a table that kept the pointers could not give the old texts
    // back.
    for (std::string& t : texts) t.assign(t.size(), '#');
  }
  // A text in the program's writable memory is copied too.
  static char changing[] = "four";
  const MwStringEntry later[] = {{3, "three again"}, {4, changing}};
  MwRegisterStringTable(inst, later);
  changing[0] = '#';
  // Ids 2 and 10 are absent, one in a gap between registered ids and one past the highest, 9.
  const std::pair<UINT, const char*> expected[] = {
      {1, "one"}, {3, "three again"}, {4, "four"}, {5, "last five"}, {9, "nine"}, {2, ""}, {10, ""}};
  for (const auto& [id, text] : expected) {
    char buf[64];
    LoadStringA(inst, id, buf, sizeof buf);
    EXPECT_STREQ(buf, text) << "id " << id;
  }
}

}  // namespace
