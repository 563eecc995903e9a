// PATTERN statements: rows of values for the current input and output
// lists, either repeated at a fixed interval from START to STOP or given at
// times of their own, written into the channels of the file being built.

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "vec/vec_internal.h"

namespace {

// One word of the pattern text and the line it stands on: a part of the
// statement's text or of one of its tokens, which lives as long as the
// statement is carried out.
using pattern_word = vec_pattern_token;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The pattern text cut into words: at white space, and right after a ">".
// The words are counted first, so that the list is made at its size once.
std::vector<pattern_word> pattern_words(const std::vector<vec_pattern_token>& tokens) {
  std::vector<pattern_word> words;
  for (int pass = 0; pass < 2; ++pass) {
    std::size_t count = 0;
    for (const vec_pattern_token& w : tokens) {
      const char* p = w.data;
      const char* const end = w.data + w.size;
      while (p != end) {
        while (p != end && is_blank(*p)) ++p;
        if (p == end) break;
        const char* start = p;
        while (p != end && !is_blank(*p)) {
          if (*p++ == '>') break;
        }
        if (pass == 0) ++count;
        else words.push_back({start, static_cast<std::uint32_t>(p - start), w.line});
      }
    }
    if (pass == 0) words.reserve(count);
  }
  return words;
}

// A channel's part of the pattern.
struct vec_channel {
  std::uint16_t id = 0;
  std::int32_t iob_type = 0;
  std::int32_t attributes = 0;
  std::vector<scf_transition> transitions;
  // The time up to which the last transition's duration counts: in a timed
  // pattern it runs on to pattern_state::now unseen (settle_channel).
  sca_time settled = 0;
};

// One column: a channel, or a group standing for its member channels.
struct vec_column {
  bool is_group = false;
  std::uint16_t id = 0;
  std::uint32_t radix = 0;
  std::vector<std::size_t> channels;  // indexes into the pattern's channels
  // The last value word read as levels in the column's radix, and its
  // levels: rows mostly repeat a column's word, which then needs no reading.
  std::string last_word;
  std::vector<std::int16_t> last_levels;
  bool has_last = false;
  // The column's channels end in last_levels, appended since their
  // transitions were last written out: a repeated word of no duration
  // changes nothing.
  bool levels_at_end = false;
};

struct vec_trans_list {
  std::vector<vec_column> columns;
};

// A pattern's words, one at a time: cut from the statement's text as they
// are asked for (direct reading), or from a list made beforehand; the words
// looked at ahead (on the first row) are kept until taken.
class word_reader {
 public:
  void from_list(std::vector<pattern_word> words, std::uint32_t first_line) {
    last_line_ = words.empty() ? first_line : words.back().line;
    count_ = words.size();
    cut_ = std::move(words);
  }
  // The line of the last word is known once every word is cut (that of the
  // statement while none is).
  void from_text(const vec_scanned_pattern& pattern) {
    text_ = pattern.text;
    end_ = pattern.text_end;
    line_ = pattern.text_line;
    last_line_ = pattern.line;
  }
  // Whether there is a word k places ahead.
  bool has(std::size_t k) { return head_ + k < count_ || cut_more(k); }
  // The word k places ahead, after has(k).
  const pattern_word& at(std::size_t k) const { return cut_[head_ + k]; }
  // The next word, after has(0).
  pattern_word take() { return cut_[head_++]; }
  // Whether the words are cut from the statement's text as they are asked for.
  bool in_place() const { return text_ != nullptr; }
  // The words cut but not taken, and (in place) the text from the next
  // word on, with the line it starts on, once those are given back.
  std::size_t held() const { return count_ - head_; }
  void give_back() {
    if (head_ == count_) return;
    text_ = cut_[head_].data;
    line_ = cut_[head_].line;
    head_ = count_ = 0;
  }
  const char* text() const { return text_; }
  const char* end() const { return end_; }
  std::uint32_t line() const { return line_; }
  // Moves past words read in place, after give_back(): the text goes on at
  // p on line `line`, and the last word read stood on last_line.
  void move_text(const char* p, std::uint32_t line, std::uint32_t last_line) {
    text_ = p;
    line_ = line;
    last_line_ = last_line;
  }
  // The line of the last word (of the statement when it has none), once
  // has() has found no more.
  std::uint32_t last_line() const { return last_line_; }

 private:
  // Moves the words not taken to the front and cuts more of the text after
  // them, a block at a time: whether word k is among them then.
  bool cut_more(std::size_t k) {
    if (text_ == end_) return false;
    std::copy(cut_.begin() + static_cast<std::ptrdiff_t>(head_), cut_.begin() + static_cast<std::ptrdiff_t>(count_),
              cut_.begin());
    count_ -= head_;
    head_ = 0;
    constexpr std::size_t kBlock = 512;
    if (cut_.size() < std::max(kBlock, k + 1)) cut_.resize(std::max(kBlock, k + 1));
    while (count_ <= k && text_ != end_) {
      const std::size_t n =
          vec_next_pattern_words(&text_, end_, &line_, cut_.data() + count_, cut_.size() - count_);
      count_ += n;
      if (n > 0) last_line_ = cut_[count_ - 1].line;
    }
    return k < count_;
  }

  std::vector<pattern_word> cut_;  // words cut, [head_, count_) not yet taken
  std::size_t head_ = 0;
  std::size_t count_ = 0;
  const char* text_ = nullptr;  // the text not yet cut (direct reading)
  const char* end_ = nullptr;
  std::uint32_t line_ = 0;
  std::uint32_t last_line_ = 0;
};

struct pattern_state {
  int handle = 0;
  vec_converter* conv = nullptr;  // the handle's converter, for the steps of progress
  int unit_zeros = -1;            // vec_unit_zeros of the statement's unit
  // For a row time of digits alone read in bulk: the most digits the time
  // parser takes with the unit (0 for a unit of no power of ten), and the
  // steps in one of the unit.
  std::size_t plain_time_digits = 0;
  std::uint64_t plain_time_scale = 1;
  sca_handle scf = SCA_NULL_ID;
  word_reader words;
  std::uint32_t first_line = 0;
  std::vector<vec_channel> channels;
  vec_trans_list inputs;
  vec_trans_list outputs;
  bool has_inputs = false;
  bool has_outputs = false;
  std::vector<std::int16_t> levels;  // the levels of one value word
  std::string scratch;               // a word that needs a terminator of its own
  // A timed pattern's current row time, to which every channel's last
  // transition lasts, and whether a channel has filled its page since the
  // last was written.
  sca_time now = 0;
  bool page_full = false;
  // The transitions a channel gathers before the page is written: more
  // where nothing written over can be reported (see only_unknown_from).
  std::size_t page_limit = VEC_PAGE;

