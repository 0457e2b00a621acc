#include "cpfq_nrb_prop_dlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include "cpfq.h"
#include "cpfq_frame_wnd.h"
#include "cpfq_msgs.h"

namespace {

// NAND blocks are this large; the reserved block starts on one.
constexpr std::uint32_t kNandBlock = 0x20000;
// An option-bit area reaches this far past its address.
constexpr std::uint64_t kNrbPropDlgOptionBitsReach = 129;

void prompt(MSG_O* msg) {
  msg->prompt();
  delete msg;
}

}  // namespace

CPFQ_NRB_PROP_DLG::CPFQ_NRB_PROP_DLG(QWidget* parent, std::uint32_t start, std::uint32_t option_address,
                                     std::uint32_t memory_size)
    : AFCQ_DIALOG(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                              Qt::MSWindowsFixedSizeDialogHint),
      m_start_address(start),
      m_memory_size(memory_size),
      m_option_address(option_address) {
  setWindowTitle(tr("NAND Flash Reserved Block"));
  // The window's rule (a size of 0 is an internal error there).
  const std::uint32_t reserved = CPFQ_FRAME_WND::nand_reserved_size(m_memory_size);
  const std::uint32_t default_start = m_memory_size - reserved;
  if (m_start_address == 0xFFFFFFFFu) m_start_address = default_start;
  if (m_start_address > m_memory_size) m_start_address = default_start;
  m_start_text = QString::asprintf("0x%.8X", m_start_address);

  m_start_edit = new AFCQ_HEX_EDIT(8);
  m_start_edit->setText(m_start_text);
  QLabel* start_label = new QLabel(tr("&NAND Flash Reserved Block start address (32-bit hexadecimal):"));
  start_label->setBuddy(m_start_edit);
  m_note_label.setText(
      QString::asprintf("Note: You must reserve 0x%08X byte of memory for the selected NAND flash reserved block",
                        reserved));
  m_maximum_label.setText(
      QString::asprintf("Maximum byte address for the selected NAND flash reserved block is 0x%08X", default_start));
  QPalette blue = m_note_label.palette();
  blue.setColor(QPalette::All, QPalette::WindowText, QColor(0, 0, 255, 255));
  m_note_label.setPalette(blue);
  m_maximum_label.setPalette(blue);
  m_button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);

  QVBoxLayout* layout = new QVBoxLayout(this);
  QHBoxLayout* start_row = new QHBoxLayout;
  start_row->addWidget(start_label);
  start_row->addWidget(m_start_edit);
  layout->addLayout(start_row);
  layout->addWidget(&m_blank_label);
  layout->addWidget(&m_note_label);
  layout->addWidget(&m_maximum_label);
  layout->addWidget(m_button_box);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  setSizeGripEnabled(false);

  connect(m_button_box, SIGNAL(accepted()), this, SLOT(OnOK()));
  connect(m_button_box, SIGNAL(rejected()), this, SLOT(reject()));
  connect(m_start_edit, SIGNAL(textEdited(const QString&)), this, SLOT(on_update_ok()));
}

CPFQ_NRB_PROP_DLG::~CPFQ_NRB_PROP_DLG() {
  // The embedded labels leave the layout before they are destroyed.
  m_blank_label.setParent(nullptr);
  m_note_label.setParent(nullptr);
  m_maximum_label.setParent(nullptr);
}

void CPFQ_NRB_PROP_DLG::on_update_ok() {
  m_button_box->button(QDialogButtonBox::Ok)->setEnabled(!m_start_edit->text().isEmpty());
}

void CPFQ_NRB_PROP_DLG::OnOK() {
  const std::uint32_t v = m_start_edit->get_hex_uint();
  m_start_address = v;
  const std::uint64_t s = m_memory_size;
  const std::uint64_t r = CPFQ_FRAME_WND::nand_reserved_size(m_memory_size);
  const std::uint64_t p = m_option_address;
  if (v > s - r) {
    prompt(make_msg_OCPFQ_TWO_PERCENT_NRB());
    return;
  }
  if (v % kNandBlock != 0 || v >= s) {
    prompt(make_msg_OCPFQ_NAND_BOUNDARY_ERROR("NAND Flash Reserved Block", v));
    return;
  }
  if (p >= s) {
    prompt(make_msg_OCPFQ_NAND_BOUNDARY_ERROR("Option bit", m_option_address));
    return;
  }
  auto inside = [v, r](std::uint64_t a) { return a >= v && a < v + r; };
  if (inside(p) || inside(p + kNrbPropDlgOptionBitsReach)) {
    prompt(make_msg_OCPFQ_NAND_OPTION_ERROR());
    return;
  }
  accept();
}
