// The assignment store: groups per section, records with their file kinds,
// a hash of node names, and the add, delete, search and copy operations.
//
// A delete never unlinks a record: it only clears file-kind bits, so a
// caller may delete the record its search returned and go on from it.  The
// records with no kind left are freed by an explicit sweep, made where no
// walk is under way.  Lists are kept oldest first and walked from the back, so
// every walk sees the newest record first.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "acf/acf.h"
#include "genlib/ge_name.h"
#include "nam/nam.h"

namespace {

// The hooks in force until a project installs its own. There is no database, so searches find
// nothing and adds return 0; the text hooks empty their buffer so that a caller reads a terminated
// string.
constexpr acf_project_hooks kNoProject = {
    [](hrw_hnode_id) -> acf_database* { return nullptr; },
    []() -> hrw_hnode_id { return nullptr; },
    [](hrw_hnode_id, const char*, char* buffer, int size) -> hrw_hnode_id {
      if (buffer != nullptr && size > 0) buffer[0] = '\0';
      return nullptr;
    },
    [](hrw_hnode_id) { return 0; },
    [](hrw_hnode_id, char* buffer, int size) {
      if (buffer != nullptr && size > 0) buffer[0] = '\0';
    },
};

acf_project_hooks project_hooks = kNoProject;

// Gives an empty field as null, the form in which the descriptors carry a text that is absent.
const char* text_or_null(const std::string& s) { return s.empty() ? nullptr : s.c_str(); }

bool empty_text(const char* s) { return s == nullptr || *s == '\0'; }

// Replaces the descriptor's node name by its full form while it lives.
class CompletedName {
 public:
  // The descriptor must outlive this object, because the destructor writes the caller's pointer
  // back into it. If the name is empty or its variable does not expand names, the descriptor stays
  // as it was.
  CompletedName(hrw_hnode_id node, acf_assignment_info* info) : info_(info), saved_(info->node_name) {
    if (empty_text(saved_) || !acf_sem_expand_node_name(static_cast<int>(info->variable))) return;
    full_.assign(ACF_TEXT_SIZE + 1, '\0');
    acf_project().full_node_name(node, saved_, full_.data(), static_cast<int>(full_.size()));
    // The buffer was filled with zero bytes up to its full size; the string is cut to the text the
    // hook wrote before its pointer is handed out.
    full_.resize(std::strlen(full_.c_str()));
    info_->node_name = full_.c_str();
  }
  ~CompletedName() { info_->node_name = saved_; }
  // A copy would restore the name a second time, and the descriptor would go on pointing into the
  // text of the first object.
  CompletedName(const CompletedName&) = delete;
  CompletedName& operator=(const CompletedName&) = delete;

