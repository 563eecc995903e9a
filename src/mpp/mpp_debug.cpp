// Debugging and checking services: the dump of every partitioner cell into
// <design>.AP<n> (written while the [system] key mpp_dump_debug is set, its
// sections switched by the other mpp_dump_ keys), the placement trace of a
// cell or clique that fits no chip, and the verification of the compiler
// database after it was rewritten for the partition, where every broken
// rule is an internal error.

#include <cstdio>
#include <cstring>
#include <string>

#include "genlib/ge_crc.h"
#include "genlib/ge_path.h"
#include "mpp/mpp_internal.h"

namespace {

constexpr const char* kUnit = "mppdebug";
constexpr std::size_t kListText = 2048;
constexpr std::size_t kLineText = 512;
constexpr int kDumpBuffer = 8192;
// kCompared and kOriginal are held only while a pair of terms is being compared. kSeen stays set
// for a whole verification and is cleared once, at its start.
constexpr std::uint32_t kCompared = 0x2000000, kOriginal = 0x1000000, kSeen = 0x1;

// --- List texts -----------------------------------------------------------------------------

// "(" values ")" into a text of kListText bytes; an overlong list is an
// internal error and the text stops before the end of its buffer.
const char* list_to_buf(char* buffer, const int* values, int count, bool as_short) {
  std::size_t used = 1;
  buffer[0] = '(';
  buffer[1] = '\0';
  for (int k = 0; k < count; ++k) {
    char item[24];
    // The short form prints the low 16 bits: 70000 comes out as 4464.
    const int n = as_short ? std::snprintf(item, sizeof item, "%s%hd", k > 0 ? " " : "", static_cast<short>(values[k]))
                           : std::snprintf(item, sizeof item, "%s%ld", k > 0 ? " " : "", static_cast<long>(values[k]));
    // The 2 keeps room for the closing parenthesis and the terminator. With 2040 bytes used, an
    // item of 6 still fits exactly into 2048 and one of 7 does not.
    if (used + static_cast<std::size_t>(n) + 2 > kListText) {
      mpp_internal(MPP_I_DUMP_LIST, kUnit);
      break;
    }
    std::memcpy(buffer + used, item, static_cast<std::size_t>(n));
    used += static_cast<std::size_t>(n);
  }
  buffer[used] = ')';
  buffer[used + 1] = '\0';
  return buffer;
}

const char* flags_text(std::uint32_t flags) {
  // One buffer for all calls, so a text lasts until the next call. All names together take 59
  // characters, which bounds the unchecked strcat calls; a new name has to fit too.
  static char text[128];
  static constexpr struct {
    std::uint32_t bit;
    const char* name;
  } kNames[] = {{MPP_NHD, "nhd"}, {MPP_NL, "nl"}, {MPP_NOC, "noc"}, {MPP_NC, "nc"}, {MPP_AF, "af"},
                {MPP_AL, "al"},   {MPP_BF, "bf"}, {MPP_BL, "bl"},   {MPP_CL, "cl"}, {MPP_UL, "ul"},
                {MPP_O, "O"},     {MPP_I, "I"},   {MPP_XO, "xO"},   {MPP_EN, "en"}, {MPP_T, "t"}};
  text[0] = '\0';
  for (const auto& n : kNames)
    if (flags & n.bit) {
      std::strcat(text, n.name);
      std::strcat(text, ", ");
    }
  return text;
}

// The position of a clique in the clique list (1 the head), 0 for none: the
// dump names cliques by it so that it is the same in every run.
int clique_number(const mpp_clique* clique) {
  int n = 1;
  for (const mpp_clique* q = mpp_first_clique; q != nullptr; q = q->next, ++n)
    if (q == clique) return n;
  return 0;
}

void out_cell(int cell, std::FILE* f) {
  const mpp_cell_t* c = mpp_cell[cell];
  char hier[1025] = "";
  std::uint32_t bits = 0;
  // A cell without a valid record is still printed, with bits 0 and an empty path.
  if (mpp_is_type(c->rdf_id, DBRT_RDF)) {
    const db_rdf* r = mpp_rdf(c->rdf_id);
    bits = r->rdf_bits;
    // The pin's path is preferred; the register's is used only when there is no pin.
    if (r->pin_id != 0) {
      db_get_rdf_hpath(hier, c->rdf_id, 1);
    } else if (r->reg_id != 0) {
      db_get_rdf_hpath(hier, c->rdf_id, 3);
    }
  }
  std::fprintf(f, "CELL %3d: rdf_id %ld,  rdf_bits %lX, flags %s, hier: %s\n", cell, static_cast<long>(c->rdf_id),
               static_cast<unsigned long>(bits), flags_text(c->flags), hier);
}

void out_assign(int cell, std::FILE* f) {
  const mpp_assign_list& a = mpp_cell[cell]->assign;
  const int n = a.count;
  std::fprintf(f, "ASSIGN(%02d/%02d): ", a.count, a.capacity);
  // The lists are printed by separate calls because each text function reuses one static buffer.
  // In a single call, the part ids and the record ids would both point to the same text, and so
  // would the chips and the types.
  std::fprintf(f, "Part %s ", mpp_debug_long_list_to_buf(a.part_ids, n));
  std::fprintf(f, "Chip %s ", mpp_debug_int_list_to_buf(a.chips, n));
  std::fprintf(f, "vpin %s ", mpp_debug_short_list_to_buf(a.vpins, n));
  std::fprintf(f, "type %s ", mpp_debug_int_list_to_buf(a.types, n));
  std::fprintf(f, "rdf_id %s\n", mpp_debug_long_list_to_buf(a.rdf_ids, n));
}

void out_global(int cell, std::FILE* f) {
  const mpp_cell_t* c = mpp_cell[cell];
  std::fprintf(f, "GLOBAL: clk %ld, oe %ld, poe %ld, clr %ld, pre %ld\n", static_cast<long>(c->clk),
               static_cast<long>(c->oe), static_cast<long>(c->poe), static_cast<long>(c->clr), static_cast<long>(c->pre));
}

void out_clique(int cell, std::FILE* f) {
  const mpp_clique* q = mpp_cell[cell]->clique;
  if (q == nullptr) {
    std::fputs("CLIQUE (none)\n", f);
    return;
  }
  // The chip list ends with a 0 and has no count of its own, so it is counted here; a null list
  // counts as empty.
  int chips = 0;
  while (q->chips != nullptr && q->chips[chips] != 0) ++chips;
  std::fprintf(f, "CLIQUE %s:", q->name != nullptr ? q->name : "");
  std::fprintf(f, "in %s ", mpp_debug_short_list_to_buf(q->in.items, q->in.count));
  std::fprintf(f, "members %s ", mpp_debug_short_list_to_buf(q->members.items, q->members.count));
  std::fprintf(f, "chips %s ", mpp_debug_int_list_to_buf(q->chips, chips));
  std::fprintf(f, "merge %d next %d\n", clique_number(q->merge), clique_number(q->next));
}

void out_list(const char* label, const mpp_cell_list& list, bool as_long, std::FILE* f) {
  std::fprintf(f, "%s (%d/%d): %s\n", label, list.count, list.capacity,
               as_long ? mpp_debug_long_list_to_buf(list.items, list.count)
                       : mpp_debug_short_list_to_buf(list.items, list.count));
}

void out_net_info(int cell, std::FILE* f) {
  const mpp_cell_t* c = mpp_cell[cell];
  // The counts are printed in the order 1, 0, 3, 2, 4, not by index, which matters to whoever
  // reads the dump beside the code.
  std::fprintf(f, "NET_INFO: binding %d %d %d;  cell_count %d %d %d %d %d\n", c->binding[0], c->binding[1],
               c->binding[2], c->cell_count[1], c->cell_count[0], c->cell_count[3], c->cell_count[2], c->cell_count[4]);
}

void out_heap_info(int cell, std::FILE* f) {
  char text[kLineText] = "";
  std::size_t used = 0;
  for (int position : mpp_cell[cell]->heap_pos) {
    const int n = std::snprintf(text + used, sizeof text - used, "%d ", position);
    // snprintf returns the length it wanted to write, so a value that reaches the room left means
    // the item was cut. Stopping here keeps the used count below the buffer size.
    if (n < 0 || used + static_cast<std::size_t>(n) >= sizeof text) break;
    used += static_cast<std::size_t>(n);
  }
  std::fprintf(f, "HEAP_INFO: %s\n", text);
}

void out_gain(int cell, std::FILE* f) {
  char text[kLineText] = "";
  std::size_t used = 0;
  for (int k = 0; k < mpp_max_gain; ++k) {
    const int n = std::snprintf(text + used, sizeof text - used, "%hd ", mpp_cell[cell]->gain[k]);
    // Cut off in the same way as the heap positions, so a large mpp_max_gain shortens the line but
    // cannot overrun it.
    if (n < 0 || used + static_cast<std::size_t>(n) >= sizeof text) break;
    used += static_cast<std::size_t>(n);
  }
  std::fprintf(f, "GAIN: %s\n", text);
}

void dump_cell(int cell, std::FILE* f) {
  const mpp_cell_t* c = mpp_cell[cell];
  // The CELL line is written for each cell; the sections after it depend on their switches.
  out_cell(cell, f);
  if (mpp_dump_assign) out_assign(cell, f);
  if (mpp_dump_global) out_global(cell, f);
  if (mpp_dump_clique) out_clique(cell, f);
  if (mpp_dump_inputs) out_list("INPUTS", c->inputs, false, f);
  if (mpp_dump_outputs) out_list("OUTPUTS", c->outputs, false, f);
  if (mpp_dump_exp_inputs) out_list("EXP_INPUTS", c->exp_inputs, true, f);
  if (mpp_dump_net_info) out_net_info(cell, f);
  if (mpp_dump_heap_info) out_heap_info(cell, f);
  if (mpp_dump_gain) out_gain(cell, f);
  std::fputc('\n', f);
}

// --- Verification helpers -----------------------------------------------------------------

bool is_rdf(std::int32_t id) { return mpp_is_type(id, DBRT_RDF); }

// The answer comes from the loaded device, and without one it is false. The device flag alone is
// not enough: the first logic cell port must have 0 in its first word.
bool lut_device() {
  const ddf* d = mpp_auto_ddf;
  return d != nullptr && (d->hdr.flags & 0x80000) && d->lc_port_count > 0 && d->lc_ports[0].w[0] == 0;
}

// Tests the family flags, not the loaded device as lut_device does, so the two can differ and must
// not be swapped.
bool ref_flag_80000() { return (mpp_family_flags() & 0x80000) != 0; }

bool has_name(std::int32_t rdf) {
  const db_rdf* r = mpp_rdf(rdf);
  return r->auto_pin_name[0] != '\0' || r->pin_id != 0;
}

// Automatic and empty records pass without a name; any other record needs a pin, tri or register
// id, or an automatic pin name.
bool keeps_name(std::int32_t rdf) {
  const db_rdf* r = mpp_rdf(rdf);
  if ((r->rdf_bits & RDFAUTO) || (r->mode_bits & DB_RDF_IS_EMPTY)) return true;
  return r->pin_id != 0 || r->tri_id != 0 || r->reg_id != 0 || r->auto_pin_name[0] != '\0';
}

// The rewrite records of the cell of a logic cell: made output, duplicate, inserted.
std::int32_t duplicate(std::int32_t rdf, int which) {
  const int cell = mpp_rdf(rdf)->index;
  // A record outside the cell table gives 0, the same as a cell without such a record, so callers
  // must rule out 0 before they compare ids.
  if (cell <= 0 || cell > mpp_cell_count || mpp_cell == nullptr || mpp_cell[cell] == nullptr) return 0;
  const mpp_cell_t* c = mpp_cell[cell];
  return which == 1 ? c->made_output : which == 2 ? c->dup_lcell : c->inserted_lcell;
}

int ring_limit() { return db_record_count(DBRT_RDF) + 1; }

// Walks the pin_next ring of a record (the record itself first) until
// visit returns true; false when the ring ended without it or is broken.
template <class Visit>
bool walk_ring(std::int32_t start, Visit visit) {
  std::int32_t r = start;
  for (int steps = 0; steps <= ring_limit(); ++steps) {
    if (!is_rdf(r)) return false;
    if (visit(r)) return true;
    r = mpp_rdf(r)->pin_next;
    // Reaching the start again and a link of 0 both end the walk. Nothing is reported here, so the
    // caller decides whether a miss is an error.
    if (r == start || r == 0) return false;
  }
  return false;
}

std::int32_t first_factor_of_primary(std::int32_t rdf) { return mpp_first_literal(mpp_rdf(rdf)->input_eqs[0]); }

bool in_lut_inputs(std::int32_t rdf, std::int32_t input) {
  // Signs are ignored on both sides, and empty slots are skipped so that 0 never counts as an
  // input.
  for (std::int32_t x : mpp_rdf(rdf)->lut_inputs)
    if (x != 0 && DB_ABS(x) == DB_ABS(input)) return true;
  return false;
}

bool single_constant(std::int32_t term) {
  // A count of 2 is one factor and the closing 0. The sign of the factor does not matter, so both
  // polarities of the constant qualify.
  if (!mpp_is_type(term, DBRT_PTERM) || db_rec<db_pterm>(term)->count != 2) return false;
  return DB_ABS(mpp_factors(term)[0]) == DB_VCC_ID;
}

int verify_borrow_chain(std::int32_t record, std::int32_t part) {
  int ok = 1;
  std::int32_t r = mpp_rdf(record)->borrower;
  // The walk goes on after a wrong part, so each misplaced borrower gets its own message.
  for (int steps = 0; r != 0 && is_rdf(r) && steps <= ring_limit(); ++steps, r = mpp_rdf(r)->borrower)
    if (mpp_rdf(r)->part != part) {
      mpp_internal(MPP_I_WRONG_PART, kUnit, r, mpp_rdf(r)->part, part);
      ok = 0;
    }
  return ok;
}

int verify_lut_factors(std::int32_t record) {
  int ok = 1;
  for (int slot : {0, 1}) {
    const std::int32_t eq = mpp_rdf(record)->input_eqs[slot];
    if (!mpp_is_type(eq, DBRT_DB_EQUATION)) continue;
    for (const std::int32_t* t = mpp_eq_terms(eq); *t != 0; ++t) {
      if (!mpp_is_type(DB_ABS(*t), DBRT_PTERM)) continue;
      for (const std::int32_t* f = mpp_factors(DB_ABS(*t)); *f != 0; ++f) {
        const std::int32_t m = DB_ABS(*f);
        // A factor may be the record itself, the constant, or one of the record's LUT inputs;
        // anything else is reported.
        if (m == record || m == DB_VCC_ID || in_lut_inputs(record, m)) continue;
        mpp_internal(MPP_I_LUT_FACTOR, kUnit, record, *f);
        ok = 0;
      }
    }
  }
  return ok;
}

int compare_factor(std::int32_t nf, std::int32_t of, std::int32_t now, std::int32_t original, std::int32_t part,
                   std::int32_t eq) {
  const std::int32_t nm = DB_ABS(nf), om = DB_ABS(of);
  auto fail = [&] {
    mpp_internal(MPP_I_COMPARE, kUnit, now, original, eq);
    return 0;
  };
  // A constant matches only a constant. It is settled first because the constant id must not reach
  // the record checks below.
  if (nm == DB_VCC_ID || om == DB_VCC_ID) return nm == om ? 1 : fail();
  // Only on a LUT device may the sign of a factor differ from the original's.
  if ((nf < 0) != (of < 0) && !lut_device()) return fail();
  if (mpp_is_type(nm, DBRT_PTERM)) {
    if (!mpp_is_type(om, DBRT_PTERM)) return fail();
    // The same nested term on both sides is equal without a descent; different ones are compared
    // factor by factor through mpp_compare_pterms, which calls back here.
    return nm == om ? 1 : mpp_compare_pterms(nm, om, part, eq);
  }
  if (!is_rdf(nm)) {
    mpp_internal(MPP_I_BAD_FACTOR, kUnit, db_is_valid_record(nm) ? db_ptr(nm)->type : 0);
    return 0;
  }
  if (!is_rdf(om)) return fail();
  // Another record is accepted only if it provably stands for the original. mpp_verify_find_rdf
  // reports its own errors, so no second message is given.
  if (nm != om && !mpp_verify_find_rdf(om, nm)) return 0;
  // Applies to an unchanged record too: a factor must lie in the chip whose equation uses it.
  if (mpp_rdf(nm)->part != part) {
    mpp_internal(MPP_I_WRONG_PART, kUnit, nm, mpp_rdf(nm)->part, part);
    return 0;
  }
  return 1;
}

}  // namespace

