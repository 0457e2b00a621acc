// "SOF File Properties" / "PMSF File Properties": compression and the
// partial-reconfiguration choices of one SOF or PMSF file of the input tree.
#pragma once

#include "gui_forms.h"

class QCheckBox;
class QDialogButtonBox;

class CPFQ_SOF_FILE_PROP_DLG : public AFCQ_DIALOG {
  Q_OBJECT

 public:
  // `pr_kind` (0 to 4) tells which partial-reconfiguration boxes the file
  // offers: 0 a PR image SOF, 1 a PR-capable PMSF, 2 another SOF of a PR
  // device, 3 another PMSF, 4 a file of a device without PR.
  CPFQ_SOF_FILE_PROP_DLG(QWidget* parent, int pr_kind);
  ~CPFQ_SOF_FILE_PROP_DLG() override;
  QString get_help_topic_string() const override;

  QCheckBox* m_compression_box = nullptr;
  QCheckBox* m_scrub_box = nullptr;
  QCheckBox* m_memory_box = nullptr;
  QCheckBox* m_decompression_box = nullptr;
  QDialogButtonBox* m_button_box = nullptr;

 protected:
  bool event(QEvent* event) override;
};
