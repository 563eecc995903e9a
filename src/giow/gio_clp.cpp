// Clipboard blocks of the graphic and symbol editors: a drawing block (the
// copied objects as records of the drawing format) and a text block (the
// copied texts' strings, one a line).  Both travel in the clipboard channel,
// a global memory block; the drawing's saved list carries the objects both
// ways.

#include <cstring>
#include <string>
#include <vector>

#include "giow/gio_internal.h"

namespace {

constexpr const char* kClipboardName = "Clipboard";
// The version written; gio_read_clp_gdf accepts 2 and above.
constexpr std::int32_t kBlockVersion = 6;

ged_io_id io_of(gio_drawing_handle h) { return gio_inst(h).io; }

void open_block(gio_drawing_handle h, int mode, HGLOBAL block) {
  ged_u_io_set_file_name(io_of(h), GED_IO_CLIPBOARD, kClipboardName);
  // The handle travels as an integer whose address is passed. For writing, block is null and the
  // finished handle comes from take_block.
  auto argument = reinterpret_cast<std::intptr_t>(block);
  ged_u_io_open_file(io_of(h), GED_IO_CLIPBOARD, mode, &argument);
}

void put_int32(gio_drawing_handle h, std::int32_t value) {
  ged_u_io_write_bytes(io_of(h), GED_IO_CLIPBOARD, &value, 4);
}

std::int32_t get_int32(gio_drawing_handle h) {
  std::int32_t value = 0;
  ged_u_io_read_bytes(io_of(h), GED_IO_CLIPBOARD, &value, 4, 4);
  return value;
}

// Hands the block over: its handle, after the channel closed.
HGLOBAL take_block(gio_drawing_handle h) {
  HGLOBAL block = ged_u_mem_get_handle(gio_db_get_mem_id(h), GED_MEM_CLIPBOARD);
  ged_u_io_close_file(io_of(h), GED_IO_CLIPBOARD);
  return block;
}

void save(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  // Id 0 stands for no record, so a reader's result can be passed on untested.
  if (id != 0) gio_ref_save_record(h, type, id);
}

// What a paste may add to the drawing, so that a failed paste takes back
// exactly what it added: the records of the sheet's lists and the symbols.
struct paste_snapshot {
  std::vector<std::vector<bool>> had;  // per type: allocated before
};

paste_snapshot take_snapshot(gio_drawing_handle h) {
  paste_snapshot s;
  // Indexed directly by type value, hence one more slot than GIO_SAVE. Types below GIO_PINSTUB
  // keep an empty vector.
  s.had.resize(GIO_SAVE + 1);
  for (gio_record_type type = GIO_PINSTUB; type <= GIO_SAVE; ++type) {
    std::int32_t capacity = gio_inst(h).heads[type].capacity;
    s.had[type].assign(static_cast<std::size_t>(capacity), false);
    for (std::int32_t id = 1; id < capacity; ++id)
      s.had[type][id] = gio_rec_is_allocated(h, type, static_cast<gio_record_id>(id));
  }
  return s;
}

bool is_new(const paste_snapshot& s, gio_record_type type, gio_record_id id) {
  // A list may grow during the paste, so an id beyond the old capacity is new: with 100 slots
  // before, id 120 is. This test must stay first, as it also guards the index.
  return id >= s.had[type].size() || !s.had[type][id];
}

// Deletes the records of a list that the failed paste added.
void drop_new(gio_drawing_handle h, const paste_snapshot& s, gio_record_type type) {
  for (gio_record_id id = gio_rec_list_first(h, type); id != 0;) {
    // Fetched before the deletion, because the current record may be gone afterwards.
    gio_record_id next = gio_rec_next_id(h, type, id);
    if (is_new(s, type, id)) {
      // The pin stub goes first, while the text can still tell its id.
      if (type == GIO_TEXT) gio_rec_delete(h, GIO_PINSTUB, gio_text_get_pinstub_rec_id(h, GIO_TEXT, id));
      gio_rec_delete(h, type, id);
    }
    id = next;
  }
}

void undo_paste(gio_drawing_handle h, const paste_snapshot& s) {
  // The failure may have come before the channel was opened or after it was closed, so the mode is
  // asked first.
  if (ged_u_io_get_mode(io_of(h), GED_IO_CLIPBOARD) != GED_IO_CLOSED) ged_u_io_close_file(io_of(h), GED_IO_CLIPBOARD);
  // A failure can strike in the midst of gio_read_symbol, so the drawing's own symbol is made
  // current again before the lists are walked.
  gio_db_set_sym_mode(h, gio_sym_get_drawing_id(h));
  // Save references go before the records they name. Pin stubs have no place here because drop_new
  // deletes them with their texts.
  for (gio_record_type type : {GIO_SAVE, GIO_SYMBOL, GIO_TEXT, GIO_CIRCLE, GIO_ARC, GIO_DLINE, GIO_VLINE, GIO_HLINE})
    drop_new(h, s, type);
}

void read_line_with_texts(gio_drawing_handle h, gio_record_type type) {
  gio_record_id line = gio_read_line_record(h, GED_IO_CLIPBOARD, type);
  save(h, type, line);
  if (!ged_u_io_read_label(io_of(h), GED_IO_CLIPBOARD, GIO_L_LINETEXTS, false)) return;
  gio_record_id loose = gio_read_line_text_records(h, GED_IO_CLIPBOARD, type, line);
  // A result other than 0 is a free text met while the line's texts were read. It is saved like a
  // pasted text, and a pin stub that follows belongs to it.
  if (loose == 0) return;
  save(h, GIO_TEXT, loose);
  if (ged_u_io_get_label(GED_IO_CLIPBOARD) == GIO_L_PINSTUB) gio_read_pinstub_record(h, GED_IO_CLIPBOARD, loose);
}

void read_free_text(gio_drawing_handle h) {
  gio_record_id t = gio_read_text_record(h, GED_IO_CLIPBOARD, GIO_TEXT, gio_sym_get_drawing_id(h), GIO_SYMBOL, false, 0);
  save(h, GIO_TEXT, t);
  if (ged_u_io_get_label(GED_IO_CLIPBOARD) == GIO_L_PINSTUB) gio_read_pinstub_record(h, GED_IO_CLIPBOARD, t);
}

void write_string_line(gio_drawing_handle h, const char* text) {
  std::string line = text != nullptr ? text : "";
  // The newline separates the strings for gio_read_clp_text; a null text still yields an empty
  // line.
  line += '\n';
  ged_u_io_write_file(io_of(h), GED_IO_CLIPBOARD, line.data(), line.size());
}

// The strings a copied record contributes to the text block; how many.
int write_strings_of(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  int count = 0;
  if (gio_is_text_type(type)) {
    gio_write_clp_text_record(h, type, id);
    return 1;
  }
  // Diagonal lines, arcs and circles fall through to the 0 below, as they add no strings.
  if (type == GIO_HLINE || type == GIO_VLINE) {
    for (gio_record_id t = gio_rec_first_kid(h, type, id, GIO_LINETEXT); t != 0; t = gio_rec_next(h, GIO_LINETEXT, t), ++count)
      gio_write_clp_text_record(h, GIO_LINETEXT, t);
    return count;
  }
  if (type != GIO_SYMBOL) return 0;
  for (gio_record_id t = gio_rec_first_kid(h, GIO_SYMBOL, id, GIO_SYMTEXT); t != 0; t = gio_rec_next(h, GIO_SYMTEXT, t), ++count)
    gio_write_clp_text_record(h, GIO_SYMTEXT, t);
  // The symbol editor copies all texts of a symbol. Elsewhere a text whose attribute display is 0
  // is left out and not counted.
  bool all = gio_db_get_editor(h) == GIO_SYMBOL_EDITOR;
  for (gio_record_id t = gio_rec_first_kid(h, GIO_SYMBOL, id, GIO_TEXT); t != 0; t = gio_rec_next(h, GIO_TEXT, t)) {
    if (!all && gio_text_get_attr_display(h, GIO_TEXT, t) == 0) continue;
    gio_write_clp_text_record(h, GIO_TEXT, t);
    ++count;
  }
  return count;
}

}  // namespace

