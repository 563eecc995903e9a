// Internals of the channel-file library: the in-memory model, the two global
// tables, the page chains of waveforms, undo records and the helpers every
// unit of the library shares.  Other modules include sca.h only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "scaw/sca.h"

// ---------------------------------------------------------------------------
// Internal-error messages (kind I, module 28)
// ---------------------------------------------------------------------------

inline constexpr msg_id SCA_I_NOT_FOUND = 0x491C0002;        // unit, function
inline constexpr msg_id SCA_I_BAD_HANDLE = 0x491C0003;       // function
inline constexpr msg_id SCA_I_TIME_OVERFLOW = 0x491C0004;    // unit, function, 3, time text
inline constexpr msg_id SCA_I_TIME_BELOW_ZERO = 0x491C0005;  // unit, function, 3, time text
inline constexpr msg_id SCA_I_TABLE_FULL = 0x491C0006;       // function
inline constexpr msg_id SCA_I_NO_LOCK = 0x491C0007;          // function
inline constexpr msg_id SCA_I_BAD_TAG = 0x491C0009;          // tag number, function
inline constexpr msg_id SCA_I_BAD_RADIX = 0x491C000A;        // radix code, function
inline constexpr msg_id SCA_I_BAD_LEVEL = 0x491C000B;        // level, function
inline constexpr msg_id SCA_I_EMPTY_TEXT = 0x491C000C;       // function

// Registers the module's string table (idempotent).
void sca_register_string_table();
// Reports a sum of times beyond 48 bits (message 4) and returns SCA_INTERNAL.
sca_error_code sca_time_overflow(const char* unit, const char* function, sca_time value);

// ---------------------------------------------------------------------------
// Waveform pages
// ---------------------------------------------------------------------------

inline constexpr int SCA_PAGE_SLOTS = 128;
inline constexpr int SCA_PAGE_TRANSITIONS = 126;  // slots 1..count; 0 and count+1 are sentinels

inline constexpr int SCA_PAGE_MARK_EVERY = 18;
inline constexpr int SCA_PAGE_MARKS = SCA_PAGE_TRANSITIONS / SCA_PAGE_MARK_EVERY;

// A look-up reads the first 64 bytes of a page, then the slot it finds.
struct alignas(64) scf_trans_page {
  std::uint16_t count = 0;
  // Look-up marks, made by the first look-up in the page (a page in a chain
  // changes only by an insert done in place, which drops them): marks[k],
  // the start of slot 1 + 18 k from the page's start, for the marks_made
  // slots the page holds.
  std::uint16_t marks_made = 0;
  sca_time marks[SCA_PAGE_MARKS];
  scf_trans_page* prev = nullptr;
  scf_trans_page* next = nullptr;
  sca_time duration = 0;  // sum of the page's transitions
  scf_transition entries[SCA_PAGE_SLOTS];
};

// A new empty page (no neighbours, count 0, sentinel at slot 0); throws
// bad_alloc.  large_run: the page is one of a run of at least
// sca_large_run_transitions, which is laid on huge pages.
scf_trans_page* sca_alloc_new_trans_page(bool large_run = false);
// Transitions that fill a 2 MiB huge page's worth of full pages.
inline constexpr std::size_t sca_large_run_transitions =
    ((std::size_t{2} << 20) / sizeof(scf_trans_page)) * SCA_PAGE_TRANSITIONS;
// Gives back a page sca_alloc_new_trans_page made (null does nothing).
void sca_free_trans_page(scf_trans_page* page);
// Sets the two sentinels (level -1) around the page's count transitions.
void sca_close_trans_page(scf_trans_page* page);
// Frees pages from first along next up to, not including, stop (null: to the end).
void sca_free_trans_segment(scf_trans_page* first, const scf_trans_page* stop);
// Whether freed pages go back to the shared pool to be taken again (false in
// a build under AddressSanitizer, where every page is an allocation of its own).
bool sca_trans_pages_pooled();

