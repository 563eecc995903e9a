// Netlist files as written (see mdl_cnfdump.h).

#include "mdl_cnfdump.h"

#include <fstream>

#include "database/db.h"
#include "database/db_types.h"
#include "tdf2cnf/mdl.h"

namespace mdl_cnfdump {

namespace {

// Ports of a sub-netlist instance. Word 12 of such a record holds the id of its SUB_NET record,
// not its own id, so reference_faults must tell them apart before it checks ids.
bool is_port_type(std::int32_t t) {
  return t == DBRT_IPORT || t == DBRT_OPORT || t == DBRT_IOPORT || t == DBRT_MACHINE_IPORT || t == DBRT_MACHINE_OPORT;
}

}  // namespace

// The stream is a temporary, so the text is flushed and the file closed at the end of that
// statement, before the compiler opens it. The directory must already exist.
int compile_netlist(const std::string& directory, const std::string& name, const std::string& text) {
  const std::string path = directory + "/" + name + ".tdf";
  std::ofstream(path, std::ios::binary) << text;
  return mdl_compile_tdf(path.c_str(), (directory + "/" + name + ".cnf").c_str(), MDL_ACTION_NETLIST);
}

// Stops at the first record whose length is not positive or runs past the end, and returns the
// records before it. A cut-off file thus gives a shorter list, which reference_faults reports when
// the last record kept is not the pool. A file of 8 bytes or fewer gives an empty list.
std::vector<Image> split(const std::vector<std::uint8_t>& file) {
  std::vector<Image> images;
  std::size_t pos = 8;
  while (pos < file.size()) {
    const long length = db_cnf_record_length(file.data() + pos, file.size() - pos);
    if (length <= 0 || pos + static_cast<std::size_t>(length) > file.size()) {
      break;
    }
    // The type is copied out but also stays in bytes, so the offsets used with word() and text()
    // count from the start of the record, type included.
    Image image;
    std::memcpy(&image.type, file.data() + pos, 4);
    image.bytes.assign(file.begin() + static_cast<long>(pos), file.begin() + static_cast<long>(pos) + length);
    images.push_back(std::move(image));
    pos += static_cast<std::size_t>(length);
  }
  return images;
}

// The pool must be the last record and images must not be empty. Word 12 bounds the index, and the
// characters start at byte 16, so index 5 reads the name at byte 21.
std::string pooled(const std::vector<Image>& images, std::int32_t index) {
  const Image& pool = images.back();
  if (pool.type != DBRT_SYMBOLS || index <= 0 || index >= pool.word(12)) return "";
  return pool.text(16 + static_cast<std::size_t>(index));
}

// Ids are not stored in the file order scheme but follow from position: the first record is
// DB_FIRST_ID, the next one more. The type indexes db_record_info_array unchecked, so it must be a
// valid one.
std::string dump(const std::vector<Image>& images) {
  std::string out;
  int id = DB_FIRST_ID;
  for (const Image& r : images) {
    const db_record_info_t& info = db_record_info_array[r.type];
    out += std::to_string(id++) + " " + info.name;
    // Leaves out zero values to keep the lines short. A value whose zero matters to a test has to
    // be appended directly, as src and the memory ranges are.
    const auto field = [&](const char* name, std::int32_t v) {
      if (v != 0) out += std::string(" ") + name + "=" + std::to_string(v);
    };
    const auto name = [&](const char* label, std::size_t offset) {
      if (r.word(offset) != 0) out += std::string(" ") + label + "=" + pooled(images, r.word(offset));
    };
    switch (r.type) {
      case DBRT_NETLIST:
        out += " src=" + std::to_string(r.word(12)) + " name=" + r.text(16);
        field("pins", r.word(276));
        field("length", r.word(280));
        break;
      case DBRT_TITLE:
        // Drops the last character of the stored title. For an empty title size() - 1 wraps to the
        // largest value, and substr still gives an empty string.
        out += " '" + r.text(56).substr(0, r.text(56).size() - 1) + "'";
        break;
      case DBRT_PART:
        out += ' ';
        out += r.text(52);
        field("turbo", r.word(40));
        field("word4", r.word(24));
        break;
      case DBRT_SUB_NET:
        field("net_id", r.word(12));
        name("symbol", 24);
        name("inst", 28);
        out += " design=" + r.text(48);
        field("ports", r.word(304));
        field("props", r.word(312));
        break;
      case DBRT_MODULE_PROPERTY:
        name("name", 20);
        name("value", 24);
        field("next", r.word(28));
        break;
      case DBRT_SYMBOLS:
        field("length", r.word(12));
        break;
      case DBRT_GROUP:
      case DBRT_MACHINE_BITS:
      case DBRT_STATE_VALUE:
        field("net_id", r.word(12));
        name("symbol", 24);
        out += " [";
        // Word 32 counts the entries, which start at byte 36; a count of 3 reads bytes 36, 40 and
        // 44. The final 0 is counted and so printed too.
        for (int k = 0; k < r.word(32); ++k) {
          if (k) out += ' ';
          out += std::to_string(r.word(36 + 4 * k));
        }
        out += "]";
        break;
      default: {
        field("net_id", r.word(12));
        out += " @" + std::to_string(r.word(16)) + ":" + std::to_string(r.half(20));
        field("flags", r.word(4));
        name("symbol", 24);
        name("inst", 32);
        field("machine", r.word(44));
        const bool port = r.type == DBRT_IPORT || r.type == DBRT_OPORT || r.type == DBRT_IOPORT ||
                          r.type == DBRT_MACHINE_IPORT || r.type == DBRT_MACHINE_OPORT;
        const bool pin = r.type == DBRT_INPUT || r.type == DBRT_OUTPUT || r.type == DBRT_BIDIR;
        // A pin or port has one source, at word 72, so it leaves the switch before the general
        // input list is printed. Word 88 is labelled differently for the two.
        if (pin || port) {
          field("source", r.word(72));
          name("port", 80);
          field(pin ? "default" : "flags", r.word(88));
          break;
        }
        int slots = info.inputs;
        // States do not print the general list: their words from 72 on include the transition at
        // 76 and the value at 84, which are printed by name below.
        if (r.type == DBRT_STATE || r.type == DBRT_STATE_REF || r.type == DBRT_STATE_BIT) slots = 0;
        out += " (";
        for (int k = 0; k < slots; ++k) {
          if (k) out += ' ';
          out += std::to_string(r.word(72 + 4 * k));
        }
        out += ")";
        if (r.type == DBRT_MACHINE) {
          field("reset", r.word(96));
          field("bits", r.word(100));
        } else if (r.type == DBRT_STATE) {
          field("tran", r.word(76));
          field("value", r.word(84));
        } else if (r.type == DBRT_TRI_BUS) {
          out += " [";
          for (int k = 0; k < r.word(84); ++k) out += (k ? " " : "") + std::to_string(r.word(88 + 4 * k));
          out += "]";
        } else if (r.type == DBRT_RAM) {
          field("bits", r.word(72));
          name("file", 80);
          field("words", r.word(88));
          field("aw", r.word(92));
          field("dw", r.word(96));
          field("segs", r.word(100));
          out += " [";
          for (int k = 0; k < r.word(104); ++k) out += (k ? " " : "") + std::to_string(r.word(108 + 4 * k));
          out += "]";
        } else if (r.type == DBRT_RAM_SLICE) {
          field("parent", r.word(140));
          // Written without field(), because word 0 and bit 0 are real positions that must show.
          out += " words=" + std::to_string(r.word(144)) + ".." + std::to_string(r.word(148));
          field("aw", r.word(152));
          out += " bit=" + std::to_string(r.word(156));
        }
        break;
      }
    }
    out += "\n";
  }
  return out;
}

std::vector<std::string> reference_faults(const std::vector<Image>& images) {
  std::vector<std::string> faults;
  const auto fault = [&](int id, const std::string& what) { faults.push_back(std::to_string(id) + ": " + what); };
  const int last = DB_FIRST_ID + static_cast<int>(images.size()) - 1;
  // Gives 0 for an id outside the file. Checks that go on to index images rely on this test coming
  // first in the condition.
  const auto type_of = [&](std::int32_t id) { return id >= DB_FIRST_ID && id <= last ? images[id - DB_FIRST_ID].type : 0; };
  // The sign is ignored, so a negative id is judged by its absolute value. Below DB_FIRST_ID just
  // the three listed ids pass, 0 among them, so an unconnected input is no fault.
  const auto is_signal = [&](std::int32_t id) {
    const std::int32_t a = DB_ABS(id);
    if (a <= DB_FIRST_ID - 1) return a == 0 || a == DB_VCC_ID || a == 9;
    const std::int32_t t = type_of(a);
    return t != 0 && t != DBRT_NETLIST && t != DBRT_TITLE && t != DBRT_PART && t != DBRT_SYMBOLS &&
           t != DBRT_GROUP && t != DBRT_MODULE_PROPERTY && t != DBRT_STATE_VALUE && t != DBRT_MACHINE_BITS &&
           t != DBRT_MACHINE && t != DBRT_RAM;
  };
  long bytes = 0;
  int pins = 0;
  for (int id = DB_FIRST_ID; id <= last; ++id) {
    const Image& r = images[id - DB_FIRST_ID];
    const db_record_info_t& info = db_record_info_array[r.type];
    // The netlist record leaves itself out of its byte count, and the 8-byte file header is not in
    // images.
    if (id > DB_FIRST_ID) bytes += static_cast<long>(r.bytes.size());
    if (r.type == DBRT_INPUT || r.type == DBRT_OUTPUT || r.type == DBRT_BIDIR) ++pins;
    switch (r.type) {
      case DBRT_NETLIST: case DBRT_TITLE: case DBRT_PART: case DBRT_SYMBOLS:
        break;
      case DBRT_MODULE_PROPERTY:
        if (r.word(28) != 0 && type_of(r.word(28)) != DBRT_MODULE_PROPERTY) fault(id, "next property");
        break;
      case DBRT_SUB_NET: {
        int ports = 0;
        // Counts the ports that name this instance across the whole file, so they may stand
        // anywhere in it.
        for (const Image& p : images) ports += is_port_type(p.type) && p.word(12) == id;
        if (r.word(12) != id || ports != r.word(304)) fault(id, "own id or port count");
        if (r.word(312) != 0 && type_of(r.word(312)) != DBRT_MODULE_PROPERTY) fault(id, "first property");
        break;
      }
      case DBRT_RAM:
        // Stops one short of the count: with 5 entries, 0 to 3 are checked and the last is passed
        // over. Each slice must also name this memory as its parent.
        for (int k = 0; k + 1 < r.word(104); ++k) {
          if (type_of(r.word(108 + 4 * k)) != DBRT_RAM_SLICE || images[r.word(108 + 4 * k) - DB_FIRST_ID].word(140) != id) {
            fault(id, "memory slice");
          }
        }
        break;
      default:
        if (is_port_type(r.type)) {
          if (type_of(r.word(12)) != DBRT_SUB_NET) fault(id, "port of no instance");
          if (!is_signal(r.word(72))) fault(id, "port source");
          break;
        }
        if (r.word(12) != id) fault(id, "own id");
        if (r.type == DBRT_STATE || r.type == DBRT_STATE_BIT || r.type == DBRT_STATE_REF) {
          if (r.type != DBRT_STATE_REF && type_of(r.word(44)) != DBRT_MACHINE) fault(id, "machine");
          if (r.type == DBRT_STATE && (!is_signal(r.word(76)) || type_of(r.word(84)) != DBRT_STATE_VALUE)) {
            fault(id, "transition or value");
          }
          break;
        }
        if (r.type == DBRT_MACHINE) {
          // The reset state must point back to this machine through its word 44.
          if (type_of(r.word(96)) != DBRT_STATE || images[r.word(96) - DB_FIRST_ID].word(44) != id) fault(id, "reset state");
          if (type_of(r.word(100)) != DBRT_MACHINE_BITS) fault(id, "bits");
        }
        if (r.type == DBRT_GROUP || r.type == DBRT_STATE_VALUE || r.type == DBRT_MACHINE_BITS) {
          // The last counted entry must be 0: with a count of 3 that is the word at byte 44. A
          // count of 0 leads to byte 32, the count itself, and passes.
          if (r.word(36 + 4 * (r.word(32) - 1)) != 0) fault(id, "list end");
          break;
        }
        if (r.type == DBRT_TRI_BUS) {
          for (int k = 0; k < r.word(84); ++k) {
            if (!is_signal(r.word(88 + 4 * k))) fault(id, "driver");
          }
          break;
        }
        if (r.type == DBRT_RAM_SLICE && type_of(r.word(140)) != DBRT_RAM) fault(id, "parent");
        for (int k = 0; k < info.inputs && r.type != DBRT_STATE; ++k) {
          if (!is_signal(r.word(72 + 4 * k))) fault(id, "source " + std::to_string(k));
        }
        break;
    }
  }
  // The empty test comes first because front() and back() need a record. The totals are compared
  // just when both ends are right.
  if (images.empty() || images.front().type != DBRT_NETLIST || images.back().type != DBRT_SYMBOLS) {
    faults.push_back("netlist first, pool last");
  } else if (images.front().word(280) != bytes || images.front().word(276) != pins) {
    faults.push_back("netlist length " + std::to_string(images.front().word(280)) + " for " + std::to_string(bytes) +
                     ", pins " + std::to_string(images.front().word(276)) + " for " + std::to_string(pins));
  }
  return faults;
}

// Returns copies, which no longer show their ids, since an id comes from the position in the full
// list.
std::vector<Image> of_type(const std::vector<Image>& images, std::int32_t type) {
  std::vector<Image> out;
  for (const Image& r : images) {
    if (r.type == type) out.push_back(r);
  }
  return out;
}

std::vector<std::int32_t> list_of(const Image& group) {
  std::vector<std::int32_t> out;
  for (int k = 0; k < group.word(32); ++k) out.push_back(group.word(36 + 4 * k));
  return out;
}

}  // namespace mdl_cnfdump
