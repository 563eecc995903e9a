// The primitive edits of a document: inserting text at a point (within a
// line, or ending in a line break that splits the line, with automatic
// indentation), a language template, deleting a character either way,
// joining lines, removing lines and emptied blocks, and deleting the region
// between two points.  Each makes what it changes private to the text
// first (tedb_undo.cpp), so the prepared undo step keeps the old version.

#include <cstring>
#include <string>

#include "tedw/ted_internal.h"

#define TED_UNIT "tedbedit"

namespace {

// Room for one template piece with its NUL: 255 characters are kept.
constexpr int kTemplateLine = 256;

// A line that can't be had counts as empty. Columns start at 1, so this length plus 1 is the place
// just after the last character, and a larger column means past the line's break.
std::int32_t length_of(ted_doc_id document, std::int32_t line) {
  ted_line* l = ted_b_peek_memline(document, static_cast<std::uint32_t>(line));
  return l != nullptr ? static_cast<std::int32_t>(std::strlen(l->text())) : 0;
}

// Makes a line private before a change; false (reported) when there is no
// memory for the copy, the shared version then staying as it was.
bool make_private(ted_doc_id document, std::int32_t line) {
  if (ted_b_maintain_undo(document, static_cast<std::uint32_t>(line)) != 0) return true;
  ted_u_err_ask_user(TED_MSG_NO_MEMORY);
  return false;
}

// Only the last character of an inserted text is tested with this. Inside a text a carriage return
// is an ordinary character: "ab\r\n" splits the line once, and the piece before the split is
// "ab\r".
bool is_break(char c) { return c == '\r' || c == '\n'; }

// The characters of a text that can stand in a line: a NUL or a line feed
// (the end of a stored line, and the file's line end) ends them.
std::size_t within_line(const char* text, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i)
    if (text[i] == '\0' || text[i] == '\n') return i;
  return length;
}

}  // namespace

// --- Insertion --------------------------------------------------------------------------

int ted_b_insert_at_anchor(ted_doc_id document, std::size_t length, const char* text, int auto_indent) {
  // The anchor is written back after a failure too; its column may then have been brought inside
  // the line, though nothing was inserted.
  ted_point a{};
  ted_b_get_anchor_point(document, &a);
  const int ok = ted_b_insert_at_position(document, &a, length, text, auto_indent);
  ted_b_set_anchor_point(document, &a);
  return ok;
}

int ted_b_insert_at_position(ted_doc_id document, ted_point* point, std::size_t length, const char* text,
                             int auto_indent) {
  if (length == 0) return 1;
  if (is_break(text[length - 1]))
    return ted_b_insert_line(document, &point->line, &point->col, length, text, auto_indent);
  return ted_b_insert_phrase(document, point->line, &point->col, length, text);
}

int ted_b_insert_phrase(ted_doc_id document, std::int32_t line, std::int32_t* col, std::size_t length,
                        const char* text) {
  // What follows a NUL or line feed is dropped: "ab\ncd" inserts "ab". A text that starts with one
  // inserts nothing and still succeeds, without making the line private.
  length = within_line(text, length);
  if (length == 0) return 1;
  if (!make_private(document, line)) return 0;
  // Fetched only after the line was made private, so that the change goes to the text's own record
  // and not to the shared one.
  ted_line* rec = ted_b_get_memline(document, static_cast<std::uint32_t>(line));
  if (rec == nullptr) return 0;
  const std::size_t current = std::strlen(rec->text());
  // The size counts the NUL, and so does the limit it is compared with.
  const std::size_t wanted = current + 1 + length;
  rec = wanted <= TED_MAX_LINE_LENGTH
            ? ted_b_alloc_line(document, static_cast<std::uint32_t>(line), static_cast<std::uint32_t>(wanted), rec)
            : nullptr;
  if (rec == nullptr) {
    ted_u_err_ask_user(TED_MSG_LINE_STORE);
    return 0;
  }
  if (*col < 1) *col = 1;
  if (*col > static_cast<std::int32_t>(current) + 1) *col = static_cast<std::int32_t>(current) + 1;
  char* t = rec->text();
  const std::size_t at = static_cast<std::size_t>(*col - 1);
  // The tail moves with its NUL, and the ranges may overlap. Inserting "XY" at column 3 of "abcd"
  // moves the three bytes "cd\0" from offset 2 to 4 and gives "abXYcd"; the column becomes 5.
  std::memmove(t + at + length, t + at, current - at + 1);
  std::memcpy(t + at, text, length);
  *col += static_cast<std::int32_t>(length);
  return 1;
}

