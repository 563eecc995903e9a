// Test vectors of a JEDEC file: the pin count (QP), the vector count (QV),
// the V fields and the pin names of the N@ and NOTE PINS notes, read into
// the vector store and written into the POF as its symbol-table packet
// (tag 9) and test-vector packet (tag 10).

#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "genlib/ge_part.h"
#include "j2p/j2p_internal.h"

namespace {

bool white(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool all_digits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

long pin_value(const std::string& s) { return s.size() > 9 ? -1 : std::strtol(s.c_str(), nullptr, 10); }

// Gives pin p (from 1) its name, full stops made underscores.
void name_pin(long p, std::string name, bool replace) {
  if (p < 1 || p > j2p.test_vector_length || name.empty()) return;
  const std::size_t i = static_cast<std::size_t>(p - 1);
  if (!replace && j2p.pin_named[i]) return;
  if (name.size() > J2P_NAME_MAX) name.resize(J2P_NAME_MAX);
  for (char& c : name)
    if (c == '.') c = '_';
  j2p.pin_names[i] = std::move(name);
  j2p.pin_named[i] = true;
}

// Calls visit(c1, c2, &done) for each field with its first two significant
// characters; a field visit leaves unfinished is skipped to its end.
template <typename Visit>
void each_field(j2p_stream& in, Visit visit) {
  if (!j2p_first_field(in)) return;
  int c1, c2;
  bool closed;
  while (j2p_field_designator(in, &c1, &c2, &closed)) {
    if (c1 == '*') continue;
    bool done = closed;
    if (visit(c1, c2, &done)) return;
    if (!done && !j2p_find_next_asterisk(in)) return;
  }
}

// QP, QV and whether a V field exists; false unless all three were seen.
bool presence(j2p_stream& in, std::int64_t* qp, std::int64_t* qv) {
  bool seen_p = false, seen_v = false, seen_field = false;
  *qp = *qv = 0;
  each_field(in, [&](int c1, int c2, bool* done) {
    if (c1 == 'Q' && (c2 == 'P' || c2 == 'V') && !*done) {
      j2p_read_number(in, c2 == 'P' ? qp : qv);
      (c2 == 'P' ? seen_p : seen_v) = true;
    } else if (c1 == 'V') {
      seen_field = true;
    }
    return seen_p && seen_v && seen_field;
  });
  return seen_p && seen_v && seen_field;
}

void read_vectors(j2p_stream& in) {
  if (!j2p_first_field(in)) return;
  for (int c; (c = j2p_get_next_real_char(in)) != J2P_EOF;) {
    if (c == '*') continue;
    bool done = false;
    std::int64_t v;
    if (c == 'V' && j2p_read_number(in, &v) && v >= 1 && v <= j2p.test_vector_count) {
      std::string& vec = j2p.test_vectors[static_cast<std::size_t>(v - 1)];
      std::size_t k = 0;
      while (k < vec.size()) {
        int b = j2p_get_next_char(in);
        if (b == J2P_EOF) return;
        if (b == '*') {
          done = true;
          break;
        }
        if (!white(b)) vec[k++] = static_cast<char>(b);
      }
    }
    if (!done && !j2p_find_next_asterisk(in)) return;
  }
}

// An N@ note: name '@' pin number '*'.
void at_note(j2p_stream& in, bool* done) {
  std::string name, number;
  int c;
  for (int k = 0;; ++k) {
    c = j2p_get_next_real_char(in);
    if (c == J2P_EOF || c == '*' || k >= 256) {
      *done = c == '*';
      return;
    }
    if (c == '@') break;
    name += static_cast<char>(c);
  }
  for (int k = 0;; ++k) {
    c = j2p_get_next_real_char(in);
    if (c == J2P_EOF || k >= 16) return;
    if (c == '*') break;
    number += static_cast<char>(c);
  }
  *done = true;
  if (all_digits(number)) return name_pin(pin_value(number), name, true);
  if (number.size() == 3 && number[0] == 'I' && number[1] == 'O' && std::isdigit(static_cast<unsigned char>(number[2])) &&
      ge_mode_generic_part_type(GE_ALL_PARTS_MODE, j2p.devname.c_str()) == 87)
    name_pin(185 + 2 * (number[2] - '0'), name, false);
}

// A NOTE PINS note: "TE PINS " behind the "NO", then name:number entries.
void pins_note(j2p_stream& in, bool* done) {
  std::string note;
  for (;;) {
    int c = j2p_get_next_char(in);
    if (c == J2P_EOF || note.size() >= 256) return;
    if (c == '*') break;
    note += static_cast<char>(c);
  }
  *done = true;
  note += ' ';
  if (note.size() < 8 || strncasecmp(note.c_str(), "TE", 2) != 0 || note[2] != ' ' ||
      strncasecmp(note.c_str() + 3, "PINS", 4) != 0 || note[7] != ' ')
    return;
  std::size_t at = 8;
  auto skip_white = [&] {
    while (at < note.size() && white(static_cast<unsigned char>(note[at]))) ++at;
  };
  skip_white();
  while (at < note.size()) {
    const std::size_t colon = note.find(':', at);
    if (colon == std::string::npos) return;
    std::string name = note.substr(at, colon - at);
    at = colon + 1;
    skip_white();
    const std::size_t start = at;
    while (at < note.size() && !white(static_cast<unsigned char>(note[at]))) ++at;
    std::string number = note.substr(start, at - start);
    if (number.empty() || number.find(':') != std::string::npos) return;
    bool spaced = false;
    for (char ch : name) spaced |= white(static_cast<unsigned char>(ch));
    if (all_digits(number) && !spaced) name_pin(pin_value(number), name, true);
    skip_white();
  }
}

}  // namespace

int j2p_read_test_vectors(j2p_stream& in) {
  std::int64_t qp, qv;
  if (!presence(in, &qp, &qv)) return J2P_OK;
  // A vector has at most 256 pins, and a file cannot state more vectors
  // than it has bytes.
  if (qp < 0 || qp > J2P_MAX_PINS || qv < 0 || qv > static_cast<std::int64_t>(in.size)) return J2P_FORMAT;
  j2p.has_vectors = true;
  j2p.test_vector_length = static_cast<std::int32_t>(qp);
  j2p.test_vector_count = static_cast<std::int32_t>(qv);
  j2p.test_vectors.assign(static_cast<std::size_t>(qv), std::string(static_cast<std::size_t>(qp), 'N'));
  read_vectors(in);
  j2p.pin_names.assign(static_cast<std::size_t>(qp), std::string());
  j2p.pin_named.assign(static_cast<std::size_t>(qp), false);
  each_field(in, [&](int c1, int c2, bool* done) {
    if (c1 == 'N' && c2 == '@') at_note(in, done);
    else if (c1 == 'N' && (c2 == 'O' || c2 == 'o') && !*done) pins_note(in, done);
    return false;
  });
  return J2P_OK;
}

void j2p_write_test_vectors(ge_pof_image& pof) {
  const std::size_t pins = static_cast<std::size_t>(j2p.test_vector_length);
  std::vector<std::size_t> tested;
  std::vector<std::string> entries;
  std::uint32_t length = 2;
  for (std::size_t p = 0; p < pins; ++p) {
    bool used = false;
    for (const std::string& v : j2p.test_vectors)
      if (std::strchr("01HLCK", v[p]) != nullptr && v[p] != 0) {
        used = true;
        break;
      }
    if (!used) continue;
    tested.push_back(p);
    const std::string number = std::to_string(p + 1);
    const std::string name = j2p.pin_named[p] ? j2p.pin_names[p] : "pin" + number;
    entries.push_back(number + '\0' + name + '\0');
    length += static_cast<std::uint32_t>(entries.back().size());
  }
  pof.packet(9, length);
  pof.u16(static_cast<unsigned>(tested.size()));
  for (const std::string& e : entries) pof.data(e.data(), e.size());
  const std::uint32_t count = static_cast<std::uint32_t>(j2p.test_vectors.size());
  pof.packet(10, 4 + count * static_cast<std::uint32_t>(tested.size() + 1));
  pof.u32(count);
  for (const std::string& v : j2p.test_vectors) {
    for (std::size_t p : tested) pof.u8(static_cast<unsigned char>(v[p]));
    pof.u8(0);
  }
}
