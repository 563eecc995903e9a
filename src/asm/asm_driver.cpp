// The assembler's driver: per chip it opens the part's architecture file,
// control file and device description, builds and presets the bit array,
// runs the passes in their fixed order, has the programming object file
// written and, when wanted, converted to JEDEC, then releases everything.
// Also the queries the passes share: simple equations, the virtual pin of a
// macrocell, the cell-above table and the test whether P1 is the only term.

#include <strings.h>

#include <cstring>
#include <initializer_list>

#include "asm/asm_internal.h"
#include "cmpw/cmp.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "pof2jed/p2j.h"

// as_asm clears the shared state, runs assemble for one part and clears it again, so an asm_abort
// thrown in any pass skips the later passes but not the release. The globals below are how the
// passes hand work to each other: asm_open_chip loads the two part descriptions and sizes the
// tables from them, and the passes then set bits and record which lines and terms are taken.
// Nothing that indexes these tables may run before asm_open_chip has returned true. The shared
// queries near the end read the same state and are called from the equation pass as well.
std::int32_t as_current_part_id = 0;
char as_generic_part_name[9] = "";
int do_enhance_icc = 1;
int asm_default_group_done = 0;
int array_size = 0;
// chk_bit_array gets a size only for 8-bit data; for 16-bit data it stays empty.
std::vector<std::uint8_t> bit_array, chk_bit_array;
std::vector<std::int32_t> used_wl;
// used_pia holds a signal id per LAB and line, negative when the line delivers it inverted.
// used_exp holds a product term id per macrocell and expander, or -1 where asm_input reserves it.
// vpterm_program says how a term is filled: 2 from the equation, 1 as VCC, 0 as GND, -1 left
// alone.
asm_table used_pia, used_exp, asm_lab_clocks, asm_lab_clears, asm_ram_clocks, asm_ram_rnw, vpterm_program;
std::vector<asm_cell_above> cell_above_free;
ddf as_ddf{};
ge_pcf_image asm_pcf;

