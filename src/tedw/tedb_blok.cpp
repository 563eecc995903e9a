// Column blocks: an area selection is a range of lines and a range of
// screen columns (tabs expanded).  Deleting one, copying and cutting it to
// the clipboard in two forms, pasting block text as a column at the anchor,
// and drag and drop of a block.
//
// The private form ("Quellis Block Text Format") is the row count and the
// width in screen columns, each a little-endian signed 32-bit number, then
// per row the line's characters inside the block exactly as stored (tabs
// kept) and a NUL, then one more NUL: rows x (width + 1) + 9 bytes.  The
// plain-text form is each row's expanded text, padded with blanks only for
// lines that do not reach the block, ended by CR LF, and a final NUL.

#include <cstring>
#include <string>
#include <vector>

#include "clpw/clp.h"
#include "mw/mw_clip.h"
#include "tedw/ted_internal.h"

#define TED_UNIT "tedbblok"

namespace {

constexpr std::size_t kExpandBuffer = 4000 + 16 + 1;  // 4000 columns, a tab, the NUL
constexpr std::size_t kRowLimit = 2048;               // characters of a pasted row that are kept

struct block_shape {
  ted_point start, end;  // columns are screen columns, end exclusive
  std::int32_t rows = 0, width = 0;
};

std::string expanded(ted_doc_id document, std::int32_t line, int tab_width) {
  char buffer[kExpandBuffer];
  const int n = ted_b_blok_expand_line(document, line, tab_width, buffer);
  return std::string(buffer, static_cast<std::size_t>(n));
}

const char* text_of(ted_doc_id document, std::int32_t line) {
  const char* t = ted_b_get_line(document, static_cast<std::uint32_t>(line));
  return t != nullptr ? t : "";
}

std::int32_t length_of(ted_doc_id document, std::int32_t line) {
  return static_cast<std::int32_t>(std::strlen(text_of(document, line)));
}

bool shape_of(ted_doc_id document, int tab_width, block_shape& b) {
  if (ted_b_blok_get_block_endpoints(document, &b.start, &b.end, tab_width) == 0) return false;
  b.rows = b.end.line - b.start.line + 1;
  b.width = b.end.col - b.start.col;
  return true;
}

void put_le32(std::string& out, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) out += static_cast<char>((u >> (8 * i)) & 0xFF);
}

std::int32_t get_le32(const unsigned char* p) {
  return static_cast<std::int32_t>(std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
                                   std::uint32_t{p[3]} << 24);
}

std::string private_form(ted_doc_id document, const block_shape& b, int tab_width) {
  std::string out;
  put_le32(out, b.rows);
  put_le32(out, b.width);
  ted_b_blok_get_private_text(document, b.start, b.end, out, tab_width);
  return out;
}

// A movable memory block holding the bytes, sized at least `size`.
HGLOBAL global_copy(const std::string& bytes, std::size_t size) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<DWORD>(size > bytes.size() ? size : bytes.size()));
  auto* p = block != nullptr ? static_cast<char*>(GlobalLock(block)) : nullptr;
  if (p == nullptr) {
    if (block != nullptr) GlobalFree(block);
    TED_MUST(0, TED_MUST_DOC);
    return nullptr;
  }
  std::memcpy(p, bytes.data(), bytes.size());
  GlobalUnlock(block);
  return block;
}

// The screen column of a point, and back, on a line as it now stands.
std::int32_t screen_of(ted_doc_id document, int tab_width, ted_point p) {
  return ted_b_blok_calc_expand_col(document, tab_width, p.col, p.line);
}

}  // namespace

// --- Columns ----------------------------------------------------------------------------

std::int32_t ted_b_blok_calc_expand_col(ted_doc_id document, int tab_width, std::int32_t col, std::int32_t line) {
  return ted_u_util_calc_screen_col(text_of(document, line), tab_width, col);
}

std::int32_t ted_b_blok_calc_db_col(ted_doc_id document, int tab_width, std::int32_t screen_col, std::int32_t line) {
  if (line < 1 || line > ted_b_get_max_lines(document)) return 1;
  return ted_u_util_calc_log_col(text_of(document, line), tab_width, screen_col, 0);
}

int ted_b_blok_expand_line(ted_doc_id document, std::int32_t line, int tab_width, char* buffer) {
  return ted_u_util_tab_expand(text_of(document, line), buffer, tab_width);
}

