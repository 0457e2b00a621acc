// "HEX Data Properties" (and "Add Hex Data"): absolute or relative
// addressing and an optional start address of a HEX file, and, when a file
// is added, the file itself.
#pragma once

#include <cstdint>

#include "core_fileio.h"
#include "gui_forms.h"

class QCheckBox;
class QDialogButtonBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QToolButton;

class CPFQ_HEX_FILE_PROP_DLG : public AFCQ_DIALOG {
  Q_OBJECT

 public:
  explicit CPFQ_HEX_FILE_PROP_DLG(QWidget* parent);
  ~CPFQ_HEX_FILE_PROP_DLG() override;
  QString get_help_topic_string() const override;

  // Run by the constructor and again by the caller once the members below
  // are set.
  void init_controls();

  QString m_file_name;
  std::uint32_t m_addressing_mode = 0;  // 0 absolute, 1 relative
  QString m_start_text = "0x0";
  QRadioButton* m_absolute_button = nullptr;
  QRadioButton* m_relative_button = nullptr;
  QCheckBox* m_start_box = nullptr;
  AFCQ_HEX_EDIT* m_start_edit = nullptr;
  QLineEdit* m_file_edit = nullptr;
  QToolButton* m_browse_button = nullptr;
  QDialogButtonBox* m_button_box = nullptr;
  QGroupBox* m_addressing_group = nullptr;
  QGroupBox* m_file_group = nullptr;
  FIO_PATH m_file_path;
  QString m_title;
  bool m_add_mode = true;

 public slots:
  void on_click_absolute();
  void on_click_rel_auto();
  void on_click_enable_sa();
  void on_click_browse();
  void read_file();

 protected:
  bool event(QEvent* event) override;
};