namespace {

constexpr const char* kUnit = "asmram";
// These two flags tell as_end what there is to release, so it can run before anything was opened
// and more than once.
bool ddf_open = false;
bool daf_open = false;

void meter(int percent) {
  mdp_AdvanceMeter(percent);
  mdp_AdvanceClock();
}

// as_end empties the tables but does not touch these scalars, so they are reset here before each
// part.
void asm_init_globals() {
  as_end(0);
  as_generic_part_name[0] = 0;
  do_enhance_icc = 1;
  asm_default_group_done = 0;
  array_size = 0;
}

void as_open_daf() {
  const char* part = asm_part_name();
  int r = ge_open_daf(part, &daf, 1);
  // Set before the result is looked at, so as_end frees the structure after a failed open too.
  daf_open = true;
  const char* generic = ge_mode_generic_part_name(GE_ALL_PARTS_MODE, part);
  std::snprintf(as_generic_part_name, sizeof as_generic_part_name, "%s", generic ? generic : "");
  // The path serves only the messages below; it is built from the generic name, which is cut to
  // eight characters and is empty when the part has none.
  char path[1024];
  ge_get_exe_path(path, as_generic_part_name, ge_get_file_ext(6));
  switch (r) {
    case GE_DAF_OK: return;
    case GE_DAF_NO_FILE: return asm_msg(ASM_F_OPEN, path);
    case GE_DAF_SHORT_READ: return asm_msg(ASM_F_READ, path);
    case GE_DAF_BAD_HEADER: return asm_msg(ASM_F_HEADER, path);
    case GE_DAF_NO_MEMORY: return asm_msg(ASM_F_MEMORY);
    default: return asm_msg(ASM_I_DAF_RESULT, r);
  }
}

// Cross-checks the two part descriptions: macrocell counts must match, and each pin with both 0x90
// bits set must lead to the same macrocell in both.
void asm_check_daf_and_ddf() {
  const daf_hdr& h = daf.hdr;
  if (h.n_mcs != as_ddf.hdr.TotalMC) asm_msg(ASM_I_DAF_MCS, h.n_mcs, static_cast<int>(as_ddf.hdr.TotalMC));
  for (int v = 1; v <= as_ddf.hdr.VPNum; ++v) {
    const ddf_vp& p = as_ddf.vp[v];
    if ((p.mask & 0x90) != 0x90) continue;
    // Pins and macrocells outside the architecture file's range fall back to 0, which keeps both
    // lookups inside their tables.
    int m = v <= h.n_pins ? daf.pin_mc[v] : 0;
    int out = m >= 0 && m <= h.n_mcs ? daf.output_mc[m] : 0;
    if (out != p.mc) asm_msg(ASM_I_DAF_PIN, v, out, static_cast<int>(p.mc));
  }
}

// The part type gives the default and the configuration overrides it; a value other than ON or
// OFF, in either case, leaves the default standing.
void set_icc_default() {
  int type = ge_mode_generic_part_type(GE_ALL_PARTS_MODE, asm_part_name());
  do_enhance_icc = type == 14 || type == 15 || type == 16 || type == 25 || type == 26 ? 0 : 1;
  const char* v = ge_get_cfg("ASM_ADJUST_ICC_ENHANCEMENTS");
  if (v != nullptr && strcasecmp(v, "ON") == 0) do_enhance_icc = 1;
  if (v != nullptr && strcasecmp(v, "OFF") == 0) do_enhance_icc = 0;
}

// Needs both descriptions loaded, since table sizes come from each. Returns false only for a data
// width other than 8 or 16.
bool as_arr_init() {
  const daf_hdr& h = daf.hdr;
  if (h.n_data_bits != 8 && h.n_data_bits != 16) {
    asm_msg(ASM_I_DATA_BITS, (h.total_bits + h.n_data_bits - 1) / (h.n_data_bits ? h.n_data_bits : 1));
    return false;
  }
  // Rounds up to whole data words: 100 bits in 16-bit words give (100 + 15) / 16 = 7.
  array_size = (h.total_bits + h.n_data_bits - 1) / h.n_data_bits;
  std::size_t bytes = ge_daf_array_bytes(h) + 1;
  if (h.n_data_bits == 8) {
    bit_array.assign(bytes, static_cast<std::uint8_t>(h.initial_arr_val & 0xFF));
    chk_bit_array.assign(bytes, 0);
  } else {
    // A 16-bit initial value is laid down high byte first: 0x12FF puts 0x12 at even indexes and
    // 0xFF at odd ones.
    bit_array.assign(bytes, 0);
    for (std::size_t i = 0; i < bytes; ++i)
      bit_array[i] = static_cast<std::uint8_t>(i % 2 == 0 ? (h.initial_arr_val >> 8) & 0xFF : h.initial_arr_val & 0xFF);
  }
  // Default groups go on top of the uniform fill, so they must follow it. A group starting at 100
  // with offset 8 and three bits sets 100, 108 and 116.
  for (int g = 1; g <= h.n_default_groups; ++g) {
    const daf_default_group& d = daf.default_group[g];
    for (std::int64_t k = 0, a = d.start_addr; k < d.num_bits; ++k, a += d.offset) as_setbit(a, d.value);
  }
  used_wl.assign(static_cast<std::size_t>(h.pt_wls > 0 ? h.pt_wls / 2 + 2 : 2), 0);
  used_pia.init(h.n_labs, h.lab_pia_wls, 0);
  used_exp.init(h.n_mcs, h.exp_per_mc, 0);
  if (h.lab_clocks > 0) asm_lab_clocks.init(h.n_labs, h.lab_clocks, 0);
  if (h.lab_clears > 0) asm_lab_clears.init(h.n_labs, h.lab_clears, 0);
  if (as_ddf.ram_hdr.ram_columns > 0) {
    asm_ram_clocks.init(as_ddf.ram_hdr.ram_rows, as_ddf.ram_hdr.eab_clocks, 0);
    asm_ram_rnw.init(as_ddf.ram_hdr.ram_rows, 1, 0);
  }
  // Every term starts as 2, to be taken from an equation; asm_input later turns some output-enable
  // terms to 0.
  vpterm_program.init(h.n_mcs, h.n_vpterms, 2);
  asm_forget_inputs_on_burieds();
  db_clear_all_flags(ASM_WALKED);
  return true;
}

// The cell's macrocell and pin agree, and its neighbours are where the
// device description says.
void check_cell_place(std::int32_t r, int m) {
  const db_rdf* c = asm_rdf(r);
  const daf_hdr& h = daf.hdr;
  // The pin leads to a macrocell through pin_mc and from there to the driving one through
  // output_mc; it is this second one that must equal m. A pin out of range becomes -1 and is
  // reported.
  if (m > 0 && c->pin > 0) {
    int pm = c->pin <= h.n_pins ? daf.pin_mc[c->pin] : -1;
    if (pm < 0 || pm > h.n_mcs || m != daf.output_mc[pm]) asm_msg(ASM_I_CELL_PIN, r);
  }
  if (m > 0 && c->pin > 0 && c->pin <= as_ddf.hdr.VPNum) {
    const ddf_vp& v = as_ddf.vp[c->pin];
    if (c->lender) {
      int lv = v.lender_vpin;
      ASM_CHECK_TEXT(lv > 0 && lv <= as_ddf.hdr.VPNum && as_ddf.vp[lv].mc == asm_rdf(c->lender)->mc,
                     "ddf.vp[lender_vpin].mc == lender_mc", kUnit);
    }
    if (c->borrower) {
      int bv = v.borrower_vpin;
      ASM_CHECK_TEXT(bv > 0 && bv <= as_ddf.hdr.VPNum && as_ddf.vp[bv].mc == asm_rdf(c->borrower)->mc,
                     "ddf.vp[borrower_vpin].mc == borrower_mc", kUnit);
    }
  }
}

// Applies only to parts with one of these routing flags and to cells of the kinds in the mask. A
// locally packed cell has its routing element on its partner, the same rule asm_get_mux_of_rdf
// follows.
void check_cell_mux(std::int32_t r) {
  const db_rdf* c = asm_rdf(r);
  if (!(as_ddf.hdr.flags & 0x57400000u) || !(c->rdf_bits & 0x80000092u)) return;
  if (c->packed_dual && (c->mode_bits & DB_RDF_PACKED_LOCAL))
    ASM_CHECK_TEXT(asm_rdf(c->packed_dual)->mux != 0, "DB_RDF_PTR(packed_factor)->mux != DB_NO_ID", "asrsrc");
  else
    ASM_CHECK_TEXT(c->mux != 0, "DB_RDF_PTR(rdfid)->mux != DB_NO_ID", "asrsrc");
}

// Converts the programming object file already on disk, then turns the converter's result code
// into a message naming the file concerned: the source path, the name returned in text, or the
// output path built for code 5.
void as_create_jed() {
  const char* ok = ge_get_cfg("ASM_JEDEC_OKAY");
  int force = ok != nullptr && strcasecmp(ok, "YES") == 0;
  std::string source = asm_pof_path();
  char text[1024] = "";
  std::int32_t checksum = 0;
  int r = p2j_convert_pof_to_jedec(source.c_str(), force, text, &checksum);
  char jed[1024];
  switch (r) {
    case 0: return mdp_PrintJedFile();
    case 1: return asm_msg(ASM_F_MEMORY);
    case 2: case 6: case 13: return asm_msg(r == 2 ? ASM_F_OPEN : ASM_F_READ, source.c_str());
    case 3: case 4: case 11: case 12: return asm_msg(ASM_F_OPEN, text);
    case 5:
      ge_get_src_path(jed, db_rec<db_part>(as_current_part_id)->pof, ge_get_file_ext(55));
      ge_convert_path_case(jed);
      return asm_msg(ASM_F_OPEN, jed);
    case 7: case 8: return asm_msg(ASM_F_READ, text);
    case 9: case 10: return asm_msg(ASM_F_HEADER, text);
    case 14: return asm_msg(ASM_W_NO_JEDEC, asm_part_name());
    default: return asm_msg(ASM_I_JEDEC_RESULT, r);
  }
}

// The architecture file's flag wins: the configuration can ask for JEDEC output but cannot turn it
// off.
bool jedec_wanted() {
  if (daf.hdr.jedec_defined) return true;
  const char* v = ge_get_cfg("ASM_GENERATE_JEDEC");
  return v != nullptr && (strcasecmp(v, "ON") == 0 || strcasecmp(v, "YES") == 0);
}

}  // namespace