// --- The dump ---------------------------------------------------------------------------------

const char* mpp_debug_long_list_to_buf(const int* values, int count) {
  static char text[kListText];
  // A null list is taken as empty whatever its count says, and prints as "()".
  return list_to_buf(text, values, values != nullptr ? count : 0, false);
}

const char* mpp_debug_short_list_to_buf(const int* values, int count) {
  static char text[kListText];
  return list_to_buf(text, values, values != nullptr ? count : 0, true);
}

const char* mpp_debug_int_list_to_buf(const int* values, int count) {
  static char text[kListText];
  return list_to_buf(text, values, values != nullptr ? count : 0, true);
}

void mpp_debug_dump_cell_list(int n) {
  if (!mpp_dump_debug) return;
  const char* design = ge_get_design_name();
  char path[1025] = "";
  char ext[16];
  // A call with n = 2 writes to the design's name with .AP2 added.
  std::snprintf(ext, sizeof ext, ".AP%d", n);
  if (design == nullptr || design[0] == '\0') {
    mpp_debug(MPP_D_DUMP_OPEN, ext);
    return;
  }
  std::snprintf(path, sizeof path, "%s", design);
  ge_add_ext(path, ext);
  std::FILE* f = std::fopen(path, "w");
  if (f == nullptr) {
    mpp_debug(MPP_D_DUMP_OPEN, path);
    return;
  }
  mpp_debug(MPP_D_DUMP, path);
  std::string buffer(kDumpBuffer, '\0');
  // The buffer has to be set before the first write and must outlive the stream, so it is declared
  // in this function and the file is closed before the function returns.
  std::setvbuf(f, buffer.data(), _IOFBF, buffer.size());
  for (int cell = 1; cell <= mpp_cell_count; ++cell) dump_cell(cell, f);
  std::fclose(f);
}

