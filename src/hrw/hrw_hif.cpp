// Writer and reader of the hierarchy file.

#include "hrw/hrw_hif.h"

#include "acf/acf.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "genlib/ge_file.h"
#include "genlib/ge_libpath.h"
#include "genlib/ge_path.h"
#include "genlib/ge_ui.h"
#include "hrw/hrw_macro.h"

namespace {

constexpr const char* kKeywords[] = {"HIF001", "HIF002", "HIF003", "FILES", "TREE"};
constexpr int kMaxToken = 1023;

constexpr const char* kCopyright[] = {
    "Quellis design environment",
    "Copyright (C) the Quellis developers.",
    "All rights reserved.",
    "This file is written by the hierarchy database of Quellis",
    "and describes the hierarchy of one project.",
};

// The characters a bare word cannot hold: the separators " \t(),:;=[]{}",
// blanks and controls (below 33, NUL among them) and those above 126.
constexpr std::array<bool, 256> kNotInBareWord = [] {
  std::array<bool, 256> table{};
  for (int u = 0; u < 256; ++u) table[u] = u < 33 || u > 126;
  for (const char* s = " \t(),:;=[]{}"; *s != '\0'; ++s) table[static_cast<unsigned char>(*s)] = true;
  return table;
}();

// Quotes keep a text one token: separators, characters a bare word cannot
// hold (a carriage return, say), keywords, an empty text and a leading "--"
// (which would start a comment) need them.
bool needs_quotes(const std::string& text) {
  if (text.empty() || text.compare(0, 2, "--") == 0) return true;
  for (char c : text)
    if (kNotInBareWord[static_cast<unsigned char>(c)]) return true;
  for (const char* k : kKeywords)
    if (text == k) return true;
  return false;
}

std::string file_name_only(const hdb_file* file) {
  const std::string& path = file->full_path.empty() ? file->name : file->full_path;
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Implementations of file that the FILES section holds.
bool written_impl(const hdb_file* file, const hdb_impl* impl) {
  return impl->macro != nullptr && hdb_macro_first_source(impl->macro) == file;
}

void write_params(std::FILE* stream, const hdb_param* list, bool present_only) {
  bool first = true;
  for (const hdb_param* p = list; p != nullptr; p = p->next) {
    if (present_only && !p->has_value) continue;
    if (!first) std::fputc(',', stream);
    first = false;
    hdb_print_text(stream, p->name);
    hdb_print_value(stream, p);
  }
}

// Writes a number as "%d" would.
void write_number(std::FILE* stream, std::int32_t number) {
  char text[16];
  const auto end = std::to_chars(text, text + sizeof text, number).ptr;
  std::fwrite(text, 1, static_cast<std::size_t>(end - text), stream);
}

void write_impl(hdb_project* project, std::FILE* stream, const hdb_impl* impl) {
  std::fputs("\t\t", stream);
  hdb_print_text(stream, impl->macro->name);
  std::fputs(" [", stream);
  write_params(stream, impl->expected_params, false);
  std::fputs("] [", stream);
  bool first = true;
  for (const hdb_file_list* i = impl->includes; i != nullptr; i = i->next) {
    if (i->file == nullptr) {
      hdb_internal(4, "hdbprjct", __LINE__);
      continue;
    }
    if (!first) std::fputc(',', stream);
    first = false;
    hdb_print_text(stream, file_name_only(i->file));
  }
  std::fputs("]", stream);
  if (impl->parm_insts == nullptr) {
    std::fputs(";\n", stream);
    return;
  }
  std::fputs("\n\t\t{\n", stream);
  for (const hdb_parm_inst* p = impl->parm_insts; p != nullptr; p = p->next) {
    if (hdb_cnf_index_to_parm_inst(project, p->cnf_index) != p) continue;
    std::fputs("\t\t\t", stream);
    write_number(stream, p->cnf_index);
    std::fputs(" [", stream);
    write_params(stream, p->params, true);
    std::fputs("] [", stream);
    for (const hdb_port* port = p->ports; port != nullptr; port = port->next) {
      if (port != p->ports) std::fputc(',', stream);
      hdb_print_text(stream, port->name);
    }
    std::fputs("];\n", stream);
  }
  std::fputs("\t\t}\n", stream);
}

void write_tabs(std::FILE* stream, int depth) {
  for (int i = 0; i < depth; ++i) std::fputc('\t', stream);
}

void write_node_line(std::FILE* stream, const hdb_inode* node) {
  hdb_print_text(stream, node->macro_name);
  std::fputc(':', stream);
  if (node->parm_inst != nullptr) write_number(stream, node->parm_inst->cnf_index);
  std::fputs(":(", stream);
  write_number(stream, node->line);
  std::fputc(',', stream);
  write_number(stream, node->column);
  std::fputs("):(", stream);
  write_number(stream, node->node_number);
  if (!node->instance_name.empty()) {
    std::fputc(',', stream);
    hdb_print_text(stream, node->instance_name);
  }
  std::fputc(')', stream);
  hdb_file* source = hdb_macro_first_source(node->macro);
  if (source != nullptr) {
    std::fputs(": ", stream);
    hdb_print_text(stream, file_name_only(source));
  }
}

// The text as written bare: each double quote escaped; at most limit
// characters, an escape never split.
std::string bare_body(const std::string& text, size_t limit) {
  std::string out;
  for (char c : text) {
    if (out.size() + (c == '"' ? 2 : 1) > limit) break;
    if (c == '"') out += '\\';
    out += c;
  }
  return out;
}

// The text as written between quotes: each double quote escaped, and a
// backslash doubled where the reader would join it to what follows (before
// a backslash or a quote, and before the closing quote); at most limit
// characters, an escape never split.
std::string quoted_body(const std::string& text, size_t limit) {
  std::string out;
  bool single_backslash_last = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char next = i + 1 < text.size() ? text[i + 1] : '"';
    const bool escape = c == '"' || (c == '\\' && (next == '\\' || next == '"'));
    if (out.size() + (escape ? 2 : 1) > limit) break;
    if (escape) out += '\\';
    out += c;
    single_backslash_last = c == '\\' && !escape;
  }
  // A cut text may now end in a backslash that the closing quote follows.
  if (single_backslash_last) {
    if (out.size() < limit) out += '\\';
    else out.pop_back();
  }
  return out;
}

}  // namespace

