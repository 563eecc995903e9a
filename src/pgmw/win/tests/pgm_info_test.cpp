// File Info on JEDEC files, POFs and SOFs: the completeness of a JEDEC
// transmission, the part from a note or the fuse count, the fuse checksum
// by conversion, the SOF's options, the JTAG user code, the refused sizes,
// and the dialog's texts.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "genlib/ge_pof.h"
#include "genlib/ge_ui.h"
#include "pof2jed/p2j.h"
#include "pgmw/win/tests/pgm_win_fixture.h"

namespace {

using pgmwin_test::Hardware;
using pgmwin_test::ProgrammerWindow;

// Writes small JEDEC, POF and SOF files, runs them through the File Info code and compares the
// parsed values and the dialog's three text blocks. The fixture opens the window with no hardware,
// and its helpers return the path of the file they wrote, ready to hand to the reader. Some tests
// call the readers directly, while the last two run the modal dialog through queued steps that end
// in a click on OK.
class InfoTest : public ProgrammerWindow {
 protected:
  void SetUp() override {
    ProgrammerWindow::SetUp();
    hardware(Hardware::none);
    open();
  }
  std::string jedec(const std::string& name, const std::string& body) {
    const std::string path = file(name);
    qls_test::write_file(path, body);
    return path;
  }
  // The fill callback writes the packets between begin and finish. The count passed in is one more
  // than fill writes: opts.sof gives 5 for its four packets. Adding a packet to a callback means
  // raising the count too.
  template <class F>
  std::string pof(const std::string& name, int type, std::uint32_t packets, F&& fill) {
    ge_pof_image f;
    f.begin(type, packets);
    fill(f);
    f.finish();
    qls_test::write_bytes(file(name), f.bytes);
    return file(name);
  }
};

TEST_F(InfoTest, JedecTransmissionsAndTheirParts) {
  struct jedec_case {
    const char* body;
    int complete;
    const char* part;
  };
  // Complete here means a leading STX, a closing ETX and exactly four hex digits after it. The
  // digits need not be the true sum: ABCD is far above what so few characters add up to. A part
  // named in a note wins over the fuse count, and an unknown part does not make a file incomplete.
  // The literals are split after \x03 because a hex escape would otherwise swallow the digits that
  // follow.
  const jedec_case cases[] = {
      {"\x02QF2916*G1*C1234*\x03" "ABCD\n", 1, "BW0610D24"},
      {"\x02QF2916*\x03" "ABC\n", 0, "unknown"},
      {"\x02QF2916*\x03" "ABCDE\n", 0, "unknown"},
      {"\x02QF2916*\x03" "AB C\n", 0, "unknown"},
      {"\x02*N PART: BW0948J68*QF2916*C0001*\x03" "0000", 1, "BW0948J68"},
      {"\x02*N D BW0948J68*C0001*\x03" "0000", 1, "BW0948J68"},
      {"\x02 QF2916 *C0001*\x03" "0000", 1, "BW0610D24"},
      {"\x02 QF2916 junk*C0001*\x03" "0000", 1, "unknown"},
      {"\x02*C0001*\x03" "0000", 1, "unknown"},
      {"no STX*\x03" "0000", 0, "unknown"},
      {"\x02 no star", 0, "unknown"},
  };
  for (const jedec_case& c : cases) {
    SCOPED_TRACE(c.body);
    const std::string path = jedec("case.jed", c.body);
    char part[64] = "";
    int vectors = 0, security = 0;
    std::string header;
    std::uint32_t transmission = 0, fuse_sum = 0;
    // Drops the messages of the case before, so that the file name looked for below can only come
    // from this call.
    shell.rec.boxes.clear();
    EXPECT_EQ(pgm_get_jed_info(path.c_str(), part, &vectors, &header, &security, &transmission, &fuse_sum), c.complete);
    EXPECT_STREQ(part, c.part);
    if (c.complete == 0) EXPECT_TRUE(said("case.jed")) << texts();
  }
  char part[64] = "";
  int vectors = 0, security = 0;
  std::string header;
  std::uint32_t transmission = 0, fuse_sum = 0;
  // Gives each output a value of its own: the header is the text between STX and the first star,
  // G1 sets security, one V field counts as one vector, and C1234 and the closing ABCD are both
  // read as hex.
  const std::string path = jedec("full.jed", "\x02title\n*QF2916*G1*V0001 0101*C1234*\x03" "ABCD\n");
  ASSERT_EQ(pgm_get_jed_info(path.c_str(), part, &vectors, &header, &security, &transmission, &fuse_sum), 1);
  EXPECT_EQ(header, "title\n");
  EXPECT_EQ(security, 1);
  EXPECT_EQ(vectors, 1);
  EXPECT_EQ(transmission, 0xABCDu);
  EXPECT_EQ(fuse_sum, 0x1234u);
}

TEST_F(InfoTest, AJedecFileWithoutAChecksumFieldIsConverted) {
  make_pof("BW0610D24", "part.pof");
  char text[1025] = "";
  std::int32_t sum = 0;
  // The sum returned here is the reference that File Info has to reach on its own from the
  // converted file.
  ASSERT_EQ(p2j_convert_pof_to_jedec(file("part.pof").c_str(), 1, text, &sum), 0) << text;
  std::string body = qls_test::read_file(file("part.jed"));
  ASSERT_FALSE(body.empty());
  // With a C field in the file the sum could simply be read from it, and the conversion would go
  // untested.
  ASSERT_EQ(body.find("*C"), std::string::npos) << "the converter writes no C field";
  char stored[8];
  // Only the low 16 bits are shown, as four upper-case hex digits with leading zeros.
  std::snprintf(stored, sizeof stored, "%04X", static_cast<unsigned>(sum) & 0xFFFF);
  qls_test::write_file(file("nocheck.jed"), body);
  pgm_file_info_texts texts;
  // The local variable hides the fixture's texts(), hence the explicit this.
  ASSERT_TRUE(pgm_file_info_texts_of(file("nocheck.jed").c_str(), &texts)) << this->texts();
  EXPECT_NE(texts.block1.find(std::string("Device data checksum is ") + stored), std::string::npos) << texts.block1;
  EXPECT_NE(texts.block1.find("File transmission checksum is"), std::string::npos);
  EXPECT_EQ(std::count(texts.block1.begin(), texts.block1.end(), '\n'), 5) << "six lines";
}

TEST_F(InfoTest, SofOptionsAndUserCodes) {
  const std::string sof = pof("opts.sof", 66, 5, [](ge_pof_image& f) {
    f.text_packet(1, "maker");
    f.text_packet(2, "LM0896J84");
    // The length given to packet() must equal the bytes that follow it: 2 for one u16 here, and
    // 4+2+4+2+4 = 16 for packet 17 below.
    f.packet(18, 2), f.u16(0xFEFE);
    f.packet(17, 16), f.u32(0), f.u16(0), f.u32(32), f.u16(1), f.u32(0);
  });
  pgm_file_info_texts t;
  ASSERT_TRUE(pgm_file_info_texts_of(sof.c_str(), &t)) << texts();
  EXPECT_EQ(t.block2,
            "User-Supplied Start-Up Clock = On\nAuto-Restart Configuration on Frame Error = Off\n"
            "Release Clears Before Tri-States = Off\nEnable DCLK Output in User Mode = Off\n"
            "Disable Start-Up Time-Out = Off\nEnable JTAG Support = On\nJTAG User Code = N/A");
  EXPECT_EQ(t.block3, "maker") << "no comment packet: the creator alone";
  struct code_case {
    std::vector<std::uint8_t> bytes;
    const char* shown;
  };
  // The low byte comes first in the file, so 0x34, 0x12 is shown as 1234.
  const code_case codes[] = {{{0x5A}, "5A"}, {{0x34, 0x12}, "1234"}, {{1, 2, 3, 4}, "0"}};
  for (const code_case& c : codes) {
    const std::string path = pof("code.pof", 14, 6, [&](ge_pof_image& f) {
      f.text_packet(1, "maker");
      f.text_packet(2, "RG1032J44");
      f.text_packet(3, "  a comment  ");
      // The user code follows a 12-byte head (4+2+4+2), whose second u32 holds the code's length
      // in bits: two bytes make a packet of 14 and a bit count of 16.
      f.packet(19, static_cast<std::uint32_t>(12 + c.bytes.size()));
      f.u32(0), f.u16(0), f.u32(static_cast<std::uint32_t>(8 * c.bytes.size())), f.u16(0);
      f.data(c.bytes.data(), c.bytes.size());
      f.packet(17, 16), f.u32(0), f.u16(0), f.u32(32), f.u16(1), f.u32(0);
    });
    ASSERT_TRUE(pgm_file_info_texts_of(path.c_str(), &t)) << texts();
    EXPECT_NE(t.block2.find(std::string("JTAG User Code = ") + c.shown), std::string::npos) << t.block2;
    // The blanks around the comment in the file are trimmed, and the creator stands on the line
    // above it.
    EXPECT_EQ(t.block3, "maker\na comment");
  }
}

TEST_F(InfoTest, SizesOutsideTheRangeAreRefused) {
  qls_test::write_file(file("empty.pof"), "");
  {
    std::ofstream big(file("big.pof"), std::ios::binary);
    // Seeking past the end and writing one byte gives a file of 1048575 bytes without writing the
    // rest. The enclosing block closes the stream, so the file has its full size before it is
    // read.
    big.seekp(1048574);
    big.put('\0');
  }
  for (const char* name : {"empty.pof", "big.pof", "missing.pof"}) {
    pgm_file_info_texts t;
    shell.rec.boxes.clear();
    EXPECT_FALSE(pgm_file_info_texts_of(file(name).c_str(), &t)) << name;
    EXPECT_TRUE(said(name)) << texts();
  }
  pgm_file_info_texts t;
  EXPECT_FALSE(pgm_file_info_texts_of(file("other.txt").c_str(), &t)) << "another extension shows nothing";
}

TEST_F(InfoTest, TheDialogShowsTheLoadedFile) {
  // SetUp has already opened the window, so it is closed and opened again with counter.pof in
  // place.
  close();
  make_pof("RG1032J44", "counter.pof");
  open();
  using namespace pgmwin_test;
  // The command returns only once the modal dialog has closed, so the click on OK must come last.
  // The result counts the steps that did not run.
  const int left = with_steps({look([&](HWND d) {
                                 EXPECT_EQ(item_text(d, PGM_ID_INFO_PATH), file("counter.pof"));
                                 EXPECT_NE(item_text(d, 16900).find("Device is RG1032J44"), std::string::npos);
                                 EXPECT_NE(item_text(d, 16902).find("Security Bit = Off"), std::string::npos);
                               }),
                               click(IDOK)},
                              [&] { SendMessage(window, WM_COMMAND, PGM_CMD_FILE_INFO, 0); });
  EXPECT_EQ(left, 0);
}

// The dialog grows with its texts: each text and its label move down by the
// lines the blocks above took beyond their first and stretch by their own,
// OK moves down by all of them and the dialog grows as much.
std::intptr_t unchanged_info(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  // Sets no text and moves nothing, which leaves the template's own layout to be measured as the
  // baseline.
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND && LOWORD(wparam) == IDOK) {
    EndDialog(dialog, 1);
    return TRUE;
  }
  return FALSE;
}

