// Applying the Device page, checked against the store's write log.
#include <QComboBox>
#include <QRadioButton>

#include <sstream>

#include "dset_page_harness.h"

namespace dset_apply_test {

using namespace dset_page_harness;

// "<how> <variable>" of every write line, in order.
std::vector<std::string> write_keys(const std::vector<std::string>& lines) {
  std::vector<std::string> keys;
  for (const std::string& line : lines) {
    std::istringstream in(line);
    std::string how, variable;
    in >> how >> variable;
    keys.push_back(how + " " + variable);
  }
  return keys;
}

// Keys of `how` for each variable, in the given order.
void add(std::vector<std::string>* keys, const char* how, std::initializer_list<int> variables) {
  for (int v : variables) keys->push_back(std::string(how) + " " + std::to_string(v));
}

void define(int variable, std::set<DEV_FAMILY_ENUM> families = {}) {
  ACF_VARIABLE_INFO info;
  if (const ACF_VARIABLE_INFO* known = acf_find_variable(variable)) info = *known;
  info.variable = variable;
  info.families = std::move(families);
  acf_define_variable(info);
}

class DsetApplyTest : public DSET_PAGE_TEST {
 protected:
  // Picks a value of a filter combo as a user does.
  void choose(const char* combo_name, const char* text) {
    QComboBox* combo = child<QComboBox>(m_page.get(), combo_name);
    const int index = combo->findText(text);
    QStringList offered;
    for (int i = 0; i < combo->count(); ++i) offered << combo->itemText(i);
    ASSERT_GE(index, 0) << text << " not among " << offered.join(",").toStdString() << " of "
                        << m_page->get_family_combo()->currentText().toStdString() << " rows " << rows_text(table());
    combo->setCurrentIndex(index);
    emit combo->activated(index);
    QApplication::processEvents();
  }
  bool registry_has_advanced() {
    QVariant v;
    return CFGQ_REGISTRY_KEY(57).get_value(CFGQ_SHOW_ADVANCED_DEVICES, &v);
  }
};

// A device change with the option block: every write in its place.
TEST_F(DsetApplyTest, WriteOrderOfAReferenceRecord) {
  define(232);
  define(233);
  define(576);
  assign({{305, "Korvel V", nullptr}, {553, "K5C20F484C6", nullptr}, {627, "7", nullptr}});
  DSET_DEVICE* page = open();
  click_row(table(), "K5C50F672C6");
  page->pin_options().options_changed = true;
  m_store.clear_log();
  ASSERT_TRUE(page->apply());

  std::vector<std::string> expected;
  add(&expected, "global", {232, 233, 553, 305});
  add(&expected, "remove_all", {230});
  add(&expected, "global", {277, 278, 279});
  // The option block.
  add(&expected, "global", {1071, 1070, 594, 600, 601, 603, 1077, 514, 570, 571, 1038, 1039, 1040, 1041, 1036,
                            572, 926, 927, 942, 1080, 618, 619, 620, 621, 1037});
  add(&expected, "global", {587, 590, 591, 592, 593, 588, 585, 586, 582, 584, 589, 581, 1045, 1048, 1050, 1051,
                            1052, 1054, 1047});
  add(&expected, "remove_all", {1046});
  add(&expected, "global", {1053, 576, 1055, 1057, 1058, 1056});
  add(&expected, "global", {1060, 1061, 1029, 1033, 1034, 1035, 1225, 1059, 1043, 1042, 1062, 1063, 1064, 1044,
                            596, 597});
  add(&expected, "global", {626});
  add(&expected, "remove_all", {925, 899, 628, 930});
  add(&expected, "global", {1227, 1228, 1229, 1230, 1231, 1232, 1233, 1234, 1235, 1236, 1237, 1028, 893, 892, 1065,
                            1066});
  add(&expected, "global", {602, 1069, 866});
  add(&expected, "global", {558, 559, 560, 561, 562, 563, 569, 564, 567, 568, 1030, 1031, 1032});
  add(&expected, "global", {1239, 1072, 580, 631, 632, 779, 780});
  add(&expected, "remove", {1500, 1501, 1501, 1502, 1502});
  add(&expected, "remove_all", {909});
  add(&expected, "remove", {595, 781, 782, 783, 784});
  // After the block: the temperature-range value, the Twinmatch flag and
  // the migration devices.
  add(&expected, "global", {627, 554});
  add(&expected, "remove_all", {556, 555});
  add(&expected, "global", {556});
  EXPECT_EQ(write_keys(writes()), expected);
  EXPECT_EQ(value(553), "K5C50F672C6");
  EXPECT_EQ(value(627), "7");
  EXPECT_FALSE(page->pin_options().options_changed);
  EXPECT_FALSE(page->is_changed());
  EXPECT_FALSE(m_store.is_write_locked());
  EXPECT_TRUE(registry_has_advanced());
  EXPECT_FALSE(page->apply()) << "a second apply has nothing to write";
}

// Filters at "Any" are written empty; without any change nothing is
// written, not even the registry value.
TEST_F(DsetApplyTest, FiltersAndNoChange) {
  assign({{305, "Korvel V", nullptr}, {553, "K5C20F484C6", nullptr}, {277, "", nullptr}});
  DSET_DEVICE* page = open();
  EXPECT_FALSE(page->is_changed());
  EXPECT_FALSE(page->apply());
  EXPECT_TRUE(writes().empty());
  EXPECT_FALSE(registry_has_advanced());

  choose("m_pin_filter_cbox", "484");
  ASSERT_TRUE(page->apply());
  EXPECT_EQ(value(277) + "|" + value(278) + "|" + value(279), "|484|");
}

// The clamp of 627 uses only the bounds that the part gives.
TEST_F(DsetApplyTest, TemperatureRangeValueClampedToTheGivenBounds) {
  const struct {
    std::map<int, int> part_data;
    const char* assigned;
    const char* written;
  } cases[] = {
      {{{43, 10}, {44, 100}, {45, 20}}, "5", "10"},
      {{{43, 10}, {44, 100}, {45, 20}}, "500", "100"},
      {{{43, 10}}, "500", "500"},
      {{{44, 100}}, "0", "0"},
      {{}, "77", "77"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.assigned);
    DEV_DEVICE_ROW device = *DEV_DATABASE::device(3502);
    device.int_data = c.part_data;
    DEV_DATABASE::add_device(device);
    assign({{305, "Korvel V", nullptr}, {553, "K5C50F672C6", nullptr}, {627, c.assigned, nullptr}});
    DSET_DEVICE* page = open();
    click_row(table(), "K5C50F672C7");
    click_row(table(), "K5C50F672C6");
    ASSERT_TRUE(page->apply());
    EXPECT_EQ(value(627), c.written);
    m_page.reset();
  }
}

// The automatic device writes no migration devices, capacitive loading or
// temperature range, but still removes them.
TEST_F(DsetApplyTest, AutoRemovesWithoutWriting) {
  define(232);
  define(233);
  ACF_VARIABLE_INFO load;
  load.variable = 688;
  load.category = 13;
  acf_define_variable(load);
  assign({{305, "Korvel V", nullptr},
          {553, "K5C20F484C6", nullptr},
          {556, "K5C20F484C6,K5C50F672C6", nullptr},
          {555, "x", nullptr},
          {232, "0", nullptr}});
  m_store.write_lock();
  setdq_set_acf_value(688, 10, &m_store, "", "LVTTL");
  m_store.write_unlock(true);
  m_store.clear_log();
  DSET_DEVICE* page = open();
  ASSERT_EQ(page->pin_options().cap_loading.size(), 1u);
  click(child<QRadioButton>(page, "m_auto_radio"));
  ASSERT_TRUE(page->apply());
  EXPECT_EQ(value(553), "AUTO");
  for (int variable : {556, 555, 232}) EXPECT_EQ(value(variable), "") << variable;
  ACF_MGR_INPUT_PARAMETERS q;
  q.set_variable_type(688);
  q.set_section_identifier("LVTTL");
  m_store.read_lock();
  EXPECT_EQ(m_store.get_global_assignment(q), "");
  m_store.read_unlock();
  for (const std::string& line : writes()) {
    EXPECT_NE(line.rfind("global 556 = K", 0), 0u) << line;
    EXPECT_NE(line.rfind("global 688", 0), 0u) << line;
  }
}

// Removals by family: a base family 14 with 584 at 140 drops 1046; family
// 51 at a 0.9 V core drops 627 and, with the option block, 925, 626 and
// 899, leaving 628 alone.
TEST_F(DsetApplyTest, FamilyRemovals) {
  DEV_FAMILY_ROW dovra = *DEV_DATABASE::family(DSET_FX_DOVRA_II);
  dovra.traits = {5, 9};
  DEV_DATABASE::add_family(dovra);
  DEV_FAMILY_ROW korvel = *DEV_DATABASE::family(DSET_FX_KORVEL_V);
  korvel.base_family = 14;
  DEV_DATABASE::add_family(korvel);
  define(628);
  const struct {
    const char* family;
    const char* part;
    ACF_ENUM_VALUE_ENUM acf_584;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  } cases[] = {
      {"Korvel V", "K5C20F484C6", 140, {"remove_all 1046", "global 627"}, {"global 1046"}},
      {"Korvel V", "K5C20F484C6", 133, {"global 1046", "global 627"}, {"remove_all 1046"}},
      {"Dovra II", "D2X80F256C5", 140,
       {"remove_all 627", "remove_all 925", "remove_all 626", "remove_all 899"},
       {"global 627", "global 628", "remove_all 628", "global 626"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.family) + " " + std::to_string(c.acf_584));
    assign({{305, c.family, nullptr},
            {553, c.part, nullptr},
            {230, "0.9V", nullptr},
            {627, "3", nullptr},
            {278, "", nullptr}});
    DSET_DEVICE* page = open();
    choose("m_pin_filter_cbox", c.part[1] == '5' ? "484" : "256");
    page->pin_options().options_changed = true;
    page->pin_options().acf_584 = c.acf_584;
    m_store.clear_log();
    ASSERT_TRUE(page->apply());
    const std::vector<std::string> keys = write_keys(writes());
    for (const std::string& k : c.present) EXPECT_NE(std::find(keys.begin(), keys.end(), k), keys.end()) << k;
    for (const std::string& k : c.absent) EXPECT_EQ(std::find(keys.begin(), keys.end(), k), keys.end()) << k;
    m_page.reset();
  }
}

// The list of changed variables: each variable whose value text the apply
// changed, once, in write order; a refused lock writes nothing, says so
// and keeps the page changed.
TEST_F(DsetApplyTest, ChangedVariablesAndRefusedLock) {
  assign({{305, "Korvel V", nullptr},
          {553, "K5C20F484C6", nullptr},
          {554, "Off", nullptr},
          {556, "K5C20F484C6,K5C50F672C6", nullptr}});
  DSET_DEVICE* page = open();
  std::vector<ACF_VARIABLE_TYPE_ENUM> changed;
  page->set_changed_variables(&changed);
  click_row(table(), "K5C50F672C6");

  m_store.refuse_locks(false, true);
  MSG_CAPTURE msgs;
  EXPECT_FALSE(page->apply());
  ASSERT_EQ(msgs.posted().size(), 1u);
  EXPECT_EQ(msgs.posted()[0].text,
            "Can't save device settings -- the project's assignments are locked");
  EXPECT_EQ(msgs.posted()[0].help_id, "WDSET_SETTINGS_NOT_SAVED");
  EXPECT_TRUE(page->is_changed());
  EXPECT_TRUE(changed.empty());
  EXPECT_EQ(value(553), "K5C20F484C6");
  EXPECT_TRUE(registry_has_advanced()) << "stored even without the lock";

  m_store.refuse_locks(false, false);
  ASSERT_TRUE(page->apply());
  // 556 is removed and written again (empty: the row change dropped the
  // migration devices); it counts once.
  EXPECT_EQ(changed, (std::vector<ACF_VARIABLE_TYPE_ENUM>{553, 556}));
}

}  // namespace dset_apply_test