// Owns a run of pages taken out of a chain: first, then along next until the
// page the run stood before (after; null at the end of the chain).
class sca_page_run {
 public:
  sca_page_run() = default;
  sca_page_run(scf_trans_page* first, scf_trans_page* after) : first_(first), after_(after) {}
  sca_page_run(sca_page_run&& o) noexcept : first_(o.first_), after_(o.after_) { o.first_ = nullptr; }
  sca_page_run& operator=(sca_page_run&& o) noexcept;
  ~sca_page_run() { sca_free_trans_segment(first_, after_); }
  scf_trans_page* first() const { return first_; }
  scf_trans_page* after() const { return after_; }
  scf_trans_page* release() {
    scf_trans_page* p = first_;
    first_ = nullptr;
    return p;
  }

 private:
  scf_trans_page* first_ = nullptr;
  scf_trans_page* after_ = nullptr;
};

// Start times of a channel's pages, rebuilt on demand after an edit.
struct sca_page_index {
  std::vector<sca_time> starts;
  std::vector<scf_trans_page*> pages;
  bool valid = false;
  std::size_t last = 0;  // the entry the last look-up found: the next one searches on from it
  std::vector<std::uint8_t> counts;  // each page's transitions, read without touching the page
  sca_time last_time = 0;            // the last look-up's time: a walk's next one is likely as far on
};

// ---------------------------------------------------------------------------
// Records of the model
// ---------------------------------------------------------------------------

struct scf_node {
  std::string name;
  std::uint16_t id = 0;
  std::int32_t iob_type = 0;
  std::int32_t attributes = 0;
  std::array<std::string, 3> secondary_inputs;  // empty: none
  std::uint16_t group_count = 0;                // groups listing the channel
  std::uint32_t transition_count = 0;
  sca_time duration = 0;                  // sum of all its transitions
  scf_trans_page* first_page = nullptr;   // owned chain; null without transitions
  sca_time cursor_time = 0;               // start of cursor_page
  scf_trans_page* cursor_page = nullptr;  // where the last edit of the channel began
  sca_page_index index;

  scf_node() = default;
  scf_node(const scf_node&) = delete;
  scf_node& operator=(const scf_node&) = delete;
  ~scf_node() { sca_free_trans_segment(first_page, nullptr); }
};

struct scf_group {
  std::uint16_t id = 0;
  std::uint16_t alias_link = 0;  // slot of the linked state-name table, 0 when none
  std::string name;
  std::vector<std::uint16_t> members;  // channel ids in member order
  std::int32_t display = SCA_BINARY;
  std::int32_t iob_type = 0;
};

struct scf_value_alias {
  std::vector<std::int16_t> levels;  // one per member; a stored X matches any level
  std::string name;
};

struct scf_group_alias_record {
  std::uint16_t id = 0;
  std::uint16_t group_link = 0;  // the linked group, 0 when none
  std::string group_name;
  std::vector<std::string> member_names;
  std::vector<std::int32_t> member_iob;
  std::vector<scf_value_alias> aliases;  // ascending level vectors
};

struct scf_marker {
  sca_time time = 0;
  std::int32_t kind = 0;
  sca_time second = 0;
};

struct scf_text_string {
  sca_time time = 0;
  std::string text;
};
using scf_text_line = std::vector<scf_text_string>;  // ascending times; empty: no line

struct scf_user_tag {
  std::uint16_t number = 0;
  std::vector<std::uint8_t> data;
};

// ---------------------------------------------------------------------------
// Undo records: one recorded edit each.  The record holds whatever of the
// edit is not in the model at present; positions are list indexes, valid
// because a walk applies the records in the reverse of their order.
// ---------------------------------------------------------------------------

enum sca_undo_kind : int {
  SCA_UNDO_MARKER_CREATED = 1,
  SCA_UNDO_MARKER_DELETED = 2,
  SCA_UNDO_NODE_CREATED = 3,
  SCA_UNDO_NODE_DELETED = 4,
  SCA_UNDO_NODE_CHANGED = 5,
  SCA_UNDO_NODE_ALIAS_CREATED = 6,
  SCA_UNDO_NODE_ALIAS_DELETED = 7,
  SCA_UNDO_NODE_ALIAS_RENAMED = 8,
  SCA_UNDO_GROUP_CREATED = 9,
  SCA_UNDO_GROUP_DELETED = 10,
  SCA_UNDO_GROUP_CHANGED = 11,
  SCA_UNDO_GROUP_ALIAS_CREATED = 12,
  SCA_UNDO_GROUP_ALIAS_DELETED = 13,
  SCA_UNDO_GROUP_ALIAS_RENAMED = 14,
  SCA_UNDO_TRANS_INSERTED = 15,
  SCA_UNDO_TRANS_DELETED = 16,
  SCA_UNDO_TAG = 17,
  SCA_UNDO_TEXT_LINE_CREATED = 18,
  SCA_UNDO_TEXT_STRING_DELETED = 19,
  SCA_UNDO_TEXT_LINE_DELETED = 20,
  SCA_UNDO_TEXT_STRING_ADDED = 21,
  SCA_UNDO_TEXT_STRING_CHANGED = 22,
  SCA_UNDO_END_TIME = 23,
};

