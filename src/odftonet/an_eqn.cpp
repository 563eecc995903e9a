// The last passes of the ODF compiler: one EQUATION record per equation,
// the checks that every node has a driver and every pin is used, the
// replacement of node references by the references of the records that
// drive them, the database's port order of flip-flops, latches and
// tri-state buffers, the NETLIST record's length, and the netlist file.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "errhand/eh.h"
#include "genlib/ge_filetype.h"
#include "odftonet/an_internal.h"
#include "mw/mw_file.h"

namespace {

// Tokens of the equation token list.
constexpr std::int32_t kAnd = 2, kOr = 3, kXor = 4, kOpen = 5, kClose = 6, kPrefixNot = 7, kPostfixNot = 8;
constexpr msg_id kFWrite = 0x460D000B;  // F 13/11

void advance() {
  an_mdp_clock();
  if (an_Treeptr != nullptr) an_Treeptr = an_Treeptr->next;
}

bool at(int symbol) { return an_Treeptr != nullptr && an_Treeptr->symbol == symbol; }
bool equation_end() { return an_Treeptr == nullptr || at(AN_EQUATION) || at(AN_END_OF_FILE); }

std::int32_t token_of(const pg_tree* e, long line) {
  switch (e->symbol) {
    case AN_OPERAND: {
      if (an_vcc(e)) return DB_VCC_ID;
      if (an_gnd(e)) return DB_GND_ID;
      std::string name = an_text(e);
      if (name.size() > AN_SLOT_NAME_SIZE - 1) name.resize(AN_SLOT_NAME_SIZE - 1);
      return an_find_node_ID(name.data(), line);
    }
    case AN_AND: return kAnd;
    case AN_OR: return kOr;
    case AN_XOR: return kXor;
    case AN_PARENTHESIS: return std::strcmp(an_text(e), "(") == 0 ? kOpen : kClose;
    case AN_PREFIX_NOT: return kPrefixNot;
    case AN_POSTFIX_NOT: return kPostfixNot;
    default: return 0;
  }
}

void one_equation() {
  const long line = an_Treeptr->line;
  advance();
  bool negated = false;
  if (at(AN_PREFIX_NOT)) {
    negated = true;
    advance();
  }
  if (!at(AN_OPERAND)) return;
  const pg_tree* left = an_Treeptr;
  advance();
  if (at(AN_POSTFIX_NOT)) {
    negated = true;
    advance();
  }
  if (at(AN_EQUALS)) advance();
  std::vector<const pg_tree*> elements;
  for (; !equation_end(); advance()) elements.push_back(an_Treeptr);
  const auto n = static_cast<std::int32_t>(elements.size());
  const std::int32_t count = negated ? n + 4 : n + 1;
  const std::int32_t slot = an_new_record(DBRT_EQUATION, sizeof(db_equation) + 4 * static_cast<std::size_t>(count));
  db_equation* eq = an_rec<db_equation>(slot);
  eq->n.net_id = slot;
  eq->n.line = left->line;
  eq->count = count;
  std::string name = an_text(left);
  if (name.size() > AN_SLOT_NAME_SIZE - 1) name.resize(AN_SLOT_NAME_SIZE - 1);
  an_fill_node_source_field(slot, name.data(), left->line);
  eq = an_rec<db_equation>(slot);
  eq->n.symbol = static_cast<std::uint32_t>(an_get_symtable_offset(name.c_str()));
  std::int32_t* tokens = db_tail<std::int32_t>(eq);
  std::int32_t k = 0;
  if (negated) tokens[k++] = kOpen;
  for (const pg_tree* e : elements) tokens[k++] = token_of(e, line);
  if (negated) {
    tokens[k++] = kClose;
    tokens[k++] = kPostfixNot;
  }
  tokens[k] = 0;
}

bool is_pin(std::int32_t type) { return type == DBRT_INPUT || type == DBRT_OUTPUT || type == DBRT_BIDIR; }

const char* pin_name(std::int32_t slot) { return an_symbol_text(an_rec<db_pin>(slot)->n.symbol); }

// A node reference becomes the reference of the record that drives the node.
void resolve(std::int32_t* ref, std::int32_t last_slot) {
  if (*ref > an_ref(last_slot)) *ref = an_node(an_slot(*ref))->source;
}

void check_pin(std::int32_t slot, std::int32_t last_slot) {
  db_pin* pin = an_rec<db_pin>(slot);
  const std::int32_t type = pin->n.h.type;
  if (type == DBRT_INPUT) {
    if (pin->n.h.flags & AN_PIN_READ) pin->n.h.flags &= ~AN_PIN_READ;
    else an_handle_error(kAnEUnreadPin, pin->n.line, pin_name(slot));
    return;
  }
  if (pin->source[0] == 0) an_handle_error(kAnEUndrivenPin, pin->n.line, pin_name(slot));
  if (type == DBRT_BIDIR) {
    if (pin->n.h.flags & (AN_PIN_READ | AN_PIN_TURNED_BIDIR)) pin->n.h.flags &= ~(AN_PIN_READ | AN_PIN_TURNED_BIDIR);
    else an_handle_error(kAnEUnreadPin, pin->n.line, pin_name(slot));
  }
  if (!an_Error) resolve(&pin->source[0], last_slot);
}

void adjust_primitive(std::int32_t slot, std::int32_t last_slot) {
  db_record* rec = an_record(slot);
  const std::int32_t type = rec->type;
  const int inputs = db_record_info_array[type].inputs;
  if (type == DBRT_JKFFE || type == DBRT_SRFFE) std::swap(*db_source(rec, 1), *db_source(rec, 2));
  for (int k = 0; k < inputs; ++k) resolve(db_source(rec, k), last_slot);
  if (type == DBRT_DFFE || type == DBRT_TFFE || type == DBRT_LATCH || type == DBRT_TRI) {
    for (int k = inputs - 1; k >= 2; --k) *db_source(rec, k) = *db_source(rec, k - 1);
    *db_source(rec, 1) = 0;
  }
}

// The bytes of a record in the netlist file.
std::size_t record_size(const db_record* rec) {
  if (rec->type == DBRT_TITLE)
    return sizeof(db_title) + static_cast<std::size_t>(reinterpret_cast<const db_title*>(rec)->length);
  if (rec->type == DBRT_EQUATION)
    return sizeof(db_equation) + 4 * static_cast<std::size_t>(reinterpret_cast<const db_equation*>(rec)->count);
  return static_cast<std::size_t>(db_record_info_array[rec->type].size);
}

bool write_all(int fd, const void* data, std::size_t length) {
  const auto* p = static_cast<const unsigned char*>(data);
  while (length > 0) {
    const ssize_t n = ::write(fd, p, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    length -= static_cast<std::size_t>(n);
  }
  return true;
}

// The 8-byte program file header: the extension in upper case, NUL-padded,
// and the version little-endian (the netlist convention of every host).
bool write_header(int fd) {
  unsigned char header[8] = {};
  const char* ext = ge_get_file_ext(GE_FT_CNF);
  for (int i = 0; i < 6 && ext[i] != '\0'; ++i)
    header[i] = static_cast<unsigned char>(ext[i] >= 'a' && ext[i] <= 'z' ? ext[i] - 'a' + 'A' : ext[i]);
  const unsigned version = ge_file_data[GE_FT_CNF].written;
  header[6] = static_cast<unsigned char>(version & 0xFF);
  header[7] = static_cast<unsigned char>(version >> 8);
  return write_all(fd, header, sizeof header);
}

// A netlist being written: a temporary file that replaces the netlist's
// path only when it is complete, and is removed otherwise.
class NetlistFile {
 public:
  explicit NetlistFile(const char* path) : path_(path), temporary_(std::string(path) + ".tmp") {
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  ~NetlistFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!done_) ::unlink(temporary_.c_str());
  }
  bool open() const { return fd_ >= 0; }
  bool header() { return write_header(fd_); }
  bool write(const void* data, std::size_t length) { return write_all(fd_, data, length); }
  bool commit() {
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    done_ = closed && mw_put_file(temporary_.c_str(), path_.c_str()) == 0;
    return done_;
  }

 private:
  std::string path_;
  std::string temporary_;
  int fd_ = -1;
  bool done_ = false;
};

}  // namespace

