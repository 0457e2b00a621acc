// A conversion window made through the library's export, over settings,
// a device index and an interpreter of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <ostream>

#include "afcq_test_app.h"
#include "core_apptcl.h"
#include "core_ini.h"
#include "core_msg.h"
#include "cpfq_frame_wnd.h"
#include "pgm_device.h"

// Texts of the window in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

struct CPFQ_TEST_DEVICE {
  const char* name;
  std::uint32_t id;
  std::uint32_t family;
  std::uint32_t kind;
  bool hidden;
  bool asc_enabled;
  bool tsu;
};

class CpfqWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cfg_reset_all();
    MSG_INDEX::get_default_index()->clear();
    atcl_create_interpreter();
    PGM_DEVICE_INDEX::clear();
    // The serial configuration devices that the window always lists are
    // known to the device index (hidden, so that no list shows them twice).
    for (const char* name : {"KFDQ4A", "KFDQ16A", "KFDQ32A", "KFDQ64A", "KFDQ128A"}) {
      PGM_DEVICE device(name, 0, DEV_FAMILY_ASC, DEV_FAMILY_ASC, PGM_JTAG_INFO(0));
      device.set_hidden(true);
      device.pcf_info()->add_pcf_file_info(name, PGMIO_PCF_FILE_INFO());
      PGM_DEVICE_INDEX::add_device(device);
    }
  }
  void TearDown() override {
    m_window.reset();
    zwi_set_main_frame_wnd(nullptr);
    PGM_DEVICE_INDEX::reset();
    atcl_delete_interpreter();
    cfg_reset_all();
  }

  static void add_devices(const CPFQ_TEST_DEVICE* devices, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      const CPFQ_TEST_DEVICE& d = devices[i];
      PGM_DEVICE device(d.name, d.id, d.family, d.family, PGM_JTAG_INFO(0));
      device.set_device_kind(d.kind, 0);
      device.set_hidden(d.hidden);
      device.set_asc_enabled(d.asc_enabled);
      device.set_tsu_galdrim(d.tsu);
      // Serial configuration devices carry their programming information
      // (here without dummy clocks).
      if (d.family == DEV_FAMILY_ASC) device.pcf_info()->add_pcf_file_info(d.name, PGMIO_PCF_FILE_INFO());
      PGM_DEVICE_INDEX::add_device(device);
    }
  }

  CPFQ_FRAME_WND* make_window(ZWI_FW_STATE_ENUM state = ZWI_FW_STATE_ATTACHED) {
    ZWI_FRAME_INFO info;
    info.name = "cpfq";
    m_window.reset(prog_convert_ui_create_frame_wnd(state, &info));
    return m_window.get();
  }

  QGroupBox* group(const QString& title) const {
    for (QGroupBox* g : m_window->findChildren<QGroupBox*>())
      if (g->title() == title) return g;
    return nullptr;
  }
  QGridLayout* grid() const { return qobject_cast<QGridLayout*>(group("Output programming file")->layout()); }
  QWidget* cell(int row, int column) const {
    QLayoutItem* item = grid()->itemAtPosition(row, column);
    return item != nullptr ? item->widget() : nullptr;
  }
  QComboBox* type_combo() const { return qobject_cast<QComboBox*>(cell(0, 1)); }
  QComboBox* device_combo() const { return qobject_cast<QComboBox*>(cell(1, 2)); }
  QComboBox* mode_combo() const { return qobject_cast<QComboBox*>(cell(1, 5)); }
  QLineEdit* filename_edit() const { return qobject_cast<QLineEdit*>(cell(2, 1)); }
  QComboBox* diff_combo() const { return qobject_cast<QComboBox*>(cell(3, 3)); }
  QPushButton* button(const QString& text) const {
    for (QPushButton* b : m_window->findChildren<QPushButton*>())
      if (b->text() == text) return b;
    return nullptr;
  }
  static QStringList rows(const QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
    return out;
  }

  // Picks a row of a combo as a user does: opens the popup, moves to the
  // row and presses Enter (the combo emits `activated` once, also for the
  // row already selected).
  static void choose(QComboBox* combo, int row) {
    ASSERT_GE(row, 0);
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    view->setCurrentIndex(view->model()->index(row, 0));
    QTest::keyClick(view, Qt::Key_Return);
  }
  static void choose(QComboBox* combo, const QString& text) { choose(combo, combo->findText(text)); }

  // Top-level rows of the input tree: name, properties and start address.
  QList<QStringList> top_rows() const {
    QList<QStringList> out;
    const QStandardItemModel* model = m_window->get_file_model();
    for (int r = 0; r < model->rowCount(); ++r) {
      QStringList texts;
      for (int c = 0; c < 3; ++c) texts << (model->item(r, c) != nullptr ? model->item(r, c)->text() : QString());
      out << texts;
    }
    return out;
  }
  // Names of the children of a row (given by its index).
  QStringList child_names(const QModelIndex& parent) const {
    QStringList out;
    const QStandardItemModel* model = m_window->get_file_model();
    for (int r = 0; r < model->rowCount(parent); ++r) out << model->index(r, 0, parent).data().toString();
    return out;
  }

  std::unique_ptr<CPFQ_FRAME_WND> m_window;
};
