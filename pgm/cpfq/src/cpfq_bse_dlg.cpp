// The bitstream encryption dialog: its widgets, the key lists and the rules
// that enable its controls, and OK and Cancel.  Key files and key
// programming files are in cpfq_bse_key_files.cpp.
#include "cpfq_bse_dlg.h"
#include "cpfq_app_access.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <new>

#include "core_gen.h"
#include "core_ini.h"
#include "core_msg.h"
#include "cpfq.h"
#include "cpfq_dialog_help.h"
#include "cpfq_msgs.h"
#include "cpfq_narrow_button.h"
#include "cpfq_key_file.h"
#include "gui_config.h"
#include "pgme_engine.h"

namespace {

const char* const kBseDlgSource = "cpfq_bse_dlg";
const char* const kSofTitle = "SOF File Properties: Bitstream Encryption";
const char* const kPmsfTitle = "PMSF File Properties: Bitstream Encryption";
const char* const kNoPrSof = " (The attached SOF does not enable Partial Reconfiguration)";
const char* const kNoPrPmsf = " (The attached PMSF does not enable Partial Reconfiguration)";
constexpr int kRegistrySubKey = 30;
constexpr int kButtonWidth = 50;
constexpr int kComboWidth = 300;
// Extension type of key programming files.
constexpr int kKpfExtensionType = 104;

void show_prompt(MSG_O* msg) {
  if (msg == nullptr) MSG_INTERNAL_ERROR::report("msg != NULL", CPFQ_MODULE, kBseDlgSource, __LINE__);
  cpfq_prompt_over_wait_cursor(msg);
}

QPushButton* small_button(const char* text) { return new CPFQ_NARROW_BUTTON(QObject::tr(text), kButtonWidth); }

}  // namespace

