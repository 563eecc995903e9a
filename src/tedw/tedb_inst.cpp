// The document store: one ted_doc per open file, shared by its windows.
// Lines live in a chain of line blocks of up to 14999 lines; a line is found
// by walking the blocks (never the lines) and indexing its slot, inserting
// moves the later slots of one block, and a full block is halved.  Beside
// the lines each table keeps the caret, selection and colour bookkeeping,
// so that an undo, which exchanges whole tables, brings them back too.

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "tedw/ted_internal.h"
#include "tedw/teds.h"

#define TED_UNIT "tedbinst"

ted_doc* ted_db_inst_table = nullptr;
ted_uselist ted_db_uselist = {0, 0, 0, 1};
std::uint32_t ted_max_lineblock_size = 15000;

namespace {

constexpr std::uint32_t kDocGrowth = 10;
constexpr int kMaxState = 3;

ted_doc scratch_doc;

// The undo table of a new document: nothing but the modes and the caret.
void initial_table(ted_line_table& t) {
  t = ted_line_table{};
  t.select_mode = 1;
  t.anchor_point = {1, 1};
  t.prev_anchor_point = {1, 1};
}

// The text of a new document: its colour states stale from line 1 to 1.
void initial_info_table(ted_line_table& t) {
  initial_table(t);
  t.color_state_region_start = 1;
  t.color_state_region_end = 1;
}

// Grows the document table by ten records; false when it cannot grow.
bool grow_documents() {
  const std::uint32_t count = ted_u_mem_get_count(TED_MEM_TABLE_DOC);
  if (count + kDocGrowth > 0x10000) return false;
  void* table = ted_u_mem_alloc(TED_MEM_TABLE_DOC, kDocGrowth);
  if (table == nullptr) return false;
  ted_db_inst_table = static_cast<ted_doc*>(table);
  return true;
}

// Takes a document number from the free chain or a grown table; 0 when none.
ted_doc_id take_number() {
  if (ted_db_uselist.first_free != 0) {
    const auto id = static_cast<ted_doc_id>(ted_db_uselist.first_free);
    ted_db_uselist.first_free = ted_db_inst_table[id].next_instance;
    return id;
  }
  if (!grow_documents()) return 0;
  const std::uint32_t count = ted_u_mem_get_count(TED_MEM_TABLE_DOC);
  const std::uint32_t id = ted_db_uselist.allocated;
  // The numbers after it up to the table's end become free.
  for (std::uint32_t k = id + 1; k < count; ++k)
    ted_db_inst_table[k].next_instance = static_cast<std::uint16_t>(k + 1 < count ? k + 1 : 0);
  ted_db_uselist.first_free = id + 1 < count ? id + 1 : 0;
  ted_db_uselist.allocated = count;
  return static_cast<ted_doc_id>(id);
}

void link_live(ted_doc_id id) {
  ted_db_inst_table[id].next_instance = 0;
  if (ted_db_uselist.first == 0)
    ted_db_uselist.first = id;
  else
    ted_db_inst_table[ted_db_uselist.last].next_instance = id;
  ted_db_uselist.last = id;
}

bool unlink_live(ted_doc_id id) {
  ted_doc& d = ted_db_inst_table[id];
  if (ted_db_uselist.first == id) {
    ted_db_uselist.first = d.next_instance;
    if (ted_db_uselist.last == id) ted_db_uselist.last = 0;
    return true;
  }
  for (std::uint32_t p = ted_db_uselist.first; p != 0; p = ted_db_inst_table[p].next_instance) {
    if (ted_db_inst_table[p].next_instance != id) continue;
    ted_db_inst_table[p].next_instance = d.next_instance;
    if (ted_db_uselist.last == id) ted_db_uselist.last = p;
    return true;
  }
  return false;
}

// The block array of a new info table: entry 0 never a block, entries 1 to
// 9 chained free.
bool make_info_blocks(ted_doc& d) {
  d.info.blocks = ted_b_alloc_table(TED_BLOCK_ENTRY_STEP);
  if (d.info.blocks == nullptr) return false;
  ted_b_clear_table(d.info.blocks, TED_BLOCK_ENTRY_STEP);
  for (std::uint32_t e = 1; e < TED_BLOCK_ENTRY_STEP; ++e)
    d.info.blocks[e].next = static_cast<std::uint16_t>(e + 1 < TED_BLOCK_ENTRY_STEP ? e + 1 : 0);
  d.info_uselist = {0, 0, 1, TED_BLOCK_ENTRY_STEP};
  return true;
}

ted_line* check_state_line(ted_doc_id document, std::uint32_t n, int line) {
  ted_line* l = ted_b_peek_memline(document, n);
  if (l == nullptr) ted_u_err_assert("ptr != NULL", "tedbline", line);
  return l;
}

}  // namespace

