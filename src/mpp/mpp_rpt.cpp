// The project part of the report file: <design>.R00, which the stage
// driver turns into <design>.rpt before it appends each chip's own
// section.  This file owns the page model (page header, section headings),
// the line writer with its sorted sections, the identification and result
// blocks, the device summary with its per-chip counts, the compile
// messages, and the order of all sections (mpp_write_rpt_file).  The other
// sections are in mpp_rpt_assign.cpp and mpp_rpt_arrays.cpp.

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <strings.h>
#include <vector>

#include "errhand/eh.h"
#include "genlib/ge_alloc.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "genlib/ge_sort.h"
#include "genlib/ge_string.h"
#include "mpp/mpp_internal.h"

// Switch of the line writer: at 0 a line goes straight to the file, otherwise it is held in
// stored_lines. It becomes 1 in mpp_rpt_begin_sort_section and falls back to 0 when the section is
// sorted out or the store overflows.
int mpp_section_sort = 0;
// Number of lines a sorted section may hold before sorting is given up; mpp_write_rpt_file raises
// it for large projects.
int mpp_rpt_section_size = 4001;

namespace {

constexpr std::uint32_t kWriteFailed = 0x460D000B;  // F 13/11 (path)
constexpr std::size_t kStreamBuffer = 8192;

// Lines of the sorted section in progress, without their newlines. Shared by the line writer and
// the sort calls, so one sorted section can be open at a time.
std::vector<std::string> stored_lines;

// A null value, as for a setting that is absent, counts as off; the case of the letters does not
// matter.
bool on_text(const char* value) { return value != nullptr && strcasecmp(value, "on") == 0; }

// Formats into a stack buffer first and allocates just for longer results. The first pass runs on
// a copy because vsnprintf uses up its va_list, and args is still needed for the second pass. A
// formatting error gives an empty string.
std::string vformat(const char* format, va_list args) {
  char small[512];
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return "";
  if (static_cast<std::size_t>(n) < sizeof small) return small;
  // One byte more than the text, since vsnprintf also writes a terminator; the resize below takes
  // it off again.
  std::string big(static_cast<std::size_t>(n) + 1, '\0');
  std::vsnprintf(big.data(), big.size(), format, args);
  big.resize(static_cast<std::size_t>(n));
  return big;
}

// The sort key of a line: its tail from its last blank on.
const char* sort_key(const char* line) {
  const char* blank = std::strrchr(line, ' ');
  return blank == nullptr ? line : blank;
}

void write_stored(std::FILE* file) {
  for (const std::string& line : stored_lines) std::fprintf(file, "%s\n", line.c_str());
  stored_lines.clear();
}

// The records of a chip that a count walks.
template <class Test>
int count_records(int chip, Test test) {
  // The results of test are added up, so a predicate returning bool counts records while one
  // returning a number sums it, as the memory bit count does. A chip without a valid PART record
  // counts 0.
  const std::int32_t part = mpp_chip_of(chip)->part_rdf_id;
  if (!mpp_is_type(part, DBRT_PART)) return 0;
  int n = 0;
  for (std::int32_t r = db_find_next_rdf(0, part); r != 0; r = db_find_next_rdf(r, part)) n += test(r);
  return n;
}

bool empty_cell(const db_rdf* r) { return (r->mode_bits & DB_RDF_IS_EMPTY) != 0; }

bool bidir_pin(const db_rdf* r) { return r->pin_id != 0 && mpp_is_type(r->pin_id, DBRT_BIDIR); }

// The segment of a memory slice's record; 0 without one.
std::int32_t slice_segment(const db_rdf* r) {
  if (!mpp_is_type(r->ram_rdf, DBRT_RDF_RAM)) return 0;
  const std::int32_t s = db_rec<db_rdf_ram>(r->ram_rdf)->ram_slice_id;
  return mpp_is_type(s, DBRT_RAM_SLICE) ? s : 0;
}

// --- The device summary ----------------------------------------------------------------------------------

struct chip_row {
  // One line of the device summary. The zero defaults matter because the total row starts from
  // them and is summed up chip by chip.
  int inputs = 0, outputs = 0, bidirs = 0, lcells = 0, exps = 0, mcells = 0;
  long bits = 0, capacity = 0;
};

long memory_capacity() {
  const ddf* d = mpp_auto_ddf;
  if (d == nullptr) return 0;
  // The cast comes first so that the whole product is computed in long and not in the narrower
  // type of the fields.
  return static_cast<long>(d->ram_hdr.ram_columns) * d->ram_hdr.ram_rows * d->ram_hdr.max_bits;
}

// Rounds down, so 199 of 200 gives 99 and 100 appears just when the whole is reached. A whole of
// zero gives 0 instead of a division by zero.
int percent(long part, long whole) { return whole > 0 ? static_cast<int>(part * 100 / whole) : 0; }

// One chip whose device carries the flag is enough to switch the whole summary to the memory
// columns, because the rows share a single heading.
bool memory_layout() {
  for (int chip = 1; chip <= mpp_chips_used.count; ++chip) {
    const ddf* d = mpp_chip_of(chip)->device;
    if (d != nullptr && (d->hdr.flags & 0x4000000u)) return true;
  }
  return false;
}

// The shareable expanders come from the stored fit result and the cell capacity from the chip; the
// pin, cell and bit counts are walked from the database on each call.
chip_row chip_counts(int chip) {
  chip_row r;
  r.inputs = mpp_rpt_input_count(chip);
  r.outputs = mpp_rpt_output_count(chip);
  r.bidirs = mpp_rpt_bidir_count(chip);
  r.lcells = mpp_rpt_mc_count(chip);
  r.bits = mpp_rpt_membits_count(chip);
  r.exps = mpp_rpt_exp_count(chip);
  r.mcells = mpp_chip_of(chip)->cap.mcells;
  r.capacity = memory_capacity();
  return r;
}

// The column widths here must stay in step with the two headings in mpp_rpt_write_chip_usage. A
// row that is not fitted shows failed_text in place of the utilization, and in the memory layout
// its memory percentage is left blank as well. The memory layout has no column for expanders.
void write_row(std::FILE* file, bool memory, const char* name, const char* device, const chip_row& r, bool fitted,
               const char* failed_text) {
  if (memory) {
    if (fitted) {
      // The bit count is a long in the row, so it is cast to the type the conversion expects; a
      // mismatch in a variable argument list is undefined behaviour.
      mpp_rpt_write_line(file, "%-8s  %-16s %-3d    %-3d    %-3d  %-6u    %-3d%%    %-4d     %-3d%%", name, device,
                         r.inputs, r.outputs, r.bidirs, static_cast<unsigned>(r.bits), percent(r.bits, r.capacity),
                         r.lcells, percent(r.lcells, r.mcells));
    } else {
      mpp_rpt_write_line(file, "%-8s  %-16s %-3d    %-3d    %-3d   %-4d            %-4d      %-s", name, device,
                         r.inputs, r.outputs, r.bidirs, static_cast<int>(r.bits), r.lcells, failed_text);
    }
    return;
  }
  if (fitted) {
    mpp_rpt_write_line(file, "%-8s  %-16s %-3d      %-3d      %-3d    %-4d    %-4d        %-3d%%", name, device,
                       r.inputs, r.outputs, r.bidirs, r.lcells, r.exps, percent(r.lcells, r.mcells));
  } else {
    mpp_rpt_write_line(file, "%-8s  %-16s %-3d      %-3d      %-3d    %-4d    %-4d        %-s", name, device, r.inputs,
                       r.outputs, r.bidirs, r.lcells, r.exps, failed_text);
  }
}

}  // namespace

