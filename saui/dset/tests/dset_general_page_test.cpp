// The General page, inside the options sheet, driven as a user does: rows
// ticked with the mouse and the space bar, codes typed, combo boxes
// chosen with the keys, Reset and OK pressed.
#include <QCheckBox>
#include <QTableView>

#include "core_ini.h"
#include "dset_device_wide_harness.h"
#include "dset_general_page.h"

namespace dset_general_page_test {

using dset_device_wide_harness::choose_item;
using dset_device_wide_harness::type_text;

// The row of the option list holding `variable`; -1 when none.
int option_row(QTableView* view, int variable) {
  for (int r = 0; r < view->model()->rowCount(); ++r)
    if (view->model()->index(r, 0).data(Qt::UserRole + 1).toInt() == variable) return r;
  return -1;
}

bool option_ticked(QTableView* view, int variable) {
  const int row = option_row(view, variable);
  return row >= 0 && view->model()->index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

// Clicks the row of `variable` and ticks or unticks it with the space bar.
void toggle_option(QTableView* view, int variable) {
  const int row = option_row(view, variable);
  ASSERT_GE(row, 0) << "no row of variable " << variable;
  const QModelIndex index = view->model()->index(row, 0);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).center());
  QTest::keyClick(view, Qt::Key_Space);
  QApplication::processEvents();
}

QStringList option_texts(QTableView* view) {
  QStringList out;
  for (int r = 0; r < view->model()->rowCount(); ++r) out << view->model()->index(r, 0).data().toString();
  return out;
}

class DSET_GENERAL_PAGE_TEST : public dset_device_wide_harness::DSET_DEVICE_WIDE_TEST {
 protected:
  QTableView* list() { return widget<QTableView>("m_table_view"); }
  QLineEdit* code() { return widget<QLineEdit>("m_jtag_user_code_edit"); }
  QCheckBox* auto_check() { return widget<QCheckBox>("m_auto_usercode_check"); }
};

