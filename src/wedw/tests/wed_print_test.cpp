// Printing waveform documents: the print dialog's checks, the rows a page
// holds, and jobs printed to PDF from an editor window under a stand-in
// shell (headless): pages across and down, names on the first page only,
// page headers numbered over copies, a names width without room.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "cprw/wpr.h"
#include "wedw/tests/wed_dialog_script.h"
#include "wedw/tests/wed_window_support.h"

namespace {

using wed_wtest::EditorTest;

TEST(WprChecks, TheDialogsChoices) {
  struct Case {
    int copies, across, down, range_chosen;
    sca_time from, to;
    int refused;
  };
  const Case cases[] = {
      {1, 1, 1, 0, 0, 0, 0},         {0, 1, 1, 0, 0, 0, 5},      {51, 1, 1, 0, 0, 0, 5},
      {50, 200, 200, 0, 0, 0, 0},    {1, 201, 1, 0, 0, 0, 3},    {1, 1, 201, 0, 0, 0, 4},
      {1, 0, 1, 0, 0, 0, 3},         {1, 1, 1, 1, 500, 500, 2},  {1, 1, 1, 1, 50, 500, 2},  // From before the file
      {1, 1, 1, 1, 200, 20000, 2},   {1, 1, 1, 1, 200, 900, 0},  {51, 201, 1, 1, 5, 5, 5},  // copies first
  };
  for (const Case& c : cases) {
    wpr_dialogue_entry e;
    e.copies = c.copies;
    e.pages_across = c.across;
    e.pages_down = c.down;
    e.range_chosen = c.range_chosen;
    e.from = c.from;
    e.to = c.to;
    EXPECT_EQ(wpr_check_entry(e, 100, 10000), c.refused) << c.copies << " " << c.across << " " << c.down;
  }
  EXPECT_EQ(wpr_rows_per_page(10, 3), 4);
  EXPECT_EQ(wpr_rows_per_page(9, 3), 3);
  EXPECT_EQ(wpr_rows_per_page(5, 1), 5);
}

class PrintTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    cwd_ = std::filesystem::current_path().string();
    std::filesystem::current_path(dir_.path());
  }
  void TearDown() override {
    std::filesystem::current_path(cwd_);
    EditorTest::TearDown();
  }
  // The job's PDF as text, page by page ("\f" between pages), and its page count.
  std::string pdf_text(const std::string& document, int* pages) {
    const std::string pdf = file(document + ".pdf");
    std::string info, text;
    if (qls_test::run_command("pdfinfo '" + pdf + "'", &info) != 0) return "";
    const auto at = info.find("Pages:");
    *pages = at != std::string::npos ? std::stoi(info.substr(at + 6)) : 0;
    qls_test::run_command("pdftotext -layout '" + pdf + "' -", &text);
    return text;
  }
  static std::vector<std::string> pages_of(const std::string& text) {
    std::vector<std::string> pages;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find('\f', from)) != std::string::npos; from = at + 1)
      pages.push_back(text.substr(from, at - from));
    if (from < text.size()) pages.push_back(text.substr(from));
    return pages;
  }
  std::string cwd_;
};

constexpr const char* kPrintRows =
    "end 100000\n"
    "node alpha in 0:0 20000:1 60000:0\n"
    "node bravo in 0:1 30000:0\n"
    "node charlie in 0:0 50000:1\n"
    "node delta in 0:1\n";

// Eighty rows, so that the font of a page down of forty leaves the header whole.
std::string eighty_rows() {
  std::string text = "end 100000\n";
  for (int i = 0; i < 80; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "node sig%02d in 0:0 %d:1\n", i, 1000 * (i + 1));
    text += line;
  }
  return text;
}

