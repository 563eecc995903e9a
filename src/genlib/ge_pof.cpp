// Programming object files built in memory.
#include "genlib/ge_pof.h"

#include <strings.h>

#include "genlib/ge_cfg.h"
#include "genlib/ge_crc.h"
#include "genlib/ge_filetype.h"

// Builds a programming file by appending to one byte vector. begin comes first because it clears
// the vector, and takes the packet count from the caller, as nothing here counts packets; finish
// comes last because its checksum covers what is present by then.
void ge_pof_image::begin(int file_type, std::uint32_t packets) {
  bytes.clear();
  ge_file_header h = ge_make_header(file_type);
  data(&h, sizeof h);
  u32(packets);
}

void ge_pof_image::u16(unsigned v) {
  u8(v & 0xFF);
  u8((v >> 8) & 0xFF);
}

void ge_pof_image::u32(std::uint32_t v) {
  for (int s = 0; s < 32; s += 8) u8((v >> s) & 0xFF);
}

void ge_pof_image::data(const void* p, std::size_t n) {
  const auto* b = static_cast<const std::uint8_t*>(p);
  bytes.insert(bytes.end(), b, b + n);
}

void ge_pof_image::packet(unsigned tag, std::uint32_t length) {
  u16(tag);
  u32(length);
}

void ge_pof_image::text_packet(unsigned tag, const std::string& text) {
  // The length includes the terminating zero: "abc" gives 4.
  packet(tag, static_cast<std::uint32_t>(text.size() + 1));
  data(text.data(), text.size());
  u8(0);
}

void ge_pof_image::finish() {
  // Written before the checksum is computed, so this tag and length are covered by it.
  packet(8, 2);
  u16(ge_pof_crc(bytes.data(), bytes.size()));
}

std::uint16_t ge_pof_crc(const std::uint8_t* p, std::size_t n) {
  unsigned short crc;
  ge_crc_init(&crc);
  ge_crc_update(&crc, p, n);
  return ge_crc_get_value(&crc);
}

const char* ge_pof_release_text() {
  const char* full = ge_get_cfg("FULL_VERSION");
  return full != nullptr && strcasecmp(full, "on") == 0 ? "Version 1.0 RC1 01/15/27" : "Version 1.0 01/15/27";
}