// Splits a line at the column: the tail becomes a new line below, and the text before the break
// replaces it in the old line. The length must be at least 1, since the break is taken off it;
// ted_b_insert_at_position sees to that.
int ted_b_insert_line(ted_doc_id document, std::int32_t* line, std::int32_t* col, std::size_t length,
                      const char* text, int auto_indent) {
  // The piece before the break.
  const std::size_t piece = within_line(text, length - 1);
  if (!make_private(document, *line)) return 0;
  ted_line* rec = ted_b_get_memline(document, static_cast<std::uint32_t>(*line));
  if (rec == nullptr) return 0;
  const std::size_t current = std::strlen(rec->text());
  if (*col < 1) *col = 1;
  if (*col > static_cast<std::int32_t>(current) + 1) *col = static_cast<std::int32_t>(current) + 1;
  const std::size_t at = static_cast<std::size_t>(*col - 1);
  // The tail leaves this line, so it needs room only for what stands before the column, the piece
  // and the NUL. Splitting "hello world" at column 6 with the piece "X" needs 5 + 1 + 1 = 7 bytes,
  // which the record usually has already.
  const std::size_t wanted = at + piece + 1;
  if (rec->alloc_size - TED_LINE_HEAD < wanted) {
    rec = wanted <= TED_MAX_LINE_LENGTH
              ? ted_b_alloc_line(document, static_cast<std::uint32_t>(*line), static_cast<std::uint32_t>(wanted), rec)
              : nullptr;
    if (rec == nullptr) {
      ted_u_err_ask_user(TED_MSG_LINE_STORE);
      return 0;
    }
  }
  if (!make_private(document, *line + 1)) return 0;
  std::string rest;
  std::size_t indent = 0;
  // Only blanks and tabs left of the split are repeated: four blanks and "foo" split at column 3
  // give the new line two blanks plus the two left in the tail, not six. The piece is not in the
  // line yet, so its own leading blanks are not passed on to the next line.
  if (auto_indent != 0) {
    while (indent < at && (rec->text()[indent] == ' ' || rec->text()[indent] == '\t')) ++indent;
    rest.assign(rec->text(), indent);
  }
  rest.append(rec->text() + at);
  // The new line is added while the old one is still whole, so a failure here loses no text.
  if (ted_b_add_line_n_to_db(document, rest.data(), rest.size(), static_cast<std::uint32_t>(*line + 1)) == 0)
    return 0;
  // Adding a line can change where records are held, so the pointer is fetched anew before the old
  // line is overwritten and cut.
  rec = ted_b_get_memline(document, static_cast<std::uint32_t>(*line));
  std::memcpy(rec->text() + at, text, piece);
  rec->text()[at + piece] = '\0';
  ++*line;
  *col = static_cast<std::int32_t>(indent) + 1;
  return 1;
}

// The list ends at a null pointer or an empty string. A piece must bring its own line break, or
// the next one continues on the same line. After a failure the pieces already inserted stay and
// the anchor is not moved.
int ted_b_insert_template(ted_doc_id document, const char* const* lines) {
  ted_point a{};
  ted_b_get_anchor_point(document, &a);
  ted_b_set_free_point(document, &a);
  ted_b_set_insert_mode(document, 1);
  ted_point at = a;
  char buffer[kTemplateLine];
  for (const char* const* l = lines; *l != nullptr && (*l)[0] != '\0'; ++l) {
    std::strncpy(buffer, *l, sizeof buffer - 1);
    buffer[sizeof buffer - 1] = '\0';
    if (ted_b_insert_at_position(document, &at, std::strlen(buffer), buffer, 1) == 0) {
      TED_MUST(0, TED_MUST_DOC);
      return 0;
    }
  }
  ted_b_set_anchor_point(document, &at);
  ted_b_set_prev_free_point(document, &at);
  return 1;
}

