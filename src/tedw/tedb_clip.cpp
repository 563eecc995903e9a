// A text selection through the clipboard and within the document: copy as
// plain text (line breaks as carriage return and line feed), cut, paste
// plain text at the anchor, and drag and drop of the selection to a point.
//
// Pasted text breaks its lines at LF (as X programs send), CR LF and LF CR;
// a carriage return on its own is a character of the line (as a line of a
// CR LF file holds one), so text copied here pastes back as it was.

#include <cstring>
#include <string>
#include <vector>

#include "clpw/clp.h"
#include "mw/mw_clip.h"
#include "tedw/ted_internal.h"

#define TED_UNIT "tedbclip"

namespace {

std::int32_t length_of(ted_doc_id document, std::int32_t line) {
  const char* t = ted_b_get_line(document, static_cast<std::uint32_t>(line));
  return t != nullptr ? static_cast<std::int32_t>(std::strlen(t)) : 0;
}

// Appends up to count characters of a line from a column; the line's end,
// when reached, becomes a carriage return and a line feed.
void extract_phrase(const char* text, std::int32_t col, std::int32_t count, std::string& out) {
  const auto length = static_cast<std::int32_t>(std::strlen(text));
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t at = col - 1 + i;
    if (at >= length) {
      out += "\r\n";
      return;
    }
    out += text[at];
  }
}

// Whether a line may start after a break and the paste go on: text, a
// tab, a form feed, a further break or a carriage return (an empty line).
bool starts_line(unsigned char c) {
  return (c >= 32 && c <= 126) || c >= 128 || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

}  // namespace

std::size_t ted_b_get_clip_bufsize(ted_doc_id document, std::int32_t first_line, std::int32_t last_line) {
  std::size_t size = 1;
  for (std::int32_t l = first_line; l <= last_line; ++l) size += static_cast<std::size_t>(length_of(document, l)) + 2;
  return size;
}

void ted_b_copy_selected_area(ted_doc_id document, ted_point s, ted_point e, std::string& out) {
  const char* first = ted_b_get_line(document, static_cast<std::uint32_t>(s.line));
  if (first == nullptr || s.col < 1) return;
  if (s.line == e.line) {
    extract_phrase(first, s.col, e.col - s.col, out);
    return;
  }
  extract_phrase(first, s.col, length_of(document, s.line) - s.col + 2, out);
  for (std::int32_t l = s.line + 1; l < e.line; ++l) {
    out += ted_b_get_line(document, static_cast<std::uint32_t>(l));
    out += "\r\n";
  }
  if (const char* last = ted_b_get_line(document, static_cast<std::uint32_t>(e.line)); last != nullptr)
    extract_phrase(last, 1, e.col - 1, out);
}

int ted_b_copy_to_clipboard(ted_doc_id document) {
  ted_point s{}, e{};
  ted_b_get_anchor_point(document, &s);
  ted_b_get_free_point(document, &e);
  if (s.line == 0 || e.line == 0) return 0;
  ted_b_calculate_endpoint(document, &s, &e);
  std::string text;
  ted_b_copy_selected_area(document, s, e, text);
  const std::size_t size = ted_b_get_clip_bufsize(document, s.line, e.line);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(size > text.size() ? size : text.size() + 1));
  auto* bytes = block != nullptr ? static_cast<char*>(GlobalLock(block)) : nullptr;
  if (!TED_MUST(bytes != nullptr, TED_MUST_DOC)) {
    if (block != nullptr) GlobalFree(block);
    return 1;
  }
  std::memcpy(bytes, text.c_str(), text.size() + 1);
  GlobalUnlock(block);
  clp_clear_clipboard(0);
  clp_cut_data(CLP_TEXT, block);
  return 1;
}

int ted_b_cut_to_clipboard(ted_doc_id document) {
  if (ted_b_copy_to_clipboard(document) != 1) return 0;
  int kind = 0;
  return ted_b_del_selected_area(document, &kind);
}

