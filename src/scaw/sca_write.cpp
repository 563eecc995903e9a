// The channel-file writer: a model into a file (program header, then the
// sections) or into a clipboard block (length and version, then the same
// sections), always in format version 4.  Every section's length is counted
// before its body is written, so the output streams without going back.
// A file is written to a temporary file that takes the path's place when it
// is complete, so a failed write leaves the old file as it was.

#include <cstring>
#include <new>

#include "genlib/ge_file.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "genlib/ge_ui.h"
#include "mw/mw_clip.h"
#include "scaw/sca_io.h"

namespace {

// The clipboard block's size is rounded up to a multiple of this.
constexpr DWORD kBlockStep = 20480;

// --- What a channel's waveform becomes in the file ---------------------------------------------------

// A channel is written over exactly the file's duration: the pages before
// `stop` whole, `partial` transitions of `stop` (the last cut to `cut`), and
// `pad` of X at the end, merged into the last transition when that is X.
struct channel_cut {
  const scf_trans_page* stop = nullptr;
  int partial = 0;
  sca_time cut = 0;
  sca_time pad = 0;
  bool pad_merges = false;
  // Transitions the channel will have in the file. The section length takes 8 bytes for each, so
  // this has to equal exactly what write_channel_transitions puts out.
  std::uint64_t count = 0;
};

// Finds where the channel has to end without copying a transition. With duration 1000, a first
// page of 600 with 3 transitions is taken whole and leaves 400; a second page of two 300s then
// gives partial 2, cut 100 and count 5. With only the first page, pad would be 400 instead.
channel_cut plan_channel(const scf_node& node, sca_time duration) {
  channel_cut c;
  sca_time left = duration;
  const scf_trans_page* p = node.first_page;
  const scf_trans_page* last_whole = nullptr;
  while (p != nullptr && left > 0) {
    // A page that ends exactly at the duration counts as whole. The walk then stops with `stop` at
    // the following page and partial 0, so nothing of that page is written.
    if (p->duration <= left) {
      left -= p->duration;
      c.count += p->count;
      last_whole = p;
      p = p->next;
      continue;
    }
    sca_time sum = 0;
    // Ends inside the page only because the page's duration, which is more than `left`, is the sum
    // of its entries; a duration out of step with them would run past the last entry.
    while (sum < left) {
      // Entries are numbered from 1, so partial is raised before it is used as an index and ends
      // as the number of transitions taken.
      const sca_time d = p->entries[++c.partial].duration();
      if (sum + d > left)
        c.cut = left - sum;
      else
        c.cut = d;
      // cut is overwritten on each round and keeps the length of the last transition taken, which
      // is its full duration when it ends exactly at the limit.
      sum += c.cut;
    }
    c.count += static_cast<std::uint64_t>(c.partial);
    // Ends the walk while p still points at the page being cut, which makes it `stop`.
    left = 0;
  }
  c.stop = p;
  // Time is left only when the pages ran out, so `stop` is null here and last_whole, if set, is
  // the channel's last page.
  if (left > 0) {
    c.pad = left;
    c.pad_merges = last_whole != nullptr && last_whole->entries[last_whole->count].level == SCA_LEVEL_X;
    // A merged pad lengthens a transition already counted; a separate one adds its own. A channel
    // without pages gets a single X over the whole duration.
    if (!c.pad_merges) ++c.count;
  }
  return c;
}

// Writes what plan_channel decided, with the count first. The plan must come from the same node
// with its pages unchanged since, or the section's length and count no longer fit its body.
void write_channel_transitions(sca_output& out, const scf_node& node, const channel_cut& c) {
  out.dword(static_cast<std::uint32_t>(c.count));
  for (const scf_trans_page* p = node.first_page; p != c.stop; p = p->next) {
    // Merging happens only when all pages are written whole, so the page without a successor is
    // the last one. Its last transition is held back and written longer: an X of 200 with a pad of
    // 100 goes out as one X of 300.
    if (c.pad_merges && p->next == nullptr) {
      out.page_transitions(&p->entries[1], static_cast<std::size_t>(p->count - 1));
      const scf_transition& last = p->entries[p->count];
      const scf_transition merged = sca_transition(last.duration() + c.pad, last.level);
      out.transitions(&merged, 1);
    } else {
      out.page_transitions(&p->entries[1], p->count);
    }
  }
  // The transitions before the last one go out as they are. The last keeps its level but takes the
  // planned length, built as a new value so that the model's page stays untouched.
  if (c.partial > 0) {
    out.page_transitions(&c.stop->entries[1], static_cast<std::size_t>(c.partial - 1));
    const scf_transition cut = sca_transition(c.cut, c.stop->entries[c.partial].level);
    out.transitions(&cut, 1);
  }
  // Never follows a cut transition: a cut uses up the duration and so leaves no pad.
  if (c.pad > 0 && !c.pad_merges) {
    const scf_transition pad = sca_transition(c.pad, SCA_LEVEL_X);
    out.transitions(&pad, 1);
  }
}

// --- Sections ------------------------------------------------------------------------------------------

void sca_save_scf_info(sca_output& out, const scf_info& info) {
  // Two times of 6 bytes and nine counts of 2 make the 30.
  out.section(1, 30);
  out.time(info.start_time);
  out.time(info.end_time);
  for (std::uint16_t count : {info.node_count, info.group_count, info.group_alias_member_count,
                              info.group_alias_record_count, info.group_alias_count, info.node_alias_count,
                              info.marker_count, info.tag_count, info.text_line_count})
    out.word(count);
}

void sca_save_markers(sca_output& out, const scf_file_model& m) {
  // Each marker takes 14 bytes: a time of 6, the kind in 2 and a second time of 6. The length uses
  // the count in info while the loop runs over the list, so the two must agree, which
  // check_writable makes sure of.
  out.section(2, 2 + 14 * std::uint64_t{m.info.marker_count});
  out.word(m.info.marker_count);
  for (const scf_marker& mk : m.marker_list) {
    out.time(mk.time);
    out.word(static_cast<std::uint32_t>(mk.kind));
    out.time(mk.second);
  }
}

void sca_write_group(sca_output& out, const scf_group& g) {
  // The 9 is the id (2), the name's length word and NUL (3), the member count (2) and the display
  // (2). A group "bus" of two members takes 9 + 3 + 4 = 16 bytes.
  out.section(3, 9 + g.name.size() + 2 * g.members.size());
  out.word(g.id);
  out.text(g.name);
  out.word(static_cast<std::uint32_t>(g.members.size()));
  for (std::uint16_t member : g.members) out.word(member);
  out.word(static_cast<std::uint32_t>(g.display));
}

// Bytes of names each ended by a NUL, back to back.
std::uint64_t name_block_size(const std::vector<std::string>& names) {
  std::uint64_t n = 0;
  for (const std::string& s : names) n += s.size() + 1;
  return n;
}

void name_block(sca_output& out, const std::vector<std::string>& names) {
  const std::uint64_t size = name_block_size(names);
  // The block's size goes into one word, so names of more than 65535 bytes in total fail the
  // write. The code runs on after this; the callers see the failure when they ask out.error().
  if (size > 0xFFFF) out.fail(SCA_WRITE_FAILED);
  out.word(static_cast<std::uint32_t>(size));
  for (const std::string& s : names) out.bytes(s.c_str(), s.size() + 1);
}

// The length counts two bytes per member for the iob words and again for every alias's levels, all
// from the number of member names. member_iob therefore needs exactly as many entries as
// member_names.
void sca_save_group_alias(sca_output& out, const scf_group_alias_record& r) {
  const std::size_t m = r.member_names.size();
  std::uint64_t length = sca_text_size(r.group_name) + 2 + 2 * m + 2 + name_block_size(r.member_names) + 2;
  for (const scf_value_alias& a : r.aliases) length += sca_text_size(a.name) + 2 * m;
  out.section(4, length);
  out.text(r.group_name);
  out.word(static_cast<std::uint32_t>(m));
  for (std::int32_t iob : r.member_iob) out.word(static_cast<std::uint32_t>(iob));
  name_block(out, r.member_names);
  out.word(static_cast<std::uint32_t>(r.aliases.size()));
  for (const scf_value_alias& a : r.aliases) {
    out.text(a.name);
    // Every alias writes one level per member, as counted above: missing levels become 0 and
    // surplus ones are left out.
    for (std::size_t i = 0; i < m; ++i)
      out.word(static_cast<std::uint16_t>(i < a.levels.size() ? a.levels[i] : 0));
  }
}

// The plan comes first because the length needs the number of transitions, each 8 bytes: 6 of
// duration and 2 of level.
void sca_save_node(sca_output& out, const scf_node& n, sca_time duration) {
  const channel_cut cut = plan_channel(n, duration);
  std::uint64_t length = 2 + sca_text_size(n.name) + 2 + 2 + 2 + 2 + 4 + 8 * cut.count;
  for (const std::string& s : n.secondary_inputs) length += sca_text_size(s);
  out.section(5, length);
  out.word(n.id);
  out.text(n.name);
  out.word(static_cast<std::uint32_t>(n.iob_type));
  out.word(static_cast<std::uint32_t>(n.attributes));
  out.word(3);
  for (const std::string& s : n.secondary_inputs) out.text(s);
  out.word(n.group_count);
  // The count is stored in 32 bits; a larger one fails the write instead of passing with its upper
  // bits lost.
  if (cut.count > 0xFFFFFFFFull) out.fail(SCA_WRITE_FAILED);
  write_channel_transitions(out, n, cut);
}

void sca_save_node_alias_table(sca_output& out, const scf_file_model& m) {
  std::vector<std::string> names;
  std::vector<std::uint16_t> values;
  // The index of a name in the table is the value it stands for, so free slots are skipped but the
  // index is stored beside the name. The section is written even without names, as two zero words.
  for (std::size_t v = 0; v < m.node_alias_table.size() && names.size() < m.info.node_alias_count; ++v) {
    if (!m.node_alias_table[v]) continue;
    names.push_back(*m.node_alias_table[v]);
    values.push_back(static_cast<std::uint16_t>(v));
  }
  out.section(6, 4 + name_block_size(names) + 2 * names.size());
  out.word(static_cast<std::uint32_t>(names.size()));
  name_block(out, names);
  for (std::uint16_t v : values) out.word(v);
}

void sca_save_text_line(sca_output& out, std::size_t id, const scf_text_line& line) {
  std::uint64_t length = 4;
  for (const scf_text_string& s : line) length += 6 + sca_text_size(s.text);
  out.section(7, length);
  out.word(static_cast<std::uint32_t>(id));
  out.word(static_cast<std::uint32_t>(line.size()));
  for (const scf_text_string& s : line) {
    out.time(s.time);
    out.text(s.text);
  }
}

// One overload per kind of slot lets save_slots walk all the tables: a null pointer is a free
// slot, and so is a text line without strings.
bool occupied(const std::unique_ptr<scf_group>& slot) { return slot != nullptr; }
bool occupied(const std::unique_ptr<scf_group_alias_record>& slot) { return slot != nullptr; }
bool occupied(const std::unique_ptr<scf_node>& slot) { return slot != nullptr; }
bool occupied(const scf_text_line& slot) { return !slot.empty(); }

// Calls write for the occupied slots from 1 on until `count` were written.
template <typename Table, typename Write>
void save_slots(const Table& table, std::size_t count, Write write) {
  std::size_t written = 0;
  for (std::size_t i = 1; i < table.size() && written < count; ++i) {
    if (!occupied(table[i])) continue;
    write(i);
    ++written;
  }
}

// The checks a model must pass before anything of it is written.
sca_error_code check_writable(const scf_file_model& m) {
  // An empty or reversed interval is refused, so the duration sca_save_scf computes from it is
  // above zero.
  if (m.info.end_time <= m.info.start_time) return SCA_BAD_INTERVAL;
  // The info section announces these counts while the lists themselves are written, so a
  // difference would give a file that contradicts itself.
  if (m.marker_list.size() != m.info.marker_count || m.tag_list.size() != m.info.tag_count)
    return SCA_WRITE_FAILED;
  return SCA_OK;
}

// The file type whose extension the path has, with case: 0 when neither.
int type_of_path(const std::string& path) {
  char ext[1024] = "";
  ge_splitpath(path.c_str(), nullptr, nullptr, nullptr, ext);
  if (std::strcmp(ext, ".scf") == 0) return GE_FT_SCF;
  if (std::strcmp(ext, ".wdf") == 0) return GE_FT_WDF;
  return 0;
}

}  // namespace

