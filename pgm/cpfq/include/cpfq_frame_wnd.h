// The "Convert Programming Files" window.
#pragma once

#include <QMap>
#include <QModelIndex>
#include <QStandardItem>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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
class QStandardItem;
class PGM_CHAIN_ELEMENT;
class PGM_DEVICE;
class CPFQ_BSE_DLG;

// Deepest level + 1 of a row of the input tree.
constexpr int CPFQ_COF_MAX_LEVEL = 3;

class CPFQ_FRAME_WND : public ZWI_FRAME_WND {
  Q_OBJECT

 public:
  CPFQ_FRAME_WND(ZWI_FRAME_INFO* info, ZWI_FW_STATE_ENUM state, QWidget* parent = nullptr,
                 Qt::WindowFlags flags = Qt::WindowFlags());
  ~CPFQ_FRAME_WND() override;

  // Kinds of the rows of the input tree.
  enum TREE_ITEM_TYPE {
    TOP_BOOT_DATA_TT = 0,
    MAIN_BLOCK_DATA_TT = 1,
    SOF_DATA_TT = 2,
    MSF_DATA_TT = 3,
    MSF_FILE_TT = 4,
    PMSF_DATA_TT = 5,
    PMSF_FILE_TT = 6,
    BOTTOM_BOOT_DATA_TT = 7,
    HEX_FILE_TT = 8,
    BIT_TT = 9,
    SOF_FILE_TT = 10,
    POF_DATA_TT = 11,
    FLASH_LOADER_TT = 13,
    HEX_USER_DATA_TT = 14,
    HEX_DATA_TT = 15,
    OPTIONS_TT = 16,
    FLASH_LOADER_DEVICE_TT = 17,
    CONFIGURATION_MASTER_TT = 18,
    LOW_BYTE_TT = 19,
    HIGH_BYTE_TT = 20,
    NAND_RESERVED_BLOCK_TT = 21,
    NO_TT = 22
  };

  // The record of one row of the input tree (owned by the row's column-0
  // item).  It owns its chain element.
  struct TREE_ITEM {
    TREE_ITEM() = default;
    TREE_ITEM(int kind, const FIO_PATH& item_path, const QString& item_text, std::uint32_t page_mask,
              int addressing);
    ~TREE_ITEM();
    TREE_ITEM(const TREE_ITEM&) = delete;
    TREE_ITEM& operator=(const TREE_ITEM&) = delete;

    std::int32_t tree_item_type = NO_TT;
    std::int32_t addressing_mode = 3;
    QString text;
    FIO_PATH path;
    std::uint32_t page_addressing = 0;
    std::uint32_t start_address = 0;
    std::uint32_t end_address = 0xFFFFFFFFu;
    bool pages[8] = {true, false, false, false, false, false, false, false};
    QString page_name;
    std::uint32_t offset = 0;
    bool scrub_mode = false;
    bool write_memory_contents = false;
    bool compression = false;
    bool compression_allowed = true;
    bool compression_supported = false;
    std::uint32_t allow_cvp_mode = 0;
    bool is_cvp_mode = false;
    bool pr_capable = false;
    bool pr_image = false;
    bool pr_decompression = false;
    bool pr_decryption = false;
    bool encryption_supported = false;
    bool encryption = false;
    bool keys_unset = false;  // a setup's keys for it could not be read
    bool show_keys = false;
    QString key_texts[4];
    PGM_CHAIN_ELEMENT* chain_element = nullptr;
  };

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

