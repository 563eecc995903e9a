// The conversion run: the vector file read statement by statement into a
// scratch channel-file model, which replaces the target's content only when
// every statement succeeded; the statement dispatch and end checks; the
// time, unit and radix statements; the waveform editor's records; and the
// project's simulator netlist shared by every run.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "bigmaths/bm_bigmaths.h"

#include "genlib/ge_cfg.h"
#include "genlib/ge_file.h"
#include "genlib/ge_path.h"
#include "vec/vec_internal.h"
#include "vecpgf_nodes.h"

// Counts the runs using the netlist, whether or not a load succeeded, so each vec_load_netlist
// needs one vec_unload_netlist. With two overlapping runs the count goes 0, 1, 2, 1, 0: the first
// call loads, the second reuses, and the file is released on the last step.
int vec_snf_use_count = 0;
// All bits set stands for no netlist. The code tests vec_snf_loaded, not this value, before it
// uses the handle.
sna_handle vec_snf_handle = static_cast<sna_handle>(~0u);
int vec_snf_loaded = 0;
int vec_snf_group_state_tag = -1;
std::vector<vec_snf_group> vec_snf_groups;
// One flat list for all groups; a state's group field is its index in vec_snf_groups. That holds
// because the loop that fills both adds one group per netlist index, in order.
std::vector<vec_snf_state> vec_snf_states;

namespace {

constexpr int kNameSize = SCA_MAX_NAME_LENGTH + 2;

// --- The shared netlist -------------------------------------------------------------------------

void vec_group_state_from_snf(int handle) {
  vec_snf_groups.clear();
  vec_snf_states.clear();
  vec_snf_group_state_tag = -1;
  if (!vec_snf_loaded || !vec_conv(handle)->use_netlist) return;
  const std::uint16_t tags = sna_tag_count(vec_snf_handle);
  for (std::uint32_t t = 1; t <= tags; ++t) {
    const std::uint32_t type = sna_get_tag_type(t, vec_snf_handle);
    if (type == 10 || type == 17 || type == 20) {
      // The first matching tag in ascending order wins; tags count from 1, which leaves -1 free to
      // mean none.
      vec_snf_group_state_tag = static_cast<int>(t);
      break;
    }
  }
  if (vec_snf_group_state_tag < 0) return;
  std::uint32_t count = 0;
  bool ok = sna_get_group_count(vec_snf_handle, &count) == SNA_OK;
  char name[kNameSize];
  for (std::uint32_t g = 0; ok && g < count; ++g) {
    std::uint32_t members = 0, states = 0;
    ok = sna_get_group_info(vec_snf_handle, g, &members, &states, name) == SNA_OK;
    if (!ok) break;
    vec_snf_group group;
    group.name = name;
    group.members.resize(members);
    ok = sna_get_group_members(vec_snf_handle, g, group.members.data()) == SNA_OK;
    for (std::uint32_t s = 0; ok && s < states; ++s) {
      vec_snf_state state;
      state.group = g;
      // A state holds one level per group member, so levels must be sized to the member count
      // before the netlist writes into it.
      state.width = members;
      state.levels.resize(members);
      ok = sna_get_state_name(vec_snf_handle, g, s, name) == SNA_OK &&
           sna_get_state_value(vec_snf_handle, g, s, state.levels.data()) == SNA_OK;
      state.name = name;
      vec_snf_states.push_back(std::move(state));
    }
    vec_snf_groups.push_back(std::move(group));
  }
  // One failed call drops everything gathered so far, so that no reader meets a group with part of
  // its states.
  if (!ok) {
    vec_snf_groups.clear();
    vec_snf_states.clear();
  }
}

}  // namespace

