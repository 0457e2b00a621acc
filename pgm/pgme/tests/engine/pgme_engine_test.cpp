// The engine object as a front end sees it: cable choice, progress, stop.
#include "pgme_engine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "chain_client_fake.h"
#include "core_mem.h"
#include "pgme_msgs.h"

namespace {

std::vector<std::uint32_t> g_reports;
void record_progress(std::uint32_t percent) { g_reports.push_back(percent); }

class EngineFrontEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    jlk_fake::reset();
    jlk_fake::CABLE cable;
    cable.name = "USB-Wisp";
    cable.persistent_id = 7;
    cable.features = 0x404;
    chain = jlk_fake::add_cable(cable);
    g_reports.clear();
    pgme_set_last_percent(0);
  }
  void TearDown() override {
    jlk_fake::reset();
    pgme_set_last_percent(0);
  }
  JLK_CHAIN* chain = nullptr;
};

TEST_F(EngineFrontEnd, CableChoiceFillsAccessorsAndFailedChoiceDropsTheCable) {
  {
    PGME_PROGRAMMER engine;
    EXPECT_FALSE(engine.get_user_stop());
    EXPECT_NE(engine.get_ufp_programmer(), nullptr);
    EXPECT_FALSE(engine.request_hardware());
    EXPECT_TRUE(engine.release_hardware());
    EXPECT_EQ(engine.get_chain_id(), nullptr);
    EXPECT_EQ(engine.get_jlk_pid(), 0u);
    EXPECT_EQ(engine.get_jlk_hardware_name(), nullptr);
    EXPECT_EQ(engine.get_jlk_feautures(), 0u);

    ASSERT_TRUE(engine.set_hardware(7));
    EXPECT_TRUE(engine.request_hardware());
    EXPECT_EQ(engine.get_chain_id(), chain);
    EXPECT_EQ(engine.get_jlk_pid(), 7u);
    EXPECT_STREQ(engine.get_jlk_hardware_name(), "USB-Wisp");
    EXPECT_EQ(engine.get_jlk_feautures(), 0x404u);
    EXPECT_EQ(jlk_fake::log().back(), "jlk_find_hardware(7, out, 0)");

    EXPECT_FALSE(engine.set_hardware(99));
    EXPECT_EQ(engine.get_chain_id(), nullptr);
    EXPECT_FALSE(engine.request_hardware());
    ASSERT_TRUE(engine.set_hardware(7));
  }
  EXPECT_EQ(mem_live_blocks(PGME_MODULE), 0u);
}

TEST_F(EngineFrontEnd, RequestAndReleaseWriteTraceLines) {
  PGME_PROGRAMMER engine;
  MSG_CAPTURE capture;
  engine.request_hardware();
  engine.release_hardware();
  ASSERT_EQ(capture.debug_lines().size(), 2u);
  EXPECT_EQ(capture.debug_lines()[0].text, "Request Hardware");
  EXPECT_EQ(capture.debug_lines()[1].text, "Release Hardware");
  EXPECT_EQ(jlk_fake::log().size(), 0u);  // nothing taken from the cable
}

TEST_F(EngineFrontEnd, PercentageReachesSinksOnlyWhenItChanges) {
  PGME_PROGRAMMER engine;
  std::uint32_t meter = 0xDEAD;
  engine.set_progress_func(record_progress);
  engine.set_external_progress_meter(&meter);
  EXPECT_EQ(engine.get_progress_func(), &record_progress);

  engine.set_percent_complete(37);
  meter = 0;
  engine.set_percent_complete(37);
  EXPECT_EQ(g_reports, std::vector<std::uint32_t>{37});
  EXPECT_EQ(meter, 0u);  // the repeat did not write the meter
  EXPECT_EQ(pgme_get_last_percent(), 37u);

  // The last percentage is shared by every engine of the process.
  PGME_PROGRAMMER other;
  std::uint32_t other_meter = 0;
  other.set_external_progress_meter(&other_meter);
  engine.set_percent_complete(100);
  other.set_percent_complete(100);
  EXPECT_EQ(other_meter, 0u);
  other.set_percent_complete(5);
  EXPECT_EQ(other_meter, 5u);
  EXPECT_EQ(g_reports, (std::vector<std::uint32_t>{37, 100}));
}

TEST_F(EngineFrontEnd, DownloadCallbackScalesDoneByTotalAndIgnoresZeroTotal) {
  PGME_PROGRAMMER engine;
  engine.set_progress_func(record_progress);
  PGME_PROGRESS_CONTEXT ctx{&engine, 1000};
  PGME_PROGRAMMER::progress_callback(&ctx, 999);
  PGME_PROGRAMMER::progress_callback(&ctx, 999);
  PGME_PROGRAMMER::progress_callback(&ctx, 1000);
  PGME_PROGRESS_CONTEXT big{&engine, 0xFFFFFFFFu};
  PGME_PROGRAMMER::progress_callback(&big, 0x80000000u);  // product needs 64 bits
  PGME_PROGRESS_CONTEXT empty{&engine, 0};
  PGME_PROGRAMMER::progress_callback(&empty, 10);
  EXPECT_EQ(g_reports, (std::vector<std::uint32_t>{99, 100, 50}));
}

TEST_F(EngineFrontEnd, StopSetOnAnotherThreadIsSeenByTheNextPoll) {
  PGME_PROGRAMMER engine;
  std::atomic<bool> set{false};
  std::thread ui([&] {
    engine.set_user_stop(true);
    set = true;
  });
  ui.join();
  ASSERT_TRUE(set);
  EXPECT_TRUE(engine.get_user_stop());
  engine.set_user_stop(false);
  EXPECT_FALSE(engine.get_user_stop());
}

}  // namespace
