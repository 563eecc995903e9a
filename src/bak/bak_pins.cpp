// The pin-file parser: a pin file (the .fin the text design compiler writes
// from a DESIGN section, or an old-format .fit) is parsed with the grammar
// table bakparse.ptf into the parser's list of marked nodes, and the list is
// built into a pin table: the design-level options and, in source order, the
// DEVICE, CLIQUE and CONNECTED_PINS blocks with their options and pins.

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <string>

#include "bak/bak_internal.h"
#include "bakparse_nodes.h"
#include "genlib/ge_alloc.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "pargen/pg_parser.h"

namespace {

using namespace bakparse_grammar;

// The parser environment with the parse's outcome; the callbacks reach the
// outcome through the environment they are given.
struct bak_parse_env {
  pg_env env;
  bool failed;
};
// The callbacks receive only a pg_env pointer, and outcome() casts it back to the enclosing
// record. That works only while env is the first member.
static_assert(offsetof(bak_parse_env, env) == 0);

// The pool behind pp_alloc and pp_free. Parser memory stays out of the bak_ctx counters, which
// only bak_alloc and bak_free change.
ge_module_handle bak_pool = nullptr;

bak_parse_env* outcome(pg_env* env) { return reinterpret_cast<bak_parse_env*>(env); }

void* pp_alloc(pg_env*, std::size_t size) { return ge_module_alloc(&bak_pool, size); }
void pp_free(pg_env*, void* block) { ge_module_free_alloc_ptr(&bak_pool, &block); }
// This and the next two callbacks report nothing; they set the flag that parse_file tests once
// pg_fparse has returned. A syntax error therefore shows up only as a result of 0 from
// bak_parse_pins.
void pp_fatal(pg_env* env, const char*, ...) { outcome(env)->failed = true; }
void pp_grammar_error(pg_env* env, const char*) { outcome(env)->failed = true; }
void pp_syntax_error(pg_env* env, int, const char*, const char*) { outcome(env)->failed = true; }
void pp_internal_error(pg_env* env, const char* text) {
  bak_internal_error(kBakParserInternal, text != nullptr ? text : "");
  outcome(env)->failed = true;
}

void bak_pp_init_pg_routines(bak_parse_env* parse) {
  pg_init(&parse->env);
  parse->failed = false;
  pg_set_alloc(&parse->env, pp_alloc);
  pg_set_free(&parse->env, pp_free);
  pg_set_parser_fatal_error(&parse->env, pp_fatal);
  pg_set_parser_internal_error(&parse->env, pp_internal_error);
  pg_set_parser_grammar_error(&parse->env, pp_grammar_error);
  pg_set_parser_syntax_error(&parse->env, pp_syntax_error);
}

// Null becomes an empty string. size leaves out the terminator: a text cut to BAK_NAME_SIZE, 1024
// characters, still fits the 1025-byte arrays of bak_option.
std::string cut(const char* text, std::size_t size) {
  std::string s = text != nullptr ? text : "";
  if (s.size() > size) s.resize(size);
  return s;
}

// Where option items go: 0 before the design, 1 in the design before any
// block (every block gets a copy), 2 in a block, 3 in a pin statement.
enum pin_level : int { LEVEL_START = 0, LEVEL_DESIGN = 1, LEVEL_BLOCK = 2, LEVEL_PIN = 3 };

// Builds the pin table from the parser's events (bak_pp_make_pin_structure).
class pin_builder {
 public:
  explicit pin_builder(bak_pin_table* table) : table_(table) {}
  ~pin_builder() { bak_free_options(&pending_); }
  pin_builder(const pin_builder&) = delete;
  pin_builder& operator=(const pin_builder&) = delete;

