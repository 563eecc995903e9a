// The floorplan script harness (aed_script.h).

#include "aedw/tests/support/aed_script.h"

#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "aedw/tests/support/aed_fixture.h"
#include "nam/nam.h"

namespace aed_test {
namespace {

// Runs a floorplan script line by line and collects the printed results in one string. Runner
// splits each line into words and passes them to command, except that "names" and "file" blocks
// take their following lines from the same stream up to "end". Node lines are parsed into records
// and kept until the first "open", which writes the names database and opens the project before
// the display. Edits then go to that display, and "show" prints its state through the fixture's
// dumps. Bad commands, kinds and names throw, so a mistyped script stops instead of printing less.
std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    std::string w;
    if (line[i] == '"') {
      for (++i; i < line.size() && line[i] != '"'; ++i) {
        // The pair \n is the one escape; a backslash before anything else is kept as it stands. A
        // quote that is never closed takes the rest of the line.
        if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == 'n') {
          w += '\n';
          ++i;
        } else {
          w += line[i];
        }
      }
      ++i;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') w += line[i++];
    }
    out.push_back(w);
  }
  return out;
}

// "hidden" is no node bit: it sets the flag and adds nothing to the mask, and parse_node turns it
// into observable = false.
std::uint32_t kind_bits(const std::string& w, bool* hidden) {
  static const std::map<std::string, std::uint32_t> kinds = {
      {"input", NAMC_INPUT_NODE},          {"output", NAMC_OUTPUT_NODE},
      {"bidir", NAMC_BIDIR_NODE},          {"buried", NAMC_BURIED_NODE},
      {"registered", NAMC_REGISTERED_NODE}, {"combinatorial", NAMC_COMBINATORIAL_NODE},
      {"ram", NAMC_RAM_NODE},              {"uncounted", NAMC_FITTER_MARK}};
  if (w == "hidden") {
    *hidden = true;
    return 0;
  }
  auto it = kinds.find(w);
  if (it == kinds.end()) throw std::runtime_error("unknown node kind " + w);
  return it->second;
}

node parse_node(const std::vector<std::string>& w) {
  node n;
  n.name = w.at(0);
  std::size_t i = 1;
  bool hidden = false;
  for (; i < w.size() && w[i] != "->" && w[i] != "chain" && w[i] != "ram" && w[i] != "parallel" && w[i] != "direct" &&
         w[i] != "shared";
       ++i)
    n.mask |= kind_bits(w[i], &hidden);
  n.observable = !hidden;
  // Each keyword consumes its own operands, so their order is free: "|a input -> |b |c parallel 2"
  // gives fan-outs |b and |c and a parallel count of 2. A missing operand makes at() throw.
  while (i < w.size()) {
    const std::string& key = w[i++];
    if (key == "->") {
      while (i < w.size() && w[i] != "chain" && w[i] != "ram" && w[i] != "parallel" && w[i] != "direct" &&
             w[i] != "shared")
        n.fan_outs.push_back(w[i++]);
    } else if (key == "chain") {
      n.chain = w.at(i++);
      n.chain_type = std::stoi(w.at(i++));
    } else if (key == "ram") {
      n.ram_cells = static_cast<std::uint32_t>(std::stoul(w.at(i++)));
    } else if (key == "parallel") {
      n.parallel = static_cast<std::uint32_t>(std::stoul(w.at(i++)));
    } else if (key == "direct") {
      n.direct = static_cast<std::uint32_t>(std::stoul(w.at(i++)));
    } else if (key == "shared") {
      std::stringstream list(w.at(i++));
      for (std::string e; std::getline(list, e, ',');) n.shareable.push_back(std::stoi(e));
    }
  }
  return n;
}