// --- The documents --------------------------------------------------------------------

ted_doc& ted_b_bad_doc() {
  TED_MUST(0, TED_MUST_DOC);
  scratch_doc = ted_doc{};
  initial_info_table(scratch_doc.info);
  initial_table(scratch_doc.undo);
  return scratch_doc;
}

void ted_b_init() {
  ted_db_inst_table = nullptr;
  ted_db_uselist = {0, 0, 0, 1};
  ted_max_lineblock_size = 15000;
}

void ted_b_end() {
  while (ted_db_uselist.first != 0) ted_b_delete_inst(static_cast<ted_doc_id>(ted_db_uselist.first));
  ted_u_mem_free(TED_MEM_TABLE_DOC);
  ted_b_init();
}

ted_doc_id ted_b_create_inst(ted_io_id io, ted_mem_id mem, ted_err_id err) {
  const ted_doc_id id = take_number();
  if (id == 0) {
    ted_u_err_ask_user(TED_MSG_NO_MEMORY);
    return 0;
  }
  ted_doc& d = ted_db_inst_table[id];
  const std::uint16_t free_link = d.next_instance;
  d = ted_doc{};
  d.next_instance = free_link;
  d.io_id = io;
  d.mem_id = mem;
  d.err_id = err;
  d.use_count = 1;
  d.use_info = 1;
  d.use_undo = 2;
  initial_info_table(d.info);
  initial_table(d.undo);
  // A document that has no room for its block array or its first line is
  // not made: its number goes back, and nothing ever reads a missing array.
  if (!make_info_blocks(d)) {
    ted_u_err_ask_user(TED_MSG_NO_MEMORY);
    d.next_instance = static_cast<std::uint16_t>(ted_db_uselist.first_free);
    ted_db_uselist.first_free = id;
    return 0;
  }
  d.live = 1;
  link_live(id);
  if (ted_b_add_line_to_db(id, "", 1) == 0) {
    ted_b_delete_inst(id);
    return 0;
  }
  return id;
}

void ted_b_delete_inst(ted_doc_id document) {
  if (!TED_MUST(ted_b_doc_live(document), TED_MUST_DOC)) return;
  ted_b_free_table(document, 2);
  ted_b_free_table(document, 1);
  if (!TED_MUST(unlink_live(document), TED_MUST_DOC)) return;
  ted_doc& d = ted_db_inst_table[document];
  d.live = 0;
  d.next_instance = static_cast<std::uint16_t>(ted_db_uselist.first_free);
  ted_db_uselist.first_free = document;
}

ted_doc_id ted_b_exist_inst(const char* path, ted_io_id* io, ted_mem_id* mem, ted_err_id* err) {
  *io = 0;
  *mem = 0;
  *err = 0;
  if (path == nullptr || std::strlen(path) >= TED_PATH_SIZE) return 0;
  for (std::uint32_t p = ted_db_uselist.first; p != 0; p = ted_db_inst_table[p].next_instance) {
    const ted_doc& d = ted_db_inst_table[p];
    if (std::strcmp(d.filename, path) != 0) continue;  // another letter case is another file
    *io = d.io_id;
    *mem = d.mem_id;
    *err = d.err_id;
    return static_cast<ted_doc_id>(p);
  }
  return 0;
}