  // A word as a terminated text: in place when it ends its tree text, else
  // a copy valid until the next call.
  const char* c_text(const pattern_word& w) {
    if (w.data[w.size] == '\0') return w.data;
    scratch.assign(w.data, w.size);
    return scratch.c_str();
  }

  std::uint32_t current_line() { return words.has(0) ? words.at(0).line : words.last_line(); }
  void error_at_line(msg_id id) {
    vec_add_file_location(handle, current_line(), nullptr);
    vec_message(handle, id);
  }
};

const char* radix_name(std::uint32_t radix) {
  switch (radix) {
    case SCA_BINARY: return "binary";
    case SCA_OCTAL: return "octal";
    case SCA_DECIMAL: return "decimal";
    default: return "hex";
  }
}

bool vec_setup_trans_list(pattern_state& st, const vec_id_list& ids, std::uint32_t radix, vec_trans_list& list) {
  for (const vec_id_entry& e : ids) {
    vec_column col;
    col.is_group = e.is_group != 0;
    col.id = e.id;
    col.radix = e.radix_given ? e.radix : radix;
    std::vector<std::uint16_t> members;
    if (col.is_group) {
      std::uint16_t ids_buf[VEC_MAX_MEMBERS];
      scf_group_info info{};
      info.members = ids_buf;
      int found = 0;
      if (sca_get_group_info(st.scf, e.id, VEC_MAX_MEMBERS, &info, &found) != SCA_OK || !found) {
        vec_internal_error(VEC_I_SCA_FAILED, "vecpttrn", "vec_setup_trans_list");
        return false;
      }
      members.assign(ids_buf, ids_buf + info.member_count);
    } else {
      members.push_back(e.id);
    }
    for (std::uint16_t m : members) {
      scf_node_info node{};
      if (sca_get_node_info(st.scf, m, &node) != SCA_OK) {
        vec_internal_error(VEC_I_SCA_FAILED, "vecpttrn", "vec_setup_trans_list");
        return false;
      }
      col.channels.push_back(st.channels.size());
      st.channels.push_back({m, node.iob_type, node.attributes, {}, 0});
    }
    list.columns.push_back(std::move(col));
  }
  return true;
}

// Decides the columns from the first row.
bool vec_setup_pattern(pattern_state& st, vec_environment& env, bool timed) {
  std::size_t k = timed ? 1 : 0;
  bool any = false;
  if (st.words.has(k) && st.words.at(k).text() != "=") {
    if (env.inputs.empty()) {
      vec_add_file_location(st.handle, st.first_line, nullptr);
      vec_message(st.handle, VEC_E_NO_INPUT_LIST);
      return false;
    }
    env.inputs_used = 1;
    if (!vec_setup_trans_list(st, env.inputs, env.radix, st.inputs)) return false;
    st.has_inputs = true;
    k += env.inputs.size();
    any = true;
  }
  if (st.words.has(k) && st.words.at(k).text() == "=") {
    if (env.outputs.empty()) {
      vec_add_file_location(st.handle, st.first_line, nullptr);
      vec_message(st.handle, VEC_E_NO_OUTPUT_LIST);
      return false;
    }
    env.outputs_used = 1;
    if (!vec_setup_trans_list(st, env.outputs, env.radix, st.outputs)) return false;
    st.has_outputs = true;
    any = true;
  }
  if (!any) {
    vec_add_file_location(st.handle, st.first_line, nullptr);
    vec_message(st.handle, VEC_E_BAD_ROW);
    return false;
  }
  return true;
}

// A channel's last transition lengthened to the pattern's current time.
void settle_channel(const pattern_state& st, vec_channel& ch) {
  if (!ch.transitions.empty() && st.now > ch.settled)
    ch.transitions.back().set_duration(ch.transitions.back().duration() + (st.now - ch.settled));
  ch.settled = st.now;
}

void settle_channels(pattern_state& st) {
  for (vec_channel& ch : st.channels) settle_channel(st, ch);
}

// Appends (duration, level) to a channel's part, merging an equal level.
[[gnu::always_inline]] inline bool append_level(pattern_state& st, vec_channel& ch, sca_time duration,
                                                std::int16_t level) {
  settle_channel(st, ch);
  auto& t = ch.transitions;
  if (!t.empty() && t.back().level == level) {
    t.back().set_duration(t.back().duration() + duration);
    return true;
  }
  if (t.size() >= VEC_MAX_TRANSITIONS) {
    st.error_at_line(VEC_F_TOO_MANY_TRANSITIONS);
    return false;
  }
  t.push_back(sca_transition(duration, level));
  if (t.size() >= st.page_limit) st.page_full = true;
  return true;
}

// Whether a word is the text (most words are a character or two).
bool same_text(const pattern_word& word, const std::string& text) {
  if (word.size != text.size()) return false;
  for (std::uint32_t i = 0; i < word.size; ++i)
    if (word.data[i] != text[i]) return false;
  return true;
}

// A value word read as levels in the column's radix, kept for the rows after.
void keep_levels(vec_column& col, const pattern_word& word, const std::vector<std::int16_t>& levels) {
  col.last_word.assign(word.data, word.size);
  if (col.last_levels.size() == levels.size()) std::copy(levels.begin(), levels.end(), col.last_levels.begin());
  else col.last_levels = levels;
  col.has_last = true;
}

// The level of each character as a one-character binary word, as
// sca_string_to_level reads it for one channel; -1 for any other.
struct one_character_levels {
  std::int8_t of[256];
  constexpr one_character_levels() : of() {
    for (int c = 0; c < 256; ++c) {
      of[c] = c == '0'               ? SCA_LEVEL_0
              : c == '1'             ? SCA_LEVEL_1
              : c == 'x' || c == 'X' ? SCA_LEVEL_X
              : c == 'z' || c == 'Z' ? SCA_LEVEL_Z
                                     : -1;
    }
  }
};
constexpr one_character_levels kLevels;

// The level of a one-character binary word (kLevels); -1 for any other word.
[[gnu::always_inline]] inline int single_level(const pattern_word& word) {
  if (word.size != 1) return -1;
  return kLevels.of[static_cast<unsigned char>(word.data[0])];
}

// The levels of one value word for a column: the column's last levels
// (when the word was read as levels in its radix) or the state's scratch
// levels; null after E 70/32.
[[gnu::noinline]] const std::vector<std::int16_t>* read_column_levels(pattern_state& st, vec_column& col,
                                                                      const pattern_word& word) {
  if (col.has_last && same_text(word, col.last_word)) return &col.last_levels;
  std::vector<std::int16_t>& levels = st.levels;
  if (!col.is_group && col.channels.size() == 1) {
    if (const int level = single_level(word); level >= 0) {
      // Mostly the last word was of one character as well: kept in place.
      if (col.has_last && col.last_word.size() == 1 && col.last_levels.size() == 1) {
        col.last_word[0] = word.data[0];
        col.last_levels[0] = static_cast<std::int16_t>(level);
        return &col.last_levels;
      }
      levels.assign(1, static_cast<std::int16_t>(level));
      keep_levels(col, word, levels);
      return &col.last_levels;
    }
  }
  const char* text = st.c_text(word);
  levels.assign(col.channels.size(), SCA_LEVEL_X);
  if (col.is_group) {
    if (levels.size() <= static_cast<std::size_t>(SCA_MAX_LEVELS) &&
        sca_string_to_level(text, levels.data(), static_cast<int>(col.radix),
                            static_cast<int>(levels.size()))) {
      keep_levels(col, word, levels);
      return &col.last_levels;
    }
    if (sca_group_value_from_alias(st.scf, col.id, text, levels.data()) == SCA_OK) return &levels;
    vec_add_file_location(st.handle, word.line, text);
    vec_message(st.handle, VEC_E_BAD_VALUE, text, radix_name(col.radix));
    return nullptr;
  }
  if (sca_string_to_level(text, levels.data(), SCA_BINARY, 1)) {
    keep_levels(col, word, levels);
    return &col.last_levels;
  }
  const vec_channel& ch = st.channels[col.channels[0]];
  if (ch.attributes == 2) {
    std::int32_t value = 0;
    if (sca_node_value_from_alias(st.scf, text, &value) == SCA_OK) {
      levels[0] = static_cast<std::int16_t>(value);
      return &levels;
    }
    if (!vec_request_edit(st.handle, st.scf)) return nullptr;
    const sca_error_code rc = sca_create_node_value_alias(st.scf, text, &value);
    sca_end_edit(st.scf);
    if (rc == SCA_OK) {
      levels[0] = static_cast<std::int16_t>(value);
      return &levels;
    }
    if (rc == SCA_OUT_OF_MEMORY) {
      msg_msg(0, VEC_S_NO_MEMORY);
      return nullptr;
    }
  }
  vec_add_file_location(st.handle, word.line, text);
  vec_message(st.handle, VEC_E_BAD_VALUE, text, "binary");
  return nullptr;
}

// The same, inline in the rows for the words they mostly hold: the
// column's last word again, or a level of one character in the column of
// one channel whose last word was one as well (kept in place).
[[gnu::always_inline]] inline const std::vector<std::int16_t>* column_levels(pattern_state& st,
                                                                             vec_column& col,
                                                                             const pattern_word& word) {
  if (col.has_last && same_text(word, col.last_word)) return &col.last_levels;
  if (word.size == 1 && col.has_last && !col.is_group && col.channels.size() == 1 &&
      col.last_word.size() == 1 && col.last_levels.size() == 1) {
    if (const int level = single_level(word); level >= 0) {
      col.last_word[0] = word.data[0];
      col.last_levels[0] = static_cast<std::int16_t>(level);
      return &col.last_levels;
    }
  }
  return read_column_levels(st, col, word);
}

// One side of a row: 1 read, 0 failed, -1 nothing there (the pattern ended).
// Inline in the row, which runs it for both sides.
[[gnu::always_inline]] inline int vec_read_pattern_segment(pattern_state& st, vec_trans_list& list,
                                                           sca_time duration, bool output_side) {
  bool read_any = false;
  for (vec_column& col : list.columns) {
    if (!st.words.has(0)) {
      if (read_any || output_side) {
        st.error_at_line(VEC_E_BAD_ROW);
        return 0;
      }
      return -1;
    }
    const pattern_word word = st.words.take();
    read_any = true;
    if (duration != 0 || !col.levels_at_end || !same_text(word, col.last_word)) {
      const std::vector<std::int16_t>* levels = column_levels(st, col, word);
      if (levels == nullptr) return 0;
      for (std::size_t i = 0; i < col.channels.size(); ++i)
        if (!append_level(st, st.channels[col.channels[i]], duration, (*levels)[i])) return 0;
      col.levels_at_end = levels == &col.last_levels;
    }
    if (!vec_yield(st.conv)) return 0;
  }
  return 1;
}

// One row: 1 read, 0 failed, -1 the pattern ended.  Inline in the loops
// over rows.
[[gnu::always_inline]] inline int vec_read_pattern_line(pattern_state& st, sca_time duration) {
  if (st.has_inputs) {
    const int r = vec_read_pattern_segment(st, st.inputs, duration, false);
    if (r <= 0) return r;
  }
  if (!st.has_outputs) return 1;
  if (!st.words.has(0)) {
    if (!st.has_inputs) return -1;
    st.error_at_line(VEC_E_BAD_ROW);
    return 0;
  }
  if (st.words.at(0).text() != "=") {
    st.error_at_line(VEC_E_BAD_ROW);
    return 0;
  }
  st.words.take();
  return vec_read_pattern_segment(st, st.outputs, duration, true);
}

// The channels of both lists in order: inputs, then outputs.
std::vector<std::size_t> all_channels(const pattern_state& st) {
  std::vector<std::size_t> order;
  for (const vec_trans_list* list : {&st.inputs, &st.outputs})
    for (const vec_column& col : list->columns) order.insert(order.end(), col.channels.begin(), col.channels.end());
  return order;
}

void vec_check_overwrite(pattern_state& st, const vec_channel& ch, sca_time position, bool timed, sca_time span) {
  sca_trans_ref ref;
  sca_time start = 0;
  if (sca_goto_transition(st.scf, ch.id, position, &ref, &start) != SCA_OK || !ref) return;
  if (start == position) ref = sca_next_transition(ref);
  if (!ref) return;
  const scf_transition& t = sca_trans_at(ref);
  bool warn = t.level != SCA_LEVEL_X;
  if (!timed && !warn) warn = t.duration() < span && static_cast<bool>(sca_next_transition(ref));
  if (!warn) return;
  scf_node_info info{};
  if (sca_get_node_info(st.scf, ch.id, &info) != SCA_OK) return;
  vec_message(st.handle, VEC_W_OVERWRITE, ch.iob_type == SCA_INPUT ? "input" : "output", info.name,
              vec_time_text(position).c_str());
}

bool edit_failed(sca_error_code rc, const char* function) {
  if (rc == SCA_OK) return false;
  vec_sca_failed(rc, "vecpttrn", function);
  return true;
}

bool lengthen_file(pattern_state& st, sca_time end) {
  scf_info info{};
  sca_get_scf_info(st.scf, &info);
  if (info.end_time >= end) return true;
  if (!vec_request_edit(st.handle, st.scf)) return false;
  const sca_error_code rc = sca_set_channel_end_time_no_ext(st.scf, end);
  sca_end_edit(st.scf);
  return !edit_failed(rc, "vec_set_channel_end_time");
}

// --- Repeated patterns -----------------------------------------------------------------------------

int vec_create_relative_pattern(pattern_state& st, vec_environment& env) {
  if (env.stop == 0 || env.stop <= env.start || env.interval == 0) {
    vec_add_file_location(st.handle, st.first_line, nullptr);
    vec_message(st.handle, VEC_E_BAD_STOP);
    return 0;
  }
  if (!vec_setup_pattern(st, env, false)) return 0;
  sca_time period = 0;
  while (st.words.has(0)) {
    const int r = vec_read_pattern_line(st, env.interval);
    if (r == 0) return 0;
    if (r < 0) break;
    period += env.interval;
    if (period > SCA_TIME_MAX) {
      vec_internal_error(VEC_I_OVERFLOW, "vec_create_relative_pattern");
      return 0;
    }
  }
  if (period == 0) {
    st.error_at_line(VEC_E_BAD_ROW);
    return 0;
  }
  const sca_time span = env.stop - env.start;
  const sca_time rest = span % period;
  const sca_time n = span / period;
  const std::vector<std::size_t> order = all_channels(st);
  // The whole repetition is counted before anything is inserted.
  for (std::size_t c : order) {
    const unsigned __int128 total =
        static_cast<unsigned __int128>(st.channels[c].transitions.size()) * n + st.channels[c].transitions.size();
    if (total > 0x80000000u) {
      st.error_at_line(VEC_F_TOO_MANY_TRANSITIONS);
      return 0;
    }
  }
  for (std::size_t c : order) {
    vec_channel& ch = st.channels[c];
    vec_check_overwrite(st, ch, env.start, false, span);
    if (!vec_request_edit(st.handle, st.scf)) return 0;
    const sca_error_code rc = sca_delete_transitions(st.scf, ch.id, env.start, env.stop);
    sca_end_edit(st.scf);
    if (edit_failed(rc, "vec_delete_transitions")) return 0;
  }
  if (rest > 0) {
    for (std::size_t c : order) {
      vec_channel& ch = st.channels[c];
      std::vector<scf_transition> prefix;
      sca_time left = rest;
      for (const scf_transition& t : ch.transitions) {
        if (t.duration() < left) {
          prefix.push_back(t);
          left -= t.duration();
        } else {
          prefix.push_back(sca_transition(left, t.level));
          break;
        }
      }
      if (!vec_request_edit(st.handle, st.scf)) return 0;
      const sca_error_code rc = sca_insert_transitions(st.scf, prefix.data(), prefix.size(), ch.id, env.start);
      sca_end_edit(st.scf);
      if (edit_failed(rc, "vec_insert_partial_trans")) return 0;
    }
  }
  if (n > 0) {
    for (std::size_t c : order) {
      vec_channel& ch = st.channels[c];
      if (!vec_request_edit(st.handle, st.scf)) return 0;
      const sca_error_code rc = sca_insert_repeated_pattern(st.scf, ch.transitions.data(), ch.transitions.size(),
                                                            ch.id, env.start, static_cast<std::size_t>(n));
      sca_end_edit(st.scf);
      if (edit_failed(rc, "vec_insert_transitions")) return 0;
      if (!vec_yield(st.handle)) return 0;
    }
  }
  return 1;
}

// --- Timed patterns ---------------------------------------------------------------------------------

// The time of the next row: 1 read, 0 failed (reported), -1 no word left.
// Inline in the loop over rows.
[[gnu::always_inline]] inline int vec_get_absolute_time(pattern_state& st, const vec_environment& env,
                                                        sca_time* time, pattern_word* word) {
  if (!st.words.has(0)) return -1;
  *word = st.words.take();
  if (word->size == 0 || word->data[word->size - 1] != '>') {
    const char* text = st.c_text(*word);
    vec_add_file_location(st.handle, word->line, text);
    vec_message(st.handle, VEC_E_NO_ROW_TIME, text);
    return 0;
  }
  const std::string_view text(word->data, word->size - 1);
  bool ok = false;
  if (text.size() > static_cast<std::size_t>(VEC_MAX_TIME_TEXT) ||
      !(st.unit_zeros >= 0 && vec_digits_time(text, st.unit_zeros, env.unit.size(), time, &ok)
            ? ok
            : vec_convert_time(text, env.unit, time))) {
    const std::string shown(text);
    vec_add_file_location(st.handle, word->line, shown.c_str());
    vec_message(st.handle, VEC_E_BAD_TIME, shown.c_str(), env.unit.c_str());
    return 0;
  }
  return 1;
}

bool vec_write_page(pattern_state& st, sca_time first, sca_time span) {
  if (span == 0) return true;
  for (const vec_trans_list* list : {&st.inputs, &st.outputs}) {
    for (const vec_column& col : list->columns) {
      for (std::size_t c : col.channels) {
        vec_channel& ch = st.channels[c];
        vec_check_overwrite(st, ch, first, true, span);
        if (!vec_request_edit(st.handle, st.scf)) return false;
        sca_error_code rc = sca_insert_transitions(st.scf, ch.transitions.data(), ch.transitions.size(), ch.id, first);
        if (rc == SCA_OK) rc = sca_delete_transitions(st.scf, ch.id, first + span, first + 2 * span);
        sca_end_edit(st.scf);
        if (edit_failed(rc, "vec_write_trans")) return false;
      }
      if (!vec_yield(st.handle)) return false;
    }
  }
  return true;
}

// Whether every channel holds only unknown levels from `from` on (or ends
// before it).  A timed page then overwrites nothing that vec_check_overwrite
// reports, wherever the pages start.
bool only_unknown_from(pattern_state& st, sca_time from) {
  for (const vec_channel& ch : st.channels) {
    sca_trans_ref ref;
    sca_time start = 0;
    if (sca_goto_transition(st.scf, ch.id, from, &ref, &start) != SCA_OK) return false;
    for (; ref; ref = sca_next_transition(ref))
      if (sca_trans_at(ref).level != SCA_LEVEL_X) return false;
  }
  return true;
}

// The page a channel has filled written up to `next`, where the next
// page starts.
bool vec_write_full_page(pattern_state& st, sca_time& first, sca_time next) {
  settle_channels(st);
  if (!lengthen_file(st, next) || !vec_write_page(st, first, next - first)) return false;
  for (vec_channel& ch : st.channels) ch.transitions.clear();
  st.page_full = false;
  for (vec_trans_list* list : {&st.inputs, &st.outputs})
    for (vec_column& col : list->columns) col.levels_at_end = false;
  first = next;
  return true;
}

// The rows up to `next` done: every channel's last transition lasts to
// it, and a page a channel has filled is written.
[[gnu::always_inline]] inline bool vec_advance_rows(pattern_state& st, sca_time& first, sca_time next) {
  st.now = next;
  return !st.page_full || vec_write_full_page(st, first, next);
}

// --- Plain rows in bulk ------------------------------------------------------------------------

// A channel gains at most one transition a row and a page is written as
// soon as one is full, so no bulk row can meet the limit of transitions
// (whose report names the reader's next word, which bulk rows move past).
static_assert(64 * static_cast<std::size_t>(VEC_PAGE) + 1 < VEC_MAX_TRANSITIONS);

// The steps of a row time of digits alone (the row's cut gave its
// value), as the row loop reads it; false when the row loop reads it
// otherwise and reports what is wrong.
bool plain_row_time(const pattern_state& st, const pattern_word& word, std::uint64_t value, sca_time* time) {
  if (word.size - 1 > st.plain_time_digits) return false;
  const std::uint64_t steps = value * st.plain_time_scale;
  if (steps > SCA_TIME_MAX) return false;
  *time = steps;
  return true;
}

// The limits of vec_digits_steps for a pattern's unit, found once: the
// most digits the parser takes, and the steps of one unit.
void set_plain_time_limits(pattern_state& st, const vec_environment& env) {
  if (st.unit_zeros < 0) return;
  while (vec_digits_in_limits(st.plain_time_digits + 1, st.unit_zeros, env.unit.size()))
    ++st.plain_time_digits;
  for (int z = 0; z < st.unit_zeros; ++z) st.plain_time_scale *= 10;
}

// Whether a word is the column's last one, as same_text finds, with a word
// of one character (mostly) compared at once.
bool same_last_word(const pattern_word& word, const vec_column& col) {
  if (word.size == 1 && col.last_word.size() == 1) return word.data[0] == col.last_word[0];
  return same_text(word, col.last_word);
}

// The steps of progress of a row's columns, one a column: taken at once
// while none of them would ask the callback (vec_yield counts them down),
// and one by one once anything else may take a step.
struct row_steps {
  vec_converter* conv = nullptr;
  bool quiet = false;
  int owed = 0;

