// Application tags: numbered sections of bytes that tools keep in a channel
// file without the library knowing their content.  Tools number them 255 to
// 65534; words and double words are stored low byte first.

#include <cstring>
#include <new>
#include <utility>

#include "scaw/sca_io.h"

namespace {

// Accepts 255 to 65534: 254 and 65535 are refused, 255 passes. The refusal is reported under the
// public function's name. Callers check this before they enter the handle, so a bad number never
// reaches the model.
bool valid_number(std::uint16_t tag, const char* function) {
  if (tag >= 255 && tag != 65535) return true;
  sca_internal_error(SCA_I_BAD_TAG, static_cast<int>(tag), function);
  return false;
}

// Returns a pointer into the list itself, so it holds only until the next insertion or removal. At
// most one entry can match, because sca_insert_tag replaces a tag of equal number instead of
// adding a second.
scf_user_tag* find_tag(scf_file_model& m, std::uint16_t number) {
  for (scf_user_tag& t : m.tag_list)
    if (t.number == number) return &t;
  return nullptr;
}

// Records the tag no longer in force (or its absence) for undo.
sca_error_code record_tag(const sca_ctx& ctx, std::uint16_t number, std::optional<scf_user_tag> previous) {
  sca_undo_tag data;
  data.present = previous.has_value();
  // With no previous tag the record still needs the number, since sca_tag_undo finds the tag by
  // it. A first creation of tag 300 is thus kept as present = false with an empty tag 300.
  data.tag = previous ? std::move(*previous) : scf_user_tag{number, {}};
  return sca_save_undo(*ctx.model, SCA_UNDO_TAG, std::move(data));
}

sca_error_code append(sca_handle handle, std::uint16_t tag, const void* bytes, std::size_t length,
                      const char* function) try {
  sca_ctx ctx;
  if (!valid_number(tag, function)) return SCA_INTERNAL;
  if (sca_error_code rc = sca_enter_read(handle, function, ctx)) return rc;
  scf_user_tag* t = find_tag(*ctx.model, tag);
  // A tag that is not in the list is not created here: the call returns SCA_OK and appends
  // nothing.
  if (t == nullptr) return SCA_OK;
  const auto* p = static_cast<const std::uint8_t*>(bytes);
  t->data.insert(t->data.end(), p, p + length);
  return SCA_OK;
} catch (const std::bad_alloc&) {
  return SCA_OUT_OF_MEMORY;
}

// Copies length bytes from cursor and returns the cursor for the next call, or 0 when nothing was
// read. A caller starts at 0 and passes each result back in. With 6 bytes stored, cursor 4 and
// length 2 give 6, and the call after that gives 0. A read of length 0 at cursor 0 also returns 0.
std::size_t read(sca_handle handle, std::uint16_t tag, std::size_t cursor, void* bytes, std::size_t length,
                 const char* function) {
  sca_ctx ctx;
  if (!valid_number(tag, function)) return 0;
  if (sca_enter_read(handle, function, ctx) != SCA_OK) return 0;
  const scf_user_tag* t = find_tag(*ctx.model, tag);
  // The cursor is compared with the size first, so that the subtraction cannot wrap below zero. A
  // read that would run past the end is refused whole, not shortened.
  if (t == nullptr || cursor > t->data.size() || length > t->data.size() - cursor) return 0;
  std::memcpy(bytes, t->data.data() + cursor, length);
  return cursor + length;
}

}  // namespace

// Keeps the list ascending by number and free of duplicates, which the early stop in
// sca_remove_tag relies on. With tags 300 and 400, inserting 350 puts it between them and returns
// nothing, while inserting 400 replaces that entry and returns the old one. Callers adjust
// tag_count themselves from the result.
std::optional<scf_user_tag> sca_insert_tag(std::vector<scf_user_tag>& list, scf_user_tag tag) {
  auto it = list.begin();
  while (it != list.end() && it->number < tag.number) ++it;
  if (it != list.end() && it->number == tag.number) return std::exchange(*it, std::move(tag));
  list.insert(it, std::move(tag));
  return std::nullopt;
}