const char* mpp_check_size_debug(int cell, int chip) {
  // An empty text means that the cell fits. The buffer is shared by all calls, so the text has to
  // be used before the next one.
  static char text[100];
  text[0] = '\0';
  const mpp_cell_t* c = mpp_cell[cell];
  const mpp_chip* ch = mpp_chip_of(chip);
  // A cell in a clique is placed with its whole clique, so the clique's macrocells count. For such
  // a cell the product terms are not tested below.
  const int mcells = c->clique != nullptr ? c->clique->mcells : c->mcells;
  // With 30 macrocells used, 4 needed and 32 usable the text is "mcells: 30->34 / 32".
  if (ch->mcells_used + mcells > ch->cap.usable_mcells) {
    std::snprintf(text, sizeof text, "mcells: %d->%d / %d", ch->mcells_used, ch->mcells_used + mcells,
                  ch->cap.usable_mcells);
  } else if (c->clique == nullptr && ch->pterms_used + c->pterms > ch->cap.usable_pterms) {
    std::snprintf(text, sizeof text, "pterms: %d->%d / %d", ch->pterms_used, ch->pterms_used + c->pterms,
                  ch->cap.usable_pterms);
  }
  return text;
}

void mpp_place_cell_debug(int cell) {
  const mpp_cell_t* c = mpp_cell[cell];
  for (int chip = 1; chip <= mpp_chips_used.count; ++chip) {
    mpp_chip* ch = mpp_chip_of(chip);
    const char* reason = mpp_check_size_debug(cell, chip);
    // The globals are asked about only when the size fits, so a chip gives one reason at most, and
    // size comes first.
    if (reason[0] == '\0') reason = mpp_check_globals_debug(cell, ch->globals, &ch->cap);
    if (reason == nullptr || reason[0] == '\0') continue;
    char copy[100];
    std::snprintf(copy, sizeof copy, "%s", reason);
    if (c->clique != nullptr) {
      const mpp_clique* q = c->clique;
      // A clique without a name goes by its first member, or by an empty text when it has none.
      const char* name = q->name != nullptr ? q->name : q->members.count > 0 ? mpp_cell_name(q->members.items[0]) : "";
      mpp_debug(MPP_D_TEXT, mpp_debug_vmsg("%25s for clique %s, chip %d", copy, name, chip));
    } else {
      mpp_debug(MPP_D_TEXT, mpp_debug_vmsg("%25s for cell %s, chip %d", copy, mpp_cell_name(cell), chip));
    }
  }
}

