// Waveforms: a channel's transitions kept as a doubly linked chain of pages
// of up to 126, how a time is found in them, and the two edits every
// waveform change is built from, deleting an interval and inserting a list
// (with, for Invert, the two made one: an interval's levels exchanged).
//
// An edit never changes a page of the chain in place: it copies the one or
// two pages it touches (and sometimes the page before them) into new pages,
// splices those in and keeps the run it took out for undo.  Where the copy
// joins what came before it or after it, equal levels merge.  The page where
// the last edit of a channel began is cached, so that an edit at or after it
// (the simulator writing results behind the time it reached) does not walk
// the chain; look-ups use an index of page start times built on demand,
// searched on from where the last look-up ended (a walk through a channel
// stays near it), and in the page a mark every 18 slots.

#include <algorithm>
#include <cstring>
#include <new>
#include <span>
#include <vector>

#include "genlib/ge_huge.h"
#include "mw/mw_build.h"
#include "scaw/sca_internal.h"

namespace {

constexpr scf_transition kSentinel = {{0, 0, 0}, -1};

// Where a time lies in a channel.  Beyond the channel's end, page is null,
// page_start is the channel's end and last is the chain's last page.
struct trans_pos {
  scf_trans_page* page = nullptr;
  int slot = 0;
  sca_time page_start = 0;
  sca_time trans_start = 0;
  scf_trans_page* last = nullptr;
};

void rebuild_index(const scf_file_model& m, scf_node& node) {
  sca_page_index& idx = node.index;
  idx.starts.clear();
  idx.pages.clear();
  idx.counts.clear();
  idx.last = 0;
  sca_time t = m.info.start_time;
  for (scf_trans_page* p = node.first_page; p != nullptr; p = p->next) {
    idx.starts.push_back(t);
    idx.pages.push_back(p);
    idx.counts.push_back(static_cast<std::uint8_t>(p->count));
    t += p->duration;
  }
  idx.valid = true;
}

void make_marks(scf_trans_page* page) {
  sca_time t = 0;
  int made = 0;
  for (int slot = 1; slot <= page->count; ++slot) {
    if ((slot - 1) % SCA_PAGE_MARK_EVERY == 0) page->marks[made++] = t;
    t += page->entries[slot].duration();
  }
  page->marks_made = static_cast<std::uint16_t>(made);
}

// The slot of the page holding time (page_start <= time < page end): from
// the last mark at or before it, slot by slot.  A page without marks yet
// and a time in its later half (a page an edit has just made, where the
// next edit often goes on near its end) is walked back from the page's end,
// its duration on from its start, to the first slot ending after time: the
// slot the marks would give, without making them.  A look-up for reading
// (a display seeking through a channel it does not change) makes the
// marks instead: it comes back to the same pages repaint after repaint,
// and the walk back would read most of the page each time.  Its two walks are a
// writer's hottest loops; it starts on a cache line of its own so that
// their speed does not move with whatever code is linked before it (it
// moved by a tenth between two links of the same source).
__attribute__((aligned(64))) trans_pos locate_in_page(scf_trans_page* page, sca_time page_start,
                                                      sca_time time, bool reading = false) {
  if (!reading && page->marks_made == 0 && page->count >= 2 && time - page_start >= page->duration / 2) {
    int slot = page->count - 1;
    sca_time end = page_start + page->duration - page->entries[page->count].duration();
    while (slot >= 1 && end > time) {
      end -= page->entries[slot].duration();
      --slot;
    }
    return {page, slot + 1, page_start, end, nullptr};
  }
  if (page->marks_made == 0) make_marks(page);
  int k = 0;
  while (k + 1 < page->marks_made && page_start + page->marks[k + 1] <= time) ++k;
  sca_time t = page_start + (page->marks_made != 0 ? page->marks[k] : 0);
  for (int slot = 1 + k * SCA_PAGE_MARK_EVERY; slot < page->count; ++slot) {
    const sca_time d = page->entries[slot].duration();
    if (time < t + d) return {page, slot, page_start, t, nullptr};
    t += d;
  }
  return {page, page->count, page_start, t, nullptr};
}

// Walks pages from (page, start) to the one holding time.
trans_pos walk_pages(scf_trans_page* page, sca_time start, sca_time time) {
  scf_trans_page* last = nullptr;
  while (page != nullptr && time >= start + page->duration) {
    start += page->duration;
    last = page;
    page = page->next;
  }
  if (page == nullptr) return {nullptr, 0, start, start, last};
  return locate_in_page(page, start, time);
}

// A walk through a channel (a display seeking on a pixel column at a time)
// looks up times about equally far apart: what the next look-ups are
// likely to read of their pages (the header with the marks, and the slots
// from the mark before the time on, guessed as if the page's transitions
// were equally long) is fetched into the cache now, while the caller works
// on what this one found.  A row's walk does little between two look-ups
// (a dense block a column is only gathered), far less than a fetch from
// memory takes, so the pages of the next kPagesAhead look-ups are fetched,
// each as far on again, and the index's entries two look-ups after them.
// Only the index is read here.
constexpr int kPagesAhead = 3;
void prefetch_next(sca_page_index& idx, sca_time time) {
  const sca_time last = idx.last_time;
  idx.last_time = time;
  if (time <= last) return;
  const sca_time next = time + (time - last);
  if (next < time) return;
  const std::size_t n = idx.starts.size();
  std::size_t k = idx.last;
  for (int step = 0; step < 64 && k + 1 < n && idx.starts[k + 1] <= next; ++step) ++k;
  if (k + 1 >= n || idx.starts[k + 1] <= next) return;  // the last page, or no walk
  // Entries apart from one look-up to the next (under 64).
  const std::size_t stride = k - idx.last;
  // The index's own entries beyond those: the search reads the start times
  // ahead of it, but the page pointers and counts only at the entries
  // used, a new cache line each look-up in a long walk.
  if (const std::size_t later = k + (kPagesAhead + 1) * stride; later > k && later < n) {
    __builtin_prefetch(&idx.pages[later]);
    __builtin_prefetch(&idx.counts[later]);
  }
  // Each look-up's page and the slots from the mark before its time on,
  // guessed as if the page's transitions were equally long; a later
  // look-up's page is found from the entry as far on from this one.
  sca_time at_time = next;
  std::size_t at = k;
  for (int ahead = 0; ahead < kPagesAhead; ++ahead) {
    if (ahead > 0) {
      at_time += time - last;
      if (at_time < time || stride == 0) break;
      at += stride;
      if (at + 1 >= n) break;
      for (int step = 0; step < 8 && at + 1 < n && idx.starts[at + 1] <= at_time; ++step) ++at;
      for (int step = 0; step < 8 && at > k && idx.starts[at] > at_time; ++step) --at;
      if (at + 1 >= n || idx.starts[at] > at_time || idx.starts[at + 1] <= at_time) break;  // an uneven walk
    }
    const scf_trans_page* page = idx.pages[at];
    __builtin_prefetch(page);
    const double share =
        static_cast<double>(at_time - idx.starts[at]) / static_cast<double>(idx.starts[at + 1] - idx.starts[at]);
    const int guess = 1 + std::min(static_cast<int>(share * idx.counts[at]), SCA_PAGE_TRANSITIONS - 1);
    const int from = 1 + (guess - 1) / SCA_PAGE_MARK_EVERY * SCA_PAGE_MARK_EVERY;
    for (int slot = from; slot <= guess + 1; slot += 8) __builtin_prefetch(&page->entries[slot]);
    __builtin_prefetch(&page->entries[guess + 1]);
  }
}

// Walks at most kNearPages pages from (page, start) to the one holding
// time; false when it lies further on.
constexpr int kNearPages = 8;
bool walk_near_pages(scf_trans_page* page, sca_time start, sca_time time, trans_pos* pos) {
  scf_trans_page* last = nullptr;
  for (int walked = 0; page != nullptr && time >= start + page->duration; ++walked) {
    if (walked == kNearPages) return false;
    start += page->duration;
    last = page;
    page = page->next;
  }
  *pos = page == nullptr ? trans_pos{nullptr, 0, start, start, last} : locate_in_page(page, start, time);
  return true;
}

// Finds time in the channel.  An edit of the channel starts from the page
// where its previous edit began when that lies at or before the time.  A
// look-up after an edit, which left the index to be built again over the
// whole chain, takes the same way when the time lies a few pages from
// there (a writer checking what lies just after what it wrote, page after
// page, would otherwise build the index for each page).
trans_pos find_trans(const scf_file_model& m, scf_node& node, sca_time time, bool from_cursor,
                     bool reading = false) {
  const bool cursor = node.cursor_page != nullptr && node.cursor_time > m.info.start_time && node.cursor_time <= time;
  if (from_cursor && cursor) return walk_pages(node.cursor_page, node.cursor_time, time);
  if (!node.index.valid) {
    trans_pos near;
    if (cursor && walk_near_pages(node.cursor_page, node.cursor_time, time, &near)) return near;
    rebuild_index(m, node);
  }
  sca_page_index& idx = node.index;
  if (idx.pages.empty()) return {nullptr, 0, m.info.start_time, m.info.start_time, nullptr};
  // The entry of the last page starting at or before time; a look-up at or
  // after the last one's page gallops on from it (a walk through the
  // channel stays near), any other searches the whole index.
  const std::size_t n = idx.starts.size();
  std::size_t lo = 0, hi = n;
  if (idx.last < n && idx.starts[idx.last] <= time) {
    lo = idx.last;
    std::size_t step = 1;
    while (lo + step < n && idx.starts[lo + step] <= time) {
      lo += step;
      step *= 2;
    }
    hi = std::min(n, lo + step);
  }
  auto it = std::upper_bound(idx.starts.begin() + static_cast<std::ptrdiff_t>(lo),
                             idx.starts.begin() + static_cast<std::ptrdiff_t>(hi), time);
  const std::size_t k = it == idx.starts.begin() ? 0 : static_cast<std::size_t>(it - idx.starts.begin()) - 1;
  idx.last = k;
  prefetch_next(idx, time);
  if (k + 1 < n && time < idx.starts[k + 1])
    return locate_in_page(idx.pages[k], idx.starts[k], time, reading);
  trans_pos pos = walk_pages(idx.pages[k], idx.starts[k], time);
  if (pos.page == nullptr && pos.last == nullptr) pos.last = idx.pages[k];
  return pos;
}

// Collects new pages for an edit.  Each append mirrors one join: the first
// transition merges with the last one collected when join is set and the
// levels are equal; the rest go into the current page when they fit, else
// into new pages of up to 126 (an empty current page is filled first).
class run_builder {
 public:
  run_builder() = default;
  run_builder(const run_builder&) = delete;
  run_builder& operator=(const run_builder&) = delete;
  ~run_builder() { sca_free_trans_segment(first_, nullptr); }

