// The waveform design's netlist: head records (netlist, title, part, pins,
// logic records, states), one equation per node (per state for a machine)
// made of the product terms of its reduced table, the symbol table; and
// the default symbol drawn from the channels.
//
// Records are written as they lie in memory, sized by the database's
// record-type table.  The head is written twice with the same sizes and
// ids: the second time it carries the ids learnt in between.

#include <sys/stat.h>

#include <cstring>

#include "database/db.h"
#include "gedw/ged.h"
#include "genlib/ge_crc.h"
#include "genlib/ge_file.h"
#include "genlib/ge_filetype.h"
#include "giow/gio.h"
#include "giow/gio_files.h"
#include "wfpw/wfp_internal.h"

namespace {

// Builds records in zero-filled byte buffers and appends them to wfp_cnf_fp, where a record's
// position gives its id. wfp_cnf_begin writes the head and leaves ids in the shared node and state
// lists; equations are then built from those ids and the truth table, and the symbol table comes
// after the names have been given their indices. A second wfp_cnf_begin rewinds and overwrites the
// head in place, so it has to be the last write: it also resets the id counter and length. The
// symbol drawing at the end is independent of the netlist and reads the channel file itself.
constexpr int32_t kAnd = 2, kOr = 3;
constexpr int kCnfFileType = 2;
constexpr int kWaveformSource = 7;

using Record = std::vector<unsigned char>;

void put32(Record& r, size_t offset, int32_t v) { std::memcpy(&r[offset], &v, 4); }

wfp_node_rec& node_at(int k) { return *wfp_node[static_cast<size_t>(k)]; }

Record blank(int32_t type, size_t extra = 0) {
  // Falls back to the database's own table when wfp_qls_init has set none. The zero fill matters:
  // fields not set later read as 0, and strings and equations get their terminators from it.
  const db_record_info_t* info = wfp_db_record_info != nullptr ? wfp_db_record_info : db_record_info_array;
  Record r(static_cast<size_t>(info[type].size) + extra, 0);
  put32(r, 0, type);
  return r;
}

int32_t wfp_write_cnf_record(const Record& r) {
  std::fwrite(r.data(), 1, r.size(), wfp_cnf_fp);
  wfp_cnf_length += static_cast<int64_t>(r.size());
  // Returns the id of the record just written. Ids are not passed in, so records must be written
  // in the order in which their ids were handed out.
  return wfp_next_cnf_record_id++;
}

template <typename Item>
int32_t wfp_cnf_symbol_index(Item& item) {
  // Index 0 means not placed yet. A name keeps its index through both heads, and the extra 1
  // leaves room for its terminator: "clk" at 1 puts the next name at 5.
  if (item.symbol_index == 0) {
    item.symbol_index = wfp_next_cnf_symbol_index;
    wfp_next_cnf_symbol_index += static_cast<int32_t>(item.name.size()) + 1;
  }
  return item.symbol_index;
}

// A record of a node: its type, its id (which becomes the node's), and the
// node's name unless the node is an output (whose pin carries the name).
Record wfp_init_primitive(wfp_node_rec& n, int32_t type, size_t extra = 0) {
  Record r = blank(type, extra);
  // The id is taken before the record is written, so this record must be the next one written;
  // another in between would shift it.
  const int32_t id = wfp_next_cnf_record_id;
  put32(r, 12, id);
  n.cnf_id = id;
  if (n.iob_type != SCA_OUTPUT || type == DBRT_MACHINE || type == DBRT_OUTPUT) put32(r, 24, wfp_cnf_symbol_index(n));
  return r;
}

void wfp_init_secondary_inputs(Record& r, const wfp_node_rec& n) {
  for (int k = 0; k < WFP_SECONDARY_SLOTS; ++k) {
    const int s = n.secondary_input[k];
    if (s < 0) continue;
    const int32_t id = node_at(s).cnf_id;
    // Clear and preset are high when active in the drawing, but the record takes them active low,
    // hence the negated id. Slot k lies at 72 + 4k: clock at 80, clear at 84, preset at 88. A node
    // later in the list still has its id from the previous head here.
    put32(r, 72 + 4 * static_cast<size_t>(k), k == WFP_CLEAR || k == WFP_PRESET ? -id : id);
  }
}

// A record that is no node's, with its own id in its net_id field: the
// database builder names unnamed records by it.
Record own_record(int32_t type, size_t extra = 0) {
  Record r = blank(type, extra);
  put32(r, 12, wfp_next_cnf_record_id);
  return r;
}

// An equation of elements and its terminating 0.
int32_t write_equation(const std::vector<int32_t>& elements) {
  Record r = own_record(DBRT_EQUATION, 4 * (elements.size() + 1));
  // The count includes the closing 0, which blank has already supplied: two literals and an
  // operator give 4.
  put32(r, 72, static_cast<int32_t>(elements.size() + 1));
  for (size_t k = 0; k < elements.size(); ++k) put32(r, 76 + 4 * k, elements[k]);
  return wfp_write_cnf_record(r);
}

// The design's name: its path without directory and extension.
std::string base_name(const char* design_path) {
  std::string base = design_path;
  // With no slash, find_last_of gives npos and npos + 1 wraps to 0, keeping the whole string. Only
  // the last extension goes: "/x/a.b.wdf" gives "a.b".
  base = base.substr(base.find_last_of('/') + 1);
  return base.substr(0, base.find_last_of('.'));
}

void wfp_write_cnf_netlist(const char* design_path, int64_t previous_length) {
  Record r = blank(DBRT_NETLIST);
  put32(r, 12, kWaveformSource);
  // 255 bytes from offset 16 end at 271, so a zero byte remains before the pin count at 276.
  const std::string base = base_name(design_path).substr(0, 255);
  std::memcpy(&r[16], base.c_str(), base.size());
  int32_t pins = 0;
  for (const auto& n : wfp_node) pins += n->iob_type == SCA_INPUT || n->iob_type == SCA_OUTPUT;
  put32(r, 276, pins);
  // The length comes from the pass before, so only the second head can carry that of the whole
  // netlist. The file header is not in the count, since wfp_cnf_length grows only in
  // wfp_write_cnf_record.
  put32(r, 280, static_cast<int32_t>(previous_length - 292));
  wfp_write_cnf_record(r);
}

void wfp_write_cnf_header(const char* design_path) {
  const std::string text = base_name(design_path) + "\n";
  Record r = blank(DBRT_TITLE, text.size() + 1);
  put32(r, 52, static_cast<int32_t>(text.size() + 1));
  std::memcpy(&r[56], text.c_str(), text.size());
  wfp_write_cnf_record(r);
}

void wfp_write_cnf_part() {
  Record r = blank(DBRT_PART);
  put32(r, 24, (2 << 20) | (2 << 10));
  std::memcpy(&r[52], "AUTO", 4);
  wfp_write_cnf_record(r);
}

void wfp_write_cnf_pins() {
  for (auto& p : wfp_node) {
    wfp_node_rec& n = *p;
    if (n.iob_type == SCA_INPUT) {
      Record r = wfp_init_primitive(n, DBRT_INPUT);
      put32(r, 80, n.symbol_index);
      wfp_write_cnf_record(r);
    } else if (n.iob_type == SCA_OUTPUT) {
      // The pin reads the node's logic record of the previous pass.
      const int32_t source = n.cnf_id;
      Record r = wfp_init_primitive(n, DBRT_OUTPUT);
      // wfp_init_primitive has just set cnf_id to the pin's id. Equations and secondary inputs
      // must refer to the logic record instead, so the earlier id is put back.
      n.cnf_id = source;
      put32(r, 72, source);
      put32(r, 80, n.symbol_index);
      wfp_write_cnf_record(r);
    }
  }
}

void wfp_write_cnf_state_machine(int node) {
  wfp_node_rec& n = node_at(node);
  Record bits = wfp_init_primitive(n, DBRT_MACHINE_BITS, 4);
  put32(bits, 32, 1);
  const int32_t bits_id = wfp_write_cnf_record(bits);
  // The second call replaces the id of the bits record, so the node ends up known by its machine
  // record.
  Record m = wfp_init_primitive(n, DBRT_MACHINE);
  wfp_init_secondary_inputs(m, n);
  for (const auto& s : wfp_state) {
    if (s->node != node) continue;
    // Takes the machine's first state in list order. States are written after the machines, so
    // this id is 0 in the first head and right in the second.
    put32(m, 96, s->cnf_id);
    break;
  }
  put32(m, 100, bits_id);
  wfp_write_cnf_record(m);
}

void wfp_write_cnf_dff_record(int node) {
  wfp_node_rec& n = node_at(node);
  const bool tff = n.use_tff != 0;
  Record r = wfp_init_primitive(n, tff ? DBRT_TFFE : DBRT_DFFE);
  wfp_init_secondary_inputs(r, n);
  put32(r, 72, n.equation_cnf_id);
  // For a register with id 30, the node's id becomes -30 and whatever reads it inverts the stored
  // value back. A D input must be inverted to match, but a toggle input need not be: toggling is
  // the same for a value and its inverse.
  if (n.power_up_value == 1) {
    // A register that starts high is kept inverted: it then starts low.
    if (!tff) put32(r, 72, -n.equation_cnf_id);
    n.cnf_id = -n.cnf_id;
    // Clearing the drawn value now means setting the stored one, so the clear at 84 and the preset
    // at 88 change places.
    unsigned char clrn[4];
    std::memcpy(clrn, &r[84], 4);
    std::memcpy(&r[84], &r[88], 4);
    std::memcpy(&r[88], clrn, 4);
  }
  if (n.power_up_value == 1 || n.power_up_value == 2) put32(r, 4, 0x400);
  wfp_write_cnf_record(r);
}

void wfp_write_cnf_primitives() {
  for (int k = 0; k < wfp_number_of_nodes; ++k) {
    wfp_node_rec& n = node_at(k);
    // An input's pin record is already its node's record.
    if (n.iob_type == SCA_INPUT) continue;
    switch (n.prim_type) {
      case WFP_STATE_MACHINE: wfp_write_cnf_state_machine(k); break;
      case WFP_COMBINATIONAL: {
        Record r = wfp_init_primitive(n, DBRT_SOFT);
        put32(r, 72, n.equation_cnf_id);
        wfp_write_cnf_record(r);
        break;
      }
      case WFP_REGISTERED: wfp_write_cnf_dff_record(k); break;
      default: break;
    }
  }
}

void wfp_write_cnf_states() {
  for (auto& p : wfp_state) {
    wfp_state_rec& s = *p;
    const wfp_node_rec& machine = node_at(s.node);
    // The states of an input machine come from outside, so they get a reference to the pin and no
    // equation.
    if (machine.iob_type == SCA_INPUT) {
      Record r = own_record(DBRT_STATE_REF);
      put32(r, 24, wfp_cnf_symbol_index(s));
      put32(r, 44, machine.cnf_id);
      s.cnf_id = wfp_write_cnf_record(r);
      continue;
    }
    Record value = own_record(DBRT_STATE_VALUE, 4);
    put32(value, 24, wfp_cnf_symbol_index(s));
    put32(value, 32, 1);
    const int32_t value_id = wfp_write_cnf_record(value);
    // Built only after the value record is written, because own_record takes the next free id.
    Record r = own_record(DBRT_STATE);
    put32(r, 24, wfp_cnf_symbol_index(s));
    put32(r, 44, machine.cnf_id);
    put32(r, 76, s.equation_cnf_id);
    put32(r, 84, value_id);
    s.cnf_id = wfp_write_cnf_record(r);
  }
}

void wfp_write_cnf_pterm(wfp_table_entry* e) {
  std::vector<int32_t> elements;
  for (int k = 0; k < wfp_number_of_nodes; ++k) {
    const int v = e->values[static_cast<size_t>(k)];
    // Entry values: 0 or less leaves the node out of the product, 1 is high, 2 is low, and 3 or
    // more is state number v - 3. Values 1, 2, 0 for nodes with ids 27, 28, 29 give 27 AND -28.
    if (v <= 0) continue;
    int32_t literal;
    if (v == 1) literal = node_at(k).cnf_id;
    else if (v == 2) literal = -node_at(k).cnf_id;
    else literal = wfp_state[static_cast<size_t>(v - 3)]->cnf_id;
    if (!elements.empty()) elements.push_back(kAnd);
    elements.push_back(literal);
  }
  // A product without conditions is true, written as 1. Record ids start at 24, so the constant 1
  // and the operators 2 and 3 cannot be mistaken for them.
  if (elements.empty()) elements.push_back(1);
  e->pterm_cnf_id = write_equation(elements);
}

}  // namespace