int ted_b_paste_from_clipboard(ted_doc_id document) {
  const unsigned status = clp_check_clipboard_status();
  if ((status & CLP_TEXT) == 0 || (status & CLP_QLS_BLKTXT) != 0) return 1;
  // The owner may have gone since the status was read: nothing to paste.
  HANDLE handle = clp_try_retrieve_data(CLP_TEXT);
  if (handle == nullptr) return 1;
  const auto* bytes = static_cast<const char*>(GlobalLock(handle));
  if (bytes == nullptr) return 0;
  const std::size_t size = GlobalSize(handle);
  const void* nul = std::memchr(bytes, '\0', size);
  const std::string copy(bytes, nul != nullptr ? static_cast<const char*>(nul) - bytes : size);
  GlobalUnlock(handle);
  return ted_b_paste_text(document, copy.c_str(), copy.size());
}

int ted_b_paste_text(ted_doc_id document, const char* text, std::size_t size) {
  ted_point at{};
  ted_b_get_anchor_point(document, &at);
  std::size_t i = 0;
  int result = 1;
  while (i < size && text[i] != '\0') {
    std::size_t j = i;
    while (j < size && text[j] != '\0' && text[j] != '\n' && !(text[j] == '\r' && j + 1 < size && text[j + 1] == '\n'))
      ++j;
    if (j >= size || text[j] == '\0') {
      // The last piece has no break: characters only.
      if (j > i && ted_b_insert_phrase(document, at.line, &at.col, j - i, text + i) == 0) result = 0;
      break;
    }
    std::string piece(text + i, j - i);
    piece += '\n';
    if (ted_b_insert_at_position(document, &at, piece.size(), piece.c_str(), 0) == 0) {
      result = 0;
      break;
    }
    // One break: CR LF, LF CR or LF.
    if (text[j] == '\r')
      j += 2;
    else if (j + 1 < size && text[j + 1] == '\r' && !(j + 2 < size && text[j + 2] == '\n'))
      j += 2;
    else
      j += 1;
    i = j;
    if (i < size && !starts_line(static_cast<unsigned char>(text[i]))) break;
  }
  ted_b_set_anchor_point(document, &at);
  return result;
}

int ted_b_clp_drag_drop_text(ted_doc_id document, ted_point* drop, int copy) {
  ted_point s{}, e{};
  ted_b_get_anchor_point(document, &s);
  ted_b_get_free_point(document, &e);
  if (s.line == 0 || e.line == 0) return 0;
  ted_b_calculate_endpoint(document, &s, &e);
  const int broke = e.col > length_of(document, e.line) + 1 && e.line < ted_b_get_max_lines(document) ? 1 : 0;
  std::string text;
  ted_b_copy_selected_area(document, s, e, text);
  ted_point q = *drop;
  if (copy == 0) {
    int kind = 0;
    if (ted_b_del_selected_area(document, &kind) == 0) return 0;
    const std::int32_t lines = ted_b_get_max_lines(document);
    const std::int32_t max_col = ted_b_get_max_col(document);
    auto clamp = [](std::int32_t v, std::int32_t lo, std::int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); };
    if (kind == 2) {
      const std::int32_t d = e.line - s.line + broke;
      if (q.line > e.line) {
        q.line = clamp(q.line - d, 1, lines);
        if (q.line == s.line) q.col += s.col - 1;
      } else if (q.line == e.line) {
        q.line = clamp(q.line - d, 1, lines);
        q.col = clamp(q.col - (e.col - s.col), 1, max_col);
      }
    } else if (kind == 1) {
      if (q.line == s.line && q.col > e.col) q.col = clamp(q.col - (e.col - s.col), 1, max_col);
    }
    // Kind 0: the selection held nothing (its ends on either side of one
    // line break, say), so nothing moved and the drop point stands.
  }
  // The drop point lies inside the text that is now there.
  ted_b_check_valid_value(document, q.line, &q.line, &q.col);
  ted_b_set_anchor_point(document, &q);
  *drop = q;
  return ted_b_paste_text(document, text.c_str(), text.size());
}
