// The memory editor's side of the simulator: one edit record per memory
// block, the values of a block laid out as a value text (words in a radix,
// tab-separated, several to a line) and an address text (the first address
// of each line), the edited value text parsed back into levels, and words
// packed into bytes for memory initialisation files.

#include "simw/sim_ramedit.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "mw/mw_winconst.h"
#include "snfaccss/sna.h"

// Moves memory contents between logic levels, the texts of an edit control and packed bytes.
// sim_initialize_edit_structures builds the records without values; sim_fetch_ram loads a record's
// values on first use and passes it to sim_convert_contents_to_string, which works out the layout,
// stores it in record and display, and fills both texts from it. Typed text returns through
// sim_update_ram_contents, which the layout step runs before it rebuilds the texts when
// text_edited is set. The two byte converters stand apart and work only on their arguments.
std::vector<sim_edit_ram>* sim_edit_ram_array = nullptr;

namespace {

// The radix text of count levels, or empty when it does not convert.
std::string level_text(const logic_level* levels, int radix, int count) {
  // The buffer starts as zeros and is cut at the first one after the conversion, so the string's
  // size is the number of digits written.
  std::string text(static_cast<std::size_t>(count) + 2, '\0');
  if (!sca_level_to_string(levels, text.data(), radix, count)) return {};
  text.resize(std::strlen(text.c_str()));
  return text;
}

// Resets the selection, caret and clipboard fields to their defaults but carries the three text
// buffers over, so their storage survives the reset.
void clear_clip_buffer(sim_clip_buffer* clip) {
  sim_clip_buffer cleared;
  cleared.clip_text = std::move(clip->clip_text);
  cleared.sel_text = std::move(clip->sel_text);
  cleared.edit_text = std::move(clip->edit_text);
  *clip = std::move(cleared);
}

void allocate_clip_texts(sim_clip_buffer* clip, std::uint32_t depth, int width) {
  // Room for every word of the deepest block at one character per bit, the longest form a radix
  // gives, plus a terminator each: depth 256 and width 8 take 256 * 9 = 2304 bytes.
  const std::size_t words = static_cast<std::size_t>(depth) * (static_cast<std::size_t>(width) + 1);
  clip->clip_text.assign(words, '\0');
  clip->sel_text.assign(words, '\0');
  clip->edit_text.assign(static_cast<std::size_t>(width) + 1, '\0');
  clear_clip_buffer(clip);
}

int build_records(std::vector<sim_edit_ram>* records, std::uint32_t* depth, int* width) {
  for (const sim_ram_block& block : sim_ram_bank) {
    sim_edit_ram record;
    record.name = block.name;
    record.depth = block.depth;
    record.width = block.width;
    // Without an open netlist the blocks are still listed and config stays 0. With one, a single
    // refused block ends the build, and the caller discards the records made so far.
    if (sim_snf_handle != SNA_NO_HANDLE) {
      std::uint16_t index = 0;
      if (sna_get_ram_index(sim_snf_handle, block.name.c_str(), &index) != 0 ||
          sna_get_ram_config(sim_snf_handle, index, &record.config) != 0)
        return SIM_RAM_NETLIST_REFUSED;
    }
    // The two maxima are taken separately and may come from different blocks, so buffers sized by
    // them hold any one block.
    if (block.depth > *depth) *depth = block.depth;
    if (block.width > *width) *width = block.width;
    records->push_back(std::move(record));
  }
  return SIM_RAM_OK;
}

// Words per line of the value text for the display's control width.
int words_per_line(const sim_edit_display_info& display, int word_chars) {
  if (display.one_word_per_line) return 1;
  if (display.column_width <= 0) return 1;
  // The last column needs no gap behind it, so n words fit when (n - 1) columns plus one word do.
  // With 7-pixel characters, 2-digit words, 42-pixel columns and a width of 200 this is (200 + 42
  // - 14) / 42 = 5. The result is 0 when not even one word fits.
  return (display.rect_width + display.column_width - word_chars * display.char_width) / display.column_width;
}

void set_control_geometry(const sim_edit_display_info& display, int fitted) {
  if (display.hwnd_values == nullptr) return;
  int stop = display.tab_stop;
  // A count of 1 makes the single distance repeat across the whole line. It is in dialog units, a
  // quarter of the average character width, which is why tab_stop is four times the column's
  // characters.
  SendMessage(display.hwnd_values, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop));
  SetScrollRange(display.hwnd_values, SB_HORZ, 0, fitted ? 0 : 100, TRUE);
  SetScrollPos(display.hwnd_values, SB_HORZ, 0, TRUE);
}

