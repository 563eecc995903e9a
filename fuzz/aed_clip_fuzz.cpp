// Reads arbitrary bytes as a floorplan clipboard block, as Paste does
// before it assigns anything: the block is taken only when every word and
// text checks, and a block taken encodes again to the same entries.
// Nothing may crash or read outside the bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "aedw/aed_wnd.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  aed_clip_data clip;
  if (!aed_clip_parse(data, size, &clip)) return 0;
  const std::vector<std::uint8_t> again = aed_clip_block(clip);
  aed_clip_data back;
  if (!aed_clip_parse(again.data(), again.size(), &back) || back.entries.size() != clip.entries.size()) std::abort();
  for (std::size_t i = 0; i < clip.entries.size(); ++i)
    if (back.entries[i].name != clip.entries[i].name || back.entries[i].location != clip.entries[i].location)
      std::abort();
  (void)aed_clip_text(clip);
  (void)aed_check_clipboard(clip, 1, 0);
  (void)aed_check_clipboard(clip, 0, 1);
  return 0;
}