// --- Deletion ---------------------------------------------------------------------------

int ted_b_delete_char(ted_doc_id document, int* kind) {
  *kind = 0;
  ted_point a{};
  ted_b_get_anchor_point(document, &a);
  // On a character, that character goes (kind 2); behind the last one, the next line is joined on
  // (kind 1), or nothing happens on the last line (kind 0). ted_b_del_region uses the same numbers
  // differently: there 1 is a deletion within a line and 2 one that goes past a line's end.
  if (a.col >= 1 && a.col <= length_of(document, a.line)) {
    if (ted_b_del_phrase(document, a.line, a.col, 1) == 0) return 0;
    *kind = 2;
    return 1;
  }
  return ted_b_concatenate(document, a.line, kind);
}

int ted_b_backspace(ted_doc_id document, int* kind) {
  *kind = 0;
  ted_point saved{};
  ted_b_get_anchor_point(document, &saved);
  // The caret is moved first, and what it then stands on is deleted. If it can't move there is
  // nothing to delete, which counts as success with kind 0.
  if (ted_o_update_point(document, TED_ANCHOR_CHAR_LEFT, nullptr) == 0) {
    ted_b_set_anchor_point(document, &saved);
    return 1;
  }
  ted_point a{};
  ted_b_get_anchor_point(document, &a);
  // A column behind the last character, such as 4 in "abc", means that the move crossed a line
  // break, so the lines are joined instead.
  if (a.col <= length_of(document, a.line)) {
    if (ted_b_del_phrase(document, a.line, a.col, 1) == 0) return 0;
    *kind = 2;
    return 1;
  }
  int joined = 0;
  const int ok = ted_b_concatenate(document, a.line, &joined);
  if (ok != 0 && joined != 0) *kind = 1;
  return ok;
}

int ted_b_del_phrase(ted_doc_id document, std::int32_t line, std::int32_t col, std::int32_t count) {
  const std::int32_t length = length_of(document, line);
  if (col < 1) col = 1;
  // The count is cut to what the line holds: 10 characters from column 5 of "abcdef" become 2. A
  // start behind the end gives zero or less, and the line is then left alone without a private
  // copy.
  if (count > length - col + 1) count = length - col + 1;
  if (count <= 0) return 1;
  if (!make_private(document, line)) return 0;
  ted_line* rec = ted_b_get_memline(document, static_cast<std::uint32_t>(line));
  if (rec == nullptr) return 0;
  char* t = rec->text() + col - 1;
  // The tail moves down with its NUL: for column 2 and count 3 in "abcdef", 6 - 2 - 3 + 2 = 3
  // bytes move and "aef" remains. The record keeps its size.
  std::memmove(t, t + count, static_cast<std::size_t>(length - col - count + 2));
  return 1;
}

int ted_b_concatenate(ted_doc_id document, std::int32_t line, int* kind) {
  *kind = 0;
  // The last line has nothing to join: success, with kind left at 0.
  if (line >= ted_b_get_max_lines(document)) return 1;
  if (!make_private(document, line)) return 0;
  ted_line* rec = ted_b_get_memline(document, static_cast<std::uint32_t>(line));
  ted_line* next = ted_b_get_memline(document, static_cast<std::uint32_t>(line + 1));
  if (rec == nullptr || next == nullptr) return 0;
  const std::size_t length = std::strlen(rec->text());
  const std::size_t next_length = std::strlen(next->text());
  const std::size_t wanted = length + next_length + 1;
  rec = wanted <= TED_MAX_LINE_LENGTH
            ? ted_b_alloc_line(document, static_cast<std::uint32_t>(line), static_cast<std::uint32_t>(wanted), rec)
            : nullptr;
  if (rec == nullptr) {
    ted_u_err_ask_user(TED_MSG_NO_MEMORY);
    return 0;
  }
  std::memcpy(rec->text() + length, next->text(), next_length + 1);
  // The text is copied before its old line is removed, so a failed removal is undone by cutting
  // this line back to its former length.
  if (ted_b_del_whole_line(document, line + 1) == 0) {
    rec->text()[length] = '\0';
    return 0;
  }
  *kind = 1;
  return 1;
}

