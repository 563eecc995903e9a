// Channel files built from a description of their fields, so that old
// formats and damaged files are written by the tests instead of kept as
// hand-made binaries.  Every number is stored low byte first.
//
//   bytes({header("SCF", 2), section(1, info_body(0, 1000, {1})), ...})
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace sca_fields {

using bytes_t = std::vector<std::uint8_t>;

// One field: raw bytes already encoded.
struct field {
  bytes_t b;
};

inline field le(std::uint64_t v, int n) {
  field f;
  for (int i = 0; i < n; ++i) f.b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  return f;
}
inline field byte(std::uint64_t v) { return le(v, 1); }
inline field word(std::uint64_t v) { return le(v, 2); }
inline field dword(std::uint64_t v) { return le(v, 4); }
inline field time48(std::uint64_t v) { return le(v, 6); }
// A text: length word (characters + 1), the characters and a NUL.
inline field text(const std::string& s) {
  field f = word(s.size() + 1);
  f.b.insert(f.b.end(), s.begin(), s.end());
  f.b.push_back(0);
  return f;
}
// Characters without a terminator.
inline field chars(const std::string& s) { return field{bytes_t(s.begin(), s.end())}; }
// Names each ended by a NUL, back to back (no length).
inline field names(std::initializer_list<std::string> list) {
  field f;
  for (const std::string& s : list) {
    f.b.insert(f.b.end(), s.begin(), s.end());
    f.b.push_back(0);
  }
  return f;
}
// A transition: duration and level.
inline field trans(std::uint64_t duration, std::uint64_t level) {
  field f = time48(duration);
  const field l = word(level);
  f.b.insert(f.b.end(), l.b.begin(), l.b.end());
  return f;
}

inline field join(std::initializer_list<field> fields) {
  field f;
  for (const field& x : fields) f.b.insert(f.b.end(), x.b.begin(), x.b.end());
  return f;
}
inline bytes_t bytes(std::initializer_list<field> fields) { return join(fields).b; }

// The program header: the name padded to 6 bytes and the version.
inline field header(const std::string& name, int version) {
  field f = chars(name);
  f.b.resize(6, 0);
  const field v = word(static_cast<std::uint64_t>(version));
  f.b.insert(f.b.end(), v.b.begin(), v.b.end());
  return f;
}
// A section: tag, the body's length, the body.
inline field section(int tag, const field& body) {
  return join({word(static_cast<std::uint64_t>(tag)), dword(body.b.size()), body});
}
// The body of an info section; counts in file order (channels, groups,
// state-name members, state-name tables, group state names, channel state
// names, markers, tags, text lines), missing ones 0.
inline field info_body(std::uint64_t start, std::uint64_t end, std::initializer_list<int> counts) {
  field f = join({time48(start), time48(end)});
  int n = 0;
  for (int c : counts) {
    const field w = word(static_cast<std::uint64_t>(c));
    f.b.insert(f.b.end(), w.b.begin(), w.b.end());
    ++n;
  }
  for (; n < 9; ++n) f.b.insert(f.b.end(), {0, 0});
  return f;
}

}  // namespace sca_fields
