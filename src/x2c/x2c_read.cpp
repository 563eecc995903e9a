// XNF netlist reader: fills the primitive table from an XNF file.

#include <array>
#include <cstring>
#include <fstream>
#include <sstream>
#include <strings.h>
#include <unordered_set>
#include <vector>

#include "x2c/x2c_internal.h"

namespace {

// The reader's byte classes: the blanks skipped before a field (none of
// them a line end) and the bytes that end one.
constexpr uint8_t kBlank = 1;
constexpr uint8_t kFieldEnd = 2;
// The first bytes of a field that end it at once (or end the reading).
constexpr uint8_t kFirstEnds = 4;
constexpr std::array<uint8_t, 256> kByteClass = [] {
  std::array<uint8_t, 256> c{};
  for (const unsigned char b : {' ', '\t', '\r', '\v', '\f'}) c[b] |= kBlank;
  for (const unsigned char b : {',', '\n', '\r'}) c[b] |= kFieldEnd;
  for (const unsigned char b : {',', '\n', '\0'}) c[b] |= kFirstEnds;
  return c;
}();

// A place in the text: the next byte, its line, and the column of that
// byte as column_origin below it (a line's first byte is column 1).
struct Place {
  size_t pos = 0;
  long line = 1;
  long column_origin = -1;
};

// One field of the text as the reader takes it.
struct Field {
  std::string_view text;  // empty when the field is
  bool found = false;     // false at the text's end or a NUL byte before a field
  bool eol = true;        // the field ended its line
};

// What follows a field's bytes: a comma, a line end or a CR (and then the
// byte after it, passed over), or the text's end.
inline void end_field(const char* text, size_t size, size_t k, Place& at, Field& f) {
  if (k >= size) {
    at.pos = k;
    return;
  }
  char c = text[k++];
  if (c == ',') {
    f.eol = false;
  } else if (c == '\r') {
    // CR LF ends the line; a CR before anything else ends the field.
    if (k < size) {
      c = text[k++];
      if (c == '\n') {
        ++at.line;
        at.column_origin = static_cast<long>(k - 1);
      } else {
        f.eol = false;
      }
    }
  } else {
    ++at.line;
    at.column_origin = static_cast<long>(k - 1);
  }
  at.pos = k;
}

// end_field where the byte at k is readable (a NUL after the text's last
// byte): a comma or a line end, as most fields end, here without the test
// for the text's end; the others (a CR, the text's end) by end_field.
inline void end_readable_field(const char* text, size_t size, size_t k, Place& at, Field& f) {
  const char c = text[k];
  if (c == ',') {
    f.eol = false;
    at.pos = k + 1;
  } else if (c == '\n') {
    ++at.line;
    at.column_origin = static_cast<long>(k);
    at.pos = k + 1;
  } else {
    end_field(text, size, k, at, f);
  }
}

// The field's first byte, once the blanks before it are passed: at the
// text's end or on a NUL byte nothing is taken, a line end or a comma ends
// an empty field.  True when the field has bytes of its own (from k).
inline bool begin_field(const char* text, size_t size, size_t& k, Place& at, Field& f) {
  if (k >= size) {
    at.pos = k;
    return false;  // nothing taken
  }
  const char c = text[k++];
  if (c == '\0') {
    at.pos = k;
    return false;
  }
  f.found = true;
  if (c == '\n') {
    ++at.line;
    at.column_origin = static_cast<long>(k - 1);
    at.pos = k;
    return false;
  }
  if (c == ',') {
    f.eol = false;
    at.pos = k;
    return false;
  }
  --k;
  return true;
}

// Reads the field that begins at at.pos: blanks, then the bytes up to a
// comma, a line end, a CR or the text's end (a NUL byte there ends the
// reading of the line and is passed over).  A CR after a field ends it, and
// the byte after it is passed over too: the line has ended when that byte
// is a line end.
inline Field scan_field(const char* text, size_t size, Place& at) {
  size_t k = at.pos;
  while (k < size && (kByteClass[static_cast<unsigned char>(text[k])] & kBlank) != 0) ++k;
  Field f;
  if (!begin_field(text, size, k, at, f)) return f;
  // The field's bytes: none of them a line end, a comma or a CR.
  const size_t from = k++;
  while (k < size && (kByteClass[static_cast<unsigned char>(text[k])] & kFieldEnd) == 0) ++k;
  f.text = std::string_view(text + from, k - from);
  end_field(text, size, k, at, f);
  return f;
}

// scan_field for a text whose byte after its last is readable and a NUL
// (a file read whole): that byte ends the loops, which then need no bound
// check of their own.  A NUL within a field is one of its bytes, as there.
inline Field scan_terminated_field(const char* text, size_t size, Place& at) {
  size_t k = at.pos;
  while ((kByteClass[static_cast<unsigned char>(text[k])] & kBlank) != 0) ++k;
  Field f;
  // A comma, a line end or a NUL (as after the text) makes no field of
  // bytes: begin_field takes it.  Any other byte begins the field's own.
  if ((kByteClass[static_cast<unsigned char>(text[k])] & kFirstEnds) != 0) {
    begin_field(text, size, k, at, f);
    return f;
  }
  f.found = true;
  const size_t from = k++;
  for (;;) {
    while ((kByteClass[static_cast<unsigned char>(text[k])] & (kFieldEnd | kFirstEnds)) == 0) ++k;
    if (text[k] != '\0' || k >= size) break;
    ++k;
  }
  f.text = std::string_view(text + from, k - from);
  end_readable_field(text, size, k, at, f);
  return f;
}

// The three bytes of a word with bit 5 of each cleared, the first byte
// lowest: a small letter becomes its capital, so that a word of capitals
// matches a text of its letters in either case (no byte but a capital and
// its small letter becomes that capital).
inline uint32_t folded3(std::string_view word) {
  const uint32_t w = static_cast<uint32_t>(static_cast<unsigned char>(word[0])) |
                     static_cast<uint32_t>(static_cast<unsigned char>(word[1])) << 8 |
                     static_cast<uint32_t>(static_cast<unsigned char>(word[2])) << 16;
  return w & 0xDFDFDFu;
}

constexpr uint32_t word3(const char (&w)[4]) {
  return static_cast<uint32_t>(static_cast<unsigned char>(w[0])) |
         static_cast<uint32_t>(static_cast<unsigned char>(w[1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(w[2])) << 16;
}

// PIN, END or SYM (nearly every record of a netlist is one of them), or 0
// for another keyword.
inline int hot_record_type(std::string_view keyword) {
  if (keyword.size() != 3) return 0;
  switch (folded3(keyword)) {
    case word3("PIN"): return X2C_R_PIN;
    case word3("END"): return X2C_R_END;
    case word3("SYM"): return X2C_R_SYM;
    default: return 0;
  }
}

int port_type_of(std::string_view name);

// port_type_of's answers for the ports of one byte (most are).
std::array<int8_t, 256> one_byte_port_types() {
  std::array<int8_t, 256> rows{};
  for (int c = 0; c < 256; ++c) {
    const char b = static_cast<char>(c);
    rows[static_cast<size_t>(c)] = static_cast<int8_t>(port_type_of(std::string_view(&b, 1)));
  }
  return rows;
}
// Made as the program starts rather than on first use, so that a lookup
// in it needs no check of its own and stays small enough to be in line.
const std::array<int8_t, 256> kOneBytePortTypes = one_byte_port_types();

// x2c_get_port_type in line: every PIN line asks it.  A port of one byte
// by the table above.
inline int port_type(std::string_view name) {
  if (name.size() == 1) return kOneBytePortTypes[static_cast<unsigned char>(name[0])];
  return port_type_of(name);
}

// The fields of the text in turn, the line count that after the field
// taken last.  The column count is set once the reading is done (finish:
// nothing reads it before).  A large netlist is read as a small one: asking
// for the nets of the PIN lines ahead in the cache (a look ahead that read
// the fields into a ring, or a second cursor over the lines) cost the
// reader more than the lookups' waits it saved (measured: 100,000 symbols,
// 7.8 MB, converted about 10 % faster without).
class Fields {
 public:
  // terminated: the byte after the text is readable and a NUL.
  void reset(std::string_view text, bool terminated = false) {
    text_ = text;
    terminated_ = terminated;
    next_ = Place{0, x2c_line_count, -x2c_char_count};
  }
  // The column count after the field taken last (unchanged when none was).
  void finish() const { x2c_char_count = static_cast<long>(next_.pos) - next_.column_origin; }
  // The next field; false at the text's end (or a NUL byte before a field).
  bool take(std::string_view* field, bool* end_of_line) {
    const Field f = terminated_ ? scan_terminated_field(text_.data(), text_.size(), next_)
                                : scan_field(text_.data(), text_.size(), next_);
    x2c_line_count = next_.line;
    if (field != nullptr) *field = f.text;
    *end_of_line = f.eol;
    return f.found;
  }

 private:
  std::string_view text_;
  bool terminated_ = false;
  Place next_;  // where the next field begins
};

Fields fields;

// Equal without regard to (ASCII) case.
bool same(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k) {
    unsigned char x = static_cast<unsigned char>(a[k]), y = static_cast<unsigned char>(b[k]);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// x2c_get_record_type, the common keywords in line.
inline int record_type(std::string_view keyword) {
  const int hot = hot_record_type(keyword);
  return hot != 0 ? hot : x2c_get_record_type(keyword);
}

// Reads one field (whole: names are cut by sanitising, not here); the view
// stays valid while the text is read.  Returns false when there is no
// further field.
inline bool x2c_get_token(std::string_view* field, bool* end_of_line) { return fields.take(field, end_of_line); }

// A name of at most X2C_NAME_LIMIT bytes: a longer one keeps its last
// ones, with a warning unless internal nodes are renamed.
__attribute__((noinline)) std::string_view shortened(std::string_view name);
inline std::string_view sanitized(std::string_view name) {
  return name.size() <= X2C_NAME_LIMIT ? name : shortened(name);  // nearly every name is short
}

// sanitized for a name longer than X2C_NAME_LIMIT.
std::string_view shortened(std::string_view name) {
  const std::string_view kept = name.substr(name.size() - X2C_NAME_LIMIT);
  if (!x2c_translate_nodenames)
    x2c_syntax_warning(kX2cWShortened, std::string(name.substr(0, X2C_NAME_LIMIT)).c_str(), std::string(kept).c_str());
  return kept;
}

// The fields left on a line, passed over (out of line: most records end
// with their last field read).
__attribute__((noinline)) void read_rest_of_record() {
  bool eol = false;
  while (!eol) {
    if (!x2c_get_token(nullptr, &eol)) break;
  }
}

inline void x2c_read_to_end_of_record(bool end_of_line) {
  if (!end_of_line) read_rest_of_record();
}

// A record's name set from the text: a short name into an empty string (as
// a record's names start) by the plain append rather than the general
// assignment.
inline void set_name(std::string& to, std::string_view name) {
  if (to.empty())
    to.append(name.data(), name.size());
  else
    to.assign(name.data(), name.size());
}

// Number of fields left on the line, consumed.
int count_rest(bool end_of_line, std::string* first) {
  int n = 0;
  bool eol = end_of_line;
  std::string_view field;
  while (!eol && x2c_get_token(&field, &eol)) {
    if (n == 0 && first != nullptr) *first = field;
    ++n;
  }
  return n;
}

int go_on() { return x2c_fatal_error_reported ? 0 : 1; }

int x2c_process_lcanet_record(bool end_of_line) {
  x2c_found_lcanet_record = 1;
  bool valid = false;
  if (!end_of_line) {
    std::string_view view;
    bool eol = false;
    if (x2c_get_token(&view, &eol)) {
      const std::string field(view);
      char* end = nullptr;
      std::strtol(field.c_str(), &end, 10);
      valid = eol && !field.empty() && *end == '\0';
      if (!eol) x2c_read_to_end_of_record(false);
    }
  }
  if (!valid) x2c_syntax_error("Invalid LCANET record");
  return go_on();
}

int x2c_process_prog_record(bool end_of_line) {
  std::string_view field;
  bool eol = end_of_line;
  if (!eol && x2c_get_token(&field, &eol) && same(field, "LCA2XNF")) x2c_xnf_generated_by_lca2xnf = 1;
  x2c_read_to_end_of_record(eol);
  return 1;
}

int x2c_process_part_record(bool end_of_line) {
  std::string field;
  if (count_rest(end_of_line, &field) != 1) {
    x2c_syntax_error("Invalid PART record");
    return 0;
  }
  x2c_xnf_partname = field.substr(0, 32);
  return 1;
}

// Whether a filed record warns once the netlist is read (a pull-up or
// pull-down on a bus or a design input, a flip-flop set at power-up).
bool may_warn(const x2c_primitive& p) {
  return p.type == X2C_PULLDOWN || p.type == X2C_PULLUP || (p.flags & X2C_F_INIT_S) != 0;
}
// The records that may warn, gathered as they are filed or take such a type
// or flag when filed already, so that finding them needs no walk over every
// record.  Only symbols have those types and that flag, set before they are
// filed: a symbol filed, and a placeholder or bus net a symbol takes over.
std::vector<x2c_primitive*> may_warn_records;
inline void note_may_warn(x2c_primitive* p) {
  if (may_warn(*p)) may_warn_records.push_back(p);
}

// Copies a new driver over a placeholder (or bus net) of the same net, so
// that every pin pointing at the placeholder now points at the driver.
void take_over(x2c_primitive* existing, x2c_primitive* p, bool keep_fanout) {
  x2c_primitive_cold& cold = existing->cold();
  x2c_primitive_cold& from = p->cold();
  const int32_t fanout = existing->fanout;
  const int32_t bucket = cold.bucket;
  const int32_t bucket_slot = cold.bucket_slot;
  auto* name_entry = existing->name_entry;
  x2c_primitive* same_name_next = existing->same_name_next;
  x2c_primitive* bus_next = cold.bus_next;
  const bool bus_kept = cold.bus_next != nullptr && from.bus_next == nullptr;
  *existing = std::move(*p);
  cold = std::move(from);
  existing->filed = true;
  cold.bucket = bucket;
  cold.bucket_slot = bucket_slot;
  existing->name_entry = name_entry;
  existing->same_name_next = same_name_next;
  if (keep_fanout) existing->fanout = fanout;
  if (bus_kept) cold.bus_next = bus_next;
  x2c_fit_pins(existing);
  note_may_warn(existing);
  x2c_clear_primitive(p);
  p->filed = false;
  x2c_release_primitive(p);
}

int x2c_process_pwr_record(bool end_of_line) {
  x2c_primitive* vcc = x2c_find_primitive("VCC");
  x2c_primitive* gnd = x2c_find_primitive("GND");
  if (vcc == nullptr || gnd == nullptr) {
    x2c_internal_error("x2croot", __LINE__, vcc == nullptr ? "Can't find VCC primitive" : "Can't find GND primitive");
    return 0;
  }
  bool valid = false;
  bool eol = end_of_line;
  std::string_view value;
  std::string_view net;
  x2c_primitive* p = x2c_allocate_primitive(1);
  if (!eol && x2c_get_token(&value, &eol) && (value == "0" || value == "1")) {
    x2c_primitive* source = value == "0" ? gnd : vcc;
    p->cold().instance_name = value == "0" ? "GND" : "VCC";
    p->flags = value == "0" ? X2C_F_GND : X2C_F_VCC;
    p->type = X2C_BUF;
    p->pin_count = 1;
    p->pins[0] = {source, X2C_P_I, 0};
    ++source->fanout;
    if (!eol && x2c_get_token(&net, &eol)) {
      if (same(net, "VCC") || same(net, "GND")) {
        valid = true;
        x2c_release_primitive(p);
        p = nullptr;
      } else {
        net = sanitized(net);
        x2c_primitive* existing = x2c_find_name(net);
        if (existing == nullptr) {
          p->name = net;
          x2c_add_primitive(p);
          p = nullptr;
          valid = true;
        } else if (existing->flags == 0) {
          existing->cold().instance_name = p->cold().instance_name;
          existing->type = p->type;
          existing->flags = p->flags;
          existing->pins.assign(1, p->pins[0]);
          existing->pin_count = 1;
          x2c_release_primitive(p);
          p = nullptr;
          valid = true;
        }
      }
    }
  }
  if (p != nullptr) x2c_release_primitive(p);
  if (!valid) x2c_syntax_error("Invalid PWR record");
  x2c_read_to_end_of_record(eol);
  return valid ? 1 : go_on();
}

x2c_primitive* find_or_make_net(std::string_view net, int pins) {
  // Hashed once: a net not found yet is filed under the same hash.
  const uint64_t h = x2c_name_hash(net);
  x2c_primitive* q = x2c_find_name(net, h);
  if (q == nullptr) {
    q = x2c_allocate_primitive(pins);
    set_name(q->name, net);
    q->line = static_cast<int32_t>(x2c_line_count);
    x2c_add_primitive(q, h);
  }
  return q;
}

int x2c_process_pin_record(x2c_primitive* p, bool end_of_line) {
  // The record's errors are located here: the field that ends the line
  // moves the line count on.
  const long pin_line = x2c_line_count;
  bool eol = end_of_line;
  std::string_view port_name;
  std::string_view direction;
  std::string_view net;
  bool valid = false;
  if (!eol && x2c_get_token(&port_name, &eol)) {
    int port = port_type(port_name);
    if (port == 0) {
      x2c_syntax_error("Unknown port type \"%s\"", std::string(port_name).c_str());
      x2c_read_to_end_of_record(eol);
      return 1;
    }
    if (!eol && x2c_get_token(&direction, &eol)) {
      const bool input = x2c_port_info[port].direction == 1;
      if (!same(direction, input ? "I" : "O")) {
        x2c_syntax_error("Port type \"%s\" doesn't agree with port name \"%s\"", std::string(direction).c_str(),
                         std::string(port_name).c_str());
      } else if (!eol && x2c_get_token(&net, &eol)) {
        net = sanitized(net);
        int inverted = 0;
        if (port == X2C_P_Q && p->type == X2C_OUTFFT && (p->flags & X2C_F_GTS_TRISTATE) != 0) port = X2C_P_O;
        if (port == X2C_P_T && p->type == X2C_OBUFT) inverted = 1;
        if (port == X2C_P_GSR) port = X2C_P_RD;
        if (port == X2C_P_GTS) {
          port = X2C_P_T;
          inverted = 1;
          if (p->type == X2C_OBUF) p->type = X2C_OBUFT;
          if (p->type == X2C_OUTFF) p->type = X2C_OUTFFT;
          if (p->type == X2C_OBUFT || p->type == X2C_OUTFFT) p->flags |= X2C_F_GTS_TRISTATE;
        }
        if (x2c_port_info[port].direction == 0) {
          if (x2c_type_ignored(p->type) ||
              (x2c_primitive_info[p->type].class_flags & x2c_port_info[port].class_mask) != 0) {
            set_name(p->name, net);
          } else {
            x2c_primitive* buffer = find_or_make_net(net, 1);
            buffer->line = p->line;
            p->cold().output_buffer = buffer;
            buffer->type = X2C_BUF;
            for (int k = 0; k < p->pin_count; ++k) {
              if (p->pins[static_cast<size_t>(k)].port == X2C_P_D) {
                buffer->pins.assign(1, p->pins[static_cast<size_t>(k)]);
                buffer->pin_count = 1;
              }
            }
          }
          valid = true;
        } else if ((port == X2C_P_T && (x2c_primitive_info[p->type].class_flags & X2C_T_BUFFER) != 0) ||
                   p->type == X2C_MD0 || p->type == X2C_MD2 || p->type == X2C_OSC) {
          // A port the type lacks: a buffer or inverter has no tri-state
          // control, which the writers would take for a second source (a GTS
          // pin on an OBUF has made it an OBUFT above); a design input marker
          // has no source at all, since it only names the net it brings into
          // the design and the writers have no equation for it.
          x2c_syntax_error_at(pin_line, "Symbol \"%s\" of type %s has no port \"%s\"", p->cold().instance_name.c_str(),
                              x2c_primitive_info[p->type].name, std::string(port_name).c_str());
          valid = true;
        } else if (p->pin_count >= X2C_MAX_PINS) {
          x2c_syntax_error_at(pin_line, "Symbol \"%s\" has more than %d sources", p->cold().instance_name.c_str(),
                              X2C_MAX_PINS);
        } else {
          // A buffer or inverter passes on exactly one source, and so does a
          // design output marker; each driver of a wired AND gives it one
          // (several sources of one net are several WAND symbols).  The pin
          // is still added, so a third source is not reported again: the
          // symbol is not filed after the error.
          if (p->pin_count == 1 && ((x2c_primitive_info[p->type].class_flags & X2C_T_BUFFER) != 0 ||
                                    p->type == X2C_WAND || p->type == X2C_MD1)) {
            x2c_syntax_error_at(pin_line, "Symbol \"%s\" of type %s has more than one source",
                                p->cold().instance_name.c_str(), x2c_primitive_info[p->type].name);
          }
          x2c_primitive* source = find_or_make_net(net, X2C_MAX_PINS);
          ++source->fanout;
          std::string_view field;
          while (!eol && x2c_get_token(&field, &eol)) {
            if (same(field, "INV")) inverted ^= 1;
          }
          // Made in place: a pin built aside and copied in whole is read
          // back before its halves have been written.
          x2c_pin& pin = p->pins[static_cast<size_t>(p->pin_count++)];
          pin.net = source;
          pin.port = port;
          pin.inverted = inverted;
          if (x2c_primitive* output_buffer = port == X2C_P_D ? p->cold().output_buffer : nullptr) {
            output_buffer->pins.assign(1, pin);
            output_buffer->pin_count = 1;
          }
          valid = true;
        }
      }
    }
  }
  if (!valid) x2c_syntax_error_at(pin_line, "Invalid PIN record");
  x2c_read_to_end_of_record(eol);
  return valid ? 1 : 0;
}

int x2c_setup_tbuf_emulation(x2c_primitive* p) {
  if (x2c_emulate_tbuf) return 1;
  const std::string bus = p->name;
  p->name = p->cold().instance_name;
  p->type = X2C_OBUFT;
  p->flags |= X2C_F_OUTPUT_PIN;
  x2c_primitive* net = x2c_find_name(bus);
  if (net != nullptr) {
    // The bus is a design input fed from its drivers' pins, whatever an EXT
    // record read before them made of its net: it drives nothing itself.
    net->flags = (net->flags & ~(X2C_F_OUTPUT_PIN | X2C_F_BIDIR_PIN)) | X2C_F_INPUT_PIN;
    if (net->pin_count > 0) {
      net->flags |= X2C_F_PIN_BUS;
      net->pin_count = 0;
      net->pins.resize(1);
    }
  } else {
    net = x2c_allocate_primitive(0);
    net->name = bus;
    net->flags = X2C_F_INPUT_PIN;
    x2c_add_primitive(net);
  }
  // A buffer already on the bus (its output named like the bus, or the same
  // buffer read twice), or a list already closed into a loop, would have the
  // writers walk for ever: the list is walked with every member remembered,
  // and the buffer refused if it or any member comes round again.
  std::unordered_set<const x2c_primitive*> seen{net};
  bool loops = net == p;
  for (const x2c_primitive* m = net->cold().bus_next; m != nullptr && !loops; m = m->cold().bus_next)
    loops = m == p || !seen.insert(m).second;
  if (loops) {
    x2c_syntax_error("Tri-state buffer '%s' drives its own bus '%s'", p->name.c_str(), bus.c_str());
    return 0;
  }
  p->cold().bus_next = net->cold().bus_next;
  net->cold().bus_next = p;
  return 1;
}

int x2c_process_sym_record(bool end_of_line) {
  const long sym_line = x2c_line_count;  // before the record's end moves it on
  bool eol = end_of_line;
  std::string_view instance;
  std::string_view type_name;
  if (eol || !x2c_get_token(&instance, &eol) || eol || !x2c_get_token(&type_name, &eol)) {
    x2c_syntax_error("Invalid SYM record");
    x2c_read_to_end_of_record(eol);
    return go_on();
  }
  x2c_primitive* p = x2c_allocate_symbol();
  p->line = static_cast<int32_t>(sym_line);
  x2c_primitive_cold& cold = p->cold();
  cold.sym_line = p->line;
  set_name(cold.instance_name, sanitized(instance));
  p->type = x2c_get_primitive_type(type_name);
  bool dropped = false;
  if (p->type == 0) {
    x2c_syntax_error("Invalid symbol type: \"%s\"", std::string(type_name).c_str());
    dropped = true;
  } else {
    const uint32_t cls = x2c_primitive_info[p->type].class_flags;
    if (p->type == X2C_RAM || p->type == X2C_ROM) ++x2c_ram_block_count;
    if ((cls & X2C_T_WARN_IGNORED) != 0) {
      x2c_syntax_warning(kX2cWIgnoredType, x2c_primitive_info[p->type].name);
      if (p->type != X2C_TIMESPEC) dropped = true;
    }
    if ((cls & X2C_T_UNSUPPORTED) != 0) {
      x2c_locate(p->line);
      x2c_error(kX2cEUnsupported, x2c_primitive_info[p->type].name, cold.instance_name.c_str());
      dropped = true;
    }
  }
  std::string_view field;
  while (!eol && x2c_get_token(&field, &eol)) x2c_set_primitive_attribute(p, field);
  p->pin_count = 0;
  int status = 1;
  bool ended = false;
  while (!ended) {
    std::string_view keyword;
    if (!x2c_get_token(&keyword, &eol)) break;
    const int record = record_type(keyword);
    switch (record) {
      case 0:
        if (!dropped && !keyword.empty()) {
          x2c_syntax_error("Unknown symbol type: \"%s\"", std::string(keyword).c_str());
          dropped = true;
        }
        x2c_read_to_end_of_record(eol);
        break;
      case X2C_R_END:
        x2c_read_to_end_of_record(eol);
        ended = true;
        break;
      case X2C_R_MODEL: {
        x2c_read_to_end_of_record(eol);
        std::string_view inner;
        while (x2c_get_token(&inner, &eol)) {
          x2c_read_to_end_of_record(eol);
          if (record_type(inner) == X2C_R_ENDMOD) break;
        }
        break;
      }
      case X2C_R_ENDMOD:
        x2c_syntax_error("\"%s\" record found without corresponding \"MODEL\" record", std::string(keyword).c_str());
        x2c_read_to_end_of_record(eol);
        break;
      case X2C_R_PIN:
        if (!dropped) {
          status = x2c_process_pin_record(p, eol);
          if (status == 0) dropped = true;
        } else {
          x2c_read_to_end_of_record(eol);
        }
        break;
      case X2C_R_PULSE: case X2C_R_SETUP: case X2C_R_CFG: case X2C_R_USER:
        x2c_read_to_end_of_record(eol);
        break;
      default:
        x2c_syntax_error("\"%s\" record not allowed within symbol definition", std::string(keyword).c_str());
        x2c_read_to_end_of_record(eol);
        break;
    }
  }
  if (p->name.empty() && !dropped && !x2c_syntax_error_reported && p->type != X2C_TIMESPEC &&
      p->type != X2C_STARTUP && p->type != X2C_BSCAN && p->type != X2C_RDCLK) {
    x2c_syntax_error("Symbol has no output port: \"%s\"", cold.instance_name.c_str());
  }
  if (p->type == X2C_MD1 && p->pin_count == 0 && !dropped && !x2c_syntax_error_reported) {
    // A design output marker drives the output from its one input.
    x2c_syntax_error_at(p->line, "Symbol \"%s\" of type %s has no source", cold.instance_name.c_str(),
                        x2c_primitive_info[p->type].name);
  }
  if ((same(p->name, "VCC") && (p->flags & X2C_F_VCC) == 0) || (same(p->name, "GND") && (p->flags & X2C_F_GND) == 0)) {
    dropped = true;
  }
  if (status == 0 && !dropped) x2c_syntax_error("Invalid SYM record");
  if (dropped || status == 0 || x2c_syntax_error_reported) {
    x2c_release_primitive(p);
    return go_on();
  }
  if (p->type == X2C_OSC) {
    x2c_syntax_warning(kX2cWOsc, p->name.c_str());
    p->flags |= X2C_F_INPUT_PIN;
  }
  if (p->type == X2C_MD0 || p->type == X2C_MD2) p->flags |= X2C_F_INPUT_PIN;
  if (p->type == X2C_MD1) p->flags |= X2C_F_OUTPUT_PIN;
  if (p->type == X2C_TBUF && x2c_setup_tbuf_emulation(p) == 0) return 0;
  const uint64_t name_hash = x2c_name_hash(p->name);  // for the lookup and the filing
  if (!x2c_type_ignored(p->type)) {
    x2c_primitive* existing = x2c_find_new_name(p->name, name_hash);
    if (existing != nullptr && existing->cold().instance_name.empty()) {
      take_over(existing, p, true);
      return 1;
    }
  }
  x2c_fit_pins(p);  // symbols are read with room for the most pins
  x2c_add_primitive(p, name_hash);
  note_may_warn(p);
  return 1;
}

int x2c_process_ext_record(bool end_of_line) {
  bool eol = end_of_line;
  std::string_view view;
  if (eol || !x2c_get_token(&view, &eol)) {
    x2c_syntax_error("Invalid EXT record");
    x2c_read_to_end_of_record(eol);
    return go_on();
  }
  const std::string net(sanitized(view));
  x2c_primitive* p = x2c_find_name(net);
  bool valid = true;
  if (p == nullptr) {
    x2c_syntax_warning(kX2cWNoExtNet, net.c_str());
  } else {
    if (p->pin_count > 0 && p->pins[0].port == 0) {
      p->pins.resize(1);
      p->pin_count = 0;
    }
    p->line = static_cast<int32_t>(x2c_line_count);
    const bool has_pins = p->pin_count > 0;
    if (!has_pins && p->fanout > 0) {
      p->flags |= X2C_F_INPUT_PIN;
    } else if (has_pins && (p->fanout == 0 || p->type == X2C_OBUF || p->type == X2C_OUTFF)) {
      p->flags |= X2C_F_OUTPUT_PIN;
    } else if (has_pins) {
      p->flags |= X2C_F_BIDIR_PIN;
    } else {
      x2c_syntax_error("External pin \"%s\" connected to symbol with no sources or destinations", net.c_str());
      valid = false;
    }
  }
  x2c_read_to_end_of_record(eol);
  if (!valid) {
    x2c_syntax_error("Invalid EXT record");
    return go_on();
  }
  return 1;
}

void x2c_warn_unsupported() {
  // The records that may warn, gathered as the netlist was read (those that
  // still may) and taken in table order: a walk in table order would read
  // every record's type in scattered order, and one in memory order every
  // record's first line.
  for (x2c_primitive* p : x2c_kept_in_table_order(may_warn_records, may_warn)) {
    if (p->type == X2C_PULLDOWN || p->type == X2C_PULLUP) {
      x2c_primitive* net = x2c_find_name(p->name);
      if (net != nullptr && ((x2c_primitive_info[net->type].class_flags & X2C_T_TRISTATE) != 0 ||
                             (net->flags & X2C_F_INPUT_PIN) != 0)) {
        x2c_locate(p->line);
        x2c_warning(p->type == X2C_PULLDOWN ? kX2cWPulldown : kX2cWPullup, x2c_printable_primitive_name(net));
      }
    }
    if ((p->flags & X2C_F_INIT_S) != 0) {
      x2c_locate(p->line);
      x2c_warning(kX2cWInitS, x2c_printable_symbol_name(p));
    }
  }
}

void x2c_create_vcc_and_gnd() {
  x2c_primitive* vcc = x2c_allocate_primitive(0);
  vcc->name = vcc->cold().instance_name = "VCC";
  vcc->type = X2C_VCC;
  vcc->flags = X2C_F_VCC;
  x2c_add_primitive(vcc);
  x2c_primitive* gnd = x2c_allocate_primitive(0);
  gnd->name = gnd->cold().instance_name = "GND";
  gnd->type = X2C_GND;
  gnd->flags = X2C_F_GND;
  x2c_add_primitive(gnd);
}

}  // namespace

void x2c_sanitize_nodename(std::string& name) {
  if (name.size() <= X2C_NAME_LIMIT) return;
  name = std::string(sanitized(name));
}

namespace {

// The tables' names as views, their lengths taken once: every record, symbol
// and pin of a netlist is looked up by name, most of them past several rows.
template <int Rows, class Row>
std::array<std::string_view, Rows + 1> names_of(const Row* rows) {
  std::array<std::string_view, Rows + 1> names{};
  for (int k = 1; k <= Rows; ++k) names[static_cast<size_t>(k)] = rows[k].name;
  return names;
}

struct PortNames {
  std::array<std::string_view, X2C_PORT_TYPES + 1> name{};
  std::array<std::array<std::string_view, 4>, X2C_PORT_TYPES + 1> other{};
  std::array<std::array<bool, 4>, X2C_PORT_TYPES + 1> has_other{};
};

const PortNames& port_names() {
  static const PortNames names = [] {
    PortNames n;
    n.name = names_of<X2C_PORT_TYPES>(x2c_port_info);
    for (int k = 1; k <= X2C_PORT_TYPES; ++k)
      for (size_t j = 0; j < 4; ++j)
        if (const char* other = x2c_port_new_name_info[k].names[j]; other != nullptr) {
          n.other[static_cast<size_t>(k)][j] = other;
          n.has_other[static_cast<size_t>(k)][j] = true;
        }
    return n;
  }();
  return names;
}

// A table's names in the order they are tried, each with its row.  A name
// of up to eight bytes is also kept as one word of its bytes with small
// letters made capitals, the first byte lowest, so that a short text is
// matched without regard to case by its length and its word, found in a
// small open-addressing table that holds the first row of each; a longer
// text is compared name by name.
class FoldedNames {
 public:
  void add(std::string_view name, int row) {
    uint64_t word = 0;
    const bool short_name = fold(name, &word);
    rows_.push_back(Row{word, short_name ? name.size() : kLong, row, name});
    if (!short_name || find_short(word, name.size()) != 0) return;  // the first row of a name is the one found
    if (2 * (filed_ + 1) > slots_.size()) grow();
    place(Slot{word, name.size(), row});
    ++filed_;
  }
  int find(std::string_view text) const {
    uint64_t word = 0;
    if (fold(text, &word)) return find_short(word, text.size());
    for (const Row& r : rows_)
      if (same(text, r.name)) return r.row;
    return 0;
  }

 private:
  static constexpr size_t kLong = ~size_t{0};
  struct Row {
    uint64_t word;
    size_t size;  // kLong: longer than a word
    int row;
    std::string_view name;
  };
  struct Slot {
    uint64_t word = 0;
    size_t size = 0;
    int row = 0;  // 0: a free slot
  };
  static size_t start(uint64_t word, size_t size, size_t slots) {
    return static_cast<size_t>(((word + size) * 0x9E3779B97F4A7C15ull) >> 32) & (slots - 1);
  }
  int find_short(uint64_t word, size_t size) const {
    if (slots_.empty()) return 0;
    for (size_t at = start(word, size, slots_.size());; at = (at + 1) & (slots_.size() - 1)) {
      const Slot& s = slots_[at];
      if (s.row == 0) return 0;
      if (s.word == word && s.size == size) return s.row;
    }
  }
  void place(const Slot& slot) {
    size_t at = start(slot.word, slot.size, slots_.size());
    while (slots_[at].row != 0) at = (at + 1) & (slots_.size() - 1);
    slots_[at] = slot;
  }
  void grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : 2 * old.size(), Slot{});
    for (const Slot& s : old)
      if (s.row != 0) place(s);
  }
  static bool fold(std::string_view text, uint64_t* word) {
    if (text.size() > 8) return false;
    *word = x2c_capitals(x2c_short_word(text.data(), text.size()));
    return true;
  }
  std::vector<Row> rows_;
  std::vector<Slot> slots_;
  size_t filed_ = 0;
};

template <int Rows, class Row>
FoldedNames folded_names_of(const Row* rows) {
  FoldedNames folded;
  const auto names = names_of<Rows>(rows);
  for (int k = 1; k <= Rows; ++k) folded.add(names[static_cast<size_t>(k)], k);
  return folded;
}

}  // namespace

int x2c_get_record_type(std::string_view keyword) {
  static const FoldedNames names = folded_names_of<X2C_RECORD_TYPES>(x2c_xnf_record_info);
  if (const int hot = hot_record_type(keyword); hot != 0) return hot;
  return names.find(keyword);
}

int x2c_get_primitive_type(std::string_view name) {
  static const FoldedNames names = folded_names_of<X2C_PRIMITIVE_TYPES>(x2c_primitive_info);
  return names.find(name);
}

int x2c_get_port_type(std::string_view name) { return port_type(name); }

namespace {

int port_type_of(std::string_view name) {
  std::string_view digits = name;
  if (!digits.empty() && (digits[0] == 'I' || digits[0] == 'i') && digits.size() > 1) digits.remove_prefix(1);
  if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos) return X2C_P_I;
  // Each row's name, then its other names.
  static const FoldedNames names = [] {
    const PortNames& ports = port_names();
    FoldedNames folded;
    for (int k = 1; k <= X2C_PORT_TYPES; ++k) {
      const size_t row = static_cast<size_t>(k);
      folded.add(ports.name[row], k);
      for (size_t j = 0; j < 4; ++j)
        if (ports.has_other[row][j]) folded.add(ports.other[row][j], k);
    }
    return folded;
  }();
  return names.find(name);
}

}  // namespace