  void append(const scf_transition* list, std::size_t n, bool join) {
    if (n == 0) return;
    std::size_t i = 0;
    if (join && last_ != nullptr && last_->count > 0) {
      scf_transition& tail = last_->entries[last_->count];
      if (tail.level == list[0].level) {
        tail.set_duration(tail.duration() + list[0].duration());
        last_->duration += list[0].duration();
        i = 1;
      }
    }
    std::size_t rem = n - i;
    if (rem == 0) return;
    if (last_ == nullptr) new_page();
    // The current page is filled before a new one is taken.
    const std::size_t room = SCA_PAGE_TRANSITIONS - last_->count;
    if (rem <= room) {
      copy(list + i, rem);
      return;
    }
    copy(list + i, room);
    i += room;
    rem -= room;
    while (rem > 0) {
      new_page();
      const std::size_t take = std::min<std::size_t>(rem, SCA_PAGE_TRANSITIONS);
      copy(list + i, take);
      i += take;
      rem -= take;
    }
  }

  // The collected pages, closed with their sentinels; the builder is empty after.
  std::pair<scf_trans_page*, scf_trans_page*> take() {
    for (scf_trans_page* p = first_; p != nullptr; p = p->next) sca_close_trans_page(p);
    auto run = std::make_pair(first_, last_);
    first_ = last_ = nullptr;
    return run;
  }
  bool empty() const { return first_ == nullptr; }
  // The run about to be collected fills huge pages by itself: its new
  // pages are laid on them (sca_alloc_new_trans_page).
  void set_large_run(bool large) { large_run_ = large; }

