// Helpers for the text design compiler's tests, benchmark and fuzz target:
// a stand-in shell that records the compiler's messages with their source
// locations, a token dump of a file, and a text dump of parse trees.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <strings.h>
#include <vector>

#include "msgw/msg.h"
#include "tdf2cnf/mdl_tree.h"

namespace mdl_test {

struct Location {
  int kind;
  std::string node_path;
  int line;
  int column;
  std::string file;
};

struct Message {
  msg_type type;
  std::string text;  // as shown, with its kind prefix, hidden segments removed
  std::vector<Location> locations;
  std::string raw;  // as reported, hidden segments included

  // The id of the message itself: for a located message the one carried
  // in its text, not the carrier's; 0 when the text names none.
  msg_id id() const;
  // The text after the "Line n, File f:" prefix of a located message.
  std::string body() const;
  // The line of the message's first location (0 without one).
  int line() const { return locations.empty() ? 0 : locations[0].line; }
};

// What the database builder answers about the design instance being
// compiled, while it is not built: the parameter values the instantiating
// level gives, the parameters the design registered (with their defaults,
// "<none>" for none), the ports its parent leaves unconnected, and whether
// the run cuts carry and compare chains at every bit (cut_chains), and
// whether the extractor noted a netlist of such chains (holds_chains);
// whether the run leaves the bits of sums and comparisons unbuffered
// (unbuffered_bits), and whether the extractor noted a netlist holding
// such bits (holds_operator_bits).  The test support defines
// dbb_get_parameter_value, dbb_add_expected_parameter,
// dbb_is_this_port_used, dbb_cuts_carries_at_every_bit,
// dbb_note_netlist_chains, dbb_leaves_operator_bits_unbuffered and
// dbb_note_netlist_operators over it.
struct NoCase {
  bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};
struct Hierarchy {
  std::map<std::string, std::string, NoCase> values;
  std::map<std::string, std::string, NoCase> expected;
  std::set<std::string, NoCase> unused_ports;
  bool cut_chains = false;
  bool holds_chains = false;
  bool unbuffered_bits = false;
  bool holds_operator_bits = false;
  void clear() {
    values.clear();
    expected.clear();
    unused_ports.clear();
    cut_chains = false;
    holds_chains = false;
    unbuffered_bits = false;
    holds_operator_bits = false;
  }
};
extern Hierarchy hierarchy;

// Installs a stand-in shell for the compiler's messages while it lives: a
// message handle for compiler messages, a frame window that shows them, and
// a receiver of supervisor messages that lets include files be read (unless
// refuse_file_save is set).
class Shell {
 public:
  Shell();
  ~Shell();
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  std::vector<Message> messages;
  bool refuse_file_save = false;
  int file_save_queries = 0;

  // The texts of the messages of one kind (0: every kind), in order.
  std::vector<std::string> texts(msg_type type = 0) const;
  void clear() { messages.clear(); }

 private:
  msg_handle handle_ = 0;
};

// The tokens the parser would read from a file, one line each:
// "line:column NAME text", NAME the token's printable name.
std::string dump_tokens(const std::string& path);

// A parse tree as indented text: each node "TYPE 'entry' line:column
// flags", its children below it marked "L" and "R"; with widths, each
// node's width as "w=n" after its type.
std::string dump_tree(const mdl_tree* tree, bool widths = false);

// The symbol table of the pass in progress as text: the variable list in
// order, then every other entry that is defined or typed (primitives not
// used are left out), in the table's iteration order, then the statements
// semantic analysis generated.
std::string dump_symbols();

// Parses and analyses a file in one pass as a compile does (the design
// named after the file, in semantic mode mode), calls inspect while the
// pass's trees and symbols still exist, and releases them.  Returns the
// count of errors.
int analyse(const std::string& path, const std::function<void()>& inspect = {}, int mode = 1);

// Parses a file in one pass as a compile does; returns the dump of the parse
// tree ("" when none was built) and leaves the error count in *errors.
std::string parse_and_dump(const std::string& path, int* errors = nullptr);

}  // namespace mdl_test
