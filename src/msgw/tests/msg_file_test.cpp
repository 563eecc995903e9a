// The project's message file: byte layout, entries per module, round trip
// and failures that must not lose the other modules' entries.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "genlib/ge_path.h"
#include "genlib/ge_ui.h"
#include "msgw/msg.h"
#include "msgw/msg_internal.h"
#include "msgw/tests/msg_test_support.h"
#include "support/qls_testutil.h"

namespace {

// Checks the message file by its raw bytes and by reading it back. The helpers build message lists
// in memory, the fixture points the project at a temporary folder, and the tests save lists there,
// then decode the bytes or restore them into fresh lists. Others damage or cut the file, make a
// write fail part-way, or drive the select command with recorded windows and boxes. Integers are
// decoded as signed and little-endian, two bytes by le16 and four by le32.
int le16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::int16_t>(b[at] | (b[at + 1] << 8));
}
std::int32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  // The bytes 45 23 01 00 give 0x012345. The top byte is made unsigned before its shift, since
  // 0x80 or more would not fit an int there.
  return static_cast<std::int32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
                                   (static_cast<std::uint32_t>(b[at + 3]) << 24));
}

struct ListDeleter {
  // The list comes from msg_alloc, so it must go back through msg_free_error_structure and not
  // through delete.
  void operator()(msg_error_struct* list) const { msg_free_error_structure(list, 1); }
};
using List = std::unique_ptr<msg_error_struct, ListDeleter>;

List new_list(int module, const char* title) {
  // Only module and title are set: the helpers count on msg_alloc handing out zeroed memory, as
  // add_message likewise raises location_count without setting it first.
  List list(static_cast<msg_error_struct*>(msg_alloc(sizeof(msg_error_struct))));
  list->module = static_cast<std::int16_t>(module);
  std::strcpy(list->title, title);
  return list;
}

// Links the locations into a circular doubly linked list with ordinals from 1, then hands the
// message to the list, which frees it with the rest.
void add_message(msg_error_struct* list, int type, const char* text,
                 const std::vector<msg_location>& locations = {}) {
  auto* message = static_cast<msg_error_msg*>(msg_alloc(sizeof(msg_error_msg)));
  message->type = type;
  message->text = msg_insert_text(text);
  msg_location_node* last = nullptr;
  for (const msg_location& l : locations) {
    msg_location_node* node = msg_shrink_location(&l);
    node->ordinal = ++message->location_count;
    if (last == nullptr) {
      message->locations = node;
      // A single node points to itself both ways. Each later node goes in between the last and the
      // first, so the ring is closed after every step.
      node->next = node->previous = node;
    } else {
      node->previous = last;
      node->next = message->locations;
      last->next = node;
      message->locations->previous = node;
    }
    last = node;
  }
  msg_append_to_list(list, message);
}

// In a child process: saves a large entry under a file-size limit and exits
// 0 when the save failed and left the file as it was.
void save_beyond_limit(const std::string& path, const std::vector<std::uint8_t>& before) {
  // Without this the signal would kill the process at the limit; ignored, it lets the write fail
  // with an error that the save can handle.
  signal(SIGXFSZ, SIG_IGN);
  // Leaves 64 bytes of room beyond the present file, while the eight texts of 4000 characters need
  // more than 32000.
  rlimit limit{before.size() + 64, before.size() + 64};
  setrlimit(RLIMIT_FSIZE, &limit);
  List big = new_list(25, "Simulator");
  std::string text(4000, 's');
  for (int i = 0; i < 8; ++i) add_message(big.get(), MSG_TYPE_INFO, text.c_str());
  int saved = msg_save_error_list(path.c_str(), big.get());
  bool intact = qls_test::read_bytes(path) == before;
  std::exit(saved == 0 && intact ? 0 : 1);
}

class MsgFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Makes the temporary folder the project's folder, which is why chip.tdf there is stored by
    // its bare name.
    ge_set_src_path(dir.file("chip.tdf").c_str());
    path = dir.file("chip.mmf");
  }

  // Module numbers of the entries, in file order.
  std::vector<int> modules() {
    std::vector<int> found;
    std::vector<std::uint8_t> b = qls_test::read_bytes(path);
    // Entries start after the 8-byte header. Each has a 2-byte module and a 4-byte length that
    // does not count these six bytes: a length of 88 in the first entry puts the next at 8 + 6 +
    // 88 = 102.
    for (std::size_t at = 8; at + 6 <= b.size(); at += 6 + static_cast<std::size_t>(le32(b, at + 2))) {
      found.push_back(le16(b, at));
    }
    return found;
  }

  qls_test::TempDir dir;
  msg_test::Shell shell{false};
  std::string path;
};

