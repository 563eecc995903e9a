// Device description file reader.
#include "genlib/ge_ddf.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "genlib/ge_devio.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_part.h"

// Turns a big-endian device image into a host-order ddf record: a fixed 128-byte header, eight
// length-prefixed blocks, then package sections up to the one wanted. Two fields of each virtual
// pin are not taken from the file but worked out afterwards: its name for the chosen package and
// its link to a pin record. ge_parse_ddf builds all this in a local record and hands it over only
// on success, while ge_open_ddf finds the file and treats every failure as fatal. The asserts here
// tie the structs to the file offsets that the decoders use.
static_assert(sizeof(ddf_hdr) == 48);
static_assert(offsetof(ddf_hdr, MaxMC) == 20);
static_assert(offsetof(ddf_hdr, MaxLABIn) == 26);
static_assert(offsetof(ddf_hdr, LUTInputs) == 46);
static_assert(sizeof(ddf_aux_hdr) == 40);
static_assert(offsetof(ddf_aux_hdr, periph_oe) == 10);
static_assert(sizeof(ddf_ram_hdr) == 40);
static_assert(offsetof(ddf_ram_hdr, max_width) == 10);
static_assert(offsetof(ddf_ram_hdr, max_bits) == 16);
static_assert(offsetof(ddf_ram_hdr, eab_clocks) == 20);
static_assert(offsetof(ddf_ram_hdr, eab_clears) == 28);
static_assert(offsetof(ddf_ram_hdr, config_flags) == 32);
// The three headers lie in the file at these same offsets and end at 48 + 40 + 40 = 128 bytes.
static_assert(offsetof(ddf, aux_hdr) == 48 && offsetof(ddf, ram_hdr) == 88);
static_assert(sizeof(ddf_vp) == 68);
static_assert(offsetof(ddf_vp, pkg3_name) == 6 && offsetof(ddf_vp, pkg5_pin) == 12);
static_assert(offsetof(ddf_vp, pkg6_name) == 14 && offsetof(ddf_vp, mc) == 20);
static_assert(offsetof(ddf_vp, mask) == 28 && offsetof(ddf_vp, row) == 34);
static_assert(offsetof(ddf_vp, periph_index) == 38 && offsetof(ddf_vp, aux_mask) == 40);
static_assert(offsetof(ddf_vp, cell_row) == 46 && offsetof(ddf_vp, cell_index) == 50);
static_assert(offsetof(ddf_vp, pin_name) == 54 && offsetof(ddf_vp, pin_func) == 60);
static_assert(offsetof(ddf_vp, pin_offset) == 64);
static_assert(sizeof(ddf_pin_rec) == 28 && offsetof(ddf_pin_rec, func) == 14);
static_assert(sizeof(ddf_lab) == 6 && sizeof(ddf_port) == 12 && sizeof(ddf_pterm) == 4);
static_assert(sizeof(ddf_grp) == 10);