// --- Writing ------------------------------------------------------------------------

void hdb_print_text(std::FILE* stream, const std::string& text) {
  if (needs_quotes(text))
    std::fprintf(stream, "\"%s\"", quoted_body(text, std::string::npos).c_str());
  else if (text.find('"') == std::string::npos)
    std::fputs(text.c_str(), stream);  // nothing to escape
  else
    std::fputs(bare_body(text, std::string::npos).c_str(), stream);
}

void hdb_print_value(std::FILE* stream, const hdb_param* param) {
  if (param == nullptr || !param->has_value || param->value.empty()) return;
  // The "=", the opening quote and the value make at most 1024 characters.
  std::string out(1, '=');
  if (needs_quotes(param->value)) {
    out += '"';
    out += quoted_body(param->value, 1024 - 2);
    out += '"';
  } else {
    out += bare_body(param->value, 1024 - 1);
  }
  std::fputs(out.c_str(), stream);
}

void hdb_write_project_file_section(hdb_project* project, std::FILE* stream) {
  std::fputs("FILES\n{\n", stream);
  // Each file record added goes first in the project's list, reading this
  // section too: written from the last record to the first, the files keep
  // the order in which they were added, and a file read back and written
  // again keeps its order.
  std::vector<hdb_file*> files;
  for (hdb_file* f = project->files; f != nullptr; f = f->next) files.push_back(f);
  for (auto at = files.rbegin(); at != files.rend(); ++at) {
    hdb_file* f = *at;
    bool any = false;
    for (hdb_impl* i = f->impls; i != nullptr && !any; i = i->next) any = written_impl(f, i);
    if (!any) continue;
    std::fputc('\t', stream);
    hdb_print_text(stream, file_name_only(f));
    std::fputs("\n\t{\n", stream);
    for (hdb_impl* i = f->impls; i != nullptr; i = i->next)
      if (written_impl(f, i)) write_impl(project, stream, i);
    std::fputs("\t}\n", stream);
  }
  std::fputs("}\n", stream);
}

