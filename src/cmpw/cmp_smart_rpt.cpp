// The report update of a restart after the fitter: the existing report is
// copied line by line into a temporary file, with the new compile time, the
// old timing-driven messages dropped and changed part names replaced, and
// then renamed over the report.  Any unexpected shape abandons the update:
// the report stays as it was and the fitted database is deleted, so that
// the next compile runs the fitter again.

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <strings.h>
#include <vector>

#include "cmpw/cmp_internal.h"
#include "database/db.h"
#include "errhand/eh.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "hrw/hrw_asg_api.h"
#include "mw/mw_file.h"

// Rebuilds a report by streaming it page by page from cmp_smart_fr to cmp_smart_fw, driven by
// cmp_smart_modify_rpt_file. The chip table must be filled first, because it holds the old and new
// part names that the edits look for. The reader stops at each page break with the next page's
// heading in the caller's buffer; the caller then either writes that heading or backs up to the
// break, and so hands the page to the next routine. Errors travel in a shared ok flag that is
// cleared but not set again during an update, so later steps are skipped once one fails.
std::FILE* cmp_smart_fr = nullptr;
std::FILE* cmp_smart_fw = nullptr;
// Set while a page break has been read but neither written nor backed over. Until it is cleared,
// the reader returns 0 even for lines it read well.
int cmp_smart_got_an_ff = 0;
// Offset of the form feed line itself, not of the heading after it, so that a seek to it makes the
// reader meet the break again.
long cmp_smart_ff_ftell = 0;
int cmp_smart_current_chip = -1;
std::vector<cmp_smart_chip> cmp_smart_chips;

