// Opening, sharing, locking and closing names databases by id, and the
// explicit stack with which the subsystem walks a tree in order.
//
// Every open database is on one list; a client holds an id, which denotes
// the database whose id list contains it.  A new database (the compile's)
// and an old one (read from the .ndb) may be open for the same path.

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "msgw/msg.h"
#include "nam/nam_internal.h"
#include "nam/nam_messages.h"

// Next id to hand out. It starts at 0 and counts up, so ids stay clear of the negative
// NAM_INVALID_NAM_ID and NAM_NULL_DB_ID.
nam_db_id nam_global_id = 0;
nam_db* nam_db_list_head = nullptr;

namespace {

constexpr std::size_t kPathSize = 2050;

// The .ndb path of a project's top design file: its directory and base
// name with the extension "ndb", absolute and normalised.
std::string database_path(const char* path) {
  // A null path counts as empty. The extension is not asked for, so "top.x" and "top.y" in one
  // directory share "top.ndb".
  char drive[8] = "", directory[1026] = "", base[256] = "";
  ge_splitpath(path != nullptr ? path : "", drive, directory, base, nullptr);
  char result[kPathSize] = "";
  ge_makepath(result, drive, directory, base, "ndb");
  ge_ResolvePath(result);
  return result;
}

// Paths are compared exactly, letter case included, so the path passed in must already have gone
// through database_path.
nam_db* find_by_path(const std::string& path, bool old_or_merged) {
  for (nam_db* db = nam_db_list_head; db != nullptr; db = db->next)
    if (db->old_or_merged_db == old_or_merged && db->path == path) return db;
  return nullptr;
}

// Makes an empty database of the kind and links it; its id in *id.
int link_empty_database(const std::string& path, bool old_or_merged, nam_db_id* id) {
  nam_db* db = nullptr;
  const nam_db_id made = nam_make_empty_names_db(path.c_str(), &db);
  if (made == NAM_INVALID_NAM_ID) {
    nam_out_of_memory();
    *id = NAM_INVALID_NAM_ID;
    return NAME_OUT_OF_MEMORY;
  }
  // The kind is set before linking because find_by_path tells a new and an old database of one
  // path apart by this flag alone.
  db->old_or_merged_db = old_or_merged;
  nam_link_db(db);
  *id = made;
  return NAME_OK;
}

}  // namespace

// --- Finding and ids ------------------------------------------------------------------------

nam_db* nam_find_db(nam_db_id id) {
  for (nam_db* db = nam_db_list_head; db != nullptr; db = db->next)
    for (nam_db_id held : db->ids)
      if (held == id) return db;
  // An unknown id is an internal error rather than a null result, which is why callers use the
  // pointer unchecked.
  nam_internal_error("result != NULL");
}

// The lock is a plain flag without an owner: this proves that someone holds the lock, not that the
// caller does.
nam_db* nam_find_locked_db(nam_db_id id, const char* file, int line) {
  nam_db* db = nam_find_db(id);
  nam_require(db->locked, "db->locked", file, line);
  return db;
}

