// The Pin Placement page, inside the options sheet, driven as a user does:
// radio buttons and the check box clicked, limit cells edited with keys.
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QTableView>

#include "dset_device_wide_harness.h"

namespace dset_pin_placement_page_test {

using dset_device_wide_harness::type_text;

// The texts of a limit table, row by row, cells joined by "|".
QStringList table_rows(QTableView* view) {
  QStringList rows;
  for (int r = 0; r < view->model()->rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < view->model()->columnCount(); ++c) cells << view->model()->index(r, c).data().toString();
    rows << cells.join("|");
  }
  return rows;
}

class DSET_PIN_PLACEMENT_PAGE_TEST : public dset_device_wide_harness::DSET_DEVICE_WIDE_TEST {
 protected:
  QTableView* overrides() { return widget<QTableView>("m_override_list"); }
  QTableView* defaults() { return widget<QTableView>("m_default_list"); }
  QRadioButton* override_button() { return widget<QRadioButton>("m_override_button"); }
  QRadioButton* default_button() { return widget<QRadioButton>("m_default_button"); }

  // Opens the cell's editor with a double click and types `text` (empty:
  // clears the cell), ending with Enter.
  void edit_cell(int row, int column, const QString& text) {
    QTableView* view = overrides();
    const QModelIndex index = view->model()->index(row, column);
    const QPoint at = view->visualRect(index).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "no editor opened";
    type_text(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
  }
};

// The generic part and a family without the electromigration variable show
// one not-available row; the overdrive check works where 779 applies.
TEST_F(DSET_PIN_PLACEMENT_PAGE_TEST, AutoDeviceAndNotApplicableStates) {
  m_options.acf_780 = true;
  m_options.acf_781 = m_options.acf_782 = m_options.acf_783 = m_options.acf_784 = 5;
  open_sheet(DSET_FX_OSTREL, 9, "AUTO");
  const QStringList auto_row = {"n/a when Auto device selected||"};
  EXPECT_EQ(table_rows(overrides()), auto_row);
  EXPECT_EQ(table_rows(defaults()), auto_row);
  EXPECT_FALSE(override_button()->isEnabled());
  EXPECT_FALSE(override_button()->isChecked());
  EXPECT_TRUE(default_button()->isChecked());
  EXPECT_FALSE(overrides()->isEnabled());
  expect_screenshot_fits("dset_pin_placement_page_auto_device");
  // Without a device the choice does not apply: OK keeps it as it was.
  EXPECT_FALSE(store_changes(9));
  EXPECT_TRUE(m_options.acf_780);
  for (int limit : {m_options.acf_781, m_options.acf_782, m_options.acf_783, m_options.acf_784}) EXPECT_EQ(limit, 5);

  m_options.acf_779 = false;
  open_sheet(DSET_FX_PENDRA_II, 9, "P2S60F1020C5");
  const QStringList na_row = {"n/a in Pendra II||"};
  EXPECT_EQ(table_rows(overrides()), na_row);
  EXPECT_EQ(table_rows(defaults()), na_row);
  for (const char* name : {"m_default_button", "m_override_button", "m_em_group"})
    EXPECT_FALSE(widget<QWidget>(name)->isEnabled()) << name;
  EXPECT_TRUE(widget<QPushButton>("m_reset")->isEnabled()) << "it still resets the overdrive box";
  QCheckBox* lvttl = widget<QCheckBox>("m_lvttl_check");
  EXPECT_TRUE(lvttl->isEnabled());
  expect_screenshot_fits("dset_pin_placement_page_not_applicable");
  dset_page_harness::click(lvttl);
  EXPECT_EQ(description(), "Description of variable 779.");
  press_ok();
  EXPECT_TRUE(m_options.acf_779);
}

// Device defaults from the pad data: currents in mA (truncated), the
// horizontal values standing in for missing vertical ones.
TEST_F(DSET_PIN_PLACEMENT_PAGE_TEST, DefaultsFromThePadData) {
  const struct {
    DEV_FAMILY_ENUM family;
    const char* part;
    QStringList rows;
  } cases[] = {
      {DSET_FX_OSTREL, DSET_FX_OSTREL_PART, {"Maximum consecutive outputs|10|16", "Maximum current (mA)|12|20"}},
      {DSET_FX_OSTREL_LP, DSET_FX_OSTREL_LP_PART, {"Maximum consecutive outputs|6|6", "Maximum current (mA)|8|8"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.part);
    m_options.acf_780 = false;
    open_sheet(c.family, 9, c.part);
    EXPECT_EQ(table_rows(defaults()), c.rows);
    EXPECT_TRUE(defaults()->isEnabled());
    EXPECT_FALSE(overrides()->isEnabled());
    EXPECT_EQ(table_rows(overrides()),
              QStringList({"Maximum consecutive outputs||", "Maximum current (mA)||"}));
  }
}

// Override fills only the empty cells with the defaults and opens the editor
// on the first; a stored limit of 0 or less shows as an empty cell.
TEST_F(DSET_PIN_PLACEMENT_PAGE_TEST, OverrideFillsOnlyEmptyCells) {
  m_options.acf_780 = false;
  m_options.acf_781 = 7;
  m_options.acf_782 = 0;
  m_options.acf_783 = -1;
  m_options.acf_784 = 3;
  AFCQ_TREE_PAGE* page = open_sheet(DSET_FX_OSTREL, 9, DSET_FX_OSTREL_PART);
  EXPECT_EQ(table_rows(overrides()), QStringList({"Maximum consecutive outputs|7|", "Maximum current (mA)||3"}));
  dset_page_harness::click(override_button());
  EXPECT_TRUE(page->is_changed());
  EXPECT_EQ(description(), "Description of variable 780.");
  EXPECT_EQ(table_rows(overrides()), QStringList({"Maximum consecutive outputs|7|16", "Maximum current (mA)|12|3"}));
  EXPECT_TRUE(overrides()->isEnabled());
  EXPECT_FALSE(defaults()->isEnabled());
  EXPECT_EQ(overrides()->currentIndex(), overrides()->model()->index(0, 1));
  auto* editor = overrides()->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr) << "the editor is open";
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(editor->text(), "7");
  expect_screenshot_fits("dset_pin_placement_page");
  press_ok();
  EXPECT_TRUE(m_options.acf_780);
  EXPECT_EQ(m_options.acf_781, 7);
  EXPECT_EQ(m_options.acf_782, 12);
  EXPECT_EQ(m_options.acf_783, 16);
  EXPECT_EQ(m_options.acf_784, 3);
}

// An emptied cell stores -1; the editor takes integers only; choosing the
// defaults stores -1 everywhere.
TEST_F(DSET_PIN_PLACEMENT_PAGE_TEST, EditedCellsAndTheDefaultChoice) {
  m_options.acf_780 = true;
  m_options.acf_781 = 5;
  m_options.acf_782 = 6;
  m_options.acf_783 = 7;
  m_options.acf_784 = 8;
  open_sheet(DSET_FX_OSTREL, 9, DSET_FX_OSTREL_PART);
  edit_cell(1, 2, "");
  edit_cell(0, 2, "4x2");
  EXPECT_TRUE(store_changes(9));
  EXPECT_EQ(m_options.acf_784, -1);
  EXPECT_EQ(m_options.acf_783, 42) << "the letter is refused";
  EXPECT_EQ(m_options.acf_781, 5);

  open_sheet(DSET_FX_OSTREL, 9, DSET_FX_OSTREL_PART);
  dset_page_harness::click(default_button());
  EXPECT_FALSE(overrides()->isEnabled());
  EXPECT_TRUE(store_changes(9));
  EXPECT_FALSE(m_options.acf_780);
  for (int limit : {m_options.acf_781, m_options.acf_782, m_options.acf_783, m_options.acf_784}) EXPECT_EQ(limit, -1);
}

// A limit is a count above 0: a typed 0 or negative limit is refused and
// the cell keeps its value, through OK and a new sheet; on both families
// with the limits, in every cell.
TEST_F(DSET_PIN_PLACEMENT_PAGE_TEST, LimitsOfZeroOrLessAreRefused) {
  const struct {
    const char* typed;
    std::int32_t stored;  // -1: no limit
  } cases[] = {{"0", 7}, {"-5", 5}, {"00", 7}, {"", -1}, {"12", 12}, {"2147483647", 2147483647}};
  const struct {
    DEV_FAMILY_ENUM family;
    const char* part;
  } families[] = {{DSET_FX_OSTREL, DSET_FX_OSTREL_PART}, {DSET_FX_OSTREL_LP, DSET_FX_OSTREL_LP_PART}};
  const struct {
    int row, column;
    std::int32_t DSET_DEVICE_PIN_OPTIONS::*field;
  } cells[] = {{0, 1, &DSET_DEVICE_PIN_OPTIONS::acf_781},
               {1, 1, &DSET_DEVICE_PIN_OPTIONS::acf_782},
               {0, 2, &DSET_DEVICE_PIN_OPTIONS::acf_783},
               {1, 2, &DSET_DEVICE_PIN_OPTIONS::acf_784}};
  for (const auto& f : families)
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(f.family) + " '" + c.typed + "' (the minus key is refused)");
      m_options.acf_780 = true;
      m_options.acf_781 = m_options.acf_782 = m_options.acf_783 = m_options.acf_784 = 7;
      open_sheet(f.family, 9, f.part);
      for (const auto& cell : cells) {
        edit_cell(cell.row, cell.column, c.typed);
        overrides()->setFocus(Qt::MouseFocusReason);  // an editor left open gives up
        QApplication::processEvents();
      }
      press_ok();
      open_sheet(f.family, 9, f.part);
      for (const auto& cell : cells) {
        SCOPED_TRACE("cell " + std::to_string(cell.row) + "," + std::to_string(cell.column));
        EXPECT_EQ(m_options.*cell.field, c.stored);
        EXPECT_EQ(overrides()->model()->index(cell.row, cell.column).data().toString().toStdString(),
                  c.stored > 0 ? std::to_string(c.stored) : "");
      }
    }
}