namespace {

constexpr int kVarDevice = 56;
constexpr std::int32_t kPartRecord = 71;

// Kept at file level so that the clean-up can remove a partial copy after a jump out of the
// update. Empty means there is nothing to remove.
char temp_path[GE_PATH_SIZE] = "";

bool starts_with(const char* line, const char* prefix) { return std::strncmp(line, prefix, std::strlen(prefix)) == 0; }

// Peeks one character, since end of file only shows once a read has failed and the line reader
// treats that as an error. The files are opened in binary, so pushing the character back also
// restores the position that ftell reports.
bool at_end(std::FILE* file) {
  const int c = std::fgetc(file);
  if (c == EOF) return true;
  std::ungetc(c, file);
  return false;
}

void close_files() {
  if (cmp_smart_fr != nullptr) std::fclose(cmp_smart_fr);
  if (cmp_smart_fw != nullptr) std::fclose(cmp_smart_fw);
  cmp_smart_fr = nullptr;
  cmp_smart_fw = nullptr;
}

// The part a chip has in a store kind; "AUTO" when none.
std::string part_in_kind(const char* chip, int kind) {
  char found_chip[256];
  char value[33] = "";
  int source = 0;
  int variable = 0;
  const void* r = hrw_asg_get_next_device_option(nullptr, hrw_get_compiler_hnode_id(), kind, 0, chip, kVarDevice,
                                                 nullptr, &source, found_chip, sizeof found_chip, &variable, value,
                                                 sizeof value);
  return r != nullptr ? std::string(value) : std::string("AUTO");
}

// Calls back with every chip's name and DEVICE value in the compiler's assignments.
template <class F>
int for_each_device(F&& each) {
  int count = 0;
  char chip[256];
  char value[33];
  const void* cursor = nullptr;
  for (;;) {
    int source = 0;
    int variable = 0;
    cursor = hrw_asg_get_next_device_option(cursor, hrw_get_compiler_hnode_id(), 1, 0, nullptr, kVarDevice, nullptr,
                                            &source, chip, sizeof chip, &variable, value, sizeof value);
    if (cursor == nullptr) return count;
    ++count;
    each(chip, value);
  }
}

// Replaces the whole line; the buffer must hold at least 3072 characters, as the page routines'
// line buffers do.
void stamp_compile_time(char* line) {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  char date[16];
  char time[16];
  std::strftime(date, sizeof date, "%m/%d/%y", &parts);
  std::strftime(time, sizeof time, "%H:%M:%S", &parts);
  std::snprintf(line, 3072, "Compiled: %s %s\n", date, time);
}

bool line_end(char c) { return c == '\n' || c == '\0'; }

// Writes the new part name where the old one stood in a device summary row.
// The name must end in the blanks before the next column; a name that would
// run into the next column or off the line abandons the update.
void overwrite_part(char* line, int at, const cmp_smart_chip& chip, int* ok) {
  const int old_length = static_cast<int>(std::strlen(chip.old_part));
  const int new_length = static_cast<int>(std::strlen(chip.new_part));
  // Finds where the next column starts. With a 4-letter old name at 20 followed by three blanks,
  // blank_end is 27: a 6-letter name ends at 26 and fits, while a 7-letter one would touch the
  // column and is refused.
  int blank_end = at + old_length;
  while (line[blank_end] == ' ') ++blank_end;
  const int end = at + new_length;
  for (int i = at; i < end; ++i)
    if (line_end(line[i])) {
      *ok = 0;
      return;
    }
  if (end >= blank_end && !line_end(line[blank_end])) {
    *ok = 0;
    return;
  }
  std::memcpy(line + at, chip.new_part, static_cast<std::size_t>(new_length));
  // Blanks what is left of a longer old name: going from 7 letters to 5 clears two characters, so
  // the later columns keep their places. Meeting the end of the line before a blank fails the
  // update.
  for (int j = end; line[j] != ' '; ++j) {
    if (line_end(line[j])) {
      *ok = 0;
      return;
    }
    line[j] = ' ';
  }
}

// Expects the chip name as word 1 and the old part as word 2. In a wrapped row the first line is
// written here and the next one is read into the same buffer, which the caller then writes. A page
// break between the two makes the read return 0 and abandons the update.
void edit_summary_row(char* line, int chip_index, int* ok) {
  cmp_smart_chip& chip = cmp_smart_chips[static_cast<std::size_t>(chip_index)];
  // One summary row per chip is expected; a second match means the table is not understood.
  if (chip.summary_edited) {
    *ok = 0;
    return;
  }
  int at = cmp_smart_index_of_word(line, 2);
  if (at < 0 || !cmp_smart_compare_word_at_index(line, at, chip.old_part)) {
    // A wrapped row: the part begins the next line.
    cmp_smart_write_a_line(line, cmp_smart_fw, ok);
    if (!cmp_smart_read_a_line(line, cmp_smart_fr, ok)) {
      *ok = 0;
      return;
    }
    at = cmp_smart_index_of_word(line, 1);
    if (at < 0 || !cmp_smart_compare_word_at_index(line, at, chip.old_part)) {
      *ok = 0;
      return;
    }
  }
  chip.summary_edited = 1;
  cmp_smart_current_chip = chip_index;
  overwrite_part(line, at, chip, ok);
}

// The index of the chip whose name is the line's first word, or -1.
int chip_of_line(const char* line) {
  const int at = cmp_smart_index_of_word(line, 1);
  if (at < 0) return -1;
  for (std::size_t i = 0; i < cmp_smart_chips.size(); ++i)
    if (cmp_smart_compare_word_at_index(line, at, cmp_smart_chips[i].name)) return static_cast<int>(i);
  return -1;
}

// Replaces the first word equal to the old part by the new one, centred on it.
void centre_new_part(char* line, const cmp_smart_chip& chip) {
  const int old_length = static_cast<int>(std::strlen(chip.old_part));
  const int new_length = static_cast<int>(std::strlen(chip.new_part));
  int at = -1;
  for (int n = 1;; ++n) {
    const int i = cmp_smart_index_of_word(line, n);
    if (i < 0) return;
    if (cmp_smart_compare_word_at_index(line, i, chip.old_part)) {
      at = i;
      break;
    }
  }
  // The old name is cleared before the new one is placed, so that a shorter name leaves no old
  // letters at either side.
  std::memset(line + at, ' ', static_cast<std::size_t>(old_length));
  const int difference = new_length - old_length;
  // Half the growth goes to the left. From 5 letters to 8 the difference is 3 and the name starts
  // 1 column earlier; from 4 to 7 the even old length rounds up and it starts 2 earlier. From 8 to
  // 5, division truncates to -1 and it starts 1 later.
  int shift = difference / 2;
  if (difference > 0 && difference % 2 == 1 && old_length % 2 == 0) ++shift;
  int start = at - shift;
  if (start < 0) start = 0;
  int rest = static_cast<int>(std::strlen(line + start));
  if (rest > 0 && line[start + rest - 1] == '\n') --rest;
  // A name that fits strictly inside the remaining text is copied over it and keeps the tail of
  // the line. Otherwise the line is rewritten from start with its own newline, bounded by the
  // 3072-character buffer.
  if (new_length < rest) {
    std::memcpy(line + start, chip.new_part, static_cast<std::size_t>(new_length));
  } else {
    std::snprintf(line + start, static_cast<std::size_t>(3072 - start), "%s\n", chip.new_part);
  }
}

// For a report of another version only the message remains to be given, because the first-page
// routine has already deleted the database files and cleared cmp_rpt_file_written. Other failures
// do both here.
void finish_failed_update(const char* report, bool other_version) {
  if (other_version) {
    eh_msg(kCmpReportOtherVersion, report);
    return;
  }
  cmp_delete_db_files(cmp_db2_file_path);
  cmp_rpt_file_written = 0;
  eh_msg(kCmpCantUpdateReport, report);
}

// Set by the first-page routine and read after the copy has failed, to tell a version mismatch
// from other failures. It outlives the call, so each update resets it.
bool other_version_seen = false;

}  // namespace

