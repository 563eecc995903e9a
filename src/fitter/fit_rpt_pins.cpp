// Pin-out drawings of the report: the package as text with every pin's
// name (the node placed on it, or what the pin is for), as a dual-in-line
// package, a J-lead or quad package with the names standing vertically
// above and below the body, or a pin-grid array as a map and a name table.
// Every drawing ends with the key of the marks.
//
// The package pin table of our device data lists J-lead and quad pins in
// drawing order (pin 1 the left end of the top edge) and grid pins row by
// row from row A; fit_pkg_pin and fit_pkg_grid_pin read it that way.

#include <algorithm>
#include <string>
#include <strings.h>
#include <vector>

#include "fitter/fit_report.h"
#include "genlib/ge_ddf.h"

// Turns the pin table in fit_ddf into text drawings on the report through fit_rpt. Each drawing
// takes a pin record number from fit_pkg_pin, where 0 means no pin, and raw_pin_name picks the
// text from the pin's type masks and the cell in io_used. Fit_Pin_Name then pads or cuts it. The
// longest name is measured first, because it sets the width or height of the edged and grid
// layouts. The row names here start at index 1 and skip I, O, Q, S, X and Z, so row 9 is J and row
// 21 is AA.
const char* const FIT_PGA_ROW_TO_NAME[52] = {
    "",   "A",  "B",  "C",  "D",  "E",  "F",  "G",  "H",  "J",  "K",  "L",  "M",  "N",  "P",  "R",  "T",  "U",
    "V",  "W",  "Y",  "AA", "AB", "AC", "AD", "AE", "AF", "AG", "AH", "AJ", "AK", "AL", "AM", "AN", "AP", "AR",
    "AT", "AU", "AV", "AW", "AY", "BA", "BB", "BC", "BD", "BE", "BF", "BG", "BH", "BJ", "BK", "BL"};

