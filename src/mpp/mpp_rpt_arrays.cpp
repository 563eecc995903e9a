// The report sections about structures that span chips: state machines
// with their bits and state encodings, embedded arrays (memories) with
// their geometry, mode, initial-content file and segments, and the file
// hierarchy.  The memory block writer also serves the fitter's reports,
// which name segments by their embedded cells.

#include <cstdio>
#include <cstring>
#include <string>

#include "genlib/ge_devname.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "mpp/mpp_internal.h"

namespace {

// Indexed by the bit number in ram_bits. Entries past the listed ones are null pointers, which
// mode_text checks for.
constexpr const char* kModeNames[32] = {"",           "RAM_READONLY", "RAM_INITIALIZED", "",
                                        "RAM_REG_DATAIN", "RAM_REG_ADDR", "RAM_REG_CTRL", "RAM_REG_DATAOUT"};
constexpr std::uint32_t kInitialized = 1u << 2;

// The 0-terminated element list of a MACHINE_BITS or STATE_VALUE record.
const std::int32_t* elements(std::int32_t group) { return db_tail<std::int32_t>(db_rec<db_group>(group)); }

// Returns 0 when the machine has no valid MACHINE_BITS record; the result must be tested before it
// is given to elements.
std::int32_t machine_bits(std::int32_t machine) {
  const std::int32_t bits = db_rec<db_machine>(machine)->machine_bits;
  return mpp_is_type(bits, DBRT_MACHINE_BITS) ? bits : 0;
}

// The result keeps its sign, and a negative number marks an inverted bit. It is 0 when the node
// leads to no record.
std::int32_t bit_rdf(std::int32_t node) {
  if (node == 0 || !db_is_valid_record(node)) return 0;
  // The type is looked up after the validity test, and rdf_id is read just from primitives and
  // state bits.
  if (!(db_record_info_array[db_ptr(node)->type].flags & DB_PRIMITIVE) && db_ptr(node)->type != DBRT_STATE_BIT)
    return 0;
  return db_rec<db_node>(node)->rdf_id;
}

// A string number of 0 means there is no text and gives an empty string.
std::string text_of(std::int32_t record, std::uint32_t string_id) {
  if (string_id == 0) return "";
  char text[1025] = "";
  db_get_string(text, record, string_id);
  return text;
}

// "_EC%d_%c" of the embedded cell that holds a segment.
std::string cell_name_of_segment(std::int32_t segment, const ddf* device) {
  const std::int32_t rdf = db_rec<db_node>(segment)->rdf_id;
  if (device == nullptr || device->vp == nullptr || !mpp_is_type(rdf, DBRT_RDF)) return "";
  const int vpin = mpp_rdf(rdf)->pin;
  // Pin numbers start at 1, so 0, the value of an unplaced record, must not reach the vp table.
  if (vpin < 1 || vpin > device->hdr.VPNum) return "";
  char name[32];
  // Column numbers are printed from 1 and rows as letters: cell_index 4 with cell_row 2 gives
  // "_EC5_C".
  std::snprintf(name, sizeof name, "_EC%d_%c", device->vp[vpin].cell_index + 1, 'A' + device->vp[vpin].cell_row);
  return name;
}

// Joins the names of the set bits with "#": bits 1 and 2 give "RAM_READONLY#RAM_INITIALIZED". Bit
// 0 is ignored, and a value with no other bit set gives "0".
std::string mode_text(std::uint32_t bits) {
  std::string text;
  for (int b = 1; b < 32; ++b) {
    if (!(bits & (1u << b))) continue;
    if (!text.empty()) text += "#";
    text += kModeNames[b] != nullptr ? kModeNames[b] : "";
  }
  return text.empty() ? "0" : text;
}

// The initial-content file of a memory or of one segment of it.
std::string content_file(std::int32_t ram, std::int32_t segment, int cell_names) {
  const db_ram* r = db_rec<db_ram>(ram);
  std::string path = text_of(ram, r->file_name);
  std::string base_extra;
  if (segment != 0) {
    const db_ram_slice* s = db_rec<db_ram_slice>(segment);
    // The suffix is the bit number and the number of the 2048-word block in which the segment
    // starts. Bit 3 from address 4096 gives "(3_2)" after the name of a given file, or "_3_2"
    // after the instance name when the memory has no file.
    base_extra = path.empty() ? "_" + std::to_string(s->bit_number) + "_" + std::to_string(s->first_address / 2048)
                              : "(" + std::to_string(s->bit_number) + "_" + std::to_string(s->first_address / 2048) + ")";
  }
  // A whole memory shows its file path exactly as entered; the path is taken apart just for a
  // segment or for a name made from the instance.
  if (!path.empty() && segment == 0) return path;
  if (path.empty()) {
    // Without a file, a name is made up just for reports that name segments by cells; otherwise
    // the empty result makes mpp_print_memory leave the line out.
    if (cell_names != 1) return "";
    path = text_of(ram, r->n.instance_name);
  }
  char drive[1025] = "", dir[1025] = "", name[1025] = "", ext[1025] = "", out[1025] = "";
  ge_splitpath(path.c_str(), drive, dir, name, ext);
  const std::string base = std::string(name) + base_extra;
  std::string mif = ".";
  mif += ge_get_file_ext(94) != nullptr ? ge_get_file_ext(94) : "mif";
  ge_makepath(out, drive, dir, base.c_str(), mif.c_str());
  return out;
}

}  // namespace

