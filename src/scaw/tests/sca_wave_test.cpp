// Channels and their waveforms: finding a transition, the delete and insert
// edits as a table, page spills walked both ways, repeated patterns, and the
// rules for channel names, ids and group members.
#include <algorithm>
#include <random>
#include <string>

#include "scaw/tests/sca_test_support.h"

namespace {

using namespace sca_test;

class Wave : public Fixture {};

TEST_F(Wave, ANewChannelHoldsItsLevelOverTheFile) {
  const sca_handle h = editing("a.scf", 1000);
  const std::uint16_t id = channel(h, "a", SCA_INPUT, SCA_LEVEL_1);
  EXPECT_EQ(wave_of(h, id), (wave{{1000, 1}}));
  sca_trans_ref ref;
  sca_time start = 7;
  EXPECT_EQ(sca_goto_transition(h, id, 999, &ref, &start), SCA_OK);
  ASSERT_TRUE(ref);
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(sca_goto_transition(h, id, 1000, &ref, &start), SCA_OK);
  EXPECT_FALSE(ref);
  EXPECT_EQ(start, 1000u);
  EXPECT_EQ(sca_goto_transition(h, 99, 10, &ref, &start), SCA_NO_NODE);
}

struct Edit {
  enum { del, ins } op;
  sca_time a, b;  // delete [a, b); insert at a
  wave list = {};
};
struct EditCase {
  const char* what;
  wave before;
  std::vector<Edit> edits;
  wave after;
};

TEST_F(Wave, EditsAsATable) {
  const EditCase cases[] = {
      {"delete inside, then insert the same level: the seams merge back to two transitions",
       {{500, 0}, {500, 1}},
       {{Edit::del, 200, 300}, {Edit::ins, 200, 0, {{100, 0}}}},
       {{500, 0}, {500, 1}}},
      {"a delete from a boundary drops the empty piece",
       {{500, 0}, {500, 1}},
       {{Edit::del, 500, 600}},
       {{500, 0}, {400, 1}}},
      {"a delete from the channel's start", {{500, 0}, {500, 1}}, {{Edit::del, 0, 500}}, {{500, 1}}},
      {"a delete across both transitions merges equal levels",
       {{300, 1}, {400, 0}, {300, 1}},
       {{Edit::del, 200, 800}},
       {{400, 1}}},
      {"a delete at or beyond the channel's end changes nothing",
       {{500, 0}, {400, 1}},
       {{Edit::del, 900, 950}},
       {{500, 0}, {400, 1}}},
      {"a delete to beyond the end cuts the channel",
       {{500, 0}, {500, 1}},
       {{Edit::del, 700, 2000}},
       {{500, 0}, {200, 1}}},
      {"an insert at the channel's end appends",
       {{400, 0}},
       {{Edit::ins, 400, 0, {{100, 1}}}},
       {{400, 0}, {100, 1}}},
      {"an insert past the end pads with X",
       {{400, 0}},
       {{Edit::ins, 450, 0, {{100, 1}}}},
       {{400, 0}, {50, SCA_LEVEL_X}, {100, 1}}},
      {"the padding merges with a trailing X",
       {{400, SCA_LEVEL_X}},
       {{Edit::ins, 450, 0, {{100, SCA_LEVEL_X}}}},
       {{550, SCA_LEVEL_X}}},
      {"an insert inside a transition splits it",
       {{1000, 0}},
       {{Edit::ins, 300, 0, {{100, 1}}}},
       {{300, 0}, {100, 1}, {700, 0}}},
      {"zero-length pieces of a list are dropped",
       {{1000, 0}},
       {{Edit::ins, 300, 0, {{0, 1}, {100, 1}, {0, 0}}}},
       {{300, 0}, {100, 1}, {700, 0}}},
      {"overwrite: delete and insert the same length",
       {{1000, 0}},
       {{Edit::del, 200, 400}, {Edit::ins, 200, 0, {{200, 1}}}},
       {{200, 0}, {200, 1}, {600, 0}}},
  };
  sca_handle h = 0;
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.what);
    reset_tables();
    h = editing("t.scf", 1000);
    const std::uint16_t id = channel(h, "n");
    set_wave(h, id, c.before);
    for (const Edit& e : c.edits) {
      if (e.op == Edit::del) {
        ASSERT_EQ(sca_delete_transitions(h, id, e.a, e.b), SCA_OK);
      } else {
        const std::vector<scf_transition> list = transitions(e.list);
        ASSERT_EQ(sca_insert_transitions(h, list.data(), list.size(), id, e.a), SCA_OK);
      }
    }
    EXPECT_EQ(wave_of(h, id), c.after);
    pages_of(h, id);
  }
}

TEST_F(Wave, ASpillIntoNewPagesIsWalkedBothWaysOnce) {
  const sca_handle h = editing("s.scf", 100000);
  const std::uint16_t id = channel(h, "n");
  wave w;
  for (int i = 0; i < 100; ++i) w.emplace_back(10, i % 2);
  set_wave(h, id, w);
  ASSERT_EQ(pages_of(h, id), std::vector<int>{100});
  wave list;
  for (int i = 0; i < 200; ++i) list.emplace_back(1, 2 + i % 2);  // X and Z alternate
  const std::vector<scf_transition> t = transitions(list);
  ASSERT_EQ(sca_insert_transitions(h, t.data(), t.size(), id, 500), SCA_OK);

  wave expected(w.begin(), w.begin() + 50);
  expected.insert(expected.end(), list.begin(), list.end());
  expected.insert(expected.end(), w.begin() + 50, w.end());
  EXPECT_EQ(wave_of(h, id), expected);
  const std::vector<int> pages = pages_of(h, id);
  EXPECT_GE(pages.size(), 3u);

  // Backwards from the last transition.
  sca_trans_ref ref;
  sca_time start = 0;
  ASSERT_EQ(sca_goto_transition(h, id, 1199, &ref, &start), SCA_OK);
  EXPECT_EQ(start, 1190u);
  wave backwards;
  for (; ref; ref = sca_previous_transition(ref))
    backwards.emplace_back(sca_trans_at(ref).duration(), sca_trans_at(ref).level);
  EXPECT_EQ(wave(backwards.rbegin(), backwards.rend()), expected);
}

