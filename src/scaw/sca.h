// The channel-file library (module 28, prefix sca_): simulator channel files
// (.scf) and waveform design files (.wdf) held in memory for every tool.
//
// One file open in several tools is one shared model; each tool holds its
// own handle on it, bound to its window.  Every call takes a handle and
// returns an sca_error_code (SCA_OK is 0) unless said otherwise.  Look-ups
// need the handle's read lock, changes its edit lock:
//
//   sca_begin_read(h); sca_begin_edit(h); ...edits...; sca_end_edit(h); sca_end_read(h);
//
// Locks never wait: a busy file is SCA_LOCKED.  When an edit session ends,
// every other window holding the file is posted SCA_QLSM_FILE_CHANGED with
// wParam SCA_FILE_CHANGED_WPARAM and an scf_change_notice that the receiver
// frees with ge_free_alloc_ptr.  Misuse (a bad handle, a missing lock) is
// reported as an internal error of module 28 and gives SCA_INTERNAL.
//
// Times are 48-bit unsigned counts of 0.1 ns steps (the general library's
// bm_time48) carried in an sca_time.  A waveform is a list of transitions,
// each a duration and a level; a transition starts where the one before it
// ends, the first at the file's start time.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "msgw/msg_id.h"
#include "mw/mw_types.h"

struct mapp_attrib_rec;
struct scf_trans_page;

// ---------------------------------------------------------------------------
// Shared types and constants
// ---------------------------------------------------------------------------

using sca_handle = std::uint16_t;  // 1..2048; SCA_NULL_ID is no handle
using sca_time = std::uint64_t;    // 0.1 ns steps, at most SCA_TIME_MAX

inline constexpr sca_handle SCA_NULL_ID = 0;
inline constexpr sca_time SCA_TIME_MAX = 0xFFFFFFFFFFFFull;
inline constexpr int SCA_MAX_NAME_LENGTH = 1024;
inline constexpr int SCA_PATH_SIZE = 1028;  // a path of at most 1027 characters and its NUL

// Result codes.
enum sca_error_code : std::int32_t {
  SCA_OK = 0,
  SCA_OUT_OF_MEMORY = 1,
  SCA_LOCKED = 2,         // another handle holds a lock that excludes the request
  SCA_SOURCE_EDITED = 3,  // copy: the source is being edited
  SCA_READ_ONLY = 4,      // a private copy cannot be edited
  SCA_INTERNAL = 5,       // bad handle, missing lock, inconsistency (reported)
  SCA_NOTHING_TO_UNDO = 6,
  SCA_NOTHING_TO_REDO = 7,
  SCA_MARKER_EXISTS = 8,
  SCA_NO_MARKER = 9,
  SCA_NODE_EXISTS = 10,
  SCA_NO_NODE = 12,
  SCA_NODE_IN_GROUP = 13,
  SCA_GROUP_EXISTS = 14,
  SCA_NO_GROUP = 18,
  SCA_ARRAY_TOO_SMALL = 19,
  SCA_GROUP_ALIAS_EXISTS = 20,
  SCA_NO_GROUP_ALIAS = 22,
  SCA_BAD_LEVEL_COUNT = 23,  // also: a level vector already named
  SCA_NO_GROUP_VALUE = 24,
  SCA_BAD_TIME = 25,      // outside the file
  SCA_BAD_INTERVAL = 26,  // also: the file's start is not before its end
  SCA_WRITE_FAILED = 27,
  SCA_NOT_SCF = 28,
  SCA_BAD_VERSION = 29,
  SCA_SEEK_FAILED = 30,
  SCA_DAMAGED = 31,
  SCA_END_OF_DATA = 32,
  SCA_TOO_MANY_SECONDARY = 37,
  SCA_NODE_ALIAS_EXISTS = 38,
  SCA_NO_NODE_ALIAS = 40,
  SCA_BAD_ALIAS_VALUE = 41,
  SCA_NO_TEXT_STRING = 43,
  SCA_NO_TEXT_LINE = 44,
  SCA_TEXT_STRING_EXISTS = 46,
  SCA_TARGET_IN_USE = 47,
  SCA_MIXED_IOB = 48,
};

