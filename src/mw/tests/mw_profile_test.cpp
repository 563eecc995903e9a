// Private-profile calls: lookup rules, enumeration, deletion and the
// temporary-file write.
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "mw/mw_profile.h"
#include "support/qls_testutil.h"

namespace {

class MwProfileTest : public ::testing::Test {
 protected:
  qls_test::TempDir dir;
  std::string ini = dir.file("test.ini");

  std::string get(const char* section, const char* key, const char* def = "<none>") {
    char buffer[256];
    GetPrivateProfileString(section, key, def, buffer, sizeof buffer, ini.c_str());
    return buffer;
  }
  // A NUL-separated list as a vector.
  std::vector<std::string> list(const char* section) {
    char buffer[512];
    GetPrivateProfileString(section, nullptr, "", buffer, sizeof buffer, ini.c_str());
    std::vector<std::string> names;
    for (const char* p = buffer; *p != '\0'; p += names.back().size() + 1) names.emplace_back(p);
    return names;
  }
  std::vector<std::string> dir_entries() {
    std::vector<std::string> names;
    DIR* d = opendir(dir.path().c_str());
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') names.emplace_back(e->d_name);
    closedir(d);
    return names;
  }
};

TEST_F(MwProfileTest, LookupRules) {
  qls_test::write_file(ini,
                       "; comment=not a key\r\n"
                       "[System]\r\n"
                       "  Alpha  =  one two  \r\n"
                       "Quoted=\"in quotes\"\n"
                       "Empty=\n"
                       "no equals sign here\n"
                       "[broken\n"
                       "alpha=second\n"
                       "[other]\n"
                       "alpha=other value\n"
                       "[system]\n"
                       "alpha=duplicate section\n");
  struct Case {
    const char* section;
    const char* key;
    const char* def;
    const char* expected;
  } cases[] = {
      {"system", "ALPHA", "x", "one two"},         // case-insensitive, blanks trimmed
      {"SYSTEM", "alpha", "x", "one two"},         // first of two equal sections
      {"system", "quoted", "x", "in quotes"},      // quotes removed
      {"system", "empty", "x", ""},                // present but empty
      {"system", "missing", "dflt  ", "dflt"},     // default, trailing blanks cut
      {"system", "missing", nullptr, ""},          // null default
      {"system", "no equals sign here", "x", "x"}, // malformed line ignored
      {"other", "alpha", "x", "other value"},
      {"nowhere", "alpha", "x", "x"},
      {"system", "comment", "x", "x"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(get(c.section, c.key, c.def), c.expected) << c.section << "/" << c.key;
}

TEST_F(MwProfileTest, EmptyNamesAreLookedUpLikeOthers) {
  qls_test::write_file(ini, "[]\nk=in the nameless section\n[s]\n =nameless key\nk=v\n");
  EXPECT_EQ(get("", "k"), "in the nameless section");
  EXPECT_EQ(get("s", ""), "nameless key");
  EXPECT_EQ(get("s", "k"), "v");
  EXPECT_EQ(get("", "missing"), "<none>");
}

TEST_F(MwProfileTest, ValueIsCutToBuffer) {
  qls_test::write_file(ini, "[s]\nk=abcdefgh\n");
  char buffer[5];
  EXPECT_EQ(GetPrivateProfileString("s", "k", "", buffer, sizeof buffer, ini.c_str()), 4u);
  EXPECT_STREQ(buffer, "abcd");
}

TEST_F(MwProfileTest, MissingFileGivesDefaults) {
  EXPECT_EQ(get("s", "k", "d"), "d");
  EXPECT_TRUE(list(nullptr).empty());
  EXPECT_EQ(GetPrivateProfileInt("s", "k", 7, ini.c_str()), 7u);
  EXPECT_FALSE(qls_test::file_exists(ini));
}

// The read that tells whether its file was there: missing only for an
// absent file, whatever the file holds or the lookup finds.
TEST_F(MwProfileTest, ReadTellsWhetherTheFileWasMissing) {
  struct Case {
    const char* contents;  // null: no file
    const char* key;
    const char* expected;
    bool missing;
  };
  const Case cases[] = {
      {nullptr, "k", "d", true},
      {"", "k", "d", false},
      {"[s]\nk=v\n", "k", "v", false},
      {"[s]\nk=v\n", "other", "d", false},
  };
  for (const Case& c : cases) {
    std::remove(ini.c_str());
    if (c.contents != nullptr) qls_test::write_file(ini, c.contents);
    char buffer[64];
    bool missing = !c.missing;
    mw_get_profile_string("s", c.key, "d", buffer, sizeof buffer, ini.c_str(), &missing);
    EXPECT_EQ(std::string(buffer), c.expected) << (c.contents != nullptr ? c.contents : "(no file)") << c.key;
    EXPECT_EQ(missing, c.missing) << (c.contents != nullptr ? c.contents : "(no file)") << c.key;
  }
  EXPECT_TRUE(qls_test::file_exists(ini));  // a read never creates or removes the file
}

TEST_F(MwProfileTest, Enumeration) {
  // Empty names would end a list early and are left out.
  qls_test::write_file(ini, "[one]\na=1\n=nameless\nB = 2\n;c=3\n[two]\n[ ]\n[Three]\nx=\n");
  EXPECT_EQ(list(nullptr), (std::vector<std::string>{"one", "two", "Three"}));
  EXPECT_EQ(list("ONE"), (std::vector<std::string>{"a", "B"}));
  EXPECT_TRUE(list("two").empty());
  EXPECT_TRUE(list("absent").empty());

  // A list that does not fit is cut and still ends in two NULs.
  char small[6];
  EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, "", small, sizeof small, ini.c_str()), 4u);
  EXPECT_EQ(std::string(small, 6), std::string("one\0\0\0", 6));
}

TEST_F(MwProfileTest, IntegerValues) {
  qls_test::write_file(ini, "[s]\na=12abc\nb=-5\nc=abc\nd= 42 \n");
  EXPECT_EQ(GetPrivateProfileInt("s", "a", 9, ini.c_str()), 12u);
  EXPECT_EQ(static_cast<int>(GetPrivateProfileInt("s", "b", 9, ini.c_str())), -5);
  EXPECT_EQ(GetPrivateProfileInt("s", "c", 9, ini.c_str()), 0u);
  EXPECT_EQ(GetPrivateProfileInt("s", "d", 9, ini.c_str()), 42u);
  EXPECT_EQ(GetPrivateProfileInt("s", "e", 9, ini.c_str()), 9u);
}

TEST_F(MwProfileTest, WritesKeepTheRestOfTheFile) {
  qls_test::write_file(ini, "; header\n[a]\nx=1\ny=2\n\n[b]\nz=3\n");
  EXPECT_TRUE(WritePrivateProfileString("A", "X", "10", ini.c_str()));   // replace, any case
  EXPECT_TRUE(WritePrivateProfileString("a", "new", "n", ini.c_str()));  // added to the section
  EXPECT_TRUE(WritePrivateProfileString("c", "k", "v", ini.c_str()));    // new section at the end
  EXPECT_EQ(qls_test::read_file(ini), "; header\n[a]\nx=10\ny=2\nnew=n\n\n[b]\nz=3\n[c]\nk=v\n");
}

TEST_F(MwProfileTest, Deletion) {
  qls_test::write_file(ini, "[a]\nx=1\ny=2\n[b]\nz=3\n[c]\nw=4\n");
  EXPECT_TRUE(WritePrivateProfileString("a", "X", nullptr, ini.c_str()));      // null value: the key
  EXPECT_TRUE(WritePrivateProfileString("B", nullptr, nullptr, ini.c_str()));  // null key: the section
  EXPECT_TRUE(WritePrivateProfileString("a", "absent", nullptr, ini.c_str()));
  EXPECT_TRUE(WritePrivateProfileString("absent", nullptr, nullptr, ini.c_str()));
  EXPECT_EQ(qls_test::read_file(ini), "[a]\ny=2\n[c]\nw=4\n");
}

TEST_F(MwProfileTest, NewFileAndUnsafeInput) {
  const mode_t old_mask = umask(022);
  EXPECT_TRUE(WritePrivateProfileString("s", "k", "line1\nk2=injected\n[x]", ini.c_str()));
  umask(old_mask);
  struct stat status {};
  ASSERT_EQ(stat(ini.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0644u);  // 0666 less the umask
  EXPECT_EQ(qls_test::read_file(ini), "[s]\nk=line1\n");

  // Names that could not be read back are refused and change nothing.
  EXPECT_FALSE(WritePrivateProfileString("s", "a=b", "v", ini.c_str()));
  EXPECT_FALSE(WritePrivateProfileString("s\n[t]", "a", "v", ini.c_str()));
  EXPECT_FALSE(WritePrivateProfileString(nullptr, "a", "v", ini.c_str()));
  EXPECT_FALSE(WritePrivateProfileString("  ", "a", "v", ini.c_str()));
  EXPECT_EQ(qls_test::read_file(ini), "[s]\nk=line1\n");
}

TEST_F(MwProfileTest, WriteReplacesTheFileThroughATemporaryFile) {
  qls_test::write_file(ini, "[s]\nk=1\n");
  chmod(ini.c_str(), 0600);
  struct stat before {}, after {};
  ASSERT_EQ(stat(ini.c_str(), &before), 0);
  EXPECT_TRUE(WritePrivateProfileString("s", "k", "2", ini.c_str()));
  ASSERT_EQ(stat(ini.c_str(), &after), 0);
  EXPECT_NE(before.st_ino, after.st_ino);       // a new file was renamed over the old one
  EXPECT_EQ(after.st_mode & 0777, 0600u);       // with the old file's permissions
  EXPECT_EQ(dir_entries(), std::vector<std::string>{"test.ini"});  // no temporary left

  // A link to the file stays a link; the file it names is replaced.
  const std::string link = dir.file("link.ini");
  ASSERT_EQ(symlink(ini.c_str(), link.c_str()), 0);
  EXPECT_TRUE(WritePrivateProfileString("s", "k", "3", link.c_str()));
  struct stat link_status {};
  ASSERT_EQ(lstat(link.c_str(), &link_status), 0);
  EXPECT_TRUE(S_ISLNK(link_status.st_mode));
  EXPECT_EQ(qls_test::read_file(ini), "[s]\nk=3\n");
}

// A write that leaves the file reading as it does changes nothing on the
// disk (the same file, its line ends as they were); any change of the lines
// is saved, a key spelt with blanks round the sign too.
TEST_F(MwProfileTest, AWriteThatChangesNoLineLeavesTheFile) {
  struct Case {
    const char* what;
    const char* section;
    const char* key;
    const char* value;
    bool replaced;
    const char* after;  // the file's bytes afterwards
  };
  const char* const before = "[a]\r\nX=1\r\ny = 2\r\n";
  const Case cases[] = {
      {"the same value", "a", "X", "1", false, before},
      {"the same value, key and section in other cases", "A", "x", "1", false, before},
      {"the same value after a line break", "a", "X", "1\nz=3", false, before},
      {"another value", "a", "X", "10", true, "[a]\nX=10\ny = 2\n"},
      {"the same value of a key with blanks", "a", "y", "2", true, "[a]\nX=1\ny=2\n"},
      {"a new key", "a", "z", "1", true, "[a]\nX=1\ny = 2\nz=1\n"},
      {"a new section", "b", "X", "1", true, "[a]\nX=1\ny = 2\n[b]\nX=1\n"},
      {"an absent key removed", "a", "w", nullptr, false, before},
  };
  for (const Case& c : cases) {
    qls_test::write_file(ini, before);
    struct stat old_status {}, new_status {};
    ASSERT_EQ(stat(ini.c_str(), &old_status), 0);
    EXPECT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, ini.c_str())) << c.what;
    ASSERT_EQ(stat(ini.c_str(), &new_status), 0);
    EXPECT_EQ(new_status.st_ino != old_status.st_ino, c.replaced) << c.what;
    EXPECT_EQ(qls_test::read_file(ini), c.after) << c.what;
    EXPECT_EQ(dir_entries(), std::vector<std::string>{"test.ini"}) << c.what;
  }
}