// --- Verification --------------------------------------------------------------------------------

int mpp_verify_database(int x) {
  // mpp_compare_pterms uses hash_link to remember which original a term was matched with. The copy
  // chains left there by mpp_duplicate_pterm would look like matches with other terms, so they are
  // dropped first; after this call those copies can no longer be found by tag.
  for (std::int32_t p = db_find_next_record(0, DBRT_PTERM); p != 0; p = db_find_next_record(p, DBRT_PTERM))
    db_rec<db_pterm>(p)->hash_link = 0;
  for (int cell = 1; cell <= mpp_cell_count; ++cell) {
    const mpp_cell_t* c = mpp_cell[cell];
    const mpp_assign_list& a = c->assign;
    // Cells flagged MPP_I may be without a chip, and their entries are not checked further down
    // either.
    if (a.count == 0 && !(c->flags & MPP_I)) mpp_internal(MPP_I_NO_CHIP, kUnit, cell);
    // A count past its capacity makes the entries unreadable, so the cell is reported and skipped
    // before the loop below touches them.
    if (a.count > a.capacity || c->input_assign.count > c->input_assign.capacity ||
        c->output_assign.count > c->output_assign.capacity) {
      mpp_internal(MPP_I_CELL_LISTS, kUnit, cell);
      continue;
    }
    if (c->flags & MPP_I) continue;
    // Each entry needs a part and a valid record that names the same part; the first bad entry
    // settles the cell.
    for (int k = 0; k < a.count; ++k)
      if (a.rdf_ids[k] == 0 || a.part_ids[k] == 0 || !is_rdf(a.rdf_ids[k]) || mpp_rdf(a.rdf_ids[k])->part != a.part_ids[k]) {
        mpp_internal(MPP_I_CELL_LISTS, kUnit, cell);
        break;
      }
  }
  if (mpp_free_cells.count > 0) mpp_internal(MPP_I_UNPLACED, kUnit, mpp_free_cells.count);
  // Cleared once for all parts, so a term shared by several equations is verified only on its
  // first visit.
  db_clear_all_flags(kSeen | kOriginal | kCompared);
  for (std::int32_t r = db_find_next_record(0, DBRT_RDF); r != 0; r = db_find_next_record(r, DBRT_RDF)) {
    const db_rdf* rec = mpp_rdf(r);
    // A record with a valid part is fine here. Without one an output is an error in any case,
    // while other records are excused if they are expanders or unused inputs.
    if (mpp_is_type(rec->part, DBRT_PART)) continue;
    if (rec->rdf_bits & RDFOUT) {
      mpp_internal(MPP_I_OUTPUT_NO_PART, kUnit, r);
    } else if (!(rec->more_bits & DB_RDF_EXP) && !(rec->mode_bits & DB_RDF_UNUSED_INPUT)) {
      mpp_internal(MPP_I_RDF_NO_PART, kUnit, r);
    }
  }
  for (std::int32_t part = db_find_next_record(0, DBRT_PART); part != 0; part = db_find_next_record(part, DBRT_PART))
    for (std::int32_t r = db_find_next_rdf(0, part); r != 0; r = db_find_next_rdf(r, part)) mpp_verify_rdf(r, part);
  // The argument comes back unchanged; the findings are reported only through mpp_internal.
  return x;
}

