// The store: handles and rows, locks, the change broadcast and the unload
// request, tag reads and the netlist type.

#include <functional>

#include "genlib/ge_module.h"
#include "mw/mw_win.h"
#include "snfaccss/tests/sna_test_support.h"

namespace {

using sna_test::Builder;
using sna_test::SnaTest;

// The members are public because the lambdas in the lock table are not members of the fixture and
// call load() and file() through a reference.
class SnaStoreTest : public SnaTest {
 public:
  // A written empty netlist at name, ready to be loaded.
  std::string written(const std::string& name) {
    const std::string path = file(name);
    Builder b(path);
    EXPECT_EQ(sna_write_snf(path.c_str(), b.h), SNA_OK);
    b.finish();
    // The netlist must leave memory here; otherwise a later load would share it instead of reading
    // the file.
    EXPECT_EQ(sna_unload_snf(b.h), 1);
    return path;
  }
  // The window, when given, is the one told of changes to this netlist; without one the handle
  // gets no notice.
  sna_handle load(const std::string& path, HWND window = nullptr) {
    sna_handle h = SNA_NO_HANDLE;
    EXPECT_EQ(sna_load_snf(path.c_str(), 0, 0, &h, window), SNA_OK);
    return h;
  }
};

// One row of the lock table. run starts with a written file that is not loaded, sets up its locks
// and returns the code of the step under test; message is a fragment of the one message expected.
struct LockCase {
  const char* what;
  std::function<sna_error_code(SnaStoreTest&, const std::string&)> run;
  sna_error_code expected;
  const char* message;  // nullptr: none
};

// The cases share a path but no state: the cleanup at the end of each round drops the handles and
// locks that the lambdas leave behind.
TEST_F(SnaStoreTest, LocksAndTableLimits) {
  const std::string path = written("a.snf");
  const LockCase cases[] = {
      {"a 33rd reader", [](SnaStoreTest& t, const std::string& p) {
         // Each reader has its own handle on the same netlist. The 33rd load succeeds; the limit
         // of 32 holds for read locks, not for handles.
         for (int i = 0; i < 32; ++i) EXPECT_EQ(sna_begin_read(t.load(p)), SNA_OK);
         const sna_handle extra = t.load(p);
         const sna_error_code code = sna_begin_read(extra);
         EXPECT_EQ(sna_entry_of(extra).reader_count, 32u) << "the 32 readers keep their locks";
         return code;
       }, SNA_BAD_ARGUMENT, sna_test::kTooMany},
      {"an edit beside a second reader", [](SnaStoreTest& t, const std::string& p) {
         const sna_handle a = t.load(p), b = t.load(p);
         sna_begin_read(a);
         sna_begin_read(b);
         return sna_begin_edit(a);
       }, SNA_OTHER_READERS, nullptr},
      {"the only reader edits", [](SnaStoreTest& t, const std::string& p) {
         const sna_handle a = t.load(p);
         sna_begin_read(a);
         return sna_begin_edit(a);
       }, SNA_OK, nullptr},
      {"a second editor", [](SnaStoreTest& t, const std::string& p) {
         // b is loaded but holds no lock yet, so a is the sole reader and gets the edit.
         const sna_handle a = t.load(p), b = t.load(p);
         sna_begin_read(a);
         sna_begin_edit(a);
         EXPECT_EQ(sna_begin_read(b), SNA_LOCKED) << "no reader joins an edited netlist";
         return sna_begin_edit(a);
       }, SNA_LOCKED, nullptr},
      {"a reader asks again", [](SnaStoreTest& t, const std::string& p) {
         const sna_handle a = t.load(p);
         sna_begin_read(a);
         return sna_begin_read(a);
       }, SNA_BAD_ARGUMENT, sna_test::kReading},
      {"an edit without a read lock", [](SnaStoreTest& t, const std::string& p) {
         return sna_begin_edit(t.load(p));
       }, SNA_BAD_ARGUMENT, sna_test::kNoLock},
      {"ending an edit that is not held", [](SnaStoreTest& t, const std::string& p) {
         const sna_handle a = t.load(p);
         sna_begin_read(a);
         return sna_end_edit(a);
       }, SNA_BAD_ARGUMENT, sna_test::kNoLock},
      {"a handle outside the table", [](SnaStoreTest&, const std::string&) {
         return sna_begin_read(4000);
       }, SNA_BAD_ARGUMENT, sna_test::kBadHandle},
      {"two loads share one netlist", [](SnaStoreTest& t, const std::string& p) {
         const sna_handle a = t.load(p), b = t.load(p);
         EXPECT_NE(a, b);
         EXPECT_EQ(sna_row_of(a), sna_row_of(b));
         EXPECT_EQ(sna_entry_of(a).use_count, 2u);
         EXPECT_EQ(sna_unload_snf(a), 1);
         EXPECT_EQ(sna_entry_of(b).use_count, 1u) << "the netlist stays for the other handle";
         // The row is looked up while b is still valid, since the table slot is inspected after
         // the last handle is gone.
         const std::uint32_t row = sna_row_of(b);
         EXPECT_EQ(sna_unload_snf(b), 1);
         EXPECT_EQ(sna_file_table[row]->use_count, 0u);
         EXPECT_FALSE(sna_file_table[row]->header) << "the last handle frees the netlist";
         return SNA_OK;
       }, SNA_OK, nullptr},
      {"create on a loaded path", [](SnaStoreTest& t, const std::string& p) {
         t.load(p);
         sna_handle h = 7;
         const sna_error_code code = sna_create_snf(p.c_str(), 0, 0, &h, nullptr);
         EXPECT_EQ(h, SNA_NO_HANDLE);
         return code;
       }, SNA_IN_MEMORY, nullptr},
      {"the 1,361st handle", [](SnaStoreTest& t, const std::string& p) {
         // All these handles point at one netlist, so the handle table fills while a single file
         // row is used. The next case turns this round: 50 paths fill the file rows with just 50
         // handles.
         for (int i = 0; i < 1360; ++i) t.load(p);
         EXPECT_EQ(sna_handle_count, 1360);
         sna_handle h = 0;
         return sna_load_snf(p.c_str(), 0, 0, &h, nullptr);
       }, SNA_TABLE_FULL, sna_test::kTooMany},
      {"the 51st netlist", [](SnaStoreTest& t, const std::string&) {
         for (int i = 0; i < 50; ++i) {
           sna_handle h = 0;
           EXPECT_EQ(sna_create_snf(t.file("n" + std::to_string(i)).c_str(), 0, 0, &h, nullptr), SNA_OK);
         }
         sna_handle h = 0;
         const sna_error_code code = sna_create_snf(t.file("last").c_str(), 0, 0, &h, nullptr);
         EXPECT_EQ(sna_file_count, 50u);
         return code;
       }, SNA_TABLE_FULL, sna_test::kFilesFull},
  };
  for (const LockCase& c : cases) {
    SCOPED_TRACE(c.what);
    take_messages();
    EXPECT_EQ(c.run(*this, path), c.expected);
    if (c.message != nullptr)
      EXPECT_TRUE(one_message(c.message));
    else
      EXPECT_TRUE(take_messages().empty());
    EXPECT_EQ(sna_cleanup(), SNA_OK);
  }
}

// --- The change broadcast ------------------------------------------------------------------------

struct Notice {
  HWND window;
  UINT message;
  WPARAM wparam;
  sna_error_code read_then;  // what the receiver's own read attempt gave
};
// A window procedure cannot receive the test's locals, so both are globals. A test fills
// handle_of_window and clears notices before the step that sends messages.
std::vector<Notice> notices;
std::map<HWND, sna_handle> handle_of_window;

// Runs while the library is sending, and tries to read on the window's own handle to see whether
// the lock is free at that moment. A handle that already reads gets an error instead, so the test
// looks at read_then for the reader's window, not the editor's.
LRESULT recording_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == SNA_MSG_FILE_CHANGED || message == SNA_MSG_UNLOAD_FILE) {
    const sna_handle h = handle_of_window[window];
    sna_error_code read = sna_begin_read(h);
    // Released at once, so the probe leaves no reader behind for the next window.
    if (read == SNA_OK) sna_end_read(h);
    notices.push_back({window, message, wparam, read});
    if (message == SNA_MSG_UNLOAD_FILE) {
      EXPECT_STREQ(reinterpret_cast<const editor_file_request*>(lparam)->path, sna_entry_of(h).path.c_str());
    }
    return 1;
  }
  return DefWindowProc(window, message, wparam, lparam);
}