TEST_F(PrintTest, PagesAcrossAndDownWithNamesOnTheFirstOnly) {
  HWND w = open(fixture("pages.scf", eighty_rows()));
  wed_c_prt_register_services();
  wpr_dialogue_entry e;
  e.pages_across = 2;
  e.pages_down = 2;
  e.names_every_page = 0;
  ASSERT_EQ(wpr_print(w, wed_c_inst_get_scf_handle(w), wed_b_inst_get_fname(doc(w)), 80, e), 1);
  int count = 0;
  const std::string text = pdf_text("pages.scf", &count);
  EXPECT_EQ(count, 4);
  const std::vector<std::string> pages = pages_of(text);
  ASSERT_GE(pages.size(), 4u) << text;
  for (int p = 0; p < 4; ++p) EXPECT_NE(pages[p].find("Page: " + std::to_string(p + 1)), std::string::npos) << pages[p];
  // Forty rows a page down; the names on the first page across only.
  EXPECT_NE(pages[0].find("sig00"), std::string::npos) << pages[0];
  EXPECT_EQ(pages[0].find("sig55"), std::string::npos) << pages[0];
  EXPECT_NE(pages[1].find("sig55"), std::string::npos) << pages[1];
  for (int p = 2; p < 4; ++p) EXPECT_EQ(pages[p].find("sig"), std::string::npos) << pages[p];
}

TEST_F(PrintTest, PageNumbersRunOnOverCopies) {
  HWND w = open(fixture("copies.scf", kPrintRows));
  wed_c_prt_register_services();
  wpr_dialogue_entry e;
  e.copies = 2;
  e.pages_across = 2;
  ASSERT_EQ(wpr_print(w, wed_c_inst_get_scf_handle(w), wed_b_inst_get_fname(doc(w)), 4, e), 1);
  int count = 0;
  const std::vector<std::string> pages = pages_of(pdf_text("copies.scf", &count));
  EXPECT_EQ(count, 4);
  ASSERT_GE(pages.size(), 4u);
  for (int p = 0; p < 4; ++p) EXPECT_NE(pages[p].find("Page: " + std::to_string(p + 1)), std::string::npos) << pages[p];
}

TEST_F(PrintTest, ANamesWidthWithoutRoomForWaveformsIsRefused) {
  HWND w = open(fixture("wide.scf", kPrintRows));
  wed_b_env_set_name_len(doc(w), 2000);
  wed_c_prt_register_services();
  wpr_dialogue_entry e;
  EXPECT_EQ(wpr_print(w, wed_c_inst_get_scf_handle(w), wed_b_inst_get_fname(doc(w)), 4, e), 0);
  EXPECT_FALSE(qls_test::file_exists(file("wide.scf.pdf")));
  bool said = false;
  for (const std::string& b : wed_wtest::shell.boxes) said = said || b.find("no room for the waveforms") != std::string::npos;
  EXPECT_TRUE(said);
  wed_b_env_set_name_len(doc(w), 12);
}

TEST_F(PrintTest, PrintWithoutTheDialogIsTheWholeFileOnOnePage) {
  HWND w = open(fixture("whole.scf", kPrintRows));
  wed_c_prt_print(w, 0);
  int count = 0;
  const std::vector<std::string> pages = pages_of(pdf_text("whole.scf", &count));
  EXPECT_EQ(count, 1);
  ASSERT_GE(pages.size(), 1u);
  EXPECT_NE(pages[0].find("delta"), std::string::npos) << pages[0];
  EXPECT_NE(pages[0].find("Page: 1"), std::string::npos) << pages[0];
}

// A view reaching past the file's end (as Fit in Window leaves it, or
// zoomed out) proposes the part of it inside the file: Time Range then OK
// prints it as proposed, with no refusal.
TEST_F(PrintTest, TheProposedRangeLiesWithinTheFileAndPrintsUnedited) {
  HWND w = open(fixture("range.scf", kPrintRows));
  wed_dsp_inst* d = dsp(w);
  MwSetClock(wed_dlgtest::fast_clock);
  for (const sca_time start : {sca_time{0}, sca_time{40000}}) {
    SCOPED_TRACE(start);
    d->start_time = start;
    d->scale_time = 400;  // 40 ns a pixel: the view ends far past the file's 10 us
    d->scale_pixel = 1;
    wed_d_map_set_display_end_time(d);
    ASSERT_GT(d->end_time, 100000);
    wed_wtest::shell.boxes.clear();
    std::string from, to;
    wed_dlgtest::scripted({[&](HWND dialog) {
                             from = wed_dlgtest::text_of(dialog, 105);
                             to = wed_dlgtest::text_of(dialog, 106);
                             wed_dlgtest::click(dialog, 124);
                           },
                           [](HWND dialog) { SendMessage(dialog, WM_COMMAND, IDOK, 0); }},
                          [&] {
                            wed_c_prt_print(w, 1);
                            return 1;
                          });
    EXPECT_EQ(from, start == 0 ? "0.0ns" : "4.0us");
    EXPECT_EQ(to, "10.0us") << "the file's end, not the view's";
    // A refused range would have left a message and the dialog open.
    EXPECT_TRUE(wed_wtest::shell.boxes.empty()) << wed_wtest::shell.boxes.front();
  }
  MwSetClock(nullptr);
}