// Makes the netlist available to a run. Nothing here fails the run: a design without a name, a
// missing file or a locked one leaves vec_snf_loaded at 0, and the netlist checks are then
// skipped. While the count is above 0 a failed load is not tried again.
void vec_load_netlist(int handle) {
  if (vec_snf_use_count == 0) {
    const char* design = ge_get_design_name();
    char path[GE_PATH_SIZE] = "";
    if (design != nullptr && design[0] != '\0') {
      ge_get_src_path(path, design, "snf");
      sna_handle h = 0;
      const sna_error_code rc = sna_load_snf(path, 0, 0, &h, nullptr);
      if (rc == SNA_OK) {
        // The read access taken here stays held until vec_unload_netlist gives it back. If it is
        // refused, the handle is unloaded at once, since no global has recorded it yet.
        if (sna_begin_read(h) != SNA_OK) {
          sna_unload_snf(h);
          vec_message(handle, VEC_W_SNF_LOCKED, path);
        } else {
          vec_snf_handle = h;
          vec_snf_loaded = 1;
          vec_group_state_from_snf(handle);
        }
      } else if (rc != SNA_NO_FILE) {
        vec_message(handle, VEC_W_SNF_LOAD, path);
      }
    }
  }
  // Raised on the failing paths too, to match the unload that the caller makes regardless of the
  // outcome.
  ++vec_snf_use_count;
}

void vec_unload_netlist() {
  if (vec_snf_use_count <= 0) return;
  // The count drops even when no netlist was loaded. Read access ends before the unload, and the
  // tables are emptied with it because they describe that netlist.
  if (--vec_snf_use_count == 0 && vec_snf_loaded) {
    sna_end_read(vec_snf_handle);
    sna_unload_snf(vec_snf_handle);
    vec_snf_handle = static_cast<sna_handle>(~0u);
    vec_snf_loaded = 0;
    vec_snf_groups.clear();
    vec_snf_states.clear();
    vec_snf_group_state_tag = -1;
  }
}

// Compares a node's declared kind with its pin in the netlist. The outcome is at most one warning,
// and the conversion carries on either way.
void vec_check_snf(int handle, const scf_node_info& node, std::uint32_t line) {
  if (!vec_snf_loaded || !vec_conv(handle)->use_netlist) return;
  const std::uint32_t name = sna_find_name(0, node.name, vec_snf_handle);
  if (name == 0) {
    vec_add_file_location(handle, line, node.name);
    vec_message(handle, VEC_W_NOT_IN_SNF, node.name);
    return;
  }
  const snf_name* record = sna_map_name(name, vec_snf_handle);
  if (record == nullptr) return;
  const std::uint32_t id = record->node;
  const char* kind = nullptr;
  // A bidirectional pin satisfies both an input and an output declaration. Whatever is neither
  // input nor output has to be buried in the netlist.
  if (node.iob_type == SCA_INPUT) {
    if (!sna_input_pin(id, vec_snf_handle) && !sna_bidir_pin(id, vec_snf_handle)) kind = "input";
  } else if (node.iob_type == SCA_OUTPUT) {
    if (!sna_output_or_bidir_pin(id, vec_snf_handle)) kind = "output";
  } else if (!sna_buried_pin(id, vec_snf_handle)) {
    kind = "buried";
  }
  if (kind != nullptr) {
    // The location goes in before the message it belongs to, an order kept by the other reports
    // here as well.
    vec_add_file_location(handle, line, node.name);
    vec_message(handle, VEC_W_WRONG_PIN, kind, node.name);
  }
}

// --- The waveform editor's records ----------------------------------------------------------------

int vec_read_wed_envir(sca_handle scf_handle, vec_wed_envir* environment) {
  *environment = vec_wed_envir{};
  vec_wed_envir e;
  std::uint16_t words[6];
  std::size_t at = 0;
  // Each read returns the offset for the next one, with 0 for failure. The order of the six words,
  // then six bytes of grid size, must match what vec_write_display_table appends.
  for (std::uint16_t& w : words)
    if ((at = sca_read_user_tag_word(scf_handle, VEC_TAG_ENVIRONMENT, at, &w)) == 0) return 0;
  if (sca_read_user_tag_buffer(scf_handle, VEC_TAG_ENVIRONMENT, at, e.grid_size, 6) == 0) return 0;
  e.used_rows = words[0];
  e.name_width = static_cast<std::int16_t>(words[1]);
  e.value_width = static_cast<std::int16_t>(words[2]);
  e.type_width = static_cast<std::int16_t>(words[3]);
  e.show_grid = words[4];
  e.snap_to_grid = words[5];
  *environment = e;
  return 1;
}

