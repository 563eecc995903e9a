// Test vectors of programming files: a POF's symbol table (tag 9) and test
// vectors (tag 10) made into a temporary channel file for the functional
// test, one input and/or output channel per pin, a vector lasting 1 us
// (clock pulses expanded into three vectors); and the functional test held
// in the channel file written back into a POF as the same two packets.

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "genlib/ge_pof.h"
#include "pgmw/pgm_file.h"
#include "pgmw/pgm_internal.h"

// Loading runs through pgm_process_pof_vectors: both packets are parsed to plain strings first,
// then the old test is closed, a new channel file filled and the state below set. Saving runs
// through pgm_write_pof_vectors, which sorts the test nodes into symbols, samples their channels
// and appends the two packets to a byte buffer. The two directions share this state, so saving
// needs a load that succeeded and has not been closed since. Positions tie the data together:
// character i of a vector belongs to symbol i.
sca_handle pgm_scf_handle = SCA_NULL_ID;
std::string pgm_tmp_scf_name;
int pgm_scf_loaded = 0;
// One entry per channel made, kind 1 for an input and 2 for an output, so a pin used both ways has
// two entries under one name.
std::vector<pgm_test_node> pgm_test_node_info;
// The pin text of each node name; saving looks pins up here and fails for a test node without an
// entry.
std::vector<pgm_test_pin> pgm_test_pins;
sca_time pgm_test_end_time = 0;