 private:
  acf_assignment_info* info_;
  const char* saved_;
  std::string full_;
};

// The numbers are compared before the texts: a walk of a group passes
// over many records of other variables, and comparing a text ignoring case
// costs far more than comparing a number.
bool record_matches(const acf_record& r, const acf_assignment_info& d) {
  // One shared kind bit is enough. A deleted record has no bits left, so it fails here and stays
  // invisible until the sweep.
  if ((r.file_types & d.file_types) == 0) return false;
  if (r.group->section_type != d.section_type) return false;
  // Variable 0 matches every variable. In the same way, an empty text, assignment type 0 and a
  // source of 0 or 1 leave their field out of the comparison.
  if (d.variable != 0 && r.variable != d.variable) return false;
  if (!acf_strings_match(text_or_null(r.group->section_id), d.section_id)) return false;
  if (!acf_strings_match(text_or_null(r.node_name), d.node_name)) return false;
  if (d.variable != 0 && r.variable == ACF_FREE_VARIABLE &&
      !acf_strings_match(text_or_null(r.variable_name), d.variable_name))
    return false;
  if (d.assignment_type != 0 && acf_sem_get_assignment_type(r.variable) != d.assignment_type) return false;
  if (!acf_strings_match(r.value ? r.value->c_str() : nullptr, d.value)) return false;
  return d.source <= 1 || r.source == d.source;
}

// Changes of a record's kinds go through here, because this is where the changed flag is raised.
// The exclusive or picks out the bits that flip: going from 3 to 2 flips bit 1 alone. The flag is
// raised when the .acf bit is among them.
void set_kinds(acf_database* db, acf_record* r, int kinds) {
  if ((r->file_types ^ kinds) & ACF_FILE_ACF) db->acf_changed = true;
  r->file_types = kinds;
}

// The next matching record in a hash bucket, walking from index `from` down.
acf_record* search_bucket(acf_database* db, const acf_assignment_info& d, const acf_record* cursor) {
  // A bucket mixes records of all sections and of other names with the same hash, so
  // record_matches must still test everything. The cursor must come from a search for the same
  // node name, or its position belongs to another bucket.
  const auto& bucket = db->hash_table[static_cast<std::size_t>(ge_get_hash_index(d.node_name, ACF_HASH_SIZE))];
  // A record swept more than once ago may keep a position past the end.
  std::size_t i = cursor != nullptr ? std::min(cursor->hash_pos, bucket.size()) : bucket.size();
  while (i-- > 0)
    if (record_matches(*bucket[i], d)) return bucket[i];
  return nullptr;
}

// The next matching record walking the groups of the section type.
acf_record* search_groups(acf_database* db, const acf_assignment_info& d, const acf_record* cursor) {
  if (d.section_type < 1 || d.section_type >= ACF_SECTION_COUNT) return nullptr;
  const auto& groups = db->groups[static_cast<std::size_t>(d.section_type)];
  // Resumes in the cursor's group, just below its position. Groups are visited in the order of
  // their creation, and the records inside each from newest to oldest.
  std::size_t g = cursor != nullptr ? cursor->group->type_pos : 0;
  std::size_t start = cursor != nullptr ? cursor->group_pos : SIZE_MAX;
  for (; g < groups.size(); ++g, start = SIZE_MAX) {
    const acf_group& group = *groups[g];
    if (!acf_strings_match(text_or_null(group.section_id), d.section_id)) continue;
    // SIZE_MAX stands for a group entered afresh, which starts at its end. A cursor at position 0
    // is different: nothing older is left there, and the walk moves to the next group.
    std::size_t i = start == SIZE_MAX ? group.records.size() : std::min(start, group.records.size());
    while (i-- > 0)
      if (record_matches(*group.records[i], d)) return group.records[i].get();
  }
  return nullptr;
}

// A search names its section type exactly: one outside 1..21 (0 included)
// finds nothing, whatever else it asks.
acf_record* search(acf_database* db, const acf_assignment_info& d, const acf_record* cursor) {
  if (db == nullptr || d.section_type < 1 || d.section_type >= ACF_SECTION_COUNT) return nullptr;
  // With a node name, one hash bucket is enough. Without one the groups must be walked, since
  // records that have no node name are in no bucket.
  if (!empty_text(d.node_name)) return search_bucket(db, d, cursor);
  return search_groups(db, d, cursor);
}

// An empty identifier matches the first group of the section. That is sound because
// check_identifier has run before: a section either requires an identifier or refuses it, so
// groups with and without one do not mix.
acf_group* find_or_add_group(acf_database* db, int section_type, const char* section_id) {
  auto& groups = db->groups[static_cast<std::size_t>(section_type)];
  for (auto& group : groups)
    if (acf_strings_match(text_or_null(group->section_id), section_id)) return group.get();
  auto group = std::make_unique<acf_group>();
  group->section_type = section_type;
  group->section_id = section_id != nullptr ? section_id : "";
  // The position is stored for the cursors. Groups are appended and not removed, so it stays valid
  // while the database lives.
  group->type_pos = groups.size();
  groups.push_back(std::move(group));
  return groups.back().get();
}

// The group owns the record; the hash bucket holds a plain pointer to it. Both positions are taken
// before the append, so they equal the index at which the record lands. No check for duplicates is
// made here: scan_existing must have run first.
acf_record* create_record(acf_database* db, const acf_assignment_info& d) {
  acf_group* group = find_or_add_group(db, static_cast<int>(d.section_type), d.section_id);
  auto r = std::make_unique<acf_record>();
  r->group = group;
  r->node_name = d.node_name != nullptr ? d.node_name : "";
  r->variable = static_cast<int>(d.variable);
  r->variable_name = d.variable_name != nullptr ? d.variable_name : "";
  if (d.value != nullptr) r->value = d.value;
  r->source = static_cast<int>(d.source);
  r->group_pos = group->records.size();
  acf_record* raw = r.get();
  group->records.push_back(std::move(r));
  if (!raw->node_name.empty()) {
    auto& bucket = db->hash_table[static_cast<std::size_t>(ge_get_hash_index(raw->node_name.c_str(), ACF_HASH_SIZE))];
    raw->hash_pos = bucket.size();
    bucket.push_back(raw);
  }
  // Setting the kinds through set_kinds makes a new .acf record raise the changed flag.
  set_kinds(db, raw, static_cast<int>(d.file_types));
  return raw;
}

// Step 3 of an add: compares the assignment with the records that hold it.
int scan_existing(acf_database* db, const acf_assignment_info& d, bool multi, bool single, acf_record** found) {
  acf_assignment_info key = d;
  // Widens the search to a record with any of the low eight kind bits, so that an equal assignment
  // under another kind can be shared. The value, source and type filters are lifted for the same
  // reason.
  key.file_types = 255;
  key.value = nullptr;
  key.source = 0;
  key.assignment_type = 0;
  int status = ACF_OK;
  for (acf_record* r = search(db, key, nullptr); r != nullptr && status == ACF_OK; r = search(db, key, r)) {
    const bool same_value = acf_strings_match(r->value ? r->value->c_str() : nullptr, d.value);
    acf_record* hit = nullptr;
    if ((r->file_types & d.file_types) != 0 && single) {
      if (same_value) hit = r;
      // A single-valued variable gives up its old setting under these kinds even when the value is
      // the same; add_checked puts the bits back on the record that was found. Clearing bits does
      // not move records, so the walk can go on.
      set_kinds(db, r, r->file_types & ~static_cast<int>(d.file_types));
    } else if ((r->file_types & d.file_types) != 0) {
      if (same_value) {
        status = ACF_SAME_EXISTS;
      } else if (!multi) {
        status = ACF_OTHER_VALUE_EXISTS;
      }
    } else if (same_value) {
      hit = r;
    }
    if (hit != nullptr) {
      // Two records with one assignment cannot both be found: the store
      // never holds duplicates, so keep the first.
      if (*found == nullptr) *found = hit;
    }
  }
  return status;
}

// Returns 1 when the assignment is stored, or when an empty value removed a setting. A refusal
// gives 0 and leaves its reason in d->status.
int add_checked(hrw_hnode_id node, acf_database* db, acf_assignment_info* d) {
  bool multi = false;
  bool single = false;
  d->status = acf_sem_check_assignment(d, &multi, &single);
  // With keep_existing, a stored value under the same kinds leads to a refusal instead of being
  // replaced.
  if (d->keep_existing) single = false;
  if (d->variable == ACF_FREE_VARIABLE) multi = single = false;
  acf_record* found = nullptr;
  bool had_setting = false;
  if (d->status == ACF_OK) {
    if (single) {
      acf_assignment_info probe = *d;
      probe.value = nullptr;
      probe.record = nullptr;
      // This must be asked before scan_existing, which clears the bits that the search looks for.
      // The answer becomes the result when an empty value removes the setting.
      had_setting = search(db, probe, nullptr) != nullptr;
    }
    d->status = scan_existing(db, *d, multi, single, &found);
  }
  (void)node;
  if (d->status != ACF_OK) return 0;
  // An empty value for a single-valued variable is a removal: the scan has already cleared the old
  // setting, and no record is written.
  if (!single || !empty_text(d->value)) {
    if (found == nullptr) {
      create_record(db, *d)->line = acf_reading_line;
    } else {
      if (d->file_types == ACF_FILE_ACF) found->source = static_cast<int>(d->source);
      if (acf_reading_line != 0) found->line = acf_reading_line;
      set_kinds(db, found, found->file_types | static_cast<int>(d->file_types));
    }
    return 1;
  }
  return had_setting ? 1 : 0;
}

}  // namespace

