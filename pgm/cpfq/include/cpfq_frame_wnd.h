// The "Convert Programming Files" window.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>

#include "core_fileio.h"
#include "cpfq.h"
#include "pgmio_ccf.h"
#include "sys_ui.h"

class QCheckBox;
class QComboBox;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;

class CPFQ_FRAME_WND : public ZWI_FRAME_WND {
  Q_OBJECT

 public:
  CPFQ_FRAME_WND(ZWI_FRAME_INFO* info, ZWI_FW_STATE_ENUM state, QWidget* parent = nullptr,
                 Qt::WindowFlags flags = Qt::WindowFlags());
  ~CPFQ_FRAME_WND() override;

  // Framework operations.
  void get_file_filters(QStringList* filters) const override;
  bool open_file_dialog() override;
  bool ntfq_msg_post_notify_project_open(NTFQ_MSG* msg, bool flag) override;
  bool ntfq_msg_post_notify_project_close(NTFQ_MSG* msg, bool flag) override;
  bool ntfq_msg_notify_flow_start(NTFQ_MSG* msg, bool flag) override;
  bool ntfq_msg_post_notify_flow_start(NTFQ_MSG* msg, bool flag) override;
  bool ntfq_msg_post_notify_flow_finish(NTFQ_MSG* msg, bool flag) override;
  QMap<QString, QStringList> get_toolbar_categories() const override;

  // Types, devices and modes.
  static const CPFQ_MODE_LIST m_mode_list_for_type[CPFQ_N_MODE_LISTS];
  void set_mode_list(int list_type, int mode, bool force);
  int mode_of_position(int position) const;
  int position_of_mode(int mode) const;
  static int mode_of_scheme(std::uint32_t scheme);
  bool is_not_active_parallel() const;
  int output_extension_type() const;
  void set_data_buttons(bool sof_allowed, bool hex_allowed);

  // State read by the window's operations and its tests.
  int get_device_count() const { return m_device_count; }
  const CPFQ_DEVICE_ENTRY& get_device(int index) const { return m_devices[index]; }
  int get_none_index() const { return m_none_index; }
  int get_enhanced_default() const { return m_enhanced_default; }
  int get_as_default() const { return m_as_default; }
  int get_as_x4_default() const { return m_as_x4_default; }
  int get_flash_default() const { return m_flash_default; }
  int get_mode_list_type() const { return m_mode_list_type; }
  int get_mode_position() const { return m_mode_position; }
  std::uint32_t get_stream_count() const { return m_stream_count; }
  const FIO_PATH& get_output_path() const { return m_output_path; }
  const FIO_PATH& get_setup_file_path() const { return m_setup_file_path; }
  const CPFQ_CDO_OPTIONS& get_cdo_options() const { return m_cdo_options; }
  int get_aes_support_level() const { return m_aes_support_level; }
  bool get_hex_allowed() const { return m_hex_allowed; }
  const QString& get_area_name(int kind) const { return m_area_names[kind]; }
  const QString& get_addressing_name(int mode) const { return m_addressing_names[mode]; }

 public slots:
  void set_window_modified();
  void update();

 private slots:
  void on_click_config_open();
  void on_click_config_save();
  void on_click_options();
  void on_click_advanced();
  void on_click_browse();
  void on_click_add_sof_data();
  void on_click_add_hex_data();
  void on_click_add_file();
  void on_click_remove();
  void on_click_up();
  void on_click_down();
  void on_click_properties();
  void on_click_generate();
  void on_click_close();
  void on_click_help();
  void on_selchange_file_type();
  void on_selchange_device();
  void on_selchange_data_width();
  void on_selchange_file_tree();
  void on_kill_focus_filename();
  void on_click_cvp();
  void on_text_change_filename_edit();
  void on_state_change_cvp();
  void on_bse_set_properties_confirm(bool confirm);
  void on_state_change_auto_rpd();

 private:
  void create_widgets();
  void create_file_tree();
  void adjust_frame_menus();
  void connect_signals();
  void build_device_list();
  void init_type_combo();
  void add_device(const char* name, std::uint32_t id, std::uint32_t family, bool nand, std::uint32_t size);

