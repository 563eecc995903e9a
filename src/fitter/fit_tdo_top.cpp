// The top-level text design output of a design over several chips
// (<top>_t.tdo): one function prototype per chip, a top subdesign with the
// design's external pins, one instance of every chip, and the connections
// between the pins and the chips' ports, the chip-to-chip signals
// included.  Names are in TDO form, as in the chips' own outputs.

#include <string>

#include "errhand/eh.h"
#include "fitter/fit_report.h"
#include "genlib/ge_ddf.h"
#include "hrw/hrw_project.h"
#include "s2ew/s2e.h"

namespace {

// Writes one file that joins all chips of a design, in the order the text needs: prototypes, the
// top subdesign with its pins, chip instances and nodes, then the connections. The chips come from
// the part records, the pins and signals from two pin tables, one for the design's external pins
// and one for chip-to-chip signals. tdo_form shapes names for all sections, so that a signal reads
// the same where it is declared and where it is connected.
constexpr msg_id kCantWrite = 0x460D000B;  // F 13/11 path
constexpr std::int32_t kBidir = 40, kIoport = 41, kInput = 42, kOutput = 63;

std::string tdo_form(const std::string& name, std::int32_t rdf, const char* prefix = "") {
  char n[FIT_NAME_SIZE];
  std::snprintf(n, sizeof n, "%s", name.c_str());
  fit_flatten_hpath(n, rdf);
  // The prefix is added after flattening but before quoting, so that any quotes enclose the whole
  // name. Results longer than FIT_NAME_SIZE - 1 characters are cut.
  const std::string prefixed = prefix + std::string(n);
  std::snprintf(n, sizeof n, "%s", prefixed.c_str());
  return fit_quote_name_if_needed(n);
}

const char* chip_of(std::int32_t part) { return db_rec<db_part>(part)->pof; }

// The name under which a chip's prototype lists a pin.
std::string port_name(std::int32_t rdf, const ddf& device) {
  const db_rdf* r = fit_rpt_rdf(rdf);
  char n[FIT_NAME_SIZE] = "";
  if (r->pin_id != 0)
    db_get_rdf_hpath(n, rdf, 1);
  else if (!ge_ddf_is_array(&device))
    std::snprintf(n, sizeof n, "%s", r->auto_pin_name);
  else
    db_get_rdf_hpath(n, rdf, 3);
  return tdo_form(n, rdf);
}

void port_list(std::FILE* f, std::int32_t part, const ddf& device, bool outputs) {
  bool first = true;
  for (std::int32_t rdf = db_find_next_rdf(0, part); rdf != 0; rdf = db_find_next_rdf(rdf, part)) {
    const db_rdf* r = fit_rpt_rdf(rdf);
    if (!(r->rdf_bits & RDFPIN) || (r->mode_bits & DB_RDF_IS_EMPTY)) continue;
    const bool bidir = fit_rdf_pin_is_bidir(rdf);
    // A bidirectional pin with a nonzero dualio_id is kept out of the inputs; one with dualio_id 0
    // that has both RDFINP and RDFOUT appears in both lists.
    const bool wanted = outputs ? (r->rdf_bits & RDFOUT) != 0
                                : (r->rdf_bits & RDFINP) && (!bidir || r->dualio_id == 0);
    if (!wanted) continue;
    // The comma is written ahead of each later name, so the list never ends in one, and an empty
    // list prints nothing.
    std::fprintf(f, first ? "      %s" : ",\n      %s", port_name(rdf, device).c_str());
    first = false;
  }
}

void prototype(std::FILE* f, std::int32_t part) {
  std::fprintf(f, "FUNCTION %s (\n", chip_of(part));
  // The device description is opened once per chip for both lists, because port_name needs it to
  // choose the name form, and is closed again before the next chip.
  ddf device{};
  ge_open_ddf(&device, db_rec<db_part>(part)->part_name);
  port_list(f, part, device, false);
  std::fprintf(f, ")\n\n   RETURNS (\n");
  port_list(f, part, device, true);
  std::fprintf(f, ");\n\n");
  ge_close_ddf(&device);
}

const char* kind_text(std::int32_t kind) {
  switch (kind) {
    case kInput: return "input;\n";
    case kBidir: return "bidir;\n";
    // Any kind other than input or bidir is declared as an output.
    case kOutput: case kIoport: default: return "output;\n";
  }
}

template <class Body>
void each_entry(const s2e_pin_table& table, Body body) {
  for (const auto& bucket : table)
    for (const s2e_pin_entry& e : bucket) body(e);
}

void connections(std::FILE* f, const s2e_pin_entry& e, const std::string& port, const std::string& node) {
  // The direction follows the connection's kind. For a signal S driven by chip A and read by chip
  // B, this gives "top_S = top_A.S;" and "top_B.S = top_S;".
  for (const s2e_connection& c : e.connections) {
    if (c.kind == kInput)
      std::fprintf(f, "  top_%s.%s = %s;\n", chip_of(c.part), port.c_str(), node.c_str());
    else
      std::fprintf(f, "  %s = top_%s.%s;\n", node.c_str(), chip_of(c.part), port.c_str());
  }
  std::fprintf(f, "\n");
}

}  // namespace

