// The messages of Import Vector File in a waveform editor window under a
// stand-in shell and Message Processor (headless): what the converter
// reports about a faulty vector file locates into that file.
#include <fstream>
#include <string>
#include <vector>

#include "genlib/ge_path.h"
#include "msgw/tests/msg_test_support.h"
#include "wedw/tests/wed_window_support.h"

namespace {

struct Located {
  std::string text;
  std::string file;
  int line = 0;
};
std::vector<Located> located;

// The Message Processor's side: each message added, with its first location.
LRESULT message_window(HWND, UINT message, WPARAM, LPARAM lparam) {
  if (message != MSGM_ADD && message != MSGM_ADD_NO_DUPLICATE) return 0;
  auto* record = reinterpret_cast<msg_error_msg*>(lparam);
  Located l;
  l.text = record->text != nullptr ? record->text : "";
  if (record->locations != nullptr) {
    const msg_compact_location& where = record->locations->location;
    l.file = where.file != nullptr ? where.file : "";
    l.line = where.line;
  }
  located.push_back(l);
  msg_free_msg_list(&record);
  return 0;
}

class ImportLocateTest : public wed_wtest::EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    // The converter reads its grammar table beside the program.
    ge_set_exe_path((qls_test::bin_dir() + "/quellis").c_str());
    located.clear();
  }
};

TEST_F(ImportLocateTest, ConverterMessagesLocateIntoTheVectorFile) {
  HWND w = open(fixture("loc.scf", "end 1000\nnode a in 0:0\n"));
  wed_c_inst_set_hrw_id(w, 0);
  const std::string vec = file("loc.vec");
  std::ofstream(vec) << "STOP 400;\nINTERVAL 100;\n\nINPUTS a?;\n";
  int converted = -1;
  {
    const msg_test::Shell message_shell(true);
    msg_set_window_sender(message_window);
    converted = wed_c_vec_import(w, vec.c_str());
  }
  MwSetMessageBoxHook(wed_wtest::box_hook);
  EXPECT_EQ(converted, 0);
  ASSERT_FALSE(located.empty());
  bool into_vec = false;
  for (const Located& l : located) {
    if (l.file.empty()) continue;
    EXPECT_EQ(l.file, vec) << l.text;
    into_vec = into_vec || (l.file == vec && l.line == 4);
  }
  EXPECT_TRUE(into_vec) << "no message locates the faulty line 4";
}

}  // namespace
