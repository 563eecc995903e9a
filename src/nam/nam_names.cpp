// Names, hierarchy paths and original names: finding a name from its text
// (with the leading-bar retry for top-level names), adding and deleting
// names, the symbol table of hierarchy paths, and the legal characters.

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "genlib/ge_string.h"
#include "msgw/msg.h"
#include "nam/nam_internal.h"
#include "nam/nam_messages.h"

namespace {

// Least growth of the path text in bytes, and below it of the offset list in entries. Many short
// additions then share one reallocation.
constexpr std::size_t kHpathsStep = 1025;
constexpr std::size_t kIndicesStep = 100;

inline unsigned char fold(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
}

// A top-level name ("|clk" or "clk") is also looked up in its other spelling.
bool has_other_spelling(std::string_view name) {
  // The search starts at index 1, so a leading bar does not count: "clk" and "|clk" pass, "a|b"
  // and "|a|b" do not. An empty name is turned away first, because other_spelling reads the front
  // character.
  return !name.empty() && name.find('|', 1) == std::string_view::npos;
}

// The other spelling of a top-level name: the bar taken away or put in front.
std::string_view other_spelling(std::string_view name, char* buffer) {
  // The result points either into the name itself or into the caller's buffer, so both must
  // outlive it. The buffer must hold at least NAM_MAX_NAME characters; a longer text is cut to
  // leave room for the bar.
  if (name.front() == '|') return name.substr(1);
  buffer[0] = '|';
  const std::size_t n = std::min(name.size(), NAM_MAX_NAME - 1);
  std::memcpy(buffer + 1, name.data(), n);
  return std::string_view(buffer, n + 1);
}

// Grows a vector's capacity in whole steps (and at least doubling) before
// it takes `more` elements.
template <class T>
void make_room(std::vector<T>& v, std::size_t more, std::size_t step) {
  // With a step of 1025, an empty vector that needs 10 elements reserves 1025. When that is full
  // it goes to 2050, and from there doubling wins over the step and gives 4100.
  const std::size_t need = v.size() + more;
  if (need <= v.capacity()) return;
  std::size_t grown = std::max(v.capacity() * 2, v.capacity() + step);
  while (grown < need) grown += step;
  v.reserve(grown);
}

// The offset of a path, added first when it is new; false when memory ran out.
bool find_or_add_hpath(nam_db* db, std::string_view path, std::int32_t* offset) {
  if (nam_get_sym_table_index(db->sym_table, path, offset)) return true;
  if (!nam_add_hpath_to_db(db, path)) return false;
  // The second search fetches the offset that the adding gave the path, and also makes it the
  // table's last_found, ready for the next name of the same block.
  nam_require(nam_get_sym_table_index(db->sym_table, path, offset), "hpath found after adding it");
  return true;
}

// Takes a half-added name out of the tree again.
void undo_add(nam_db* db, name_info* info) {
  // Works only on a record already linked and counted, since nam_remove_name finds it by its full
  // name and lowers both counters. A path added for the name stays in the symbol table, and its
  // insertion number is not used again.
  nam_remove_name(db, info);
  nam_clear_name_cache();
}

// Reports a name holding a character outside the legal set; the result for it.
int refuse_illegal_name(std::string_view name) {
  nam_register_string_table();
  // The view need not end in a zero byte, so the message gets a terminated copy.
  msg_msg(0, kNamIllegalName, std::string(name).c_str());
  return NAME_ILLEGAL_CHARACTERS;
}

}  // namespace

// --- The path index of the symbol table ------------------------------------------------------

// Eight characters at a time.  Setting bit 5 of every byte turns each
// capital letter into its small letter and leaves small letters as they
// are, so texts equal but for the case of their letters hash alike (a few
// other characters meet too, which only costs a comparison).
std::uint64_t nam_path_hash(std::string_view path) {
  constexpr std::uint64_t kFold = 0x2020202020202020ull;
  constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
  const char* text = path.data();
  const std::size_t size = path.size();
  // The length goes into the seed because the last word is padded: "ab" and "ab " give the same
  // folded word, the zero padding becoming 0x20 just like the blank, and only the length tells
  // them apart.
  std::uint64_t h = 0x6A09E667F3BCC908ull ^ size;
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text + i, 8);
    h = (h ^ (word | kFold)) * kMultiplier;
    h ^= h >> 29;
  }
  if (i < size) {
    std::uint64_t word = 0;
    // Copies just the bytes left over, so nothing past the end of the view is read.
    std::memcpy(&word, text + i, size - i);
    h = (h ^ (word | kFold)) * kMultiplier;
  }
  // Multiplying carries changes only towards the higher bits, while the index uses the low ones
  // for the slot and the comparison. The shifts bring the high bits back down.
  h ^= h >> 32;
  h *= kMultiplier;
  return h ^ (h >> 29);
}