CPFQ_BSE_DLG::CPFQ_BSE_DLG(QWidget* parent, std::uint32_t cvp_flags, int pr_kind)
    : AFCQ_DIALOG(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                              Qt::MSWindowsFixedSizeDialogHint) {
  if (pr_kind < 0 || pr_kind > 4)
    MSG_INTERNAL_ERROR::report("Unsupported PR file properties.", CPFQ_MODULE, kBseDlgSource, __LINE__);
  setWindowTitle(pr_kind == 1 || pr_kind == 3 ? kPmsfTitle : kSofTitle);

  m_compression_box = new QCheckBox(tr("Compression"));
  m_scrub_box = new QCheckBox(tr("Enable SCRUB mode"));
  m_memory_box = new QCheckBox(tr("Write memory contents"));
  m_pr_decompression_box = new QCheckBox(tr("Enable decompression during Partial Reconfiguration"));
  m_pr_decryption_box = new QCheckBox(tr("Enable decryption during Partial Reconfiguration"));
  m_cvp_box = new QCheckBox(tr("Create CvP files"));
  m_kpf_box = new QCheckBox(tr("Generate key programming file:"));
  m_same_file_box = new QCheckBox(tr("Use same file for Key 2"));
  m_show_key_box = new QCheckBox(tr("Show entered keys"));
  m_legal_box = new QCheckBox(
      tr("By checking the box, you acknowledge that you have read and understand the disclaimer above. (This must "
         "be \nchecked to enable bitstream encryption generation.)"));

  m_kpf_edit = new QLineEdit;
  m_input_kpf_edit = new QLineEdit;
  m_key1_file_edit = new QLineEdit;
  m_key2_file_edit = new QLineEdit;
  m_kpf_browse_button = new QToolButton;
  m_kpf_browse_button->setText("...");
  m_input_kpf_browse_button = new QToolButton;
  m_input_kpf_browse_button->setText("...");
  m_key1_file_label = new QLabel(tr("Key 1 file:"));
  m_key2_file_label = new QLabel(tr("Key 2 file:"));
  m_key1_label = new QLabel(tr("Key1:"));
  m_key2_label = new QLabel(tr("Key2:"));
  m_input_kpf_label = new QLabel(tr("Use key programming file:"));
  m_key1_open_button = small_button("Open");
  m_key1_save_button = small_button("Save");
  m_key2_open_button = small_button("Open");
  m_key2_save_button = small_button("Save");
  m_key1_add_button = small_button("Add");
  m_key1_edit_button = small_button("Edit");
  m_key1_del_button = small_button("Delete");
  m_key2_add_button = small_button("Add");
  m_key2_edit_button = small_button("Edit");
  m_key2_del_button = small_button("Delete");
  m_key1_combo = new QComboBox;
  m_key1_combo->setFixedWidth(kComboWidth);
  m_key2_combo = new QComboBox;
  m_key2_combo->setFixedWidth(kComboWidth);
  m_button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);

  m_legal_text = new QTextEdit;
  m_legal_text->setFixedSize(560, 60);
  QFont font = m_legal_text->font();
  font.setPointSize(10);
  font.setStyleHint(QFont::TypeWriter);
  m_legal_text->setFont(font);
  QPalette palette = m_legal_text->palette();
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    palette.setColor(g, QPalette::Base, palette.color(g, QPalette::Window));
  m_legal_text->setPalette(palette);

  m_use_key_file_group = new QGroupBox(tr("Use key file"));
  m_use_key_file_group->setCheckable(true);
  m_use_key_file_group->setChecked(false);
  m_key_entry_group = new QGroupBox(tr("Key entry"));
  m_encryption_group = new QGroupBox(tr("Generate encrypted bitstream"));
  m_encryption_group->setCheckable(true);
  m_encryption_group->setChecked(false);

  build_layout(pr_kind);
  set_pr_boxes(pr_kind);
  set_cvp_box(cvp_flags);

  connect(m_kpf_box, SIGNAL(clicked()), this, SLOT(on_click_kpf()));
  connect(m_encryption_group, SIGNAL(clicked()), this, SLOT(on_click_encryption()));
  connect(m_legal_box, SIGNAL(clicked()), this, SLOT(on_click_legal_checkbox()));
  connect(m_show_key_box, SIGNAL(clicked()), this, SLOT(on_click_show_key()));
  connect(m_use_key_file_group, SIGNAL(clicked()), this, SLOT(on_click_use_key_file()));
  connect(m_same_file_box, SIGNAL(clicked()), this, SLOT(on_click_use_same_file()));
  connect(m_key1_open_button, SIGNAL(clicked()), this, SLOT(on_click_keyf1_open()));
  connect(m_key1_save_button, SIGNAL(clicked()), this, SLOT(on_click_keyf1_save()));
  connect(m_key2_open_button, SIGNAL(clicked()), this, SLOT(on_click_keyf2_open()));
  connect(m_key2_save_button, SIGNAL(clicked()), this, SLOT(on_click_keyf2_save()));
  connect(m_key1_add_button, SIGNAL(clicked()), this, SLOT(on_click_key1_add()));
  connect(m_key1_edit_button, SIGNAL(clicked()), this, SLOT(on_click_key1_edit()));
  connect(m_key1_del_button, SIGNAL(clicked()), this, SLOT(on_click_key1_del()));
  connect(m_key2_add_button, SIGNAL(clicked()), this, SLOT(on_click_key2_add()));
  connect(m_key2_edit_button, SIGNAL(clicked()), this, SLOT(on_click_key2_edit()));
  connect(m_key2_del_button, SIGNAL(clicked()), this, SLOT(on_click_key2_del()));
  connect(m_kpf_browse_button, SIGNAL(clicked()), this, SLOT(on_click_browse()));
  connect(m_input_kpf_browse_button, SIGNAL(clicked()), this, SLOT(on_click_input_kpf_browse()));
  connect(m_key1_combo, SIGNAL(activated(int)), this, SLOT(on_select_key1_combo()));
  connect(m_key2_combo, SIGNAL(activated(int)), this, SLOT(on_select_key2_combo()));
  connect(m_button_box, SIGNAL(accepted()), this, SLOT(OnOK()));
  connect(m_button_box, SIGNAL(rejected()), this, SLOT(OnCancel()));

  CFGQ_REGISTRY_KEY registry(kRegistrySubKey);
  QVariant acknowledged;
  if (registry.get_value(CFGQ_PGMWQ_BSE_LEGAL_ACKNOWLEDGED_STR, &acknowledged) && acknowledged.toBool()) {
    m_legal_acknowledged = true;
    m_legal_box->setChecked(true);
  }
}

// A working element not handed over (the dialog closed with Escape or its
// close button) goes with the dialog.
CPFQ_BSE_DLG::~CPFQ_BSE_DLG() { delete m_chain_element; }

