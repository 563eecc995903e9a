// The fit file <design>.fit: where every pin, logic cell, I/O-cell register
// and embedded cell of every chip went, in assignment-file syntax, with the
// interconnect routing of routed cells and, for a one-chip project, the
// pins that share one signal.  Every location written is also entered into
// the project's assignment store under the fit-file tag, so the store holds
// the last fit; with ACF_WRITE_FIT on the store writes the file itself.  The
// text goes to a temporary file that replaces the fit file only when
// complete.  Also the names of logic cells that the report and the stage
// driver share.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "acf/acf.h"
#include "genlib/ge_alloc.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_devname.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_module.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "genlib/app/ge_maf.h"
#include "hrw/hrw_acf_variables.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_project.h"
#include "mpp/mpp_internal.h"
#include "mw/mw_file.h"

// Walks the parts of the database and turns their cell records into fit file text and matching
// store entries. mpp_write_fit_file finds the path and project node, clears old entries and calls
// write_body; for each part print_chip gathers lines group by group, flush_group sorts and writes
// them, and write_routing_info follows. The helpers share state: design_node and current_chip must
// be set before chip entries are stored, and line_capacity before keep_line runs. mpp_fit_success
// is nonzero only during a successful fit's write, and then a cell without a virtual pin is
// reported.
int mpp_fit_success = 0;

