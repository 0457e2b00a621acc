// What the tests of the Device page's choice, migration, apply and dialogs
// share: a project in the assignment store, the page opened on it, and a
// user's clicks on its rows, buttons and modal dialogs.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "afcq_test_app.h"
#include "assign_db.h"
#include "assign_store_ui.h"
#include "core_ini.h"
#include "core_msg.h"
#include "dset_device.h"
#include "dset_fixture.h"
#include "gui_config.h"

namespace dset_page_harness {

template <typename T>
T* child(QWidget* parent, const char* name) {
  T* w = parent->findChild<T*>(name);
  if (w == nullptr) ADD_FAILURE() << "no child " << name;
  return w;
}

// A left click on a widget, as a user gives it: near the left end, where
// a radio button or check box has its indicator.
inline void click(QWidget* w) {
  ASSERT_NE(w, nullptr);
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(qMin(8, w->width() / 2), w->height() / 2));
  QApplication::processEvents();
}

// Picks an item in a combo's list as a user does: opens the list, moves to
// the row and presses Return.
inline void choose(QComboBox* combo, const QString& text) {
  ASSERT_NE(combo, nullptr);
  const int index = combo->findText(text);
  ASSERT_GE(index, 0) << text.toStdString() << " not offered";
  combo->setFocus();
  combo->showPopup();
  QAbstractItemView* view = combo->view();
  QApplication::processEvents();
  view->setCurrentIndex(view->model()->index(index, 0));
  QTest::keyClick(view, Qt::Key_Return);
  QApplication::processEvents();
}

// The row of a table whose first cell reads `text`; -1 when none.
inline int row_of(QTableView* view, const QString& text) {
  for (int r = 0; r < view->model()->rowCount(); ++r)
    if (view->model()->index(r, 0).data().toString() == text) return r;
  return -1;
}

// Clicks the first cell of the row that reads `text` (with `modifiers`, for
// example Ctrl to add it to a selection).
inline void click_row(QTableView* view, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const int row = row_of(view, text);
  ASSERT_GE(row, 0) << text.toStdString() << " not listed";
  view->scrollTo(view->model()->index(row, 0));
  const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, at);
  QApplication::processEvents();
}

inline void double_click_row(QTableView* view, const QString& text) {
  const int row = row_of(view, text);
  ASSERT_GE(row, 0) << text.toStdString() << " not listed";
  const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QApplication::processEvents();
}

// The texts of column 0, joined by ",".
inline std::string rows_text(QTableView* view) {
  std::string s;
  for (int r = 0; r < view->model()->rowCount(); ++r)
    s += (r ? "," : "") + view->model()->index(r, 0).data().toString().toStdString();
  return s;
}

// Runs `act` on the next modal dialog of type D once it is shown; a modal
// widget of another type is rejected so that the test cannot hang.
template <typename D>
void when_modal(std::function<void(D*)> act, int tries = 100) {
  QTimer::singleShot(20, [act, tries]() {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* dialog = qobject_cast<D*>(modal)) {
      act(dialog);
      return;
    }
    if (modal != nullptr) {
      ADD_FAILURE() << "unexpected modal " << modal->metaObject()->className();
      if (auto* other = qobject_cast<QDialog*>(modal)) other->reject();
      return;
    }
    if (tries > 0) when_modal<D>(act, tries - 1);
  });
}

// Values (variable, text), or instance values (variable, target, text).
struct VALUE {
  int variable;
  const char* text;
  const char* target;
};

class DSET_PAGE_TEST : public ::testing::Test {
 protected:
  void SetUp() override {
    cfg_reset_all();
    ASSERT_TRUE(m_settings.isValid());
    ASSERT_TRUE(m_project.isValid());
    cfgq_set_settings_directory(m_settings.path());
    dset_fixture_load(&m_store);
    dset_fixture_add_migration();
    m_store.set_project(m_project.filePath("chip.xpf").toStdString(), "chip");
  }
  void TearDown() override {
    m_page.reset();
    dset_fixture_clear();
    cfg_reset_all();
  }

  void assign(std::initializer_list<VALUE> values) {
    m_store.write_lock();
    for (const VALUE& v : values)
      setdq_set_acf_value(v.variable, std::string(v.text), &m_store, v.target != nullptr ? v.target : "");
    m_store.write_unlock(true);
    m_store.clear_log();
  }

  // The global value of a variable ("" when none).
  std::string value(int variable, const char* target = nullptr) {
    ACF_MGR_INPUT_PARAMETERS q;
    q.set_variable_type(variable);
    if (target != nullptr) q.set_to(target);
    const bool locked = m_store.is_read_locked() || m_store.is_write_locked();
    if (!locked) m_store.read_lock();
    const std::string v = target != nullptr ? m_store.get_instance_assignment(q) : m_store.get_global_assignment(q);
    if (!locked) m_store.read_unlock();
    return v;
  }

  // The store's write lines since the last clear, without "write ".
  std::vector<std::string> writes() const {
    std::vector<std::string> out;
    for (const std::string& line : m_store.get_log())
      if (line.rfind("write ", 0) == 0) out.push_back(line.substr(6));
    return out;
  }

  DSET_DEVICE* open() {
    m_page.reset(new DSET_DEVICE(0, 0, nullptr, nullptr));
    m_page->show_dialog_controls();
    m_page->show();
    QApplication::processEvents();
    return m_page.get();
  }

  QTableView* table() { return child<QTableView>(m_page.get(), "m_device_list"); }

  QTemporaryDir m_settings;
  QTemporaryDir m_project;
  ACF_MANAGER m_store;
  std::unique_ptr<DSET_DEVICE> m_page;
};

}  // namespace dset_page_harness
