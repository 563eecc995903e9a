/*
 * Lets tests run the compiler's passes without the surrounding program and read the results as
 * text. A Shell installs callbacks that gather messages into itself through one file-level
 * pointer, so one Shell is in use at a time, and the dbb_ functions answer from the global
 * hierarchy. The dump and analysis functions run their work inside run_pass, which sets up the
 * compiler's global state and cleans it up afterwards. Trees and symbols therefore have to be
 * turned into text, or inspected, before run_pass returns; the strings and gathered messages
 * remain.
 */
#include "mdl_testsupport.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <utility>

#include "database/db_types.h"
#include "errhand/eh.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "genlib/ge_module.h"
#include "mw/mw_box.h"
#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_lexer.h"
#include "tdf2cnf/mdl_parse.h"
#include "tdf2cnf/mdl_phases.h"

namespace mdl_test {
// Global, so its contents outlive a single Shell and a single compile.
Hierarchy hierarchy;
}  // namespace mdl_test

// An empty value counts as not set: both give 0 and leave an empty string in value. The buffer
// must have room for 1025 bytes.
int dbb_get_parameter_value(const char* name, char* value) {
  const auto found = mdl_test::hierarchy.values.find(name);
  value[0] = '\0';
  if (found == mdl_test::hierarchy.values.end() || found->second.empty()) return 0;
  ge_strncpy(value, found->second.c_str(), 1025);
  return 1;
}

// A null default is stored as a marker text, so a test can tell a parameter without a default from
// one whose default is empty.
int dbb_add_expected_parameter(const char* name, const char* default_value) {
  mdl_test::hierarchy.expected[name] = default_value != nullptr ? default_value : "<none>";
  return 1;
}

// Ports count as used unless listed, so an empty set means that the whole interface is connected.
int dbb_is_this_port_used(const char* name) { return mdl_test::hierarchy.unused_ports.count(name) == 0 ? 1 : 0; }

int dbb_cuts_carries_at_every_bit() { return mdl_test::hierarchy.cut_chains ? 1 : 0; }

void dbb_note_netlist_chains() { mdl_test::hierarchy.holds_chains = true; }

int dbb_leaves_operator_bits_unbuffered() { return mdl_test::hierarchy.unbuffered_bits ? 1 : 0; }

void dbb_note_netlist_operators() { mdl_test::hierarchy.holds_operator_bits = true; }