  // Copies the list with levels a and b exchanged, filling the current page
  // before taking a new one; transitions of zero duration are left out and
  // nothing merges, neither with what was collected before nor within.
  void append_exchanged(const scf_transition* list, std::size_t n, std::int16_t a, std::int16_t b) {
    std::size_t i = 0;
    while (i < n) {
      if (last_ == nullptr || last_->count == SCA_PAGE_TRANSITIONS) new_page();
      scf_trans_page* p = last_;
      scf_transition* out = p->entries + p->count + 1;
      const int room = SCA_PAGE_TRANSITIONS - p->count;
      int put = 0;
      sca_time added = 0;
      for (; i < n && put < room; ++i) {
        // The record is read, changed and written as one 64-bit word: a
        // level stored on its own into a copy of the record that is then
        // read whole cannot be forwarded from the store, and stalls every
        // transition.
        scf_transition t = list[i];
        const sca_time d = t.duration();
        if (d == 0) continue;
        const std::int16_t level = t.level == a ? b : t.level == b ? a : t.level;
        if constexpr (std::endian::native == std::endian::little) {
          std::uint64_t word;
          std::memcpy(&word, &t, sizeof word);
          word = (word & ((std::uint64_t{1} << 48) - 1)) | std::uint64_t{static_cast<std::uint16_t>(level)}
                                                               << 48;
          std::memcpy(&out[put++], &word, sizeof word);
        } else {
          t.level = level;
          out[put++] = t;
        }
        added += d;
      }
      p->count = static_cast<std::uint16_t>(p->count + put);
      p->duration += added;
    }
  }

 private:
  void new_page() {
    scf_trans_page* p = sca_alloc_new_trans_page(large_run_);
    p->prev = last_;
    if (last_ != nullptr)
      last_->next = p;
    else
      first_ = p;
    last_ = p;
  }
  void copy(const scf_transition* list, std::size_t n) {
    std::copy(list, list + n, last_->entries + last_->count + 1);
    sca_time sum = 0;  // summed apart: the page's total could alias the list
    for (std::size_t k = 0; k < n; ++k) sum += list[k].duration();
    last_->duration += sum;
    last_->count = static_cast<std::uint16_t>(last_->count + n);
  }

  scf_trans_page* first_ = nullptr;
  scf_trans_page* last_ = nullptr;
  bool large_run_ = false;
};

// A page's transitions before the one at pos, and that one cut to end at
// pos's time (dropped when nothing of it lies before).
std::size_t prefix_of(const trans_pos& pos, sca_time time, scf_transition* out) {
  const std::size_t n = static_cast<std::size_t>(pos.slot - 1);
  std::memcpy(out, &pos.page->entries[1], n * sizeof(scf_transition));
  if (time == pos.trans_start) return n;
  out[n] = sca_transition(time - pos.trans_start, pos.page->entries[pos.slot].level);
  return n + 1;
}

// The transition at pos without its part before pos's time, and the rest of its page.
std::size_t suffix_of(const trans_pos& pos, sca_time time, scf_transition* out) {
  const std::size_t n = static_cast<std::size_t>(pos.page->count - pos.slot + 1);
  std::memcpy(out, &pos.page->entries[pos.slot], n * sizeof(scf_transition));
  out[0].set_duration(out[0].duration() - (time - pos.trans_start));
  return n;
}

// Transitions and time of a run of pages.
struct run_size {
  std::uint64_t count = 0;
  sca_time duration = 0;
};
run_size size_of_run(const scf_trans_page* first, const scf_trans_page* after) {
  run_size s;
  for (const scf_trans_page* p = first; p != nullptr && p != after; p = p->next) {
    s.count += p->count;
    s.duration += p->duration;
  }
  return s;
}

// Accounts for a run that took the place of another.
void replace_size(scf_node& node, const run_size& in, const run_size& out) {
  node.transition_count = static_cast<std::uint32_t>(node.transition_count + in.count - out.count);
  node.duration = node.duration + in.duration - out.duration;
  node.index.valid = false;
}

// Replaces the pages between before and after by the builder's pages and
// returns the run taken out.
sca_page_run sca_add_trans_list(scf_node& node, scf_trans_page* before, scf_trans_page* after,
                                run_builder& b) {
  scf_trans_page* old_first = before != nullptr ? before->next : node.first_page;
  if (old_first == after) old_first = nullptr;
  const run_size old_size = size_of_run(old_first, after);
  auto [first, last] = b.take();
  scf_trans_page* head = first != nullptr ? first : after;
  if (before != nullptr)
    before->next = head;
  else
    node.first_page = head;
  if (first != nullptr) {
    first->prev = before;
    last->next = after;
  }
  if (after != nullptr) after->prev = first != nullptr ? last : before;
  replace_size(node, size_of_run(first, after), old_size);
  return sca_page_run(old_first, after);
}

// Splices the builder's pages in place of the run after `before`, keeps the
// run for undo (or frees it), moves the cursor and marks the model.
sca_error_code finish_edit(const sca_ctx& ctx, scf_node& node, int kind, scf_trans_page* before,
                           scf_trans_page* after, sca_time run_start, run_builder& b) {
  sca_page_run taken = sca_add_trans_list(node, before, after, b);
  node.cursor_page = before != nullptr ? before->next : node.first_page;
  if (node.cursor_page == after) node.cursor_page = nullptr;
  node.cursor_time = node.cursor_page != nullptr ? run_start : 0;
  sca_mark_changed(ctx);
  return sca_save_undo(*ctx.model, kind, sca_undo_trans{node.id, before, std::move(taken)});
}

// Where the copy of an edit begins: the page holding the time, or the page
// before it when nothing of that page lies before the time (so the levels
// on both sides of the edit can merge).
struct run_start {
  scf_trans_page* first;
  sca_time time;
};
run_start begin_run(run_builder& b, const trans_pos& pos, sca_time time, bool may_step_back) {
  scf_transition buf[SCA_PAGE_TRANSITIONS];
  const std::size_t n = prefix_of(pos, time, buf);
  b.append(buf, n, false);
  scf_trans_page* prev = pos.page->prev;
  if (n > 0 || prev == nullptr || !may_step_back) return {pos.page, pos.page_start};
  b.append(&prev->entries[1], prev->count, false);
  return {prev, pos.page_start - prev->duration};
}

// The caller's list without transitions of zero duration: the list itself
// when it holds none (a run's results, a vector file's channel: not copied),
// else a copy without them in *copy.
std::span<const scf_transition> without_empty(const scf_transition* list, std::size_t count,
                                              std::vector<scf_transition>* copy) {
  std::size_t first = 0;
  while (first < count && list[first].duration() != 0) ++first;
  if (first == count) return {list, count};
  copy->assign(list, list + first);
  for (std::size_t i = first + 1; i < count; ++i)
    if (list[i].duration() != 0) copy->push_back(list[i]);
  return {copy->data(), copy->size()};
}

}  // namespace

