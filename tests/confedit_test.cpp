// The confedit program run as a user runs it, on copies of assignment files:
// its exact output, its exit status and the file it leaves behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/qls_testutil.h"

namespace {

// Comes first in the output even when the run ends in an error, so the exact comparisons below
// begin with it. Its leading newline is part of the expected text.
const std::string kBanner = "\nconfedit: for Unix .acf files: Version 1.0   11/14/95\n";
// Printed only once the files are open: the "can't open" errors follow the banner directly, while
// errors found in the contents, such as a variable that is not unique, come after this rule and
// the file name.
const std::string kRule = std::string(51, '=') + "\n";

// Shaped for the edge cases below: DEVICE stands in two CHIP sections, so naming it alone is
// ambiguous; the value 13 has spaces before its semicolon; PROBES has no section value, which
// makes confedit print and write it as "PROBES " with a trailing space.
const std::string kChipFile =
    "-- pins of the design\n"
    "CHIP c1\n"
    "BEGIN\n"
    "    \"|a\" : INPUT_PIN = 12;\n"
    "    \"|b\" : PIN = 13  ;\n"
    "\n"
    "    -- a note\n"
    "    DEVICE = EPX1;\n"
    "END;\n"
    "\n"
    "CHIP c2\n"
    "BEGIN\n"
    "    DEVICE = EPX2;\n"
    "END;\n"
    "\n"
    "PROBES\n"
    "BEGIN\n"
    "    \"|x\" : PROBE = px;\n"
    "END;\n";

// GoogleTest builds a new fixture object for each test, so a test starts with its own temporary
// directory. Within one test the runs build on each other: a later run sees the files as the
// earlier ones left them, while out_ is expected to hold the latest run only.
class Confedit : public ::testing::Test {
 protected:
  // Runs confedit in the temporary directory; returns its exit status.
  int run(const std::string& args) {
    // The shell splits args into words, so a caller must quote a node name itself: in '"|b":PIN'
    // the single quotes keep the double quotes and stop the bar from becoming a pipe. Joining
    // stderr to stdout lets one string hold messages from both.
    const std::string command =
        "cd '" + dir_.path() + "' && '" + qls_test::bin_dir() + "/confedit' " + args + " 2>&1";
    return qls_test::run_command(command, &out_);
  }
  std::string file(const std::string& name) { return qls_test::read_file(dir_.file(name)); }
  void put(const std::string& name, const std::string& text) { qls_test::write_file(dir_.file(name), text); }