// The architecture file comes first because cell_above_free and the later checks are sized from
// its header. Failure to open the device description throws, while a failed array setup returns
// false; either way as_asm goes on to as_end.
bool asm_open_chip() {
  as_open_daf();
  cell_above_free.assign(static_cast<std::size_t>(daf.hdr.n_mcs) + 1, asm_cell_above{});
  meter(10);
  asm_msg(ASM_D_PCF);
  as_open_pcf();
  as_read_pcf();
  as_close_pcf(0);
  if (ge_open_ddf(&as_ddf, asm_part_name()) == nullptr) throw asm_abort{};
  // Unlike daf_open, this is set only once the open has succeeded.
  ddf_open = true;
  set_icc_default();
  asm_check_daf_and_ddf();
  meter(20);
  if (!as_arr_init()) {
    asm_msg(ASM_F_MEMORY);
    return false;
  }
  asm_default_group_done = 1;
  return true;
}

namespace {

void assemble(std::int32_t part_id) {
  as_current_part_id = part_id;
  asm_msg(ASM_D_START);
  if (!asm_open_chip()) return;
  // Runs before any bits are programmed, so a design the part's records cannot express is reported
  // ahead of the file being written.
  asm_check_arch_coverage();
  // asm_input must precede asm_eqns: it marks output-enable terms as constant and reserves
  // expanders, and asm_eqns reads both tables when it places terms.
  if (daf.hdr.n_vpterms > 0) {
    asm_msg(ASM_D_INPUT);
    asm_input();
  }
  mdp_AdvanceClock();
  asm_assemble_muxes();
  meter(30);
  asm_mark_input_on_burieds();
  asm_msg(ASM_D_RESOURCES);
  asm_rsrc1();
  asm_msg(ASM_D_RESOURCES_DONE);
  meter(35);
  asm_uram();
  meter(40);
  if (daf.hdr.n_vpterms > 0) {
    asm_msg(ASM_D_EQUATIONS);
    asm_eqns();
  }
  asm_msg(ASM_D_RESOURCES);
  asm_rsrc2();
  meter(50);
  asm_msg(ASM_D_POF);
  as_open_pof();
  as_create_pof();
  as_close_pof(0);
  mdp_AdvanceClock();
  mdp_PrintPofFile(1);
  // The conversion reads the programming object file by path, so it has to wait until
  // as_close_pof.
  if (jedec_wanted()) as_create_jed();
  meter(100);
}

}  // namespace