void CPFQ_BSE_DLG::build_layout(int pr_kind) {
  QGridLayout* files = new QGridLayout(m_use_key_file_group);
  files->addWidget(m_key1_file_label, 0, 0);
  files->addWidget(m_key1_file_edit, 0, 1);
  files->addWidget(m_key1_open_button, 0, 2);
  files->addWidget(m_key1_save_button, 0, 3);
  files->addWidget(m_same_file_box, 1, 0, 1, 2);
  files->addWidget(m_key2_file_label, 2, 0);
  files->addWidget(m_key2_file_edit, 2, 1);
  files->addWidget(m_key2_open_button, 2, 2);
  files->addWidget(m_key2_save_button, 2, 3);

  QGridLayout* entry = new QGridLayout(m_key_entry_group);
  entry->addWidget(m_show_key_box, 0, 0, 1, 5);
  entry->addWidget(m_key1_label, 1, 0);
  entry->addWidget(m_key1_combo, 1, 1);
  entry->addWidget(m_key1_add_button, 1, 2);
  entry->addWidget(m_key1_edit_button, 1, 3);
  entry->addWidget(m_key1_del_button, 1, 4);
  entry->addWidget(m_key2_label, 2, 0);
  entry->addWidget(m_key2_combo, 2, 1);
  entry->addWidget(m_key2_add_button, 2, 2);
  entry->addWidget(m_key2_edit_button, 2, 3);
  entry->addWidget(m_key2_del_button, 2, 4);

  QGridLayout* encryption = new QGridLayout(m_encryption_group);
  if (pr_kind == 1 || pr_kind == 3) {
    encryption->addWidget(m_input_kpf_label, 0, 0);
    encryption->addWidget(m_input_kpf_edit, 0, 1);
    encryption->addWidget(m_input_kpf_browse_button, 0, 2);
    for (QWidget* w : {static_cast<QWidget*>(m_kpf_box), static_cast<QWidget*>(m_kpf_edit),
                       static_cast<QWidget*>(m_kpf_browse_button), static_cast<QWidget*>(m_use_key_file_group),
                       static_cast<QWidget*>(m_key_entry_group), static_cast<QWidget*>(m_pr_decryption_box)})
      w->setVisible(false);
  } else {
    encryption->addWidget(m_pr_decryption_box, 0, 0, 1, 3);
    encryption->addWidget(m_kpf_box, 1, 0);
    encryption->addWidget(m_kpf_edit, 1, 1);
    encryption->addWidget(m_kpf_browse_button, 1, 2);
    encryption->addWidget(m_use_key_file_group, 2, 0, 1, 3);
    encryption->addWidget(m_key_entry_group, 3, 0, 1, 3);
    for (QWidget* w : {static_cast<QWidget*>(m_input_kpf_label), static_cast<QWidget*>(m_input_kpf_edit),
                       static_cast<QWidget*>(m_input_kpf_browse_button)})
      w->setVisible(false);
  }

  QVBoxLayout* layout = new QVBoxLayout(this);
  layout->addWidget(m_compression_box);
  layout->addWidget(m_scrub_box);
  layout->addWidget(m_memory_box);
  layout->addWidget(m_pr_decompression_box);
  layout->addWidget(m_cvp_box);
  layout->addWidget(m_encryption_group);
  layout->addWidget(m_legal_text);
  layout->addWidget(m_legal_box);
  layout->addWidget(m_button_box);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  setSizeGripEnabled(false);
}

void CPFQ_BSE_DLG::set_pr_boxes(int pr_kind) {
  switch (pr_kind) {
    case 0:
      m_scrub_box->setVisible(false);
      m_memory_box->setVisible(false);
      break;
    case 1:
      m_pr_decompression_box->setVisible(false);
      m_pr_decryption_box->setVisible(false);
      break;
    case 2:
      m_scrub_box->setVisible(false);
      m_memory_box->setVisible(false);
      for (QCheckBox* box : {m_pr_decompression_box, m_pr_decryption_box}) {
        box->setEnabled(false);
        box->setText(box->text() + kNoPrSof);
      }
      break;
    case 3:
      m_pr_decompression_box->setVisible(false);
      m_pr_decryption_box->setVisible(false);
      for (QCheckBox* box : {m_scrub_box, m_memory_box}) {
        box->setEnabled(false);
        box->setText(box->text() + kNoPrPmsf);
      }
      break;
    default:
      for (QCheckBox* box : {m_scrub_box, m_memory_box, m_pr_decompression_box, m_pr_decryption_box})
        box->setVisible(false);
      break;
  }
}

