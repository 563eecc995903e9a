#include "mdl_testsupport.h"

#include <cstdio>
#include <utility>

#include "errhand/eh.h"
#include "genlib/ge_module.h"
#include "mw/mw_box.h"
#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_lexer.h"
#include "tdf2cnf/mdl_parse.h"

namespace mdl_test {

namespace {

constexpr UINT kCreateApp = 1043;      // the shell creates a tool window
constexpr UINT kQueryFileSave = 1065;  // may a file be read now?

Shell* current = nullptr;

std::string shown_text(const char* text) {
  std::vector<char> stripped(std::char_traits<char>::length(text) + 1);
  msg_strip_msg_names(stripped.data(), text);
  return stripped.data();
}

Location location_of(const msg_compact_location& l) {
  return {l.kind, l.node_path ? l.node_path : "", l.line, l.column, l.file ? l.file : ""};
}

LRESULT supervisor(HWND, UINT message, WPARAM, LPARAM) {
  if (message == kCreateApp) return 77;
  if (message == kQueryFileSave) {
    ++current->file_save_queries;
    return current->refuse_file_save ? 0 : 1;
  }
  return 0;
}

LRESULT window_sender(HWND, UINT message, WPARAM, LPARAM lparam) {
  if (message != MSGM_ADD && message != MSGM_ADD_NO_DUPLICATE) return 0;
  auto* record = reinterpret_cast<msg_error_msg*>(lparam);
  Message m{record->type, shown_text(record->text), {}};
  msg_location_node* node = record->locations;
  for (int i = 0; node != nullptr && i < record->location_count; ++i, node = node->next) {
    m.locations.push_back(location_of(node->location));
  }
  current->messages.push_back(std::move(m));
  msg_free_msg_list(&record);  // the window owns what it receives
  return 0;
}

int box_hook(HWND, LPCSTR text, LPCSTR, UINT) {
  current->messages.push_back({MSG_TYPE_INTERNAL, text ? text : "", {}});
  return IDOK;
}

}  // namespace

Shell::Shell() {
  current = this;
  MwSetMessageBoxHook(box_hook);
  ge_register_supervisor_callback(supervisor);
  msg_set_window_sender(window_sender);
  msg_mdi_frame_window = reinterpret_cast<HWND>(1);
  msg_mdi_client_window = reinterpret_cast<HWND>(2);
  msg_in_internal_error = 0;
  msg_read_settings();
  msg_suppress_internal = 1;
  msg_suppress_debug = 0;
  mdl_qls_init(reinterpret_cast<HWND>(1), reinterpret_cast<HWND>(2), nullptr);
  msg_init(nullptr, 47, "Compiler", &handle_);
  eh_set_module_id_for_errors(handle_);
}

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

std::vector<std::string> Shell::texts(msg_type type) const {
  std::vector<std::string> out;
  for (const Message& m : messages) {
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
  if (const char* text = mdl_string_of_token(code)) return text;
  return "#" + std::to_string(code);
}

// Runs one compile pass's set-up around body; a fatal message ends it.
template <class Body>
void run_pass(Body&& body) {
  mdl_number_of_errors_reported = 0;
  mdl_semantic_mode = MDL_MODE_COMPILE;
  mdl_supress_clk = 0;
  try {
    mdl_init();
    body();
  } catch (const mdl_catch_jump&) {
  }
  mdl_clean_up();
}

}  // namespace

std::string dump_tokens(const std::string& path) {
  std::string out;
  run_pass([&] {
    if (!mdl_init_yylex_is_ok(path.c_str())) {
      out = "cannot open\n";
      return;
    }
    for (int code = mdl_yylex(); code != MDL_END_OF_INPUT; code = mdl_yylex()) {
      const mdl_location at = mdl_yylval.location;
      out += std::to_string(at.line) + ":" + std::to_string(at.column);
      if (at.file_id != 1) out += "@" + std::to_string(at.file_id);
      out += " " + token_name(code);
      if (code == IDENTIFIER_TOK || code == NUMBER_TOK || code == BASED_NUMBER_TOK || code == STRING_TOK) {
        out += " " + std::string(mdl_token_buffer);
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

std::string node_line(const mdl_tree* t) {
  const char* type = mdl_string_of_type(t->type);
  std::string line = type != nullptr ? type : "?";
  if (const mdl_symbol* entry = mdl_info(t)) line += " '" + std::string(entry->string.text) + "'";
  if (t->instance_name != nullptr) line += " inst='" + std::string(t->instance_name->string.text) + "'";
  if (t->location.line != 0) {
    line += " " + std::to_string(t->location.line) + ":" + std::to_string(t->location.column);
    if (t->location.file_id != 1) line += "@" + std::to_string(t->location.file_id);
  }
  if (t->flags.parenthesized) line += " (paren)";
  if (t->flags.chained_operand) line += " (chained)";
  return line;
}

}  // namespace

std::string dump_tree(const mdl_tree* tree) {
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
        std::string(static_cast<std::size_t>(item.depth) * 2, ' ') + item.side + node_line(item.node) + "\n";
    if (item.node->right != nullptr) pending.push_back({item.node->right, item.depth + 1, "R "});
    if (item.node->left != nullptr) pending.push_back({item.node->left, item.depth + 1, "L "});
  }
  return out;
}

std::string parse_and_dump(const std::string& path, int* errors) {
  std::string out;
  run_pass([&] {
    mdl_parse_tdf(path.c_str());
    out = dump_tree(mdl_parse_tree);
  });
  if (errors != nullptr) *errors = mdl_number_of_errors_reported;
  return out;
}

}  // namespace mdl_test
