// The tester's adapter channel maps and the multi-chip module's channel
// table, read from the installed tstadapt.crf (written by devgen from
// the socket maps of data/devices/tester.adapters).

#include <algorithm>
#include <sstream>

#include "genlib/ge_devio.h"
#include "tstw/tst_internal.h"

namespace {

// Both results of one parse, kept together so that a malformed file can be dropped as a whole.
struct tables {
  std::vector<tst_channel_map> maps;
  tst_module_table module;
};

const tables& installed() {
  // Built on the first call and kept until the program ends, so the returned references stay valid
  // and a later change of the file is not seen.
  static const tables t = [] {
    tables out;
    std::vector<std::uint8_t> bytes;
    if (ge_dev_load_file(ge_dev_exe_path("tstadapt", "crf"), bytes) &&
        !tst_parse_maps(std::string(bytes.begin(), bytes.end()), &out.maps, &out.module))
      out = tables{};
    return out;
  }();
  return t;
}

}  // namespace

const std::vector<tst_channel_map>& tst_channel_maps() { return installed().maps; }

const tst_module_table& tst_mcm_pin_of_channel() { return installed().module; }

// Reads line by line, with "map" or "module" opening a section and "end" closing it. On false the
// outputs may be partly filled, so the caller must discard them.
bool tst_parse_maps(const std::string& text, std::vector<tst_channel_map>* maps, tst_module_table* module) {
  maps->clear();
  *module = tst_module_table{};
  std::istringstream lines(text);
  std::string line;
  enum { NONE, MAP, MODULE } in = NONE;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == ';') continue;
    std::istringstream words(line);
    std::string first;
    if (!(words >> first)) continue;
    if (in == NONE && first == "map") {
      tst_channel_map m;
      std::string word;
      if (!(words >> m.name >> m.marker >> word) || word != "types") return false;
      // Numbers go to types until the word "ids" switches the list: "types 32 33 ids 7" gives
      // types 32, 33 and id 7.
      std::vector<int>* list = &m.types;
      while (words >> word) {
        if (word == "ids") {
          list = &m.ids;
          continue;
        }
        try {
          list->push_back(std::stoi(word));
        } catch (const std::exception&) {
          return false;
        }
      }
      maps->push_back(std::move(m));
      in = MAP;
    } else if (in == NONE && first == "module") {
      int channels = 0;
      if (!(words >> module->part >> module->quarter >> channels) || channels != TST_MCM_CHANNELS)
        return false;
      // Channels without a line of their own keep an empty pin name.
      module->pin_of_channel.assign(TST_MCM_CHANNELS, std::string());
      in = MODULE;
    } else if (in != NONE && first == "end") {
      in = NONE;
    } else if (in == MAP) {
      // Parses the line afresh, since its first number was already taken as a word.
      std::istringstream entries(line);
      for (int v; entries >> v;) {
        if (v < -1 || v >= TST_CHANNELS) return false;
        maps->back().entries.push_back(v);
      }
      // The loop also stops at a word that is no number; only a line read to its end passes.
      if (!entries.eof()) return false;
    } else if (in == MODULE) {
      std::string pin;
      int channel = -1;
      try {
        channel = std::stoi(first);
      } catch (const std::exception&) {
        return false;
      }
      // Ten characters is also as far as tst_mcm_channel_of_pin compares.
      if (!(words >> pin) || channel < 0 || channel >= TST_MCM_CHANNELS || pin.size() > 10) return false;
      module->pin_of_channel[static_cast<std::size_t>(channel)] = pin;
    } else {
      return false;
    }
  }
  // A section without its "end" makes the text malformed.
  return in == NONE;
}

// The first map that lists the type wins; out is left untouched when none does.
bool tst_socket_map_of(int type, tst_socket_map* out) {
  for (const tst_channel_map& m : tst_channel_maps())
    if (std::find(m.types.begin(), m.types.end(), type) != m.types.end()) {
      out->marker = m.marker;
      out->ids = m.ids;
      out->entries = m.entries;
      return true;
    }
  return false;
}
