// The string pool: interns the texts the shell keeps for the whole run and
// names each by a 16-bit id.  Texts are equal only letter for letter: on
// this platform two paths that differ in letter case name two files, and
// an editor's Save As under another case must get a record of its own.
// Texts live back to back in 8,000-byte blocks; their records (block,
// offset, next in chain) live in a block table; 20 hash chains (the hash
// ignores case) find a text again, each sorted without regard to case and
// then letter for letter.

#include <cstring>
#include <strings.h>

#include "qlsw/qls.h"

namespace {

constexpr std::int32_t kStringBlockType = 1;
constexpr std::int32_t kStringRecBlockType = 2;
constexpr int kTextAreaOffset = QLS_STRING_BLOCK_SIZE - QLS_STRING_BLOCK_TEXT;  // type word, reserved word

struct string_rec_block {
  std::int32_t block_type;
  std::int32_t reserved;
  qls_string_rec records[QLS_STRING_RECS_PER_BLOCK];
};

struct string_block {
  std::int32_t block_type;
  std::int32_t reserved;
  char text[QLS_STRING_BLOCK_TEXT];
};
static_assert(sizeof(string_block) == QLS_STRING_BLOCK_SIZE);
static_assert(offsetof(string_block, text) == kTextAreaOffset);

string_rec_block** rec_blocks = nullptr;  // QLS_STRING_REC_BLOCKS slots
string_block** text_blocks = nullptr;     // QLS_STRING_BLOCKS slots
qls_string_id qls_string_table[QLS_STRING_BUCKETS + 1];

std::uint16_t next_string_id = 0;
std::uint16_t next_rec_block = 1;
std::uint16_t recs_left = 0;
std::uint16_t next_text_block = 1;
std::uint16_t next_offset = 0;
std::uint16_t bytes_left = 0;

void out_of_resources() { qls_fatal_error("Out of %s system resources. Terminating...", "Quellis"); }

void add_rec_block(string_rec_block* block) {
  if (next_rec_block == 0 || next_rec_block >= QLS_STRING_REC_BLOCKS) out_of_resources();
  if (rec_blocks[next_rec_block] != nullptr)
    qls_internal_error("Internal Error: Memory loss in %s", "qls_add_string_rec_block()");
  rec_blocks[next_rec_block++] = block;
}

void add_text_block(string_block* block) {
  if (next_text_block == 0 || next_text_block >= QLS_STRING_BLOCKS) out_of_resources();
  if (text_blocks[next_text_block] != nullptr)
    qls_internal_error("Internal Error: Memory loss in %s", "qls_add_string_block()");
  text_blocks[next_text_block++] = block;
}

qls_string_id alloc_string_record() {
  if (recs_left == 0) {
    auto* block = static_cast<string_rec_block*>(qls_alloc(sizeof(string_rec_block)));
    if (block == nullptr) {
      qls_fatal_error("Out of memory");
      return 0;
    }
    block->block_type = kStringRecBlockType;
    add_rec_block(block);
    recs_left = QLS_STRING_RECS_PER_BLOCK;
    if (next_string_id % QLS_STRING_RECS_PER_BLOCK != 0)
      qls_internal_error("Internal Error: Out of synchronization in %s", "qls_alloc_string_record()");
  }
  if (next_string_id == 0xFFFF) out_of_resources();
  --recs_left;
  return next_string_id++;
}

void new_text_block() {
  auto* block = static_cast<string_block*>(qls_alloc(sizeof(string_block)));
  if (block == nullptr) {
    qls_fatal_error("Out of memory");
    return;
  }
  block->block_type = kStringBlockType;
  add_text_block(block);
  // Offset 0 is never used, so a block has room for one byte less than its
  // text area; counting the whole area would let the last text overrun it.
  bytes_left = QLS_STRING_BLOCK_TEXT - 1;
  next_offset = 1;
}

// Stores a text without looking for it; its new id.
qls_string_id add_string(const char* text) {
  const std::size_t need = std::strlen(text) + 1;
  if (need > QLS_STRING_BLOCK_TEXT - 1) out_of_resources();
  if (bytes_left < need) new_text_block();
  const qls_string_id id = alloc_string_record();
  qls_string_rec* rec = qls_get_string_rec_ptr(id);
  rec->block_id = static_cast<std::uint16_t>(next_text_block - 1);
  rec->offset = next_offset;
  std::memcpy(text_blocks[rec->block_id]->text + next_offset, text, need);
  next_offset = static_cast<std::uint16_t>(next_offset + need);
  bytes_left = static_cast<std::uint16_t>(bytes_left - need);
  return id;
}

}  // namespace