// I/O types of channels and groups.
inline constexpr std::int32_t SCA_NO_IOB = 0;  // as a filter: any type
inline constexpr std::int32_t SCA_INPUT = 1;
inline constexpr std::int32_t SCA_OUTPUT = 2;
inline constexpr std::int32_t SCA_BURIED = 3;

// Levels; values from 32 are channel state values.
inline constexpr std::int16_t SCA_LEVEL_0 = 0;
inline constexpr std::int16_t SCA_LEVEL_1 = 1;
inline constexpr std::int16_t SCA_LEVEL_X = 2;
inline constexpr std::int16_t SCA_LEVEL_Z = 3;
inline constexpr std::int16_t SCA_FIRST_STATE_VALUE = 32;

// Radix codes (a group's display word); 8 to 11 show the Gray-decoded value.
inline constexpr int SCA_BINARY = 0;
inline constexpr int SCA_OCTAL = 1;
inline constexpr int SCA_DECIMAL = 2;
inline constexpr int SCA_HEX = 3;
inline constexpr int SCA_GRAY_BINARY = 8;
inline constexpr int SCA_GRAY_OCTAL = 9;
inline constexpr int SCA_GRAY_DECIMAL = 10;
inline constexpr int SCA_GRAY_HEX = 11;
inline constexpr int SCA_MAX_LEVELS = 257;                      // longest level vector converted
inline constexpr int SCA_LEVEL_TEXT_SIZE = SCA_MAX_LEVELS + 2;  // holds any value text

// Marker kinds in use.
inline constexpr std::int32_t SCA_MARKER_BREAK_POINT = 0;  // read from version 1 files
inline constexpr std::int32_t SCA_MARKER_PROGRESS = 1;     // the simulator's
inline constexpr std::int32_t SCA_MARKER_SEPARATOR = 3;    // the waveform editor's

// The change notice: window message, its wParam (file-type index of channel
// files) and the block in lParam, owned by the receiver.
inline constexpr UINT SCA_QLSM_FILE_CHANGED = 1039;
inline constexpr WPARAM SCA_FILE_CHANGED_WPARAM = 23;
struct scf_change_notice {
  std::int32_t whole_change;      // 1: reload everything shown of the file
  std::uint16_t changed_from[3];  // the changed interval (bm_time48 words);
  std::uint16_t changed_to[3];    // empty when from lies after to
  char path[SCA_PATH_SIZE];
};
static_assert(sizeof(scf_change_notice) == 1044);

// One step of a waveform: 8 bytes, the layout of the file.
struct scf_transition {
  std::uint16_t duration_words[3];  // bm_time48, least significant word first
  std::int16_t level;

  sca_time duration() const {
    // On a little-endian host the three words are the low 48 bits of the
    // record read whole: one load where three are joined otherwise.
    if constexpr (std::endian::native == std::endian::little) {
      std::uint64_t whole;
      std::memcpy(&whole, this, sizeof whole);
      return whole & ((sca_time{1} << 48) - 1);
    } else {
      return duration_words[0] | (sca_time{duration_words[1]} << 16) | (sca_time{duration_words[2]} << 32);
    }
  }
  void set_duration(sca_time d) {
    duration_words[0] = static_cast<std::uint16_t>(d);
    duration_words[1] = static_cast<std::uint16_t>(d >> 16);
    duration_words[2] = static_cast<std::uint16_t>(d >> 32);
  }
};
static_assert(sizeof(scf_transition) == 8);
inline scf_transition sca_transition(sca_time duration, std::int16_t level) {
  scf_transition t{};
  t.set_duration(duration);
  t.level = level;
  return t;
}

// The file's information record: times and item counts.
struct scf_info {
  sca_time start_time;
  sca_time end_time;
  std::uint16_t node_count;
  std::uint16_t group_count;
  std::uint16_t group_alias_member_count;  // sum of the members of the group state-name tables
  std::uint16_t group_alias_record_count;  // group state-name tables
  std::uint16_t group_alias_count;         // group state names in all tables
  std::uint16_t node_alias_count;          // channel state names
  std::uint16_t marker_count;
  std::uint16_t tag_count;
  std::uint16_t text_line_count;
};

// A channel as callers give and read it.
struct scf_node_info {
  char name[SCA_PATH_SIZE];
  std::int32_t iob_type;
  std::int32_t attributes;
  std::uint16_t secondary_count;  // given: at most 3; read: always 3
  char secondary_names[3][SCA_MAX_NAME_LENGTH + 1];
  std::uint16_t group_count;  // read only
};

