// The help viewer is started as its own program with the request as arguments.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <fstream>
#include <string>

#include "mw/mw_windows.h"
#include "support/qls_testutil.h"

namespace {

TEST(HelpTest, ViewerGetsTheRequestAsArguments) {
  qls_test::TempDir tmp;
  std::string script = tmp.path() + "/viewer";
  std::string out = tmp.path() + "/args";
  std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s|' \"$a\"; done > '" << out << ".tmp' && mv '" << out << ".tmp' '" << out << "'\n";
  chmod(script.c_str(), 0755);
  MwSetHelpViewer(script.c_str());
  struct Case {
    UINT command;
    std::uintptr_t data;
    const char* expected;
  } cases[] = {
      {HELP_CONTENTS, 0, "qls.hlp|"},
      {HELP_PARTIALKEY, reinterpret_cast<std::uintptr_t>("a; rm -rf x"), "qls.hlp|-k|a; rm -rf x|"},
      {HELP_CONTEXT, 42, "qls.hlp|-c|42|"},
  };
  for (const Case& c : cases) {
    std::remove(out.c_str());
    ASSERT_TRUE(WinHelp(nullptr, "qls.hlp", c.command, c.data));
    for (int i = 0; i < 200 && std::ifstream(out).peek() == EOF; ++i) usleep(10000);
    EXPECT_EQ(qls_test::read_file(out), c.expected) << "no shell sees the keyword";
    WinHelp(nullptr, nullptr, HELP_QUIT, 0);
  }
  // A viewer script without "#!" runs under the shell, as the exec of a
  // shell would run it.
  std::string bare = tmp.path() + "/bare_viewer";
  std::ofstream(bare) << "printf '%s|' \"$@\" > '" << out << ".tmp' && mv '" << out << ".tmp' '" << out
                      << "'\n";
  chmod(bare.c_str(), 0755);
  MwSetHelpViewer(bare.c_str());
  std::remove(out.c_str());
  ASSERT_TRUE(WinHelp(nullptr, "qls.hlp", HELP_CONTEXT, 7));
  for (int i = 0; i < 200 && std::ifstream(out).peek() == EOF; ++i) usleep(10000);
  EXPECT_EQ(qls_test::read_file(out), "qls.hlp|-c|7|");
  WinHelp(nullptr, nullptr, HELP_QUIT, 0);
  MwSetHelpViewer((tmp.path() + "/missing").c_str());
  EXPECT_FALSE(WinHelp(nullptr, "qls.hlp", HELP_CONTENTS, 0));
  MwSetHelpViewer(nullptr);
}

}  // namespace
