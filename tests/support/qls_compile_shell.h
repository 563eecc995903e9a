// A stand-in for the shell and the Message Processor while a compiler stage
// runs in a test: compiler messages (eh_msg) are collected with their kind,
// shown text and source locations instead of being shown.
#pragma once

#include <string>
#include <vector>

#include "msgw/msg.h"

namespace qls_cnf {

struct Location {
  int kind;
  std::string node_path;
  int line;
  int column;
  std::string file;
};

struct Message {
  msg_type type;
  std::string text;  // as shown, hidden help names removed
  std::vector<Location> locations;
};

class CompileShell {
 public:
  CompileShell();
  ~CompileShell();
  CompileShell(const CompileShell&) = delete;
  CompileShell& operator=(const CompileShell&) = delete;

  std::vector<Message> messages;
  // The texts of the messages of one kind (0: every kind), in order.
  std::vector<std::string> texts(msg_type type = 0) const;
  // The number of messages of one kind.
  int count(msg_type type) const;
  void clear() { messages.clear(); }

 private:
  msg_handle handle_ = 0;
};

}  // namespace qls_cnf