ted_doc_id ted_b_get_next_instance(ted_doc_id document) { return ted_b_doc(document).next_instance; }
void ted_b_set_next_instance(ted_doc_id document, ted_doc_id next) { ted_b_doc(document).next_instance = next; }
int ted_b_get_use_count(ted_doc_id document) { return ted_b_doc(document).use_count; }
void ted_b_set_use_count(ted_doc_id document, int count) { ted_b_doc(document).use_count = count; }
std::uint32_t ted_b_get_use_info(ted_doc_id document) { return ted_b_doc(document).use_info; }
void ted_b_set_use_info(ted_doc_id document, std::uint32_t stamp) { ted_b_doc(document).use_info = stamp; }
std::uint32_t ted_b_get_use_undo(ted_doc_id document) { return ted_b_doc(document).use_undo; }
void ted_b_set_use_undo(ted_doc_id document, std::uint32_t stamp) { ted_b_doc(document).use_undo = stamp; }
int ted_b_get_modified_flag(ted_doc_id document) { return ted_b_doc(document).modified_flag; }
void ted_b_set_modified_flag(ted_doc_id document, int flag) { ted_b_doc(document).modified_flag = flag; }
std::uint32_t ted_b_get_lines_cut(ted_doc_id document) { return ted_b_doc(document).lines_cut; }
void ted_b_set_lines_cut(ted_doc_id document, std::uint32_t lines) { ted_b_doc(document).lines_cut = lines; }
int ted_b_get_command_type(ted_doc_id document) { return ted_b_doc(document).command_type; }
void ted_b_set_command_type(ted_doc_id document, int type) { ted_b_doc(document).command_type = type; }
const char* ted_b_get_filename(ted_doc_id document) { return ted_b_doc(document).filename; }
const ted_color_scheme* ted_b_get_color_scheme(ted_doc_id document) { return ted_b_doc(document).color_scheme; }
ted_mem_id ted_b_get_mem_id(ted_doc_id document) { return ted_b_doc(document).mem_id; }
void ted_b_set_mem_id(ted_doc_id document, ted_mem_id mem) { ted_b_doc(document).mem_id = mem; }
ted_err_id ted_b_get_err_id(ted_doc_id document) { return ted_b_doc(document).err_id; }
void ted_b_set_err_id(ted_doc_id document, ted_err_id err) { ted_b_doc(document).err_id = err; }
ted_io_id ted_b_get_io_id(ted_doc_id document) { return ted_b_doc(document).io_id; }
void ted_b_set_io_id(ted_doc_id document, ted_io_id io) { ted_b_doc(document).io_id = io; }
std::int32_t ted_b_get_stop_line(ted_doc_id document) { return ted_b_doc(document).stop_line; }
void ted_b_set_stop_line(ted_doc_id document, std::int32_t line) { ted_b_doc(document).stop_line = line; }
std::int32_t ted_b_get_stop_col(ted_doc_id document) { return ted_b_doc(document).stop_col; }
void ted_b_set_stop_col(ted_doc_id document, std::int32_t col) { ted_b_doc(document).stop_col = col; }
std::int64_t ted_b_get_time(ted_doc_id document) { return ted_b_doc(document).time; }
void ted_b_set_time(ted_doc_id document, std::int64_t time) { ted_b_doc(document).time = time; }
void ted_b_get_last_edit(ted_doc_id document, ted_point* point) { *point = ted_b_doc(document).last_edit; }
void ted_b_set_last_edit(ted_doc_id document, const ted_point* point) { ted_b_doc(document).last_edit = *point; }
void ted_b_define_last_edit(ted_doc_id document) {
  ted_doc& d = ted_b_doc(document);
  d.last_edit = d.info.anchor_point;
}

int ted_b_set_filename_and_color_scheme(ted_doc_id document, const char* path) {
  if (path == nullptr || std::strlen(path) >= TED_PATH_SIZE) return 0;
  ted_doc& d = ted_b_doc(document);
  std::strcpy(d.filename, path);
  // The scheme of the file's extension, none while no schemes are loaded.
  d.color_scheme = ted_s_schm_get_color_scheme(path);
  return 1;
}

ted_line_table* ted_b_get_table(ted_doc_id document, int type) {
  ted_doc& d = ted_b_doc(document);
  if (type == 1) return &d.info;
  if (type == 2) return &d.undo;
  TED_MUST(0, TED_MUST_DOC);
  return nullptr;
}

