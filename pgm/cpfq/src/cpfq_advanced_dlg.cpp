#include "cpfq_advanced_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core_msg.h"
#include "cpfq.h"
#include "cpfq_dialog_help.h"

namespace {

const char* const kAdvancedDlgSource = "cpfq_advanced_dlg";

// The next state of a three-state option; other values stay.
int next_state(int state) {
  switch (state) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 0;
    default: return state;
  }
}

QString pad_text(int value) { return value >= 0 ? QString::number(value) : QString("default"); }

int pad_value(const QString& text) {
  if (text.isEmpty() || text.compare("default", Qt::CaseInsensitive) == 0) return -1;
  return text.toInt();
}

}  // namespace

CPFQ_ADVANCED_CHECK_BOX::CPFQ_ADVANCED_CHECK_BOX(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
  setTristate(true);
}

void CPFQ_ADVANCED_CHECK_BOX::show_state(int state) {
  if (state >= 0 && state < 3) setCheckState(m_table[state]);
}

CPFQ_ADVANCED_DLG::CPFQ_ADVANCED_DLG(QWidget* parent, PGMIO_CPF_ADVANCED_OPTIONS* options, bool enable_check_boxes)
    : AFCQ_DIALOG(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                              Qt::MSWindowsFixedSizeDialogHint),
      m_enable_check_boxes(enable_check_boxes),
      m_options(options) {
  if (m_options == nullptr) MSG_INTERNAL_ERROR::report("m_cpf_advanced_options", CPFQ_MODULE, kAdvancedDlgSource, __LINE__);
  setWindowTitle(tr("Advanced Options"));
  m_kfds_id_box = new CPFQ_ADVANCED_CHECK_BOX(tr("Disable KFDS ID check"));
  m_condone_box = new CPFQ_ADVANCED_CHECK_BOX(tr("Disable AS mode CONF_DONE error check"));
  m_kfds_id_box->setEnabled(m_enable_check_boxes);
  m_plc_edit = new QLineEdit;
  m_post_chain_edit = new QLineEdit;
  m_post_device_edit = new QLineEdit;
  m_bitslice_combo = new QComboBox;
  m_bitslice_combo->addItems({"0", "1"});
  m_asx1_edit = new QLineEdit;
  m_asx4_edit = new QLineEdit;
  m_button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);

  const char* const label_texts[] = {"Program length count adjustment:", "Post-chain bitstream pad bytes:",
                                     "Post-device bitstream pad bytes:", "Bitslice padding value:",
                                     "QSPI Flash single IO mode dummy clock:", "QSPI Flash quad IO mode dummy clock:"};
  QWidget* const fields[] = {m_plc_edit, m_post_chain_edit, m_post_device_edit, m_bitslice_combo, m_asx1_edit,
                             m_asx4_edit};
  QVBoxLayout* labels = new QVBoxLayout;
  QVBoxLayout* values = new QVBoxLayout;
  for (int i = 0; i < 6; ++i) {
    QLabel* label = new QLabel(tr(label_texts[i]));
    if (i < 4) label->setBuddy(fields[i]);
    label->setMinimumHeight(fields[i]->sizeHint().height());
    labels->addWidget(label);
    values->addWidget(fields[i]);
  }
  QHBoxLayout* rows = new QHBoxLayout;
  rows->addLayout(labels);
  rows->addStretch();
  rows->addLayout(values);

  QVBoxLayout* layout = new QVBoxLayout(this);
  layout->addWidget(m_kfds_id_box);
  layout->addWidget(m_condone_box);
  layout->addLayout(rows);
  layout->addWidget(m_button_box);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  setSizeGripEnabled(false);

  // Dummy clocks.
  const std::uint8_t asx1 = m_options->get_asc_asx1_dummy_clk();
  const std::uint8_t asx4 = m_options->get_asc_asx4_dummy_clk();
  if ((asx1 & 0xC0) == 0xC0) {
    if ((asx4 & 0xC0) != 0xC0)
      MSG_INTERNAL_ERROR::report("(asx4_dummy & 0xC0) == 0xC0", CPFQ_MODULE, kAdvancedDlgSource, __LINE__);
    m_dummy_adjustable = true;
    for (QLineEdit* edit : {m_asx1_edit, m_asx4_edit}) edit->setValidator(new QIntValidator(0, 14, edit));
    m_asx1_edit->setText(QString::number(asx1 & 0x0F));
    m_asx4_edit->setText(QString::number(asx4 & 0x0F));
  } else {
    if ((asx1 & 0xC0) != 0 && (asx1 & 0xC0) != 0x40)
      MSG_INTERNAL_ERROR::report("(asx1_dummy & 0xC0) == 0 || (asx1_dummy & 0xC0) == 0x40", CPFQ_MODULE, kAdvancedDlgSource,
                                 __LINE__);
    if (asx4 > 63 && (asx4 & 0xC0) != 0x40)
      MSG_INTERNAL_ERROR::report("(asx4_dummy & 0xC0) == 0 || (asx4_dummy & 0xC0) == 0x40", CPFQ_MODULE, kAdvancedDlgSource,
                                 __LINE__);
    for (QLineEdit* edit : {m_asx1_edit, m_asx4_edit}) {
      edit->setText(tr("Unchangeable"));
      edit->setEnabled(false);
    }
  }

  // Values of the options.
  m_opened_kfds_id_state = m_options->get_ignore_kfds_id_check_state();
  m_opened_condone_state = m_options->get_ignore_condone_checks_state();
  m_kfds_id_box->show_state(m_options->get_ignore_kfds_id_check_state());
  m_condone_box->show_state(m_options->get_ignore_condone_checks_state());
  m_plc_text = QString::number(m_options->get_plc_adjustment());
  m_post_chain_text = pad_text(m_options->get_n_post_chain_bitstream_pad_bytes());
  m_post_device_text = pad_text(m_options->get_n_post_device_bitstream_pad_bytes());
  m_plc_edit->setText(m_plc_text);
  m_post_chain_edit->setText(m_post_chain_text);
  m_post_device_edit->setText(m_post_device_text);
  m_bitslice_combo->setCurrentIndex(m_options->get_bitslice_pre_padding());
  m_bitslice_text = m_bitslice_combo->currentText();

  connect(m_kfds_id_box, SIGNAL(clicked()), this, SLOT(on_click_kfds_id_check()));
  connect(m_condone_box, SIGNAL(clicked()), this, SLOT(on_click_condone_checks()));
  connect(m_button_box, SIGNAL(accepted()), this, SLOT(OnOK()));
  connect(m_button_box, SIGNAL(rejected()), this, SLOT(reject()));
}