void x2c_set_primitive_attribute(x2c_primitive* p, std::string_view field) {
  for (const x2c_attribute_info_t* a = x2c_attribute_info; a->name[0] != '\0'; ++a) {
    if (a->flag == X2C_F_EQN) {
      if (field.size() >= 4 && same(field.substr(0, 4), a->name)) {
        p->flags |= X2C_F_EQN;
        p->has_equation = true;
        p->cold().equation = field;
      }
    } else if (same(field, a->name)) {
      p->flags |= a->flag;
    }
  }
}

namespace {

// x2c_load_xnf_text; terminated: the byte after the text is readable and a
// NUL.
int load_text(std::string_view text, const char* file, bool terminated) {
  if (file != nullptr) x2c_xnf_filename = file;
  fields.reset(text, terminated);
  may_warn_records.clear();
  // About one net for every 80 bytes of netlist (a symbol, its pins and its
  // END), so that the name index starts about a quarter full.
  x2c_reserve_names(text.size() / 80);
  x2c_create_vcc_and_gnd();
  int result = 1;
  bool eof_seen = false;
  bool eol = true;
  std::string_view keyword;
  while (result != 0 && x2c_get_token(&keyword, &eol)) {
    if (eof_seen) {
      x2c_syntax_error("One or more ASCII characters were found in %s after the End of File marker",
                       x2c_xnf_filename.c_str());
      result = 0;
      break;
    }
    const int record = record_type(keyword);
    switch (record) {
      case 0:
        if (!keyword.empty()) x2c_syntax_error("\"%s\"", std::string(keyword).c_str());
        x2c_read_to_end_of_record(eol);
        break;
      case X2C_R_LCANET: result = x2c_process_lcanet_record(eol); break;
      case X2C_R_PROG: result = x2c_process_prog_record(eol); break;
      case X2C_R_PART: result = x2c_process_part_record(eol); break;
      case X2C_R_PWR: result = x2c_process_pwr_record(eol); break;
      case X2C_R_SYM: result = x2c_process_sym_record(eol); break;
      case X2C_R_EXT: result = x2c_process_ext_record(eol); break;
      case X2C_R_SIG: case X2C_R_CFG: case X2C_R_USER: x2c_read_to_end_of_record(eol); break;
      case X2C_R_EOF: eof_seen = true; x2c_read_to_end_of_record(eol); break;
      default:
        x2c_syntax_error("Record \"%s\" must exist within symbol definition", std::string(keyword).c_str());
        x2c_read_to_end_of_record(eol);
        break;
    }
  }
  fields.finish();
  fields.reset({});
  if (result != 0) {
    if (!x2c_xnf_generated_by_lca2xnf || !x2c_found_lcanet_record) {
      x2c_warning(kX2cWNotLca2xnf, x2c_xnf_filename.c_str());
    }
    x2c_warn_unsupported();
  }
  return result;
}

}  // namespace