std::optional<scf_user_tag> sca_remove_tag(std::vector<scf_user_tag>& list, std::uint16_t number) {
  auto it = list.begin();
  while (it != list.end() && it->number < number) ++it;
  if (it == list.end() || it->number != number) return std::nullopt;
  // Taken out before the erase, which would destroy its bytes; the caller hands them on to an undo
  // record.
  scf_user_tag removed = std::move(*it);
  list.erase(it);
  return removed;
}

// Creating a tag that exists empties it: the old tag with its bytes goes into the undo record, and
// the count stays as it was.
sca_error_code sca_create_user_tag(sca_handle handle, std::uint16_t tag) try {
  sca_ctx ctx;
  if (!valid_number(tag, "sca_create_user_tag")) return SCA_INTERNAL;
  if (sca_error_code rc = sca_enter_edit(handle, "sca_create_user_tag", ctx)) return rc;
  scf_file_model& m = *ctx.model;
  std::optional<scf_user_tag> replaced = sca_insert_tag(m.tag_list, scf_user_tag{tag, {}});
  if (!replaced) ++m.info.tag_count;
  sca_mark_whole_change(ctx);
  return record_tag(ctx, tag, std::move(replaced));
} catch (const std::bad_alloc&) {
  return SCA_OUT_OF_MEMORY;
}

// Deleting an absent tag succeeds too. The count is then left alone, and the record says that
// there was nothing before, so undoing it changes nothing.
sca_error_code sca_delete_user_tag(sca_handle handle, std::uint16_t tag) try {
  sca_ctx ctx;
  if (!valid_number(tag, "sca_delete_user_tag")) return SCA_INTERNAL;
  if (sca_error_code rc = sca_enter_edit(handle, "sca_delete_user_tag", ctx)) return rc;
  scf_file_model& m = *ctx.model;
  std::optional<scf_user_tag> removed = sca_remove_tag(m.tag_list, tag);
  if (removed) --m.info.tag_count;
  sca_mark_whole_change(ctx);
  return record_tag(ctx, tag, std::move(removed));
} catch (const std::bad_alloc&) {
  return SCA_OUT_OF_MEMORY;
}

sca_error_code sca_append_user_tag_buffer(sca_handle handle, std::uint16_t tag, const void* bytes,
                                          std::size_t length) {
  return append(handle, tag, bytes, length, "sca_append_user_tag_buffer");
}

sca_error_code sca_append_user_tag_word(sca_handle handle, std::uint16_t tag, std::uint32_t value) {
  std::uint8_t bytes[2];
  // Only two bytes are stored although the value is 32 bits wide; 0x1234 becomes 0x34, 0x12.
  sca_put_le(bytes, value, 2);
  return append(handle, tag, bytes, 2, "sca_append_user_tag_word");
}

sca_error_code sca_append_user_tag_dword(sca_handle handle, std::uint16_t tag, std::uint32_t value) {
  std::uint8_t bytes[4];
  sca_put_le(bytes, value, 4);
  return append(handle, tag, bytes, 4, "sca_append_user_tag_dword");
}

std::size_t sca_read_user_tag_buffer(sca_handle handle, std::uint16_t tag, std::size_t cursor, void* bytes,
                                     std::size_t length) {
  return read(handle, tag, cursor, bytes, length, "sca_read_user_tag_buffer");
}

std::size_t sca_read_user_tag_word(sca_handle handle, std::uint16_t tag, std::size_t cursor,
                                   std::uint16_t* value) {
  std::uint8_t b[2];
  const std::size_t next = read(handle, tag, cursor, b, 2, "sca_read_user_tag_word");
  // A successful read of two bytes returns at least 2, so 0 can only mean failure, and *value then
  // keeps what the caller had in it.
  if (next != 0) *value = static_cast<std::uint16_t>(sca_get_le(b, 2));
  return next;
}

std::size_t sca_read_user_tag_dword(sca_handle handle, std::uint16_t tag, std::size_t cursor,
                                    std::uint32_t* value) {
  std::uint8_t b[4];
  const std::size_t next = read(handle, tag, cursor, b, 4, "sca_read_user_tag_dword");
  if (next != 0) *value = static_cast<std::uint32_t>(sca_get_le(b, 4));
  return next;
}
