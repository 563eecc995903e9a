// The codes of a netlist as words, and the readable dump of a whole netlist
// that the compiler stages write when their debug settings ask for it.

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "genlib/ge_cfg.h"
#include "genlib/ge_file.h"
#include "snfaccss/sna_internal.h"

namespace {

// The position in each of these tables is the code itself, so an entry put in the middle would
// rename all codes after it. Node type 0 prints as blank, 4 as "Internal".
constexpr const char* kNodeTypes[] = {"", "Input", "Output", "In/Out", "Internal"};
// Unlike the node types, code 0 has a word here and the last code, 4, is the blank one; 5 and up
// read "Unknown".
constexpr const char* kNodeAttributes[] = {"Buried", "Input", "Output", "Bidir", ""};
constexpr const char* kDeviceTypes[] = {
    "",     "AND",   "DELAY", "DFF",  "LATCH",  "NAND",   "NOT", "OR",  "TRI",          "WAND",
    "XOR",  "XOR3",  "DFFE",  "NOR",  "XNOR",   "TRI_F",  "DFF_F", "DFFEF", "JKFF",      "JKFFE",
    "FILTER", "RFDLY", "BDD", "TDD", "COMPILED_BDD", "COMPILED_TDD", "LUT3", "MUX21", "WIRE", "RAM"};
// Position 0 stands for SNF_TAG_GROUP_STATE_OLD, not for code 0; sna_get_tag_type_string takes
// that base off before the lookup.
constexpr const char* kTagTypes[] = {"Group and State information",
                                     "Simulator procedure reference",
                                     "Functional Netlist",
                                     "Pin and package information",
                                     "Macrocell information",
                                     "Dynamic Device Model",
                                     "Lookup Table Data",
                                     "Group and State information (with new state value encoding)",
                                     "Netlist Type",
                                     "Quellis Version",
                                     "Better Group State Tag",
                                     "CRC Tag",
                                     "RAM Tag"};
constexpr const char* kDirections[] = {"Equal", "Left", "Right"};

// N is deduced from the array, so the bound follows a table when entries are added. A code outside
// it yields a word instead of a read past the end: with the three directions, both 3 and -1 give
// "Unknown".
template <std::size_t N>
const char* lookup(const char* const (&table)[N], int code) {
  return code >= 0 && static_cast<std::size_t>(code) < N ? table[code] : "Unknown";
}

constexpr const char* kVersion = "Version 1.0 01/15/27";
constexpr const char* kFullVersion = "Version 1.0 RC1 01/15/27";

// --- Sections ----------------------------------------------------------------------------------

void sna_dump_header(std::FILE* f, const sna_file_entry& e) {
  std::fprintf(f, "SNFAccess %s\n", sna_version_text());
  const std::time_t now = std::time(nullptr);
  // The _r calls fill storage of this function rather than a buffer shared by the process.
  // asctime_r needs at least 26 bytes and ends its text with a newline, so none is added.
  std::tm utc{};
  gmtime_r(&now, &utc);
  char date[64];
  std::fputs(asctime_r(&utc, date), f);
  const snf_header& h = *e.header;
  std::fputs("\nHeader:\n=======\n\n", f);
  std::fprintf(f,
               "Hierarchy Count: %u\nHierarchy Block Count: %u\nSymbol Count: %u\nSymbol Block Count: %u\n"
               "Node Count: %u\nDevice Count: %u\nDevice Block Count: %u\nName Count: %u\nNames Root: %u\n",
               unsigned{h.hierarchy_count}, unsigned{h.hierarchy_block_count}, h.symbol_count,
               unsigned{h.symbol_block_count}, h.node_count, h.device_count, unsigned{h.device_block_count},
               h.name_count, h.names_root);
}

// The strings of a table in offset order; the unused rest of a page is
// stepped over to the next page.
void dump_strings(std::FILE* f, sna_file_entry& e, int selector, std::uint32_t count) {
  const std::uint32_t length = sna_string_length(e, selector);
  // Offset 0 holds the empty string, which is not listed. The count includes it, so shown starts
  // at 1 too: a count of 4 prints at most three strings.
  std::uint32_t offset = 1;
  for (std::uint32_t shown = 1; shown < count && offset < length; ++shown) {
    const char* text = sna_string_at(e, offset, selector);
    // An empty string inside a page marks its unused rest: with pages of P bytes, offset 2P+5
    // moves on to 3P. At the very start of a page it is printed as an entry.
    if (*text == '\0' && offset % SNA_PAGE_BYTES != 0) {
      offset = (offset / SNA_PAGE_BYTES + 1) * SNA_PAGE_BYTES;
      // Takes back the loop's increment, since a step over padding shows no string and must not
      // use up the count.
      --shown;
      continue;
    }
    std::fprintf(f, "%5u: %s\n", offset, text);
    offset += static_cast<std::uint32_t>(std::strlen(text)) + 1;
  }
  std::fputs("\n", f);
}

void sna_dump_hierarchies(std::FILE* f, sna_file_entry& e) {
  std::fputs("\nHierarchies table:\n================\n\n", f);
  // Selector 0 picks the hierarchy strings; sna_dump_symbols passes 1 for the symbols.
  dump_strings(f, e, 0, e.header->hierarchy_count);
}

void sna_dump_symbols(std::FILE* f, sna_file_entry& e) {
  std::fputs("\nSymbols table:\n==============\n\n", f);
  dump_strings(f, e, 1, e.header->symbol_count);
}

void sna_dump_node(std::uint32_t n, std::FILE* f, sna_file_entry& e) {
  const snf_node& node = *sna_node_at(e, n);
  std::fprintf(f, "%3u: %-8s %-8s net id %3d device %-3u ", n, sna_get_node_type_string(node.node_type),
               sna_get_node_attribute_string(node.node_attribute), node.net_id, node.device);
  std::uint32_t steps = 0;
  // Name 0 ends the chain, and a link beyond the table stops it. The step count ends a chain that
  // loops: with a name count of 5, a name whose next is itself is printed five times.
  for (std::uint32_t name = node.first_name; name != 0 && name < e.header->name_count && steps++ < e.header->name_count;
       name = sna_name_at(e, name)->next) {
    const sna_name_parts parts = sna_name_parts_of(e, *sna_name_at(e, name));
    std::fprintf(f, "%s%s ", parts.hier, parts.sym);
  }
  std::fputs("\n", f);
}

void sna_dump_nodes(std::FILE* f, sna_file_entry& e) {
  std::fputs("\nNodes:\n======\n\n", f);
  // Record 0 is left out here, as in the device and name loops, so a count of 1 lists nothing.
  for (std::uint32_t n = 1; n < e.header->node_count; ++n) sna_dump_node(n, f, e);
}

void sna_dump_device(std::uint32_t d, std::FILE* f, sna_file_entry& e) {
  const snf_device& device = *sna_device_at(e, d);
  std::fprintf(f, "%3u: %-5s  del cnt %-3d  pin cnt %-3u  ", d, sna_get_device_type_string(static_cast<int>(device.type)),
               static_cast<int>(device.delay_count), device.pin_count());
  std::fputs("delays ", f);
  // Delays appear as held in memory, while sna_write_devices stores at most 65,535: a delay of
  // 70000 reads 70000 here but 65535 in the file.
  for (std::uint32_t k = 0; k < device.delay_count; ++k) std::fprintf(f, "%-3d ", static_cast<int>(device.delays()[k]));
  std::fputs(" pins ", f);
  for (std::uint32_t p = 0; p < device.pin_count(); ++p) std::fprintf(f, "%-3u ", device.pins()[p]);
  std::fputs("\n", f);
}

void sna_dump_devices(std::FILE* f, sna_file_entry& e) {
  std::fputs("\nDevices:\n========\n\n", f);
  for (std::uint32_t d = 1; d < e.header->device_count; ++d) sna_dump_device(d, f, e);
}

void sna_dump_names(std::FILE* f, sna_file_entry& e) {
  std::fputs("\nNames:\n======\n\n", f);
  for (std::uint32_t n = 1; n < e.header->name_count; ++n) {
    const snf_name& name = *sna_name_at(e, n);
    const sna_name_parts parts = sna_name_parts_of(e, name);
    // The links are printed as record numbers, so the tree can be followed by hand from the Names
    // Root in the header.
    std::fprintf(f, "%4u: hier %-4u sym %-4u node %-4u left %-4u right %-4u next %-4u dir %-5s thread %d\t%s%s\n", n,
                 name.hier, name.sym, name.node, name.left, name.right, name.next,
                 sna_get_direction_string(static_cast<int>(name.dir)), static_cast<int>(name.thread), parts.hier,
                 parts.sym);
  }
}

// Tags are numbered from 1, so tag 1 is e.tags[0]. The number is not checked here: it must lie
// between 1 and the number of tags, as 0 would wrap to a huge index.
void sna_dump_tag_field(std::uint32_t tag, std::FILE* f, const sna_file_entry& e) {
  const snf_tag_field& field = e.tags[tag - 1];
  std::fprintf(f, "\nTag %d (%d) -- %s:\n", static_cast<int>(tag), static_cast<int>(field.length),
               sna_get_tag_type_string(static_cast<int>(field.type)));
  for (std::uint32_t row = 0; row < field.length; row += 16) {
    // The last row may be short: a length of 20 gives rows of 16 and 4 bytes, and a length of 0
    // prints the heading alone.
    const std::uint32_t n = std::min<std::uint32_t>(16, field.length - row);
    const std::uint8_t* bytes = field.data.get() + row;
    for (std::uint32_t i = 0; i < n; ++i) std::fprintf(f, "%02x ", bytes[i]);
    // Three blanks for each missing byte keep the text column in line; a row of 4 bytes gets 36.
    for (std::uint32_t i = n; i < 16; ++i) std::fputs("   ", f);
    // Bytes outside printable ASCII become dots, so that a newline or control byte in the data
    // cannot break the layout.
    for (std::uint32_t i = 0; i < n; ++i) std::fputc(bytes[i] >= 0x20 && bytes[i] < 0x7F ? bytes[i] : '.', f);
    std::fputs("\n", f);
  }
  std::fputs("\n", f);
}

void sna_dump_tag_fields(std::FILE* f, const sna_file_entry& e) {
  std::fputs("\nTag Fields:\n===========\n\n", f);
  // The bound is inclusive because tag numbers start at 1, unlike the record loops above.
  for (std::uint32_t t = 1; t <= e.tags.size(); ++t) sna_dump_tag_field(t, f, e);
}

}  // namespace