// Only the rows whose variable includes the family, with the store's text
// or the fallback; two variables may show one text.
TEST_F(DSET_GENERAL_PAGE_TEST, RowsFollowTheFamily) {
  const QString bst = "Enable JTAG BST support";
  const struct {
    DEV_FAMILY_ENUM family;
    QStringList rows;
  } cases[] = {
      {DSET_FX_OSTREL,
       {"Auto-restart configuration after error", "Release clears before tri-states",
        "Enable user-supplied start-up clock (CLKUSR)", "Enable device-wide reset (DEV_CLRn)",
        "Enable INIT_DONE output", "Enable OCT_DONE", "Enable LOCK output", bst, bst, "Enable nCEO pin",
        "Set unused TSD pins to GND"}},
      {DSET_FX_VESTRA,
       {"Auto-restart configuration after error", "Release clears before tri-states",
        "Enable device-wide reset (DEV_CLRn)", "Enable device-wide output enable (DEV_OE)",
        "Enable security bit support", "Enable nCEO pin"}},
      {DSET_FX_KORVEL_III,
       {"Auto-restart configuration after error", "Enable device-wide reset (DEV_CLRn)", "Enable LOCK output", bst,
        "Enable security bit support", bst, "Enable Vref A pin support", "Enable Vref B pin support"}},
      {DSET_FX_PENDRA_II, {"Auto-restart configuration after error", "Enable device-wide reset (DEV_CLRn)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.family);
    open_sheet(c.family, 0);
    EXPECT_EQ(option_texts(list()), c.rows);
    EXPECT_EQ(description(), "Description of variable 1071.") << "the first row is selected and described";
  }
  // The two rows of one text tick their own variables.
  m_options.acf_570 = false;
  m_options.acf_571 = true;
  open_sheet(DSET_FX_OSTREL, 0);
  EXPECT_FALSE(option_ticked(list(), 570));
  EXPECT_TRUE(option_ticked(list(), 571));

  // No variable applies: an empty list, and entering it describes nothing.
  for (ACF_VARIABLE_TYPE_ENUM v : {1071, 600}) {
    ACF_VARIABLE_INFO info = *acf_find_variable(v);
    info.families = {DSET_FX_OSTREL};
    acf_define_variable(info);
  }
  open_sheet(DSET_FX_PENDRA_II, 0);
  EXPECT_EQ(list()->model()->rowCount(), 0);
  list()->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(description(), "");
  expect_screenshot_fits("dset_general_page_empty_list");
}

TEST_F(DSET_GENERAL_PAGE_TEST, UserCodeValidatorStates) {
  DSET_JTAG_VALIDATOR validator(nullptr);
  const struct {
    const char* input;
    QValidator::State state;
  } cases[] = {
      {"", QValidator::Acceptable},
      {"0", QValidator::Acceptable},
      {"FFFFFFFF", QValidator::Acceptable},  // the 32-bit limit
      {"ffffffff", QValidator::Acceptable},
      {"7A0c", QValidator::Acceptable},
      {"1FFFFFFFF", QValidator::Invalid},  // one digit over
      {"100000000", QValidator::Invalid},
      {"12G4", QValidator::Invalid},
      {"12 ", QValidator::Invalid},
      {"-1", QValidator::Invalid},
      {"0x12", QValidator::Invalid},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    QString text = c.input;
    int pos = text.size();
    EXPECT_EQ(validator.validate(text, pos), c.state);
  }

  // The edit refuses the keys that would make the code illegal.
  m_options.acf_1043 = false;
  m_options.acf_1037 = "";
  open_sheet(DSET_FX_OSTREL, 0);
  type_text(code(), "1FFFFFFFF");
  EXPECT_EQ(code()->text(), "1FFFFFFF");
  type_text(code(), "12G4");
  EXPECT_EQ(code()->text(), "124");
  EXPECT_EQ(description(), "Description of variable 1037.");
}

// The label and the edit's length follow the family; the edit shows the
// family's user code field.
TEST_F(DSET_GENERAL_PAGE_TEST, UserCodeLabelLengthAndFieldByFamily) {
  m_options.acf_1036 = "1A2B";
  m_options.acf_1041 = "0000C0DE";
  m_options.acf_1037 = "FEEDF00D";
  m_options.acf_1042 = false;
  m_options.acf_1043 = false;
  const struct {
    DEV_FAMILY_ENUM family;
    const char* label;
    int length;
    const char* text;
  } cases[] = {
      {DSET_FX_KORVEL_L, "JTAG user code (16-bit hexadecimal): ", 4, "1A2B"},
      {DSET_FX_KORVEL_E, "JTAG user code (16-bit hexadecimal): ", 4, "1A2B"},
      {DSET_FX_KORVEL_III, "JTAG user code (32-bit hexadecimal): ", 8, "0000C0DE"},
      {DSET_FX_KORVEL_IV, "JTAG user code (32-bit hexadecimal): ", 8, "0000C0DE"},
      {DSET_FX_OSTREL, "JTAG user code (32-bit hexadecimal): ", QLineEdit().maxLength(), "FEEDF00D"},
      {DSET_FX_MIRRAN, "JTAG user code (32-bit hexadecimal): ", QLineEdit().maxLength(), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.family);
    open_sheet(c.family, 0);
    EXPECT_EQ(widget<QLabel>("m_jtag_user_code_label")->text(), c.label);
    EXPECT_EQ(code()->maxLength(), c.length);
    EXPECT_EQ(code()->text(), c.text);
    EXPECT_EQ(code()->isEnabled(), c.family != DSET_FX_MIRRAN) << "Mirran has no user code field";
  }
  open_sheet(DSET_FX_KORVEL_L, 0);
  type_text(code(), "12345");
  EXPECT_EQ(code()->text(), "1234");
  expect_screenshot_fits("dset_general_page_16_bit");
}

// "forced" in any case disables the box, but Reset still sets it.
TEST_F(DSET_GENERAL_PAGE_TEST, ForcedAutoUsercodeAndReset) {
  cfg_set_value("auto_usercode", "FoRcEd");
  m_options.acf_1043 = false;
  open_sheet(DSET_FX_OSTREL, 0);
  EXPECT_FALSE(auto_check()->isEnabled());
  EXPECT_FALSE(auto_check()->isChecked());
  dset_page_harness::click(widget<QPushButton>("m_reset"));
  EXPECT_TRUE(auto_check()->isChecked()) << "default of 1043 is On";
  EXPECT_FALSE(code()->isEnabled());

  cfg_set_value("auto_usercode", "");
  open_sheet(DSET_FX_OSTREL, 0);
  EXPECT_TRUE(auto_check()->isEnabled());
  dset_page_harness::click(auto_check());
  EXPECT_TRUE(auto_check()->isChecked());
  EXPECT_FALSE(code()->isEnabled());
  EXPECT_EQ(description(), "Description of variable 1043.");
  dset_page_harness::click(auto_check());
  EXPECT_TRUE(code()->isEnabled());
}

// Reset ticks the rows whose default is On, takes the default user code and
// automatic mode, and shows the defaults of the three combo boxes.
TEST_F(DSET_GENERAL_PAGE_TEST, ResetTakesTheDefaultsOfTheCombosToo) {
  m_options.acf_1239 = "tri-state";
  m_options.acf_1072 = "No delay";
  m_options.acf_595 = DSET_FX_INIT_CLK_OSC;
  m_options.acf_1043 = false;
  m_options.acf_1037 = "1234";
  AFCQ_TREE_PAGE* page = open_sheet(DSET_FX_OSTREL, 0);
  EXPECT_EQ(widget<QComboBox>("m_isp_clamp_cbox")->currentText(), "Tri-state") << "matched without regard to case";
  EXPECT_EQ(widget<QComboBox>("m_init_clk_cbox")->currentText(), "Internal oscillator");
  choose_item(widget<QComboBox>("m_isp_clamp_cbox"), "Low");
  EXPECT_EQ(description(), "Description of variable 1239.");
  choose_item(widget<QComboBox>("m_delay_entry_cbox"), "Delay 1 ms");
  choose_item(widget<QComboBox>("m_init_clk_cbox"), "CLKUSR pin");
  dset_page_harness::click(widget<QPushButton>("m_reset"));
  EXPECT_TRUE(page->is_changed());
  EXPECT_EQ(widget<QComboBox>("m_isp_clamp_cbox")->currentText(), "Tri-state");
  EXPECT_EQ(widget<QComboBox>("m_delay_entry_cbox")->currentText(), "No delay");
  EXPECT_EQ(widget<QComboBox>("m_init_clk_cbox")->currentText(), "Internal oscillator");
  choose_item(widget<QComboBox>("m_isp_clamp_cbox"), "Low");
  choose_item(widget<QComboBox>("m_delay_entry_cbox"), "Delay 1 ms");
  choose_item(widget<QComboBox>("m_init_clk_cbox"), "CLKUSR pin");
  for (int v : {1071, 1077, 571, 570, 572}) EXPECT_TRUE(option_ticked(list(), v)) << v;
  for (int v : {1070, 594, 600, 603, 514, 942}) EXPECT_FALSE(option_ticked(list(), v)) << v;
  EXPECT_EQ(code()->text(), "ABCD0123");
  EXPECT_TRUE(auto_check()->isChecked());
  press_ok();
  EXPECT_EQ(m_options.acf_1239, "Low");
  EXPECT_EQ(m_options.acf_1072, "Delay 1 ms");
  EXPECT_EQ(m_options.acf_595, DSET_FX_INIT_CLK_PIN);
  EXPECT_TRUE(m_options.acf_1043);
  EXPECT_EQ(m_options.acf_1037, "ABCD0123") << "automatic: the code shown in the disabled edit is kept";

  // Families that the three variables do not include: empty, disabled.
  open_sheet(DSET_FX_MIRRAN, 0);
  for (const char* name : {"m_isp_clamp_cbox", "m_delay_entry_cbox", "m_init_clk_cbox"}) {
    EXPECT_FALSE(widget<QComboBox>(name)->isEnabled()) << name;
    EXPECT_EQ(widget<QComboBox>(name)->count(), 0) << name;
  }
}

// Each base family keeps its own fields; LOCK output and the first JTAG BST
// row go with them where the family shows them.
TEST_F(DSET_GENERAL_PAGE_TEST, StoresTheFieldsOfTheBaseFamily) {
  using FIELDS = DSET_DEVICE_PIN_OPTIONS;
  const struct {
    DEV_FAMILY_ENUM family;
    int toggled;  // the row the user ticks or unticks
    std::string FIELDS::*code;
    bool stored;
  } cases[] = {
      {DSET_FX_OSTREL, 514, &FIELDS::acf_1037, true},
      {DSET_FX_OSTREL, 570, &FIELDS::acf_1037, true},
      {DSET_FX_VESTRA, 1044, &FIELDS::acf_1037, true},
      {DSET_FX_KORVEL_III, 514, &FIELDS::acf_1041, true},
      {DSET_FX_KORVEL_III, 570, &FIELDS::acf_1041, true},
      {DSET_FX_KORVEL_III, 596, &FIELDS::acf_1041, true},
      {DSET_FX_KORVEL_L, 1044, &FIELDS::acf_1036, true},
      {DSET_FX_KORVEL_III, 1071, &FIELDS::acf_1041, true},  // shown, so stored on base family 37 too
      {DSET_FX_MIRRAN, 1071, nullptr, true},                 // no user code variable: the rows and combos
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.family) + " row " + std::to_string(c.toggled));
    m_options = DSET_DEVICE_PIN_OPTIONS();
    m_options.acf_1042 = m_options.acf_1043 = false;
    m_options.acf_514 = false;
    m_options.acf_601 = true;
    open_sheet(c.family, 0);
    const bool before = option_ticked(list(), c.toggled);
    toggle_option(list(), c.toggled);
    EXPECT_NE(option_ticked(list(), c.toggled), before);
    if (c.code != nullptr) type_text(code(), "beef");
    EXPECT_EQ(store_changes(0), c.stored);
    if (c.family == DSET_FX_OSTREL || c.family == DSET_FX_VESTRA || c.family == DSET_FX_KORVEL_III ||
        c.family == DSET_FX_KORVEL_L) {
      EXPECT_EQ(m_options.*c.code, c.stored ? "beef" : "");
    }
    if (c.stored) {
      EXPECT_EQ(option_ticked(list(), c.toggled), !before) << "the row's field now holds the tick";
      open_sheet(c.family, 0);
      EXPECT_EQ(option_ticked(list(), c.toggled), !before) << "read back from the record";
    }
    if (c.family == DSET_FX_OSTREL && c.stored) {
      EXPECT_TRUE(m_options.acf_601) << "a variable without a row keeps its field";
      EXPECT_TRUE(m_options.acf_1044) << "1044 belongs to base families 37 and 56 only";
    }
  }
  // A family that 514 does not include leaves its field alone.
  m_options = DSET_DEVICE_PIN_OPTIONS();
  m_options.acf_1043 = false;
  m_options.acf_514 = true;
  open_sheet(DSET_FX_VESTRA, 0);
  toggle_option(list(), 572);
  EXPECT_TRUE(store_changes(0));
  EXPECT_TRUE(m_options.acf_514);
  EXPECT_FALSE(m_options.acf_572);
  expect_screenshot_fits("dset_general_page");
}