TEST_F(SnaStoreTest, EndingAnEditTellsEveryWindowOnThatNetlistAfterTheLockIsFree) {
  WNDCLASS wc{};
  wc.lpfnWndProc = recording_proc;
  wc.lpszClassName = "SnaStoreTestTool";
  RegisterClass(&wc);
  // Three windows are tied to loads. The fourth belongs to no handle, and silent is a handle
  // without a window; neither may add a notice.
  HWND windows[4];
  for (HWND& w : windows) w = CreateWindow("SnaStoreTestTool", "tool", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  const std::string a = written("a.snf"), b = written("b.snf");
  const sna_handle editor = load(a, windows[0]), reader = load(a, windows[1]), silent = load(a);
  const sna_handle other = load(b, windows[2]);
  handle_of_window = {{windows[0], editor}, {windows[1], reader}, {windows[2], other}};
  (void)silent;
  ASSERT_EQ(sna_begin_read(editor), SNA_OK);
  ASSERT_EQ(sna_begin_edit(editor), SNA_OK);
  notices.clear();
  ASSERT_EQ(sna_end_edit(editor), SNA_OK);
  // No message loop runs between the call and this check, so the notices must arrive before
  // sna_end_edit returns.
  ASSERT_EQ(notices.size(), 2u) << "the editor's and the reader's windows, not the other netlist's";
  EXPECT_EQ(notices[0].window, windows[0]);
  EXPECT_EQ(notices[1].window, windows[1]);
  for (const Notice& n : notices) {
    EXPECT_EQ(n.message, 1039u);
    EXPECT_EQ(n.wparam, 18u);
  }
  EXPECT_EQ(notices[1].read_then, SNA_OK) << "the lock was free when the window heard of the edit";

  notices.clear();
  EXPECT_EQ(sna_request_new_snf(editor), 1);
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[0].message, 1041u);
  for (HWND w : windows) DestroyWindow(w);
}