// Several keys written in one call are one save of the file (or none when
// the lines read as before), each key as a single write would leave it; a
// refused name writes none of them.
TEST_F(MwProfileTest, SeveralKeysInOneSave) {
  struct Case {
    const char* what;
    std::vector<const char*> keys, values;
    bool ok, replaced;
    const char* after;
  };
  const char* const before = "[s]\nP2=a\nP3=b\nP4=c\n[t]\nk=1\n";
  const Case cases[] = {
      {"the same values", {"P2", "P3", "P4"}, {"a", "b", "c"}, true, false, before},
      {"two moved", {"P2", "P3", "P4"}, {"b", "a", "c"}, true, true, "[s]\nP2=b\nP3=a\nP4=c\n[t]\nk=1\n"},
      {"one removed, one added", {"P4", "P5"}, {nullptr, "d\nx=1"}, true, true,
       "[s]\nP2=a\nP3=b\nP5=d\n[t]\nk=1\n"},
      {"a key written twice: the last value", {"P2", "P2"}, {"z", "a"}, true, false, before},
      {"no keys", {}, {}, true, false, before},
      {"a refused key among good ones", {"P2", "x=y"}, {"q", "1"}, false, false, before},
      {"a null key", {"P2", nullptr}, {"q", "1"}, false, false, before},
  };
  for (const Case& c : cases) {
    qls_test::write_file(ini, before);
    struct stat old_status {}, new_status {};
    ASSERT_EQ(stat(ini.c_str(), &old_status), 0);
    EXPECT_EQ(mw_write_profile_strings("s", c.keys.data(), c.values.data(), static_cast<int>(c.keys.size()),
                                       ini.c_str()) != FALSE,
              c.ok)
        << c.what;
    ASSERT_EQ(stat(ini.c_str(), &new_status), 0);
    EXPECT_EQ(new_status.st_ino != old_status.st_ino, c.replaced) << c.what;
    EXPECT_EQ(qls_test::read_file(ini), c.after) << c.what;
    EXPECT_EQ(dir_entries(), std::vector<std::string>{"test.ini"}) << c.what;
  }
}