// A group as callers give and read it.
struct scf_group_info {
  char name[SCA_MAX_NAME_LENGTH + 1];
  std::uint16_t member_count;
  std::uint16_t* members;  // the caller's array of channel ids, in member order
  std::int32_t display;    // radix code
  std::int32_t iob_type;
};

// A position in a waveform returned by sca_goto_transition; valid until
// the next edit of that channel.  A null reference (no page) is no transition.
struct sca_trans_ref {
  const scf_trans_page* page = nullptr;
  int slot = 0;
  explicit operator bool() const { return page != nullptr; }
};

// ---------------------------------------------------------------------------
// Module (sca_dll.cpp)
// ---------------------------------------------------------------------------

int sca_DllEntry();                               // 1: bound
int sca_qls_attributes(mapp_attrib_rec* record);  // library module 28, prefix "SCA"; 1
// Reports a message of module 28 (internal errors) with printf arguments; returns id.
msg_id sca_internal_error(msg_id id, ...);

// ---------------------------------------------------------------------------
// Documents and handles (sca_file.cpp)
// ---------------------------------------------------------------------------

// A handle on the shared model of path (an empty model when the path is not
// open yet; sca_read_scf fills it).  undo_wanted: this handle's edit sessions
// record undo; editor: the handle belongs to an editor.  0, 1, 5 (table full).
sca_error_code sca_open_scf(HWND window, const char* path, int undo_wanted, sca_handle* handle, int editor);
// A private, read-only copy of the file, read at once: 0, 1, 5 or the reader's code.
sca_error_code sca_create_temp_scf(HWND window, const char* path, sca_handle* handle);
// Releases the handle and its locks; the model goes with its last handle.
// Closing the last editor of an edited model that others still hold re-reads
// the file from disk for them.  0, 5.
sca_error_code sca_close_scf(sca_handle handle);
// Re-reads the model from disk when no handle holds a lock (else does nothing); the read's code.
sca_error_code sca_refresh_scf(sca_handle handle);
// Empties the model: no items, start and end time 0 (edit lock).  0, 1, 5.
sca_error_code sca_erase_scf(sca_handle handle);
// The model's edited flag (no lock needed).  0, 5.
sca_error_code sca_scf_file_edited(sca_handle handle, int* flag);
// Clears the edited flag and drops the undo list (read lock).  0, 5.
sca_error_code sca_clear_edited_flag(sca_handle handle);
// Copies the information record (read lock).  0, 5.
sca_error_code sca_get_scf_info(sca_handle handle, scf_info* info);
// 1 once after channel or group numbering may have changed since this
// handle last asked, else 0 (read lock; 0 after a reported misuse).
int sca_invalid_mapping(sca_handle handle);
// Sets the end time (edit lock), cutting every channel at a shorter end; a
// longer end repeats each channel's last level.  0, 5, 25.
sca_error_code sca_set_channel_end_time(sca_handle handle, sca_time end);
// The same, leaving the channels as they are at a longer end.
sca_error_code sca_set_channel_end_time_no_ext(sca_handle handle, sca_time end);
// Gives the target's model the whole content of the source's (a different
// model; the source keeps the target's old content), as one edit of the
// target (edit lock on the target, read lock on the source).  Used to build
// a file in a scratch model and put it in only when the build succeeded.
// 0, 5.
sca_error_code sca_take_content(sca_handle target, sca_handle source);

// ---------------------------------------------------------------------------
// Locks, edit sessions and notices (sca_lock.cpp)
// ---------------------------------------------------------------------------