namespace mdl_test {

namespace {

constexpr UINT kCreateApp = 1043;      // the shell creates a tool window
constexpr UINT kQueryFileSave = 1065;  // may a file be read now?

// The callbacks are plain functions with no argument for their owner, so they find the Shell here.
// It is null outside a Shell's life, and the callbacks that store something must not run then.
Shell* current = nullptr;

std::string shown_text(const char* text) {
  std::vector<char> stripped(std::char_traits<char>::length(text) + 1);
  msg_strip_msg_names(stripped.data(), text);
  return stripped.data();
}

// Null strings become empty ones, since a std::string must not be built from a null pointer.
Location location_of(const msg_compact_location& l) {
  return {l.kind, l.node_path ? l.node_path : "", l.line, l.column, l.file ? l.file : ""};
}

LRESULT supervisor(HWND, UINT message, WPARAM, LPARAM) {
  if (message == kCreateApp) return 77;
  if (message == kQueryFileSave) {
    // Counted before the answer, so refused queries are in the total as well.
    ++current->file_save_queries;
    return current->refuse_file_save ? 0 : 1;
  }
  return 0;
}

// Copies the record into a Message and then frees it, so nothing in the Message may point into the
// record. Messages other than the two kinds of add are ignored.
LRESULT window_sender(HWND, UINT message, WPARAM, LPARAM lparam) {
  if (message != MSGM_ADD && message != MSGM_ADD_NO_DUPLICATE) return 0;
  auto* record = reinterpret_cast<msg_error_msg*>(lparam);
  Message m{record->type, shown_text(record->text), {}, record->text != nullptr ? record->text : ""};
  msg_location_node* node = record->locations;
  // Bounded by both the count and the end of the list, whichever comes first.
  for (int i = 0; node != nullptr && i < record->location_count; ++i, node = node->next) {
    m.locations.push_back(location_of(node->location));
  }
  current->messages.push_back(std::move(m));
  msg_free_msg_list(&record);  // the window owns what it receives
  return 0;
}

// Keeps the text of a message box as an internal message and answers IDOK at once, so a test never
// waits for a user.
int box_hook(HWND, LPCSTR text, LPCSTR, UINT) {
  current->messages.push_back({MSG_TYPE_INTERNAL, text ? text : "", {}, text ? text : ""});
  return IDOK;
}

}  // namespace

Shell::Shell() {
  // Set before the calls below, so that a callback they trigger finds its Shell.
  current = this;
  MwSetMessageBoxHook(box_hook);
  ge_register_supervisor_callback(supervisor);
  msg_set_window_sender(window_sender);
  msg_mdi_frame_window = reinterpret_cast<HWND>(1);
  msg_mdi_client_window = reinterpret_cast<HWND>(2);
  msg_in_internal_error = 0;
  msg_read_settings();
  // Assigned after the settings are read, so that a stored setting does not replace these values.
  msg_suppress_internal = 1;
  msg_suppress_debug = 0;
  mdl_qls_init(reinterpret_cast<HWND>(1), reinterpret_cast<HWND>(2), nullptr);
  msg_init(nullptr, 47, "Compiler", &handle_);
  eh_set_module_id_for_errors(handle_);
}

// The module id is withdrawn before its handle is ended. The callbacks and current stay in place
// until after msg_terminate, so a message sent while it runs still has somewhere to go.
Shell::~Shell() {
  eh_set_module_id_for_errors(0);
  msg_terminate(handle_);
  MwSetMessageBoxHook(nullptr);
  ge_register_supervisor_callback(nullptr);
  msg_set_window_sender(nullptr);
  msg_mdi_frame_window = nullptr;
  msg_mdi_client_window = nullptr;
  mdl_mdi_frame_window = nullptr;
  current = nullptr;
}

msg_id Message::id() const {
  // The last hidden segment of this module names the message: "\1", the
  // kind letter, "MDL", the number, "\2".
  msg_id id = 0;
  // A later match overwrites an earlier one. With kind letter E and number 12 the result is
  // 0x451F000C: 0x45 for the letter, 0x1F for 31, then the number. Without a match the id stays 0.
  for (std::size_t at = raw.find('\1'); at != std::string::npos; at = raw.find('\1', at + 1)) {
    if (raw.compare(at + 2, 4, "MDL ") != 0) continue;
    const unsigned number = static_cast<unsigned>(std::strtoul(raw.c_str() + at + 6, nullptr, 10));
    id = (static_cast<msg_id>(static_cast<unsigned char>(raw[at + 1])) << 24) | (31u << 16) | number;
  }
  return id;
}

std::string Message::body() const {
  const std::size_t file = text.find(", File ");
  if (file == std::string::npos) {
    const std::size_t kind = text.find(": ");
    return kind == std::string::npos ? text : text.substr(kind + 2);
  }
  const std::size_t end = text.find(":\n", file);
  return end == std::string::npos ? text : text.substr(end + 2);
}

std::vector<std::string> Shell::texts(msg_type type) const {
  std::vector<std::string> out;
  for (const Message& m : messages) {
    // Type 0 selects messages of every type.
    if (type == 0 || m.type == type) out.push_back(m.text);
  }
  return out;
}

// --- Token dump --------------------------------------------------------------------------------

namespace {

std::string token_name(int code) {
  if (code == IDENTIFIER_TOK) return "IDENTIFIER";
  if (code == NUMBER_TOK) return "NUMBER";
  if (code == BASED_NUMBER_TOK) return "BASED_NUMBER";
  if (code == STRING_TOK) return "STRING";
  if (code == ERROR_TOK) return "ERROR";
  // Tokens without a text of their own fall through to their code, such as #300.
  if (const char* text = mdl_string_of_token(code)) return text;
  std::string name(1, '#');
  name += std::to_string(code);
  return name;
}

// Runs one compile pass's set-up around body; a fatal message ends it.
template <class Body>
void run_pass(Body&& body) {
  // The error count starts from 0 here, so an earlier pass does not add to it. The mode is a
  // default that body may change.
  mdl_number_of_errors_reported = 0;
  mdl_semantic_mode = MDL_MODE_COMPILE;
  mdl_supress_clk = 0;
  try {
    mdl_init();
    body();
  } catch (const mdl_catch_jump&) {
  }
  // Stands after the handler, so the clean-up also runs when a fatal message has cut body short.
  mdl_clean_up();
}

}  // namespace

std::string dump_tokens(const std::string& path) {
  // Declared outside the pass, so the tokens listed before a fatal message are still returned.
  std::string out;
  run_pass([&] {
    if (!mdl_init_yylex_is_ok(path.c_str())) {
      out = "cannot open\n";
      return;
    }
    for (int code = mdl_yylex(); code != MDL_END_OF_INPUT; code = mdl_yylex()) {
      // mdl_yylval is shared and describes the latest token, so everything needed from it is used
      // before the next mdl_yylex call.
      const mdl_location at = mdl_yylval.location;
      out += std::to_string(at.line);
      out += ':';
      out += std::to_string(at.column);
      if (at.file_id != 1) {
        out += '@';
        out += std::to_string(at.file_id);
      }
      out += ' ';
      out += token_name(code);
      if (code == IDENTIFIER_TOK || code == NUMBER_TOK || code == BASED_NUMBER_TOK || code == STRING_TOK) {
        out += ' ';
        out += mdl_current_token().text;
      }
      if (mdl_yylval.instance_name != nullptr)
        out += " inst=" + std::string(mdl_yylval.instance_name->string.text);
      if (mdl_yylval.info != nullptr && mdl_yylval.info->operator_instance) {
        out += " inst=" + std::string(mdl_yylval.info->string.text);
      }
      out += "\n";
    }
    mdl_close_yylex();
  });
  return out;
}

// --- Tree dump ---------------------------------------------------------------------------------

namespace {

std::string node_line(const mdl_tree* t, bool widths) {
  const char* type = mdl_string_of_type(t->type);
  std::string line = type != nullptr ? type : "?";
  if (widths) line += " w=" + std::to_string(t->width);
  if (const mdl_symbol* entry = mdl_info(t)) {
    std::string name = entry->string.text;
    // With widths, parents are put in front, outermost first, as in "top.a.b"; without them the
    // entry's own name stands alone.
    for (const mdl_symbol* p = entry->parent; widths && p != nullptr; p = p->parent)
      name = std::string(p->string.text) + "." + name;
    line += " '" + name + "'";
  }
  if (const mdl_symbol* instance = mdl_instance_name(t))
    line += " inst='" + std::string(instance->string.text) + "'";
  if (t->location.line != 0) {
    line += ' ';
    line += std::to_string(t->location.line);
    line += ':';
    line += std::to_string(t->location.column);
    if (t->location.file_id != 1) {
      line += '@';
      line += std::to_string(t->location.file_id);
    }
  }
  if (t->flags.parenthesized) line += " (paren)";
  if (t->flags.chained_operand) line += " (chained)";
  return line;
}

}  // namespace

// Walks with its own stack instead of recursion, so a deep tree does not use up the call stack. A
// null tree gives an empty string.
std::string dump_tree(const mdl_tree* tree, bool widths) {
  std::string out;
  struct Item {
    const mdl_tree* node;
    int depth;
    const char* side;
  };
  std::vector<Item> pending;
  if (tree != nullptr) pending.push_back({tree, 0, ""});
  while (!pending.empty()) {
    const Item item = pending.back();
    pending.pop_back();
    out +=
        std::string(static_cast<std::size_t>(item.depth) * 2, ' ') + item.side + node_line(item.node, widths) + "\n";
    // The right child is pushed first so that the left one is popped, and printed with its whole
    // subtree, before it.
    if (item.node->right != nullptr) pending.push_back({item.node->right, item.depth + 1, "R "});
    if (item.node->left != nullptr) pending.push_back({item.node->left, item.depth + 1, "L "});
  }
  return out;
}

std::string parse_and_dump(const std::string& path, int* errors) {
  std::string out;
  run_pass([&] {
    mdl_parse_tdf(path.c_str());
    // Done inside the pass, while the tree still exists. After a fatal message the dump stays
    // empty.
    out = dump_tree(mdl_parse_tree);
  });
  if (errors != nullptr) *errors = mdl_number_of_errors_reported;
  return out;
}

// --- Symbol-table dump -------------------------------------------------------------------------

namespace {

std::string full_name(const mdl_symbol* s) {
  std::string name = s->string.text;
  for (const mdl_symbol* p = s->parent; p != nullptr; p = p->parent) name = std::string(p->string.text) + "." + name;
  return name;
}

std::string type_name(int type) {
  if (type == 0) return "-";
  // The range is checked before the type is used as an index; a type outside it shows as its
  // number.
  if (type < 0 || type >= DB_NUMBER_OF_TYPES) {
    std::string name(1, '#');
    name += std::to_string(type);
    return name;
  }
  return db_record_info_array[type].name;
}

std::string symbol_line(const mdl_symbol* s) {
  std::string line = full_name(s) + " " + type_name(s->db_type);
  if (s->pin_type != 0 && s->pin_type != s->db_type) line += " pin=" + type_name(s->pin_type);
  // Flags that are set are printed in this order, so moving a row changes the dumps.
  const std::pair<bool, const char*> flags[] = {
      {s->flags.defined, "def"},          {s->flags.prototype, "proto"},     {s->flags.instance, "inst"},
      {s->flags.open_instance, "open"},   {s->flags.constant_id, "const"},   {s->flags.parameter, "param"},
      {s->flags.value_from_hierarchy, "hier"}, {s->flags.referenced, "ref"}, {s->flags.assigned, "asg"},
      {s->flags.source_checked, "src"},   {s->flags.target_checked, "tgt"},  {s->flags.declared_node, "node"},
      {s->flags.tri_node, "tri"},         {s->flags2.active_low, "low"},     {s->flags2.tilde_state_bit, "tilde"},
      {s->flags2.is_quoted_id, "quoted"}, {s->flags2.array_element, "elem"}, {s->flags2.is_unique, "unique"},
  };
  for (const auto& [on, name] : flags) {
    if (on) line += std::string(" ") + name;
  }
  if (s->flags2.is_array) {
    line += " ";
    // A first_row of -1 marks an array without rows: it prints as "[0..7] digits=1", and one with
    // rows as "[0..3][0..7] digits=1,1".
    if (s->first_row != -1) line += "[" + std::to_string(s->first_row) + ".." + std::to_string(s->last_row) + "]";
    line += "[" + std::to_string(s->first_index) + ".." + std::to_string(s->last_index) + "] digits=";
    if (s->first_row != -1) line += std::to_string(s->row_digits) + ",";
    line += std::to_string(s->index_digits);
  }
  if (s->default_seed != 0) line += " default=" + std::to_string(s->default_seed);
  if (s->value != nullptr) line += " value=" + full_name(s->value);
  if (s->alias != nullptr) line += " alias=" + full_name(s->alias);
  // "INVALID" means that no such name was given. The conversion to std::string makes this compare
  // text, not pointers.
  if (std::string(s->string.cnf_name) != "INVALID") line += " cnf=" + std::string(s->string.cnf_name);
  for (const mdl_symbol* p = s->property; p != nullptr; p = p->property) {
    line += " with ";
    line += p->string.text[0] == '~' ? p->string.cnf_name : p->string.text;
    if (p->value != nullptr) {
      line += '=';
      line += p->value->string.text;
    }
  }
  if (s->def_location.line != 0) {
    line += " @";
    line += std::to_string(s->def_location.line);
  }
  return line + "\n";
}

}  // namespace

std::string dump_symbols() {
  std::string out = "variables:\n";
  std::set<const mdl_symbol*> listed;
  for (const mdl_symbol* s = mdl_first_variable_symbol; s != nullptr; s = s->next_variable) {
    out += "  " + symbol_line(s);
    listed.insert(s);
    // The list ends at the recorded last symbol, whatever its own next_variable holds.
    if (s == mdl_last_variable_symbol) break;
  }
  out += "symbols:\n";
  for (mdl_symbol* s = mdl_find_next_symbol(nullptr); s != nullptr; s = mdl_find_next_symbol(s)) {
    // Skips what the variables section has shown, then prototypes without a definition and entries
    // with neither definition nor type.
    if (listed.count(s) != 0) continue;
    if (s->flags.prototype && !s->flags.defined) continue;
    if (!s->flags.defined && s->db_type == 0) continue;
    out += "  " + symbol_line(s);
  }
  out += "library modules:\n";
  for (const mdl_symbol* m = mdl_first_lpm_symbol; m != nullptr; m = m->next_lpm) {
    out += "  ";
    out += m->string.cnf_name;
    out += " @";
    out += std::to_string(m->def_location.line);
    out += ':';
    for (const mdl_symbol* p = m->next_sub_symbol; p != nullptr; p = p->next_sub_symbol) {
      out += ' ';
      out += p->string.cnf_name;
    }
    for (const mdl_symbol* p = m->property; p != nullptr; p = p->property) {
      out += ' ';
      out += p->string.cnf_name;
      out += '=';
      out += p->value != nullptr ? p->value->string.text : "";
    }
    out += "\n";
  }
  out += "generated:\n" + dump_tree(mdl_function_tree, true);
  return out;
}

// The design name is the file's base name, so "dir/t.tdf" gives "t"; it is set before the pass
// starts.
int analyse(const std::string& path, const std::function<void()>& inspect, int mode) {
  char base[GE_BASE_SIZE] = "";
  ge_splitpath(path.c_str(), nullptr, nullptr, base, nullptr);
  ge_strncpy(mdl_design_name, base, sizeof mdl_design_name);
  int errors = 0;
  run_pass([&] {
    // Has to be set inside the body, because run_pass first sets MDL_MODE_COMPILE.
    mdl_semantic_mode = mode;
    mdl_parse_tdf(path.c_str());
    // Analysis needs a tree from a clean parse. inspect runs after it, also when errors were
    // reported, while symbols and trees still exist.
    if (mdl_number_of_errors_reported == 0) mdl_semantic_analysis();
    errors = mdl_number_of_errors_reported;
    if (inspect) inspect();
  });
  return errors;
}

}  // namespace mdl_test