// --- Pages --------------------------------------------------------------------------------------

namespace {

// Pages come from blocks, and a freed page goes on a free list that the
// next allocation takes from first: a channel file read again (a window
// reopens it, the simulator writes its results back) reuses the pages of
// the last one instead of asking the heap for an aligned block per page.
// The first block holds 256 pages from the heap; the blocks after it, taken
// only by channels of thousands of pages (a long batch run's stimulus and
// results, a pasted block of long rows), are 2 MiB each, also from the
// heap and so on ordinary 4 KiB pages.  A 2 MiB huge page fresh from the
// system cost about six times as much to fault in and clear as the same
// bytes on small pages (2.2 against 0.35 ms per MB), and a copy and paste
// of 100 rows x 10^5 transitions fills some 180 MB of new pages.
// A run that fills at least a huge page's worth of pages by itself (a
// channel read, or a list inserted in one call, of more than about 240,000
// transitions) takes them from blocks of one huge page each instead: a
// display seeking a pixel column at a time through rows of millions of
// transitions lands on a new 4 KiB page at every look-up, hundreds of
// megabytes apart, and spent about a fifth of a dense repaint on address
// translation.  Such a run fills whole huge pages of its own, and its
// pages, once freed, are reused before any block is taken.
// The blocks stay for the life of the process.  Under AddressSanitizer each
// page is an allocation of its own, so that a page used after it was freed
// is still caught.
constexpr bool kPagePool = !mw_address_sanitizer;

constexpr std::size_t kPagesPerBlock = 256;
constexpr std::size_t kPagesPerHugeBlock = GE_HUGE_PAGE / sizeof(scf_trans_page);
constexpr std::size_t kPagesPerLargeBlock = (std::size_t{2} << 20) / sizeof(scf_trans_page);

struct FreePage {
  FreePage* next;
};

FreePage* free_pages = nullptr;
scf_trans_page* block_next = nullptr;
std::size_t block_left = 0;

// The huge block that large runs take their pages from.
scf_trans_page* huge_next = nullptr;
std::size_t huge_left = 0;

void* take_page_memory(bool large_run) {
  if (free_pages != nullptr) {
    FreePage* f = free_pages;
    free_pages = f->next;
    return f;
  }
  if (large_run) {
    // The mapping starts on a 2 MiB boundary, so its pages keep their
    // alignment; where the system gives none, the heap's blocks serve.
    if (huge_left == 0) {
      if (void* m = ge_map_huge(GE_HUGE_PAGE)) {
        huge_next = static_cast<scf_trans_page*>(m);
        huge_left = kPagesPerHugeBlock;
      }
    }
    if (huge_left != 0) {
      --huge_left;
      return huge_next++;
    }
  }
  if (block_left == 0) {
    static bool first_taken = false;
    const std::size_t pages = first_taken ? kPagesPerLargeBlock : kPagesPerBlock;
    first_taken = true;
    block_next = static_cast<scf_trans_page*>(
        ::operator new(sizeof(scf_trans_page) * pages, std::align_val_t{alignof(scf_trans_page)}));
    block_left = pages;
  }
  --block_left;
  return block_next++;
}

}  // namespace

bool sca_trans_pages_pooled() { return kPagePool; }

scf_trans_page* sca_alloc_new_trans_page(bool large_run) {
  scf_trans_page* page = kPagePool ? new (take_page_memory(large_run)) scf_trans_page : new scf_trans_page;
  page->entries[0] = kSentinel;
  page->entries[1] = kSentinel;
  return page;
}

void sca_free_trans_page(scf_trans_page* page) {
  if (page == nullptr) return;
  if (!kPagePool) {
    delete page;
    return;
  }
  page->~scf_trans_page();
  auto* f = reinterpret_cast<FreePage*>(page);
  f->next = free_pages;
  free_pages = f;
}

void sca_close_trans_page(scf_trans_page* page) {
  page->entries[0] = kSentinel;
  page->entries[page->count + 1] = kSentinel;
}

// A run of pages goes onto the free list in its own order, so that the
// pages taken next come out as the run had them: a channel read again after
// its file was closed lies in memory as its chain is walked (ascending, as
// pages first came from their blocks), instead of in reverse.
void sca_free_trans_segment(scf_trans_page* first, const scf_trans_page* stop) {
  if (!kPagePool) {
    while (first != nullptr && first != stop) {
      scf_trans_page* next = first->next;
      sca_free_trans_page(first);
      first = next;
    }
    return;
  }
  FreePage* head = nullptr;
  FreePage* tail = nullptr;
  while (first != nullptr && first != stop) {
    scf_trans_page* next = first->next;
    first->~scf_trans_page();
    auto* f = reinterpret_cast<FreePage*>(first);
    f->next = nullptr;
    if (tail != nullptr)
      tail->next = f;
    else
      head = f;
    tail = f;
    first = next;
  }
  if (tail == nullptr) return;
  tail->next = free_pages;
  free_pages = head;
}

