// The bigmaths module's attributes record.
#include "bigmaths/bm_bigmaths.h"

#include <gtest/gtest.h>

#include <cstring>

#include "genlib/ge_module.h"

namespace {

// Fills the record with 0x5A bytes before the attributes call, so that a field left unset can't
// pass as 0 or as an empty text, then checks the return values and the fields one by one.
TEST(BmEntry, AttributesDescribeALibraryModule) {
  mapp_attrib_rec record;
  std::memset(&record, 0x5A, sizeof record);
  EXPECT_EQ(bm_DllEntry(), 1);
  EXPECT_EQ(bm_qls_attributes(&record), 1);
  EXPECT_EQ(record.module_id, 5);
  EXPECT_EQ(record.version, 1);
  EXPECT_EQ(record.module_type, MAPP_TYPE_LIBRARY);
  EXPECT_EQ(record.file_types[0], 0);
  EXPECT_EQ(record.several_copies, 0);
  EXPECT_EQ(record.init_priority, 0x8000);
  EXPECT_EQ(record.exit_priority, 0x8000);
  EXPECT_STREQ(record.menu_text, "");
  EXPECT_STREQ(record.prefix, "BM_");
}

}  // namespace
