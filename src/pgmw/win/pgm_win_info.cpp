// File Info: what a POF, SOF or JEDEC file holds, without loading it (its
// date and size, stored checksum, test vectors, part, device data
// checksum, options, security, JTAG user code, creator and comment or the
// JEDEC header), and the dialog that shows it.

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "genlib/ge_devio.h"
#include "genlib/ge_file.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "genlib/ge_pof.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "j2p/j2p.h"
#include "pof2jed/p2j.h"
#include "pgmw/win/pgm_win_internal.h"

namespace {

// The size test refuses this value itself, so files of 1 to 1048574 bytes are accepted.
constexpr long kLargestFile = 1048575;
// Carries the path from pgm_show_file_info to file_info_dialog, whose call has no argument for it.
// It must stay set until WM_INITDIALOG has been handled.
std::string info_path;

// Adds up the bytes that hold the first `count` bits, lowest bit first, and masks the last byte if
// it is used in part. With count 20, two whole bytes are added and then the third masked with
// 0x0F. Bytes past the end of the data count as zero, and the sum wraps at 32 bits.
std::uint32_t sum_fuses(const pgm_bytes& data, std::uint32_t count) {
  std::uint32_t sum = 0;
  const std::size_t whole = count / 8;
  for (std::size_t k = 0; k < whole && k < data.size(); ++k) sum += data[k];
  if (count % 8 != 0 && whole < data.size()) sum += data[whole] & ((1u << (count % 8)) - 1);
  return sum;
}

// Bit i lies in byte i / 8, counted from the low end: bit 10 is bit 2 of byte 1. A bit past the
// data reads as clear, so callers need no length check of their own.
bool fuse(const pgm_bytes& data, std::uint32_t i) { return i / 8 < data.size() && ((data[i / 8] >> (i % 8)) & 1) != 0; }

// The packet data need not end in a null character, so the search for one is bounded by the
// packet's size. An empty packet is handled apart because its data pointer may be null.
std::string packet_text(const pof_packet& p) {
  const char* text = reinterpret_cast<const char*>(p.data.data());
  return p.data.empty() ? std::string() : std::string(text, strnlen(text, p.data.size()));
}

// The output has room for the input and its terminator, so this relies on pgm_prune_string not
// lengthening the text. A null result becomes an empty string.
std::string pruned(const std::string& text) {
  std::vector<char> out(text.size() + 1, '\0');
  return pgm_prune_string(text.c_str(), out.data()) != nullptr ? std::string(out.data()) : std::string();
}

// A copy of the file under a temporary name with the extension of `type`;
// the checksum the converter computes of it.
std::uint32_t checksum_by_conversion(const char* path, int type) {
  // Type 14 goes through the POF to JEDEC converter and any other type through the opposite one.
  // Both report success as 0, but they take their arguments in a different order. A result of 0
  // also stands for a failure to name, copy or convert the file.
  std::string temp;
  if (!pgm_get_temp_name(&temp, type)) return 0;
  std::uint32_t result = 0;
  if (pgm_copy_file(path, temp.c_str())) {
    char text[PGM_TEXT_SIZE] = "";
    std::int32_t sum = 0;
    if (type == 14) {
      if (p2j_convert_pof_to_jedec(temp.c_str(), 1, text, &sum) == 0) result = static_cast<std::uint32_t>(sum);
    } else if (j2p_convert_jedec_to_pof(temp.c_str(), text, &sum, 1) == 0) {
      result = static_cast<std::uint32_t>(sum);
    }
  }
  // Reached after a failed copy or conversion too, so the temporary name is given back on every
  // path that obtained one.
  pgm_release_temp_name(temp);
  return result;
}

// ---- The JEDEC reader --------------------------------------------------------------------------

struct jedec_scan {
  // Held by reference: the string must outlive the scan and keep its contents while `pos` walks
  // through it. The methods take the `end` of the current field and do not move past it.
  const std::string& s;
  std::size_t pos = 0;
  // The cast matters because the character tests are undefined for negative values, which a plain
  // char above 127 can have.
  bool hex(char c) const { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
  bool at_end(std::size_t end) const { return pos >= end; }
  void spaces(std::size_t end) {
    while (pos < end && std::isspace(static_cast<unsigned char>(s[pos]))) ++pos;
  }
  // Up to `most` hexadecimal digits; their count.
  int hex_digits(std::size_t end, int most, std::uint32_t* value) {
    // Digits are added to whatever *value holds, so the caller must set it to 0 first. From 0,
    // "1A2F" gives 0x1A2F and a count of 4.
    int n = 0;
    while (pos < end && n < most && hex(s[pos])) {
      *value = *value * 16 + static_cast<std::uint32_t>(std::isdigit(static_cast<unsigned char>(s[pos]))
                                                             ? s[pos] - '0'
                                                             : std::toupper(static_cast<unsigned char>(s[pos])) - 'A' + 10);
      ++pos;
      ++n;
    }
    return n;
  }
  // Returns an empty string when the position is at the end or on a space, so a caller that wants
  // the next word skips spaces first.
  std::string word(std::size_t end) {
    const std::size_t start = pos;
    while (pos < end && !std::isspace(static_cast<unsigned char>(s[pos]))) ++pos;
    return s.substr(start, pos - start);
  }
};

// A type of 0 from the lookup means that the name is not known.
bool known_part(const std::string& name) { return !name.empty() && ge_mode_generic_part_type(12, name.c_str()) != 0; }

// The part name buffer must hold 33 characters. It always receives a text: the name found for the
// count, or "unknown".
void part_of_fuse_count(std::uint32_t count, char* part_name) {
  char name[33] = "";
  if (pgm_part_name_of_part_type(pgm_part_type_of_fuse_count(count), name)) ge_strncpy(part_name, name, 33);
  else ge_strncpy(part_name, "unknown", 33);
}

}  // namespace

// Walks the fields between the stars and returns 1 only when the scan reaches a well-formed
// end-of-text field. Every early stop leaves the result at 0. Values met before a stop stay in the
// outputs, so they mean something only after a return of 1.
int pgm_get_jed_info(const char* path, char* part_name, int* has_vectors, std::string* header, int* security,
                     std::uint32_t* transmission_checksum, std::uint32_t* fuse_checksum) {
  ge_strncpy(part_name, "unknown", 33);
  *has_vectors = 0;
  *security = 0;
  *transmission_checksum = 0;
  if (fuse_checksum != nullptr) *fuse_checksum = 0;
  header->clear();
  std::FILE* f = std::fopen(path, "r");
  if (f == nullptr) {
    pgm_message(PGM_S_CANT_OPEN, path);
    return 0;
  }
  std::string s;
  char block[4096];
  for (std::size_t n; (n = std::fread(block, 1, sizeof block, f)) > 0;) s.append(block, n);
  std::fclose(f);
  jedec_scan in{s};
  int result = 0;
  bool found_part = false, q_field = false;
  in.spaces(s.size());
  // The start-of-text character must be the first thing after leading spaces; otherwise no field
  // is looked at and the file is refused.
  if (in.pos < s.size() && s[in.pos] == '\x02') {
    ++in.pos;
    const std::size_t star = s.find('*', in.pos);
    if (star != std::string::npos) {
      *header = s.substr(in.pos, star - in.pos);
      in.pos = star;
      bool stop = false;
      // Each pass starts on the star that closes the field before. A field that ends in good order
      // leaves the position on the next star, which keeps the loop going.
      while (!stop && in.pos < s.size() && s[in.pos] == '*') {
        ++in.pos;
        std::size_t end = s.find('*', in.pos);
        // The last field may lack a closing star; the end of the file then closes it, and the loop
        // ends after this pass.
        if (end == std::string::npos) {
          end = s.size();
          stop = true;
        }
        in.spaces(end);
        // Two stars with nothing but spaces between them make an empty field, which is skipped.
        if (in.at_end(end)) {
          in.pos = end;
          continue;
        }
        const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(s[in.pos])));
        ++in.pos;
        // Cleared by the C, G and QF fields when text is left over after their value. That ends
        // the scan before the end-of-text field, so the file is refused.
        bool consumed = true;
        switch (kind) {
          // The end-of-text character opens the last field. It needs exactly four hexadecimal
          // digits and then only spaces: "12AB" is accepted, "12A" is too short and "12AB3" has a
          // digit left over. Whatever comes after the field is not read.
          case '\x03': {
            in.spaces(end);
            const int digits = in.hex_digits(end, 4, transmission_checksum);
            const std::size_t after = in.pos;
            in.spaces(end);
            if (digits == 4 && in.at_end(end) && (after >= end || !in.hex(s[after]))) result = 1;
            stop = true;
            in.pos = end;
            break;
          }
          case 'C': {
            in.spaces(end);
            std::uint32_t value = 0;
            const int digits = in.hex_digits(end, 4, &value);
            // Stored before the digit count is judged; fewer than four digits still end the scan.
            if (fuse_checksum != nullptr) *fuse_checksum = value;
            if (digits < 4) stop = true;
            else in.spaces(end);
            consumed = in.at_end(end);
            break;
          }
          case 'G':
            in.spaces(end);
            if (in.pos < end && (s[in.pos] == '0' || s[in.pos] == '1')) {
              *security = s[in.pos] == '1';
              ++in.pos;
              in.spaces(end);
            } else {
              stop = true;
            }
            consumed = in.at_end(end);
            break;
          case 'N':
            in.spaces(end);
            // The first note that names a known part wins, and later ones are skipped. The name
            // follows either "ND" or "NPART:", in any letter case. An unknown name changes
            // nothing, so a later note can still supply the part.
            if (!found_part) {
              std::string name;
              if (in.pos < end && std::toupper(static_cast<unsigned char>(s[in.pos])) == 'D') {
                ++in.pos;
                in.spaces(end);
                name = in.word(end);
              } else if (end - in.pos >= 5 && strncasecmp(s.c_str() + in.pos, "PART:", 5) == 0) {
                in.pos += 5;
                in.spaces(end);
                name = in.word(end);
              }
              if (known_part(name)) {
                ge_strncpy(part_name, name.c_str(), 33);
                found_part = true;
              }
            }
            in.pos = end;
            break;
          case 'Q':
            // Set for any Q field, not just QF, and it turns off the search for a fuse count in
            // the header further down.
            q_field = true;
            in.spaces(end);
            if (in.pos < end && std::toupper(static_cast<unsigned char>(s[in.pos])) == 'F') {
              ++in.pos;
              in.spaces(end);
              std::uint32_t count = 0;
              while (in.pos < end && std::isdigit(static_cast<unsigned char>(s[in.pos])))
                count = count * 10 + static_cast<std::uint32_t>(s[in.pos++] - '0');
              // The part guessed from the fuse count does not set found_part, so a note that comes
              // later can still replace it with a name.
              if (!found_part) part_of_fuse_count(count, part_name);
              in.spaces(end);
              consumed = in.at_end(end);
            } else {
              in.pos = end;
            }
            break;
          case 'V': *has_vectors = 1; in.pos = end; break;
          default: in.pos = end; break;
        }
        if (!consumed) stop = true;
        if (!stop) in.pos = end;
      }
    }
  }
  if (result == 1) {
    // A sum of 0 is taken as not given, whether the C field is absent or reads 0000, and is worked
    // out by conversion. It is cut to 16 bits, the width of the four digits a C field holds.
    if (fuse_checksum != nullptr && *fuse_checksum == 0) *fuse_checksum = checksum_by_conversion(path, 55) & 0xFFFF;
    // Without a Q field in the body, the text before the first star may itself be the fuse count.
    // A header of "QF4224" gives a count of 4224.
    if (!q_field) {
      jedec_scan h{*header};
      h.spaces(header->size());
      if (header->size() - h.pos >= 2 && std::toupper(static_cast<unsigned char>((*header)[h.pos])) == 'Q' &&
          std::toupper(static_cast<unsigned char>((*header)[h.pos + 1])) == 'F') {
        h.pos += 2;
        std::uint32_t count = 0;
        bool digits = false;
        while (h.pos < header->size() && std::isdigit(static_cast<unsigned char>((*header)[h.pos]))) {
          count = count * 10 + static_cast<std::uint32_t>((*header)[h.pos++] - '0');
          digits = true;
        }
        if (digits && !found_part) {
          part_of_fuse_count(count, part_name);
          h.spaces(header->size());
          // Anything but spaces after the digits shows that the header was ordinary text, so the
          // guessed part is withdrawn.
          if (h.pos < header->size()) ge_strncpy(part_name, "unknown", 33);
        }
      }
    }
  } else {
    pgm_message(PGM_S_BAD_FILE, path);
  }
  return result;
}