void as_asm(std::int32_t part_id) {
  asm_init_globals();
  try {
    assemble(part_id);
  } catch (const asm_abort&) {
  }
  as_end(0);
}

// Runs at both ends of every part and hands its argument back unchanged. The open flags are
// lowered after each release, so a second call does not free twice.
int as_end(int value) {
  if (daf_open) ge_free_daf(&daf);
  daf_open = false;
  // clear alone would keep the capacity; shrink_to_fit asks for the memory of the two arrays back
  // between parts.
  for (auto* v : {&bit_array, &chk_bit_array}) v->clear(), v->shrink_to_fit();
  used_wl.clear();
  asm_forget_inputs_on_burieds();
  for (asm_table* t : {&used_pia, &used_exp, &asm_lab_clocks, &asm_lab_clears, &asm_ram_clocks, &asm_ram_rnw, &vpterm_program})
    t->clear();
  asm_pcf = ge_pcf_image{};
  cell_above_free.clear();
  asm_jedec_map_reset();
  as_close_pcf(0);
  as_close_pof(0);
  if (ddf_open) ge_close_ddf(&as_ddf);
  ddf_open = false;
  return value;
}

namespace {

// A kind of fitted cell and the architecture types of which one must be in
// arch_hdr1 for its settings to reach the bit array.
struct asm_arch_need {
  std::uint32_t rdf_bits;            // a cell with any of these bits is of the kind
  bool on_macrocell;                 // ... when it also has a macrocell
  std::initializer_list<int> types;  // any one of these record types programs it
  const char* what;
};

bool has_arch1_type(std::initializer_list<int> types) {
  for (int i = 1; i <= daf.hdr.arch1_bits; ++i)
    for (int t : types)
      if (daf.arch_hdr1[i].arch_type == t) return true;
  return false;
}

// Whether the part's pins can be open drain: Weave's output-enable record
// has the open-drain patterns (13 and 14, the second for the complement of
// the data).
bool has_open_drain_pins() {
  for (int i = 1; i <= daf.hdr.arch1_bits; ++i)
    if (daf.arch_hdr1[i].arch_type == 97 && daf.arch_hdr1[i].num_select >= 14) return true;
  return false;
}

// A pin that is an I/O cell of its own (Loom, Weave, Basalt) drives only
// what its routing brings it: a constant must come from a logic cell (the
// partitioner gives it one); on a look-up-table part an open-drain output
// needs the open-drain patterns of the pins' output enable, and the
// complement of a signal is taken only by such a pin.  A pin that cannot be
// programmed as the design says stops the chip before a programming file
// is written.
void check_pin_data(std::int32_t r) {
  const db_rdf* c = asm_rdf(r);
  // Only output cells without a macrocell and outside the peripheral kind are checked here.
  if (!(c->rdf_bits & RDFOUT) || (c->rdf_bits & (RDFMC | RDFPERIPH))) return;
  // The non-strict query returns the first literal of the first term: 1 for VCC, -1 for GND, 0 for
  // no equation, and a negative id for a complemented signal.
  const std::int32_t oe = asm_get_simple_equation(r, 10, 0);
  const bool open_drain = (c->more_bits & DB_RDF_OPEN_DRAIN) != 0;
  if (oe == -1 && !open_drain) return;  // never enabled
  const bool lut = as_ddf.hdr.LUTInputs > 0;
  if (open_drain && lut && !has_open_drain_pins()) asm_msg(ASM_F_NO_ARCH, asm_part_name(), "open-drain outputs");
  const std::int32_t data = asm_get_simple_equation(r, 0, 0);
  // A missing data equation counts as a constant too, and open-drain pins are not exempt.
  if (data == 1 || data == -1 || data == 0) asm_msg(ASM_F_CONSTANT_PIN, asm_part_name(), asm_cell_name(r).c_str());
  if (lut && data < 0 && !open_drain) asm_msg(ASM_F_NO_ARCH, asm_part_name(), "the complemented data of pins");
}

}  // namespace