// A write that cannot be finished (here the file size limit stops it)
// fails and leaves the old file, and what the next read gives, as they
// were, whether the lines were kept from our own write or from a read.
TEST_F(MwProfileTest, AFailedWriteKeepsTheOldFile) {
  struct Case {
    const char* what;
    bool written_by_us;
  };
  const Case cases[] = {{"kept from our own write", true}, {"kept from a read", false}};
  const std::string long_value(200, 'v');
  for (const Case& c : cases) {
    if (c.written_by_us)
      ASSERT_TRUE(WritePrivateProfileString("s", "k", "1", ini.c_str())) << c.what;
    else
      qls_test::write_file(ini, "[s]\nk=1\n");
    EXPECT_EQ(get("s", "k"), "1") << c.what;
    rlimit old_limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_limit;
    limit.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const BOOL written = WritePrivateProfileString("s", "k", long_value.c_str(), ini.c_str());
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old_limit), 0);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(written) << c.what;
    EXPECT_EQ(qls_test::read_file(ini), "[s]\nk=1\n") << c.what;
    EXPECT_EQ(get("s", "k"), "1") << c.what;
    EXPECT_EQ(dir_entries(), std::vector<std::string>{"test.ini"}) << c.what;
    // Without the limit the same write goes through and reads back.
    EXPECT_TRUE(WritePrivateProfileString("s", "k", long_value.c_str(), ini.c_str())) << c.what;
    EXPECT_EQ(get("s", "k"), long_value) << c.what;
    unlink(ini.c_str());
  }
}