namespace {

// Parts whose named VCC pins print their own name (the power-down pins); a
// power-down pin without a name of its own prints "VCC".
constexpr const char* kNamedPowerPart = "SL2064J6";
// Fit_Pin_Name writes up to this many bytes whatever width it is given, so a caller's buffer must
// be at least this large.
constexpr std::size_t kPinNameBuffer = 2 * FIT_NAME_SIZE;

int package_pins() { return fit_ddf.pkg_pin_count; }

// Out-of-range numbers, 0 included, give a blank record instead of an invalid read. Its zero mask
// makes raw_pin_name answer "N.C.".
const ddf_vp& vp_of(int v) {
  static const ddf_vp none{};
  return v > 0 && v <= fit_hdr().VPNum && fit_ddf.vp != nullptr ? fit_ddf.vp[v] : none;
}

const char* label_of(int v) { return vp_of(v).pin_name; }

std::string pin_name(int v, int width, int precision) {
  char buf[kPinNameBuffer];
  return Fit_Pin_Name(buf, v, width, precision);
}

// Without a valid part record the option counts as off.
bool jtag_on() {
  return fit_part_record_id != 0 && fit_is_record(fit_part_record_id, DBRT_PART) &&
         (db_rec<db_part>(fit_part_record_id)->lattix_devopt_options & 0x100) != 0;
}

// The name of a pin before formatting.
std::string raw_pin_name(int v) {
  // The tests run from fixed-purpose pins to user pins, and the first match wins. The type is
  // compared as a whole value for ground, power, unconnected and configuration pins, but bit by
  // bit for user pins further down.
  const ddf_vp& p = vp_of(v);
  const std::uint32_t type = p.mask, sub = p.aux_mask;
  const char* f = v > 0 ? ge_ddf_pin_func(&fit_ddf, v) : nullptr;
  const std::string name = f != nullptr ? f : "";
  if (type == 0x4000) return "GND";
  if (type == 0x2000)
    return sub == 0x4000000 && strncasecmp(fit_part_name, kNamedPowerPart, 8) == 0 && !name.empty() ? name : "VCC";
  if (type == 0) return "N.C.";
  if (type == 0x10000000 && sub != 0x2000000) return "^" + name;
  // With the option off, such a pin is named by how the board must treat it: TDO is left open as
  // RESERVED, the others are tied to GND.
  if (type == 0x10000000) {
    if (jtag_on()) return "#" + name;
    return strcasecmp(name.c_str(), "TDO") == 0 ? "RESERVED" : "GND";
  }
  // With the option off, a pin of this kind falls through and is named like an ordinary user pin.
  if (sub == 0x2000000 && jtag_on()) return "#" + name;
  const fit_cell* c = io_used != nullptr && v > 0 && v <= fit_hdr().VPNum ? io_used[v] : nullptr;
  // Nothing is placed here. Bit 0x2 separates a pin to be left open from one to be grounded, in
  // agreement with the texts of fit_print_picture_key.
  if (c == nullptr || !(c->rdfbits & RDFPIN)) return (type & 0x2) ? "RESERVED" : "GND";
  if (c->reserved_pin & FIT_RESERVED_DRIVES_OUT) return ((sub & 0x38000000) ? "@" : "*") + name;
  if (c->reserved_pin & FIT_RESERVED_TRI_STATED) return "+" + name;
  return c->name != nullptr ? c->name : "";
}

// An odd blank goes to the right: 7 characters in a width of 10 get 1 blank before and 2 after.
// Text wider than the field comes back whole, so callers cut names beforehand.
std::string centered(int width, const std::string& text) {
  const int pad = std::max(0, width - static_cast<int>(text.size()));
  return std::string(static_cast<std::size_t>(pad / 2), ' ') + text + std::string(static_cast<std::size_t>(pad - pad / 2), ' ');
}

void put_centered(int width, const std::string& text) { fit_rpt("%s", centered(width, text).c_str()); }

// The line is 3n + 6 characters long, as are number_line and map_row. The three must stay equal,
// since each line is centered on its own and a difference would shift the frame.
std::string border_line(int n) {
  std::string s = " -";
  for (int c = 0; c < n; ++c) s += "---";
  return s + "--- ";
}

std::string number_line(int n) {
  std::string s = "| ";
  char t[16];
  for (int c = 1; c <= n; ++c) {
    std::snprintf(t, sizeof t, "%3d", c);
    s += t;
  }
  return s + "   |";
}

const char* row_name(int r) { return r >= 0 && r < 52 ? FIT_PGA_ROW_TO_NAME[r] : "?"; }

// One row of the grid map; `aligned` keeps two-letter rows in line.
std::string map_row(int n, int r, bool aligned) {
  const std::string name = row_name(r);
  // A two-letter name takes one character more on each side. The first column and the gap before
  // the right-hand name each give one up, which keeps the row at 3n + 6.
  const bool two = aligned && name.size() == 2;
  std::string s = "|" + name;
  for (int c = 1; c <= n; ++c) {
    const bool used = fit_pkg_grid_pin(n, r, c) != 0;
    s += (c == 1 && two) ? (used ? " o" : "  ") : (used ? "  o" : "   ");
  }
  return s + (two ? " " : "  ") + name + "|";
}

// Rows run from n down to 1, so row A is at the bottom, as the "Bottom View" title requires. B is
// the width in which each line is centered.
void grid_map(int n, int B, bool aligned) {
  put_centered(B, border_line(n));
  fit_rpt("\n");
  put_centered(B, number_line(n));
  fit_rpt("\n");
  for (int r = n; r >= 1; --r) {
    put_centered(B, map_row(n, r, aligned));
    fit_rpt("\n");
  }
  put_centered(B, number_line(n));
  fit_rpt("\n");
  put_centered(B, border_line(n));
  fit_rpt("\n\n");
}

}  // namespace

// The index counts from 0, while printed pin numbers count from 1. An index outside the table
// reads as an empty position.
int fit_pkg_pin(int i) {
  if (fit_ddf.pkg_pins == nullptr || i < 0 || i >= package_pins()) return 0;
  return fit_ddf.pkg_pins[i];
}

// Rows and columns count from 1: in a grid of side 10, row 2 and column 3 give index 12. Keep c
// within 1 to n, as n + 1 would read the first pin of the next row.
int fit_pkg_grid_pin(int n, int r, int c) { return fit_pkg_pin((r - 1) * n + c - 1); }