TEST_F(MsgFile, BytesAreLittleEndianAndExact) {
  List list = new_list(47, "Compiler");
  msg_location l;
  msg_clear_location(&l);
  l.kind = 3;
  // Three different bytes, so a wrong byte order or a field of two bytes would show.
  l.line = 0x012345;
  l.column = 9;
  l.start_time = {{0x0102, 0x0304, 0x0506}};
  std::strcpy(l.file, (dir.path() + "/chip.tdf").c_str());
  add_message(list.get(), MSG_TYPE_WARNING, "Warning: w", {l});
  ASSERT_EQ(msg_save_error_list(path.c_str(), list.get()), 1);
  EXPECT_EQ(list->modified, 0);

  std::vector<std::uint8_t> b = qls_test::read_bytes(path);
  ASSERT_GE(b.size(), 8u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data()), 3), "MMF");
  EXPECT_EQ(le16(b, 6), 2);  // header version, little-endian
  std::size_t at = 8;
  EXPECT_EQ(le16(b, at), 47);
  // 46 bytes of fixed fields and the 8 letters of the bare name make 54; the folder is not stored.
  const std::size_t location_size = 46 + std::strlen("chip.tdf");
  // The 12 bytes are tag 2, size 4, type 2, text length 2 and location count 2. With 10 letters of
  // text and the location this is 12 + 10 + 54 = 76.
  const std::size_t message_size = 12 + std::strlen("Warning: w") + location_size;
  EXPECT_EQ(le32(b, at + 2), static_cast<std::int32_t>(2 + 8 + 2 + message_size));
  at += 6;
  EXPECT_EQ(le16(b, at), 8);  // title length
  at += 2 + 8;
  EXPECT_EQ(le16(b, at), 1);  // message count
  at += 2;
  EXPECT_EQ(le16(b, at), 241);
  // Unlike the entry's length, a message's size counts its own tag and size field.
  EXPECT_EQ(le32(b, at + 2), static_cast<std::int32_t>(message_size));
  EXPECT_EQ(le16(b, at + 6), MSG_TYPE_WARNING);
  // Skips tag, size and type (8), the text's length (2) and "Warning: w" (10).
  at += 8 + 2 + 10;
  EXPECT_EQ(le16(b, at), 1);  // location count
  at += 2;
  EXPECT_EQ(le16(b, at), 3);  // kind
  // An empty string takes only its two length bytes, so the line number follows at once.
  EXPECT_EQ(le16(b, at + 2), 0);  // empty node path
  EXPECT_EQ(le32(b, at + 4), 0x012345);
  EXPECT_EQ(le16(b, at + 8), 9);
  EXPECT_EQ(le16(b, at + 10), 8);  // the file as its bare name
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[at + 12]), 8), "chip.tdf");
  at += 12 + 8 + 2;  // past the channel
  // Time words are stored high byte first, unlike the other integers: 0x0102 is written as 01 02.
  const std::vector<std::uint8_t> time = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
  EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + static_cast<std::ptrdiff_t>(at),
                                      b.begin() + static_cast<std::ptrdiff_t>(at + 6)),
            time);
  // The entry ends the file with nothing after it: 8 + 6 + 2 + 8 + 2 + 76 = 102 bytes.
  EXPECT_EQ(b.size(), 8 + 6 + 2 + 8 + 2 + message_size);
}