namespace {

constexpr int kDdfVersion = 17;

// Decodes consecutive big-endian 16-bit values into a host-order array.
void decode_i16s(std::int16_t* dst, const std::uint8_t* p, std::size_t n) {
  // The high byte comes first: 0x01 0x02 gives 258. Callers pass the first of several neighbouring
  // members and a count that runs across them, so adding or reordering members in such a run
  // breaks the decoding.
  for (std::size_t i = 0; i < n; ++i) dst[i] = ge_be_i16(p + 2 * i);
}

void decode_hdr(ddf_hdr* h, const std::uint8_t* p) {
  h->flags = ge_be_u32(p);
  // The 22 values run from LABNum at offset 4 to LUTInputs at offset 46, the end of the 48-byte
  // header.
  decode_i16s(&h->LABNum, p + 4, 22);
}

void decode_aux(ddf_aux_hdr* a, const std::uint8_t* p) {
  // 18 values take 36 bytes; the last 4 bytes are kept unconverted.
  decode_i16s(&a->rows, p, 18);
  std::memcpy(a->unused, p + 36, 4);
}

void decode_ram(ddf_ram_hdr* r, const std::uint8_t* p) {
  decode_i16s(&r->ram_columns, p, 8);
  r->max_bits = ge_be_i32(p + 16);
  // Six values cover two neighbouring members: bytes 20 to 27 go to eab_clocks and bytes 28 to 31
  // to eab_clears.
  decode_i16s(&r->eab_clocks, p + 20, 6);
  r->config_flags = ge_be_u32(p + 32);
  std::memcpy(r->unused, p + 36, 4);
}

void decode_name(char* dst, const std::uint8_t* p) {
  std::memcpy(dst, p, 6);
  // The sixth byte always becomes the terminator, so a name has at most five characters.
  dst[5] = 0;
}

void decode_vp(ddf_vp* v, const std::uint8_t* p) {
  decode_i16s(&v->pkg1_pin, p, 3);
  decode_name(v->pkg3_name, p + 6);
  v->pkg5_pin = ge_be_i16(p + 12);
  decode_name(v->pkg6_name, p + 14);
  decode_i16s(&v->mc, p + 20, 4);
  v->mask = ge_be_u32(p + 28);
  decode_i16s(&v->lender_vpin, p + 32, 4);
  v->aux_mask = ge_be_u32(p + 40);
  decode_i16s(&v->borrower_vpin, p + 44, 5);
  // Bytes 54 to 63 of the file record are ignored. fill_pin_names and link_pin_records set these
  // two fields later, and link_pin_records relies on pin_func starting at zero.
  std::memset(v->pin_name, 0, sizeof v->pin_name);
  v->pin_func = 0;
  v->pin_offset = ge_be_i16(p + 64);
  v->tester_channel = ge_be_i16(p + 66);
}

void decode_pin_rec(ddf_pin_rec* r, const std::uint8_t* p) {
  r->vpin = ge_be_i16(p);
  std::memcpy(r->unused, p + 2, 12);
  std::memcpy(r->func, p + 14, 14);
  // The function text keeps at most 13 characters, whatever the fourteenth byte holds.
  r->func[13] = 0;
}

// Reads one length-prefixed block into a fresh allocation of whole elements
// of `elem` bytes; *count gets the number of elements.
template <class T, class Decode>
int read_block(ge_be_reader& in, T** dst, std::int32_t* count, std::size_t elem, Decode decode) {
  std::int32_t len;
  // The length is in bytes and must be a whole number of file records: with 68-byte records 136
  // gives 2 elements, while 100 is refused. Checking it against the bytes left is what lets the
  // take below go untested.
  if (!in.i32(&len) || len < 0 || static_cast<std::size_t>(len) > in.left() || len % elem != 0)
    return GE_DDF_READ;
  const std::uint8_t* p;
  in.take(static_cast<std::size_t>(len), &p);
  *count = static_cast<std::int32_t>(len / elem);
  // An empty block is valid and leaves *dst as it was, which is null in the fresh record that
  // ge_parse_ddf passes.
  if (len == 0) return 0;
  *dst = static_cast<T*>(ge_dev_alloc(sizeof(T) * static_cast<std::size_t>(*count)));
  // *count is already set at this point, so after this error it does not describe an allocated
  // table.
  if (!*dst) return GE_DDF_MEMORY;
  // The source advances by the record size in the file, the destination by the size of T.
  for (std::int32_t i = 0; i < *count; ++i) decode(&(*dst)[i], p + elem * static_cast<std::size_t>(i));
  return 0;
}

// Blocks carry no tag, so their order here is the only thing that identifies them. The first error
// skips all later reads and is the one returned.
int read_blocks(ge_be_reader& in, ddf* d) {
  // Not kept in the record: users take the number of virtual pins from hdr.VPNum, which the check
  // at the end ties to this count.
  std::int32_t vp_count = 0;
  auto ports = [](ddf_port* e, const std::uint8_t* p) { decode_i16s(e->w, p, 6); };
  int r = 0;
  if (!r) r = read_block(in, &d->lab_tab, &d->lab_count, 6, [](ddf_lab* e, const std::uint8_t* p) {
    decode_i16s(&e->pin_count, p, 3);
  });
  if (!r) r = read_block(in, &d->lc_ports, &d->lc_port_count, 12, ports);
  if (!r) r = read_block(in, &d->ec_ports, &d->ec_port_count, 12, ports);
  if (!r) r = read_block(in, &d->pterm_tab, &d->pterm_count, 4, [](ddf_pterm* e, const std::uint8_t* p) {
    decode_i16s(&e->a, p, 2);
  });
  if (!r) r = read_block(in, &d->vp, &vp_count, 68, decode_vp);
  if (!r) r = read_block(in, &d->pin_recs, &d->pin_rec_count, 28, decode_pin_rec);
  if (!r) r = read_block(in, &d->grp_tab, &d->grp_count, 10, [](ddf_grp* e, const std::uint8_t* p) {
    decode_i16s(&e->chain_length, p, 5);
  });
  if (!r) r = read_block(in, &d->clique_tab, &d->clique_count, 2, [](std::int16_t* e, const std::uint8_t* p) {
    *e = ge_be_i16(p);
  });
  // The virtual-pin block must hold exactly records 0 to VPNum.
  if (!r && (d->hdr.VPNum < 0 || vp_count != d->hdr.VPNum + 1)) r = GE_DDF_READ;
  return r;
}

// Reads package sections until the part's package type; 0 found,
// GE_DDF_UNKNOWN_PART when the file ends first.
int read_package(ge_be_reader& in, ddf* d, int package_type) {
  for (;;) {
    const std::uint8_t* p;
    // A section starts with 12 bytes: type, pin count, height and width, then 4 bytes that are not
    // used. Running out of sections means the file does not describe this package.
    if (!in.take(12, &p)) return GE_DDF_UNKNOWN_PART;
    std::int16_t type = ge_be_i16(p), count = ge_be_i16(p + 2);
    if (count < 0 || 2 * static_cast<std::size_t>(count) > in.left()) return GE_DDF_READ;
    const std::uint8_t* pins;
    in.take(2 * static_cast<std::size_t>(count), &pins);
    // The pin list has already been consumed, so the reader stands at the next section. The first
    // section that matches ends the search.
    if (type != package_type) continue;
    d->pkg_type = type;
    d->pkg_pin_count = count;
    d->pkg_height = ge_be_i16(p + 4);
    d->pkg_width = ge_be_i16(p + 6);
    d->pkg_pins = static_cast<std::int16_t*>(ge_dev_alloc(2 * static_cast<std::size_t>(count)));
    if (!d->pkg_pins) return GE_DDF_MEMORY;
    decode_i16s(d->pkg_pins, pins, static_cast<std::size_t>(count));
    // Each entry names a virtual pin. The range is inclusive because vp holds VPNum + 1 records,
    // so users can index vp with any entry.
    for (int i = 0; i < count; ++i)
      if (d->pkg_pins[i] < 0 || d->pkg_pins[i] > d->hdr.VPNum) return GE_DDF_READ;
    // Replaces the pin count from the file header with that of the chosen package.
    d->hdr.PinNum = count;
    return 0;
  }
}

// Needs vp from read_blocks and pkg_type from read_package. Types 3 and 6 carry names, the others
// numbers: pin 12 becomes "12", and 0 leaves the name empty.
void fill_pin_names(ddf* d) {
  for (int i = 0; i <= d->hdr.VPNum; ++i) {
    ddf_vp& v = d->vp[i];
    int num = 0;
    const char* name = nullptr;
    switch (d->pkg_type) {
      case 1: num = v.pkg1_pin; break;
      case 2: num = v.pkg2_pin; break;
      case 4: num = v.pkg4_pin; break;
      case 5: num = v.pkg5_pin; break;
      case 3: name = v.pkg3_name; break;
      case 6: name = v.pkg6_name; break;
      // An unlisted package type keeps the empty names that decode_vp set.
      default: continue;
    }
    // The initializer zeroes all 16 bytes, so the fixed-length copy below takes only text and
    // zeros, even for a short name.
    char text[16] = "";
    if (name)
      std::snprintf(text, sizeof text, "%s", name);
    else if (num)
      std::snprintf(text, sizeof text, "%d", num);
    std::memcpy(v.pin_name, text, sizeof v.pin_name - 1);
    v.pin_name[sizeof v.pin_name - 1] = 0;
  }
}

int link_pin_records(ddf* d) {
  for (int i = 0; i < d->pin_rec_count; ++i) {
    const ddf_pin_rec& r = d->pin_recs[i];
    // Skipped before vpin is checked, so a record without a function may hold any pin number.
    if (!r.func[0]) continue;
    // A pin can have only one record with a function; a second one makes the whole file
    // unreadable.
    if (r.vpin < 0 || r.vpin > d->hdr.VPNum || d->vp[r.vpin].pin_func) return GE_DDF_READ;
    // Stored one higher than the index so that 0 can mean no function: record 4 is stored as 5,
    // and ge_ddf_pin_func subtracts the 1 again.
    d->vp[r.vpin].pin_func = static_cast<std::uint32_t>(i + 1);
  }
  return 0;
}

// Checks the header fields that the record's users divide by or index with.
int check_header(const ddf* d) {
  if (d->hdr.LABNum < 2 || d->hdr.VPNum < 0) return GE_DDF_READ;
  // The RAM limits matter only for a part with EABs; for others these fields are not looked at.
  if (ge_ddf_has_eabs(d) && (d->ram_hdr.max_width < 0 || d->ram_hdr.max_width > 30 ||
                             d->ram_hdr.max_bits < 0 || d->ram_hdr.num_eabs < 0))
    return GE_DDF_READ;
  return 0;
}

std::string failure_text(int kind, const std::string& path, const char* part) {
  switch (kind) {
    case GE_DDF_OPEN: return "Can't open file " + path;
    case GE_DDF_HEADER: return "Incompatible file " + path;
    case GE_DDF_READ: return "Can't read file " + path;
    case GE_DDF_MEMORY: return "Out of memory for " + path;
    case GE_DDF_UNKNOWN_PART: return std::string("Unknown part: ") + (part ? part : "");
    default: return "Unknown error with " + path;
  }
}

}  // namespace