ted_uselist* ted_b_get_uselist(ted_doc_id document, int type) {
  ted_doc& d = ted_b_doc(document);
  return type == 2 ? &d.undo_uselist : &d.info_uselist;
}

// --- Finding and reading lines -------------------------------------------------------------

int ted_b_find_line(ted_line_table* table, ted_uselist* uselist, std::uint32_t n, std::uint32_t* block,
                    std::uint32_t* slot) {
  const std::uint32_t first = uselist->first;
  *block = first;
  *slot = n;
  if (first == 0 || table->blocks[first].next == 0) return 1;
  // Lines at or after the last block's first line (appending among them)
  // are found without the walk.
  const std::uint32_t last = uselist->last;
  const std::uint32_t last_count = table->blocks[last].count;
  if (table->line_count >= last_count && n > table->line_count - last_count) {
    *block = last;
    *slot = n - (table->line_count - last_count);
    return 1;
  }
  std::uint32_t sum = 0;
  for (std::uint32_t b = first; b != 0; b = table->blocks[b].next) {
    const std::uint32_t count = table->blocks[b].count;
    if (n <= sum + count) {
      *block = b;
      *slot = n - sum;
      return 1;
    }
    if (table->blocks[b].next == 0) {
      *block = b;
      *slot = n - sum;
      return 1;
    }
    sum += count;
  }
  return 0;
}

ted_line* ted_b_peek_memline(ted_doc_id document, std::uint32_t n) {
  if (!ted_b_doc_live(document)) return nullptr;
  ted_doc& d = ted_db_inst_table[document];
  if (n == 0 || n > d.info.line_count) return nullptr;
  std::uint32_t block = 0, slot = 0;
  if (ted_b_find_line(&d.info, &d.info_uselist, n, &block, &slot) == 0 || block == 0) return nullptr;
  const ted_lineblock& b = d.info.blocks[block];
  if (slot == 0 || slot > b.count) return nullptr;
  return b.lines[slot];
}

ted_line* ted_b_get_memline(ted_doc_id document, std::uint32_t n) {
  ted_line* line = ted_b_peek_memline(document, n);
  TED_MUST(line != nullptr, TED_MUST_DOC);
  return line;
}

const char* ted_b_get_line(ted_doc_id document, std::uint32_t n) {
  ted_line* line = ted_b_get_memline(document, n);
  return line != nullptr ? line->text() : nullptr;
}

// --- Adding lines ---------------------------------------------------------------------------

int ted_b_add_line_to_db(ted_doc_id document, const char* text, std::uint32_t n) {
  return ted_b_add_line_n_to_db(document, text, std::strlen(text), n);
}

namespace {

// Copies a line's text.  Most lines read from a file are short, and a
// library copy call costs more than their bytes: up to 64 bytes go over as
// copies from the text's two ends, which may overlap, reading and writing
// nothing outside the text.
inline void copy_text(char* to, const char* from, std::size_t length) {
  if (length > 16 && length <= 64) {
    // 16-byte pieces: the first and last one, and for more than 32 bytes
    // the second and the one before the last.
    char a[16], b[16], c[16], d[16];
    std::memcpy(a, from, 16);
    std::memcpy(b, from + length - 16, 16);
    if (length > 32) {
      std::memcpy(c, from + 16, 16);
      std::memcpy(d, from + length - 32, 16);
      std::memcpy(to + 16, c, 16);
      std::memcpy(to + length - 32, d, 16);
    }
    std::memcpy(to, a, 16);
    std::memcpy(to + length - 16, b, 16);
  } else if (length >= 8 && length <= 16) {
    std::uint64_t a, b;
    std::memcpy(&a, from, 8);
    std::memcpy(&b, from + length - 8, 8);
    std::memcpy(to, &a, 8);
    std::memcpy(to + length - 8, &b, 8);
  } else if (length >= 4 && length < 8) {
    std::uint32_t a, b;
    std::memcpy(&a, from, 4);
    std::memcpy(&b, from + length - 4, 4);
    std::memcpy(to, &a, 4);
    std::memcpy(to + length - 4, &b, 4);
  } else if (length < 4) {
    for (std::size_t i = 0; i < length; ++i) to[i] = from[i];
  } else {
    std::memcpy(to, from, length);
  }
}

// The most bytes of a line's text that copy_text_stepped reads and writes
// whatever the line's length.
constexpr std::uint32_t kStepped = 96;

// Copies a line's text into a record with `room` bytes for it (at least the
// 44 of the smallest class), reading the first kStepped bytes of `from`
// whatever the length.  The lengths of a file's lines vary at random, so
// no branch here depends on them: the record's first bytes, up to kStepped
// or its room, go over as six 16-byte steps, those that would leave the
// room moved back to end at its end.  A longer line copies the rest after
// them.  The bytes past the line's end are copied along; its NUL comes
// after, and nothing takes a record's text past its NUL.
inline void copy_text_stepped(char* to, const char* from, std::size_t length, std::uint32_t room) {
#if defined(__SSE2__)
  constexpr std::uint32_t kSteps = kStepped / 16;
  const std::uint32_t span = room < kStepped ? room : kStepped;
  __m128i step[kSteps];
  std::uint32_t at[kSteps];
  for (std::uint32_t k = 0; k < kSteps; ++k) {
    at[k] = std::min(16 * k, span - 16);
    step[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at[k]));
  }
  for (std::uint32_t k = 0; k < kSteps; ++k)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at[k]), step[k]);
  if (length > span) std::memcpy(to + span, from + span, length - span);