void wfp_cnf_begin(const char* design_path) {
  std::rewind(wfp_cnf_fp);
  wfp_next_cnf_record_id = 24;
  // Saved before the reset, for the netlist record.
  const int64_t previous = wfp_cnf_length;
  wfp_cnf_length = 0;
  ge_fwrite_header(wfp_cnf_fp, kCnfFileType);
  wfp_write_cnf_netlist(design_path, previous);
  wfp_write_cnf_header(design_path);
  wfp_write_cnf_part();
  wfp_write_cnf_pins();
  wfp_write_cnf_primitives();
  wfp_write_cnf_states();
}

// Writes the product terms of the entries where the node has this value, then the equation joining
// them, and returns its id. The head must have been written before, since the terms use the ids of
// nodes and states.
int32_t wfp_write_cnf_equation(int node, int value) {
  const size_t c = static_cast<size_t>(node_at(node).index);
  std::vector<int32_t> ids;
  for (wfp_table_entry* e = wfp_node_truth_table.head; e != nullptr; e = e->next) {
    if (e->values[c] != value) continue;
    wfp_write_cnf_pterm(e);
    ids.push_back(e->pterm_cnf_id);
  }
  std::vector<int32_t> elements;
  for (int32_t id : ids) {
    if (!elements.empty()) elements.push_back(value == 2 ? kAnd : kOr);
    // Terms for value 2 say when the node is low, so the equation is their complement: terms 40
    // and 41 become -40 AND -41, where another value gives 40 OR 41.
    elements.push_back(value == 2 ? -id : id);
  }
  // No entry with the value means never low, so constantly true, for 2, and never true for the
  // others.
  if (elements.empty()) elements.push_back(value == 2 ? 1 : -1);
  return write_equation(elements);
}

