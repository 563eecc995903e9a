// Reading compiler netlist files: the records of one instance's netlist
// file are appended to the database behind its NET_DESC, in the order of
// their netlist-local ids; an instance whose netlist an earlier instance
// already brought in is copied from that instance instead.
//
// A netlist file is the user's data: any file that does not hold a whole
// netlist (a record cut short, a record of no known type, a negative count,
// no NETLIST record first, no symbol table) is a damaged file, deleted and
// reported, so that the next compile extracts the design again.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include <unordered_map>
#include <vector>

#include "dbb/dbb_internal.h"
#include "genlib/ge_file.h"
#include "genlib/ge_filetype.h"

int dbb_cnf_file_descriptor = -1;
std::vector<unsigned char> dbb_chunk;
int dbb_symbol_records_per_netlist = 0;

namespace {

constexpr std::int32_t kVeryLargeSymbols = 519924;
// A netlist file's header: its type's extension and its version.
constexpr long kHeaderBytes = sizeof(ge_file_header);
// The most bytes of a netlist file read with its header when it is checked.
constexpr long kFirstReadBytes = 64 * 1024;

// The path of the file being read, for the messages of a damaged file.
std::string reading_path;

std::int32_t word_at(const unsigned char* bytes, std::size_t offset) {
  std::int32_t value;
  std::memcpy(&value, bytes + offset, sizeof value);
  return value;
}

// The offset of a variable-size type's count and the bytes per counted unit.
struct Tail {
  int offset;
  int unit;
};

bool tail_of(std::int32_t type, Tail* tail) {
  switch (type) {
    case DBRT_DB_EQUATION: case DBRT_PTERM: case DBRT_CONNECTED_PINS: *tail = {12, 4}; return true;
    case DBRT_GROUP: case DBRT_MACHINE_BITS: case DBRT_STATE_VALUE: *tail = {32, 4}; return true;
    case DBRT_TITLE: *tail = {52, 1}; return true;
    case DBRT_EQUATION: *tail = {72, 4}; return true;
    case DBRT_SYMBOLS: case DBRT_RAM_CONTENT: *tail = {12, 1}; return true;
    case DBRT_RAM: *tail = {104, 4}; return true;
    case DBRT_TRI_BUS: *tail = {84, 4}; return true;
    default: return false;
  }
}

// A type that a netlist file never holds, even though the table knows it.
bool foreign_type(std::int32_t type) { return type == DBRT_NET_DESC; }

[[noreturn]] void damaged() {
  dbb_trace_text("Deleting file", reading_path.c_str());
  dbb_close_cnf();
  ge_remove(reading_path.c_str());
  dbb_fatal(kSyDamaged, reading_path.c_str());
}

void account_record(std::int32_t id, std::int32_t desc) {
  db_net_desc* nd = db_rec<db_net_desc>(desc);
  ++dbb_last_record;
  ++nd->record_count;
  db_record* rec = db_ptr(id);
  if (rec->type == DBRT_SYMBOLS) {
    if (++dbb_symbol_records_per_netlist == 1) nd->h.symbol_table = id;
    const std::int32_t length = db_rec<db_symbols>(id)->length;
    if (length > kVeryLargeSymbols) dbb_trace_number("Symbol very large", length);
  } else if (rec->type == DBRT_NETLIST) {
    nd->net_source = db_rec<db_netlist>(id)->net_source;
  }
}

}  // namespace

namespace {

// The netlist file the need-to-compile rule looked at, kept open: its time
// and size come from the open file, and its header is checked on the bytes
// of the one read that asks for the whole file.  The read that follows
// takes those bytes and goes on from there rather than opening and checking
// the file again.
struct CheckedNetlist {
  std::string path;
  int descriptor = -1;
  long size = -1;            // -1: unknown, the file is not read through this descriptor
  bool header_good = false;  // checked, and its bytes read so far are in dbb_chunk
  std::size_t buffered = 0;  // the file's first bytes read into dbb_chunk, its header among them
};

CheckedNetlist& checked_netlist() {
  static CheckedNetlist checked;
  return checked;
}

// Opens the file as the one checked, with its status; false when it does not open.
bool open_checked(const std::string& path, struct stat* status) {
  dbb_forget_checked_cnf();
  if (path.empty()) return false;
  const int descriptor = ge_open(path.c_str(), O_RDONLY);
  if (descriptor < 0) return false;
  const bool known = fstat(descriptor, status) == 0;
  checked_netlist() = {path, descriptor, known ? static_cast<long>(status->st_size) : -1, false, 0};
  return known;
}

// The file's descriptor for the read, its size and the bytes of it from its
// start already in dbb_chunk, past which the descriptor stands: the checked
// one when it is this path's, else the file opened and checked here, with
// its header only read (false when it has no netlist header; failures are
// fatal).
bool open_for_reading(const std::string& path, long* size, std::size_t* buffered) {
  CheckedNetlist& checked = checked_netlist();
  if (checked.descriptor >= 0 && checked.header_good && checked.size >= 0 && checked.path == path) {
    dbb_cnf_file_descriptor = checked.descriptor;
    *size = checked.size;
    *buffered = checked.buffered;
    checked = {};
    return true;
  }
  *buffered = kHeaderBytes;
  *size = ge_file_size(path.c_str());
  dbb_cnf_file_descriptor = -1;
  if (*size >= 0) dbb_cnf_file_descriptor = ge_open(path.c_str(), O_RDONLY);
  if (*size < 0 || dbb_cnf_file_descriptor < 0) dbb_fatal(kSyOpenFailed, path.c_str());
  return dbb_read_and_check_header(path, dbb_cnf_file_descriptor, GE_FT_CNF) != 0;
}

// Closes the netlist file read; its buffer is kept for the next one.
void close_read_file() {
  if (dbb_cnf_file_descriptor >= 0) ge_close(dbb_cnf_file_descriptor);
  dbb_cnf_file_descriptor = -1;
}

}  // namespace