void nam_path_index::reserve(std::size_t n) {
  // Keeps the table a power of two and at most half full. For n = 100 the capacity runs 16, 32,
  // 64, 128, 256 and stops there, as 256 / 2 holds 100; inserting those entries then causes no
  // further growth.
  std::size_t capacity = 16;
  while (capacity / 2 < n) capacity *= 2;
  if (capacity > slots_.size()) grow(capacity);
}

void nam_path_index::grow(std::size_t capacity) {
  // The new slots are allocated before anything changes, so running out of memory here leaves the
  // index as it was. The capacity must be a power of two, or the mask would not reach every slot.
  std::vector<slot> old(capacity);
  old.swap(slots_);
  mask_ = capacity - 1;
  for (const slot& s : old) {
    if (s.offset == kEmpty) continue;
    // The stored low half of the hash is enough to place an entry again, without reading its text.
    // The entries are known to differ, so only a free slot is looked for.
    std::size_t at = s.hash & mask_;
    while (slots_[at].offset != kEmpty) at = (at + 1) & mask_;
    slots_[at] = s;
  }
}

bool nam_path_index::insert(std::uint32_t offset) {
  // The text must already lie in the table at this offset, with its closing zero byte.
  const std::string_view text(table_->text_at(static_cast<std::int32_t>(offset)));
  return insert(offset, text, nam_path_hash(text));
}

bool nam_path_index::insert(std::uint32_t offset, std::string_view text, std::uint64_t hash) {
  // Growing before the table passes half full keeps free slots in it, and a free slot is what ends
  // each probe here and in find. With 16 slots and 8 entries, the ninth gives 18 > 16 and doubles
  // the table to 32.
  if ((size_ + 1) * 2 > slots_.size()) grow(std::max<std::size_t>(16, slots_.size() * 2));
  const auto low = static_cast<std::uint32_t>(hash);
  std::size_t at = hash & mask_;
  for (; slots_[at].offset != kEmpty; at = (at + 1) & mask_) {
    const slot& s = slots_[at];
    // The stored hash spares most text comparisons. The comparison ignores case, so a path
    // differing only in case counts as already present and is refused.
    if (s.hash == low && nam_stricmp(text, table_->text_at(static_cast<std::int32_t>(s.offset))) == 0)
      return false;
  }
  slots_[at] = slot{offset, low};
  ++size_;
  return true;
}

const std::uint32_t* nam_path_index::find(std::string_view path) const {
  // An index never filled, or cleared, has no slots at all, and the probe below would read
  // slots_[0] of an empty vector.
  if (size_ == 0) return end();
  const std::uint64_t hash = nam_path_hash(path);
  const auto low = static_cast<std::uint32_t>(hash);
  for (std::size_t at = hash & mask_; slots_[at].offset != kEmpty; at = (at + 1) & mask_) {
    const slot& s = slots_[at];
    // The pointer returned leads into the slot array and holds only until the index grows or is
    // cleared.
    if (s.hash == low && nam_stricmp(path, table_->text_at(static_cast<std::int32_t>(s.offset))) == 0)
      return &s.offset;
  }
  return end();
}

void nam_path_index::clear() {
  // Swapping with an empty vector gives the memory back, which clear() alone would not do. The
  // next insert starts again with 16 slots.
  std::vector<slot>().swap(slots_);
  mask_ = 0;
  size_ = 0;
}

// --- Finding ------------------------------------------------------------------------------

name_info* nam_find_name_info_struct_for_name(std::string_view full_name, nam_tree_node* root,
                                              const nam_sym_table& table) {
  // Looks for the exact spelling only; the retry with the other spelling is left to
  // nam_find_name_info.
  const nam_place place = nam_find_place(full_name, root, table);
  return place.found != nullptr ? place.found->info : nullptr;
}

name_info* nam_find_name_info(std::string_view full_name, nam_tree_node* root, const nam_sym_table& table) {
  // The spelling given wins; the other one is tried only after it fails, and only for a top-level
  // name.
  if (name_info* info = nam_find_name_info_struct_for_name(full_name, root, table)) return info;
  if (!has_other_spelling(full_name)) return nullptr;
  char buffer[NAM_MAX_NAME + 1];
  return nam_find_name_info_struct_for_name(other_spelling(full_name, buffer), root, table);
}

name_info* nam_lookup(const nam_db* db, const char* name) {
  return nam_find_name_info(nam_name_view(name), db->root[NAME_NAME_KEY], db->sym_table);
}

