// "Hexadecimal File Options": the start address and counting direction of a
// hexadecimal output file, or, with a title of the caller's, the option-bit
// address of a flash memory with its enhanced-compression choice.
#pragma once

#include <cstdint>

#include "gui_forms.h"

class QButtonGroup;
class QCheckBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QRadioButton;

class CPFQ_HEXOUT_DLG : public AFCQ_DIALOG {
  Q_OBJECT

 public:
  explicit CPFQ_HEXOUT_DLG(QWidget* parent);
  ~CPFQ_HEXOUT_DLG() override;

  // Refreshes the controls from the members below.
  void show_address();
  QString get_help_topic_string() const override;

  AFCQ_HEX_EDIT* m_address_edit = nullptr;
  std::uint32_t m_address = 0;
  std::uint32_t m_reserved_start = 0xFFFFFFFFu;
  std::uint32_t m_reserved_end = 0;
  std::uint32_t m_memory_size = 0;
  bool m_check_reserved = false;
  QLabel* m_address_label = nullptr;
  QGroupBox* m_count_group = nullptr;
  QRadioButton* m_up_button = nullptr;
  QRadioButton* m_down_button = nullptr;
  QButtonGroup* m_count_buttons = nullptr;
  QDialogButtonBox* m_button_box = nullptr;
  QCheckBox* m_compression_box = nullptr;
  QString m_address_text = "0x0";
  QString m_title;
  bool m_compression = false;

 public slots:
  void on_update_ok();
  void update_data();
  void OnOK();

 protected:
  bool event(QEvent* event) override;
};
