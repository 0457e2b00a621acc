#include <gtest/gtest.h>

#include <memory>

#include "core_mem.h"
#include "core_msg.h"

namespace {

template <typename M>
std::unique_ptr<MSG_BASE> make(const char* literal, ...) {
  std::unique_ptr<MSG_BASE> m(new ("MSGT", __FILE__) M());
  va_list values;
  va_start(values, literal);
  m->vfill_args(literal, values);
  va_end(values);
  return m;
}

TEST(CoreMsgFill, PlaceholdersFillInAnyOrderAndRepeat) {
  struct Case {
    std::unique_ptr<MSG_BASE> msg;
    const char* text;
    const char* help;
  };
  Case cases[] = {
      {make<MSG_E>("Expected %2!s! for device %1!d!, found %3!s!./EPGME_X", 4, "020B10DD", "0"),
       "Expected 020B10DD for device 4, found 0.", "EPGME_X"},
      {make<MSG_W>("%1!d!Mb larger than %2!d!Mb at %3!d! -- first %2!d!Mb/WPGME_Y", 64, 32, 2),
       "64Mb larger than 32Mb at 2 -- first 32Mb", "WPGME_Y"},
      {make<MSG_O>("'%1!c!' is not a valid %2!s! character. Enter a %2!s! one./OX", 'q', "hex"),
       "'q' is not a valid hex character. Enter a hex one.", "OX"},
      {make<MSG_O>("%1!s! address %2!X! is bad/OZ", "Start", 0xABCDu), "Start address ABCD is bad", "OZ"},
      {make<MSG_O>("reserve at least 2% of it/O2"), "reserve at least 2% of it", "O2"},
      {make<MSG_I>("Status: %1!s!/IPGME_S", "a/b"), "Status: a/b", "IPGME_S"},
      {make<MSG_I>("code %1!d!/I1", -7), "code -7", "I1"},
      {make<MSG_E>("no help id"), "no help id", ""},
      {make<MSG_E>("File %1!s! has no key %2!s!. /EK", nullptr, "k"), "File  has no key k. ", "EK"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.msg->get_text(), c.text);
    EXPECT_EQ(c.msg->get_help_id(), c.help);
  }
}

TEST(CoreMsgPost, CaptureRecordsPostsPromptsAndSkipsNullMessages) {
  MSG_CAPTURE capture;
  auto e = make<MSG_E>("Device chain in use/EPGME_CHAIN_IN_USE");
  e->set_id(209035);
  MSG_POST::post(e.get());
  MSG_I_NULL null_info;
  MSG_POST::post(&null_info);
  MSG_POST::post(nullptr);
  ASSERT_EQ(capture.posted().size(), 1u);
  EXPECT_EQ(capture.posted()[0].kind, MSG_KIND_ERROR);
  EXPECT_EQ(capture.posted()[0].id, 209035u);
  EXPECT_EQ(capture.posted_texts()[0], "Device chain in use");

  capture.script_answers({MSG_ANSWER_NO});
  MSG_YN question;
  question.fill_args("Overwrite %1!s!?/YNX", "a.pof");
  EXPECT_EQ(question.prompt(), MSG_ANSWER_NO);
  EXPECT_EQ(question.prompt(), MSG_ANSWER_YES);
  MSG_O ok;
  EXPECT_EQ(ok.prompt(), MSG_ANSWER_OK);
  EXPECT_EQ(capture.prompted().size(), 3u);
  EXPECT_EQ(capture.posted().size(), 1u);
}

TEST(CoreMsgPost, NestedCapturesReceiveInTurn) {
  MSG_CAPTURE outer;
  MSG_E m;
  m.fill_args("one/E1");
  {
    MSG_CAPTURE inner;
    MSG_POST::post(&m);
    EXPECT_EQ(inner.posted().size(), 1u);
  }
  MSG_POST::post(&m);
  EXPECT_EQ(outer.posted().size(), 1u);
}

TEST(CoreMsgIndex, SuppressionAndRegistration) {
  MSG_INDEX* index = MSG_INDEX::get_default_index();
  index->suppress(209028);
  EXPECT_TRUE(index->is_suppressed(209028));
  EXPECT_FALSE(index->is_suppressed(209029));
  index->unsuppress(209028);
  EXPECT_FALSE(index->is_suppressed(209028));

  static const MSG_ID_TYPE table[] = {{990001, 0}, {990002, 1}, {990003, 2}};
  {
    MSG_ID_REGISTRAR registrar(table, 3);
    EXPECT_EQ(msg_get_registered_type(990001), 0);
    EXPECT_EQ(msg_get_registered_type(990003), 2);
  }
  EXPECT_EQ(msg_get_registered_type(990002), -1);
}

TEST(CoreMsgInternalError, CaptureTurnsTheReportIntoAnException) {
  MSG_CAPTURE capture;
  try {
    MSG_INTERNAL_ERROR::report("element != NULL", "PGME", "pgm/pgme/pgme_engine", 12);
    FAIL() << "report returned";
  } catch (const MSG_INTERNAL_ERROR_EXCEPTION& e) {
    EXPECT_EQ(e.condition, "element != NULL");
    EXPECT_EQ(e.module, "PGME");
    EXPECT_EQ(e.source, "pgm/pgme/pgme_engine");
  }
}

TEST(CoreMsgInternalErrorDeathTest, WithoutCaptureTheProcessStops) {
  EXPECT_DEATH(MSG_INTERNAL_ERROR::report("broken", "PGME", "src", 1), "broken");
}

TEST(CoreMsgDebug, LinesFollowTheModuleLevelAndReachTheCapture) {
  MSG_CAPTURE capture;
  msg_local_debug("PGME", 2, "Detected hardware: %s node count->%d", "USB", 3);
  ASSERT_EQ(capture.debug_lines().size(), 1u);
  EXPECT_EQ(capture.debug_lines()[0].module, "PGME");
  EXPECT_EQ(capture.debug_lines()[0].level, 2);
  EXPECT_EQ(capture.debug_lines()[0].text, "Detected hardware: USB node count->3");
  EXPECT_EQ(msg_get_debug_level("PGME"), 0);
  msg_set_debug_level("PGME", 2);
  EXPECT_EQ(msg_get_debug_level("PGME"), 2);
  msg_set_debug_level("PGME", 0);
}

TEST(CoreMsgMemory, MessagesAreChargedToTheCallersModule) {
  std::size_t before = mem_live_blocks("MSGT2");
  MSG_BASE* m = new ("MSGT2", __FILE__) MSG_W();
  EXPECT_EQ(mem_live_blocks("MSGT2"), before + 1);
  delete m;
  EXPECT_EQ(mem_live_blocks("MSGT2"), before);
}

}  // namespace

namespace {

TEST(CoreMsgPost, YesNoCancelPromptAnswersAsScripted) {
  MSG_CAPTURE capture;
  capture.script_answers({MSG_ANSWER_YES, MSG_ANSWER_NO, MSG_ANSWER_CANCEL});
  MSG_YNC question;
  question.fill_args("Remove all location assignments?/YNCDSET_X");
  question.set_id(253001);
  EXPECT_EQ(question.prompt(), 6);
  EXPECT_EQ(question.prompt(), 7);
  EXPECT_EQ(question.prompt(), 2);
  EXPECT_EQ(question.prompt(), MSG_ANSWER_YES);  // nothing scripted: the default answer
  ASSERT_EQ(capture.prompted().size(), 4u);
  EXPECT_EQ(capture.prompted()[0].kind, MSG_KIND_YES_NO_CANCEL);
  EXPECT_EQ(capture.prompted()[0].id, 253001u);
  EXPECT_EQ(capture.prompted()[0].help_id, "YNCDSET_X");
}

}  // namespace