void hdb_write_project_tree_section(hdb_project* project, std::FILE* stream) {
  std::fputs("TREE\n{\n", stream);
  hdb_inode* root = project->user_root;
  int depth = 1;
  for (hdb_inode* n = root; n != nullptr;) {
    write_tabs(stream, depth);
    write_node_line(stream, n);
    if (n->first_child != nullptr) {
      std::fputs("\n", stream);
      write_tabs(stream, depth);
      std::fputs("{\n", stream);
      n = n->first_child;
      ++depth;
      continue;
    }
    std::fputs(";\n", stream);
    while (n != root && n->next_sibling == nullptr) {
      n = n->parent;
      --depth;
      write_tabs(stream, depth);
      std::fputs("}\n", stream);
    }
    if (n == root) break;
    n = n->next_sibling;
  }
  std::fputs("}\n", stream);
}

void hdb_write_hif(hdb_project* project, std::FILE* stream) {
  std::fputs("HIF003\n--\n", stream);
  for (const char* line : kCopyright) std::fprintf(stream, "-- %s\n", line);
  std::fputs("--\n-- Warning: do not edit this file!\n--\n", stream);
  hdb_write_project_file_section(project, stream);
  hdb_write_project_tree_section(project, stream);
}

int hdb_write_project_hif_file(hdb_project* project) {
  if (project == nullptr || ge_is_untitled_name(project->name.c_str()) != 0) return 0;
  const std::string path = project->name + ".hif";
  const int error = ge_write_file_whole(path, "w", [project](std::FILE* stream) {
    hdb_write_hif(project, stream);
    return true;
  });
  const bool ok = error == 0;
  if (ge_first_write_failure(path, error)) hdb_write_failed(path.c_str(), error);
  // The assignments are written with the hierarchy, whether or not it could be.
  if (project->user_root != nullptr && project->user_root->first_ieditor != nullptr)
    acf_write_file(project->user_root->first_ieditor, ACF_FILE_ACF, "");
  return ok ? 1 : 0;
}

void hdb_yc_remove_escapes(std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size() && out.size() < 1024; ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '"') continue;
    out += text[i];
  }
  text = out;
}

// --- Reading ------------------------------------------------------------------------

namespace {

enum Token { kEnd, kError, kHif001, kHif002, kHif003, kFiles, kTree, kString, kPunct };

struct SyntaxError {};

// The scanner and parser of one file; one file is read at a time.
class HifReader {
 public:
  HifReader(hdb_project* project, std::FILE* stream) : project_(project) {
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, stream)) > 0;) text_in_.append(chunk, n);
  }
  int run();

 private:
  int get() { return at_ < text_in_.size() ? static_cast<unsigned char>(text_in_[at_++]) : EOF; }
  void unget(int c) {
    if (c != EOF) --at_;
  }
  // True when a double quote follows on the current line.
  bool quote_later_on_line() const {
    for (size_t i = at_; i < text_in_.size() && text_in_[i] != '\n'; ++i)
      if (text_in_[i] == '"') return true;
    return false;
  }
  Token scan();
  Token scan_word(int c);
  Token scan_quoted();
  Token keyword_or(Token t);
  void advance() { tok_ = scan(); }
  void expect_punct(char c);
  std::string take_string();
  int take_number();
  hdb_file* take_filename();
  hdb_param* param_group();
  hdb_port* port_group();
  hdb_file_list* incl_group();
  void files_section();
  void file_definition();
  hdb_impl* macro_definition();
  hdb_parm_inst* cnf_definition();
  hdb_inode* node_definition();
  void node_body(hdb_inode* node);

  hdb_project* project_;
  std::string text_in_;
  size_t at_ = 0;
  bool inside_ = false;
  int depth_ = 0;
  Token tok_ = kEnd;
  std::string text_;
};