// All rows are cleared first. If the tag ends early the result is 0, and the rows read up to then
// keep their values while the rest stay blank. Row 0 is the blank row that the writer puts in
// front.
int vec_read_wed_display_table(sca_handle scf_handle, vec_display_row* rows, int count) {
  for (int i = 0; i < count; ++i) rows[i] = vec_display_row{};
  std::size_t at = 0;
  for (int i = 0; i < count; ++i) {
    std::uint16_t type = 0, id = 0, compare = 0;
    if ((at = sca_read_user_tag_word(scf_handle, VEC_TAG_DISPLAY, at, &type)) == 0 ||
        (at = sca_read_user_tag_word(scf_handle, VEC_TAG_DISPLAY, at, &id)) == 0 ||
        (at = sca_read_user_tag_word(scf_handle, VEC_TAG_DISPLAY, at, &compare)) == 0)
      return 0;
    rows[i] = {type, id, compare};
  }
  return 1;
}

namespace {

int cfg_width(const char* key, int fallback) {
  const char* v = ge_get_app_cfg("Waveform Editor", key);
  if (v == nullptr) return fallback;
  const int n = std::atoi(v);
  // The upper bound keeps the width within a signed 16-bit field. Text that is not a number gives
  // 0 from atoi and so takes the fallback, as does 40000, which is above 32767.
  return n > 0 && n < 0x8000 ? n : fallback;
}

int cfg_on(const char* key, int fallback) {
  const char* v = ge_get_app_cfg("Waveform Editor", key);
  if (v == nullptr) return fallback;
  // The fallback serves a missing key alone; a key with any value other than ON counts as off.
  return vec_same_name(v, "ON") ? 1 : 0;
}

vec_wed_envir vec_init_display_envir() {
  vec_wed_envir e;
  e.name_width = static_cast<std::int16_t>(cfg_width("WED_NAME_DISPLAY_LENGTH", 12));
  e.type_width = static_cast<std::int16_t>(cfg_width("WED_TYPE_DISPLAY_LENGTH", 12));
  e.value_width = static_cast<std::int16_t>(cfg_width("WED_VALUE_DISPLAY_LENGTH", 8));
  e.show_grid = static_cast<std::uint32_t>(cfg_on("WED_SHOW_GRID", 1));
  e.snap_to_grid = static_cast<std::uint32_t>(cfg_on("WED_SNAP_TO_GRID", 1));
  // Used when the grid size is not configured or cannot be converted.
  sca_time grid = 1000;
  if (const char* v = ge_get_app_cfg("Waveform Editor", "WED_GRID_SIZE")) {
    bm_word w[BM_TIME_WORDS] = {0, 0, 0};
    // The time arrives as three 16-bit words, lowest first. For 100000 they are 34464, 1 and 0,
    // since 1 * 65536 + 34464 = 100000. The lines below split it again in the same order for the
    // stored record.
    if (bm_time_to_48(v, w)) grid = sca_time{w[0]} | (sca_time{w[1]} << 16) | (sca_time{w[2]} << 32);
  }
  e.grid_size[0] = static_cast<std::uint16_t>(grid);
  e.grid_size[1] = static_cast<std::uint16_t>(grid >> 16);
  e.grid_size[2] = static_cast<std::uint16_t>(grid >> 32);
  return e;
}

// Stores the editor's settings and row table as two user tags. Settings come by value because
// used_rows is replaced by the number of rows kept here. The caller must hold edit access to the
// model.
int vec_write_display_table(sca_handle scf_handle, const vec_converter& c, vec_wed_envir envir) {
  // With too many rows no tags are written, and this still counts as success.
  if (c.display_count >= VEC_DISPLAY_ROWS) return 1;
  // Row 0 is a blank placeholder and real rows start at 1, as in display_rows. Given a type 3 row,
  // a lone node and a node inside a group, the first two are kept: rows.size() is 3, used_rows is
  // 2, and the table takes 3 * 3 = 9 words.
  std::vector<vec_display_row> rows(1);
  for (std::uint32_t i = 1; i <= c.display_count; ++i) {
    vec_display_row row = c.display_rows[i];
    // Type 3 rows pass unchanged. Other rows are looked up as nodes: one that is no longer found
    // or belongs to a group is left out, and the type of the rest is set from the node's
    // attributes.
    if (row.type != 3) {
      scf_node_info info{};
      if (sca_get_node_info(scf_handle, row.id, &info) != SCA_OK) continue;
      if (info.group_count != 0) continue;
      row.type = info.attributes == 2 ? 2 : 1;
    }
    row.compare_id = 0;
    rows.push_back(row);
  }
  envir.used_rows = static_cast<std::uint16_t>(rows.size() - 1);
  if (sca_create_user_tag(scf_handle, VEC_TAG_ENVIRONMENT) != SCA_OK) return 0;
  const std::uint16_t words[6] = {envir.used_rows,
                                  static_cast<std::uint16_t>(envir.name_width),
                                  static_cast<std::uint16_t>(envir.value_width),
                                  static_cast<std::uint16_t>(envir.type_width),
                                  static_cast<std::uint16_t>(envir.show_grid),
                                  static_cast<std::uint16_t>(envir.snap_to_grid)};
  for (std::uint16_t w : words)
    if (sca_append_user_tag_word(scf_handle, VEC_TAG_ENVIRONMENT, w) != SCA_OK) return 0;
  if (sca_append_user_tag_buffer(scf_handle, VEC_TAG_ENVIRONMENT, envir.grid_size, 6) != SCA_OK) return 0;
  if (sca_create_user_tag(scf_handle, VEC_TAG_DISPLAY) != SCA_OK) return 0;
  for (const vec_display_row& row : rows)
    if (sca_append_user_tag_word(scf_handle, VEC_TAG_DISPLAY, row.type) != SCA_OK ||
        sca_append_user_tag_word(scf_handle, VEC_TAG_DISPLAY, row.id) != SCA_OK ||
        sca_append_user_tag_word(scf_handle, VEC_TAG_DISPLAY, 0) != SCA_OK)
      return 0;
  return 1;
}

// --- Statements ------------------------------------------------------------------------------------

int vec_process_commands(int handle, const pg_tree* statement, vec_environment& env, sca_handle scf_handle) {
  if (!vec_yield(handle)) return 0;
  switch (statement->symbol) {
    case VEC_START: return vec_process_start(handle, statement, env);
    case VEC_STOP: return vec_process_stop(handle, statement, env, scf_handle);
    case VEC_INTERVAL: return vec_process_interval(handle, statement, env);
    case VEC_UNIT: return vec_process_unit(handle, statement, env);
    case VEC_RADIX: return vec_process_radix(handle, statement, env);
    case VEC_INPUTS: return vec_process_input_nodes(handle, statement->next, env, scf_handle);
    case VEC_OUTPUTS: return vec_process_output_nodes(handle, statement->next, env, scf_handle);
    case VEC_BURIED: return vec_process_buried_nodes(handle, statement->next, env, scf_handle);
    case VEC_GROUP_CREATE: return vec_process_group(handle, statement, env, scf_handle);
    case VEC_PATTERN: return vec_process_pattern(handle, statement, env, scf_handle);
    case VEC_MACHINE: return vec_process_machine_cmd(handle, statement->next, scf_handle);
    case VEC_REGISTER: return vec_process_register_cmd(handle, statement->next, scf_handle);
    case VEC_COMBINATORIAL: return vec_process_comb_cmd(handle, statement->next, scf_handle);
    default:
      // An unknown symbol is reported as an internal error, yet the return of 1 lets the run go on
      // to the next statement.
      vec_internal_error(VEC_I_NO_TEXT, "valid tree id.");
      return 1;
  }
}

// The whole of a stream's remaining bytes: read at once into a text of the
// file's size, then whatever follows in blocks.
std::string read_all(std::FILE* file) {
  std::string text;
  struct stat status {};
  // A stream that cannot seek, such as a pipe, gives -1 here and is read by the block loop alone.
  const long at = std::ftell(file);
  if (fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode) && at >= 0 && status.st_size > at) {
    text.resize(static_cast<std::size_t>(status.st_size - at));
    // The second resize cuts the text back to the bytes that really arrived, in case the file
    // became shorter after its size was taken.
    text.resize(std::fread(text.data(), 1, text.size(), file));
  }
  char block[65536];
  for (std::size_t n; (n = std::fread(block, 1, sizeof block, file)) > 0;) text.append(block, n);
  return text;
}