const char* sna_get_node_type_string(int code) { return lookup(kNodeTypes, code); }
const char* sna_get_node_attribute_string(int code) { return lookup(kNodeAttributes, code); }
const char* sna_get_device_type_string(int code) { return lookup(kDeviceTypes, code); }
const char* sna_get_direction_string(int code) { return lookup(kDirections, code); }

const char* sna_get_tag_type_string(int code) {
  if (code == 0) return "";
  // A code below the base turns negative here and comes back from lookup as "Unknown".
  return lookup(kTagTypes, code - SNF_TAG_GROUP_STATE_OLD);
}

// The setting is read at each call, and "on" counts in either case; a missing or different value
// selects the shorter text. Both are literals, so the caller has nothing to free.
const char* sna_version_text() {
  const char* full = ge_get_cfg("FULL_VERSION");
  return full != nullptr && strcasecmp(full, "on") == 0 ? kFullVersion : kVersion;
}

// Needs a handle that passes the read check; otherwise nothing is created or written. Failures are
// reported through the error calls only, as there is no return value.
void sna_dump_snf(const char* path, sna_handle handle) {
  if (!sna_valid_for_read(handle, "sna_dump_snf")) return;
  // ge_creat makes the file with mode 0644; its descriptor is closed at once and the path opened
  // again as a stream. If either step fails, f stays null and both cases share the one report
  // below.
  const int fd = ge_creat(path, 0644);
  std::FILE* f = nullptr;
  if (fd >= 0) {
    ge_close(fd);
    f = std::fopen(path, "a");
  }
  if (f == nullptr) {
    sna_error(kSnaSysCantWrite, path);
    return;
  }
  sna_file_entry& e = sna_entry_of(handle);
  sna_dump_header(f, e);
  sna_dump_hierarchies(f, e);
  sna_dump_symbols(f, e);
  sna_dump_nodes(f, e);
  sna_dump_devices(f, e);
  sna_dump_names(f, e);
  sna_dump_tag_fields(f, e);
  std::fclose(f);
}