int ted_b_blok_get_block_endpoints(ted_doc_id document, ted_point* start, ted_point* end, int tab_width) {
  ted_point a{}, f{};
  ted_b_get_anchor_point(document, &a);
  ted_b_get_free_point(document, &f);
  if (!TED_MUST(a.line != 0 && f.line != 0, TED_MUST_DOC)) return 0;
  ted_b_calculate_endpoint(document, &a, &f);
  *start = {screen_of(document, tab_width, a), a.line};
  *end = {screen_of(document, tab_width, f), f.line};
  if (start->col > end->col) {
    const std::int32_t t = start->col;
    start->col = end->col;
    end->col = t;
  }
  return 1;
}

// --- The two forms ---------------------------------------------------------------------

void ted_b_blok_get_private_text(ted_doc_id document, ted_point start, ted_point end, std::string& out,
                                 int tab_width) {
  for (std::int32_t l = start.line; l <= end.line; ++l) {
    const auto length = static_cast<std::int32_t>(expanded(document, l, tab_width).size());
    if (length >= start.col) {
      const char* text = text_of(document, l);
      const std::int32_t a = ted_b_blok_calc_db_col(document, tab_width, start.col, l);
      const std::int32_t b =
          length < end.col ? length_of(document, l) + 1 : ted_b_blok_calc_db_col(document, tab_width, end.col, l);
      if (b > a) out.append(text + a - 1, static_cast<std::size_t>(b - a));
    }
    out += '\0';
  }
  out += '\0';
}

void ted_b_blok_get_display_text(ted_doc_id document, ted_point start, ted_point end, std::string& out,
                                 int tab_width) {
  const std::int32_t width = end.col - start.col;
  for (std::int32_t l = start.line; l <= end.line; ++l) {
    const std::string line = expanded(document, l, tab_width);
    const auto length = static_cast<std::int32_t>(line.size());
    if (length < start.col)
      out.append(static_cast<std::size_t>(width > 0 ? width : 0), ' ');
    else
      out.append(line, static_cast<std::size_t>(start.col - 1), static_cast<std::size_t>(width > 0 ? width : 0));
    out += "\r\n";
  }
  out += '\0';
}

void* ted_b_blok_copy_private_text(ted_doc_id document, ted_point start, ted_point end, int tab_width) {
  block_shape b;
  b.start = start;
  b.end = end;
  b.rows = end.line - start.line + 1;
  b.width = end.col - start.col;
  const std::string bytes = private_form(document, b, tab_width);
  return global_copy(bytes, static_cast<std::size_t>(b.rows) * (b.width + 1) + 9);
}

void* ted_b_blok_copy_display_text(ted_doc_id document, ted_point start, ted_point end, int tab_width) {
  std::string bytes;
  ted_b_blok_get_display_text(document, start, end, bytes, tab_width);
  const std::int32_t rows = end.line - start.line + 1, width = end.col - start.col;
  return global_copy(bytes, static_cast<std::size_t>(rows) * (width + 2) + 1);
}

// --- Deleting, copying, cutting ----------------------------------------------------------

int ted_b_blok_del(ted_doc_id document, int tab_width, int* kind) {
  *kind = 0;
  block_shape b;
  if (!shape_of(document, tab_width, b)) return 0;
  *kind = b.start.line == b.end.line ? 1 : 2;
  for (std::int32_t l = b.start.line; l <= b.end.line; ++l) {
    const auto length = static_cast<std::int32_t>(expanded(document, l, tab_width).size());
    if (length < b.start.col) continue;
    const std::int32_t from = ted_b_blok_calc_db_col(document, tab_width, b.start.col, l);
    const std::int32_t to = ted_b_blok_calc_db_col(document, tab_width, length + 1 < b.end.col ? length + 1 : b.end.col, l);
    if (ted_b_del_phrase(document, l, from, to - from) == 0) return 0;
  }
  std::int32_t col = ted_b_blok_calc_db_col(document, tab_width, b.start.col, b.start.line);
  if (col > length_of(document, b.start.line) + 1) col = length_of(document, b.start.line) + 1;
  const ted_point anchor{col, b.start.line};
  ted_b_set_anchor_point(document, &anchor);
  return 1;
}

int ted_b_blok_copy_to_clipboard(ted_doc_id document, int tab_width) {
  block_shape b;
  if (!shape_of(document, tab_width, b)) return 1;
  void* plain = ted_b_blok_copy_display_text(document, b.start, b.end, tab_width);
  void* block = ted_b_blok_copy_private_text(document, b.start, b.end, tab_width);
  clp_clear_clipboard(0);
  clp_cut_data(CLP_QLS_BLKTXT, block);
  clp_cut_data(CLP_TEXT, plain);
  return 1;
}