  // Input tree.
  int add_tree_item(int row, int level, TREE_ITEM* item, bool show_start_address);
  int add_data_area(int row, int level, int kind, std::uint32_t start_address);
  int add_named_item(int kind, int row, int level, int lane, std::uint32_t page_mask, const QString& label);
  int add_labelled_area(int row, int level, int kind, const QString& text, bool show_start_address);
  void append_child_row(const QModelIndex& parent, TREE_ITEM* item, const QString& name, const QString& properties);
  void insert_child_row(const QModelIndex& parent, TREE_ITEM* item, const QString& name, const QString& properties);
  void insert_top_row(int row, TREE_ITEM* item, const QString& name, const QString& properties);
  TREE_ITEM* get_item_data(const QModelIndex& index) const;
  QString get_page_name(TREE_ITEM* item, bool use_default) const;
  void clear_file_tree();
  void move_top_row_up(int row);
  void sort_top_rows();
  void set_options_address(std::uint32_t address, bool sort);
  void set_reserved_block_address(std::uint32_t address, bool sort);
  int add_options_item(int row, bool add_reserved_block);
  int add_nand_reserved_block(int row);
  // Remembers the device the combo shows, with its NAND flag and size.
  void take_selected_device();
  // A mode that brings its devices (1 serial, 2 flash): shows the mode's
  // default device, at `default_position` among them.
  void bring_mode_device(int kind, int default_position);
  void update_rpd_box(std::uint32_t family);
  void apply_device_family_settings(std::uint32_t family);
  static std::uint32_t nand_reserved_size(std::uint32_t size);
  static std::uint32_t nand_reserved_start(std::uint32_t size);
  void set_properties_text(TREE_ITEM* item, int row);
  void set_start_address_text(TREE_ITEM* item, int row);
  void set_cell(int row, int column, const QString& text);
  QModelIndex column0_index(const QModelIndex& index) const;
  bool is_auto_placed(const TREE_ITEM* item) const;
  void fill_device_combo(int filter, int default_index);
  std::uint32_t current_device_kind();
  std::uint32_t device_kind(const QString& name) const;
  std::uint32_t current_device_id();
  std::uint32_t device_id(const QString& name) const;
  void reset_device_to_none();
  void reset_type_state();
  void split_sof_data_into_bits();
  void switch_off_refused_compression();
  void update_sof_capabilities(PGM_CHAIN_ELEMENT* element, TREE_ITEM* item);
  void apply_dummy_clock_defaults();

