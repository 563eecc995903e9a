// Count patterns: a node or group filled over an interval with a counter in
// binary or Gray code.  A count by one is written bit by bit as a periodic
// pattern (the bit's pattern turned to its phase at the start, its whole
// cycles in one repeated-pattern call and the tail of the last); other increments, and bits whose cycle
// passes the 48-bit time, are built period by period in memory and written
// with one call per member.

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "wedw/wed_scan.h"
#include "wedw/wed_wave.h"

std::uint64_t wed_cnt_channel_calls = 0;

namespace {

constexpr const char* kUnit = "wedbcnt";
using u128 = unsigned __int128;

// The channel-file calls that change a member, counted for the tests.
sca_error_code count_delete(sca_handle h, std::uint16_t id, sca_time from, sca_time to) {
  ++wed_cnt_channel_calls;
  return sca_delete_transitions(h, id, from, to);
}
sca_error_code count_insert(sca_handle h, const scf_transition* runs, std::size_t n, std::uint16_t id, sca_time at,
                            std::size_t repeat) {
  ++wed_cnt_channel_calls;
  return repeat == 1 ? sca_insert_transitions(h, runs, n, id, at) : sca_insert_repeated_pattern(h, runs, n, id, at, repeat);
}

bool bit_of(const std::int16_t* value, int count, int bit) { return value[count - 1 - bit] == WED_LEVEL_1; }

// How far into its cycle bit `bit` is at the start: the sum of P * 2^k over
// the 1 bits k = 0 .. top of the binary start value.
u128 phase_of(const std::int16_t* value, int count, int top, sca_time period) {
  u128 phase = 0;
  for (int k = 0; k <= top && k < count; ++k)
    if (bit_of(value, count, k)) phase += static_cast<u128>(period) << k;
  return phase;
}

void advance(std::vector<std::int16_t>& value, int gray, std::int16_t increment) {
  const int n = static_cast<int>(value.size());
  if (gray) wed_u_gen_gray_to_binary(n, value.data());
  wed_u_gen_add_to_group_value(n, value.data(), increment);
  if (gray) wed_u_gen_binary_to_gray(n, value.data());
}

void append_merged(std::vector<scf_transition>& runs, sca_time length, std::int16_t level) {
  if (!runs.empty() && runs.back().level == level)
    runs.back().set_duration(runs.back().duration() + length);
  else
    runs.push_back(sca_transition(length, level));
}

// Writes one member's runs at start, after deleting [start, start + total)
// when overwriting.
bool write_member(sca_handle h, std::uint16_t id, sca_time start, const scf_transition* runs, std::size_t n,
                  int overwrite) {
  sca_time total = 0;
  for (std::size_t i = 0; i < n; ++i) total += runs[i].duration();
  if (overwrite && total > 0 && count_delete(h, id, start, start + total) != SCA_OK) return false;
  return n == 0 || count_insert(h, runs, n, id, start, 1) == SCA_OK;
}
bool write_member(sca_handle h, std::uint16_t id, sca_time start, const std::vector<scf_transition>& runs,
                  int overwrite) {
  return write_member(h, id, start, runs.data(), runs.size(), overwrite);
}

// The runs member `member` carries when the value starting at `value`
// advances by increment every period until `end`.
std::vector<scf_transition> member_runs(std::vector<std::int16_t> value, int member, int gray,
                                        std::int16_t increment, sca_time start, sca_time end, sca_time period) {
  std::vector<scf_transition> runs;
  for (sca_time t = start; t < end; t += period) {
    append_merged(runs, period, value[static_cast<std::size_t>(member)]);
    advance(value, gray, increment);
  }
  return runs;
}

// The group's members when it has exactly `wanted` of them.
bool read_members(sca_handle h, std::uint16_t group_id, int wanted, wed_group_record* g) {
  return g->read(h, group_id, wanted) && g->count() == wanted;
}

// The highest bit of the increment's magnitude.
int top_bit(std::int16_t increment) {
  unsigned magnitude = increment < 0 ? static_cast<unsigned>(-static_cast<int>(increment)) : static_cast<unsigned>(increment);
  int top = -1;
  for (; magnitude != 0; magnitude >>= 1) ++top;
  return top;
}

// A value of up to WED_MAX_GROUP_MEMBERS bits as machine words, bit k of
// the count in bit k % 64 of word k / 64.
constexpr int kMaxWords = (WED_MAX_GROUP_MEMBERS + 63) / 64;
template <std::size_t Words>
using wide_value = std::array<std::uint64_t, Words>;

// The value's levels as a number; false when one is neither 0 nor 1.
template <std::size_t Words>
bool levels_to_wide(const std::int16_t* levels, int count, wide_value<Words>* out) {
  out->fill(0);
  for (int k = 0; k < count; ++k) {
    const std::int16_t level = levels[count - 1 - k];
    if (level == WED_LEVEL_1)
      (*out)[static_cast<std::size_t>(k / 64)] |= std::uint64_t{1} << (k % 64);
    else if (level != WED_LEVEL_0)
      return false;
  }
  return true;
}

// Every member's runs of a general count, side by side in one buffer:
// member p's are [begin[p], end[p]).
struct member_runs_table {
  std::unique_ptr<scf_transition[]> buffer;
  std::vector<scf_transition*> begin;
  std::vector<scf_transition*> end;
};

// Room for each member's runs over `periods` periods: binary bit k changes
// once each time the value crosses a multiple of 2^k, at most
// periods * |increment| / 2^k + 1 times and at most once a period; a Gray
// bit k changes only where binary bit k or k + 1 does.  One more for the
// last run.
void reserve_member_runs(int count, int gray, std::int16_t increment, sca_time periods,
                         member_runs_table* table) {
  const auto magnitude =
      static_cast<u128>(increment < 0 ? -static_cast<int>(increment) : static_cast<int>(increment));
  const auto binary_changes = [&](int k) -> u128 {
    if (k >= count) return 0;
    const u128 crossings = k >= 64 ? 1 : (static_cast<u128>(periods) * magnitude >> k) + 1;
    return std::min<u128>(crossings, periods);
  };
  std::vector<std::size_t> room(static_cast<std::size_t>(count));
  std::size_t total = 0;
  for (int k = 0; k < count; ++k) {
    const u128 changes =
        gray ? std::min<u128>(binary_changes(k) + binary_changes(k + 1), periods) : binary_changes(k);
    room[static_cast<std::size_t>(count - 1 - k)] = static_cast<std::size_t>(changes) + 1;
    total += static_cast<std::size_t>(changes) + 1;
  }
  table->buffer = std::make_unique_for_overwrite<scf_transition[]>(total);
  table->begin.resize(static_cast<std::size_t>(count));
  scf_transition* next = table->buffer.get();
  for (std::size_t p = 0; p < room.size(); ++p) {
    table->begin[p] = next;
    next += room[p];
  }
  table->end = table->begin;
}

// The general count on a value of only 0s and 1s, its Words words known
// when compiled so that the value stays in registers.  The value advances
// as a number (the increment sign-extended, modulo 2^count, as the
// level-by-level adder does on 0s and 1s) and the members whose level
// changes are the set bits of the old and new levels' difference: a period
// costs a few word operations and one step per changed member.  False when
// the start value holds a level other than 0 or 1.
template <std::size_t Words>
bool wide_count_runs(const std::int16_t* start_value, int count, int gray, std::int16_t increment,
                     sca_time start, sca_time end, sca_time period, member_runs_table* table) {
  std::vector<std::int16_t> binary_levels(start_value, start_value + count);
  if (gray) wed_u_gen_gray_to_binary(count, binary_levels.data());
  wide_value<Words> binary;
  wide_value<Words> shown;
  if (!levels_to_wide(start_value, count, &shown) || !levels_to_wide(binary_levels.data(), count, &binary))
    return false;
  reserve_member_runs(count, gray, increment, (end - start + period - 1) / period, table);
  scf_transition** const out = table->end.data();
  const std::uint64_t top_mask = count % 64 == 0 ? ~std::uint64_t{0} : (std::uint64_t{1} << (count % 64)) - 1;
  const auto low = static_cast<std::uint64_t>(static_cast<std::int64_t>(increment));
  const std::uint64_t high = increment < 0 ? ~std::uint64_t{0} : 0;
  std::vector<sca_time> run_start(static_cast<std::size_t>(count), start);
  sca_time t = start;
  for (t += period; t < end; t += period) {
    unsigned carry = 0;
    for (std::size_t i = 0; i < Words; ++i) {
      const u128 sum = static_cast<u128>(binary[i]) + (i == 0 ? low : high) + carry;
      binary[i] = static_cast<std::uint64_t>(sum);
      carry = static_cast<unsigned>(sum >> 64);
    }
    binary[Words - 1] &= top_mask;
    for (std::size_t i = 0; i < Words; ++i) {
      const std::uint64_t above = i + 1 < Words ? binary[i + 1] << 63 : 0;
      const std::uint64_t next = gray ? binary[i] ^ (binary[i] >> 1 | above) : binary[i];
      for (std::uint64_t changed = shown[i] ^ next; changed != 0; changed &= changed - 1) {
        const int bit = __builtin_ctzll(changed);
        const auto p = static_cast<std::size_t>(count - 1 - static_cast<int>(i) * 64 - bit);
        const std::int16_t was = (shown[i] >> bit & 1) != 0 ? WED_LEVEL_1 : WED_LEVEL_0;
        *out[p]++ = sca_transition(t - run_start[p], was);
        run_start[p] = t;
      }
      shown[i] = next;
    }
  }
  for (int k = 0; k < count; ++k) {
    const auto p = static_cast<std::size_t>(count - 1 - k);
    const bool one = (shown[static_cast<std::size_t>(k / 64)] >> (k % 64) & 1) != 0;
    *out[p]++ = sca_transition(t - run_start[p], one ? WED_LEVEL_1 : WED_LEVEL_0);
  }
  return true;
}

bool wide_count(const std::int16_t* start_value, int count, int gray, std::int16_t increment, sca_time start,
                sca_time end, sca_time period, member_runs_table* table) {
  static_assert(kMaxWords == 4);
  switch ((count + 63) / 64) {
    case 1:
      return wide_count_runs<1>(start_value, count, gray, increment, start, end, period, table);
    case 2:
      return wide_count_runs<2>(start_value, count, gray, increment, start, end, period, table);
    case 3:
      return wide_count_runs<3>(start_value, count, gray, increment, start, end, period, table);
    default:
      return wide_count_runs<4>(start_value, count, gray, increment, start, end, period, table);
  }
}

// A binary count of up to 64 bits on a value of only 0s and 1s, member by
// member: bit k of the value v + j * m (m the increment's magnitude; a
// count down is the count up of the complement, its levels inverted) flips
// each time the sum passes a multiple of 2^k.  Where 2^k >= m it passes at
// most one a period, and the periods between passes are q = 2^k / m or
// q + 1, told apart by the remainder that a pass leaves: a run costs a few
// register operations, with no pass over the periods.  A bit below m is
// read period by period.  Each member's runs go into one buffer, are
// written (one deletion and one insertion, members in turn as the table
// does) and the buffer is used again for the next member, so that it stays
// in the cache.  No value when the count is not of this kind; else whether
// every member was written.
std::optional<bool> binary_count_by_member(sca_handle h, const wed_group_record& g,
                                           const std::int16_t* start_value, int count, int gray,
                                           std::int16_t increment, sca_time start, sca_time end,
                                           sca_time period, int overwrite) {
  if (gray || count > 64 || increment == 0) return std::nullopt;
  wide_value<1> value;
  if (!levels_to_wide(start_value, count, &value)) return std::nullopt;
  const bool down = increment < 0;
  const std::uint64_t m =
      down ? static_cast<std::uint64_t>(-static_cast<int>(increment)) : static_cast<std::uint64_t>(increment);
  const std::uint64_t w0 = down ? ~value[0] : value[0];
  const std::int16_t levels[2] = {down ? WED_LEVEL_1 : WED_LEVEL_0, down ? WED_LEVEL_0 : WED_LEVEL_1};
  const sca_time periods = (end - start + period - 1) / period;
  // A member changes at most once a period: periods - 1 changes and the last run.
  std::vector<scf_transition> buffer(static_cast<std::size_t>(periods));
  for (int p = 0; p < count; ++p) {
    const int k = count - 1 - p;
    scf_transition* out = buffer.data();
    unsigned level = static_cast<unsigned>(w0 >> k & 1);
    sca_time from = 0;  // the period where the current run began
    const std::uint64_t unit = std::uint64_t{1} << k;
    if (unit >= m) {
      const std::uint64_t q = unit / m, s = unit % m;
      const std::uint64_t first = unit - (w0 & (unit - 1));  // to the next multiple of 2^k
      sca_time next = (first + m - 1) / m;
      std::uint64_t r = next * m - first;  // how far past the multiple that period's sum is, below m
      while (next < periods) {
        *out++ = sca_transition((next - from) * period, levels[level]);
        level ^= 1;
        from = next;
        if (s > r) {
          next += q + 1;
          r += m - s;
        } else {
          next += q;
          r -= s;
        }
      }
    } else {
      std::uint64_t w = w0;
      for (sca_time j = 1; j < periods; ++j) {
        w += m;
        const unsigned now = static_cast<unsigned>(w >> k & 1);
        if (now == level) continue;
        *out++ = sca_transition((j - from) * period, levels[level]);
        level = now;
        from = j;
      }
    }
    *out++ = sca_transition((periods - from) * period, levels[level]);
    if (!write_member(h, g.members[p], start, buffer.data(), static_cast<std::size_t>(out - buffer.data()),
                      overwrite))
      return false;
  }
  return true;
}

// Every member's runs are built in one pass over the periods (a member's
// run ends where its level changes; above the increment's top bit a binary
// count changes no bit once one stays), then each member is written with
// one deletion and one insertion.  A value of only 0s and 1s advances as a
// number (wide_count); one holding X or Z, which the adder passes
// through and which stops its carry, level by level.
int general_count(wed_db_id, sca_handle h, std::uint16_t id, sca_time start, sca_time end, int count,
                  const std::int16_t* start_value, int gray, std::int16_t increment, sca_time period, int overwrite) {
  wed_group_record g;
  if (!read_members(h, id, count, &g)) return 0;
  if (const std::optional<bool> written =
          binary_count_by_member(h, g, start_value, count, gray, increment, start, end, period, overwrite))
    return *written ? 1 : 0;
  if (member_runs_table table; wide_count(start_value, count, gray, increment, start, end, period, &table)) {
    for (std::size_t p = 0; p < table.begin.size(); ++p)
      if (!write_member(h, g.members[p], start, table.begin[p],
                        static_cast<std::size_t>(table.end[p] - table.begin[p]), overwrite))
        return 0;
    return 1;
  }
  const int top = top_bit(increment);
  std::vector<std::int16_t> value(start_value, start_value + count);
  std::vector<std::int16_t> level = value;
  std::vector<sca_time> run_start(static_cast<std::size_t>(count), start);
  std::vector<std::vector<scf_transition>> runs(static_cast<std::size_t>(count));
  sca_time t = start;
  for (t += period; t < end; t += period) {
    advance(value, gray, increment);
    for (int k = 0; k < count; ++k) {
      const auto p = static_cast<std::size_t>(count - 1 - k);
      if (value[p] == level[p]) {
        if (!gray && k > top) break;
        continue;
      }
      runs[p].push_back(sca_transition(t - run_start[p], level[p]));
      run_start[p] = t;
      level[p] = value[p];
    }
  }
  for (int p = 0; p < count; ++p) {
    const auto q = static_cast<std::size_t>(p);
    runs[q].push_back(sca_transition(t - run_start[q], level[q]));
    if (!write_member(h, g.members[p], start, runs[q], overwrite)) return 0;
  }
  return 1;
}

// The stretch [offset, offset + length) of a pattern as runs; false when
// the pattern ends first.
bool pattern_stretch(const scf_transition* pattern, int run_count, sca_time offset, sca_time length,
                     std::vector<scf_transition>* runs) {
  if (length == 0) return true;
  int i = 0;
  while (i < run_count && pattern[i].duration() <= offset) offset -= pattern[i++].duration();
  if (i == run_count) return false;
  std::vector<scf_transition> out;
  out.push_back(sca_transition(pattern[i].duration() - offset, pattern[i].level));
  sca_time left = length;
  while (left > out.back().duration()) {
    left -= out.back().duration();
    if (++i == run_count) return false;
    out.push_back(pattern[i]);
  }
  out.back().set_duration(left);
  for (const scf_transition& r : out) append_merged(*runs, r.duration(), r.level);
  return true;
}

// One bit of a count by one.  The pattern turned to start at the bit's
// phase repeats from the start: the tail of the last cycle goes in first,
// then the whole cycles in one call before it (with an overwrite's deletion,
// three channel calls).
int fast_pattern_bit(sca_handle h, std::uint16_t node_id, sca_time start, sca_time length,
                     const scf_transition* pattern, int runs, sca_time cycle, sca_time phase) {
  std::vector<scf_transition> turned;
  if (!pattern_stretch(pattern, runs, phase, cycle - phase, &turned) ||
      !pattern_stretch(pattern, runs, 0, phase, &turned))
    return 0;
  const int turned_runs = static_cast<int>(turned.size());
  const sca_time whole = length / cycle;
  const sca_time tail = length % cycle;
  if (!wed_b_cnt_insert_partial_pattern(nullptr, h, node_id, start, turned.data(), turned_runs, 0, tail)) return 0;
  return whole == 0 ||
                 count_insert(h, turned.data(), turned.size(), node_id, start, static_cast<std::size_t>(whole)) ==
                     SCA_OK
             ? 1
             : 0;
}

bool over_48(u128 t) { return t > SCA_TIME_MAX; }

}  // namespace