TEST_F(MwProfileTest, UnreadableTargetIsNotReplaced) {
  // A directory in the file's place cannot be read as a profile: the write
  // fails and nothing is created beside it.
  ASSERT_EQ(mkdir(ini.c_str(), 0755), 0);
  EXPECT_FALSE(WritePrivateProfileString("s", "k", "v", ini.c_str()));
  EXPECT_EQ(dir_entries(), std::vector<std::string>{"test.ini"});
  EXPECT_FALSE(WritePrivateProfileString("s", "k", "v", dir.file("nodir/x.ini").c_str()));
}

// The lines of a file that has not changed for a while are kept between
// reads; every kind of change after that still reads back.  Each file is
// read once it has settled, changed, and read again.
TEST_F(MwProfileTest, ASettledFileStillReadsEveryChange) {
  struct Case {
    const char* what;
    std::string file;
    void (*change)(const std::string& file, const std::string& spare);
    const char* expected;
  };
  auto value = [](const std::string& file) {
    char buffer[64];
    GetPrivateProfileString("s", "k", "<none>", buffer, sizeof buffer, file.c_str());
    return std::string(buffer);
  };
  const Case cases[] = {
      {"rewritten in place, same size", dir.file("a.ini"),
       [](const std::string& f, const std::string&) { qls_test::write_file(f, "[s]\nk=2\n"); }, "2"},
      {"replaced by another file", dir.file("b.ini"),
       [](const std::string& f, const std::string& spare) {
         qls_test::write_file(spare, "[s]\nk=3\n");
         ASSERT_EQ(std::rename(spare.c_str(), f.c_str()), 0);
       },
       "3"},
      {"written through the profile calls", dir.file("c.ini"),
       [](const std::string& f, const std::string&) { ASSERT_TRUE(WritePrivateProfileString("s", "k", "4", f.c_str())); },
       "4"},
      {"rewritten in place, its time stamp put back", dir.file("d.ini"),
       [](const std::string& f, const std::string&) {
         struct stat before {};
         ASSERT_EQ(stat(f.c_str(), &before), 0);
         qls_test::write_file(f, "[s]\nk=5\n");
         const timespec times[2] = {before.st_atim, before.st_mtim};
         ASSERT_EQ(utimensat(AT_FDCWD, f.c_str(), times, 0), 0);
       },
       "5"},
      {"removed", dir.file("e.ini"), [](const std::string& f, const std::string&) { ASSERT_EQ(unlink(f.c_str()), 0); },
       "<none>"},
  };
  for (const Case& c : cases) qls_test::write_file(c.file, "[s]\nk=1\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(3300));  // every file settles
  for (const Case& c : cases) {
    EXPECT_EQ(value(c.file), "1") << c.what;
    EXPECT_EQ(value(c.file), "1") << c.what;  // kept
    c.change(c.file, dir.file("spare.ini"));
    EXPECT_EQ(value(c.file), c.expected) << c.what;
  }
}

}  // namespace

