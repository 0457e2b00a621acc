// "NAND Flash Reserved Block": the start address of the reserved block of a
// NAND flash.
#pragma once

#include <QLabel>
#include <QString>

#include <cstdint>

#include "gui_forms.h"

class QDialogButtonBox;

class CPFQ_NRB_PROP_DLG : public AFCQ_DIALOG {
  Q_OBJECT

 public:
  // `start` 0xFFFFFFFF: no start chosen yet.  A memory size of 0 is an
  // internal error.
  CPFQ_NRB_PROP_DLG(QWidget* parent, std::uint32_t start, std::uint32_t option_address, std::uint32_t memory_size);
  ~CPFQ_NRB_PROP_DLG() override;

  QString m_start_text = "0x0";
  QLabel m_blank_label;
  QLabel m_note_label;
  QLabel m_maximum_label;
  AFCQ_HEX_EDIT* m_start_edit = nullptr;
  QDialogButtonBox* m_button_box = nullptr;
  std::uint32_t m_start_address;
  std::uint32_t m_memory_size;
  std::uint32_t m_option_address;

 public slots:
  void OnOK();
  void on_update_ok();
};
