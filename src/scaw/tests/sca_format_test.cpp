// The channel-file format: the smallest file byte for byte, a model with
// every kind of item written, read and written again, the writer's cuts and
// padding, a failed write, the reader's damage table, version 2 files and
// clipboard blocks.
#include <algorithm>
#include <sstream>
#include <string>

#include "scaw/tests/sca_fields.h"
#include "scaw/tests/sca_test_support.h"
#include "mw/mw_clip.h"

namespace {

using namespace sca_test;
using namespace sca_fields;

// Drives the channel-file reader and writer through their sca_ calls and compares results with
// bytes assembled by hand from the field helpers, so the expected layout does not come from the
// writer under test. Bytes travel three ways: read_bytes puts them in a file and reads it into a
// private model, clip_bytes takes a model out as a clipboard block, and read_block reads such a
// block back in. Round trips compare the dump of the models or the bytes of a second write. A
// model that has just been read is put under sca_begin_read before its waves or pages are looked
// at. Where a test reuses one path for several reads, it resets the tables in between.
class Format : public Fixture {
 protected:
  // A private copy read from the bytes: the reader's code, and the handle.
  sca_error_code read_bytes(const bytes_t& b, sca_handle* h, const std::string& name = "in.scf") {
    // Replaces what an earlier call left under the same name. The default name is therefore good
    // for one live model at a time; a test that keeps several passes its own names, as the
    // long-file test does with whole.scf and cut.scf.
    qls_test::write_bytes(path(name), b);
    return sca_create_temp_scf(nullptr, path(name).c_str(), h);
  }
  // The model's bytes as the clipboard carries them.
  static bytes_t clip_bytes(sca_handle h) {
    HGLOBAL block = nullptr;
    EXPECT_EQ(sca_write_scf_to_clp(h, &block), SCA_OK);
    if (block == nullptr) return {};
    const auto* p = static_cast<const std::uint8_t*>(GlobalLock(block));
    // The block is allocated in large steps, so its size says nothing about the content. The first
    // four bytes do: a little-endian length that counts itself. The top byte is widened before the
    // shift because 0x80 or more moved up by 24 bits would not fit a signed int.
    const std::uint32_t length = p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t{p[3]} << 24);
    bytes_t out(p, p + length);
    GlobalUnlock(block);
    GlobalFree(block);
    return out;
  }
  // The read result is checked in here and the handle is returned whatever the result. The test
  // frees the block itself after the read, and the model is still compared afterwards, so it must
  // not depend on the block's memory.
  sca_handle read_block(const bytes_t& b, sca_error_code expected) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(b.size()));
    std::memcpy(GlobalLock(block), b.data(), b.size());
    GlobalUnlock(block);
    const sca_handle h = open("paste.scf", false, true);
    EXPECT_EQ(sca_read_scf_from_clp(h, block), expected);
    GlobalFree(block);
    return h;
  }
};

// One channel section of version 3 or 4 (a word count in version 2).
field node_body(int id, const std::string& name, int iob, std::initializer_list<field> trans_fields,
                int version = 4, int secondary = 3, int groups = 0) {
  // The number of secondary inputs is written first and then that many empty texts, so a caller
  // passing 4 gets a well-formed body with one input more than the reader takes. The groups number
  // is stored as given and need not agree with the group sections of the file.
  field f = join({word(id), text(name), word(iob), word(0), word(secondary)});
  for (int i = 0; i < secondary; ++i) f = join({f, text("")});
  // The width of the transition count is the one thing the version changes here. A body built for
  // the wrong version would shift the data after it by two bytes.
  f = join({f, word(groups), version == 2 ? word(trans_fields.size()) : dword(trans_fields.size())});
  for (const field& t : trans_fields) f = join({f, t});
  return f;
}

// A count of no states and a name block of no bytes. With the six-byte section heading this makes
// 10 bytes, the number the cut tests subtract to land exactly on the boundary before it.
field empty_names() { return section(6, join({word(0), word(0)})); }

// --- The writer ---------------------------------------------------------------------------------------

TEST_F(Format, TheSmallestFileAndItsClipboardBlock) {
  // 62 bytes are the 8-byte file header, 36 for the info section (6 of heading, 30 of body), 8 for
  // an empty marker section and 10 for the empty names.
  const sca_handle h = editing("small.scf", 1000);
  end(h);
  const bytes_t expected =
      bytes({header("SCF", 4), section(1, info_body(0, 1000, {})), section(2, word(0)), empty_names()});
  ASSERT_EQ(expected.size(), 62u);
  ASSERT_EQ(sca_write_scf(h), SCA_OK);
  EXPECT_EQ(qls_test::read_bytes(path("small.scf")), expected);
  // A successful write clears the flag, and a later sca_write_scf relies on it to do nothing.
  EXPECT_FALSE(sca_model_of(h)->modified);

  HGLOBAL block = nullptr;
  ASSERT_EQ(sca_write_scf_to_clp(h, &block), SCA_OK);
  EXPECT_EQ(GlobalSize(block), 20480u);
  const auto* p = static_cast<const std::uint8_t*>(GlobalLock(block));
  // The sections are the same in both forms and only the heading differs: a length and a version
  // word, 6 bytes, stand in place of the file's 8. 62 - 8 + 6 gives the 60 stored in the length.
  EXPECT_EQ(bytes_t(p, p + 60),
            bytes({dword(60), word(4), field{bytes_t(expected.begin() + 8, expected.end())}}));
  GlobalUnlock(block);
  GlobalFree(block);
}

