// Text files into documents and back.  A file is plain bytes with lines
// ended by a line feed; every other byte (form feeds, UTF-8 text) is kept
// as it stands and written back unchanged, each line followed by one line
// feed.  A file whose every line ends in CR LF is read without the CRs and
// written with them, so that the line ends stay whole whatever the editing
// does at a line's end; a file that mixes both kinds keeps its CRs as
// characters of the lines.  Reading and writing go through slot 0 of the
// document's file instance, the lines taken from and gathered into the file
// service's own buffers.

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "tedw/ted_internal.h"

#define TED_UNIT "tedbfile"

namespace {

constexpr std::uint32_t kChunk = 1u << 20;  // the most asked of the file service at once
constexpr int kSlot = 0;
constexpr unsigned char kFormFeed = 12;
constexpr std::uint32_t kKeptOfLongLine = TED_MAX_LINE_LENGTH - 1;
// Room asked of the file service's stream before a line is gathered into
// it: the longest line, its CR LF, and the 16-byte steps past its end.
constexpr std::uint32_t kLineRoom = TED_MAX_LINE_LENGTH + 64;
constexpr std::uint32_t kAhead = 24;  // lines whose records are fetched ahead of the one being written

// A file that mixes line ends after all: the lines read so far get their
// CR back, and the rest of the file keeps its CRs as they stand.
bool give_back_crs(ted_doc_id document, ted_read_state& s) {
  for (std::uint32_t n : s.stripped) {
    ted_line* rec = ted_b_get_memline(document, n);
    if (rec == nullptr) return false;
    const auto length = static_cast<std::uint32_t>(std::strlen(rec->text()));
    rec = length + 2 <= TED_MAX_LINE_LENGTH ? ted_b_alloc_line(document, n, length + 2, rec) : nullptr;
    if (rec == nullptr) return false;
    rec->text()[length] = '\r';
    rec->text()[length + 1] = '\0';
  }
  s.stripped.clear();
  s.strip_cr = false;
  return true;
}

// The length of the next line, which a line feed ended, counted by its line
// end: without the CR before the line feed while every line so far ended in
// CR LF.
// The first line-feed line after CR LF lines: those get their CR back.
[[gnu::noinline]] void end_crlf_stripping(ted_doc_id document, ted_read_state& s) {
  if (!s.stripped.empty() && !give_back_crs(document, s)) ted_u_err_ask_user(TED_MSG_LINE_STORE);
  s.strip_cr = false;
}

inline std::size_t ended_line(ted_doc_id document, ted_read_state& s, const char* text, std::size_t length) {
  if (length == 0 || text[length - 1] != '\r') {
    ++s.lf_lines;
    if (s.strip_cr) end_crlf_stripping(document, s);
    return length;
  }
  ++s.crlf_lines;
  if (!s.strip_cr) return length;
  s.stripped.push_back(s.next_line);
  return length - 1;
}

// Ends the unfinished line: adds it as the next line (`lf`: a line feed
// ended it).
// A line kept in part (cut at a NUL or its length) or left unfinished at
// the file's end is written back with a line feed: one that ends in a CR is
// judged as a CR LF line, so that the file written reads back as the same
// document.
bool add_carried(ted_doc_id document, ted_read_state& s, bool lf) {
  const bool cr_end = s.carry_length > 0 && s.carry[s.carry_length - 1] == '\r';
  const std::size_t length =
      (lf && !s.dropping) || cr_end ? ended_line(document, s, s.carry, s.carry_length) : s.carry_length;
  if (ted_b_add_line_n_to_db(document, s.carry, length, s.next_line) == 0) return false;
  ++s.next_line;
  s.carry_length = 0;
  s.dropping = false;
  s.line_started = false;
  return true;
}

// Cuts the unfinished line (too long, or a NUL in it): reported once, its
// first characters kept, the rest dropped up to the line feed.
void cut_line(ted_read_state& s, std::uint32_t keep) {
  ted_u_err_ask_user(TED_MSG_TOO_LONG_LINE, static_cast<int>(s.next_line));
  ++s.cut_lines;
  if (s.carry_length > keep) s.carry_length = keep;
  s.dropping = true;
}

// Takes bytes of one line (no line feed among them) into the carry.
void take_bytes(ted_read_state& s, const char* bytes, std::size_t length) {
  if (length == 0 || s.dropping) return;
  s.line_started = true;
  const void* nul = std::memchr(bytes, '\0', length);
  const std::size_t before_nul = nul != nullptr ? static_cast<const char*>(nul) - bytes : length;
  const std::size_t room = TED_MAX_LINE_LENGTH + 1 - s.carry_length;  // one past the limit shows a long line
  const std::size_t taken = before_nul < room ? before_nul : room;
  std::memcpy(s.carry + s.carry_length, bytes, taken);
  s.carry_length += static_cast<std::uint32_t>(taken);
  if (s.carry_length > TED_MAX_LINE_LENGTH)
    cut_line(s, kKeptOfLongLine);
  else if (nul != nullptr)
    cut_line(s, s.carry_length);
}

#if defined(__SSE2__)
// The line feeds of 64 bytes, as a bit mask (bit k for byte k).
inline std::uint64_t line_feed_mask(const char* window) {
  const __m128i lf = _mm_set1_epi8('\n');
  std::uint64_t mask = 0;
  for (int part = 0; part < 4; ++part) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window + 16 * part));
    const auto bits = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)));
    mask |= std::uint64_t{bits} << (16 * part);
  }
  return mask;
}
#endif