// On failure *rec is left untouched. On success it is overwritten as a whole and its former tables
// are not freed, so a record that still owns tables has to be closed first.
int ge_parse_ddf(ddf* rec, const std::uint8_t* data, std::size_t size, int package_type) {
  ge_be_reader in{data, size, 0};
  ddf d{};
  // With package_type 0 no section is read, so the caller's package description is carried over.
  // The pkg_pins pointer is not, and comes back null in that case.
  d.pkg_type = rec->pkg_type;
  d.pkg_pin_count = rec->pkg_pin_count;
  d.pkg_height = rec->pkg_height;
  d.pkg_width = rec->pkg_width;
  if (ge_dev_check_header(in, "ddf", kDdfVersion) != 0) return GE_DDF_HEADER;
  const std::uint8_t* p;
  if (!in.take(128, &p)) return GE_DDF_READ;
  decode_hdr(&d.hdr, p);
  decode_aux(&d.aux_hdr, p + 48);
  decode_ram(&d.ram_hdr, p + 88);
  // Has to precede read_blocks, which compares the virtual-pin count with VPNum.
  int r = check_header(&d);
  if (!r) r = read_blocks(in, &d);
  // Runs after the blocks because it follows them in the file, and before fill_pin_names because
  // it sets the package type that selects the names.
  if (!r && package_type != 0) r = read_package(in, &d, package_type);
  if (!r && package_type != 0) fill_pin_names(&d);
  if (!r) r = link_pin_records(&d);
  if (r) {
    // The tables read so far belong to the local record alone, so they are released here.
    ge_close_ddf(&d);
    return r;
  }
  *rec = d;
  return 0;
}

