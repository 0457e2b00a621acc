// "SOF File Properties: Bitstream Encryption" / "PMSF File Properties:
// Bitstream Encryption": compression, partial-reconfiguration and CvP
// choices of a SOF or PMSF file, and the keys that encrypt its bitstream.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <string>

#include "core_fileio.h"
#include "cpfq_bse_ke_dlg.h"
#include "gui_forms.h"
#include "pgm_chain_element.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QToolButton;

class CPFQ_BSE_DLG : public AFCQ_DIALOG {
  Q_OBJECT

 public:
  // `cvp_flags`: bit 0 the device supports CvP, 1 the SOF enables it, 2 the
  // mode supports it, 3 the chain has one device, 4 the item is the only
  // image page, 5 the window's last CvP condition.  `pr_kind` as for the
  // SOF file properties (0 to 4).
  CPFQ_BSE_DLG(QWidget* parent, std::uint32_t cvp_flags, int pr_kind);
  ~CPFQ_BSE_DLG() override;

  // Run once the window has set the members below.
  void initialize();
  void set_kpf_path(const FIO_PATH& path) { m_kpf_path = path; }
  FIO_PATH get_kpf_path() const { return m_kpf_path; }
  FIO_PATH get_key1_file() const { return m_key1_file_path; }
  FIO_PATH get_key2_file() const { return m_key2_file_path; }
  // Name of the current entry of key list 1 (selector 0 or 2) or key list 2
  // (1 or 3); key values never leave the dialog this way.
  std::string get_key_text(int selector) const;
  void add_key1_entry(const QString& name, const QString& value);
  void add_key2_entry(const QString& name, const QString& value);
  // Writes a key of m_n_key_bits / 4 digits into a key slot of the working
  // chain element.
  void apply_key(int key_type, const QString& text);

  // Key files and key programming files.
  QString browse_key_file(bool open);
  void read_key_file(int list, const std::string& path);
  void parse_key_file_line(const std::string& line, int list);
  // False when the file could not be created or fully written.
  bool write_key_file(int list, const std::string& path);
  QString browse_ekp_file();
  void import_key_programming_file(const FIO_PATH& path);

  CPFQ_BSE_KE_DLG m_key_entry_dlg;
  bool m_bse_changed = false;
  bool m_legal_changed = false;
  bool m_key2_supported = false;
  bool m_encryption = false;
  bool m_legal_acknowledged = false;
  bool m_use_key_file = false;
  bool m_use_same_file = false;
  bool m_gen_kpf = false;
  bool m_show_keys = false;
  bool m_modified = false;
  std::uint32_t m_n_key_bits = 0;

  QCheckBox* m_compression_box = nullptr;
  QCheckBox* m_scrub_box = nullptr;
  QCheckBox* m_memory_box = nullptr;
  QCheckBox* m_pr_decompression_box = nullptr;
  QCheckBox* m_pr_decryption_box = nullptr;
  QCheckBox* m_cvp_box = nullptr;
  QCheckBox* m_kpf_box = nullptr;
  QCheckBox* m_same_file_box = nullptr;
  QCheckBox* m_show_key_box = nullptr;
  QCheckBox* m_legal_box = nullptr;
  QLineEdit* m_kpf_edit = nullptr;
  QLineEdit* m_input_kpf_edit = nullptr;
  QLineEdit* m_key1_file_edit = nullptr;
  QLineEdit* m_key2_file_edit = nullptr;
  QToolButton* m_kpf_browse_button = nullptr;
  QToolButton* m_input_kpf_browse_button = nullptr;
  QLabel* m_key1_file_label = nullptr;
  QLabel* m_key2_file_label = nullptr;
  QLabel* m_key1_label = nullptr;
  QLabel* m_key2_label = nullptr;
  QLabel* m_input_kpf_label = nullptr;
  QPushButton* m_key1_open_button = nullptr;
  QPushButton* m_key1_save_button = nullptr;
  QPushButton* m_key2_open_button = nullptr;
  QPushButton* m_key2_save_button = nullptr;
  QPushButton* m_key1_add_button = nullptr;
  QPushButton* m_key1_edit_button = nullptr;
  QPushButton* m_key1_del_button = nullptr;
  QPushButton* m_key2_add_button = nullptr;
  QPushButton* m_key2_edit_button = nullptr;
  QPushButton* m_key2_del_button = nullptr;
  QComboBox* m_key1_combo = nullptr;
  QComboBox* m_key2_combo = nullptr;
  QTextEdit* m_legal_text = nullptr;
  QDialogButtonBox* m_button_box = nullptr;
  QGroupBox* m_use_key_file_group = nullptr;
  QGroupBox* m_key_entry_group = nullptr;
  QGroupBox* m_encryption_group = nullptr;

  PGM_CHAIN_ELEMENT* m_chain_element = nullptr;     // working element (owned until handed over)
  PGM_CHAIN_ELEMENT* m_existing_element = nullptr;  // the item's element, not owned
  FIO_PATH m_sof_path;
  FIO_PATH m_kpf_path;
  FIO_PATH m_input_kpf_path;
  FIO_PATH m_key1_file_path;
  FIO_PATH m_key2_file_path;
  PGMIO_CONFIG_SCHEME m_config_scheme = PGMIO_CONFIG_SCHEME_NONE;
  std::string m_last_key_file;
  QStringList m_key1_values;
  QStringList m_key1_names;
  QStringList m_key2_values;
  QStringList m_key2_names;
  bool m_automation = false;

 public slots:
  virtual void OnOK();
  virtual void OnCancel();
  void on_click_kpf();
  void on_click_encryption();
  void on_click_legal_checkbox();
  void on_click_show_key();
  void on_click_use_key_file();
  void on_click_use_same_file();
  void on_click_keyf1_open();
  void on_click_keyf1_save();
  void on_click_keyf2_open();
  void on_click_keyf2_save();
  void on_click_key1_add();
  void on_click_key1_edit();
  void on_click_key1_del();
  void on_click_key2_add();
  void on_click_key2_edit();
  void on_click_key2_del();
  void on_select_key1_combo();
  void on_select_key2_combo();
  void on_click_browse();
  void on_click_input_kpf_browse();

 protected:
  bool event(QEvent* event) override;

 private:
  void build_layout(int pr_kind);
  void set_pr_boxes(int pr_kind);
  void set_cvp_box(std::uint32_t cvp_flags);
  void fill_key_lists();
  QString entry_text(const QString& name, const QString& value) const;
  void key_entry_rule();
  void key_file_rule();
  void ok_rule();
  void all_rules();
  void open_key_file(int list);
  void save_key_file(int list);
  void run_add(int list);
  void run_edit(int list);
  void delete_entry(int list);
  void empty_key_list(int list);
  // Runs the key entry dialog with its presets; whether it was accepted.
  bool run_key_entry(const QString& name, const QString& value);
};