class Runner {
 public:
  std::string run(const std::string& script) {
    std::istringstream in(script);
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty()) continue;
      if (line[0] == '#') {
        out_ << line << '\n';
        continue;
      }
      const std::vector<std::string> w = words(line);
      if (w.empty()) continue;
      // Block lines are not echoed, while every command is printed with "> " ahead of its output.
      if (w[0] == "names") {
        read_names(in);
      } else if (w[0] == "file") {
        read_file(in, w.at(1));
      } else {
        out_ << "> " << line << '\n';
        command(w);
      }
    }
    // A script may end without "close"; the display has to go before env_ closes the project.
    if (dsp_ != 0) close_display(dsp_);
    return out_.str();
  }

 private:
  void read_names(std::istringstream& in) {
    std::vector<node> nodes;
    for (std::string line; std::getline(in, line) && line != "end";)
      if (!line.empty()) nodes.push_back(parse_node(words(line)));
    // Replaces the earlier list rather than adding to it, and has an effect only before the first
    // "open".
    nodes_ = nodes;
  }

  void read_file(std::istringstream& in, const std::string& name) {
    std::string text;
    for (std::string line; std::getline(in, line) && line != "end";) text += line + "\n";
    env_.write(name, text);
  }

  // Turns a failed lookup into an exception, so the edit functions never get a null object from a
  // misspelt name.
  AEDS_OBJECT* object(const std::string& name) {
    AEDS_OBJECT* o = object_named(dsp_, name);
    if (o == nullptr) throw std::runtime_error("no object " + name);
    return o;
  }

  void command(const std::vector<std::string>& w) {
    const std::string& c = w[0];
    if (c == "device") {
      if (w.at(1) == "installed") {
        use_installed_parts();
      } else {
        static const std::map<std::string, const char*> devices = {
            {"lab_array", kLabArrayDevice}, {"one_lab", kOneLabDevice}, {"row_col", kRowColDevice},
            {"loom", kLoomDevice}};
        // The new directory is installed before the assignment drops the old one, so the program
        // directory has already moved away from it. A device name not in the map throws.
        parts_ = install_device(devices.at(w.at(1)));
      }
    } else if (c == "measure") {
      unit_ = std::stoi(w.at(1));
    } else if (c == "open") {
      // Done once per script: opening again after "close" makes a new display on the same project
      // and names.
      if (!project_open_) {
        write_names_db(env_.design(), nodes_);
        env_.open_project();
        project_open_ = true;
      }
      // Without a "measure" width the display gets a null callback instead of one that returns 0.
      dsp_ = open_display(w.at(1) == "last" ? 1 : 0, w.size() > 2 ? w[2] : "", unit_ > 0 ? measure : nullptr);
      char chip[AEDC_CHIP_NAME_SIZE] = "";
      aed_get_current_chip_name(dsp_, chip, sizeof chip);
      out_ << "chip " << chip << '\n';
      // Discards the messages sent while opening, so "show notices" counts only what the edits
      // cause.
      env_.supervisor();
    } else if (c == "pick") {
      aed_name_table* t = aed_get_display(dsp_)->name_table_id;
      // Each "pick" starts from an empty selection, so the toggle below turns names on; naming one
      // twice would turn it off again.
      aed_clear_all_names_selection(t);
      for (std::size_t i = 1; i < w.size(); ++i) {
        const std::uint32_t at = aed_name_table_unassigned_array_get_name_index_by_text(t, w[i].c_str(), AEDE_ANY_NAME);
        if (at == AEDC_INVALID_INDEX) throw std::runtime_error("not in the list: " + w[i]);
        aed_toggle_name_selected_state(t, at, 0);
      }
    } else if (c == "select") {
      aed_ddb* db = aed_get_display(dsp_)->db_id;
      aed_clear_selected_lists(db);
      for (std::size_t i = 1; i < w.size(); ++i) aed_add_to_selected_lists(db, 0, object(w[i]));
    } else if (c == "field") {
      // "*" is passed as the empty string, which selects all names.
      aed_set_assignment_field(dsp_, w.at(1) == "*" ? "" : w.at(1).c_str());
    } else if (c == "drop") {
      aed_add_assignments(dsp_, object(w.at(1)));
    } else if (c == "move") {
      aed_move_assignments(dsp_, object(w.at(1)));
    } else if (c == "delete") {
      aed_delete_assignments(dsp_);
    } else if (c == "demote") {
      aed_demote_assignments(dsp_, std::stoi(w.at(1)));
    } else if (c == "paste") {
      // The script gives the name before the type, while the call takes the type first: w[3] is
      // the type and w[2] the name.
      aed_add_assignment_by_name(dsp_, object(w.at(1)), w.size() > 4 && w[4] == "unrouted", std::stoi(w.at(3)),
                                 w.at(2).c_str());
    } else if (c == "undo") {
      aed_undo_edit(dsp_);
    } else if (c == "lastedit") {
      aed_find_last_edit(dsp_);
    } else if (c == "reload") {
      reload_display(dsp_);
    } else if (c == "close") {
      close_display(dsp_);
      // Zero means no display is open and keeps run from closing this one a second time.
      dsp_ = 0;
    } else if (c == "show") {
      show(w.at(1));
    } else {
      throw std::runtime_error("unknown command " + c);
    }
  }

  void show(const std::string& what) {
    if (what == "all") {
      // Leaves out "fit" and "boxes", which must be asked for by name.
      for (const char* part : {"objects", "names", "lines", "counts", "acf", "notices"}) show(part);
      return;
    }
    out_ << "-- " << what << '\n';
    if (what == "objects") {
      out_ << dump_objects(dsp_);
    } else if (what == "names") {
      out_ << dump_names(dsp_);
    } else if (what == "lines") {
      out_ << dump_lines(dsp_);
    } else if (what == "counts") {
      out_ << dump_counts(dsp_);
    } else if (what == "acf" || what == "fit") {
      out_ << chip_sections(env_.read("top." + what));
    } else if (what == "notices") {
      int n = 0;
      // Reading empties the supervisor list, so a second "show notices" without an edit in between
      // prints 0. Messages other than 1064 are dropped.
      for (unsigned m : env_.supervisor()) n += m == 1064 ? 1 : 0;
      out_ << n << " assignment-change notice(s), undo " << (aed_undo_db_undo_available(aed_get_display(dsp_)->undo_db) ? "available" : "not available") << '\n';
    } else if (what == "boxes") {
      for (const std::string& b : env_.boxes()) out_ << b << '\n';
    } else {
      throw std::runtime_error("unknown printout " + what);
    }
  }

  // The CHIP and INTERNAL_INFO sections of an assignment file.
  static std::string chip_sections(const std::string& text) {
    std::istringstream in(text);
    std::string kept;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
      // Matches only at the start of a line, so an indented CHIP opens nothing. The flag is
      // cleared after the line is copied, which keeps the closing "END;" in the output.
      if (line.rfind("CHIP", 0) == 0 || line.rfind("INTERNAL_INFO", 0) == 0) inside = true;
      if (inside) kept += line + "\n";
      if (line.rfind("END;", 0) == 0) inside = false;
    }
    return kept;
  }

  // Static because it is passed as a plain function pointer, which is why unit_ is static too.
  // With "measure 6" the label "|abc" is 4 * 6 = 24 wide.
  static int measure(const aed_display*, const char* text, int) { return static_cast<int>(std::string(text).size()) * unit_; }

  // Declared first and so destroyed last, after parts_.
  Environment env_;
  std::unique_ptr<qls_test::TempDir> parts_;
  std::vector<node> nodes_;
  int dsp_ = 0;
  bool project_open_ = false;
  static int unit_;
  std::ostringstream out_;
};

// Shared by all runners and not reset between scripts, so a script that depends on label widths
// has to set its own.
int Runner::unit_ = 0;

}  // namespace

std::string run_script(const std::string& script) {
  Runner runner;
  return runner.run(script);
}

}  // namespace aed_test