// The width is a minimum and the precision a maximum number of characters. A negative width aligns
// the name to the left, which fit_jedgpic uses for the bottom edge.
char* Fit_Pin_Name(char* buf, int pin_record, int width, int precision) {
  std::snprintf(buf, kPinNameBuffer, "%*.*s", width, precision, raw_pin_name(pin_record).c_str());
  return buf;
}

// Measures the finished texts, so marks such as "^" and words such as RESERVED count too. Empty
// positions are skipped, and a package without pins gives 0.
int fit_length_of_longest_pin_name() {
  int longest = 0;
  for (int i = 0; i < package_pins(); ++i)
    if (const int v = fit_pkg_pin(i); v != 0)
      longest = std::max(longest, static_cast<int>(pin_name(v, 0, 1024).size()));
  return longest;
}

// The test matters because printf takes a negative width as left alignment and would still print
// that many blanks.
void fit_space(int n) {
  if (n > 0) fit_rpt("%*s", n, "");
}

void fprint_centered_string(std::FILE* stream, int width, const char* text) {
  if (stream != nullptr) std::fputs(centered(width, text).c_str(), stream);
}

// The buffer must hold the larger of the width and the text length, plus the terminator. The
// result leaves the terminator out.
int sprint_centered_string(char* buf, int width, const char* text) {
  const std::string s = centered(width, text);
  std::memcpy(buf, s.c_str(), s.size() + 1);
  return static_cast<int>(s.size());
}

// Rounds down: 64 and 68 both give 8. The search starts at 181, so that is the largest answer.
int fit_int_sqrt(int x) {
  if (x < 0) {
    fit_internal(FIT_I_ASSERT, "x >= 0", __LINE__, fit_source_name(__FILE__));
    return 0;
  }
  for (int r = 181; r > 0; --r)
    if (r * r <= x) return r;
  return 0;
}

// The marks explained here are the prefixes that raw_pin_name adds; change both together.
void fit_print_picture_key() {
  fit_rpt("\n\n");
  fit_rpt("N.C. = Not Connected.\n");
  fit_rpt("VCC = Dedicated power pin, which MUST be connected to VCC.\n");
  fit_rpt("GND = Dedicated ground pin or unused dedicated input, which MUST be connected to GND.\n");
  fit_rpt("RESERVED = Unused I/O pin, which MUST be left unconnected.\n");
  fit_rpt("\n");
  if (fit_mask_any(0x44400000)) {
    fit_rpt("^ = Dedicated configuration pin.\n");
    fit_rpt("+ = Reserved configuration pin, which will be tri-stated during user mode.\n");
    fit_rpt("* = Reserved configuration pin, which drives out in user mode.\n");
    fit_rpt("PDn = Power Down pin. \n");
    fit_rpt("@ = Special-purpose pin. \n");
  }
  if (fit_mask_any(0x8000000)) fit_rpt("# = JTAG Boundary Scan Testing Pin.\n");
}

void Fit_Draw_D_Pkg(const char* part) {
  fit_rpt("\n");
  fit_space(39 - static_cast<int>(std::strlen(part)) / 2);
  fit_rpt("%s \n", part);
  fit_rpt("%33s  - - - - -\n", " ");
  // Pairs pins from both ends, since numbering runs down the left side and up the right: with 40
  // pins the first row shows 1 and 40, the last 20 and 21.
  for (int i = 1, j = package_pins(); i < j; ++i, --j)
    fit_rpt("%s -|%-2d     %2d|- %s \n", pin_name(fit_pkg_pin(i - 1), 32, 32).c_str(), i, j,
            pin_name(fit_pkg_pin(j - 1), 0, 32).c_str());
  fit_rpt("%33s  - - - - -\n", " ");
  fit_print_picture_key();
}

