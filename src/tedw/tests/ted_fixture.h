// The gtest fixture of the text editor's tests: a scratch directory (also
// the ini directory), boxes recorded and answered, the editor's services
// and one window's document.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "msgw/tests/msg_test_support.h"
#include "support/qls_testutil.h"
#include "tedw/tests/ted_script.h"

namespace ted_test {

// Two byte strings compared; on a difference, where it starts with a little
// of each around it (so that long texts do not flood the output).
inline ::testing::AssertionResult same_bytes(const std::string& got, const std::string& want) {
  if (got == want) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
  auto around = [&](const std::string& s) {
    std::string out;
    for (std::size_t i = at > 8 ? at - 8 : 0; i < s.size() && i < at + 24; ++i) {
      const auto c = static_cast<unsigned char>(s[i]);
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += c >= 32 && c < 127 ? std::string(1, static_cast<char>(c)) : std::string(hex);
    }
    return out;
  };
  return ::testing::AssertionFailure() << "sizes " << got.size() << " and " << want.size() << ", first difference at "
                                       << at << ": got \"" << around(got) << "\", want \"" << around(want) << "\"";
}

class Fixture : public ::testing::Test {
 protected:
  void TearDown() override { win_.close(); }

  // The texts of the boxes shown since the last call.
  std::vector<std::string> boxes() {
    std::vector<std::string> texts;
    for (const auto& b : shell_.rec.boxes) texts.push_back(b.text);
    shell_.rec.boxes.clear();
    return texts;
  }
  std::string path(const std::string& name) const { return dir_.file(name); }
  // A fresh window's document read from a file holding the bytes.
  ted_doc_id load(const std::string& bytes, const std::string& name = "in.tdf") {
    qls_test::write_file(path(name), bytes);
    win_.close();
    win_ = Window::open();
    EXPECT_EQ(ted_b_read_file(win_.doc, path(name).c_str()), 1);
    return win_.doc;
  }
  // What saving the document writes.
  std::string saved(const std::string& name = "out.tdf") {
    if (ted_b_write_file(win_.doc, path(name).c_str()) != 1) return "<not written>";
    return qls_test::read_file(path(name));
  }

  qls_test::TempDir dir_;
  msg_test::Shell shell_{false};
  Services services_;
  Window win_ = Window::open();
};

}  // namespace ted_test