int x2c_load_xnf_text(std::string_view text, const char* file) { return load_text(text, file, false); }

int x2c_load_xnf(const char* xnf_path) {
  std::string path = xnf_path != nullptr ? xnf_path : "";
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) path += ".xnf";
  x2c_xnf_filename = path.substr(0, 1024);
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    x2c_fatal_error(kX2cFOpenFailed, x2c_xnf_filename.c_str());
    return 0;
  }
  // The whole file in one read into room of its size and a NUL after it
  // (no growing stream, no copy of its text, and room kept from the
  // conversion before).
  file.seekg(0, std::ios::end);
  const std::streamoff size = file.tellg();
  file.seekg(0, std::ios::beg);
  if (size > 0 && file) {
    const size_t bytes = static_cast<size_t>(size);
    struct Room {
      char* text;
      size_t bytes;
      ~Room() { x2c_give_huge_room(text, bytes); }
    } room{static_cast<char*>(x2c_take_huge_room(bytes + 1)), bytes + 1};
    if (file.read(room.text, size)) {
      room.text[bytes] = '\0';
      return load_text(std::string_view(room.text, bytes), nullptr, true);
    }
  }
  // A file whose size cannot be asked (a pipe) is read as a stream.
  file.clear();
  file.seekg(0, std::ios::beg);
  std::ostringstream text;
  text << file.rdbuf();
  const std::string whole = text.str();
  return load_text(whole, nullptr, true);  // a string's text ends in a NUL
}