// --- Per-chip counts ---------------------------------------------------------------------------------------

int mpp_rpt_input_count(int chip) {
  return count_records(chip, [](std::int32_t id) {
    const db_rdf* r = mpp_rdf(id);
    // A record with a dualio_id counts as an input just when its peripheral input flag is set;
    // without one the input bit is enough.
    return (r->rdf_bits & RDFINP) && !empty_cell(r) && (r->dualio_id == 0 || (r->mode_bits & DB_RDF_PERIPH_INP));
  });
}

int mpp_rpt_output_count(int chip) {
  return count_records(chip, [](std::int32_t id) {
    const db_rdf* r = mpp_rdf(id);
    // The mask holds three bits and a record is left out when all three are set; one with two of
    // them is still an output. Bidirectional pins are left out here and taken by
    // mpp_rpt_bidir_count, so no record is counted in both columns.
    return (r->rdf_bits & RDFOUT) && !bidir_pin(r) && (r->rdf_bits & 0x80000012u) != 0x80000012u && !empty_cell(r);
  });
}

int mpp_rpt_bidir_count(int chip) {
  return count_records(chip, [](std::int32_t id) {
    const db_rdf* r = mpp_rdf(id);
    return (r->rdf_bits & RDFOUT) && bidir_pin(r) && !empty_cell(r);
  });
}