// A stream's remaining bytes as one text followed by a NUL.  A regular file
// whose last page has room for that NUL (the rest of a mapped file's last
// page reads as zeros) is mapped, so that its bytes are neither copied nor
// held in memory of the program's own; anything else is read (read_all).
class file_text {
 public:
  explicit file_text(std::FILE* file) {
    struct stat status {};
    const long at = std::ftell(file);
    const long page = sysconf(_SC_PAGESIZE);
    // A size that is an exact multiple of the page leaves no zero byte after the text. With
    // 4096-byte pages a file of 5000 bytes can be mapped, with 3192 zeros behind it, but one of
    // 8192 bytes has to be read.
    if (fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode) && at >= 0 && status.st_size > at &&
        page > 0 && status.st_size % page != 0) {
      // The map covers the file from its beginning, so the stream's current offset is then added
      // to the pointer and taken off the size.
      map_ = std::make_unique<ge_mapped_file>(fileno(file), static_cast<std::size_t>(status.st_size));
      if (*map_) {
        data_ = map_->data() + at;
        size_ = map_->size() - static_cast<std::size_t>(at);
        return;
      }
    }
    // Neither the checks nor the mapping moved the stream, so reading starts at the same offset. A
    // std::string ends in a NUL of its own, which keeps the promise made for the mapped case.
    copy_ = read_all(file);
    data_ = copy_.data();
    size_ = copy_.size();
  }

  const char* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  std::unique_ptr<ge_mapped_file> map_;
  std::string copy_;
  // Points into map_ or copy_, so it is valid no longer than this object and copy_ must not change
  // after construction.
  const char* data_ = "";
  std::size_t size_ = 0;
};

