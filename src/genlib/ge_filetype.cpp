// File-type table and program file header.
#include "genlib/ge_filetype.h"

#include <strings.h>

#include <cctype>
#include <cstring>

#include "genlib/ge_file.h"

// Maps file-type numbers to extensions and version ranges, and writes and checks the 8-byte header
// that opens a program file. A type's row serves both directions: the writers build the header
// from it, and the readers compare the bytes they find with the same row. The descriptor, stream
// and memory readers differ in how they get the bytes and go back to the start, then share one
// check. A row's position is its type number, so rows must keep their order, and a new type goes
// at the end with GE_MAX_FILE_TYPE raised to match.
const ge_file_data_rec ge_file_data[GE_MAX_FILE_TYPE + 1] = {
    {"", 0, 0, 0},  // 0
    {"cef", 1, 1, 1},  // 1
    {"cnf", 61, 61, 61},  // 2
    {"dbf", 64, 64, 64},  // 3
    {"swp", 6, 6, 6},  // 4
    {"pdt", 9, 9, 9},  // 5
    {"daf", 14, 14, 14},  // 6
    {"ddf", 17, 17, 17},  // 7
    {"rpt", 1, 1, 1},  // 8
    {"gdf", 6, 0, 6},  // 9
    {"hlp", 0, 0, 0},  // 10
    {"nif", 1, 1, 1},  // 11
    {"pcf", 14, 14, 14},  // 12
    {"plf", 0, 0, 0},  // 13
    {"pof", 1, 1, 1},  // 14
    {"cmd", 0, 0, 0},  // 15
    {"log", 0, 0, 0},  // 16
    {"hst", 0, 0, 0},  // 17
    {"snf", 10, 1, 10},  // 18
    {"sav", 3, 1, 3},  // 19
    {"tbl", 0, 0, 0},  // 20
    {"dmf", 0, 0, 0},  // 21
    {"vec", 0, 0, 0},  // 22
    {"scf", 4, 0, 4},  // 23
    {"ccf", 3, 2, 3},  // 24
    {"ini", 0, 0, 0},  // 25
    {"tem", 0, 0, 0},  // 26
    {"mac", 0, 0, 0},  // 27
    {"pgf", 0, 0, 0},  // 28
    {"ptf", 0, 0, 0},  // 29
    {"msg", 0, 0, 0},  // 30
    {"xnf", 0, 0, 0},  // 31
    {"idx", 0, 0, 0},  // 32
    {"gaf", 0, 0, 0},  // 33
    {"ddd", 0, 0, 0},  // 34
    {"pmt", 0, 0, 0},  // 35
    {"aof", 0, 0, 0},  // 36
    {"bof", 0, 0, 0},  // 37
    {"trg", 0, 0, 0},  // 38
    {"tdf", 0, 0, 0},  // 39
    {"fit", 0, 0, 0},  // 40
    {"tvf", 0, 0, 0},  // 41
    {"prb", 0, 0, 0},  // 42
    {"fin", 0, 0, 0},  // 43
    {"hif", 0, 0, 0},  // 44
    {"taf", 0, 0, 0},  // 45
    {"inc", 0, 0, 0},  // 46
    {"odf", 0, 0, 0},  // 47
    {"smf", 0, 0, 0},  // 48
    {"edf", 0, 0, 0},  // 49
    {"cat", 0, 0, 0},  // 50
    {"mes", 0, 0, 0},  // 51
    {"wdf", 4, 0, 4},  // 52
    {"opt", 0, 0, 0},  // 53
    {"sym", 6, 2, 6},  // 54
    {"jed", 0, 0, 0},  // 55
    {"lmf", 0, 0, 0},  // 56
    {"edc", 0, 0, 0},  // 57
    {"edo", 0, 0, 0},  // 58
    {"mtf", 0, 0, 0},  // 59
    {"tao", 0, 0, 0},  // 60
    {"mmf", 2, 2, 2},  // 61
    {"sif", 0, 0, 0},  // 62
    {"drv", 0, 0, 0},  // 63
    {"maf", 8, 8, 8},  // 64
    {"par", 0, 0, 0},  // 65
    {"sof", 0, 0, 0},  // 66
    {"vhd", 0, 0, 0},  // 67
    {"vho", 0, 0, 0},  // 68
    {"v", 0, 0, 0},  // 69
    {"vo", 0, 0, 0},  // 70
    {"sdi", 0, 0, 0},  // 71
    {"sdo", 0, 0, 0},  // 72
    {"hex", 0, 0, 0},  // 73
    {"ttf", 0, 0, 0},  // 74
    {"sch", 0, 0, 0},  // 75
    {"fix", 0, 0, 0},  // 76
    {"tpl", 0, 0, 0},  // 77
    {"tlm", 0, 0, 0},  // 78
    {"sta", 0, 0, 0},  // 79
    {"tdx", 0, 0, 0},  // 80
    {"lib", 0, 0, 0},  // 81
    {"crf", 0, 0, 0},  // 82
    {"dls", 0, 0, 0},  // 83
    {"ndb", 0, 0, 0},  // 84
    {"db0", 0, 0, 0},  // 85
    {"db1", 0, 0, 0},  // 86
    {"db2", 0, 0, 0},  // 87
    {"sbf", 0, 0, 0},  // 88
    {"acf", 0, 0, 0},  // 89
    {"tdo", 0, 0, 0},  // 90
    {"aco", 0, 0, 0},  // 91
    {"*", 0, 0, 0},  // 92
    {"tok", 0, 0, 0},  // 93
    {"mif", 0, 0, 0},  // 94
    {"dat", 0, 0, 0},  // 95
    {"mio", 0, 0, 0},  // 96
    {"jcf", 0, 0, 0},  // 97
    {"prk", 0, 0, 0},  // 98
    {"ink", 0, 0, 0},  // 99
    {"vmo", 0, 0, 0},  // 100
    {"txt", 0, 0, 0},  // 101
    {"rbf", 0, 0, 0},  // 102
};

