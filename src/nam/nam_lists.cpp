// The four entry points that list names by pattern and masks, and the
// fitted or assigned location of a name.

#include <cstring>
#include <new>

#include "nam/nam_internal.h"
#include "nam/nam_messages.h"

namespace {

// Lists the names of a database that match a pattern and attribute masks, and reads or stores the
// row and column of a name. Each listing first clears NAMC_IN_LIST in all records, then either
// finds the subtree for a wildcard pattern or looks up one exact name, and hands the result to a
// filter that fills the caller's list or block. The list forms share build_list; the block form
// repeats its steps and adds recovery from exhausted memory. An exact name that is not found gives
// a listing nothing, but makes the location calls return NAME_NOT_FOUND.
bool is_wildcard(const char* pattern) { return std::strpbrk(pattern, "*?") != nullptr; }

// The shared body of the three list entry points.
int build_list(nam_db_id id, const char* pattern, int reserved, std::uint32_t must_have, std::uint32_t must_not_have,
               std::uint32_t any_of, int synonyms, bool every_name, nam_names_list** list) {
  nam_db* db = nam_find_locked_db(id);
  *list = nullptr;
  if (reserved != 0) nam_internal_error_at();
  nam_require(pattern != nullptr, "name_1 != NULL");
  // The mark lives in the records themselves, so bits left by an earlier listing must go first.
  // This walks the whole tree and also sets db->modified.
  nam_clear_mask_for_all_names(id, NAMC_IN_LIST);
  const nam_sym_table& table = db->sym_table;
  nam_tree_node* root = db->root[NAME_NAME_KEY];
  if (is_wildcard(pattern)) {
    nam_tree_node* subtree = nam_find_wc_subtree(pattern, root, table);
    if (every_name) return nam_process_subtree(pattern, must_have, must_not_have, any_of, subtree, table, list);
    return nam_process_subtree_for_syns(pattern, must_have, must_not_have, any_of, synonyms, subtree, table, list);
  }
  name_info* info = nam_lookup(db, pattern);
  // An unknown exact name is not a failure: the caller gets 1 and a null list.
  if (info == nullptr) return 1;
  if (every_name) return nam_process_one_name_info(pattern, must_have, must_not_have, any_of, info, table, list);
  return nam_process_one_name_info_for_syns(pattern, must_have, must_not_have, any_of, synonyms, info, table, list);
}

// A block put back to the sizes it had: shrinking allocates nothing.
void truncate_block(nam_names_block* block, std::size_t text, std::size_t entries, std::size_t synonyms) {
  block->text.resize(text);
  block->entries.resize(entries);
  block->synonyms.resize(synonyms);
}

}  // namespace

// The one mask serves as must_have or as any_of. With mask 0x6, a nonzero mask_required asks for
// both bits, while zero passes 0x6 as any_of and leaves must_have at 0.
int nam_get_names_list(nam_db_id id, const char* pattern, int reserved, std::uint32_t mask, int mask_required,
                       int synonyms, nam_names_list** list) {
  return build_list(id, pattern, reserved, mask_required ? mask : 0, 0, mask_required ? 0 : mask, synonyms, false,
                    list);
}

int nam_get_list_for_search_dlg_box(nam_db_id id, const char* pattern, int reserved, int synonyms,
                                    std::uint32_t must_have, std::uint32_t must_not_have, std::uint32_t any_of,
                                    nam_names_list** list) {
  return build_list(id, pattern, reserved, must_have, must_not_have, any_of, synonyms, false, list);
}

