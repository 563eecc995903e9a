// The parse pool (tree nodes and stored texts in 2048-byte blocks of 8-byte
// units) and the store target that collects a marked node's text.
#include <cstring>

#include "pargen/pg_internal.h"

namespace {

// A unit holds a pointer, so that tree nodes stay aligned; most stored
// texts (a pattern's levels and times) fit in one.
constexpr int UNIT = 8;
constexpr int BLOCK_UNITS = 256;
static_assert(UNIT >= static_cast<int>(sizeof(void*)) && sizeof(pg_tree) % UNIT == 0);
constexpr int MAX_STORE_STEP = 65470;

unsigned char*& next_of(unsigned char* block) { return *reinterpret_cast<unsigned char**>(block); }

bool new_block(pg_env* env, std::size_t size) {
  int units = size > BLOCK_UNITS * UNIT - UNIT - 1 ? static_cast<int>(size / UNIT) + 2 : BLOCK_UNITS;
  auto* block = static_cast<unsigned char*>(env->alloc(env, static_cast<std::size_t>(units) * UNIT));
  if (block == nullptr) return false;
  next_of(block) = nullptr;
  if (env->pool_block != nullptr) next_of(env->pool_block) = block + UNIT;
  env->pool_block = block;
  env->pool_used = 1;
  env->pool_capacity = units;
  return true;
}

}  // namespace

void* pg_pool_alloc(pg_env* env, std::size_t size) {
  int units = static_cast<int>((size + UNIT - 1) / UNIT);
  if (units == 0) units = 1;
  if (env->pool_block == nullptr || env->pool_used + units > env->pool_capacity) {
    if (!new_block(env, size)) return nullptr;
  }
  unsigned char* p = env->pool_block + static_cast<std::ptrdiff_t>(env->pool_used) * UNIT;
  env->pool_used += units;
  env->pool_last = p;
  env->pool_last_units = units;
  return p;
}

// Frees the block chain that begins with the block holding first_unit.
void pg_free_blocks(pg_env* env, void* first_unit) {
  unsigned char* block = first_unit ? static_cast<unsigned char*>(first_unit) - UNIT : nullptr;
  while (block != nullptr) {
    unsigned char* next = next_of(block);
    env->free(env, block);
    block = next ? next - UNIT : nullptr;
  }
}

pg_tree* pg_mark(pg_env* env, const pg_node& node) {
  auto* t = static_cast<pg_tree*>(pg_pool_alloc(env, sizeof(pg_tree)));
  if (t == nullptr) {
    pg_set_fatal(env, "Out of memory");
    env->storing = 0;
    return nullptr;
  }
  t->next = nullptr;
  t->line = env->line;
  t->text = nullptr;
  t->symbol = node.symbol;
  if (env->tree_tail != nullptr) env->tree_tail->next = t;
  else env->tree_head = t;
  env->tree_tail = t;
  return t;
}

// Removes a mark whose node failed, with everything marked after it.
void pg_take_back(pg_env* env, pg_tree* marked, pg_tree* saved_tail) {
  env->tree_tail = saved_tail;
  if (saved_tail != nullptr) saved_tail->next = nullptr;
  else env->tree_head = nullptr;
  if (marked == nullptr) return;
  if (saved_tail == nullptr) {
    // The parse's first tree node: every block of the parse goes.
    pg_free_blocks(env, marked);
    env->pool_block = nullptr;
    env->pool_used = 0;
    env->pool_capacity = 0;
    env->pool_last = nullptr;
  } else if (reinterpret_cast<unsigned char*>(marked) == env->pool_last) {
    env->pool_used -= env->pool_last_units;
    env->pool_last = nullptr;
  }
}

void pg_store_begin(pg_store_target* target) {
  target->inline_text[0] = '\0';
  target->text = target->inline_text;
  target->length = 0;
  target->capacity = 64;
}

// Gives back a text that grew out of place.
void pg_store_release(pg_env* env, pg_store_target* target) {
  if (target->text != target->inline_text) env->free(env, target->text);
  target->text = target->inline_text;
}

bool pg_grow_store(pg_env* env, pg_store_target* t) {
  char* grown = t->length > MAX_STORE_STEP ? nullptr
                                           : static_cast<char*>(env->alloc(env, static_cast<std::size_t>(t->length) + 65));
  if (grown == nullptr) {
    pg_set_fatal(env, "Out of memory");
    pg_store_release(env, t);
    t->length = 0;
    return false;
  }
  std::memcpy(grown, t->text, static_cast<std::size_t>(t->length));
  pg_store_release(env, t);
  t->text = grown;
  t->capacity += 64;
  return true;
}

void pg_store_unstore(pg_env* env) {
  if (env->store != nullptr && env->store->length > 0) --env->store->length;
}