std::uint32_t value_text_size(std::uint32_t depth, std::uint32_t per_line, std::uint32_t lines,
                              std::uint32_t line_length, int word_chars) {
  // The size includes the terminator. A line length counts CR LF, which the last line lacks: 8
  // words of 2 digits, 4 to a line, give 2 * 13 - 1 = 25. With 6 words it is 13 + 2 * 3 = 19,
  // where the last word's missing separator makes room for the terminator.
  if (depth % per_line == 0) return lines * line_length - 1;
  return (lines - 1) * line_length + (depth % per_line) * (static_cast<std::uint32_t>(word_chars) + 1);
}

// Only the binary form uses bits, and it comes out with leading zeros at that length. The other
// radices give the bare number, which sim_fill_address_buffer pads.
std::string address_text(std::uint32_t address, int radix, int bits) {
  char text[64] = "";
  switch (radix) {
    case 0:
      for (int b = 0; b < bits && b < 63; ++b) text[b] = (address >> (bits - 1 - b)) & 1u ? '1' : '0';
      text[bits < 63 ? bits : 63] = '\0';
      break;
    case 1: std::snprintf(text, sizeof text, "%o", address); break;
    case 2: std::snprintf(text, sizeof text, "%u", address); break;
    default: std::snprintf(text, sizeof text, "%X", address); break;
  }
  return text;
}

// The next word of an edited value text: its characters, or false at the end.
bool next_word(const std::string& text, std::size_t* at, std::string* word) {
  while (*at < text.size() && text[*at] == ' ') ++*at;
  // The blanks skipped before this point are the padding that sim_fill_value_buffer puts in front
  // of decimal words. At the end of the text the word comes out empty, which the caller tests for.
  const std::size_t start = *at;
  while (*at < text.size() && text[*at] != '\t' && text[*at] != '\r') ++*at;
  *word = text.substr(start, *at - start);
  return true;
}

// Steps over the separator behind a word: false at the end of the text.
bool skip_separator(const std::string& text, std::size_t* at) {
  // A line break counts as two characters because lines end in CR LF; a tab counts as one.
  if (*at >= text.size()) return false;
  *at += text[*at] == '\r' ? 2 : 1;
  return true;
}

std::string control_text(HWND control, std::size_t size) {
  std::string text(size + 1, '\0');
  const int length = GetWindowText(control, text.data(), static_cast<int>(text.size()));
  text.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  return text;
}

}  // namespace

// Measures the text of the largest value of the width, so that no other value needs more
// characters. A width outside 1 to SCA_MAX_LEVELS gives 0, for which the layout substitutes a
// default.
int sim_ram_word_chars(int width, int radix) {
  if (width <= 0 || width > SCA_MAX_LEVELS) return 0;
  const std::vector<logic_level> ones(static_cast<std::size_t>(width), SIM_LEVEL_1);
  return static_cast<int>(level_text(ones.data(), radix, width).size());
}

// Depth 256 gives 8, 257 gives 9, and both 0 and 1 give 0. The 64-bit shift keeps the comparison
// valid for depths above 2^31.
int sim_ram_address_bits(std::uint32_t depth) {
  int bits = 0;
  while (bits < 32 && (std::uint64_t{1} << bits) < depth) ++bits;
  return bits;
}

int sim_initialize_edit_structures(std::vector<sim_edit_ram>** array, sim_clip_buffer* clip) {
  // An existing array is kept as it is, so a change in the memory bank shows only after
  // sim_destroy_edit_structures.
  if (*array != nullptr) return SIM_RAM_OK;
  try {
    // The records stay owned here until every step has succeeded; on failure they are freed and
    // *array remains null.
    auto records = std::make_unique<std::vector<sim_edit_ram>>();
    std::uint32_t depth = 0;
    int width = 0;
    const int result = build_records(records.get(), &depth, &width);
    if (result != SIM_RAM_OK) return result;
    if (clip->sel_text.empty()) allocate_clip_texts(clip, depth, width);
    *array = records.release();
  } catch (const std::bad_alloc&) {
    return SIM_RAM_NO_MEMORY;
  }
  return SIM_RAM_OK;
}

int sim_destroy_edit_structures(std::vector<sim_edit_ram>** array, sim_clip_buffer* clip) {
  delete *array;
  *array = nullptr;
  *clip = sim_clip_buffer{};
  return SIM_RAM_OK;
}