void CPFQ_BSE_DLG::set_cvp_box(std::uint32_t cvp_flags) {
  if (cvp_flags != 63) {
    m_cvp_box->setEnabled(false);
    const char* reason = (cvp_flags & 1u) == 0   ? "The selected device does not support CvP"
                         : (cvp_flags & 2u) == 0 ? "The attached SOF does not enable CvP"
                         : (cvp_flags & 4u) == 0 ? "The selected mode is not supported"
                         : (cvp_flags & 8u) != 0 ? "CvP only support single image page"
                                                 : "CvP only support single device chain";
    m_cvp_box->setText(QString("Create CvP files (%1)").arg(reason));
  }
  if (!cfg_is_on("PGM_CPF_CVP_IN_PROPERTIES", false)) m_cvp_box->setVisible(false);
}

void CPFQ_BSE_DLG::initialize() {
  if (m_encryption) {
    m_encryption_group->setChecked(true);
    m_key_entry_group->setEnabled(true);
    m_show_key_box->setEnabled(true);
    m_use_key_file_group->setEnabled(true);
  }
  for (QWidget* w : {static_cast<QWidget*>(m_kpf_edit), static_cast<QWidget*>(m_input_kpf_edit),
                     static_cast<QWidget*>(m_kpf_browse_button), static_cast<QWidget*>(m_input_kpf_browse_button)})
    w->setEnabled(false);
  // The key programming file chosen at an earlier acceptance is offered
  // again; otherwise the next OK would silently drop it.
  if (m_existing_element != nullptr && m_existing_element->is_gen_kpf() && !m_kpf_path.empty()) {
    m_gen_kpf = true;
    m_kpf_box->setChecked(true);
    m_kpf_edit->setText(QString::fromLocal8Bit(m_kpf_path.full_path().c_str()));
    m_kpf_edit->setEnabled(m_encryption);
    m_kpf_browse_button->setEnabled(m_encryption);
  }

  m_chain_element = new (std::nothrow) PGM_CHAIN_ELEMENT(nullptr);
  if (m_chain_element == nullptr) MSG_INTERNAL_ERROR::report("out of memory", CPFQ_MODULE, kBseDlgSource, __LINE__);
  m_chain_element->set_path(m_sof_path.text());
  {
    PGME_PROGRAMMER programmer;
    (void)programmer.lookup_device(m_chain_element, m_config_scheme, false, false);
  }
  m_legal_text->setPlainText(QString::fromLocal8Bit(gen_get_bitstream_encryption_legal_text()).replace("\n", "\r\n"));
  fill_key_lists();
  all_rules();
}

QString CPFQ_BSE_DLG::entry_text(const QString& name, const QString& value) const {
  return m_show_keys ? QString("%0 - (%1)").arg(name, value) : name;
}

void CPFQ_BSE_DLG::fill_key_lists() {
  m_key1_combo->clear();
  m_key2_combo->clear();
  for (int i = 0; i < m_key1_names.size(); ++i) m_key1_combo->addItem(entry_text(m_key1_names[i], m_key1_values[i]));
  const QStringList& names = m_use_same_file ? m_key1_names : m_key2_names;
  const QStringList& values = m_use_same_file ? m_key1_values : m_key2_values;
  for (int i = 0; i < names.size(); ++i) m_key2_combo->addItem(entry_text(names[i], values[i]));
}

std::string CPFQ_BSE_DLG::get_key_text(int selector) const {
  const bool first = selector == 0 || selector == 2;
  const QComboBox* combo = first ? m_key1_combo : m_key2_combo;
  const QStringList& names = first || m_use_same_file ? m_key1_names : m_key2_names;
  const int index = combo->currentIndex();
  if (index < 0 || index >= names.size()) return std::string();
  return names[index].toLocal8Bit().toStdString();
}

