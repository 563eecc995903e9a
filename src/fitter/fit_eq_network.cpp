// The network listing of the chip being fitted: numbers the cells without a
// placement, sorts the cells by name, lists them group by group (plain
// inputs, input registers, logic, memory) and, in a report, ends with the
// duplicated-expander table.  It leaves fit_eq_array sorted, each cell's
// number and the node marks for the text design and assignment outputs.
// Also the memory-content (.mio) files a text design output refers to.

#include <vector>

#include "cmpw/cmp.h"
#include "errhand/eh.h"
#include "fitter/fit_report.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_hex.h"
#include "genlib/ge_mif.h"
#include "genlib/ge_path.h"
#include "genlib/ge_sort.h"
#include "genlib/ge_string.h"

// Walks the chip's cells several times around one shared array. Fit_Print_Network clears the
// printed marks and the numbering, fills fit_eq_array in database order, sorts it, then runs
// list_pass over it group by group, handing the chosen cells to Fit_Print_Resource. The marks and
// counters must be reset before the first pass, because printing reads and advances them. The
// duplicate table comes last since it needs the expander numbers the passes gave out.
// fit_rpt_dump_mio stands apart and writes one memory's contents to a file.
int fit_eq_array_size = 0;
int RDF_Count = 0;

namespace {

const db_rdf* R(std::int32_t rdf) { return fit_rpt_rdf(rdf); }
bool ioc_input_family() { return fit_mask_any(0x42000000); }
bool periph_inp_here(std::int32_t rdf) { return fit_rdf_mode(rdf, DB_RDF_PERIPH_INP) && ioc_input_family(); }

// Index 0 stands for "not numbered yet", so a second listing starts its numbers over instead of
// going on from the first.
void reset_numbers() {
  Equation_Count = Expander_Count = RDF_Count = 0;
  for (std::int32_t e = db_find_next_record(0, DBRT_DB_EQUATION); e != 0; e = db_find_next_record(e, DBRT_DB_EQUATION))
    db_rec<db_db_equation>(e)->index = 0;
  mdp_AdvanceClock();
  for (std::int32_t p = db_find_next_record(0, DBRT_PTERM); p != 0; p = db_find_next_record(p, DBRT_PTERM)) {
    db_rec<db_pterm>(p)->index = 0;
    db_rec<db_pterm>(p)->temp_id = 0;
  }
  mdp_AdvanceClock();
}

// Numbers the chip's cells and fills fit_eq_array in database order.
void collect_cells() {
  const int count = db_rdf_count(fit_part_record_id);
  fit_free(&fit_eq_array);
  // The count bounds both this allocation and the loop below, so the array cannot be overrun even
  // if the walk yields more cells than db_rdf_count reported.
  fit_eq_array = static_cast<std::int32_t*>(fit_alloc(static_cast<std::size_t>(count + 2) * sizeof(std::int32_t)));
  fit_eq_array_size = 0;
  for (std::int32_t rdf = db_find_next_rdf(0, fit_part_record_id); rdf != 0 && fit_eq_array_size < count;
       rdf = db_find_next_rdf(rdf, fit_part_record_id)) {
    db_rdf* r = fit_rpt_rdf(rdf);
    // A cell is unplaced when it has no macrocell and is not an input, or when it is a peripheral
    // cell without a pin.
    const bool unplaced = (r->mc == 0 && !(r->rdf_bits & RDFINP)) || (r->pin == 0 && (r->rdf_bits & RDFPERIPH));
    // Numbers start at 1 and follow database order, since sorting happens later. If the first and
    // third of three cells are unplaced, they get 1 and 2 and the second gets 0.
    r->temp_id = unplaced ? ++RDF_Count : 0;
    db_ptr(rdf)->flags &= ~FIT_NODE_MARK;
    fit_eq_array[fit_eq_array_size++] = rdf;
  }
}

void list_pass(int pass) {
  for (int k = 0; k < fit_eq_array_size; ++k) {
    mdp_AdvanceClock();
    const std::int32_t rdf = fit_eq_array[k];
    const std::uint32_t b = R(rdf)->rdf_bits;
    const bool exp = fit_rdf_more(rdf, DB_RDF_EXP), empty = fit_rdf_mode(rdf, DB_RDF_IS_EMPTY);
    bool listed = false;
    switch (pass) {
      // Passes 1 and 2 do not test for expander or empty cells; Fit_Print_Resource turns those
      // away itself. A cell that periph_inp_here accepts moves from pass 1 or 3 to pass 2.
      case 1: listed = (b & RDFINP) && !(b & RDFPERIPH) && !periph_inp_here(rdf); break;
      case 2: listed = ((b & RDFINP) && (b & RDFPERIPH)) || periph_inp_here(rdf); break;
      case 3: listed = !(b & (RDFINP | RDFURAM)) && !exp && !periph_inp_here(rdf) && !empty; break;
      default: listed = (b & RDFURAM) && !exp && !empty; break;
    }
    // Integer arithmetic maps the position onto 90 to 99: cell 50 of 200 gives 90 + 500 / 200 =
    // 92.
    if (pass >= 3) mdp_AdvanceMeter(90 + 10 * k / (fit_eq_array_size > 0 ? fit_eq_array_size : 1));
    if (listed) Fit_Print_Resource(rdf);
  }
}

int first_class(char x) {
  // The character functions are undefined for negative values, which a plain char can hold for
  // bytes above 127.
  const unsigned char u = static_cast<unsigned char>(x);
  if (std::isalpha(u)) return 0;
  if (std::isdigit(u)) return 1;
  if (x == '|') return 2;
  return 3;
}

}  // namespace