struct sca_undo_marker {
  std::size_t index = 0;
  std::optional<scf_marker> marker;
};
struct sca_undo_node {
  std::uint16_t id = 0;
  std::unique_ptr<scf_node> node;
};
struct sca_undo_node_alias {
  std::int32_t value = 0;
  std::optional<std::string> name;
};
struct sca_undo_group {
  std::uint16_t id = 0;
  std::unique_ptr<scf_group> group;
};
struct sca_undo_group_alias {
  std::uint16_t group = 0;
  std::size_t index = 0;
  std::optional<scf_value_alias> entry;
};
struct sca_undo_trans {
  std::uint16_t id = 0;
  scf_trans_page* before = nullptr;  // the page before the run, null at the start
  sca_page_run run;                  // the run taken out (it may be empty)
};
struct sca_undo_tag {
  bool present = false;  // whether a tag of the number was in force
  scf_user_tag tag;
};
struct sca_undo_text_line {
  std::uint16_t line = 0;
  scf_text_line strings;
};
struct sca_undo_text_string {
  std::uint16_t line = 0;
  std::size_t index = 0;
  std::optional<scf_text_string> string;
};

struct scf_undo_record {
  int toggle = 0;  // 0 while the edit is in force, 1 after it was undone
  int kind = 0;
  std::variant<std::monostate, sca_undo_marker, sca_undo_node, sca_undo_node_alias, sca_undo_group,
               sca_undo_group_alias, sca_undo_trans, sca_undo_tag, sca_undo_text_line, sca_undo_text_string,
               sca_time>
      data;
};

// ---------------------------------------------------------------------------
// The model and the two global tables
// ---------------------------------------------------------------------------

inline constexpr int SCA_FILE_ROWS = 64;
inline constexpr int SCA_WINDOW_ROWS = 2048;
inline constexpr int SCA_NODE_STEP = 192;
inline constexpr int SCA_GROUP_STEP = 64;
inline constexpr int SCA_GROUP_ALIAS_STEP = 64;
inline constexpr int SCA_NODE_ALIAS_STEP = 256;
inline constexpr int SCA_TEXT_STEP = 192;

struct scf_file_model {
  std::string path;
  bool loaded = false;        // holds the file's content (or edits of it)
  bool modified = false;      // changes not yet written
  bool undo_enabled = false;  // the current session records undo
  bool private_copy = false;
  std::uint16_t use_count = 0;
  std::uint16_t reader_count = 0;
  sca_handle edit_handle = 0;
  sca_handle last_edit_handle = 0;  // the only handle that may undo or redo
  scf_info info{};
  std::vector<std::unique_ptr<scf_node>> node_table;                       // slots 1..capacity
  std::vector<std::unique_ptr<scf_group>> group_table;                     // slots 1..capacity
  std::vector<std::unique_ptr<scf_group_alias_record>> group_alias_table;  // slots 1..capacity
  std::vector<std::optional<std::string>> node_alias_table;                // values 0..capacity-1
  std::vector<scf_marker> marker_list;                                     // ascending times
  std::vector<scf_user_tag> tag_list;                                      // ascending numbers
  std::vector<scf_text_line> text_table;                                   // slots 1..capacity-1
  std::vector<scf_undo_record> undo_list;  // the latest session's edits, oldest first
  bool check_outputs = false;
  bool whole_change = false;  // the session changed more than an interval
  sca_time changed_from = 0;
  sca_time changed_to = 0;
  bool old_version = false;  // read from a format version below 4
  bool quiet = false;
  std::uint32_t mapping_serial = 0;  // raised when channel or group ids may have changed
  bool edited = false;               // an editor changed it since the last save
};