// The vector file's statements one at a time: the plain PATTERN statements
// and the end read directly from the file's text, every other statement
// through the grammar table, from a stream over the text that starts where
// the direct reading stopped.
class statement_source {
 public:
  // The mode is fixed here for the whole run. In direct mode the complete remaining text is taken
  // from the file at once; otherwise the parser reads from file_ and text_ stays null.
  statement_source(vec_converter* c, std::FILE* file) : c_(c), file_(file), direct_(vec_read_patterns_directly) {
    if (direct_) text_ = std::make_unique<file_text>(file);
  }
  ~statement_source() { close_rest(); }
  statement_source(const statement_source&) = delete;
  statement_source& operator=(const statement_source&) = delete;

  // The next statement read directly: end_input or pattern (in *pattern),
  // else grammar, and parse() reads it.
  vec_scan_result scan(int* line, vec_scanned_pattern* pattern) {
    if (!direct_) return vec_scan_result::grammar;
    const vec_scan_result r = vec_scan_statement(text_->data(), text_->size(), &pos_, line, pattern);
    // The direct reader has moved pos_ past what the open stream knows about, so that stream is
    // dropped and parse() opens a new one at pos_. After a grammar result it stays open, and a row
    // of such statements shares one stream.
    if (r != vec_scan_result::grammar) close_rest();
    return r;
  }

  // Reads one statement through the grammar table; the caller frees the tree with pg_free_tree. In
  // direct mode it also moves pos_ on, so that scan() continues right behind the statement.
  pg_tree* parse(int* line) {
    if (!direct_) return pg_fparse(&c_->parser, file_, vecpgf_grammar::START_vec_statement, line);
    if (rest_ == nullptr) {
      // The cast is needed for fmemopen's signature; the stream is opened for reading and does not
      // write to the text.
      rest_ = fmemopen(const_cast<char*>(text_->data()) + pos_, text_->size() - pos_, "rb");
      if (rest_ == nullptr) {
        msg_msg(0, VEC_S_NO_MEMORY);
        // The parser's count has not moved, which vec_parse_loop takes as no progress, and it ends
        // the run as failed.
        return nullptr;
      }
      rest_pos_ = pos_;
      rest_consumed_ = c_->parser.consumed;
      // A new stream may take a closed one's address: the parser must not
      // go on with the buffer it kept.
      c_->parser.last_stream = nullptr;
    }
    pg_tree* statement = pg_fparse(&c_->parser, rest_, vecpgf_grammar::START_vec_statement, line);
    // The parser buffers its input, so the stream's own position may be too far on; its count of
    // consumed characters is used instead. With rest_pos_ 200, rest_consumed_ 1000 and a count now
    // at 1045, the next statement starts at 245.
    pos_ = rest_pos_ + static_cast<std::size_t>(c_->parser.consumed - rest_consumed_);
    return statement;
  }

