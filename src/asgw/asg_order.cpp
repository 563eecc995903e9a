// The name order of the search listing (ge_lexicmp) for long lists: each name
// turned once into a key whose bytes compare as the names do, and the keys
// sorted a byte at a time.  A comparison sort of 100,000 names spends most
// of its time walking the beginnings the names share and waiting for the
// names' memory; a key is walked once, in step with the others.
//
// The order, as ge_lexdiff walks two names: separators (neither letters nor
// digits) are passed over, letters compare in upper case, a text's end is
// the lowest, a digit run is higher than any letter or end, two digit runs
// compare by value (leading zeros passed over, the longer the greater, then
// digit by digit), and after two equal runs the side whose run is followed
// directly by its next character is the greater when the other side's run is
// followed by separators.  The key spells that out, without a zero byte:
//   a letter:       its upper-case letter (0x41 to 0x5A)
//   a digit run:    its length without leading zeros, as 0x60 + length up
//                   to 158 digits, else 0xFF and the length in three bytes
//                   of seven bits each (high first, 0x80 set); its digits;
//                   then 0x02 when no separator follows it or 0x01 when one
//                   does
//   the end:        nothing (a key that ends first is the lower); in the
//                   sort's block each key ends in a zero byte
// Two keys first differ where the walk decides, with the same sign; equal
// keys leave the names to the comparison without regard to case.
#include <algorithm>
#include <cstring>
#include <memory>
#include <strings.h>

#include "asgw/asg_search.h"

namespace {

constexpr std::size_t kLongestRun = 0xFFFF;
constexpr std::size_t kShortRun = 0xFE - 0x60;  // the longest run told by one byte

using Record = asg_name_sorter::record;

class Sorter {
 public:
  Sorter(const unsigned char* keys, const std::vector<std::string_view>& names) : keys_(keys), names_(names) {}

  void sort(Record* a, std::size_t n, std::size_t depth, Record* scratch) {
    while (n > 1) {
      if (n <= kShort) {
        std::sort(a, a + n, [this, depth](const Record& x, const Record& y) { return less(x, y, depth); });
        return;
      }
      // Bucket 0: the keys that end here, all equal; bucket b: byte b.
      // Only the buckets from low to high are used.
      std::size_t count[256];
      std::memset(count, 0, sizeof count);
      std::size_t low = 255, high = 0;
      for (std::size_t i = 0; i < n; ++i) {
        const std::size_t b = bucket(a[i], depth);
        ++count[b];
        low = std::min(low, b);
        high = std::max(high, b);
      }
      if (low == high && low != 0) {  // one byte for all: on to the first where they part
        depth += 1 + shared_from(a, n, depth + 1);
        continue;
      }
      std::size_t start[256];
      std::size_t fill[256];
      for (std::size_t b = low, at = 0; b <= high; ++b) start[b] = fill[b] = at, at += count[b];
      for (std::size_t i = 0; i < n; ++i) scratch[fill[bucket(a[i], depth)]++] = a[i];
      std::copy(scratch, scratch + n, a);
      if (low == 0) tie_break(a, count[0]);
      // The biggest bucket is carried on here, the others recursed into:
      // each of those holds at most half, so the nesting stays shallow.
      std::size_t carried = std::max<std::size_t>(low, 1);
      for (std::size_t b = carried + 1; b <= high; ++b)
        if (count[b] > count[carried]) carried = b;
      for (std::size_t b = std::max<std::size_t>(low, 1); b <= high; ++b)
        if (b != carried && count[b] > 1) sort(a + start[b], count[b], depth + 1, scratch);
      if (carried > high) return;  // every key ended here
      a += start[carried];
      n = count[carried];
      ++depth;
    }
  }

 private:
  static constexpr std::size_t kShort = 24;