// A machine is worth reporting when at least one of its bits still leads to a record.
int mpp_is_valid_machine(std::int32_t machine) {
  const std::int32_t bits = machine_bits(machine);
  if (bits == 0) return 0;
  for (const std::int32_t* e = elements(bits); *e != 0; ++e)
    if (bit_rdf(*e) != 0) return 1;
  return 0;
}

// Counts up to the terminating 0. The record must be a real group, as the list is read without a
// test.
int mpp_number_of_group_bits(std::int32_t record) {
  int n = 0;
  for (const std::int32_t* e = elements(record); *e != 0; ++e) ++n;
  return n;
}

// Expects a machine that passed mpp_is_valid_machine, since the bit list is read without testing
// that it exists.
void mpp_print_machine_bits(std::FILE* file, std::int32_t machine) {
  std::fputs("        OF BITS (", file);
  const std::int32_t bits = machine_bits(machine);
  bool first = true;
  // Bits run from the last to the first, and those without a record are skipped. mpp_print_states
  // follows the same rule, so the digits of a code line up with this list.
  for (int k = mpp_number_of_group_bits(bits) - 1; k >= 0; --k) {
    const std::int32_t node = elements(bits)[k];
    const std::int32_t rdf = bit_rdf(node);
    if (node == 0 || rdf == 0) continue;
    if (!first) std::fputc(',', file);
    first = false;
    char name[1025] = "";
    db_get_default_hpath_of_node(name, node);
    std::fprintf(file, "\n           %s%s", rdf < 0 ? "!" : "", name);
  }
  std::fputs("\n        )\n", file);
}

void mpp_print_states(std::FILE* file, std::int32_t machine) {
  std::fputs("        WITH STATES (", file);
  const std::int32_t bits = machine_bits(machine);
  bool first = true;
  for (std::int32_t s = db_find_next_record(0, DBRT_STATE); s != 0; s = db_find_next_record(s, DBRT_STATE)) {
    const db_state* st = db_rec<db_state>(s);
    // States are not listed per machine, so the whole database is walked and those of other
    // machines are passed over.
    if (st->n.machine != machine) continue;
    const std::string name = text_of(s, st->n.symbol);
    std::string code;
    if (mpp_is_type(st->state_value, DBRT_STATE_VALUE)) {
      const int n = mpp_number_of_group_bits(st->state_value);
      const int width = bits != 0 ? mpp_number_of_group_bits(bits) : 0;
      for (int k = n - 1; k >= 0; --k) {
        // The width test comes first and keeps a state value longer than the bit list from reading
        // past its end.
        if (k >= width || bit_rdf(elements(bits)[k]) == 0) continue;
        const std::int32_t v = elements(st->state_value)[k];
        // The stored values 1, -1 and 9 print as 1, 0 and X. The list {1, -1, 9} gives "X01", or
        // "X1" if the middle bit has no record.
        if (v == 1) code += "1";
        if (v == -1) code += "0";
        if (v == 9) code += "X";
      }
    }
    if (!first) std::fputs(", ", file);
    first = false;
    std::fprintf(file, "\n%32s = B\"%s\"", name.c_str(), code.c_str());
  }
  std::fputs("\n);\n\n", file);
}

void mpp_rpt_write_state_machines(std::FILE* file) {
  bool heading = false;
  for (std::int32_t m = db_find_next_record(0, DBRT_MACHINE); m != 0; m = db_find_next_record(m, DBRT_MACHINE)) {
    if (!mpp_is_valid_machine(m)) continue;
    if (!heading) mpp_rpt_write_section(file, "** STATE MACHINE ASSIGNMENTS **", 0);
    heading = true;
    char name[1025] = "";
    db_get_default_hpath_of_node(name, m);
    // This line goes through the line writer while the two calls below write to the file directly,
    // so sorting must be off to keep them in order.
    mpp_rpt_write_line(file, "\n%s: MACHINE", name);
    mpp_print_machine_bits(file, m);
    mpp_print_states(file, m);
  }
}