// Comparison callback for ge_qsort. Names decide first, by class of their first character and then
// by ge_lexcmp; nameless cells go to the end, ordered there by macrocell number.
int fit_eq_name_cmp(const void* a, const void* b) {
  const std::int32_t ra = *static_cast<const std::int32_t*>(a), rb = *static_cast<const std::int32_t*>(b);
  mdp_AdvanceClock();
  char na[FIT_NAME_SIZE], nb[FIT_NAME_SIZE];
  fit_get_long_name_rdf(na, ra, 0);
  fit_get_long_name_rdf(nb, rb, 0);
  int result;
  if (na[0] == '\0' || nb[0] == '\0') {
    if (na[0] == '\0' && nb[0] == '\0')
      result = R(ra)->mc < R(rb)->mc ? -1 : R(ra)->mc > R(rb)->mc ? 1 : 0;
    else
      result = na[0] == '\0' ? 1 : -1;
  } else {
    const int ca = first_class(na[0]), cb = first_class(nb[0]);
    // The class outranks the text, so "abc" comes before "1x" and "1x" before "|top", whatever
    // ge_lexcmp says of them.
    result = ca != cb && (ca < 3 || cb < 3) ? (ca < cb ? -1 : 1) : ge_lexcmp(na, nb);
  }
  // Breaks a tie between a carry cell and another cell of the same name: the carry cell comes
  // second.
  if (result == 0) {
    const bool carry_a = fit_rdf_mode(ra, DB_RDF_CARRY), carry_b = fit_rdf_mode(rb, DB_RDF_CARRY);
    if (carry_a != carry_b) result = carry_a ? 1 : -1;
  }
  return result;
}

void Fit_Print_Network() {
  // Fit_Print_Logic skips records that carry this mark, so marks left by an earlier listing would
  // make equations vanish from this one.
  db_clear_all_flags(FIT_PRINTED_MARK);
  mdp_AdvanceClock();
  reset_numbers();
  collect_cells();
  if (fit_eq_array_size > 1) ge_qsort(fit_eq_array, static_cast<unsigned>(fit_eq_array_size), sizeof(std::int32_t), fit_eq_name_cmp);
  mdp_AdvanceMeter(90);
  if (!fit_write_tdo) list_pass(1);
  for (int pass = 2; pass <= 4; ++pass) list_pass(pass);
  // The table keeps LABs as bits of a 32-bit word, hence the limit on LABNum. Expander_Count is
  // read here, after the passes, to cover the expanders they numbered.
  if (!fit_write_tdo && fit_rpt_exp_per_lab() > 0 && fit_hdr().LABNum < 32 && !fit_mask_any(0x1000000))
    fit_print_duplicate_exp_table(Expander_Count);
  fit_rpt("\n");
}