int ted_b_blok_cut_to_clipboard(ted_doc_id document, int tab_width) {
  if (ted_b_blok_copy_to_clipboard(document, tab_width) != 1) return 0;
  int kind = 0;
  return ted_b_blok_del(document, tab_width, &kind);
}

// --- Pasting ------------------------------------------------------------------------------

int ted_b_add_line_to_eof(ted_doc_id document, const char* text) {
  const std::int32_t last = ted_b_get_max_lines(document);
  ted_point end{length_of(document, last) + 1, last};
  if (ted_b_insert_at_position(document, &end, 1, "\n", 0) == 0) return 0;
  std::int32_t col = 1;
  return ted_b_insert_phrase(document, end.line, &col, std::strlen(text), text);
}

int ted_b_blok_paste(ted_doc_id document, std::int32_t rows, std::int32_t width, const char* data,
                     std::size_t size, int tab_width) {
  ted_point a{};
  ted_b_get_anchor_point(document, &a);
  const std::int32_t target = screen_of(document, tab_width, a);
  // Rows are read within the data's size and the form's own limit, never beyond.
  std::size_t limit = size;
  if (rows >= 0 && width >= 0) {
    const std::size_t form = static_cast<std::size_t>(rows) * (static_cast<std::size_t>(width) + 1) + 1;
    if (form < limit) limit = form;
  }
  int result = 1;
  std::size_t at = 0;
  for (std::int32_t i = 0; i < rows && at < limit; ++i) {
    const void* nul = std::memchr(data + at, '\0', limit - at);
    const std::size_t n = nul != nullptr ? static_cast<const char*>(nul) - (data + at) : limit - at;
    // A row is characters only: its carriage returns or line feeds, if
    // another program wrote any, stay characters of the line.
    const std::string row(data + at, n < kRowLimit ? n : kRowLimit);
    at += n + 1;
    const std::int32_t line = a.line + i;
    if (line > ted_b_get_max_lines(document)) {
      result = ted_b_add_line_to_eof(document, row.c_str());
      continue;
    }
    if (row.empty()) continue;
    const auto length = static_cast<std::int32_t>(expanded(document, line, tab_width).size());
    std::int32_t col = length + 1 < target ? length_of(document, line) + 1
                                           : ted_b_blok_calc_db_col(document, tab_width, target, line);
    // A row that does not fit the line is reported and left out.
    ted_b_insert_phrase(document, line, &col, row.size(), row.data());
  }
  return result;
}

int ted_b_blok_paste_from_clipboard(ted_doc_id document, int tab_width) {
  if ((clp_check_clipboard_status() & CLP_QLS_BLKTXT) == 0) return 1;
  HANDLE handle = clp_try_retrieve_data(CLP_QLS_BLKTXT);
  if (handle == nullptr) return 1;
  const auto* bytes = static_cast<const unsigned char*>(GlobalLock(handle));
  if (bytes == nullptr) return 0;
  const std::vector<unsigned char> copy(bytes, bytes + GlobalSize(handle));
  GlobalUnlock(handle);
  if (copy.size() < 8) return 1;
  return ted_b_blok_paste(document, get_le32(copy.data()), get_le32(copy.data() + 4),
                          reinterpret_cast<const char*>(copy.data()) + 8, copy.size() - 8, tab_width);
}

int ted_b_blok_drag_drop_area(ted_doc_id document, ted_point* drop, int tab_width, int copy) {
  block_shape b;
  if (!shape_of(document, tab_width, b)) return 0;
  const std::string form = private_form(document, b, tab_width);
  ted_point q = *drop;
  if (copy == 0) {
    const std::int32_t q_screen = screen_of(document, tab_width, q);
    int kind = 0;
    if (ted_b_blok_del(document, tab_width, &kind) == 0) return 0;
    // A drop right of the block on its own lines moves left with the text.
    if (q.line >= b.start.line && q.line <= b.end.line && q_screen >= b.end.col) {
      const std::int32_t s = q_screen - b.width > 1 ? q_screen - b.width : 1;
      q.col = ted_u_util_calc_log_col(text_of(document, q.line), tab_width, s, 1);
    }
  }
  ted_b_set_anchor_point(document, &q);
  *drop = q;
  return ted_b_blok_paste(document, b.rows, b.width, form.data() + 8, form.size() - 8, tab_width);
}
