// The FIN file: the DESIGN section and the top-level OPTIONS of a text
// design, written again in the syntax of the DESIGN section for the
// converter of old-release projects.  Every item is written on the line its
// source token had in the design file (the writer never goes back up), so
// that the converter's messages point at the design's lines.  The file is
// written under a temporary name and put in place only when complete.

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <strings.h>

#include "genlib/ge_crc.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_string.h"
#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_const.h"
#include "tdf2cnf/mdl_phases.h"
#include "tdf2cnf/mdl_sem.h"
#include "tdf2cnf/mdl_tree.h"
#include "mw/mw_file.h"

// Walks the parse tree and writes its options, devices, cliques and connected pins as text to one
// shared stream. mdl_generate_fin_file opens a temporary file, runs mdl_write_fin_assignments, and
// then installs or discards the result. The mdl_process_ functions descend from the design through
// its sections to resources and option lists, printing through put and put_at. They share
// mdl_fin_fp and the line counter, so they need an open stream and depend on being called in
// source order.
std::FILE* mdl_fin_fp = nullptr;
char mdl_dsn_file_path[1025] = "";
// Line, counted from 1, on which the next text will land. It stays right only while newlines are
// written through mdl_go_to_fin_line.
int mdl_current_fin_line = 1;
int mdl_fin_file_was_written = 0;
// A count above zero keeps the new file from being installed, even when the writing itself
// succeeded.
int mdl_num_fin_errors = 0;

namespace {

constexpr msg_id kCannotWrite = 0x460D000B;  // F, a path
constexpr msg_id kBadLocation = 0x451F0074;

// Empty when there is no temporary file to remove, which is what mdl_clean_up_fin tests.
std::string fin_temp_path;

// The views may point into temporary strings returned by text_of, which live until the end of the
// calling statement, so the pieces are written at once and never stored.
void put(std::initializer_list<std::string_view> pieces) {
  for (std::string_view piece : pieces) std::fwrite(piece.data(), 1, piece.size(), mdl_fin_fp);
}

// Writes an item anchored at a node's line.
void put_at(const mdl_tree* anchor, std::initializer_list<std::string_view> pieces) {
  // Without an anchor the text just continues on the current line. Because several items can share
  // a line, most pieces begin with a space.
  if (anchor != nullptr) mdl_go_to_fin_line(anchor->location.line);
  put(pieces);
}

std::string text_of(const mdl_tree* node) { return node != nullptr ? mdl_text_of(node) : ""; }

// The options of a list to be written, in order (BIT0 is left out).
std::vector<mdl_tree*> written_options(mdl_tree* list) {
  std::vector<mdl_tree*> options;
  for (mdl_tree* node = list; node != nullptr; node = node->right) {
    mdl_yield_step();
    mdl_tree* option = node->left;
    if (node->type != OPTION_LIST_OP || option == nullptr || option->type != OPTION_OP) {
      mdl_unexpected_node(node);
      continue;
    }
    // Filtering before anything is printed lets the caller place the opening parenthesis, commas
    // and terminator by index alone.
    if (strcasecmp(text_of(option->left).c_str(), "BIT0") != 0) options.push_back(option);
  }
  return options;
}

const char* kind_text(const mdl_tree* kind) {
  switch (kind != nullptr ? int{kind->type} : NULL_OP) {
    case INPUT_OP: return "INPUT";
    case OUTPUT_OP: return "OUTPUT";
    case BIDIR_OP: return "BIDIR";
    case BURIED_OP: return "BURIED";
    case MACRO_OP: return "MACRO";
    default:
      mdl_unexpected_node(kind);
      return "";
  }
}

// Items of a DEVICE, CLIQUE or CONNECTED_PINS section, then its END.
void section_items(mdl_tree* list) {
  mdl_process_device_list_op(list);
  put({" END;"});
}

}  // namespace