// Writes the sections for both the file and the clipboard. It checks nothing itself: callers run
// check_writable first and read out.error() afterwards.
void sca_save_scf(sca_output& out, const scf_file_model& m) {
  sca_save_scf_info(out, m.info);
  sca_save_markers(out, m);
  save_slots(m.group_table, m.info.group_count,
             [&](std::size_t i) { sca_write_group(out, *m.group_table[i]); });
  save_slots(m.group_alias_table, m.info.group_alias_record_count,
             [&](std::size_t i) { sca_save_group_alias(out, *m.group_alias_table[i]); });
  const sca_time duration = m.info.end_time - m.info.start_time;
  save_slots(m.node_table, m.info.node_count,
             [&](std::size_t i) { sca_save_node(out, *m.node_table[i], duration); });
  sca_save_node_alias_table(out, m);
  // A text line does not carry its number, so its slot index is passed along and written as the
  // id.
  save_slots(m.text_table, m.info.text_line_count,
             [&](std::size_t i) { sca_save_text_line(out, i, m.text_table[i]); });
  for (const scf_user_tag& t : m.tag_list) {
    // A tag's number is used directly as the section number, and its bytes are written unchanged.
    out.section(t.number, t.data.size());
    out.bytes(t.data.data(), t.data.size());
  }
}