void dbb_forget_checked_cnf() {
  CheckedNetlist& checked = checked_netlist();
  if (checked.descriptor >= 0) ge_close(checked.descriptor);
  checked = {};
}

std::int64_t dbb_netlist_file_time(const std::string& path) {
  struct stat status;
  if (open_checked(path, &status)) return ge_stat_mtime(status);
  return dbb_get_file_time(path.c_str());
}

int dbb_compatible_cnf(const std::string& path) {
  CheckedNetlist& checked = checked_netlist();
  if (checked.descriptor < 0 || checked.header_good || checked.path != path) {
    struct stat status;
    open_checked(path, &status);
  }
  if (checked.descriptor < 0) return 0;
  // One read asks for the whole file, as its size was when opened, up to
  // kFirstReadBytes (a netlist copied from memory instead is not read): the
  // header is checked on its first bytes, the rest kept for the read.
  const std::size_t wanted =
      static_cast<std::size_t>(std::clamp(checked.size, kHeaderBytes, kFirstReadBytes));
  if (dbb_chunk.size() < wanted) dbb_chunk.resize(wanted);
  const ssize_t got = ge_read(checked.descriptor, dbb_chunk.data(), wanted);
  const std::size_t count = got > 0 ? static_cast<std::size_t>(got) : 0;
  if (ge_check_header_bytes(dbb_chunk.data(), count, GE_FT_CNF, nullptr) != GE_HEADER_OK) {
    dbb_forget_checked_cnf();
    return 0;
  }
  checked.header_good = true;
  checked.buffered = count;
  return 1;
}

void dbb_close_cnf() {
  close_read_file();
  dbb_forget_checked_cnf();
  std::vector<unsigned char>().swap(dbb_chunk);
}

long dbb_calculate_record_size(const unsigned char* record, std::size_t available) {
  if (available < sizeof(db_record)) return -1;
  const std::int32_t type = word_at(record, 0);
  if (type < 1 || type >= DB_NUMBER_OF_TYPES || db_record_info_array[type].size == 0 || foreign_type(type))
    return -1;
  const struct db_record_info& info = db_record_info_array[type];
  long size = info.size;
  if (!(info.flags & DB_VARIABLE_LENGTH)) return size;
  Tail tail;
  if (!tail_of(type, &tail)) {
    dbb_fatal(kDbbBadCnfType, dbb_call_string(kDbbArgCnfRecord, type, info.name, reading_path.c_str()));
  }
  if (available < static_cast<std::size_t>(tail.offset) + sizeof(std::int32_t)) return -1;
  const std::int32_t count = word_at(record, static_cast<std::size_t>(tail.offset));
  if (count < 0) return -1;
  return size + static_cast<long>(tail.unit) * count;
}

std::size_t dbb_process_netlist_chunk(const unsigned char* buffer, std::size_t length, std::int32_t desc) {
  std::size_t consumed = 0;
  while (length - consumed >= sizeof(db_record)) {
    const unsigned char* record = buffer + consumed;
    const long size = dbb_calculate_record_size(record, length - consumed);
    if (size < 0) damaged();
    if (static_cast<std::size_t>(size) > length - consumed) break;
    const std::int32_t type = word_at(record, 0);
    if (db_rec<db_net_desc>(desc)->record_count == 0 && type != DBRT_NETLIST) damaged();
    const std::int32_t id = db_malloc_record_copy(type, static_cast<std::uint32_t>(size), record);
    if (id == 0) dbb_fatal(kSyOutOfMemory);
    account_record(id, desc);
    dbb_tick_at_record(id);
    consumed += static_cast<std::size_t>(size);
  }
  return length - consumed;
}

int dbb_read_and_check_header(const std::string& path, int descriptor, int type) {
  switch (ge_read_header(descriptor, type)) {
    case GE_HEADER_OK: return 1;
    case GE_HEADER_READ_ERROR:
      dbb_close_cnf();
      ge_remove(path.c_str());
      dbb_fatal(kSyDamaged, path.c_str());
    case GE_HEADER_OTHER_TYPE:
    case GE_HEADER_BAD_VERSION:
      dbb_close_cnf();
      ge_remove(path.c_str());
      dbb_fatal(kSyBadHeader, path.c_str());
    default: return 0;
  }
}