void mpp_print_memory(std::FILE* file, std::int32_t ram, std::int32_t segment, int cell_names) {
  // A segment determines its own memory, and the ram argument is then ignored.
  if (segment != 0) ram = db_rec<db_ram_slice>(segment)->parent;
  const db_ram* r = db_rec<db_ram>(ram);
  int width = r->data_width, depth = r->num_words;
  // A memory without segments has no segment size of its own: its whole size.
  int size = r->count > 1 ? r->data_width * r->num_words / (r->count - 1) : r->data_width * r->num_words;
  if (segment != 0) {
    const db_ram_slice* s = db_rec<db_ram_slice>(segment);
    width = 1;
    depth = s->last_address - s->first_address + 1;
    // The size follows from the address width and the depth from the addresses used: 11 address
    // bits with addresses 0 to 1023 give size 2048 and depth 1024. A width that cannot be shifted
    // within an int gives 0.
    size = s->address_width >= 0 && s->address_width < 31 ? 1 << s->address_width : 0;
  }
  mpp_rpt_write_line(file, "               width        = %4d;", width);
  mpp_rpt_write_line(file, "               depth        = %4d;", depth);
  mpp_rpt_write_line(file, "               segmentsize  = %4d;", size);
  mpp_rpt_write_line(file, "               mode         = %s;", mode_text(r->ram_bits).c_str());
  if (!(r->ram_bits & kInitialized)) return;
  const std::string path = content_file(ram, segment, cell_names);
  if (!path.empty()) mpp_rpt_write_line(file, "               file         = \"%s\";", path.c_str());
}

// With a segment it prints that one name, otherwise the names of the memory's segments. At
// cell_names 1 these are cell names, taken from name_op if one is given; otherwise they are
// hierarchical paths.
void mpp_print_segment(std::FILE* file, std::int32_t ram, std::int32_t segment, int cell_names, const ddf* device,
                       char* (*name_op)(char*, std::int32_t)) {
  char name[1025] = "";
  if (segment != 0) {
    if (cell_names == 1) {
      mpp_rpt_write_line(file, "               %s", cell_name_of_segment(segment, device).c_str());
    } else {
      db_get_hpath_of_primitive(name, segment);
      mpp_rpt_write_line(file, "               %s", name);
    }
    return;
  }
  const db_ram* r = db_rec<db_ram>(ram);
  for (int i = 0; i + 1 < r->count; ++i) {
    const std::int32_t s = db_tail<std::int32_t>(db_rec<db_ram>(ram))[i];
    std::string text;
    if (cell_names == 1) {
      if (name_op != nullptr) {
        name[0] = '\0';
        // The returned pointer is copied into a string, so name_op must not return null.
        text = name_op(name, db_rec<db_node>(s)->rdf_id);
      } else {
        text = cell_name_of_segment(s, device);
      }
    } else {
      db_get_hpath_of_primitive(name, s);
      text = name;
    }
    // Each name but the last gets a comma: with a count of 4 there are three segments, and those
    // at 0 and 1 have one.
    if (i + 2 < db_rec<db_ram>(ram)->count) text += ",";
    if (cell_names == 0 && !db_is_valid_record(db_rec<db_node>(s)->rdf_id))
      text += "\t\t/* This segment is removed by logic synthesis */";
    mpp_rpt_write_line(file, "               %s", text.c_str());
  }
}

void mpp_write_one_embedded_array(std::FILE* file, std::int32_t ram, std::int32_t segment, int cell_names,
                                  const ddf* device, char* (*name_op)(char*, std::int32_t)) {
  // A segment with a device is titled by its cell and bit number, and a memory in the project
  // report by its path. With cell names but no such segment, no title line is written here.
  if (segment != 0 && device != nullptr) {
    const db_ram_slice* s = db_rec<db_ram_slice>(segment);
    const std::string cell = cell_name_of_segment(segment, device);
    mpp_rpt_write_line(file, "\n%s_%d: MEMORY (", cell.c_str(), s->bit_number);
  } else if (cell_names == 0) {
    char name[1025] = "";
    db_get_default_hpath_of_node(name, ram);
    mpp_rpt_write_line(file, "\n%s: MEMORY (", name);
  }
  mpp_print_memory(file, ram, segment, cell_names);
  mpp_rpt_write_line(file, "%s", "         )");
  mpp_rpt_write_line(file, "%s", "         OF SEGMENTS (");
  mpp_print_segment(file, ram, segment, cell_names, device, name_op);
  mpp_rpt_write_line(file, "%s", ");\n\n");
}

void mpp_rpt_write_all_embedded_arrays(std::FILE* file) {
  bool heading = false;
  for (std::int32_t r = db_find_next_record(0, DBRT_RAM); r != 0; r = db_find_next_record(r, DBRT_RAM)) {
    if (!heading) mpp_rpt_write_section(file, "** EMBEDDED ARRAYS **", 0);
    heading = true;
    // The null device and name_op are not used here, because cell_names 0 selects the hierarchical
    // paths.
    mpp_write_one_embedded_array(file, r, 0, 0, nullptr, nullptr);
  }
}

void mpp_rpt_write_hierarchy(std::FILE* file) {
  bool heading = false;
  for (std::int32_t n = 0;; ++n) {
    // Cleared on each pass, so an entry that leaves the buffer untouched counts as empty and does
    // not repeat the previous text.
    char text[4096] = "";
    if (db_get_hierarchy(nullptr, text, n) != 1) break;
    if (text[0] == '\0') continue;
    // The heading waits for the first entry with text, so a hierarchy without one produces no
    // section.
    if (!heading) {
      mpp_rpt_write_section(file, "** FILE HIERARCHY **", 0);
      std::fputs("\n\n", file);
      heading = true;
    }
    std::fprintf(file, "%s\n", text);
  }
}