char* nam_get_full_original_name(const name_info* info, const nam_sym_table& table, char* buffer, std::size_t size) {
  // The bit decides whether there is an original name, not the stored text; without it the answer
  // is an empty string, which needs room for one byte.
  if (!(info->bit_field & NAMC_CONTAINS_ORIGINAL_NAME)) {
    nam_require(size > 0, "sizeof_original_name_buffer > 0");
    buffer[0] = '\0';
    return buffer;
  }
  return nam_get_full_text(info->original_sym_table_index, info->original_name.view(), table, buffer, size);
}

// --- Splitting and the symbol table --------------------------------------------------------

void nam_split_view(std::string_view full_name, int original_split, std::string_view* path, std::string_view* leaf) {
  // The separator stays with the path. As a port, "|top|u1.d" splits into "|top|u1." and "d"; with
  // original_split set, into "|top|" and "u1.d". "|clk" gives "|" and "clk", while plain "clk"
  // gets NAM_NULL_HPATH as its path.
  const std::size_t bar = full_name.rfind('|');
  std::size_t cut = bar == std::string_view::npos ? 0 : bar + 1;
  if (!original_split) {
    // A port: the first '.' of the last level outside square brackets.
    int depth = 0;
    // A dot inside brackets belongs to the name: "|top|bus[a.b].q" is cut before "q". A closing
    // bracket without an opening one is passed over, so the depth never drops below zero.
    for (std::size_t i = cut; i < full_name.size(); ++i) {
      const char c = full_name[i];
      if (c == '[') {
        ++depth;
      } else if (c == ']' && depth > 0) {
        --depth;
      } else if (c == '.' && depth == 0) {
        cut = i + 1;
        break;
      }
    }
  }
  *path = cut == 0 ? std::string_view(NAM_NULL_HPATH) : full_name.substr(0, cut);
  *leaf = full_name.substr(cut);
}

void nam_split_hpath(const char* full_name, char* path, unsigned path_size, char* leaf, unsigned leaf_size,
                     int original_split) {
  nam_require(full_name != nullptr && full_name[0] != '\0', "full_name != NULL && *full_name != '\\0'");
  std::string_view path_part, leaf_part;
  nam_split_view(nam_name_view(full_name), original_split, &path_part, &leaf_part);
  // The views are not terminated where the path ends, so each part is copied to a string of its
  // own before going into the caller's buffer.
  ge_strncpy(path, std::string(path_part).c_str(), path_size);
  ge_strncpy(leaf, std::string(leaf_part).c_str(), leaf_size);
}

int nam_get_sym_table_index(const nam_sym_table& table, std::string_view hpath, std::int32_t* offset) {
  // Names arrive block by block: most often the path is the one last found.
  // Texts of another length differ; texts of the same bytes are equal.
  if (table.last_found >= 0) {
    // Even a lookup through a const table updates last_found, so lookups are not pure reads. A
    // negative value means that no path is remembered.
    const char* last = table.text_at(table.last_found);
    const std::size_t size = std::strlen(last);
    if (size == hpath.size() &&
        (std::memcmp(last, hpath.data(), size) == 0 || nam_stricmp(hpath, std::string_view(last, size)) == 0)) {
      *offset = table.last_found;
      return 1;
    }
  }
  auto it = table.lookup.find(hpath);
  // The caller's offset is left untouched when the path is unknown.
  if (it == table.lookup.end()) return 0;
  *offset = table.last_found = static_cast<std::int32_t>(*it);
  return 1;
}

int nam_add_hpath_to_db(nam_db* db, std::string_view hpath) {
  // The path must also not be a view into hpaths itself, because growing that vector would move
  // the text away under it.
  nam_require(hpath.size() <= NAM_MAX_NAME && db->locked, "hpath_len - 1 <= GE_MAXIMUM_HPATH_LENGTH && db->locked");
  std::int32_t existing = 0;
  nam_require(!nam_get_sym_table_index(db->sym_table, hpath, &existing), "hpath not yet stored");
  nam_sym_table& table = db->sym_table;
  // A path is known by the position of its first byte: after "|top|" at offset 0, which takes six
  // bytes with its zero, the next path gets offset 6.
  const auto offset = static_cast<std::uint32_t>(table.hpaths.size());
  try {
    // With room made first, the three appends below cannot run out of memory halfway.
    make_room(table.hpaths, hpath.size() + 1, kHpathsStep);
    make_room(table.indices, 1, kIndicesStep);
    table.hpaths.insert(table.hpaths.end(), hpath.begin(), hpath.end());
    table.hpaths.push_back('\0');
    table.indices.push_back(offset);
    // Comes last because the index reads the text back from the table to hash it.
    table.lookup.insert(offset);
  } catch (const std::bad_alloc&) {
    // Shrinking needs no memory. The offset list is cut only if its last entry is this path's, as
    // the failure may have come before it was added.
    table.hpaths.resize(offset);
    if (!table.indices.empty() && table.indices.back() == offset) table.indices.pop_back();
    nam_out_of_memory();
    return 0;
  }
  db->modified = true;
  return 1;
}

