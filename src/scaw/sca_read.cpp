// The channel-file reader: a file of format version 2 to 4, or a clipboard
// block, into a model, section by section; each section is checked against
// the counts of the information section, and damaged data of any kind is
// refused with 31 without reading past the bytes given.  Versions 0 and 1
// go to the old-format reader.  Groups are linked to their state-name
// tables last.

#include <sys/stat.h>

#include <bit>
#include <cstdio>
#include <cstring>
#include <new>

#include "genlib/ge_filetype.h"
#include "genlib/ge_ui.h"
#include "mw/mw_clip.h"
#include "scaw/sca_io.h"

namespace {

// What the sections read so far hold, compared with the info section's counts.
struct section_counts {
  // These are 32 bits wide against the 16-bit counts of the info section, so a sum cannot wrap
  // into a match: two alias records of 40000 members make 80000, not 14464.
  std::uint32_t nodes = 0, groups = 0, alias_members = 0, alias_records = 0, aliases = 0, node_aliases = 0,
                markers = 0, tags = 0, text_lines = 0;
  // Each flag marks a section that may appear once; a second one is refused as damage.
  bool info = false, marker_section = false, node_alias_section = false;

  // With exact false the counts are upper bounds, checked after each section to stop a bad file
  // early; with exact true they must be equal, which holds only at the end of the data.
  bool within(const scf_info& i, bool exact) const {
    auto fits = [exact](std::uint32_t have, std::uint16_t want) {
      return exact ? have == want : have <= want;
    };
    return fits(nodes, i.node_count) && fits(groups, i.group_count) &&
           fits(alias_members, i.group_alias_member_count) &&
           fits(alias_records, i.group_alias_record_count) && fits(aliases, i.group_alias_count) &&
           fits(node_aliases, i.node_alias_count) && fits(markers, i.marker_count) &&
           fits(tags, i.tag_count) && fits(text_lines, i.text_line_count);
  }
};

// A code of a read inside a section: the data ending there is damage.
sca_error_code inside(sca_error_code rc) { return rc == SCA_END_OF_DATA ? SCA_DAMAGED : rc; }

// Returns from the calling function on any error. It belongs inside a section, where running out
// of data is damage; the read of a section's tag in sca_read_scf_v2 does without it, since the
// data may end there.
#define SCA_TRY(expr)                                  \
  do {                                                 \
    if (sca_error_code rc_ = inside(expr)) return rc_; \
  } while (0)

// Adds whole steps until the index is valid and never shrinks the table. From size 1 with step 10,
// index 12 gives 11 and then 21.
template <typename T>
void grow_to(std::vector<T>& table, std::size_t index, std::size_t step) {
  std::size_t size = table.size();
  while (size <= index) size += step;
  table.resize(size);
}

sca_error_code sca_read_info_v2(scf_file_model& m, std::uint32_t length, sca_input& in, section_counts& c) {
  // The 30 bytes are two 6-byte times and nine 2-byte counts: 12 + 18.
  if (length != 30 || c.info) return SCA_DAMAGED;
  c.info = true;
  scf_info& i = m.info;
  SCA_TRY(in.time(&i.start_time));
  SCA_TRY(in.time(&i.end_time));
  for (std::uint16_t* count :
       {&i.node_count, &i.group_count, &i.group_alias_member_count, &i.group_alias_record_count,
        &i.group_alias_count, &i.node_alias_count, &i.marker_count, &i.tag_count, &i.text_line_count})
    SCA_TRY(in.word(count));
  // An empty or reversed interval gets its own code instead of the damage code.
  return i.start_time < i.end_time ? SCA_OK : SCA_BAD_INTERVAL;
}

sca_error_code sca_read_markers_v2(scf_file_model& m, int version, sca_input& in, section_counts& c) {
  if (c.marker_section) return SCA_DAMAGED;
  c.marker_section = true;
  std::uint16_t n = 0;
  SCA_TRY(in.word(&n));
  // A marker takes 8 bytes, a 6-byte time and a 2-byte kind, and from version 4 another 6 for its
  // second time. Checking 100 markers against 800 or 1400 bytes comes before the list is
  // allocated.
  if (std::uint64_t{n} * (version >= 4 ? 14 : 8) > in.remaining()) return SCA_DAMAGED;
  std::vector<scf_marker> markers(n);
  for (scf_marker& mk : markers) {
    std::uint16_t kind = 0;
    SCA_TRY(in.time(&mk.time));
    SCA_TRY(in.word(&kind));
    mk.kind = kind;
    if (version >= 4) SCA_TRY(in.time(&mk.second));
  }
  m.marker_list = std::move(markers);
  c.markers = n;
  return SCA_OK;
}

// Member ids are stored unchecked, because their channels may come later in the data;
// sca_check_all_alias_links checks them once all sections are read.
sca_error_code sca_read_group_v2(scf_file_model& m, sca_input& in, section_counts& c) {
  auto g = std::make_unique<scf_group>();
  std::uint16_t count = 0, display = 0;
  SCA_TRY(in.word(&g->id));
  SCA_TRY(in.text(&g->name));
  SCA_TRY(in.word(&count));
  g->members.resize(count);
  for (std::uint16_t& member : g->members) SCA_TRY(in.word(&member));
  SCA_TRY(in.word(&display));
  g->display = display;
  // Slot 0 is not used for groups, and a group without members is refused as well.
  if (g->id == 0 || count == 0) return SCA_DAMAGED;
  grow_to(m.group_table, g->id, SCA_GROUP_STEP);
  if (m.group_table[g->id] != nullptr) return SCA_DAMAGED;
  // std::move is only a cast, so the index still reads g->id before the assignment empties g.
  m.group_table[g->id] = std::move(g);
  ++c.groups;
  return SCA_OK;
}

sca_error_code sca_read_group_alias_v2(scf_file_model& m, sca_input& in, section_counts& c) {
  auto r = std::make_unique<scf_group_alias_record>();
  std::uint16_t count = 0, block = 0, k = 0;
  SCA_TRY(in.text(&r->group_name));
  SCA_TRY(in.word(&count));
  for (std::uint16_t i = 0; i < count; ++i) {
    std::uint16_t iob = 0;
    SCA_TRY(in.word(&iob));
    r->member_iob.push_back(iob);
  }
  SCA_TRY(in.word(&block));
  SCA_TRY(in.name_block(block, count, &r->member_names));
  SCA_TRY(in.word(&k));
  for (std::uint16_t a = 0; a < k; ++a) {
    scf_value_alias alias;
    SCA_TRY(in.text(&alias.name));
    // Each alias has one level for each member of the record, in the order of the member names.
    alias.levels.resize(count);
    for (std::int16_t& level : alias.levels) SCA_TRY(in.sword(&level));
    r->aliases.push_back(std::move(alias));
  }
  // These records carry no id in the data; they are numbered in reading order, the first being 1.
  const std::size_t slot = c.alias_records + 1;
  grow_to(m.group_alias_table, slot, SCA_GROUP_ALIAS_STEP);
  r->id = static_cast<std::uint16_t>(slot);
  m.group_alias_table[slot] = std::move(r);
  ++c.alias_records;
  c.alias_members += count;
  c.aliases += k;
  return SCA_OK;
}

sca_error_code sca_read_node_v2(scf_file_model& m, int version, sca_input& in, section_counts& c) {
  auto n = std::make_unique<scf_node>();
  std::uint16_t iob = 0, attributes = 0, secondary = 0;
  SCA_TRY(in.word(&n->id));
  SCA_TRY(in.text(&n->name));
  SCA_TRY(in.word(&iob));
  SCA_TRY(in.word(&attributes));
  SCA_TRY(in.word(&secondary));
  // The record has three secondary input slots, so this check must come before the loop that fills
  // them.
  if (secondary > 3) return SCA_DAMAGED;
  for (std::uint16_t i = 0; i < secondary; ++i) SCA_TRY(in.text(&n->secondary_inputs[i]));
  SCA_TRY(in.word(&n->group_count));
  std::uint32_t count = 0;
  // Version 2 stores the transition count in 16 bits, later versions in 32.
  if (version == 2) {
    std::uint16_t short_count = 0;
    SCA_TRY(in.word(&short_count));
    count = short_count;
  } else {
    SCA_TRY(in.dword(&count));
  }
  n->iob_type = iob;
  n->attributes = attributes;
  SCA_TRY(sca_read_trans_pages(in, *n, count, false));
  // The id is checked, and the table grown, after the transitions are read, so a channel enters
  // the table complete or not at all.
  if (n->id == 0) return SCA_DAMAGED;
  sca_grow_node_table(m, n->id);
  if (m.node_table[n->id] != nullptr) return SCA_DAMAGED;
  m.node_table[n->id] = std::move(n);
  ++c.nodes;
  return SCA_OK;
}

sca_error_code sca_read_node_aliases_v2(scf_file_model& m, sca_input& in, section_counts& c) {
  if (c.node_alias_section) return SCA_DAMAGED;
  c.node_alias_section = true;
  std::uint16_t n = 0, block = 0;
  std::vector<std::string> names;
  SCA_TRY(in.word(&n));
  SCA_TRY(in.word(&block));
  SCA_TRY(in.name_block(block, n, &names));
  // The names come first as one block, then one value for each in the same order. The value is the
  // slot itself, and unlike a group or channel id it may be 0; a repeated value is damage.
  for (std::string& name : names) {
    std::uint16_t value = 0;
    SCA_TRY(in.word(&value));
    grow_to(m.node_alias_table, value, SCA_NODE_ALIAS_STEP);
    if (m.node_alias_table[value]) return SCA_DAMAGED;
    m.node_alias_table[value] = std::move(name);
  }
  c.node_aliases = n;
  return SCA_OK;
}

sca_error_code sca_read_text_line_v2(scf_file_model& m, sca_input& in, section_counts& c) {
  std::uint16_t id = 0, k = 0;
  SCA_TRY(in.word(&id));
  SCA_TRY(in.word(&k));
  scf_text_line line(k);
  for (scf_text_string& s : line) {
    SCA_TRY(in.time(&s.time));
    SCA_TRY(in.text(&s.text));
  }
  // An empty line marks a free slot in the table, so a line of no strings could not be told from a
  // missing one and is refused.
  if (id == 0 || k == 0) return SCA_DAMAGED;
  grow_to(m.text_table, id, SCA_TEXT_STEP);
  if (!m.text_table[id].empty()) return SCA_DAMAGED;
  m.text_table[id] = std::move(line);
  ++c.text_lines;
  return SCA_OK;
}

sca_error_code sca_read_user_tag_v2(scf_file_model& m, std::uint16_t tag, std::uint32_t length, sca_input& in,
                                    section_counts& c) {
  // The length is a 32-bit number from the data, so it is held against the bytes left before a
  // buffer of that size is allocated.
  if (length > in.remaining()) return SCA_DAMAGED;
  scf_user_tag t{tag, std::vector<std::uint8_t>(length)};
  SCA_TRY(in.bytes(t.data.data(), length));
  m.tag_list.push_back(std::move(t));
  ++c.tags;
  return SCA_OK;
}

sca_error_code read_section(scf_file_model& m, int version, std::uint16_t tag, std::uint32_t length,
                            sca_input& in, section_counts& c) {
  // Only the info section and the default case use the length; the other sections find their end
  // from their own counts. A tag outside 1 to 7 is kept as raw bytes under its number.
  switch (tag) {
    case 1:
      return sca_read_info_v2(m, length, in, c);
    case 2:
      return sca_read_markers_v2(m, version, in, c);
    case 3:
      return sca_read_group_v2(m, in, c);
    case 4:
      return sca_read_group_alias_v2(m, in, c);
    case 5:
      return sca_read_node_v2(m, version, in, c);
    case 6:
      return sca_read_node_aliases_v2(m, in, c);
    case 7:
      return sca_read_text_line_v2(m, in, c);
    default:
      return sca_read_user_tag_v2(m, tag, length, in, c);
  }
}

// Drops a group whose members no longer share one I/O type.
void drop_group(scf_file_model& m, std::size_t id) {
  // The unlinking needs the group, so it comes before the group is freed. The info count drops
  // too, to stay equal to the groups in the table.
  sca_unlink_group_alias(m, *m.group_table[id]);
  m.group_table[id].reset();
  --m.info.group_count;
}

// The file's size, or 0 when it cannot be told.
std::uint64_t file_size(std::FILE* f) {
  struct stat st {};
  return fstat(fileno(f), &st) == 0 && st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

// The header's version as type 23 and then as type 52: 0, 28, 29 or 31.
sca_error_code sca_check_scf_file_version(sca_input& in, int* version) {
  std::uint8_t header[8];
  if (in.bytes(header, sizeof header) != SCA_OK) return SCA_DAMAGED;
  int result = ge_check_header_bytes(header, sizeof header, GE_FT_SCF, version);
  // The second type is tried only when the first check says the type differs; a bad version or
  // damaged header of the first type is reported as it is.
  if (result == GE_HEADER_OTHER_TYPE)
    result = ge_check_header_bytes(header, sizeof header, GE_FT_WDF, version);
  switch (result) {
    case GE_HEADER_OK:
      return SCA_OK;
    case GE_HEADER_OTHER_TYPE:
      return SCA_NOT_SCF;
    case GE_HEADER_BAD_VERSION:
      return SCA_BAD_VERSION;
    default:
      return SCA_DAMAGED;
  }
}

// Ends a read: a failed one leaves the model empty and not loaded.
sca_error_code finish_read(std::uint16_t row, scf_file_model& m, sca_error_code rc) {
  // Clearing old_version matters because read_file sets it as soon as the header is read. With
  // loaded false, a later call reads the file again.
  if (rc != SCA_OK) {
    sca_cleanup_scf(row);
    m.loaded = false;
    m.old_version = false;
    return rc;
  }
  m.loaded = true;
  return SCA_OK;
}

sca_error_code read_file(const sca_ctx& ctx, std::FILE* f) {
  scf_file_model& m = *ctx.model;
  sca_input in(f, file_size(f));
  int version = 0;
  if (sca_error_code rc = sca_check_scf_file_version(in, &version)) return rc;
  // Version 3, for instance, goes through the same reader as version 4 yet still counts as old.
  m.old_version = version < 4;
  if (version >= 2) return sca_read_scf_v2(m, version, in);
  if (sca_error_code rc = sca_read_scf_v1(m, version, in)) return rc;
  // A model converted from version 0 or 1 counts as edited at once when the handle is an editor's.
  if (ctx.entry->editor) m.edited = true;
  return SCA_OK;
}

// Whether a file's transitions are kept (not while
// sca_read_scf_without_waveforms reads).
bool keep_waveforms = true;

// The sum of the transitions' durations.  On a little-endian host a
// transition's first six bytes are its duration as they lie in memory, so
// the sum takes each as one masked 64-bit word.
sca_time durations_of(const scf_transition* list, std::size_t n) {
  sca_time sum = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (std::size_t i = 0; i < n; ++i) {
      std::uint64_t word = 0;
      std::memcpy(&word, &list[i], sizeof word);
      // The level lies in the upper 16 bits and has to be masked off: duration 5 with level 1 is
      // the word 0x0001000000000005, which adds 5.
      sum += word & SCA_TIME_MAX;
    }
  } else {
    for (std::size_t i = 0; i < n; ++i) sum += list[i].duration();
  }
  return sum;
}

}  // namespace