TEST_F(Format, WhatIsNotWritten) {
  // An erased model: its end is its start.
  const sca_handle erased = editing("erased.scf", 1000);
  ASSERT_EQ(sca_erase_scf(erased), SCA_OK);
  // Without this edit the write could return SCA_OK as for an unmodified model and never reach the
  // interval check.
  channel(erased, "a");  // modified again, end time still 0
  EXPECT_EQ(sca_write_scf(erased), SCA_BAD_INTERVAL);
  EXPECT_FALSE(qls_test::file_exists(path("erased.scf")));

  // An upper-case extension: refused before anything is opened.
  qls_test::write_file(path("X.SCF"), "old content");
  const sca_handle upper = editing("X.SCF", 1000);
  EXPECT_EQ(sca_write_scf(upper), SCA_NOT_SCF);
  EXPECT_EQ(qls_test::read_file(path("X.SCF")), "old content");

  // A model that is not modified is not written, though the file is gone.
  const sca_handle saved = editing("saved.scf", 1000);
  ASSERT_EQ(sca_write_scf(saved), SCA_OK);
  // With the file gone, a second write that did anything would bring it back, so its absence shows
  // that SCA_OK came from the unmodified flag alone.
  std::remove(path("saved.scf").c_str());
  EXPECT_EQ(sca_write_scf(saved), SCA_OK);
  EXPECT_FALSE(qls_test::file_exists(path("saved.scf")));
  EXPECT_EQ(clip_bytes(saved).size(), 60u) << "the clipboard takes it all the same";
}

TEST_F(Format, AFailedWriteKeepsTheOldFile) {
  const sca_handle h = editing("keep.scf", 1000);
  channel(h, "a");
  ASSERT_EQ(sca_write_scf(h), SCA_OK);
  // Taken after a good save, so that there is an old file to lose. The comparison below is on the
  // whole content, not just on the file being there.
  const bytes_t before = qls_test::read_bytes(path("keep.scf"));
  std::uint16_t line = 0;
  // A text's length is stored in 16 bits and counts the closing NUL, which leaves 65,534
  // characters. The model itself accepts the 70,000; the limit shows only when the line is
  // written.
  ASSERT_EQ(sca_create_text_line(h, std::string(70000, 't').c_str(), 0, &line), SCA_OK);
  EXPECT_EQ(sca_write_scf(h), SCA_WRITE_FAILED) << "a text beyond 65,534 characters cannot be stored";
  EXPECT_EQ(qls_test::read_bytes(path("keep.scf")), before);
  // The flag has to survive the failure. Were it cleared, the write after the line is deleted
  // could be skipped as having nothing to save.
  EXPECT_TRUE(sca_model_of(h)->modified);
  EXPECT_FALSE(qls_test::file_exists(path("keep.scf.tmp")));
  ASSERT_EQ(sca_delete_text_line(h, line), SCA_OK);
  EXPECT_EQ(sca_write_scf(h), SCA_OK) << "and can be saved again";
}

TEST_F(Format, EveryKindOfItemReadsBackAndWritesTheSameBytes) {
  const sca_handle h = open("rich.scf");
  begin(h);
  build_rich(h);
  end(h);
  ASSERT_EQ(sca_write_scf(h), SCA_OK);
  const bytes_t written = qls_test::read_bytes(path("rich.scf"));

  sca_handle copy = 0;
  ASSERT_EQ(sca_create_temp_scf(nullptr, path("rich.scf").c_str(), &copy), SCA_OK);
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both dumps in full on a failure.
  EXPECT_TRUE(dump(*sca_model_of(copy)) == dump(*sca_model_of(h))) << "the model read back differs";
  ASSERT_EQ(sca_begin_read(copy), SCA_OK);
  // Pages hold 126 transitions, so this channel's 300 fill two pages and leave 48 in the third.
  EXPECT_EQ(pages_of(copy, 1), (std::vector<int>{126, 126, 48}));
  EXPECT_EQ(sca_model_of(copy)->tag_list.front().number, 257) << "tags in number order";
  EXPECT_EQ(clip_bytes(copy), clip_bytes(h));
  // From here on the handle belongs to the new path: the write that follows lands in again.scf,
  // and rich.scf stays as it was for the comparison.
  ASSERT_EQ(sca_copy_scf(copy, path("again.scf").c_str(), 1), SCA_OK);
  ASSERT_EQ(sca_write_scf(copy), SCA_OK);
  EXPECT_EQ(qls_test::read_bytes(path("again.scf")), written);
}

