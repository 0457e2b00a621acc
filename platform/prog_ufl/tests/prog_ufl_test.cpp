#include <gtest/gtest.h>

#include "prog_ufl.h"

namespace {

TEST(ProgUfl, CallsAreRecordedAndExecuteAnswersAsScripted) {
  ufp_stub_clear();
  UFP_PROGRAMMER ufp;
  ufp.common_init();
  ufp.process_file_input("/d/flash.pof");
  ufp.setup_arguements("USB-Wisp [USB-0]", 2, 0, true, true, nullptr, false, false, true, 0, false, 0, 0, 0, 0,
                       false, nullptr, 0, true, false, 0xFFFFFFFFu, 0, false, 0, false, false, false, false, false,
                       true);
  ASSERT_EQ(ufp.arguments().size(), 30u);
  EXPECT_EQ(ufp.arguments()[0], "\"USB-Wisp [USB-0]\"");
  EXPECT_EQ(ufp.arguments()[18], "1");
  EXPECT_EQ(ufp.arguments()[20], "4294967295");
  EXPECT_EQ(ufp.arguments()[29], "1");
  ufp_stub_script_execute(3);
  EXPECT_EQ(ufp.execute(), 3);
  EXPECT_EQ(ufp.execute(), 0);
  ASSERT_EQ(ufp_stub_log().size(), 5u);
  EXPECT_EQ(ufp_stub_log()[1], "process_file_input(\"/d/flash.pof\")");
  ufp.common_init();
  EXPECT_TRUE(ufp.arguments().empty());
  EXPECT_TRUE(ufp.file().empty());
  ufp_stub_clear();
}

}  // namespace