// Reads count transitions into the channel a page at a time. A count larger than the remaining
// data is refused before any page is allocated; the result is end of data when nothing at all
// remains and damage otherwise. A count of 0 succeeds and adds no page.
sca_error_code sca_read_trans_pages(sca_input& in, scf_node& node, std::uint64_t count, bool mask) {
  if (count * sizeof(scf_transition) > in.remaining())
    return in.remaining() == 0 ? SCA_END_OF_DATA : SCA_DAMAGED;
  if (!keep_waveforms) {
    // Read and summed a page's worth at a time, as below, so that a file
    // fails at the same place; the channel keeps one X run of the sum.
    scf_transition read[SCA_PAGE_TRANSITIONS];
    sca_time length = 0;
    for (std::uint64_t left = count; left > 0;) {
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, SCA_PAGE_TRANSITIONS));
      if (sca_error_code rc = in.transitions(read, n)) return rc;
      length += durations_of(read, n);
      // Checked after each page, so the sum passes the limit by at most one page's durations
      // before the read stops.
      if (length > SCA_TIME_MAX) return SCA_DAMAGED;
      left -= n;
    }
    // A channel without transitions gets no page here either, just as when waveforms are kept.
    if (count > 0) {
      scf_trans_page* page = sca_alloc_new_trans_page();
      page->entries[1] = sca_transition(length, SCA_LEVEL_X);
      page->count = 1;
      page->duration = length;
      scf_trans_page* last = nullptr;
      sca_append_trans_page(node, last, page);
    }
    return SCA_OK;
  }
  scf_trans_page* last = nullptr;
  // Decided before the loop, since count runs down to 0 there and the later pages would otherwise
  // be judged by what is left.
  const bool large_run = count >= sca_large_run_transitions;
  while (count > 0) {
    scf_trans_page* page = sca_alloc_new_trans_page(large_run);
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count, SCA_PAGE_TRANSITIONS));
    if (sca_error_code rc = in.transitions(&page->entries[1], n)) {
      // The page is not yet in the channel's list, so it must be freed here; pages appended
      // earlier stay with the channel.
      sca_free_trans_page(page);
      return rc;
    }
    page->count = static_cast<std::uint16_t>(n);
    // Keeps the low byte of the level: 0x0101 becomes 1, and -1 becomes 255.
    if (mask)
      for (std::size_t i = 1; i <= n; ++i)
        page->entries[i].level = static_cast<std::int16_t>(page->entries[i].level & 0xFF);
    page->duration = durations_of(&page->entries[1], n);
    sca_append_trans_page(node, last, page);
    if (node.duration > SCA_TIME_MAX) return SCA_DAMAGED;
    count -= n;
  }
  return SCA_OK;
}