void qls_initialize_string_records() {
  if (next_string_id != 0 || rec_blocks != nullptr)
    qls_internal_error("Internal Error: Initialization failure in %s", "qls_initialize_string_records()");
  rec_blocks = static_cast<string_rec_block**>(qls_alloc(sizeof(string_rec_block*) * QLS_STRING_REC_BLOCKS));
  if (rec_blocks == nullptr) qls_fatal_error("Out of memory");
  alloc_string_record();  // id 0: no text
}

void qls_initialize_strings() {
  if (text_blocks != nullptr)
    qls_internal_error("Internal Error: Initialization failure in %s", "qls_initialize_strings()");
  text_blocks = static_cast<string_block**>(qls_alloc(sizeof(string_block*) * QLS_STRING_BLOCKS));
  if (text_blocks == nullptr) qls_fatal_error("Out of memory");
  std::memset(qls_string_table, 0, sizeof qls_string_table);
}

void qls_release_strings() {
  qls_free_block_table(text_blocks, next_text_block);
  qls_free_block_table(rec_blocks, next_rec_block);
  std::memset(qls_string_table, 0, sizeof qls_string_table);
  next_string_id = 0;
  next_rec_block = 1;
  recs_left = 0;
  next_text_block = 1;
  next_offset = 0;
  bytes_left = 0;
}

qls_string_rec* qls_get_string_rec_ptr(qls_string_id id) {
  if (id == 0 || id >= next_string_id || rec_blocks == nullptr) return nullptr;
  string_rec_block* block = rec_blocks[id / QLS_STRING_RECS_PER_BLOCK + 1];
  return block == nullptr ? nullptr : &block->records[id % QLS_STRING_RECS_PER_BLOCK];
}

qls_string_id qls_query_string_id() { return next_string_id; }

const char* qls_get_string(qls_string_id id) {
  const qls_string_rec* rec = qls_get_string_rec_ptr(id);
  if (rec == nullptr || rec->block_id == 0 || rec->block_id >= QLS_STRING_BLOCKS) return nullptr;
  const string_block* block = text_blocks[rec->block_id];
  return block == nullptr ? nullptr : block->text + rec->offset;
}

std::uint16_t qls_string_hash_function(const char* text) { return qls_hash_function(QLS_STRING_BUCKETS, text); }

qls_string_id qls_get_string_id(const char* text) {
  if (text == nullptr) return 0;
  const std::uint16_t bucket = qls_string_hash_function(text);
  qls_string_id previous = 0;
  qls_string_id at = qls_string_table[bucket];
  int order = 1;
  while (at != 0) {
    const char* stored = qls_get_string(at);
    order = strcasecmp(stored, text);
    if (order == 0) order = std::strcmp(stored, text);
    if (order >= 0) break;
    previous = at;
    at = qls_get_string_rec_ptr(at)->next;
  }
  if (at != 0 && order == 0) return at;
  const qls_string_id id = add_string(text);
  qls_get_string_rec_ptr(id)->next = at;
  if (previous == 0) {
    qls_string_table[bucket] = id;
  } else {
    qls_get_string_rec_ptr(previous)->next = id;
  }
  return id;
}
