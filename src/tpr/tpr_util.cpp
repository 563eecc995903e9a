// Utilities of the guide: internal errors, the work counter that keeps the
// user interface alive, counted memory, port and spec names, cell names and
// requirement texts.

#include <cstring>

#include "bigmaths/bm_bigmaths.h"
#include "cmpw/cmp_sequencer.h"
#include "database/db.h"
#include "errhand/eh.h"
#include "genlib/ge_alloc.h"
#include "tpr/tpr_internal.h"

// Starts at the same value that tpr_charge_spent restores, so the two literals have to change
// together.
std::int64_t tpr_advance_clock_count = 20000000;
// bytes is a running total of requested sizes: freeing a block raises frees but leaves bytes
// alone. Allocating 100 and 28 gives allocs 2 and bytes 128, also after both are freed.
tpr_memory_counts tpr_memory_usage{};

std::int64_t tpr_internal_count = 0;

// Counts and reports, then returns to the caller, so each caller in this file follows it with a
// fallback result of its own.
void tpr_internal(const char* unit, int line) {
  ++tpr_internal_count;
  eh_msg(TPR_I_INTERNAL, unit, line);
}

// The counter is refilled before mdp_AdvanceClock runs, so work charged during that call already
// draws on the new amount.
void tpr_charge_spent() {
  tpr_advance_clock_count = 20000000;
  mdp_AdvanceClock();
}

// A size of zero is an internal error that yields null and leaves the counts unchanged.
void* tpr_alloc(std::size_t size) {
  if (size == 0) {
    tpr_internal("tprutil", 184);
    return nullptr;
  }
  void* block = ge_alloc(size);
  ++tpr_memory_usage.allocs;
  tpr_memory_usage.bytes += static_cast<std::int64_t>(size);
  return block;
}

// Takes the address of the caller's pointer, not the block itself. A pointer that is already null
// is skipped silently and not counted as a free.
void tpr_free_alloc_ptr(void* pointer_to_pointer) {
  if (pointer_to_pointer == nullptr) {
    tpr_internal("tprutil", 206);
    return;
  }
  void** p = static_cast<void**>(pointer_to_pointer);
  if (*p == nullptr) return;
  ge_free_alloc_ptr(p);
  ++tpr_memory_usage.frees;
}

int tpr_alloc_init(int x) {
  tpr_memory_usage = {};
  return x;
}

namespace {

const char* const kLeIports[] = {"Clk ", "Clr ", "Pre ", "Ena ", "Ald ", "OE  ", "Cin ",
                                 "Casc", "Pin ", "A/Da", "B   ", "C   ", "D   "};
const char* const kRamIports[] = {"Data", "ClkI", "ClkO", "WE  ", "BE  ", "OE  ", "A0  ", "A1  ", "A2  ",
                                  "A3  ", "A4  ", "A5  ", "A6  ", "A7  ", "A8  ", "A9  ", "A10 "};
const char* const kLeOports[] = {"Comb Out ", "Reg Out  ", "Reg Setup", "Pin Out  ", "Carry Out", "Casc Out "};
const char* const kRamOports[] = {"Ram RI   ", "Ram RO   ", "Ram Data "};

}  // namespace

// The cell's kind picks the table, so one number has two meanings: port 0 is "Clk " on a logic
// cell and "Data" on a RAM.
const char* tpr_get_iport_name(const tpr_cell* cell, int iport) {
  if (tpr_is_ram(cell)) {
    if (iport >= 0 && iport < TPR_RAM_IPORTS) return kRamIports[iport];
    tpr_internal("tprutil", 467);
  } else {
    if (iport >= 0 && iport < TPR_LE_IPORTS) return kLeIports[iport];
    tpr_internal("tprutil", 527);
  }
  return "????";
}

const char* tpr_get_oport_name(const tpr_cell* cell, int oport) {
  if (tpr_is_ram(cell)) {
    if (oport >= 0 && oport < TPR_RAM_OPORTS) return kRamOports[oport];
    tpr_internal("tprutil", 572);
  } else {
    if (oport >= 0 && oport < TPR_LE_OPORTS) return kLeOports[oport];
    tpr_internal("tprutil", 591);
  }
  return "?????????";
}

const char* tpr_get_spec_name(int index) {
  switch (index) {
    case 0:
      return "input   ";
    case 1:
      return "output  ";
    case 2:
      return "register";
    default:
      tpr_internal("tprutil", 403);
      return "?????????";
  }
}

void tpr_get_cell_name(tpr_cell* cell) {
  cell->name.clear();
  if (cell->kind & TPR_KIND_EXCLUDED) return;
  char text[1025] = "";
  db_get_rdf_hpath(text, cell->rdf, (cell->flags & 0x1u) ? 1 : 3);
  if (text[0] == '\0') {  // a record without a hierarchical name goes by its automatic name
    const db_rdf* r = db_rec<db_rdf>(cell->rdf);
    // The length is bounded by the array size because the name may fill the field without a
    // terminating zero.
    cell->name.assign(r->auto_pin_name, strnlen(r->auto_pin_name, sizeof r->auto_pin_name));
    return;
  }
  cell->name = text;
}

std::int32_t tpr_string_to_time(const char* text, std::int32_t default_value) {
  if (text == nullptr || text[0] == '\0') return default_value;
  bm_word t[BM_TIME_WORDS] = {};
  if (!bm_time_to_48(text, t)) {
    tpr_internal("tprutil", 239);
    return default_value;
  }
  // The first word gives bits 0 to 15 and the second bits 16 to 31: words 1 and 2 make 131073.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(t[0]) | (static_cast<std::uint32_t>(t[1]) << 16));
}