// Runs after all sections are in, as groups, channels and alias records may come in any order. A
// member id without a channel is damage, and this is settled for all groups before anything is
// changed.
sca_error_code sca_check_all_alias_links(scf_file_model& m) {
  for (std::size_t id = 1; id <= sca_group_capacity(m); ++id) {
    if (m.group_table[id] == nullptr) continue;
    for (std::uint16_t member : m.group_table[id]->members)
      if (sca_node_at(m, member) == nullptr) return SCA_DAMAGED;
  }
  // The group counts read from the data are discarded and built up again from the groups that are
  // kept.
  for (std::size_t id = 1; id <= sca_node_capacity(m); ++id)
    if (m.node_table[id] != nullptr) m.node_table[id]->group_count = 0;
  for (std::size_t id = 1; id <= sca_group_capacity(m); ++id) {
    scf_group* g = m.group_table[id].get();
    if (g == nullptr) continue;
    g->alias_link = 0;
    if (sca_error_code rc = sca_check_alias_link(m, *g)) return rc;
    // Members of differing I/O types do not fail the read; the group is dropped. The continue is
    // needed because g is freed by then.
    if (sca_members_iob(m, g->members, &g->iob_type) != SCA_OK) {
      drop_group(m, id);
      continue;
    }
    sca_update_group_members(m, *g, +1);
  }
  return SCA_OK;
}