sca_error_code sca_write_scf(sca_handle handle) try {
  sca_ctx ctx;
  if (!sca_validate(handle, "sca_write_scf", ctx)) return SCA_INTERNAL;
  scf_file_model& m = *ctx.model;
  // An unmodified model returns before the path is checked, so nothing is written or created for
  // it.
  if (!m.modified) return SCA_OK;
  const int type = type_of_path(m.path);
  if (type == 0) return SCA_NOT_SCF;
  if (sca_error_code rc = check_writable(m)) return rc;
  ge_set_hourglass();
  sca_error_code rc = SCA_OK;
  // The channel file it replaces (often megabytes) is let go apart; one
  // that already holds these bytes stays, unwritten.
  ge_whole_file_writer file(m.path, ge_replaced_file::let_go);
  const ge_file_header header = ge_make_header(type);
  sca_output out(&file);
  out.bytes(&header, sizeof header);
  sca_save_scf(out, m);
  rc = out.error();
  if (rc == SCA_OK && !out.flush()) rc = SCA_WRITE_FAILED;
  // finish comes only after every byte went out without an error. On a failure it is skipped, and
  // with it the replacement of the old file.
  const int error = rc == SCA_OK ? file.finish() : 0;
  ge_unset_hourglass();
  if (rc == SCA_OK && error != 0) rc = SCA_WRITE_FAILED;
  if (rc != SCA_OK) return rc;
  // Cleared only after success, so that after a failed save the model still counts as changed and
  // can be saved again.
  m.modified = false;
  m.edited = false;
  return SCA_OK;
} catch (const std::bad_alloc&) {
  // An exception skips the call that takes the hourglass away after writing, so it is done here.
  ge_unset_hourglass();
  return SCA_OUT_OF_MEMORY;
}