sca_page_run& sca_page_run::operator=(sca_page_run&& o) noexcept {
  if (this != &o) {
    sca_free_trans_segment(first_, after_);
    first_ = o.first_;
    after_ = o.after_;
    o.first_ = nullptr;
  }
  return *this;
}

void sca_append_trans_page(scf_node& node, scf_trans_page*& last, scf_trans_page* page) {
  sca_close_trans_page(page);
  page->prev = last;
  page->next = nullptr;
  if (last != nullptr)
    last->next = page;
  else
    node.first_page = page;
  last = page;
  node.transition_count += page->count;
  node.duration += page->duration;
  node.index.valid = false;
}

// --- Look-ups -------------------------------------------------------------------------------------

sca_time sca_node_end(const scf_file_model& m, const scf_node& node) {
  return m.info.start_time + node.duration;
}

std::int16_t sca_level_at(const scf_file_model& m, scf_node& node, sca_time time) {
  const trans_pos pos = find_trans(m, node, time, false);
  return pos.page != nullptr ? pos.page->entries[pos.slot].level : SCA_LEVEL_X;
}

sca_error_code sca_goto_transition(sca_handle handle, std::uint16_t id, sca_time time, sca_trans_ref* ref,
                                   sca_time* start) {
  *ref = sca_trans_ref{};
  sca_ctx ctx;
  if (sca_error_code rc = sca_enter_read(handle, "sca_goto_transition", ctx)) return rc;
  const scf_file_model& m = *ctx.model;
  if (time < m.info.start_time) return SCA_BAD_TIME;
  scf_node* node = sca_node_at(m, id);
  if (node == nullptr) return SCA_NO_NODE;
  const trans_pos pos = find_trans(m, *node, time, false, true);
  if (pos.page != nullptr) {
    *ref = sca_trans_ref{pos.page, pos.slot};
    *start = pos.trans_start;
  } else {
    *start = pos.page_start;
  }
  return SCA_OK;
}

const scf_transition& sca_trans_at(sca_trans_ref ref) { return ref.page->entries[ref.slot]; }

sca_trans_ref sca_next_transition(sca_trans_ref ref) {
  if (ref.page == nullptr) return {};
  if (ref.slot < ref.page->count) return {ref.page, ref.slot + 1};
  const scf_trans_page* next = ref.page->next;
  return next != nullptr ? sca_trans_ref{next, 1} : sca_trans_ref{};
}

// A slot at or past the page's count steps to the next page at once, as
// sca_next_transition does.
sca_trans_walk::sca_trans_walk(sca_trans_ref ref) {
  if (ref.page == nullptr) return;
  page_ = ref.page;
  at_ = &ref.page->entries[ref.slot];
  last_ = &ref.page->entries[std::max<int>(ref.page->count, ref.slot)];
}

bool sca_trans_walk::next_page() {
  const scf_trans_page* next = page_ != nullptr ? page_->next : nullptr;
  if (next == nullptr) {
    *this = sca_trans_walk();
    return false;
  }
  page_ = next;
  at_ = &next->entries[1];
  last_ = &next->entries[std::max<int>(next->count, 1)];
  return true;
}

sca_trans_ref sca_previous_transition(sca_trans_ref ref) {
  if (ref.page == nullptr) return {};
  if (ref.slot > 1) return {ref.page, ref.slot - 1};
  const scf_trans_page* prev = ref.page->prev;
  return prev != nullptr ? sca_trans_ref{prev, prev->count} : sca_trans_ref{};
}

sca_error_code sca_copy_runs(sca_handle handle, std::uint16_t id, sca_time from, sca_time to,
                             std::vector<scf_transition>* out, sca_time* copied) {
  sca_time unused = 0;
  sca_time& length_copied = copied != nullptr ? *copied : unused;
  length_copied = 0;
  sca_trans_ref ref;
  sca_time run_start = 0;
  if (sca_error_code rc = sca_goto_transition(handle, id, from, &ref, &run_start)) return rc;
  if (!ref || from >= to) return SCA_OK;
  // The pages are walked here rather than through the references, so that
  // a long waveform is copied at the speed of its entries.
  const scf_trans_page* page = ref.page;
  int slot = ref.slot;
  std::size_t expected = 0;
  sca_time reach = run_start;
  for (const scf_trans_page* p = page; p != nullptr && reach < to; p = p->next) {
    expected += p->count;
    reach += p->duration;
  }
  out->reserve(out->size() + expected + SCA_PAGE_SLOTS);
  sca_time pos = from;
  const scf_transition* t = &page->entries[slot];
  if (run_start < from) {
    // The run in force at `from` begins before it: only its part from there.
    const sca_time run_end = run_start + t->duration();
    pos = run_end < to ? run_end : to;
    out->push_back(sca_transition(pos - from, t->level));
    run_start = run_end;
    if (++slot > page->count) page = page->next, slot = 1;
  }
  while (pos < to && page != nullptr) {
    if (slot == 1 && run_start + page->duration < to) {
      // A whole page that ends before `to`: its entries at once.
      out->insert(out->end(), page->entries + 1, page->entries + 1 + page->count);
      pos = run_start += page->duration;
      page = page->next;
      continue;
    }
    t = &page->entries[slot];
    const sca_time length = t->duration();
    if (run_start + length > to) {
      // The run that reaches past `to`: its part before it.
      out->push_back(sca_transition(to - pos, t->level));
      length_copied = to - from;
      return SCA_OK;
    }
    out->push_back(*t);
    pos = run_start += length;
    if (++slot > page->count) page = page->next, slot = 1;
  }
  length_copied = pos - from;
  return SCA_OK;
}

// --- The two edits -----------------------------------------------------------------------------------