  // Files that carry a device: look-up and rows.
  void add_msf_input(int row, const FIO_PATH& path, TREE_ITEM* selected);
  void add_pmsf_input(int row, const FIO_PATH& path, TREE_ITEM* selected);
  void add_byte_lane_input(int row, const FIO_PATH& path, TREE_ITEM* selected);
  void insert_sof_item(int row, const FIO_PATH& path, const QString& device, PGM_CHAIN_ELEMENT* element);
  void insert_msf_item(int row, const FIO_PATH& path, const QString& device, PGM_CHAIN_ELEMENT* element);
  void insert_pmsf_item(int row, const FIO_PATH& path, const QString& device, PGM_CHAIN_ELEMENT* element);
  bool can_insert_sof(int type_row);
  // Families of devices that support partial reconfiguration.
  static bool is_pr_family(std::uint32_t family);
  bool require_serial_config_device(const PGM_DEVICE* device);
  bool require_hex_file(int row);
  bool read_key_line(const char* line, int key, PGM_CHAIN_ELEMENT* element);
  // 0 PR image of another type, 1 PR image of the PR bitstream type, 2 and 3
  // other files of a PR device likewise, 4 a file of a device without PR.
  int pr_item_kind(const TREE_ITEM* item) const;
  // Copies a SOF data page (its record) into the conversion request as
  // page `page` (0 or more).
  void set_page_in_request(PGMIO_CCF* request, const TREE_ITEM* item, int page);
  // Copies the partial-reconfiguration choices of a file record into the
  // request, for the file at (position, lane, page).
  void set_pr_options_in_request(const TREE_ITEM* item, PGMIO_CCF* request, int position, int lane, int page);
  // Generation: fills a fresh conversion request from the window and the
  // tree and runs its pre-check; false when a message was shown (or the
  // pre-check failed) and nothing may be generated.
  bool fill_ccf(PGMIO_CCF* data);
  bool encryption_keys_ready();
  // The partial-reconfiguration outputs (the answer is the one the caller
  // already has; only yes, 6, goes on), and the merged kind's extension.
  void generate_pmsf(int answer);
  void generate_pr_bitstream(int answer);
  void merge_pr_inputs(int answer, int extension_kind);
  // Generate for a SOF file with CvP and design security (its element and
  // record): enables or disables Generate by the element's clock.
  void check_cvp_security_clock(PGM_CHAIN_ELEMENT* element, TREE_ITEM* item);
  // Generate on unless `forbidden` or a file's CvP and design-security
  // settings forbid it.
  void refresh_generate_for_cvp_security(bool forbidden = false);
  // A side file of the output: its directory, base name + suffix and the
  // extension given.
  FIO_PATH side_file_path(const char* suffix, const std::string& extension) const;
  // The NAND flag and size of a device-list entry (false and 0 for a name
  // not in the list).
  bool device_flag_and_value(const QString& name, std::uint32_t* value) const;
  void apply_file_options(const PGMIO_FILE_OPTIONS& options);
  const FIO_PATH& get_pr_path(int i) const { return m_pr_paths[i]; }
  // Recomputes a HEX file row's start address (its offset plus the lowest
  // address of its data) in absolute and start-address addressing; false
  // when the file cannot be read.
  bool recompute_hex_file_start(TREE_ITEM* item);
  // A HEX file of an opened setup placed relative to a start: the start
  // is the setup's, the offset is what places the file's lowest address
  // there.  False when the file cannot be read (nothing changes then).
  bool take_setup_hex_start(TREE_ITEM* item);
  // A main block placed automatically by an older setup: relative to a
  // start that puts its data at the top of the address space.
  void place_main_block_at_top(TREE_ITEM* item);
  // Properties: the encryption dialog left open for the automation, the
  // automation's modeless-dialog flag, and the key count and length the
  // last encryption dialog was set up with.
  CPFQ_BSE_DLG* get_bse_dialog() const { return m_bse_dlg; }
  void set_modeless_dialogs(int on) { m_modeless_dialogs = on; }
  int get_modeless_dialogs() const { return m_modeless_dialogs; }
  std::uint32_t get_key_count() const { return m_key_count; }
  std::uint32_t get_key_bits() const { return m_key_bits; }
  // Conversion setup files: saving and loading, applying a loaded setup
  // to the controls and the tree, and the page builders of the tree.
  bool save_cof(const FIO_PATH& path);
  bool load_cof(const FIO_PATH& path);
  void apply_setup(PGMIO_CCF* setup);
  void select_type_from_setup(PGMIO_CCF* setup);
  void rebuild_tree_from_setup(PGMIO_CCF* setup);
  void add_ranked_data_areas(PGMIO_CCF* setup);
  // The NAND reserved block of Active Parallel at the stored start.
  void add_setup_reserved_block();
  void report_unplaced_setup_files(const PGMIO_CCF* setup);
  void check_cvp_security_of_all_files();
  int add_cof_page(int row, int page, PGMIO_CCF* setup);
  // The lane of the files right below a page (a mode one bit wide: 0,
  // others -1, before any lane of theirs).
  int page_lane() const;
  int add_cof_ap_page(int row, int page, PGMIO_CCF* setup);
  int add_cof_sof_files(PGMIO_CCF* setup, int row, int level, int lane, int page);
  // The encryption a loaded setup gives the SOF file `i` of (lane, page):
  // its keys read from the key files the setup names, and the element
  // taken over by the item.
  bool setup_file_admitted(const PGM_CHAIN_ELEMENT* element);
  void take_cof_keys(PGMIO_CCF* setup, PGM_CHAIN_ELEMENT* element, TREE_ITEM* item, int i, int lane, int page);
  // Loads the keys the setup names for that file into `element`; false
  // (with the messages posted) when a key file or a key is missing or bad.
  bool setup_cof_keys(PGMIO_CCF* setup, PGM_CHAIN_ELEMENT* element, int position, int lane, int page);
  // The type row a setup selects, and the mode list a type row starts with.
  static int type_row_of_setup(const PGMIO_CCF* setup);
  static int type_row_mode_list(int row);
  static bool type_row_mode_combo(int row);
  // The mode list the type row offers with a device of `family` (the
  // devices of a Programmer Object File narrow it).
  static int offered_mode_list(int row, std::uint32_t family);
  static bool mode_list_has(int list, int mode);
  // Whether a read setup can be applied as it is (false: refused).
  bool setup_can_be_applied(const PGMIO_CCF* setup, const PGMIO_FILE_OPTIONS& options, bool older_format) const;
  const QString& get_pr_text(int i) const { return m_pr_texts[i]; }

