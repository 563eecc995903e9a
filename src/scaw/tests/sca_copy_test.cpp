// Copying (Save As): a model renamed in place or forked for one handle, a
// model already open under the new path replaced and its windows moved, and
// the refusals that keep other windows' work.
#include "scaw/tests/sca_test_support.h"

namespace {

using namespace sca_test;

class Copy : public Fixture {};

TEST_F(Copy, TheOnlyWindowRenamesTheModelInPlace) {
  const sca_handle h = editing("a.scf", 1000);
  channel(h, "x");
  end(h);
  // Saving clears the modified flag, so the flag seen after the copy must have been set by the
  // copy.
  ASSERT_EQ(sca_write_scf(h), SCA_OK);
  scf_file_model* model = sca_model_of(h);
  ASSERT_EQ(sca_copy_scf(h, path("b.scf").c_str(), 1), SCA_OK);
  // With no other handle on the model, the same object goes on under the new path, and pointers to
  // it stay valid.
  EXPECT_EQ(sca_model_of(h), model);
  EXPECT_EQ(model->path, path("b.scf"));
  // Nothing has been written under the new path yet, so the model counts as unsaved.
  EXPECT_TRUE(model->modified);
  // The edits made before the copy can no longer be undone.
  EXPECT_EQ(sca_undo_last_edit(h), SCA_NOTHING_TO_UNDO);
  EXPECT_NE(sca_model_of(open("a.scf")), model) << "the old path is a new model";
}

TEST_F(Copy, OneOfTwoWindowsGetsACopyOfItsOwn) {
  const sca_handle h = open("rich.scf");
  begin(h);
  build_rich(h);
  ASSERT_EQ(sca_set_check_outputs_mode(h, 1), SCA_OK);
  ASSERT_EQ(sca_end_edit(h), SCA_OK);  // h keeps its read lock
  // A second handle on the model forces the copy to be a fork, because a rename in place would
  // take this window along to the new path.
  const sca_handle other = open("rich.scf", false, false);
  // Taken before the copy as the common reference: afterwards both the fork and the original have
  // to match it.
  const std::string before = dump(*sca_model_of(other));

  ASSERT_EQ(sca_copy_scf(h, path("copy.scf").c_str(), 1), SCA_OK);
  const scf_file_model& copy = *sca_model_of(h);
  const scf_file_model& old = *sca_model_of(other);
  EXPECT_NE(&copy, &old);
  EXPECT_TRUE(dump(copy) == before) << "the copy holds everything";
  EXPECT_TRUE(dump(old) == before) << "the other window's file is unchanged";
  EXPECT_EQ(copy.path, path("copy.scf"));
  // The mode was switched on above but does not pass to the fork, which starts with it off.
  EXPECT_FALSE(copy.check_outputs);
  EXPECT_TRUE(copy.modified);
  EXPECT_TRUE(copy.edited);
  EXPECT_EQ(copy.reader_count, 1) << "the read lock moved with the handle";
  EXPECT_EQ(old.reader_count, 0);
  // Only `other` is left on the original, and it holds no read lock, so the lock did not stay
  // behind.
  EXPECT_EQ(old.use_count, 1);
  ASSERT_EQ(sca_begin_read(other), SCA_OK);
  EXPECT_EQ(pages_of(h, 1), pages_of(other, 1)) << "the same pages";
}

TEST_F(Copy, AWindowOnTheNewPathMovesToTheCopy) {
  HWND target_window = test_window();
  const sca_handle h = editing("src.scf", 1000);
  channel(h, "from-source");
  end(h);
  const sca_handle keep = open("src.scf", false, false);  // makes the copy a fork
  const sca_handle target = open("dst.scf", false, false, target_window);
  ASSERT_EQ(sca_copy_scf(h, path("dst.scf").c_str(), 1), SCA_OK);
  // The handle that was open on dst.scf now leads to the copy without being reopened. Model
  // pointers obtained through it before the copy are no longer valid.
  EXPECT_EQ(sca_model_of(target), sca_model_of(h));
  // The two uses are h and target; keep stays alone on the source model.
  EXPECT_EQ(sca_model_of(h)->use_count, 2);
  EXPECT_NE(sca_model_of(keep), sca_model_of(h));
  const std::vector<scf_change_notice> n = take_notices(target_window);
  ASSERT_EQ(n.size(), 1u);
  // The window is told to take everything anew, so the interval carries no information and both
  // ends are 0.
  EXPECT_EQ(n[0].whole_change, 1);
  EXPECT_EQ(n[0].changed_from[0], 0);
  EXPECT_EQ(n[0].changed_to[0], 0);
  int rows = 0;
  for (const auto& m : sca_file_table) rows += m != nullptr;
  // The two rows left are the source, which keep still uses, and the copy.
  EXPECT_EQ(rows, 2) << "the replaced model is gone";
  DestroyWindow(target_window);
}

TEST_F(Copy, Refusals) {
  const sca_handle h = editing("s.scf", 1000);
  const sca_handle reading = open("read.scf");
  ASSERT_EQ(sca_begin_read(reading), SCA_OK);
  EXPECT_EQ(sca_copy_scf(h, path("free.scf").c_str(), 1), SCA_SOURCE_EDITED) << "the source is being edited";
  end(h);
  EXPECT_EQ(sca_copy_scf(h, path("read.scf").c_str(), 1), SCA_TARGET_IN_USE)
      << "another handle reads the target";
  ASSERT_EQ(sca_end_read(reading), SCA_OK);
  // Nobody reads the target any more, so this refusal comes from the last argument alone: without
  // leave to overwrite, a path that is already open is refused.
  EXPECT_EQ(sca_copy_scf(h, path("read.scf").c_str(), 0), SCA_TARGET_IN_USE) << "overwriting not allowed";

  // Unsaved edits of the target are never dropped.
  begin(reading);
  ASSERT_EQ(sca_set_channel_end_time(reading, 500), SCA_OK);
  end(reading);
  EXPECT_EQ(sca_copy_scf(h, path("read.scf").c_str(), 1), SCA_TARGET_IN_USE);
  // The refused copy left the target's unsaved end time in place.
  EXPECT_EQ(sca_model_of(reading)->info.end_time, 500u);
  EXPECT_EQ(sca_copy_scf(h, path("s.scf").c_str(), 1), SCA_TARGET_IN_USE) << "its own path";

  // A group whose members no longer share a type cannot be copied.
  const sca_handle g = editing("g.scf", 1000);
  const std::uint16_t a = channel(g, "a"), b = channel(g, "b");
  group(g, "bus", {a, b});
  scf_node_info info{};
  std::strcpy(info.name, "b");
  info.iob_type = SCA_OUTPUT;
  // Changing one member's type is accepted although the group becomes mixed; it is the copy that
  // refuses.
  ASSERT_EQ(sca_change_node(g, b, &info), SCA_OK);
  end(g);
  // The second handle makes the copy a fork. As the only user, g would be renamed in place.
  open("g.scf");
  EXPECT_EQ(sca_copy_scf(g, path("g2.scf").c_str(), 1), SCA_MIXED_IOB);
  EXPECT_EQ(sca_model_of(g)->path, path("g.scf")) << "a failed fork leaves the handle where it was";
  // Both handles are still counted on the old model, so the failed fork did not lose or move a
  // use.
  EXPECT_EQ(sca_model_of(g)->use_count, 2);
}

}  // namespace