namespace {

// A delete inside one page that keeps part of the page before it, in a
// session without undo, done in place: the rest of the page after the
// interval (copied out first) follows that part, joined as the builder
// joins a copy of them, with nothing kept for undo.  (The simulator's
// write-back deletes the start of the X that runs to the file's end.)
void delete_in_place(const sca_ctx& ctx, scf_node& node, const trans_pos& f, const trans_pos& l,
                     sca_time from, sca_time to) {
  scf_trans_page* const page = f.page;
  const bool cut = from > f.trans_start;
  const std::size_t n = static_cast<std::size_t>(f.slot) - (cut ? 0 : 1);  // the part before `from`
  scf_transition rest[SCA_PAGE_TRANSITIONS];
  const std::size_t rest_count = suffix_of(l, to, rest);
  const std::uint16_t old_count = page->count;
  scf_transition& tail = page->entries[n];
  if (cut) tail.set_duration(from - f.trans_start);
  std::size_t i = 0;
  if (rest_count > 0 && rest[0].level == tail.level) {
    tail.set_duration(tail.duration() + rest[0].duration());
    i = 1;
  }
  std::copy(rest + i, rest + rest_count, page->entries + n + 1);
  page->count = static_cast<std::uint16_t>(n + rest_count - i);
  page->duration -= to - from;
  page->marks_made = 0;  // the page's look-up marks are made again
  sca_close_trans_page(page);
  node.transition_count = static_cast<std::uint32_t>(node.transition_count + page->count - old_count);
  node.duration -= to - from;
  node.index.valid = false;
  node.cursor_page = page;
  node.cursor_time = f.page_start;
  sca_mark_changed(ctx);
  sca_widen_interval(*ctx.model, from, to);
}

}  // namespace

sca_error_code sca_delete_trans_root(const sca_ctx& ctx, scf_node& node, sca_time from, sca_time to) {
  const scf_file_model& m = *ctx.model;
  const trans_pos f = find_trans(m, node, from, true);
  if (f.page == nullptr) return SCA_OK;  // from lies at or beyond the channel's end
  const trans_pos l = walk_pages(f.page, f.page_start, to);
  if (l.page == f.page && (f.slot > 1 || from > f.trans_start) && !m.undo_enabled) {
    delete_in_place(ctx, node, f, l, from, to);
    return SCA_OK;
  }
  run_builder b;
  run_start start{f.page, f.page_start};
  scf_trans_page* after = nullptr;
  if (l.page != nullptr) {
    start = begin_run(b, f, from, true);
    scf_transition buf[SCA_PAGE_TRANSITIONS];
    b.append(buf, suffix_of(l, to, buf), true);
    after = l.page->next;
  } else {
    scf_transition buf[SCA_PAGE_TRANSITIONS];
    b.append(buf, prefix_of(f, from, buf), false);
  }
  const sca_error_code rc =
      finish_edit(ctx, node, SCA_UNDO_TRANS_DELETED, start.first->prev, after, start.time, b);
  sca_widen_interval(*ctx.model, from, to);
  return rc;
}

namespace {

// An insert of one pass inside a channel's page, after a part of that page,
// in a session without undo, done in place: the runs and the rest of the
// page (copied out first) follow that part and go on in new pages before
// the page's successor, laid out and joined as the builder lays out a copy
// of the whole page with the runs, without copying the part before and
// with nothing kept for undo.  The new pages are taken before anything is
// changed.  (A writer that appends to a channel, such as the simulator's
// results before the X up to the file's end, inserts after most of the
// channel's last page each time.)
sca_error_code insert_in_place(const sca_ctx& ctx, scf_node& node, const trans_pos& f,
                               std::span<const scf_transition> kept, sca_time at, sca_time pass) {
  scf_trans_page* const page = f.page;
  const bool cut = at > f.trans_start;
  const std::size_t n = static_cast<std::size_t>(f.slot) - (cut ? 0 : 1);  // the part before `at`
  scf_transition rest[SCA_PAGE_TRANSITIONS];
  const std::size_t rest_count = suffix_of(f, at, rest);
  std::vector<scf_transition> add;  // what follows the part before `at`
  add.reserve(kept.size() + rest_count);
  sca_time into_tail = 0;  // what joins the part's last transition
  const std::int16_t tail_level = page->entries[n].level;
  const auto join = [&](const scf_transition* l, std::size_t count) {
    if (count == 0) return;
    std::size_t i = 0;
    if ((add.empty() ? tail_level : add.back().level) == l[0].level) {
      if (add.empty())
        into_tail += l[0].duration();
      else
        add.back().set_duration(add.back().duration() + l[0].duration());
      i = 1;
    }
    add.insert(add.end(), l + i, l + count);
  };
  join(kept.data(), kept.size());
  join(rest, rest_count);
  const std::size_t fit = std::min<std::size_t>(add.size(), SCA_PAGE_TRANSITIONS - n);
  run_builder more;
  more.append(add.data() + fit, add.size() - fit, false);
  // Nothing fails from here on.
  const std::uint16_t old_count = page->count;
  const sca_time old_duration = page->duration;
  scf_transition& tail = page->entries[n];
  tail.set_duration((cut ? at - f.trans_start : tail.duration()) + into_tail);
  std::copy(add.begin(), add.begin() + static_cast<std::ptrdiff_t>(fit), page->entries + n + 1);
  page->count = static_cast<std::uint16_t>(n + fit);
  page->marks_made = 0;  // the page's look-up marks are made again
  sca_close_trans_page(page);
  auto [first_new, last_new] = more.take();
  const run_size new_size = size_of_run(first_new, nullptr);
  // The part before `at` and the rest keep their length, the runs add the pass.
  page->duration = old_duration + pass - new_size.duration;
  if (first_new != nullptr) {
    scf_trans_page* const after = page->next;
    page->next = first_new;
    first_new->prev = page;
    last_new->next = after;
    if (after != nullptr) after->prev = last_new;
  }
  node.transition_count =
      static_cast<std::uint32_t>(node.transition_count + page->count + new_size.count - old_count);
  node.duration = node.duration + page->duration + new_size.duration - old_duration;
  node.index.valid = false;
  node.cursor_page = page;
  node.cursor_time = f.page_start;
  sca_mark_changed(ctx);
  sca_widen_interval(*ctx.model, at, at + pass);
  return SCA_OK;
}

}  // namespace