  row_steps(vec_converter* c, std::size_t columns)
      : conv(c), quiet(c != nullptr && static_cast<std::size_t>(c->quiet_steps) >= columns) {}
  // One column's step: 1 go on, 0 stop.
  int take() {
    if (!quiet) return vec_yield(conv);
    ++owed;
    return 1;
  }
  // The steps owed taken; those after are taken one by one.
  void settle() {
    if (!quiet) return;
    conv->quiet_steps -= owed;
    owed = 0;
    quiet = false;
  }
};

// A column of the rows read in place: where its word stands in a row, and
// its one channel when it is no group (null otherwise), found once for the
// pattern, whose columns and channels stay where they are.
struct plain_column {
  vec_column* col = nullptr;
  vec_channel* single = nullptr;
  std::size_t word = 0;
  // The word's character among a row of one-character words: the bit of
  // its byte (2 * word + 1) in the masks of same_short_words.
  unsigned bit = 0;
};

// The level of a word of one character in a column of one channel whose
// last word was of one character too, which column_levels then keeps in
// place; -1 for any other word or column.
[[gnu::always_inline]] inline int single_channel_level(const plain_column& pc, const pattern_word& word) {
  const vec_column& col = *pc.col;
  if (pc.single == nullptr || word.size != 1 || !col.has_last || col.last_word.size() != 1 ||
      col.last_levels.size() != 1)
    return -1;
  return single_level(word);
}

// The columns of both lists in row order, their words after the "=" for
// the outputs.
std::vector<plain_column> plain_columns(pattern_state& st) {
  std::vector<plain_column> columns;
  std::size_t word = 0;
  for (vec_trans_list* list : {&st.inputs, &st.outputs}) {
    if (list == &st.inputs ? !st.has_inputs : !st.has_outputs) continue;
    if (list == &st.outputs) ++word;  // the "="
    for (vec_column& col : list->columns) {
      vec_channel* single =
          !col.is_group && col.channels.size() == 1 ? &st.channels[col.channels[0]] : nullptr;
      const unsigned bit = word < VEC_SHORT_ROW_WORDS ? 2u << (2 * word) : 0;
      columns.push_back({&col, single, word++, bit});
    }
  }
  return columns;
}

// One column's word of a row read in place, as vec_read_pattern_segment
// reads it: 1 read, 0 failed (reported).
[[gnu::always_inline]] inline int vec_read_plain_word(pattern_state& st, const plain_column& pc,
                                                      const pattern_word& word, row_steps& steps) {
  vec_column& col = *pc.col;
  if (col.levels_at_end && same_last_word(word, col)) {
    // The row repeats the column's levels: nothing to add.
  } else if (const int level = single_channel_level(pc, word); level >= 0) {
    // What column_levels keeps in place for such a word, and its one level added.
    col.last_word[0] = word.data[0];
    col.last_levels[0] = static_cast<std::int16_t>(level);
    if (!append_level(st, *pc.single, 0, static_cast<std::int16_t>(level))) return 0;
    col.levels_at_end = true;
  } else {
    // Reading the word may wait for an edit, which takes steps too.
    steps.settle();
    const std::vector<std::int16_t>* levels = column_levels(st, col, word);
    if (levels == nullptr) return 0;
    for (std::size_t i = 0; i < col.channels.size(); ++i)
      if (!append_level(st, st.channels[col.channels[i]], 0, (*levels)[i])) return 0;
    col.levels_at_end = levels == &col.last_levels;
  }
  return steps.take();
}

// A row's words (inputs, "=", outputs) read in place, word(k) giving
// the row's k-th word: 1 read, 0 failed.  The columns whose bits are in
// `same` repeat the word whose levels they hold to the row's end, so only
// their steps are taken.  *held gets the bits of the columns that hold
// their levels to the row's end after it.
template <class Words>
[[gnu::always_inline]] inline int vec_read_plain_row(pattern_state& st, const Words& word,
                                                     const plain_column* columns, std::size_t count,
                                                     unsigned same, unsigned* held) {
  row_steps steps(st.conv, count);
  int read = 1;
  unsigned at_end = 0;
  for (const plain_column* pc = columns; read && pc != columns + count; ++pc) {
    if ((same & pc->bit) != 0) {
      read = steps.take();
      at_end |= pc->bit;
      continue;
    }
    read = vec_read_plain_word(st, *pc, word(pc->word), steps);
    if (pc->col->levels_at_end) at_end |= pc->bit;
  }
  steps.settle();
  *held = at_end;
  return read;
}

// A row cut by vec_cut_plain_row or vec_cut_short_row, its words given by
// word(k) and its "=" (with outputs) at k = inputs, the time after it in
// time (of the value `value`), done as the row loop does it: 1 taken, -1
// left to the row loop (a row without its "=", a time the row loop reads
// otherwise or one not later than t), 0 failed (reported).  `same` and
// *held as vec_read_plain_row has them; *held keeps no column once a page
// is written, which lets every column's levels go.
template <class Words>
[[gnu::always_inline]] inline int take_plain_row(pattern_state& st, const Words& word, std::size_t inputs,
                                                 const pattern_word& time, std::uint64_t value,
                                                 const std::vector<plain_column>& columns, sca_time& t,
                                                 sca_time& first, unsigned same, unsigned* held) {
  sca_time next = 0;
  if ((st.has_outputs && word(inputs).text() != "=") || !plain_row_time(st, time, value, &next) || next <= t)
    return -1;
  if (!vec_read_plain_row(st, word, columns.data(), columns.size(), same, held)) return 0;
  if (st.page_full) *held = 0;
  if (!vec_advance_rows(st, first, next)) return 0;
  t = next;
  return 1;
}

// The bits (those of plain_column) of the bytes of two rows of
// one-character words that are the same, of the sixteen that
// vec_cut_short_row has checked at each; none without SSE2.
[[gnu::always_inline]] inline unsigned same_short_words(const char* a, const char* b) {
#if defined(__SSE2__)
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
  const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
#else
  (void)a, (void)b;
  return 0;
#endif
}

// The columns of rows of one-character words by the place of their word,
// for the rows that mostly repeat the last one (take_repeating_short_rows),
// found once for the pattern with plain_columns.
struct short_row_layout {
  const plain_column* by_word[VEC_SHORT_ROW_WORDS] = {};
  unsigned columns = 0;  // the bits of every column
  unsigned single = 0;   // those of the columns of one channel
  // The bits of the bytes that must repeat the last row's for the row to
  // have its layout: the spaces before the words, the "=" (which the last
  // row had) and the blank after the last word.
  unsigned fixed = 0;
  std::size_t words = 0;
};

short_row_layout short_layout(const std::vector<plain_column>& columns, std::size_t words, bool has_outputs,
                              std::size_t inputs) {
  short_row_layout layout;
  if (words == 0 || words > VEC_SHORT_ROW_WORDS) return layout;
  layout.words = words;
  for (const plain_column& pc : columns) {
    layout.by_word[pc.word] = &pc;
    layout.columns |= pc.bit;
    if (pc.single != nullptr) layout.single |= pc.bit;
  }
  for (std::size_t k = 0; k < words; ++k) layout.fixed |= 1u << (2 * k);
  layout.fixed |= 1u << (2 * words);
  if (has_outputs) layout.fixed |= 2u << (2 * inputs);
  return layout;
}

// Whether the columns of the bits `columns` are each of one channel whose
// last word was of one character too, as vec_read_plain_word reads a word
// of one character in place: true, with their bits added to *ready, when
// all are (once a column is, reading it in place keeps it so).
[[gnu::noinline]] bool short_row_columns_ready(const short_row_layout& layout, unsigned columns,
                                               unsigned* ready) {
  if ((columns & ~layout.single) != 0) return false;
  for (unsigned bits = columns; bits != 0; bits &= bits - 1) {
    const auto k = static_cast<std::size_t>(std::countr_zero(bits)) / 2;
    const vec_column& col = *layout.by_word[k]->col;
    if (!col.has_last || col.last_word.size() != 1 || col.last_levels.size() != 1) return false;
  }
  *ready |= columns;
  return true;
}

// The level of each word that a row of one-character words at `row`
// gives the columns of the bits todo: false when one is no level.
[[gnu::always_inline]] inline bool short_row_levels(const char* row, unsigned todo, std::int16_t* levels) {
  for (unsigned bits = todo; bits != 0; bits &= bits - 1) {
    const auto k = static_cast<std::size_t>(std::countr_zero(bits)) / 2;
    const int level = kLevels.of[static_cast<unsigned char>(row[2 * k + 1])];
    if (level < 0) return false;
    levels[k] = static_cast<std::int16_t>(level);
  }
  return true;
}

// Where the bulk reading of rows stands: the text and its line, the last
// row of one-character words taken (null after a row of another layout)
// and the bits of its columns that hold their levels to its end (where
// the next such row has a column's word again, that column adds nothing).
struct plain_cursor {
  const char* p = nullptr;
  std::uint32_t line = 0;
  const char* last_short = nullptr;
  unsigned held = 0;
};

// The columns' words of a row of one-character words at `row` that
// take_repeating_short_rows reads (the bits todo), each the only word of
// its one channel, then lasting to the row's end: false failed (reported;
// a bulk row cannot meet the limit of transitions, see above).
[[gnu::always_inline]] inline bool put_short_row_levels(pattern_state& st, const short_row_layout& layout,
                                                        const char* row, unsigned todo,
                                                        const std::int16_t* levels) {
  for (unsigned bits = todo; bits != 0; bits &= bits - 1) {
    const auto k = static_cast<std::size_t>(std::countr_zero(bits)) / 2;
    const plain_column& pc = *layout.by_word[k];
    vec_column& col = *pc.col;
    if (col.levels_at_end && row[2 * k + 1] == col.last_word[0]) continue;
    col.last_word[0] = row[2 * k + 1];
    col.last_levels[0] = levels[k];
    if (!append_level(st, *pc.single, 0, levels[k])) return false;
    col.levels_at_end = true;
  }
  return true;
}

// The same for a row whose words give at most one column anew (todo has
// at most one bit), its level found here: 1 read, -1 for a word that is
// no level (nothing changed), 0 failed (reported).
[[gnu::always_inline]] inline int put_one_short_level(pattern_state& st, const short_row_layout& layout,
                                                      const char* row, unsigned todo) {
  if (todo == 0) return 1;
  const auto k = static_cast<std::size_t>(std::countr_zero(todo)) / 2;
  const char c = row[2 * k + 1];
  const int level = kLevels.of[static_cast<unsigned char>(c)];
  if (level < 0) return -1;
  const plain_column& pc = *layout.by_word[k];
  vec_column& col = *pc.col;
  if (col.levels_at_end && c == col.last_word[0]) return 1;
  col.last_word[0] = c;
  col.last_levels[0] = static_cast<std::int16_t>(level);
  if (!append_level(st, *pc.single, 0, static_cast<std::int16_t>(level))) return 0;
  col.levels_at_end = true;
  return 1;
}

// The steps of progress of a row's columns, one a column, taken after
// the row's columns are read: where one of them asks the callback, which
// can only stop the run, the columns read after its own step change
// nothing that is kept.  1 go on, 0 stop.
[[gnu::always_inline]] inline int take_row_steps(vec_converter* conv, std::size_t count) {
  if (static_cast<std::size_t>(conv->quiet_steps) >= count) {
    conv->quiet_steps -= static_cast<int>(count);
    return 1;
  }
  for (std::size_t k = 0; k < count; ++k)
    if (!vec_yield(conv)) return 0;
  return 1;
}

// Rows of one-character words whose spaces, "=" and last blank repeat
// those of the last such row (cur.last_short), taken as vec_cut_short_row
// and take_plain_row take them, while every column whose word a row gives
// anew is of one channel and gets a level: the layout is then known from
// the last row's, and only those columns are read.  Stops at the first row of any other kind,
// with nothing of it changed: 1, or 0 failed (reported).
int take_repeating_short_rows(pattern_state& st, const short_row_layout& layout, std::size_t count,
                              const char* end, plain_cursor& cur, sca_time& t, sca_time& first) {
  if (layout.columns == 0 || st.conv == nullptr) return 1;
  const char* p = cur.p;
  std::uint32_t line = cur.line;
  const char* last = cur.last_short;
  unsigned held = cur.held;
  sca_time row_time = t;
  // The line of the last row's time, once a row is taken.
  std::uint32_t time_line = 0;
  bool taken = false;
  int result = 1;
  // The bits of the columns found ready for short_row_levels.
  unsigned ready = 0;
  // The digits of the last row's time (0 before the first).
  unsigned time_digits = 0;
  while (last != nullptr && p + 16 <= end) {
    const unsigned same = same_short_words(p, last);
    if ((same & layout.fixed) != layout.fixed) break;
    const unsigned todo = layout.columns & ~(held & same);
    if ((todo & ~ready) != 0 && !short_row_columns_ready(layout, todo & ~ready, &ready)) break;
    // A row gives most often one column's word anew (the levels of the
    // others held), read with its level once the row's time is cut.
    const bool one = (todo & (todo - 1)) == 0;
    std::int16_t levels[VEC_SHORT_ROW_WORDS];
    if (!one && !short_row_levels(p, todo, levels)) break;
    // The row's time, after the blank that ends its words.
    const auto* q = reinterpret_cast<const unsigned char*>(p) + 2 * layout.words;
    std::uint32_t at = line;
    pattern_word time;
    std::uint64_t value = 0;
    sca_time next = 0;
    if ((!vec_cut_row_time_of(q, end, at, time_digits, &time, &value) &&
         !vec_cut_row_time(q, end, at, &time, &value)) ||
        !plain_row_time(st, time, value, &next) || next <= row_time)
      break;
    time_digits = time.size - 1;
    if (one) {
      const int put = put_one_short_level(st, layout, p, todo);
      if (put < 0) break;
      if (put == 0) {
        result = 0;
        break;
      }
    } else if (!put_short_row_levels(st, layout, p, todo, levels)) {
      result = 0;
      break;
    }
    if (!take_row_steps(st.conv, count)) {
      result = 0;
      break;
    }
    last = p;
    p = reinterpret_cast<const char*>(q);
    line = at;
    time_line = time.line;
    taken = true;
    row_time = next;
    // Every column now holds its levels to the row's end, until a page is
    // written, which may report where the reading stands.
    held = layout.columns;
    if (!st.page_full) {
      st.now = next;
      continue;
    }
    held = 0;
    st.words.move_text(p, line, time_line);
    if (!vec_advance_rows(st, first, next)) {
      result = 0;
      break;
    }
  }
  if (taken) st.words.move_text(p, line, time_line);
  cur = {p, line, last, held};
  t = row_time;
  return result;
}

// Rows read whole from the statement's text, in place, while each one's
// words and the time after them are there, with its "=" in place and
// that time of digits alone and later than the row's own: each row does
// what the row loop does with it, word by word.  A comment, the last row
// and any other row are left to the row loop, which reads them and
// reports what is wrong.  At a row's words after its time `t`; after the
// rows read, at those of the first row left: 1, or 0 failed (reported).
int vec_read_plain_rows(pattern_state& st, std::vector<pattern_word>& row, sca_time& t, sca_time& first) {
  const std::size_t inputs = st.has_inputs ? st.inputs.columns.size() : 0;
  const std::size_t words = inputs + (st.has_outputs ? 1 + st.outputs.columns.size() : 0);
  const std::vector<plain_column> columns = plain_columns(st);
  row.resize(words + 1);
  st.words.give_back();
  const char* p = st.words.text();
  std::uint32_t line = st.words.line();
  const char* const end = st.words.end();
  std::uint64_t value = 0;
  // The last row of one-character words taken and the bits of its
  // columns that hold their levels to its end: where the next such row
  // has a column's word again, that column adds nothing.  Null after a
  // row of any other layout.
  const char* last_short = nullptr;
  unsigned held = 0;
  const short_row_layout layout = short_layout(columns, words, st.has_outputs, inputs);
  for (;;) {
    // Mostly the row's words are all of one character after one space
    // each: read where they stand, without cutting them one by one; most
    // of all, such rows repeat the last one but for a word or two.
    plain_cursor cur{p, line, last_short, held};
    if (!take_repeating_short_rows(st, layout, columns.size(), end, cur, t, first)) return 0;
    p = cur.p;
    line = cur.line;
    last_short = cur.last_short;
    held = cur.held;
    const char* const row_text = p;
    const std::uint32_t row_line = line;
    int r = 0;
    if (vec_cut_short_row(&p, end, &line, words, &row[words], &value)) {
      const unsigned same = last_short != nullptr ? held & same_short_words(row_text, last_short) : 0;
      const auto short_word = [row_text, row_line](std::size_t k) {
        return pattern_word{row_text + 2 * k + 1, 1, row_line};
      };
      r = take_plain_row(st, short_word, inputs, row[words], value, columns, t, first, same, &held);
      last_short = row_text;
    } else if (vec_cut_plain_row(&p, end, &line, row.data(), words + 1, &value)) {
      const auto cut_word = [&row](std::size_t k) -> const pattern_word& { return row[k]; };
      r = take_plain_row(st, cut_word, inputs, row[words], value, columns, t, first, 0, &held);
      last_short = nullptr;
    } else {
      return 1;
    }
    if (r <= 0) return r < 0 ? 1 : 0;
    // The row is taken: the text goes on after it.
    st.words.move_text(p, line, row[words].line);
  }
}

int vec_create_absolute_pattern(pattern_state& st, vec_environment& env) {
  if (!vec_setup_pattern(st, env, true)) return 0;
  sca_time t = 0;
  pattern_word word;
  if (vec_get_absolute_time(st, env, &t, &word) != 1) return 0;
  // Each page written costs an edit of every channel: where no overwrite
  // can be reported, pages are longer, from eight times for 256 channels
  // or more up to 64 times for 32 or fewer, so that the transitions kept
  // for a page stay within what eight pages of 256 channels hold.  The
  // channel file is the same either way.
  if (only_unknown_from(st, t)) {
    const std::size_t pages =
        std::clamp<std::size_t>(2048 / std::max<std::size_t>(st.channels.size(), 1), 8, 64);
    st.page_limit = pages * static_cast<std::size_t>(VEC_PAGE);
  }
  sca_time first = t;
  st.now = t;
  // Rows of a text read in place go in bulk, and the row loop reads the
  // rest; the grammar table's reading keeps to the row loop, which the
  // tests compare the bulk reading with.  Once the bulk reading has left a
  // row to the row loop, it is tried again only where few of the words the
  // row loop has cut are given back.
  const bool bulk = st.words.in_place();
  bool left_row = false;
  std::vector<pattern_word> row;
  while (st.words.has(0)) {
    if (bulk && (!left_row || st.words.held() <= 2 * (row.size() + 1))) {
      if (!vec_read_plain_rows(st, row, t, first)) return 0;
      left_row = true;
      if (!st.words.has(0)) break;
    }
    if (vec_read_pattern_line(st, 0) != 1) {
      return 0;
    }
    sca_time next = 0;
    pattern_word next_word;
    const int r = vec_get_absolute_time(st, env, &next, &next_word);
    if (r == 0) return 0;
    const bool last = r < 0;
    if (last) {
      scf_info info{};
      sca_get_scf_info(st.scf, &info);
      if (t >= info.end_time) {
        if (!lengthen_file(st, t)) return 0;
        next = t;
        settle_channels(st);
        for (vec_channel& ch : st.channels)
          if (!ch.transitions.empty() && ch.transitions.back().duration() == 0) ch.transitions.pop_back();
      } else {
        next = env.stop > t && env.stop < info.end_time ? env.stop : info.end_time;
      }
    }
    if (next > t) {
      // Every channel's last transition lasts to the next row.
      if (!vec_advance_rows(st, first, next)) return 0;
      t = next;
    } else if (!last) {
      vec_add_file_location(st.handle, next_word.line, st.c_text(next_word));
      vec_message(st.handle, VEC_E_TIME_ORDER, vec_time_text(next).c_str(), vec_time_text(t).c_str());
      return 0;
    }
    if (last) break;
  }
  if (t > first) {
    settle_channels(st);
    if (!lengthen_file(st, t) || !vec_write_page(st, first, t - first)) return 0;
  }
  return 1;
}

}  // namespace