  // Combos.
  QComboBox* m_type_combo = nullptr;
  QComboBox* m_device_combo = nullptr;
  QComboBox* m_mode_combo = nullptr;
  QComboBox* m_diff_combo = nullptr;
  // Dialogs.
  QDialog* m_bse_dlg = nullptr;
  std::int32_t m_modeless_dialogs = 0;
  // Input tree.
  AFCQ_TREE_VIEW* m_file_tree = nullptr;
  AFCQ_TREE_MODEL* m_file_model = nullptr;
  // Conversion setup files.
  QGroupBox* m_setup_group = nullptr;
  QPushButton* m_open_button = nullptr;
  QPushButton* m_save_button = nullptr;
  std::uint8_t m_opening_setup = 0;
  FIO_PATH m_setup_file_path;
  // Output.
  QGroupBox* m_output_group = nullptr;
  std::int32_t m_type_row = -1;
  std::uint8_t m_type_changing = 0;
  QPushButton* m_options_button = nullptr;
  std::uint32_t m_options_start = 0;
  std::uint32_t m_nand_reserved_start = 0xFFFFFFFFu;
  std::uint32_t m_nand_size = 0xFFFFFFFFu;
  std::uint8_t m_is_nand = 0;
  std::uint8_t m_older_format = 0;
  std::int32_t m_count_direction = 0;
  QString m_device_name;
  // Devices.
  CPFQ_DEVICE_ENTRY m_devices[CPFQ_MAX_DEVICES];
  std::int32_t m_device_count = 0;
  std::int32_t m_none_index = 0;
  std::int32_t m_enhanced_default = 0;
  std::int32_t m_as_default = 0;
  std::int32_t m_as_x4_default = 0;
  std::int32_t m_flash_default = 0;
  // Modes.
  std::int32_t m_mode_list_type = CPFQ_MODE_LIST_ALL;
  CPFQ_MODE m_modes[CPFQ_N_MODES];
  std::int32_t m_mode_position = 0;
  std::uint32_t m_stream_count = 1;
  // Output file.
  QLineEdit* m_filename_edit = nullptr;
  FIO_PATH m_output_path;
  QToolButton* m_browse_button = nullptr;
  QPushButton* m_advanced_button = nullptr;
  // Check boxes.
  QCheckBox* m_map_box = nullptr;
  std::uint8_t m_map_value = 1;
  QCheckBox* m_cvp_box = nullptr;
  std::uint8_t m_cvp_value = 0;
  std::uint8_t m_hex_allowed = 0;
  QCheckBox* m_rpd_box = nullptr;
  // Input.
  QGroupBox* m_input_group = nullptr;
  QString m_area_names[CPFQ_N_AREA_NAMES];
  QString m_addressing_names[CPFQ_N_ADDRESSING_NAMES];
  // Buttons.
  QPushButton* m_add_hex_button = nullptr;
  QPushButton* m_add_sof_button = nullptr;
  QPushButton* m_add_file_button = nullptr;
  QPushButton* m_remove_button = nullptr;
  QPushButton* m_up_button = nullptr;
  QPushButton* m_down_button = nullptr;
  QPushButton* m_properties_button = nullptr;
  QPushButton* m_generate_button = nullptr;
  QPushButton* m_close_button = nullptr;
  QPushButton* m_help_button = nullptr;
  // Options.
  CPFQ_CDO_OPTIONS m_cdo_options;
  PGMIO_FILE_OPTIONS m_file_options;
  std::int32_t m_aes_support_level = 2;
  PGMIO_CPF_ADVANCED_OPTIONS m_advanced_options;
  std::uint8_t m_enhanced_compression = 0;
  std::uint8_t m_pr_modes[4] = {0, 0, 0, 0};
  FIO_PATH m_pr_paths[2];
  QString m_pr_texts[2];
};

extern "C" {
// Creates the window for the suite's user interface (which shows, docks and
// deletes it).  Null when the window's Tcl package cannot be required (an
// error is posted) or when there is no memory.
__attribute__((visibility("default"))) CPFQ_FRAME_WND* prog_convert_ui_create_frame_wnd(ZWI_FW_STATE_ENUM state,
                                                                                        ZWI_FRAME_INFO* info);
}