sca_error_code sca_read_scf_v2(scf_file_model& m, int version, sca_input& in) {
  section_counts c;
  for (;;) {
    std::uint16_t tag = 0;
    std::uint32_t length = 0;
    const sca_error_code at_tag = in.word(&tag);
    // The data may end here, between two sections, and nowhere else.
    if (at_tag == SCA_END_OF_DATA) break;
    if (at_tag != SCA_OK) return at_tag;
    SCA_TRY(in.dword(&length));
    SCA_TRY(read_section(m, version, tag, length, in, c));
    if (!c.within(m.info, false)) return SCA_DAMAGED;
  }
  // This must come before the groups are linked, because dropping a group lowers the info count
  // below the number of groups read.
  if (!c.within(m.info, true)) return SCA_DAMAGED;
  return sca_check_all_alias_links(m);
}

// Puts the row's model back to its initial state but keeps the row. An invalid or empty row is no
// error. Callers clear the loaded flag themselves.
sca_error_code sca_cleanup_scf(std::uint16_t file_row) try {
  if (file_row == 0 || file_row > SCA_FILE_ROWS || sca_file_table[file_row] == nullptr) return SCA_OK;
  sca_init_scf_basics(*sca_file_table[file_row]);
  return SCA_OK;
} catch (const std::bad_alloc&) {
  return SCA_OUT_OF_MEMORY;
}