 private:
  void close_rest() {
    if (rest_ != nullptr) std::fclose(rest_);
    rest_ = nullptr;
  }

  vec_converter* c_;
  std::FILE* file_;
  const bool direct_;  // statements are read directly where they can be
  std::unique_ptr<file_text> text_;
  std::size_t pos_ = 0;           // where the next statement starts
  std::FILE* rest_ = nullptr;     // the text from rest_pos_ on, for the grammar table
  std::size_t rest_pos_ = 0;
  std::int64_t rest_consumed_ = 0;  // the parser's count when rest_ was opened
};

// Alternates between direct scanning and the grammar table until the end of input, a failure or a
// stop. The result is 1 when the end was reached and no statement failed. The caller discards the
// scratch model otherwise, so partly applied statements need no undoing.
int vec_parse_loop(int handle, sca_handle scf_handle, std::FILE* file) {
  vec_converter* c = vec_conv(handle);
  vec_environment env;
  statement_source source(c, file);
  vec_scanned_pattern pattern;
  int result = 1;
  int line = 1;
  bool done = false;
  // Set after a parse_state of 2: later statements are still parsed, so that their errors are
  // reported too, but they no longer change the model.
  bool skipping = false;
  while (!done && vec_yield(handle) && c->parse_state != 1) {
    const vec_scan_result scanned = source.scan(&line, &pattern);
    if (scanned == vec_scan_result::end_input) {
      done = true;
      continue;
    }
    if (scanned == vec_scan_result::pattern) {
      // Yields before the pattern just as vec_process_commands does for the other statements, so a
      // stop request is noticed on both paths.
      if (!skipping && (!vec_yield(handle) || !vec_process_pattern_tokens(handle, pattern, env, scf_handle))) {
        result = 0;
        done = true;
      }
      continue;
    }
    const std::int64_t before = c->parser.consumed;
    pg_tree* statement = source.parse(&line);
    // A parse that read nothing cannot get further.
    if (statement == nullptr && c->parser.consumed == before) {
      result = 0;
      done = true;
    }
    // State 1 ends the loop through its condition; the tree is not processed but is still freed
    // below.
    if (c->parse_state == 1) {
      result = 0;
    } else {
      if (c->parse_state == 2) {
        skipping = true;
        result = 0;
      }
      if (statement != nullptr) {
        if (statement->symbol == VEC_END_INPUT) {
          done = true;
        } else if (!skipping && !vec_process_commands(handle, statement, env, scf_handle)) {
          result = 0;
          done = true;
        }
      } else if (c->parse_state == 0) {
        // Nothing matched and nothing was reported: the input cannot go on.
        result = 0;
        done = true;
      }
    }
    if (statement != nullptr) pg_free_tree(&c->parser, statement);
  }
  // Leaving the loop without done means that vec_yield or a parse_state of 1 stopped it, which is
  // a failure even if every statement so far succeeded.
  if (!done) result = 0;
  vec_check_inputs(handle, env, scf_handle);
  // Entries still listed here are reported as unused, at the line where they were recorded. These
  // are warnings and do not change the result.
  for (const vec_name_entry& group : env.declared_groups) {
    vec_add_file_location(handle, group.line, group.name.c_str());
    vec_message(handle, VEC_W_GROUP_UNUSED, group.name.c_str());
  }
  return result;
}