  qls_test::TempDir dir_;
  std::string out_;
};

TEST_F(Confedit, UsageAndBadOptions) {
  struct Case {
    const char* args;
    // The text expected between the banner and the usage. A bad option does not stop the parsing:
    // "- a b" reports "-" and then still counts a and b, giving "# args = 2:  a b", where each
    // argument brings its own leading space.
    const char* before_usage;
  } cases[] = {
      {"", "\nERROR - # args = 0: \n\n"},
      {"-h", ""},
      {"-x", "\nBad option: -x\n\n\nERROR - # args = 0: \n\n"},
      {"- a b", "\nBad option: -\n\n\nERROR - # args = 2:  a b\n\n"},
      {"a b c", "\nERROR - # args = 3:  a b c\n\n"},
      {"-d", "\nERROR - # args = 0: \n\n"},
      {"-d -c a", "\nERROR - # args = 1:  a\n\n"},
      {"-c a", "\nERROR - # args = 1:  a\n\n"},
      {"-a", "\nERROR - # args = 0: \n\n"},
  };
  for (const Case& c : cases) {
    // Asking for help with -h also ends with status 1, like the wrong calls.
    EXPECT_EQ(run(c.args), 1) << c.args;
    // rfind with position 0 can match only at the start, so this is a prefix test that leaves the
    // long usage text unspelled. The next check looks for a line further down in that text.
    EXPECT_EQ(out_.rfind(kBanner + c.before_usage + "Usage:\n\n", 0), 0u) << c.args << "\n" << out_;
    EXPECT_NE(out_.find("                                 <sname> by <newval>.\n"), std::string::npos);
  }
  // -sCHIP names a section but gives no value after a colon, so -m has nothing to rename. The
  // directory is still empty here, yet no "can't open" appears: the options are checked before a
  // file is opened.
  EXPECT_EQ(run("-sCHIP -mnew"), 1);
  EXPECT_EQ(out_, kBanner + "\nERROR - Section name/value must be provided when -m is used.\n");
  EXPECT_EQ(run("-fnone.acf"), 1);
  EXPECT_EQ(out_, kBanner + "\nERROR - can't open none.acf for read\n");
}

TEST_F(Confedit, CreatesTheDefaultFile) {
  std::filesystem::create_directory(dir_.file("sub"));
  // The extension given is replaced, so my.txt becomes my.acf, and the directory part is kept.
  EXPECT_EQ(run("-c -fsub/my.txt"), 0);
  EXPECT_EQ(out_, kBanner + "\nInfo - Create the default ACF file \"sub/my.acf\".\n");
  EXPECT_EQ(file("sub/my.acf"),
            "GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n    DEVICE_FAMILY = LOOM    ;\n"
            "    STYLE = NORMAL              ;\nEND;\n\nCOMPILER_INTERFACES_CONFIGURATION\nBEGIN\n"
            "    VHDL_NETLIST_WRITER = ON  ;\n    EDIF_OUTPUT_VERSION = 200   ;\n    EDIF_INPUT_LMF1 = *.lmf   ;\n"
            "    EDIF_INPUT_USE_LMF1 = ON  ;\n    EDIF_OUTPUT_USE_EDC = OFF ;\n    EDIF_NETLIST_WRITER = ON   ;\nEND;\n");
  // Without -f the file name falls back to quellis.acf.
  EXPECT_EQ(run("-c"), 0);
  EXPECT_TRUE(qls_test::file_exists(dir_.file("quellis.acf")));
}

TEST_F(Confedit, ShowsAssignments) {
  put("d.acf", kChipFile);
  // "-fd" is the file name d, completed to d.acf. With no variable named, all assignments are
  // listed, while the comment inside the first section is left out.
  EXPECT_EQ(run("-fd"), 0);
  EXPECT_EQ(out_, kBanner + kRule + "File <d.acf>:\n\n" +
                      "\nIn section <CHIP c1> ...\n   found:     \"|a\" : INPUT_PIN = 12;\n"
                      "   found:     \"|b\" : PIN = 13  ;\n   found:     DEVICE = EPX1;\n"
                      "\nIn section <CHIP c2> ...\n   found:     DEVICE = EPX2;\n"
                      "\nIn section <PROBES > ...\n   found:     \"|x\" : PROBE = px;\n");
  // The section name matches in any letter case, but the report shows it as the file spells it.
  EXPECT_EQ(run("-fd -sprobes"), 0);
  EXPECT_EQ(out_, kBanner + kRule + "File <d.acf>:\n\n" + "\nIn section <PROBES > ...\n   found:     \"|x\" : PROBE = px;\n");
  EXPECT_EQ(run("-fd -sCHIP:c2 DEVICE"), 0);
  EXPECT_EQ(out_, kBanner + kRule + "File <d.acf>:\n\n" + "\nIn section <CHIP c2> ...\n   found:     DEVICE = EPX2;\n");
  // A section or variable that is not found while showing is a plain message, not an error: the
  // status stays 0.
  EXPECT_EQ(run("-fd -sNOPE x"), 0);
  EXPECT_EQ(out_, kBanner + kRule + "File <d.acf>:\n\n" + "Did NOT find section <NOPE> in file <d.acf>\n");
  EXPECT_EQ(run("-fd MISSING"), 0);
  EXPECT_EQ(out_, kBanner + kRule + "File <d.acf>:\n\n" +
                      "In any section of file <d.acf>...\nDid NOT find variable <MISSING> \n\n");
  EXPECT_EQ(file("d.acf"), kChipFile) << "showing never writes";
}

TEST_F(Confedit, SetsReplacesAndAddsValues) {
  put("d.acf", kChipFile);
  // DEVICE is in two sections: an error, and the file stays as it was.
  EXPECT_EQ(run("-fd DEVICE EPX9"), 1);
  // The first match is reported as replaced before the second one is met, so this output alone
  // does not tell that the edit was dropped. The file comparison that follows does.
  EXPECT_EQ(out_, kBanner + kRule + "File <d.acf>:\n\n" + "\nIn section <CHIP c1> ...\n" +
                      " replaced:     DEVICE = EPX1;\n     with:     DEVICE = EPX9;\n" +
                      "\nERROR - Variable DEVICE is not unique.\n");
  EXPECT_EQ(file("d.acf"), kChipFile);
  // In one section it is replaced; the file comes back normalised.
  EXPECT_EQ(run("-fd -sCHIP:c2 DEVICE EPX9"), 0);
  EXPECT_EQ(out_, kBanner + kRule + "File <d.acf>:\n\n" + "\nIn section <CHIP c2> ...\n" +
                      " replaced:     DEVICE = EPX2;\n     with:     DEVICE = EPX9;\n");
  // Apart from the new value, only the space after PROBES differs from the input. Comments, blank
  // lines and the spaces in "13  ;" come back unchanged.
  EXPECT_EQ(file("d.acf"),
            "-- pins of the design\nCHIP c1\nBEGIN\n    \"|a\" : INPUT_PIN = 12;\n    \"|b\" : PIN = 13  ;\n\n"
            "    -- a note\n    DEVICE = EPX1;\nEND;\n\nCHIP c2\nBEGIN\n    DEVICE = EPX9;\nEND;\n\nPROBES \nBEGIN\n"
            "    \"|x\" : PROBE = px;\nEND;\n");
  EXPECT_FALSE(qls_test::file_exists(dir_.file("d.tnt")));
  // The same value again: already there.
  EXPECT_EQ(run("-fd -sCHIP:c2 DEVICE EPX9"), 0);
  // The comparison is with the value stored by the run before, so this step depends on the order
  // of the runs.
  EXPECT_EQ(out_, kBanner + kRule + "File <d.acf>:\n\n" + "\nIn section <CHIP c2> ...\n already:     DEVICE = EPX9;\n\n");
  // A node given without "|"; PIN replaces the node's INPUT_PIN in CHIP.
  EXPECT_EQ(run("-fd -sCHIP:c1 '\"a\":PIN' 40"), 0);
  EXPECT_EQ(out_, kBanner + kRule + "File <d.acf>:\n\n" + "\nIn section <CHIP c1> ...\n" +
                      " replaced:     \"|a\" : INPUT_PIN = 12;\n     with:     \"|a\" : PIN = 40;\n");
  EXPECT_NE(file("d.acf").find("    \"|a\" : PIN = 40;\n"), std::string::npos);
  // Trailing spaces make a different setting: the line is rewritten.
  EXPECT_EQ(run("-fd -sCHIP:c1 '\"|b\":PIN' 13"), 0);
  EXPECT_NE(out_.find(" replaced:     \"|b\" : PIN = 13  ;\n     with:     \"|b\" : PIN = 13;\n"), std::string::npos);
  // A missing variable is added to the named section, or a new section is made.
  EXPECT_EQ(run("-fd -sPROBES '\"|y\":PROBE' py"), 0);
  EXPECT_EQ(out_, kBanner + kRule + "File <d.acf>:\n\n" + "To section <PROBES > ...\n   added: \"|y\" : PROBE = py\n");
  // Ending the searched text with END; proves that the new assignment went in as the last line of
  // its section.
  EXPECT_NE(file("d.acf").find("    \"|y\" : PROBE = py;\nEND;\n"), std::string::npos);
  EXPECT_EQ(run("-fd -sOTHER_CONFIGURATION DESIGNER_NAME jo"), 0);
  EXPECT_EQ(out_, kBanner + kRule + "File <d.acf>:\n\n" + "Added section <OTHER_CONFIGURATION> to file <d.acf> and ...\n" +
                      "   added:     DESIGNER_NAME = jo\n\n");
  // The new section goes after the last one, set off by a blank line, and its header gets the
  // trailing space of a section without a value.
  EXPECT_NE(file("d.acf").find("END;\n\nOTHER_CONFIGURATION \nBEGIN\n    DESIGNER_NAME = jo;\nEND;\n"), std::string::npos);
  // -a sets every match.
  EXPECT_EQ(run("-fd -a DEVICE EPX5"), 0);
  // By now c1 holds EPX1 and c2 holds EPX9. Both must be gone, which shows that -a reached both
  // sections where the same call without it was refused above.
  EXPECT_EQ(file("d.acf").find("EPX1"), std::string::npos);
  EXPECT_EQ(file("d.acf").find("EPX9"), std::string::npos);
}

TEST_F(Confedit, DeletesAndRenamesSections) {
  put("d.acf", kChipFile);
  EXPECT_EQ(run("-fd -d DEVICE"), 1);
  EXPECT_EQ(file("d.acf"), kChipFile);
  EXPECT_EQ(run("-fd -sCHIP:c1 -d DEVICE"), 0);
  EXPECT_EQ(out_, kBanner + kRule + "File <d.acf>:\n\n" + "\nIn section <CHIP c1> ...\n deleted:     DEVICE = EPX1;\n");
  EXPECT_EQ(file("d.acf").find("EPX1"), std::string::npos);
  EXPECT_EQ(run("-fd -a -d DEVICE"), 0);
  // The first section lost its DEVICE in the run before, so this one deletes the last. Section c2
  // stays in the file though it is empty, and the rename below relies on that.
  EXPECT_EQ(file("d.acf").find("DEVICE"), std::string::npos);
  // A section value changes; a header that occurs twice is an error.
  EXPECT_EQ(run("-fd -sCHIP:c2 -mbig"), 0);
  EXPECT_EQ(out_, kBanner + kRule + "File <d.acf>:\n\n" +
                      "In section <CHIP c2> ...\n replace: c2 with new section name \"big\"\n");
  EXPECT_NE(file("d.acf").find("CHIP big\nBEGIN\n"), std::string::npos);
  put("twice.acf", "CHIP c\nBEGIN\nEND;\nCHIP c\nBEGIN\nEND;\n");
  EXPECT_EQ(run("-ftwice -sCHIP:c -mx"), 1);
  EXPECT_NE(out_.find("\nERROR - CHIP:c is not unique\n"), std::string::npos);
  EXPECT_EQ(file("twice.acf"), "CHIP c\nBEGIN\nEND;\nCHIP c\nBEGIN\nEND;\n");
  // A header without BEGIN is an error; the file is left as it was.
  put("bad.acf", "CHIP c\n    DEVICE = X;\nEND;\n");
  EXPECT_EQ(run("-fbad -a DEVICE Y"), 1);
  EXPECT_EQ(out_, kBanner + kRule + "File <bad.acf>:\n\n" + "\nERROR - No keyword \"BEGIN\" follows the section <CHIP c>\n");
  EXPECT_EQ(file("bad.acf"), "CHIP c\n    DEVICE = X;\nEND;\n");
}

TEST_F(Confedit, KeywordsInAnyLetterCase) {
  put("k.acf", "chip c1\nbegin\n    DEVICE = EPX1;\nEnd;\nPROBES\nBegin\n    \"|x\" : PROBE = px;\nend\n");
  EXPECT_EQ(run("-fk -schip:c1 device EPX9"), 0) << out_;
  // BEGIN and END; are written in capitals, and the last "end" gains its semicolon. The header
  // keeps the file's "chip", whereas the replaced assignment takes the command line's spelling,
  // "device".
  EXPECT_EQ(file("k.acf"), "chip c1\nBEGIN\n    device = EPX9;\nEND;\nPROBES \nBEGIN\n    \"|x\" : PROBE = px;\nEND;\n");
}

TEST_F(Confedit, AFailedWriteLeavesTheFileIntact) {
  put("d.acf", kChipFile);
  // A directory where the temporary file goes: it cannot be written.
  std::filesystem::create_directories(dir_.file("d.tnt/x"));
  // The entry x keeps the directory from being empty, so a plain remove cannot clear it out of the
  // way as it does the stale file below. This blocks the superuser too, which a permission bit
  // would not.
  EXPECT_EQ(run("-fd -sCHIP:c2 DEVICE EPX9"), 1);
  EXPECT_EQ(out_, kBanner + "\nERROR - can't open d.tnt for write\n");
  EXPECT_EQ(file("d.acf"), kChipFile);
  // A stale temporary file of an earlier failed run is removed first.
  std::filesystem::remove_all(dir_.file("d.tnt"));
  put("d.tnt", "stale");
  EXPECT_EQ(run("-fd -sCHIP:c2 DEVICE EPX9"), 0);
  EXPECT_FALSE(qls_test::file_exists(dir_.file("d.tnt")));
  // A file that ends inside a section is written back without a closing line.
  put("open.acf", "PROBES\nBEGIN\n    \"|x\" : PROBE = px;\n");
  EXPECT_EQ(run("-fopen '\"|x\":PROBE' py"), 0);
  EXPECT_EQ(file("open.acf"), "PROBES \nBEGIN\n    \"|x\" : PROBE = py;\n");
}

// Uses lstat, so a symbolic link would be described itself and not its target. On failure the test
// is marked failed but goes on with a zeroed struct.
struct stat status_of(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st;
}

// The edited file keeps its mode and owner; a link is followed to its target.
TEST_F(Confedit, EditsKeepModeOwnerAndLinks) {
  put("m.acf", kChipFile);
  // Under the common umask 022 a newly created file would get 0644, so 0640 shows that the mode
  // was carried over.
  ASSERT_EQ(::chmod(dir_.file("m.acf").c_str(), 0640), 0);
  // Only the superuser may give a file to another user, so the owner checks are left out for
  // anyone else.
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(dir_.file("m.acf").c_str(), 65534, 65534), 0);
  }
  EXPECT_EQ(run("-fm -sCHIP:c2 DEVICE EPX9"), 0) << out_;
  struct stat st = status_of(dir_.file("m.acf"));
  // The mask drops the file type bits, leaving the permissions with the set-id and sticky bits.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
  }
  EXPECT_NE(file("m.acf").find("DEVICE = EPX9;"), std::string::npos);
  EXPECT_FALSE(qls_test::file_exists(dir_.file("m.tnt")));

  std::filesystem::create_directory(dir_.file("real"));
  put("real/t.acf", kChipFile);
  std::filesystem::create_symlink("real/t.acf", dir_.file("l.acf"));
  EXPECT_EQ(run("-fl -sCHIP:c2 DEVICE EPX9"), 0) << out_;
  // Renaming a finished temporary file over l.acf would turn the link into a regular file and
  // leave real/t.acf unedited. These checks catch both.
  EXPECT_TRUE(std::filesystem::is_symlink(dir_.file("l.acf")));
  EXPECT_NE(file("real/t.acf").find("DEVICE = EPX9;"), std::string::npos);
  EXPECT_EQ(std::filesystem::read_symlink(dir_.file("l.acf")), "real/t.acf");
}