int sim_fetch_ram(std::vector<sim_edit_ram>* array, int index, int addr_radix, int val_radix,
                  sim_edit_display_info* display) {
  sim_edit_ram& record = (*array)[static_cast<std::size_t>(index)];
  // A block already loaded returns at once: its texts, its radices and the display's layout are
  // left untouched, and the radix arguments are ignored.
  if (!record.values.empty()) return SIM_RAM_OK;
  try {
    if (!sim_get_ram_contents(record.name.c_str(), &record.values, 1)) {  // 1 when the block was found
      // Empty values mean "not loaded", so clearing them lets a later call try again.
      record.values.clear();
      return SIM_RAM_NOT_CONVERTED;
    }
  } catch (const std::bad_alloc&) {
    record.values.clear();
    return SIM_RAM_NO_MEMORY;
  }
  // The address radix must be stored before the conversion, because sim_fill_address_buffer takes
  // it from the record.
  record.addr_radix = addr_radix;
  record.val_radix = val_radix;
  return sim_convert_contents_to_string(&record, display, val_radix);
}

int sim_convert_contents_to_string(sim_edit_ram* record, sim_edit_display_info* display, int radix) {
  int word_chars = sim_ram_word_chars(record->width, radix);
  if (word_chars == 0) word_chars = SIM_RAM_DEFAULT_WORD_CHARS;
  display->tab_stop = (word_chars + 4) * 4;
  // Four characters of gap follow each word; this is the pixel counterpart of tab_stop and must
  // change together with it.
  display->column_width = display->char_width * (word_chars + 4);
  int per_line = words_per_line(*display, word_chars);
  const bool fitted = per_line > 0;
  if (!fitted) per_line = 1;
  set_control_geometry(*display, fitted);
  // One separator per word, plus one more character because the line's last separator is CR LF: 4
  // words of 2 digits make 4 * 3 + 1 = 13.
  const std::uint32_t line_length = static_cast<std::uint32_t>(per_line) * (word_chars + 1) + 1;
  // Rounds up, so a partly filled last line counts: 10 words at 4 to a line take 3 lines.
  const std::uint32_t lines = (record->depth + per_line - 1) / static_cast<std::uint32_t>(per_line);
  display->line_length = line_length;
  display->line_count = static_cast<int>(lines);
  display->scroll_per_line = lines > 0 ? 100.0 / lines : 100.0;
  const std::uint32_t size = value_text_size(record->depth, static_cast<std::uint32_t>(per_line), lines,
                                             line_length, word_chars);
  record->word_chars = static_cast<std::uint16_t>(word_chars);
  record->words_per_line = static_cast<std::uint16_t>(per_line);
  record->line_count = static_cast<std::uint16_t>(lines);
  display->word_chars = word_chars;
  display->text_size = size;
  if (display->hwnd_values != nullptr) SendMessage(display->hwnd_values, EM_LIMITTEXT, size, 0);
  record->addr_bits = static_cast<std::uint16_t>(sim_ram_address_bits(record->depth));
  record->addr_line_count = record->line_count;
  int result = SIM_RAM_OK;
  if (record->text_edited) result = sim_update_ram_contents(record, display);
  if (result != SIM_RAM_OK) return result;
  // The new radix is stored only after the update above, since sim_update_ram_contents reads the
  // typed words in the old val_radix.
  record->val_radix = radix;
  result = sim_fill_value_buffer(record, radix);
  if (result != SIM_RAM_OK) return result;
  return sim_fill_address_buffer(record);
}

int sim_fill_value_buffer(sim_edit_ram* record, int radix) {
  std::string text;
  const std::uint32_t per_line = record->words_per_line > 0 ? record->words_per_line : 1;
  for (std::uint32_t word = 0; word < record->depth; ++word) {
    std::string digits = word < record->values.size()
                             ? level_text(record->values[word].data(), radix, record->width)
                             : std::string();
    if (digits.empty()) {
      while (!text.empty() && text.back() != '\n') text.pop_back();
      // After a failed word the text is cut back to the last complete line. If word 6 fails at 4
      // words to a line, words 0 to 3 and their line break remain.
      record->val_text = std::move(text);
      return SIM_RAM_NOT_CONVERTED;
    }
    // Decimal words are right-aligned with blanks, so 7 in a three-character column becomes two
    // blanks and a 7.
    if (radix == 2 && digits.size() < record->word_chars)
      digits.insert(0, record->word_chars - digits.size(), ' ');
    text += digits;
    if (word + 1 == record->depth) break;
    text += (word + 1) % per_line == 0 ? "\r\n" : "\t";
  }
  record->val_text = std::move(text);
  return SIM_RAM_OK;
}