bool word_char(int c) {
  return c >= 33 && c <= 126 && c != '"' && std::strchr("(),:;=[]{}", c) == nullptr;
}

Token HifReader::keyword_or(Token t) {
  if (text_ == "HIF001") return kHif001;
  if (text_ == "HIF002") return kHif002;
  if (text_ == "HIF003") return kHif003;
  if (text_ == "FILES") return inside_ = true, kFiles;
  if (text_ == "TREE") return inside_ = true, kTree;
  return t;
}

Token HifReader::scan_word(int c) {
  text_.clear();
  while (c != EOF && (word_char(c) || c == '"')) {
    if (c == '"') break;
    if (c == '\\') {
      const int n = get();
      if (n == '"') {
        text_ += '"';
        c = get();
        continue;
      }
      unget(n);
    }
    text_ += static_cast<char>(c);
    c = get();
  }
  unget(c);
  if (text_.size() > kMaxToken) return kError;
  return keyword_or(inside_ ? kString : kError);
}

Token HifReader::scan_quoted() {
  text_.clear();
  for (int c = get();; c = get()) {
    if (c == EOF || c == '\n') return kError;
    if (c == '"') break;
    if (c == '\\') {
      const int n = get();
      // A doubled backslash stands for one; an escaped quote belongs to the
      // string when a later quote closes it.
      if (n == '\\') {
        text_ += '\\';
        continue;
      }
      if (n == '"' && quote_later_on_line()) {
        text_ += '"';
        continue;
      }
      unget(n);
    }
    if (c != '\t' && c != '\r' && (c < 32 || c > 126)) return kError;
    text_ += static_cast<char>(c);
  }
  return text_.size() > kMaxToken ? kError : kString;
}

Token HifReader::scan() {
  for (;;) {
    int c = get();
    if (c == EOF) return kEnd;
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    if (c == '-') {
      const int n = get();
      if (n == '-') {
        // A comment; inside a section a word that starts with "--" and ends
        // exactly at the line's end is a word.
        std::string rest = "--";
        int d = get();
        while (d != EOF && d != '\n') {
          rest += static_cast<char>(d);
          d = get();
        }
        bool all_word = inside_;
        for (char r : rest) all_word = all_word && word_char(static_cast<unsigned char>(r));
        if (all_word) {
          text_ = rest;
          return rest.size() > kMaxToken ? kError : kString;
        }
        continue;
      }
      unget(n);
    }
    if (!inside_) {
      if (c >= 'A' && c <= 'Z') {
        Token t = scan_word(c);
        return t == kString ? kError : t;
      }
      return kError;
    }
    if (c == '"') return scan_quoted();
    if (std::strchr("=,:;[]()", c) != nullptr) {
      text_.assign(1, static_cast<char>(c));
      return kPunct;
    }
    if (c == '{') {
      ++depth_;
      text_.assign(1, '{');
      return kPunct;
    }
    if (c == '}') {
      if (--depth_ == 0) inside_ = false;
      text_.assign(1, '}');
      return kPunct;
    }
    if (word_char(c) || c == '\\') return scan_word(c);
    return kError;
  }
}

bool is_punct(Token t, const std::string& text, char c) { return t == kPunct && text.size() == 1 && text[0] == c; }

void HifReader::expect_punct(char c) {
  if (!is_punct(tok_, text_, c)) throw SyntaxError{};
  advance();
}

std::string HifReader::take_string() {
  if (tok_ != kString) throw SyntaxError{};
  std::string s = text_;
  advance();
  return s;
}

int HifReader::take_number() { return static_cast<int>(std::strtol(take_string().c_str(), nullptr, 10)); }

