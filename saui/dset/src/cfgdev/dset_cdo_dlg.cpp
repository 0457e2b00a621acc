#include "dset_cdo_dlg.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QTabWidget>
#include <QVBoxLayout>

#include "assign_db.h"
#include "devdb_str.h"
#include "dset_cdo_files.h"
#include "dset_cdo_options.h"

const char* const DSET_CDO_MODULE = "DSET_CDO";

bool dset_cdo_is_low_voltage_device(std::uint32_t device) { return device == 206 || device == 207; }
bool dset_cdo_is_jtag_device(std::uint32_t device) { return device == 208 || dset_cdo_is_enhanced_device(device); }
bool dset_cdo_is_enhanced_device(std::uint32_t device) { return device >= 516 && device <= 518; }

QString dset_cdo_device_name(std::uint32_t device) {
  return QString::fromStdString(dstr_get_user_string(DSTR_DEVICE, device));
}

QLabel* dset_cdo_add_heading(QWidget* tab, QVBoxLayout* layout, const char* text) {
  auto* label = new QLabel(text, tab);
  label->setObjectName("label");
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  layout->addWidget(label);
  auto* line = new QFrame(tab);
  line->setObjectName("line");
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  layout->addWidget(line);
  auto* row = new QHBoxLayout();
  auto* device_label = new QLabel("Configuration device:", tab);
  device_label->setObjectName("label_2");
  auto* device_name = new QLabel(tab);
  device_name->setObjectName("m_device_name");
  row->addWidget(device_label);
  row->addWidget(device_name);
  row->addStretch(1);
  layout->addLayout(row);
  return device_name;
}

QPlainTextEdit* dset_cdo_add_description(QWidget* tab, QVBoxLayout* layout, const char* label_name) {
  layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
  auto* label = new QLabel("Description:", tab);
  label->setObjectName(label_name);
  auto* box = new QPlainTextEdit(tab);
  box->setObjectName("m_desc_edit");
  box->setMaximumHeight(89);
  box->setReadOnly(true);
  label->setBuddy(box);
  layout->addWidget(label);
  layout->addWidget(box);
  return box;
}

void dset_cdo_show_description(QPlainTextEdit* box, int* last, int variable) {
  if (variable == *last) return;
  *last = variable;
  const std::string text = acf_get_variable_desc(variable);
  if (!text.empty()) box->setPlainText(QString::fromStdString(text));
}

DSET_CDO_DLG::DSET_CDO_DLG(QWidget* parent, DSET_CDO_SETTINGS* settings) : AFCQ_DIALOG(parent) {
  if (objectName().isEmpty()) setObjectName("m_config_device");
  resize(387, 46);
  auto* layout = new QVBoxLayout(this);
  auto* buttons = new QHBoxLayout();
  buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  m_ok_button = new QPushButton(this);
  m_ok_button->setObjectName("m_ok_button");
  m_cancel_button = new QPushButton(this);
  m_cancel_button->setObjectName("m_cancel_button");
  m_help_button = new QPushButton(this);
  m_help_button->setObjectName("m_help_button");
  buttons->addWidget(m_ok_button);
  buttons->addWidget(m_cancel_button);
  buttons->addWidget(m_help_button);
  layout->addLayout(buttons);

  setWindowTitle("Configuration Device Options");
  m_ok_button->setText("OK");
  m_cancel_button->setText("Cancel");
  m_help_button->setText("Help");
  m_ok_button->setDefault(true);
  afcq_safe_connect(m_ok_button, SIGNAL(clicked()), this, SLOT(accept()));
  afcq_safe_connect(m_cancel_button, SIGNAL(clicked()), this, SLOT(reject()));
  QMetaObject::connectSlotsByName(this);

  m_tab_widget = new QTabWidget(this);
  m_tab_widget->setObjectName("m_tab_widget");
  m_files = new DSET_CDO_FILES(this, settings);
  m_options = new DSET_CDO_OPTIONS(this, settings);
  m_tab_widget->addTab(m_options, "Options");
  m_tab_widget->addTab(m_files, "Files");
  layout->insertWidget(0, m_tab_widget);
  m_changed = false;
}

DSET_CDO_DLG::~DSET_CDO_DLG() = default;

void DSET_CDO_DLG::accept() {
  // A value that cannot be written stops OK; the dialog stays open on it.
  if (!m_options->check_settings()) {
    m_tab_widget->setCurrentWidget(m_options);
    return;
  }
  m_changed = true;
  m_files->commit_settings();
  m_options->commit_settings();
  AFCQ_DIALOG::accept();
}

extern "C" __attribute__((visibility("default"))) bool dset_dyn_cdo_dlg(QWidget* parent,
                                                                      DSET_CDO_SETTINGS* settings) {
  DSET_CDO_DLG dialog(parent, settings);
  const int result = dialog.exec();
  return result == QDialog::Accepted && dialog.is_changed();
}