int mpp_verify_rdf(std::int32_t record, std::int32_t part) {
  const db_rdf* r = mpp_rdf(record);
  int ok = 1;
  if (r->part != part) {
    mpp_internal(MPP_I_WRONG_PART, kUnit, record, r->part, part);
    ok = 0;
  }
  // The number of equation slots depends on ram_rdf; a slot without an equation gives 0 and is
  // passed over.
  const int slots = r->ram_rdf != 0 ? 17 : DB_MAXIMUM_RESOURCE_EQS;
  for (int slot = 0; slot < slots; ++slot) {
    const std::int32_t eq = mpp_get_eq_of_rdf(record, slot);
    if (eq == 0) continue;
    if (!mpp_verify_equation(eq)) {
      ok = 0;
      continue;
    }
    const std::int32_t original = db_rec<db_db_equation>(eq)->first_link;
    // An equation linked to itself has no original to compare with. Otherwise the original is
    // verified first, because the comparison reads its count and terms unchecked.
    if (original != eq && !(mpp_verify_equation(original) && mpp_compare_equations(eq, original, part))) ok = 0;
  }
  const bool plain = r->ram_rdf == 0 && !(r->rdf_bits & RDFIO) && !(r->mode_bits & (DB_RDF_CARRY | DB_RDF_SUM));
  if (lut_device() && plain) {
    if (!verify_lut_factors(record)) ok = 0;
    // The proof of a changed input needs the records kept in a cell, so a record with index 0 is
    // left out.
    if (r->index > 0 && !mpp_verify_lut_input_changes(record)) ok = 0;
  }
  if (!keeps_name(record)) {
    mpp_internal(MPP_I_NO_NAME, kUnit, record);
    ok = 0;
  }
  // Only the head of a chain, which has borrowers but no lender, starts the check, so that a chain
  // is walked once.
  if (r->borrower != 0 && r->lender == 0 && !verify_borrow_chain(record, part)) ok = 0;
  return ok;
}