// Reset sets the radio buttons, the check box and the override limits from
// the defaults (the limits have none: empty cells, as a page opened on the
// defaults shows them).
TEST_F(DSET_PIN_PLACEMENT_PAGE_TEST, ResetTakesTheDefaultsOfTheOverridesToo) {
  m_options.acf_779 = false;
  m_options.acf_780 = true;
  m_options.acf_781 = 5;
  open_sheet(DSET_FX_OSTREL, 9, DSET_FX_OSTREL_PART);
  edit_cell(0, 1, "33");
  dset_page_harness::click(default_button());
  dset_page_harness::click(widget<QPushButton>("m_reset"));
  EXPECT_TRUE(override_button()->isChecked()) << "default of 780 is On";
  EXPECT_TRUE(widget<QCheckBox>("m_lvttl_check")->isChecked()) << "default of 779 is On";
  EXPECT_EQ(overrides()->model()->index(0, 1).data().toString(), "");
  press_ok();
  EXPECT_TRUE(m_options.acf_779);
  EXPECT_EQ(m_options.acf_781, -1);

  // Pendra II has the overdrive box but no limits: Reset serves the box.
  m_options.acf_779 = false;
  open_sheet(DSET_FX_PENDRA_II, 9, "P2S60F1020C5");
  dset_page_harness::click(widget<QPushButton>("m_reset"));
  EXPECT_TRUE(widget<QCheckBox>("m_lvttl_check")->isChecked());
}

TEST_F(DSET_PIN_PLACEMENT_PAGE_TEST, StoresNothingUntilShown) {
  m_options.acf_780 = true;
  m_options.acf_781 = 5;
  open_sheet(DSET_FX_OSTREL, 0, "AUTO");
  EXPECT_FALSE(store_changes(9));
  EXPECT_TRUE(m_options.acf_780);
  EXPECT_EQ(m_options.acf_781, 5);
}

}  // namespace dset_pin_placement_page_test