TEST_F(MsgFile, RoundTripKeepsMessagesAndLocations) {
  List list = new_list(47, "Compiler");
  msg_location here, elsewhere;
  msg_clear_location(&here);
  std::strcpy(here.file, (dir.path() + "/chip.tdf").c_str());
  std::strcpy(here.node_path, "|top|counter:12");
  // Both numbers are beyond a signed 16-bit field (32767), so a narrow field in the file or in the
  // shrunken location would change them.
  here.line = 40000;
  here.instance = 70000;
  // Any non-null pointer will do: an address means nothing to a later run, so it has to come back
  // as null.
  here.hierarchy_node = &here;
  msg_clear_location(&elsewhere);
  std::strcpy(elsewhere.file, "/lib/parts/macro.tdf");
  std::strcpy(elsewhere.port_name, "q[3]");
  elsewhere.end_time = {{1, 2, 3}};
  add_message(list.get(), MSG_TYPE_ERROR, "Error: \1ECMP1\2bad", {here, elsewhere});
  add_message(list.get(), MSG_TYPE_INFO, "Info: done");
  ASSERT_EQ(msg_save_error_list(path.c_str(), list.get()), 1);

  // The title starts empty, so the "Compiler" found below can only come from the file.
  List back = new_list(47, "");
  ASSERT_EQ(msg_restore_error_list(nullptr, path.c_str(), 47, nullptr, back.get()), 1);
  EXPECT_STREQ(back->title, "Compiler");
  ASSERT_EQ(back->message_count, 2);
  msg_error_msg* first = back->first;
  EXPECT_STREQ(first->text, "Error: \1ECMP1\2bad");
  EXPECT_EQ(first->number, 1);
  EXPECT_EQ(first->next->number, 2);
  EXPECT_EQ(back->last, first->next);
  ASSERT_EQ(first->location_count, 2);
  msg_location a, b;
  msg_expand_location(&first->locations->location, &a);
  msg_expand_location(&first->locations->next->location, &b);
  // The bare name got the project's folder back; the file outside the project kept its full path.
  EXPECT_EQ(std::string(a.file), dir.path() + "/chip.tdf");
  EXPECT_STREQ(a.node_path, "|top|counter:12");
  EXPECT_EQ(a.line, 40000);
  EXPECT_EQ(a.instance, 70000);
  EXPECT_EQ(a.hierarchy_node, nullptr);
  EXPECT_STREQ(b.file, "/lib/parts/macro.tdf");
  EXPECT_STREQ(b.port_name, "q[3]");
  EXPECT_EQ(b.end_time.word[2], 3);
  // In a ring of two, the second node is both the next and the previous of the first.
  EXPECT_EQ(first->locations->previous, first->locations->next);  // circular
}

TEST_F(MsgFile, OneEntryPerModuleTheReplacedOneLast) {
  List compiler = new_list(47, "Compiler");
  List simulator = new_list(25, "Simulator");
  add_message(compiler.get(), MSG_TYPE_WARNING, "Warning: one");
  add_message(simulator.get(), MSG_TYPE_INFO, "Info: two");
  ASSERT_EQ(msg_save_error_list(path.c_str(), compiler.get()), 1);
  ASSERT_EQ(msg_save_error_list(path.c_str(), simulator.get()), 1);
  EXPECT_EQ(modules(), (std::vector<int>{47, 25}));
  // Saving drops the module's old entry and writes the new one at the end, so 47, 25 becomes 25,
  // 47.
  ASSERT_EQ(msg_save_error_list(path.c_str(), compiler.get()), 1);
  EXPECT_EQ(modules(), (std::vector<int>{25, 47}));

  ASSERT_EQ(msg_reset_message_file(path.c_str(), 25), 1);
  EXPECT_EQ(modules(), (std::vector<int>{47}));
  List none = new_list(25, "");
  EXPECT_EQ(msg_restore_error_list(nullptr, path.c_str(), 25, nullptr, none.get()), 0);
}

TEST_F(MsgFile, ForeignFileIsReplacedOnSave) {
  // This text lacks the file's header, so the save starts a new file instead of adding an entry to
  // it.
  qls_test::write_file(path, "not a message file at all");
  List list = new_list(47, "Compiler");
  add_message(list.get(), MSG_TYPE_WARNING, "Warning: w");
  ASSERT_EQ(msg_save_error_list(path.c_str(), list.get()), 1);
  EXPECT_EQ(modules(), (std::vector<int>{47}));
}

TEST_F(MsgFile, UntitledProjectWritesNothing) {
  std::string untitled = dir.file(std::string(ge_generate_untitled_name()) + ".mmf");
  List list = new_list(47, "Compiler");
  add_message(list.get(), MSG_TYPE_WARNING, "Warning: w");
  // Skipping an untitled project counts as success, so the caller sees no failed save.
  EXPECT_EQ(msg_save_error_list(untitled.c_str(), list.get()), 1);
  EXPECT_FALSE(qls_test::file_exists(untitled));
}