// Checks the header, lets pgm_examine_object_file fill `info`, then gathers the results from the
// packets. The user code and its length are written only when a packet supplies them, so the
// caller must set both beforehand and give the code eight bytes.
int pgm_get_pof_info(const char* path, int type, pgm_tree_info_rec* info, int* has_vectors, std::string* creator,
                     std::string* comment, std::uint8_t* user_code, int* security, std::uint32_t* stored_crc,
                     std::uint32_t* checksum, std::uint32_t* option_flags, int* user_code_length) {
  *has_vectors = 0;
  creator->clear();
  comment->clear();
  *security = 0;
  *stored_crc = 0;
  *checksum = 0;
  *option_flags = 0xFFFF;
  std::vector<std::uint8_t> bytes;
  if (!ge_dev_load_file(path, bytes)) {
    pgm_message(PGM_S_CANT_OPEN, path);
    return 0;
  }
  int version = 0;
  switch (ge_check_header_bytes(bytes.data(), bytes.size(), type, &version)) {
    case GE_HEADER_OK: break;
    case GE_HEADER_READ_ERROR: pgm_message(PGM_S_CANT_READ, path); return 0;
    case GE_HEADER_OTHER_TYPE: pgm_message(PGM_S_BAD_FILE, path); return 0;
    case GE_HEADER_BAD_VERSION: pgm_message(PGM_S_BAD_VERSION, path); return 0;
    default: pgm_message(PGM_I_INTERNAL, "pgmdlg", "pgm_get_pof_info"); return 0;
  }
  info->file_name = path;
  int ok = 0;
  // An abort thrown while the packets are read becomes an ordinary failure here instead of leaving
  // through the dialog code.
  try {
    ok = pgm_examine_object_file(bytes.data(), bytes.size(), info, has_vectors);
  } catch (const struct pgm_abort&) {
    ok = 0;
  }
  if (!ok) return 0;
  // The part name is known only after the examination, and the type found from it decides how tag
  // 17 and the final sum are treated.
  const int part_type = ge_mode_generic_part_type(12, info->part_name);
  for (const pof_packet& p : info->packets) {
    switch (p.tag) {
      case 1: *creator = pruned(packet_text(p)); break;
      case 3: *comment = pruned(packet_text(p)); break;
      case 5: if (p.value != 0) *security = 1; break;
      case 6: *checksum += sum_fuses(p.data, p.head[2]); break;
      case 7: {
        const std::uint32_t cells = static_cast<std::uint32_t>(p.head[2]) * p.head[3];
        // Bit 0 of head[5] selects two-byte cells, low byte first, instead of one-byte cells. The
        // loop ends early when the data runs out before the stated number of cells.
        const bool words = (p.head[5] & 1) != 0;
        for (std::uint32_t c = 0; c < cells; ++c) {
          std::uint16_t cell = 0;
          if (words) {
            if (2 * c + 1 >= p.data.size()) break;
            cell = static_cast<std::uint16_t>(p.data[2 * c] | p.data[2 * c + 1] << 8);
          } else {
            if (c >= p.data.size()) break;
            // The byte is sign-extended before the mask in head[4] is applied. A byte of 0xF0
            // becomes 0xFFF0, and a mask of 0x0FFF then leaves 0x0FF0.
            cell = static_cast<std::uint16_t>(static_cast<std::int16_t>(static_cast<std::int8_t>(p.data[c])));
          }
          *checksum += cell & p.head[4];
        }
        break;
      }
      case 8: *stored_crc = p.value; break;
      case 17:
        *checksum += sum_fuses(p.data, p.bits);
        // For these parts the last 16 bits are the user code, and the bit before them tells
        // whether JTAG is on. With 100 bits, the code is in bits 84 to 99 and the JTAG bit is 83.
        // At least 17 bits are required so that the subtraction cannot wrap. The ranges in the
        // other branch have JTAG marked on without looking at a bit.
        if (part_type >= 113 && part_type <= 128 && p.bits >= 17) {
          user_code[0] = user_code[1] = 0;
          for (std::uint32_t j = 0; j < 16; ++j)
            if (fuse(p.data, p.bits - 16 + j)) user_code[j / 8] = static_cast<std::uint8_t>(user_code[j / 8] | (1u << (j % 8)));
          *user_code_length = 2;
          *option_flags &= ~0x0001u;
          if (fuse(p.data, p.bits - 17)) *option_flags &= ~0x0100u;
        } else if ((part_type >= 62 && part_type <= 80) || (part_type >= 83 && part_type <= 87)) {
          *option_flags &= ~0x0101u;
        }
        break;
      // Replaces the whole word, including bits that an earlier tag 17 packet cleared, so the
      // order of the packets matters.
      case 18: *option_flags = p.value; break;
      case 19: {
        // At most eight bytes are copied, the room the caller provides, while the length records
        // the packet's full size.
        const std::size_t n = std::min<std::size_t>(p.data.size(), 8);
        for (std::size_t k = 0; k < n; ++k) user_code[k] = p.data[k];
        *user_code_length = static_cast<int>(p.data.size());
        break;
      }
      default: break;
    }
  }
  // Some part types add a fixed amount to the sum of the packets. Types 27 to 30 discard that sum
  // and take the converter's, which is 0 if the conversion fails.
  switch (part_type) {
    case 4: *checksum += 4224; break;
    case 6: *checksum += 71296; break;
    case 7: *checksum += 38152; break;
    case 8: *checksum += 115672; break;
    case 9: *checksum += 1520512; break;
    case 31: *checksum += 120; break;
    case 27: case 28: case 29: case 30: *checksum = checksum_by_conversion(path, 14); break;
    default: break;
  }
  return 1;
}

