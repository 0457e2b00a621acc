// What the tests of the device-wide option pages share: the sheet opened on
// a family and part with the pages' fixture loaded, and a user's keys,
// clicks and OK on it.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <memory>
#include <string>

#include "afcq_layout_check.h"
#include "dset_fixture_device_wide.h"
#include "dset_page_harness.h"
#include "dset_sheet.h"

namespace dset_device_wide_harness {

using dset_page_harness::child;

inline QStringList combo_items(QComboBox* box) {
  QStringList out;
  for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
  return out;
}

// Chooses the item reading `text` with the arrow keys, as a user does.
inline void choose_item(QComboBox* box, const QString& text) {
  const int target = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  ASSERT_GE(target, 0) << text.toStdString();
  box->setFocus();
  while (box->currentIndex() != target)
    QTest::keyClick(box, box->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
  QApplication::processEvents();
}

// Replaces the text of a line edit by typing: select all, then the keys.
inline void type_text(QWidget* edit, const QString& text) {
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, text);
  QApplication::processEvents();
}

class DSET_DEVICE_WIDE_TEST : public dset_page_harness::DSET_PAGE_TEST {
 protected:
  void SetUp() override {
    DSET_PAGE_TEST::SetUp();
    dset_fixture_add_device_wide();
  }
  void TearDown() override {
    m_sheet.reset();
    DSET_PAGE_TEST::TearDown();
  }

  // Opens the sheet on page `id` for the family (its base family from the
  // database) and part.
  AFCQ_TREE_PAGE* open_sheet(DEV_FAMILY_ENUM family, int id, const char* part = "AUTO") {
    m_options.family_enum = family;
    const DEV_FAMILY_ROW* row = DEV_DATABASE::family(family);
    m_options.base_family_enum = row != nullptr && row->base_family != 0 ? row->base_family : family;
    m_options.part_name = part;
    m_options.options_changed = false;
    m_sheet.reset();
    m_sheet.reset(new DSET_SHEET("Device and Pin Options - chip", nullptr, Qt::WindowFlags(), id, &m_options));
    m_sheet->show();
    QApplication::setActiveWindow(m_sheet.get());
    QApplication::processEvents();
    return m_sheet->get_page(id);
  }
  void press_ok() {
    m_options.options_changed = false;
    child<QPushButton>(m_sheet.get(), "m_ok_button")->click();
    QApplication::processEvents();
  }
  // Whether page `id` changes the record when it stores as OK has it
  // store (the I/O Timing page marks every OK as a change).
  bool store_changes(int id) {
    m_options.options_changed = false;
    EXPECT_TRUE(m_sheet->get_page(id)->store_settings());
    return m_options.options_changed;
  }
  void expect_screenshot_fits(const char* name) {
    EXPECT_TRUE(afcq_write_screenshot(m_sheet.get(), name));
    const QStringList problems = afcq_layout_problems(m_sheet.get());
    EXPECT_TRUE(problems.isEmpty()) << name << ":\n" << problems.join("\n").toStdString();
  }
  template <typename T>
  T* widget(const char* name) {
    return child<T>(m_sheet->get_page(m_sheet->get_current_page_id()), name);
  }
  std::string description() { return widget<QPlainTextEdit>("m_desc_edit")->toPlainText().toStdString(); }

  DSET_DEVICE_PIN_OPTIONS m_options;
  std::unique_ptr<DSET_SHEET> m_sheet;
};

}  // namespace dset_device_wide_harness