struct sca_window_entry {
  HWND window = nullptr;
  std::uint16_t file_row = 0;
  bool reading = false;
  bool undo_wanted = false;
  std::uint32_t read_depth = 0;
  std::uint32_t mapping_seen = 0;
  bool editor = false;
  // While the window gathers this file's notices (sca_hold_notices), the
  // sessions that end are folded here rather than posted: the whole-change
  // flag and the interval, empty while held_from lies after held_to.
  bool holding = false;
  bool held_whole = false;
  sca_time held_from = 1;
  sca_time held_to = 0;
};

extern std::array<std::unique_ptr<scf_file_model>, SCA_FILE_ROWS + 1> sca_file_table;
extern std::array<std::unique_ptr<sca_window_entry>, SCA_WINDOW_ROWS + 1> sca_window_table;
// No handle lies above this row (it never goes down): the scans of the
// handles of a model, one per edit session, stop there.
extern int sca_window_rows_high;

// The lowest empty slot of a table from 1, growing it by step when every slot is taken.
template <typename T>
std::uint16_t sca_lowest_free_slot(std::vector<std::unique_ptr<T>>& table, std::size_t step) {
  for (std::size_t id = 1; id < table.size(); ++id)
    if (table[id] == nullptr) return static_cast<std::uint16_t>(id);
  const std::size_t id = table.size();
  table.resize(id + step);
  return static_cast<std::uint16_t>(id);
}

// Table capacities as the model's vectors hold them.
inline std::size_t sca_node_capacity(const scf_file_model& m) { return m.node_table.size() - 1; }
inline std::size_t sca_group_capacity(const scf_file_model& m) { return m.group_table.size() - 1; }
inline std::size_t sca_group_alias_capacity(const scf_file_model& m) {
  return m.group_alias_table.size() - 1;
}

// Gives the model fresh empty tables of the initial capacities and a zero
// info record; drops every item and the undo list (sca_file.cpp).
void sca_init_scf_basics(scf_file_model& model);

// ---------------------------------------------------------------------------
// A call's view of its handle
// ---------------------------------------------------------------------------

struct sca_ctx {
  sca_handle handle = 0;
  sca_window_entry* entry = nullptr;
  scf_file_model* model = nullptr;
  std::uint16_t row = 0;
};

// Validates the handle (message 3 naming the function); false on failure.
bool sca_validate(sca_handle handle, const char* function, sca_ctx& ctx);
// Validates and requires the read lock (message 7): 0 or 5.
sca_error_code sca_enter_read(sca_handle handle, const char* function, sca_ctx& ctx);
// Validates and requires the edit lock (message 7): 0 or 5.
sca_error_code sca_enter_edit(sca_handle handle, const char* function, sca_ctx& ctx);

// Bookkeeping of a successful edit: modified and loaded, edited for an editor.
void sca_mark_changed(const sca_ctx& ctx);
// The same for an edit that changes more than an interval.
void sca_mark_whole_change(const sca_ctx& ctx);
// Widens the session's changed interval to cover [from, to] unless the whole changed.
void sca_widen_interval(scf_file_model& model, sca_time from, sca_time to);
// Pushes an undo record when the session records undo: 0, or 1 when it cannot be kept.
sca_error_code sca_save_undo(scf_file_model& model, int kind, decltype(scf_undo_record::data) data);

// Handles and their rows.
sca_window_entry* sca_entry_of(sca_handle handle);  // null for no handle
scf_file_model* sca_model_of(sca_handle handle);    // null for no handle or model
// Frees a model's content and the model itself, leaving its row empty.
void sca_free_scf_row(std::uint16_t row);
// The first row holding a shared (not private) model of the path, or 0.
std::uint16_t sca_scf_found_in_file_table(const char* path);
// Creates an empty model in the lowest free row: 0, or 5 when the table is full.
sca_error_code sca_add_scf_to_file_table(const char* path, std::uint16_t* row);

// ---------------------------------------------------------------------------
// Shared operations of the units
// ---------------------------------------------------------------------------

// Channels (sca_node.cpp).
scf_node* sca_node_at(const scf_file_model& model, std::uint16_t id);  // null when none
// Unlinks every group of the channel from its state-name table and links it again.
sca_error_code sca_check_node_groups(scf_file_model& model, std::uint16_t id);
// Grows the channel table until it holds id.
void sca_grow_node_table(scf_file_model& model, std::size_t id);

