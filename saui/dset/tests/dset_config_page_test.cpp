// The Configuration page of the options sheet, driven as a user does:
// schemes chosen with keys, boxes clicked, OK pressed.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTextEdit>

#include "afcq_layout_check.h"
#include "cut_devdb.h"
#include "devdb_str.h"
#include "dset_config_page.h"
#include "dset_page_harness.h"
#include "dset_programming_files_page.h"
#include "dset_sheet.h"

namespace dset_config_page_test {

using dset_page_harness::child;

// Families of the configuration rules: their base family decides the
// scheme variable and the configuration-device field.
constexpr DEV_FAMILY_ENUM kOther = 60;   // base family of its own ("other")
constexpr DEV_FAMILY_ENUM kBase8 = 8;    // 581, plain "Passive Serial"
constexpr DEV_FAMILY_ENUM kBase14 = 14;  // 584, part-trait filter
constexpr DEV_FAMILY_ENUM kFam49 = 49;   // base 14
constexpr DEV_FAMILY_ENUM kNa = 61;      // base 37: not applicable

// Configuration devices: trait 5 (active serial), trait 16 (x4), neither.
constexpr DEV_DEVICE_ENUM kAsDevice = 700, kX4Device = 701, kPsDevice = 702;

void add_family(DEV_FAMILY_ENUM f, const char* name, DEV_FAMILY_ENUM base, DEV_PART_ENUM part) {
  DEV_FAMILY_ROW row;
  row.family = f;
  row.name = name;
  row.base_family = base;
  row.auto_default_part = part;
  row.configuration_devices = {kAsDevice, kX4Device, kPsDevice};
  DEV_DATABASE::add_family(row);
  DEV_DEVICE_ROW device;
  device.device = 800 + f;
  device.name = std::string(name) + "D";
  device.family = f;
  // Programming modes of the device (basic data 22): active serial (6).
  device.int_2d_data[22] = {{6, 99}};
  DEV_DATABASE::add_device(device);
  DEV_PART_ROW p;
  p.part = part;
  p.name = std::string(name) + "P";
  p.family = f;
  p.device = device.device;
  DEV_DATABASE::add_part(p);
}

void add_config_device(DEV_DEVICE_ENUM d, const char* name, std::vector<DEV_DEVICE_TRAIT_ENUM> traits) {
  DEV_DEVICE_ROW row;
  row.device = d;
  row.name = name;
  row.family = 10;
  row.traits = std::move(traits);
  DEV_DATABASE::add_device(row);
}

void add_variable(int v, const char* ui_name, const char* default_value, std::vector<ACF_ENUM_VALUE_ENUM> values = {},
                  std::set<DEV_FAMILY_ENUM> families = {}) {
  ACF_VARIABLE_INFO info;
  info.variable = v;
  info.name = std::string("CFG_") + std::to_string(v);
  info.ui_name = ui_name;
  info.description = std::string("About ") + ui_name;
  info.has_default = default_value != nullptr;
  info.default_value = default_value != nullptr ? default_value : "";
  info.enum_values = std::move(values);
  info.families = std::move(families);
  acf_define_variable(info);
}

void add_value(ACF_ENUM_VALUE_ENUM value, const char* text) {
  ACF_ENUM_INFO info;
  info.value = value;
  info.name = text;
  info.user_string = text;
  info.ui_string = text;
  acf_define_enum_value(info);
}

void load_config_fixture() {
  add_family(kOther, "Orvane", 0, 2601);
  add_family(kBase8, "Brisk", 0, 2602);
  add_family(kBase14, "Quell", 0, 2603);
  add_family(kFam49, "Quell LP", kBase14, 2604);
  add_family(kNa, "Korvel X", 37, 2605);
  add_config_device(kAsDevice, "KFDA4", {5});
  add_config_device(kX4Device, "KFDX16", {5, 16});
  add_config_device(kPsDevice, "KFDP2", {});
  for (auto v : std::vector<std::pair<int, const char*>>{
           {131, "AS x4"}, {132, "PS"}, {135, "AS x1"}, {137, "FPP"}, {138, "AS"}, {140, "PPA"}, {141, "JTAG"}})
    add_value(v.first, v.second);
  add_value(229, "INT_OSC");
  add_value(230, "EXT_CLK");
  add_variable(909, "Active serial clock source", "INT_OSC", {229, 230}, {kBase8});
  add_value(345, "Up");
  add_value(346, "Down");
  add_variable(1227, "Serial Vector Format File", "Off", {}, {kOther, kNa});
  add_variable(1062, "Tabular Text File", "On");
  add_variable(1064, "Hexadecimal Output File", "Off");
  add_value(120, "Remote");
  add_value(121, "Local");
  add_variable(588, "Configuration scheme", "PS", {132, 138, 131, 135, 141});
  add_variable(581, "Configuration scheme", "PS", {132, 138});
  add_variable(584, "Configuration scheme", "PS", {132, 137, 138, 140});
  add_variable(576, "Configuration mode", "Remote", {120, 121}, {kOther, DSET_FX_SELLAN_II});
  add_variable(585, "Configuration scheme", "PS", {132, 138});
  add_variable(1045, "Use configuration device", "On");
  add_variable(1048, "Configuration device", "Auto");
  add_variable(1054, "Configuration device", "Auto");
  add_variable(1047, "Configuration device", "Auto");
  add_variable(1046, "Configuration device", "Auto");
  add_variable(1028, "Generate compressed bitstreams", "On");
  add_variable(893, "Force VCCIO", "On");
  add_variable(892, "Configuration voltage", "3.3V");
  add_variable(930, "Enable input tri-state on active configuration pins", "Off");
  DEV_DATABASE::set_name(DSTR_VOLTAGE, 3, "1.8V");
  DEV_DATABASE::set_name(DSTR_VOLTAGE, 5, "2.5V");
  DEV_DATABASE::set_name(DSTR_PROGRAMMING_MODE, 0, "Passive serial");
  DEV_DATABASE::set_name(DSTR_PROGRAMMING_MODE, 6, "Active serial");
  CUT_DEV_RESOURCE_UTIL::define_mode(0, (1u << 3) | (1u << 5), "PS");
  CUT_DEV_RESOURCE_UTIL::define_mode(6, 1u << 3, "AS");
}

QStringList items(QComboBox* box) {
  QStringList out;
  for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
  return out;
}

// Chooses the item reading `text` with the keyboard, as a user does.
void choose(QComboBox* box, const QString& text) {
  const int target = box->findText(text);
  ASSERT_GE(target, 0) << text.toStdString();
  box->setFocus();
  while (box->currentIndex() != target)
    QTest::keyClick(box, box->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
  QApplication::processEvents();
}

class DSET_CONFIG_PAGE_TEST : public dset_page_harness::DSET_PAGE_TEST {
 protected:
  void SetUp() override {
    DSET_PAGE_TEST::SetUp();
    load_config_fixture();
  }
  void TearDown() override {
    m_sheet.reset();
    CUT_DEV_RESOURCE_UTIL::clear();
    DSET_PAGE_TEST::TearDown();
  }

  DSET_CONFIG_PAGE* open_page(DEV_FAMILY_ENUM family, DEV_FAMILY_ENUM base, const char* part = "AUTO") {
    m_options.family_enum = family;
    m_options.base_family_enum = base;
    m_options.part_name = part;
    m_options.options_changed = false;
    m_sheet.reset(new DSET_SHEET("Device and Pin Options - chip", nullptr, Qt::WindowFlags(), 1, &m_options));
    m_sheet->show();
    QApplication::processEvents();
    return qobject_cast<DSET_CONFIG_PAGE*>(m_sheet->get_page(1));
  }
  QComboBox* combo(const char* name) { return child<QComboBox>(m_sheet.get(), name); }
  QCheckBox* check(const char* name) { return child<QCheckBox>(m_sheet.get(), name); }
  // Whether page `id`, storing as OK has every page store, changes the
  // record: the I/O Timing page marks every OK as a change, so the record's
  // flag after OK cannot tell.
  bool store_changes(int id) {
    m_options.options_changed = false;
    EXPECT_TRUE(m_sheet->get_page(id)->store_settings());
    return m_options.options_changed;
  }

  DSET_DEVICE_PIN_OPTIONS m_options;
  std::unique_ptr<DSET_SHEET> m_sheet;
};

TEST_F(DSET_CONFIG_PAGE_TEST, SchemeListsPerBaseFamilyAndPart) {
  const struct {
    DEV_FAMILY_ENUM family, base;
    const char* part;
    QStringList schemes;
  } cases[] = {
      {kOther, kOther, "AUTO",
       {"Passive Serial (can use Configuration Device)", "Active Serial (can use Configuration Device)",
        "Active Serial x4 (can use Configuration Device)", "Active Serial x1 (can use Configuration Device)", "JTAG"}},
      {kBase8, kBase8, "AUTO", {"Passive Serial", "Active Serial (can use Configuration Device)"}},
      {kBase14, kBase14, "AUTO", {"Passive Serial", "Active Serial (can use Configuration Device)", "PPA"}},
      {kFam49, kBase14, "AUTO", {"Passive Serial", "Fast Passive Parallel", "Active Serial (can use Configuration Device)"}},
      {kFam49, kBase14, "QuellP", {"Passive Serial", "Active Serial (can use Configuration Device)"}},
      {kNa, 37, "AUTO", {"n/a in Korvel X"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.family);
    ASSERT_NE(open_page(c.family, c.base, c.part), nullptr);
    EXPECT_EQ(items(combo("m_scheme_cbox")), c.schemes);
  }
  // Part traits 23 and 24 keep fast passive parallel and 140.
  DEV_PART_ROW traits_part;
  traits_part.part = 2699;
  traits_part.name = "QuellPT";
  traits_part.family = kFam49;
  traits_part.device = 800 + kFam49;
  traits_part.part_traits = {23, 24};
  DEV_DATABASE::add_part(traits_part);
  open_page(kFam49, kBase14, "QuellPT");
  EXPECT_EQ(items(combo("m_scheme_cbox")),
            QStringList({"Passive Serial", "Fast Passive Parallel", "Active Serial (can use Configuration Device)", "PPA"}));
}

TEST_F(DSET_CONFIG_PAGE_TEST, NotApplicableFamilyShowsTheTextEverywhere) {
  DSET_CONFIG_PAGE* page = open_page(kNa, 37);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(items(combo("m_use_device_cbox")).last(), "n/a in Korvel X");
  EXPECT_FALSE(child<QPushButton>(page, "m_reset")->isEnabled());
  EXPECT_FALSE(check("m_use_device_check")->isChecked());
  EXPECT_EQ(child<QTextEdit>(page, "m_desc_edit")->toPlainText(), "n/a in Korvel X");
  EXPECT_TRUE(afcq_write_screenshot(m_sheet.get(), "dset_config_page_not_applicable"));
  const QStringList problems = afcq_layout_problems(m_sheet.get());
  EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
  EXPECT_FALSE(store_changes(1)) << "a page that does not apply stores nothing";
  child<QPushButton>(m_sheet.get(), "m_ok_button")->click();
}

// A not-applicable page stores nothing, so it lets nothing be edited: the
// voltage, the checks and every combo are disabled, and what a user tries
// on them leaves the record as it was.
TEST_F(DSET_CONFIG_PAGE_TEST, NotApplicablePageLetsNothingBeEdited) {
  m_options.acf_892 = "3.3V";
  m_options.acf_893 = true;
  m_options.acf_1028 = true;
  DSET_CONFIG_PAGE* page = open_page(kNa, 37);
  ASSERT_NE(page, nullptr);
  for (const char* name : {"m_scheme_cbox", "m_mode_cbox", "m_use_device_check", "m_use_device_cbox",
                           "m_options_button", "m_voltage_cbox", "m_vccio_check", "m_bitstream_check",
                           "m_active_serial_clock_cbox", "m_input_tristate_check", "m_reset"}) {
    QWidget* w = child<QWidget>(page, name);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->isEnabled()) << name;
  }
  dset_page_harness::click(check("m_vccio_check"));
  dset_page_harness::click(check("m_bitstream_check"));
  QComboBox* voltage = combo("m_voltage_cbox");
  voltage->setFocus();
  QTest::keyClick(voltage, Qt::Key_Down);
  child<QPushButton>(m_sheet.get(), "m_ok_button")->click();
  EXPECT_EQ(m_options.acf_892, "3.3V");
  EXPECT_TRUE(m_options.acf_893);
  EXPECT_TRUE(m_options.acf_1028);
}

// A stored scheme that the family's list lacks (fast passive parallel after
// a part without trait 23 was chosen, 140 on a family that does not offer
// it, a value of another scheme variable) shows the first scheme; OK
// stores that scheme, and the lists that follow it are those of the
// scheme shown.
TEST_F(DSET_CONFIG_PAGE_TEST, StoredSchemeTheListLacksShowsAndStoresTheFirst) {
  const struct {
    DEV_FAMILY_ENUM family, base;
    const char* part;
    ACF_ENUM_VALUE_ENUM DSET_DEVICE_PIN_OPTIONS::*field;
    ACF_ENUM_VALUE_ENUM stored;
    const char* shown;
  } cases[] = {
      {kFam49, kBase14, "QuellP", &DSET_DEVICE_PIN_OPTIONS::acf_584, 137, "Passive Serial"},
      {kFam49, kBase14, "AUTO", &DSET_DEVICE_PIN_OPTIONS::acf_584, 140, "Passive Serial"},
      {kOther, kOther, "AUTO", &DSET_DEVICE_PIN_OPTIONS::acf_588, 137, "Passive Serial (can use Configuration Device)"},
      {kOther, kOther, "AUTO", &DSET_DEVICE_PIN_OPTIONS::acf_588, 140, "Passive Serial (can use Configuration Device)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.family) + " " + c.part + " " + std::to_string(c.stored));
    m_options.*c.field = c.stored;
    DSET_CONFIG_PAGE* page = open_page(c.family, c.base, c.part);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(combo("m_scheme_cbox")->currentText(), c.shown);
    EXPECT_EQ(page->get_scheme(), 132);
    child<QPushButton>(m_sheet.get(), "m_ok_button")->click();
    EXPECT_EQ(m_options.*c.field, 132);
    EXPECT_TRUE(m_options.options_changed);
  }
}

// The device list follows the scheme: trait 16 for x4, trait 5 for the
// active serial schemes, the others without trait 5.
TEST_F(DSET_CONFIG_PAGE_TEST, DeviceListAndEnablingFollowTheScheme) {
  m_options.acf_588 = 132;
  DSET_CONFIG_PAGE* page = open_page(kOther, kOther);
  ASSERT_NE(page, nullptr);
  QSignalSpy schemes(page, SIGNAL(scheme_changed(ACF_ENUM_VALUE_ENUM)));
  QSignalSpy ttf(page, SIGNAL(ttf_changed(bool)));
  const QStringList fixed = {"KFDQ16A", "KFDQ32A", "KFDQ64A", "KFDQ128A"};
  // The first item's text is kept from the page's first use on the family,
  // by whichever test of the process came first.
  const QString first = combo("m_use_device_cbox")->itemText(0);
  const struct {
    const char* scheme;
    ACF_ENUM_VALUE_ENUM value;
    QStringList devices;
    bool check_enabled;
  } cases[] = {
      {"Active Serial (can use Configuration Device)", 138, QStringList({first, "KFDA4", "KFDX16", "KFDQ4A"}) + fixed, true},
      {"Active Serial x4 (can use Configuration Device)", 131, QStringList({first, "KFDX16"}) + fixed, true},
      {"Passive Serial (can use Configuration Device)", 132, QStringList({first, "KFDP2", "KFDQ4A"}) + fixed, true},
      {"JTAG", 141, QStringList({first, "KFDP2", "KFDQ4A"}) + fixed, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scheme);
    choose(combo("m_scheme_cbox"), c.scheme);
    EXPECT_EQ(page->get_scheme(), c.value);
    EXPECT_EQ(items(combo("m_use_device_cbox")), c.devices);
    EXPECT_EQ(check("m_use_device_check")->isEnabled(), c.check_enabled);
    ASSERT_FALSE(schemes.isEmpty());
    EXPECT_EQ(schemes.takeLast().at(0).toInt(), c.value);
    ASSERT_FALSE(ttf.isEmpty());
    EXPECT_EQ(ttf.takeLast().at(0).toBool(), c.value != 132);
  }

  // The Options button needs a named device and a passive scheme.
  choose(combo("m_scheme_cbox"), "Passive Serial (can use Configuration Device)");
  if (!check("m_use_device_check")->isChecked()) dset_page_harness::click(check("m_use_device_check"));
  QPushButton* options = child<QPushButton>(page, "m_options_button");
  EXPECT_FALSE(options->isEnabled()) << "the first (automatic) item";
  combo("m_use_device_cbox")->setFocus();
  QTest::keyClick(combo("m_use_device_cbox"), Qt::Key_Down);
  QApplication::processEvents();
  EXPECT_EQ(combo("m_use_device_cbox")->currentText(), "KFDP2");
  EXPECT_TRUE(options->isEnabled());
  choose(combo("m_scheme_cbox"), "Active Serial (can use Configuration Device)");
  EXPECT_FALSE(options->isEnabled()) << "active serial";
  EXPECT_FALSE(combo("m_mode_cbox")->isEnabled() && items(combo("m_mode_cbox")).isEmpty());
}

TEST_F(DSET_CONFIG_PAGE_TEST, PassiveSerialOnBase8LeavesNoConfigurationDevice) {
  m_options.acf_581 = 138;
  open_page(kBase8, kBase8);
  choose(combo("m_scheme_cbox"), "Passive Serial");
  ASSERT_EQ(combo("m_use_device_cbox")->count(), 1) << "the first item alone";
  EXPECT_EQ(combo("m_use_device_cbox")->itemData(0).toInt(), 0);
  EXPECT_FALSE(check("m_use_device_check")->isChecked());
  EXPECT_FALSE(check("m_use_device_check")->isEnabled());
}

TEST_F(DSET_CONFIG_PAGE_TEST, TheVoltageListOffersEveryVoltageOfTheModeUpToTheLast) {
  // The last voltages of the enumeration (31 to 33) are offered like the
  // first; a mode that supports none leaves the combo empty and disabled.
  DEV_DATABASE::set_name(DSTR_VOLTAGE, 31, "1.0V");
  DEV_DATABASE::set_name(DSTR_VOLTAGE, 32, "1.1V");
  DEV_DATABASE::set_name(DSTR_VOLTAGE, 33, "1.35V");
  const struct {
    std::uint64_t voltages;
    QStringList items;
  } cases[] = {
      {(1ull << 3) | (1ull << 31) | (1ull << 32) | (1ull << 33), {"3.3V", "1.8V", "1.0V", "1.1V", "1.35V"}},
      {1ull << 33, {"3.3V", "1.35V"}},
      {0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.items.join(",").toStdString());
    CUT_DEV_RESOURCE_UTIL::define_mode(0, c.voltages, "PS");  // Passive serial
    m_options.acf_585 = 132;
    open_page(DSET_FX_SELLAN_II, DSET_FX_SELLAN_II, "S2X10F256C5");
    EXPECT_EQ(items(combo("m_voltage_cbox")), c.items);
    EXPECT_EQ(combo("m_voltage_cbox")->isEnabled(), !c.items.isEmpty());
  }
}

TEST_F(DSET_CONFIG_PAGE_TEST, StoresOnlyDifferencesOfAShownPage) {
  // Sellan II (base family 30): scheme 585, device 1047, mode 576.
  const char* const part = "S2X10F256C5";
  m_options.acf_585 = 132;
  m_options.acf_576 = "Remote";
  m_options.acf_1047 = "Auto";
  m_options.acf_892 = "3.3v";
  m_options.acf_930 = false;
  m_options.acf_1045 = true;
  open_page(DSET_FX_SELLAN_II, DSET_FX_SELLAN_II, part);
  EXPECT_EQ(items(combo("m_voltage_cbox")), QStringList({"3.3V", "1.8V", "2.5V"}));
  EXPECT_EQ(items(combo("m_mode_cbox")), QStringList({"Remote", "Local"}));
  EXPECT_TRUE(afcq_write_screenshot(m_sheet.get(), "dset_config_page"));
  const QStringList problems = afcq_layout_problems(m_sheet.get());
  EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
  EXPECT_FALSE(store_changes(1)) << "the record's own values; the voltage differs only in case";
  child<QPushButton>(m_sheet.get(), "m_ok_button")->click();
  EXPECT_EQ(m_options.acf_892, "3.3v");

  open_page(DSET_FX_SELLAN_II, DSET_FX_SELLAN_II, part);
  choose(combo("m_mode_cbox"), "Local");
  child<QPushButton>(m_sheet.get(), "m_ok_button")->click();
  EXPECT_TRUE(m_options.options_changed);
  EXPECT_EQ(m_options.acf_576, "Local");

  // Active serial drops "Local"; the mode falls back to the first item.
  open_page(DSET_FX_SELLAN_II, DSET_FX_SELLAN_II, part);
  choose(combo("m_scheme_cbox"), "Active Serial (can use Configuration Device)");
  EXPECT_EQ(items(combo("m_mode_cbox")), QStringList({"Remote"}));
  EXPECT_EQ(items(combo("m_voltage_cbox")), QStringList({"3.3V", "1.8V"}));
  child<QPushButton>(m_sheet.get(), "m_ok_button")->click();
  EXPECT_TRUE(m_options.options_changed);
  EXPECT_EQ(m_options.acf_585, 138);
  EXPECT_EQ(m_options.acf_576, "Remote");

  // A page never shown stores nothing.
  m_options.acf_585 = 132;
  m_options.options_changed = false;
  m_sheet.reset(new DSET_SHEET("x", nullptr, Qt::WindowFlags(), 0, &m_options));
  m_sheet->show();
  QApplication::processEvents();
  combo("m_scheme_cbox")->setCurrentIndex(1);
  EXPECT_FALSE(store_changes(1));
  child<QPushButton>(m_sheet.get(), "m_ok_button")->click();
  EXPECT_EQ(m_options.acf_585, 132);
}

// Reset takes the store's defaults; the block's defaults follow the
// selected configuration device (automatic, or 208 with its own user code).
TEST_F(DSET_CONFIG_PAGE_TEST, ResetTakesTheDefaultsOfTheSelectedDevice) {
  const char* const part = "S2X10F256C5";
  m_options.acf_585 = 138;
  m_options.acf_1047 = "Auto";
  m_options.acf_1030 = m_options.acf_1031 = m_options.acf_1032 = "";
  m_options.acf_1060 = false;
  DSET_CONFIG_PAGE* page = open_page(DSET_FX_SELLAN_II, DSET_FX_SELLAN_II, part);
  QSignalSpy schemes(page, SIGNAL(scheme_changed(ACF_ENUM_VALUE_ENUM)));
  dset_page_harness::click(child<QPushButton>(page, "m_reset"));
  EXPECT_TRUE(page->is_changed());
  ASSERT_FALSE(schemes.isEmpty());
  EXPECT_EQ(schemes.takeLast().at(0).toInt(), 132);
  child<QPushButton>(m_sheet.get(), "m_ok_button")->click();
  EXPECT_TRUE(m_options.options_changed);
  EXPECT_EQ(m_options.acf_585, 132);
  EXPECT_EQ(m_options.acf_1030, "Internal");
  EXPECT_EQ(m_options.acf_1031, "10 MHz");
  EXPECT_EQ(m_options.acf_1032, "1.0");
  EXPECT_TRUE(m_options.acf_1060);

  // No default device in the list: Reset selects the first item, as a page
  // opened on the defaults shows it, with its block defaults.
  add_variable(1047, "Configuration device", "KFDZ");
  m_options.acf_585 = 132;
  m_options.acf_1047 = "KFD2";
  m_options.acf_1030 = "External";
  m_options.acf_1060 = false;
  page = open_page(DSET_FX_SELLAN_II, DSET_FX_SELLAN_II, part);
  EXPECT_EQ(combo("m_use_device_cbox")->currentText(), "KFD2");
  dset_page_harness::click(child<QPushButton>(page, "m_reset"));
  EXPECT_EQ(combo("m_use_device_cbox")->currentIndex(), 0);
  child<QPushButton>(m_sheet.get(), "m_ok_button")->click();
  EXPECT_TRUE(m_options.acf_1060) << "the automatic device takes the auto-increment default";
  EXPECT_EQ(m_options.acf_1030, "Internal");
  EXPECT_EQ(m_options.acf_1031, "10 MHz");
  EXPECT_EQ(m_options.acf_1032, "1.0");
}

// Reset on every base family's scheme list: the scheme item shown is the
// default scheme whatever it reads on the family, and the use-device box,
// the configuration device, the checks and the clock source all take their
// defaults, over the record's.
TEST_F(DSET_CONFIG_PAGE_TEST, ResetShowsTheDefaultsOfEveryBaseFamily) {
  using FIELDS = DSET_DEVICE_PIN_OPTIONS;
  for (const auto& f : std::vector<std::pair<DEV_FAMILY_ENUM, DEV_PART_ENUM>>{
           {15, 2615}, {17, 2617}, {31, 2631}, {44, 2644}, {48, 2648}, {50, 2650}, {51, 2651}, {56, 2656}})
    add_family(f.first, ("Reset " + std::to_string(f.first)).c_str(), 0, f.second);
  add_family(52, "Reset 52", 56, 2652);
  add_variable(1053, "Configuration device", "Auto");
  const QString ps = "Passive Serial (can use Configuration Device)";
  const QString as = "Active Serial (can use Configuration Device)";
  const struct {
    DEV_FAMILY_ENUM family, base;
    int scheme_variable;  // the variable whose default Reset takes
    int list_variable;    // the variable of the listed schemes
    std::vector<ACF_ENUM_VALUE_ENUM> schemes;
    const char* default_scheme;
    ACF_ENUM_VALUE_ENUM FIELDS::*scheme_field;
    ACF_ENUM_VALUE_ENUM reset_scheme;
    QString reset_item;
    int device_variable;  // the variable whose default Reset takes
    std::string FIELDS::*device_field;
    // The device shown after Reset; null: the first item, whose text the
    // process keeps from the page's first use on the family.
    const char *record_device, *default_device, *reset_device;
    bool device_possible;
  } cases[] = {
      {DSET_FX_SELLAN_II, DSET_FX_SELLAN_II, 585, 585, {138, 132}, "PS", &FIELDS::acf_585, 132, ps,
       1047, &FIELDS::acf_1047, "KFD2", "KFDE4", "KFDE4", true},
      {kBase8, kBase8, 581, 581, {132, 138}, "AS", &FIELDS::acf_581, 138, as,
       1054, &FIELDS::acf_1047, "KFDX16", "KFDA4", "KFDA4", true},
      {17, 17, 581, 581, {138, 132}, "PS", &FIELDS::acf_581, 132, "Passive Serial",
       1054, &FIELDS::acf_1047, "KFDX16", "KFDA4", nullptr, false},
      {48, 48, 581, 581, {138, 132}, "PS", &FIELDS::acf_581, 132, "Passive Serial",
       1054, &FIELDS::acf_1047, "KFDX16", "KFDA4", nullptr, false},
      {kBase14, kBase14, 584, 584, {138, 132, 137, 140}, "PS", &FIELDS::acf_584, 132, "Passive Serial",
       1046, &FIELDS::acf_1046, "KFDX16", "KFDA4", nullptr, false},
      // A default the family's list does not offer: the first item.
      {kBase14, kBase14, 584, 584, {138, 132, 137, 140}, "FPP", &FIELDS::acf_584, 138, as,
       1046, &FIELDS::acf_1046, "KFDX16", "KFDA4", "KFDA4", true},
      {44, 44, 584, 584, {132, 138}, "AS", &FIELDS::acf_584, 138, as,
       1046, &FIELDS::acf_1046, "KFDX16", "KFDA4", "KFDA4", true},
      {kFam49, kBase14, 584, 584, {138, 132, 137, 140}, "FPP", &FIELDS::acf_584, 137, "Fast Passive Parallel",
       1046, &FIELDS::acf_1046, "KFDX16", "KFDA4", nullptr, false},
      {15, 15, 586, 586, {138, 132}, "PS", &FIELDS::acf_586, 132, ps,
       1054, &FIELDS::acf_1054, "KFDQ16A", "KFDP2", "KFDP2", true},
      {31, 31, 582, 582, {138, 132}, "PS", &FIELDS::acf_582, 132, ps,
       1047, &FIELDS::acf_1047, "KFDQ16A", "KFDP2", "KFDP2", true},
      {50, 50, 582, 582, {138, 132}, "PS", &FIELDS::acf_582, 132, "Passive Serial",
       1047, &FIELDS::acf_1047, "KFDX16", "KFDA4", nullptr, false},
      {51, 51, 582, 582, {138, 132}, "PS", &FIELDS::acf_582, 132, "Passive Serial",
       1047, &FIELDS::acf_1047, "KFDX16", "KFDA4", nullptr, false},
      {52, 56, 589, 589, {138, 132}, "PS", &FIELDS::acf_589, 132, ps,
       1053, &FIELDS::acf_1053, "KFDQ16A", "KFDP2", "KFDP2", true},
      {56, 56, 588, 588, {138, 132}, "PS", &FIELDS::acf_588, 132, ps,
       1054, &FIELDS::acf_1054, "KFDQ16A", "KFDP2", "KFDP2", true},
      {kOther, kOther, 587, 588, {138, 132}, "PS", &FIELDS::acf_588, 132, ps,
       1054, &FIELDS::acf_1054, "KFDQ16A", "KFDP2", "KFDP2", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.family) + " " + c.default_scheme);
    add_variable(c.list_variable, "Configuration scheme", c.default_scheme, c.schemes);
    if (c.scheme_variable != c.list_variable) add_variable(c.scheme_variable, "Configuration scheme", c.default_scheme);
    add_variable(1045, "Use configuration device", "On");
    add_variable(c.device_variable, "Configuration device", c.default_device);
    // The record: another scheme, no configuration device, another device.
    m_options.*c.scheme_field = c.reset_scheme == 138 ? 132 : 138;
    m_options.acf_1045 = false;
    m_options.*c.device_field = c.record_device;
    m_options.acf_1028 = true;
    m_options.acf_930 = true;   // default "Off"
    m_options.acf_909 = 230;    // default INT_OSC (229)
    DSET_CONFIG_PAGE* page = open_page(c.family, c.base, c.family == DSET_FX_SELLAN_II ? "S2X10F256C5" : "AUTO");
    ASSERT_NE(page, nullptr);
    QSignalSpy schemes(page, SIGNAL(scheme_changed(ACF_ENUM_VALUE_ENUM)));
    dset_page_harness::click(child<QPushButton>(page, "m_reset"));
    QComboBox* scheme = combo("m_scheme_cbox");
    EXPECT_EQ(scheme->currentText(), c.reset_item);
    EXPECT_EQ(scheme->currentData().toInt(), c.reset_scheme);
    EXPECT_EQ(page->get_scheme(), c.reset_scheme);
    ASSERT_FALSE(schemes.isEmpty());
    EXPECT_EQ(schemes.takeLast().at(0).toInt(), c.reset_scheme) << "the Dual-Purpose Pins rules' scheme";
    EXPECT_EQ(check("m_use_device_check")->isChecked(), c.device_possible);
    EXPECT_EQ(check("m_use_device_check")->isEnabled(), c.device_possible);
    const QString reset_device = c.reset_device != nullptr ? c.reset_device : combo("m_use_device_cbox")->itemText(0);
    EXPECT_EQ(combo("m_use_device_cbox")->currentText(), reset_device);
    EXPECT_EQ(combo("m_use_device_cbox")->isEnabled(), c.device_possible);
    child<QPushButton>(m_sheet.get(), "m_ok_button")->click();
    EXPECT_EQ(m_options.*c.scheme_field, c.reset_scheme);
    EXPECT_EQ(m_options.acf_1045, c.device_possible);
    EXPECT_EQ(m_options.*c.device_field, reset_device.toStdString());
    // Fast passive parallel on base family 14 rules the compressed
    // bitstream off, whatever its default.
    EXPECT_EQ(m_options.acf_1028, c.reset_scheme != 137);
    EXPECT_FALSE(m_options.acf_930);
    if (c.family == kBase8) {
      EXPECT_EQ(m_options.acf_909, 229) << "the clock source of active serial on base family 8";
    }
  }
}

// The case of a record without configuration device against store
// defaults that use KFDE4, and the reverse: the options stored are the
// shown device's, KFDE4's clock settings or none for KFD2.  The scheme
// stays as it was; the voltage still takes its default.
TEST_F(DSET_CONFIG_PAGE_TEST, ResetKeepsTheDeviceAndItsOptionsTogether) {
  const struct {
    bool record_use;
    const char *record_device, *default_use, *default_device;
    const char *clock_source, *clock_frequency, *clock_divisor;
  } cases[] = {
      {false, "KFD2", "On", "KFDE4", "Internal", "10 MHz", "1.0"},
      {true, "KFDE4", "Off", "KFD2", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.default_device);
    add_variable(1045, "Use configuration device", c.default_use);
    add_variable(1047, "Configuration device", c.default_device);
    m_options.acf_585 = 132;
    m_options.acf_1045 = c.record_use;
    m_options.acf_1047 = c.record_device;
    m_options.acf_1030 = "External";
    m_options.acf_1031 = "25 MHz";
    m_options.acf_1032 = "2.0";
    m_options.acf_892 = "1.8V";  // default 3.3V
    DSET_CONFIG_PAGE* page = open_page(DSET_FX_SELLAN_II, DSET_FX_SELLAN_II, "S2X10F256C5");
    ASSERT_EQ(combo("m_use_device_cbox")->currentText(), c.record_device);
    ASSERT_EQ(combo("m_voltage_cbox")->currentText(), "1.8V");
    dset_page_harness::click(child<QPushButton>(page, "m_reset"));
    EXPECT_EQ(check("m_use_device_check")->isChecked(), !c.record_use);
    EXPECT_EQ(combo("m_use_device_cbox")->currentText(), c.default_device);
    EXPECT_EQ(child<QPushButton>(page, "m_options_button")->isEnabled(), !c.record_use)
        << "the options of the device shown";
    child<QPushButton>(m_sheet.get(), "m_ok_button")->click();
    EXPECT_EQ(m_options.acf_1045, !c.record_use);
    EXPECT_EQ(m_options.acf_1047, c.default_device);
    EXPECT_EQ(m_options.acf_1030, c.clock_source);
    EXPECT_EQ(m_options.acf_1031, c.clock_frequency);
    EXPECT_EQ(m_options.acf_1032, c.clock_divisor);
    EXPECT_EQ(m_options.acf_892, "3.3V") << "the scheme stays, the voltage takes its default";
  }
}

// The Options button hands the block to the configuration-device dialog:
// its OK marks the page, Cancel leaves it unmarked.
TEST_F(DSET_CONFIG_PAGE_TEST, ConfigurationDeviceDialogOkMarksThePage) {
  for (const char* button : {"m_cancel_button", "m_ok_button"}) {
    SCOPED_TRACE(button);
    m_options.acf_585 = 132;
    m_options.acf_1047 = "KFD2";
    m_options.acf_1045 = true;
    DSET_CONFIG_PAGE* page = open_page(DSET_FX_SELLAN_II, DSET_FX_SELLAN_II, "S2X10F256C5");
    QPushButton* options = child<QPushButton>(page, "m_options_button");
    ASSERT_TRUE(options->isEnabled());
    bool seen = false;
    dset_page_harness::when_modal<QDialog>([button, &seen](QDialog* dialog) {
      seen = true;
      QPushButton* b = dialog->findChild<QPushButton*>(button);
      if (b != nullptr) b->click(); else dialog->reject();
    });
    dset_page_harness::click(options);
    EXPECT_TRUE(seen);
    EXPECT_EQ(page->is_changed(), std::string(button) == "m_ok_button");
  }
}

// On a family that variable 1056 does not include, the configuration-device
// dialog shows the record's 1055 and 1033: what the user sets there is
// stored into those fields and shows again when the dialog reopens.
TEST_F(DSET_CONFIG_PAGE_TEST, ConfigurationDeviceCodeAndLowVoltageReopenAsSet) {
  add_variable(1056, "JTAG user code", "FFFFFFFF", {}, {kBase8});
  DEV_FAMILY_ROW family = *DEV_DATABASE::family(kOther);
  family.configuration_devices = {DSET_FX_KFD1, kPsDevice};
  DEV_DATABASE::add_family(family);
  // Runs the dialog from the Options button: `act` on it, then OK.
  auto dialog = [this](const std::function<void(QDialog*)>& act) {
    bool seen = false;
    dset_page_harness::when_modal<QDialog>([&](QDialog* d) {
      seen = true;
      act(d);
      d->findChild<QPushButton*>("m_ok_button")->click();
    });
    QPushButton* options = child<QPushButton>(m_sheet->get_page(1), "m_options_button");
    ASSERT_TRUE(options->isEnabled());
    dset_page_harness::click(options);
    EXPECT_TRUE(seen);
  };
  m_options.acf_588 = 132;
  m_options.acf_1045 = true;
  m_options.acf_1054 = "KFDP2";
  m_options.acf_1033 = false;
  m_options.acf_1055 = "1111AAAA";
  m_options.acf_1056 = "2222BBBB";
  open_page(kOther, kOther);
  dialog([](QDialog* d) {
    QLineEdit* code = d->findChild<QLineEdit*>("m_jtag_edit");
    ASSERT_TRUE(code->isEnabled());
    EXPECT_EQ(code->text(), "1111AAAA");
    code->setFocus();
    code->selectAll();
    QTest::keyClicks(code, "ABCD1234");
  });
  child<QPushButton>(m_sheet.get(), "m_ok_button")->click();
  EXPECT_EQ(m_options.acf_1055, "ABCD1234");
  EXPECT_EQ(m_options.acf_1056, "2222BBBB") << "not the family's variable";
  open_page(kOther, kOther);
  dialog([](QDialog* d) { EXPECT_EQ(d->findChild<QLineEdit*>("m_jtag_edit")->text(), "ABCD1234"); });
  child<QPushButton>(m_sheet.get(), "m_cancel_button")->click();

  // The low-voltage switch of KFD1.
  m_options.acf_1054 = "KFD1";
  open_page(kOther, kOther);
  dialog([](QDialog* d) {
    QCheckBox* low = d->findChild<QCheckBox*>("m_low_voltage_check");
    ASSERT_TRUE(low->isEnabled());
    EXPECT_FALSE(low->isChecked());
    dset_page_harness::click(low);
  });
  child<QPushButton>(m_sheet.get(), "m_ok_button")->click();
  EXPECT_TRUE(m_options.acf_1033);
  open_page(kOther, kOther);
  dialog([](QDialog* d) { EXPECT_TRUE(d->findChild<QCheckBox*>("m_low_voltage_check")->isChecked()); });
}

// The first device item is the store's default of variable 1048 for the
// family, taken at its first use and kept for the process: each family
// keeps its own.  Any test of the process may have opened the page before,
// on any family, so this one takes two families that no page has shown
// yet: those whose first item reads the default just given to them, a
// text no earlier run can have left behind.
TEST_F(DSET_CONFIG_PAGE_TEST, FirstDeviceItemIsTheDefaultOfEachFamily) {
  static int run = 0;
  ++run;
  ACF_VARIABLE_INFO device;
  device.variable = 1048;
  device.name = "CFG_1048";
  device.ui_name = "Configuration device";
  device.has_default = true;
  device.default_value = "Auto";
  std::vector<std::pair<DEV_FAMILY_ENUM, QString>> fresh;
  for (DEV_FAMILY_ENUM f = 900; f < 1000 && fresh.size() < 2; ++f) {
    if (DEV_DATABASE::family(f) != nullptr) continue;
    add_family(f, ("Brisk " + std::to_string(f)).c_str(), 30, 2000 + f);
    const QString first = QString("Auto (%1, run %2)").arg(f).arg(run);
    device.family_defaults[f] = first.toStdString();
    acf_define_variable(device);
    m_options.acf_585 = 132;
    m_options.acf_1045 = true;
    open_page(f, 30);
    ASSERT_GT(combo("m_use_device_cbox")->count(), 0);
    EXPECT_EQ(combo("m_use_device_cbox")->itemData(0).toInt(), 0);
    if (combo("m_use_device_cbox")->itemText(0) == first) fresh.emplace_back(f, first);
  }
  ASSERT_EQ(fresh.size(), 2u) << "no family left that no page has shown";
  // A later change of the store's default is not seen again.
  for (const auto& f : fresh) device.family_defaults[f.first] = "Changed later";
  acf_define_variable(device);
  for (const auto& f : fresh) {
    SCOPED_TRACE(f.first);
    open_page(f.first, 30);
    EXPECT_EQ(combo("m_use_device_cbox")->itemText(0), f.second);
  }
}

// The active serial clock source applies while the device's programming
// modes include the scheme; base family 8 stores it.
TEST_F(DSET_CONFIG_PAGE_TEST, ActiveSerialClockFollowsTheDeviceModes) {
  m_options.acf_581 = 138;
  m_options.acf_909 = 229;
  open_page(kBase8, kBase8);
  QComboBox* clock = combo("m_active_serial_clock_cbox");
  EXPECT_TRUE(clock->isEnabled());
  EXPECT_EQ(items(clock), QStringList({"INT_OSC", "EXT_CLK"}));
  EXPECT_EQ(clock->currentText(), "INT_OSC");
  choose(clock, "EXT_CLK");
  child<QPushButton>(m_sheet.get(), "m_ok_button")->click();
  EXPECT_EQ(m_options.acf_909, 230);
  EXPECT_TRUE(m_options.options_changed);

  open_page(kBase8, kBase8);
  EXPECT_EQ(combo("m_active_serial_clock_cbox")->currentText(), "EXT_CLK");
  choose(combo("m_scheme_cbox"), "Passive Serial");
  EXPECT_FALSE(combo("m_active_serial_clock_cbox")->isEnabled()) << "passive serial is no mode of the device";
}

// The description box follows the control the user enters.
TEST_F(DSET_CONFIG_PAGE_TEST, DescriptionFollowsTheControlEntered) {
  m_options.acf_585 = 132;
  DSET_CONFIG_PAGE* page = open_page(DSET_FX_SELLAN_II, DSET_FX_SELLAN_II, "S2X10F256C5");
  QTextEdit* desc = child<QTextEdit>(page, "m_desc_edit");
  QApplication::setActiveWindow(m_sheet.get());
  EXPECT_EQ(desc->toPlainText(), "About Configuration scheme") << "shown page";
  const struct {
    const char* control;
    const char* text;
  } steps[] = {
      {"m_mode_cbox", "About Configuration mode"},
      {"m_voltage_cbox", "About Configuration voltage"},
      {"m_use_device_cbox", "About Configuration device"},
      {"m_bitstream_check", "About Generate compressed bitstreams"},
      {"m_vccio_check", "About Force VCCIO"},
      {"m_scheme_cbox", "About Configuration scheme"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.control);
    QWidget* w = child<QWidget>(page, step.control);
    ASSERT_NE(w, nullptr);
    if (qobject_cast<QCheckBox*>(w) != nullptr)
      dset_page_harness::click(w);
    else
      w->setFocus(Qt::TabFocusReason);  // the user tabs into the box
    QApplication::processEvents();
    EXPECT_EQ(desc->toPlainText(), step.text);
  }
}

// Checks that follow the scheme: VCCIO forced for families 14 and 44 with
// active serial, the input tri-state only with the active schemes, the
// compressed bitstream off with fast passive parallel on base family 14.
TEST_F(DSET_CONFIG_PAGE_TEST, ChecksFollowTheScheme) {
  const struct {
    DEV_FAMILY_ENUM family;
    const char* scheme;
    bool vccio_checked, vccio_enabled, tristate_enabled, bitstream_enabled;
  } cases[] = {
      {kBase14, "Active Serial (can use Configuration Device)", true, false, true, true},
      {kBase14, "PPA", true, false, true, false},
      {kBase14, "Passive Serial", true, true, false, true},
      {kFam49, "Fast Passive Parallel", true, true, false, false},
      {kOther, "JTAG", true, true, false, false},
      {kOther, "Active Serial x4 (can use Configuration Device)", true, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.scheme) + " " + std::to_string(c.family));
    m_options.acf_584 = 132;
    m_options.acf_588 = 132;
    m_options.acf_893 = true;
    m_options.acf_1028 = true;
    m_options.acf_930 = true;
    open_page(c.family, c.family == kFam49 ? kBase14 : c.family);
    choose(combo("m_scheme_cbox"), c.scheme);
    EXPECT_EQ(check("m_vccio_check")->isChecked(), c.vccio_checked);
    EXPECT_EQ(check("m_vccio_check")->isEnabled(), c.vccio_enabled);
    EXPECT_EQ(check("m_input_tristate_check")->isEnabled(), c.tristate_enabled);
    EXPECT_EQ(check("m_input_tristate_check")->isChecked(), c.tristate_enabled);
    EXPECT_EQ(check("m_bitstream_check")->isEnabled(), c.bitstream_enabled);
  }
  EXPECT_EQ(check("m_input_tristate_check")->text(), "Enable input tri-state on active configuration pins");
}

// Each base-family group keeps its scheme and configuration device in
// fields of its own; the other groups' fields stay as they were.
TEST_F(DSET_CONFIG_PAGE_TEST, StoresIntoTheFieldsOfTheBaseFamilyGroup) {
  add_family(15, "Group D", 0, 2615);
  add_family(31, "Group E", 0, 2631);
  add_family(56, "Group base 56", 0, 2656);
  add_family(52, "Group F", 56, 2652);
  add_variable(586, "Configuration scheme", "PS", {132, 138});
  add_variable(582, "Configuration scheme", "PS", {132, 138});
  add_variable(589, "Configuration scheme", "PS", {132, 138});
  add_variable(1053, "Configuration device", "Auto");
  using FIELDS = DSET_DEVICE_PIN_OPTIONS;
  const struct {
    DEV_FAMILY_ENUM family, base;
    ACF_ENUM_VALUE_ENUM FIELDS::*scheme;
    std::string FIELDS::*device;
  } groups[] = {
      {DSET_FX_SELLAN_II, DSET_FX_SELLAN_II, &FIELDS::acf_585, &FIELDS::acf_1047},  // A
      {kBase8, kBase8, &FIELDS::acf_581, &FIELDS::acf_1047},                        // B
      {kBase14, kBase14, &FIELDS::acf_584, &FIELDS::acf_1046},                      // C
      {15, 15, &FIELDS::acf_586, &FIELDS::acf_1054},                                // D
      {31, 31, &FIELDS::acf_582, &FIELDS::acf_1047},                                // E
      {52, 56, &FIELDS::acf_589, &FIELDS::acf_1053},                                // F
      {kOther, kOther, &FIELDS::acf_588, &FIELDS::acf_1054},                        // G
  };
  ACF_ENUM_VALUE_ENUM FIELDS::*const all_schemes[] = {&FIELDS::acf_585, &FIELDS::acf_581, &FIELDS::acf_584,
                                                      &FIELDS::acf_586, &FIELDS::acf_582, &FIELDS::acf_589,
                                                      &FIELDS::acf_588};
  std::string FIELDS::*const all_devices[] = {&FIELDS::acf_1046, &FIELDS::acf_1047, &FIELDS::acf_1053,
                                              &FIELDS::acf_1054};
  for (const auto& g : groups) {
    SCOPED_TRACE(g.family);
    for (auto field : all_schemes) m_options.*field = 132;
    for (auto field : all_devices) m_options.*field = "Auto";
    m_options.acf_1045 = true;
    open_page(g.family, g.base, g.family == DSET_FX_SELLAN_II ? "S2X10F256C5" : "AUTO");
    choose(combo("m_scheme_cbox"), "Active Serial (can use Configuration Device)");
    ASSERT_TRUE(combo("m_use_device_cbox")->isEnabled());
    choose(combo("m_use_device_cbox"), "KFDQ16A");
    child<QPushButton>(m_sheet.get(), "m_ok_button")->click();
    EXPECT_TRUE(m_options.options_changed);
    for (auto field : all_schemes) EXPECT_EQ(m_options.*field, field == g.scheme ? 138 : 132);
    for (auto field : all_devices) EXPECT_EQ(m_options.*field, field == g.device ? "KFDQ16A" : "Auto");
  }
}

// The Programming Files page: which formats apply per family, and what it
// stores.
TEST_F(DSET_CONFIG_PAGE_TEST, ProgrammingFilesFollowTheFamily) {
  add_family(53, "Orvane SoC", 0, 2653);
  DEV_FAMILY_ROW trait_81;
  trait_81.family = 62;
  trait_81.name = "Orvane HPS";
  trait_81.traits = {81};
  trait_81.auto_default_part = 2601;
  DEV_DATABASE::add_family(trait_81);
  const struct {
    DEV_FAMILY_ENUM family, base;
    bool ttf, svf, isc, hexout, reset;
    const char* address;
  } cases[] = {
      {kOther, kOther, true, true, false, true, true, "0"},
      {kBase8, kBase8, true, false, false, true, true, "0"},
      {kNa, 37, false, true, true, false, false, "n/a"},
      {53, 53, false, false, false, false, true, "0"},
      {62, 62, false, false, false, false, false, "n/a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.family);
    m_options.family_enum = c.family;
    m_options.base_family_enum = c.base;
    m_options.part_name = "AUTO";
    m_options.acf_1065 = "0";
    m_options.acf_1064 = true;
    m_options.acf_1231 = true;
    m_sheet.reset(new DSET_SHEET("x", nullptr, Qt::WindowFlags(), 2, &m_options));
    m_sheet->show();
    QApplication::processEvents();
    EXPECT_EQ(check("m_ttf_check")->isEnabled(), c.ttf);
    EXPECT_EQ(check("m_svf_check")->isEnabled(), c.svf);
    EXPECT_EQ(check("m_isc_check")->isEnabled(), c.isc);
    EXPECT_EQ(check("m_hexout_check")->isEnabled(), c.hexout);
    EXPECT_EQ(child<QPushButton>(m_sheet->get_page(2), "m_reset")->isEnabled(), c.reset);
    EXPECT_EQ(child<QLineEdit>(m_sheet.get(), "m_address_edit")->text(), c.address);
    EXPECT_FALSE(check("m_compressed_check")->isEnabled());
    EXPECT_TRUE(check("m_compressed_check")->isChecked()) << "shows the stored value";
    if (c.family == 62) {
      EXPECT_EQ(combo("m_count_cbox")->currentText(), "n/a");
    }
  }
  // Screenshot of the page of an ordinary family.
  m_options.family_enum = kOther;
  m_options.base_family_enum = kOther;
  m_sheet.reset(new DSET_SHEET("x", nullptr, Qt::WindowFlags(), 2, &m_options));
  m_sheet->show();
  QApplication::processEvents();
  EXPECT_TRUE(afcq_write_screenshot(m_sheet.get(), "dset_programming_files_page"));
  const QStringList problems = afcq_layout_problems(m_sheet.get());
  EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
}

TEST_F(DSET_CONFIG_PAGE_TEST, ProgrammingFilesStoreAndTheTabularTextRequest) {
  m_options.acf_588 = 138;
  m_options.acf_1062 = false;
  m_options.acf_1063 = true;
  m_options.acf_1064 = true;
  m_options.acf_1065 = "0x100";
  m_options.acf_1066 = 346;
  open_page(kOther, kOther);
  // A scheme change on the Configuration page reaches the files page.
  choose(combo("m_scheme_cbox"), "Passive Serial (can use Configuration Device)");
  EXPECT_FALSE(check("m_ttf_check")->isChecked());
  choose(combo("m_scheme_cbox"), "Active Serial (can use Configuration Device)");
  EXPECT_TRUE(check("m_ttf_check")->isChecked());
  EXPECT_FALSE(check("m_rbf_check")->isChecked());
  EXPECT_FALSE(check("m_hexout_check")->isChecked());
  EXPECT_TRUE(child<QLineEdit>(m_sheet.get(), "m_address_edit")->isEnabled()) << "no slot ran";

  // The user unchecks .hexout: address and count are kept as stored.
  m_sheet->set_current_page(2);
  QApplication::processEvents();
  dset_page_harness::click(check("m_hexout_check"));  // checks it
  dset_page_harness::click(check("m_hexout_check"));  // unchecks it
  EXPECT_FALSE(child<QLineEdit>(m_sheet.get(), "m_address_edit")->isEnabled());
  EXPECT_FALSE(combo("m_count_cbox")->isEnabled());
  child<QPushButton>(m_sheet.get(), "m_ok_button")->click();
  EXPECT_TRUE(m_options.options_changed);
  EXPECT_TRUE(m_options.acf_1062);
  EXPECT_FALSE(m_options.acf_1063);
  EXPECT_FALSE(m_options.acf_1064);
  EXPECT_EQ(m_options.acf_1065, "0x100");
  EXPECT_EQ(m_options.acf_1066, 346);

  // An address differing only in case is no change.
  m_options.acf_1064 = true;
  m_options.acf_1065 = "0xAB";
  open_page(kOther, kOther);
  m_sheet->set_current_page(2);
  QApplication::processEvents();
  child<QLineEdit>(m_sheet.get(), "m_address_edit")->setText("0xab");
  EXPECT_FALSE(store_changes(2));
  child<QPushButton>(m_sheet.get(), "m_ok_button")->click();
  EXPECT_EQ(m_options.acf_1065, "0xAB");
}

// Reset turns .hexout off (its default) and empties the address: OK
// stores what Reset shows, and a new sheet shows it again.
TEST_F(DSET_CONFIG_PAGE_TEST, ProgrammingFilesStoreWhatResetShows) {
  m_options.acf_1064 = true;
  m_options.acf_1065 = "12";
  m_options.acf_1066 = 346;
  open_page(kOther, kOther);
  m_sheet->set_current_page(2);
  QApplication::processEvents();
  dset_page_harness::click(child<QPushButton>(m_sheet->get_page(2), "m_reset"));
  EXPECT_FALSE(check("m_hexout_check")->isChecked());
  EXPECT_EQ(child<QLineEdit>(m_sheet.get(), "m_address_edit")->text(), "");
  const std::string count = combo("m_count_cbox")->currentText().toStdString();
  child<QPushButton>(m_sheet.get(), "m_ok_button")->click();
  EXPECT_FALSE(m_options.acf_1064);
  EXPECT_EQ(m_options.acf_1065, "");
  open_page(kOther, kOther);
  m_sheet->set_current_page(2);
  QApplication::processEvents();
  EXPECT_FALSE(check("m_hexout_check")->isChecked());
  EXPECT_EQ(child<QLineEdit>(m_sheet.get(), "m_address_edit")->text(), "");
  EXPECT_EQ(combo("m_count_cbox")->currentText().toStdString(), count);
}

}  // namespace dset_config_page_test