  bool event(int symbol, const char* text) {
    switch (symbol) {
      case SYM_DESIGN_HEAD:
        level_ = LEVEL_DESIGN;
        // A design head that comes after a block is refused, which makes build_table give up the
        // whole table.
        return table_->blocks.empty();
      // The design name is only a preset: a SYM_CHIP_NAME before SYM_DEVICE_HEADER replaces it,
      // and the header then stores whichever name is noted.
      case SYM_DEVICE_START: return start_block(BAK_BLOCK_DEVICE, design_name());
      case SYM_CLIQUE_START: return start_block(BAK_BLOCK_CLIQUE, "");
      case SYM_CPINS_START: return start_block(BAK_BLOCK_CONNECTED_PINS, "");
      case SYM_CHIP_NAME:
        noted_chip_ = cut(text, BAK_NAME_SIZE);
        return true;
      case SYM_DEVICE_HEADER: return with_block([&](bak_block& b) { b.name = noted_chip_; });
      case SYM_PART_NAME: return with_block([&](bak_block& b) { b.part = cut(text, BAK_PART_SIZE); });
      case SYM_CLIQUE_NAME: return with_block([&](bak_block& b) { b.name = cut(text, BAK_NAME_SIZE); });
      case SYM_PIN_NAME: return start_pin(text);
      case SYM_RES_CELL: return set_resource(BAK_RES_CELL, text);
      case SYM_RES_PIN: return set_resource(BAK_RES_PIN, text);
      case SYM_RES_OTHER: return set_resource(BAK_RES_OTHER, text);
      // The port type is what puts the pin into the block, so its name and resource must have
      // arrived before; the options follow afterwards.
      case SYM_PORT_INPUT: return complete_pin(BAK_PORT_INPUT);
      case SYM_PORT_OUTPUT: return complete_pin(BAK_PORT_OUTPUT);
      case SYM_PORT_BIDIR: return complete_pin(BAK_PORT_BIDIR);
      case SYM_PORT_BURIED: return complete_pin(BAK_PORT_BURIED);
      case SYM_PORT_MACRO: return complete_pin(BAK_PORT_MACRO);
      case SYM_PORT_MACHINE:
        // A state-machine port has no pin entry: the pin is dropped with its options.
        pin_dropped_ = true;
        return true;
      case SYM_PIN_END:
        // Options after the end of a pin belong to the block again, until the next pin name.
        if (level_ == LEVEL_PIN) level_ = LEVEL_BLOCK;
        pin_dropped_ = false;
        return true;
      case SYM_OPTION_NAME:
        // Name and value come as separate events; the name waits here until SYM_OPTION_VALUE
        // stores the pair.
        noted_option_ = cut(text, BAK_NAME_SIZE);
        return true;
      case SYM_OPTION_VALUE: return add_option(text);
      default: return false;
    }
  }

 private:
  bak_pin_table* table_;
  int level_ = LEVEL_START;
  std::string noted_chip_;
  std::string noted_option_;
  // The options of LEVEL_DESIGN. They are copied and not moved into each block that starts, so the
  // builder keeps this list and frees it in its destructor.
  bak_option* pending_ = nullptr;
  bak_pin pin_;
  bool pin_dropped_ = false;

  static std::string design_name() {
    const char* name = ge_get_design_name();
    return cut(name, BAK_NAME_SIZE);
  }

  template <class Change>
  bool with_block(Change change) {
    if (table_->blocks.empty()) return false;
    change(table_->blocks.back());
    return true;
  }

  // A copy of a list keeps its order.
  static bool copy_options(const bak_option* from, bak_option** to) {
    if (from == nullptr) return true;
    // Recursing first pushes the oldest item first, because bak_push_option inserts in front. For
    // a list C, B, A the pushes run A, B, C and the copy reads C, B, A again.
    if (!copy_options(from->next, to)) return false;
    return bak_push_option(to, from->name, from->value);
  }

  bool start_block(int kind, const std::string& chip) {
    bak_block block;
    block.kind = kind;
    table_->blocks.push_back(std::move(block));
    noted_chip_ = chip;
    level_ = LEVEL_BLOCK;
    // The copies go into the block already stored in the table. If memory runs out halfway, the
    // items copied so far are reachable from the table and bak_parse_cleanup frees them.
    return copy_options(pending_, &table_->blocks.back().options);
  }

  bool start_pin(const char* name) {
    if (table_->blocks.empty()) return false;
    level_ = LEVEL_PIN;
    // A fresh pin keeps the resource of the previous one from carrying over to a pin that names
    // none.
    pin_ = bak_pin{};
    pin_.name = cut(name, BAK_NAME_SIZE);
    pin_dropped_ = false;
    return true;
  }

  bool set_resource(int kind, const char* text) {
    pin_.resource_kind = kind;
    pin_.resource = cut(text, BAK_RESOURCE_SIZE);
    return true;
  }

