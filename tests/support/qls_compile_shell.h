// A stand-in for the shell and the Message Processor while a compiler stage
// runs in a test: compiler messages (eh_msg) are collected with their kind,
// shown text and source locations instead of being shown.
#pragma once

#include <string>
#include <vector>

#include "errhand/eh.h"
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

namespace qls_cnf {

// The ids a stage's report observer saw, in order (one list for the test
// program), and how many of them are one id.
inline std::vector<msg_id>& sent_ids() {
  static std::vector<msg_id> s;
  return s;
}
inline int count_sent(msg_id id) {
  int n = 0;
  for (msg_id s : sent_ids()) n += s == id;
  return n;
}

// Jumps back to the catch point on internal and fatal errors, as compiler
// control does during a compile.
inline msg_id jump_on_fatal(msg_id id) {
  const char kind = static_cast<char>(id >> 24);
  if ((kind == 'I' || kind == 'F') && eh_catch_point_active()) eh_jump_to_catch_point();
  return id;
}

}  // namespace qls_cnf