int wed_b_cnt_do_count_edit(wed_db_id db_id, sca_handle scf_handle, std::uint16_t id, sca_time start, sca_time end,
                            int count, const std::int16_t* start_value, int gray, std::int16_t increment,
                            sca_time period, int overwrite) {
  if (!WED_MUST(db_id != WED_NULL_INST, kUnit) || count < 1 || count > WED_MAX_GROUP_MEMBERS) return 0;
  // A period of 0 would never advance.
  if (period == 0) {
    wed_u_err_ask_user(WED_ERR_BAD_PERIOD);
    return 0;
  }
  if (end <= start) return 1;
  if (increment == 1 || count == 1) {
    std::vector<std::int16_t> value(start_value, start_value + count);
    return wed_b_cnt_do_fast_count_edit(db_id, scf_handle, id, start, end, count, value.data(), gray, period,
                                        overwrite);
  }
  return general_count(db_id, scf_handle, id, start, end, count, start_value, gray, increment, period, overwrite);
}

int wed_b_cnt_do_fast_count_edit(wed_db_id db_id, sca_handle scf_handle, std::uint16_t id, sca_time start,
                                 sca_time end, int count, std::int16_t* start_value, int gray, sca_time period,
                                 int overwrite) {
  std::vector<std::int16_t> binary(start_value, start_value + count);
  if (gray) wed_u_gen_gray_to_binary(count, binary.data());
  const sca_time length = end - start;
  sca_time half = period;
  if (count == 1) {
    if (overwrite && count_delete(scf_handle, id, start, end) != SCA_OK) return 0;
    return wed_b_cnt_do_fast_binary_count(db_id, scf_handle, id, start, length, 0, 1, binary.data(), half, period, 0);
  }
  wed_group_record g;
  if (!read_members(scf_handle, id, count, &g)) return 0;
  int overflow = 0;
  for (int i = 0; i < count; ++i) {
    const std::uint16_t member = g.members[count - 1 - i];
    if (overwrite && count_delete(scf_handle, member, start, end) != SCA_OK) return 0;
    const int ok = gray && i < count - 1
                       ? wed_b_cnt_do_fast_gray_count(db_id, scf_handle, member, start, length, i, count,
                                                      binary.data(), half, period, overflow)
                       : wed_b_cnt_do_fast_binary_count(db_id, scf_handle, member, start, length, i, count,
                                                        binary.data(), half, period, overflow);
    if (!ok) return 0;
    if (over_48(static_cast<u128>(half) * 2))
      overflow = 1;
    else
      half *= 2;
  }
  return 1;
}