// Takes or nests the read lock: 0, or 2 while any handle edits.
sca_error_code sca_begin_read(sca_handle handle);
// Ends one level of the read lock: 0, or 5 when none is held.
sca_error_code sca_end_read(sca_handle handle);
// Takes the edit lock and begins an edit session: 0; 4 private copy; 2 when
// another handle edits or reads (this handle's own read lock is allowed).
sca_error_code sca_begin_edit(sca_handle handle);
// Ends the session and posts notices unless quiet: 0, or 5 without the lock.
sca_error_code sca_end_edit(sca_handle handle);
// What sca_begin_edit would answer now (4, 2 or 0), taking nothing.
sca_error_code sca_ok_to_begin_edit(sca_handle handle);
int sca_locked_for_edit(sca_handle handle);  // 1 when the handle holds the edit lock
int sca_locked_for_read(sca_handle handle);  // 1 when the handle holds a read lock
// Check-outputs mode, kept in memory only (get: read lock; set: edit lock).
sca_error_code sca_get_check_outputs_mode(sca_handle handle, int* mode);
sca_error_code sca_set_check_outputs_mode(sca_handle handle, int mode);
// Quiet mode: ending a session posts no notice (edit lock).
sca_error_code sca_set_quiet_mode(sca_handle handle, int mode);
// Posts a change notice to every other handle's window on the model.
sca_error_code sca_announce_change(sca_handle handle);
// A receiver that gathers the notices of a file, to handle them together
// later, may have them held meanwhile: every edit session of the file at
// `path` that ends is folded into one change kept for each of `window`'s
// handles on it, and no notice is posted for them.  The fold is the one a
// gathering receiver makes: the whole-change flag of either, the interval
// from the earlier start to the later end.  1 when a handle holds now (the
// path must be the file's as a notice carries it; 0 for any other).
int sca_hold_notices(HWND window, const char* path);
// Ends the holding of `window`'s handles: what they held is folded into
// `into` (a notice of the same file, the receiver's gathered one), or is
// dropped when `into` is null; later sessions post notices again.
void sca_release_notices(HWND window, scf_change_notice* into);

// ---------------------------------------------------------------------------
// Channels (sca_node.cpp)
// ---------------------------------------------------------------------------

// The first channel after start_id whose name matches pattern ('*', '?', case
// ignored) and, unless iob_filter is SCA_NO_IOB, whose I/O type equals it.
sca_error_code sca_find_node(sca_handle handle, const char* pattern, std::int32_t iob_filter,
                             std::uint16_t start_id, std::uint16_t* id, int* found);
// Fills the record of a channel: 0, 12.
sca_error_code sca_get_node_info(sca_handle handle, std::uint16_t id, scf_node_info* info);
// Adds a channel holding initial_level over the whole file, with the lowest
// free id: 0, 1, 10 (name taken), 37.
sca_error_code sca_create_node(sca_handle handle, const scf_node_info* info, std::int16_t initial_level,
                               std::uint16_t* id);
// Removes a channel: 0, 1, 12, 13 (a group lists it).
sca_error_code sca_delete_node(sca_handle handle, std::uint16_t id);
// Replaces name, type, attributes and secondary inputs, keeping the waveform: 0, 1, 10, 12, 37.
sca_error_code sca_change_node(sca_handle handle, std::uint16_t id, const scf_node_info* info);

// ---------------------------------------------------------------------------
// Waveforms (sca_wave.cpp)
// ---------------------------------------------------------------------------

// The transition in force at time and its start: 0, 25 (before the file), 12.
// Beyond the channel's end the reference is null and start is the channel's end.
sca_error_code sca_goto_transition(sca_handle handle, std::uint16_t id, sca_time time, sca_trans_ref* ref,
                                   sca_time* start);
// The transition a non-null reference names.
const scf_transition& sca_trans_at(sca_trans_ref ref);
// The next and the previous transition of the channel; null at its ends.
sca_trans_ref sca_next_transition(sca_trans_ref ref);
sca_trans_ref sca_previous_transition(sca_trans_ref ref);

// A forward walk over a channel's transitions from a reference, for readers
// that step through a whole waveform: a step inside a page is inline, and
// only the step off a page's last transition calls into the module.  It is
// valid as long as the reference it started from (until the next edit of
// that channel), and names the transitions sca_next_transition would.
class sca_trans_walk {
 public:
  sca_trans_walk() = default;
  explicit sca_trans_walk(sca_trans_ref ref);
  explicit operator bool() const { return at_ != nullptr; }
  const scf_transition& operator*() const { return *at_; }
  const scf_transition* operator->() const { return at_; }
  // Moves to the next transition: false, and the walk null, past the
  // channel's last (a null walk stays null).
  bool next() {
    if (at_ != last_) {
      ++at_;
      return true;
    }
    return next_page();
  }

 private:
  bool next_page();
  const scf_transition* at_ = nullptr;    // the current transition; null past the end
  const scf_transition* last_ = nullptr;  // the last transition of the current page
  const scf_trans_page* page_ = nullptr;
};

