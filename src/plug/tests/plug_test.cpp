// The program's plug board puts the subsystems' own functions into the
// tables of compiler control and the database builder.

#include <gtest/gtest.h>

#include <string>

#include "cmpw/cmp.h"
#include "dbb/dbb.h"
#include "drc/drc.h"
#include "fitter/fit.h"
#include "logsyn/ls.h"
#include "mpp/mpp.h"
#include "plug/plug.h"

TEST(Plug, StageServicesReplaceCompilerControlsStandIns) {
  // The program as it starts, whatever an earlier case plugged.
  cmp_plug_services(cmp_stand_in_services());
  const cmp_service_table before = cmp_default_services();
  EXPECT_NE(before.dbb_entry, &dbb_entry);
  EXPECT_NE(before.ls_begin, &ls_begin);
  plug_stage_services();
  const cmp_service_table& after = cmp_default_services();
  EXPECT_EQ(after.dbb_entry, &dbb_entry);
  // Logic synthesis's entry also starts the run's count of registers
  // held at 0, so it is a wrapper of ls_begin.
  EXPECT_NE(after.ls_begin, before.ls_begin);
  EXPECT_EQ(cmp_services().dbb_end, &dbb_end) << "the plugged table is also the one in use";
  // The Vetter's stage entries and its rule sets for the dialog and the report.
  EXPECT_EQ(after.drc_entry, &drc_entry);
  EXPECT_EQ(after.drc_cleanup, &drc_cleanup);
  EXPECT_EQ(after.drc_get_rule_pattern, &drc_get_rule_pattern);
  EXPECT_EQ(after.drc_get_rule_string(DRC_RULES_MPLD), std::string("MPLD Rules"));
  // The partitioner's stage entries and its status dialog.
  EXPECT_EQ(after.mpp, &mpp);
  EXPECT_EQ(after.mpp_repartition, &mpp_repartition);
  EXPECT_EQ(after.mpp_fit, &mpp_fit);
  EXPECT_EQ(after.mpp_fitter_status_dialog, &mpp_fitter_status_dialog);
  // Without it the compile's runs for parity operands would not reach the
  // partitioner, and a flattened design refused outright would stand.
  EXPECT_EQ(after.mpp_set_parity_attempt, &mpp_set_parity_attempt);
  // The timing netlist extractor's stage entry.
  EXPECT_NE(after.sn_entry, before.sn_entry);
  // What compiler control fills itself stays as it was.
  EXPECT_EQ(after.db_begin, before.db_begin);
}

// A restart at the partitioner sets again what the first run's synthesis
// counted; the buffers every XOR tree would add are not kept, and the
// count an earlier compile of the program left must not stand for them
// (the partitioner would weigh every tree's buffers for nothing).
TEST(Plug, ARestartSetsTheParityCountsOfItsFirstRunAndNoLeftOverOnes) {
  plug_stage_services();
  ls_xor_wider_buffers_possible = 7;
  ls_xor_comparison_buffers_possible = 5;
  cmp_default_services().ls_set_parity_buffer_counts(3, 1);
  EXPECT_EQ(ls_xor_operand_buffers_made, 3);
  EXPECT_EQ(ls_xor_cascade_buffers_possible, 1);
  EXPECT_EQ(ls_xor_wider_buffers_possible, 0);
  EXPECT_EQ(ls_xor_comparison_buffers_possible, 0);
  int made = 0, cascades = 0;
  cmp_default_services().ls_parity_buffer_counts(&made, &cascades);
  EXPECT_EQ(made, 3);
  EXPECT_EQ(cascades, 1);
  cmp_default_services().ls_set_parity_buffer_counts(0, 0);
}

TEST(Plug, TheFitterReachesThePartitionerThroughItsTable) {
  const fit_partitioner_services stand_ins = fit_default_partitioner_services();
  EXPECT_NE(fit_partitioner().get_mcell_vpin, &mpp_get_mcell_vpin);
  plug_partitioner_services();
  const fit_partitioner_services& plugged = fit_partitioner();
  EXPECT_EQ(plugged.get_mcell_vpin, &mpp_get_mcell_vpin);
  EXPECT_EQ(plugged.update_names_database, &mpp_update_names_database);
  EXPECT_EQ(plugged.write_one_embedded_array, &mpp_write_one_embedded_array);
  EXPECT_NE(plugged.update_packed_pt_types, stand_ins.update_packed_pt_types) << "the partitioner's";
  fit_set_partitioner_services(stand_ins);
}

TEST(Plug, AnExtractorGoesOnlyIntoARowThatHasOne) {
  EXPECT_EQ(dbb_plug_extractor(DBB_SRC_TDF, nullptr, nullptr), 1);
  EXPECT_EQ(dbb_plug_extractor(0, nullptr, nullptr), 0) << "no design file";
  EXPECT_EQ(dbb_plug_extractor(DBB_SRC_ACF, nullptr, nullptr), 0);
  EXPECT_EQ(dbb_plug_extractor(-1, nullptr, nullptr), 0);
  EXPECT_EQ(dbb_plug_extractor(DBB_SRC_ACF + 1, nullptr, nullptr), 0);
  plug_extractors();
}