// Returns source_path on every path, so the result says nothing about success; failures show only
// in messages and in mdl_num_fin_errors.
const char* mdl_generate_fin_file(const char* source_path) {
  if (mdl_parse_tree == nullptr) {
    mdl_internal_error();
    return source_path;
  }
  ge_strncpy(mdl_dsn_file_path, source_path, sizeof mdl_dsn_file_path);
  ge_add_ext(mdl_dsn_file_path, ge_get_file_ext(GE_FT_FIN));
  // Has to run before fin_temp_path gets its new value, since it closes and deletes whatever an
  // interrupted earlier run left under the old name.
  mdl_clean_up_fin();
  fin_temp_path = std::string(mdl_dsn_file_path) + ".tmp";
  mdl_fin_fp = std::fopen(fin_temp_path.c_str(), "w");
  mdl_reset_fin_line();
  mdl_fin_file_was_written = 0;
  mdl_num_fin_errors = 0;
  bool failed = mdl_fin_fp == nullptr;
  if (!failed) {
    mdl_write_fin_assignments();
    failed = std::ferror(mdl_fin_fp) != 0;
    // Closing flushes buffered text and can fail by itself. The call stands left of the || so that
    // it runs even after a stream error, and it precedes mw_put_file so that the complete text is
    // on disk.
    failed = std::fclose(mdl_fin_fp) != 0 || failed;
    mdl_fin_fp = nullptr;
  }
  if (mdl_num_fin_errors != 0) {
    // A stale file goes; a device or FIFO of that name is no file to remove.
    if (mw_write_target_of(mdl_dsn_file_path) == mw_write_target::replace) std::remove(mdl_dsn_file_path);
  } else if (!failed) {
    failed = mw_put_file(fin_temp_path.c_str(), mdl_dsn_file_path) != 0;
  }
  std::remove(fin_temp_path.c_str());
  fin_temp_path.clear();
  if (failed) mdl_msg(kCannotWrite, mdl_dsn_file_path);
  return source_path;
}

// Resets both the pointer and the name, so a second call does nothing.
void mdl_clean_up_fin() {
  if (mdl_fin_fp != nullptr) std::fclose(mdl_fin_fp);
  mdl_fin_fp = nullptr;
  if (!fin_temp_path.empty()) std::remove(fin_temp_path.c_str());
  fin_temp_path.clear();
}

void mdl_reset_fin_line() { mdl_current_fin_line = 1; }

void mdl_go_to_fin_line(int line) {
  for (; mdl_current_fin_line < line; ++mdl_current_fin_line) std::fputc('\n', mdl_fin_fp);
}

mdl_tree* mdl_find_first_arch_def_op() {
  for (mdl_tree* list = mdl_parse_tree; list != nullptr && list->type != NULL_OP; list = list->right) {
    if (list->left != nullptr && list->left->type == ARCH_DEF_OP) return list->left;
  }
  return nullptr;
}

// Options found ahead of the design are written first, then the design itself. Only the first
// design is used, and options that follow it at the top level are not written.
void mdl_write_fin_assignments() {
  mdl_tree* design = mdl_find_first_arch_def_op();
  for (mdl_tree* list = mdl_parse_tree; list != nullptr && list->type != NULL_OP; list = list->right) {
    mdl_yield_step();
    if (list->left == design) break;
    if (list->left != nullptr && list->left->type == OPTION_LIST_OP) {
      mdl_process_option_list_op(list->left, true, "OPTIONS ", ";");
    }
  }
  // A design with an empty body is not written, which leaves mdl_fin_file_was_written at 0 and
  // brings in the dummy text.
  if (design != nullptr && design->right != nullptr) mdl_process_arch_def_op(design);
  if (!mdl_fin_file_was_written) mdl_write_dummy_fin_file();
}

void mdl_process_arch_def_op(mdl_tree* node) {
  put_at(node->left, {" DESIGN IS \"", text_of(node->left), "\" BEGIN"});
  mdl_fin_file_was_written = 1;
  mdl_process_arch_list_op(node->right);
  mdl_write_fin_footer();
}

void mdl_process_arch_list_op(mdl_tree* list) {
  for (mdl_tree* node = list; node != nullptr; node = node->right) {
    mdl_yield_step();
    mdl_tree* item = node->left;
    switch (item != nullptr ? int{item->type} : NULL_OP) {
      case OPTION_LIST_OP:
        mdl_process_option_list_op(item, true, "OPTIONS ", ";");
        break;
      case DEVICE_DEF_OP:
        mdl_process_device_def_op(item);
        break;
      case CLIQUE_DEF_OP:
        mdl_process_clique_def_op(item);
        break;
      case CONNECTED_PINS_DEF_OP:
        mdl_process_c_pins_def_op(item);
        break;
      default:
        mdl_unexpected_node(item != nullptr ? item : node);
        break;
    }
  }
}