// The runs of a channel that cover [from, to), in order and appended to
// out, the first and the last cut to the interval; nothing of the part
// beyond the channel's end.  *copied (when not null) is the length the
// runs cover (read lock): 0, 12, 25.
sca_error_code sca_copy_runs(sca_handle handle, std::uint16_t id, sca_time from, sca_time to,
                             std::vector<scf_transition>* out, sca_time* copied = nullptr);
// Removes [from, to) of a channel; what follows moves earlier: 0, 1, 5, 12, 26.
sca_error_code sca_delete_transitions(sca_handle handle, std::uint16_t id, sca_time from, sca_time to);
// Inserts count transitions at `at`; what follows moves later: 0, 1, 5, 12, 25.
sca_error_code sca_insert_transitions(sca_handle handle, const scf_transition* list, std::size_t count,
                                      std::uint16_t id, sca_time at);
// The same with the list inserted repeat times in a row.
sca_error_code sca_insert_repeated_pattern(sca_handle handle, const scf_transition* list, std::size_t count,
                                           std::uint16_t id, sca_time at, std::size_t repeat);
// Levels a and b exchanged over [from, to) of a channel in one edit (edit
// lock); a channel that ends inside the interval gets X to `to`, one that
// ends at or before `from` is left as it is.  The transitions are those of
// deleting the interval and inserting its runs with the levels exchanged.
sca_error_code sca_exchange_levels(sca_handle handle, std::uint16_t id, sca_time from, sca_time to, std::int16_t a,
                                   std::int16_t b);

// ---------------------------------------------------------------------------
// Application tags (sca_tag.cpp); numbers 255 to 65534
// ---------------------------------------------------------------------------

// Puts an empty tag of that number in place of any tag of that number (edit lock).
sca_error_code sca_create_user_tag(sca_handle handle, std::uint16_t tag);
// Removes the tag of that number if there is one (edit lock).
sca_error_code sca_delete_user_tag(sca_handle handle, std::uint16_t tag);
// Append bytes, a 16-bit or a 32-bit value (low byte first) to a tag's data
// (read lock): 0, 1; 0 without effect when the tag does not exist.
sca_error_code sca_append_user_tag_buffer(sca_handle handle, std::uint16_t tag, const void* bytes,
                                          std::size_t length);
sca_error_code sca_append_user_tag_word(sca_handle handle, std::uint16_t tag, std::uint32_t value);
sca_error_code sca_append_user_tag_dword(sca_handle handle, std::uint16_t tag, std::uint32_t value);
// Read from a tag's data at cursor (read lock): the advanced cursor, or 0
// when the tag is missing or holds too few bytes.
std::size_t sca_read_user_tag_buffer(sca_handle handle, std::uint16_t tag, std::size_t cursor, void* bytes,
                                     std::size_t length);
std::size_t sca_read_user_tag_word(sca_handle handle, std::uint16_t tag, std::size_t cursor,
                                   std::uint16_t* value);
std::size_t sca_read_user_tag_dword(sca_handle handle, std::uint16_t tag, std::size_t cursor,
                                    std::uint32_t* value);

// ---------------------------------------------------------------------------
// The file format (sca_write.cpp, sca_read.cpp, sca_read_v1.cpp)
// ---------------------------------------------------------------------------