namespace {

constexpr sca_time kVectorTime = 10000;

// Thrown by the two packet readers when the data ends before the announced count;
// pgm_process_pof_vectors turns it into the bad-file message.
struct BadPacket {};

// The symbols of a tag-9 packet: pin text and node name of each.
std::vector<pgm_test_pin> read_symbols(const pof_packet& p) {
  const std::uint32_t n = p.value;
  pgm_debug_message("Symbol table contains %d symbols", static_cast<int>(n));
  std::vector<std::string> texts;
  std::string current;
  // Two zero-ended texts are needed per symbol, pin first and node name second. Bytes after the
  // last needed text are ignored, and a text without its ending zero is not counted, so a cut-off
  // packet fails the check below.
  for (std::size_t k = 0; k < p.data.size() && texts.size() < 2 * std::size_t{n}; ++k) {
    if (p.data[k] == 0) texts.push_back(current), current.clear();
    else current += static_cast<char>(p.data[k]);
  }
  if (texts.size() < 2 * std::size_t{n}) throw BadPacket{};
  std::vector<pgm_test_pin> out;
  for (std::uint32_t i = 0; i < n; ++i) out.push_back({texts[2 * i + 1], texts[2 * i].substr(0, 3)});
  return out;
}

// The vectors of a tag-10 packet with its clock pulses expanded, each cut
// (or filled with don't-cares) to the symbol count.
std::vector<std::string> read_vectors(const pof_packet& p, std::size_t symbols) {
  const std::uint32_t v = p.value;
  pgm_debug_message("Test vector packet contains %d test vectors", static_cast<int>(v));
  std::vector<std::string> raw;
  std::string current;
  for (std::size_t k = 0; k < p.data.size() && raw.size() < v; ++k) {
    if (p.data[k] == 0) raw.push_back(current), current.clear();
    else current += static_cast<char>(p.data[k]);
  }
  if (raw.size() < v) throw BadPacket{};
  std::vector<std::string> out;
  for (std::string text : raw) {
    // After this every vector has one character per symbol, which lets add_vectors_to_scf index
    // v[i] without a check.
    text.resize(symbols, 'X');
    const bool clocked = text.find_first_of("CK") != std::string::npos;
    if (!clocked) {
      out.push_back(text);
      continue;
    }
    // C runs 0, 1, 0 and K runs 1, 0, 1. Expected outputs hold only after the pulse, so H and L
    // become X in the first two steps: "C1H" gives "01X", "11X" and "01H".
    for (int step = 0; step < 3; ++step) {
      std::string s = text;
      for (char& c : s) {
        if (c == 'C') c = step == 1 ? '1' : '0';
        else if (c == 'K') c = step == 1 ? '0' : '1';
        else if ((c == 'H' || c == 'L') && step < 2) c = 'X';
      }
      out.push_back(s);
    }
  }
  return out;
}

// Levels are 0 low, 1 high, 2 unknown and 3 undriven. H and L are expectations on an output, so
// the input channel of the same pin (kind 1) is undriven there. C and K do not arrive here, as
// read_vectors has replaced them.
std::int16_t level_of(char c, int kind) {
  switch (c) {
    case '0': return 0;
    case '1': return 1;
    case 'F': case 'Z': return 3;
    case 'H': return kind == 1 ? 3 : 1;
    case 'L': return kind == 1 ? 3 : 0;
    default: return 2;
  }
}

// Returns 0 so that callers can show the message and fail in one statement.
int report_sca(sca_error_code e, const std::string& path) {
  if (e == SCA_OUT_OF_MEMORY) pgm_message(PGM_S_NO_MEMORY);
  else pgm_message(PGM_S_CANT_WRITE, path.c_str());
  return 0;
}

// Turns one symbol's column of characters into a channel. Neighbouring characters of equal level
// become a single transition: an input column "0011" makes two runs of 20000, not four of 10000.
int add_scf_node(const std::string& path, sca_handle h, int kind, const std::string& name, const std::string& column) {
  scf_node_info info{};
  std::snprintf(info.name, sizeof info.name, "%s", name.c_str());
  info.iob_type = kind;
  info.attributes = kind == 1 ? 1 : 4;
  std::uint16_t id = 0;
  if (sca_error_code e = sca_create_node(h, &info, SCA_LEVEL_X, &id)) return report_sca(e, path);
  std::vector<scf_transition> runs;
  for (std::size_t k = 0; k < column.size();) {
    const std::int16_t level = level_of(column[k], kind);
    std::size_t n = 1;
    while (k + n < column.size() && level_of(column[k + n], kind) == level) ++n;
    runs.push_back(sca_transition(n * kVectorTime, level));
    k += n;
  }
  // Each run goes in at time 0, ahead of those already inserted, so they are taken last to first
  // to end up in order.
  for (auto it = runs.rbegin(); it != runs.rend(); ++it)
    if (sca_error_code e = sca_insert_transitions(h, &*it, 1, id, 0)) return report_sca(e, path);
  // The insertions push the channel's initial unknown level back by the full test length; this
  // cuts it off again. With 3 vectors, the span from 30000 to 60000 goes.
  const sca_time end = column.size() * kVectorTime;
  if (sca_error_code e = sca_delete_transitions(h, id, end, 2 * end)) return report_sca(e, path);
  return 1;
}

int add_vectors_to_scf(const std::string& path, sca_handle h, const std::vector<pgm_test_pin>& symbols,
                       const std::vector<std::string>& vectors) {
  const sca_time end = vectors.size() * kVectorTime;
  if (sca_error_code e = sca_begin_edit(h)) return report_sca(e, path);
  int ok = 1;
  // Set before the nodes are made, because add_scf_node counts on a new channel being as long as
  // the test.
  if (sca_error_code e = sca_set_channel_end_time_no_ext(h, end)) ok = report_sca(e, path);
  for (std::size_t i = 0; ok && i < symbols.size(); ++i) {
    std::string column;
    for (const std::string& v : vectors) column += v[i];
    // A pin with both driven and expected values gets two channels of the same name; one with
    // neither, such as all X, gets none and so is missing when the test is saved.
    const bool input = column.find_first_of("01CK") != std::string::npos;
    const bool output = column.find_first_of("HL") != std::string::npos;
    if (input) ok = add_scf_node(path, h, 1, symbols[i].node_name, column);
    if (ok && output) ok = add_scf_node(path, h, 2, symbols[i].node_name, column);
    if (ok && input) pgm_test_node_info.push_back({symbols[i].node_name, 1});
    if (ok && output) pgm_test_node_info.push_back({symbols[i].node_name, 2});
  }
  // Reached on failure too, so that an edit once begun is ended.
  sca_end_edit(h);
  return ok;
}

// One node of the functional test on the channel file: its channel and
// where it stands.
struct NodeCursor {
  std::uint16_t id = 0;
  sca_trans_ref ref;
  sca_time time = 0;
  // Without a transition the level is -1, which vector_char reports as an internal error.
  std::int16_t level() const { return ref ? sca_trans_at(ref).level : std::int16_t{-1}; }
  sca_time end() const { return time + (ref ? sca_trans_at(ref).duration() : SCA_TIME_MAX); }
};

bool find_channel(const std::string& name, int kind, NodeCursor* c) {
  int found = 0;
  if (sca_find_node(pgm_scf_handle, name.c_str(), kind, 0, &c->id, &found) != SCA_OK || !found) return false;
  sca_time start = 0;
  return sca_goto_transition(pgm_scf_handle, c->id, 0, &c->ref, &start) == SCA_OK;
}

// Moves every input whose transition ends by the step's end on; returns
// that end: the first end of an input's transition, at most the test's end.
sca_time step(std::vector<NodeCursor>& inputs) {
  // With inputs ending at 10000 and 30000 and a test end of 50000, this returns 10000 and moves
  // the first input alone. Without inputs it returns the test's end, giving a single vector.
  sca_time next = pgm_test_end_time;
  for (const NodeCursor& n : inputs) next = std::min(next, n.end());
  for (NodeCursor& n : inputs)
    while (n.ref && n.end() <= next) {
      n.time = n.end();
      n.ref = sca_next_transition(n.ref);
    }
  return next;
}

// The symbol list of the test nodes: names in order without letter case,
// each with its input and output node.
struct Symbol {
  std::string name, pin;
  int input = -1, output = -1;
};

std::vector<Symbol> symbol_list() {
  std::vector<Symbol> list;
  for (std::size_t i = 0; i < pgm_test_node_info.size(); ++i) {
    const pgm_test_node& n = pgm_test_node_info[i];
    // Finds the first name not less than this one: an equal name shares the symbol, otherwise the
    // new one is inserted there, which keeps the list sorted.
    auto at = std::find_if(list.begin(), list.end(),
                           [&](const Symbol& s) { return strcasecmp(s.name.c_str(), n.name.c_str()) >= 0; });
    if (at == list.end() || strcasecmp(at->name.c_str(), n.name.c_str()) != 0) at = list.insert(at, Symbol{n.name, "", -1, -1});
    (n.kind == 1 ? at->input : at->output) = static_cast<int>(i);
  }
  return list;
}

// The tables are indexed by level 0 to 3. A driven input wins over the output; an undriven one (3)
// lets the output show. Input 3 with output 1 gives H, while input 1 gives 1 whatever the output.
// No C or K is produced, so clock pulses are saved as plain vectors.
char vector_char(int input_level, int output_level, bool input, bool output) {
  static const char kOut[] = "LHFZ", kIn[] = "010F";
  if (input && (input_level < 0 || input_level > 3)) pgm_internal_error("pgmvect", "pgm_make_pof_vectors");
  if (output && (output_level < 0 || output_level > 3)) pgm_internal_error("pgmvect", "pgm_make_pof_vectors");
  if (!input && !output) pgm_internal_error("pgmvect", "pgm_make_pof_vectors");
  if (!input) return kOut[output_level];
  if (input_level == 3 && output) return kOut[output_level];
  return kIn[input_level];
}

// The vectors of the functional test: one each time an input changes.
bool make_vectors(const std::vector<Symbol>& symbols, std::vector<std::string>* out) {
  std::vector<NodeCursor> inputs, ins(symbols.size()), outs(symbols.size());
  for (std::size_t i = 0; i < symbols.size(); ++i) {
    if (symbols[i].input >= 0 && !find_channel(symbols[i].name, SCA_INPUT, &ins[i])) return false;
    if (symbols[i].output >= 0 && !find_channel(symbols[i].name, SCA_OUTPUT, &outs[i])) return false;
  }
  // These copies track where input levels end, while ins and outs are repositioned for sampling at
  // each vector's start.
  for (std::size_t i = 0; i < symbols.size(); ++i)
    if (symbols[i].input >= 0) inputs.push_back(ins[i]);
  for (sca_time time = 0; time < pgm_test_end_time;) {
    std::string text;
    for (std::size_t i = 0; i < symbols.size(); ++i) {
      const bool in = symbols[i].input >= 0, o = symbols[i].output >= 0;
      sca_time start = 0;
      if (in) sca_goto_transition(pgm_scf_handle, ins[i].id, time, &ins[i].ref, &start);
      if (o) sca_goto_transition(pgm_scf_handle, outs[i].id, time, &outs[i].ref, &start);
      text += vector_char(in ? ins[i].level() : 0, o ? outs[i].level() : 0, in, o);
    }
    out->push_back(text);
    time = step(inputs);
  }
  return true;
}

void put_text(std::vector<std::uint8_t>& out, const std::string& s) {
  out.insert(out.end(), s.begin(), s.end());
  out.push_back(0);
}

// Low byte first: the value 9 in two bytes is 9, 0.
void put_le(std::vector<std::uint8_t>& out, std::uint32_t v, int n) {
  for (int k = 0; k < n; ++k) out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}

}  // namespace