// Fills `out` only on success. An empty path or an unlisted extension fails without a message.
bool pgm_file_info_texts_of(const char* path_in, pgm_file_info_texts* out) {
  if (path_in == nullptr || path_in[0] == '\0') return false;
  int kind = 0;
  if (pgm_has_ext(path_in, ge_get_file_ext(55))) kind = 55;
  else if (pgm_has_ext(path_in, ge_get_file_ext(66))) kind = 66;
  else if (pgm_has_ext(path_in, ge_get_file_ext(14))) kind = 14;
  if (kind == 0) return false;
  const std::string given = path_in;
  std::string path = given;
  // A leading slash of either kind or a drive letter with a colon makes the path count as
  // absolute, so "C:x.pof" is used as given.
  const bool absolute = given[0] == '\\' || given[0] == '/' || (given.size() >= 2 && std::isalpha(static_cast<unsigned char>(given[0])) && given[1] == ':');
  if (!absolute) {
    char name[PGM_TEXT_SIZE] = "", full[PGM_TEXT_SIZE] = "";
    // Only the bare name of a relative path is kept; the folder and extension come from
    // ge_get_src_path.
    ge_splitpath(given.c_str(), nullptr, nullptr, name, nullptr);
    ge_get_src_path(full, name, ge_get_file_ext(kind));
    path = full;
  }
  const long size = ge_file_size(path.c_str());
  const std::int64_t date = pgm_file_date(path.c_str());
  if (size <= 0 || size >= kLargestFile) {
    pgm_message(PGM_S_CANT_READ, path.c_str());
    return false;
  }
  char part[64] = "";
  int vectors = 0, security = 0, code_length = 0;
  std::uint32_t stored = 0, sum = 0, options = 0xFFFF;
  std::uint8_t code[8] = {};
  std::string header, creator, comment;
  bool read = false;
  if (kind == 55) {
    read = pgm_get_jed_info(path.c_str(), part, &vectors, &header, &security, &stored, &sum) != 0;
    const int type = ge_mode_generic_part_type(12, part);
    // A JEDEC file has no option packet here, so the part type alone decides that JTAG is shown as
    // on.
    if (type >= 83 && type <= 87) options &= ~0x0101u;
  } else {
    pgm_tree_info_rec* scratch = pgm_new_tree_info();
    if (scratch == nullptr) {
      pgm_message(PGM_S_NO_MEMORY);
      return false;
    }
    read = pgm_get_pof_info(path.c_str(), kind, scratch, &vectors, &creator, &comment, code, &security, &stored, &sum,
                            &options, &code_length) != 0;
    ge_strncpy(part, scratch->part_name, sizeof part);
    // The part name has been copied by now, and the record is released before `read` is tested, so
    // a failed read does not leak it.
    pgm_delete_tree_info(&scratch);
  }
  if (!read) return false;
  std::uint32_t user_code = 0;
  const bool has_code = code_length >= 1 && code_length <= 3;
  // The bytes are stored low byte first, so the loop runs from the last one down: 0x34, 0x12 gives
  // 1234 in hexadecimal.
  if (has_code)
    for (int k = code_length - 1; k >= 0; --k) user_code = user_code << 8 | code[k];
  // The date is shown in UTC. asctime ends its text with a newline, and the substitute for a date
  // it cannot convert is a bare newline.
  const std::time_t t = static_cast<std::time_t>(date);
  const std::tm* utc = std::gmtime(&t);
  const char* when = utc != nullptr ? std::asctime(utc) : "\n";
  char block[1024];
  // The two formats differ only in the last field: four digits for a JEDEC sum, eight for the
  // others. Both must go on matching the one argument list.
  std::snprintf(block, sizeof block,
                kind == 55 ? "%s%s\n%s%ld%s\n%s%s%s%04X\n%s%s%s\n%s%s\n%s%04X" : "%s%s\n%s%ld%s\n%s%s%s%04X\n%s%s%s\n%s%s\n%s%08X",
                "File date is ", when, "File size is ", size, " bytes", "File ",
                kind == 55 ? "transmission checksum" : "CRC", " is ", stored & 0xFFFF, "File ",
                vectors ? "contains" : "doesn't contain", " test vectors", "Device is ", part, "Device data checksum is ",
                kind == 55 ? (sum & 0xFFFF) : sum);
  out->path = path;
  out->block1 = pruned(block);
  // Stays "N/A" when no user code was found, as with every JEDEC file, for which the length
  // remains 0.
  char code_text[16] = "N/A";
  if (code_length > 0) std::snprintf(code_text, sizeof code_text, "%X", user_code);
  // The option bits are inverted: a set bit reads Off. The initial 0xFFFF therefore means that
  // everything is off.
  const auto on_off = [&](unsigned bit) { return (options & bit) != 0 ? "Off" : "On"; };
  std::string b2;
  if (kind == 66) {
    b2 = std::string("User-Supplied Start-Up Clock = ") + on_off(0x0001) + "\nAuto-Restart Configuration on Frame Error = " +
         on_off(0x0002) + "\nRelease Clears Before Tri-States = " + on_off(0x0004) +
         "\nEnable DCLK Output in User Mode = " + on_off(0x0008) + "\nDisable Start-Up Time-Out = " + on_off(0x0010) +
         "\nEnable JTAG Support = " + on_off(0x0100) + "\nJTAG User Code = " + code_text;
  } else {
    // For these kinds bit 0x0001 tells whether the JTAG option applies at all. 0xFFFF gives "N/A",
    // 0xFFFE gives "Off" and 0xFEFE gives "On".
    const char* jtag = (options & 0x0001) != 0 ? "N/A" : on_off(0x0100);
    b2 = std::string("Security Bit = ") + (security ? "On" : "Off") + "\nEnable JTAG Support = " + jtag +
         "\nJTAG User Code = " + code_text;
  }
  out->block2 = pruned(b2);
  out->block3 = pruned(kind == 55 ? header : creator + "\n" + comment);
  return true;
}