// --- The chip table -------------------------------------------------------------------------------

int cmp_smart_fill_in_chips() {
  cmp_smart_chips.clear();
  const int count = for_each_device([](const char*, const char*) {});
  if (count == 0) {
    cmp_smart_chip chip{};
    const char* design = ge_get_design_name();
    ge_strncpy(chip.name, design != nullptr ? design : "", sizeof chip.name);
    ge_strncpy(chip.old_part, "AUTO", sizeof chip.old_part);
    ge_strncpy(chip.new_part, "AUTO", sizeof chip.new_part);
    cmp_smart_chips.push_back(chip);
    return 1;
  }
  const int again = for_each_device([](const char* name, const char* value) {
    cmp_smart_chip chip{};
    ge_strncpy(chip.name, name, sizeof chip.name);
    ge_strncpy(chip.new_part, value, sizeof chip.new_part);
    ge_strncpy(chip.old_part, part_in_kind(name, 2).c_str(), sizeof chip.old_part);
    chip.part_changed = std::strcmp(chip.old_part, chip.new_part) != 0 ? 1 : 0;
    cmp_smart_chips.push_back(chip);
  });
  return again == count ? 1 : 0;
}

// --- Lines and words ---------------------------------------------------------------------------------

int cmp_smart_read_a_line(char* line, std::FILE* file, int* ok) {
  if (!*ok) return 0;
  // Taken before the read, because it must point at the form feed if this line turns out to be
  // one.
  const long position = std::ftell(file);
  if (std::fgets(line, 3072, file) == nullptr || std::ferror(file)) {
    *ok = 0;
    return 0;
  }
  if (line[0] == '\f') {
    cmp_smart_ff_ftell = position;
    cmp_smart_got_an_ff = 1;
    if (std::fgets(line, 3072, file) == nullptr || std::ferror(file)) {
      *ok = 0;
      return 0;
    }
  }
  return cmp_smart_got_an_ff ? 0 : 1;
}

// A pending page break is written just before the next line that is kept, which is how breaks
// reach the copy. The error test comes before the write, so a failure of the last write shows only
// in the caller's final checks.
char* cmp_smart_write_a_line(char* line, std::FILE* file, int* ok) {
  if (std::ferror(file)) *ok = 0;
  if (cmp_smart_got_an_ff) {
    std::fputs("\f\n", file);
    cmp_smart_got_an_ff = 0;
  }
  std::fputs(line, file);
  return line;
}

std::FILE* cmp_smart_backup_to_ff(std::FILE* file, int* ok) {
  if (!cmp_smart_got_an_ff) {
    *ok = 0;
    return file;
  }
  // The flag is cleared so that the next read finds the break afresh and sets it again; left set,
  // it would stop the next routine's loops early.
  cmp_smart_got_an_ff = 0;
  if (std::fseek(file, cmp_smart_ff_ftell, SEEK_SET) != 0) *ok = 0;
  return file;
}