// Adjustment to the file's end time happens in what is written, not in the model. Both sides are
// checked: the copy read back shows the adjusted wave, the handle still in memory shows the one
// put in.
TEST_F(Format, TheWriterCutsAndPadsChannelsToTheFile) {
  const sca_handle h = editing("pad.scf", 1000);
  struct Case {
    const char* what;
    wave model;
    wave written;
  };
  // The file ends at 1000. A wave of 600 + 200 is 200 short: a final X grows from 200 to 400,
  // while a final 1 keeps its 200 and an X of 200 follows. With 600 + 400 the end is reached, so
  // the 500 after it is dropped whole. With 500 + 300 + 500 only 200 of the last run fits.
  const Case cases[] = {
      {"no transitions", {}, {{1000, SCA_LEVEL_X}}},
      {"a trailing X is lengthened", {{600, 0}, {200, SCA_LEVEL_X}}, {{600, 0}, {400, SCA_LEVEL_X}}},
      {"another last level gets one X more", {{600, 0}, {200, 1}}, {{600, 0}, {200, 1}, {200, SCA_LEVEL_X}}},
      {"a longer channel is cut at the end", {{600, 0}, {400, 1}, {500, 0}}, {{600, 0}, {400, 1}}},
      {"the transition crossing the end is shortened",
       {{500, 1}, {300, 0}, {500, 1}},
       {{500, 1}, {300, 0}, {200, 1}}},
  };
  std::vector<std::uint16_t> ids;
  for (const Case& c : cases) {
    const std::uint16_t id = channel(h, c.what);
    // Clears whatever a new channel starts with, so that the model holds exactly the wave of the
    // case, including none at all for the first one.
    ASSERT_EQ(sca_delete_transitions(h, id, 0, 1000), SCA_OK);
    if (!c.model.empty()) {
      const std::vector<scf_transition> list = transitions(c.model);
      ASSERT_EQ(sca_insert_transitions(h, list.data(), list.size(), id, 0), SCA_OK);
    }
    ids.push_back(id);
  }
  ASSERT_EQ(sca_write_scf(h), SCA_OK);
  sca_handle copy = 0;
  ASSERT_EQ(sca_create_temp_scf(nullptr, path("pad.scf").c_str(), &copy), SCA_OK);
  ASSERT_EQ(sca_begin_read(copy), SCA_OK);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_EQ(wave_of(copy, ids[i]), cases[i].written);
    EXPECT_EQ(wave_of(h, ids[i]), cases[i].model) << "the model keeps its waveform";
  }
}

// The file's writer copies short items into 64 KB, writes a longer block
// and the channels' page transitions from where they lie, and gathers up
// to 2 MB and 1,024 pieces a write; the clipboard's writer keeps everything
// in memory.  Channels shorter and longer than each of those, some of
// exactly their size, and application tags short and long between them
// come out as the same bytes after each one's heading, and the file reads
// back as the model.
TEST_F(Format, LongChannelsWriteTheSameBytesToTheFileAsToTheClipboard) {
  // Lengths about what the writer copies into its buffer and about what
  // one of its writes gathers (transitions straight from their pages).
  const std::size_t kGathered = (64 * 1024) / sizeof(scf_transition);
  const std::size_t kBlock = (2 * 1024 * 1024) / sizeof(scf_transition);
  std::vector<std::size_t> lengths = {3, kGathered * 2 + 5, 1, kGathered, kGathered - 1, 40, kBlock + 3, kBlock - 2};
  // And more channels of one page each than one write gathers pieces (each
  // a run of the buffer, then a page), so that a write falls between them.
  lengths.insert(lengths.end(), 1100, 20);
  sca_time stop = 0;
  // Durations below are 1 or 2, so n transitions take at most 2n. The extra 1 leaves the closing X
  // at least one unit long, even in the longest channel.
  for (std::size_t n : lengths) stop = std::max<sca_time>(stop, 2 * n + 1);
  const sca_handle h = editing("long.scf", stop);
  std::vector<std::uint16_t> ids;
  for (std::size_t k = 0; k < lengths.size(); ++k) {
    const std::string name = "c" + std::to_string(k);
    const std::uint16_t id = channel(h, name.c_str());
    wave w;
    sca_time at = 0;
    for (std::size_t i = 0; i < lengths[k]; ++i) {
      // Levels alternate, so neighbouring runs differ, and the pattern of durations shifts with
      // the channel number. Channel 0 begins 1, 2, 1 and channel 1 begins 2, 1, 2, so two
      // neighbours written in each other's place would be noticed.
      w.emplace_back(1 + (i + k) % 2, static_cast<int>(i % 2));
      at += w.back().first;
    }
    // Brings the channel exactly to the end time with an X. The writer then has nothing to cut or
    // pad, and the wave read back can be compared directly with the model.
    w.emplace_back(stop - at, SCA_LEVEL_X);
    set_wave(h, id, w);
    ids.push_back(id);
  }
  // Application tags of a few bytes, of more than the buffer holds and of
  // more than one write gathers, both written from where they lie, between
  // them.
  const std::size_t tag_lengths[] = {5, 70000, 7, 2500000, 9};
  for (std::size_t k = 0; k < std::size(tag_lengths); ++k) {
    const auto tag = static_cast<std::uint16_t>(300 + k);
    bytes_t data(tag_lengths[k]);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7 + k);
    ASSERT_EQ(sca_create_user_tag(h, tag), SCA_OK);
    ASSERT_EQ(sca_append_user_tag_buffer(h, tag, data.data(), data.size()), SCA_OK);
  }
  end(h);
  ASSERT_EQ(sca_write_scf(h), SCA_OK);
  const bytes_t file = qls_test::read_bytes(path("long.scf"));
  const bytes_t clip = clip_bytes(h);
  // The comparison steps over 8 and 6 bytes of heading, which needs contents longer than that.
  ASSERT_GT(file.size(), 8u);
  ASSERT_GT(clip.size(), 6u);
  // The form with two end iterators also fails when the lengths differ, so a tail missing from
  // either side is caught.
  EXPECT_TRUE(std::equal(file.begin() + 8, file.end(), clip.begin() + 6, clip.end()))
      << "file " << file.size() << " bytes, clipboard " << clip.size();
  sca_handle copy = 0;
  ASSERT_EQ(sca_create_temp_scf(nullptr, path("long.scf").c_str(), &copy), SCA_OK);
  ASSERT_EQ(sca_begin_read(copy), SCA_OK);
  // Editing ended before the save, so the original is opened for reading as well before its waves
  // are fetched.
  ASSERT_EQ(sca_begin_read(h), SCA_OK);
  for (std::uint16_t id : ids) EXPECT_EQ(wave_of(copy, id), wave_of(h, id)) << "channel " << id;
}

