// The analysis output file (.tao): the matrix in boxes of columns laid out
// for an 80-character page, or the registered-performance paths of every
// clock net, under a commented header.

#include <algorithm>
#include <cctype>
#include <ctime>

#include "genlib/ge_pof.h"
#include "tanw/tan_internal.h"

namespace {

// Writes the results of the current mode to an open stream as fixed-width text. Both writers start
// with the same dated header and a centred title in capitals. The matrix is then split into boxes
// of as many columns as fit the page, each repeating the row names, while the performance writer
// lists the paths clock by clock. Opening, error checks and closing are left to the caller: the
// writers always return 1, and a failed write shows only in the state of the stream.
std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// A negative width counts as 0 and gives an empty string.
std::string cut(const std::string& text, int width) {
  return text.size() > static_cast<std::size_t>(std::max(width, 0)) ? text.substr(0, static_cast<std::size_t>(std::max(width, 0))) : text;
}

std::string cell(int row, int col) {
  const char* text = tan_matrix_get_cell(row, col);
  return text != nullptr ? text : "";
}

// The column width as the writers use it: within 4 to 128.
int column_width() { return tan_col_chars >= 4 && tan_col_chars <= 128 ? tan_col_chars : 18; }

void title_line(std::FILE* stream, const std::string& title) {
  std::fprintf(stream, "\n%s\n\n\n", tan_center_string(title, tan_page_width).c_str());
}

void save_box(std::FILE* stream, int first_row, int first_col, int last_row, int last_col) {
  const int w = column_width();
  std::fprintf(stream, "\n%s\n\n", tan_center_string(tan_matrix_x_label, tan_page_width).c_str());
  // The three blanks and w columns match the axis letter and row name printed before each data
  // row.
  std::fprintf(stream, "   %*s", w, "");
  for (int c = first_col; c <= last_col; ++c) std::fprintf(stream, "%-*s", w, tan_center_string(cell(0, c), w).c_str());
  std::fprintf(stream, "\n");
  std::fprintf(stream, "   %*s", w, "");
  for (int c = first_col; c <= last_col; ++c) std::fprintf(stream, " %s", std::string(static_cast<std::size_t>(w - 1), '-').c_str());
  std::size_t axis = 0;
  for (int r = first_row; r <= last_row; ++r) {
    // Row 0 holds the column names, already printed above. Here it only ends the line of dashes,
    // so a box must start at row 0.
    if (r == 0) {
      std::fprintf(stream, "\n");
      continue;
    }
    // The axis label runs down the left edge, one letter per data row: "Source" puts S beside the
    // first row and blanks after the sixth. Each box starts the label afresh.
    const char letter = axis < tan_matrix_y_label.size() ? tan_matrix_y_label[axis] : ' ';
    ++axis;
    std::fprintf(stream, " %c %*s", letter, w, cut(cell(r, 0), w - 1).c_str());
    for (int c = first_col; c <= last_col; ++c) {
      std::string text = cell(r, c);
      // A dot marks an empty cell, so the columns can still be followed by eye.
      if (text.empty()) text.assign(1, '.');
      std::fprintf(stream, "%-*s", w, tan_center_string(cut(text, w - 1), w).c_str());
    }
    std::fprintf(stream, "\n");
  }
  std::fprintf(stream, "\n");
}

}  // namespace

std::string tan_center_string(const std::string& text, int width) {
  const int length = static_cast<int>(text.size());
  // Pads on the left only; the caller's format fills the right. Width 18 and 5 characters give 9 +
  // 2 - 5 = 6 blanks. Text longer than the width gets none and is not cut.
  const int pad = std::max(0, width / 2 + length / 2 - length);
  return std::string(static_cast<std::size_t>(pad), ' ') + text;
}

void tan_write_file_header(std::FILE* stream) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char date[16], clock[16];
  std::strftime(date, sizeof date, "%m/%d/%y", &local);
  std::strftime(clock, sizeof clock, "%H:%M:%S", &local);
  std::fprintf(stream, "-- %s %s   Date: %s %s \n\n", "Quellis", ge_pof_release_text(), date, clock);
}

int tan_matrix_save(std::FILE* stream) {
  const int w = column_width();
  // Counts the columns of a box beyond its first. With a page of 80 and a width of 18, 80 / 18 - 2
  // = 2, so a box has 3 columns and takes 3 + 4 * 18 = 75 characters. At least one is kept for
  // very wide columns.
  const int n = std::max(tan_page_width / w - 2, 1);
  tan_write_file_header(stream);
  title_line(stream, upper(tan_matrix_title));
  const int used = tan_matrix_col_extent_used;
  for (int first = 1; first <= used; first += n + 1) {
    // With 7 columns and n = 2 the boxes are 1 to 3, 4 to 6 and 7 alone.
    const int last = first + std::min(n, used - first);
    save_box(stream, 0, first, tan_matrix_row_extent_used, last);
  }
  return 1;
}

int tan_perf_save(std::FILE* stream) {
  tan_write_file_header(stream);
  title_line(stream, upper(tan_perf_title));
  const std::string rule(27, '=');
  for (const auto& clock : tan_clocks) {
    std::fprintf(stream, "       Clock: %s\n%s\n\n", clock.name.c_str(), rule.c_str());
    for (const auto& path : clock.paths) {
      // Holds hundredths of a megahertz: 12505 is printed as 125.05MHz, the two-digit format
      // keeping the zero.
      const std::int32_t f = tan_time_to_mhz(path.figure);
      std::fprintf(stream, "      Source: %s\n Destination: %s\nClock period: %s\n   Frequency: %u.%02uMHz\n\n",
                   path.source.c_str(), path.destination.c_str(), tan_time_text(path.figure).c_str(),
                   static_cast<unsigned>(f) / 100, static_cast<unsigned>(f) % 100);
    }
    std::fprintf(stream, "%s\n", rule.c_str());
  }
  return 1;
}