// Words count from 1 and only blanks separate them: in "  ab cd" word 1 is at 2 and word 2 at 5. A
// newline counts as part of a word, so a line holding just a newline has a word 1.
int cmp_smart_index_of_word(const char* line, int n) {
  int word = 0;
  for (int i = 0; line[i] != '\0'; ++i) {
    if (line[i] == ' ') continue;
    if (i == 0 || line[i - 1] == ' ') {
      if (++word == n) return i;
    }
  }
  return -1;
}

int cmp_smart_compare_word_at_index(const char* line, int index, const char* word) {
  const std::size_t length = std::strlen(word);
  if (std::strncmp(line + index, word, length) != 0) return 0;
  // A match must end at a blank or at the line's end, so that a name which merely begins a longer
  // one is not taken for it. The index stays inside the string because all of word has just
  // matched.
  const char after = line[static_cast<std::size_t>(index) + length];
  return after == ' ' || after == '\n' || after == '\0' ? 1 : 0;
}

// Unlike the index search, a missing word counts here as an unexpected shape and clears ok.
int cmp_smart_compare_word(const char* line, int n, const char* word, int* ok) {
  const int at = cmp_smart_index_of_word(line, n);
  if (at < 0) {
    *ok = 0;
    return 0;
  }
  return cmp_smart_compare_word_at_index(line, at, word);
}

// --- Pages ------------------------------------------------------------------------------------------------

void cmp_smart_copy_edit_first_page(std::FILE* fr, std::FILE* fw, int* ok) {
  char line[3072];
  bool version = false;
  bool compiled = false;
  bool summary = false;
  while (cmp_smart_read_a_line(line, fr, ok)) {
    if (!version && starts_with(line, "Version ")) {
      version = true;
      if (!starts_with(line, cmp_version_text())) {
        // The report comes from another version: nothing saved can be trusted.
        cmp_delete_db_files(nullptr);
        cmp_rpt_file_written = 0;
        other_version_seen = true;
        *ok = 0;
        break;
      }
    } else if (!compiled && starts_with(line, "Compiled: ")) {
      compiled = true;
      stamp_compile_time(line);
    } else if (!summary && starts_with(line, "** DEVICE SUMMARY **")) {
      summary = true;
    } else if (version && compiled && summary) {
      // Rows are recognised only after the version, compile time and summary headings have all
      // been seen, so a chip name earlier on the page is left alone.
      const int chip = chip_of_line(line);
      if (chip >= 0 && cmp_smart_chips[static_cast<std::size_t>(chip)].part_changed) edit_summary_row(line, chip, ok);
    }
    // Stops before a line whose edit failed, and may be half changed, is written.
    if (!*ok) break;
    cmp_smart_write_a_line(line, fw, ok);
  }
  // The loop ended with the second page's heading in the buffer, unwritten. Backing up lets the
  // next routine read that page from its break.
  if (*ok) cmp_smart_backup_to_ff(fr, ok);
}

void cmp_smart_copy_edit_second_page(std::FILE* fr, std::FILE* fw, int* ok) {
  char line[3072];
  // The first page leaves the file at a page break, so this read must return 0 with the flag set;
  // an ordinary line here is an unexpected shape.
  if (cmp_smart_read_a_line(line, fr, ok) || !cmp_smart_got_an_ff) {
    *ok = 0;
    return;
  }
  if (!starts_with(line, "Project Information")) {
    cmp_smart_backup_to_ff(fr, ok);
    return;
  }
  cmp_smart_write_a_line(line, fw, ok);
  // Once set, it holds to the end of the page: the messages heading and everything below it are
  // left out.
  bool dropping = false;
  while (cmp_smart_read_a_line(line, fr, ok)) {
    if (starts_with(line, "** PROJECT TIMING-DRIVEN COMPILATION MESSAGES **")) dropping = true;
    if (!dropping) cmp_smart_write_a_line(line, fw, ok);
  }
  // The next page is read again from its page break, whether or not this
  // page kept a line, so that none of its lines is lost.
  if (*ok) cmp_smart_backup_to_ff(fr, ok);
}