// A file that has not settled is read again at every call, whatever kept
// lines its bytes match: right after our own write and right after a read,
// every kind of change reads back at once, even one that leaves its size and
// its time stamps as they were.
TEST_F(MwProfileTest, AFreshFileReadsEveryChangeAtOnce) {
  struct Case {
    const char* what;
    void (*change)(const std::string& file, const std::string& spare);
    const char* expected;
  };
  const Case cases[] = {
      {"rewritten in place, same size", [](const std::string& f, const std::string&) { qls_test::write_file(f, "[s]\nk=2\n"); },
       "2"},
      {"rewritten in place, its time stamps put back",
       [](const std::string& f, const std::string&) {
         struct stat before {};
         ASSERT_EQ(stat(f.c_str(), &before), 0);
         qls_test::write_file(f, "[s]\nk=3\n");
         const timespec times[2] = {before.st_atim, before.st_mtim};
         ASSERT_EQ(utimensat(AT_FDCWD, f.c_str(), times, 0), 0);
       },
       "3"},
      {"replaced by another file",
       [](const std::string& f, const std::string& spare) {
         qls_test::write_file(spare, "[s]\nk=4\n");
         ASSERT_EQ(std::rename(spare.c_str(), f.c_str()), 0);
       },
       "4"},
      {"given a line with a carriage return", [](const std::string& f, const std::string&) {
         qls_test::write_file(f, "[s]\r\nk=5\r\n");
       },
       "5"},
      {"cut to no last line break", [](const std::string& f, const std::string&) { qls_test::write_file(f, "[s]\nk=6"); },
       "6"},
      {"emptied", [](const std::string& f, const std::string&) { qls_test::write_file(f, ""); }, "<none>"},
      {"removed", [](const std::string& f, const std::string&) { ASSERT_EQ(unlink(f.c_str()), 0); }, "<none>"},
  };
  const std::string spare = dir.file("spare.ini");
  for (const bool written_by_us : {true, false}) {
    for (const Case& c : cases) {
      if (written_by_us) {
        ASSERT_TRUE(WritePrivateProfileString("s", "k", "1", ini.c_str())) << c.what;
      } else {
        qls_test::write_file(ini, "[s]\nk=1\n");
      }
      EXPECT_EQ(get("s", "k"), "1") << c.what;
      EXPECT_EQ(get("s", "k"), "1") << c.what;  // the kept lines
      c.change(ini, spare);
      EXPECT_EQ(get("s", "k"), c.expected) << c.what << (written_by_us ? ", after our write" : ", after a read");
      // The next write starts from what the file holds now.
      ASSERT_TRUE(WritePrivateProfileString("s", "other", "x", ini.c_str())) << c.what;
      EXPECT_EQ(get("s", "k"), c.expected) << c.what;
      EXPECT_EQ(get("s", "other"), "x") << c.what;
      unlink(ini.c_str());
    }
  }
}

