// The chip's text design output: the fit written back as one OHDL
// subdesign (<chip>.tdo), then its assignment output (<chip>.aco).  The
// body (the network listing in TDO mode) is printed first, into a uniquely
// named temporary file in the project directory, because the head declares
// the nodes the body uses; then head, body and trailer go to the .tdo.  A
// failed open, write or close is a fatal error, and the clean-up removes
// the temporary body and an unfinished .tdo on every path.

#include <cerrno>
#include <ctime>
#include <string>
#include <strings.h>
#include <unistd.h>
#include <vector>

#include "cmpw/cmp.h"
#include "errhand/eh.h"
#include "fitter/fit_report.h"
#include "genlib/ge_alloc.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_path.h"

// Writes a chip's .tdo from two streams, one for the head and one for the body, which is printed
// first and then copied behind the head. fit_create_tdf_output opens both, fit_create_tdo fills
// them, and fit_tdf_cleanup closes them, deciding from tdo_complete and the stream state whether
// the .tdo survives. The streams, their buffers and the paths are shared at file level so that the
// clean-up can run from any exit, with a null stream meaning nothing to close. Flag bits in the
// database records carry facts between the steps, so their order matters.
std::FILE* fit_tdo_fp = nullptr;
std::FILE* fit_tmp_fp = nullptr;
char* fit_tdo_vbuf = nullptr;
char* fit_tmp_vbuf = nullptr;
int RAM_Exist = 0;

