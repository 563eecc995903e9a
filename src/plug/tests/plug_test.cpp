// The program's plug board puts the subsystems' own functions into the
// tables of compiler control and the database builder.

#include <gtest/gtest.h>

#include <string>

#include "cmpw/cmp.h"
#include "dbb/dbb.h"
#include "drc/drc.h"
#include "logsyn/ls.h"
#include "plug/plug.h"

TEST(Plug, StageServicesReplaceCompilerControlsStandIns) {
  const cmp_service_table before = cmp_default_services();
  EXPECT_NE(before.dbb_entry, &dbb_entry);
  EXPECT_NE(before.ls_begin, &ls_begin);
  plug_stage_services();
  const cmp_service_table& after = cmp_default_services();
  EXPECT_EQ(after.dbb_entry, &dbb_entry);
  EXPECT_EQ(after.ls_begin, &ls_begin);
  EXPECT_EQ(cmp_services().dbb_end, &dbb_end) << "the plugged table is also the one in use";
  // The Vetter's stage entries and its rule sets for the dialog and the report.
  EXPECT_EQ(after.drc_entry, &drc_entry);
  EXPECT_EQ(after.drc_cleanup, &drc_cleanup);
  EXPECT_EQ(after.drc_get_rule_pattern, &drc_get_rule_pattern);
  EXPECT_EQ(after.drc_get_rule_string(DRC_RULES_MPLD), std::string("MPLD Rules"));
  // What compiler control fills itself, and the stand-ins of subsystems not
  // built yet, stay as they were.
  EXPECT_EQ(after.db_begin, before.db_begin);
  EXPECT_EQ(after.mpp_repartition, before.mpp_repartition);
}

TEST(Plug, AnExtractorGoesOnlyIntoARowThatHasOne) {
  EXPECT_EQ(dbb_plug_extractor(DBB_SRC_TDF, nullptr, nullptr), 1);
  EXPECT_EQ(dbb_plug_extractor(0, nullptr, nullptr), 0) << "no design file";
  EXPECT_EQ(dbb_plug_extractor(DBB_SRC_ACF, nullptr, nullptr), 0);
  EXPECT_EQ(dbb_plug_extractor(-1, nullptr, nullptr), 0);
  EXPECT_EQ(dbb_plug_extractor(DBB_SRC_ACF + 1, nullptr, nullptr), 0);
  plug_extractors();
}