  // A key is never read past its zero byte: the keys that end go to
  // bucket 0, which is not sorted further.
  std::size_t bucket(const Record& r, std::size_t depth) const { return keys_[r.key + depth]; }
  // How many bytes from depth on every key of a[0, n) shares with the first
  // (none past its end), eight at a time: the block holds eight bytes more
  // after its last key.
  std::size_t shared_from(const Record* a, std::size_t n, std::size_t depth) const {
    const unsigned char* first = keys_ + a[0].key + depth;
    std::size_t limit = std::strlen(reinterpret_cast<const char*>(first));
    for (std::size_t i = 1; i < n && limit > 0; ++i) {
      const unsigned char* other = keys_ + a[i].key + depth;
      std::size_t k = 0;
      for (; k < limit; k += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, first + k, 8);
        std::memcpy(&y, other + k, 8);
        if (x != y) {
          k += static_cast<std::size_t>(__builtin_ctzll(x ^ y)) / 8;
          break;
        }
      }
      limit = std::min(limit, k);
    }
    return limit;
  }
  // Keys compared from depth on (the bytes before are equal), then the names.
  bool less(const Record& x, const Record& y, std::size_t depth) const {
    const int c = std::strcmp(reinterpret_cast<const char*>(keys_ + x.key + depth),
                              reinterpret_cast<const char*>(keys_ + y.key + depth));
    if (c != 0) return c < 0;
    return strcasecmp(names_[x.item].data(), names_[y.item].data()) < 0;
  }
  // Equal keys: the names' comparison without regard to case.
  void tie_break(Record* a, std::size_t n) const {
    if (n > 1)
      std::sort(a, a + n, [this](const Record& x, const Record& y) {
        return strcasecmp(names_[x.item].data(), names_[y.item].data()) < 0;
      });
  }

  const unsigned char* keys_;
  const std::vector<std::string_view>& names_;
};

}  // namespace

namespace {

// The longest key of a name of size characters, with its zero byte: a
// digit run takes two bytes more than its digits (five when it is longer
// than 158), and runs between single letters ("1a1a1") come one in two
// characters.
std::size_t longest_key(std::size_t size) { return size * 2 + 8; }

// The bytes the block keeps after its last key, which the sort reads a
// word at a time.
constexpr std::size_t kTail = 8;

// What each byte is to the order: 0 a separator, 1 a digit, else the
// letter's key byte (its upper case).
struct CharClasses {
  unsigned char of[256] = {};
  constexpr CharClasses() {
    for (int c = '0'; c <= '9'; ++c) of[c] = 1;
    for (int c = 'A'; c <= 'Z'; ++c) of[c] = of[c - 'A' + 'a'] = static_cast<unsigned char>(c);
  }
};
constexpr CharClasses kClasses;

using Separator = asg_name_sorter::separator;

// The key of name from index `from` on (a separator or the start lies just
// before it) written at out, which follows `written` key bytes of what lies
// before (room for longest_key, without the zero byte); each separator met
// recorded in seps when given.  Returns its end, or nullptr for a digit run
// too long for its length.
unsigned char* write_key(std::string_view name, std::size_t from, unsigned char* out, std::size_t written,
                         std::vector<Separator>* seps) {
  const auto* s = reinterpret_cast<const unsigned char*>(name.data());
  const std::size_t size = name.size();
  unsigned char* const base = out - written;
  for (std::size_t i = from; i < size;) {
    const unsigned char k = kClasses.of[s[i]];
    if (k > 1) {
      *out++ = k;
      ++i;
    } else if (k == 1) {
      // Leading zeros passed over (one digit stays), the digits copied
      // behind a byte kept for the length, which is known at the run's end.
      while (s[i] == '0' && i + 1 < size && kClasses.of[s[i + 1]] == 1) ++i;
      unsigned char* const head = out++;
      while (i < size && kClasses.of[s[i]] == 1) *out++ = s[i++];
      const std::size_t length = static_cast<std::size_t>(out - head - 1);
      if (length > kLongestRun) return nullptr;
      if (length <= kShortRun) {
        *head = static_cast<unsigned char>(0x60 + length);
      } else {
        std::memmove(head + 4, head + 1, length);
        head[0] = 0xFF;
        head[1] = static_cast<unsigned char>(0x80 | (length >> 14));
        head[2] = static_cast<unsigned char>(0x80 | ((length >> 7) & 0x7F));
        head[3] = static_cast<unsigned char>(0x80 | (length & 0x7F));
        out += 3;
      }
      *out++ = i < size && kClasses.of[s[i]] == 0 ? 0x01 : 0x02;  // 0x01: a separator follows
    } else {
      if (seps != nullptr) seps->push_back(Separator{static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(out - base)});
      ++i;
    }
  }
  return out;
}

// How many characters two names share at their start, eight at a time.
std::size_t shared_start(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a.data() + i, 8);
    std::memcpy(&y, b.data() + i, 8);
    if (x != y) return i + static_cast<std::size_t>(__builtin_ctzll(x ^ y)) / 8;
  }
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

}  // namespace