// Returns the hooks that were in force, so that a caller can put them back.
acf_project_hooks acf_set_project_hooks(const acf_project_hooks& hooks) {
  return std::exchange(project_hooks, hooks);
}

const acf_project_hooks& acf_project() { return project_hooks; }

// The comparison is one-sided: an empty pattern matches everything, while an empty stored text
// matches just an empty pattern. Swapping the arguments changes the result.
bool acf_strings_match(const char* stored, const char* pattern) {
  if (empty_text(pattern)) return true;
  return !empty_text(stored) && strcasecmp(stored, pattern) == 0;
}

acf_database* acf_alloc_database() { return new acf_database; }

void acf_free_database(acf_database* db) { delete db; }

// On the compiler root the .acf kind is replaced by the compiler kind, unless that is already
// present. Applying it twice changes nothing more, so callers may pass kinds already normalized.
// The null test matters because the default hook returns a null root.
int acf_normalize_acf_file_type(hrw_hnode_id node, int file_types) {
  if (node != nullptr && node == acf_project().compiler_root() && (file_types & ACF_FILE_COMPILER) == 0 &&
      (file_types & ACF_FILE_ACF) != 0)
    return (file_types & ~ACF_FILE_ACF) | ACF_FILE_COMPILER;
  return file_types;
}

