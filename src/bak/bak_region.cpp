// The text design compiler's report of a block of old-style assignments
// during the conversion compile.  Kept in a unit of its own: the compiler's
// tests observe the call with a definition of their own.

#include <new>

#include "bak/bak_internal.h"

void bak_set_comment_block(int first_line, int last_line) {
  if (!bak_assert(last_line >= first_line, "last_line >= first_line", __FILE__, __func__, __LINE__)) return;
  void* block = bak_alloc(sizeof(bak_region));
  if (block == nullptr) {
    bak_ctx.regions_out_of_memory = true;
    return;
  }
  auto* region = new (block) bak_region{first_line, last_line, nullptr};
  bak_region** at = &bak_ctx.bak_tdf_region_list;
  if (*at != nullptr && (*at)->first_line == first_line) {
    at = &(*at)->next;
  } else {
    while (*at != nullptr && (*at)->first_line < first_line) at = &(*at)->next;
  }
  region->next = *at;
  *at = region;
}