void mdl_process_device_def_op(mdl_tree* node) {
  mdl_tree* header = node->left;
  if (header == nullptr || header->type != DEVICE_HEADER_OP) {
    mdl_unexpected_node(node);
    return;
  }
  // A named device gives DEVICE "name" IS "part" BEGIN, whose two halves may fall on different
  // lines because each is anchored at its own token.
  if (header->left != nullptr) {
    put_at(header->left, {" DEVICE \"", text_of(header->left), "\" IS"});
    put_at(header->right, {" \"", text_of(header->right), "\" BEGIN"});
  } else {
    put_at(header->right, {" DEVICE IS \"", text_of(header->right), "\" BEGIN"});
  }
  section_items(node->right);
}

void mdl_process_clique_def_op(mdl_tree* node) {
  put_at(node->left, {" CLIQUE ", text_of(node->left), " BEGIN"});
  section_items(node->right);
}

void mdl_process_c_pins_def_op(mdl_tree* node) {
  put_at(node, {" CONNECTED_PINS BEGIN"});
  section_items(node->right);
}

void mdl_process_device_list_op(mdl_tree* list) {
  for (mdl_tree* node = list; node != nullptr; node = node->right) {
    mdl_yield_step();
    mdl_tree* item = node->left;
    if (item != nullptr && item->type == OPTION_LIST_OP) {
      mdl_process_option_list_op(item, true, "OPTIONS ", ";");
    } else if (item != nullptr && item->type == RESOURCE_OP) {
      mdl_process_resource_op(item);
    } else {
      mdl_unexpected_node(item != nullptr ? item : node);
    }
  }
}

// The left side lists the assignments and the right side holds the kind and options they share, so
// two names with kind INPUT yield two full statements, such as a @ 5 : INPUT; and b : INPUT; when
// only the first has a location.
void mdl_process_resource_op(mdl_tree* node) {
  mdl_tree* port = node->right;
  if (port == nullptr || port->type != PORT_OP) {
    mdl_unexpected_node(node);
    return;
  }
  const char* kind = kind_text(port->left);
  for (mdl_tree* list = node->left; list != nullptr; list = list->right) {
    mdl_yield_step();
    mdl_tree* resource = list->left;
    if (resource == nullptr || resource->type != RESOURCE_ASSIGN_OP) {
      mdl_unexpected_node(resource != nullptr ? resource : list);
      continue;
    }
    put_at(resource->left, {" ", text_of(resource->left)});
    if (mdl_tree* at = resource->right; at != nullptr) {
      put_at(at, {" @ ", text_of(at)});
      // The bad location is still printed and the walk goes on, so that further ones are reported
      // too; the count then makes mdl_generate_fin_file drop the file.
      if (!mdl_resource_name_is_ok(text_of(at).c_str())) {
        mdl_locate_msg(at->location, kBadLocation, text_of(at).c_str());
        ++mdl_num_fin_errors;
      }
    }
    put({" : ", kind});
    if (port->right != nullptr) {
      mdl_process_option_list_op(port->right, false, " (", ");");
    } else {
      put({";"});
    }
  }
}

// In statement form, options A and B become OPTIONS A = 1; OPTIONS B = 2; with prefix and
// terminator repeated. Otherwise they form one list, (A = 1, B = 2); with the prefix on the first
// and the terminator on the last.
void mdl_process_option_list_op(mdl_tree* list, bool statement_form, const char* prefix, const char* terminator) {
  const std::vector<mdl_tree*> options = written_options(list);
  // The resource statement still needs its semicolon when BIT0 was the sole option and the list
  // came out empty.
  if (!statement_form && options.empty()) put({";"});
  for (std::size_t k = 0; k < options.size(); ++k) {
    const mdl_tree* option = options[k];
    const char* lead = statement_form || k == 0 ? prefix : "";
    put_at(option->left, {" ", lead, text_of(option->left), " ="});
    const bool last = statement_form || k + 1 == options.size();
    put_at(option->right, {" ", text_of(option->right), last ? terminator : ","});
  }
}

void mdl_write_fin_footer() { put({" END;"}); }

// Its newlines bypass mdl_current_fin_line, so nothing anchored to a source line may be written
// after it.
void mdl_write_dummy_fin_file() {
  put({"DESIGN IS \"\"\nBEGIN\n    DEVICE IS \"\"\n    BEGIN\n        % .TDF has no DEVICE section. %\n    END;\nEND;\n"});
}