hdb_file* HifReader::take_filename() {
  std::string name = take_string();
  const size_t slash = name.rfind('/');
  if (slash != std::string::npos) name.erase(0, slash + 1);
  if (name.empty()) throw SyntaxError{};  // a directory names no file
  std::string key = name;
  struct stat st;
  if (stat((hdb_project_directory(project_) + name).c_str(), &st) != 0) {
    char found[GE_PATH_SIZE] = "";
    if (ge_search_config_paths(name.c_str(), found) == 0 && found[0] != '\0') key = found;
  }
  return hdb_project_get_file(project_, key.c_str());
}

// Lists are kept in file order so that a written and read file gives back
// the user's order.
template <typename T>
void append_to(T**& tail, T* item) {
  *tail = item;
  tail = &item->next;
}

hdb_param* HifReader::param_group() {
  expect_punct('[');
  hdb_param* list = nullptr;
  hdb_param** tail = &list;
  try {
    while (!is_punct(tok_, text_, ']')) {
      if (list != nullptr) expect_punct(',');
      auto* p = new hdb_param;
      append_to(tail, p);
      p->name = take_string();
      if (is_punct(tok_, text_, '=')) {
        advance();
        p->value = take_string();
        p->has_value = true;
      }
    }
    advance();
  } catch (const SyntaxError&) {
    hdb_param_free(list);
    throw;
  }
  return list;
}

hdb_port* HifReader::port_group() {
  expect_punct('[');
  hdb_port* list = nullptr;
  hdb_port** tail = &list;
  try {
    while (!is_punct(tok_, text_, ']')) {
      if (list != nullptr) expect_punct(',');
      auto* p = new hdb_port;
      append_to(tail, p);
      p->name = take_string();
    }
    advance();
  } catch (const SyntaxError&) {
    hdb_port_free(list);
    throw;
  }
  return list;
}

hdb_file_list* HifReader::incl_group() {
  expect_punct('[');
  hdb_file_list* list = nullptr;
  hdb_file_list** tail = &list;
  try {
    while (!is_punct(tok_, text_, ']')) {
      if (list != nullptr) expect_punct(',');
      auto* entry = new hdb_file_list;
      append_to(tail, entry);
      entry->file = take_filename();
    }
    advance();
  } catch (const SyntaxError&) {
    hdb_file_list_free(list);
    throw;
  }
  return list;
}

hdb_parm_inst* HifReader::cnf_definition() {
  const int number = take_number();
  hdb_param* params = param_group();
  hdb_port* ports = nullptr;
  try {
    ports = port_group();
    expect_punct(';');
  } catch (const SyntaxError&) {
    hdb_param_free(params);
    hdb_port_free(ports);
    throw;
  }
  hdb_parm_inst* instance = hdb_parm_inst_alloc_id(project_, number);
  instance->params = params;
  instance->ports = ports;
  return instance;
}

hdb_impl* HifReader::macro_definition() {
  const std::string name = take_string();
  auto* impl = hdb_impl_alloc();
  try {
    impl->expected_params = param_group();
    impl->includes = incl_group();
    hdb_macro* macro = hdb_project_find_macro(project_, name.c_str());
    impl->macro = macro != nullptr ? macro : hdb_macro_create(project_, name.c_str());
    if (is_punct(tok_, text_, ';')) {
      advance();
      return impl;
    }
    expect_punct('{');
    hdb_parm_inst** tail = &impl->parm_insts;
    while (!is_punct(tok_, text_, '}')) {
      hdb_parm_inst* p = cnf_definition();
      p->impl = impl;
      append_to(tail, p);
      hdb_parm_inst_changed(p);
    }
    advance();
  } catch (const SyntaxError&) {
    hdb_impl_free(impl);
    throw;
  }
  return impl;
}