namespace {

constexpr std::size_t kStreamBuffer = 2048;
constexpr msg_id kCantWrite = 0x460D000B;  // F 13/11 path
constexpr msg_id kCantRead = 0x460D0009;   // F 13/9 path
constexpr const char* kRelease = "Version 1.0";
constexpr const char* kReleaseCandidate = "rc1";
constexpr const char* kReleaseDate = "2027-01-15";
constexpr const char* kNotice[5] = {
    "Quellis text design output: the fitted logic of one chip",
    "Copyright (C) the Quellis developers. All rights reserved.",
    "Written by the fitter: every logic cell, expander, register, memory",
    "segment and pin as it was placed.  Compile it as a text design, and",
    "use the assignment output of the same name with it.",
};

// Both paths outlive the functions that build them because fit_tdf_cleanup needs them to remove
// the files; tdo_complete turns true only after the trailer has been written.
std::string tdo_path, tmp_path;
bool tdo_complete = false;

// Must be called before the first output on the stream, as setvbuf requires. The caller keeps the
// block until the stream is closed; without memory the result is null and the stream keeps its
// default buffer.
void* give_buffer(std::FILE* f) {
  void* b = ge_alloc(kStreamBuffer);
  if (b != nullptr) std::setvbuf(f, static_cast<char*>(b), _IOFBF, kStreamBuffer);
  return b;
}

// With FULL_VERSION set to "on" in any letter case, "rc1" goes between the version and the date;
// otherwise it is left out.
std::string release_text() {
  const char* full = ge_get_cfg("FULL_VERSION");
  std::string t = kRelease;
  if (full != nullptr && strcasecmp(full, "on") == 0) t += std::string(" ") + kReleaseCandidate;
  return t + " " + kReleaseDate;
}

bool belongs_to_chip(std::int32_t rdf) { return fit_is_rdf(rdf) && fit_rpt_rdf(rdf)->part == fit_part_record_id; }

// The segment ids of a memory record.
std::vector<std::int32_t> segments_of(std::int32_t ram) {
  const auto* r = db_rec<db_ram>(ram);
  std::vector<std::int32_t> ids;
  for (int k = 0; k < r->count; ++k)
    if (const std::int32_t s = db_tail<std::int32_t>(r)[k]; fit_is_record(s, DBRT_RAM_SLICE)) ids.push_back(s);
  return ids;
}

std::int32_t segment_rdf(std::int32_t segment) { return db_rec<db_ram_slice>(segment)->n.rdf_id; }

bool chip_holds_memory() {
  for (std::int32_t ram = db_find_next_record(0, DBRT_RAM); ram != 0; ram = db_find_next_record(ram, DBRT_RAM))
    for (std::int32_t s : segments_of(ram))
      if (belongs_to_chip(segment_rdf(s))) return true;
  return false;
}

// The variable heading, written before the first declaration only.
struct variable_heading {
  std::FILE* file;
  bool written = false;
  void need() {
    if (!written) std::fputs("\nVARIABLE\n\n", file);
    written = true;
  }
};

// The reference goes straight into the database record, so a mark set here stays until some step
// clears it, and later steps read it.
std::uint32_t& flags_of(std::int32_t id) { return db_ptr(id)->flags; }
bool marked(std::int32_t id, std::uint32_t bit) { return (flags_of(id) & bit) != 0; }

std::string reg_name(std::int32_t rdf) {
  char n[FIT_NAME_SIZE];
  return fit_sprint_reg_id_of_rdf(n, rdf);
}

void declare_node(std::FILE* f, const std::string& name) { std::fprintf(f, "    %-18s : NODE;\n", name.c_str()); }

// Declares the registers that already carry FIT_NODE_MARK, so the body has to be printed before.
// The mark is cleared and set again only for those declared, which leaves it as the sign of a
// declared node; RDFURAM entries are marked without a declaration.
void declare_registers(std::FILE* f, variable_heading& heading) {
  for (int k = 0; k < fit_eq_array_size; ++k) {
    const std::int32_t rdf = fit_eq_array[k];
    const std::uint32_t b = fit_rpt_rdf(rdf)->rdf_bits;
    if (b & RDFURAM) {
      flags_of(rdf) |= FIT_NODE_MARK;
      continue;
    }
    if (!marked(rdf, FIT_NODE_MARK)) continue;
    flags_of(rdf) &= ~FIT_NODE_MARK;
    std::string name = reg_name(rdf);
    // Equation nodes are left out because fit_write_tdo_variable_declarations writes them by
    // number.
    if (fit_is_equation(name.c_str())) continue;
    const bool cascade = fit_rdf_mode(rdf, DB_RDF_CASCADE) || fit_cascade_present(rdf);
    const fit_cell* c = fit_cell_of_rdf(rdf);
    // A cascade that has no cell, or whose cell feeds nothing, needs no node.
    if (cascade && (c == nullptr || c->olist_count == 0)) continue;
    bool only_inverted = false;
    // This reads the port marks set by fit_write_tdo_io_declarations, which must therefore run
    // first. A plain output or bidirectional port gets no node under its own name: with RDFWLINV
    // only the inverted name is declared, without it the port is skipped, unless RDFPERIPH and
    // RDFOUT are both set.
    if (marked(rdf, FIT_OUTPUT_MARK | FIT_BIDIR_MARK) && !fit_use_tri_state_pin(rdf) && !fit_rdf_more(rdf, DB_RDF_OPEN_DRAIN)) {
      if (b & RDFWLINV)
        only_inverted = true;
      else if (!((b & RDFPERIPH) && (b & RDFOUT)))
        continue;
    }
    flags_of(rdf) |= FIT_NODE_MARK;
    heading.need();
    if (!only_inverted) declare_node(f, name);
    if (b & RDFWLINV) {
      char n[FIT_NAME_SIZE];
      // fit_invert_name gets a scratch copy, as it takes a writable buffer.
      std::snprintf(n, sizeof n, "%s", name.c_str());
      declare_node(f, fit_invert_name(n));
    }
  }
}

void declare_cascades(std::FILE* f, variable_heading& heading) {
  // Clears leftover marks first, since the next loop takes a marked equation as already declared.
  for (int k = 0; k < fit_eq_array_size; ++k)
    if (const std::int32_t e = DB_ABS(fit_rpt_rdf(fit_eq_array[k])->input_eqs[0]); e != 0 && db_is_valid_record(e))
      flags_of(e) &= ~FIT_CASCADE_MARK;
  for (int k = 0; k < fit_eq_array_size; ++k) {
    const std::int32_t rdf = fit_eq_array[k];
    if (!fit_rdf_mode(rdf, DB_RDF_CASCADE) && !fit_cascade_present(rdf)) continue;
    // The sign of the reference is dropped, so entries holding 7 and -7 lead to the same record,
    // and its node is declared once.
    const std::int32_t e = DB_ABS(fit_rpt_rdf(rdf)->input_eqs[0]);
    if (e == 0 || !db_is_valid_record(e) || marked(e, FIT_CASCADE_MARK)) continue;
    flags_of(e) |= FIT_CASCADE_MARK;
    char n[FIT_NAME_SIZE];
    fit_get_cascade_equation_name(n, rdf);
    heading.need();
    // A leading blank is skipped so that the name starts in the same column as the others.
    declare_node(f, n[0] == ' ' ? n + 1 : n);
  }
}

void fit_write_tdo_single_io_declaration(std::FILE* f, std::int32_t rdf, const char* kind) {
  char name[FIT_NAME_SIZE], plain[FIT_NAME_SIZE];
  fit_get_long_name_rdf(name, rdf, 1);
  fit_get_long_name_rdf(plain, rdf, 0);
  // When the first form is an _AUTO_ name but the second is not, the second is added as a trailing
  // comment so that a reader can still recognise the pin.
  if (std::strncmp(name, "_AUTO_", 6) == 0 && std::strncmp(plain, "_AUTO_", 6) != 0)
    std::fprintf(f, "    %-18s : %s;  -- %s\n", name, kind, plain);
  else
    std::fprintf(f, "    %-18s : %s;\n", name, kind);
}

void fit_write_tdo_io_declarations(std::FILE* f) {
  constexpr std::uint32_t kMarks = FIT_INPUT_MARK | FIT_OUTPUT_MARK | FIT_BIDIR_MARK;
  // Marks from an earlier run would put a port into a second group, so all three are cleared
  // before classifying.
  for (int k = 0; k < fit_eq_array_size; ++k) flags_of(fit_eq_array[k]) &= ~kMarks;
  for (int k = 0; k < fit_eq_array_size; ++k) {
    const std::int32_t rdf = fit_eq_array[k];
    const db_rdf* r = fit_rpt_rdf(rdf);
    if (r->mode_bits & DB_RDF_IS_EMPTY) continue;
    std::uint32_t mark = 0;
    if (fit_rdf_pin_is_bidir(rdf)) {
      // A bidirectional pin is listed once: its RDFOUT side becomes BIDIR, while an input side
      // with a nonzero dualio_id gets no mark and so no line.
      if (r->rdf_bits & RDFOUT) mark = FIT_BIDIR_MARK;
      else if ((r->rdf_bits & RDFINP) && r->dualio_id == 0) mark = FIT_INPUT_MARK;
    } else if (r->rdf_bits & RDFINP) {
      mark = FIT_INPUT_MARK;
    } else if ((r->rdf_bits & RDFOUT) && !(fit_mask_any(0x42000000) && (r->rdf_bits & RDFPERIPH))) {
      mark = FIT_OUTPUT_MARK;
    }
    flags_of(rdf) |= mark;
  }
  const struct {
    std::uint32_t mark;
    const char* kind;
  } groups[] = {{FIT_INPUT_MARK, "INPUT"}, {FIT_OUTPUT_MARK, "OUTPUT"}, {FIT_BIDIR_MARK, "BIDIR"}};
  // One pass per group keeps inputs, outputs and bidirectional ports together, each in array
  // order.
  for (const auto& g : groups)
    for (int k = 0; k < fit_eq_array_size; ++k)
      if (marked(fit_eq_array[k], g.mark)) fit_write_tdo_single_io_declaration(f, fit_eq_array[k], g.kind);
}

char* segment_namer(char* out, std::int32_t rdf) { return fit_sprint_reg_id_of_rdf(out, rdf); }

// A memory lying wholly on this chip is written as one numbered block; one spread over chips is
// written segment by segment, for the local segments only. With four segments, two of them here,
// two separate arrays come out and n does not advance.
void fit_rpt_write_memory_in_tdo_mio(std::FILE* f, variable_heading& heading) {
  int n = 1;
  for (std::int32_t ram = db_find_next_record(0, DBRT_RAM); ram != 0; ram = db_find_next_record(ram, DBRT_RAM)) {
    const std::vector<std::int32_t> segments = segments_of(ram);
    bool any = false, all = !segments.empty();
    for (std::int32_t s : segments) {
      const bool here = belongs_to_chip(segment_rdf(s));
      any = any || here;
      all = all && here;
    }
    if (!any) continue;
    heading.need();
    const bool initialised = (db_rec<db_ram>(ram)->ram_bits & 0x4) != 0;
    if (all) {
      std::fprintf(f, "\nMEMORY_%d: MEMORY (\n", n++);
      fit_partitioner().write_one_embedded_array(f, ram, 0, 1, &fit_ddf, segment_namer);
      if (initialised) fit_rpt_dump_mio(ram, 0);
      continue;
    }
    for (std::int32_t s : segments) {
      if (!belongs_to_chip(segment_rdf(s))) continue;
      fit_partitioner().write_one_embedded_array(f, ram, s, 1, &fit_ddf, segment_namer);
      if (initialised) fit_rpt_dump_mio(ram, s);
    }
  }
}

void fit_write_tdo_variable_declarations(std::FILE* f) {
  variable_heading heading{f};
  if (Equation_Count > 0 || Expander_Count > 0) heading.need();
  // The padding matches the 18-column name field of declare_node: _EQ001 has 6 characters plus 12
  // blanks, and _X001 below has 5 plus 13.
  for (int n = 1; n <= Equation_Count; ++n) std::fprintf(f, "    _EQ%03d%12s : NODE;\n", n, "");
  declare_cascades(f, heading);
  for (int n = 1; n <= Expander_Count; ++n) std::fprintf(f, "    _X%03d%13s : NODE;\n", n, "");
  declare_registers(f, heading);
  fit_rpt_write_memory_in_tdo_mio(f, heading);
}

// Writes everything up to and including BEGIN; the matching END comes from fit_create_tdo once the
// body has been appended.
void fit_write_tdo_header(std::FILE* f, const char* chip) {
  RAM_Exist = chip_holds_memory() ? 1 : 0;
  if (RAM_Exist) std::fputs("INCLUDE \"memmodes.inc\";\n\n", f);
  char date[16], clock[16];
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  std::strftime(date, sizeof date, "%m/%d/%y", &tm);
  std::strftime(clock, sizeof clock, "%H:%M:%S", &tm);
  std::fprintf(f, "--\t%s %s\n--\tCreated: %s %s\n", "Quellis", release_text().c_str(), date, clock);
  std::fputs("\n", f);
  for (const char* line : kNotice) std::fprintf(f, "-- %s\n", line);
  std::fputs("\n", f);
  std::fprintf(f, "\nSUBDESIGN '%s'\n(\n", chip);
  // Comes before the variable section not just for the syntax: declare_registers relies on the
  // port marks set here.
  fit_write_tdo_io_declarations(f);
  std::fputs(")\n", f);
  fit_write_tdo_variable_declarations(f);
  std::fputs("\nBEGIN\n", f);
}

// Appends the whole body to the .tdo; false after a reported failure.
bool fit_append_files(std::FILE* target, const char* target_path, std::FILE* source, const char* source_path) {
  if (std::fflush(target) != 0 || std::fseek(target, 0, SEEK_END) != 0) {
    eh_msg(kCantWrite, target_path);
    return false;
  }
  // The source has just been written, and C requires a flush or a repositioning before an update
  // stream may be read; the seek also returns to the start of the body.
  if (std::fflush(source) != 0 || std::fseek(source, 0, SEEK_SET) != 0) {
    eh_msg(kCantRead, source_path);
    return false;
  }
  char line[1024];
  // A line longer than the buffer arrives in pieces of up to 1023 characters, and since nothing is
  // added between them it is copied unchanged.
  while (std::fgets(line, sizeof line, source) != nullptr)
    if (std::fputs(line, target) == EOF) {
      eh_msg(kCantWrite, target_path);
      return false;
    }
  // fgets returns null both at the end and on an error, so only a clean end of file counts as
  // success.
  if (!std::feof(source) || std::ferror(source)) {
    eh_msg(kCantRead, source_path);
    return false;
  }
  return true;
}

bool fit_create_tdo(std::FILE* tdo, const char* tdo_name, std::FILE* tmp, const char* tmp_name, const char* chip) {
  rptfp = tmp;
  // Both the body and the head are produced with this flag at 1, so it is reset only after the
  // copy, on success and failure alike.
  fit_write_tdo = 1;
  Fit_Print_Network();
  // Detaches the report stream from the temporary file, which is about to be read and later
  // closed.
  rptfp = nullptr;
  fit_write_tdo_header(tdo, chip);
  const bool appended = fit_append_files(tdo, tdo_name, tmp, tmp_name);
  if (appended) std::fputs("\nEND;\n", tdo);
  fit_write_tdo = 0;
  return appended;
}

// A stream with its own name, created 0600 and unique in the project directory.
std::FILE* open_temporary_body() {
  char sample[1025] = "";
  // Called only to learn the project directory; the file name in the result is replaced by the
  // mkstemp pattern, which keeps simultaneous runs from sharing a file.
  ge_get_src_path(sample, "_fittdf_", "tmp");
  std::string pattern = sample;
  const std::size_t slash = pattern.rfind('/');
  pattern = (slash == std::string::npos ? std::string() : pattern.substr(0, slash + 1)) + "_fittdf_XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) {
    // No file exists at this point, but the caller's error message takes its path from tmp_path.
    tmp_path = pattern;
    return nullptr;
  }
  tmp_path = name.data();
  std::FILE* f = fdopen(fd, "w+");
  if (f == nullptr) {
    close(fd);
    // With no stream returned, fit_tdf_cleanup would leave the file alone, so the descriptor and
    // the file are disposed of here.
    std::remove(tmp_path.c_str());
  }
  return f;
}

}  // namespace

