/*
 * Shows the check boxes for a SOF or PMSF file's properties, selected by one number from 0 to 4.
 * The constructor makes every box first, then titles, disables and hides them by that number, so
 * each member points to a real box whatever the kind. Events pass through the help call before the
 * base class handles them.
 */
#include "cpfq_sof_file_prop_dlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QVBoxLayout>

#include "core_msg.h"
#include "cpfq.h"
#include "cpfq_dialog_help.h"

namespace {

const char* const kSofFilePropDlgSource = "cpfq_sof_file_prop_dlg";
const char* const kSofFilePropDlgSofTitle = "SOF File Properties";
const char* const kSofFilePropDlgPmsfTitle = "PMSF File Properties";
const char* const kNoPrNote = " (The attached %1 does not enable Partial Reconfiguration)";

}  // namespace

CPFQ_SOF_FILE_PROP_DLG::CPFQ_SOF_FILE_PROP_DLG(QWidget* parent, int pr_kind)
    : AFCQ_DIALOG(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                              Qt::MSWindowsFixedSizeDialogHint) {
  if (pr_kind < 0 || pr_kind > 4) MSG_INTERNAL_ERROR::report("Unsupported PR file properties.", CPFQ_MODULE, kSofFilePropDlgSource, __LINE__);
  // The boxes start without a parent; adding them to the dialog's layout below makes the dialog
  // their owner.
  m_compression_box = new QCheckBox(tr("Compression"));
  m_scrub_box = new QCheckBox(tr("Enable SCRUB mode"));
  m_memory_box = new QCheckBox(tr("Write memory contents"));
  m_decompression_box = new QCheckBox(tr("Enable decompression during Partial Reconfiguration"));
  m_button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);

  // Kinds 1 and 3 are PMSF, the rest SOF. Kind 3, for example, shows the scrub and memory boxes
  // greyed out with the note and hides decompression, while kind 4 shows compression alone.
  const bool pmsf = pr_kind == 1 || pr_kind == 3;
  setWindowTitle(pmsf ? kSofFilePropDlgPmsfTitle : kSofFilePropDlgSofTitle);
  if (pr_kind == 2) {
    m_decompression_box->setEnabled(false);
    m_decompression_box->setText(m_decompression_box->text() + QString(kNoPrNote).arg("SOF"));
  }
  if (pr_kind == 3) {
    for (QCheckBox* box : {m_scrub_box, m_memory_box}) {
      box->setEnabled(false);
      box->setText(box->text() + QString(kNoPrNote).arg("PMSF"));
    }
  }

  QVBoxLayout* layout = new QVBoxLayout(this);
  layout->addWidget(m_compression_box);
  layout->addWidget(m_scrub_box);
  layout->addWidget(m_memory_box);
  layout->addWidget(m_decompression_box);
  layout->addWidget(m_button_box);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  setSizeGripEnabled(false);
  // Visibility is set only after the layout has given the boxes a parent, since a parentless
  // widget made visible opens as its own window.
  m_scrub_box->setVisible(pmsf);
  m_memory_box->setVisible(pmsf);
  m_decompression_box->setVisible(pr_kind == 0 || pr_kind == 2);

  connect(m_button_box, SIGNAL(accepted()), this, SLOT(accept()));
  connect(m_button_box, SIGNAL(rejected()), this, SLOT(reject()));
}

CPFQ_SOF_FILE_PROP_DLG::~CPFQ_SOF_FILE_PROP_DLG() = default;

// Also when the dialog is titled for a PMSF file.
QString CPFQ_SOF_FILE_PROP_DLG::get_help_topic_string() const { return kSofFilePropDlgSofTitle; }

bool CPFQ_SOF_FILE_PROP_DLG::event(QEvent* event) {
  cpfq_help_on_f1(event, get_help_topic_string(), kSofFilePropDlgSource);
  return AFCQ_DIALOG::event(event);
}