// A file of megabytes, read in many windows: whole, it reads as written;
// cut short anywhere, it is refused as damaged, as a short file is.
TEST_F(Format, ALongFileReadsWholeAndIsRefusedCutShort) {
  // At eight bytes each, 393,216 transitions, enough to make the channel alone 3 MB.
  const std::size_t kLength = (3 * 1024 * 1024) / sizeof(scf_transition);
  const sca_handle h = editing("long.scf", 2 * kLength + 1);
  const std::uint16_t id = channel(h, "c");
  wave w;
  // Durations run 1, 2, 3 and average 2. As 393,216 divides by 3 they add up to exactly 786,432,
  // one short of the end time, and the closing X below is 1 long.
  for (std::size_t i = 0; i < kLength; ++i) w.emplace_back(1 + i % 3, static_cast<int>(i % 2));
  sca_time at = 0;
  for (const auto& t : w) at += t.first;
  w.emplace_back(2 * kLength + 1 - at, SCA_LEVEL_X);
  set_wave(h, id, w);
  end(h);
  ASSERT_EQ(sca_write_scf(h), SCA_OK);
  const bytes_t file = qls_test::read_bytes(path("long.scf"));
  ASSERT_GT(file.size(), std::size_t{3} << 20);
  sca_handle whole = 0;
  ASSERT_EQ(read_bytes(file, &whole, "whole.scf"), SCA_OK);
  ASSERT_EQ(sca_begin_read(whole), SCA_OK);
  ASSERT_EQ(sca_begin_read(h), SCA_OK);
  EXPECT_EQ(wave_of(whole, id), wave_of(h, id));
  // Cuts of 1 and 7 end inside the 10-byte names section, in its body and in its heading, and half
  // the file ends among the transitions. A cut of 10 would be no use here: it falls on a section
  // boundary and loses no counted item, which the reader accepts.
  for (const std::size_t cut : {std::size_t{1}, std::size_t{7}, file.size() / 2}) {
    SCOPED_TRACE("cut by " + std::to_string(cut));
    sca_handle part = 0;
    EXPECT_EQ(read_bytes(bytes_t(file.begin(), file.end() - static_cast<std::ptrdiff_t>(cut)), &part, "cut.scf"),
              SCA_DAMAGED);
  }
}