sca_error_code sca_insert_trans_root(const sca_ctx& ctx, scf_node& node, const scf_transition* list,
                                     std::size_t count, sca_time at, std::size_t repeat) {
  const scf_file_model& m = *ctx.model;
  // The pass's length, checked as it grows (transitions of no length add
  // nothing to it), and whether the list holds any of those, which a copy
  // then leaves out.
  sca_time pass = 0;
  bool has_empty = false;
  for (std::size_t i = 0; i < count; ++i) {
    const sca_time d = list[i].duration();
    has_empty = has_empty || d == 0;
    pass += d;
    if (pass > SCA_TIME_MAX) return sca_time_overflow("scawvfrm", "sca_insert_trans_root", pass);
  }
  std::vector<scf_transition> copy;
  const std::span<const scf_transition> kept =
      has_empty ? without_empty(list, count, &copy) : std::span<const scf_transition>(list, count);
  if (pass != 0 && repeat > SCA_TIME_MAX / pass)
    return sca_time_overflow("scawvfrm", "sca_insert_trans_root", pass);
  const sca_time end = std::max(sca_node_end(m, node), at);
  if (end + pass * repeat > SCA_TIME_MAX) return sca_time_overflow("scawvfrm", "sca_insert_trans_root", end);

  const trans_pos f = find_trans(m, node, at, true);
  if (f.page != nullptr && (f.slot > 1 || at > f.trans_start) && repeat == 1 && !m.undo_enabled)
    return insert_in_place(ctx, node, f, kept, at, pass);
  run_builder b;
  // A list given whole that fills huge pages by itself is laid on them.  A
  // repeated pattern (a count, a clock) stays on ordinary pages: it is
  // built where the user waits for it, and a binary count of 10^6 periods
  // took about a sixth longer on fresh huge pages.
  b.set_large_run(repeat == 1 && kept.size() >= sca_large_run_transitions);
  // A pattern of one transition joins each repeat to the one before: the
  // repeats are one run of their whole length (an output of X written as a
  // repeating pattern, a clock's unchanging neighbours).
  const auto append_repeats = [&] {
    if (kept.size() == 1 && repeat > 1) {
      const scf_transition whole = sca_transition(pass * repeat, kept[0].level);
      b.append(&whole, 1, true);
      return;
    }
    for (std::size_t r = 0; r < repeat; ++r) b.append(kept.data(), kept.size(), true);
  };
  run_start start{f.page, f.page_start};
  scf_trans_page* after = nullptr;
  scf_trans_page* before = nullptr;
  if (f.page != nullptr) {
    start = begin_run(b, f, at, true);
    append_repeats();
    scf_transition buf[SCA_PAGE_TRANSITIONS];
    b.append(buf, suffix_of(f, at, buf), true);
    before = start.first->prev;
    after = f.page->next;
  } else {
    scf_trans_page* last = f.last;
    const sca_time channel_end = f.page_start;
    start = {last, last != nullptr ? channel_end - last->duration : channel_end};
    if (last != nullptr) {
      b.append(&last->entries[1], last->count, false);
      before = last->prev;
    }
    if (at > channel_end) {
      const scf_transition pad = sca_transition(at - channel_end, SCA_LEVEL_X);
      b.append(&pad, 1, true);
    }
    append_repeats();
  }
  const sca_error_code rc = finish_edit(ctx, node, SCA_UNDO_TRANS_INSERTED, before, after, start.time, b);
  sca_widen_interval(*ctx.model, at, at + pass);
  return rc;
}

namespace {

// The exchange inside a channel that reaches past from: the runs of
// [from, to) copied with a and b exchanged between the part of the channel
// before from and the part from to on (or, where the channel ends inside
// the interval, X to to), in one edit.  The transitions come out as the
// delete of the interval followed by the insert of its exchanged runs leave
// them: the first exchanged run merges with the run before from and the
// last with the run from to on when their levels are equal; within the
// interval and at the X nothing merges.
sca_error_code exchange_root(const sca_ctx& ctx, scf_node& node, sca_time from, sca_time to, std::int16_t a,
                             std::int16_t b) {
  const scf_file_model& m = *ctx.model;
  const trans_pos f = find_trans(m, node, from, true);
  if (f.page == nullptr) return SCA_OK;  // from lies at or beyond the channel's end: nothing to exchange
  if (to > SCA_TIME_MAX) return sca_time_overflow("scawvfrm", "sca_exchange_levels", to);
  const trans_pos l = walk_pages(f.page, f.page_start, to);
  run_builder out;
  const run_start start = begin_run(out, f, from, true);
  const auto exchanged = [a, b](std::int16_t level) { return level == a ? b : level == b ? a : level; };
  // The run in force at from, when it begins before from or reaches past
  // to: only its part inside the interval, joined to what comes before.
  const scf_trans_page* page = f.page;
  int slot = f.slot;
  sca_time t = f.trans_start;
  bool first = true;
  {
    const scf_transition& e = page->entries[slot];
    const sca_time run_end = t + e.duration();
    if (t < from || run_end > to) {
      const scf_transition part = sca_transition(std::min(run_end, to) - from, exchanged(e.level));
      out.append(&part, 1, true);
      first = false;
      t = run_end;
      if (++slot > page->count) page = page->next, slot = 1;
    }
  }
  // Whole runs slot by slot into the pages; the first of them with a
  // duration joins what comes before.
  const auto whole = [&](const scf_transition* list, std::size_t n) {
    if (first) {
      while (n > 0 && list->duration() == 0) ++list, --n;
      if (n == 0) return;
      const scf_transition head = sca_transition(list->duration(), exchanged(list->level));
      out.append(&head, 1, true);
      first = false;
      ++list, --n;
    }
    out.append_exchanged(list, n, a, b);
  };
  while (page != nullptr && t < to) {
    if (slot == 1 && t + page->duration <= to) {
      whole(&page->entries[1], page->count);
      t += page->duration;
      page = page->next;
      continue;
    }
    const int from_slot = slot;
    while (slot <= page->count && t + page->entries[slot].duration() <= to) t += page->entries[slot++].duration();
    whole(&page->entries[from_slot], static_cast<std::size_t>(slot - from_slot));
    if (slot <= page->count) {
      // The run that reaches past to: its part before it.
      if (t < to) {
        const scf_transition part = sca_transition(to - t, exchanged(page->entries[slot].level));
        out.append(&part, 1, first);
        first = false;
      }
      t = to;
      break;
    }
    page = page->next;
    slot = 1;
  }
  scf_trans_page* after = nullptr;
  if (l.page != nullptr) {
    scf_transition buf[SCA_PAGE_TRANSITIONS];
    out.append(buf, suffix_of(l, to, buf), true);
    after = l.page->next;
  } else if (t < to) {
    // The channel ends inside the interval: X to its end, after the runs.
    const scf_transition pad = sca_transition(to - t, SCA_LEVEL_X);
    out.append(&pad, 1, first);
  }
  const sca_error_code rc =
      finish_edit(ctx, node, SCA_UNDO_TRANS_INSERTED, start.first->prev, after, start.time, out);
  sca_widen_interval(*ctx.model, from, to);
  return rc;
}

}  // namespace