void wfp_write_cnf_symbol_table() {
  std::vector<char> text(static_cast<size_t>(wfp_next_cnf_symbol_index) + 1, '\0');
  auto place = [&](int32_t at, const std::string& name) {
    // Items whose index is still 0 were named by no record and are left out. The buffer is zeroed,
    // so copying the bare characters leaves each name terminated.
    if (at > 0) std::memcpy(&text[static_cast<size_t>(at)], name.c_str(), name.size());
  };
  for (const auto& n : wfp_node) place(n->symbol_index, n->name);
  for (const auto& s : wfp_state) place(s->symbol_index, s->name);
  Record r = blank(DBRT_SYMBOLS, text.size());
  put32(r, 12, static_cast<int32_t>(text.size()));
  std::memcpy(&r[16], text.data(), text.size());
  wfp_write_cnf_record(r);
}

int wfp_auto_generate_sym(const char* design_path) {
  char path[1025];
  std::snprintf(path, sizeof path, "%s", design_path);
  ge_add_ext(path, ge_get_file_ext(GE_FT_SYM));
  struct stat s {};
  // Returns 1 when the symbol file cannot be found, so that an existing symbol, perhaps edited by
  // hand, is kept.
  return stat(path, &s) != 0 ? 1 : 0;
}

void wfp_make_sym(const char* design_path) {
  sca_handle h = SCA_NULL_ID;
  if (sca_create_temp_scf(nullptr, design_path, &h) != SCA_OK) {
    wfp_msg(kWfpFOpenSym, design_path);
    return;
  }
  // The channel file is released on every way out, a fatal message too.
  struct Release {
    sca_handle h;
    bool locked = false;
    ~Release() {
      // The lock is given up before the handle is closed, and only if it was obtained.
      if (locked) sca_end_read(h);
      sca_close_scf(h);
    }
  } release{h};
  if (sca_begin_read(h) != SCA_OK) {
    wfp_msg(kWfpFLock, design_path);
    return;
  }
  release.locked = true;
  char symbol[1025];
  std::snprintf(symbol, sizeof symbol, "%s", design_path);
  ge_add_ext(symbol, ge_get_file_ext(GE_FT_SYM));
  ged_catch_point point;
  gio_drawing_handle drawing = 0;
  const ged_status status = ged_run_caught(point, [&] {
    drawing = gio_sym_auto_gen_begin(point, symbol, GIO_GEN_WAVEFORM);
    uint16_t id = 0;
    int found = 0;
    scf_node_info info{};
    // id is both where the search resumes and what it found, so continue moves on to the next
    // channel. Buried channels get no stub.
    while (sca_find_node(h, "*", SCA_NO_IOB, id, &id, &found) == SCA_OK && found != 0) {
      if (sca_get_node_info(h, id, &info) != SCA_OK) continue;
      if (info.iob_type == SCA_INPUT) gio_sym_auto_gen_stub_rec(drawing, GIO_ATTR_INPUT, info.name, gio_point{0, 0});
      if (info.iob_type == SCA_OUTPUT) gio_sym_auto_gen_stub_rec(drawing, GIO_ATTR_OUTPUT, info.name, gio_point{0, 0});
    }
    gio_sym_auto_gen_files(drawing, GIO_GEN_SYMBOL_FILE);
    // Once the files are written the drawing is no longer this function's to delete; a failure
    // before this point leaves the handle set for the clean-up below.
    drawing = 0;
  });
  if (status != GED_ST_NONE) {
    if (drawing != 0) gio_db_delete_instance(drawing, false);
    wfp_msg(kWfpFSymbol, symbol);
  }
}