// Reads the statement's text: its first white-space-free part of at most size characters.
bool statement_text(const pg_tree* word, std::size_t size, std::string* out) {
  if (word == nullptr || word->text == nullptr) return false;
  const char* p = word->text;
  while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
  // For "  100ns \n" this finds the five characters "100ns". Text made up of white space gives
  // false and leaves *out untouched.
  std::size_t n = std::strcspn(p, " \t\r\n");
  if (n == 0) return false;
  *out = std::string(p, std::min(n, size));
  return true;
}

// Shared by START, STOP and INTERVAL. It keeps the time both as written and as converted; the text
// is stored first, so it is already replaced when the conversion fails.
int time_statement(int handle, const pg_tree* word, vec_environment& env, const char* what, std::string* text,
                   sca_time* time) {
  if (!statement_text(word, VEC_TIME_TEXT, text)) {
    vec_internal_error(VEC_I_NO_TEXT, what);
    return 0;
  }
  // Uses the unit in force at this moment, so a UNIT statement affects the times that follow it
  // and not those already read.
  if (!vec_convert_time(*text, env.unit, time)) {
    vec_add_file_location(handle, static_cast<std::uint32_t>(word->line), text->c_str());
    vec_message(handle, VEC_E_BAD_TIME, text->c_str(), env.unit.c_str());
    return 0;
  }
  return 1;
}

// Runs the parse loop into a scratch model; on success the scratch content,
// with the waveform editor's records, becomes the target's.
int vec_convert_into_scratch(int handle, sca_handle target, std::FILE* file) {
  vec_converter* c = vec_conv(handle);
  // Edit access to the target is held just long enough to read its stored editor settings. It is
  // released before the parse loop and taken again for the final exchange.
  if (!vec_request_edit(handle, target)) return 0;
  vec_wed_envir envir;
  if (!vec_read_wed_envir(target, &envir)) envir = vec_init_display_envir();
  sca_end_edit(target);
  // The handle makes the name distinct for each converter: handle 3 gives the channel file's name
  // followed by "~vec3".
  const std::string scratch_path = c->scf_name + "~vec" + std::to_string(handle);
  sca_handle scratch = SCA_NULL_ID;
  if (sca_open_scf(nullptr, scratch_path.c_str(), 0, &scratch, 0) != SCA_OK) {
    msg_msg(0, VEC_S_NO_MEMORY);
    return 0;
  }
  int result = 0;
  if (sca_begin_read(scratch) == SCA_OK) {
    result = vec_parse_loop(handle, scratch, file);
    if (result && vec_get_edit(handle, scratch)) {
      // The records have to be in the scratch model before sca_take_content, since they reach the
      // target along with its content.
      vec_write_display_table(scratch, *c, envir);
      sca_end_edit(scratch);
    }
    if (result) {
      // Parsing succeeded, but the run counts as successful only once the target has taken the
      // content, so the result starts again from 0.
      result = 0;
      if (vec_get_edit(handle, target)) {
        const sca_error_code rc = sca_take_content(target, scratch);
        sca_end_edit(target);
        if (rc == SCA_OK) result = 1;
        else vec_sca_failed(rc, "vecroot", "vec_process_vector_file");
      }
    }
    sca_end_read(scratch);
  }
  sca_close_scf(scratch);
  return result;
}

}  // namespace

int vec_process_start(int handle, const pg_tree* word, vec_environment& env) {
  return time_statement(handle, word, env, "Start", &env.start_text, &env.start);
}

int vec_process_interval(int handle, const pg_tree* word, vec_environment& env) {
  return time_statement(handle, word, env, "Interval", &env.interval_text, &env.interval);
}

int vec_process_stop(int handle, const pg_tree* word, vec_environment& env, sca_handle scf_handle) {
  if (!time_statement(handle, word, env, "Stop", &env.stop_text, &env.stop)) return 0;
  scf_info info{};
  sca_get_scf_info(scf_handle, &info);
  // The end time is extended and not shortened: with an end of 1000, a stop at 800 changes nothing
  // and a stop at 1500 moves the end to 1500.
  if (env.stop <= info.end_time) return 1;
  if (!vec_request_edit(handle, scf_handle)) return 0;
  const sca_error_code rc = sca_set_channel_end_time_no_ext(scf_handle, env.stop);
  // Edit access is given back before the result is examined, so the failing path releases it too.
  sca_end_edit(scf_handle);
  if (rc != SCA_OK) {
    vec_sca_failed(rc, "vecutil", "vec_process_stop");
    return 0;
  }
  return 1;
}