// Copies whole project pages and stops before the first page with another heading. End of file
// inside these pages fails the read, so a report without such a page abandons the update.
void cmp_smart_copy_until_non_project_page(std::FILE* fr, std::FILE* fw, int* ok) {
  char line[3072];
  for (;;) {
    while (cmp_smart_read_a_line(line, fr, ok)) cmp_smart_write_a_line(line, fw, ok);
    if (!*ok) return;
    if (!starts_with(line, "Project Information")) {
      cmp_smart_backup_to_ff(fr, ok);
      return;
    }
    cmp_smart_write_a_line(line, fw, ok);
  }
}

// First copies what is left of the current page, then looks at the next heading. Returns 1 with
// the chip's heading and name line written and cmp_smart_current_chip set. Returns 0 at the end of
// the report, on failure, or at a further project page, where the copying ends; only failure
// clears ok.
int cmp_smart_copy_until_new_chip_found(std::FILE* fr, std::FILE* fw, int* ok) {
  char line[3072];
  char name_line[3072];
  for (;;) {
    if (at_end(fr)) return 0;
    if (!cmp_smart_read_a_line(line, fr, ok)) break;
    cmp_smart_write_a_line(line, fw, ok);
  }
  if (!*ok) return 0;
  if (starts_with(line, "Project Information")) {
    cmp_smart_backup_to_ff(fr, ok);
    return 0;
  }
  if (!starts_with(line, "Device-Specific Information:")) {
    *ok = 0;
    return 0;
  }
  // The return value says nothing here: the page break is still pending, so it is 0 even after a
  // good read, and ok decides instead.
  cmp_smart_read_a_line(name_line, fr, ok);
  const int chip = *ok ? chip_of_line(name_line) : -1;
  if (chip < 0) {
    *ok = 0;
    return 0;
  }
  // Every page of a chip is edited, its later pages as well as its first.
  cmp_smart_current_chip = chip;
  cmp_smart_chips[static_cast<std::size_t>(chip)].section_seen = 1;
  cmp_smart_write_a_line(line, fw, ok);
  cmp_smart_write_a_line(name_line, fw, ok);
  return 1;
}

// Needs cmp_smart_current_chip from a search that returned 1. For an unchanged part it copies
// nothing and leaves the rest of the page to the next search; for a changed one it edits up to the
// next page break and backs up to it.
void cmp_smart_copy_and_edit_chip_name(std::FILE* fr, std::FILE* fw, int* ok) {
  const cmp_smart_chip& chip = cmp_smart_chips[static_cast<std::size_t>(cmp_smart_current_chip)];
  if (!chip.part_changed) return;
  char line[3072];
  for (;;) {
    // A report that ends here has no compile-settings page; the search
    // that follows stops at its end.
    if (at_end(fr)) return;
    if (!cmp_smart_read_a_line(line, fr, ok)) break;
    // A "Device: " line naming the old part is rebuilt whole and left-aligned. In other lines the
    // first occurrence of the old name is replaced in place, centred.
    if (starts_with(line, "Device: ") && cmp_smart_compare_word(line, 2, chip.old_part, ok)) {
      std::snprintf(line, sizeof line, "Device: %s\n", chip.new_part);
    } else {
      centre_new_part(line, chip);
    }
    cmp_smart_write_a_line(line, fw, ok);
  }
  if (*ok) cmp_smart_backup_to_ff(fr, ok);
}

// --- The update --------------------------------------------------------------------------------------------