int dbb_read_cnf_file(const std::string& path, std::int32_t desc) {
  reading_path = path;
  long size = -1;
  std::size_t got = 0;
  dbb_symbol_records_per_netlist = 0;
  if (!open_for_reading(path, &size, &got)) {
    dbb_close_cnf();
    return 0;
  }
  const long position = kHeaderBytes;
  const std::size_t remaining = size > position ? static_cast<std::size_t>(size - position) : 0;
  db_rec<db_net_desc>(desc)->first_record = dbb_last_record + 1;
  if (remaining == 0) damaged();
  // The buffer holds the whole file, its header first, and only grows: the
  // bytes not yet in it are overwritten by the read.
  const std::size_t total = static_cast<std::size_t>(position) + remaining;
  if (dbb_chunk.size() < total) dbb_chunk.resize(total);
  while (got < total) {
    const ssize_t n = ge_read(dbb_cnf_file_descriptor, dbb_chunk.data() + got, total - got);
    if (n <= 0) damaged();
    got += static_cast<std::size_t>(n);
  }
  // A record cut short at the end is a damaged file, not a shorter netlist.
  if (dbb_process_netlist_chunk(dbb_chunk.data() + position, remaining, desc) != 0) damaged();
  if (dbb_symbol_records_per_netlist == 0) damaged();
  close_read_file();
  return 1;
}

namespace {

// The NET_DESC records of this build's chain looked at so far, by CNF
// index in chain order, and the last of them: the search for an earlier
// copy of a netlist goes on from there rather than from the top each time.
struct NetDescIndex {
  std::unordered_map<std::int32_t, std::vector<std::int32_t>> by_cnf_index;
  std::int32_t last = 0;
};

NetDescIndex& net_desc_index() {
  static NetDescIndex index;
  return index;
}

}  // namespace

void dbb_forget_net_desc_index() { net_desc_index() = {}; }

std::int32_t dbb_is_the_netlist_in_memory(std::int32_t desc) {
  if (desc == 0) dbb_assertion_failed("net_desc_id != DB_NO_ID", __FILE__, __LINE__);
  const db_net_desc* self = dbb_net_desc(desc);
  if (self == nullptr) return 0;
  // The NET_DESC records in the order they were made, along their chain;
  // the chain grows at its end only, and is cut only with the index.
  NetDescIndex& index = net_desc_index();
  std::int32_t n = dbb_top_level_net_desc;
  if (index.last != 0) n = dbb_net_desc(index.last) != nullptr ? dbb_net_desc(index.last)->next_net_desc : 0;
  for (; n != 0 && n < desc;) {
    const db_net_desc* other = dbb_net_desc(n);
    if (other == nullptr) return 0;
    index.by_cnf_index[other->cnf_index].push_back(n);
    index.last = n;
    n = other->next_net_desc;
  }
  const auto found = index.by_cnf_index.find(self->cnf_index);
  if (found == index.by_cnf_index.end()) return 0;
  for (std::int32_t earlier : found->second) {
    if (earlier >= desc) break;
    const db_net_desc* other = dbb_net_desc(earlier);
    if (other != nullptr && other->cnf_index == self->cnf_index && !(other->h.flags & DBB_FLAG_IN_EAB)) return earlier;
  }
  return 0;
}

int dbb_duplicate_netlist(std::int32_t earlier, std::int32_t desc) {
  db_net_desc* from = dbb_net_desc(earlier);
  if (from == nullptr || dbb_net_desc(desc) == nullptr || from->record_count < 1) return 0;
  {
    db_net_desc* to = db_rec<db_net_desc>(desc);
    to->record_count = from->record_count;
    to->h.symbol_table = from->h.symbol_table;
    to->net_source = from->net_source;
  }
  const std::int32_t first = db_duplicate_records(from->first_record, 1);
  if (first == 0) return 0;
  ++dbb_last_record;
  db_rec<db_net_desc>(desc)->first_record = first;
  const std::int32_t start = from->first_record;
  const std::int32_t count = from->record_count;
  for (std::int32_t id = start + 1; id < start + count; ++id) {
    if (!db_is_valid_record(id) || (db_ptr(id)->flags & DBB_FLAG_ADDED)) {
      --db_rec<db_net_desc>(desc)->record_count;
      continue;
    }
    const std::int32_t copy = db_duplicate_records(id, 1);
    if (copy == 0) dbb_fatal(kSyOutOfMemory);
    dbb_tick_at_record(copy);
    ++dbb_last_record;
    if (auto* subnet = dbb_rec<db_sub_net>(copy, {DBRT_SUB_NET}))
      subnet->lpm_properties = dbb_get_file_specific_parameter(subnet->lpm_properties);
    if (auto* param = dbb_rec<db_module_property>(copy, {DBRT_MODULE_PROPERTY}))
      param->next_prop = dbb_get_file_specific_parameter(param->next_prop);
  }
  return 1;
}