namespace {

constexpr int kExtBytes = 6;
constexpr int kVersionBytes = 2;

// Guards the indexing of the table by a caller's type number. Row 0 exists but is not a type, so 0
// is turned down along with negative numbers and those past the last row.
bool valid_type(int type) { return type >= 1 && type <= GE_MAX_FILE_TYPE; }

// The 8 header bytes of a type: upper-case extension, then the written version
// in the type's byte order.
ge_file_header make_header(int type) {
  // Zeroed first, so an extension shorter than six characters is followed by NULs, which
  // names_type relies on to find its end.
  ge_file_header header{};
  const ge_file_data_rec& row = ge_file_data[type];
  for (int i = 0; i < kExtBytes && row.extension[i] != '\0'; ++i)
    header.extension[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(row.extension[i])));
  const unsigned v = row.written;
  // The low byte goes first for a little-endian type. Version 64 of dbf is stored as 40 00 in hex,
  // while version 14 of daf, which is not in that group, is stored as 00 0E.
  if (ge_file_type_is_little_endian(type)) {
    header.version[0] = static_cast<std::uint8_t>(v & 0xFF);
    header.version[1] = static_cast<std::uint8_t>(v >> 8);
  } else {
    header.version[0] = static_cast<std::uint8_t>(v >> 8);
    header.version[1] = static_cast<std::uint8_t>(v & 0xFF);
  }
  return header;
}

// Reverses the byte order make_header uses, through the same type test, so the two must change
// together. The bytes 01 02 give 513 for a little-endian type and 258 for another.
unsigned decode_version(int type, const std::uint8_t* bytes) {
  if (ge_file_type_is_little_endian(type)) return bytes[0] | (bytes[1] << 8);
  return (bytes[0] << 8) | bytes[1];
}

// The six extension bytes, up to their first NUL, name the type (any case).
bool names_type(int type, const char* field) {
  const char* ext = ge_file_data[type].extension;
  // The field need not hold a NUL, so the scan stops at six bytes. Six non-NUL bytes are no match,
  // and comparing lengths keeps "v" from matching "vo".
  const size_t len = strnlen(field, kExtBytes);
  return len < kExtBytes && len == std::strlen(ext) && strncasecmp(field, ext, len) == 0;
}

// The header held by its 8 bytes.
ge_file_header header_of_bytes(const char* bytes) {
  ge_file_header header{};
  std::memcpy(header.extension, bytes, kExtBytes);
  std::memcpy(header.version, bytes + kExtBytes, kVersionBytes);
  return header;
}

// The checks common to the reader forms, once the 8 bytes are in.  rewind is
// called on a type mismatch and returns false when repositioning failed.
template <typename Rewind>
int check_header(int type, const ge_file_header& header, int* version, Rewind rewind) {
  // A header of another type sends the reader back to the start, so the caller can try the next
  // type on the same file. The version is left unset in that case.
  if (!names_type(type, header.extension)) return rewind() ? GE_HEADER_OTHER_TYPE : GE_HEADER_READ_ERROR;
  const unsigned v = decode_version(type, header.version);
  // Stored before the range check, so a caller told of a bad version can still report which one
  // the file holds.
  if (version != nullptr) *version = static_cast<int>(v);
  const ge_file_data_rec& row = ge_file_data[type];
  // Both ends are accepted: snf takes 1 to 10, and a row of zeros takes version 0 alone. There is
  // no rewind here, so the position stays after the header.
  if (v > row.highest || v < row.lowest) return GE_HEADER_BAD_VERSION;
  return GE_HEADER_OK;
}

}  // namespace

// --- The table ---------------------------------------------------------------------