int nam_has_legal_name_characters(std::string_view text) {
  // An empty text passes, so a caller that needs a name must test for that itself, as
  // nam_add_name_to_db does.
  for (char c : text)
    if (!nam_is_legal_name_character(c)) return 0;
  return 1;
}

// --- Original names ----------------------------------------------------------------------

int nam_set_original_name_for_name_info(nam_db* db, name_info* info, const char* original_name) {
  nam_require(db->locked, "db->locked");
  nam_require(info != nullptr, "name_info != NULL");
  const std::string_view original = nam_name_view(original_name);
  // The file keeps original names only of the legal characters, as it keeps
  // every name: one it could not read back is refused here.
  if (!nam_has_legal_name_characters(original)) return refuse_illegal_name(original);
  bool stored = false;
  if (!original.empty()) {
    std::string_view path, leaf;
    // Original names are cut after the last bar only; a port's dot stays in the leaf.
    nam_split_view(original, 1, &path, &leaf);
    std::int32_t offset = 0;
    try {
      if (find_or_add_hpath(db, path, &offset)) {
        // The assignment can run out of memory, so the bit that announces the original name is set
        // only after text and offset are in place.
        info->original_name.assign(leaf);
        info->original_sym_table_index = offset;
        info->bit_field |= NAMC_CONTAINS_ORIGINAL_NAME;
        stored = true;
      }
    } catch (const std::bad_alloc&) {
      nam_out_of_memory();
    }
  }
  if (stored) return NAME_OK;
  // Reached for an empty original name, which is how one is taken away, and when memory ran out.
  // In both cases an earlier original name is gone afterwards.
  info->bit_field &= ~NAMC_CONTAINS_ORIGINAL_NAME;
  info->original_sym_table_index = 0;
  info->original_name.clear();
  return original.empty() ? NAME_OK : NAME_OUT_OF_MEMORY;
}

int nam_set_original_name_for_node_name(nam_db_id id, const char* name, const char* original_name) {
  nam_db* db = nam_find_locked_db(id);
  nam_require(name != nullptr && name[0] != '\0', "node_name && *node_name");
  name_info* info = nam_lookup(db, name);
  if (info == nullptr) return NAME_NOT_FOUND;
  const int result = nam_set_original_name_for_name_info(db, info, original_name);
  // Running out of memory also changes the record, by clearing its original name, so the database
  // counts as modified for that result too.
  db->modified = true;
  return result;
}

int nam_get_original_name_for_node_name(nam_db_id id, const char* name, char* buffer, int size) {
  nam_db* db = nam_find_locked_db(id);
  nam_require(size > 0, "sizeof_original_name_buffer > 0");
  name_info* info = nam_lookup(db, name);
  if (info == nullptr) {
    buffer[0] = '\0';
    return NAME_NOT_FOUND;
  }
  nam_get_full_original_name(info, db->sym_table, buffer, static_cast<std::size_t>(size));
  return NAME_OK;
}

// --- Adding and deleting -------------------------------------------------------------------