TEST_F(InfoTest, PgmFileInfoMovesItsControlsByTheLines) {
  using namespace pgmwin_test;
  constexpr int kControls[] = {16899, 16900, 16901, 16902, 16903, 16904, IDOK};
  struct Layout {
    RECT dialog{};
    std::map<int, RECT> at;  // relative to the dialog's window
    std::string text[3];
  };
  // The step keeps only a pointer to the layout, so the layout must outlive the dialog run.
  const auto measure = [&](Layout* out) -> Step {
    return [out, kControls](HWND d) {
      GetWindowRect(d, &out->dialog);
      for (int id : kControls) {
        RECT r{};
        GetWindowRect(GetDlgItem(d, id), &r);
        // Positions relative to the dialog's corner stay comparable wherever the two dialogs open.
        OffsetRect(&r, -out->dialog.left, -out->dialog.top);
        out->at[id] = r;
      }
      for (int b = 0; b < 3; ++b) out->text[b] = item_text(d, 16900 + 2 * b);
    };
  };
  Layout before;
  ASSERT_EQ(with_steps({measure(&before), click(IDOK)},
                       [&] { ge_dialog_box(MwModuleInstance("pgm"), "PGM_IDD_FILE_INFO", window, unchanged_info); }),
            0);
  const std::string pof_file = pof("code.pof", 14, 5, [](ge_pof_image& f) {
    f.text_packet(1, "maker");
    f.text_packet(2, "RG1032J44");
    f.text_packet(3, "a comment");
    f.packet(17, 16), f.u32(0), f.u16(0), f.u32(32), f.u16(1), f.u32(0);
  });
  const std::string sof_file = pof("opts.sof", 66, 5, [](ge_pof_image& f) {
    f.text_packet(1, "maker");
    f.text_packet(2, "LM0896J84");
    f.packet(18, 2), f.u16(0xFEFE);
    f.packet(17, 16), f.u32(0), f.u16(0), f.u32(32), f.u16(1), f.u32(0);
  });
  const struct {
    std::string path;
    int lines[3];  // of the three blocks
  } cases[] = {{pof_file, {6, 3, 2}}, {sof_file, {6, 7, 1}}};
  // The height of a system font character in pixels, taken as the height of one text line.
  const int unit = HIWORD(GetDialogBaseUnits());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    Layout after;
    ASSERT_EQ(with_steps({measure(&after), click(IDOK)}, [&] { pgm_show_file_info(window, c.path.c_str()); }), 0)
        << texts();
    // Lines beyond the first in the blocks already checked. For 6, 3 and 2 lines the blocks start
    // 0, 5 and 7 lines lower and OK moves down by 8; for 6, 7 and 1 OK moves by 11.
    int extra = 0;
    for (int b = 0; b < 3; ++b) {
      EXPECT_EQ(std::count(after.text[b].begin(), after.text[b].end(), '\n') + 1, c.lines[b]) << after.text[b];
      // Odd ids are the labels and even ids the texts; both of a pair move and stretch alike.
      for (int id : {16899 + 2 * b, 16900 + 2 * b}) {
        const RECT& was = before.at[id];
        const RECT& is = after.at[id];
        EXPECT_EQ(is.left, was.left) << id;
        EXPECT_EQ(is.right, was.right) << id;
        EXPECT_EQ(is.top, was.top + unit * extra) << id;
        EXPECT_EQ(is.bottom, was.bottom + unit * (extra + c.lines[b] - 1)) << id;
      }
      // Added only after the block's own checks, since a block's lines push down what is below it
      // and not its own top.
      extra += c.lines[b] - 1;
    }
    EXPECT_EQ(after.at[IDOK].top, before.at[IDOK].top + unit * extra);
    EXPECT_EQ(after.at[IDOK].bottom - after.at[IDOK].top, before.at[IDOK].bottom - before.at[IDOK].top);
    EXPECT_EQ(after.dialog.bottom - after.dialog.top, before.dialog.bottom - before.dialog.top + unit * extra);
    EXPECT_EQ(after.dialog.right - after.dialog.left, before.dialog.right - before.dialog.left);
  }
}

}  // namespace