void CPFQ_BSE_DLG::apply_key(int key_type, const QString& text) {
  if (text.length() != static_cast<int>(m_n_key_bits / 4))
    MSG_INTERNAL_ERROR::report("text.length() == static_cast<int> (m_n_key_bits / 4)", CPFQ_MODULE, kBseDlgSource,
                               __LINE__);
  if (m_chain_element == nullptr) return;
  m_chain_element->init_key(key_type);
  const QByteArray bytes = text.toLatin1();
  for (int i = 0; i < bytes.size(); ++i) m_chain_element->set_key_char(key_type, i + 1, bytes[i]);
}

void CPFQ_BSE_DLG::add_key1_entry(const QString& name, const QString& value) {
  m_key1_values << value;
  m_key1_names << name;
  m_key1_combo->addItem(entry_text(name, value));
  on_select_key1_combo();
  if (m_use_same_file) {
    m_key2_combo->addItem(entry_text(name, value));
    on_select_key2_combo();
  }
  key_file_rule();
}

void CPFQ_BSE_DLG::add_key2_entry(const QString& name, const QString& value) {
  m_key2_values << value;
  m_key2_names << name;
  m_key2_combo->addItem(entry_text(name, value));
  on_select_key2_combo();
  key_file_rule();
}

void CPFQ_BSE_DLG::key_entry_rule() {
  const bool key2 = m_encryption && m_key2_supported;
  for (QWidget* w : {static_cast<QWidget*>(m_key_entry_group), static_cast<QWidget*>(m_show_key_box),
                     static_cast<QWidget*>(m_key1_label), static_cast<QWidget*>(m_key1_combo),
                     static_cast<QWidget*>(m_key1_add_button)})
    w->setEnabled(m_encryption);
  const bool current1 = m_key1_combo->currentIndex() >= 0;
  m_key1_edit_button->setEnabled(m_encryption && current1);
  m_key1_del_button->setEnabled(m_encryption && current1);
  m_key2_label->setEnabled(key2);
  m_key2_combo->setEnabled(key2);
  m_key2_add_button->setEnabled(key2 && !m_use_same_file);
  const bool current2 = m_key2_combo->currentIndex() >= 0;
  m_key2_edit_button->setEnabled(key2 && current2);
  m_key2_del_button->setEnabled(key2 && current2);
}

void CPFQ_BSE_DLG::key_file_rule() {
  const bool files = m_use_key_file && m_encryption;
  m_key1_file_label->setEnabled(files);
  m_key1_file_edit->setEnabled(files);
  m_key1_open_button->setEnabled(files);
  m_key1_save_button->setEnabled(files && !m_key1_names.isEmpty());
  const bool key2 = files && m_key2_supported;
  m_same_file_box->setEnabled(key2);
  m_key2_file_label->setEnabled(key2 && !m_use_same_file);
  m_key2_file_edit->setEnabled(key2 && !m_use_same_file);
  m_key2_open_button->setEnabled(key2 && !m_use_same_file);
  m_key2_save_button->setEnabled(key2 && !m_use_same_file && !m_key2_names.isEmpty());
}

void CPFQ_BSE_DLG::ok_rule() {
  bool ok = true;
  if (m_encryption) {
    const bool keys =
        m_key1_combo->currentIndex() >= 0 && (!m_key2_supported || m_key2_combo->currentIndex() >= 0);
    // Settings accepted before (their keys in the file's element) may be
    // accepted again unchanged: the element keeps them.
    const bool unchanged = !m_bse_changed && m_existing_element != nullptr;
    ok = m_legal_acknowledged && (cpfq_file_exists(m_input_kpf_path) || keys || unchanged);
  }
  m_button_box->button(QDialogButtonBox::Ok)->setEnabled(ok);
}

void CPFQ_BSE_DLG::all_rules() {
  key_entry_rule();
  key_file_rule();
  ok_rule();
}

void CPFQ_BSE_DLG::on_click_encryption() {
  m_modified = true;
  m_bse_changed = true;
  m_encryption = m_encryption_group->isChecked();
  m_kpf_box->setEnabled(m_encryption);
  m_kpf_edit->setEnabled(m_encryption && m_gen_kpf);
  m_kpf_browse_button->setEnabled(m_encryption && m_gen_kpf);
  m_use_key_file_group->setEnabled(m_encryption);
  if (!m_encryption && m_chain_element != nullptr)
    for (int key = 0; key < 4; ++key) m_chain_element->delete_key(key);
  m_input_kpf_edit->setEnabled(m_encryption);
  m_input_kpf_browse_button->setEnabled(m_encryption);
  all_rules();
}