#else
  (void)room;
  copy_text(to, from, length);
#endif
}

// Puts a new record holding the text into slot `slot` of block `b`, which
// is open for it; false when no record could be had (the slot then closes
// again).  Inline, as reading a file puts every line through here.
// `stepped`: kStepped bytes from the text may be read, whatever its length.
[[gnu::always_inline]] inline bool put_line(ted_doc& d, ted_mem_instance* mem, ted_line_table* table,
                                            ted_lineblock& b, std::uint32_t slot, const char* text,
                                            std::size_t length, bool stepped = false) {
  const auto request = static_cast<std::uint32_t>(length) + 21;
  const int type = ted_u_mem_type_of_length(request);
  std::uint32_t granted = mem_line_table[type].line_size;
  auto* line = mem != nullptr ? static_cast<ted_line*>(ted_u_mem_take_open_line(mem, type)) : nullptr;
  if (line == nullptr) line = static_cast<ted_line*>(ted_u_mem_alloc_line(d.mem_id, request, &granted));
  if (line == nullptr) {
    std::memmove(&b.lines[slot], &b.lines[slot + 1], sizeof(ted_line*) * (b.count - slot + 1));
    b.lines[b.count + 1] = nullptr;
    return false;
  }
  // The whole head is written: the record comes from an uncleared slot.
  *line = ted_line{};
  line->use_stamp = d.use_info;
  line->alloc_size = granted;
  if (stepped)
    copy_text_stepped(line->text(), text, length, granted - TED_LINE_HEAD);
  else
    copy_text(line->text(), text, length);
  line->text()[length] = '\0';
  if (static_cast<std::int32_t>(granted) > table->max_col)
    table->max_col = static_cast<std::int32_t>(granted);
  b.lines[slot] = line;
  ++b.count;
  ++table->line_count;
  return true;
}

}  // namespace

int ted_b_add_line_n_to_db(ted_doc_id document, const char* text, std::size_t length, std::uint32_t n) {
  ted_doc& d = ted_b_doc(document);
  ted_line_table* table = &d.info;
  ted_uselist* uselist = &d.info_uselist;
  // Appending to a last block with room (reading a file does little else)
  // needs neither the search nor the opening of a slot.
  if (n == table->line_count + 1 && n > 1 && uselist->last != 0 && length <= TED_MAX_LINE_LENGTH) {
    ted_lineblock& last = table->blocks[uselist->last];
    if (last.count + 1 < ted_max_lineblock_size && last.use_stamp == d.use_info) {
      if (put_line(d, ted_u_mem_instance_of(d.mem_id), table, last, last.count + 1, text, length)) return 1;
      ted_u_err_ask_user(TED_MSG_NO_MEMORY);
      return 0;
    }
  }
  std::uint32_t block = 0, slot = 0;
  bool ok = length <= TED_MAX_LINE_LENGTH && ted_b_find_line(table, uselist, n, &block, &slot) != 0;
  if (ok && block == 0) ok = ted_b_create_table_rec(document, table, uselist, 0, &block) != 0;
  if (ok && table->blocks[block].count + 1 >= ted_max_lineblock_size && d.info.line_count > 0) {
    ok = ted_b_split_lineblock(document, table, uselist, block) != 0 &&
         ted_b_find_line(table, uselist, n, &block, &slot) != 0;
  }
  if (ok) ok = ted_b_store_in_info_table(document, table, n, slot, block, text, length) != 0;
  if (!ok) ted_u_err_ask_user(TED_MSG_NO_MEMORY);
  return ok ? 1 : 0;
}