int mpp_rpt_mc_count(int chip) {
  return count_records(chip, [](std::int32_t id) {
    const db_rdf* r = mpp_rdf(id);
    if (!(r->rdf_bits & RDFMC)) return false;
    // A carry or packed record usually shares its logic cell with its partner. If the partner has
    // RDFMC too, the cell is left to the partner and this record adds nothing; if the partner
    // lacks RDFMC, this record stands for the cell. A flagged record without a valid partner is
    // not counted.
    if (!(r->mode_bits & (DB_RDF_CARRY | DB_RDF_PACKED_LOCAL))) return true;
    return r->dual_carry_id != 0 && mpp_is_type(r->dual_carry_id, DBRT_RDF) &&
           !(mpp_rdf(r->dual_carry_id)->rdf_bits & RDFMC);
  });
}

int mpp_rpt_membits_count(int chip) {
  return count_records(chip, [](std::int32_t id) {
    const std::int32_t s = slice_segment(mpp_rdf(id));
    // Both addresses belong to the segment, hence the 1: addresses 0 to 2047 give 2048 bits.
    return s != 0 ? db_rec<db_ram_slice>(s)->last_address - db_rec<db_ram_slice>(s)->first_address + 1 : 0;
  });
}

// Counts embedded cells. A segment with more address bits than max_width takes a power of two of
// them: 13 address bits against a width of 11 give a shift of 2 and so 4 cells, while 11 or fewer
// give 1.
int mpp_rpt_ec_count(int chip) {
  const int width = mpp_auto_ddf != nullptr ? mpp_auto_ddf->ram_hdr.max_width : 0;
  return count_records(chip, [width](std::int32_t id) {
    const std::int32_t s = slice_segment(mpp_rdf(id));
    if (s == 0) return 0;
    const int shift = std::max(0, db_rec<db_ram_slice>(s)->address_width - width);
    // A shift of 31 or more would overflow the int, so such a segment adds 0.
    return shift < 31 ? 1 << shift : 0;
  });
}

int mpp_rpt_exp_count(int chip) { return mpp_chip_of(chip)->fit_result[3]; }

// --- Page model and line writer -------------------------------------------------------------------------------

std::FILE* mpp_open_report_file(char** buffer_slot, char* path_out) {
  const char* design = ge_get_design_name();
  ge_get_src_path(path_out, design != nullptr ? design : "", ".R00");
  std::FILE* file = std::fopen(path_out, "w");
  if (file == nullptr) {
    mpp_fatal(kWriteFailed, path_out);
    return nullptr;
  }
  *buffer_slot = static_cast<char*>(ge_alloc(kStreamBuffer));
  // setvbuf has to come before the first write. The stream uses this memory until it is closed, so
  // the caller may free the slot just after fclose. Without the allocation the stream keeps its
  // default buffer.
  if (*buffer_slot != nullptr) std::setvbuf(file, *buffer_slot, _IOFBF, kStreamBuffer);
  return file;
}

// A nonzero no_feed leaves out the form feed, which the first page needs so that the report does
// not start with an empty sheet.
void mpp_rpt_new_page(std::FILE* file, int no_feed) {
  if (no_feed == 0) std::fputs("\n\f\n", file);
  char path[1025] = "";
  const char* design = ge_get_design_name();
  char ext[16];
  // The header names the final report file and not the .R00 file being written; "rpt" stands in
  // when no extension is configured.
  std::snprintf(ext, sizeof ext, ".%s", ge_get_file_ext(8) != nullptr ? ge_get_file_ext(8) : "rpt");
  ge_get_src_path(path, design != nullptr ? design : "", ext);
  // The two fields fill 78 columns with the path flush right; a path over 59 characters is not cut
  // but makes the line longer.
  std::fprintf(file, "%-19s%59s\n\n", "Project Information", path);
}