CPFQ_ADVANCED_DLG::~CPFQ_ADVANCED_DLG() = default;

QString CPFQ_ADVANCED_DLG::get_help_topic_string() const { return "Convert Programming Files - Advanced Options"; }

void CPFQ_ADVANCED_DLG::on_click_kfds_id_check() {
  const int state = next_state(m_options->get_ignore_kfds_id_check_state());
  m_kfds_id_box->show_state(state);
  m_options->set_ignore_kfds_id_check_state(state);
}

void CPFQ_ADVANCED_DLG::on_click_condone_checks() {
  const int state = next_state(m_options->get_ignore_condone_checks_state());
  m_condone_box->show_state(state);
  m_options->set_ignore_condone_checks_state(state);
}

void CPFQ_ADVANCED_DLG::OnOK() {
  m_plc_text = m_plc_edit->text();
  m_post_chain_text = m_post_chain_edit->text();
  m_post_device_text = m_post_device_edit->text();
  m_bitslice_text = m_bitslice_combo->currentText();
  m_options->set_plc_adjustment(m_plc_text.toInt());
  m_options->set_n_post_chain_bitstream_pad_bytes(pad_value(m_post_chain_text));
  m_options->set_n_post_device_bitstream_pad_bytes(pad_value(m_post_device_text));
  m_options->set_bitslice_pre_padding(m_bitslice_text.toInt());
  if (m_dummy_adjustable) {
    const std::uint8_t asx1 = m_options->get_asc_asx1_dummy_clk();
    const std::uint8_t asx4 = m_options->get_asc_asx4_dummy_clk();
    m_options->set_asc_asx1_dummy_clk(static_cast<std::uint8_t>((asx1 & 0xF0) | (m_asx1_edit->text().toInt() & 0x0F)));
    m_options->set_asc_asx4_dummy_clk(static_cast<std::uint8_t>((asx4 & 0xF0) | (m_asx4_edit->text().toInt() & 0x0F)));
  }
  m_options->commit();
  accept();
}

void CPFQ_ADVANCED_DLG::reject() {
  // The boxes write through while the dialog is open; a cancelled dialog
  // leaves the options as they were.
  m_options->set_ignore_kfds_id_check_state(m_opened_kfds_id_state);
  m_options->set_ignore_condone_checks_state(m_opened_condone_state);
  AFCQ_DIALOG::reject();
}

bool CPFQ_ADVANCED_DLG::event(QEvent* event) {
  cpfq_help_on_f1(event, get_help_topic_string(), "cpfq_advanced_dlg");
  return AFCQ_DIALOG::event(event);
}