// A walk started at any transition names, step by step, what
// sca_next_transition names from there, across pages of every fill, and
// ends null after the channel's last transition; a null walk stays null.
TEST_F(Wave, AWalkStepsThroughWhatTheNextTransitionNames) {
  const struct {
    const char* what;
    int count;      // transitions set as one waveform
    int spill = 0;  // transitions then inserted in its middle, splitting a page
  } cases[] = {
      {"one transition", 1},
      {"one page, full", 126},
      {"a full page and one", 127},
      {"three pages", 300},
      {"pages of uneven fill", 100, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reset_tables();
    const sca_handle h = editing("w.scf", 1000000);
    const std::uint16_t id = channel(h, "n");
    wave w;
    for (int i = 0; i < c.count; ++i) w.emplace_back(10 + i % 3, i % 2);
    set_wave(h, id, w);
    if (c.spill > 0) {
      wave list;
      for (int i = 0; i < c.spill; ++i) list.emplace_back(1, 2 + i % 2);
      const std::vector<scf_transition> t = transitions(list);
      ASSERT_EQ(sca_insert_transitions(h, t.data(), t.size(), id, 500), SCA_OK);
    }
    const wave all = wave_of(h, id);
    sca_time at = 0;
    for (std::size_t from = 0; from < all.size(); at += all[from].first, ++from) {
      SCOPED_TRACE(from);
      sca_trans_ref ref;
      sca_time start = 0;
      ASSERT_EQ(sca_goto_transition(h, id, at, &ref, &start), SCA_OK);
      ASSERT_EQ(start, at);
      sca_trans_walk walk(ref);
      std::size_t steps = 0;
      for (; ref; ref = sca_next_transition(ref), ++steps) {
        ASSERT_TRUE(walk);
        ASSERT_EQ(&*walk, &sca_trans_at(ref));
        EXPECT_EQ(walk.next(), static_cast<bool>(sca_next_transition(ref)));
      }
      EXPECT_FALSE(walk);
      EXPECT_EQ(steps, all.size() - from);
      EXPECT_FALSE(walk.next());
      EXPECT_FALSE(walk);
    }
  }
  sca_trans_walk none;
  EXPECT_FALSE(none);
  EXPECT_FALSE(none.next());
  EXPECT_FALSE(sca_trans_walk(sca_trans_ref{}));
}

// Where every time of a channel lies, stepped through from its start.
std::vector<std::pair<sca_time, int>> starts_of(const wave& w) {
  std::vector<std::pair<sca_time, int>> starts;
  sca_time t = 0;
  for (const auto& [duration, level] : w) {
    starts.emplace_back(t, level);
    t += duration;
  }
  return starts;
}

// Transitions a run adds a few at a time, each chunk where the last ended,
// fill each page before the next is taken; the waveform is the chunks in
// order, then what the channel held after them.
TEST_F(Wave, PagesFillBeforeTheNextIsTaken) {
  const struct {
    const char* what;
    int chunk, chunks;
    std::vector<int> pages;
  } cases[] = {
      {"chunks of a few", 50, 6, {126, 126, 49}},
      {"a chunk that fills the page with the run after it", 125, 1, {126}},
      {"a chunk one more", 126, 1, {126, 1}},
      {"chunks longer than a page", 300, 2, {126, 126, 126, 126, 97}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reset_tables();
    constexpr sca_time kEnd = 1000000;
    const sca_handle h = editing("f.scf", kEnd);
    const std::uint16_t id = channel(h, "n", SCA_OUTPUT, SCA_LEVEL_X);
    wave expected;
    sca_time at = 0;
    for (int k = 0; k < c.chunks; ++k) {
      wave list;
      for (int i = 0; i < c.chunk; ++i) list.emplace_back(10, (k * c.chunk + i) % 2);
      const std::vector<scf_transition> t = transitions(list);
      ASSERT_EQ(sca_insert_transitions(h, t.data(), t.size(), id, at), SCA_OK);
      expected.insert(expected.end(), list.begin(), list.end());
      at += 10 * static_cast<sca_time>(c.chunk);
    }
    expected.emplace_back(kEnd, SCA_LEVEL_X);
    EXPECT_EQ(wave_of(h, id), expected);
    EXPECT_EQ(pages_of(h, id), c.pages);
  }
}

TEST_F(Wave, EveryTimeIsFoundInItsTransitionWhateverTheOrderOfTheLookUps) {
  // Several pages of uneven transitions (1 to 7 units), looked up going
  // forward, going backward, jumping about, and again after an edit.
  const sca_handle h = editing("f.scf", 4000);
  const std::uint16_t id = channel(h, "n");
  wave w;
  sca_time end = 0;
  for (int i = 0; end + 7 < 4000; ++i) {
    w.emplace_back(1 + (i * 5) % 7, i % 2);
    end += w.back().first;
  }
  const int last = w.back().second;
  w.emplace_back(4000 - end, 1 - last);
  set_wave(h, id, w);
  ASSERT_GE(pages_of(h, id).size(), 5u);
  const auto check = [&](const wave& expected, const std::vector<sca_time>& times, const char* order) {
    const auto starts = starts_of(expected);
    for (const sca_time t : times) {
      sca_trans_ref ref;
      sca_time start = 0;
      ASSERT_EQ(sca_goto_transition(h, id, t, &ref, &start), SCA_OK);
      ASSERT_TRUE(ref) << order << " " << t;
      const auto at = std::upper_bound(starts.begin(), starts.end(), std::make_pair(t, 99)) - 1;
      ASSERT_EQ(start, at->first) << order << " " << t;
      ASSERT_EQ(sca_trans_at(ref).level, at->second) << order << " " << t;
    }
  };
  std::vector<sca_time> forward(4000);
  for (sca_time t = 0; t < 4000; ++t) forward[t] = t;
  const std::vector<sca_time> backward(forward.rbegin(), forward.rend());
  std::vector<sca_time> jumps;
  for (sca_time k = 0; k < 4000; ++k) jumps.push_back((k * 2654435761u) % 4000);
  check(w, forward, "forward");
  check(w, backward, "backward");
  check(w, jumps, "jumps");
  // An edit replaces pages: the look-ups find the new ones.
  const std::vector<scf_transition> run = transitions(wave{{300, 3}});
  ASSERT_EQ(sca_delete_transitions(h, id, 1000, 1300), SCA_OK);
  ASSERT_EQ(sca_insert_transitions(h, run.data(), run.size(), id, 1000), SCA_OK);
  const wave edited = wave_of(h, id);
  check(edited, forward, "forward after the edit");
  check(edited, jumps, "jumps after the edit");
  // The first look-up after each edit, at times near where the edit began
  // and further on (past the pages walked from there), and before it.
  for (const sca_time offset : {0, 1, 40, 150, 600, 2500}) {
    for (const sca_time edit_at : {700, 2000}) {
      ASSERT_EQ(sca_delete_transitions(h, id, edit_at, edit_at + 10), SCA_OK);
      const std::vector<scf_transition> some = transitions(wave{{10, static_cast<int>(offset % 2)}});
      ASSERT_EQ(sca_insert_transitions(h, some.data(), some.size(), id, edit_at), SCA_OK);
      const wave now = wave_of(h, id);
      ASSERT_EQ(sca_delete_transitions(h, id, edit_at + 1, edit_at + 2), SCA_OK);
      const std::vector<scf_transition> one = transitions(wave{{1, static_cast<int>(offset % 2)}});
      ASSERT_EQ(sca_insert_transitions(h, one.data(), one.size(), id, edit_at + 1), SCA_OK);
      check(now, {std::min<sca_time>(edit_at + offset, 3999)}, "after an edit");
      check(now, {edit_at > offset ? edit_at - offset : 0}, "before an edit");
    }
  }
}

// Channels long enough to be laid on huge pages (inserted whole, or read
// whole from a file), looked up as a display walks them: a column at a
// time, at several widths of column, after a jump back, and one by one at
// the ends.  Each time is found in its own transition and the pages hold
// the waveform as it was given.
TEST_F(Wave, LongChannelsAreFoundWhereverAWalkLooksThemUp) {
  const std::size_t runs = sca_large_run_transitions + 3 * SCA_PAGE_TRANSITIONS + 7;
  wave w;
  sca_time length = 0;
  for (std::size_t i = 0; i < runs; ++i) {
    w.emplace_back(1 + static_cast<sca_time>((i * 7) % 5), static_cast<int>(i % 2));
    length += w.back().first;
  }
  const auto starts = starts_of(w);
  struct Case {
    const char* what;
    bool read_back;  // the channel as a file reads it, not as the insert left it
  };
  for (const Case c : {Case{"inserted whole", false}, Case{"read from its file", true}}) {
    SCOPED_TRACE(c.what);
    const std::string name = std::string("long") + (c.read_back ? "r" : "i") + ".scf";
    sca_handle h = editing(name, length);
    std::uint16_t id = channel(h, "n");
    set_wave(h, id, w);
    if (c.read_back) {
      end(h);
      ASSERT_EQ(sca_write_scf(h), SCA_OK);
      ASSERT_EQ(sca_close_scf(h), SCA_OK);
      h = open(name);
      ASSERT_EQ(sca_read_scf(h), SCA_OK);
      begin(h);
    }
    ASSERT_EQ(wave_of(h, id), w);
    EXPECT_EQ(pages_of(h, id).size(), (runs + SCA_PAGE_TRANSITIONS - 1) / SCA_PAGE_TRANSITIONS);
    const auto check = [&](sca_time t) {
      sca_trans_ref ref;
      sca_time start = 0;
      ASSERT_EQ(sca_goto_transition(h, id, t, &ref, &start), SCA_OK);
      ASSERT_TRUE(ref) << t;
      const auto at = std::upper_bound(starts.begin(), starts.end(), std::make_pair(t, 99)) - 1;
      ASSERT_EQ(start, at->first) << t;
      ASSERT_EQ(sca_trans_at(ref).level, at->second) << t;
    };
    for (const sca_time column : {sca_time{1}, sca_time{97}, sca_time{3000}, length / 3}) {
      SCOPED_TRACE(column);
      for (sca_time t = 0; t < length; t += column) check(t);
      for (sca_time t = length / 2; t < length; t += column) check(t);  // after a jump back
    }
    for (sca_time t = length - 40; t < length; ++t) check(t);
    end(h);
    ASSERT_EQ(sca_close_scf(h), SCA_OK);
  }
}

TEST_F(Wave, APagesFirstLookUpFindsWhatItsMarksFind) {
  // Pages without marks yet (as an edit leaves them) looked up first at
  // every time, in either half of a page, at page ends and past the last
  // transition's start; transitions of no length among them are passed
  // over.  Then again with the marks the first look-ups made.
  const sca_handle h = editing("f.scf", 1500);
  const std::uint16_t id = channel(h, "n");
  for (const bool zeros : {false, true}) {
    wave w;
    sca_time end = 0;
    for (int i = 0; end + 7 < 1500; ++i) {
      const sca_time d = static_cast<sca_time>((i * 5) % 7) + (zeros ? 0 : 1);
      w.emplace_back(d, i % 4);
      end += d;
    }
    w.emplace_back(1500 - end, 3);
    set_wave(h, id, w);
    ASSERT_GE(pages_of(h, id).size(), 3u);
    const wave stored = wave_of(h, id);
    std::vector<std::pair<sca_time, int>> starts;
    sca_time at = 0;
    for (const auto& [d, level] : stored) {
      if (d > 0) starts.emplace_back(at, level);
      at += d;
    }
    scf_node& node = *sca_node_at(*sca_model_of(h), id);
    for (const bool marked : {false, true})
      for (sca_time t = 0; t < 1500; ++t) {
        const auto found_at = std::upper_bound(starts.begin(), starts.end(), std::make_pair(t, 99)) - 1;
        if (!marked) {
          // A look-up of the library's own (as an edit makes) walks an
          // unmarked page without making its marks; the caller's look-up
          // below makes them.
          for (scf_trans_page* p = node.first_page; p != nullptr; p = p->next) p->marks_made = 0;
          ASSERT_EQ(sca_level_at(*sca_model_of(h), node, t), found_at->second) << zeros << " " << t;
          for (scf_trans_page* p = node.first_page; p != nullptr; p = p->next) p->marks_made = 0;
        }
        sca_trans_ref ref;
        sca_time start = 0;
        ASSERT_EQ(sca_goto_transition(h, id, t, &ref, &start), SCA_OK);
        ASSERT_TRUE(ref) << t;
        const auto found = std::upper_bound(starts.begin(), starts.end(), std::make_pair(t, 99)) - 1;
        ASSERT_EQ(start, found->first) << zeros << marked << " " << t;
        ASSERT_EQ(sca_trans_at(ref).level, found->second) << zeros << marked << " " << t;
        ASSERT_GT(sca_trans_at(ref).duration(), 0u) << zeros << marked << " " << t;
      }
  }
}

TEST_F(Wave, ACopyOfAnIntervalHoldsItsRunsCutToItAcrossPages) {
  // Several pages of uneven runs (1 to 7 units); each interval's copy is
  // checked against the same cut made on the list of runs.
  const sca_handle h = editing("c.scf", 4000);
  const std::uint16_t id = channel(h, "n");
  wave w;
  sca_time end = 0;
  for (int i = 0; end + 7 < 3000; ++i) {
    w.emplace_back(1 + (i * 5) % 7, i % 3);
    end += w.back().first;
  }
  w.emplace_back(3000 - end, 3);
  set_wave(h, id, w);
  ASSERT_GE(pages_of(h, id).size(), 5u);
  // The channel ends at 3000 (it was given 3000 units of the file's 4000).
  const sca_time channel_end = 3000;
  ASSERT_EQ(wave_of(h, id), w);
  const auto cut = [&](sca_time from, sca_time to) {
    wave out;
    sca_time t = 0;
    for (const auto& [duration, level] : w) {
      const sca_time a = std::max(t, from), b = std::min(t + duration, to);
      if (a < b) out.emplace_back(b - a, level);
      t += duration;
      if (t >= to) break;
    }
    return out;
  };
  const auto starts = starts_of(w);
  const struct {
    const char* what;
    sca_time from, to;
  } cases[] = {
      {"inside one run", starts[10].first, starts[10].first + 1},
      {"from inside a run to inside another", starts[3].first + 1, starts[200].first + 1},
      {"from a run's start to another's end", starts[5].first, starts[400].first},
      {"the whole channel", 0, channel_end},
      {"to beyond the channel's end", 2500, 3900},
      {"from beyond the channel's end", 3100, 3900},
      {"an empty interval", 1200, 1200},
  };
  for (const auto& c : cases) {
    std::vector<scf_transition> runs = transitions(wave{{5, 1}});  // appended to
    sca_time copied = 99;
    ASSERT_EQ(sca_copy_runs(h, id, c.from, c.to, &runs, &copied), SCA_OK) << c.what;
    wave got;
    for (const scf_transition& t : runs) got.emplace_back(t.duration(), t.level);
    wave want{{5, 1}};
    const wave part = cut(c.from, c.to);
    want.insert(want.end(), part.begin(), part.end());
    EXPECT_EQ(got, want) << c.what;
    const sca_time reach = std::min(c.to, channel_end);
    EXPECT_EQ(copied, reach > c.from ? reach - c.from : 0) << c.what;
  }
  std::vector<scf_transition> runs;
  EXPECT_EQ(sca_copy_runs(h, 99, 0, 10, &runs), SCA_NO_NODE);
  EXPECT_TRUE(runs.empty());
}

// The exchange of two levels against what it stands for: copying the
// interval's runs, exchanging their levels (X to the interval's end where the
// channel ends inside it), deleting the interval and inserting the copy.
void exchange_by_delete_and_insert(sca_handle h, std::uint16_t id, sca_time from, sca_time to) {
  std::vector<scf_transition> runs;
  sca_time covered = 0;
  ASSERT_EQ(sca_copy_runs(h, id, from, to, &runs, &covered), SCA_OK);
  for (scf_transition& t : runs)
    if (t.level == SCA_LEVEL_0 || t.level == SCA_LEVEL_1) t.level = static_cast<std::int16_t>(1 - t.level);
  if (!runs.empty() && covered < to - from) runs.push_back(sca_transition(to - from - covered, SCA_LEVEL_X));
  ASSERT_EQ(sca_delete_transitions(h, id, from, to), SCA_OK);
  if (!runs.empty()) {
    ASSERT_EQ(sca_insert_transitions(h, runs.data(), runs.size(), id, from), SCA_OK);
  }
}

TEST_F(Wave, ExchangingTwoLevelsLeavesWhatDeletingAndInsertingTheExchangedRunsLeave) {
  // Each case on two channels of the same waveform: one exchanged in one
  // edit, the other by delete and insert; then the session undone and redone.
  struct Case {
    const char* what;
    wave before;
    sca_time channel_end;  // the channel cut there (the file ends at 1000)
    sca_time from, to;
    wave after;
  };
  const Case cases[] = {
      {"inside one run", {{1000, 0}}, 1000, 200, 300, {{200, 0}, {100, 1}, {700, 0}}},
      {"the seams merge on both sides", {{100, 1}, {100, 0}, {800, 1}}, 1000, 100, 200, {{1000, 1}}},
      {"from inside a run to inside another",
       {{100, 0}, {100, 1}, {100, SCA_LEVEL_X}, {700, SCA_LEVEL_Z}},
       1000, 50, 350, {{50, 0}, {50, 1}, {100, 0}, {100, SCA_LEVEL_X}, {700, SCA_LEVEL_Z}}},
      {"equal neighbours inside the interval stay apart",
       {{100, 0}, {100, 0}, {100, 1}, {700, 1}},
       1000, 0, 300, {{100, 1}, {100, 1}, {100, 0}, {700, 1}}},
      {"the channel ends inside the interval: X to its end",
       {{600, 0}, {400, 1}}, 700, 500, 900, {{500, 0}, {100, 1}, {100, 0}, {200, SCA_LEVEL_X}}},
      {"a trailing X stays apart from the X after it",
       {{600, 0}, {400, SCA_LEVEL_X}}, 700, 0, 1000, {{600, 1}, {100, SCA_LEVEL_X}, {300, SCA_LEVEL_X}}},
      {"the interval from the channel's end: nothing", {{1000, 1}}, 600, 600, 900, {{600, 1}}},
      {"to at the channel's end: the seam merges", {{300, 0}, {700, 1}}, 1000, 300, 1000, {{1000, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset_tables();
    const sca_handle h = editing("x.scf", 1000);
    const std::uint16_t one = channel(h, "one"), two = channel(h, "two");
    for (const std::uint16_t id : {one, two}) {
      set_wave(h, id, c.before);
      if (c.channel_end < 1000) {
        ASSERT_EQ(sca_delete_transitions(h, id, c.channel_end, 1000), SCA_OK);
      }
    }
    const wave before = wave_of(h, one);
    end(h);
    begin(h);
    ASSERT_EQ(sca_exchange_levels(h, one, c.from, c.to, SCA_LEVEL_0, SCA_LEVEL_1), SCA_OK);
    exchange_by_delete_and_insert(h, two, c.from, c.to);
    EXPECT_EQ(wave_of(h, one), c.after);
    EXPECT_EQ(wave_of(h, two), c.after);
    pages_of(h, one);
    end(h);
    if (before == c.after) continue;  // no edit to undo
    ASSERT_EQ(sca_undo_last_edit(h), SCA_OK);
    ASSERT_EQ(sca_begin_read(h), SCA_OK);
    EXPECT_EQ(wave_of(h, one), before);
    EXPECT_EQ(wave_of(h, two), before);
    pages_of(h, one);
    ASSERT_EQ(sca_redo_last_edit(h), SCA_OK);
    EXPECT_EQ(wave_of(h, one), c.after);
    EXPECT_EQ(wave_of(h, two), c.after);
    pages_of(h, one);
    ASSERT_EQ(sca_end_read(h), SCA_OK);
  }
}

TEST_F(Wave, ExchangesOverManyPagesMatchDeleteAndInsertStepByStep) {
  // 3,000 runs of 1 to 40 units and all four levels, equal neighbours
  // included, over many pages; 300 seeded intervals (inside a run, across
  // pages, past the channel's end, from beyond it) exchanged in turn on one
  // channel and by delete and insert on the other, compared after each step
  // with the pages' links and totals; the whole session then undone.
  const sca_handle h = editing("m.scf", 200000);
  const std::uint16_t one = channel(h, "one"), two = channel(h, "two");
  std::mt19937 rng(113);
  wave w;
  sca_time length = 0;
  for (int i = 0; i < 3000; ++i) {
    w.emplace_back(1 + rng() % 40, static_cast<int>(rng() % 4));
    length += w.back().first;
  }
  set_wave(h, one, w);
  set_wave(h, two, w);
  end(h);
  begin(h);
  for (int step = 0; step < 300; ++step) {
    const sca_time end_now = sca_node_end(*sca_model_of(h), *sca_node_at(*sca_model_of(h), one));
    const sca_time from = rng() % (end_now + 50);
    const sca_time span = step % 3 == 0 ? 1 + rng() % 30 : 1 + rng() % 4000;
    const sca_time to = std::min<sca_time>(from + span, 200000);
    SCOPED_TRACE(std::to_string(step) + ": " + std::to_string(from) + " to " + std::to_string(to));
    ASSERT_EQ(sca_exchange_levels(h, one, from, to, SCA_LEVEL_0, SCA_LEVEL_1), SCA_OK);
    exchange_by_delete_and_insert(h, two, from, to);
    ASSERT_EQ(wave_of(h, one), wave_of(h, two));
    pages_of(h, one);
  }
  EXPECT_GT(wave_of(h, one).size(), 2000u);
  end(h);
  ASSERT_EQ(sca_undo_last_edit(h), SCA_OK);
  ASSERT_EQ(sca_begin_read(h), SCA_OK);
  EXPECT_EQ(wave_of(h, one), w);
  EXPECT_EQ(wave_of(h, two), w);
  EXPECT_EQ(length, sca_node_end(*sca_model_of(h), *sca_node_at(*sca_model_of(h), one)));
  pages_of(h, one);
}

TEST_F(Wave, EditsWithoutUndoLeaveTheTransitionsAndPagesThatEditsWithUndoLeave) {
  // The same 800 seeded edits on a channel of a session with undo (each
  // edit built from a copy of the pages it touches) and on one of a
  // session without (an edit inside a page after part of it done in
  // place): inserts of 0 to 300 runs (all four levels, equal neighbours,
  // zero lengths) at a seam, inside a run, at and past the channel's end;
  // deletes inside a page, across pages and past the end; and the
  // simulator's write-back (a delete, then an insert at its start).  After
  // each edit both hold the same waveform in pages of the same counts,
  // links and totals.
  const sca_handle with = editing("u.scf", 100000000);
  const sca_handle without = editing("n.scf", 100000000, false);
  const std::uint16_t a = channel(with, "a", SCA_OUTPUT, SCA_LEVEL_X);
  const std::uint16_t b = channel(without, "b", SCA_OUTPUT, SCA_LEVEL_X);
  // Channels shorter than the file, so that inserts reach past their end.
  set_wave(with, a, {{500, SCA_LEVEL_X}});
  set_wave(without, b, {{500, SCA_LEVEL_X}});
  std::mt19937 rng(148);
  const auto runs = [&](std::size_t most) {
    wave w;
    for (std::size_t n = rng() % (most + 1); n > 0; --n)
      w.emplace_back(rng() % 8 == 0 ? 0 : 1 + rng() % 20, rng() % 4);
    return w;
  };
  const auto both = [&](const auto& edit) { return edit(with, a) == SCA_OK && edit(without, b) == SCA_OK; };
  sca_time written = 0;  // the write-back's time
  for (int step = 0; step < 800; ++step) {
    const wave before = wave_of(without, b);
    sca_time end_now = 0, seam = 0;
    const std::size_t seam_index = rng() % (before.size() + 1);
    for (std::size_t i = 0; i < before.size(); ++i) {
      if (i == seam_index) seam = end_now;
      end_now += before[i].first;
    }
    const int kind = static_cast<int>(rng() % 5);
    const wave list = runs(kind == 0 ? 300 : 100);
    sca_time length = 0;
    for (const auto& [d, level] : list) length += d;
    const sca_time at = kind == 1 ? seam : kind == 2 || kind == 4 ? rng() % (end_now + 50) : written;
    SCOPED_TRACE(std::to_string(step) + ": kind " + std::to_string(kind) + " at " + std::to_string(at));
    if (kind >= 3 && length > 0)
      ASSERT_TRUE(both(
          [&](sca_handle h, std::uint16_t id) { return sca_delete_transitions(h, id, at, at + length); }));
    if (kind == 3) written = at + length;
    const std::vector<scf_transition> t = transitions(list);
    if (kind != 4)
      ASSERT_TRUE(both([&](sca_handle h, std::uint16_t id) {
        return sca_insert_transitions(h, t.data(), t.size(), id, at);
      }));
    ASSERT_EQ(wave_of(with, a), wave_of(without, b));
    ASSERT_EQ(pages_of(with, a), pages_of(without, b));
  }
  EXPECT_GT(pages_of(without, b).size(), 20u);
}

TEST_F(Wave, AnExchangeRefusesWhatDeleteAndInsertRefuse) {
  const sca_handle h = editing("e.scf", 1000);
  const std::uint16_t id = channel(h, "n");
  EXPECT_EQ(sca_exchange_levels(h, 99, 0, 10, SCA_LEVEL_0, SCA_LEVEL_1), SCA_NO_NODE);
  EXPECT_EQ(sca_exchange_levels(h, id, 10, 10, SCA_LEVEL_0, SCA_LEVEL_1), SCA_BAD_INTERVAL);
  // A start past the file's end is refused before the row is touched: the
  // waveform stays whole rather than losing the runs a delete would take.
  EXPECT_EQ(sca_exchange_levels(h, id, 2000, 2010, SCA_LEVEL_0, SCA_LEVEL_1), SCA_BAD_TIME);
  EXPECT_EQ(wave_of(h, id), (wave{{1000, 0}}));
  end(h);
  EXPECT_NE(sca_exchange_levels(h, id, 0, 10, SCA_LEVEL_0, SCA_LEVEL_1), SCA_OK) << "without the edit lock";
  take_errors();
}

// A pattern of one transition repeated makes the channel that inserting
// each repeat after the one before makes: it joins the runs around it as
// the single repeats would.
TEST_F(Wave, AOneTransitionPatternRepeatedIsTheRepeatsInsertedOneByOne) {
  struct RepeatCase {
    const char* what;
    wave before;
    sca_time at;
    wave pattern;
    std::size_t repeat;
    wave after;
  };
  const sca_time x = SCA_LEVEL_X;
  const RepeatCase cases[] = {
      {"inside a run of the same level: one run", {{1000, 0}}, 300, {{10, 0}}, 50, {{1500, 0}}},
      {"inside a run of another level: split around it", {{1000, 0}}, 300, {{10, 1}}, 50,
       {{300, 0}, {500, 1}, {700, 0}}},
      {"at a seam, joining the run after it", {{300, 0}, {700, 1}}, 300, {{10, 1}}, 4, {{300, 0}, {740, 1}}},
      {"at the channel's end", {{400, 0}}, 400, {{100, x}}, 5, {{400, 0}, {500, x}}},
      {"past the end, joining the X padding", {{400, x}}, 450, {{100, x}}, 3, {{750, x}}},
      {"zero-length pieces dropped first", {{100, 0}}, 0, {{0, 1}, {10, 1}, {0, 0}}, 7, {{70, 1}, {100, 0}}},
      {"enough repeats for several pages of single inserts", {{10, 1}}, 10, {{1, 0}}, 400, {{10, 1}, {400, 0}}},
  };
  for (const RepeatCase& c : cases) {
    SCOPED_TRACE(c.what);
    reset_tables();
    const sca_handle h = editing("p.scf", 1000);
    const std::uint16_t repeated = channel(h, "repeated"), single = channel(h, "single");
    set_wave(h, repeated, c.before);
    set_wave(h, single, c.before);
    const std::vector<scf_transition> list = transitions(c.pattern);
    ASSERT_EQ(sca_insert_repeated_pattern(h, list.data(), list.size(), repeated, c.at, c.repeat), SCA_OK);
    sca_time pass = 0;
    for (const scf_transition& t : list) pass += t.duration();
    for (std::size_t r = 0; r < c.repeat; ++r)
      ASSERT_EQ(sca_insert_transitions(h, list.data(), list.size(), single, c.at + r * pass), SCA_OK);
    EXPECT_EQ(wave_of(h, repeated), c.after);
    EXPECT_EQ(wave_of(h, single), c.after);
    pages_of(h, repeated);
  }
}

TEST_F(Wave, ARepeatedPatternWidensTheNoticeByOnePass) {
  HWND other = test_window();
  const sca_handle h = editing("r.scf", 1000);
  const std::uint16_t id = channel(h, "n");
  end(h);
  open("r.scf", false, false, other);
  begin(h);
  const std::vector<scf_transition> pattern = transitions({{5, 0}, {5, 1}});
  ASSERT_EQ(sca_insert_repeated_pattern(h, pattern.data(), pattern.size(), id, 0, 100), SCA_OK);
  EXPECT_EQ(sca_insert_repeated_pattern(h, pattern.data(), 0, id, 0, 5), SCA_OK);
  EXPECT_EQ(sca_insert_repeated_pattern(h, pattern.data(), 2, id, 0, 0), SCA_OK);
  EXPECT_EQ(sca_node_at(*sca_model_of(h), id)->transition_count, 201u);
  end(h);
  const std::vector<scf_change_notice> notices = take_notices(other);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].whole_change, 0);
  EXPECT_EQ(notices[0].changed_from[0], 0);
  EXPECT_EQ(notices[0].changed_to[0], 10);
  DestroyWindow(other);
}

TEST_F(Wave, ChannelNamesIdsAndGroupMembers) {
  const sca_handle h = editing("n.scf", 1000);
  const std::uint16_t a = channel(h, "data");
  scf_node_info info{};
  std::strcpy(info.name, " DATA ");
  info.iob_type = SCA_INPUT;
  std::uint16_t id = 0;
  EXPECT_EQ(sca_create_node(h, &info, 0, &id), SCA_NODE_EXISTS) << "case and surrounding blanks are ignored";
  std::strcpy(info.name, "d*");
  EXPECT_EQ(sca_create_node(h, &info, 0, &id), SCA_NODE_EXISTS) << "a pattern collides with what it matches";
  info.iob_type = SCA_NO_IOB;
  EXPECT_EQ(sca_create_node(h, &info, 0, &id), SCA_NODE_EXISTS) << "type 0 collides with any type";
  std::strcpy(info.name, "data");
  info.iob_type = SCA_OUTPUT;
  EXPECT_EQ(sca_create_node(h, &info, 0, &id), SCA_OK) << "another I/O type";
  info.secondary_count = 4;
  std::strcpy(info.name, "more");
  EXPECT_EQ(sca_create_node(h, &info, 0, &id), SCA_TOO_MANY_SECONDARY);

  const std::uint16_t c = channel(h, "clk");
  std::strcpy(info.name, "data");
  info.iob_type = SCA_INPUT;
  info.secondary_count = 0;
  EXPECT_EQ(sca_change_node(h, c, &info), SCA_NODE_EXISTS) << "a lower id holds the name";
  std::strcpy(info.name, "clock");
  EXPECT_EQ(sca_change_node(h, c, &info), SCA_OK);
  scf_node_info read{};
  ASSERT_EQ(sca_get_node_info(h, c, &read), SCA_OK);
  EXPECT_STREQ(read.name, "clock");
  EXPECT_EQ(read.secondary_count, 3);
  EXPECT_EQ(wave_of(h, c), (wave{{1000, 0}})) << "the waveform stays";

  std::uint16_t found = 0;
  int any = 0;
  ASSERT_EQ(sca_find_node(h, "*", SCA_INPUT, 0, &found, &any), SCA_OK);
  EXPECT_EQ(found, a);
  ASSERT_EQ(sca_find_node(h, "*", SCA_INPUT, found, &found, &any), SCA_OK);
  EXPECT_EQ(found, c);
  ASSERT_EQ(sca_find_node(h, "*", SCA_INPUT, found, &found, &any), SCA_OK);
  EXPECT_EQ(any, 0);

  const std::uint16_t g = group(h, "bus", {a, c});
  EXPECT_EQ(sca_delete_node(h, a), SCA_NODE_IN_GROUP);
  ASSERT_EQ(sca_delete_group(h, g), SCA_OK);
  ASSERT_EQ(sca_delete_node(h, a), SCA_OK);
  EXPECT_EQ(channel(h, "new"), a) << "the id is used again";
  EXPECT_EQ(sca_delete_node(h, 500), SCA_NO_NODE);
}

TEST_F(Wave, ArgumentsOutsideTheFileAndMissingLocks) {
  const sca_handle h = editing("e.scf", 1000);
  const std::uint16_t id = channel(h, "n");
  const scf_transition t = sca_transition(10, 1);
  EXPECT_EQ(sca_delete_transitions(h, id, 300, 300), SCA_BAD_INTERVAL);
  EXPECT_EQ(sca_delete_transitions(h, id, 300, 200), SCA_BAD_INTERVAL);
  EXPECT_EQ(sca_insert_transitions(h, &t, 1, id, 1001), SCA_BAD_TIME);
  EXPECT_EQ(sca_insert_transitions(h, &t, 1, 77, 0), SCA_NO_NODE);
  EXPECT_TRUE(take_errors().empty());
  end(h);
  EXPECT_EQ(sca_insert_transitions(h, &t, 1, id, 0), SCA_INTERNAL);
  sca_trans_ref ref;
  sca_time start = 0;
  EXPECT_EQ(sca_goto_transition(h, id, 0, &ref, &start), SCA_INTERNAL);
  const std::vector<std::string> errors = take_errors();
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_TRUE(reported(errors, "sca_insert_transitions was called without the read or edit lock"));
  EXPECT_EQ(sca_begin_read(4000), SCA_INTERNAL);
  EXPECT_TRUE(reported(take_errors(), "not open"));
}

TEST_F(Wave, ShorteningAndLengtheningTheFile) {
  const sca_handle h = editing("end.scf", 1000);
  const std::uint16_t a = channel(h, "a");
  const std::uint16_t b = channel(h, "b");
  set_wave(h, a, {{600, 0}, {400, 1}});
  ASSERT_EQ(sca_delete_transitions(h, b, 800, 1000), SCA_OK);  // b ends early
  EXPECT_EQ(sca_set_channel_end_time(h, 0), SCA_BAD_TIME);
  ASSERT_EQ(sca_set_channel_end_time(h, 700), SCA_OK);
  EXPECT_EQ(wave_of(h, a), (wave{{600, 0}, {100, 1}}));
  EXPECT_EQ(wave_of(h, b), (wave{{700, 0}}));
  ASSERT_EQ(sca_delete_transitions(h, b, 500, 700), SCA_OK);
  ASSERT_EQ(sca_set_channel_end_time(h, 900), SCA_OK);
  EXPECT_EQ(wave_of(h, a), (wave{{600, 0}, {300, 1}})) << "the last level goes on";
  EXPECT_EQ(wave_of(h, b), (wave{{500, 0}, {400, SCA_LEVEL_X}})) << "nothing before the old end: X";
  ASSERT_EQ(sca_set_channel_end_time_no_ext(h, 1200), SCA_OK);
  EXPECT_EQ(wave_of(h, a), (wave{{600, 0}, {300, 1}}));
  scf_info info{};
  ASSERT_EQ(sca_get_scf_info(h, &info), SCA_OK);
  EXPECT_EQ(info.end_time, 1200u);
}

}  // namespace

namespace {

// A page given back and taken again (from the free list, in the optimised
// build) starts as a new one: no transitions, no look-up marks, no
// neighbours, the sentinels in place, wherever its last use left them.
TEST(WavePages, APageTakenAgainStartsEmpty) {
  std::vector<scf_trans_page*> used;
  for (int k = 0; k < 300; ++k) {  // more than one block
    scf_trans_page* p = sca_alloc_new_trans_page();
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(scf_trans_page), 0u);
    p->count = 5;
    p->marks_made = 3;
    p->duration = 77;
    p->prev = p->next = p;
    p->entries[0] = p->entries[1] = sca_transition(9, SCA_LEVEL_1);
    used.push_back(p);
  }
  for (scf_trans_page* p : used) sca_free_trans_page(p);
  for (int k = 0; k < 300; ++k) {
    scf_trans_page* p = sca_alloc_new_trans_page();
    EXPECT_EQ(p->count, 0);
    EXPECT_EQ(p->marks_made, 0);
    EXPECT_EQ(p->duration, 0u);
    EXPECT_EQ(p->prev, nullptr);
    EXPECT_EQ(p->next, nullptr);
    EXPECT_EQ(p->entries[0].level, -1);
    EXPECT_EQ(p->entries[1].level, -1);
    used[static_cast<std::size_t>(k)] = p;
  }
  for (scf_trans_page* p : used) sca_free_trans_page(p);
}

// Pages of large runs come from blocks of one huge page each: over more
// than one block, every page is aligned, apart from every other, holds a
// whole page of transitions, and starts empty when taken again.
TEST(WavePages, PagesOfLargeRunsAreApartAndStartEmpty) {
  const std::size_t per_block = (std::size_t{2} << 20) / sizeof(scf_trans_page);
  std::vector<scf_trans_page*> used;
  for (std::size_t k = 0; k < 4 * per_block + 10; ++k) {  // beyond what the free list holds
    scf_trans_page* p = sca_alloc_new_trans_page(true);
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(scf_trans_page), 0u);
    EXPECT_EQ(p->count, 0);
    p->count = SCA_PAGE_TRANSITIONS;
    p->marks_made = 3;
    p->duration = 77;
    for (scf_transition& e : p->entries) e = sca_transition(static_cast<sca_time>(k), SCA_LEVEL_1);
    used.push_back(p);
  }
  std::vector<scf_trans_page*> sorted = used;
  std::sort(sorted.begin(), sorted.end());
  for (std::size_t k = 1; k < sorted.size(); ++k)
    ASSERT_GE(reinterpret_cast<std::uintptr_t>(sorted[k]) - reinterpret_cast<std::uintptr_t>(sorted[k - 1]),
              sizeof(scf_trans_page));
  // Nothing written into one page reached another.
  for (std::size_t k = 0; k < used.size(); ++k)
    for (const scf_transition& e : used[k]->entries) ASSERT_EQ(e.duration(), static_cast<sca_time>(k));
  for (scf_trans_page* p : used) sca_free_trans_page(p);
  for (scf_trans_page*& p : used) {
    p = sca_alloc_new_trans_page(true);
    EXPECT_EQ(p->count, 0);
    EXPECT_EQ(p->marks_made, 0);
    EXPECT_EQ(p->duration, 0u);
    EXPECT_EQ(p->next, nullptr);
    EXPECT_EQ(p->entries[1].level, -1);
  }
  for (scf_trans_page* p : used) sca_free_trans_page(p);
}

// Runs of pages given back whole (a chain after its file closed, the pages
// an edit took out) are taken again each in its own order, the run given
// back last first, and what was given back before comes after it; a run
// ends before its stop page, which stays in use.
// Under AddressSanitizer every page is an allocation of its own: there only
// that no page in use is handed out again.
TEST(WavePages, RunsGivenBackAreTakenAgainInTheirOrder) {
  // The library decides: the test's own files are built without the sanitizers.
  const bool pooled = sca_trans_pages_pooled();
  const auto chain = [](int n) {
    std::vector<scf_trans_page*> pages;
    for (int k = 0; k < n; ++k) {
      scf_trans_page* p = sca_alloc_new_trans_page();
      p->prev = pages.empty() ? nullptr : pages.back();
      if (!pages.empty()) pages.back()->next = p;
      pages.push_back(p);
    }
    return pages;
  };
  struct Case {
    const char* what;
    int length;
    int from, stop;  // the run given back: pages [from, stop); stop == length: to the chain's end
  };
  const Case cases[] = {
      {"a whole chain over two blocks", 300, 0, 300},
      {"a run inside a chain", 40, 5, 17},
      {"one page", 3, 1, 2},
      {"nothing (from at stop)", 4, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<scf_trans_page*> pages = chain(c.length);
    scf_trans_page* loose = sca_alloc_new_trans_page();
    sca_free_trans_page(loose);  // given back before the run: taken after it
    const scf_trans_page* stop = c.stop < c.length ? pages[static_cast<std::size_t>(c.stop)] : nullptr;
    sca_free_trans_segment(pages[static_cast<std::size_t>(c.from)], stop);
    std::vector<scf_trans_page*> kept(pages.begin(), pages.begin() + c.from);
    kept.insert(kept.end(), pages.begin() + c.stop, pages.end());
    std::vector<scf_trans_page*> again;
    for (int k = c.from; k < c.stop; ++k) {
      scf_trans_page* p = sca_alloc_new_trans_page();
      EXPECT_EQ(p->next, nullptr);
      EXPECT_EQ(p->count, 0);
      if (pooled) {
        EXPECT_EQ(p, pages[static_cast<std::size_t>(k)]) << "page " << k;
      }
      again.push_back(p);
    }
    scf_trans_page* next = sca_alloc_new_trans_page();
    if (pooled) {
      EXPECT_EQ(next, loose);
    }
    again.push_back(next);
    for (scf_trans_page* p : again) EXPECT_EQ(std::count(kept.begin(), kept.end(), p), 0);
    for (scf_trans_page* p : again) sca_free_trans_page(p);
    for (scf_trans_page* p : kept) sca_free_trans_page(p);
  }
}

}  // namespace