void fit_tdf_cleanup() {
  if (fit_tdo_fp != nullptr) {
    // The error flag has to be read before fclose, which ends the stream. fclose writes out the
    // remaining buffer and can fail by itself, so both results count.
    const bool failed = std::ferror(fit_tdo_fp) != 0;
    const bool close_failed = std::fclose(fit_tdo_fp) != 0;
    fit_tdo_fp = nullptr;
    if (!tdo_complete || failed || close_failed) std::remove(tdo_path.c_str());
    // Reports only a failure that appears at closing; if tdo_complete was already false, the step
    // that failed has given its message. Setting it to false tells the caller as well.
    if (tdo_complete && (failed || close_failed)) {
      tdo_complete = false;
      eh_msg(kCantWrite, tdo_path.c_str());
    }
  }
  if (fit_tmp_fp != nullptr) {
    std::fclose(fit_tmp_fp);
    fit_tmp_fp = nullptr;
    std::remove(tmp_path.c_str());
  }
  // The buffers are released only now because stdio may use them until fclose has returned.
  ge_free_alloc_ptr(&fit_tdo_vbuf);
  ge_free_alloc_ptr(&fit_tmp_vbuf);
  fit_write_tdo = 0;
}

// Returns part unchanged on every path, so success cannot be read from the result; a record of
// another type is ignored without a message.
int fit_create_tdf_output(std::int32_t part) {
  if (!fit_is_record(part, DBRT_PART)) return part;
  const auto* p = db_rec<db_part>(part);
  char chip[257], device[34];
  // The precision stops after 256 characters, which with the terminator fills chip exactly; device
  // is bounded in the same way at 33.
  std::snprintf(chip, sizeof chip, "%.256s", p->pof);
  std::snprintf(device, sizeof device, "%.33s", p->part_name);
  char path[1025] = "";
  ge_get_src_path(path, chip, "tdo");
  tdo_path = path;
  tdo_complete = false;
  fit_tdo_fp = std::fopen(path, "w");
  if (fit_tdo_fp == nullptr) {
    eh_msg(kCantWrite, path);
    fit_tdf_cleanup();
    return part;
  }
  fit_tdo_vbuf = static_cast<char*>(give_buffer(fit_tdo_fp));
  fit_tmp_fp = open_temporary_body();
  if (fit_tmp_fp == nullptr) {
    eh_msg(kCantWrite, tmp_path.c_str());
    fit_tdf_cleanup();
    return part;
  }
  fit_tmp_vbuf = static_cast<char*>(give_buffer(fit_tmp_fp));
  // The early returns above come before the caches are set up, so they have none to clean up.
  fit_init_fiteq2_caches();
  tdo_complete = fit_create_tdo(fit_tdo_fp, path, fit_tmp_fp, tmp_path.c_str(), chip);
  const bool written = tdo_complete;
  fit_tdf_cleanup();
  // The assignment output is written only if the .tdo was finished and also closed without error,
  // since fit_tdf_cleanup can still withdraw tdo_complete.
  if (written && tdo_complete) fit_create_aco(chip, device);
  rptfp = nullptr;
  fit_clean_up_fiteq2_caches();
  return part;
}