namespace {

constexpr const char* kUnit = "mppfile";
constexpr msg_id kWriteFailed = 0x460D000B;  // F 13/11 (path)
constexpr int kFitTag = 4;
constexpr std::size_t kStreamBuffer = 8192;
constexpr unsigned kFitUpdate = 1074;  // supervisor message: the fit file changed
constexpr int kSectionInternalInfo = 3;
constexpr int kVarUnroutedNode = 43, kVarAny = 44, kVarIoc = 49, kVarLc = 50, kVarLab = 51, kVarEab = 267;
constexpr int kVarDevice = 56, kVarUnroutedChip = 55, kVarLorax = 280, kVarInternalDevice = 318;

// A connected_resource of 0 means the kind has no resource of its own in a connected-pins group;
// mpp_hrw_resource_of_conn_type then reports the code and returns 0.
struct port_kind {
  const char* name;
  int resource;
  int connected_resource;
};
// Indexed by the enum below, so rows and enumerators must stay in the same order. The kLab row has
// no name, so mpp_port_name_of_type returns null for it although the code is in range.
constexpr port_kind kPorts[7] = {
    {"INPUT_PIN", 46, 12}, {"OUTPUT_PIN", 47, 13}, {"BIDIR_PIN", 48, 14}, {"LOCATION", kVarLc, 0},
    {"LOCATION", kVarIoc, 0}, {nullptr, kVarLab, 0}, {"LOCATION", 266, 0}};
enum : int { kInput, kOutput, kBidir, kLogic, kIoc, kLab, kEmbedded };

int next_group = 1;
// The chip that all chip-level store entries and the INTERNAL_INFO head refer to. write_body sets
// it again for each part before print_chip and write_routing_info run.
char current_chip[sizeof db_part::pof] = "";
hrw_hnode_id design_node = nullptr;
// Finished lines of the group being printed, held back so that flush_group can sort them before
// they reach the file.
std::vector<std::string> lines;
std::size_t line_capacity = 0;
char* stream_buffer = nullptr;

// Returns true for a code outside 0 to 6, after reporting it, so that the callers leave before
// they index kPorts.
bool bad_port(int code, const char* operation) {
  if (code >= 0 && code <= 6) return false;
  mpp_internal(MPP_I_TEXT, kUnit, mpp_debug_vmsg("Incorrect port type %d in %s()", code, operation));
  return true;
}

bool bidir(const db_rdf* r) { return r->pin_id != 0 && mpp_is_type(r->pin_id, DBRT_BIDIR); }

// --- Names -----------------------------------------------------------------------------------------------------

// The first name of a record's ring by the kinds given, else its automatic
// pin name, else the name of its carry partner.
char* ring_name(char* buffer, std::int32_t rdf, int created_kind, int pin_kind, int reg_kind) {
  // The buffer is emptied first because a record with no pin, register, automatic name or carry
  // partner leaves it untouched; callers test for the empty string. No size is passed, so the
  // caller must provide room for a full hierarchical path; the callers here use 1025 bytes.
  buffer[0] = '\0';
  std::vector<std::int32_t> ring;
  mpp_ring_members(rdf, &ring);
  for (std::int32_t m : ring) {
    const db_rdf* r = mpp_rdf(m);
    // Within one ring member the pin is tried before the register, and the first member that has
    // either ends the search. A pin carrying the created-pin bit is named by its own kind.
    if (r->pin_id != 0) {
      db_get_rdf_hpath(buffer, m, (r->mode_bits & DB_RDF_MPP_CREATED_PIN) ? created_kind : pin_kind);
      return buffer;
    }
    if (r->reg_id != 0) {
      db_get_rdf_hpath(buffer, m, reg_kind);
      return buffer;
    }
  }
  const db_rdf* r = mpp_rdf(rdf);
  // strnlen bounds the read by the field size, so a name that fills auto_pin_name without a
  // terminator is still copied correctly and terminated in the buffer.
  const std::size_t n = strnlen(r->auto_pin_name, sizeof r->auto_pin_name);
  std::memcpy(buffer, r->auto_pin_name, n);
  buffer[n] = '\0';
  if (n == 0 && mpp_is_type(r->dual_carry_id, DBRT_RDF)) db_get_rdf_hpath(buffer, r->dual_carry_id, reg_kind);
  return buffer;
}

std::string quoted(const char* name) { return std::string("\"") + name + "\""; }

// The node name of the store, "|" in front.
std::string store_node(const char* name) { return name[0] == '|' ? name : std::string("|") + name; }

// --- Location lines ---------------------------------------------------------------------------------------

struct location {
  std::string field;  // as written in the line
  std::string value;  // as entered into the store
  int resource = 0;
  int code = 0;
};

// Picks the location in falling order of precision: a virtual pin gives an exact cell or pin, a
// lab of 2 or more gives a LAB or EAB, anything lower gives ANY. The padded field goes into the
// line and the bare value into the store, together with the resource under which it is entered.
location location_of(std::int32_t rdf, int vpin, int code, const ddf* device, int package) {
  location l;
  l.code = code;
  const db_rdf* r = mpp_rdf(rdf);
  const bool ioc = (r->rdf_bits & 0x80000000u) != 0;
  const int lab = r->lab;
  char text[64];
  auto pad = [&](const char* format, const std::string& s) {
    std::snprintf(text, sizeof text, format, s.c_str());
    return std::string(text);
  };
  if (vpin != 0) {
    if (code == kEmbedded) {
      const std::string ec = ge_ec_assign_string_of_vpin(device, vpin);
      l.field = pad("%-7s", ec);
      // The store value drops the first two characters of the assignment string, so a string of
      // five characters leaves three; one of two characters or fewer leaves an empty value. The
      // logic-cell branch below does the same.
      l.value = ec.size() > 2 ? ec.substr(2) : "";
      l.resource = kPorts[kEmbedded].resource;
    } else if (code <= kBidir) {
      const std::string pin = mpp_get_pin_name(vpin, device, package);
      l.field = pad("%-7s", pin);
      l.value = pin;
      l.resource = kPorts[code].resource;
    } else if (ioc) {
      // Only a logic code gets here, since pin codes were taken by the branch before; a record
      // with the top bit set is therefore written as a plain pin in a pin group and as IOC_ in the
      // logic group. The code changes to kIoc, which also steers comments().
      const std::string pin = mpp_get_pin_name(vpin, device, package);
      l.field = pad("IOC_%-5s", pin);
      l.value = pin;
      l.resource = kVarIoc;
      l.code = kIoc;
    } else {
      const std::string lc = ge_lc_assign_string_of_vpin(device, vpin);
      l.field = pad("%-7s", lc);
      l.value = lc.size() > 2 ? lc.substr(2) : "";
      l.resource = kVarLc;
    }
  } else if (lab < 2) {
    // A lab of 0 or 1 names no particular block. Pin kinds keep their own resource with the value
    // ANY, while logic and embedded cells use the separate kVarAny.
    l.field = pad("%-7s", "ANY");
    l.value = "ANY";
    l.resource = code == kLogic || code == kEmbedded ? kVarAny : kPorts[code].resource;
  } else if (code == kEmbedded) {
    // EABs are counted from one below the lab number, so lab 2 is passed on as EAB 1.
    const std::string letter(1, static_cast<char>(ge_ec_eab_name_of_eab(lab - 1)));
    l.field = pad("EAB_%-3s", letter);
    l.value = letter;
    l.resource = kVarEab;
  } else {
    char name[16] = "";
    ge_lab_name_of_lab(lab, device, name, sizeof name);
    l.field = pad("LAB_%-3s", name);
    l.value = name;
    l.resource = code == kLogic ? kVarLab : kPorts[code].resource;
  }
  return l;
}

// Builds the trailing remarks of a line: the package pin of a logic cell, or the logic cell string
// belonging to a pin, then the record's other name if it differs from the node already printed.
// The result is empty when none applies.
std::string comments(std::int32_t rdf, int vpin, const location& l, const char* node, const ddf* device,
                     int package) {
  std::string text;
  const db_rdf* r = mpp_rdf(rdf);
  const bool ioc = (r->rdf_bits & 0x80000000u) != 0;
  if (l.code == kLogic && vpin != 0 && !ioc && device->vp != nullptr && (device->vp[vpin].mask & 0x1)) {
    text += " -- PIN ";
    text += mpp_get_pin_name(vpin, device, package);
  } else if (l.code != kLogic && r->pin != 0) {
    const int v = mpp_rdf_to_vpin(rdf, device);
    if (v != 0 && device->vp != nullptr && (device->vp[v].mask & 0x10)) {
      text += " -- ";
      text += ge_lc_assign_string_of_vpin(device, v);
    }
  }
  char other[1025];
  mpp_rdf_name(other, rdf);
  // The mpp_rdf_name form is added only for a record that itself has a register, tri-state or pin
  // id, so a name borrowed from a ring partner or taken from the automatic pin name alone is not
  // repeated.
  if (other[0] != '\0' && std::strcmp(other, node) != 0 && (r->reg_id != 0 || r->tri_id != 0 || r->pin_id != 0)) {
    text += "  -- ";
    text += other;
  }
  return text;
}

// Asks the store whether this node already has an UNROUTED entry for the current chip. The node
// must be in store_node form, as it was entered.
bool store_has_unrouted(const std::string& node) {
  char chip_out[258] = "", value[64] = "";
  int variable = 0, source = 0;
  const void* hit = hrw_asg_get_next_chip_spec(nullptr, design_node, kFitTag, 1, node.c_str(), current_chip,
                                                kVarUnroutedNode, "ON", &source, nullptr, 0, chip_out,
                                                sizeof chip_out, &variable, value, sizeof value);
  return hit != nullptr;
}

// Running past line_capacity is fatal, as it means a group produced more than the two lines per
// record that write_body allows for.
void keep_line(std::string line) {
  if (lines.size() >= line_capacity) mpp_fatal(MPP_F_NO_MEMORY);
  lines.push_back(std::move(line));
}

// Writes one record twice over, as a line kept for sorting and as a store entry, and adds an
// UNROUTED pair if the record is not legally placed.
void print_assignments(std::int32_t rdf, int vpin, int code, const ddf* device, int package) {
  char node[1025];
  const db_rdf* r = mpp_rdf(rdf);
  // In the logic group, an I/O-cell record with a register is named by that register.
  // mpp_source_rdf_name would prefer the pin, and the line would carry the same node name as the
  // one in the pin group.
  if (code == kLogic && (r->rdf_bits & 0x80000000u) && r->reg_id != 0) {
    node[0] = '\0';
    db_get_rdf_hpath(node, rdf, 6);
  } else {
    mpp_source_rdf_name(node, rdf);
  }
  const location l = location_of(rdf, vpin, code, device, package);
  hrw_asg_add_chip_spec(design_node, kFitTag, 1, store_node(node).c_str(), current_chip, l.resource, l.value.c_str());
  char head[1200];
  std::snprintf(head, sizeof head, "    %-30s : %-10s = %s;", quoted(node).c_str(), mpp_port_name_of_type(l.code),
                l.field.c_str());
  keep_line(std::string(head) + comments(rdf, vpin, l, node, device, package));
  if (mpp_rdf(rdf)->mode_bits & DB_RDF_LEGALLY_PLACED) return;
  // A record can match more than one group, or share its node name with another record; the check
  // keeps the UNROUTED line to one per node and chip.
  if (store_has_unrouted(store_node(node))) return;
  std::snprintf(head, sizeof head, "    %-30s : %s ;", quoted(node).c_str(), "UNROUTED");
  keep_line(head);
  hrw_asg_add_chip_spec(design_node, kFitTag, 1, store_node(node).c_str(), current_chip, kVarUnroutedNode, "ON");
}

void flush_group(std::FILE* file) {
  std::vector<const char*> order;
  order.reserve(lines.size());
  for (const std::string& line : lines) order.push_back(line.c_str());
  // The sorted array points into the strings of lines, so lines must not change until the loop
  // below has finished. Lines that compare equal keep the order in which they were found.
  std::stable_sort(order.begin(), order.end(), [](const char* a, const char* b) { return ge_lexcmp(a, b) < 0; });
  for (const char* line : order) {
    mpp_write_to_fit_file(file, line);
    mpp_write_to_fit_file(file, "\n");
  }
  lines.clear();
  mdp_AdvanceClock();
}

// --- Groups of a chip ----------------------------------------------------------------------------------------

struct group_rule {
  bool (*member)(const db_rdf*);
  int code;
  bool pin_field;  // the virtual pin is the record's pin, else mpp_rdf_to_vpin
};

// The tests are not exclusive: a record with the top bit set can pass a pin test and the logic
// test, and is then listed once in each group. The array order is the order of the groups in the
// file.
const group_rule kGroups[5] = {
    {[](const db_rdf* r) { return (r->rdf_bits & RDFINP) && (r->dualio_id == 0 || (r->mode_bits & DB_RDF_PERIPH_INP)); },
     kInput, true},
    {[](const db_rdf* r) { return (r->rdf_bits & RDFOUT) && !bidir(r) && (r->rdf_bits & 0x80000012u) != 0x80000012u; },
     kOutput, true},
    {[](const db_rdf* r) { return (r->rdf_bits & RDFOUT) && bidir(r); }, kBidir, true},
    {[](const db_rdf* r) {
       return ((r->rdf_bits & RDFMC) && !(r->rdf_bits & (RDFOUT | RDFINP))) || (r->rdf_bits & 0x80000000u);
     },
     kLogic, false},
    {[](const db_rdf* r) { return (r->rdf_bits & 0x8000u) != 0; }, kEmbedded, false},
};

void print_chip(std::FILE* file, std::int32_t part, bool first, const ddf* device) {
  const db_part* p = db_rec<db_part>(part);
  const int chip = p->chip_number;
  // A chip counts as fitted only if its number lies within the chips in use, which is checked
  // before mpp_chip_of is called, and its first fit result is 1.
  const bool fitted = chip >= 1 && chip <= mpp_chips_used.count && mpp_chip_of(chip)->fit_result[0] == 1;
  if (!first) mpp_write_to_fit_file(file, "\n");
  std::string head = "CHIP " + quoted(p->pof) + "\nBEGIN\n\n    DEVICE = " + quoted(p->part_name) + ";\n";
  mpp_write_to_fit_file(file, head.c_str());
  if (mpp_fit_success) {
    mpp_write_to_fit_file(file, "\n");
  } else if (!fitted) {
    mpp_write_to_fit_file(file, "    UNROUTED;\n\n");
    hrw_asg_add_device_option(design_node, kFitTag, 1, current_chip, kVarUnroutedChip, "ON");
  }
  const int package = ge_package_type(p->part_name);
  for (int g = 0; g < 5; ++g) {
    for (std::int32_t r = db_find_next_rdf(0, part); r != 0; r = db_find_next_rdf(r, part)) {
      const db_rdf* x = mpp_rdf(r);
      // Empty records are left out of the first four groups, but embedded cells, group 4, are
      // listed even when empty.
      if (g < 4 && (x->mode_bits & DB_RDF_IS_EMPTY)) continue;
      if (!kGroups[g].member(x)) continue;
      const int vpin = kGroups[g].pin_field ? x->pin : mpp_rdf_to_vpin(r, device);
      print_assignments(r, vpin, kGroups[g].code, device, package);
    }
    flush_group(file);
  }
  mpp_write_to_fit_file(file, "\nEND;\n");
}

// --- Routing ------------------------------------------------------------------------------------------------------

void routing_names(std::int32_t element, bool by_unit, std::string* text, int depth) {
  if (!mpp_is_type(element, DBRT_MUX_ELEMENT) || depth > 64) return;
  const db_mux_element* m = db_rec<db_mux_element>(element);
  if (m->info_type == 6 || m->info_type == 7) return;
  const std::int32_t* children = db_tail<std::int32_t>(m);
  int used = 0;
  // On devices with the by_unit flags, a type 21 element is named by whether its first child is in
  // use: a first bit setting of 0 gives used = 1, any other setting gives 0. Without bit data used
  // stays 0.
  if (by_unit && m->info_type == 21 && m->count > 0 && mpp_is_type(children[0], DBRT_MUX_ELEMENT)) {
    const std::int32_t bits = db_rec<db_mux_element>(children[0])->bit_address_info;
    if (mpp_is_type(bits, DBRT_BIT_ADDRESS) && db_rec<db_bit_address>(bits)->count > 0)
      used = db_tail<db_bit_address_entry>(db_rec<db_bit_address>(bits))[0].setting == 0 ? 1 : 0;
  }
  const ge_routing_struct routing{m->info_type, m->info_index, m->info_row, m->info_column, used};
  const char* name = ge_get_routing_string(&routing);
  if (name != nullptr && name[0] != '\0') {
    if (!text->empty()) *text += ",";
    *text += name;
  }
  const int count = m->count;
  for (int k = 0; k < count; ++k)
    routing_names(db_tail<std::int32_t>(db_rec<db_mux_element>(element))[k], by_unit, text, depth + 1);
}

void add_internal_info(const char* location_text, int variable, const char* value) {
  acf_assignment_info info{};
  info.file_types = kFitTag;
  info.section_type = kSectionInternalInfo;
  info.section_id = current_chip;
  info.node_name = location_text;
  info.variable = variable;
  info.value = value;
  info.source = 1;
  info.quiet = 1;
  acf_add_assignment(design_node, &info);
}

void write_routing_info(std::FILE* file, std::int32_t part, const ddf* device) {
  const bool by_unit = (device->hdr.flags & 0x42000000u) != 0;
  bool head = false;
  for (std::int32_t r = db_find_next_rdf(0, part); r != 0; r = db_find_next_rdf(r, part)) {
    if (mpp_rdf(r)->mux == 0) continue;
    // The head is written at the first cell that has routing, so a chip with no routed cell gets
    // no INTERNAL_INFO section. The same flag decides whether END is written.
    if (!head) {
      std::string text = "\nINTERNAL_INFO " + quoted(current_chip) + "\nBEGIN\n\tDEVICE = " +
                         db_rec<db_part>(part)->part_name + ";\n";
      mpp_write_to_fit_file(file, text.c_str());
      add_internal_info(nullptr, kVarInternalDevice, db_rec<db_part>(part)->part_name);
      head = true;
    }
    std::string routing;
    routing_names(mpp_rdf(r)->mux, by_unit, &routing, 0);
    const char* where = mpp_get_routing_location(r, mpp_rdf_to_vpin(r, device), device);
    // The location comes back in a static buffer that the next call overwrites, so it is copied at
    // once.
    const std::string place = where != nullptr ? where : "";
    if (routing.empty() || place.empty()) continue;
    char line[1200];
    std::snprintf(line, sizeof line, "\t%-7s : LORAX = \"%s\";\n", place.c_str(), routing.c_str());
    mpp_write_to_fit_file(file, line);
    add_internal_info(place.c_str(), kVarLorax, routing.c_str());
  }
  if (head) mpp_write_to_fit_file(file, "END;\n");
}

// --- Connected pins ---------------------------------------------------------------------------------------------

int connected_port(const db_rdf* r, std::int32_t id) {
  if ((r->rdf_bits & RDFINP) && (r->dualio_id == 0 || (r->mode_bits & DB_RDF_PERIPH_INP))) return kInput;
  const bool all = (r->rdf_bits & 0x80000012u) == 0x80000012u;
  if ((r->rdf_bits & RDFOUT) && !bidir(r) && !all) return kOutput;
  if (((r->rdf_bits & RDFMC) && !(r->rdf_bits & (RDFOUT | RDFINP))) || all) return kLogic;
  if ((r->rdf_bits & RDFOUT) && bidir(r)) return kBidir;
  mpp_internal(MPP_I_TEXT, kUnit,
               mpp_debug_vmsg("Cannot find port type of RDF %d in mpp_fit_print_connected_pins()", static_cast<int>(id)));
  return kInput;
}

bool store_has_connected(const std::string& node, int resource, const char* group) {
  int source = 0, variable = 0;
  char node_out[1025] = "", group_out[64] = "";
  const void* hit = hrw_asg_get_next_connected_pin(nullptr, design_node, kFitTag, 1, node.c_str(), resource, group,
                                                   &source, node_out, sizeof node_out, &variable, group_out,
                                                   sizeof group_out);
  return hit != nullptr;
}

void print_connected_pins(std::FILE* file) {
  db_clear_all_flags(0x1);
  hrw_asg_clear_assignments(design_node, kFitTag, 0, 3, 1, 1, 1);
  for (std::int32_t r = db_find_next_record(0, DBRT_RDF); r != 0; r = db_find_next_record(r, DBRT_RDF)) {
    const db_rdf* x = mpp_rdf(r);
    // Flag 0x1, cleared on all records above, marks members of a group already written, so each
    // ring is printed once, from the first member found. A record without a ring, or alone in its
    // ring, has nothing to connect to.
    if ((x->h.flags & 0x1) || x->pin_next == r || x->pin_next == 0) continue;
    char group[32];
    std::snprintf(group, sizeof group, "~AUTO_GROUP%03d", next_group++);
    mpp_write_to_fit_file(file, ("\nCONNECTED_PINS " + quoted(group) + "\n    BEGIN\n").c_str());
    std::vector<std::int32_t> ring;
    mpp_ring_members(r, &ring);
    for (std::int32_t m : ring) {
      char node[1025];
      mpp_source_rdf_name(node, m);
      const int code = connected_port(mpp_rdf(m), m);
      const int resource = mpp_hrw_resource_of_conn_type(code);
      const char* port = resource == 0 ? "LOCATION" : mpp_port_name_of_type(code);
      // Ring members that resolve to the same node and resource would give identical lines; the
      // store lookup lets only the first one through.
      if (!store_has_connected(store_node(node), resource, group)) {
        char line[1200];
        std::snprintf(line, sizeof line, "        %-30s : %-7s;\n", quoted(node).c_str(), port);
        mpp_write_to_fit_file(file, line);
        hrw_asg_add_connected_pin(design_node, kFitTag, 1, store_node(node).c_str(), resource, group);
      }
      db_ptr(m)->flags |= 0x1;
    }
    mpp_write_to_fit_file(file, "    END;\n");
  }
}

void write_header(std::FILE* file) {
  char line[128];
  auto comment = [&](const char* text) {
    std::snprintf(line, sizeof line, "-- %-35s\n", text);
    mpp_write_to_fit_file(file, line);
  };
  comment("Quellis Compiler Fit File");
  comment(mpp_version_text());
  char stamp[64];
  mpp_compiled_stamp(stamp, sizeof stamp);
  comment(stamp);
  mpp_write_to_fit_file(file, "\n");
  for (const char* notice : mpp_notice_lines) {
    std::snprintf(line, sizeof line, "-- %s\n", notice);
    mpp_write_to_fit_file(file, line);
  }
  mpp_write_to_fit_file(file, "\n");
}

// The fit's entries of the last run are removed, and every record with no
// kind left is swept out of the store: records are never unlinked by a
// removal, and each run would otherwise leave its entries behind for every
// later search to walk.
void clear_fit_entries() {
  hrw_asg_clear_assignments(design_node, kFitTag, 0, 6, 1, 1, 1);
  hrw_asg_clear_assignments(design_node, kFitTag, 0, 7, 1, 1, 1);
  acf_sweep_removed_records(design_node);
}

// The general setting wins over the project's, even when it says off. Only "on" in any letter case
// counts; a value such as "1" does not enable it.
bool acf_write_fit_on() {
  const char* value = ge_get_cfg("ACF_WRITE_FIT");
  if (value == nullptr) value = ge_get_prj_cfg("ACF_WRITE_FIT");
  return value != nullptr && strcasecmp(value, "on") == 0;
}

// A nonzero number in mpp_fit_to_fjt selects the extension FJT; a word such as "on" reads as 0 and
// does not. Otherwise the extension registered for file type 40 is used, or "fit" if there is
// none.
void fit_path(char* path) {
  const char* design = ge_get_design_name();
  const char* key = ge_get_cfg("mpp_fit_to_fjt");
  const bool fjt = key != nullptr && std::atoi(key) != 0;
  char ext[16];
  std::snprintf(ext, sizeof ext, ".%s", fjt ? "FJT" : (ge_get_file_ext(40) != nullptr ? ge_get_file_ext(40) : "fit"));
  ge_get_src_path(path, design != nullptr ? design : "", ext);
}

// Writes the chips into the open temporary file.
void write_body(std::FILE* file) {
  write_header(file);
  std::size_t largest = 0;
  for (std::int32_t p = db_find_next_record(0, DBRT_PART); p != 0; p = db_find_next_record(p, DBRT_PART)) {
    std::snprintf(current_chip, sizeof current_chip, "%s", db_rec<db_part>(p)->pof);
    hrw_asg_add_device_option(design_node, kFitTag, 1, current_chip, kVarDevice, db_rec<db_part>(p)->part_name);
    largest = std::max(largest, static_cast<std::size_t>(db_rdf_count(p)));
  }
  if (largest == 0) mpp_internal(MPP_I_TEXT, kUnit, "no assigned cells to write to FIT file");
  // Each record adds at most two lines to a group, its location and UNROUTED, and lines is emptied
  // after every group. A largest part of 40 cells thus needs room for 80 lines.
  line_capacity = 2 * largest;
  int parts = 0;
  for (std::int32_t p = db_find_next_record(0, DBRT_PART); p != 0; p = db_find_next_record(p, DBRT_PART)) {
    ddf device{};
    ge_open_ddf(&device, db_rec<db_part>(p)->part_name);
    std::snprintf(current_chip, sizeof current_chip, "%s", db_rec<db_part>(p)->pof);
    mdp_AdvanceClock();
    print_chip(file, p, parts == 0, &device);
    write_routing_info(file, p, &device);
    ge_close_ddf(&device);
    ++parts;
  }
  if (parts == 1) print_connected_pins(file);
  lines = {};
}

}  // namespace