// Read without its waveforms, a file gives the model a full read gives but
// for each channel's transitions, which are one X run of their length; a
// later full read of the file on another model is not changed by it.
TEST_F(Format, AReadWithoutWaveformsKeepsAllButTheTransitions) {
  const sca_handle h = open("rich.scf");
  begin(h);
  build_rich(h);
  end(h);
  ASSERT_EQ(sca_write_scf(h), SCA_OK);
  sca_handle full = 0;
  ASSERT_EQ(sca_create_temp_scf(nullptr, path("rich.scf").c_str(), &full), SCA_OK);
  const std::string whole = dump(*sca_model_of(full));
  // The dump's channel lines with their transitions summed into one X run.
  std::istringstream lines(whole);
  std::string expected;
  int channels = 0;
  for (std::string line; std::getline(lines, line);) {
    // A channel line carries its runs as duration/level after the count, so "count 2: 400/0 600/1"
    // becomes "count 1: 1000/2". A channel without runs keeps a count of 0, and lines of other
    // kinds pass through unchanged.
    const std::size_t at = line.find(" count ");
    if (line.rfind("node ", 0) == 0 && at != std::string::npos) {
      ++channels;
      std::istringstream runs(line.substr(line.find(':', at) + 1));
      sca_time length = 0;
      int count = 0;
      for (std::string run; runs >> run; ++count) length += std::stoull(run.substr(0, run.find('/')));
      line = line.substr(0, at) + " count " + (count > 0 ? "1: " + std::to_string(length) + "/2" : "0:");
    }
    expected += line + "\n";
  }
  // These two checks keep the test from passing emptily: the dump must have channel lines to
  // rewrite, and the rewriting must have changed something.
  ASSERT_GE(channels, 2);
  ASSERT_NE(expected, whole);
  // The same bytes at a path no model holds yet.
  qls_test::write_bytes(path("plain.scf"), qls_test::read_bytes(path("rich.scf")));
  const sca_handle shallow = open("plain.scf", false, false);
  ASSERT_EQ(sca_read_scf_without_waveforms(shallow), SCA_OK);
  EXPECT_EQ(dump(*sca_model_of(shallow)), expected);
  sca_handle again = 0;
  ASSERT_EQ(sca_create_temp_scf(nullptr, path("rich.scf").c_str(), &again), SCA_OK);
  EXPECT_EQ(dump(*sca_model_of(again)), whole);
}

// --- The reader ---------------------------------------------------------------------------------------

TEST_F(Format, ReadDurationsTakeTheirSixBytesAloneWhateverTheLevels) {
  // 300 transitions over three pages: durations of 1 to 48 bits, levels
  // with their high bits set (a sum that took in a level's bytes, or lost a
  // duration's top word, would show in the pages' and the channel's totals).
  const std::uint64_t durations[] = {1, 0xFFFF, 0x10000, 0xFFFFFFFF, 0x100000000, 0x1234567890};
  const std::uint16_t levels[] = {0, 1, 2, 3, 0xFFFF, 0x8000, 0x7FFF, 0x00FF, 0xFF00};
  std::vector<field> list;
  wave want;
  std::uint64_t total = 0;
  for (int i = 0; i < 300; ++i) {
    // The low bit is set so that a shift cannot leave a zero: at i = 0, 1 >> 8 is 0 and becomes 1;
    // at i = 5, 0x1234567890 becomes 0x12345679. The one value at 150 lies in the second page and
    // uses the top of the 48 bits. There is only one because a second would take the channel's
    // total past 48 bits, which is damage.
    const std::uint64_t d = i == 150 ? 0xC00000000001 : (durations[i % 6] >> (i % 5 == 0 ? 8 : 0) | 1);
    const std::uint16_t level = levels[i % 9];
    list.push_back(trans(d, level));
    // The model's levels are signed, so 0xFFFF is expected back as -1 and 0x8000 as -32768.
    want.emplace_back(d, static_cast<std::int16_t>(level));
    total += d;
  }
  ASSERT_EQ(list.size(), 300u);
  // The same layout as node_body for version 4, spelled out because that helper takes its
  // transitions as an initializer list and these are made in a loop.
  field body = join({word(1), text("a"), word(SCA_INPUT), word(0), word(3), text(""), text(""), text(""), word(0),
                     dword(list.size())});
  for (const field& t : list) body = join({body, t});
  sca_handle h = 0;
  ASSERT_EQ(read_bytes(bytes({header("SCF", 4), section(1, info_body(0, total, {1})), section(2, word(0)),
                              section(5, body), empty_names()}),
                       &h),
            SCA_OK);
  ASSERT_EQ(sca_begin_read(h), SCA_OK);
  EXPECT_EQ(wave_of(h, 1), want);
  // Rounds up to whole pages: (300 + 125) / 126 is 3.
  EXPECT_EQ(pages_of(h, 1).size(), (list.size() + 125) / 126);
  EXPECT_EQ(sca_node_at(*sca_model_of(h), 1)->duration, total);
}

// An empty file stands for no file at all: the test then opens a path that was never written.
struct Damage {
  const char* what;
  bytes_t file;
  sca_error_code result;
};