int pgm_process_pof_vectors(const pgm_vector<pof_packet>& packets) {
  const pof_packet *symbols = nullptr, *vectors = nullptr;
  for (const pof_packet& p : packets) {
    // The first packet of each tag is used; later ones are ignored.
    if (p.tag == 9 && symbols == nullptr) symbols = &p;
    if (p.tag == 10 && vectors == nullptr) vectors = &p;
  }
  const std::string pof = pgm_tree_info->file_name;
  std::vector<pgm_test_pin> pins;
  std::vector<std::string> rows;
  try {
    if (symbols == nullptr || vectors == nullptr) throw BadPacket{};
    pins = read_symbols(*symbols);
    rows = read_vectors(*vectors, pins.size());
  } catch (const BadPacket&) {
    pgm_message(PGM_S_BAD_FILE, pof.c_str());
    return 0;
  } catch (const std::bad_alloc&) {
    pgm_message(PGM_S_NO_MEMORY);
    return 0;
  }
  // Done after parsing, so a bad packet leaves the previously loaded test in place.
  pgm_close_test_vectors();
  std::string path;
  if (!pgm_get_temp_name(&path, GE_FT_SCF)) pgm_internal_error("pgmvect", "pgm_process_pof_vectors");
  sca_handle h = SCA_NULL_ID;
  if (sca_open_scf(nullptr, path.c_str(), 0, &h, 0) != SCA_OK) {
    pgm_release_temp_name(path);
    pgm_message(PGM_S_CANT_OPEN, path.c_str());
    return 0;
  }
  pgm_debug_message("Creating SCF file '%s'", path.c_str());
  if (!add_vectors_to_scf(path, h, pins, rows)) {
    sca_close_scf(h);
    pgm_release_temp_name(path);
    // Some nodes may have been listed before the failure. The handle and name are still unset
    // here, so no other state needs undoing.
    pgm_test_node_info.clear();
    return 0;
  }
  pgm_scf_handle = h;
  pgm_tmp_scf_name = path;
  pgm_test_pins = pins;
  // Counts the expanded rows: two vectors, one of them clocked, make 4 rows and an end of 40000.
  pgm_test_end_time = rows.size() * kVectorTime;
  pgm_scf_loaded = 1;
  return 1;
}