  // Button rules shared by the tree's slots.
  bool sof_page_button_state();
  // Whether the type and device take further pages and HEX data.
  bool data_areas_allowed();
  void reset_cvp_state(bool update_pages, bool update_hex);
  bool sof_file_has_properties(const TREE_ITEM* item) const;
  void refresh_for_cvp(bool reselect);
  // CvP: the condition mask of one SOF file, and the state of all of them.
  static bool is_cvp_mode_supported(std::uint32_t mask) { return mask == 63; }
  void update_cvp_support(PGM_CHAIN_ELEMENT* element, TREE_ITEM* item, bool new_element, const QModelIndex& parent);
  void update_cvp_state();
  // Depth-first position of a row among all rows of the tree (-1 for none).
  int tree_position(const QModelIndex& index) const;
  // Adds a SOF file to the page at top-level row `row` (its record `page`).
  void add_sof_input(int row, const FIO_PATH& path, TREE_ITEM* page);

  // Texts of the check boxes that name the side files of the output.
  void update_cvp_and_map_texts();
  void update_rpd_text();

  AFCQ_TREE_MODEL* get_file_model() const { return m_file_model; }
  AFCQ_TREE_VIEW* get_file_tree() const { return m_file_tree; }
  int get_sof_page_count() const { return m_sof_page_count; }
  int get_hex_area_count() const { return m_hex_area_count; }
  std::uint32_t get_options_start() const { return m_options_start; }
  std::uint32_t get_nand_reserved_start() const { return m_nand_reserved_start; }
  int get_type_row() const { return m_type_row; }
  PGMIO_CPF_ADVANCED_OPTIONS& get_advanced_options() { return m_advanced_options; }
  int get_count_direction() const { return m_count_direction; }
  bool get_enhanced_compression() const { return m_enhanced_compression != 0; }
  bool get_pr_mode(int i) const { return m_pr_modes[i] != 0; }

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
  // The Tcl package and its dialog drivers press the window's buttons and
  // run its slots as a user would.
  friend struct CPFQ_TCL_ACCESS;