TEST_F(Format, TheReadersDamageTable) {
  const field h4 = header("SCF", 4);
  const field one_node = section(5, node_body(1, "a", SCA_INPUT, {trans(1000, 0)}));
  // The braces hold the counts the info section declares, with those left out being 0: channels
  // first, groups second, then among others channel states sixth, markers seventh, application
  // tags eighth and text lines ninth. The reader holds the sections against them, so a row that
  // adds an item must raise its count too, or it fails for another reason than the one it names.
  const field info1 = section(1, info_body(0, 1000, {1}));
  const field markers = section(2, word(0));
  const bytes_t good = bytes({h4, info1, markers, one_node, empty_names()});
  auto cut = [](const bytes_t& b, std::size_t n) {
    return bytes_t(b.begin(), b.begin() + static_cast<long>(n));
  };
  // Removes the empty names section as a whole. The rows below move from this point: 3 less ends
  // inside the channel, 1 more leaves a single byte of the next section's number.
  const std::size_t before_names = good.size() - 10;
  // Two groups under the same id 1 with different names and members. The second channel is here so
  // that both members exist and the repeated id is the only thing wrong.
  const field two_groups = join({section(5, node_body(2, "b", SCA_INPUT, {trans(1000, 1)})),
                                 section(3, join({word(1), text("g"), word(1), word(1), word(0)})),
                                 section(3, join({word(1), text("h"), word(1), word(2), word(0)}))});
  // Rows break one thing each in an otherwise readable file. Some turn on numbers: a text of
  // length 2 holding "ab" has no room for the NUL its length should include; 0xFFFFFFFFFFFF + 1 is
  // the first total that needs a 49th bit; 500 transitions are claimed with none following; a tag
  // claims 100 bytes and has 5. The header alone is a good file, as nothing was counted yet.
  const Damage cases[] = {
      {"the header alone", bytes({h4}), SCA_OK},
      {"a whole file", good, SCA_OK},
      {"cut between sections, no counted item lost", cut(good, before_names), SCA_OK},
      {"cut between sections before a channel", bytes({h4, info1, markers}), SCA_DAMAGED},
      {"cut inside a section", cut(good, before_names - 3), SCA_DAMAGED},
      {"cut inside a section's tag", cut(good, before_names + 1), SCA_DAMAGED},
      {"no file", {}, SCA_DAMAGED},
      {"a short header", cut(good, 5), SCA_DAMAGED},
      {"version 5", bytes({header("SCF", 5)}), SCA_BAD_VERSION},
      {"a WDF header of version 5", bytes({header("WDF", 5)}), SCA_BAD_VERSION},
      {"neither SCF nor WDF", bytes({header("SNF", 4)}), SCA_NOT_SCF},
      {"an info section of 29 bytes", bytes({h4, section(1, field{cut(info_body(0, 1000, {}).b, 29)})}),
       SCA_DAMAGED},
      {"start not before end", bytes({h4, section(1, info_body(1000, 1000, {}))}), SCA_BAD_INTERVAL},
      {"a second info section",
       bytes({h4, section(1, info_body(0, 10, {})), section(1, info_body(0, 10, {}))}), SCA_DAMAGED},
      {"a section before the info section", bytes({h4, one_node, info1}), SCA_DAMAGED},
      {"more channels than counted", bytes({h4, section(1, info_body(0, 1000, {})), one_node}), SCA_DAMAGED},
      {"fewer channels than counted", bytes({h4, section(1, info_body(0, 1000, {2})), one_node}),
       SCA_DAMAGED},
      {"a duplicate channel id", bytes({h4, section(1, info_body(0, 1000, {2})), one_node, one_node}),
       SCA_DAMAGED},
      {"channel id 0", bytes({h4, info1, section(5, node_body(0, "a", 1, {}))}), SCA_DAMAGED},
      {"four secondary inputs", bytes({h4, info1, section(5, node_body(1, "a", 1, {}, 4, 4))}), SCA_DAMAGED},
      {"a text without its NUL",
       bytes(
           {h4, info1,
            section(5, join({word(1), word(2), chars("ab"), word(1), word(0), word(0), word(0), dword(0)}))}),
       SCA_DAMAGED},
      {"more transitions than the data holds",
       bytes({h4, info1,
              section(5, join({word(1), text("a"), word(1), word(0), word(0), word(0), dword(500)}))}),
       SCA_DAMAGED},
      {"a channel longer than 48 bits",
       bytes({h4, info1, section(5, node_body(1, "a", 1, {trans(0xFFFFFFFFFFFF, 0), trans(1, 1)}))}),
       SCA_DAMAGED},
      {"a duplicate group id", bytes({h4, section(1, info_body(0, 1000, {2, 2})), one_node, two_groups}),
       SCA_DAMAGED},
      {"a group member that names no channel",
       bytes({h4, section(1, info_body(0, 1000, {1, 1})), one_node,
              section(3, join({word(1), text("g"), word(1), word(9), word(0)}))}),
       SCA_DAMAGED},
      {"a state-name table with a short name block",
       bytes({h4, section(1, info_body(0, 1000, {0, 0, 2, 1})),
              section(4, join({text("g"), word(2), word(1), word(1), word(2), names({"a"}), word(0)}))}),
       SCA_DAMAGED},
      {"a tag longer than the data",
       bytes({h4, section(1, info_body(0, 1000, {0, 0, 0, 0, 0, 0, 0, 1})),
              field{bytes({word(300), dword(100), chars("short")})}}),
       SCA_DAMAGED},
      {"a duplicate channel state value",
       bytes({h4, section(1, info_body(0, 1000, {0, 0, 0, 0, 0, 2})),
              section(6, join({word(2), word(4), names({"a", "b"}), word(40), word(40)}))}),
       SCA_DAMAGED},
      {"a text line without strings",
       bytes({h4, section(1, info_body(0, 1000, {0, 0, 0, 0, 0, 0, 0, 0, 1})),
              section(7, join({word(1), word(0)}))}),
       SCA_DAMAGED},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share their file names, so the tables are reset before both the full and the
    // shallow read of each.
    reset_tables();
    sca_handle h = 0;
    if (c.file.empty()) {
      EXPECT_EQ(sca_create_temp_scf(nullptr, path("missing.scf").c_str(), &h), c.result);
    } else {
      EXPECT_EQ(read_bytes(c.file, &h), c.result);
    }
    EXPECT_TRUE(take_errors().empty()) << "damage is no internal error";
    // Read without its waveforms, the file passes or fails alike.
    reset_tables();
    if (!c.file.empty()) qls_test::write_bytes(path("shallow.scf"), c.file);
    const sca_handle shallow = open(c.file.empty() ? "missing.scf" : "shallow.scf");
    EXPECT_EQ(sca_read_scf_without_waveforms(shallow), c.result) << "without its waveforms";
    EXPECT_EQ(sca_model_of(shallow)->loaded, c.result == SCA_OK);
    EXPECT_TRUE(take_errors().empty());
  }
  // A failed read leaves the model empty and not loaded.
  qls_test::write_bytes(path("bad.scf"), cases[4].file);
  const sca_handle h = open("bad.scf");
  EXPECT_EQ(sca_read_scf(h), SCA_DAMAGED);
  EXPECT_FALSE(sca_model_of(h)->loaded);
  EXPECT_EQ(dump(*sca_model_of(h)), "info 0 0 0 0 0 0 0 0 0 0 0\n");
}