// Finds line feeds in a chunk.  Short lines are the common case, and a
// library search a line costs more than the line's own bytes: the chunk is
// looked at 64 bytes at a time, the line feeds of that window kept as a bit
// mask, so most lines are found from the mask alone.  The last partial
// window is searched byte-wise: nothing past the chunk's length is read.
class line_feed_finder {
 public:
  line_feed_finder(const char* chunk, std::size_t length) : chunk_(chunk), length_(length) {}

  // The offset of the first line feed at or after `at`, or the chunk's
  // length when there is none.
  std::size_t next(std::size_t at) {
#if defined(__SSE2__)
    while (at < length_) {
      const std::size_t window = at & ~std::size_t{63};
      if (window + 64 > length_) break;
      if (window != window_) load(window);
      const std::uint64_t ahead = mask_ & (~std::uint64_t{0} << (at - window));
      if (ahead != 0) return window + static_cast<std::size_t>(__builtin_ctzll(ahead));
      at = window + 64;
    }
#endif
    if (at >= length_) return length_;
    const void* lf = std::memchr(chunk_ + at, '\n', length_ - at);
    return lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - chunk_) : length_;
  }

 private:
#if defined(__SSE2__)
  void load(std::size_t window) {
    mask_ = line_feed_mask(chunk_ + window);
    window_ = window;
  }
  std::size_t window_ = ~std::size_t{0};
  std::uint64_t mask_ = 0;
#endif
  const char* chunk_;
  std::size_t length_;
};

}  // namespace

char* ted_b_read_set_form_feed_to_page_break(char* buffer, std::size_t length) {
  if constexpr (TED_PAGE_BREAK != kFormFeed) {
    for (std::size_t i = 0; i < length; ++i)
      if (static_cast<unsigned char>(buffer[i]) == kFormFeed) buffer[i] = static_cast<char>(TED_PAGE_BREAK);
  }
  return buffer;
}

char* ted_b_write_set_page_break_to_form_feed(char* buffer, std::size_t length) {
  if constexpr (TED_PAGE_BREAK != kFormFeed) {
    for (std::size_t i = 0; i < length; ++i)
      if (static_cast<unsigned char>(buffer[i]) == TED_PAGE_BREAK) buffer[i] = static_cast<char>(kFormFeed);
  }
  return buffer;
}