int mpp_verify_equation(std::int32_t eq) {
  // The type of first_link is checked here because mpp_verify_rdf follows it right afterwards.
  if (!mpp_is_type(eq, DBRT_DB_EQUATION) || !mpp_is_type(db_rec<db_db_equation>(eq)->first_link, DBRT_DB_EQUATION)) {
    mpp_internal(MPP_I_EQUATION, kUnit, eq);
    return 0;
  }
  const db_db_equation* e = db_rec<db_db_equation>(eq);
  int n = 0;
  // The count bounds the walk in case the closing 0 is absent. With a count of 4, three terms
  // pass; an early 0 gives 2 or less, and no 0 at all gives 4, and both are reported.
  for (const std::int32_t* t = mpp_eq_terms(eq); *t != 0 && n < e->count; ++t) ++n;
  if (n != e->count - 1) {
    mpp_internal(MPP_I_EQUATION, kUnit, eq);
    return 0;
  }
  int ok = 1;
  // This loop can rely on the closing 0 alone, since the test above found it in its place.
  for (const std::int32_t* t = mpp_eq_terms(eq); *t != 0; ++t)
    if (!mpp_verify_pterm(DB_ABS(*t))) ok = 0;
  return ok;
}

int mpp_verify_pterm(std::int32_t term) {
  if (!mpp_is_type(term, DBRT_PTERM)) {
    mpp_internal(MPP_I_PTERM, kUnit, term);
    return 0;
  }
  db_pterm* p = db_rec<db_pterm>(term);
  // A term seen before passes even if it failed then, so its errors are reported once. The mark is
  // set before the factors are visited, which also ends the recursion if terms refer to each other
  // in a circle.
  if (p->h.flags & kSeen) return 1;
  p->h.flags |= kSeen;
  int n = 0;
  for (const std::int32_t* f = mpp_factors(term); *f != 0 && n < p->count; ++f) ++n;
  if (n != p->count - 1) {
    mpp_internal(MPP_I_PTERM, kUnit, term);
    return 0;
  }
  int ok = 1;
  for (const std::int32_t* f = mpp_factors(term); *f != 0; ++f) {
    const std::int32_t m = DB_ABS(*f);
    if (m == DB_VCC_ID) continue;
    if (mpp_is_type(m, DBRT_PTERM)) {
      if (!mpp_verify_pterm(m)) ok = 0;
    } else if (is_rdf(m)) {
      // Only inputs and outputs have their pin ring checked; a factor that is neither passes by
      // its type.
      if ((mpp_rdf(m)->rdf_bits & (RDFOUT | RDFINP)) && !mpp_verify_pin_next(m)) ok = 0;
    } else {
      mpp_internal(MPP_I_BAD_FACTOR, kUnit, db_is_valid_record(m) ? db_ptr(m)->type : 0);
      ok = 0;
    }
  }
  return ok;
}