// Numbers outside the known sections, 0 included, are kept as data and not refused. They count as
// tags in the info section, an empty one is allowed, and the list follows the file: 100 stays
// ahead of 0.
TEST_F(Format, TagsOfAnyOtherNumberAreApplicationTags) {
  sca_handle h = 0;
  ASSERT_EQ(read_bytes(bytes({header("SCF", 4), section(1, info_body(0, 1000, {0, 0, 0, 0, 0, 0, 0, 2})),
                              section(100, chars("xyz")), section(0, field{})}),
                       &h),
            SCA_OK);
  const scf_file_model& m = *sca_model_of(h);
  ASSERT_EQ(m.tag_list.size(), 2u);
  EXPECT_EQ(m.tag_list[0].number, 100);
  EXPECT_EQ(m.tag_list[0].data, bytes({chars("xyz")}));
  EXPECT_EQ(m.tag_list[1].number, 0);
}

// Group 1 joins an input with an output and is left out without failing the read; group 2 has two
// inputs and stays. The channels' own group numbers in the file are 2, 1 and 0 but come out as 1,
// 0 and 1, so they are counted from the groups that were kept.
TEST_F(Format, AGroupOfMixedTypesIsDropped) {
  sca_handle h = 0;
  ASSERT_EQ(
      read_bytes(bytes({header("SCF", 4), section(1, info_body(0, 1000, {3, 2})),
                        section(5, node_body(1, "a", SCA_INPUT, {trans(1000, 0)}, 4, 3, 2)),
                        section(5, node_body(2, "b", SCA_OUTPUT, {trans(1000, 0)}, 4, 3, 1)),
                        section(5, node_body(3, "c", SCA_INPUT, {trans(1000, 0)}, 4, 3, 0)),
                        section(3, join({word(1), text("mixed"), word(2), word(1), word(2), word(0)})),
                        section(3, join({word(2), text("inputs"), word(2), word(1), word(3), word(3)}))}),
                 &h),
      SCA_OK);
  const scf_file_model& m = *sca_model_of(h);
  EXPECT_EQ(m.info.group_count, 1);
  EXPECT_EQ(sca_group_at(m, 1), nullptr);
  ASSERT_NE(sca_group_at(m, 2), nullptr);
  EXPECT_EQ(sca_group_at(m, 2)->iob_type, SCA_INPUT);
  EXPECT_EQ(sca_node_at(m, 1)->group_count, 1);
  EXPECT_EQ(sca_node_at(m, 2)->group_count, 0);
  EXPECT_EQ(sca_node_at(m, 3)->group_count, 1);
}