int ted_b_append_lines(ted_doc_id document, const ted_text_span* lines, std::size_t count,
                       const char* readable_end) {
  ted_doc& d = ted_b_doc(document);
  ted_line_table* table = &d.info;
  const ted_uselist* uselist = &d.info_uselist;
  std::size_t i = 0;
  while (i < count) {
    // A run of lines into the last block's room: the block, the line store
    // and the checks are had once for the run, not once a line.
    ted_mem_instance* mem = ted_u_mem_instance_of(d.mem_id);
    if (table->line_count == 0 || uselist->last == 0 || mem == nullptr ||
        table->blocks[uselist->last].use_stamp != d.use_info ||
        table->blocks[uselist->last].count + 1 >= ted_max_lineblock_size) {
      if (ted_b_add_line_n_to_db(document, lines[i].text, lines[i].length, table->line_count + 1) == 0)
        return 0;
      ++i;
      continue;
    }
    ted_lineblock& last = table->blocks[uselist->last];
    const std::size_t room = ted_max_lineblock_size - 1 - last.count;
    const std::size_t end = count - i < room ? count : i + room;
    for (; i < end; ++i) {
      const bool stepped = readable_end - lines[i].text >= static_cast<std::ptrdiff_t>(kStepped);
      if (!put_line(d, mem, table, last, last.count + 1, lines[i].text, lines[i].length, stepped)) {
        ted_u_err_ask_user(TED_MSG_NO_MEMORY);
        return 0;
      }
    }
  }
  return 1;
}

int ted_b_create_table_rec(ted_doc_id document, ted_line_table* table, ted_uselist* uselist, std::uint32_t block,
                           std::uint32_t* new_block) {
  if (uselist->first_free == 0 && ted_b_realloc_table(table, uselist) == 0) return 0;
  ted_line** lines = ted_b_alloc_lineblock();
  if (lines == nullptr) return 0;
  const std::uint32_t e = uselist->first_free;
  ted_lineblock& entry = table->blocks[e];
  uselist->first_free = entry.next;
  entry.count = 0;
  entry.use_stamp = ted_b_doc(document).use_info;
  entry.lines = lines;
  if (block == 0) {
    entry.next = static_cast<std::uint16_t>(uselist->first);
    uselist->first = e;
    if (uselist->last == 0) uselist->last = e;
  } else {
    entry.next = table->blocks[block].next;
    table->blocks[block].next = static_cast<std::uint16_t>(e);
    if (uselist->last == block) uselist->last = e;
  }
  ++table->block_count;
  *new_block = e;
  return 1;
}

int ted_b_split_lineblock(ted_doc_id document, ted_line_table* table, ted_uselist* uselist, std::uint32_t block) {
  ted_doc& d = ted_b_doc(document);
  if (table->blocks[block].use_stamp != d.use_info && ted_b_maintain_table(document, block) == 0) return 0;
  std::uint32_t fresh = 0;
  if (ted_b_create_table_rec(document, table, uselist, block, &fresh) == 0) return 0;
  ted_lineblock& b = table->blocks[block];
  ted_lineblock& nb = table->blocks[fresh];
  const std::uint32_t c = b.count, keep = c / 2;
  std::memcpy(&nb.lines[1], &b.lines[keep + 1], sizeof(ted_line*) * (c - keep));
  std::memset(&b.lines[keep + 1], 0, sizeof(ted_line*) * (c - keep));
  nb.count = c - keep;
  b.count = keep;
  return 1;
}