int vec_process_pattern_tokens(int handle, vec_scanned_pattern& pattern, vec_environment& env,
                               sca_handle scf_handle) {
  pattern_state st;
  st.handle = handle;
  st.conv = vec_conv(handle);
  st.unit_zeros = vec_unit_zeros(env.unit);
  set_plain_time_limits(st, env);
  st.scf = scf_handle;
  st.first_line = pattern.line;
  if (env.inputs.empty() && env.outputs.empty()) {
    vec_add_file_location(handle, st.first_line, nullptr);
    vec_message(handle, VEC_E_NO_LISTS);
    return 0;
  }
  if (pattern.direct) st.words.from_text(pattern);
  else st.words.from_list(pattern_words(pattern.tokens), st.first_line);
  if (!st.words.has(0)) {
    vec_add_file_location(handle, st.first_line, nullptr);
    vec_message(handle, VEC_E_BAD_ROW);
    return 0;
  }
  if (st.words.at(0).text().find('>') != std::string_view::npos) return vec_create_absolute_pattern(st, env);
  return vec_create_relative_pattern(st, env);
}

int vec_process_pattern(int handle, const pg_tree* statement, vec_environment& env, sca_handle scf_handle) {
  vec_scanned_pattern pattern;
  const pg_tree* first = statement->next;
  pattern.line = static_cast<std::uint32_t>(first != nullptr ? first->line : statement->line);
  for (const pg_tree* w = first; w != nullptr && w->symbol == VEC_PATTERN_TEXT; w = w->next)
    if (w->text != nullptr)
      pattern.tokens.push_back({w->text, static_cast<std::uint32_t>(std::strlen(w->text)),
                                static_cast<std::uint32_t>(w->line)});
  return vec_process_pattern_tokens(handle, pattern, env, scf_handle);
}