// Parts without look-up tables get only the pin check, and only with row and column routing.
// Look-up-table parts are first tested kind by kind, then pin by pin.
void asm_check_arch_coverage() {
  if (GE_DDF_ROW_COL_ROUTING(&as_ddf) && as_ddf.hdr.LUTInputs <= 0)
    for (std::int32_t r = 0; (r = db_find_next_rdf(r, as_current_part_id)) != 0;) check_pin_data(r);
  if (as_ddf.hdr.LUTInputs <= 0) return;
  static const asm_arch_need needs[] = {
      {RDFMC | RDFCOM, true, {38}, "the look-up-table masks"},
      {RDFMC | RDFCOM, true, {65, 88}, "the look-up-table inputs"},
      {RDFSYN, false, {39}, "the register clocks"},
      {RDFSYN, false, {58, 66, 89}, "the LAB clock lines' sources"},
      {RDFPIN, false, {48, 49, 50, 51, 53, 54, 57, 73, 77, 78, 79, 92, 93, 94, 95, 96, 97, 98, 117}, "the pin settings"},
  };
  for (const asm_arch_need& n : needs) {
    // The search stops at the first cell of the kind, so each missing setting is reported once
    // however many cells need it.
    bool used = false;
    for (std::int32_t r = 0; !used && (r = db_find_next_rdf(r, as_current_part_id)) != 0;)
      used = (asm_rdf(r)->rdf_bits & n.rdf_bits) != 0 && (!n.on_macrocell || asm_rdf(r)->mc > 0);
    if (used && !has_arch1_type(n.types)) asm_msg(ASM_F_NO_ARCH, asm_part_name(), n.what);
  }
  for (std::int32_t r = 0; (r = db_find_next_rdf(r, as_current_part_id)) != 0;) check_pin_data(r);
}