  bool complete_pin(int port_type) {
    if (table_->blocks.empty()) return false;
    pin_.port_type = port_type;
    // Stored before its options arrive: add_option appends to this stored copy, and pin_.options
    // stays null, so no two pins share a list.
    table_->blocks.back().pins.push_back(pin_);
    return true;
  }

  bool add_option(const char* value) {
    bak_option** list = nullptr;
    switch (level_) {
      case LEVEL_START: list = &table_->design_options; break;
      case LEVEL_DESIGN: list = &pending_; break;
      case LEVEL_BLOCK:
        if (table_->blocks.empty()) return false;
        list = &table_->blocks.back().options;
        break;
      default:
        // A dropped pin was not stored, so pins.back() would be the pin before it. Its options are
        // accepted and discarded here, or they would land on that earlier pin.
        if (pin_dropped_) return true;
        if (table_->blocks.empty() || table_->blocks.back().pins.empty()) return false;
        list = &table_->blocks.back().pins.back().options;
        break;
    }
    return bak_push_option(list, noted_option_.c_str(), cut(value, BAK_NAME_SIZE).c_str());
  }
};

bool build_table(const pg_tree* events, bak_pin_table* table) {
  pin_builder builder(table);
  for (const pg_tree* e = events; e != nullptr; e = e->next)
    if (!builder.event(e->symbol, e->text)) return false;
  return true;
}

// Parses an open file with the started grammar table into a new table.
bak_pin_table* parse_file(bak_parse_env* parse, std::FILE* file) {
  int line = 1;
  pg_tree* events = pg_fparse(&parse->env, file, START_pin_file, &line);
  bak_pin_table* table = nullptr;
  // With failed set, the events are not looked at and the result stays null.
  if (!parse->failed) {
    table = new bak_pin_table;
    if (!build_table(events, table)) {
      // A half-built table may already own options, so it is released through the cleanup and not
      // by a plain delete.
      bak_parse_cleanup(table);
      table = nullptr;
    }
  }
  // Freed only after the build, which reads the event texts; the table holds its own copies. This
  // runs for failed parses too.
  pg_free_tree(&parse->env, events);
  return table;
}

}  // namespace

bool bak_push_option(bak_option** list, const char* name, const char* value) {
  auto* item = static_cast<bak_option*>(bak_alloc(sizeof(bak_option)));
  // Nothing has been linked yet, so the list is unchanged when memory runs out.
  if (item == nullptr) return false;
  ge_strncpy(item->name, name, sizeof item->name);
  ge_strncpy(item->value, value, sizeof item->value);
  item->next = *list;
  *list = item;
  return true;
}

void bak_free_options(bak_option** list) {
  while (*list != nullptr) {
    // The link has to be saved first, because bak_free releases the item that holds it.
    bak_option* next = (*list)->next;
    bak_free(list);
    *list = next;
  }
}

int bak_parse_pins(bak_pin_table** table, const char* path) {
  *table = nullptr;
  bak_parse_env parse{};
  // The callbacks must be in place before pg_start and pg_fparse, which work through this
  // environment. The pin file is opened before the grammar, so an unreadable pin file is reported
  // first.
  bak_pp_init_pg_routines(&parse);
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) {
    bak_message(kBakSysCantOpen, path);
    return 0;
  }
  const char* ext = ge_get_file_ext(BAK_FT_PTF);
  char grammar[GE_PATH_SIZE + 1] = "";
  ge_get_exe_path(grammar, "bakparse", ext);
  if (pg_start(&parse.env, grammar) == 0) {
    std::fclose(file);
    bak_internal_error(kBakNoGrammar, grammar, ext != nullptr ? ext : "");
    // The environment was already initialised, so it is finished on this path as well, and the pin
    // file is closed.
    pg_finish(&parse.env);
    return 0;
  }
  *table = parse_file(&parse, file);
  std::fclose(file);
  pg_finish(&parse.env);
  return *table != nullptr ? 1 : 0;
}

void bak_parse_cleanup(bak_pin_table* table) {
  if (table == nullptr) return;
  for (bak_block& block : table->blocks) {
    // The option lists are raw pointers that the vectors' destructors would not release, so they
    // are freed before the delete.
    for (bak_pin& pin : block.pins) bak_free_options(&pin.options);
    bak_free_options(&block.options);
  }
  bak_free_options(&table->design_options);
  delete table;
}