// Can be called with nothing loaded or twice in a row, since the handle and name are tested and
// then reset. The channel file is closed before its name is released.
void pgm_close_test_vectors() {
  if (pgm_scf_handle != SCA_NULL_ID) sca_close_scf(pgm_scf_handle);
  if (!pgm_tmp_scf_name.empty()) pgm_release_temp_name(pgm_tmp_scf_name);
  pgm_scf_handle = SCA_NULL_ID;
  pgm_tmp_scf_name.clear();
  pgm_test_node_info.clear();
  pgm_test_pins.clear();
  pgm_test_end_time = 0;
  pgm_scf_loaded = 0;
}

// Appends to the buffer and returns 1, or 0 on failure. A missing pin fails before anything is
// appended, but a later failure leaves the symbol packet in the buffer, so the caller must not use
// it then.
int pgm_write_pof_vectors(std::vector<std::uint8_t>& pof) {
  std::vector<Symbol> symbols = symbol_list();
  for (Symbol& s : symbols) {
    auto pin = std::find_if(pgm_test_pins.begin(), pgm_test_pins.end(),
                            [&](const pgm_test_pin& p) { return strcasecmp(p.node_name.c_str(), s.name.c_str()) == 0; });
    if (pin == pgm_test_pins.end()) return 0;
    s.pin = pin->pin_text.substr(0, 3);
  }
  // Two bytes of count, then both texts of each symbol with their ending zeros: a lone symbol with
  // pin "12" and name "CLK" gives 2 + 2 + 3 + 2 = 9.
  std::uint32_t length = 2;
  for (const Symbol& s : symbols) length += static_cast<std::uint32_t>(s.pin.size() + s.name.size() + 2);
  put_le(pof, 9, 2);
  put_le(pof, length, 4);
  put_le(pof, static_cast<std::uint32_t>(symbols.size()), 2);
  for (const Symbol& s : symbols) put_text(pof, s.pin), put_text(pof, s.name);
  if (sca_begin_read(pgm_scf_handle) != SCA_OK) return 0;
  std::vector<std::string> vectors;
  const bool counted = make_vectors(symbols, &vectors);
  sca_end_read(pgm_scf_handle);
  // Without its vectors the packets would not agree with the count the
  // POF announces: the POF is not written.
  if (!counted) return 0;
  const std::uint32_t n = static_cast<std::uint32_t>(symbols.size());
  put_le(pof, 10, 2);
  // Each vector takes one character per symbol and an ending zero, after four bytes of count: 3
  // symbols and 5 vectors give 4 * 5 + 4 = 24.
  put_le(pof, (n + 1) * static_cast<std::uint32_t>(vectors.size()) + 4, 4);
  put_le(pof, static_cast<std::uint32_t>(vectors.size()), 4);
  for (const std::string& v : vectors) put_text(pof, v);
  return 1;
}