namespace {

// Under a hold the file once read is answered from memory: our own writes
// show at once (also into another section and through the one-save write),
// another program's change only after the last of the nested holds stops.
TEST_F(MwProfileTest, AHeldFileShowsOurWritesAtOnceAndOtherChangesAfterTheHold) {
  qls_test::write_file(ini, "[s]\nk=1\n");
  mw_profile_hold_start();
  mw_profile_hold_start();
  EXPECT_EQ(get("s", "k"), "1");
  ASSERT_TRUE(WritePrivateProfileString("s", "k", "2", ini.c_str()));
  EXPECT_EQ(get("s", "k"), "2");
  ASSERT_TRUE(WritePrivateProfileString("t", "j", "3", ini.c_str()));
  EXPECT_EQ(get("s", "k"), "2");
  EXPECT_EQ(get("t", "j"), "3");
  const LPCSTR keys[] = {"k", "m"}, values[] = {"4", "5"};
  ASSERT_TRUE(mw_write_profile_strings("s", keys, values, 2, ini.c_str()));
  EXPECT_EQ(get("s", "k"), "4");
  EXPECT_EQ(get("s", "m"), "5");
  qls_test::write_file(ini, "[s]\nk=6\n");  // another program's change
  EXPECT_EQ(get("s", "k"), "4");
  mw_profile_hold_stop();
  EXPECT_EQ(get("s", "k"), "4");  // one hold still open
  mw_profile_hold_stop();
  EXPECT_EQ(get("s", "k"), "6");
}

}  // namespace