bool asg_name_order_key(std::string_view name, std::vector<unsigned char>* key) {
  const std::size_t at = key->size();
  key->resize(at + longest_key(name.size()));
  unsigned char* end = write_key(name, 0, key->data() + at, 0, nullptr);
  if (end == nullptr) {
    key->resize(at);
    return false;
  }
  key->resize(static_cast<std::size_t>(end - key->data()));
  return true;
}

// Moves the keys to a block of room bytes, left unset: only the bytes
// written are read.
void asg_name_sorter::grow(std::size_t room) {
  auto keys = std::make_unique_for_overwrite<unsigned char[]>(room);
  if (used_ != 0) std::memcpy(keys.get(), keys_.get(), used_);
  keys_ = std::move(keys);
  room_ = room;
}

void asg_name_sorter::reserve(std::size_t count, std::size_t characters) {
  const std::size_t room = characters * 2 + count * 8 + kTail;  // longest_key of each name
  if (room > room_) grow(room);
  records_.reserve(count);
  names_.reserve(count);
}

bool asg_name_sorter::add(std::string_view name) {
  names_.push_back(name);
  if (failed_) return false;
  const std::size_t need = longest_key(name.size()) + kTail;
  if (room_ - used_ < need) {
    std::size_t room = std::max<std::size_t>(room_ * 2, 1 << 16);
    while (room - used_ < need) room *= 2;
    grow(room);
  }
  // The key of the part before the last separator this name shares with
  // the one added before is that name's: names of one path are keyed from
  // their separator behind it on.
  const std::size_t shared = shared_start(name, last_name_);
  while (!seps_.empty() && seps_.back().at >= shared) seps_.pop_back();
  std::size_t from = 0, copied = 0;
  if (!seps_.empty()) {
    from = seps_.back().at + 1;
    copied = seps_.back().key;
    std::memcpy(keys_.get() + used_, keys_.get() + last_key_, copied);
  }
  unsigned char* end = write_key(name, from, keys_.get() + used_ + copied, copied, &seps_);
  last_name_ = name;
  last_key_ = used_;
  if (end == nullptr || used_ > 0xFFFFFFFFu || names_.size() > 0xFFFFFFFFu) {
    failed_ = true;
    return false;
  }
  *end++ = 0;
  records_.push_back(record{static_cast<std::uint32_t>(used_), static_cast<std::uint32_t>(names_.size() - 1)});
  used_ = static_cast<std::size_t>(end - keys_.get());
  return true;
}

bool asg_name_sorter::sort(std::vector<std::uint32_t>* order) {
  if (failed_) return false;
  if (used_ != 0) std::memset(keys_.get() + used_, 0, kTail);
  auto scratch = std::make_unique_for_overwrite<record[]>(records_.size());
  Sorter(keys_.get(), names_).sort(records_.data(), records_.size(), 0, scratch.get());
  order->resize(records_.size());
  for (std::size_t i = 0; i < records_.size(); ++i) (*order)[i] = records_[i].item;
  return true;
}

bool asg_sort_names_by_key(const std::vector<std::string_view>& names, std::vector<std::size_t>* order) {
  asg_name_sorter sorter;
  for (std::string_view name : names)
    if (!sorter.add(name)) return false;
  std::vector<std::uint32_t> sorted;
  if (!sorter.sort(&sorted)) return false;
  order->assign(sorted.begin(), sorted.end());
  return true;
}
