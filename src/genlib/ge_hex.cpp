// Intel HEX memory files (word addresses) and bit segments.
#include "genlib/ge_hex.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "genlib/ge_module.h"

namespace {

constexpr char DEBUG_SEGMENT_TEXT[] = "Arguments are incorrect for content_of_segement";

struct HexLine {
  std::string text;  // the line, its newline included when it had one,
                     // padded with NULs so that short lines read safely
  std::size_t length;
};

std::vector<HexLine> split_lines(const std::string& file) {
  std::vector<HexLine> lines;
  std::size_t p = 0;
  while (p < file.size()) {
    std::size_t nl = file.find('\n', p);
    std::size_t end = nl == std::string::npos ? file.size() : nl + 1;
    HexLine l{file.substr(p, end - p), 0};
    // A last line without a newline counts as if it had one.
    l.length = l.text.size() + (nl == std::string::npos ? 1 : 0);
    l.text.append(16, '\0');
    lines.push_back(std::move(l));
    p = end;
  }
  return lines;
}

class HexReader {
 public:
  explicit HexReader(unsigned bytes_per_word) : b_(bytes_per_word) {}

  // Reads the records; the result (1 until an error).
  int run(const std::string& file) {
    for (HexLine& line : split_lines(file)) {
      if (stop_) break;
      ++ge_ram_line;
      record(&line);
    }
    if (!data_seen_) ge_ram_display_error(GE_RAM_NO_DATA);
    return result_ && ge_ram_error_count() == 0 ? 1 : 0;
  }

 private:
  unsigned b_;
  int result_ = 1;
  bool stop_ = false;
  bool data_seen_ = false;
  std::uint64_t base_ = 0;

  void fail(bool stop) {
    result_ = 0;
    if (stop) stop_ = true;
  }

  void record(HexLine* line) {
    const char* t = line->text.c_str();
    if (t[0] != ':') {
      ge_ram_display_error(GE_RAM_EXPECTED_TOKEN, ":", "");
      return fail(true);
    }
    unsigned n = ge_hex_get_byte(t + 1);
    std::size_t required = 2 * n + 11;
    if (line->length < required) {
      ge_ram_display_error(GE_RAM_SHORT_RECORD, n, static_cast<unsigned>(required), static_cast<unsigned>(line->length));
      return fail(false);
    }
    line->text.append(2 * n + 16, '\0');
    t = line->text.c_str();
    if (n % b_ != 0) ge_ram_display_error(GE_RAM_COUNT_NOT_WORDS, n, b_);
    unsigned checksum = ge_hex_get_byte(t + 9 + 2 * n);
    unsigned high = ge_hex_get_byte(t + 3);
    unsigned low = ge_hex_get_byte(t + 5);
    unsigned type = ge_hex_get_byte(t + 7);
    unsigned sum = (checksum + n + high + low + type) & 0xFF;
    sum = by_type(t, n, high * 256 + low, type, sum);
    if (sum != 0) ge_ram_display_error(GE_RAM_BAD_CHECKSUM, sum);
  }

  // Acts on one record by its type; the record's byte sum afterwards.
  unsigned by_type(const char* t, unsigned n, unsigned address, unsigned type, unsigned sum) {
    switch (type) {
      case 0x00:
        data_seen_ = true;
        return (sum + ge_hex_hex_to_byte_array(t + 9, n, ge_ram_ret_content, ge_ram_num_bytes, (base_ + address) * b_)) & 0xFF;
      case 0x01:
        if (n == 0 && address == 0) {
          stop_ = true;
          return sum;
        }
        ge_ram_display_error(GE_RAM_BAD_EOF_RECORD);
        fail(true);
        return 0;
      case 0x02:
        return extended(t, n, address, sum, 16, GE_RAM_BAD_SEGMENT_RECORD, "Extended Segment Address");
      case 0x04:
        return extended(t, n, address, sum, 65536, GE_RAM_BAD_LINEAR_RECORD, "Extended Linear Address");
      default:
        ge_ram_display_error(GE_RAM_BAD_RECORD_TYPE, type);
        fail(false);
        return 0;
    }
  }

  unsigned extended(const char* t, unsigned n, unsigned address, unsigned sum, unsigned scale, msg_id bad_id,
                    const char* what) {
    if (n != 2 || address != 0) {
      ge_ram_display_error(bad_id);
      fail(false);
      return 0;
    }
    unsigned high = ge_hex_get_byte(t + 9);
    unsigned low = ge_hex_get_byte(t + 11);
    base_ = std::uint64_t{high * 256 + low} * scale;
    if (base_ >= ge_ram_depth) {
      ge_ram_display_error(GE_RAM_ADDRESS_BEYOND_DEPTH, what);
      base_ = 0;
      fail(true);
      return 0;
    }
    return (sum + high + low) & 0xFF;
  }
};

// Reports to the message callback alone, without a location.
void message_only(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  ge_ram_message(id, args);
  va_end(args);
}

bool read_whole_file(const char* path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  *text = s.str();
  return true;
}

// Writes one record: count, 16-bit address, type, data; then its checksum.
void write_record(std::FILE* f, unsigned address, unsigned type, const unsigned char* data, unsigned n) {
  char digits[2];
  unsigned sum = n + (address >> 8) + (address & 0xFF) + type;
  const unsigned char head[4] = {static_cast<unsigned char>(n), static_cast<unsigned char>(address >> 8),
                                 static_cast<unsigned char>(address), static_cast<unsigned char>(type)};
  std::fputc(':', f);
  for (unsigned char byte : head) {
    ge_byte_to_hex_ascii(byte, digits);
    std::fwrite(digits, 1, 2, f);
  }
  for (unsigned i = 0; i < n; ++i) {
    sum += data[i];
    ge_byte_to_hex_ascii(data[i], digits);
    std::fwrite(digits, 1, 2, f);
  }
  ge_byte_to_hex_ascii(static_cast<unsigned char>(-sum), digits);
  std::fwrite(digits, 1, 2, f);
  std::fputc('\n', f);
}

// The data record of word a: its bytes most significant first.
void write_word(std::FILE* f, const unsigned char* array, unsigned a, unsigned b) {
  std::vector<unsigned char> word(b);
  for (unsigned i = 0; i < b; ++i) word[i] = array[std::uint64_t{a} * b + (b - 1 - i)];
  write_record(f, a & 0xFFFF, 0x00, word.data(), b);
}

}  // namespace