sca_error_code sca_read_scf(sca_handle handle) try {
  sca_ctx ctx;
  if (!sca_validate(handle, "sca_read_scf", ctx)) return SCA_INTERNAL;
  if (ctx.model->loaded) return SCA_OK;
  std::FILE* f = std::fopen(ctx.model->path.c_str(), "rb");
  if (f == nullptr) return SCA_DAMAGED;
  ge_set_hourglass();
  sca_error_code rc = SCA_OK;
  // Memory running out is caught here, inside the function, so that the file is still closed, the
  // hourglass removed and the half-read model emptied by finish_read.
  try {
    rc = read_file(ctx, f);
  } catch (const std::bad_alloc&) {
    rc = SCA_OUT_OF_MEMORY;
  }
  std::fclose(f);
  ge_unset_hourglass();
  return finish_read(ctx.row, *ctx.model, rc);
} catch (const std::bad_alloc&) {
  return SCA_OUT_OF_MEMORY;
}

sca_error_code sca_read_scf_without_waveforms(sca_handle handle) {
  // The destructor turns waveforms on again however the read ends. The flag is shared by all reads
  // in this file, not kept for each handle, so a missed reset would strip the next file too. A
  // model that is already loaded stays as it is.
  struct waveforms_left_out {
    waveforms_left_out() { keep_waveforms = false; }
    ~waveforms_left_out() { keep_waveforms = true; }
  } scope;
  return sca_read_scf(handle);
}