int ted_b_store_in_info_table(ted_doc_id document, ted_line_table* table, std::uint32_t n, std::uint32_t slot,
                              std::uint32_t block, const char* text, std::size_t length) {
  ted_doc& d = ted_b_doc(document);
  ted_lineblock& b = table->blocks[block];
  if (table->line_count == 0) {
    // Reading a file into a new document: the placeholder line goes.
    if (b.count > 0 && b.lines[1] != nullptr && b.lines[1]->use_stamp == d.use_info)
      ted_u_mem_free_line(d.mem_id, b.lines[1], b.lines[1]->alloc_size);
    std::memset(&b.lines[1], 0, sizeof(ted_line*) * b.count);
    b.count = 0;
    slot = 1;
  }
  if (slot > b.count) {
    slot = b.count + 1;
  } else {
    std::memmove(&b.lines[slot + 1], &b.lines[slot], sizeof(ted_line*) * (b.count - slot + 1));
    b.lines[slot] = nullptr;
  }
  return ted_b_store_line_in_memory(document, table, n, block, slot, text, length);
}

int ted_b_store_line_in_memory(ted_doc_id document, ted_line_table* table, std::uint32_t, std::uint32_t block,
                               std::uint32_t slot, const char* text, std::size_t length) {
  return put_line(ted_b_doc(document), ted_u_mem_instance_of(ted_b_doc(document).mem_id), table,
                  table->blocks[block], slot, text, length)
             ? 1
             : 0;
}

// --- Storage --------------------------------------------------------------------------

ted_line* ted_b_alloc_line(ted_doc_id document, std::uint32_t n, std::uint32_t wanted, ted_line* old) {
  if (wanted > TED_MAX_LINE_LENGTH) return nullptr;
  ted_doc& d = ted_b_doc(document);
  std::uint32_t granted = 0;
  ted_line* line = nullptr;
  if (old == nullptr) {
    line = static_cast<ted_line*>(ted_u_mem_alloc_line(d.mem_id, wanted + 21, &granted));
    if (line == nullptr) return nullptr;
    *line = ted_line{};
    line->text()[0] = '\0';
  } else {
    line = ted_b_realloc_line(document, n, wanted, old, &granted);
    if (line == nullptr) return nullptr;
  }
  line->alloc_size = granted;
  if (static_cast<std::int32_t>(granted) > d.info.max_col) d.info.max_col = static_cast<std::int32_t>(granted);
  return line;
}

ted_line* ted_b_realloc_line(ted_doc_id document, std::uint32_t n, std::uint32_t wanted, ted_line* old,
                             std::uint32_t* granted) {
  *granted = old->alloc_size;
  if (old->alloc_size - TED_LINE_HEAD >= wanted) return old;
  ted_doc& d = ted_b_doc(document);
  std::uint32_t block = 0, slot = 0;
  if (n == 0 || n > d.info.line_count || ted_b_find_line(&d.info, &d.info_uselist, n, &block, &slot) == 0 ||
      block == 0 || d.info.blocks[block].lines[slot] != old)
    return nullptr;
  std::uint32_t size = old->alloc_size;
  auto* line = static_cast<ted_line*>(ted_u_mem_realloc_line(d.mem_id, old, wanted + 21, &size));
  if (line == nullptr) return nullptr;
  d.info.blocks[block].lines[slot] = line;
  *granted = size;
  return line;
}

ted_line** ted_b_alloc_lineblock() {
  return static_cast<ted_line**>(ted_u_mem_alloc_block(sizeof(ted_line*) * ted_max_lineblock_size));
}

ted_lineblock* ted_b_alloc_table(std::uint32_t entries) {
  return static_cast<ted_lineblock*>(ted_u_mem_alloc_block(sizeof(ted_lineblock) * entries));
}

int ted_b_realloc_table(ted_line_table* table, ted_uselist* uselist) {
  const std::uint32_t old = uselist->allocated;
  const std::uint32_t grown = (old / TED_BLOCK_ENTRY_STEP + 1) * TED_BLOCK_ENTRY_STEP;
  if (grown > 0x10000) return 0;  // block numbers are 16-bit
  auto* blocks = static_cast<ted_lineblock*>(ted_u_mem_realloc_block(table->blocks, sizeof(ted_lineblock) * grown));
  if (blocks == nullptr) return 0;
  ted_b_clear_table(blocks + old, grown - old);
  for (std::uint32_t e = old; e < grown; ++e) blocks[e].next = static_cast<std::uint16_t>(e + 1 < grown ? e + 1 : 0);
  table->blocks = blocks;
  uselist->first_free = old;
  uselist->allocated = grown;
  return 1;
}