void an_fill_equation_records() {
  while (an_Treeptr != nullptr && !at(AN_END_OF_FILE)) {
    if (at(AN_EQUATION)) {
      one_equation();
      continue;
    }
    advance();
  }
}

void an_fix_bipin_and_nodename() {
  const std::int32_t pins = an_pin_count();
  for (std::int32_t slot = an_NI; slot <= an_MaxIndex && slot > 0; ++slot) {
    an_mdp_clock();
    an_node_entry* entry = an_node(slot);
    const std::int32_t driver = an_slot(entry->source);
    if (driver <= 0) {
      an_handle_error(kAnENoDriver, entry->line, entry->name);
      continue;
    }
    if (driver <= pins + 2) {
      db_pin* pin = an_rec<db_pin>(driver);
      if (pin->n.h.type == DBRT_BIDIR) {
        // A bidirectional pin that no statement drives is reported as an
        // undriven pin when the pins are checked; its node stays as it is.
        if (pin->source[0] == 0) continue;
        entry->source = an_node(an_slot(pin->source[0]))->source;
      } else if (pin->n.h.type == DBRT_INPUT && strcasecmp(pin_name(driver), entry->name) != 0) {
        eh_msg(kAnMPinRead, entry->name, pin_name(driver));
      }
    }
    for (std::int32_t p = 3; p <= pins + 2; ++p) {
      if (an_record(p)->type == DBRT_INPUT || strcasecmp(pin_name(p), entry->name) != 0) continue;
      // The node bears the name of an output or bidirectional pin: the pin
      // keeps its name, the node's driver takes a generated one.
      char generated[AN_SLOT_NAME_SIZE];
      an_generate_variable_name(generated);
      const std::int32_t symbol = an_get_symtable_offset(generated);
      eh_msg(kAnMRenamed, entry->name, generated);
      const std::int32_t named = an_slot(entry->source);
      if (named > pins + 2) reinterpret_cast<db_node*>(an_record(named))->symbol = static_cast<std::uint32_t>(symbol);
      std::snprintf(entry->name, sizeof entry->name, "%s", generated);
      break;
    }
  }
}