int mpp_verify_pin_next(std::int32_t rdf) {
  std::int32_t r = rdf;
  for (int steps = 0; steps <= ring_limit(); ++steps) {
    if (!is_rdf(r)) {
      mpp_internal(MPP_I_PIN_RING, kUnit, rdf, r);
      return 0;
    }
    // Stricter than mpp_ring_members: each record on the ring must also lie in a part and satisfy
    // keeps_name. The first failure ends the walk.
    if (!mpp_is_type(mpp_rdf(r)->part, DBRT_PART)) {
      mpp_internal(MPP_I_WRONG_PART, kUnit, r, mpp_rdf(r)->part, mpp_rdf(rdf)->part);
      return 0;
    }
    if (!keeps_name(r)) {
      mpp_internal(MPP_I_NO_NAME, kUnit, r);
      return 0;
    }
    r = mpp_rdf(r)->pin_next;
    if (r == rdf || r == 0) return 1;
  }
  // A ring that never comes back to its start.
  mpp_internal(MPP_I_PIN_RING, kUnit, rdf, r);
  return 0;
}

int mpp_compare_equations(std::int32_t now, std::int32_t original, std::int32_t part) {
  const db_db_equation* a = db_rec<db_db_equation>(now);
  const db_db_equation* b = db_rec<db_db_equation>(original);
  // The terms are compared by position, which needs equal counts and a rewrite that keeps their
  // order. After a mismatch the remaining pairs are still compared, so one call can report
  // several.
  if (a->count != b->count) {
    mpp_internal(MPP_I_TERM_COUNT, kUnit, now, original);
    return 0;
  }
  int ok = 1;
  const std::int32_t* ta = mpp_eq_terms(now);
  const std::int32_t* tb = mpp_eq_terms(original);
  for (int k = 0; k < a->count - 1; ++k)
    if (!mpp_compare_pterms(DB_ABS(ta[k]), DB_ABS(tb[k]), part, now)) ok = 0;
  return ok;
}

int mpp_compare_pterms(std::int32_t now, std::int32_t original, std::int32_t part, std::int32_t eq) {
  db_pterm* n = db_rec<db_pterm>(now);
  db_pterm* o = db_rec<db_pterm>(original);
  auto fail = [&] {
    mpp_internal(MPP_I_COMPARE, kUnit, now, original, eq);
    return 0;
  };
  // The two marks are set together for a pair in progress. One without the other means that a term
  // has come up again against a different partner.
  if (((n->h.flags & kCompared) != 0) != ((o->h.flags & kOriginal) != 0)) return fail();
  // A term may stand for one original only. The single constant is exempt, because one such term
  // can replace many.
  if (n->hash_link != 0 && n->hash_link != original && !single_constant(now)) return fail();
  // Either the pair is being compared further up the recursion or it was matched before; both end
  // here without another descent.
  if ((n->h.flags & kCompared) || n->hash_link == original) return 1;
  n->h.flags |= kCompared;
  o->h.flags |= kOriginal;
  // Linked before the factors are compared, so a pair that fails is not compared and reported
  // again. A term compared with itself gets no link.
  if (now != original) n->hash_link = original;
  int ok = 1;
  if (n->count != o->count) {
    ok = fail();
  } else {
    const std::int32_t* fa = mpp_factors(now);
    const std::int32_t* fb = mpp_factors(original);
    for (int k = 0; k < n->count - 1 && ok; ++k) ok = compare_factor(fa[k], fb[k], now, original, part, eq);
  }
  // Both marks must go even after a failure, because the same original is met again when its copy
  // in another chip is compared.
  n->h.flags &= ~kCompared;
  o->h.flags &= ~kOriginal;
  return ok;
}