void fit_jedgpic(int r, int first, int side, int count, int L) {
  const bool small = package_pins() < 100;
  const bool top = side < 0;
  // k is the distance from the outer end of the names on either edge: below L a letter row, at L
  // the body line, above L the pin labels. The bottom edge counts backwards. With L = 4 and a
  // small package, its row 0 has k = 5 (labels), row 1 the line, and rows 2 to 5 letters 0 to 3.
  const int k = top ? r : (small ? L - r + 1 : L - r + 2);
  const int c = top ? r : (small ? r - 2 : r - 3);
  const char* prefix;
  const char* suffix;
  if (k > L) {
    if (top) {
      prefix = small ? " / " : (k < L + 2 ? "  /" : " /   ");
      suffix = small ? "   |" : (k < L + 2 ? "   |_" : "    |");
    } else {
      prefix = small ? "|_ " : (k > L + 1 ? "|    " : " \\ ");
      suffix = small ? "  _|" : (k > L + 1 ? "  _|" : "   |");
    }
  } else if (k == L) {
    prefix = top ? "   " : (small ? "  " : "  \\");
    suffix = top ? "--_" : "---";
  } else {
    prefix = small ? "   " : "    ";
    suffix = " ";
  }
  fit_space(L + 1);
  fit_rpt("%s", prefix);
  for (int i = 0; i < count; ++i) {
    const int v = fit_pkg_pin(first + i);
    if (k == L) {
      fit_rpt(small ? "---" : "--");
    } else if (k > L) {
      // Large packages give each pin two columns but a label four, so labels alternate over two
      // rows: even offsets next to the body line, odd ones further out.
      const bool show = small || (k == L + 1 ? i % 2 == 0 : i % 2 == 1);
      if (show) fit_rpt(small ? "%3s" : "%4s", label_of(v));
    } else {
      // Right alignment on top and left alignment at the bottom make each name touch the body
      // while reading downwards.
      const std::string name = pin_name(v, top ? L : -L, L);
      const char ch = c >= 0 && c < static_cast<int>(name.size()) ? name[static_cast<std::size_t>(c)] : ' ';
      fit_rpt(small ? "  %c" : " %c", ch);
    }
  }
  fit_rpt("%s \n", suffix);
}

namespace {

// The J-lead and quad drawings: top edge, side rows, bottom edge.
void draw_edged_package(const char* part, int edge, int body, int name_row, int spacer, bool wide_labels, int last_row) {
  const int P = package_pins(), L = fit_length_of_longest_pin_name();
  for (int r = 0; r <= last_row; ++r) fit_jedgpic(r, 0, -1, edge, L);
  // The table alternates left and right pins along the sides, so each row takes two entries. The
  // loop leaves i at the first bottom pin: 44 pins with an edge of 11 use 11 to 32 here and start
  // the bottom at 33.
  int i = edge;
  for (; i < P - edge; i += 2) {
    if (P <= 40) {
      fit_space(L + 1);
      fit_rpt("|");
      fit_space(spacer);
      fit_rpt("|\n");
    }
    const int left = fit_pkg_pin(i), right = fit_pkg_pin(i + 1);
    fit_rpt("%s | %2s", pin_name(left, L, L).c_str(), label_of(left));
    // i keeps its parity through the loop, so setting the low bit on both sides finds the middle
    // row for odd and even edges alike. With 44 pins the name goes on the row where i is 21.
    if (((i + 1) | 1) == (name_row | 1))
      put_centered(body, part);
    else
      fit_space(body);
    fit_rpt(wide_labels ? "%3s | %s \n" : "%2s | %s \n", label_of(right), pin_name(right, 0, L).c_str());
  }
  for (int r = 0; r <= last_row; ++r) fit_jedgpic(r, i, 1, edge, L);
  fit_print_picture_key();
}

}  // namespace

void Fit_Draw_J_Pkg(const char* part) {
  const int P = package_pins(), L = fit_length_of_longest_pin_name();
  const int three_quarters = (3 * P) / 4;
  // Each edge has P / 4 pins at three columns apiece, so 44 pins give 33 columns. The spacer is
  // the body width plus 6, for the labels and blanks between the bars.
  draw_edged_package(part, P / 4, three_quarters - 1, P / 2, three_quarters + 5, false, L + 1);
}