void CPFQ_BSE_DLG::on_click_kpf() {
  m_modified = true;
  m_gen_kpf = m_kpf_box->isChecked();
  if (m_existing_element == nullptr) m_bse_changed = true;
  m_kpf_edit->setEnabled(m_gen_kpf);
  m_kpf_browse_button->setEnabled(m_gen_kpf);
}

void CPFQ_BSE_DLG::on_click_legal_checkbox() {
  m_modified = true;
  m_legal_changed = true;
  m_legal_acknowledged = m_legal_box->isChecked();
  ok_rule();
}

void CPFQ_BSE_DLG::on_click_show_key() {
  m_modified = true;
  m_show_keys = m_show_key_box->isChecked();
  const int index1 = m_key1_combo->currentIndex();
  const int index2 = m_key2_combo->currentIndex();
  fill_key_lists();
  m_key1_combo->setCurrentIndex(index1);
  m_key2_combo->setCurrentIndex(index2);
  ok_rule();
}

void CPFQ_BSE_DLG::on_click_use_key_file() {
  m_modified = true;
  m_use_key_file = m_use_key_file_group->isChecked();
  key_file_rule();
}

void CPFQ_BSE_DLG::on_click_use_same_file() {
  m_modified = true;
  m_use_same_file = m_same_file_box->isChecked();
  const int index1 = m_key1_combo->currentIndex();
  fill_key_lists();
  m_key1_combo->setCurrentIndex(index1);
  if (m_use_same_file && !m_key1_names.isEmpty()) on_select_key2_combo();
  all_rules();
}

void CPFQ_BSE_DLG::on_select_key1_combo() {
  m_modified = true;
  m_bse_changed = true;
  const int index = m_key1_combo->currentIndex();
  if (index >= 0 && index < m_key1_values.size()) {
    apply_key(0, m_key1_values[index]);
    apply_key(2, m_key1_values[index]);
  }
  key_entry_rule();
  ok_rule();
}

void CPFQ_BSE_DLG::on_select_key2_combo() {
  m_modified = true;
  m_bse_changed = true;
  const QStringList& values = m_use_same_file ? m_key1_values : m_key2_values;
  const int index = m_key2_combo->currentIndex();
  if (index >= 0 && index < values.size()) {
    apply_key(1, values[index]);
    apply_key(3, values[index]);
  }
  key_entry_rule();
  ok_rule();
}

bool CPFQ_BSE_DLG::run_key_entry(const QString& name, const QString& value) {
  m_key_entry_dlg.set_key_name(name);
  m_key_entry_dlg.set_key_text(value);
  m_key_entry_dlg.set_show_keys(m_show_keys);
  m_key_entry_dlg.m_n_key_bits = m_n_key_bits;
  m_key_entry_dlg.set_confirm_text(QString());
  m_key_entry_dlg.prepare();
  AFCQ_WAIT_CURSOR::end();
  const bool accepted = m_key_entry_dlg.exec() == QDialog::Accepted;
  AFCQ_WAIT_CURSOR::begin();
  if (accepted) {
    m_show_keys = m_key_entry_dlg.m_show_keys;
    m_show_key_box->setChecked(m_show_keys);
  }
  return accepted;
}

void CPFQ_BSE_DLG::run_add(int list) {
  AFCQ_WAIT_CURSOR wait;
  if (!run_key_entry(QString(), QString())) return;
  m_modified = true;
  if (list == 0)
    add_key1_entry(m_key_entry_dlg.get_key_name(), m_key_entry_dlg.get_key());
  else
    add_key2_entry(m_key_entry_dlg.get_key_name(), m_key_entry_dlg.get_key());
  fill_key_lists();
  QComboBox* combo = list == 0 ? m_key1_combo : m_key2_combo;
  combo->setCurrentIndex(combo->count() - 1);
  if (list == 0)
    on_select_key1_combo();
  else
    on_select_key2_combo();
  all_rules();
}