// The title goes directly to the file, past the sorted store. A heading must therefore be written
// before mpp_rpt_begin_sort_section, with the sorted section closed when the next heading comes.
void mpp_rpt_write_section(std::FILE* file, const char* title, int same_page) {
  if (same_page == 0) mpp_rpt_new_page(file, 0);
  std::fprintf(file, "%s\n\n", title);
}

void mpp_rpt_write_line(std::FILE* file, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string line = vformat(format, args);
  va_end(args);
  // The newline is added here, so callers leave it out of their format unless they want an extra
  // blank line.
  if (mpp_section_sort == 0) {
    std::fprintf(file, "%s\n", line.c_str());
    return;
  }
  if (static_cast<int>(stored_lines.size()) < mpp_rpt_section_size) {
    stored_lines.push_back(std::move(line));
    return;
  }
  // The store is full: the section comes out in arrival order.
  write_stored(file);
  // With the default limit the first 4001 lines are stored; the next one flushes them and follows
  // directly. Turning the switch off sends later lines straight out too, and mpp_rpt_sort_section
  // then finds nothing to do.
  std::fprintf(file, "%s\n", line.c_str());
  mpp_section_sort = 0;
}

void mpp_rpt_begin_sort_section() {
  mpp_section_sort = 1;
  // Lines left from a section that was never closed are dropped, so they cannot turn up in this
  // one.
  stored_lines.clear();
}

int mpp_rpt_assign_cmp(const char* a, const char* b) {
  // Lines compare by their last word first and by the whole line on a tie: "b @ 12" and "a @ 12"
  // share the key " 12", so the line starting with a comes first. A line without a blank is its
  // own key.
  const int c = ge_lexcmp(sort_key(a), sort_key(b));
  return c != 0 ? c : ge_lexcmp(a, b);
}

void mpp_rpt_sort_section(std::FILE* file) {
  // After an overflow the switch is already 0 and the lines are in the file, so there is nothing
  // left to sort.
  if (mpp_section_sort != 1) return;
  std::vector<const std::string*> order;
  order.reserve(stored_lines.size());
  // Pointers are sorted instead of the strings, so stored_lines must not change until the lines
  // are printed.
  for (const std::string& line : stored_lines) order.push_back(&line);
  std::stable_sort(order.begin(), order.end(),
                   [](const std::string* a, const std::string* b) { return mpp_rpt_assign_cmp(a->c_str(), b->c_str()) < 0; });
  for (const std::string* line : order) std::fprintf(file, "%s\n", line->c_str());
  stored_lines.clear();
  mpp_section_sort = 0;
}

// --- The first blocks --------------------------------------------------------------------------------------------

const char* mpp_version_text() {
  return on_text(ge_get_cfg("FULL_VERSION")) ? "Version 1.0 RC1 01/15/27" : "Version 1.0 01/15/27";
}

// The declared size must match the number of texts: a missing one would leave a null pointer that
// the writer passes to a %s conversion.
const char* const mpp_notice_lines[5] = {
    "This file was written by the Quellis design environment.",
    "It describes the project as the compiler left it and is",
    "rewritten by every compilation of the project.",
    "The project's own files are not changed by writing it.",
    "Keep it with the project when the project is archived.",
};

void mpp_compiled_stamp(char* buffer, std::size_t size) {
  const std::time_t now = std::time(nullptr);
  // localtime_r fills a local structure, so the result does not depend on the shared one that
  // localtime returns.
  std::tm local{};
  localtime_r(&now, &local);
  char date[16], time[16];
  std::strftime(date, sizeof date, "%m/%d/%y", &local);
  std::strftime(time, sizeof time, "%H:%M:%S", &local);
  // The result takes 28 bytes with its terminator; a smaller buffer gets a cut but terminated
  // text.
  std::snprintf(buffer, size, "Compiled: %s %s", date, time);
}

void mpp_rpt_write_version(std::FILE* file) {
  mpp_rpt_new_page(file, 1);
  mpp_rpt_write_line(file, "%s Compiler Report File", "Quellis");
  mpp_rpt_write_line(file, "%s", mpp_version_text());
  char stamp[64];
  mpp_compiled_stamp(stamp, sizeof stamp);
  mpp_rpt_write_line(file, "%s", stamp);
  mpp_rpt_write_line(file, "%s", "");
  // Texts go through "%s" and not as the format itself, so a percent sign in one of them is
  // printed as it is.
  for (const char* line : mpp_notice_lines) mpp_rpt_write_line(file, "%s", line);
}

