// Driver of the waveform design converter: reads the design into nodes and
// the design truth table, extracts, checks and reduces each output's table,
// writes the netlist through a temporary file that takes the netlist's
// place only when no error was reported, and draws the default symbol.

#include <cerrno>
#include <cstdarg>
#include <cstring>

#include "bigmaths/bm_bigmaths.h"
#include "cmpw/cmp_options.h"
#include "cmpw/cmp_sequencer.h"
#include "database/db.h"
#include "dbb/dbb.h"
#include "errhand/eh.h"
#include "genlib/ge_debug.h"
#include "wfpw/wfp_internal.h"
#include "mw/mw_file.h"

// Holds the state shared by the converter and runs a conversion from start to end.
// wfp_generate_cnf clears old state, reads the design, then extracts, checks, reduces and writes a
// table for each non-input node, and at the end moves the temporary netlist into place. The error
// count steers this: wfp_msg raises it and later steps test it before going on. Locations are
// added with wfp_locate before the message they belong to. Table entries are owned by a table's
// store, while the lists only link them.
std::vector<std::unique_ptr<wfp_node_rec>> wfp_node;
int wfp_number_of_nodes = 0;
std::vector<std::unique_ptr<wfp_state_rec>> wfp_state;
int wfp_number_of_states = 0;
int wfp_number_of_table_bits = 0;
wfp_table wfp_main_truth_table;
wfp_table wfp_node_truth_table;
int32_t wfp_next_cnf_record_id = 24;
int32_t wfp_next_cnf_symbol_index = 1;
int wfp_number_of_errors_reported = 0;
int wfp_error_locate_conflicts = 0;
std::FILE* wfp_cnf_fp = nullptr;
int64_t wfp_cnf_length = 0;
sca_handle wfp_scf_handle = SCA_NULL_ID;
int wfp_scf_read_locked = 0;
// Time of the next separator, meaningful only while wfp_boundary_exits is not 0.
sca_time wfp_boundary_time = 0;
int wfp_boundary_exits = 0;
int wfp_expanded_node_id = -1;
const db_record_info_t* wfp_db_record_info = nullptr;
int wfp_node_being_processed = -1;

namespace {

constexpr int kXnfSourceType = 7;  // waveform design, the location kind of a message
db_record** wfp_db_record_ptr = nullptr;
bool registered = false;

// The netlist being written: a temporary file beside it, which takes its
// place only when the conversion succeeded; removed on any other way out
// (a fatal message or a Stop unwinds through here).
std::string temporary_path;

// Closes the file before deleting it and clears both variables, so a second call does nothing.
// Once the netlist has been moved into place the path is empty and nothing is deleted.
void remove_temporary() {
  if (wfp_cnf_fp != nullptr) {
    std::fclose(wfp_cnf_fp);
    wfp_cnf_fp = nullptr;
  }
  if (!temporary_path.empty()) {
    std::remove(temporary_path.c_str());
    temporary_path.clear();
  }
}

struct TemporaryOwner {
  ~TemporaryOwner() { remove_temporary(); }
};

void debug(const char* format, const char* text = "") {
  if (cmp_debug_flag != 0) ge_debug_output(format, text);
}

}  // namespace

void wfp_msg(msg_id id, ...) {
  const msg_type type = msg_get_msg_type(id);
  // Counted before reporting, because the report or the check below may unwind.
  if (type == MSG_TYPE_ERROR || type == MSG_TYPE_FATAL) ++wfp_number_of_errors_reported;
  va_list args;
  va_start(args, id);
  const bool count = eh_report_vmsg(id, args);
  va_end(args);
  if (count) mdp_check_errors(id);
  mdp_AdvanceClock();
}