int fit_create_top_tdo(int part) {
  char name[1025] = "", path[1025] = "";
  hrw_get_full_path_name(hrw_get_compiler_tree_id(), name, sizeof name);
  s2e_get_top_file_name(path, name, "tdo");
  std::FILE* f = std::fopen(path, "w");
  if (f == nullptr) {
    eh_msg(kCantWrite, path);
    return part;
  }
  // Set only after the file is open, so the early return above has nothing to reset.
  fit_write_tdo = 1;
  for (std::int32_t p = db_find_next_record(0, DBRT_PART); p != 0; p = db_find_next_record(p, DBRT_PART)) prototype(f, p);
  std::fprintf(f, "SUBDESIGN %s\n(\n", name);
  const s2e_pin_table& top = s2e_get_top_pin_htable();
  const s2e_pin_table& made = s2e_get_mpp_pin_htable();
  each_entry(top, [f](const s2e_pin_entry& e) { std::fprintf(f, "  %s : %s", tdo_form(e.name, e.rdf).c_str(), kind_text(e.kind)); });
  std::fprintf(f, ")\n");
  std::fprintf(f, "\nVARIABLE\n");
  for (std::int32_t p = db_find_next_record(0, DBRT_PART); p != 0; p = db_find_next_record(p, DBRT_PART))
    std::fprintf(f, "  top_%s : %s;\n", chip_of(p), chip_of(p));
  // The top_ prefix distinguishes the node of a chip-to-chip signal from the port of the same name
  // on the chips.
  each_entry(made, [f](const s2e_pin_entry& e) { std::fprintf(f, "  %s : NODE;\n", tdo_form(e.name, e.rdf, "top_").c_str()); });
  std::fprintf(f, "\nBEGIN\n");
  each_entry(top, [f](const s2e_pin_entry& e) {
    const std::string n = tdo_form(e.name, e.rdf);
    // For an external pin the port and the node share one name; the chip-to-chip signals below
    // pass the plain name for the port and the prefixed one for the node.
    connections(f, e, n, n);
  });
  each_entry(made, [f](const s2e_pin_entry& e) { connections(f, e, tdo_form(e.name, e.rdf), tdo_form(e.name, e.rdf, "top_")); });
  std::fprintf(f, "END;\n");
  // Single writes are not checked; the stream's error flag, read before closing, and the result of
  // fclose cover them all, and on either failure the incomplete file is removed.
  const bool failed = std::ferror(f) != 0;
  const bool close_failed = std::fclose(f) != 0;
  fit_write_tdo = 0;
  if (failed || close_failed) {
    std::remove(path);
    eh_msg(kCantWrite, path);
  }
  return part;
}