unsigned char ge_hex_hex_to_byte_array(const char* text, unsigned n, unsigned char* content, unsigned num_bytes,
                                       std::uint64_t start) {
  unsigned b = ge_ram_get_bytes_per_word(ge_ram_width);
  if (b == 0) b = 1;
  for (unsigned i = 0; i < n && start + i < num_bytes; ++i) content[start + i] = 0;
  unsigned sum = 0;
  bool warned = false;
  for (unsigned i = 0; i < n; ++i) {
    unsigned char byte = ge_hex_get_byte(text + 2 * i);
    sum += byte;
    std::uint64_t word_start = start + std::uint64_t{i / b} * b;
    if (word_start >= num_bytes && !warned) {
      ge_ram_display_error(GE_RAM_BEYOND_ARRAY);
      warned = true;
    }
    std::uint64_t position = word_start + (b - 1 - i % b);
    if (position < num_bytes) content[position] = byte;
  }
  return static_cast<unsigned char>(sum);
}

int ge_hex_read_file(const char* path, unsigned ram_depth, int ram_width, unsigned num_bytes,
                     ge_ram_message_func message, ge_ram_location_func location, unsigned char* ret_content) {
  if (!ge_ram_check_args(ret_content, "ret_content != NULL", ram_depth, ram_width, num_bytes, message, location))
    return 0;
  if (ram_width < 1) {
    ge_internal_error(GE_RAM_FAILED_CHECK, "ram_width >= 1", "geramlx", __LINE__);
    return 0;
  }
  ge_ram_begin(path, 0, message, location);
  ge_ram_ret_content = ret_content;
  ge_ram_num_bytes = num_bytes;
  ge_ram_width = ram_width;
  ge_ram_depth = ram_depth;
  std::string text;
  if (path == nullptr || !read_whole_file(path, &text)) {
    ge_ram_display_error(GE_RAM_CANNOT_OPEN, path ? path : "");
    return 1;
  }
  int result = HexReader(ge_ram_get_bytes_per_word(ram_width)).run(text);
  ge_ram_ret_content = nullptr;
  return result;
}

int ge_hex_write_file(const char* path, unsigned ram_depth, int ram_width, const unsigned char* byte_array,
                      unsigned num_bytes, ge_ram_message_func message, ge_ram_location_func location) {
  std::string temp;
  std::FILE* f = ge_ram_begin_write(path, ram_depth, ram_width, byte_array, num_bytes, message, location, &temp);
  if (f == nullptr) return 0;
  unsigned b = ge_ram_get_bytes_per_word(ram_width);
  for (unsigned a = 0; a < ram_depth; ++a) {
    // Word addresses past 16 bits go through an extended linear address.
    if (a != 0 && (a & 0xFFFF) == 0) {
      const unsigned char high[2] = {static_cast<unsigned char>(a >> 24), static_cast<unsigned char>(a >> 16)};
      write_record(f, 0, 0x04, high, 2);
    }
    write_word(f, byte_array, a, b);
  }
  std::fputs(":00000001ff\n", f);
  return ge_ram_commit_temp(f, temp, path);
}

int ge_ram_get_content_of_segment(const unsigned char* content, unsigned depth, int width, unsigned num_bytes,
                                  unsigned address, int bit, unsigned count, ge_ram_message_func message,
                                  ge_ram_location_func location, unsigned char* out) {
  if (message == nullptr || location == nullptr) {
    ge_internal_error(GE_RAM_FAILED_CHECK, message ? "location_func != NULL" : "message_func != NULL", "geramlx",
                      __LINE__);
    return 0;
  }
  ge_ram_message = message;
  ge_ram_location = location;
  std::uint64_t b = ge_ram_get_bytes_per_word(width);
  bool accepted = num_bytes >= count * b && bit >= 0 && bit < width && num_bytes >= depth * b && content != nullptr &&
                  out != nullptr;
  if (!accepted) {
    message_only(GE_RAM_DEBUG, DEBUG_SEGMENT_TEXT);
    return 0;
  }
  std::uint64_t byte = static_cast<unsigned>(bit) / 8;
  unsigned mask = 1u << (bit % 8);
  for (unsigned i = 0; i < count; ++i) {
    std::uint64_t p = (std::uint64_t{address} + i) * b + byte;
    if (p >= num_bytes) {
      ge_internal_error(GE_RAM_FAILED_CHECK, "position < num_bytes", "geramlx", __LINE__);
      return 0;
    }
    out[i] = (content[p] & mask) ? 1 : 0;
  }
  return 1;
}