// Writes a modified model to its path (version 4), whole or not at all: 0;
// 5; 26 (end not after start); 27; 28 (extension neither "scf" nor "wdf").
sca_error_code sca_write_scf(sca_handle handle);
// Whether sca_write_scf could write the model now, without writing it: 0,
// or the code the write would give for the model, its path or its folder
// (5, 26, 27, 28).
sca_error_code sca_check_write_scf(sca_handle handle);
// Serialises the model into a new clipboard block (the caller's): 0, 1, 5, 26, 27.
sca_error_code sca_write_scf_to_clp(sca_handle handle, HGLOBAL* block);
// Reads the file at the model's path unless the model is loaded: 0, 1, 5,
// 23, 26, 28 (not a channel file), 29 (version), 30, 31 (missing or damaged), 32.
sca_error_code sca_read_scf(sca_handle handle);
// As sca_read_scf, with every check it makes, but each channel keeps only
// one X run of its length, not its transitions: for a reader that takes
// everything else of the file (its times, channels, groups and tags) and
// replaces or drops the model before any waveform is read.
sca_error_code sca_read_scf_without_waveforms(sca_handle handle);
// Reads a clipboard block (it stays the caller's) unless the model is loaded: 0, 1, 5, 26, 31.
sca_error_code sca_read_scf_from_clp(sca_handle handle, HGLOBAL block);
// Empties the model and reads the block into it (a scratch file that takes
// each new clipboard content): 0, 2 while any lock is held, and the codes
// of sca_read_scf_from_clp.
sca_error_code sca_replace_scf_from_clp(sca_handle handle, HGLOBAL block);
// 1 in *flag when the model was read from a format version below 4.  0, 5.
sca_error_code sca_scf_old_version(sca_handle handle, int* flag);
// Empties the model of a file-table row for a new read.  0.
sca_error_code sca_cleanup_scf(std::uint16_t file_row);

// ---------------------------------------------------------------------------
// Levels and radixes (sca_level.cpp)
// ---------------------------------------------------------------------------

// A value text into count levels (element 0 most significant): 1, or 0 with
// the vector untouched.  count at most SCA_MAX_LEVELS.
int sca_string_to_level(const char* text, std::int16_t* levels, int radix, int count);
// count levels into a value text (text holds at least count + 2 characters): 1, or 0.
int sca_level_to_string(const std::int16_t* levels, char* text, int radix, int count);
// 0 and 1 exchanged; other levels as they are.
std::int16_t sca_invert_level(std::int16_t level);
// In place; 1 when every level used as a source was 0 or 1.
int sca_binary_to_gray(std::int16_t* levels, int count);
int sca_gray_to_binary(std::int16_t* levels, int count);

// ---------------------------------------------------------------------------
// Undo and redo (sca_undo.cpp); one edit session deep
// ---------------------------------------------------------------------------

// Reverts the last edit session of this handle: 0, 2, 5, 6.
sca_error_code sca_undo_last_edit(sca_handle handle);
// Applies it again after an undo: 0, 2, 5, 7.
sca_error_code sca_redo_last_edit(sca_handle handle);
// 1 when the edit session this handle holds, or ended last, recorded a
// change that sca_undo_last_edit would take back; else 0.
int sca_edit_session_changed(sca_handle handle);

// ---------------------------------------------------------------------------
// Groups (sca_group.cpp)
// ---------------------------------------------------------------------------

// The first group after `after` whose name matches pattern and, unless iob is
// SCA_NO_IOB, whose I/O type equals it.  0.
sca_error_code sca_find_group_with_iob(sca_handle handle, const char* pattern, std::int32_t iob,
                                       std::uint16_t after, std::uint16_t* id, int* found);
sca_error_code sca_find_group(sca_handle handle, const char* pattern, std::uint16_t after, std::uint16_t* id,
                              int* found);
// Fills info (members into info->members, which holds capacity ids): 0, 18, 19.
sca_error_code sca_get_group_info(sca_handle handle, std::uint16_t id, std::uint16_t capacity,
                                  scf_group_info* info, int* found);
// A new group in the lowest free id: 0, 1, 12, 14 (name taken), 48 (mixed I/O types).
sca_error_code sca_create_group(sca_handle handle, const scf_group_info* info, std::uint16_t* id);
sca_error_code sca_delete_group(sca_handle handle, std::uint16_t id);  // 0, 18
// Gives the group at id the record's members, name and display: 0, 1, 12, 18, 48.
sca_error_code sca_replace_group(sca_handle handle, std::uint16_t id, const scf_group_info* info);
sca_error_code sca_rename_group(sca_handle handle, std::uint16_t id, const char* name);           // 0, 14, 18
sca_error_code sca_set_group_display(sca_handle handle, std::uint16_t id, std::int32_t display);  // 0, 18

// ---------------------------------------------------------------------------
// State names (sca_state.cpp); names are copied into buffers of
// SCA_MAX_NAME_LENGTH + 1 characters
// ---------------------------------------------------------------------------

// Channel state names: names of level values from 32.
sca_error_code sca_alias_from_node_value(sca_handle handle, std::int32_t value, char* name);         // 0, 41
sca_error_code sca_node_value_from_alias(sca_handle handle, const char* name, std::int32_t* value);  // 0, 40
sca_error_code sca_create_node_value_alias(sca_handle handle, const char* name,
                                           std::int32_t* value);                  // 0, 1, 38