int vec_process_unit(int handle, const pg_tree* word, vec_environment& env) {
  (void)handle;
  // At most three characters are kept. Whether they name a unit is not checked here; it shows when
  // vec_convert_time next uses them.
  if (!statement_text(word, 3, &env.unit)) {
    vec_internal_error(VEC_I_NO_TEXT, "Unit");
    return 0;
  }
  return 1;
}

int vec_process_radix(int handle, const pg_tree* word, vec_environment& env) {
  (void)handle;
  // The radix stands in the node after the keyword, whereas UNIT and the time statements carry
  // their text in the statement node.
  const pg_tree* radix = word->next;
  if (radix == nullptr || radix->text == nullptr || radix->text[0] == '\0') {
    vec_internal_error(VEC_I_NO_TEXT, "Radix");
    return 0;
  }
  const int r = vec_radix_of(radix->text);
  if (r < 0) {
    vec_internal_error(VEC_I_BAD_RADIX, "vec_get_radix_value");
    return 0;
  }
  env.radix = static_cast<std::uint32_t>(r);
  return 1;
}

void vec_check_inputs(int handle, const vec_environment& env, sca_handle scf_handle) {
  // One flag covers the whole list: once it is set, no input is reported.
  if (env.inputs_used) return;
  for (const vec_id_entry& e : env.inputs) {
    if (e.is_group) {
      std::uint16_t members[VEC_MAX_MEMBERS];
      scf_group_info info{};
      // The group's member list is written to the local array, so it has to be attached before the
      // call, together with its capacity. A group that is not found is passed over.
      info.members = members;
      int found = 0;
      if (sca_get_group_info(scf_handle, e.id, VEC_MAX_MEMBERS, &info, &found) != SCA_OK || !found) continue;
      vec_add_file_location(handle, e.line, info.name);
      vec_message(handle, VEC_W_INPUT_UNUSED, "group", info.name);
    } else {
      scf_node_info info{};
      if (sca_get_node_info(scf_handle, e.id, &info) != SCA_OK) continue;
      vec_add_file_location(handle, e.line, info.name);
      vec_message(handle, VEC_W_INPUT_UNUSED, "node", info.name);
    }
  }
}

// --- The run ---------------------------------------------------------------------------------------

int vec_process_vector_file(int handle, const char* vec_path, sca_handle scf_handle, const char* scf_name) {
  // There is one way out, at the end, so the file, the parser, the read access and the netlist are
  // each released on the failing paths as well as on success.
  vec_converter* c = vec_conv(handle);
  c->vec_path = vec_path;
  c->scf_name = scf_name;
  if (c->use_netlist) vec_load_netlist(handle);
  int result = 0;
  std::FILE* file = std::fopen(vec_path, "rb");
  if (file == nullptr) {
    vec_message(handle, VEC_F_CANT_READ, vec_path);
  } else {
    char grammar[GE_PATH_SIZE];
    ge_get_exe_path(grammar, "vecpgf", "ptf");
    if (pg_start(&c->parser, grammar)) {
      // Read access to the target is held for the whole conversion; vec_convert_into_scratch takes
      // edit access within it when needed.
      if (sca_ok_to_begin_edit(scf_handle) != SCA_OK || sca_begin_read(scf_handle) != SCA_OK) {
        vec_message(handle, VEC_E_NO_ACCESS, scf_name);
      } else {
        result = vec_convert_into_scratch(handle, scf_handle, file);
        sca_end_read(scf_handle);
      }
      pg_finish(&c->parser);
    }
    std::fclose(file);
  }
  // Comes after any more specific message, so each failed run ends with this one naming the vector
  // file.
  if (!result) vec_message(handle, VEC_S_NOT_CONVERTED, vec_path);
  if (c->use_netlist) vec_unload_netlist();
  return result;
}