// Adds a location for the message that follows. With no time given the range is 1 to 0, start
// after end, and so covers nothing; with one time given both ends take it.
void wfp_locate(int node, const sca_time* start, const sca_time* end) {
  const wfp_node_rec& n = *wfp_node[static_cast<size_t>(node)];
  msg_location l{};
  l.kind = kXnfSourceType;
  char path[MSG_LOC_NODE_PATH_SIZE + 1100] = "";
  dbb_construct_path(path, n.name.c_str(), n.sca_id);
  std::strncpy(l.node_path, path, sizeof l.node_path - 1);
  l.line = 1;
  l.column = 1;
  l.channel = n.sca_id;
  sca_time from = 1, to = 0;
  if (start != nullptr || end != nullptr) {
    from = start != nullptr ? *start : *end;
    to = end != nullptr ? *end : *start;
  }
  for (int k = 0; k < 3; ++k) {
    // The 48-bit time is cut into 16-bit words, lowest first: 0x12345 gives 0x2345, 1 and 0.
    l.start_time.word[k] = static_cast<uint16_t>(from >> (16 * k));
    l.end_time.word[k] = static_cast<uint16_t>(to >> (16 * k));
  }
  eh_add_location(&l);
}

std::string wfp_time_text(sca_time t) {
  bm_word words[BM_TIME_WORDS];
  for (int k = 0; k < BM_TIME_WORDS; ++k) words[k] = static_cast<bm_word>(t >> (16 * k));
  char text[BM_TIME_TEXT_SIZE] = "";
  bm_48_to_time(text, words, BM_UNIT_AUTO);
  return text;
}

// Links a new entry at the tail, zeroed and as wide as the present column count, so that count
// must be final before rows are made. Other entries and lists point into the store, which must
// therefore not move its elements.
wfp_table_entry* wfp_append_entry(wfp_table* table) {
  wfp_table_entry& e = table->store.emplace_back();
  e.values.assign(static_cast<size_t>(wfp_number_of_table_bits), 0);
  if (table->tail != nullptr) table->tail->next = &e;
  else table->head = &e;
  table->tail = &e;
  return &e;
}

void wfp_free_truth_table(wfp_table* table) {
  table->head = table->tail = nullptr;
  table->store.clear();
}

void wfp_print_table(const wfp_list& table) {
  if (cmp_debug_flag == 0) return;
  for (const wfp_table_entry* e = table.head; e != nullptr; e = e->next) {
    std::string line;
    char v[16];
    for (int k = 0; k < wfp_number_of_table_bits; ++k) {
      if (k == wfp_number_of_nodes) line += " :";
      std::snprintf(v, sizeof v, "%3d", e->values[static_cast<size_t>(k)]);
      line += v;
    }
    ge_debug_output("%s\n", line.c_str());
  }
  ge_debug_output("\n");
}

// Runs at both ends of a conversion; the first run clears what an earlier one left when it
// unwound. The read lock must end before its handle is closed.
void wfp_clean_up() {
  debug("wfp_clean_up\n");
  wfp_free_truth_table(&wfp_main_truth_table);
  wfp_free_truth_table(&wfp_node_truth_table);
  if (wfp_scf_handle != SCA_NULL_ID) {
    if (wfp_scf_read_locked != 0) sca_end_read(wfp_scf_handle);
    sca_close_scf(wfp_scf_handle);
    wfp_scf_handle = SCA_NULL_ID;
    wfp_scf_read_locked = 0;
  }
  remove_temporary();
  wfp_node.clear();
  wfp_number_of_nodes = 0;
  wfp_state.clear();
  wfp_number_of_states = 0;
}