int ted_b_del_whole_line(ted_doc_id document, std::int32_t line) {
  ted_doc& d = ted_b_doc(document);
  std::uint32_t block = 0, slot = 0;
  // Block numbers and slots both start at 1; block 0 stands for none.
  if (!TED_MUST(line >= 1 && static_cast<std::uint32_t>(line) <= d.info.line_count &&
                    ted_b_find_line(&d.info, &d.info_uselist, static_cast<std::uint32_t>(line), &block, &slot) != 0 &&
                    block != 0 && slot >= 1 && slot <= d.info.blocks[block].count,
                TED_MUST_DOC))
    return 0;
  // The only line of a document is emptied, not removed, so at least one line remains.
  if (d.info.blocks[block].count == 1 && d.info.line_count == 1)
    return ted_b_del_phrase(document, line, 1, length_of(document, line));
  if (ted_b_maintain_table(document, block) == 0) {
    ted_u_err_ask_user(TED_MSG_NO_MEMORY);
    return 0;
  }
  ted_lineblock& b = d.info.blocks[block];
  // A shared record gets the stamp use_undo and so belongs to the snapshot alone; a record stamped
  // use_info is the text's own and is freed. With another stamp nothing is removed.
  ted_line* rec = b.lines[slot];
  // A line the snapshot shares stays with it; a private one goes back.
  if (rec->use_stamp == TED_SHARED)
    rec->use_stamp = d.use_undo;
  else if (TED_MUST(rec->use_stamp == d.use_info, TED_MUST_DOC))
    ted_u_mem_free_line(d.mem_id, rec, rec->alloc_size);
  else
    return 0;
  // A block may not stay in the chain without lines. The line count drops only once the block is
  // out.
  if (b.count == 1) {
    b.lines[1] = nullptr;
    b.count = 0;
    if (ted_b_del_lineblock(document, block) != 0) --d.info.line_count;
    return 1;
  }
  // With 5 lines and slot 2, the three pointers behind it move down one place and slot 5 is
  // cleared; for the last slot nothing moves.
  std::memmove(&b.lines[slot], &b.lines[slot + 1], sizeof(ted_line*) * (b.count - slot));
  b.lines[b.count] = nullptr;
  --b.count;
  --d.info.line_count;
  return 1;
}

// Takes an emptied block out of the chain and puts its entry at the head of the free list. Its
// line records must have been dealt with before, as only the table of pointers is freed here.
int ted_b_del_lineblock(ted_doc_id document, std::uint32_t block) {
  ted_doc& d = ted_b_doc(document);
  ted_uselist& u = d.info_uselist;
  ted_lineblock* blocks = d.info.blocks;
  if (!TED_MUST(blocks[block].use_stamp == d.use_info, TED_MUST_DOC)) return 0;
  if (d.info.line_count == 1 && u.first == block && u.last == block) return 0;
  std::uint32_t previous = 0;
  if (u.first != block) {
    // The chain links forward only, so the block before this one is found by walking from the
    // first.
    for (std::uint32_t b = u.first; b != 0 && previous == 0; b = blocks[b].next)
      if (blocks[b].next == block) previous = b;
    if (!TED_MUST(previous != 0, TED_MUST_DOC)) return 0;
    blocks[previous].next = blocks[block].next;
    if (u.last == block) u.last = previous;
  } else {
    u.first = blocks[block].next;
    if (u.last == block) u.last = 0;
  }
  ted_b_free_memory(blocks[block].lines);
  blocks[block] = ted_lineblock{};
  // Set after the entry is cleared, which would otherwise wipe the link. Links are 16 bits wide,
  // so block numbers must fit in them.
  blocks[block].next = static_cast<std::uint16_t>(u.first_free);
  u.first_free = block;
  return 1;
}