namespace dset_apply_test_replaced {

using namespace dset_page_harness;

class DsetReplacedSelectionTest : public DSET_PAGE_TEST {};

// A stored device or family the page cannot show is replaced with a word to
// the user, and an untouched OK stores what the page shows: a part of
// another family or an unknown part gives way to the family's first row
// (253010), an empty or unknown family to the default family (253011).
TEST_F(DsetReplacedSelectionTest, ReplacedDeviceOrFamilyIsToldAndStored) {
  const struct {
    const char* family;
    const char* part;
    std::uint32_t message;
    const char* stored_family;
    const char* stored_part;
  } cases[] = {
      {"Korvel III", "P2S60F1020C5", 253010, "Korvel III", "K3C16F484C6"},
      {"Korvel III", "K9X99F999C9", 253010, "Korvel III", "K3C16F484C6"},
      {"", "AUTO", 253011, "Korvel III", nullptr},
      {"Nonesuch", "AUTO", 253011, "Korvel III", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.family) + " " + c.part);
    assign({{305, c.family, nullptr}, {553, c.part, nullptr}});
    MSG_CAPTURE msgs;
    DSET_DEVICE* page = open();
    bool told = false;
    for (const auto& p : msgs.prompted()) told = told || p.id == c.message;
    EXPECT_TRUE(told);
    EXPECT_TRUE(page->apply()) << "OK stores the replacement";
    EXPECT_EQ(value(305), c.stored_family);
    if (c.stored_part != nullptr) {
      EXPECT_EQ(value(553), c.stored_part);
    }
    m_page.reset();
  }
  // A device of its own family opens without a word, and an untouched OK
  // writes nothing.
  assign({{305, "Korvel III", nullptr}, {553, "K3C40F780C6", nullptr}});
  MSG_CAPTURE msgs;
  DSET_DEVICE* page = open();
  EXPECT_TRUE(msgs.prompted().empty());
  EXPECT_FALSE(page->apply());
}

}  // namespace dset_apply_test_replaced