// Tells whether the two masks share a kind, not whether they are equal: 3 and 2 give 1, while 1
// and 2 give 0.
int acf_file_types_equal(int a, int b) { return (a & b) != 0 ? 1 : 0; }

// Two nodes without a database do not count as sharing one.
int acf_same_databases(hrw_hnode_id a, hrw_hnode_id b) {
  return acf_project().database_of(a) != nullptr && acf_project().database_of(a) == acf_project().database_of(b) ? 1 : 0;
}

int acf_set_corrupt_flag(hrw_hnode_id node, int flag) {
  acf_database* db = acf_project().database_of(node);
  if (db == nullptr) return 0;
  db->corrupt_flag = flag != 0;
  return 1;
}

int acf_get_corrupt_flag(hrw_hnode_id node) {
  const acf_database* db = acf_project().database_of(node);
  return db != nullptr && db->corrupt_flag ? 1 : 0;
}

int acf_get_changed_flag(hrw_hnode_id node) {
  const acf_database* db = acf_project().database_of(node);
  return db != nullptr && db->acf_changed ? 1 : 0;
}

// info->record is both cursor and result: null starts the search, and the record found is where
// the next call resumes. At the end it becomes null, so one more call would start over. The
// normalized kinds stay in the descriptor; the completed node name is taken back on return.
const void* acf_get_next_assignment(hrw_hnode_id node, acf_assignment_info* info) {
  if (info == nullptr) return nullptr;
  info->file_types = acf_normalize_acf_file_type(node, static_cast<int>(info->file_types));
  CompletedName name(node, info);
  acf_record* r = search(acf_project().database_of(node), *info, static_cast<const acf_record*>(info->record));
  info->record = r;
  return r;
}

// Yields one record per group, the newest with a requested kind, and then skips to the next group.
// That lists the identifiers of a section without repeats from one group. A group whose records
// are all deleted is passed over.
const void* acf_get_next_group_record(hrw_hnode_id node, acf_assignment_info* info) {
  acf_database* db = acf_project().database_of(node);
  if (info == nullptr) return nullptr;
  info->file_types = acf_normalize_acf_file_type(node, static_cast<int>(info->file_types));
  const auto* cursor = static_cast<const acf_record*>(info->record);
  info->record = nullptr;
  if (db == nullptr || info->section_type < 1 || info->section_type >= ACF_SECTION_COUNT) return nullptr;
  const auto& groups = db->groups[static_cast<std::size_t>(info->section_type)];
  for (std::size_t g = cursor != nullptr ? cursor->group->type_pos + 1 : 0; g < groups.size(); ++g) {
    const acf_group& group = *groups[g];
    if (!acf_strings_match(text_or_null(group.section_id), info->section_id)) continue;
    for (std::size_t i = group.records.size(); i-- > 0;) {
      if ((group.records[i]->file_types & info->file_types) != 0) {
        info->record = group.records[i].get();
        return info->record;
      }
    }
  }
  return nullptr;
}

// The line stamped on records as they are added; 0 means that no line is being read.
int acf_reading_line = 0;

int acf_get_record_line(const void* record) {
  return record != nullptr ? static_cast<const acf_record*>(record)->line : 0;
}

// The texts in the descriptor point into the record and are valid as long as it is unchanged.
// Empty fields come back as null. Fields not set here, such as the status and the quiet flag, keep
// what the caller had in them.
int acf_get_record_info(const void* record, acf_assignment_info* info) {
  if (record == nullptr || info == nullptr) return 0;
  const auto& r = *static_cast<const acf_record*>(record);
  info->record = record;
  info->file_types = r.file_types;
  info->section_type = r.group->section_type;
  info->section_id = text_or_null(r.group->section_id);
  info->node_name = text_or_null(r.node_name);
  info->variable = r.variable;
  info->variable_name = text_or_null(r.variable_name);
  info->value = r.value ? r.value->c_str() : nullptr;
  info->source = r.source;
  return 1;
}

int acf_add_assignment(hrw_hnode_id node, acf_assignment_info* info) {
  acf_database* db = acf_project().database_of(node);
  if (db == nullptr || info == nullptr) return 0;
  // The name is completed before the check and the store, so records are hashed under the same
  // form that acf_get_next_assignment looks up. A refusal report also sees the full name.
  CompletedName name(node, info);
  info->file_types = acf_normalize_acf_file_type(node, static_cast<int>(info->file_types));
  const int result = add_checked(node, db, info);
  if (info->status != ACF_OK && !info->quiet) acf_sem_report_refusal(info, "acf_add_assignment");
  return result;
}

