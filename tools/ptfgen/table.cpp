// Layout of a grammar as parse-table nodes, and the two output files.
#include "table.h"

#include <map>
#include <stdexcept>
#include <tuple>

namespace ptfgen {
namespace {

// Turns a parsed grammar into a flat array of thirteen-field nodes and serialises it. build_table
// runs a Builder over the rules: emit_expr and emit_sequence reserve runs of nodes, fill_item sets
// a node's fields, and groups recurse into runs appended further on. Rule names are resolved after
// the last rule is laid out. Nodes point to terminals and error texts by byte offset. ptf_bytes
// writes the fields in the order of this enum, so that order is part of the file format.
enum Field { SYMBOL, OPERAND, TEXT_OFFSET, KIND, LENGTH, REPEAT, COUNT, ERROR, RECOVER, STORE, CASE, OP, NEXT };

// Serves a single grammar, since build moves the finished table out of the instance.
class Builder {
 public:
  Builder(const Grammar& g, const std::string& file) : file_(file) {
    for (const auto& [name, value] : g.symbols) declare_symbol(name, value);
    // Index 0 and 1 cannot start a sub-expression (operands 0 and 1 mean a
    // terminal and end of input), so the rules begin at node 2.
    t_.nodes.resize(2);
    t_.errors.assign(1, '\0');  // error offset 0 means "no error text"
  }

  Table build(const Grammar& g) {
    for (const Rule& r : g.rules) {
      if (starts_.count(r.name)) fail(r.line, "rule " + r.name + " defined twice");
      int start = emit_expr(r.body);
      starts_[r.name] = start;
      t_.starts.emplace_back(r.name, start);
    }
    // References are patched once each rule has its start node, so a rule may name itself or one
    // defined further down.
    for (const auto& [node, name, line] : refs_) {
      auto it = starts_.find(name);
      if (it == starts_.end()) fail(line, "undefined rule " + name);
      t_.nodes[node].f[OPERAND] = it->second;
    }
    t_.symbols.assign(symbols_.begin(), symbols_.end());
    return std::move(t_);
  }

 private:
  std::string file_;
  Table t_;
  std::map<std::string, int> starts_;
  std::map<std::string, int> symbols_;
  std::map<std::string, int> terminal_offsets_;
  // Node index, rule name and source line of each rule reference waiting for its OPERAND.
  std::vector<std::tuple<int, std::string, int>> refs_;
  // Highest number declared so far; counting on from it keeps new marks clear of the fixed ones.
  int last_symbol_ = 0;

  [[noreturn]] void fail(int line, const std::string& what) const {
    throw std::runtime_error(file_ + ":" + std::to_string(line) + ": " + what);
  }
  void declare_symbol(const std::string& name, int value) {
    symbols_[name] = value;
    if (value > last_symbol_) last_symbol_ = value;
  }
  // An undeclared mark is numbered at first use: if the highest declared number is 12, it becomes
  // 13. Numbers follow layout order, so adding or moving a mark can shift SYM_ constants in the
  // header.
  int symbol_number(const std::string& name) {
    auto it = symbols_.find(name);
    if (it != symbols_.end()) return it->second;
    declare_symbol(name, last_symbol_ + 1);
    return last_symbol_;
  }
  // The nodes are consecutive and zeroed. Growing the vector may move it, so callers keep indexes,
  // not Node references, across this call.
  int reserve(std::size_t n) {
    int first = static_cast<int>(t_.nodes.size());
    t_.nodes.resize(t_.nodes.size() + n);
    return first;
  }
  // Equal texts share one offset, even a literal and a range set. The bytes carry no terminator,
  // so a node needs its LENGTH and KIND to read them.
  int add_terminal(const std::string& text) {
    auto it = terminal_offsets_.find(text);
    if (it != terminal_offsets_.end()) return it->second;
    int offset = static_cast<int>(t_.terminals.size());
    t_.terminals += text;
    terminal_offsets_[text] = offset;
    return offset;
  }
  int add_error(const std::string& text) {
    int offset = static_cast<int>(t_.errors.size());
    t_.errors += text;
    t_.errors += '\0';
    return offset;
  }
  void link(int index, int op, int next) {
    t_.nodes[index].f[OP] = op;
    t_.nodes[index].f[NEXT] = next;
  }

  // A chain of alternatives: one select node each; a sequence of several
  // items becomes a sub-expression of its own.
  int emit_expr(const Expr& e) {
    if (e.alternatives.size() == 1) return emit_sequence(e.alternatives[0]);
    std::size_t k = e.alternatives.size();
    // The whole run is reserved before its contents, so NEXT is simply index + 1. If "x" | "y" "z"
    // starts at node 2, the alternatives are nodes 2 and 3, the sequence takes 4 and 5, and node 3
    // gets OPERAND 4.
    int first = reserve(k);
    for (std::size_t i = 0; i < k; ++i) {
      int index = first + static_cast<int>(i);
      const Sequence& alt = e.alternatives[i];
      if (alt.size() == 1) {
        fill_item(index, alt[0]);
      } else {
        int sub = emit_sequence(alt);
        t_.nodes[index].f[OPERAND] = sub;
        // Same value that fill_item gives an item without an error text.
        t_.nodes[index].f[RECOVER] = 1;
      }
      bool last = i + 1 == k;
      link(index, last ? 0 : 1, last ? 0 : index + 1);
    }
    return first;
  }