void ted_b_clear_table(ted_lineblock* blocks, std::uint32_t entries) {
  std::memset(blocks, 0, sizeof(ted_lineblock) * entries);
}

void ted_b_free_memory(void* block) { ted_u_mem_free_block(&block); }

void ted_b_free_table(ted_doc_id document, int type) {
  ted_doc& d = ted_b_doc(document);
  ted_line_table* table = type == 1 ? &d.info : &d.undo;
  ted_uselist* uselist = type == 1 ? &d.info_uselist : &d.undo_uselist;
  if (table->blocks != nullptr) {
    for (std::uint32_t b = uselist->first; b != 0; b = table->blocks[b].next) {
      ted_lineblock& entry = table->blocks[b];
      if (type == 1 || entry.use_stamp == d.use_undo) ted_b_free_memory(entry.lines);
      entry.lines = nullptr;
      if (b == uselist->last) break;
    }
    ted_b_free_memory(table->blocks);
    table->blocks = nullptr;
  }
  table->line_count = 0;
  table->max_col = 0;
  table->block_count = 0;
  table->orig_col = 0;
  *uselist = ted_uselist{};
}

// --- Positions and colour states ---------------------------------------------------------

void ted_b_check_valid_value(ted_doc_id document, std::int32_t old_line, std::int32_t* line, std::int32_t* column) {
  const auto count = static_cast<std::int32_t>(ted_b_doc(document).info.line_count);
  if (*line > count) {
    *line = count;
    *column = 1;
    return;
  }
  if (*line <= 0) *line = old_line;
  const char* text = ted_b_get_line(document, static_cast<std::uint32_t>(*line));
  const auto length = static_cast<std::int32_t>(text != nullptr ? std::strlen(text) : 0);
  if (*column > length + 1) *column = length + 1;
  if (*column <= 0) *column = 1;
}

int ted_b_get_current_state_at_start_of_line(ted_doc_id document, std::uint32_t n) {
  ted_line* l = check_state_line(document, n, __LINE__);
  return l != nullptr ? l->start_state : 0;
}

void ted_b_set_current_state_at_start_of_line(ted_doc_id document, std::uint32_t n, int state) {
  ted_line* l = check_state_line(document, n, __LINE__);
  if (l == nullptr) return;
  if (state < 0 || state > kMaxState) {
    ted_u_err_assert("TEDF_VALID_COLOR_STATE_AT_LINE_START_OR_END(current_state)", "tedbline", __LINE__);
    return;
  }
  l->start_state = static_cast<std::uint8_t>(state);
}

void ted_b_set_state_at_end_of_line(ted_doc_id document, std::uint32_t n, int start_state, int end_state) {
  ted_line* l = check_state_line(document, n, __LINE__);
  if (l == nullptr) return;
  if (start_state < 0 || start_state > kMaxState) {
    ted_u_err_assert("TEDF_VALID_COLOR_STATE_AT_LINE_START_OR_END(state_at_start_of_line)", "tedbline", __LINE__);
    return;
  }
  if (end_state < 0 || end_state > kMaxState) {
    ted_u_err_assert("TEDF_VALID_COLOR_STATE_AT_LINE_START_OR_END(state_at_end_of_line)", "tedbline", __LINE__);
    return;
  }
  l->end_state[start_state] = static_cast<std::uint8_t>(end_state);
}

int ted_b_get_state_at_end_of_line(ted_doc_id document, std::uint32_t n, int start_state) {
  ted_line* l = check_state_line(document, n, __LINE__);
  if (l == nullptr) return 0;
  if (start_state < 0 || start_state > kMaxState) {
    ted_u_err_assert("TEDF_VALID_COLOR_STATE_AT_LINE_START_OR_END(state_at_start_of_line)", "tedbline", __LINE__);
    return 0;
  }
  return l->end_state[start_state];
}