// The record must belong to this node's database, since that is where the changed flag is raised.
// Kinds that are not named stay, and the record remains visible under them.
int acf_delete_record(hrw_hnode_id node, const void* record, int file_types) {
  acf_database* db = acf_project().database_of(node);
  if (db == nullptr || record == nullptr) return 0;
  auto* r = static_cast<acf_record*>(const_cast<void*>(record));
  set_kinds(db, r, r->file_types & ~acf_normalize_acf_file_type(node, file_types));
  return 1;
}

int acf_sweep_removed_records(hrw_hnode_id node) {
  acf_database* db = acf_project().database_of(node);
  if (db == nullptr) return 0;
  int swept = 0;
  // A record taken out keeps as its position the number of records kept
  // before it: a walk from it goes on with the older records, as before.
  for (auto& bucket : db->hash_table) {
    std::size_t kept = 0;
    for (acf_record* r : bucket) {
      r->hash_pos = kept;
      // The kept index never passes the one being read, so compacting in place overwrites no
      // unread entry. With A, B, C and B deleted, the positions become 0, 1, 1; a walk resumed
      // from B starts below 1 and reaches A.
      if (r->file_types != 0) bucket[kept++] = r;
    }
    bucket.resize(kept);
  }
  for (auto& groups : db->groups)
    for (auto& group : groups) {
      auto& records = group->records;
      std::size_t kept = 0;
      for (auto& r : records) {
        r->group_pos = kept;
        if (r->file_types != 0) {
          // While nothing has been removed yet, this moves an entry onto itself, which a
          // unique_ptr survives with its object intact.
          records[kept++] = std::move(r);
        } else {
          // The record moves to the database's swept list instead of being destroyed here, so a
          // cursor held by a caller can still be read for its group and positions.
          db->swept.push_back(std::move(r));
          ++swept;
        }
      }
      records.resize(kept);
    }
  return swept;
}

// Removes the given kinds from every match. It works on a copy of the descriptor, so the caller's
// cursor is untouched and just the normalized kinds are written back. Finding nothing still counts
// as success.
int acf_delete_assignment(hrw_hnode_id node, acf_assignment_info* info) {
  if (info == nullptr) return 0;
  acf_assignment_info key = *info;
  key.record = nullptr;
  int result = 1;
  for (const void* r = acf_get_next_assignment(node, &key); r != nullptr; r = acf_get_next_assignment(node, &key))
    if (!acf_delete_record(node, r, static_cast<int>(key.file_types))) result = 0;
  info->file_types = key.file_types;
  return result;
}

// Between nodes that share a database, the records just gain the target kinds, without a new
// check. Otherwise each match is added to the target through the full check; one refusal makes the
// result 0, but the remaining matches are still tried.
int acf_copy_assignment(hrw_hnode_id from, acf_assignment_info* info, hrw_hnode_id to, int to_types) {
  if (info == nullptr) return 0;
  to_types = acf_normalize_acf_file_type(to, to_types);
  acf_assignment_info key = *info;
  key.record = nullptr;
  acf_database* target = acf_project().database_of(to);
  const bool same = acf_same_databases(from, to) != 0;
  int result = 1;
  for (const void* r = acf_get_next_assignment(from, &key); r != nullptr; r = acf_get_next_assignment(from, &key)) {
    auto* rec = static_cast<acf_record*>(const_cast<void*>(r));
    if (same) {
      set_kinds(target, rec, rec->file_types | to_types);
      continue;
    }
    acf_assignment_info copy{};
    acf_get_record_info(rec, &copy);
    // The record belongs to the source database and must not travel as a cursor into the target.
    copy.record = nullptr;
    copy.file_types = to_types;
    if (!acf_add_assignment(to, &copy)) result = 0;
  }
  return result;
}

// Drops the kinds from records whose node name is no longer in the name database; records without
// a node name are kept. Each section needs its own walk, because a search covers exactly one
// section type. A source of 0 or 1 takes in records of every source.
int acf_clear_obsolete_assignments(hrw_hnode_id node, int file_types, int source, int names_db) {
  for (int section = 1; section < ACF_SECTION_COUNT; ++section) {
    acf_assignment_info key{};
    key.file_types = file_types;
    key.section_type = section;
    key.source = source;
    for (const void* r = acf_get_next_assignment(node, &key); r != nullptr; r = acf_get_next_assignment(node, &key)) {
      const std::string& name = static_cast<const acf_record*>(r)->node_name;
      if (!name.empty() && !nam_name_exists_in_db(names_db, name.c_str()))
        acf_delete_record(node, r, static_cast<int>(key.file_types));
    }
  }
  return 1;
}