void cmp_smart_modify_rpt_file() {
  char report[GE_PATH_SIZE] = "";
  const char* design = ge_get_design_name();
  ge_get_src_path(report, design != nullptr ? design : "", ge_get_file_ext(GE_FT_RPT));
  ge_get_src_path(temp_path, design != nullptr ? design : "", "rrr");
  cmp_smart_got_an_ff = 0;
  other_version_seen = false;
  cmp_smart_fr = std::fopen(report, "rb");
  cmp_smart_fw = cmp_smart_fr != nullptr ? std::fopen(temp_path, "wb") : nullptr;
  if (cmp_smart_fr == nullptr || cmp_smart_fw == nullptr) {
    close_files();
    finish_failed_update(report, false);
    return;
  }
  if (cmp_smart_chips.empty()) {
    cmp_delete_db_files(cmp_db1_file_path);
    cmp_delete_db_files(cmp_db2_file_path);
    cmp_unexpected_case("cmpsmart", __LINE__);
    return;
  }
  int ok = 1;
  cmp_smart_current_chip = -1;
  cmp_smart_copy_edit_first_page(cmp_smart_fr, cmp_smart_fw, &ok);
  if (ok) cmp_smart_copy_edit_second_page(cmp_smart_fr, cmp_smart_fw, &ok);
  if (ok) cmp_smart_copy_until_non_project_page(cmp_smart_fr, cmp_smart_fw, &ok);
  // Editing a summary row also sets the current chip, so it is reset before the search through the
  // chip pages.
  cmp_smart_current_chip = -1;
  while (ok && cmp_smart_copy_until_new_chip_found(cmp_smart_fr, cmp_smart_fw, &ok))
    cmp_smart_copy_and_edit_chip_name(cmp_smart_fr, cmp_smart_fw, &ok);
  // Buffered data can still fail to reach the disk here or at the close, so both results count.
  // The stream's error state has to be read before fclose ends the stream.
  if (ok && std::fflush(cmp_smart_fw) != 0) ok = 0;
  const bool write_error = std::ferror(cmp_smart_fw) != 0;
  const bool closed = std::fclose(cmp_smart_fw) == 0;
  cmp_smart_fw = nullptr;
  std::fclose(cmp_smart_fr);
  cmp_smart_fr = nullptr;
  if (write_error || !closed) ok = 0;
  // The report is replaced only by a complete copy; a failed rename leaves
  // the old report in place.
  if (!ok || mw_put_file(temp_path, report) != 0) {
    std::remove(temp_path);
    finish_failed_update(report, other_version_seen);
    return;
  }
  // The temporary file has become the report; emptying the path keeps the clean-up from trying to
  // remove it.
  temp_path[0] = '\0';
  // The database records change only after the report has been replaced, so a failed copy leaves
  // them with their old parts.
  cmp_smart_update_device_records(0);
  const cmp_service_table& s = cmp_services();
  s.mpp_cleanup_fit_file(s.mpp_write_fit_file(1));
  cmp_smart_cleanup();
}

// Walks the part records from id 0 until the search returns 0, and gives back the value it was
// passed. Chip names and parts are compared without regard to case, although part_changed was
// decided by an exact comparison.
int cmp_smart_update_device_records(int value) {
  const cmp_service_table& s = cmp_services();
  for (std::int32_t id = s.db_find_next_record(0, kPartRecord); id != 0; id = s.db_find_next_record(id, kPartRecord)) {
    db_part* part = db_rec<db_part>(id);
    for (const cmp_smart_chip& chip : cmp_smart_chips) {
      if (!chip.part_changed || strcasecmp(chip.name, part->pof) != 0) continue;
      // The record must still hold the old part before it takes the new one. Any other part means
      // the database and the assignments disagree, so the database files are deleted and the case
      // is reported.
      if (strcasecmp(part->part_name, chip.old_part) == 0) {
        ge_strncpy(part->part_name, chip.new_part, sizeof part->part_name);
        continue;
      }
      cmp_debugf("POF: %s, OLD db: %s, OLD db0: %s,  NEW acf: %s", chip.name, part->part_name, chip.old_part,
                 chip.new_part);
      cmp_delete_db_files(nullptr);
      cmp_unexpected_case("cmpsmart", __LINE__);
    }
  }
  return value;
}

void cmp_smart_rpt_cleanup() {
  // Must be read before close_files, which sets the pointer to null.
  const bool partial = cmp_smart_fw != nullptr;
  close_files();
  // A copy left open by a jump out of the update is incomplete.
  if (partial && temp_path[0] != '\0') std::remove(temp_path);
  temp_path[0] = '\0';
  // The table does not survive the clean-up and has to be filled again before another update.
  cmp_smart_chips.clear();
}