void wfp_generate_cnf(const char* design_path, const char* cnf_path) {
  wfp_register_string_table();
  debug("Entering waveform processor, file: %s\n", design_path);
  wfp_clean_up();
  wfp_number_of_table_bits = 0;
  wfp_next_cnf_record_id = 24;
  wfp_next_cnf_symbol_index = 1;
  wfp_number_of_errors_reported = 0;
  wfp_error_locate_conflicts = 0;
  wfp_node.reserve(64);
  wfp_state.reserve(64);
  // Declared before the file is opened so that unwinding out of a later step deletes the
  // temporary.
  const TemporaryOwner owner;

  debug("Reading SCF: %s\n", design_path);
  wfp_read_scf(design_path);
  wfp_print_table(wfp_main_truth_table);

  const std::string cnf = cnf_path;
  temporary_path = cnf + ".tmp";
  wfp_cnf_fp = std::fopen(temporary_path.c_str(), "wb+");
  if (wfp_cnf_fp == nullptr) {
    temporary_path.clear();
    wfp_msg(kWfpFCnf, cnf_path);
    return;
  }
  if (wfp_number_of_errors_reported == 0) {
    wfp_cnf_begin(design_path);
    for (int i = 0; i < wfp_number_of_nodes; ++i) {
      char number[16];
      std::snprintf(number, sizeof number, "%d", i);
      debug("Extracting node id#%s\n", number);
      wfp_node_rec& q = *wfp_node[static_cast<size_t>(i)];
      if (q.iob_type == SCA_INPUT) continue;
      int best = -1;
      // Registers are tried as toggle and as plain flip-flops. Pass 0 counts toggle terms, pass 1
      // plain ones; if plain needs no more, its table stays, else pass 2 builds the toggle table
      // again. Toggle 3 and plain 2 stop in pass 1; toggle 2 and plain 3 end in pass 2. Other
      // nodes stop after pass 0.
      for (int pass = 0; pass < 3; ++pass) {
        if (pass > 0) wfp_free_truth_table(&wfp_node_truth_table);
        q.use_tff = pass != 1 && q.prim_type == WFP_REGISTERED ? 1 : 0;
        wfp_extract_node_table(i, q.use_tff);
        wfp_print_table(wfp_node_truth_table);
        if (pass == 0 && wfp_table_is_consistant(i, 1, 0) == 0) break;
        if (wfp_number_of_errors_reported != 0) break;
        wfp_find_redundant_nodes(i);
        wfp_print_table(wfp_node_truth_table);
        const int p = wfp_count_pterms(i);
        if (p <= best || q.prim_type != WFP_REGISTERED) break;
        if (best == -1) best = p;
      }
      if (wfp_number_of_errors_reported == 0) {
        if (q.prim_type == WFP_STATE_MACHINE) {
          // A state machine gets one equation per state it owns; state j appears in the table as j
          // + 3.
          for (int j = 0; j < wfp_number_of_states; ++j) {
            wfp_state_rec& s = *wfp_state[static_cast<size_t>(j)];
            if (s.node == i) s.equation_cnf_id = wfp_write_cnf_equation(i, j + 3);
          }
        } else {
          q.equation_cnf_id = wfp_write_cnf_equation(i, wfp_table_polarity(i));
        }
      }
      wfp_free_truth_table(&wfp_node_truth_table);
    }
  }
  bool make_symbol = false;
  if (wfp_number_of_errors_reported == 0) {
    wfp_write_cnf_symbol_table();
    std::fflush(wfp_cnf_fp);
    wfp_cnf_begin(design_path);
    make_symbol = wfp_auto_generate_sym(design_path) != 0;
  }
  // The stream's error flag must be read before closing. Closing writes out buffered data and can
  // fail too, so both results count.
  const bool stream_failed = std::ferror(wfp_cnf_fp) != 0;
  const bool closed = std::fclose(wfp_cnf_fp) == 0;
  wfp_cnf_fp = nullptr;
  if (stream_failed || !closed) {
    wfp_msg(kWfpFCnf, design_path);
  } else if (wfp_number_of_errors_reported == 0) {
    // Only a clean conversion's netlist takes the old one's place.
    if (mw_put_file(temporary_path.c_str(), cnf_path) == 0) {
      temporary_path.clear();
      if (make_symbol) wfp_make_sym(design_path);
    } else {
      wfp_msg(kWfpFCnf, cnf_path);
    }
  } else {
    // After errors an existing netlist is deleted as well, so none is left that does not match the
    // design; the temporary goes in wfp_clean_up.
    std::remove(cnf_path);
  }
  wfp_clean_up();
  debug("Exiting waveform processor\n");
}

int wfp_DllEntry() { return 1; }

int wfp_qls_attributes(mapp_attrib_rec* record) {
  if (record == nullptr) return 0;
  ge_fill_library_attributes(record, 51, 0x8000, 0x8000, "wfp");
  return 1;
}

int wfp_qls_init(HWND, HWND, HINSTANCE) {
  wfp_register_string_table();
  // The database pointers are registered once, however often the module is initialised.
  if (!registered) {
    db_register_ptr_db_record_ptr(&wfp_db_record_ptr);
    db_register_ptr_db_record_info(&wfp_db_record_info);
    registered = true;
  }
  return 1;
}