TEST_F(Format, VersionTwoAndWdfHeaders) {
  // Version 2 differs in two places: the transition count is a word, and a marker has one time
  // fewer. Written again, the file gets an SCF header of version 4, a dword count and a zero for
  // the marker's added time.
  const bytes_t v2 =
      bytes({header("WDF", 2), section(1, info_body(0, 1000, {1, 0, 0, 0, 0, 0, 1})),
             section(2, join({word(1), time48(500), word(3)})),
             section(5, node_body(1, "a", SCA_INPUT, {trans(400, 0), trans(600, 1)}, 2)), empty_names()});
  sca_handle h = 0;
  ASSERT_EQ(read_bytes(v2, &h), SCA_OK);
  int old = 0;
  ASSERT_EQ(sca_scf_old_version(h, &old), SCA_OK);
  EXPECT_EQ(old, 1);
  ASSERT_EQ(sca_begin_read(h), SCA_OK);
  EXPECT_EQ(wave_of(h, 1), (wave{{400, 0}, {600, 1}}));
  ASSERT_EQ(sca_copy_scf(h, path("v4.scf").c_str(), 1), SCA_OK);
  ASSERT_EQ(sca_write_scf(h), SCA_OK);
  EXPECT_EQ(qls_test::read_bytes(path("v4.scf")),
            bytes({header("SCF", 4), section(1, info_body(0, 1000, {1, 0, 0, 0, 0, 0, 1})),
                   section(2, join({word(1), time48(500), word(3), time48(0)})),
                   section(5, node_body(1, "a", SCA_INPUT, {trans(400, 0), trans(600, 1)})), empty_names()}));
}

TEST_F(Format, ALoadedModelIsNotReadAgain) {
  const sca_handle h = editing("loaded.scf", 1000);
  channel(h, "mine");
  end(h);
  // A lone header is a valid file with no channels. If the model were read again the call would
  // still succeed, and only the count of 1 below tells the difference.
  qls_test::write_bytes(path("loaded.scf"), bytes({header("SCF", 4)}));
  EXPECT_EQ(sca_read_scf(h), SCA_OK);
  EXPECT_EQ(sca_model_of(h)->info.node_count, 1);
}

// --- Clipboard blocks -----------------------------------------------------------------------------------

TEST_F(Format, ClipboardBlocks) {
  const sca_handle h = open("rich.scf");
  begin(h);
  build_rich(h);
  wave many;
  // 2,999 runs of 3 make 8,997, and the last takes the remaining 1,003 to reach 10,000. At eight
  // bytes each the 3,000 runs need 24,000 bytes, more than one step of the block.
  for (int i = 0; i < 3000; ++i) many.emplace_back(i < 2999 ? 3 : 10000 - 2999 * 3, i % 4);
  set_wave(h, channel(h, "many"), many);
  end(h);
  HGLOBAL whole = nullptr;
  ASSERT_EQ(sca_write_scf_to_clp(h, &whole), SCA_OK);
  const bytes_t block = clip_bytes(h);
  EXPECT_GT(block.size(), 20480u);
  // A content of 24,500 bytes, for example, gives 24500 / 20480 + 1 = 2 steps, or 40,960 bytes.
  EXPECT_EQ(GlobalSize(whole), (block.size() / 20480 + 1) * 20480) << "grown in steps of 20,480 bytes";
  GlobalFree(whole);
  const sca_handle pasted = read_block(block, SCA_OK);
  EXPECT_TRUE(dump(*sca_model_of(pasted)) == dump(*sca_model_of(h))) << "the pasted model differs";

  // A length field shorter than the data: at a section boundary the counts
  // decide, inside a section the block is damaged.
  const bytes_t small = bytes({dword(0), word(4), section(1, info_body(0, 1000, {1})), section(2, word(0)),
                               section(5, node_body(1, "a", SCA_INPUT, {trans(1000, 0)})), empty_names()});
  auto with_length = [&](std::size_t n) {
    bytes_t b = small;
    for (int i = 0; i < 4; ++i) b[i] = static_cast<std::uint8_t>(n >> (8 * i));
    return b;
  };
  struct Case {
    std::size_t length;
    sca_error_code result;
  };
  // 10 less drops just the empty names and passes; 11 less also takes the channel's last byte. 6 +
  // 36 + 8 stops cleanly after the markers but loses the channel that was counted. A length past
  // the end is accepted, with the data that is there, and 3 does not even cover the length field
  // itself.
  for (const Case c :
       {Case{small.size(), SCA_OK}, Case{small.size() - 10, SCA_OK}, Case{small.size() - 11, SCA_DAMAGED},
        Case{6 + 36 + 8, SCA_DAMAGED}, Case{small.size() + 1000, SCA_OK}, Case{3, SCA_DAMAGED}}) {
    SCOPED_TRACE(c.length);
    // read_block opens paste.scf each time, so the model of the previous case is cleared away
    // first.
    reset_tables();
    read_block(with_length(c.length), c.result);
  }
}

}  // namespace
