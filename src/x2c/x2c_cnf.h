// The XNF converter's CNF writer: records built in memory as their file
// images, the sorted pin lists and the symbol table.
#pragma once

#include <array>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "x2c/x2c_internal.h"

// Room for the records' file images, taken in turn from large blocks and
// freed with them once no record is left (a netlist makes one or two
// records a primitive and keeps them all until it ends).
void* x2c_take_record_room(size_t bytes);
void x2c_give_record_room(void* room, size_t bytes);
using x2c_record_bytes =
    std::vector<unsigned char, x2c_room_allocator<unsigned char, x2c_take_record_room, x2c_give_record_room>>;

struct x2c_cnf_node {
  int32_t cnf_id = 0;
  x2c_record_bytes record;  // the file image; its size is what is written
};

extern std::vector<x2c_primitive*> x2c_input_pins;
extern std::vector<x2c_primitive*> x2c_bidir_pins;
extern std::vector<x2c_primitive*> x2c_output_pins;
extern std::vector<char> x2c_symbol_table;
extern int32_t x2c_symbol_table_offset;

void x2c_cnf_reset();
const std::deque<x2c_cnf_node>& x2c_cnf_records();
int x2c_lexcmp(const x2c_primitive* a, const x2c_primitive* b);
int x2c_make_sorted_pin_lists();
std::string x2c_make_header();
int32_t x2c_add_symbol(std::string_view name);
// Appends a record; tied to p when given (its net_id becomes the record's
// id), or given its id anyway when own_id is set (combining gates).
x2c_cnf_node* x2c_add_cnf_record(x2c_record_bytes record, x2c_primitive* p, bool own_id = false);
int32_t x2c_get_cnf_id(x2c_primitive* p);
int x2c_get_eqn_token(const char** cursor, std::string* token);

// --- What both writers share (x2c_walk.cpp) ---

// The walk back from the design's outputs: what happens at each primitive.
struct x2c_walk_hooks {
  virtual ~x2c_walk_hooks() = default;
  // Every net the walk meets, before it is looked at.
  virtual void meet(x2c_primitive*) {}
  // A pin of owner that has no net.
  virtual void undriven(x2c_primitive* owner, const char* net) = 0;
  // q's record (or equation) before its inputs are walked, and after.
  virtual int open(x2c_primitive* q) = 0;
  virtual int close(x2c_primitive* q) = 0;
};
// Walks back from every pin of a design pin p, marking p visited; 0 when
// the walk failed.
int x2c_walk_pins(x2c_walk_hooks& hooks, x2c_primitive* p);

// What a walk did, in its order: the netlist writer's walk meets the same
// primitives in the same order as the walk that tagged the netlist before
// it (the walks set the same flags, and the first one left every pin it
// passed reading past buffers and inverters), so it replays the first
// walk's events instead of chasing pins through the records again.  Each
// event is a primitive's address with its kind in the low bits.
enum x2c_walk_event_kind : uintptr_t {
  X2C_WALK_PIN = 0,       // x2c_walk_pins of this design pin begins
  X2C_WALK_OPEN = 1,      // hooks.open of this primitive
  X2C_WALK_CLOSE = 2,     // hooks.close of this primitive
  X2C_WALK_UNDRIVEN = 3,  // a pin of this primitive (as its owner reads it) has no net
};
inline constexpr uintptr_t X2C_WALK_KIND_MASK = 3;
// Starts keeping the events of the walks that follow, dropping any kept.
void x2c_walk_log_begin();
// Stops keeping them: whole is false when the walks failed, and nothing is
// kept then.
void x2c_walk_log_end(bool whole);
// The events kept whole since the netlist was read, or null.
const std::vector<uintptr_t>* x2c_walk_log();
void x2c_walk_log_clear();

// The drivers of p's net, newest first, ignored types left out.
std::vector<x2c_primitive*> x2c_driver_chain(x2c_primitive* p);
// The same one by one, without a list made (the walks ask at every net
// they open, the netlist writer for a bus two or three times over): the
// first driver of p's net, and the one after d; null past the last.
inline x2c_primitive* x2c_driver_at_or_after(x2c_primitive* d) {
  while (d != nullptr && x2c_type_ignored(d->type)) d = d->same_name_next;
  return d;
}
inline x2c_primitive* x2c_first_driver(x2c_primitive* p) { return x2c_driver_at_or_after(x2c_newest_of(p)); }
inline x2c_primitive* x2c_next_driver(const x2c_primitive* d) { return x2c_driver_at_or_after(d->same_name_next); }
// Whether a PULLUP stands on the net of h (wherever it is in the file).
bool x2c_bus_has_pullup(const x2c_primitive* h);
// The pins of p that map into a primitive's inputs, by pin position: the
// first and second pin at each position up to the most pins a symbol has
// (a record's target pins and the ports' positions lie below it).  Made in
// place rather than on the heap: the netlist writer asks for those of every
// function record.
struct x2c_pin_slot {
  const x2c_pin* first = nullptr;
  const x2c_pin* second = nullptr;
};
using x2c_pin_slots = std::array<x2c_pin_slot, X2C_MAX_PINS>;
x2c_pin_slots x2c_pin_positions(const x2c_primitive* p, uint32_t class_mask);
int x2c_cnf_trace_outputs_and_bidir();
int x2c_write_cnf(const char* cnf_path);