  void create_widgets();
  void create_file_tree();
  void adjust_frame_menus();
  void connect_signals();
  void build_device_list();
  void init_type_combo();
  void run_cdo_dialog();
  void widen_name_column();
  void run_option_bits_dialog();
  QString output_base_name() const;
  bool lookup_file_device(PGM_CHAIN_ELEMENT* element, const FIO_PATH& path, int mode);
  static std::string input_file_problem(const FIO_PATH& path);
  void insert_file_item(int kind, int row, const FIO_PATH& path, const QString& device, PGM_CHAIN_ELEMENT* element);
  void disable_item_buttons();
  void clear_tree_selection();
  void add_sof_to_lane(const QModelIndex& selected, const FIO_PATH& path);
  // False when the file cannot be read (nothing is added then).
  bool add_hex_file(const QModelIndex& area, const FIO_PATH& path);
  void add_flash_loader_device(const QModelIndex& loader);
  // Runs the input-file dialog; the first file chosen, or "" when cancelled.
  QString run_input_file_dialog(const QString& filter);
  void move_sof_file(bool up);
  // A POF added to "POF Data" of an update tree: whether it is accepted.
  bool synchronise_pof(PGM_CHAIN_ELEMENT* element, const FIO_PATH& path, bool remote);
  void apply_pof_controls(std::uint32_t kind, std::uint32_t scheme);
  // Runs `visit` (item, its page or lane) over the SOF files of the pages.
  void for_each_page_sof_file(const std::function<void(TREE_ITEM*, const QModelIndex&)>& visit);
  void add_device(const char* name, std::uint32_t id, std::uint32_t family, bool nand, std::uint32_t size);
  // Generation's tree walk and its questions.
  struct FILL_WALK;
  bool fill_ccf_entry(PGMIO_CCF* data, const QModelIndex& index, int top_row, bool one_bit, FILL_WALK* walk);
  bool fill_ccf_file(PGMIO_CCF* data, TREE_ITEM* item, FILL_WALK* walk);
  void check_pr_compression(const TREE_ITEM* item, PGM_CHAIN_ELEMENT* element, bool cvp_check, FILL_WALK* walk);
  // Whether the file may be written: true when it does not exist or the
  // user answers yes to the overwrite question.
  bool ask_overwrite(const std::string& path);
  // Properties of the row kinds (cpfq_properties.cpp).
  void run_hex_data_properties(TREE_ITEM* item, const QModelIndex& index);
  void run_sof_data_properties(TREE_ITEM* item, const QModelIndex& index);
  void run_file_properties(TREE_ITEM* item, int pr_kind);
  void run_reserved_block_properties();
  void run_encryption_properties(TREE_ITEM* item, int pr_kind);

  // Combos.
  QComboBox* m_type_combo = nullptr;
  QComboBox* m_device_combo = nullptr;
  QComboBox* m_mode_combo = nullptr;
  QComboBox* m_diff_combo = nullptr;
  // Dialogs.
  CPFQ_BSE_DLG* m_bse_dlg = nullptr;
  std::int32_t m_modeless_dialogs = 0;
  TREE_ITEM* m_edit_item = nullptr;
  std::uint32_t m_key_count = 1;
  std::uint32_t m_key_bits = 0;
  std::uint32_t m_family_code = 0;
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
  // Partial-reconfiguration output flags: PMSF, PR RBF, MSF, merged PMSF.
  std::uint8_t m_pr_modes[4] = {0, 0, 0, 0};
  // Tree state.
  std::int32_t m_sof_page_count = 0;
  std::int32_t m_hex_area_count = 0;
  std::uint8_t m_update_image_a = 0;
  std::uint8_t m_update_image_b = 0;
  FIO_PATH m_pr_paths[2];
  // The files of the setup being opened that found their place in the tree.
  std::vector<const PGM_CHAIN_ELEMENT*> m_setup_placed;
  QString m_pr_texts[2];
};

// Column-0 item of a row of the input tree: owns the row's record.
class CPFQ_STANDARD_ITEM : public QStandardItem {
 public:
  explicit CPFQ_STANDARD_ITEM(CPFQ_FRAME_WND::TREE_ITEM* item, const QString& text = QString())
      : QStandardItem(text), m_item(item) {}
  ~CPFQ_STANDARD_ITEM() override { delete m_item; }
  CPFQ_STANDARD_ITEM(const CPFQ_STANDARD_ITEM&) = delete;
  CPFQ_STANDARD_ITEM& operator=(const CPFQ_STANDARD_ITEM&) = delete;

  CPFQ_FRAME_WND::TREE_ITEM* item() const { return m_item; }
  void set_item(CPFQ_FRAME_WND::TREE_ITEM* item) {
    if (item != m_item) delete m_item;
    m_item = item;
  }

 private:
  CPFQ_FRAME_WND::TREE_ITEM* m_item;
};

extern "C" {
// Creates the window for the suite's user interface (which shows, docks and
// deletes it).  Null when the window's Tcl package cannot be required (an
// error is posted) or when there is no memory.
__attribute__((visibility("default"))) CPFQ_FRAME_WND* prog_convert_ui_create_frame_wnd(ZWI_FW_STATE_ENUM state,
                                                                                        ZWI_FRAME_INFO* info);
}