// A file that cannot be edited: an error, exit status 1, the file as it was.
TEST_F(Confedit, ReadOnlyFilesAndDirectoriesAreRefused) {
  put("ro.acf", kChipFile);
  ASSERT_EQ(::chmod(dir_.file("ro.acf").c_str(), 0444), 0);
  // Expected of the superuser as well, whom permission bits do not keep from opening a file for
  // writing, so the refusal has to rest on the mode itself.
  EXPECT_EQ(run("-fro -sCHIP:c2 DEVICE EPX9"), 1);
  EXPECT_EQ(out_, kBanner + "\nERROR - can't open ro.acf for write\n");
  EXPECT_EQ(file("ro.acf"), kChipFile);
  EXPECT_EQ(status_of(dir_.file("ro.acf")).st_mode & 07777, 0444u);
  EXPECT_FALSE(qls_test::file_exists(dir_.file("ro.tnt")));
  EXPECT_EQ(run("-fro -sCHIP:c2 DEVICE"), 0) << "showing needs no write permission";

  // On Linux, opening a directory for reading with fopen can succeed and fail only at the first
  // read, yet the message must be the one for a file that can't be opened.
  std::filesystem::create_directory(dir_.file("dir.acf"));
  EXPECT_EQ(run("-fdir"), 1);
  EXPECT_EQ(out_, kBanner + "\nERROR - can't open dir.acf for read\n");
  EXPECT_EQ(run("-fdir -a DEVICE X"), 1);
}

