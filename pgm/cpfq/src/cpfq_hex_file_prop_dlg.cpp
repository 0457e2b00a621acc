#include "cpfq_hex_file_prop_dlg.h"
#include "cpfq_app_access.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <string>

#include "cpfq.h"
#include "cpfq_dialog_help.h"
#include "sys_ui.h"

namespace {

const char* const kHexFilePropDlgSource = "cpfq_hex_file_prop_dlg";
// Extension type of Intel HEX files in the file layer.
constexpr int kHexFileType = 200;

// Directory of the open project, or "" without one.
}  // namespace

CPFQ_HEX_FILE_PROP_DLG::CPFQ_HEX_FILE_PROP_DLG(QWidget* parent)
    : AFCQ_DIALOG(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                              Qt::MSWindowsFixedSizeDialogHint) {
  setWindowTitle(tr("Add Hex Data"));
  m_absolute_button = new QRadioButton(tr("&Absolute addressing"));
  m_absolute_button->setChecked(true);
  m_relative_button = new QRadioButton(tr("&Relative addressing"));
  m_start_box = new QCheckBox(tr("Set start address:"));
  m_start_box->setEnabled(false);
  m_start_edit = new AFCQ_HEX_EDIT(8);
  m_start_edit->setText(CPFQ_START_ADDRESS_TEXT);
  m_start_edit->setEnabled(false);
  m_file_edit = new QLineEdit;
  m_browse_button = new QToolButton;
  m_browse_button->setText("...");
  m_button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  m_addressing_group = new QGroupBox(tr("Addressing mode"));
  m_file_group = new QGroupBox(tr("Hex file"));

  QGridLayout* grid = new QGridLayout(m_addressing_group);
  grid->addWidget(m_absolute_button, 0, 0, 1, 2);
  grid->addWidget(m_relative_button, 1, 0, 1, 2);
  grid->addWidget(m_start_box, 2, 1);
  grid->addWidget(m_start_edit, 2, 2);
  QHBoxLayout* file_row = new QHBoxLayout(m_file_group);
  file_row->addWidget(m_file_edit);
  file_row->addWidget(m_browse_button);

  QVBoxLayout* layout = new QVBoxLayout(this);
  layout->addWidget(m_addressing_group);
  layout->addWidget(m_file_group);
  layout->addWidget(m_button_box);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  setSizeGripEnabled(false);

  connect(m_button_box, SIGNAL(accepted()), this, SLOT(accept()));
  connect(m_button_box, SIGNAL(rejected()), this, SLOT(reject()));
  connect(m_absolute_button, SIGNAL(clicked()), this, SLOT(on_click_absolute()));
  connect(m_relative_button, SIGNAL(clicked()), this, SLOT(on_click_rel_auto()));
  connect(m_start_box, SIGNAL(clicked()), this, SLOT(on_click_enable_sa()));
  connect(m_browse_button, SIGNAL(clicked()), this, SLOT(on_click_browse()));
  connect(m_file_edit, SIGNAL(textChanged(const QString)), this, SLOT(read_file()));
  init_controls();
}

CPFQ_HEX_FILE_PROP_DLG::~CPFQ_HEX_FILE_PROP_DLG() = default;

QString CPFQ_HEX_FILE_PROP_DLG::get_help_topic_string() const { return windowTitle(); }

bool CPFQ_HEX_FILE_PROP_DLG::event(QEvent* event) {
  cpfq_help_on_f1(event, get_help_topic_string(), kHexFilePropDlgSource);
  return AFCQ_DIALOG::event(event);
}

void CPFQ_HEX_FILE_PROP_DLG::init_controls() {
  if (!m_add_mode) {
    setWindowTitle(m_title);
    m_file_edit->hide();
    m_file_group->hide();
  }
  if (m_start_box->isChecked()) m_start_edit->setEnabled(true);
  if (m_addressing_mode == 1) m_start_box->setEnabled(true);
  m_absolute_button->setChecked(m_addressing_mode == 0);
  m_relative_button->setChecked(m_addressing_mode != 0);
  if (m_addressing_mode > 1) cpfq_debug("Unrecognized addressing mode.");
}

void CPFQ_HEX_FILE_PROP_DLG::on_click_absolute() {
  m_start_edit->setEnabled(false);
  m_start_box->setChecked(false);
  m_start_box->setEnabled(false);
  m_addressing_mode = 0;
  m_absolute_button->setChecked(true);
  m_relative_button->setChecked(false);
}

void CPFQ_HEX_FILE_PROP_DLG::on_click_rel_auto() {
  m_start_box->setEnabled(true);
  m_addressing_mode = 1;
  m_absolute_button->setChecked(false);
  m_relative_button->setChecked(true);
}

void CPFQ_HEX_FILE_PROP_DLG::on_click_enable_sa() {
  if (m_start_box->isChecked()) {
    m_start_edit->setEnabled(true);
    m_start_edit->setFocus();
  } else {
    m_start_edit->setEnabled(false);
  }
}

void CPFQ_HEX_FILE_PROP_DLG::read_file() { m_file_name = m_file_edit->text(); }

void CPFQ_HEX_FILE_PROP_DLG::on_click_browse() {
  AFCQ_FILE_DLG dialog(this);
  dialog.setWindowTitle(CPFQ_SELECT_FILE_TITLE);
  dialog.setNameFilter(QString::fromStdString(fio_get_file_type_filter(kHexFileType)));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  const std::string directory = m_file_path.empty() ? std::string() : FIO_PATH(m_file_path.full_path()).directory();
  if (!directory.empty()) dialog.setDirectory(QString::fromLocal8Bit(directory.c_str()));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  FIO_PATH path(dialog.selectedFiles().first().toLocal8Bit().toStdString());
  path.set_extension(fio_get_extension_string(kHexFileType));
  const std::string project = cpfq_project_directory();
  if (!project.empty()) path = FIO_PATH(path.get_relative_to(project));
  m_file_path = path;
  m_file_edit->setText(QString::fromLocal8Bit(m_file_path.full_path().c_str()));
}
