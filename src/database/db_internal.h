// Names shared by the database's own sources.
#pragma once

#include "database/db.h"

// Message ids of the module (kind letter, module 7, number).
inline constexpr msg_id kDbTooManyIds = 0x46070002;       // F 7/2
inline constexpr msg_id kDbReadFailed = 0x46070003;       // F 7/3 path, reason, offset
inline constexpr msg_id kDbWriteFailed = 0x46070004;      // F 7/4 path
inline constexpr msg_id kDbImpossible = 0x49070005;       // I 7/5 file, line
inline constexpr msg_id kDbAssertion = 0x49070006;        // I 7/6 text, file, line
inline constexpr msg_id kDbHierarchyLost = 0x49070007;    // I 7/7 text
inline constexpr msg_id kDbInvalid = 0x49070008;          // I 7/8 text
inline constexpr msg_id kDbLeak = 0x49070009;             // I 7/9 text
inline constexpr msg_id kDbNoNetDesc = 0x4907000A;        // I 7/10 text
inline constexpr msg_id kDbAttribTooLong = 0x4907000B;    // I 7/11 length
inline constexpr msg_id kDbTooManyCopies = 0x4907000C;    // I 7/12
inline constexpr msg_id kDbBadSlot = 0x4907000D;          // I 7/13 slot, function
inline constexpr msg_id kDbNames = 0x4907000E;            // I 7/14 place, text
inline constexpr msg_id kDbLutMismatch = 0x4907000F;      // I 7/15 cell
inline constexpr msg_id kDbVersion = 0x44070028;          // D 7/40 text
inline constexpr msg_id kDbCheckFailed = 0x44070029;      // D 7/41 text, file, line
inline constexpr msg_id kDbCnfDamaged = 0x4607002A;       // F 7/42 path, offset, reason
inline constexpr msg_id kDbSecurityValue = 0x4507002B;    // E 7/43 value
inline constexpr msg_id kSyOpenFailed = 0x460D0002;       // F 13/2 path
inline constexpr msg_id kSyBadHeader = 0x460D0007;        // F 13/7 path
inline constexpr msg_id kSyShortHeader = 0x460D0009;      // F 13/9 path
inline constexpr msg_id kSyWriteFailed = 0x460D000B;      // F 13/11 path
inline constexpr msg_id kSyOutOfMemory = 0x460D0010;      // F 13/16

// Argument texts of I 7/8 and friends.
inline constexpr msg_id kDbArgChangeType = 0x41070010;
inline constexpr msg_id kDbArgDuplicate = 0x41070011;
inline constexpr msg_id kDbArgLeak = 0x41070012;
inline constexpr msg_id kDbArgFindNext = 0x41070013;
inline constexpr msg_id kDbArgAssignable = 0x41070014;
inline constexpr msg_id kDbArgMatching = 0x41070015;
inline constexpr msg_id kDbArgFree = 0x41070016;
inline constexpr msg_id kDbArgNoNetDesc = 0x41070017;
inline constexpr msg_id kDbArgName = 0x41070018;
inline constexpr msg_id kDbArgHierarchy = 0x41070019;
inline constexpr msg_id kDbArgHierarchyId = 0x4107001A;
inline constexpr msg_id kDbArgNetDesc = 0x4107001B;
inline constexpr msg_id kDbArgPartNetDesc = 0x4107001C;
inline constexpr msg_id kDbArgPathName = 0x4107001D;
inline constexpr msg_id kDbArgString = 0x4107001E;
inline constexpr msg_id kDbArgLocate = 0x4107001F;
inline constexpr msg_id kDbArgMalloc = 0x41070020;
inline constexpr msg_id kDbArgNextRecord = 0x41070021;
inline constexpr msg_id kDbArgFixing = 0x41070022;
inline constexpr msg_id kDbArgCount = 0x41070023;
inline constexpr msg_id kDbArgSize = 0x41070025;
inline constexpr msg_id kDbArgIndex = 0x41070026;

// True for an id that names an existing record of the open store.
inline bool db_has_record(std::int32_t id) { return db_is_valid_record(id) != 0; }

// Reports I 7/8 with the A text formatted from the arguments.
void db_invalid(msg_id argument_text, ...);
// Reports I 7/6 (a failed check) and I 7/5 (an impossible case) for this file.
void db_assert_failed(const char* text, int line);
void db_impossible(int line);

// The open database files (closed by db_end after an interrupted read or write).
extern std::FILE* db_write_file;
extern std::FILE* db_read_file;
extern std::FILE* db_cnf_file;  // the netlist file being written
void db_close_open_files();
// Clears the cached synthesis defaults.
void db_forget_synthesis_defaults();
