// File-type table and program file header.
//
// Every kind of file the system reads or writes has a file-type index from 1
// to 102.  ge_file_data maps the index to the file's extension and to the
// versions of its binary layout that readers accept and writers put into new
// files.  The 8-byte program file header (upper-case extension, 16-bit
// version) is produced and checked only by the functions declared here.
#pragma once

#include <cstdint>
#include <cstdio>

// One row of the file-type table.
struct ge_file_data_rec {
  char extension[6];         // lower case, no dot, NUL-padded; at most 3 characters
  std::uint16_t highest;     // newest version readers accept
  std::uint16_t lowest;      // oldest version readers accept
  std::uint16_t written;     // version writers put into new files
};

// The program file header at offset 0 of every binary file.  The version's
// byte order depends on the type (see ge_file_type_is_little_endian).
struct ge_file_header {
  char extension[6];         // upper-case extension, NUL-padded
  std::uint8_t version[2];
};
static_assert(sizeof(ge_file_header) == 8);

// Highest valid file-type index; row 0 of the table is never a valid type.
constexpr int GE_MAX_FILE_TYPE = 102;

// The table itself, rows 0 to GE_MAX_FILE_TYPE.
extern const ge_file_data_rec ge_file_data[GE_MAX_FILE_TYPE + 1];

// File-type indices, named after their extensions.
enum ge_file_type_index : int {
  GE_FT_NONE = 0,
  GE_FT_CEF = 1, GE_FT_CNF = 2, GE_FT_DBF = 3, GE_FT_SWP = 4, GE_FT_PDT = 5,
  GE_FT_DAF = 6, GE_FT_DDF = 7, GE_FT_RPT = 8, GE_FT_GDF = 9, GE_FT_HLP = 10,
  GE_FT_NIF = 11, GE_FT_PCF = 12, GE_FT_PLF = 13, GE_FT_POF = 14, GE_FT_CMD = 15,
  GE_FT_LOG = 16, GE_FT_HST = 17, GE_FT_SNF = 18, GE_FT_SAV = 19, GE_FT_TBL = 20,
  GE_FT_DMF = 21, GE_FT_VEC = 22, GE_FT_SCF = 23, GE_FT_CCF = 24, GE_FT_INI = 25,
  GE_FT_TEM = 26, GE_FT_MAC = 27, GE_FT_PGF = 28, GE_FT_PTF = 29, GE_FT_MSG = 30,
  GE_FT_XNF = 31, GE_FT_IDX = 32, GE_FT_GAF = 33, GE_FT_DDD = 34, GE_FT_PMT = 35,
  GE_FT_AOF = 36, GE_FT_BOF = 37, GE_FT_TRG = 38, GE_FT_TDF = 39, GE_FT_FIT = 40,
  GE_FT_TVF = 41, GE_FT_PRB = 42, GE_FT_FIN = 43, GE_FT_HIF = 44, GE_FT_TAF = 45,
  GE_FT_INC = 46, GE_FT_ODF = 47, GE_FT_SMF = 48, GE_FT_EDF = 49, GE_FT_CAT = 50,
  GE_FT_MES = 51, GE_FT_WDF = 52, GE_FT_OPT = 53, GE_FT_SYM = 54, GE_FT_JED = 55,
  GE_FT_LMF = 56, GE_FT_EDC = 57, GE_FT_EDO = 58, GE_FT_MTF = 59, GE_FT_TAO = 60,
  GE_FT_MMF = 61, GE_FT_SIF = 62, GE_FT_DRV = 63, GE_FT_MAF = 64, GE_FT_PAR = 65,
  GE_FT_SOF = 66, GE_FT_VHD = 67, GE_FT_VHO = 68, GE_FT_V = 69, GE_FT_VO = 70,
  GE_FT_SDI = 71, GE_FT_SDO = 72, GE_FT_HEX = 73, GE_FT_TTF = 74, GE_FT_SCH = 75,
  GE_FT_FIX = 76, GE_FT_TPL = 77, GE_FT_TLM = 78, GE_FT_STA = 79, GE_FT_TDX = 80,
  GE_FT_LIB = 81, GE_FT_CRF = 82, GE_FT_DLS = 83, GE_FT_NDB = 84, GE_FT_DB0 = 85,
  GE_FT_DB1 = 86, GE_FT_DB2 = 87, GE_FT_SBF = 88, GE_FT_ACF = 89, GE_FT_TDO = 90,
  GE_FT_ACO = 91, GE_FT_ALL = 92, GE_FT_TOK = 93, GE_FT_MIF = 94, GE_FT_DAT = 95,
  GE_FT_MIO = 96, GE_FT_JCF = 97, GE_FT_PRK = 98, GE_FT_INK = 99, GE_FT_VMO = 100,
  GE_FT_TXT = 101, GE_FT_RBF = 102,
};

// Results of the header readers.
enum ge_header_result : int {
  GE_HEADER_OK = 0,           // header of the type with an accepted version
  GE_HEADER_READ_ERROR = 1,   // short read, or the rewind after a mismatch failed
  GE_HEADER_OTHER_TYPE = 2,   // another type; the file is back at offset 0
  GE_HEADER_BAD_VERSION = 3,  // right type, version out of the accepted range
};

// --- The table ---------------------------------------------------------------

// Extension of a type (lower case, no dot); null outside 1 to 102.
const char* ge_get_file_ext(int type);
// Index whose extension equals ext exactly (one leading '.' skipped); 0 if none.
int ge_get_file_type(const char* ext);
// Extension of a design source type 1 to 12 ("file" for 5); "" otherwise.
const char* ge_net_src_str(int design_source_type);
// True for the types whose header version is little-endian (the exchange
// formats, and the netlist and database files, kept in host byte order).
bool ge_file_type_is_little_endian(int type);

// --- Writing the header ------------------------------------------------------

// The 8 header bytes of a valid type (an empty header for another).
ge_file_header ge_make_header(int type);
// Writes the 8-byte header of type at the descriptor's position; 0 ok, 1 short write.
int ge_write_header(int fd, int type);
// The same on a stream, flushed after a successful write.
int ge_fwrite_header(std::FILE* stream, int type);

// --- Reading the header ------------------------------------------------------

// Reads and checks the header at the descriptor's position (ge_header_result).
int ge_read_header(int fd, int type);
// As ge_read_header; stores the version whenever the type matched.
int ge_read_header_and_version(int fd, int type, int* version);
// Checks the header at the start of `count` bytes already read from a file
// (ge_header_result; 1 when fewer than the header's 8); nothing is rewound.
int ge_check_header_bytes(const void* bytes, std::size_t count, int type, int* version);
// Reads and checks the header at the stream's position.
int ge_fread_header(std::FILE* stream, int type);
// As ge_fread_header; stores the version whenever the type matched.
int ge_fread_header_and_version(std::FILE* stream, int type, int* version);