int mpp_verify_find_rdf(std::int32_t original, std::int32_t now) {
  const db_rdf* o = mpp_rdf(original);
  const db_rdf* n = mpp_rdf(now);
  const bool lut = ref_flag_80000();
  auto fail = [&] {
    mpp_internal(MPP_I_REPLACEMENT, kUnit, original, now);
    return 0;
  };
  // Whatever replaces a signal in another chip must be an input record there.
  if (!(n->rdf_bits & RDFINP)) return fail();
  if (o->rdf_bits & RDFINP) {
    // An input can be replaced only by an input of the same pin.
    if (o->pin_id != n->pin_id) return fail();
  } else if (o->rdf_bits & RDFOUT) {
    // For an output both records need a name, though a dual original excuses the replacement from
    // it. In families with the flag a pin id on the replacement is enough.
    const bool named = has_name(original) && (n->auto_pin_name[0] != '\0' || (o->rdf_bits & RDFDUAL));
    if (!named && !(lut && n->pin_id != 0)) return fail();
  } else {
    // An original that is neither input nor output can leave its chip only through the output
    // record made for its cell, so that record must exist and be named.
    const std::int32_t first = duplicate(original, 1);
    if (!lut || first == 0 || !is_rdf(first) || !has_name(first) || !has_name(now)) return fail();
  }
  // For these originals the ring itself is the proof: it must lead from the replacement to the
  // original or to the output made for it.
  if (mpp_is_oe_enabled(original) || (o->rdf_bits & (RDFINP | RDFIO))) {
    const std::int32_t first = lut ? duplicate(original, 1) : 0;
    if (!walk_ring(now, [&](std::int32_t r) { return r == original || (first != 0 && r == first); })) return fail();
    return 1;
  }
  std::int32_t output = 0;
  // For the others the ring has to hold an output that drives it; the first one found is used.
  walk_ring(now, [&](std::int32_t r) {
    if (!(mpp_rdf(r)->rdf_bits & RDFOUT)) return false;
    output = r;
    return true;
  });
  if (output == 0) return fail();
  if (!lut) return 1;
  const std::int32_t f = DB_ABS(first_factor_of_primary(output));
  // The output must carry the original itself, its duplicate or its inserted logic cell. The test
  // for 0 matters, since duplicate also gives 0 when there is no such record.
  if (f != 0 && (f == original || f == duplicate(original, 2) || f == duplicate(original, 3))) return 1;
  return fail();
}

int mpp_verify_lut_input_changes(std::int32_t record) {
  const db_rdf* r = mpp_rdf(record);
  int ok = 1;
  for (int k = 0; k < 4; ++k) {
    const std::int32_t input = r->lut_inputs[k], backup = r->mpp_backup_lut_inputs[k];
    // Equal slots, two empty ones included, were not changed and need no proof.
    if (input == backup) continue;
    // A slot may be neither filled nor emptied by the rewrite: both ids must be there, and the new
    // one must be an input record.
    if (input == 0 || backup == 0 || !is_rdf(input) || !(mpp_rdf(input)->rdf_bits & RDFINP)) {
      mpp_internal(MPP_I_LUT_INPUT, kUnit, input, backup, record);
      ok = 0;
      continue;
    }
    std::int32_t reached = 0;
    // The walk stops at the replaced input or at an output, whichever comes first on the ring.
    walk_ring(input, [&](std::int32_t x) {
      if (x != backup && !(mpp_rdf(x)->rdf_bits & RDFOUT)) return false;
      reached = x;
      return true;
    });
    if (reached == 0) {
      mpp_internal(MPP_I_REPLACEMENT, kUnit, backup, input);
      ok = 0;
      continue;
    }
    if (reached == backup) continue;
    const std::int32_t f = DB_ABS(first_factor_of_primary(reached));
    // An output on the ring must use one of its own LUT inputs as its first literal. That literal
    // may be the replaced input, its duplicate, or a record whose own first literal is the
    // replaced input, so one logic cell in between is accepted.
    bool driven = f != 0 && in_lut_inputs(reached, f);
    if (driven && f != backup && f != duplicate(backup, 2))
      driven = is_rdf(f) && DB_ABS(first_factor_of_primary(f)) == backup;
    if (!driven) {
      mpp_internal(MPP_I_REPLACEMENT, kUnit, backup, input);
      ok = 0;
    }
  }
  return ok;
}

int mpp_verify_lut_inputs(int x) { return x; }