// --- Drawing blocks -----------------------------------------------------------------------

HGLOBAL gio_write_clp_gdf(gio_drawing_handle h, ged_size area) {
  open_block(h, GED_IO_WRITE, nullptr);
  put_int32(h, kBlockVersion);
  // Height goes before width, and gio_read_clp_gdf takes them in the same order.
  put_int32(h, area.height);
  put_int32(h, area.width);
  gio_write_clp_graph(h);
  gio_write_symbols(h, GED_IO_CLIPBOARD, true);
  gio_db_set_sym_mode(h, gio_sym_get_drawing_id(h));
  gio_write_u8(h, GED_IO_CLIPBOARD, GIO_L_END);
  return take_block(h);
}

void gio_write_clp_graph(gio_drawing_handle h) {
  for (gio_record_id r = gio_rec_first(h, GIO_SAVE); r != 0; r = gio_rec_next(h, GIO_SAVE, r)) {
    gio_record_type type = 0;
    gio_record_id id = 0;
    gio_ref_get_obj_rec(h, GIO_SAVE, r, &type, &id);
    // Symbols are left to gio_write_symbols, which runs after this; gio_write_record would reject
    // them.
    if (type != GIO_SYMBOL) gio_write_record(h, GED_IO_CLIPBOARD, type, id);
  }
}