sca_error_code sca_delete_node_value_alias(sca_handle handle, const char* name);  // 0, 40
sca_error_code sca_rename_node_value_alias(sca_handle handle, const char* old_name,
                                           const char* new_name);  // 0, 38, 40
// The next named value after `after`; found 0 at the end.
sca_error_code sca_find_next_node_alias(sca_handle handle, std::int32_t after, char* name,
                                        std::int32_t* value, int* found);
// Group state names: names of member level vectors (a stored X matches any level).
sca_error_code sca_alias_from_group_value(sca_handle handle, std::uint16_t group, const std::int16_t* levels,
                                          char* name);  // 0, 18; empty name when none
sca_error_code sca_group_value_from_alias(sca_handle handle, std::uint16_t group, const char* name,
                                          std::int16_t* levels);  // 0, 18, 24
sca_error_code sca_create_group_value_alias(sca_handle handle, std::uint16_t group, const char* name,
                                            int level_count,
                                            const std::int16_t* levels);  // 0, 1, 18, 20, 23
sca_error_code sca_delete_group_value_alias(sca_handle handle, std::uint16_t group,
                                            const char* name);  // 0, 18, 22
sca_error_code sca_rename_group_value_alias(sca_handle handle, std::uint16_t group, const char* old_name,
                                            const char* new_name);  // 0, 18, 20, 22
// The state name after *name (an empty name: the first), in vector order.
sca_error_code sca_find_next_group_alias(sca_handle handle, std::uint16_t group, char* name, int* found);

// ---------------------------------------------------------------------------
// Markers and text lines (sca_access.cpp)
// ---------------------------------------------------------------------------

sca_error_code sca_find_marker(sca_handle handle, std::int32_t kind, sca_time time,
                               sca_time* second);  // 0, 9
// The first marker of the kind strictly after / before the time; found 0 when none.
sca_error_code sca_find_next_marker(sca_handle handle, std::int32_t kind, sca_time after, sca_time* time,
                                    sca_time* second, int* found);
sca_error_code sca_find_previous_marker(sca_handle handle, std::int32_t kind, sca_time before, sca_time* time,
                                        sca_time* second, int* found);
sca_error_code sca_create_marker(sca_handle handle, std::int32_t kind, sca_time time,
                                 sca_time second);                                      // 0, 1, 8
sca_error_code sca_delete_marker(sca_handle handle, std::int32_t kind, sca_time time);  // 0, 9

// The string of a line at exactly the time, at most size - 1 characters: 0, 43, 44.
sca_error_code sca_get_text_string(sca_handle handle, std::uint16_t line, sca_time time, char* text,
                                   std::size_t size);
// The first string strictly after the time; found 0 when none: 0, 44.
sca_error_code sca_get_next_text_string(sca_handle handle, std::uint16_t line, sca_time after, sca_time* time,
                                        char* text, std::size_t size, int* found);
// A new line with one string, in the lowest free id: 0, 1, 5 (empty text).
sca_error_code sca_create_text_line(sca_handle handle, const char* text, sca_time time, std::uint16_t* line);
sca_error_code sca_add_text_string(sca_handle handle, std::uint16_t line, const char* text,
                                   sca_time time);  // 0, 44, 46
sca_error_code sca_change_text_string(sca_handle handle, std::uint16_t line, const char* text,
                                      sca_time time);                                         // 0, 43, 44
sca_error_code sca_delete_text_string(sca_handle handle, std::uint16_t line, sca_time time);  // 0, 43, 44
sca_error_code sca_delete_text_line(sca_handle handle, std::uint16_t line);                   // 0, 44

// ---------------------------------------------------------------------------
// Copying (sca_copy.cpp)
// ---------------------------------------------------------------------------

// Gives the handle's file a new path (Save As): the model moves when the
// handle is its only user, else the handle gets a copy of its own; a model
// already open under the new path is replaced and its windows moved to the
// copy.  0, 1, 3, 5, 47 (the target is in use or has unsaved edits), 48.
sca_error_code sca_copy_scf(sca_handle handle, const char* new_path, int overwrite_allowed);