// ---- Memory contents ----------------------------------------------------------------------------------

int fit_rpt_ram_error(msg_id id, va_list args) {
  eh_vmsg(id, args);
  return 0;
}

namespace {

// The memory-content routines' location callback: the file and line they
// name locate the message that follows.
int ram_locate(msg_location* location) {
  if (location == nullptr) return 0;
  return eh_write_error_locations(location->kind, location->node_path, location->line, location->column,
                                  location->file);
}
constexpr ge_ram_message_func ram_message = fit_rpt_ram_error;

// The .mio path of a memory or of one of its segments.
std::string mio_path(const db_ram* ram, std::int32_t ram_id, const db_ram_slice* segment) {
  char file[1025] = "", dir[1025] = "", base[1025] = "", ext[1025] = "", path[1025] = "";
  db_get_string(file, ram_id, ram->file_name);
  ge_splitpath(file, nullptr, dir, base, ext);
  std::string name = base;
  // Bit 3 of a segment starting at address 4096 turns base name "rom" into "rom(3_2)", since 4096
  // / 2048 is 2.
  if (segment != nullptr)
    name += "(" + std::to_string(segment->bit_number) + "_" + std::to_string(segment->first_address / 2048) + ")";
  ge_makepath(path, nullptr, dir, name.c_str(), ge_get_file_ext(96));
  return path;
}

}  // namespace

// Writes the whole memory when segment_id is 0 or is not a slice record, otherwise the
// one-bit-wide slice. A memory without initial content gets no file.
void fit_rpt_dump_mio(std::int32_t ram_id, std::int32_t segment_id) {
  mdp_AdvanceClock();
  if (!fit_is_record(ram_id, DBRT_RAM)) return;
  const auto* ram = db_rec<db_ram>(ram_id);
  const db_ram_slice* segment = segment_id != 0 && fit_is_record(segment_id, DBRT_RAM_SLICE)
                                    ? db_rec<db_ram_slice>(segment_id) : nullptr;
  const std::string path = mio_path(ram, ram_id, segment);
  if (!fit_is_record(ram->initial_content, DBRT_RAM_CONTENT)) return;
  const auto* content = db_rec<db_symbols>(ram->initial_content);
  const auto* bytes = db_tail<unsigned char>(content);
  const unsigned words = static_cast<unsigned>(ram->num_words);
  const unsigned size = ge_ram_get_bytes_per_word(ram->data_width) * words;
  if (segment == nullptr) {
    ge_mif_write_file(path.c_str(), words, ram->data_width, bytes, size, ram_message, ram_locate);
    return;
  }
  // Both addresses are inclusive: 2048 to 4095 gives a depth of 2048.
  const int depth = segment->last_address - segment->first_address + 1;
  if (depth <= 0) return;
  // The slice is written with a word width of 1 and a size equal to its depth, so the buffer holds
  // one byte per address.
  std::vector<unsigned char> buffer(static_cast<std::size_t>(depth) + 1, 0);
  // The file is written only when the extraction reports success, so a failure leaves no file full
  // of zeros.
  if (ge_ram_get_content_of_segment(bytes, words, ram->data_width, size, static_cast<unsigned>(segment->first_address),
                                    segment->bit_number, static_cast<unsigned>(depth), ram_message, ram_locate,
                                    buffer.data()))
    ge_mif_write_file(path.c_str(), static_cast<unsigned>(depth), 1, buffer.data(), static_cast<unsigned>(depth),
                      ram_message, ram_locate);
}