int sim_fill_address_buffer(sim_edit_ram* record) {
  // A shift by 32 would be undefined for a 32-bit value, so the full range has its own case.
  const std::uint32_t ones = record->addr_bits >= 32 ? 0xFFFFFFFFu : (1u << record->addr_bits) - 1;
  // Every address is padded to the length of the highest one: 8 address bits in hexadecimal give
  // FF, so length 2, and the line starting at word 12 reads 0C.
  record->addr_len = static_cast<std::uint16_t>(
      record->addr_radix == 0 ? record->addr_bits : address_text(ones, record->addr_radix, 0).size());
  const char fill = record->addr_radix == 2 ? ' ' : '0';
  std::string text;
  for (std::uint32_t line = 0; line < record->line_count; ++line) {
    std::string address = address_text(line * record->words_per_line, record->addr_radix, record->addr_bits);
    if (address.size() < record->addr_len) address.insert(0, record->addr_len - address.size(), fill);
    if (line > 0) text += "\r\n";
    text += address;
  }
  record->addr_text = std::move(text);
  return SIM_RAM_OK;
}

int sim_update_ram_contents(sim_edit_ram* record, sim_edit_display_info* display) {
  if (!record->text_edited) return SIM_RAM_OK;
  if (display != nullptr && display->hwnd_values != nullptr)
    record->val_text = control_text(display->hwnd_values, display->text_size);
  int result = SIM_RAM_OK;
  try {
    // Words that had no values yet start as X. If parsing stops early, the words before the stop
    // hold the new values and the rest keep what they had.
    record->values.resize(record->depth, std::vector<logic_level>(record->width, SIM_LEVEL_X));
    std::size_t at = 0;
    std::string word;
    std::vector<logic_level> levels(record->width);
    for (std::uint32_t n = 0; n < record->depth; ++n) {
      next_word(record->val_text, &at, &word);
      // A word longer than a word of the memory cannot be one of its values.
      if (word.empty() || word.size() > record->word_chars ||
          !sca_string_to_level(word.c_str(), levels.data(), record->val_radix, record->width)) {
        // Text that runs out before all words are read is a format error; a word that is present
        // but unusable is a conversion error.
        result = word.empty() && at >= record->val_text.size() ? SIM_RAM_TEXT_FORMAT : SIM_RAM_NOT_CONVERTED;
        break;
      }
      record->values[n] = levels;
      // Only the last word may stand without a separator behind it.
      if (!skip_separator(record->val_text, &at) && n + 1 < record->depth) {
        result = SIM_RAM_TEXT_FORMAT;
        break;
      }
    }
  } catch (const std::bad_alloc&) {
    result = SIM_RAM_NO_MEMORY;
  }
  // Reached after failures too, so the same text is not parsed again until text_edited is set
  // anew.
  record->text_edited = 0;
  record->apply_contents = 1;
  return result;
}

// Level 0 of a word is its most significant bit and goes to the highest bit position: levels 1, 0,
// 1, 0 of a 4-bit word become 0x0A. Levels other than 1 are packed as 0. The caller provides count
// * ((width + 7) / 8) bytes, so a 12-bit word takes two.
void sim_convert_2D_to_bytes(const std::vector<std::vector<logic_level>>& values, unsigned char* bytes,
                             std::uint32_t count, int width) {
  const int word_bytes = (width + 7) / 8;
  for (std::uint32_t word = 0; word < count; ++word) {
    unsigned char* out = bytes + static_cast<std::size_t>(word) * word_bytes;
    std::memset(out, 0, static_cast<std::size_t>(word_bytes));
    for (int bit = 0; bit < width; ++bit)
      if (values[word][static_cast<std::size_t>(width - 1 - bit)] == SIM_LEVEL_1)
        out[bit / 8] = static_cast<unsigned char>(out[bit / 8] | (1u << (bit % 8)));
  }
}

// Mirrors the packing, so 0x0A at width 4 gives 1, 0, 1, 0. Rows beyond count are dropped, and
// padding bits above width are ignored.
void sim_convert_bytes_to_2D(const unsigned char* bytes, std::vector<std::vector<logic_level>>* values,
                             std::uint32_t count, int width) {
  const int word_bytes = (width + 7) / 8;
  values->resize(count);
  for (std::uint32_t word = 0; word < count; ++word) {
    const unsigned char* in = bytes + static_cast<std::size_t>(word) * word_bytes;
    std::vector<logic_level>& row = (*values)[word];
    row.assign(static_cast<std::size_t>(width), SIM_LEVEL_0);
    for (int bit = 0; bit < width; ++bit)
      row[static_cast<std::size_t>(width - 1 - bit)] = (in[bit / 8] >> (bit % 8)) & 1u ? SIM_LEVEL_1 : SIM_LEVEL_0;
  }
}