// The printed "Name:" heading is as large as the names under it; a page
// has no value column, so no "Value:" heading either.
TEST_F(PrintTest, TheNameHeadingPrintsAtTheNamesSize) {
  HWND w = open(fixture("heading.scf", kPrintRows));
  wed_c_prt_register_services();
  wpr_dialogue_entry e;
  ASSERT_EQ(wpr_print(w, wed_c_inst_get_scf_handle(w), wed_b_inst_get_fname(doc(w)), 4, e), 1);
  std::string xml;
  ASSERT_EQ(qls_test::run_command("pdftotext -bbox '" + file("heading.scf.pdf") + "' -", &xml), 0);
  // The height of a word's box in the bounding-box listing.
  auto height = [&](const std::string& word) {
    const std::size_t at = xml.find(">" + word + "</word>");
    if (at == std::string::npos) return -1.0;
    const std::size_t begin = xml.rfind("<word", at);
    auto field = [&](const char* name) {
      const std::size_t f = xml.find(std::string(name) + "=\"", begin);
      return std::stod(xml.substr(f + std::strlen(name) + 2));
    };
    return field("yMax") - field("yMin");
  };
  // The type mark and the name may print as one word or two, as the text
  // layer spaces them.
  const double heading = height("Name:"), name = std::max(height("[I]alpha"), height("alpha"));
  ASSERT_GT(heading, 0) << xml;
  ASSERT_GT(name, 0) << xml;
  EXPECT_NEAR(heading, name, name * 0.2);
  EXPECT_EQ(xml.find(">Value:<"), std::string::npos);
}

// In compare mode a bus box holds the own value and the compare value side
// by side: the printed words do not lie over each other.
TEST_F(PrintTest, CompareModeBusValuesPrintSideBySide) {
  const std::string own = fixture("own.scf", "end 100000\nnode a in 0:1\nnode b in 0:0\nnode c in 0:1\ngroup q hex a b c\n");
  const std::string other =
      fixture("other.scf", "end 100000\nnode a in 0:1\nnode b in 0:1\nnode c in 0:1\ngroup q hex a b c\n");
  HWND w = open(own);
  ASSERT_EQ(wed_c_file_cmp_start(w, other.c_str()), 1);
  ASSERT_TRUE(wed_b_inst_get_cmp_mode(doc(w)));
  wed_c_prt_register_services();
  wpr_dialogue_entry e;
  e.range_chosen = 1;  // the whole file, named
  e.to = 100000;
  ASSERT_EQ(wpr_print(w, wed_c_inst_get_scf_handle(w), wed_b_inst_get_fname(doc(w)), wed_b_env_get_dsp_rows(doc(w)), e), 1);
  std::string xml;
  ASSERT_EQ(qls_test::run_command("pdftotext -bbox '" + file("own.scf.pdf") + "' -", &xml), 0);
  struct Box {
    double x0, x1, y0, y1;
  };
  auto boxes_of = [&](const std::string& word) {
    std::vector<Box> found;
    for (std::size_t at = 0; (at = xml.find(">" + word + "</word>", at)) != std::string::npos; ++at) {
      const std::size_t begin = xml.rfind("<word", at);
      auto field = [&](const char* name) {
        const std::size_t f = xml.find(std::string(name) + "=\"", begin);
        return std::stod(xml.substr(f + std::strlen(name) + 2));
      };
      found.push_back({field("xMin"), field("xMax"), field("yMin"), field("yMax")});
    }
    return found;
  };
  const std::vector<Box> fives = boxes_of("5"), sevens = boxes_of("7");
  ASSERT_FALSE(fives.empty()) << xml;
  ASSERT_FALSE(sevens.empty()) << xml;
  for (const Box& a : fives)
    for (const Box& b : sevens) {
      const bool apart = a.x1 <= b.x0 || b.x1 <= a.x0 || a.y1 <= b.y0 || b.y1 <= a.y0;
      EXPECT_TRUE(apart) << "5 at " << a.x0 << ".." << a.x1 << ", 7 at " << b.x0 << ".." << b.x1;
    }
}

}  // namespace