// --- Names of logic cells ------------------------------------------------------------------------------------

char* mpp_rdf_name(char* buffer, std::int32_t rdf) { return ring_name(buffer, rdf, 7, 1, 3); }

char* mpp_source_rdf_name(char* buffer, std::int32_t rdf) { return ring_name(buffer, rdf, 7, 4, 6); }

// A record with a macrocell number gets the first virtual pin with the same number, and 0 if none
// matches or no device data is given; its pin field is then ignored. Other records use the pin
// field directly. Virtual pins count from 1, so 0 means no place.
int mpp_rdf_to_vpin(std::int32_t rdf, const ddf* device) {
  const db_rdf* r = mpp_rdf(rdf);
  int vpin = r->pin;
  if (r->mc != 0) {
    vpin = 0;
    for (int v = 1; device != nullptr && device->vp != nullptr && v <= device->hdr.VPNum; ++v)
      if (device->vp[v].mc == r->mc) {
        vpin = v;
        break;
      }
  }
  // A missing virtual pin is reported only while a successful fit is being written, since a failed
  // fit may leave cells unplaced.
  if (vpin == 0 && mpp_fit_success) mpp_internal(MPP_I_NO_VPIN, kUnit, rdf);
  return vpin;
}

const char* mpp_get_routing_location(std::int32_t rdf, int vpin, const ddf* device) {
  static char text[64];
  text[0] = '\0';
  if (device == nullptr || device->vp == nullptr || vpin < 1 || vpin > device->hdr.VPNum) return text;
  const std::uint32_t bits = mpp_rdf(rdf)->rdf_bits;
  const ddf_vp& p = device->vp[vpin];
  if (bits & RDFMC) {
    std::snprintf(text, sizeof text, "%s", ge_lc_assign_string_of_vpin(device, vpin));
  } else if (bits & 0x80000001u) {
    // A row or column of -1 means the virtual pin is not tied to one. Index 3 with row -1 and
    // column 12 gives "OV3C12", with row 5 and column -1 "OH3R5", with both -1 "OD3". If both are
    // set the text stays empty and no routing line is written.
    if (p.row == -1 && p.col == -1) {
      std::snprintf(text, sizeof text, "OD%d", p.periph_index);
    } else if (p.row == -1) {
      std::snprintf(text, sizeof text, "OV%dC%d", p.periph_index, p.col);
    } else if (p.col == -1) {
      std::snprintf(text, sizeof text, "OH%dR%d", p.periph_index, p.row);
    }
  } else if (bits & 0x8000u) {
    std::snprintf(text, sizeof text, "%s", ge_ec_assign_string_of_vpin(device, vpin));
  }
  return text;
}