// Another user (when the tests run as the superuser): a file owned by the
// superuser is refused unless its mode lets others write; an edit of such a
// file keeps its owner.
TEST_F(Confedit, OtherUsersNeedWritePermission) {
  if (::geteuid() != 0 || ::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "needs root and setpriv";
  // The other user has to enter this directory and create the temporary file in it. Otherwise the
  // run on open.acf would fail because of the directory and not the file's mode.
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0777), 0);
  put("own.acf", kChipFile);
  ASSERT_EQ(::chmod(dir_.file("own.acf").c_str(), 0644), 0);
  put("open.acf", kChipFile);
  ASSERT_EQ(::chmod(dir_.file("open.acf").c_str(), 0666), 0);
  // Like run(), but setpriv drops to an ordinary user after the cd. Clearing the supplementary
  // groups matters, since a group kept from the superuser could still grant access.
  auto as_nobody = [&](const std::string& args) {
    return qls_test::run_command("cd '" + dir_.path() + "' && setpriv --reuid=65534 --regid=65534 --clear-groups '" +
                                     qls_test::bin_dir() + "/confedit' " + args + " 2>&1",
                                 &out_);
  };
  EXPECT_EQ(as_nobody("-fown -sCHIP:c2 DEVICE EPX9"), 1);
  EXPECT_EQ(out_, kBanner + "\nERROR - can't open own.acf for write\n");
  EXPECT_EQ(file("own.acf"), kChipFile);
  EXPECT_EQ(as_nobody("-fopen -sCHIP:c2 DEVICE EPX9"), 0) << out_;
  EXPECT_NE(file("open.acf").find("DEVICE = EPX9;"), std::string::npos);
  struct stat st = status_of(dir_.file("open.acf"));
  // An ordinary user cannot give a file to the superuser, so a new file put in place of the old
  // one would show the other owner here.
  EXPECT_EQ(st.st_uid, 0u);
  EXPECT_EQ(st.st_mode & 07777, 0666u);
  EXPECT_FALSE(qls_test::file_exists(dir_.file("open.tnt")));
}

}  // namespace