void mpp_rpt_write_header(std::FILE* file, int success) {
  for (int k = 0; k < 3; ++k) mpp_rpt_write_line(file, "%s", "");
  mpp_rpt_write_line(file, "%s",
                     success ? "***** Project compilation was successful" : "***** Project compilation was unsuccessful");
  mpp_rpt_write_line(file, "%s", "");
  mpp_rpt_write_line(file, "%s", "");
  const std::int32_t title = db_get_header_record();
  // The title is optional: without a title record the block ends after the result line.
  if (!mpp_is_type(title, DBRT_TITLE)) return;
  const db_title* t = db_rec<db_title>(title);
  // The text ends at its terminator or at the stored length, whichever comes first, so a title
  // without a terminator is not read past its end. A negative length counts as 0.
  const std::string text(db_tail<char>(t), strnlen(db_tail<char>(t), static_cast<std::size_t>(std::max(t->length, 0))));
  std::fprintf(file, "%s\n\n", text.c_str());
}

void mpp_rpt_write_chip_usage(std::FILE* file) {
  mpp_rpt_write_section(file, "** DEVICE SUMMARY **", 1);
  const bool memory = memory_layout();
  if (memory) {
    mpp_rpt_write_line(file, "%s", "Chip/                     Input Output Bidir  Memory  Memory  \t\t\t LCs");
    mpp_rpt_write_line(file, "POF       Device          Pins  Pins   Pins   Bits %% Utilized  LCs  %% Utilized");
  } else {
    mpp_rpt_write_line(file, "%s", "Chip/                     Input   Output   Bidir         Shareable");
    mpp_rpt_write_line(file, "POF       Device          Pins    Pins     Pins     LCs  Expanders  %% Utilized");
  }
  mpp_rpt_write_line(file, "%s", "");
  // Sums of the listed rows. The capacities are summed as well, so the total percentage is
  // weighted: 50 of 100 cells and 10 of 300 give 60 of 400, which is 15%.
  chip_row total;
  int listed = 0;
  bool all_fitted = true;
  for (int chip = 1; chip <= mpp_chips_used.count; ++chip) {
    const mpp_chip* c = mpp_chip_of(chip);
    // A chip number without cells gets no row and does not count towards the total row.
    if (c->cells.count == 0) continue;
    const chip_row r = chip_counts(chip);
    const char* name = c->pof_name;
    if (std::strlen(name) > 8) {
      mpp_rpt_write_line(file, "%s", name);
      // A name over eight characters has its own line, and eight blanks take its place in the row
      // so that the columns still line up.
      name = "        ";
    }
    write_row(file, memory, name, c->part_name, r, c->fitted == 1, "No Fit");
    all_fitted = all_fitted && c->fitted == 1;
    total.inputs += r.inputs;
    total.outputs += r.outputs;
    total.bidirs += r.bidirs;
    total.lcells += r.lcells;
    total.exps += r.exps;
    total.bits += r.bits;
    total.mcells += r.mcells;
    total.capacity += r.capacity;
    ++listed;
  }
  // With a single listed chip the total would repeat its row. If a listed chip has no fit, the
  // total is printed without percentages.
  if (listed > 1) {
    mpp_rpt_write_line(file, "%s", "");
    write_row(file, memory, "TOTAL:", "", total, all_fitted, "");
  }
  mpp_rpt_write_line(file, "%s", "");
  if (memory) {
    mpp_rpt_write_line(file, "User Pins:                 %-3d    %-3d    %-3d", mpp_user_inputs, mpp_user_outputs,
                       mpp_user_bidirs);
  } else {
    mpp_rpt_write_line(file, "User Pins:                 %-3d      %-3d      %-3d", mpp_user_inputs, mpp_user_outputs,
                       mpp_user_bidirs);
  }
  mpp_rpt_write_line(file, "%s", "");
  if (const int h = mpp_get_headroom(0); h > 0) mpp_rpt_write_line(file, "User-reserved logic cells: %d%%", h);
  if (const int h = mpp_get_pin_headroom(0); h > 0) mpp_rpt_write_line(file, "User-reserved pins: %d%%", h);
}