// Sets the three texts and stretches the dialog to fit them. With a unit of 16 pixels and texts of
// 5, 3 and 2 lines, `extra` becomes 4, 6 and 7. The second block moves down 64 pixels and grows by
// 32, and the dialog grows by 112. Returns 0, with nothing changed, when there are no texts.
int pgm_show_file_info_init(HWND dialog, const char* path) {
  pgm_file_info_texts texts;
  if (!pgm_file_info_texts_of(path, &texts)) return 0;
  SetDlgItemText(dialog, PGM_ID_INFO_PATH, texts.path.c_str());
  const int unit = HIWORD(GetDialogBaseUnits());
  int extra = 0;
  RECT dialog_rect{};
  GetWindowRect(dialog, &dialog_rect);
  // A control's place in the dialog's client area: its screen rectangle
  // less where that area begins on the screen (taken from the window
  // itself, so no frame or border width is counted that it has not got).
  POINT origin{0, 0};
  ClientToScreen(dialog, &origin);
  const int left = origin.x;
  const int top = origin.y;
  // Shifts a control down by the lines added above it and enlarges it by its own. `extra` must
  // therefore be raised only after both controls of a block have been moved.
  const auto move = [&](int id, int lines) {
    HWND control = GetDlgItem(dialog, id);
    RECT r{};
    GetWindowRect(control, &r);
    pgm_resize_window(control, r.left - left, r.top - top + unit * extra, r.right - r.left,
                      r.bottom - r.top + unit * (lines - 1));
  };
  const std::string* blocks[3] = {&texts.block1, &texts.block2, &texts.block3};
  for (int b = 0; b < 3; ++b) {
    // The text controls are 16900, 16902 and 16904. The control numbered one lower belongs to the
    // same block and is resized with it.
    const int text_id = 16900 + 2 * b;
    int lines = pgm_compute_dlg_lines(GetDlgItem(dialog, text_id), blocks[b]->c_str());
    if (lines < 1) lines = 1;
    move(text_id, lines);
    SetDlgItemText(dialog, text_id, blocks[b]->c_str());
    move(text_id - 1, lines);
    extra += lines - 1;
  }
  HWND ok = GetDlgItem(dialog, IDOK);
  RECT r{};
  GetWindowRect(ok, &r);
  pgm_resize_window(ok, r.left - left, r.top - top + unit * extra, r.right - r.left, r.bottom - r.top);
  // The dialog keeps its place on the screen, so its rectangle is used as it is, without taking
  // off the client origin as for the controls.
  pgm_resize_window(dialog, dialog_rect.left, dialog_rect.top, dialog_rect.right - dialog_rect.left,
                    dialog_rect.bottom - dialog_rect.top + unit * extra);
  return 1;
}

namespace {

std::intptr_t file_info_dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    // With no texts to show, the dialog is ended from within its own initialisation.
    if (!pgm_show_file_info_init(dialog, info_path.c_str())) {
      EndDialog(dialog, 1);
      info_path.clear();
    }
    // Comes after the texts are set, because they change the dialog's height.
    pgm_center_window(dialog);
    return TRUE;
  }
  if (message == WM_COMMAND && (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL)) {
    EndDialog(dialog, 1);
    info_path.clear();
    return TRUE;
  }
  return FALSE;
}

}  // namespace

void pgm_show_file_info(HWND parent, const char* path) {
  // A null path becomes an empty one, which the initialisation refuses, so the dialog closes at
  // once.
  info_path = path != nullptr ? path : "";
  ge_dialog_box(pgm_current_instance, "PGM_IDD_FILE_INFO", parent, file_info_dialog);
  // Also covers a dialog that could not be created, in which case its procedure never had the
  // chance to clear the path.
  info_path.clear();
}