sca_error_code sca_read_scf_from_clp(sca_handle handle, HGLOBAL block) {
  sca_ctx ctx;
  if (!sca_validate(handle, "sca_read_scf_from_clp", ctx)) return SCA_INTERNAL;
  scf_file_model& m = *ctx.model;
  if (m.loaded) return SCA_OK;
  const auto* p = static_cast<const std::uint8_t*>(GlobalLock(block));
  if (p == nullptr) return SCA_DAMAGED;
  const std::size_t size = GlobalSize(block);
  sca_error_code rc = SCA_DAMAGED;
  try {
    if (size >= 6) {
      // A global memory block can be larger than the size asked for, so the length in its head
      // sets the limit: with 500 recorded in a 512-byte block, the last 12 bytes are not taken for
      // a section. A recorded length beyond the block is cut to the block.
      const std::size_t limit = std::min<std::size_t>(size, sca_get_le(p, 4));
      sca_input in(p, limit);
      std::uint8_t head[6];
      // The sections start after the 6-byte head. A limit below 6 fails here and leaves the code
      // at damaged.
      if (in.bytes(head, sizeof head) == SCA_OK) {
        m.old_version = false;
        rc = sca_read_scf_v2(m, 4, in);
      }
    }
  } catch (const std::bad_alloc&) {
    rc = SCA_OUT_OF_MEMORY;
  }
  GlobalUnlock(block);
  return finish_read(ctx.row, m, rc);
}

sca_error_code sca_replace_scf_from_clp(sca_handle handle, HGLOBAL block) {
  sca_ctx ctx;
  if (!sca_validate(handle, "sca_replace_scf_from_clp", ctx)) return SCA_INTERNAL;
  scf_file_model& m = *ctx.model;
  // Any reader or editor blocks the replacement, including this handle's own lock.
  if (m.reader_count > 0 || m.edit_handle != 0) return SCA_LOCKED;
  sca_cleanup_scf(ctx.row);
  // Without this, sca_read_scf_from_clp would take the model as loaded and return at once. The
  // former contents are gone by now, so a failed read leaves the model empty.
  m.loaded = false;
  return sca_read_scf_from_clp(handle, block);
}

sca_error_code sca_scf_old_version(sca_handle handle, int* flag) {
  *flag = 0;
  sca_ctx ctx;
  // A valid handle is enough; no read lock is needed. The flag is 0 after a failed read and after
  // a clipboard read.
  if (!sca_validate(handle, "sca_scf_old_version", ctx)) return SCA_INTERNAL;
  *flag = ctx.model->old_version ? 1 : 0;
  return SCA_OK;
}