TEST_F(MsgFile, DamagedEntryFailsAloneAndKeepsTheFile) {
  List compiler = new_list(47, "Compiler");
  List simulator = new_list(25, "Simulator");
  add_message(compiler.get(), MSG_TYPE_WARNING, "Warning: keep me");
  add_message(simulator.get(), MSG_TYPE_INFO, "Info: damaged");
  ASSERT_EQ(msg_save_error_list(path.c_str(), compiler.get()), 1);
  ASSERT_EQ(msg_save_error_list(path.c_str(), simulator.get()), 1);
  // Claim a location in the simulator's message that is not there.
  std::vector<std::uint8_t> b = qls_test::read_bytes(path);
  // The simulator was saved last and its message has no locations, so the file ends in that
  // message's 2-byte location count. Its low byte now claims five.
  b[b.size() - 2] = 5;
  qls_test::write_bytes(path, b);

  List back = new_list(25, "");
  EXPECT_EQ(msg_restore_error_list(nullptr, path.c_str(), 25, nullptr, back.get()), 0);
  // A failed restore must leave the list empty, without the messages read before the damage.
  EXPECT_EQ(back->message_count, 0);
  ASSERT_TRUE(qls_test::file_exists(path));
  List kept = new_list(47, "");
  ASSERT_EQ(msg_restore_error_list(nullptr, path.c_str(), 47, nullptr, kept.get()), 1);
  EXPECT_STREQ(kept->first->text, "Warning: keep me");
}

