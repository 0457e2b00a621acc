// "SOF Data Properties": the pages a "SOF Data" area holds, the name of the
// page set and the address mode and range of the pages.
#pragma once

#include <QIcon>
#include <QList>
#include <QListWidget>
#include <QPoint>

#include <cstdint>
#include <string>

#include "gui_forms.h"

class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QValidator;

// A list that reports every mouse press (viewport position) before it
// handles the press itself.
class CPFQ_LIST_WIDGET : public QListWidget {
  Q_OBJECT

 public:
  explicit CPFQ_LIST_WIDGET(QWidget* parent = nullptr) : QListWidget(parent) {}

 signals:
  void mouse_click(QPoint pos);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

class CPFQ_SOF_DATA_PROP_DLG : public AFCQ_DIALOG {
  Q_OBJECT

 public:
  // Data role of a page row that holds its checked state.
  static constexpr int kCheckRole = Qt::UserRole + 1;

  explicit CPFQ_SOF_DATA_PROP_DLG(QWidget* parent);
  ~CPFQ_SOF_DATA_PROP_DLG() override;
  QString get_help_topic_string() const override;

  // Run by the caller once the members below are set.
  void init_controls();
  void fill_page_list();
  void read_page_flags();
  std::string get_comment() const { return m_comment; }
  // A page-set name that may not be used: a device of the device index, or
  // a name reserved for the user-flash blocks.
  static bool is_name_taken(const QString& name);

  std::int32_t m_checked_count = 1;
  bool m_page_flags[8] = {false, false, false, false, false, false, false, false};
  bool m_start_mode_allowed = false;
  QList<QIcon> m_page_icons;  // 0 checked, 1 unchecked
  std::uint32_t m_address_mode = 0;
  std::string m_comment;
  QLabel* m_start_label = nullptr;
  AFCQ_HEX_EDIT* m_start_edit = nullptr;
  QLabel* m_end_label = nullptr;
  AFCQ_HEX_EDIT* m_end_edit = nullptr;
  CPFQ_LIST_WIDGET* m_page_list = nullptr;
  QValidator* m_comment_validator = nullptr;
  QLineEdit* m_comment_edit = nullptr;
  QComboBox* m_address_combo = nullptr;
  QDialogButtonBox* m_button_box = nullptr;
  QGroupBox* m_pages_group = nullptr;
  QGroupBox* m_address_group = nullptr;

 public slots:
  void OnOK();
  void on_update_ok();
  void on_click_pages(QPoint pos);
  void on_click_address();
  void on_selchange_address_type();
  void set_check(int i, bool check);
  bool get_check(int i);
  void update_data();

 protected:
  bool event(QEvent* event) override;
};