const char* mpp_port_name_of_type(int code) {
  if (bad_port(code, "mpp_port_name_of_type")) return nullptr;
  return kPorts[code].name;
}

int mpp_hrw_resource_of_type(int code) {
  if (bad_port(code, "mpp_hrw_resource_of_type")) return 0;
  return kPorts[code].resource;
}

int mpp_hrw_resource_of_conn_type(int code) {
  if (code < 0 || code > 6 || kPorts[code].connected_resource == 0) {
    mpp_internal(MPP_I_TEXT, kUnit, mpp_debug_vmsg("Incorrect port type %d in mpp_hrw_resource_of_conn_type()", code));
    return 0;
  }
  return kPorts[code].connected_resource;
}

void mpp_write_to_fit_file(std::FILE* file, const char* text) {
  if (text != nullptr) std::fputs(text, file);
}

void mpp_write_fit_file(int success) {
  // The result holds for this write alone: a report written later in the
  // program run (the next compile's, of a fit that failed) checks its cells'
  // virtual pins by its own result, not by this one.
  struct SuccessOfThisWrite {
    explicit SuccessOfThisWrite(int s) { mpp_fit_success = s; }
    ~SuccessOfThisWrite() { mpp_fit_success = 0; }
  } const held(success);
  mpp_fit_file_written = 0;
  next_group = 1;
  mpp_debug(MPP_D_TEXT, "Start Write Fit File.");
  char path[1025] = "";
  fit_path(path);
  design_node = hrw_b_ied_get_inode_id(hrw_get_compiler_tree_id());
  // With no part there is nothing to describe, so a fit file of an earlier run is removed.
  // mpp_fit_file_written stays 0, which lets mpp_cleanup_fit_file clear the store entries as well.
  if (db_find_next_record(0, DBRT_PART) == 0) {
    std::remove(path);
    mpp_debug(MPP_D_TEXT, "End Write Fit File.");
    return;
  }
  // The text goes to a temporary file beside the fit file and replaces it
  // when complete, so a failed write keeps the old fit file.
  const std::string temp = std::string(path) + ".tmp";
  std::FILE* file = std::fopen(temp.c_str(), "w");
  if (file == nullptr) {
    mpp_fatal(kWriteFailed, path);
    return;
  }
  stream_buffer = static_cast<char*>(ge_alloc(kStreamBuffer));
  if (stream_buffer != nullptr) std::setvbuf(file, stream_buffer, _IOFBF, kStreamBuffer);
  mpp_current_open_file_handle2 = file;
  mpp_current_open_file_name2 = mpp_calloc_of<char>(static_cast<long>(temp.size()) + 1);
  if (mpp_current_open_file_name2 != nullptr) std::strcpy(mpp_current_open_file_name2, temp.c_str());
  // Old entries go only once the temporary file is open, so a failed open leaves the store as it
  // was. They must go before write_body, whose duplicate checks would otherwise find entries of
  // the last run.
  clear_fit_entries();
  write_body(file);
  // The error state has to be read before fclose ends the stream. fclose itself writes out the
  // last buffered text, so its result counts too.
  const bool write_error = std::ferror(file) != 0;
  const bool closed = std::fclose(file) == 0;
  mpp_current_open_file_handle2 = nullptr;
  // The stream uses this buffer until it is closed, so it may be freed only after fclose.
  ge_free_alloc_ptr(reinterpret_cast<void**>(&stream_buffer));
  const bool renamed = !write_error && closed && mw_put_file(temp.c_str(), path) == 0;
  mpp_free_func(&mpp_current_open_file_name2);
  if (!renamed) {
    std::remove(temp.c_str());
    mpp_fatal(kWriteFailed, path);
    return;
  }
  if (acf_write_fit_on()) hrw_acf_write_file(design_node, kFitTag, nullptr);
  ge_send_message(mpp_mdi_frame_window, kFitUpdate, 0, 0);
  // Set last, so every earlier return leaves it 0 and the write counts as not done.
  mpp_fit_file_written = 1;
  mpp_debug(MPP_D_TEXT, "End Write Fit File.");
}

// After a completed write the store entries are kept, as they match the file. Otherwise the three
// kinds that a write clears are removed, on a node looked up afresh because design_node may never
// have been set.
void mpp_cleanup_fit_file() {
  lines = {};
  line_capacity = 0;
  if (mpp_fit_file_written) return;
  const hrw_hnode_id node = hrw_b_ied_get_inode_id(hrw_get_compiler_tree_id());
  if (node == nullptr) return;
  hrw_asg_clear_assignments(node, kFitTag, 0, 6, 1, 1, 1);
  hrw_asg_clear_assignments(node, kFitTag, 0, 7, 1, 1, 1);
  hrw_asg_clear_assignments(node, kFitTag, 0, 3, 1, 1, 1);
}