  int emit_sequence(const Sequence& seq) {
    int first = reserve(seq.size());
    for (std::size_t i = 0; i < seq.size(); ++i) {
      int index = first + static_cast<int>(i);
      fill_item(index, seq[i]);
      bool last = i + 1 == seq.size();
      link(index, last ? 0 : 2, last ? 0 : index + 1);
    }
    return first;
  }

  void fill_operand(int index, const Item& it) {
    switch (it.kind) {
      case Item::Kind::literal:
      case Item::Kind::ranges: {
        int offset = add_terminal(it.text);
        Node& n = t_.nodes[index];
        n.f[OPERAND] = 0;
        n.f[TEXT_OFFSET] = offset;
        n.f[KIND] = it.kind == Item::Kind::ranges ? 2 : 1;
        n.f[LENGTH] = static_cast<int>(it.text.size());
        return;
      }
      case Item::Kind::eof:
        t_.nodes[index].f[OPERAND] = 1;
        return;
      case Item::Kind::rule:
        refs_.emplace_back(index, it.text, it.line);
        return;
      case Item::Kind::group: {
        // Emitting the group can reallocate the nodes, so the result is held before the node is
        // indexed.
        int sub = emit_expr(*it.group);
        t_.nodes[index].f[OPERAND] = sub;
        return;
      }
    }
  }

  // A mark outranks nostore, and so does store: mark with store gives 3, mark alone 2, store alone
  // 1, nostore alone 4.
  static int store_mode(const Item& it) {
    if (!it.mark.empty()) return it.store ? 3 : 2;
    if (it.store) return 1;
    return it.nostore ? 4 : 0;
  }

  void fill_item(int index, const Item& it) {
    // Runs before the mark is numbered, so new marks inside a group get lower numbers than the
    // group's own.
    fill_operand(index, it);
    int symbol = it.mark.empty() ? 0 : symbol_number(it.mark);
    int error = it.error.empty() ? 0 : add_error(it.error);
    Node& n = t_.nodes[index];
    n.f[SYMBOL] = symbol;
    n.f[REPEAT] = it.repeat;
    n.f[COUNT] = it.count;
    n.f[ERROR] = error;
    // An explicit recover value wins over both defaults.
    n.f[RECOVER] = it.recover != 0 ? it.recover : (error != 0 ? 5 : 1);
    n.f[STORE] = store_mode(it);
    n.f[CASE] = it.case_mode;
  }
};

void put_be32(std::string* out, std::uint32_t v) {
  out->push_back(static_cast<char>(v >> 24));
  out->push_back(static_cast<char>(v >> 16));
  out->push_back(static_cast<char>(v >> 8));
  out->push_back(static_cast<char>(v));
}

}  // namespace

Table build_table(const Grammar& g, const std::string& file_name) {
  if (g.rules.empty()) throw std::runtime_error(file_name + ": no rules");
  return Builder(g, file_name).build(g);
}

// The node count includes the two placeholders at the front. Each node takes 13 * 4 = 52 bytes,
// and both text blocks are preceded by their byte length.
std::string ptf_bytes(const Table& t) {
  std::string out;
  put_be32(&out, static_cast<std::uint32_t>(t.nodes.size()));
  for (const Node& n : t.nodes)
    for (std::int32_t v : n.f) put_be32(&out, static_cast<std::uint32_t>(v));
  put_be32(&out, static_cast<std::uint32_t>(t.terminals.size()));
  out += t.terminals;
  put_be32(&out, static_cast<std::uint32_t>(t.errors.size()));
  out += t.errors;
  return out;
}

std::string header_text(const Table& t, const std::string& name, const std::string& source) {
  std::string h = "// Node numbers of the grammar table " + name + ".ptf, compiled from " + source +
                  " by ptfgen.\n// Generated: edit the grammar, not this file.\n#pragma once\n\nnamespace " + name +
                  "_grammar {\n\n// Symbols of the marked tree nodes.\n";
  // Symbols come out sorted by name, having passed through a map; the start nodes below keep rule
  // order.
  for (const auto& [sym, value] : t.symbols)
    h += "inline constexpr int SYM_" + sym + " = " + std::to_string(value) + ";\n";
  h += "\n// Start nodes of the rules.\n";
  for (const auto& [rule, node] : t.starts)
    h += "inline constexpr int START_" + rule + " = " + std::to_string(node) + ";\n";
  h += "\n}  // namespace " + name + "_grammar\n";
  return h;
}

}  // namespace ptfgen
