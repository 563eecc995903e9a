// Test vectors of POFs: the symbol table and vectors made into channels of
// a temporary channel file (clock pulses expanded, bidirectional pins as
// two channels, runs of levels as transitions), and written back.
#include "pgm_fixture.h"

namespace pgmtest {
namespace {

// The tag-9 and tag-10 packets of symbols (pin, name) and vectors.
pgm_vector<pof_packet> vector_packets(const std::vector<std::pair<std::string, std::string>>& symbols,
                                      const std::vector<std::string>& vectors, std::uint32_t claimed = 0) {
  // Packet 0 holds the symbols and packet 1 the vectors. Strings are stored end to end, each
  // closed by a zero byte, so pin "1" named "a" becomes the four bytes '1', 0, 'a', 0.
  pgm_vector<pof_packet> out(2);
  out[0].tag = 9;
  // A nonzero claimed count replaces the real number of symbols, which lets a test build a packet
  // whose count disagrees with its data.
  out[0].value = claimed ? claimed : static_cast<std::uint32_t>(symbols.size());
  for (const auto& [pin, name] : symbols) {
    for (char c : pin) out[0].data.push_back(static_cast<std::uint8_t>(c));
    out[0].data.push_back(0);
    for (char c : name) out[0].data.push_back(static_cast<std::uint8_t>(c));
    out[0].data.push_back(0);
  }
  out[1].tag = 10;
  out[1].value = static_cast<std::uint32_t>(vectors.size());
  for (const std::string& v : vectors) {
    for (char c : v) out[1].data.push_back(static_cast<std::uint8_t>(c));
    out[1].data.push_back(0);
  }
  return out;
}

class Vectors : public World {
 protected:
  // The levels and durations of a channel, run by run.
  std::vector<std::pair<int, sca_time>> waveform(const char* name, int kind) {
    // A channel that is not found gives an empty list, so a comparison with expected runs fails on
    // it instead of reading through an unset id.
    std::uint16_t id = 0;
    int found = 0;
    EXPECT_EQ(sca_begin_read(pgm_scf_handle), SCA_OK);
    EXPECT_EQ(sca_find_node(pgm_scf_handle, name, kind, 0, &id, &found), SCA_OK);
    std::vector<std::pair<int, sca_time>> out;
    if (found) {
      sca_trans_ref ref;
      sca_time start = 0;
      sca_goto_transition(pgm_scf_handle, id, 0, &ref, &start);
      // The walk adds up durations from time 0 and stops once they reach the end time or the
      // transitions run out. Runs of 20000 and 10000 end it at 30000.
      for (sca_time t = 0; ref && t < pgm_test_end_time; ref = sca_next_transition(ref)) {
        out.emplace_back(sca_trans_at(ref).level, sca_trans_at(ref).duration());
        t += sca_trans_at(ref).duration();
      }
    }
    sca_end_read(pgm_scf_handle);
    return out;
  }
  bool has_channel(const char* name, int kind) {
    std::uint16_t id = 0;
    int found = 0;
    sca_begin_read(pgm_scf_handle);
    sca_find_node(pgm_scf_handle, name, kind, 0, &id, &found);
    sca_end_read(pgm_scf_handle);
    return found != 0;
  }
};

TEST_F(Vectors, AClockedVectorBecomesThreeAndEachColumnItsChannels) {
  // The C in the clk column turns the single vector into three steps of 10000 with clk at 0, 1, 0.
  // Column a keeps its 1 through all three, which gives one run of 30000, while q has level 2
  // until the H is checked in the last step.
  ASSERT_EQ(pgm_process_pof_vectors(vector_packets({{"1", "a"}, {"2", "clk"}, {"3", "b"}, {"4", "q"}, {"5", "dc"}},
                                                   {"1C0HX"})),
            1)
      << all_said();
  EXPECT_EQ(pgm_test_end_time, 30000u);
  EXPECT_EQ(waveform("clk", SCA_INPUT), (std::vector<std::pair<int, sca_time>>{{0, 10000}, {1, 10000}, {0, 10000}}));
  EXPECT_EQ(waveform("a", SCA_INPUT), (std::vector<std::pair<int, sca_time>>{{1, 30000}}));
  EXPECT_EQ(waveform("q", SCA_OUTPUT), (std::vector<std::pair<int, sca_time>>{{2, 20000}, {1, 10000}}))
      << "H expected in the third vector only";
  EXPECT_FALSE(has_channel("dc", SCA_INPUT) || has_channel("dc", SCA_OUTPUT)) << "a column of X gets no channel";
  EXPECT_FALSE(tmp_empty()) << "the temporary channel file's place";
  // The temporary file lives as long as the vectors are open, so the directory is checked before
  // and after this call.
  pgm_close_test_vectors();
  EXPECT_TRUE(tmp_empty());
}

TEST_F(Vectors, ABidirectionalPinAndRunsOfLevels) {
  ASSERT_EQ(pgm_process_pof_vectors(vector_packets({{"1", "io"}, {"2", "in"}}, {"10", "H0", "Z1"})), 1);
  // The io column reads 1, H, Z. As an input it is driven in the first vector and then at level 3
  // for two. As an output it is 1 for the first two vectors, merged into one run, and 3 for the
  // last.
  EXPECT_EQ(waveform("io", SCA_INPUT), (std::vector<std::pair<int, sca_time>>{{1, 10000}, {3, 20000}}));
  EXPECT_EQ(waveform("io", SCA_OUTPUT), (std::vector<std::pair<int, sca_time>>{{1, 20000}, {3, 10000}}));
  EXPECT_EQ(waveform("in", SCA_INPUT), (std::vector<std::pair<int, sca_time>>{{0, 20000}, {1, 10000}}));
}

TEST_F(Vectors, BadPacketsAreRefused) {
  for (auto packets : {vector_packets({{"1", "a"}}, {"1"}, 2), vector_packets({{"1", "a"}}, {})}) {
    // The second case has no vectors, and its count is raised to 3 here because vector_packets can
    // only misstate the symbol count. Both cases thus claim more entries than their data holds.
    if (packets[1].value == 0) packets[1].value = 3;
    said().clear();
    EXPECT_EQ(pgm_process_pof_vectors(packets), 0);
    EXPECT_TRUE(said_id(PGM_S_BAD_FILE));
  }
  pgm_vector<pof_packet> none;
  EXPECT_EQ(pgm_process_pof_vectors(none), 0);
  EXPECT_TRUE(tmp_empty());
}

TEST_F(Vectors, VectorsReadIntoTheChannelFileAreWrittenBackAsTheSamePackets) {
  // The symbols are out of name order on purpose. Vector "01L" means B=0, a=1, q=L, and comes back
  // as "10L" once a precedes B; a plain ASCII sort would put B first.
  const std::vector<std::pair<std::string, std::string>> symbols = {{"4", "B"}, {"2", "a"}, {"7", "q"}};
  const std::vector<std::string> vectors = {"01L", "11H", "10Z", "00L"};
  ASSERT_EQ(pgm_process_pof_vectors(vector_packets(symbols, vectors)), 1);
  std::vector<std::uint8_t> out;
  ASSERT_EQ(pgm_write_pof_vectors(out), 1);
  // Written in name order (a, B, q), so the columns move with their names.
  const pgm_vector<pof_packet> want = vector_packets({{"2", "a"}, {"4", "B"}, {"7", "q"}}, {"10L", "11H", "01Z", "00L"});
  std::vector<std::uint8_t> expected;
  for (const pof_packet& p : want) {
    // The expected bytes are a two-byte tag, a four-byte length and a count, low byte first, then
    // the data. The count takes two bytes for tag 9 and four for tag 10, and the length includes
    // it: 12 bytes of symbols give 14, 16 bytes of vectors give 20.
    const std::uint32_t head = p.tag == 9 ? 2 : 4, length = head + static_cast<std::uint32_t>(p.data.size());
    expected.push_back(static_cast<std::uint8_t>(p.tag)), expected.push_back(0);
    for (int k = 0; k < 4; ++k) expected.push_back(static_cast<std::uint8_t>(length >> (8 * k)));
    for (std::uint32_t k = 0; k < head; ++k) expected.push_back(static_cast<std::uint8_t>(p.value >> (8 * k)));
    expected.insert(expected.end(), p.data.begin(), p.data.end());
  }
  EXPECT_EQ(out, expected);
}

}  // namespace
}  // namespace pgmtest