void fit_draw_q_pkg(const char* part) {
  const int P = package_pins(), L = fit_length_of_longest_pin_name();
  const int T = fit_ddf.pkg_width, S = fit_ddf.pkg_height;
  const bool small = P < 100;
  draw_edged_package(part, T, small ? 3 * T - 1 : 2 * T + 1, S + T, 3 * T + 5, !small, small ? L + 1 : L + 2);
}

void Fit_Draw_G_Pkg(const char* part, const char* chip) {
  const int n = fit_int_sqrt(package_pins());
  // Up to 14 rows the row names are single letters (14 is P), which the small map relies on, as it
  // asks for no alignment.
  if (n <= 14)
    Fit_Draw_G_Pkg_small(part, n);
  else
    Fit_Draw_G_Pkg_large(part, n, chip);
}

void Fit_Draw_G_Pkg_small(const char* part, int n) {
  const int L = fit_length_of_longest_pin_name();
  const int W = std::min(L, 8);
  // Takes the widest of the page, the map and the name table. With n = 10 and names cut to 8 these
  // are 79, 36 and 93, so lines are centered in 93.
  const int B = std::max({79, 3 * n + 6, (W + 1) * n + 3});
  fit_rpt("\n");
  grid_map(n, B, false);
  put_centered(B, part);
  fit_rpt("\n");
  put_centered(B, "Bottom View");
  fit_rpt("\n\n\n\n");
  for (int r = n; r >= 1; --r) {
    std::string line = std::string(row_name(r)) + "  ";
    for (int c = 1; c <= n; ++c) {
      const int v = fit_pkg_grid_pin(n, r, c);
      line += " " + centered(W, v != 0 ? pin_name(v, 1, W) : "");
    }
    put_centered(B, line);
    fit_rpt("\n\n");
  }
  std::string last = "   ";
  for (int c = 1; c <= n; ++c) last += " " + centered(W, std::to_string(c));
  put_centered(B, last);
  fit_rpt("\n\n");
  fit_print_picture_key();
}

void Fit_Draw_G_Pkg_large(const char* part, int n, const char* chip) {
  constexpr int kPage = 80;
  const int L = fit_length_of_longest_pin_name();
  // Four characters of position, a blank and the name. Names of 10 give 15, so five columns fit on
  // the page.
  const int C = L + 5;
  const int K = std::max(1, kPage / C);  // one column when a name is too long for two
  std::vector<std::string> entries;
  for (int r = 1; r <= n; ++r)
    for (int c = 1; c <= n; ++c)
      if (const int v = fit_pkg_grid_pin(n, r, c); v != 0) {
        const std::string position = std::string(row_name(r)) + std::to_string(c);
        std::vector<char> e(static_cast<std::size_t>(C) + 16 + kPinNameBuffer);
        std::snprintf(e.data(), e.size(), "%4s %-*s", position.c_str(), L, pin_name(v, 1, L).c_str());
        entries.emplace_back(e.data());
      }
  fit_rpt("\n\n\n");
  grid_map(n, kPage, true);
  put_centered(kPage, part);
  fit_rpt("\n");
  put_centered(kPage, "Bottom View");
  fit_rpt("\n\n");
  Fit_Header(chip, "");
  const int count = static_cast<int>(entries.size());
  const int Q = (count + K - 1) / K;
  for (int l = 0; l < Q; ++l) {
    std::string line;
    for (int k = 0; k < K; ++k) {
      // Entries run down the columns: 23 entries in 5 columns make 5 lines, and the first line
      // shows entries 0, 5, 10, 15 and 20.
      const int e = l + k * Q;
      if (e < count) {
        const std::string& text = entries[static_cast<std::size_t>(e)];
        line += std::string(static_cast<std::size_t>(std::max(0, C - static_cast<int>(text.size()))), ' ') + text;
      } else {
        // Missing entries are filled with blanks, because a shorter last line would be centered
        // differently and leave its columns.
        line += std::string(static_cast<std::size_t>(C), ' ');
      }
    }
    put_centered(kPage, line);
    fit_rpt("\n");
  }
  fit_print_picture_key();
}