sca_error_code sca_exchange_levels(sca_handle handle, std::uint16_t id, sca_time from, sca_time to, std::int16_t a,
                                   std::int16_t b) try {
  sca_ctx ctx;
  if (sca_error_code rc = sca_enter_edit(handle, "sca_exchange_levels", ctx)) return rc;
  scf_node* node = sca_node_at(*ctx.model, id);
  if (node == nullptr) return SCA_NO_NODE;
  if (from < ctx.model->info.start_time || to <= from) return SCA_BAD_INTERVAL;
  if (from > ctx.model->info.end_time) return SCA_BAD_TIME;
  return exchange_root(ctx, *node, from, to, a, b);
} catch (const std::bad_alloc&) {
  return SCA_OUT_OF_MEMORY;
}

sca_error_code sca_delete_transitions(sca_handle handle, std::uint16_t id, sca_time from, sca_time to) try {
  sca_ctx ctx;
  if (sca_error_code rc = sca_enter_edit(handle, "sca_delete_transitions", ctx)) return rc;
  scf_node* node = sca_node_at(*ctx.model, id);
  if (node == nullptr) return SCA_NO_NODE;
  if (from < ctx.model->info.start_time || to <= from) return SCA_BAD_INTERVAL;
  return sca_delete_trans_root(ctx, *node, from, to);
} catch (const std::bad_alloc&) {
  return SCA_OUT_OF_MEMORY;
}

namespace {

sca_error_code insert_checked(sca_handle handle, const scf_transition* list, std::size_t count,
                              std::uint16_t id, sca_time at, std::size_t repeat, const char* function) try {
  sca_ctx ctx;
  if (sca_error_code rc = sca_enter_edit(handle, function, ctx)) return rc;
  scf_node* node = sca_node_at(*ctx.model, id);
  if (node == nullptr) return SCA_NO_NODE;
  if (at < ctx.model->info.start_time || at > ctx.model->info.end_time) return SCA_BAD_TIME;
  if (count == 0 || repeat == 0) return SCA_OK;
  return sca_insert_trans_root(ctx, *node, list, count, at, repeat);
} catch (const std::bad_alloc&) {
  return SCA_OUT_OF_MEMORY;
}

}  // namespace

sca_error_code sca_insert_repeated_pattern(sca_handle handle, const scf_transition* list, std::size_t count,
                                           std::uint16_t id, sca_time at, std::size_t repeat) {
  return insert_checked(handle, list, count, id, at, repeat, "sca_insert_repeated_pattern");
}

sca_error_code sca_insert_transitions(sca_handle handle, const scf_transition* list, std::size_t count,
                                      std::uint16_t id, sca_time at) {
  return insert_checked(handle, list, count, id, at, 1, "sca_insert_transitions");
}

// --- Undo of transition edits ---------------------------------------------------------------------------

sca_error_code sca_trans_undo(scf_file_model& m, sca_undo_trans& d) {
  scf_node* node = sca_node_at(m, d.id);
  if (node == nullptr) {
    sca_internal_error(SCA_I_NOT_FOUND, "scaundo", "sca_trans_undo");
    return SCA_INTERNAL;
  }
  scf_trans_page* before = d.before;
  scf_trans_page* after = d.run.after();
  scf_trans_page* current = before != nullptr ? before->next : node->first_page;
  if (current == after) current = nullptr;
  const run_size current_size = size_of_run(current, after);
  scf_trans_page* saved = d.run.release();
  const run_size saved_size = size_of_run(saved, after);
  scf_trans_page* head = saved != nullptr ? saved : after;
  if (before != nullptr)
    before->next = head;
  else
    node->first_page = head;
  if (after != nullptr) {
    scf_trans_page* tail = before;
    for (scf_trans_page* p = saved; p != nullptr && p != after; p = p->next) tail = p;
    after->prev = tail;
  }
  d.run = sca_page_run(current, after);
  replace_size(*node, saved_size, current_size);
  node->cursor_page = nullptr;
  node->cursor_time = 0;
  return SCA_OK;
}

bool sca_skip_trans_undo(int new_kind, const sca_undo_trans& new_data, int head_kind,
                         const sca_undo_trans& head_data) {
  auto is_trans = [](int k) { return k == SCA_UNDO_TRANS_INSERTED || k == SCA_UNDO_TRANS_DELETED; };
  return is_trans(new_kind) && is_trans(head_kind) && new_data.id == head_data.id &&
         new_data.before == head_data.before && new_data.run.after() == head_data.run.after();
}