void gio_write_record(gio_drawing_handle h, ged_io_channel channel, gio_record_type type, gio_record_id id) {
  switch (type) {
    case GIO_HLINE:
    case GIO_VLINE:
      gio_write_line_record(h, channel, type, id);
      gio_write_line_text_records(h, channel, type, id);
      break;
    case GIO_DLINE: gio_write_line_record(h, channel, type, id); break;
    case GIO_ARC: gio_write_arc_record(h, channel, id); break;
    case GIO_CIRCLE: gio_write_circle_record(h, channel, id); break;
    case GIO_TEXT: {
      gio_write_text_record(h, channel, GIO_TEXT, id);
      gio_record_id stub = gio_text_get_pinstub_rec_id(h, GIO_TEXT, id);
      // The stub must directly follow its text, because read_free_text looks for the stub's label
      // right after reading the text.
      if (stub != 0) gio_write_pinstub_record(h, channel, stub);
      break;
    }
    default: gio_must(h, false, GED_ST_INTERNAL_DB, "gio_write_record: not a loose record");
  }
}

void gio_read_clp_gdf(gio_drawing_handle h, HGLOBAL block, ged_size* area) {
  // Taken before the try block, so the handler has the state from before the first change.
  paste_snapshot before = take_snapshot(h);
  try {
    open_block(h, GED_IO_READ, block);
    std::int32_t version = get_int32(h);
    gio_haveto(h, version >= 2, GED_ST_FILE_CONTENT, GED_IO_CLIPBOARD);
    std::int32_t height = get_int32(h);
    std::int32_t width = get_int32(h);
    // Set before the records are read, so after a failure it may already hold the block's size.
    if (area != nullptr) *area = ged_size{width, height};
    gio_read_clp_graph(h);
    // The false makes the label optional: the loop runs once per symbol and ends at another label.
    // The end label below is asked for with true, as a block must have it.
    while (ged_u_io_read_label(io_of(h), GED_IO_CLIPBOARD, GIO_L_SYMBOL_GROUP, false))
      gio_read_symbol(h, GED_IO_CLIPBOARD);
    gio_db_set_sym_mode(h, gio_sym_get_drawing_id(h));
    ged_u_io_read_label(io_of(h), GED_IO_CLIPBOARD, GIO_L_END, true);
    ged_u_io_close_file(io_of(h), GED_IO_CLIPBOARD);
  } catch (const ged_failure&) {
    // Takes back the added records and closes the channel, then passes the same failure on to the
    // caller.
    undo_paste(h, before);
    throw;
  }
}