// Waveforms (sca_wave.cpp).
// Removes [from, to) of a channel, recording undo when the session does.
sca_error_code sca_delete_trans_root(const sca_ctx& ctx, scf_node& node, sca_time from, sca_time to);
// Inserts the list repeat times at `at`, recording undo when the session does.
sca_error_code sca_insert_trans_root(const sca_ctx& ctx, scf_node& node, const scf_transition* list,
                                     std::size_t count, sca_time at, std::size_t repeat);
// The end of a channel's waveform (the file's start without transitions).
sca_time sca_node_end(const scf_file_model& model, const scf_node& node);
// The level in force at time, or X when the channel has no transition there.
std::int16_t sca_level_at(const scf_file_model& model, scf_node& node, sca_time time);
// Appends a filled page (count and duration set) behind *last, the chain's
// last page (null for an empty chain), and makes it the last.
void sca_append_trans_page(scf_node& node, scf_trans_page*& last, scf_trans_page* page);
// Exchanges the run an undo record holds with the run between its neighbours.
sca_error_code sca_trans_undo(scf_file_model& model, sca_undo_trans& data);
// Whether a new transition record is covered by the head record (merge rule).
bool sca_skip_trans_undo(int new_kind, const sca_undo_trans& new_data, int head_kind,
                         const sca_undo_trans& head_data);

// Groups and state names (sca_group.cpp, sca_state.cpp).
scf_group* sca_group_at(const scf_file_model& model, std::uint16_t id);  // null when none
// The I/O type the member channels share: 0, 12 (a member names no channel
// or there is none) or 48 (they differ).
sca_error_code sca_members_iob(const scf_file_model& model, const std::vector<std::uint16_t>& members,
                               std::int32_t* iob);
// Links the group to the first unlinked state-name table whose members
// match its members by name (case ignored) and I/O type: 0, or 5 when a
// member names no channel (reported).
sca_error_code sca_check_alias_link(scf_file_model& model, scf_group& group);
// The state-name table the group names, or null.
scf_group_alias_record* sca_linked_table(const scf_file_model& model, const scf_group& group);
// Clears the linked table's side of the link (the group keeps its value).
void sca_release_table_link(const scf_file_model& model, const scf_group& group);
// Clears both sides of the group's link.
void sca_unlink_group_alias(scf_file_model& model, scf_group& group);
// Raises (+1) or lowers (-1) the group count of each member: 0, or 12 when a member is missing.
sca_error_code sca_update_group_members(scf_file_model& model, const scf_group& group, int step);
// Makes a state-name table for the group from its members, in the first
// free slot (growing the table when grow is set) and links both ways.
sca_error_code sca_create_group_alias_record(scf_file_model& model, scf_group& group, bool grow);
// Releases the group's table when it holds no state names.
void sca_release_empty_group_alias(scf_file_model& model, scf_group& group);
// Orders level vectors position by position (0 < 1 < X < Z): <0, 0, >0.
int sca_compare_levels(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b);
// Inserts a state name in vector order: 0, or 23 when the vector is listed.
sca_error_code sca_add_alias_to_alias_list(scf_value_alias alias, std::vector<scf_value_alias>& list);
// Names compared as the library compares them: case ignored.
bool sca_same_name(const std::string& a, const std::string& b);
// The text of a caller's fixed buffer: up to its NUL, at most size characters.
std::string sca_bounded_text(const char* buffer, std::size_t size);

// Tags (sca_tag.cpp): inserts in number order, replacing a tag of the number;
// returns the tag replaced.
std::optional<scf_user_tag> sca_insert_tag(std::vector<scf_user_tag>& list, scf_user_tag tag);
std::optional<scf_user_tag> sca_remove_tag(std::vector<scf_user_tag>& list, std::uint16_t number);

// Notices (sca_lock.cpp): posts one change notice to a window.
void sca_post_change_notice(HWND window, bool whole_change, sca_time from, sca_time to,
                            const std::string& path);
// Posts what a holding handle held (as the notice of the file at `path`)
// and ends its holding: for a handle whose file is about to change its
// path or model, so that nothing held is lost or told under another path.
void sca_flush_held_notices(sca_window_entry& e, const std::string& path);

// Undo (sca_undo.cpp).
void sca_free_undo_list(scf_file_model& model);