int nam_add_name_to_db(nam_db_id id, const char* name, const char* original_name, std::int32_t mask,
                       std::int32_t database_id) {
  nam_db* db = nam_find_locked_db(id);
  const std::string_view text = nam_name_view(name);
  const std::string_view original = nam_name_view(original_name);
  // Both texts are checked before anything is allocated or linked, so a refused name leaves the
  // database unchanged.
  if (text.empty() || !nam_has_legal_name_characters(text)) return refuse_illegal_name(text);
  if (!nam_has_legal_name_characters(original)) return refuse_illegal_name(original);
  nam_tree_node** root = &db->root[NAME_NAME_KEY];
  // The parent and side found here are used for linking further down. Nothing in between may
  // change the tree, or they would no longer be the right place.
  const nam_place place = nam_find_place(text, *root, db->sym_table);
  if (place.found != nullptr) return NAME_ALREADY_EXISTS;
  if (has_other_spelling(text)) {
    char buffer[NAM_MAX_NAME + 1];
    // Keeps lookups unambiguous: "|clk" is refused while "clk" exists, and the other way round.
    if (nam_find_name_info_struct_for_name(other_spelling(text, buffer), *root, db->sym_table) != nullptr)
      return NAME_ALREADY_EXISTS;
  }
  std::string_view path, leaf;
  nam_split_view(text, 0, &path, &leaf);

  name_info* info = nam_new_name_info();
  nam_tree_node* node = info != nullptr ? nam_new_tree_node(info) : nullptr;
  std::int32_t offset = 0;
  bool ok = node != nullptr;
  if (ok) {
    try {
      info->name = leaf;
    } catch (const std::bad_alloc&) {
      ok = false;
    }
  }
  // Covers the record, the node and the name text. A path that cannot be added reports the
  // shortage itself, so the message comes only once.
  if (!ok) nam_out_of_memory();
  if (ok) ok = find_or_add_hpath(db, path, &offset);
  if (!ok) {
    // Either pointer may still be null here; the release functions accept that.
    nam_release_tree_node(&node);
    nam_release_name_info(&info);
    return NAME_OUT_OF_MEMORY;
  }
  info->sym_table_index = offset;
  info->path_size = static_cast<std::uint16_t>(path == NAM_NULL_HPATH ? 0 : path.size());
  info->row = NAMC_NULL_ROW;
  info->column = NAMC_NULL_COLUMN;
  info->insertion_order = ++db->next_insertion_order;
  info->database_id = database_id;
  // The NAMC_CONTAINS_ bits announce contents; a new name has none of them.
  info->bit_field = (static_cast<std::uint32_t>(mask) & ~NAM_NON_USER_ATTRIBUTES) |
                    (database_id != 0 ? NAMC_CONTAINS_DATABASE_ID : 0);
  // The counters go up before the original name is tried, because undo_add lowers them again.
  ++db->num_name_infos;
  ++db->num_tree_nodes[NAME_NAME_KEY];
  nam_link_and_rebalance(node, place.parent, place.go_left, root);
  nam_clear_name_cache();
  if (original_name != nullptr && original_name[0] != '\0' &&
      nam_set_original_name_for_name_info(db, info, original_name) != NAME_OK) {
    undo_add(db, info);
    // Illegal characters in the original name were ruled out at the start, so memory is the only
    // reason left for a failure.
    return NAME_OUT_OF_MEMORY;
  }
  db->modified = true;
  return NAME_OK;
}

void nam_remove_name(nam_db* db, const name_info* info) {
  // The full name is built as a string of its own, so the search in the tree does not depend on
  // the record being taken out.
  const std::string full = nam_full_name(info, db->sym_table);
  nam_remove_node_from_tree(full, &db->root[NAME_NAME_KEY], db->sym_table, NAME_NAME_KEY, db->fan_ins_computed);
  --db->num_name_infos;
  --db->num_tree_nodes[NAME_NAME_KEY];
}

int nam_delete_name_from_db(nam_db_id id, const char* name, int whole_class) {
  nam_db* db = nam_find_locked_db(id);
  name_info* info = nam_lookup(db, name);
  if (info == nullptr) return NAME_NOT_FOUND;
  nam_clear_name_cache();
  if (whole_class) {
    // Each removal must take the record out of the head's next_syn chain, or the loop would not
    // end. The head goes last because the loop reads the chain through it.
    name_info* head = nam_class_head(info);
    while (head->next_syn != nullptr) nam_remove_name(db, head->next_syn);
    nam_remove_name(db, head);
  } else {
    nam_remove_name(db, info);
  }
  db->names_deleted = true;
  return NAME_OK;
}

int nam_name_exists_in_db(nam_db_id id, const char* name) {
  const nam_db* db = nam_find_locked_db(id);
  // A top-level name is found under either spelling, so "clk" exists when "|clk" was added.
  return nam_lookup(db, name) != nullptr ? 1 : 0;
}

int nam_get_unique_id_for_name(nam_db_id id, const char* name, std::uint32_t* unique_id) {
  const nam_db* db = nam_find_db(id);
  const name_info* info = nam_lookup(db, name);
  // Unlike the other queries by name, this one treats an unknown name as an internal error; the
  // caller must know that it exists.
  nam_require(info != nullptr, "name_info != NULL");
  *unique_id = info->insertion_order;
  return NAME_OK;
}

std::int32_t nam_get_database_id_for_name(nam_db_id id, const char* name) {
  const name_info* info = nam_lookup(nam_find_db(id), name);
  // Returns 0 both for an unknown name and for one added without an id; the two cannot be told
  // apart from the result.
  return info != nullptr ? info->database_id : 0;
}