void CPFQ_BSE_DLG::run_edit(int list) {
  m_modified = true;
  QComboBox* combo = list == 0 ? m_key1_combo : m_key2_combo;
  QStringList& names = list == 0 || m_use_same_file ? m_key1_names : m_key2_names;
  QStringList& values = list == 0 || m_use_same_file ? m_key1_values : m_key2_values;
  const int index = combo->currentIndex();
  if (index < 0 || index >= names.size()) return;
  if (!run_key_entry(names[index], values[index])) return;
  names[index] = m_key_entry_dlg.get_key_name();
  values[index] = m_key_entry_dlg.get_key();
  fill_key_lists();
  if (list == 0)
    on_select_key1_combo();
  else
    on_select_key2_combo();
  all_rules();
}

// A deleted entry's key no longer encrypts: the list's key slots (and their
// confirmations) are emptied in the working element.  With the same file
// for both keys, key 2 comes from list 1 as well.
void CPFQ_BSE_DLG::delete_entry(int list) {
  m_modified = true;
  QComboBox* combo = list == 0 ? m_key1_combo : m_key2_combo;
  QStringList& names = list == 0 || m_use_same_file ? m_key1_names : m_key2_names;
  QStringList& values = list == 0 || m_use_same_file ? m_key1_values : m_key2_values;
  const int index = combo->currentIndex();
  if (index >= 0 && index < names.size()) {
    names.removeAt(index);
    values.removeAt(index);
    combo->removeItem(index);
    if (list == 0 && m_use_same_file && index < m_key2_combo->count()) m_key2_combo->removeItem(index);
    if (list == 1 && m_use_same_file && index < m_key1_combo->count()) m_key1_combo->removeItem(index);
  }
  combo->setCurrentIndex(-1);
  if (m_chain_element != nullptr) {
    const bool both = m_use_same_file;
    if (list == 0 || both) {
      m_chain_element->delete_key(0);
      m_chain_element->delete_key(2);
    }
    if (list == 1 || both) {
      m_chain_element->delete_key(1);
      m_chain_element->delete_key(3);
    }
  }
  all_rules();
}

void CPFQ_BSE_DLG::on_click_key1_add() { run_add(0); }
void CPFQ_BSE_DLG::on_click_key2_add() { run_add(1); }
void CPFQ_BSE_DLG::on_click_key1_edit() { run_edit(0); }
void CPFQ_BSE_DLG::on_click_key2_edit() { run_edit(1); }
void CPFQ_BSE_DLG::on_click_key1_del() { delete_entry(0); }
void CPFQ_BSE_DLG::on_click_key2_del() { delete_entry(1); }

void CPFQ_BSE_DLG::OnOK() {
  if (m_gen_kpf) {
    if (m_kpf_edit->text().isEmpty()) {
      show_prompt(make_msg_OCPFQ_MISSING_KPF());
      m_kpf_edit->setFocus();
      return;
    }
    m_kpf_path = FIO_PATH(m_kpf_edit->text().toLocal8Bit().toStdString());
    m_kpf_path.set_extension(fio_get_extension_string(kKpfExtensionType));
  }
  if (m_bse_changed && m_encryption && !m_show_keys && m_chain_element != nullptr) {
    if (!m_chain_element->check_confirm_key(0) || (m_key2_supported && !m_chain_element->check_confirm_key(1))) {
      show_prompt(make_msg_OCPFQ_MISMATCH_KEYS());
      return;
    }
  }
  if (m_bse_changed) {
    if (m_chain_element != nullptr) {
      m_chain_element->set_gen_kpf(m_gen_kpf);
      m_chain_element->set_kpf_path(m_gen_kpf ? m_kpf_path.text() : std::string());
    }
  } else {
    delete m_chain_element;
    m_chain_element = nullptr;
  }
  if (m_legal_changed) {
    CFGQ_REGISTRY_KEY registry(kRegistrySubKey);
    registry.set_value(CFGQ_PGMWQ_BSE_LEGAL_ACKNOWLEDGED_STR, QVariant(m_legal_acknowledged));
  }
  if (!m_automation) accept();
}

void CPFQ_BSE_DLG::OnCancel() {
  delete m_chain_element;
  m_chain_element = nullptr;
  if (!m_automation) reject();
}

bool CPFQ_BSE_DLG::event(QEvent* event) {
  cpfq_help_on_f1(event, kSofTitle, kBseDlgSource);
  return AFCQ_DIALOG::event(event);
}
