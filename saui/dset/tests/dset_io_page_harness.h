// What the tests of the I/O-standard pages (Board Trace Model, Capacitive
// Loading, Voltage) share: the fixture of those pages, the sheet opened on
// one of them, and a user's keys in its combo boxes and table cells.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>

#include <memory>
#include <string>

#include "afcq_layout_check.h"
#include "devdb_mgr.h"
#include "dset_fixture_io.h"
#include "dset_page_harness.h"
#include "dset_sheet.h"
#include "timing_model_in.h"

namespace dset_io_page_harness {

using dset_page_harness::child;

inline QStringList items(QComboBox* box) {
  QStringList out;
  for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
  return out;
}

// Chooses the item reading `text` with the arrow keys, as a user does.
inline void choose(QComboBox* box, const QString& text) {
  const int target = box->findText(text);
  ASSERT_GE(target, 0) << text.toStdString();
  box->setFocus();
  QApplication::processEvents();
  while (box->currentIndex() != target) {
    const int before = box->currentIndex();
    QTest::keyClick(box, box->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    QApplication::processEvents();
    // A page may refuse the change and bring its item back.
    if (box->currentIndex() == before) return;
  }
}

// The cells of a table: "name=value" per row, joined by ",".
inline std::string cells(QTableView* view) {
  std::string s;
  for (int r = 0; r < view->model()->rowCount(); ++r)
    s += (r ? "," : "") + view->model()->index(r, 0).data().toString().toStdString() + "=" +
         view->model()->index(r, 1).data().toString().toStdString();
  return s;
}

// The open cell editor of a table, or null.
inline QLineEdit* open_editor(QTableView* view) {
  return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr &&
                 view->viewport()->isAncestorOf(QApplication::focusWidget())
             ? qobject_cast<QLineEdit*>(QApplication::focusWidget())
             : nullptr;
}

// Opens the editor of the value cell in the row named `name` with a double
// click, replaces its text by typing `text` (keys the validator refuses are
// lost, as for a user) and presses Return, or, with `leave`, moves the
// focus to the table instead (an editor gives up its text when it loses the
// focus, even one that Return would not finish).
inline void type_value(QTableView* view, const QString& name, const QString& text, bool leave = false) {
  const int row = dset_page_harness::row_of(view, name);
  ASSERT_GE(row, 0) << name.toStdString() << " not listed";
  const QModelIndex cell = view->model()->index(row, 1);
  view->scrollTo(cell);
  const QPoint at = view->visualRect(cell).center();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QApplication::processEvents();
  QLineEdit* editor = open_editor(view);
  ASSERT_NE(editor, nullptr) << "no editor on " << name.toStdString();
  editor->selectAll();
  QTest::keyClick(editor, Qt::Key_Delete);
  QTest::keyClicks(editor, text);
  if (leave)
    view->setFocus(Qt::MouseFocusReason);
  else
    QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
}

inline void expect_layout(QWidget* window, const QString& screenshot) {
  EXPECT_TRUE(afcq_write_screenshot(window, screenshot));
  const QStringList problems = afcq_layout_problems(window);
  EXPECT_TRUE(problems.isEmpty()) << screenshot.toStdString() << ":\n" << problems.join("\n").toStdString();
}

class DSET_IO_PAGE_TEST : public dset_page_harness::DSET_PAGE_TEST {
 protected:
  void SetUp() override {
    DSET_PAGE_TEST::SetUp();
    dset_fixture_add_io_pages();
  }
  void TearDown() override {
    m_sheet.reset();
    DMGR_UTILITY::destroy_device();
    SIN_VALUE_UTILS::clear_board_models();
    DSET_PAGE_TEST::TearDown();
  }

  // Opens the sheet on page `page` for the family and part (the record
  // keeps what the test set in it otherwise).
  AFCQ_TREE_PAGE* open_sheet(int page, DEV_FAMILY_ENUM family, const char* part,
                             DEV_FAMILY_ENUM base = 0) {
    m_sheet.reset();
    m_options.family_enum = family;
    m_options.base_family_enum = base != 0 ? base : family;
    m_options.part_name = part;
    m_options.options_changed = false;
    m_sheet.reset(new DSET_SHEET("Device and Pin Options - chip", nullptr, Qt::WindowFlags(), page, &m_options));
    m_sheet->show();
    QApplication::processEvents();
    return m_sheet->get_page(page);
  }
  void press_ok() {
    QPushButton* ok = child<QPushButton>(m_sheet.get(), "m_ok_button");
    if (ok != nullptr) ok->click();
    QApplication::processEvents();
  }
  // Whether page `id`, storing as OK has every page store, changes the
  // record: the I/O Timing page marks every OK as a change, so the record's
  // flag after OK cannot tell.
  bool store_changes(int id) {
    m_options.options_changed = false;
    EXPECT_TRUE(m_sheet->get_page(id)->store_settings());
    return m_options.options_changed;
  }
  template <typename T>
  T* find(const char* name) {
    return child<T>(m_sheet->get_page(m_sheet->get_current_page_id()), name);
  }
  QTableView* table() { return find<QTableView>("m_table_view"); }
  std::string description() { return find<QPlainTextEdit>("m_desc_edit")->toPlainText().toStdString(); }

  DSET_DEVICE_PIN_OPTIONS m_options;
  std::unique_ptr<DSET_SHEET> m_sheet;
};

}  // namespace dset_io_page_harness
