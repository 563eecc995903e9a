// One level of undo, copy on write.  Preparing an undo step makes the undo
// table a snapshot of the text that shares every line block and every line
// with it (stamped 3).  The first change an edit makes to a block or a line
// gives the text a private copy and leaves the old one to the snapshot.
// Undo exchanges the two tables, so a second undo redoes; the next prepared
// step discards whichever version the undo table then holds.

#include <cstring>
#include <utility>

#include "tedw/ted_internal.h"

#define TED_UNIT "tedbundo"

namespace {

// Walks a table's chain of blocks; the step returns false to stop.
template <class Step>
bool walk_chain(ted_line_table& table, ted_uselist& uselist, Step step) {
  if (table.blocks == nullptr) return true;
  for (std::uint32_t b = uselist.first; b != 0; b = table.blocks[b].next)
    if (!step(table.blocks[b])) return false;
  return true;
}

}  // namespace

int ted_b_free_undo_lines(ted_doc_id document, ted_lineblock& block) {
  ted_doc& d = ted_b_doc(document);
  for (std::uint32_t slot = 1; slot <= block.count; ++slot) {
    ted_line* line = block.lines[slot];
    if (line->use_stamp == TED_SHARED) continue;
    if (!TED_MUST(line->use_stamp == d.use_undo, TED_MUST_DOC)) return 0;
    ted_u_mem_free_line(d.mem_id, line, line->alloc_size);
  }
  return 1;
}

int ted_b_free_undo_table(ted_doc_id document) {
  ted_doc& d = ted_b_doc(document);
  const bool ok = walk_chain(d.undo, d.undo_uselist, [&](ted_lineblock& block) {
    if (block.use_stamp == TED_SHARED) return true;
    if (!TED_MUST(block.use_stamp == d.use_undo, TED_MUST_DOC)) return false;
    return ted_b_free_undo_lines(document, block) != 0;
  });
  if (!ok) return 0;
  ted_b_free_table(document, 2);
  return 1;
}

int ted_b_reset_info_lines(ted_doc_id document, ted_lineblock& block) {
  ted_doc& d = ted_b_doc(document);
  for (std::uint32_t slot = 1; slot <= block.count; ++slot) {
    ted_line* line = block.lines[slot];
    if (line->use_stamp == TED_SHARED) continue;
    if (!TED_MUST(line->use_stamp == d.use_info, TED_MUST_DOC)) return 0;
    line->use_stamp = TED_SHARED;
  }
  return 1;
}

int ted_b_reset_info_table(ted_doc_id document) {
  ted_doc& d = ted_b_doc(document);
  return walk_chain(d.info, d.info_uselist, [&](ted_lineblock& block) {
    if (block.use_stamp == TED_SHARED) return true;
    if (!TED_MUST(block.use_stamp == d.use_info, TED_MUST_DOC)) return false;
    if (ted_b_reset_info_lines(document, block) == 0) return false;
    block.use_stamp = TED_SHARED;
    return true;
  }) ? 1 : 0;
}

int ted_b_create_undo_table(ted_doc_id document) {
  ted_doc& d = ted_b_doc(document);
  if (d.undo.blocks != nullptr) return 1;
  ted_lineblock* blocks = ted_b_alloc_table(d.info_uselist.allocated);
  if (!TED_MUST(blocks != nullptr, TED_MUST_DOC)) return 0;
  std::memcpy(blocks, d.info.blocks, sizeof(ted_lineblock) * d.info_uselist.allocated);
  d.undo = d.info;
  d.undo.blocks = blocks;
  d.undo_uselist = d.info_uselist;
  return 1;
}

int ted_b_prepare_undo(ted_doc_id document) {
  ted_b_define_last_edit(document);
  const int ok = ted_b_free_undo_table(document);
  if (ok != 0) {
    ted_b_reset_info_table(document);
    ted_b_create_undo_table(document);
  }
  TED_MUST(ok, TED_MUST_DOC);
  return ok;
}

std::uint32_t ted_b_find_undo_rec_id(ted_doc_id document, ted_line** lines) {
  ted_doc& d = ted_b_doc(document);
  std::uint32_t found = 0;
  walk_chain(d.undo, d.undo_uselist, [&](ted_lineblock& block) {
    if (block.lines != lines) return true;
    found = static_cast<std::uint32_t>(&block - d.undo.blocks);
    return false;
  });
  return found;
}

int ted_b_maintain_table(ted_doc_id document, std::uint32_t block) {
  ted_doc& d = ted_b_doc(document);
  ted_lineblock& entry = d.info.blocks[block];
  if (entry.use_stamp == d.use_info) return 1;
  if (!TED_MUST(entry.use_stamp == TED_SHARED, TED_MUST_DOC)) return 0;
  const std::uint32_t undo_entry = ted_b_find_undo_rec_id(document, entry.lines);
  if (!TED_MUST(undo_entry != 0, TED_MUST_DOC)) return 0;
  ted_line** lines = ted_b_alloc_lineblock();
  // Without memory for the copy the shared version stays as it was; the
  // edit is refused by its caller.
  if (lines == nullptr) return 0;
  std::memcpy(lines, entry.lines, sizeof(ted_line*) * ted_max_lineblock_size);
  d.undo.blocks[undo_entry].use_stamp = d.use_undo;
  entry.use_stamp = d.use_info;
  entry.lines = lines;
  return 1;
}

int ted_b_maintain_line(ted_doc_id document, std::uint32_t block, std::uint32_t slot) {
  ted_doc& d = ted_b_doc(document);
  ted_line* old = d.info.blocks[block].lines[slot];
  if (old->use_stamp == d.use_info) return 1;
  if (!TED_MUST(old->use_stamp == TED_SHARED, TED_MUST_DOC)) return 0;
  const auto length = static_cast<std::uint32_t>(std::strlen(old->text()));
  ted_line* fresh = ted_b_alloc_line(document, 0, length, nullptr);
  if (fresh == nullptr) return 0;
  std::memcpy(fresh->text(), old->text(), length + 1);
  fresh->start_state = old->start_state;
  std::memcpy(fresh->end_state, old->end_state, sizeof fresh->end_state);
  fresh->use_stamp = d.use_info;
  old->use_stamp = d.use_undo;
  d.info.blocks[block].lines[slot] = fresh;
  return 1;
}

int ted_b_maintain_undo(ted_doc_id document, std::uint32_t line) {
  ted_doc& d = ted_b_doc(document);
  std::uint32_t block = 0, slot = 0;
  if (ted_b_find_line(&d.info, &d.info_uselist, line, &block, &slot) == 0) return 0;
  if (block == 0) return 1;
  if (ted_b_maintain_table(document, block) == 0) return 0;
  if (slot >= 1 && slot <= d.info.blocks[block].count) return ted_b_maintain_line(document, block, slot);
  return 1;
}

int ted_b_undo(ted_doc_id document) {
  ted_doc& d = ted_b_doc(document);
  // Before the first prepared step there is nothing to go back to.
  if (d.undo.blocks == nullptr) return 0;
  std::swap(d.info, d.undo);
  std::swap(d.use_info, d.use_undo);
  std::swap(d.info_uselist, d.undo_uselist);
  return 1;
}
