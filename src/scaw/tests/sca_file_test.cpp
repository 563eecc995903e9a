// Documents, handles, locks and notices: shared models, private copies, the
// tables' limits, closing and re-reading, erasing, the numbering check, the
// lock matrix and the change notices other windows receive.
#include <algorithm>

#include "scaw/tests/sca_test_support.h"

namespace {

using namespace sca_test;

class Files : public Fixture {
 protected:
  // Writes a file of one channel "a" holding `level`, end time 1000.
  void write_file(const std::string& name, int level) {
    // The file is saved and its handle closed, so a test that opens it later starts from what is
    // on disk and not from a model still in memory.
    const sca_handle h = editing(name, 1000);
    channel(h, "a", SCA_INPUT, level);
    end(h);
    ASSERT_EQ(sca_write_scf(h), SCA_OK);
    ASSERT_EQ(sca_close_scf(h), SCA_OK);
  }
  // Returns the level at the start of channel "a", or -1 when there is no such channel. It takes
  // and gives back its own read lock, so it cannot be used while another handle edits the model.
  // The checks are EXPECT because ASSERT does not work in a function that returns a value.
  static int level_of_a(sca_handle h) {
    EXPECT_EQ(sca_begin_read(h), SCA_OK);
    std::uint16_t id = 0;
    int found = 0;
    EXPECT_EQ(sca_find_node(h, "a", SCA_NO_IOB, 0, &id, &found), SCA_OK);
    const int level = found ? wave_of(h, id).at(0).second : -1;
    EXPECT_EQ(sca_end_read(h), SCA_OK);
    return level;
  }
};

// Pins the values the library reports about itself; the record starts zeroed, so each of them must
// have been set by the call.
TEST_F(Files, TheModuleFace) {
  mapp_attrib_rec record{};
  EXPECT_EQ(sca_DllEntry(), 1);
  EXPECT_EQ(sca_qls_attributes(&record), 1);
  EXPECT_EQ(record.module_id, 28);
  EXPECT_EQ(record.module_type, MAPP_TYPE_LIBRARY);
  EXPECT_EQ(record.init_priority, 0x8000);
  EXPECT_EQ(record.exit_priority, 0x8000);
  EXPECT_STREQ(record.prefix, "SCA");
}

TEST_F(Files, HandlesOnOnePathShareOneModel) {
  const sca_handle editor = editing("s.scf", 1000);
  const sca_handle sim = open("s.scf", false, false);
  EXPECT_NE(editor, sim);
  EXPECT_EQ(sca_model_of(editor), sca_model_of(sim));
  EXPECT_EQ(sca_model_of(sim)->use_count, 2);
  channel(editor, "a", SCA_INPUT, 1);
  end(editor);
  // Nothing was saved or read again in between: the second handle sees the change because it leads
  // to the same model.
  EXPECT_EQ(level_of_a(sim), 1) << "the edit is visible through the other handle at once";
  int edited = 0;
  ASSERT_EQ(sca_scf_file_edited(sim, &edited), SCA_OK);
  EXPECT_EQ(edited, 1);
}

TEST_F(Files, APrivateCopyIsNeverSharedNorEdited) {
  write_file("p.scf", 1);
  const sca_handle shared = open("p.scf");
  sca_handle copy = 0;
  // Loads the saved file into a model of its own, although the path is already open through
  // `shared`.
  ASSERT_EQ(sca_create_temp_scf(nullptr, path("p.scf").c_str(), &copy), SCA_OK);
  EXPECT_NE(sca_model_of(copy), sca_model_of(shared));
  EXPECT_EQ(level_of_a(copy), 1);
  // Opening the path again finds the shared model; the private copy is not found by its path.
  EXPECT_EQ(sca_model_of(open("p.scf")), sca_model_of(shared));
  // The question and the attempt give the same refusal, even though nobody holds a lock on the
  // copy.
  EXPECT_EQ(sca_begin_edit(copy), SCA_READ_ONLY);
  EXPECT_EQ(sca_ok_to_begin_edit(copy), SCA_READ_ONLY);
  sca_handle missing = 0;
  EXPECT_EQ(sca_create_temp_scf(nullptr, path("none.scf").c_str(), &missing), SCA_DAMAGED);
  int rows = 0;
  for (const auto& m : sca_file_table) rows += m != nullptr;
  // One row for the shared model, whose two handles count once, and one for the private copy.
  EXPECT_EQ(rows, 2) << "a failed private copy leaves no row";
}

TEST_F(Files, TheFileTableHoldsSixtyFourModels) {
  std::vector<sca_handle> handles;
  // Every path is different, so each open takes a row of its own and the table is exactly full
  // afterwards.
  for (int i = 0; i < SCA_FILE_ROWS; ++i) handles.push_back(open("f" + std::to_string(i) + ".scf"));
  sca_handle h = 0;
  EXPECT_EQ(sca_open_scf(nullptr, path("one-more.scf").c_str(), 0, &h, 0), SCA_INTERNAL);
  EXPECT_TRUE(reported(take_errors(), "is full"));
  ASSERT_EQ(sca_close_scf(handles[10]), SCA_OK);
  EXPECT_EQ(sca_open_scf(nullptr, path("one-more.scf").c_str(), 0, &h, 0), SCA_OK);
  // Rows are numbered from 1: handles[10] was the eleventh file opened, so closing it frees row 11
  // for the new one.
  EXPECT_EQ(sca_entry_of(h)->file_row, 11);
}

TEST_F(Files, ClosingTheLastEditorReReadsTheFileForTheOthers) {
  write_file("r.scf", 0);
  const sca_handle sim = open("r.scf", false, false);
  ASSERT_EQ(sca_read_scf(sim), SCA_OK);
  const sca_handle editor = open("r.scf");
  begin(editor);
  // An edit that is never saved: level 1 in memory against level 0 in the file. The level read
  // later tells which of the two the model holds.
  set_wave(editor, 1, {{1000, 1}});
  end(editor);

  // While the simulator reads, closing the editor leaves the model as it is.
  ASSERT_EQ(sca_begin_read(sim), SCA_OK);
  ASSERT_EQ(sca_close_scf(editor), SCA_OK);
  ASSERT_EQ(sca_end_read(sim), SCA_OK);
  EXPECT_EQ(level_of_a(sim), 1);

  // Now nobody reads when an editor closes, so the file is read again and the unsaved level 1
  // gives way to the saved 0. It does not matter that this editor changed nothing itself.
  const sca_handle second_editor = open("r.scf");
  ASSERT_EQ(sca_close_scf(second_editor), SCA_OK);
  EXPECT_EQ(level_of_a(sim), 0) << "the saved file is back";
  const scf_file_model& m = *sca_model_of(sim);
  // After the re-read the model equals the file, so neither flag may stay set.
  EXPECT_FALSE(m.edited);
  EXPECT_FALSE(m.modified);
}

TEST_F(Files, ClosingTheLastHandleDiscardsUnsavedChanges) {
  write_file("d.scf", 0);
  sca_handle h = open("d.scf");
  ASSERT_EQ(sca_read_scf(h), SCA_OK);
  begin(h);
  set_wave(h, 1, {{1000, 1}});
  end(h);
  ASSERT_EQ(sca_close_scf(h), SCA_OK);
  // No other handle kept the model alive, so opening the path again starts from the file, and the
  // unsaved level 1 is gone.
  h = open("d.scf");
  ASSERT_EQ(sca_read_scf(h), SCA_OK);
  EXPECT_EQ(level_of_a(h), 0);
}

// Asking resets the answer, so each 1 below stands for a change made since the question before.
// Creating a channel or a group and renaming a group raise it; editing a waveform or a group's
// display does not.
TEST_F(Files, TheNumberingCheckAnswersOnceAfterEachChange) {
  const sca_handle h = editing("m.scf", 1000);
  EXPECT_EQ(sca_invalid_mapping(h), 0);
  const std::uint16_t a = channel(h, "a");
  EXPECT_EQ(sca_invalid_mapping(h), 1);
  EXPECT_EQ(sca_invalid_mapping(h), 0);
  ASSERT_EQ(sca_delete_transitions(h, a, 0, 10), SCA_OK);
  EXPECT_EQ(sca_invalid_mapping(h), 0) << "waveforms do not renumber";
  const std::uint16_t g = group(h, "g", {a});
  EXPECT_EQ(sca_invalid_mapping(h), 1);
  ASSERT_EQ(sca_set_group_display(h, g, SCA_HEX), SCA_OK);
  EXPECT_EQ(sca_invalid_mapping(h), 0);
  ASSERT_EQ(sca_rename_group(h, g, "h"), SCA_OK);
  EXPECT_EQ(sca_invalid_mapping(h), 1);
}

TEST_F(Files, ErasingNeedsTheEditLock) {
  const sca_handle h = editing("e.scf", 1000);
  channel(h, "a");
  end(h);
  ASSERT_EQ(sca_begin_read(h), SCA_OK);
  // A read lock is not enough to erase, and the refusal is reported as an error.
  EXPECT_EQ(sca_erase_scf(h), SCA_INTERNAL);
  EXPECT_TRUE(reported(take_errors(), "sca_erase_scf was called without"));
  // The handle may go from reading to editing without ending its read first, as no other handle
  // reads.
  ASSERT_EQ(sca_begin_edit(h), SCA_OK);
  ASSERT_EQ(sca_erase_scf(h), SCA_OK);
  scf_info info{};
  ASSERT_EQ(sca_get_scf_info(h, &info), SCA_OK);
  EXPECT_EQ(info.end_time, 0u);
  EXPECT_EQ(info.node_count, 0);
  // Erasing empties the model but does not mark it as unsaved, while the numbering check does
  // count it as a change.
  EXPECT_FALSE(sca_model_of(h)->modified);
  EXPECT_EQ(sca_invalid_mapping(h), 1);
}

// --- Locks ----------------------------------------------------------------------------------------------

TEST_F(Files, TheLockMatrix) {
  write_file("l.scf", 0);
  sca_handle copy = 0;
  ASSERT_EQ(sca_create_temp_scf(nullptr, path("l.scf").c_str(), &copy), SCA_OK);
  enum Op { READ, END_READ, EDIT, END_EDIT };
  struct Step {
    char who;  // 'a', 'b' or 'c' (the private copy)
    Op op;
    sca_error_code result;
  };
  // The steps run in order on shared state, so none can be moved alone. Both a and b read, which
  // blocks either from editing. When b stops, a may edit although it still reads. During the edit
  // every further lock on the model is refused, even to a itself. Afterwards a reads a second time
  // and has to end both reads before b may edit. The private copy can be read but not edited.
  const Step steps[] = {
      {'a', READ, SCA_OK},        {'b', READ, SCA_OK},     {'a', EDIT, SCA_LOCKED}, {'b', EDIT, SCA_LOCKED},
      {'b', END_READ, SCA_OK},    {'a', EDIT, SCA_OK},     {'b', READ, SCA_LOCKED}, {'a', READ, SCA_LOCKED},
      {'b', EDIT, SCA_LOCKED},    {'a', EDIT, SCA_LOCKED}, {'a', END_EDIT, SCA_OK}, {'a', READ, SCA_OK},
      {'a', END_READ, SCA_OK},    {'a', END_READ, SCA_OK}, {'b', EDIT, SCA_OK},     {'b', END_EDIT, SCA_OK},
      {'c', EDIT, SCA_READ_ONLY}, {'c', READ, SCA_OK},
  };
  const sca_handle a = open("l.scf"), b = open("l.scf");
  for (const Step& s : steps) {
    const sca_handle h = s.who == 'a' ? a : s.who == 'b' ? b : copy;
    SCOPED_TRACE(std::string(1, s.who) + " " + std::to_string(s.op));
    // The question must give the answer that sca_begin_edit gives right after it, and it must take
    // no lock itself, or that call would find the model locked.
    if (s.op == EDIT) {
      EXPECT_EQ(sca_ok_to_begin_edit(h), s.result);
    }
    const sca_error_code rc = s.op == READ       ? sca_begin_read(h)
                              : s.op == END_READ ? sca_end_read(h)
                              : s.op == EDIT     ? sca_begin_edit(h)
                                                 : sca_end_edit(h);
    EXPECT_EQ(rc, s.result);
  }
  EXPECT_EQ(sca_locked_for_read(a), 0);
  // The copy's read from the last step is still held; its lock is separate from that of the model
  // a and b share.
  EXPECT_EQ(sca_locked_for_read(copy), 1);
  EXPECT_TRUE(take_errors().empty());
  // Both reads of a were ended in the steps, so one more end is an error and is reported. The
  // refusals in the steps reported nothing.
  EXPECT_EQ(sca_end_read(a), SCA_INTERNAL) << "a third end of a read held twice";
  EXPECT_EQ(sca_end_edit(a), SCA_INTERNAL);
  EXPECT_EQ(take_errors().size(), 2u);
}

TEST_F(Files, ChangeNotices) {
  HWND mine = test_window(), other = test_window();
  const sca_handle a = open("n.scf", true, true, mine);
  begin(a);
  ASSERT_EQ(sca_set_channel_end_time(a, 1000), SCA_OK);
  const std::uint16_t id = channel(a, "x");
  end(a);
  take_notices(other);
  const sca_handle b = open("n.scf", false, false, other);
  // A second handle in the same window: each change is expected to arrive there twice.
  const sca_handle b2 = open("n.scf", false, false, other);
  open("n.scf", false, false, nullptr);  // no window: no notice
  (void)b;

  // Runs the edits as one session of a, checks that a's own window stays quiet and returns what
  // the other window received. Taking the notices each time keeps one session's from mixing with
  // the next.
  auto session = [&](auto edits) {
    begin(a);
    edits();
    end(a);
    EXPECT_TRUE(take_notices(mine).empty()) << "the editing window is not told";
    return take_notices(other);
  };
  const scf_transition t = sca_transition(100, 1);
  std::vector<scf_change_notice> n =
      session([&] { ASSERT_EQ(sca_insert_transitions(a, &t, 1, id, 200), SCA_OK); });
  ASSERT_EQ(n.size(), 2u) << "two handles of one window get one each";
  EXPECT_EQ(n[0].whole_change, 0);
  // 100 units inserted at 200 change 200 to 300. Only the low word is compared, which is enough
  // for times this small.
  EXPECT_EQ(n[0].changed_from[0], 200);
  EXPECT_EQ(n[0].changed_to[0], 300);
  EXPECT_STREQ(n[0].path, path("n.scf").c_str());

  n = session([&] {
    ASSERT_EQ(sca_insert_transitions(a, &t, 1, id, 200), SCA_OK);
    channel(a, "y");
  });
  ASSERT_EQ(n.size(), 2u);
  // The new channel makes the whole session a whole change, although the insertion alone would
  // give an interval.
  EXPECT_EQ(n[0].whole_change, 1);

  n = session([] {});
  ASSERT_EQ(n.size(), 2u);
  EXPECT_EQ(n[0].whole_change, 0);
  // The interval of a session starts reversed, from the end time down to 0, and edits widen it.
  // Without edits it stays reversed, which is how a receiver can tell that no time range changed.
  EXPECT_EQ(n[0].changed_from[0], 1000 & 0xFFFF) << "an empty session: from the end";
  EXPECT_EQ(n[0].changed_to[0], 0);

  // The session that turns quiet mode on is already silent, and so are the later ones until it is
  // turned off.
  n = session([&] { ASSERT_EQ(sca_set_quiet_mode(a, 1), SCA_OK); });
  EXPECT_TRUE(n.empty()) << "quiet";
  n = session([&] { ASSERT_EQ(sca_insert_transitions(a, &t, 1, id, 0), SCA_OK); });
  EXPECT_TRUE(n.empty());
  // The window missed the edits made while quiet, so it is told to take everything anew.
  n = session([&] { ASSERT_EQ(sca_set_quiet_mode(a, 0), SCA_OK); });
  ASSERT_EQ(n.size(), 2u);
  EXPECT_EQ(n[0].whole_change, 1) << "clearing quiet mode is a whole change";

  begin(a);
  ASSERT_EQ(sca_set_quiet_mode(a, 1), SCA_OK);
  ASSERT_EQ(sca_clear_edited_flag(a), SCA_OK);  // saved: closing re-reads nothing
  // Leaves b as the only handle of the other window, so exactly one notice is expected at the end.
  ASSERT_EQ(sca_close_scf(b2), SCA_OK);
  ASSERT_EQ(sca_close_scf(a), SCA_OK);
  EXPECT_EQ(take_notices(other).size(), 1u) << "closing the editing handle tells the other even when quiet";
  DestroyWindow(mine);
  DestroyWindow(other);
}

// Handles come from the lowest free row; the notices of an edit reach every
// other handle on the model, also one in a row above handles since closed
// and one reopened in a row freed below it.
TEST_F(Files, NoticesReachHandlesInAnyRow) {
  HWND watcher = test_window();
  std::vector<sca_handle> low;
  // Five other files take the lowest handle rows, so that a and high get rows above them and a gap
  // opens when the five are closed.
  for (int k = 0; k < 5; ++k) low.push_back(open("low" + std::to_string(k) + ".scf", false, false));
  const sca_handle a = open("w.scf", true, true);
  begin(a);
  const std::uint16_t id = channel(a, "x");
  end(a);
  const sca_handle high = open("w.scf", false, false, watcher);
  for (sca_handle h : low) ASSERT_EQ(sca_close_scf(h), SCA_OK);
  const sca_handle reused = open("w.scf", false, false, watcher);
  EXPECT_LT(reused, high) << "a freed row below is taken again";
  // Throws away anything already queued, so that the count below belongs to this one session.
  take_notices(watcher);
  begin(a);
  const scf_transition t = sca_transition(100, 1);
  ASSERT_EQ(sca_insert_transitions(a, &t, 1, id, 0), SCA_OK);
  end(a);
  // One is for the handle above the freed rows, the other for the handle that took one of them. A
  // search that stopped at the first free row would miss the upper one.
  EXPECT_EQ(take_notices(watcher).size(), 2u) << "both handles are told";
  DestroyWindow(watcher);
}

// Sessions that end while a window has not read the notice of an earlier
// one fold into that notice, as the window would gather them: one notice
// of the whole change of either and the interval from the earliest start
// to the latest end.  A window holding two handles on the file still gets
// one a handle, a message posted to the window between two sessions keeps
// them apart, and so does another file's notice.
TEST_F(Files, SessionsEndingBeforeTheWindowReadsFoldIntoOneNotice) {
  enum step_kind { SESSION, WHOLE, EMPTY, OTHER_MESSAGE, OTHER_FILE };
  struct step {
    step_kind kind;
    sca_time at = 0;
  };
  struct notice_seen {
    int whole;
    sca_time from, to;
  };
  struct fold_case {
    const char* what;
    bool second_handle;
    std::vector<step> steps;
    std::vector<notice_seen> want;  // the notices of n.scf, in order
  };
  // Each session inserts 100 units at its time, so sessions at 500, 200 and 800 change 500-600,
  // 200-300 and 800-900 and fold into 200-900. A new channel sets the whole flag but adds no time,
  // which is why the second case ends at 200-600. With two handles in the window the two sessions
  // do not fold and give four notices.
  const fold_case cases[] = {
      {"three sessions", false, {{SESSION, 500}, {SESSION, 200}, {SESSION, 800}}, {{0, 200, 900}}},
      {"a whole change among them", false, {{SESSION, 500}, {WHOLE}, {SESSION, 200}}, {{1, 200, 600}}},
      {"an empty session first", false, {{EMPTY}, {SESSION, 300}}, {{0, 300, 400}}},
      {"an empty session last", false, {{SESSION, 300}, {EMPTY}}, {{0, 300, 400}}},
      {"another message between",
       false,
       {{SESSION, 500}, {OTHER_MESSAGE}, {SESSION, 200}},
       {{0, 500, 600}, {0, 200, 300}}},
      {"another file's notice between",
       false,
       {{SESSION, 500}, {OTHER_FILE}, {SESSION, 200}},
       {{0, 500, 600}, {0, 200, 300}}},
      {"two handles in the window",
       true,
       {{SESSION, 500}, {SESSION, 200}},
       {{0, 500, 600}, {0, 500, 600}, {0, 200, 300}, {0, 200, 300}}},
  };
  for (const fold_case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts each case with empty tables, so that models, handles and locks of the case before
    // cannot affect it.
    reset_tables();
    HWND window = test_window();
    const sca_handle a = editing("n.scf", 1000);
    const std::uint16_t id = channel(a, "x");
    end(a);
    const sca_handle o = editing("o.scf", 1000);
    end(o);
    open("n.scf", false, false, window);
    if (c.second_handle) open("n.scf", false, false, window);
    open("o.scf", false, false, window);
    const scf_transition t = sca_transition(100, 1);
    for (const step& s : c.steps) {
      // The other file gets a session without edits: its notice is needed only to come between two
      // notices of n.scf, and it is skipped when the results are gathered.
      const sca_handle h = s.kind == OTHER_FILE ? o : a;
      begin(h);
      if (s.kind == SESSION) ASSERT_EQ(sca_insert_transitions(a, &t, 1, id, s.at), SCA_OK);
      if (s.kind == WHOLE) channel(a, "y");
      end(h);
      // Posted after the session has ended, so it lies in the queue between that session's notice
      // and the next one.
      if (s.kind == OTHER_MESSAGE) PostMessage(window, WM_USER, 0, 0);
    }
    std::vector<notice_seen> seen;
    for (const scf_change_notice& n : take_notices(window)) {
      if (path("n.scf") != n.path) continue;
      const auto time = [](const std::uint16_t* w) {
        // A time is sent as three 16-bit words, lowest first: the words 1, 1, 0 mean 65537.
        return w[0] | (sca_time{w[1]} << 16) | (sca_time{w[2]} << 32);
      };
      seen.push_back({n.whole_change, time(n.changed_from), time(n.changed_to)});
    }
    // Must stop the test on a difference, because the loop below indexes both lists by the same
    // number.
    ASSERT_EQ(seen.size(), c.want.size());
    for (std::size_t k = 0; k < seen.size(); ++k) {
      EXPECT_EQ(seen[k].whole, c.want[k].whole) << k;
      EXPECT_EQ(seen[k].from, c.want[k].from) << k;
      EXPECT_EQ(seen[k].to, c.want[k].to) << k;
    }
    MSG m;
    // Takes the messages that are not notices, such as the WM_USER posted above, out of the queue
    // before the window goes.
    while (PeekMessage(&m, window, 0, 0, PM_REMOVE)) {
    }
    DestroyWindow(window);
  }
}

// A window gathering n.scf's notices has them held: the sessions that end
// meanwhile post nothing, and releasing folds them into the window's
// gathered notice (the whole flag of any, the span of the intervals; an
// empty interval adds none).  Holding is for the file's own path only; a
// window releasing without a notice drops what was held; after a release
// the sessions post again.  A held handle whose file takes another path or
// model first posts what it held, under the old path.
TEST_F(Files, AHoldingWindowTakesItsHeldSessionsWhenItReleases) {
  enum step_kind { SESSION, WHOLE, EMPTY, COPY_AWAY, OVERWRITE };
  struct step {
    step_kind kind;
    sca_time at = 0;
  };
  struct interval {
    int whole;
    sca_time from, to;
  };
  struct hold_case {
    const char* what;
    bool hold_other_path;  // asks for o.scf's path on n.scf's handle
    interval gathered;     // the window's notice when it releases
    bool drop;             // releases without a notice
    std::vector<step> steps;
    interval want;                 // the gathered notice after the release
    std::vector<interval> posted;  // notices of n.scf queued meanwhile
  };
  // The start lies after the end, so this interval covers no time. Folding a session into it must
  // give exactly that session's interval.
  constexpr interval kEmpty{0, 1, 0};
  // With 300-350 gathered, held sessions at 500 and 200 widen it to 200-600 and nothing is posted.
  // In the copied-away case the handle leaves n.scf after the first session: the held 500-600 is
  // posted, and the session at 200 no longer concerns this window. In the overwritten case the
  // held notice comes first, followed by the whole change of the replacement.
  const hold_case cases[] = {
      {"three sessions", false, {0, 300, 350}, false, {{SESSION, 500}, {SESSION, 200}}, {0, 200, 600}, {}},
      {"into an empty notice", false, kEmpty, false, {{SESSION, 500}}, {0, 500, 600}, {}},
      {"a whole change among them",
       false,
       {0, 300, 350},
       false,
       {{WHOLE}, {SESSION, 800}},
       {1, 300, 900},
       {}},
      {"an empty session", false, {0, 300, 350}, false, {{EMPTY}}, {0, 300, 350}, {}},
      {"nothing held", false, kEmpty, false, {}, kEmpty, {}},
      {"another path", true, {0, 300, 350}, false, {{SESSION, 500}}, {0, 300, 350}, {{0, 500, 600}}},
      {"dropped", false, {0, 300, 350}, true, {{SESSION, 500}}, {0, 300, 350}, {}},
      {"the handle's file copied away",
       false,
       kEmpty,
       false,
       {{SESSION, 500}, {COPY_AWAY}, {SESSION, 200}},
       kEmpty,
       {{0, 500, 600}}},
      {"the file overwritten",
       false,
       kEmpty,
       false,
       {{SESSION, 500}, {OVERWRITE}},
       kEmpty,
       {{0, 500, 600}, {1, 0, 0}}},
  };
  const auto time = [](const std::uint16_t* w) {
    return w[0] | (sca_time{w[1]} << 16) | (sca_time{w[2]} << 32);
  };
  // The reverse of `time` above: splits each time into three words, lowest first.
  const auto notice_of = [](const interval& i) {
    scf_change_notice n{};
    n.whole_change = i.whole;
    for (int k = 0; k < 3; ++k) {
      n.changed_from[k] = static_cast<std::uint16_t>(i.from >> (16 * k));
      n.changed_to[k] = static_cast<std::uint16_t>(i.to >> (16 * k));
    }
    return n;
  };
  for (const hold_case& c : cases) {
    SCOPED_TRACE(c.what);
    reset_tables();
    HWND window = test_window();
    const sca_handle a = editing("n.scf", 1000);
    const std::uint16_t id = channel(a, "x");
    end(a);
    const sca_handle o = editing("o.scf", 1000);
    end(o);
    const sca_handle mine = open("n.scf", false, false, window);
    // Holding is granted, with 1, only for the path of the window's own handle. Asked for o.scf,
    // on which this window has no handle, it returns 0 and the sessions on n.scf are posted as
    // usual.
    ASSERT_EQ(sca_hold_notices(window, path(c.hold_other_path ? "o.scf" : "n.scf").c_str()),
              c.hold_other_path ? 0 : 1);
    const scf_transition t = sca_transition(100, 1);
    for (const step& s : c.steps) {
      if (s.kind == COPY_AWAY) {
        // The handle a is still on n.scf, so this copy forks and takes only the window's handle to
        // m.scf.
        ASSERT_EQ(sca_copy_scf(mine, path("m.scf").c_str(), 0), SCA_OK);
        continue;
      }
      if (s.kind == OVERWRITE) {  // once n.scf is saved, o.scf is saved over it
        // The save has to come first: a target with unsaved edits refuses to be overwritten.
        ASSERT_EQ(sca_write_scf(a), SCA_OK);
        ASSERT_EQ(sca_copy_scf(o, path("n.scf").c_str(), 1), SCA_OK);
        continue;
      }
      begin(a);
      if (s.kind == SESSION) ASSERT_EQ(sca_insert_transitions(a, &t, 1, id, s.at), SCA_OK);
      if (s.kind == WHOLE) channel(a, "y");
      end(a);
    }
    std::vector<interval> posted;
    // Taken before the release, so these are exactly the notices posted while the window was
    // holding.
    for (const scf_change_notice& n : take_notices(window))
      if (path("n.scf") == n.path)
        posted.push_back({n.whole_change, time(n.changed_from), time(n.changed_to)});
    ASSERT_EQ(posted.size(), c.posted.size());
    for (std::size_t k = 0; k < posted.size(); ++k) {
      EXPECT_EQ(posted[k].whole, c.posted[k].whole) << k;
      EXPECT_EQ(posted[k].from, c.posted[k].from) << k;
      EXPECT_EQ(posted[k].to, c.posted[k].to) << k;
    }
    scf_change_notice gathered = notice_of(c.gathered);
    sca_release_notices(window, c.drop ? nullptr : &gathered);
    EXPECT_EQ(gathered.whole_change, c.want.whole);
    EXPECT_EQ(time(gathered.changed_from), c.want.from);
    EXPECT_EQ(time(gathered.changed_to), c.want.to);
    // Released, the window is posted the next session again.
    const bool moved = std::any_of(c.steps.begin(), c.steps.end(),
                                   [](const step& s) { return s.kind == COPY_AWAY || s.kind == OVERWRITE; });
    // Left out when the window's handle or the model behind n.scf has changed: after the copy the
    // window no longer follows a's model, and after the overwriting the channel `id` is not in the
    // new one.
    if (!moved) {
      begin(a);
      ASSERT_EQ(sca_insert_transitions(a, &t, 1, id, 0), SCA_OK);
      end(a);
      EXPECT_EQ(take_notices(window).size(), 1u);
    }
    DestroyWindow(window);
  }
}

TEST_F(Files, CheckOutputsModeLivesInMemory) {
  const sca_handle h = editing("c.scf", 1000);
  // Starts at a value that is neither mode, so a call that returns success without setting it
  // would show.
  int mode = 7;
  ASSERT_EQ(sca_get_check_outputs_mode(h, &mode), SCA_OK);
  EXPECT_EQ(mode, 0);
  ASSERT_EQ(sca_set_check_outputs_mode(h, 1), SCA_OK);
  ASSERT_EQ(sca_get_check_outputs_mode(h, &mode), SCA_OK);
  EXPECT_EQ(mode, 1);
  // Changing the mode marks a whole change, so other windows are told to take everything anew and
  // not just an interval.
  EXPECT_TRUE(sca_model_of(h)->whole_change);
  end(h);
  // Without the edit lock the mode cannot be changed. The refusal also reports an error, which is
  // collected next so that it does not stay behind.
  EXPECT_EQ(sca_set_check_outputs_mode(h, 0), SCA_INTERNAL);
  take_errors();
}

}  // namespace