// Tells whether a save could go ahead, with the path and model checks of sca_write_scf, but writes
// nothing and does not look at the modified flag.
sca_error_code sca_check_write_scf(sca_handle handle) {
  sca_ctx ctx;
  if (!sca_validate(handle, "sca_check_write_scf", ctx)) return SCA_INTERNAL;
  const scf_file_model& m = *ctx.model;
  if (type_of_path(m.path) == 0) return SCA_NOT_SCF;
  if (sca_error_code rc = check_writable(m)) return rc;
  return ge_can_write_file_whole(m.path) ? SCA_OK : SCA_WRITE_FAILED;
}

// On success the caller receives the unlocked block; on any failure *block is null. The model's
// path and flags play no part here and stay as they are.
sca_error_code sca_write_scf_to_clp(sca_handle handle, HGLOBAL* block) try {
  *block = nullptr;
  sca_ctx ctx;
  if (!sca_validate(handle, "sca_write_scf_to_clp", ctx)) return SCA_INTERNAL;
  if (sca_error_code rc = check_writable(*ctx.model)) return rc;
  sca_output out;
  // Holds the place of the length, which is known only when all sections are in the buffer and is
  // then put over these 4 bytes in the block.
  out.dword(0);
  out.word(4);
  sca_save_scf(out, *ctx.model);
  if (sca_error_code rc = out.error()) return rc;
  const std::vector<std::uint8_t>& bytes = out.buffer();
  // Leaves room for the rounding below, whose sum would otherwise wrap around in 32 bits.
  if (bytes.size() > 0xFFFFFFFFull - kBlockStep) return SCA_OUT_OF_MEMORY;
  const DWORD length = static_cast<DWORD>(bytes.size());
  // Rounds up to whole steps: 20481 bytes give 40960, while exactly 20480 stay 20480.
  const DWORD size = (length + kBlockStep - 1) / kBlockStep * kBlockStep;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
  if (h == nullptr) return SCA_OUT_OF_MEMORY;
  auto* p = static_cast<std::uint8_t*>(GlobalLock(h));
  if (p == nullptr) {
    GlobalFree(h);
    return SCA_WRITE_FAILED;
  }
  std::memcpy(p, bytes.data(), bytes.size());
  // Stores the bytes in use, including this length and the version word, not the rounded size of
  // the block.
  sca_put_le(p, length, 4);
  GlobalUnlock(h);
  *block = h;
  return SCA_OK;
} catch (const std::bad_alloc&) {
  return SCA_OUT_OF_MEMORY;
}