// --- Shared queries ----------------------------------------------------------------------------

int asm_find_vpin_of_macrocell(int mc) {
  for (int v = 1; v <= as_ddf.hdr.VPNum; ++v)
    if (as_ddf.vp[v].mc == mc) return v;
  ASM_CHECK_TEXT(false, "mc_vpin != 0", kUnit);
  return 0;
}

// Takes three passes because whether the place above is free depends on another macrocell's
// mc_used, which must be complete first. If macrocell 5 has pin 12 above it and pin 12 belongs to
// macrocell 4, above_free is true only while no cell sits in 4. No pin above gives false.
void asm_fill_cell_above_free_array() {
  if (!(as_ddf.hdr.flags & 0x53000000u)) return;
  const int n = daf.hdr.n_mcs;
  auto in_range = [n](int m) { return m > 0 && m <= n; };
  for (std::int32_t r = 0; (r = db_find_next_rdf(r, as_current_part_id)) != 0;)
    if (in_range(asm_rdf(r)->mc)) cell_above_free[asm_rdf(r)->mc].mc_used = 1;
  for (int v = 1; v <= as_ddf.hdr.VPNum; ++v)
    if (in_range(as_ddf.vp[v].mc)) cell_above_free[as_ddf.vp[v].mc].above_vpin = as_ddf.vp[v].borrower_vpin;
  for (std::int32_t r = 0; (r = db_find_next_rdf(r, as_current_part_id)) != 0;) {
    int m = asm_rdf(r)->mc;
    if (!in_range(m)) continue;
    int above = cell_above_free[m].above_vpin;
    int am = above > 0 && above <= as_ddf.hdr.VPNum ? as_ddf.vp[above].mc : 0;
    cell_above_free[m].above_free = above != 0 && !(in_range(am) && cell_above_free[am].mc_used);
  }
}

int asm_p1_is_only_pterm(std::int32_t cell) {
  const db_rdf* c = asm_rdf(cell);
  // For a packed pair the register defers to its partner, whose equations and term types are the
  // ones tested.
  if (c->packed_dual && (c->rdf_bits & (RDFSYN | RDFASY))) cell = c->packed_dual;
  const db_rdf* t = asm_rdf(cell);
  std::int32_t e1 = t->input_eqs[1], e0 = t->input_eqs[0];
  std::int32_t p = asm_eq_term(e1, 0);
  // Three things must hold: slot 1 is the constant GND, slot 0 is a single term held at position 1
  // with nothing borrowed, and the enhancement setting is on.
  bool gnd = asm_eq_terms(e1) == 1 && asm_pterm_factors(p) == 1 && asm_pterm_factor(p, 0) == -1;
  bool single = e0 != 0 && asm_eq_terms(e0) == 1 && asm_get_pterm_type(cell, 1) == 2 && t->borrower == 0;
  return gnd && single && do_enhance_icc == 1;
}