void mpp_rpt_write_project_errors(std::FILE* file, int success) {
  const eh_msg_log_entry* log = eh_get_msg_log();
  if (log != nullptr) mpp_rpt_write_section(file, "** PROJECT COMPILATION MESSAGES **", 0);
  for (const eh_msg_log_entry* m = log; m != nullptr; m = m->next) {
    std::string text = m->text != nullptr ? m->text : "";
    // The text is cut before its final newline is looked for, so a newline that the cut leaves at
    // the end is removed as well.
    if (text.size() > 999) text.resize(999);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    std::string shown;
    for (std::size_t k = 0; k < text.size(); ++k) {
      shown.push_back(text[k]);
      // Continuation lines are indented by three blanks: "a\nb\n" comes out as "a" and then "
      // b".
      if (text[k] == '\n' && k + 1 < text.size()) shown += "   ";
    }
    mpp_rpt_write_line(file, "%s", shown.c_str());
  }
  // Written whenever the compilation failed, even with an empty message log and thus without the
  // section heading.
  if (success == 0) std::fputs("\n(See individual chip error summaries for additional information)", file);
}

// --- The whole project part ------------------------------------------------------------------------------------

int mpp_write_rpt_file(int success) {
  // Four lines per cell, but at least 4001: 1000 cells keep 4001, while 2000 cells give 8000.
  mpp_rpt_section_size = std::max(4 * mpp_cell_count, 4001);
  stored_lines.clear();
  mpp_section_sort = 0;
  char path[1025] = "";
  std::FILE* file = mpp_open_report_file(&mpp_vbuf1, path);
  if (file == nullptr) return success;
  mpp_current_open_file_handle1 = file;
  mpp_current_open_file_name1 = mpp_calloc_of<char>(static_cast<long>(std::strlen(path)) + 1);
  if (mpp_current_open_file_name1 != nullptr) std::strcpy(mpp_current_open_file_name1, path);
  using writer = void (*)(std::FILE*, int);
  // The order of this table is the order of the sections in the file. The version block must stay
  // first because it writes the page header that has no form feed.
  const writer steps[] = {
      [](std::FILE* f, int) { mpp_rpt_write_version(f); },
      mpp_rpt_write_header,
      [](std::FILE* f, int) { mpp_rpt_write_chip_usage(f); },
      mpp_rpt_write_project_errors,
      [](std::FILE* f, int) { mpp_rpt_write_auto_signals(f); },
      mpp_rpt_write_interconnect,
  };
  for (writer step : steps) {
    step(file, success);
    mdp_AdvanceClock();
  }
  const cmp_options* o = cmp_get_options();
  if (o->rpt_user_assignments) {
    mpp_rpt_write_user_assign(file, success);
    mdp_AdvanceClock();
    mpp_rpt_write_cliques(file);
    mdp_AdvanceClock();
  }
  mpp_rpt_write_state_machines(file);
  mdp_AdvanceClock();
  mpp_rpt_write_all_embedded_arrays(file);
  mdp_AdvanceClock();
  if (o->rpt_hierarchy) {
    mpp_rpt_write_hierarchy(file);
    mdp_AdvanceClock();
  }
  // The error flag has to be read while the stream is open. fclose is checked separately because
  // it writes out the last buffered text and can fail on its own.
  const bool write_error = std::ferror(file) != 0;
  const bool closed = std::fclose(file) == 0;
  // The file stays registered until it is closed, so an abort before this
  // point closes and removes it.
  mpp_current_open_file_handle1 = nullptr;
  // This comes after fclose since the stream writes from this buffer until then.
  ge_free_alloc_ptr(reinterpret_cast<void**>(&mpp_vbuf1));
  stored_lines = {};
  if (write_error || !closed) {
    // An incomplete report is deleted so that it cannot be taken for a whole one. The cleanup
    // stands before mpp_fatal and so does not depend on that call returning.
    std::remove(path);
    mpp_free_func(&mpp_current_open_file_name1);
    mpp_fatal(kWriteFailed, path);
    return success;
  }
  mpp_free_func(&mpp_current_open_file_name1);
  return success;
}