void an_adjust_source_IDs(std::int32_t last_slot) {
  for (std::int32_t slot = 3; slot <= last_slot; ++slot) {
    an_mdp_clock();
    db_record* rec = an_record(slot);
    if (is_pin(rec->type)) {
      check_pin(slot, last_slot);
    } else if (rec->type == DBRT_EQUATION) {
      if (an_Error) continue;
      db_equation* eq = an_rec<db_equation>(slot);
      std::int32_t* tokens = db_tail<std::int32_t>(eq);
      for (std::int32_t k = 0; k < eq->count; ++k) resolve(&tokens[k], last_slot);
    } else if (!an_Error) {
      adjust_primitive(slot, last_slot);
    }
  }
}

std::int32_t an_calc_length(std::int32_t last_slot) {
  std::size_t length = 0;
  for (std::int32_t slot = 1; slot <= last_slot; ++slot) length += record_size(an_record(slot));
  length += sizeof(db_symbols) + static_cast<std::size_t>(an_SymtableRecPtr->length);
  return static_cast<std::int32_t>(length);
}

void an_write_output(std::int32_t last_slot) {
  NetlistFile file(an_cnf_path);
  if (!file.open()) an_fatal(kAnFOpen, an_cnf_path);
  if (!file.header()) an_fatal(kAnIHeader, an_cnf_path);
  for (std::int32_t slot = 0; slot <= last_slot; ++slot) {
    db_record* rec = an_record(slot);
    if (is_pin(rec->type)) rec->flags &= ~(AN_PIN_READ | AN_PIN_TURNED_BIDIR);
    const std::size_t size = record_size(rec);
    if (rec->type == DBRT_TITLE && size > AN_RECORD_LIMIT) an_fatal(kAnIRecordTooLong, nullptr);
    if (!file.write(rec, size)) an_fatal(kFWrite, an_cnf_path);
  }
  const std::size_t symbols = sizeof(db_symbols) + static_cast<std::size_t>(an_SymtableRecPtr->length);
  if (symbols > AN_RECORD_LIMIT) an_fatal(kAnIRecordTooLong, nullptr);
  if (!file.write(an_SymtableRecPtr, symbols)) an_fatal(kFWrite, an_cnf_path);
  if (!file.commit()) an_fatal(kFWrite, an_cnf_path);
}
