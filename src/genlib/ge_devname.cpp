// Names of device resources.
#include "genlib/ge_devname.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <string>

#include "genlib/ge_devio.h"
#include "genlib/ge_string.h"

namespace {

// Translates between the numbers in a device record and the names users see, in both directions.
// Name builders look up one virtual pin and format its stored position; the reverse functions
// parse a name and scan the pin table from the start, returning the first match. Stored cell
// positions count from zero and printed ones from one, so each direction shifts by one. Bad names
// give a failure value, while a bad row, block number or package type goes to the fatal route,
// which throws.
constexpr const char* kUnit = "gedevnam";

// atoi without overflow: optional blanks and sign, then digits; saturates.
int read_int(const char* p) {
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool neg = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  // Digits are added only while v is below the int maximum, so the wide type cannot overflow
  // however long the number is. Eleven nines give 2147483647, and with a minus sign -2147483647.
  long long v = 0;
  for (; std::isdigit(static_cast<unsigned char>(*p)); ++p)
    if (v < 0x7FFFFFFF) v = v * 10 + (*p - '0');
  if (v > 0x7FFFFFFF) v = 0x7FFFFFFF;
  return static_cast<int>(neg ? -v : v);
}

const char* skip_digits(const char* p) {
  while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
  return p;
}

// At most n characters of name, in upper case (null counts as empty).
std::string upper_copy(const char* name, std::size_t n) {
  // Characters beyond n are dropped silently, so a caller that must reject long names has to test
  // the length itself.
  std::string s = name ? std::string(name).substr(0, n) : std::string();
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The table is indexed from 0 to VPNum inclusive, hence the <= here and in the scans.
bool vpin_ok(const ddf* rec, int vpin) { return rec && rec->vp && vpin >= 0 && vpin <= rec->hdr.VPNum; }

// Does not return, so the switches over the package type need no result for an unknown type.
[[noreturn]] void bad_package() { ge_dev_fatal(GE_MSG_BAD_ARGUMENT, "Undefined Package Type"); }

}  // namespace

// ---- Rows and embedded array blocks -------------------------------------------

int ge_lc_row_name_of_row(int row) {
  if (row < 1 || row > 26) ge_dev_fatal(GE_MSG_BAD_ARGUMENT, "Bad row for ge_lc_row_name_of_row");
  // Row 1 gives 'A' and row 26 gives 'Z'; row 2 is 66, the code of 'B'.
  return 'A' + row - 1;
}

int ge_lc_row_of_row_name(int ch, short* row) {
  // The range test comes first because isalpha is undefined for values that are neither an
  // unsigned char nor EOF.
  if (ch >= 0 && ch <= 255 && std::isalpha(ch)) {
    *row = static_cast<short>(std::toupper(ch) - 'A' + 1);
    return 1;
  }
  *row = 0;
  return 0;
}

int ge_ec_eab_name_of_eab(int eab) {
  GE_DEV_CHECK(eab >= 1, kUnit);
  // 64 is the code just before 'A', so block 1 gives 65. Only the lower bound is checked.
  return eab + 64;
}

int ge_ec_eab_of_eab_name(int ch) {
  return ch >= 0 && ch <= 255 && std::isalpha(ch) ? std::toupper(ch) - 'A' + 1 : 0;
}

// ---- Logic cells ----------------------------------------------------------------

const char* ge_lc_assign_string_of_vpin(const ddf* rec, int vpin) {
  static char buf[32];
  buf[0] = 0;
  if (!vpin_ok(rec, vpin)) return buf;
  const ddf_vp& v = rec->vp[vpin];
  if (!ge_ddf_is_array(rec)) {
    if (v.mc != 0) std::snprintf(buf, sizeof buf, "LC%d", v.mc);
  } else if (v.mc > 0) {
    // A stored index 2, row 1 and column 6 print as "LC3_B7".
    std::snprintf(buf, sizeof buf, "LC%d_%c%d", v.cell_index + 1, ge_lc_row_name_of_row(v.cell_row + 1),
                  v.cell_col + 1);
  }
  return buf;
}

int ge_check_lattix_lc_string(const char* name, short* cell, short* row, short* col) {
  // Accepts an optional LC or MC, the cell number, then a row letter or R with a number and C,
  // then the column; underscores between the parts may be left out. "LC3_B7", "3B7" and
  // "MC3_R2_C7" all pass, the first two as cell 3, row 2, column 7.
  if (!name || std::strlen(name) > 10) return 0;
  const char* p = name;
  if (!std::isdigit(static_cast<unsigned char>(*p))) {
    // The prefix, R and C are matched in upper case only, so ge_vpin_of_lc_assign_string converts
    // the name before calling.
    if (std::strncmp(p, "LC", 2) != 0 && std::strncmp(p, "MC", 2) != 0) return 0;
    p += 2;
  }
  short c = static_cast<short>(read_int(p)), r = 0, k = 0;
  p = skip_digits(p);
  if (*p == '_') ++p;
  if (*p == 'R') {
    ++p;
    if (!std::isdigit(static_cast<unsigned char>(*p))) return 0;
    r = static_cast<short>(read_int(p));
    p = skip_digits(p);
    if (*p == '_') ++p;
    if (*p != 'C') return 0;
    ++p;
  } else {
    if (!ge_lc_row_of_row_name(static_cast<unsigned char>(*p), &r)) return 0;
    ++p;
    if (*p == '_') ++p;
  }
  if (!std::isdigit(static_cast<unsigned char>(*p))) return 0;
  k = static_cast<short>(read_int(p));
  p = skip_digits(p);
  // Trailing characters reject the name. The outputs are written only after this test, so a
  // failure leaves the caller's variables untouched.
  if (*p) return 0;
  *cell = c;
  *row = r;
  *col = k;
  return 1;
}

int ge_vpin_of_lc_assign_string(const ddf* rec, const char* name) {
  if (!rec || !rec->vp) return -1;
  std::string s = upper_copy(name, 10);
  if (!ge_ddf_is_array(rec)) {
    // Parts without an array take a bare number of up to three characters, such as "12", compared
    // directly with mc.
    if (s.size() > 3) return -1;
    int n = read_int(s.c_str());
    // Zero also stands for text without a number, and entries whose mc is 0 must not match it.
    if (n == 0) return -1;
    for (int v = 0; v <= rec->hdr.VPNum; ++v)
      if (rec->vp[v].mc == n) return v;
    return -1;
  }
  short cell, row, col;
  if (!ge_check_lattix_lc_string(s.c_str(), &cell, &row, &col)) return -1;
  for (int v = 0; v <= rec->hdr.VPNum; ++v) {
    const ddf_vp& p = rec->vp[v];
    // The test of mc skips entries that are no logic cell, whose position fields could otherwise
    // match by chance.
    if (p.mc > 0 && p.cell_index + 1 == cell && p.cell_row + 1 == row && p.cell_col + 1 == col) return v;
  }
  return -1;
}

const char* ge_lattix_string_of_lc(int cell, int row, int col) {
  static char buf[40];
  // Takes numbers counted from one, unlike the stored fields: 3, 2, 7 give "3_B7", which
  // ge_check_lattix_lc_string reads back. A row outside 1 to 26 throws.
  std::snprintf(buf, sizeof buf, "%d_%c%d", cell, ge_lc_row_name_of_row(row), col);
  return buf;
}

// ---- Embedded cells -----------------------------------------------------------------

const char* ge_ec_assign_string_of_vpin(const ddf* rec, int vpin) {
  static char buf[32];
  buf[0] = 0;
  if (!vpin_ok(rec, vpin)) return buf;
  const ddf_vp& v = rec->vp[vpin];
  // Here the letter is the block and the number the cell within it: index 1 in row 0 gives
  // "EC2_A".
  if (v.mask & GE_VP_ECELL) std::snprintf(buf, sizeof buf, "EC%d_%c", v.cell_index + 1, 'A' + v.cell_row);
  return buf;
}

int ge_vpin_of_ec_assign_string(const ddf* rec, const char* name) {
  if (!rec || !rec->vp) return -1;
  // Tested before the copy, which would cut a longer name down to five characters that might
  // match.
  if (name && std::strlen(name) > 5) return -1;
  std::string s = upper_copy(name, 5);
  if (!ge_ddf_has_eabs(rec)) return -1;
  const char* p = s.c_str();
  if (std::isalpha(static_cast<unsigned char>(*p))) {
    if (std::strncmp(p, "EC", 2) != 0) return -1;
    p += 2;
  }
  if (!std::isdigit(static_cast<unsigned char>(*p))) return -1;
  int n = read_int(p);
  if (n == 0) return -1;
  p = skip_digits(p);
  if (*p == '_') ++p;
  if (!std::isalpha(static_cast<unsigned char>(*p))) return -1;
  // The name is already in upper case, so the subtraction gives the stored row: "EC2_A" gives
  // block 0 and looks for index 1.
  int block = *p - 'A';
  for (int v = 0; v <= rec->hdr.VPNum; ++v) {
    const ddf_vp& e = rec->vp[v];
    if ((e.mask & GE_VP_ECELL) && e.cell_row == block && e.cell_index == n - 1) return v;
  }
  return -1;
}

// ---- LABs ---------------------------------------------------------------------------

int ge_lab_name_of_lab(int lab, const ddf* rec, char* buf, int size) {
  if (!buf || size < 4) return 0;
  if (lab <= 1) return 1;
  if (rec && (rec->hdr.flags & GE_DDF_LAB_ROW_COL_NAMES)) {
    int c_count = rec->aux_hdr.columns;
    if (c_count < 1) return 0;  // no columns to number the LABs by
    int c = (lab - 1) % c_count;
    // The last column leaves remainder 0 and must be named by the column count. With 8 columns,
    // LAB 9 is "A8" and LAB 10 is "B1".
    if (c == 0) c = c_count;
    int r = (lab - 2) / c_count;
    std::snprintf(buf, static_cast<std::size_t>(size), "%c%d", 'A' + r, c);
  } else {
    // Names start at LAB 2, so 2 + 63 gives 65, the letter 'A'.
    std::snprintf(buf, static_cast<std::size_t>(size), "%c", lab + 63);
  }
  return 1;
}

int ge_lab_of_lab_name(const char* name, const ddf* rec) {
  if (!name || !rec) return 0;
  unsigned char first = static_cast<unsigned char>(name[0]);
  if (rec->hdr.flags & GE_DDF_LAB_ROW_COL_NAMES) {
    if (!std::isalpha(first) || !std::isdigit(static_cast<unsigned char>(name[1]))) return 0;
    // Inverse of the row and column naming: with 8 columns, "B1" gives 1 + 1 * 8 + 1 = 10.
    return read_int(name + 1) + (std::toupper(first) - 'A') * rec->aux_hdr.columns + 1;
  }
  // Only a single letter is a name here; "B" gives 66 - 63 = 3.
  if (!std::isalpha(first) || name[1]) return 0;
  return std::toupper(first) - 63;
}

// ---- Pins ---------------------------------------------------------------------------

int ge_vpin_of_pin_name(const ddf* rec, const char* name) {
  if (!rec || !rec->vp) return -1;
  if (!name) name = "";
  int n = read_int(name);
  for (int v = 0; v <= rec->hdr.VPNum; ++v) {
    const ddf_vp& p = rec->vp[v];
    // Types 1, 2, 4 and 5 name pins by number and compare n; types 3 and 6 use text names,
    // compared without regard to case.
    switch (rec->pkg_type) {
      case 1: if (p.pkg1_pin == n) return v; break;
      case 2: if (p.pkg2_pin == n) return v; break;
      case 4: if (p.pkg4_pin == n) return v; break;
      case 5: if (p.pkg5_pin == n) return v; break;
      case 3: if (strcasecmp(p.pkg3_name, name) == 0) return v; break;
      case 6: if (strcasecmp(p.pkg6_name, name) == 0) return v; break;
      default: bad_package();
    }
  }
  return 0;
}

int ge_pin_name_of_vpin(const ddf* rec, int vpin, char* dst, int size) {
  // Emptied before any check, so dst holds an empty string on failure, even when an unknown
  // package type throws.
  if (dst && size > 0) dst[0] = 0;
  if (!rec || !rec->vp || vpin < 1 || vpin > rec->hdr.VPNum) return 0;
  const ddf_vp& p = rec->vp[vpin];
  char text[16];
  switch (rec->pkg_type) {
    case 1: std::snprintf(text, sizeof text, "%d", p.pkg1_pin); break;
    case 2: std::snprintf(text, sizeof text, "%d", p.pkg2_pin); break;
    case 4: std::snprintf(text, sizeof text, "%d", p.pkg4_pin); break;
    case 5: std::snprintf(text, sizeof text, "%d", p.pkg5_pin); break;
    case 3: std::snprintf(text, sizeof text, "%s", p.pkg3_name); break;
    case 6: std::snprintf(text, sizeof text, "%s", p.pkg6_name); break;
    default: bad_package();
  }
  // dst may be null; the result then just tells whether the virtual pin exists.
  if (dst && size > 0) ge_strncpy(dst, text, static_cast<unsigned>(size));
  return 1;
}

int ge_pins_have_io_cell_registers(const ddf* rec) {
  if (!rec || !rec->vp) return 1;
  for (int v = 1; v <= rec->hdr.VPNum; ++v)
    if (rec->vp[v].mask & 0x80000000u) return 1;
  return 0;
}

// ---- Logic-cell ports ------------------------------------------------------------------

int ge_force_invert(const ddf* rec, int cell_flags, int port) {
  // Unsigned, so that bit 31 can be tested like any other flag.
  auto flags = static_cast<std::uint32_t>(cell_flags);
  if (!rec || port < 0) return 0;
  // Bit 0x8000 selects the embedded-cell port table, which has its own port count; otherwise the
  // logic-cell table applies.
  if (flags & 0x8000) return port < rec->ec_port_count ? rec->ec_ports[port].w[GE_PORT_FORCE_INVERT] : 0;
  if (port >= rec->lc_port_count) return 0;
  // On devices with the clock exception, port 3 is not inverted, whatever the table says, when
  // flag 0x00800000 is set. Bit 31 has the same effect only if the device also carries
  // GE_DDF_BASALT.
  if ((rec->hdr.flags & GE_DDF_CLOCK_EXCEPTION) && port == 3 &&
      ((flags & 0x00800000) || ((flags & 0x80000000u) && (rec->hdr.flags & GE_DDF_BASALT))))
    return 0;
  return rec->lc_ports[port].w[GE_PORT_FORCE_INVERT];
}

int ge_port_table_is_complete(const ddf* rec) {
  return rec != nullptr && rec->hdr.LUTInputs <= 0 && !GE_DDF_ROW_COL_ROUTING(rec) ? 1 : 0;
}

int ge_port_terms(const ddf* rec, int port) {
  if (!rec || port < 0 || port >= rec->lc_port_count || rec->lc_ports == nullptr) return 0;
  return rec->lc_ports[port].w[GE_PORT_TERMS];
}

int ge_port_direct_mask(const ddf* rec, int port) {
  if (!rec || port < 0 || port >= rec->lc_port_count || rec->lc_ports == nullptr) return 0;
  return rec->lc_ports[port].w[GE_PORT_DIRECT];
}

int ge_force_invert_opp_sense(const ddf* rec, int cell_flags, int port, int bits) {
  // Asks twice, with and without the bits. If none of them is set in cell_flags both questions are
  // the same and the answer is 0.
  return ge_force_invert(rec, cell_flags, port) != ge_force_invert(rec, cell_flags & ~bits, port) ? 1 : 0;
}