const char* ge_get_file_ext(int type) {
  return valid_type(type) ? ge_file_data[type].extension : nullptr;
}

// Skips one leading dot, so ".cnf" and "cnf" both give 2. The comparison is case-sensitive, unlike
// the one for headers, and an unknown extension gives 0.
int ge_get_file_type(const char* ext) {
  if (ext == nullptr) return 0;
  if (*ext == '.') ++ext;
  for (int i = 0; i <= GE_MAX_FILE_TYPE; ++i)
    if (std::strcmp(ge_file_data[i].extension, ext) == 0) return i;
  return 0;
}

const char* ge_net_src_str(int design_source_type) {
  static constexpr int kIndex[] = {0, GE_FT_ODF, GE_FT_GDF, GE_FT_TDF, GE_FT_NIF, 0, GE_FT_EDF,
                                   GE_FT_WDF, GE_FT_SMF, GE_FT_XNF, GE_FT_SCH, GE_FT_VHD, GE_FT_ACF};
  // Answered before the table is used, as 5 has no file type of its own and its slot in kIndex is
  // a filler. The bounds below must follow the length of kIndex.
  if (design_source_type == 5) return "file";
  if (design_source_type < 1 || design_source_type > 12) return "";
  return ge_file_data[kIndex[design_source_type]].extension;
}

bool ge_file_type_is_little_endian(int type) {
  switch (type) {
    // Netlist and database files are record images in the program's own
    // byte order, their header included (little-endian on every host).
    case GE_FT_CNF: case GE_FT_DBF:
    case GE_FT_GDF: case GE_FT_POF: case GE_FT_SNF: case GE_FT_SCF:
    case GE_FT_WDF: case GE_FT_SYM: case GE_FT_MMF: case GE_FT_SOF:
      return true;
    default:
      return false;
  }
}

// --- Writing the header ------------------------------------------------------------

ge_file_header ge_make_header(int type) { return valid_type(type) ? make_header(type) : ge_file_header{}; }

// An invalid type writes nothing and returns 0. A failed or short write returns 1, and the bytes
// already written stay in the file.
int ge_write_header(int fd, int type) {
  if (!valid_type(type)) return 0;
  const ge_file_header header = make_header(type);
  if (ge_write(fd, header.extension, kExtBytes) != kExtBytes) return 1;
  if (ge_write(fd, header.version, kVersionBytes) != kVersionBytes) return 1;
  return 0;
}

int ge_fwrite_header(std::FILE* stream, int type) {
  if (!valid_type(type)) return 0;
  const ge_file_header header = make_header(type);
  if (std::fwrite(header.extension, 1, kExtBytes, stream) != kExtBytes) return 1;
  if (std::fwrite(header.version, 1, kVersionBytes, stream) != kVersionBytes) return 1;
  // Hands the header on from the stream's buffer, so it is already in the file for code that reads
  // it another way.
  std::fflush(stream);
  return 0;
}

// --- Reading the header ------------------------------------------------------------

int ge_read_header(int fd, int type) { return ge_read_header_and_version(fd, type, nullptr); }

int ge_read_header_and_version(int fd, int type, int* version) {
  if (!valid_type(type)) return 0;
  // The 8 bytes in one read: a file shorter than the header gives fewer.
  char bytes[kExtBytes + kVersionBytes];
  // An error (-1) and a short file both differ from 8 and end here, without a rewind.
  if (ge_read(fd, bytes, sizeof bytes) != static_cast<ssize_t>(sizeof bytes)) return GE_HEADER_READ_ERROR;
  // Goes back to offset 0, not to where the read began, so the header is expected at the start of
  // the file.
  return check_header(type, header_of_bytes(bytes), version, [fd] { return ge_lseek(fd, 0, SEEK_SET) == 0; });
}

int ge_check_header_bytes(const void* bytes, std::size_t count, int type, int* version) {
  if (!valid_type(type)) return 0;
  if (count < static_cast<std::size_t>(kExtBytes + kVersionBytes)) return GE_HEADER_READ_ERROR;
  // Memory has no position to restore, so the rewind step just succeeds. Bytes past the eighth are
  // ignored.
  return check_header(type, header_of_bytes(static_cast<const char*>(bytes)), version, [] { return true; });
}

int ge_fread_header(std::FILE* stream, int type) { return ge_fread_header_and_version(stream, type, nullptr); }

int ge_fread_header_and_version(std::FILE* stream, int type, int* version) {
  if (!valid_type(type)) return 0;
  ge_file_header header{};
  if (std::fread(header.extension, 1, kExtBytes, stream) != kExtBytes) return GE_HEADER_READ_ERROR;
  if (std::fread(header.version, 1, kVersionBytes, stream) != kVersionBytes) return GE_HEADER_READ_ERROR;
  return check_header(type, header, version, [stream] { return std::fseek(stream, 0, SEEK_SET) == 0; });
}