// Has no error result. The code after each failure check uses the value just tested, so it depends
// on ge_dev_fatal not returning.
ddf* ge_open_ddf(ddf* rec, const char* part_name) {
  const char* generic = ge_mode_generic_part_name(GE_ALL_PARTS_MODE, part_name);
  if (!generic) ge_dev_fatal(GE_MSG_DDF_READ, failure_text(GE_DDF_UNKNOWN_PART, "", part_name));
  std::string path = ge_dev_exe_path(generic, ge_get_file_ext(7));
  std::vector<std::uint8_t> bytes;
  if (!ge_dev_load_file(path, bytes)) ge_dev_fatal(GE_MSG_DDF_READ, failure_text(GE_DDF_OPEN, path, part_name));
  int package_type = ge_package_type(part_name);
  ddf copy = *rec;
  copy.pkg_pins = nullptr;  // a package table of the caller's is not ours to free
  int r = ge_parse_ddf(&copy, bytes.data(), bytes.size(), package_type);
  if (r) ge_dev_fatal(GE_MSG_DDF_READ, failure_text(r, path, part_name));
  // Puts the caller's pin table back beside the package type, count and sizes that ge_parse_ddf
  // carried over.
  if (package_type == 0) copy.pkg_pins = rec->pkg_pins;
  *rec = copy;
  return rec;
}

// Releases the tables but keeps the header and the package description. VPNum therefore keeps its
// value, and does not by itself tell whether vp can be used.
ddf* ge_close_ddf(ddf* rec) {
  ge_dev_free(&rec->grp_tab);
  ge_dev_free(&rec->vp);
  ge_dev_free(&rec->pin_recs);
  ge_dev_free(&rec->lab_tab);
  ge_dev_free(&rec->ec_ports);
  ge_dev_free(&rec->lc_ports);
  ge_dev_free(&rec->pterm_tab);
  ge_dev_free(&rec->pkg_pins);
  ge_dev_free(&rec->clique_tab);
  rec->lab_count = rec->lc_port_count = rec->ec_port_count = rec->pterm_count = 0;
  rec->pin_rec_count = rec->grp_count = rec->clique_count = 0;
  return rec;
}

// Null also stands for a pin without a function. The text lies inside the record's pin table, so
// it is valid only until ge_close_ddf.
const char* ge_ddf_pin_func(const ddf* rec, int vpin) {
  if (!rec || !rec->vp || vpin < 0 || vpin > rec->hdr.VPNum) return nullptr;
  std::uint32_t i = rec->vp[vpin].pin_func;
  if (i == 0 || i > static_cast<std::uint32_t>(rec->pin_rec_count)) return nullptr;
  return rec->pin_recs[i - 1].func;
}