int nam_add_id(nam_db* db, nam_db_id id) {
  for (nam_db_id held : db->ids) nam_require(held != id, "id not yet in the list");
  try {
    // The newest id goes to the front, and the open functions hand out ids.front(). Adding 5 to
    // {3} gives {5, 3}; both ids still find the database.
    db->ids.insert(db->ids.begin(), id);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

// The database must not be on the list yet, since its next pointer is overwritten.
void nam_link_db(nam_db* db) {
  db->next = nam_db_list_head;
  nam_db_list_head = db;
}

// --- Making, opening and closing ------------------------------------------------------

nam_db_id nam_make_empty_names_db(const char* path, nam_db** db) {
  *db = nullptr;
  nam_db* record = new (std::nothrow) nam_db;
  if (record == nullptr) return NAM_INVALID_NAM_ID;
  try {
    record->path = path;
  } catch (const std::bad_alloc&) {
    delete record;
    return NAM_INVALID_NAM_ID;
  }
  if (!nam_add_id(record, nam_global_id)) {
    delete record;
    return NAM_INVALID_NAM_ID;
  }
  record->use_count = 1;
  *db = record;
  // The counter moves only on success, so a failed attempt uses up no id. The record is not linked
  // yet and belongs to the caller.
  return nam_global_id++;
}

int nam_create_new_names_db(const char* path, nam_db_id* id) {
  const std::string db_path = database_path(path);
  if (nam_db* open = find_by_path(db_path, false); open != nullptr) {
    *id = open->ids.front();
    // Unlike the old mode, this leaves use_count as it was, so the caller gets the id without a
    // use of its own.
    return NAME_DB_ALREADY_OPEN;
  }
  return link_empty_database(db_path, false, id);
}

int nam_open_existing_names_db(const char* path, nam_db_id* id) {
  *id = NAM_INVALID_NAM_ID;
  const std::string db_path = database_path(path);
  if (nam_db* open = find_by_path(db_path, true); open != nullptr) {
    // Each shared open adds a use that needs its own nam_close_names_db.
    ++open->use_count;
    *id = open->ids.front();
    return NAME_OK;
  }
  if (::access(db_path.c_str(), R_OK) == 0) {
    const int read = nam_read_ndb_file(db_path.c_str(), id);
    // Only a file error falls through to the empty database below; running out of memory goes back
    // to the caller.
    if (read == NAME_OK || read == NAME_OUT_OF_MEMORY) return read;
    nam_require(read == NAME_FILE_ERROR, "read_status == NAME_FILE_ERROR");
  } else if (errno == EACCES) {
    msg_msg(0, kNamSysAccessDenied, db_path.c_str());
  }
  // Missing or unreadable: the caller gets an empty database in its place.
  return link_empty_database(db_path, true, id);
}

int nam_open_names_db(const char* path, nam_db_id* id, int mode) {
  int result = NAME_OK;
  if (mode == NAM_NEW_DB)
    result = nam_create_new_names_db(path, id);
  else if (mode == NAM_OLD_DB)
    result = nam_open_existing_names_db(path, id);
  else
    nam_internal_error_at();
  nam_require(result == NAME_OK || result == NAME_OUT_OF_MEMORY || result == NAME_DB_ALREADY_OPEN,
              "result == NAME_OK || result == NAME_OUT_OF_MEMORY || result == NAME_DB_ALREADY_OPEN");
  return result;
}

void nam_close_names_db(nam_db_id id) {
  nam_db* db = nam_find_db(id);
  // With two uses the first close goes from 2 to 1 and returns; the second reaches 0 and frees.
  // Only that last close demands that the lock be released.
  if (db->use_count > 0) --db->use_count;
  if (db->use_count > 0) return;
  nam_require(!db->locked, "!db->locked");
  nam_unlink_and_free_db(&db);
}

void nam_unlink_and_free_db(nam_db** db) {
  // link points at the pointer that leads to the database, either the list head or a next field,
  // so removing the first entry needs no special case.
  nam_db** link = &nam_db_list_head;
  while (*link != nullptr && *link != *db) link = &(*link)->next;
  nam_require(*link != nullptr, "db in the open list");
  *link = (*db)->next;
  nam_free_db(db);
  nam_clear_name_cache();
}

void nam_free_open_databases() {
  while (nam_db_list_head != nullptr) {
    // A local copy is needed: unlinking advances nam_db_list_head, and passing its own address
    // would make nam_free_db receive the following database. Use counts and locks are not
    // consulted here.
    nam_db* db = nam_db_list_head;
    nam_unlink_and_free_db(&db);
  }
}

// --- Locking and state -----------------------------------------------------------------------

int nam_lock_names_db(nam_db_id id) {
  nam_db* db = nam_find_db(id);
  if (db->locked) return 0;
  db->locked = true;
  // Forgetting an earlier pending update ties the notice sent on unlock to changes made under this
  // lock.
  db->update_pending = false;
  return 1;
}

void nam_unlock_names_db(nam_db_id id) {
  nam_db* db = nam_find_db(id);
  // The lock is dropped before the message goes out, so a receiver that wants to lock the database
  // finds it free.
  db->locked = false;
  if (db->update_pending)
    ge_send_message(nam_mdi_frame_window, NAM_QLSM_NAMES_DB_UPDATE, static_cast<WPARAM>(id), 0);
}

int nam_is_db_locked(nam_db_id id) { return nam_find_db(id)->locked ? 1 : 0; }

int nam_needs_to_be_written_out(nam_db_id id) {
  const nam_db* db = nam_find_db(id);
  return db->modified || db->names_deleted ? 1 : 0;
}

int nam_is_db_empty(nam_db_id id) { return nam_find_db(id)->num_name_infos == 0 ? 1 : 0; }

int nam_is_same_db(nam_db_id first, nam_db_id second) { return nam_find_db(first) == nam_find_db(second) ? 1 : 0; }

void nam_clear_names_db(nam_db_id id) {
  nam_db* db = nam_find_locked_db(id);
  nam_free_sym_table_data(&db->sym_table);
  nam_free_all_trees(db, 1);
  // Insertion orders start again at 0, so unique ids obtained before the clearing no longer
  // identify names. Ids, path, use count and lock stay.
  db->next_insertion_order = 0;
  db->num_name_infos = 0;
  for (std::uint32_t& count : db->num_tree_nodes) count = 0;
  nam_clear_name_cache();
  db->modified = true;
}

// --- The stack and the in-order walk --------------------------------------------------------

int nam_stack_is_empty(const nam_stack* stack) { return stack->entries.empty() ? 1 : 0; }

int nam_push_on_stack(nam_tree_node* node, nam_stack* stack) {
  nam_require(node != nullptr && stack != nullptr, "node != NULL && stack != NULL");
  try {
    // Room grows by 100 entries when full. If memory runs out, the stack keeps its contents and
    // the caller gets 0.
    if (stack->entries.size() == stack->entries.capacity()) stack->entries.reserve(stack->entries.size() + 100);
    stack->entries.push_back(node);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

nam_tree_node* nam_pop_stack_top(nam_stack* stack) {
  if (stack->entries.empty()) return nullptr;
  nam_tree_node* node = stack->entries.back();
  stack->entries.pop_back();
  return node;
}

// Swapping with an empty vector releases the memory, which clear() would keep.
void nam_free_stack(nam_stack* stack) { std::vector<nam_tree_node*>().swap(stack->entries); }

// Start with *current at the root and an empty stack, and pass both back unchanged on each call.
// Null with *ok 1 is the end; null with *ok 0 means a push failed. For root B with children A and
// C, the first call pushes B and A and returns A, the second returns B and moves to C, the third
// returns C.
nam_tree_node* nam_get_next_inorder_node(nam_tree_node** current, nam_stack* stack, int* ok) {
  *ok = 1;
  while (*current != nullptr || !nam_stack_is_empty(stack)) {
    if (*current != nullptr) {
      if (!nam_push_on_stack(*current, stack)) {
        *ok = 0;
        return nullptr;
      }
      *current = (*current)->left;
    } else {
      // The stack cannot be empty here, as *current is null and the loop condition held. The right
      // child is read before returning, so the walk does not need the returned node again.
      nam_tree_node* found = nam_pop_stack_top(stack);
      *current = found->right;
      return found;
    }
  }
  return nullptr;
}