// What the block already holds stays in place. Returns 0 only when memory runs out, and then the
// block has its former sizes again.
int nam_get_block_for_search_dlg_box(nam_db_id id, const char* pattern, int reserved, int synonyms,
                                     std::uint32_t must_have, std::uint32_t must_not_have, std::uint32_t any_of,
                                     nam_names_block* block) {
  nam_db* db = nam_find_locked_db(id);
  if (reserved != 0) nam_internal_error_at();
  nam_require(pattern != nullptr, "name_1 != NULL");
  nam_clear_mask_for_all_names(id, NAMC_IN_LIST);
  const nam_sym_table& table = db->sym_table;
  // Taken before the try, so that the handler knows where the earlier contents end.
  const std::size_t text = block->text.size(), entries = block->entries.size(), syns = block->synonyms.size();
  try {
    if (is_wildcard(pattern)) {
      // Room for every record, which a pattern may list, and their names at
      // 24 characters on average: a long listing then grows neither by
      // copying, and pages not written are not taken.
      block->entries.reserve(entries + db->num_name_infos);
      // The count is widened before the multiplication, so the product is formed in size_t: 1000
      // records ask for 24000 more characters.
      block->text.reserve(text + std::size_t{db->num_name_infos} * 24);
      nam_tree_node* subtree = nam_find_wc_subtree(pattern, db->root[NAME_NAME_KEY], table);
      nam_process_subtree_for_block(pattern, must_have, must_not_have, any_of, synonyms, subtree, table, block);
    } else if (name_info* info = nam_lookup(db, pattern); info != nullptr) {
      nam_process_one_name_info_for_block(pattern, must_have, must_not_have, any_of, synonyms, info, table, block);
    }
  } catch (const std::bad_alloc&) {
    truncate_block(block, text, entries, syns);
    nam_out_of_memory();
    return 0;
  }
  return 1;
}

int nam_get_list_with_masks(nam_db_id id, const char* pattern, int reserved, std::uint32_t must_have,
                            std::uint32_t must_not_have, std::uint32_t any_of, nam_names_list** list) {
  return build_list(id, pattern, reserved, must_have, must_not_have, any_of, 0, true, list);
}

int nam_get_location_for_name(nam_db_id id, const char* name, std::int32_t* row, std::int32_t* column) {
  nam_db* db = nam_find_locked_db(id);
  const name_info* info = nam_lookup(db, name);
  if (info == nullptr) {
    *row = NAMC_NULL_ROW;
    *column = NAMC_NULL_COLUMN;
    return NAME_NOT_FOUND;
  }
  // The location belongs to the node, so a synonym answers with the one kept in the head of its
  // class.
  const name_info* head = info->syn_parent != nullptr ? info->syn_parent : info;
  *row = head->row;
  *column = head->column;
  return NAME_OK;
}

int nam_set_location_for_name(nam_db_id id, const char* name, std::int32_t row, std::int32_t column) {
  // Both coordinates are null or neither is; the code below relies on this when it tests the row
  // alone.
  nam_require((row == NAMC_NULL_ROW && column == NAMC_NULL_COLUMN) || (row != NAMC_NULL_ROW && column != NAMC_NULL_COLUMN),
              "(row == NAMC_NULL_ROW && column == NAMC_NULL_COLUMN) || (row != NAMC_NULL_ROW && column != "
              "NAMC_NULL_COLUMN)");
  nam_db* db = nam_find_locked_db(id);
  name_info* info = nam_lookup(db, name);
  if (info == nullptr) return NAME_NOT_FOUND;
  // The null pair withdraws a location without any conflict check. It is therefore the way to move
  // a name: after (3, 4), asking for (3, 5) is a conflict, but null followed by (3, 5) succeeds.
  if (row == NAMC_NULL_ROW) {
    info->bit_field &= ~NAMC_CONTAINS_LOCATION;
  } else if (info->bit_field & NAMC_CONTAINS_LOCATION) {
    // A design can ask for two places for one node: that is its error, not the program's.
    if (info->row != row || info->column != column) {
      // The first location stays in force. Repeating the same pair does not get here and returns
      // NAME_OK.
      nam_design_error(kNamLocationTaken, nam_full_name(info, db->sym_table).c_str(), info->row, info->column, row,
                       column);
      return NAME_CONFLICT;
    }
  } else {
    info->bit_field |= NAMC_CONTAINS_LOCATION;
  }
  info->row = row;
  info->column = column;
  return NAME_OK;
}