int ted_b_add_buffer_to_db(ted_doc_id document, const char* chunk, std::size_t length, ted_read_state& state,
                           int end_of_file) {
  std::size_t at = 0;
  // Most chunks hold no NUL: then no line of them needs the search for one.
  const bool nul_free = std::memchr(chunk, '\0', length) == nullptr;
  line_feed_finder finder(chunk, length);
  // Whole lines inside the chunk are gathered, in order, and stored a run
  // at a time; anything that stores or changes a line another way stores
  // the run first.
  constexpr std::size_t kRun = 256;
  ted_text_span run[kRun];
  std::size_t pending = 0;
  const auto store_run = [&]() {
    const bool ok = pending == 0 || ted_b_append_lines(document, run, pending, chunk + length) != 0;
    pending = 0;
    return ok;
  };
#if defined(__SSE2__)
  // The common case, whole lines one after another (nothing carried, no
  // NUL in the chunk, no CR to take off), goes through a walk of its own:
  // each 64-byte window's line feeds as a bit mask, taken lowest first,
  // and the line counts kept in registers.  It stops at a line the general
  // steps must cut and at the last whole window; false when a run could
  // not be stored.
  const auto take_whole_lines = [&]() {
    std::size_t window = at & ~std::size_t{63};
    if (window + 64 > length) return true;
    std::uint64_t mask = line_feed_mask(chunk + window) & (~std::uint64_t{0} << (at - window));
    std::uint32_t next_line = state.next_line, lf_lines = 0, crlf_lines = 0;
    bool ok = true;
    for (;;) {
      if (mask == 0) {
        window += 64;
        if (window + 64 > length) break;
        mask = line_feed_mask(chunk + window);
        continue;
      }
      const std::size_t end = window + static_cast<std::size_t>(__builtin_ctzll(mask));
      const std::size_t n = end - at;
      if (n > TED_MAX_LINE_LENGTH) break;
      mask &= mask - 1;
      const std::uint32_t cr = n != 0 && chunk[end - 1] == '\r' ? 1 : 0;
      crlf_lines += cr;
      lf_lines += 1 - cr;
      run[pending++] = ted_text_span{chunk + at, n};
      ++next_line;
      at = end + 1;
      if (pending == kRun && !store_run()) {
        ok = false;
        break;
      }
    }
    state.next_line = next_line;
    state.lf_lines += lf_lines;
    state.crlf_lines += crlf_lines;
    return ok;
  };
#endif
  while (at < length) {
#if defined(__SSE2__)
    if (nul_free && !state.line_started && !state.strip_cr) {
      if (!take_whole_lines()) return 0;
      if (at >= length) break;
    }
#endif
    const std::size_t end = finder.next(at);
    const bool lf = end < length;
    // A whole line inside the chunk goes straight into the document.
    const std::size_t n = end - at;
    if (lf && !state.line_started && n <= TED_MAX_LINE_LENGTH &&
        (nul_free || std::memchr(chunk + at, '\0', n) == nullptr)) {
      // The first line feed line after CR LF ones gives the lines before
      // it their CR back: those must be stored by then.
      if (state.strip_cr && (n == 0 || chunk[at + n - 1] != '\r') && !store_run()) return 0;
      run[pending++] = ted_text_span{chunk + at, ended_line(document, state, chunk + at, n)};
      ++state.next_line;
      if (pending == kRun && !store_run()) return 0;
      at = end + 1;
      continue;
    }
    if (!store_run()) return 0;
    take_bytes(state, chunk + at, n);
    if (!lf) break;
    if (!add_carried(document, state, true)) return 0;
    at = end + 1;
  }
  if (!store_run()) return 0;
  // A file that ends without a line feed ends with its unfinished line.
  if (end_of_file != 0 && state.line_started && !add_carried(document, state, false)) return 0;
  return 1;
}

int ted_b_read_file(ted_doc_id document, const char* path) {
  const ted_io_id io = ted_b_get_io_id(document);
  if (ted_b_set_filename_and_color_scheme(document, path) == 0 || ted_u_io_set_file_name(io, kSlot, path) == 0) {
    // A path too long for the document is refused, never cut.
    ted_u_err_ask_user(25, path != nullptr ? path : "");
    return 0;
  }
  ted_b_set_max_lines(document, 0);
  static ted_read_state state;
  state = ted_read_state{};
  state.next_line = 1;
  state.strip_cr = true;
  bool ok = ted_u_io_open_file(io, kSlot, TED_IO_READ) != 0;
  // The bytes are taken where the file service holds them, a read-ahead
  // block at a time, rather than copied to a chunk of our own first.
  for (int end_of_file = 0; ok && end_of_file == 0;) {
    std::uint32_t count = kChunk;
    char* chunk = ted_u_io_read_in_place(io, kSlot, &count, &end_of_file);
    ok = chunk != nullptr;
    if (!ok) break;
    ted_b_read_set_form_feed_to_page_break(chunk, count);
    ok = ted_b_add_buffer_to_db(document, chunk, count, state, end_of_file) != 0;
  }
  ted_u_io_close_file(io, kSlot);
  ted_b_doc(document).crlf = ok && state.strip_cr && !state.stripped.empty() ? 1 : 0;
  ted_b_doc(document).lines_cut = state.cut_lines;
  state.stripped.clear();
  // No line read (an empty file, or one that could not be read): the
  // document keeps its one empty line.
  if (ted_b_get_max_lines(document) == 0) ted_b_set_max_lines(document, 1);
  if (!ok) return 0;
  std::int64_t time = 0;
  if (ted_u_io_get_file_time(path, &time) == 0) return 0;
  ted_b_set_time(document, time);
  return 1;
}