// Answers the change notice by unloading the window's handle, while the outer unload of that same
// handle is still running.
LRESULT unloading_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == SNA_MSG_FILE_CHANGED) {
    notices.push_back({window, message, wparam, SNA_OK});
    EXPECT_EQ(sna_unload_snf(handle_of_window[window]), 1);  // the tool lets its netlist go
    return 1;
  }
  return DefWindowProc(window, message, wparam, lparam);
}

// Control goes from sna_unload_snf through the end of the edit to the window, which unloads the
// same handle again, and back. Two loads gave a use count of 2; counting the handle off twice
// would leave 0 and free the netlist under other.
TEST_F(SnaStoreTest, AWindowThatUnloadsDuringTheUnloadOfItsEditorChangesNothingTwice) {
  WNDCLASS wc{};
  wc.lpfnWndProc = unloading_proc;
  wc.lpszClassName = "SnaStoreTestUnloader";
  RegisterClass(&wc);
  HWND w = CreateWindow("SnaStoreTestUnloader", "tool", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  const std::string path = written("a.snf");
  const sna_handle editor = load(path, w), other = load(path);
  handle_of_window = {{w, editor}};
  ASSERT_EQ(sna_begin_read(editor), SNA_OK);
  ASSERT_EQ(sna_begin_edit(editor), SNA_OK);
  notices.clear();
  EXPECT_EQ(sna_unload_snf(editor), 1);
  EXPECT_EQ(notices.size(), 1u);
  EXPECT_EQ(sna_entry_of(other).use_count, 1u) << "one handle went, counted once";
  EXPECT_EQ(sna_begin_read(other), SNA_OK);
  DestroyWindow(w);
}

// --- Netlists, tags and the type ------------------------------------------------------------------

TEST_F(SnaStoreTest, ANewNetlistHoldsTheConstantNodesAndNothingElse) {
  Builder b(file("new.snf"));
  const snf_header* h = sna_get_header(b.h);
  ASSERT_NE(h, nullptr);
  // The three are node 0 and the constant nodes 1 and 2; the other tables hold just their entry 0.
  // The next node added therefore gets id 3, and the first device id 1.
  EXPECT_EQ(h->node_count, 3u);
  EXPECT_EQ(h->device_count, 1u);
  EXPECT_EQ(h->name_count, 1u);
  EXPECT_EQ(h->hierarchy_count, 1u);
  EXPECT_EQ(h->symbol_count, 1u);
  for (std::uint32_t n : {1u, 2u}) {
    EXPECT_EQ(sna_map_node(n, b.h)->node_type, SNF_NODE_INTERNAL);
    EXPECT_EQ(sna_map_node(n, b.h)->device, 0u);
  }
  EXPECT_EQ(sna_map_device(0, b.h)->word_count(), 3u);
  EXPECT_STREQ(sna_map_symbol(0, 0, b.h), "");
  EXPECT_EQ(sna_tag_count(b.h), 0);
  EXPECT_EQ(sna_get_snf_type(b.h), SNF_TIMING_NETLIST);
  EXPECT_EQ(sna_map_node(3, b.h), nullptr);
  EXPECT_TRUE(one_message(sna_test::kOutOfRange));
}

TEST_F(SnaStoreTest, TagReadsStopAtTheEndOfTheTag) {
  Builder b(file("t.snf"));
  const std::uint32_t tag = b.tag(SNF_TAG_PIN_INFO, sna_test::bytes_of({1, 2, 3, 4, 5, 6}));
  std::uint8_t buffer[8];
  // Filling with 0xEE shows that the zeros after the tag's end were written by the read.
  std::fill(std::begin(buffer), std::end(buffer), 0xEE);
  // The result is the offset after the read, held at the tag's length: 4 + 8 would be 12, but the
  // tag ends at 6.
  EXPECT_EQ(sna_read_tag_buffer(tag, 4, buffer, 8, b.h), 6);
  EXPECT_EQ(std::vector<std::uint8_t>(buffer, buffer + 8), sna_test::bytes_of({5, 6, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(sna_read_tag_buffer(tag, 9, buffer, 8, b.h), 6) << "past the end: all zeros, the tag's length";
  EXPECT_EQ(std::vector<std::uint8_t>(buffer, buffer + 8), std::vector<std::uint8_t>(8, 0));
  std::uint16_t word = 0;
  std::uint32_t dword = 0;
  EXPECT_EQ(sna_read_tag_word(tag, 4, &word, b.h), 6);
  EXPECT_EQ(word, 0x0605);
  EXPECT_EQ(sna_read_tag_dword(tag, 0, &dword, b.h), 4);
  EXPECT_EQ(dword, 0x04030201u);
  // Unlike the calls above, this one returns the number of bytes copied: from offset 3 of 6,
  // three.
  EXPECT_EQ(sna_read_tag(tag, 3, buffer, 8, b.h), 3u);
  // One byte is left at offset 5, too few for a word, so this read fails rather than padding with
  // zeros.
  EXPECT_EQ(sna_read_tag_word(tag, 5, &word, b.h), -1);
  EXPECT_TRUE(one_message(sna_test::kInconsistent));
  EXPECT_EQ(sna_read_tag_word(2, 0, &word, b.h), -1);
  EXPECT_TRUE(one_message(sna_test::kOutOfRange));
  EXPECT_EQ(*sna_map_tag_field(tag, 2, b.h), 3);
}

TEST_F(SnaStoreTest, NetlistTypeGoesIntoATagAndOnlyTypesOneToFive) {
  Builder b(file("t.snf"));
  // 6 is the first value above the range, and a refused type must not leave a tag behind.
  EXPECT_EQ(sna_set_snf_type(6, b.h), SNA_BAD_ARGUMENT);
  EXPECT_TRUE(one_message(sna_test::kInconsistent));
  EXPECT_EQ(sna_tag_count(b.h), 0);
  EXPECT_EQ(sna_set_snf_type(SNF_FUNCTIONAL_NETLIST, b.h), SNA_OK);
  EXPECT_EQ(sna_get_snf_type(b.h), SNF_FUNCTIONAL_NETLIST);
  ASSERT_EQ(sna_tag_count(b.h), 1);
  EXPECT_EQ(sna_get_tag_type(1, b.h), SNF_TAG_NETLIST_TYPE);
  EXPECT_EQ(sna_get_tag_length(1, b.h), 2u);
}

TEST_F(SnaStoreTest, UnloadingNoHandleChangesNothing) {
  EXPECT_EQ(sna_unload_snf(SNA_NO_HANDLE), 1);
  // A number that was not given out is ignored without a message, whereas sna_begin_read on a bad
  // handle reports one.
  EXPECT_EQ(sna_unload_snf(17), 1);
  EXPECT_TRUE(take_messages().empty());
}

TEST_F(SnaStoreTest, AClearedNetlistForgetsItsPathSoTheFileIsReadAgain) {
  const std::string path = written("c.snf");
  const sna_handle h = load(path);
  ASSERT_EQ(sna_begin_read(h), SNA_OK);
  ASSERT_EQ(sna_begin_edit(h), SNA_OK);
  Builder b(h);
  b.named_node("", "extra");
  ASSERT_EQ(sna_clear_snf(h), SNA_OK);
  EXPECT_EQ(sna_get_header(h)->node_count, 3u);
  EXPECT_EQ(sna_valid_for_edit(h, "test"), 1) << "the handle stays the editor";
  // Clearing drops the path, so this load finds no netlist in memory under it and takes a new row,
  // while h keeps its own.
  const sna_handle again = load(path);
  EXPECT_NE(sna_row_of(again), sna_row_of(h));
}

TEST_F(SnaStoreTest, ALoadOfAMissingFileGivesThreeAndNoHandle) {
  sna_handle h = 3;
  EXPECT_EQ(sna_load_snf(file("none.snf").c_str(), 0, 0, &h, nullptr), SNA_NO_FILE);
  EXPECT_EQ(h, SNA_NO_HANDLE);
}

TEST_F(SnaStoreTest, ModuleDeclaresItselfALibraryOfModule27) {
  mapp_attrib_rec record{};
  EXPECT_EQ(sna_DllEntry(), 1);
  EXPECT_EQ(sna_qls_attributes(&record), 1);
  EXPECT_EQ(record.module_id, 27);
  EXPECT_EQ(record.init_priority, 0x8000);
  EXPECT_STREQ(record.prefix, "SNA");
  // Left open with its locks held, so the exit has a netlist to free. TearDown cleans up once more
  // afterwards, so the cleanup must accept a store that is already empty.
  Builder b(file("x.snf"));
  EXPECT_EQ(sna_qls_exit(), 1);
  EXPECT_EQ(sna_total_mem, 0) << "the exit frees every netlist";
}

}  // namespace
