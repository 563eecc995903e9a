// The thread's last error and starting programs with WinExec: one value per
// thread; a command line split into words without a shell, a program that
// starts and runs on by itself, and the error of each way it cannot start.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "mw/mw_windows.h"
#include "support/qls_testutil.h"

namespace {

TEST(LastError, EachThreadReadsBackWhatItSetItself) {
  SetLastError(5);
  DWORD seen[3] = {99, 99, 99};
  std::thread a([&] {
    SetLastError(7);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    seen[0] = GetLastError();
  });
  std::thread b([&] { seen[1] = GetLastError(); });
  std::thread c([&] {
    SetLastError(11);
    SetLastError(0);  // cleared before a download, as the cable driver does
    seen[2] = GetLastError();
  });
  a.join();
  b.join();
  c.join();
  EXPECT_EQ(seen[0], 7u);
  EXPECT_EQ(seen[1], 0u) << "a thread that set nothing reads 0";
  EXPECT_EQ(seen[2], 0u);
  EXPECT_EQ(GetLastError(), 5u) << "the others' values never reach this thread";
}

TEST(WinExec, CommandLinesSplitIntoWords) {
  struct Case {
    const char* line;
    std::vector<std::string> words;
  } cases[] = {
      {"viewer help.hlp", {"viewer", "help.hlp"}},
      {"  viewer\t\"a file.hlp\"  -x ", {"viewer", "a file.hlp", "-x"}},
      {"prog \"\" end", {"prog", "", "end"}},
      {"echo a;rm b|c>d", {"echo", "a;rm", "b|c>d"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(MwSplitCommandLine(c.line), c.words) << c.line;
}

TEST(WinExec, AProgramStartsWithItsArgumentsAndNoShellReadsTheLine) {
  qls_test::TempDir tmp;
  const std::string dir = tmp.file("with space");
  std::filesystem::create_directories(dir);
  const std::string made = dir + "/made";
  SetLastError(99);
  EXPECT_GT(WinExec(("touch \"" + made + "\"").c_str(), SW_SHOW), 31u);
  EXPECT_EQ(GetLastError(), 0u);
  bool appeared = false;
  for (int i = 0; i < 200 && !appeared; ++i) {
    appeared = std::filesystem::exists(made);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(appeared) << "the quoted path reached touch as one argument";
  // Shell syntax is plain text: echo prints it, no file is written.
  const std::string redirected = tmp.file("redirected");
  EXPECT_GT(WinExec(("echo x > " + redirected).c_str(), SW_HIDE), 31u);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(std::filesystem::exists(redirected));
}

TEST(WinExec, EachFailureToStartHasItsError) {
  qls_test::TempDir tmp;
  const std::string plain = tmp.file("not_a_program");
  qls_test::write_file(plain, "data\n");
  chmod(plain.c_str(), 0644);
  const std::string script = tmp.file("no_format");
  qls_test::write_file(script, std::string("\x7f" "ELF garbage", 12));
  chmod(script.c_str(), 0755);
  struct Case {
    std::string line;
    UINT result;
  } cases[] = {
      {"", ERROR_FILE_NOT_FOUND},
      {"   ", ERROR_FILE_NOT_FOUND},
      {"quellis-no-such-program-here", ERROR_FILE_NOT_FOUND},
      {tmp.file("missing/prog"), ERROR_FILE_NOT_FOUND},
      {plain + "/below", ERROR_PATH_NOT_FOUND},
      {plain, ERROR_ACCESS_DENIED},
      {script, ERROR_BAD_FORMAT},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(WinExec(c.line.c_str(), SW_SHOW), c.result) << "'" << c.line << "'";
    EXPECT_EQ(GetLastError(), c.result) << "'" << c.line << "'";
  }
}

}  // namespace