namespace {

// Puts a line's text and a line feed into the batch at `used`; returns the
// batch's new length.  The text goes over 16 bytes at a time, each step
// looked at for the NUL, for as long as a step stays inside the line's
// record (its class size less the head); the bytes copied past the NUL are
// overwritten by the next line or never written out, and the room asked
// for each line holds the longest line and its steps.  What a step cannot reach without
// leaving the record is copied up to the NUL in one pass.
[[gnu::always_inline]] inline std::uint32_t gather_line(char* batch, std::uint32_t used,
                                                        const ted_line* line) {
  static_assert(64 - TED_LINE_HEAD >= 16, "a line's record holds 16 bytes of text");
  const char* text = line->text();
  std::uint32_t at = 0;
#if defined(__SSE2__)
  // The first step needs no look at the record's size: every record holds
  // 16 bytes of text.
  __m128i step = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
  auto nul = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(step, _mm_setzero_si128())));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(batch + used), step);
  if (nul == 0) {
    const std::uint32_t room = line->alloc_size - TED_LINE_HEAD;
    for (at = 16; at + 16 <= room; at += 16) {
      step = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
      nul = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(step, _mm_setzero_si128())));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(batch + used + at), step);
      if (nul != 0) break;
    }
    if (nul == 0 && at < room) {
      // The room's last 16 bytes, which overlap the step before: the
      // record's NUL lies in its room (but for a line of the top class's
      // full length), and the bytes before `at` hold none.
      at = room - 16;
      step = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
      nul = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(step, _mm_setzero_si128())));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(batch + used + at), step);
    }
  }
  if (nul != 0) {
    const std::uint32_t n = at + static_cast<std::uint32_t>(__builtin_ctz(nul));
    batch[used + n] = '\n';
    return used + n + 1;
  }
#endif
  // The text and its NUL in one pass; the NUL becomes the line feed.
  char* end = static_cast<char*>(memccpy(batch + used + at, text + at, '\0', TED_MAX_LINE_LENGTH + 1 - at));
  end[-1] = '\n';
  return static_cast<std::uint32_t>(end - batch);
}

// The same for a document with lines of more than the smallest class: the
// first 96 bytes of the record's room (or its whole room) are taken in six
// 16-byte steps, those that would leave the room moved back to end at its
// end, and the NUL found in one mask over them, whatever the line's
// length.  With lengths that vary at random, the step that holds the NUL
// is a branch that cannot be foreseen, one a line, which costs more than
// the steps; a line of the smallest class costs more in six steps than in
// the one it mostly needs, so a document of only those keeps
// gather_line.  A longer line goes to gather_line.
std::uint32_t gather_line_wide(char* batch, std::uint32_t used, const ted_line* line) {
#if defined(__SSE2__)
  constexpr std::uint32_t kSteps = 6, kWide = 16 * kSteps;
  const char* text = line->text();
  const std::uint32_t room = line->alloc_size - TED_LINE_HEAD;
  const std::uint32_t span = room < kWide ? room : kWide;
  __m128i step[kSteps];
  std::uint32_t at[kSteps], nul[kSteps];
  for (std::uint32_t k = 0; k < kSteps; ++k) {
    at[k] = 16 * k < span - 16 ? 16 * k : span - 16;
    step[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at[k]));
    nul[k] = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(step[k], _mm_setzero_si128())));
  }
  for (std::uint32_t k = 0; k < kSteps; ++k)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(batch + used + at[k]), step[k]);
  // The first 64 bytes' NULs, and those of the two steps after them (which
  // lie there only in a room of at least 96 bytes; a smaller one is the
  // smallest class's 44, which the first four steps cover).
  const std::uint64_t low = std::uint64_t{nul[0]} | std::uint64_t{nul[1]} << 16 |
                            std::uint64_t{nul[2]} << at[2] | std::uint64_t{nul[3]} << at[3];
  const std::uint64_t high = span == kWide ? (std::uint64_t{nul[4]} | std::uint64_t{nul[5]} << 16) : 0;
  if ((low | high) != 0) {
    const std::uint32_t n = low != 0 ? static_cast<std::uint32_t>(__builtin_ctzll(low))
                                     : 64 + static_cast<std::uint32_t>(__builtin_ctzll(high));
    batch[used + n] = '\n';
    return used + n + 1;
  }
