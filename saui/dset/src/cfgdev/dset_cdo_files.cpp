#include "dset_cdo_files.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "core_msg.h"
#include "dset_cdo_dlg.h"

namespace {

const char* const kCdoFilesSource = "dset_cdo_files";

QCheckBox* add_check(QWidget* parent, QVBoxLayout* layout, const char* name, const char* text) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(name);
  layout->addWidget(box);
  return box;
}

}  // namespace

DSET_CDO_FILES::DSET_CDO_FILES(QWidget* parent, DSET_CDO_SETTINGS* settings)
    : QWidget(parent), m_settings(settings), m_last_description(0) {
  // The block is read right away; a missing one is the caller's fault.
  if (m_settings == nullptr) MSG_INTERNAL_ERROR::report("info != NULL", DSET_CDO_MODULE, kCdoFilesSource, __LINE__);
  build_form();
  init_file_check_boxes();
  connect(m_svf_check, SIGNAL(clicked()), this, SLOT(on_svf_change()));
  connect(m_isc_check, SIGNAL(clicked()), this, SLOT(on_isc_change()));
  connect(m_jam_check, SIGNAL(clicked()), this, SLOT(on_jam_change()));
  connect(m_jbc_check, SIGNAL(clicked()), this, SLOT(on_jbc_change()));
  connect(m_compressed_check, SIGNAL(clicked()), this, SLOT(on_jbc_compressed_change()));
  connect(m_hexout_check, SIGNAL(clicked()), this, SLOT(on_hexout_change()));
}

DSET_CDO_FILES::~DSET_CDO_FILES() = default;

void DSET_CDO_FILES::build_form() {
  setObjectName("m_files");
  auto* layout = new QVBoxLayout(this);
  m_device_name = dset_cdo_add_heading(
      this, layout, "Allows you to select the optional programming file formats to generate.");

  auto* group = new QGroupBox("Optional programming file formats", this);
  group->setObjectName("groupBox");
  auto* boxes = new QVBoxLayout(group);
  m_svf_check = add_check(group, boxes, "m_svf_check", "&Serial Vector Format File (.svf)");
  m_isc_check = add_check(group, boxes, "m_isc_check", "&In System Configuration File (.isc)");
  m_jam_check = add_check(group, boxes, "m_jam_check", "&JEDEC STAPL Format File (.jam)");
  m_jbc_check = add_check(group, boxes, "m_jbc_check", "Jam STAPL &Byte Code 2.0 File (.jbc)");
  auto* compressed_row = new QHBoxLayout();
  compressed_row->addItem(new QSpacerItem(18, 10, QSizePolicy::Fixed, QSizePolicy::Minimum));
  m_compressed_check = new QCheckBox("&Compressed", group);
  m_compressed_check->setObjectName("m_compressed_check");
  compressed_row->addWidget(m_compressed_check);
  boxes->addLayout(compressed_row);
  m_hexout_check = add_check(group, boxes, "m_hexout_check", "&Hexadecimal (Intel-Format) Output File (.hexout)");
  layout->addWidget(group);

  m_desc_edit = dset_cdo_add_description(this, layout, "label_3");
}

void DSET_CDO_FILES::init_file_check_boxes() {
  const DSET_CDO_SETTINGS& s = *m_settings;
  m_device_name->setText(dset_cdo_device_name(s.device_enum));
  const bool files_enabled = dset_cdo_is_jtag_device(s.device_enum) && !s.files_locked;
  auto set = [&s](QCheckBox* box, bool enabled, bool value) {
    box->setChecked(value && (enabled || s.files_show_locked_values));
    box->setEnabled(enabled);
  };
  set(m_svf_check, files_enabled, s.svf_file);
  set(m_isc_check, files_enabled && s.base_family_enum == 37, s.isc_file);
  set(m_jam_check, files_enabled, s.jam_file);
  set(m_jbc_check, files_enabled, s.jbc_file);
  // Compressed is the only .jbc form offered: always checked, never editable.
  m_compressed_check->setChecked(true);
  m_compressed_check->setEnabled(false);
  set(m_hexout_check, s.device_enum == 518 && !s.files_locked, s.hexout_file);
  if (files_enabled) show_description(1232);
  m_initialized = true;
}

void DSET_CDO_FILES::commit_settings() {
  if (!m_initialized || m_settings->files_locked) return;
  DSET_CDO_SETTINGS& s = *m_settings;
  // A box that does not apply to the device (disabled) keeps the block's
  // value: an untouched OK changes nothing.
  auto read = [](const QCheckBox* box, bool stored) { return box->isEnabled() ? box->checkState() == Qt::Checked : stored; };
  const bool svf = read(m_svf_check, s.svf_file);
  const bool isc = read(m_isc_check, s.isc_file);
  const bool jam = read(m_jam_check, s.jam_file);
  const bool jbc = read(m_jbc_check, s.jbc_file);
  const bool hexout = read(m_hexout_check, s.hexout_file);
  if (svf == s.svf_file && isc == s.isc_file && jam == s.jam_file && jbc == s.jbc_file && hexout == s.hexout_file)
    return;
  s.svf_file = svf;
  s.isc_file = isc;
  s.jam_file = jam;
  s.jbc_file = jbc;
  // Compressed is the only .jbc form offered: its box is always checked.
  s.jbc_compressed = m_compressed_check->checkState() == Qt::Checked;
  s.hexout_file = hexout;
}

void DSET_CDO_FILES::show_description(int variable) {
  dset_cdo_show_description(m_desc_edit, &m_last_description, variable);
}

void DSET_CDO_FILES::on_svf_change() { show_description(1232); }
void DSET_CDO_FILES::on_isc_change() { show_description(1233); }
void DSET_CDO_FILES::on_jam_change() { show_description(1234); }
void DSET_CDO_FILES::on_jbc_change() {
  m_compressed_check->setEnabled(false);
  show_description(1235);
}
void DSET_CDO_FILES::on_jbc_compressed_change() { show_description(1236); }
void DSET_CDO_FILES::on_hexout_change() { show_description(1237); }