// Returns a signed literal, or 0 when the slot is empty or out of range. With strict set, more
// than one term or factor is a failure; without it the rest is ignored, so an equation whose first
// term starts with literal 40 yields 40 whatever follows.
std::int32_t asm_get_simple_equation(std::int32_t cell, int slot, int strict) {
  const db_rdf* c = asm_rdf(cell);
  std::int32_t eq;
  // RAM cells keep their equations in a separate record with 17 slots, so the slot limit differs
  // from that of other cells.
  if (c->rdf_bits & RDFURAM) {
    ASM_CHECK_TEXT(c->ram_rdf > DB_FIRST_ID, "ram_rdf > DB_FIRST_ID", kUnit);
    eq = slot >= 0 && slot < 17 ? db_rec<db_rdf_ram>(c->ram_rdf)->source_eqs[slot] : 0;
  } else {
    eq = slot >= 0 && slot < DB_MAXIMUM_RESOURCE_EQS ? c->input_eqs[slot] : 0;
  }
  if (eq == 0) return 0;
  if (strict && asm_eq_terms(eq) > 1) {
    ASM_FAIL(kUnit, "equation with multiple pterms");
    return 0;
  }
  std::int32_t p = asm_eq_term(eq, 0);
  if (p == 0) {
    ASM_FAIL(kUnit, "null pterm id");
    return 0;
  }
  if (strict && asm_pterm_factors(p) > 1) {
    ASM_FAIL(kUnit, "pterm with multiple factors");
    return 0;
  }
  return asm_pterm_factor(p, 0);
}

// --- First resource pass ------------------------------------------------------------------------

void asm_rsrc1() {
  asm_init_arch_globals();
  asm_fill_cell_above_free_array();
  const daf_hdr& h = daf.hdr;
  if (h.n_vpterms == 0) asm_preprocess_lab_aload();
  for (int i = 1; i <= h.arch1_bits; ++i) asm_process_one_time_arch_type(i);
  for (std::int32_t r = 0; (r = db_find_next_rdf(r, as_current_part_id)) != 0;) {
    int m = asm_rdf(r)->mc;
    check_cell_place(r, m);
    // Carry cells have their place checked but take no part in the routing check or the macrocell
    // records.
    if (asm_rdf(r)->mode_bits & DB_RDF_CARRY) continue;
    check_cell_mux(r);
    for (int i = 1; i <= h.arch1_bits; ++i) {
      // Cells of none of the masked kinds still occupy a macrocell when m is positive, and its
      // records are then handled by the dummy variant.
      if (asm_rdf(r)->rdf_bits & 0x80000092u) asm_process_mc_arch_type(i, r);
      else if (m > 0) asm_process_dummy_mc_arch_type(i, r);
    }
    mdp_AdvanceClock();
  }
  for (int l = 1; l <= h.n_labs; ++l)
    for (int i = 1; i <= h.arch1_bits; ++i) asm_process_lab_arch_type(i, l);
  for (std::int32_t x = 0; (x = db_find_next_record(x, DBRT_MUX_ELEMENT)) != 0;) {
    // The search goes by record type alone, so elements belonging to other parts have to be
    // skipped here.
    if (asm_mux(x)->part != as_current_part_id) continue;
    asm_assemble_mux(x);
    for (int i = 1; i <= h.arch1_bits; ++i) asm_process_mux_arch_type(i, x);
  }
}