// A family that no user code variable includes has no code to edit: the
// Auto usercode box and the code stay as they opened, disabled, so that
// what a user can change is what OK stores and a reopened page shows.
TEST_F(DSET_GENERAL_PAGE_TEST, FamilyWithoutUserCodeLetsOnlyStoredControlsBeEdited) {
  for (DEV_FAMILY_ENUM family : {DSET_FX_PENDRA_II, DSET_FX_KORVEL_V, DSET_FX_MIRRAN}) {
    SCOPED_TRACE(family);
    m_options = DSET_DEVICE_PIN_OPTIONS();
    m_options.acf_1043 = true;
    m_options.acf_1037 = "ABCD0123";
    m_options.acf_1071 = true;
    open_sheet(family, 0);
    EXPECT_FALSE(auto_check()->isEnabled());
    EXPECT_TRUE(auto_check()->isChecked());
    EXPECT_FALSE(code()->isEnabled());
    EXPECT_EQ(code()->text(), "");
    dset_page_harness::click(auto_check());
    type_text(code(), "1234ABCD");
    EXPECT_FALSE(code()->isEnabled()) << "unticking the box does not open the code";
    toggle_option(list(), 1071);
    dset_page_harness::click(widget<QPushButton>("m_reset"));
    toggle_option(list(), 1071);  // Reset put its default (on) back: off again
    press_ok();
    EXPECT_TRUE(m_options.options_changed);
    EXPECT_FALSE(m_options.acf_1071) << "a row the family shows is stored";
    EXPECT_TRUE(m_options.acf_1043);
    EXPECT_EQ(m_options.acf_1037, "ABCD0123");
    open_sheet(family, 0);
    EXPECT_FALSE(option_ticked(list(), 1071));
    EXPECT_TRUE(auto_check()->isChecked());
    EXPECT_EQ(code()->text(), "");
  }
}

// Until it is both built and shown, the page stores nothing.
TEST_F(DSET_GENERAL_PAGE_TEST, StoresNothingUntilShown) {
  m_options.acf_1071 = true;
  open_sheet(DSET_FX_OSTREL, 1);
  auto* view = m_sheet->get_page(0)->findChild<QTableView*>("m_table_view");
  ASSERT_NE(view, nullptr);
  view->model()->setData(view->model()->index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
  EXPECT_FALSE(store_changes(0));
  EXPECT_TRUE(m_options.acf_1071);
}

}  // namespace dset_general_page_test