#endif
  return gather_line(batch, used, line);
}

}  // namespace

int ted_b_write_file(ted_doc_id document, const char* path) {
  const ted_io_id io = ted_b_get_io_id(document);
  char remembered[TED_IO_NAME_SIZE];
  std::strcpy(remembered, ted_u_io_get_file_name(io, kSlot));
  if (ted_u_io_set_file_name(io, kSlot, path) == 0) {
    ted_u_err_ask_user(27, path != nullptr ? path : "");
    return 0;
  }
  if (ted_u_io_open_file(io, kSlot, TED_IO_WRITE) == 0) {
    ted_u_io_set_file_name(io, kSlot, remembered);
    return 0;
  }
  ted_doc& d = ted_b_doc(document);
  bool ok = true;
  // Lines are gathered, each with its line feed, straight into the room
  // the file service's stream lends, and handed to it a room at a time.
  std::uint32_t room = 0, used = 0;
  char* batch = ted_u_io_write_room(io, kSlot, kLineRoom, &room);
  ok = batch != nullptr;
  const auto hand_over = [&]() {
    ted_b_write_set_page_break_to_form_feed(batch, used);
    return ted_u_io_write_taken(io, kSlot, used) != 0;
  };
  const bool crlf = d.crlf != 0;
  // The largest class any line has had: a document of only the smallest
  // class is gathered a step at a time (see gather_line_wide).
  const bool wide = d.info.max_col > 64;
  for (std::uint32_t b = d.info_uselist.first; ok && b != 0; b = d.info.blocks[b].next) {
    const ted_lineblock& block = d.info.blocks[b];
    for (std::uint32_t slot = 1; ok && slot <= block.count; ++slot) {
      // The records of a large document are far from the cache, and each
      // line's copy ends on a branch that cannot be foreseen, which would
      // leave each record's load to start only after the line before: the
      // record some lines ahead is asked for now.
      if (kAhead > 0 && slot + kAhead <= block.count) {
        const char* ahead = reinterpret_cast<const char*>(block.lines[slot + kAhead]);
        __builtin_prefetch(ahead);
        __builtin_prefetch(ahead + 63);
      }
      if (room - used < kLineRoom) {
        ok = hand_over();
        used = 0;
        batch = ok ? ted_u_io_write_room(io, kSlot, kLineRoom, &room) : nullptr;
        ok = batch != nullptr;
        if (!ok) break;
      }
      used = wide ? gather_line_wide(batch, used, block.lines[slot])
                  : gather_line(batch, used, block.lines[slot]);
      if (crlf) {
        // The line feed becomes CR LF again.
        batch[used - 1] = '\r';
        batch[used++] = '\n';
      }
    }
  }
  if (ok && used > 0) ok = hand_over();
  if (ok) ok = ted_u_io_write_file_end(io, kSlot) != 0;
  // Closing puts the written file in place (or reports why it could not).
  if (ted_u_io_close_file(io, kSlot) == 0) ok = false;
  ted_u_io_set_file_name(io, kSlot, remembered);
  if (!ok) return 0;
  std::int64_t time = 0;
  if (ted_u_io_get_file_time(path, &time) == 0) return 0;
  ted_b_set_time(document, time);
  return 1;
}