TEST_F(MsgFile, FailedSaveKeepsTheOtherEntries) {
  List compiler = new_list(47, "Compiler");
  add_message(compiler.get(), MSG_TYPE_WARNING, "Warning: keep me");
  ASSERT_EQ(msg_save_error_list(path.c_str(), compiler.get()), 1);
  // The bytes are taken before the child process starts, which compares the file with them after
  // its failed save. The size limit and the ignored signal stay in that child and do not reach
  // later tests.
  const std::vector<std::uint8_t> before = qls_test::read_bytes(path);

  // A file-size limit makes the next, larger write fail part-way.
  EXPECT_EXIT(save_beyond_limit(path, before), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(modules(), (std::vector<int>{47}));
}

TEST_F(MsgFile, CutOrDamagedFilesNeverCrashTheReader) {
  List list = new_list(47, "Compiler");
  msg_location l;
  msg_clear_location(&l);
  std::strcpy(l.file, "/x/y.tdf");
  std::strcpy(l.node_path, "|a|b");
  add_message(list.get(), MSG_TYPE_ERROR, "Error: e", {l, l});
  add_message(list.get(), MSG_TYPE_WARNING, "Warning: w", {l});
  ASSERT_EQ(msg_save_error_list(path.c_str(), list.get()), 1);
  const std::vector<std::uint8_t> good = qls_test::read_bytes(path);
  for (std::size_t cut = 0; cut < good.size(); ++cut) {
    std::vector<std::uint8_t> bad = good;
    bad.resize(cut);
    // The 8 header bytes are left alone, so these cases get past the header to the entry's own
    // checks; a cut of 0 has no last byte to change.
    if (cut > 8) bad.back() ^= 0xFF;  // and a damaged last byte
    qls_test::write_bytes(path, bad);
    List back = new_list(47, "");
    int restored = msg_restore_error_list(nullptr, path.c_str(), 47, nullptr, back.get());
    EXPECT_EQ(restored, 0) << cut;  // every cut loses part of the only entry
    EXPECT_EQ(back->message_count, 0) << cut;
    // What the source list holds for a damaged file is left open; building and freeing it just has
    // to come through each cut.
    msg_source* sources = msg_create_source_list(path.c_str());
    msg_free_source_list(&sources);
  }
}

// Kept outside the test because the chooser is a plain function and cannot capture; each call
// replaces the offers recorded before.
std::vector<std::pair<int, std::string>> offered_sources;
int choose_25(HWND, const char*, const msg_source* sources) {
  offered_sources.clear();
  for (const msg_source* s = sources; s != nullptr; s = s->next) offered_sources.emplace_back(s->module, s->title);
  return 25;
}
int window_has_messages(HWND) { return 1; }

TEST_F(MsgFile, SelectCommandOffersEntriesAndOpenWindows) {
  // There is no message file yet and no window with messages, so a box appears before a chooser
  // would be needed.
  msg_idm_select(msg_test::fake_window(50), path.c_str(), 0);
  ASSERT_EQ(shell.rec.boxes.size(), 1u);  // nothing to offer
  EXPECT_NE(shell.rec.boxes[0].text.find("no messages to select"), std::string::npos);

  List simulator = new_list(25, "Simulator");
  add_message(simulator.get(), MSG_TYPE_INFO, "Info: i");
  ASSERT_EQ(msg_save_error_list(path.c_str(), simulator.get()), 1);
  msg_handle tool = 0;
  msg_init(nullptr, 61, "Timing Analyzer", &tool);
  // Module 61 has no entry in the file; it can be offered only because its handle has a window and
  // the query answers 1 for it.
  msg_get_handle_record(tool)->message_window = msg_test::fake_window(61);
  msg_set_has_messages_query(window_has_messages);
  msg_set_source_chooser(choose_25);

  // A window that shows no module yet is bound to the chosen handle.
  msg_idm_select(msg_test::fake_window(50), path.c_str(), 0);
  // The file's entries come first, then the open windows.
  EXPECT_EQ(offered_sources, (std::vector<std::pair<int, std::string>>{{25, "Simulator"}, {61, "Timing Analyzer"}}));
  // No handle for module 25 was made by this test: the select command made it, gave it window 50
  // and sent that window MSGM_RESTORE with the handle in lparam.
  msg_handle chosen = msg_get_msg_handle(25);
  EXPECT_EQ(msg_get_handle_record(chosen)->message_window, msg_test::fake_window(50));
  ASSERT_FALSE(shell.rec.window.empty());
  EXPECT_EQ(shell.rec.window.back().message, MSGM_RESTORE);
  EXPECT_EQ(shell.rec.window.back().window, msg_test::fake_window(50));
  EXPECT_EQ(shell.rec.window.back().wparam, 0u);
  EXPECT_EQ(shell.rec.window.back().lparam, static_cast<LPARAM>(chosen));

  // The handle has its window now: it is brought to the front.
  msg_idm_select(msg_test::fake_window(51), path.c_str(), 47);
  EXPECT_EQ(shell.rec.window[shell.rec.window.size() - 2].message, 0x0222u);  // WM_MDIACTIVATE
  EXPECT_EQ(shell.rec.window.back().window, msg_test::fake_window(50));

  // A window that already shows another module asks the shell for a new one.
  msg_get_handle_record(chosen)->message_window = nullptr;
  msg_idm_select(msg_test::fake_window(51), path.c_str(), 47);
  EXPECT_EQ(msg_get_handle_record(chosen)->message_window, msg_test::fake_window(77));
  EXPECT_EQ(shell.rec.supervisor.back(), 1043u);

  // Both hooks outlast the test and would otherwise still be called by later ones.
  msg_set_has_messages_query(nullptr);
  msg_set_source_chooser(nullptr);
  msg_get_handle_record(tool)->message_window = nullptr;
  msg_terminate(tool);
  msg_get_handle_record(chosen)->message_window = nullptr;
  msg_terminate(chosen);
}

TEST_F(MsgFile, TextMessageFile) {
  List list = new_list(47, "Compiler");
  add_message(list.get(), MSG_TYPE_WARNING, "Warning: \1WCMP3\2first");
  add_message(list.get(), MSG_TYPE_INFO, "Info: second");
  std::string text_path = dir.file("out.mtf");
  ASSERT_EQ(msg_write_ascii_msg_file(text_path.c_str(), list.get()), 1);
  std::string text = qls_test::read_file(text_path);
  ASSERT_EQ(text.rfind("% Quellis ", 0), 0u);
  EXPECT_NE(text.find("   Date: "), std::string::npos);
  // The header line holds a date that changes, so only its start and its end are matched. The four
  // characters found here, blank, percent sign and two line breaks, are skipped to reach the
  // messages.
  std::size_t body = text.find(" %\n\n");
  ASSERT_NE(body, std::string::npos);
  // The hidden name \1WCMP3\2 is left out of the text file, while the message file keeps it.
  EXPECT_EQ(text.substr(body + 4), "Warning: first\nInfo: second\n");
}

}  // namespace
