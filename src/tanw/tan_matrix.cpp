// The matrix grid's cell store: a growable table of cell texts with the
// column labels in row 0 and the row labels in column 0.  Batch analysis
// and the output file use it without any drawing.

#include <algorithm>
#include <optional>

#include "tanw/tan_internal.h"

// Keeps the cell texts in a rectangular table that grows in steps, beside two pairs of extents:
// how much is allocated, and the highest row and column in use. A write creates or enlarges the
// table, stores the text and then notifies the drawing side. A clear first recomputes the used
// extents and then notifies, because the notified code limits scrolling by them. A cell that was
// never set reads as null, unlike one set to empty text.
int tan_matrix_row_extent = 0, tan_matrix_col_extent = 0;
int tan_matrix_row_extent_used = 0, tan_matrix_col_extent_used = 0;
std::string tan_matrix_title, tan_matrix_x_label, tan_matrix_y_label;

namespace {

constexpr int kGrowStep = 100;
constexpr std::size_t kMaxCellText = 1023;
constexpr std::size_t kMaxLabel = 127;
// Rows and columns are kept within what the grid's 32-bit indexes and the
// displays' arithmetic can hold.
constexpr int kMaxExtent = 1 << 24;

std::vector<std::vector<std::optional<std::string>>> cells;

// Rounds up to the multiple of 100 that has room for the index, and never shrinks: with an extent
// of 100, index 100 gives 200 and index 250 gives 300.
int grown(int extent, int index) { return (index / kGrowStep + 1) * kGrowStep > extent ? (index / kGrowStep + 1) * kGrowStep : extent; }

}  // namespace

int tan_matrix_begin() {
  cells.assign(kGrowStep, std::vector<std::optional<std::string>>(kGrowStep));
  tan_matrix_row_extent = tan_matrix_col_extent = kGrowStep;
  tan_matrix_row_extent_used = tan_matrix_col_extent_used = 0;
  return 1;
}

void tan_matrix_end() {
  cells.clear();
  tan_matrix_row_extent = tan_matrix_col_extent = 0;
  tan_matrix_row_extent_used = tan_matrix_col_extent_used = 0;
  tan_matrix_row_origin = tan_matrix_col_origin = 0;
  tan_matrix_select_row = tan_matrix_select_col = -1;
  tan_matrix_title.clear(), tan_matrix_x_label.clear(), tan_matrix_y_label.clear();
  tan_find_row = tan_find_col = 0;
  tan_find_info = tan_find_record{};
}

void tan_matrix_set_cell(int row, int col, const char* text) {
  if (row < 0 || col < 0 || (row == 0 && col == 0) || row >= kMaxExtent || col >= kMaxExtent) return;
  if (cells.empty()) tan_matrix_begin();
  if (row >= tan_matrix_row_extent) {
    tan_matrix_row_extent = grown(tan_matrix_row_extent, row);
    // New rows get the old column extent; the column step below then widens old and new rows
    // alike, so all rows stay equally long.
    cells.resize(tan_matrix_row_extent, std::vector<std::optional<std::string>>(tan_matrix_col_extent));
  }
  if (col >= tan_matrix_col_extent) {
    tan_matrix_col_extent = grown(tan_matrix_col_extent, col);
    for (auto& r : cells) r.resize(tan_matrix_col_extent);
  }
  std::string value = text != nullptr ? text : "";
  if (value.size() > kMaxCellText) value.resize(kMaxCellText);
  cells[row][col] = std::move(value);
  // These are highest indexes, not counts, so loops over them include the value itself.
  tan_matrix_row_extent_used = std::max(tan_matrix_row_extent_used, row);
  tan_matrix_col_extent_used = std::max(tan_matrix_col_extent_used, col);
  tan_matrix_cell_stored(row, col);
}

const char* tan_matrix_get_cell(int row, int col) {
  if (row < 0 || col < 0 || row >= static_cast<int>(cells.size()) || col >= tan_matrix_col_extent) return nullptr;
  const auto& cell = cells[row][col];
  // The pointer refers to the store's own string, so use it before the cell is changed or the
  // table grows.
  return cell ? cell->c_str() : nullptr;
}

void tan_matrix_clear(int first_row, int first_col, int last_row, int last_col) {
  const int rows = static_cast<int>(cells.size());
  // A negative last index means up to the last used one, resolved here so that the notification at
  // the end carries real bounds.
  if (last_row < 0) last_row = tan_matrix_row_extent_used;
  if (last_col < 0) last_col = tan_matrix_col_extent_used;
  for (int r = std::max(first_row, 0); r <= last_row && r < rows; ++r)
    for (int c = std::max(first_col, 0); c <= last_col && c < tan_matrix_col_extent; ++c) cells[r][c].reset();
  // Clearing can lower the used extents, so they are found again by a full scan that counts
  // non-empty cells.
  tan_matrix_row_extent_used = tan_matrix_col_extent_used = 0;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < tan_matrix_col_extent; ++c)
      if (cells[r][c] && !cells[r][c]->empty()) {
        tan_matrix_row_extent_used = std::max(tan_matrix_row_extent_used, r);
        tan_matrix_col_extent_used = std::max(tan_matrix_col_extent_used, c);
      }
  tan_matrix_cells_cleared(first_row, first_col, last_row, last_col);
}

void tan_matrix_set_labels(const char* title, const char* x_label, const char* y_label) {
  tan_matrix_title = std::string(title).substr(0, kMaxLabel);
  tan_matrix_x_label = std::string(x_label).substr(0, kMaxLabel);
  tan_matrix_y_label = std::string(y_label).substr(0, kMaxLabel);
}