void gio_read_clp_graph(gio_drawing_handle h) {
  while (true) {
    switch (ged_u_io_get_label(GED_IO_CLIPBOARD)) {
      case GIO_L_HLINE: read_line_with_texts(h, GIO_HLINE); break;
      case GIO_L_VLINE: read_line_with_texts(h, GIO_VLINE); break;
      case GIO_L_DLINE: save(h, GIO_DLINE, gio_read_line_record(h, GED_IO_CLIPBOARD, GIO_DLINE)); break;
      case GIO_L_ARC: save(h, GIO_ARC, gio_read_arc_record(h, GED_IO_CLIPBOARD)); break;
      case GIO_L_CIRCLE: save(h, GIO_CIRCLE, gio_read_circle_record(h, GED_IO_CLIPBOARD)); break;
      case GIO_L_TEXT: read_free_text(h); break;
      // The first label that is not a loose record ends the graph and is left for the caller,
      // which expects symbols or the end label.
      default: return;
    }
  }
}

// --- Text blocks --------------------------------------------------------------------------

HGLOBAL gio_write_clp_text(gio_drawing_handle h) {
  open_block(h, GED_IO_WRITE, nullptr);
  int written = 0;
  for (gio_record_id r = gio_rec_first(h, GIO_SAVE); r != 0; r = gio_rec_next(h, GIO_SAVE, r)) {
    gio_record_type type = 0;
    gio_record_id id = 0;
    gio_ref_get_obj_rec(h, GIO_SAVE, r, &type, &id);
    written += write_strings_of(h, type, id);
  }
  // Nothing to copy gives no block at all. A copied text that is empty still counts as one string.
  if (written == 0) {
    ged_u_io_close_file(io_of(h), GED_IO_CLIPBOARD);
    return nullptr;
  }
  // The zero byte ends the text, as clipboard text requires and gio_read_clp_text expects.
  gio_write_u8(h, GED_IO_CLIPBOARD, 0);
  return take_block(h);
}

void gio_write_clp_text_record(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  write_string_line(h, gio_text_get_text(h, type, id));
}

void gio_read_clp_text(gio_drawing_handle h, HGLOBAL block, gio_point start, int font) {
  std::int32_t pitch = gio_text_get_string_size("", font, 0).height;
  open_block(h, GED_IO_READ, block);
  std::string line;
  gio_point at = start;
  bool more = true;
  while (more) {
    unsigned char byte = 0;
    more = ged_u_io_bytes_left(GED_IO_CLIPBOARD) > 0;
    if (more) ged_u_io_read_file(io_of(h), GED_IO_CLIPBOARD, &byte, 1);
    // At the end of the block byte is still 0, so a last line without a newline is completed here
    // too.
    bool ends_line = !more || byte == '\n' || byte == '\r' || byte == 0;
    if (byte == 0) more = false;
    if (!ends_line) {
      // Characters outside printable ASCII, tabs included, are dropped, and so is what exceeds
      // GIO_TEXT_MAX.
      if (byte >= 32 && byte <= 126 && line.size() < GIO_TEXT_MAX) line += static_cast<char>(byte);
      continue;
    }
    // For a carriage return and newline pair the second byte finds an empty line and adds nothing.
    // Blank lines likewise take no space: from y 100 with pitch 10, A, a blank line and B put A at
    // 100 and B at 90.
    if (line.empty()) continue;
    gio_record_id t = gio_text_create(h, GIO_TEXT, at, 1, font, 5, 1, 1, GIO_ATTR_FREE, 0, "", line.c_str());
    // Each line becomes a free text of its own and joins the saved list, as the objects of a
    // drawing block do.
    gio_ref_save_record(h, GIO_TEXT, t);
    at.y -= pitch;
    line.clear();
  }
  ged_u_io_close_file(io_of(h), GED_IO_CLIPBOARD);
}