// The end column is exclusive, and one beyond the line's length plus 1 takes in the line break.
// Across several lines the work begins at the end line, so that the numbers of the lines above it
// still hold.
int ted_b_del_region(ted_doc_id document, ted_point* first, ted_point* end, int* kind) {
  *kind = 0;
  ted_b_calculate_endpoint(document, first, end);
  const std::int32_t last = ted_b_get_max_lines(document);
  if (!TED_MUST(first->line >= 1 && end->line <= last, TED_MUST_DOC)) return 0;
  ted_point s = *first, e = *end;
  // A start after a line's break is the next line's start.
  if (s.col > length_of(document, s.line) + 1 && s.line < last) s = {1, s.line + 1};
  if (s.line > e.line || (s.line == e.line && s.col >= e.col)) {
    // Nothing between the two: the caret goes to where they meet.
    *first = s;
    ted_b_set_anchor_point(document, &s);
    return 1;
  }
  if (s.col < 1) s.col = 1;
  int joined = 0;
  bool ok = true;
  if (s.line == e.line) {
    const std::int32_t n = length_of(document, s.line);
    // Deleting from column 2 to 5 of "abc" removes "bc" and the break, so the next line is joined
    // on.
    if (e.col > n + 1) {
      ok = ted_b_del_phrase(document, s.line, s.col, n - s.col + 1) != 0 &&
           ted_b_concatenate(document, s.line, &joined) != 0;
      *kind = 2;
    } else {
      ok = ted_b_del_phrase(document, s.line, s.col, e.col - s.col) != 0;
      *kind = 1;
    }
  } else {
    *kind = 2;
    const std::int32_t n = length_of(document, e.line);
    // The document's last line has no break to take, so even a region past its end only empties
    // it.
    if (e.line != last || e.col <= n + 1) {
      if (e.col > n + 1)
        ted_b_del_whole_line(document, e.line);
      else
        ted_b_del_phrase(document, e.line, 1, e.col - 1);
    } else {
      ted_b_del_phrase(document, e.line, 1, n);
    }
    std::int32_t between = s.line + 1;
    bool join = false;
    // With the first line taken whole, the rest of the end line moves up into its number and no
    // join is needed.
    if (s.col == 1) {
      ok = ted_b_del_whole_line(document, s.line) != 0;
      between = s.line;
    } else {
      ok = ted_b_del_phrase(document, s.line, s.col, length_of(document, s.line) - s.col + 1) != 0;
      join = true;
    }
    for (std::int32_t k = e.line - s.line - 1; ok && k > 0; --k) ok = ted_b_del_whole_line(document, between) != 0;
    if (ok && join) ok = ted_b_concatenate(document, s.line, &joined) != 0;
  }
  // The caret goes to the start, where the text now continues (a removed
  // first line leaves the start on its line number, capped at the last
  // line), also after a failure part of the way, so that it never names a
  // place that is gone.
  if (s.line > ted_b_get_max_lines(document)) s = {1, ted_b_get_max_lines(document)};
  if (s.col > length_of(document, s.line) + 1) s.col = length_of(document, s.line) + 1;
  *first = s;
  ted_b_set_anchor_point(document, &s);
  return ok ? 1 : 0;
}

int ted_b_del_selected_area(ted_doc_id document, int* kind) {
  ted_point a{}, f{};
  ted_b_get_anchor_point(document, &a);
  ted_b_get_free_point(document, &f);
  *kind = 0;
  if (a.line == 0 || f.line == 0) return 0;
  return ted_b_del_region(document, &a, &f, kind);
}