int wed_b_cnt_do_fast_binary_count(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id, sca_time start,
                                   sca_time length, int bit, int count, const std::int16_t* binary_value,
                                   sca_time half_period, sca_time period, int overflow) {
  if (overflow || over_48(static_cast<u128>(half_period) * 2))
    return wed_b_cnt_do_fast_overflow_count(db_id, scf_handle, node_id, start, length, bit, count, binary_value,
                                            period, 0);
  const scf_transition pattern[] = {sca_transition(half_period, WED_LEVEL_0), sca_transition(half_period, WED_LEVEL_1)};
  const sca_time cycle = 2 * half_period;
  const auto phase = static_cast<sca_time>(phase_of(binary_value, count, bit, period));
  return fast_pattern_bit(scf_handle, node_id, start, length, pattern, 2, cycle, phase);
}

int wed_b_cnt_do_fast_gray_count(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id, sca_time start,
                                 sca_time length, int bit, int count, const std::int16_t* binary_value,
                                 sca_time half_period, sca_time period, int overflow) {
  if (overflow || over_48(static_cast<u128>(half_period) * 4))
    return wed_b_cnt_do_fast_overflow_count(db_id, scf_handle, node_id, start, length, bit, count, binary_value,
                                            period, 1);
  const scf_transition pattern[] = {sca_transition(half_period, WED_LEVEL_0),
                                    sca_transition(2 * half_period, WED_LEVEL_1),
                                    sca_transition(half_period, WED_LEVEL_0)};
  const sca_time cycle = 4 * half_period;
  const auto phase = static_cast<sca_time>(phase_of(binary_value, count, bit + 1, period));
  return fast_pattern_bit(scf_handle, node_id, start, length, pattern, 3, cycle, phase);
}

int wed_b_cnt_do_fast_overflow_count(wed_db_id, sca_handle scf_handle, std::uint16_t node_id, sca_time start,
                                     sca_time length, int bit, int count, const std::int16_t* binary_value,
                                     sca_time period, int gray) {
  std::vector<std::int16_t> value(binary_value, binary_value + count);
  if (gray) wed_u_gen_binary_to_gray(count, value.data());
  const std::vector<scf_transition> runs = member_runs(value, count - 1 - bit, gray, 1, start, start + length, period);
  return write_member(scf_handle, node_id, start, runs, 0) ? 1 : 0;
}

int wed_b_cnt_insert_partial_pattern(wed_db_id, sca_handle scf_handle, std::uint16_t node_id, sca_time time,
                                     const scf_transition* pattern, int run_count, sca_time offset,
                                     sca_time length) {
  if (length == 0) return 1;
  std::vector<scf_transition> runs;
  if (!pattern_stretch(pattern, run_count, offset, length, &runs)) return 0;
  return count_insert(scf_handle, runs.data(), runs.size(), node_id, time, 1) == SCA_OK ? 1 : 0;
}