void HifReader::file_definition() {
  hdb_file* file = take_filename();
  if (is_punct(tok_, text_, ';')) {
    advance();
    return;
  }
  expect_punct('{');
  hdb_impl* list = nullptr;
  hdb_impl** tail = &list;
  try {
    while (!is_punct(tok_, text_, '}')) append_to(tail, macro_definition());
    advance();
  } catch (const SyntaxError&) {
    while (list != nullptr) {
      hdb_impl* next = list->next;
      hdb_impl_free(list);
      list = next;
    }
    throw;
  }
  while (file->impls != nullptr) {
    hdb_impl* old = file->impls;
    file->impls = old->next;
    hdb_impl_free(old);
  }
  file->impls = list;
  for (hdb_impl* i = list; i != nullptr; i = i->next) {
    hdb_file* source = hdb_macro_first_source(i->macro);
    struct stat st;
    if (source == nullptr || stat(source->full_path.c_str(), &st) != 0) hdb_macro_set_source_file(i->macro, file);
  }
}

void HifReader::files_section() {
  if (tok_ != kFiles) throw SyntaxError{};
  advance();
  expect_punct('{');
  while (!is_punct(tok_, text_, '}')) file_definition();
  advance();
}

hdb_inode* HifReader::node_definition() {
  const std::string macro = take_string();
  expect_punct(':');
  std::string cnf;
  if (tok_ == kString) cnf = take_string();
  expect_punct(':');
  expect_punct('(');
  const int line = take_number();
  expect_punct(',');
  const int column = take_number();
  expect_punct(')');
  expect_punct(':');
  expect_punct('(');
  const int number = take_number();
  std::string instance;
  if (is_punct(tok_, text_, ',')) {
    advance();
    instance = take_string();
  }
  expect_punct(')');
  std::string source;
  if (is_punct(tok_, text_, ':')) {
    advance();
    source = take_string();
  }
  hdb_inode* node = hdb_inode_create(project_, macro.c_str());
  node->parm_inst = cnf.empty() ? nullptr : hdb_cnf_index_to_parm_inst(project_, std::atoi(cnf.c_str()));
  node->edit_state = HDB_STATE_PRESENT;
  node->saved = 1;
  node->line = line;
  node->column = column;
  node->node_number = number;
  node->instance_name = instance;
  if (!source.empty()) {
    hdb_file* file = hdb_project_find_file(project_, source.c_str());
    struct stat st;
    if (file != nullptr && stat(file->full_path.c_str(), &st) == 0 && hdb_inode_set_source_file(node, file, 0) != 0)
      hdb_macro_set_source_file(node->macro, file);
  }
  try {
    node_body(node);
  } catch (const SyntaxError&) {
    hdb_inode_free_tree(node);
    throw;
  }
  return node;
}

// The children of a node; they are linked in file order.
void HifReader::node_body(hdb_inode* node) {
  if (is_punct(tok_, text_, ';')) {
    advance();
    return;
  }
  expect_punct('{');
  hdb_inode** tail = &node->first_child;
  while (!is_punct(tok_, text_, '}')) {
    hdb_inode* child = node_definition();
    child->parent = node;
    *tail = child;
    tail = &child->next_sibling;
    hdb_inode_index_child(node, child);
  }
  advance();
}

int HifReader::run() {
  advance();
  if (tok_ == kHif001 || tok_ == kHif002) {
    project_->hif_rejected = true;
    project_->hif_outdated = true;
    return 1;
  }
  hdb_inode* root = nullptr;
  try {
    if (tok_ != kHif003) throw SyntaxError{};
    advance();
    files_section();
    if (tok_ != kTree) throw SyntaxError{};
    advance();
    expect_punct('{');
    root = node_definition();
    if (!is_punct(tok_, text_, '}')) {
      hdb_inode_free_tree(root);
      root = nullptr;
      throw SyntaxError{};
    }
    project_->user_root = root;
    advance();
    if (tok_ != kEnd) throw SyntaxError{};
  } catch (const SyntaxError&) {
    project_->hif_rejected = true;
    return 1;
  }
  return 0;
}

}  // namespace

int hdb_read_hif(hdb_project* project, std::FILE* stream) {
  if (project == nullptr || stream == nullptr) return 1;
  HifReader reader(project, stream);
  return reader.run();
}
