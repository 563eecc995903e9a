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
