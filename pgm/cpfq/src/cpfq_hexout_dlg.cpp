#include "cpfq_hexout_dlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "cpfq_msgs.h"
#include "cpfq_dialog_help.h"

namespace {

const char* const kHexoutTitle = "Hexadecimal File Options";
// An option-bit area reaches this far past its address.
constexpr std::uint64_t kOptionBitsReach = 129;

}  // namespace

CPFQ_HEXOUT_DLG::CPFQ_HEXOUT_DLG(QWidget* parent)
    : AFCQ_DIALOG(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                              Qt::MSWindowsFixedSizeDialogHint) {
  setWindowTitle(kHexoutTitle);
  m_address_edit = new AFCQ_HEX_EDIT(8);
  m_address_label = new QLabel(tr("&Start address (32-bit hexadecimal):"));
  m_address_label->setBuddy(m_address_edit);
  m_count_group = new QGroupBox(tr("Count"));
  m_up_button = new QRadioButton(tr("&Up"));
  m_down_button = new QRadioButton(tr("&Down"));
  QVBoxLayout* count_layout = new QVBoxLayout(m_count_group);
  count_layout->addWidget(m_up_button);
  count_layout->addWidget(m_down_button);
  m_count_buttons = new QButtonGroup(this);
  m_count_buttons->addButton(m_up_button, 0);
  m_count_buttons->addButton(m_down_button, 1);
  m_button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  m_compression_box = new QCheckBox(tr("Enable enhanced bitstream-compression when available"));

  QVBoxLayout* layout = new QVBoxLayout(this);
  QGridLayout* grid = new QGridLayout;
  grid->addWidget(m_address_label, 0, 0);
  grid->addWidget(m_address_edit, 0, 1);
  layout->addLayout(grid);
  layout->addWidget(m_compression_box);
  layout->addWidget(m_count_group);
  layout->addWidget(m_button_box);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  setSizeGripEnabled(false);

  connect(m_button_box, SIGNAL(accepted()), this, SLOT(OnOK()));
  connect(m_button_box, SIGNAL(rejected()), this, SLOT(reject()));
  connect(m_address_edit, SIGNAL(textEdited(const QString&)), this, SLOT(on_update_ok()));
  show_address();
}

CPFQ_HEXOUT_DLG::~CPFQ_HEXOUT_DLG() = default;

void CPFQ_HEXOUT_DLG::show_address() {
  m_address_text = QString::number(m_address, 16);
  m_address_edit->setText(m_address_text);
  if (!m_title.isEmpty()) {
    setWindowTitle(m_title);
    m_compression_box->show();
    m_compression_box->setChecked(m_compression);
    m_count_group->hide();
    m_up_button->hide();
    m_down_button->hide();
    m_address_label->setText(tr("&Option bit address (32-bit hexadecimal):"));
  } else {
    m_compression_box->hide();
  }
}

QString CPFQ_HEXOUT_DLG::get_help_topic_string() const { return windowTitle(); }

void CPFQ_HEXOUT_DLG::on_update_ok() {
  m_address_text = m_address_edit->text();
  m_button_box->button(QDialogButtonBox::Ok)->setEnabled(!m_address_text.isEmpty());
}

void CPFQ_HEXOUT_DLG::update_data() { m_address_text = m_address_edit->text(); }

void CPFQ_HEXOUT_DLG::OnOK() {
  m_address = m_address_edit->get_hex_uint();
  if (m_check_reserved) {
    const std::uint64_t v = m_address;
    if (v >= m_memory_size) {
      MSG_O* msg = make_msg_OCPFQ_NAND_BOUNDARY_ERROR("Option bit", m_address);
      msg->prompt();
      delete msg;
      return;
    }
    auto inside = [this](std::uint64_t a) { return a >= m_reserved_start && a < m_reserved_end; };
    if (inside(v) || inside(v + kOptionBitsReach)) {
      MSG_O* msg = make_msg_OCPFQ_NAND_OPTION_ERROR();
      msg->prompt();
      delete msg;
      return;
    }
  }
  accept();
}

bool CPFQ_HEXOUT_DLG::event(QEvent* event) {
  cpfq_help_on_f1(event, get_help_topic_string(), "cpfq_hexout_dlg");
  return AFCQ_DIALOG::event(event);
}
