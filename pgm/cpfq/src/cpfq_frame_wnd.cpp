// The conversion window: creation, widgets and layout, menus, signal
// wiring, Close and Help, and the framework operations it overrides.
#include "cpfq_frame_wnd.h"
#include "cpfq_app_access.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <new>
#include <string>

#include "core_apptcl.h"
#include "core_gen.h"
#include "core_ini.h"
#include "core_msg.h"
#include "cpfq_advanced_dlg.h"
#include "cpfq_bse_dlg.h"
#include "cpfq_library.h"

namespace {

const char* const kSource = "cpfq_frame_wnd";
// User ini value of the settings library that the window clears.
constexpr int kUserIniValue = 87;
constexpr std::size_t kMaxDirectory = 260;

// Posts an error whose text is given as it stands.
void post_error_text(const char* text) {
  MSG_E* msg = new (CPFQ_MODULE, kSource) MSG_E();
  msg->fill_args("%1!s!", text);
  MSG_POST::post(msg);
  delete msg;
}

// Directory of the open project, or "" without one.

// The largest first size of the window: what a 1280 by 800 screen leaves
// for it below a title bar and within the frame's borders.
constexpr int kFirstWidthLimit = 1272;
constexpr int kFirstHeightLimit = 764;

// The scroll area of the window's controls asks for all the room that the
// layout of its widget needs, and for no less than that layout's minimum:
// the window then opens showing every control and cannot be made smaller
// than they need; its scroll bars serve a screen too small for the window.
class CONTROLS_SCROLL_AREA : public QScrollArea {
 public:
  QSize sizeHint() const override { return with_frame(widget()->sizeHint()); }
  QSize minimumSizeHint() const override { return with_frame(widget()->minimumSizeHint()); }

 private:
  QSize with_frame(QSize inner) const {
    if (widget() == nullptr) return QScrollArea::sizeHint();
    return inner + QSize(2 * frameWidth(), 2 * frameWidth());
  }
};

}  // namespace

CPFQ_FRAME_WND::CPFQ_FRAME_WND(ZWI_FRAME_INFO* info, ZWI_FW_STATE_ENUM state, QWidget* parent,
                               Qt::WindowFlags flags)
    : ZWI_FRAME_WND(info, state, parent, flags), m_output_path(CPFQ_DEFAULT_OUTPUT_NAME) {
  for (CPFQ_MODE& mode : m_modes) mode = CPFQ_MODE{14, 1, 1, nullptr};

  cfg_set_user_ini_int_value(kUserIniValue, 0);
  cfg_write_user_ini_file();

  create_widgets();
  adjust_frame_menus();
  connect_signals();

  PGMIO_CCF setup(FIO_PATH(""), "", nullptr, 1, 0, false, 10.0, 1.0, false, true);
  build_device_list();
  for (int i = 0; i < CPFQ_N_MODES; ++i) m_modes[i] = CPFQ_MODES[i];
  for (int i = 0; i < CPFQ_N_AREA_NAMES; ++i) m_area_names[i] = CPFQ_AREA_NAMES[i];
  for (int i = 0; i < CPFQ_N_ADDRESSING_NAMES; ++i) m_addressing_names[i] = CPFQ_ADDRESSING_NAMES[i];
  m_aes_support_level = setup.get_aes_support_level();

  char directory[kMaxDirectory + 1] = "";
  if (!FIO_FILE_SYSTEM::get_current_directory(directory, sizeof directory)) directory[0] = '\0';
  m_output_path.set_directory(directory);
  m_output_path.set_file_name(CPFQ_DEFAULT_OUTPUT_NAME);
  m_output_path.set_extension(fio_get_extension_string(CPFQ_FILE_TYPE_ROWS[CPFQ_TYPE_POF].extension_type));
  m_setup_file_path = m_output_path;
  m_setup_file_path.set_extension(fio_get_extension_string(190));
  const std::string project = cpfq_project_directory();
  if (!project.empty()) m_output_path = FIO_PATH(m_output_path.get_relative_to(project));

  m_cdo_options.device_id = 518;
  m_cdo_options.update1 = 0;
  m_cdo_options.update2 = 0;
  m_cdo_options.checksum_as_user_code = 0;
  m_cdo_options.user_code = CPFQ_DEFAULT_USER_CODE;
  m_cdo_options.auto_increment_user_code = 1;
  m_cdo_options.resources = 0;
  m_cdo_options.compression = 0;
  m_cdo_options.low_voltage = 1;
  m_cdo_options.clock_source = CPFQ_CLOCK_SOURCE_INTERNAL;
  m_cdo_options.frequency = CPFQ_CLOCK_FREQUENCIES[0];
  m_cdo_options.divide_factor = "1.0";
  m_cdo_options.count = 1;
  m_cdo_options.setup = setup.is_aes_supported() ? 1 : 0;

  init_type_combo();
  m_filename_edit->setText(QString::fromLocal8Bit(m_output_path.c_str()));
  update_cvp_state();

  // The first size: what the filled controls ask for, within the limit.
  resize(sizeHint().boundedTo(QSize(kFirstWidthLimit, kFirstHeightLimit)).expandedTo(minimumSizeHint()));
}

CPFQ_FRAME_WND::~CPFQ_FRAME_WND() {
  delete m_file_tree;
  m_file_tree = nullptr;
  delete m_file_model;
  m_file_model = nullptr;
  delete m_bse_dlg;
  m_bse_dlg = nullptr;
  m_pr_texts[0].clear();
  m_pr_texts[1].clear();
}

void CPFQ_FRAME_WND::create_widgets() {
  setWindowTitle(CPFQ_WINDOW_TITLE);

  QLabel* description = new QLabel(
      tr("Specify the input files to convert and the type of programming file to generate.\nYou can also "
         "import input file information from other files and save the conversion setup information created "
         "here for \nfuture use."));
  QLabel* type_label = new QLabel(tr("Programming file t&ype:"));
  QLabel* device_label = new QLabel(tr("Config&uration device:"));
  QLabel* mode_label = new QLabel(tr("&Mode:"));
  QLabel* diff_label = new QLabel(tr("Remote/&Local update difference file:"));
  QLabel* file_label = new QLabel(tr("File &name:"));

  m_open_button = new QPushButton(tr("Open Conversion Setup Data..."));
  m_save_button = new QPushButton(tr("Save Conversion Setup..."));
  m_options_button = new QPushButton(tr("&Options..."));
  m_browse_button = new QToolButton;
  m_browse_button->setText("...");
  m_advanced_button = new QPushButton(tr("Advanced..."));

  m_type_combo = new QComboBox;
  m_device_combo = new QComboBox;
  m_mode_combo = new QComboBox;
  m_diff_combo = new QComboBox;
  m_filename_edit = new QLineEdit;
  type_label->setBuddy(m_type_combo);
  device_label->setBuddy(m_device_combo);
  mode_label->setBuddy(m_mode_combo);
  diff_label->setBuddy(m_diff_combo);
  file_label->setBuddy(m_filename_edit);

  m_map_box = new QCheckBox(tr("Create Memory Map File"));
  m_map_box->setChecked(m_map_value != 0);
  m_cvp_box = new QCheckBox(tr("Create CvP files"));
  m_cvp_box->setChecked(m_cvp_value != 0);
  m_cvp_box->setToolTip("This option is only enabled when a .sof file with CvP mode enabled is added to SOF Data");
  m_rpd_box = new QCheckBox(tr("Create config data RPD"));
  m_rpd_box->setToolTip("This option is only enabled when ASC devices is choosen");

  create_file_tree();

  m_add_hex_button = new QPushButton(tr("Add He&x Data"));
  m_add_sof_button = new QPushButton(tr("Add &Sof Page"));
  m_add_file_button = new QPushButton(tr("A&dd File..."));
  m_remove_button = new QPushButton(tr("Remove"));
  m_up_button = new QPushButton(tr("Up"));
  m_down_button = new QPushButton(tr("Down"));
  m_properties_button = new QPushButton(tr("Propert&ies"));
  m_generate_button = new QPushButton(tr("&Generate"));
  m_close_button = new QPushButton(tr("Close"));
  m_help_button = new QPushButton(tr("Help"));
  if (gen_get_is_xandel_exe()) m_help_button->setShortcut(QKeySequence(QKeySequence::HelpContents));

  QVBoxLayout* layout = new QVBoxLayout;
  QHBoxLayout* description_row = new QHBoxLayout;
  description_row->addWidget(description);
  layout->addLayout(description_row);

  m_setup_group = new QGroupBox(tr("Conversion setup files"));
  QHBoxLayout* setup_row = new QHBoxLayout(m_setup_group);
  setup_row->addWidget(m_open_button);
  setup_row->addWidget(m_save_button);
  layout->addWidget(m_setup_group);

  m_output_group = new QGroupBox(tr("Output programming file"));
  QGridLayout* grid = new QGridLayout(m_output_group);
  grid->addWidget(type_label, 0, 0);
  grid->addWidget(m_type_combo, 0, 1, 1, 6);
  grid->addWidget(m_options_button, 1, 0);
  grid->addWidget(device_label, 1, 1);
  grid->addWidget(m_device_combo, 1, 2, 1, 2);
  grid->addWidget(mode_label, 1, 4);
  grid->addWidget(m_mode_combo, 1, 5, 1, 2);
  grid->addWidget(file_label, 2, 0);
  grid->addWidget(m_filename_edit, 2, 1, 1, 5);
  grid->addWidget(m_browse_button, 2, 6);
  grid->addWidget(m_advanced_button, 3, 0);
  grid->addWidget(diff_label, 3, 1, 1, 2);
  grid->addWidget(m_diff_combo, 3, 3, 1, 4);
  grid->addWidget(m_map_box, 4, 1, 1, 6);
  grid->addWidget(m_cvp_box, 5, 1, 1, 6);
  grid->addWidget(m_rpd_box, 6, 1, 1, 6);
  layout->addWidget(m_output_group);

  m_input_group = new QGroupBox(tr("Input files to convert"));
  QHBoxLayout* input_row = new QHBoxLayout(m_input_group);
  input_row->addWidget(m_file_tree);
  QVBoxLayout* input_buttons = new QVBoxLayout;
  for (QPushButton* b : {m_add_hex_button, m_add_sof_button, m_add_file_button, m_remove_button, m_up_button,
                         m_down_button, m_properties_button})
    input_buttons->addWidget(b);
  input_buttons->addStretch();
  input_row->addLayout(input_buttons);
  layout->addWidget(m_input_group);

  QHBoxLayout* bottom_row = new QHBoxLayout;
  bottom_row->addStretch();
  bottom_row->addWidget(m_generate_button);
  bottom_row->addWidget(m_close_button);
  bottom_row->addWidget(m_help_button);
  layout->addLayout(bottom_row);

  QWidget* inner = new QWidget;
  inner->setLayout(layout);
  // The controls need nearly all of a screen of 800 lines: they sit closer
  // to the window's top and bottom and to one another than the style's
  // defaults would put them, and the scroll area draws no frame.
  const QMargins margins = layout->contentsMargins();
  layout->setContentsMargins(margins.left(), 4, margins.right(), 4);
  layout->setSpacing(4);
  QScrollArea* scroll = new CONTROLS_SCROLL_AREA;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(inner);
  scroll->setWidgetResizable(true);
  setCentralWidget(scroll);
  if (is_main_window()) {
    inner->adjustSize();
    scroll->setMinimumWidth(inner->frameGeometry().width());
    scroll->setMinimumHeight(inner->frameGeometry().height() * 2 / 3);
  }

  if (cfg_is_on("PGM_CPF_CVP_IN_PROPERTIES", false) && !cfg_is_on("PGM_CPF_CVP_IN_FRONT", false))
    m_cvp_box->hide();
}

void CPFQ_FRAME_WND::create_file_tree() {
  m_file_tree = new AFCQ_TREE_VIEW(nullptr, Qt::WindowFlags());
  m_file_tree->setHeader(new QHeaderView(Qt::Horizontal, m_file_tree));
  m_file_model = new AFCQ_TREE_MODEL(nullptr);
  m_file_tree->setModel(m_file_model);
  m_file_model->setHorizontalHeaderLabels({tr("File/Data area"), tr("Properties"), tr("Start Address")});
  m_file_tree->setColumnWidth(0, 213);
  m_file_tree->setColumnWidth(1, 170);
  m_file_tree->setColumnWidth(2, 100);
  // The last column takes the rest of the tree's width, never less than its title.
  QHeaderView* header = m_file_tree->header();
  header->setStretchLastSection(true);
  header->setMinimumSectionSize(
      header->fontMetrics().horizontalAdvance(tr("Start Address")) +
      2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 8);
  m_file_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void CPFQ_FRAME_WND::adjust_frame_menus() {
  ZWI_MENU_RECORD* menus = get_menu_record();
  for (QAction* action : menuBar()->actions()) action->setVisible(false);

  const ZWI_FRAME_WND* main_frame = zwi_get_main_frame_wnd();
  if (main_frame != nullptr && main_frame->is_xandel_window()) {
    for (ZWI_MENU_ENUM m : {ZWI_MENU_FILE, ZWI_MENU_WINDOW, ZWI_MENU_HELP})
      menus->menu(m)->menuAction()->setVisible(true);
    // The window makes no new files; it closes like any frame window.
    menus->action(ZWI_ACTION_FILE_NEW)->setVisible(false);
    menus->action(ZWI_ACTION_FILE_NEW)->setEnabled(false);
    menus->action(ZWI_ACTION_FILE_CLOSE)->setEnabled(true);
  }
  if (is_main_window()) {
    menus->menu(ZWI_MENU_TOOLS)->menuAction()->setVisible(true);
    for (ZWI_ACTION_ENUM a : {ZWI_ACTION_TOOLS_PROGRAMMER, ZWI_ACTION_TOOLS_CONVERT_FILES,
                              ZWI_ACTION_TOOLS_LICENSE_SETUP, ZWI_ACTION_TOOLS_INSTALL_DEVICES,
                              ZWI_ACTION_TOOLS_CUSTOMIZE})
      menus->action(a)->setVisible(false);
    menus->action(ZWI_ACTION_TOOLS_TCL_CONSOLE)->setVisible(cfg_is_on("cpfq_enable_tcl_console", false));
  }
  // Copy and paste belong to the file name edit while the window has focus.
  menus->action(ZWI_ACTION_EDIT_COPY)->setShortcuts(QList<QKeySequence>());
  menus->action(ZWI_ACTION_EDIT_PASTE)->setShortcuts(QList<QKeySequence>());

  for (const char* name : {ZWI_TOOLBAR_FILE, ZWI_TOOLBAR_STANDARD}) {
    QToolBar* toolbar = get_toolbar(name);
    if (toolbar == nullptr) continue;
    toolbar->setEnabled(false);
    removeToolBar(toolbar);
  }
  status_display_set_visible(false);
}

void CPFQ_FRAME_WND::connect_signals() {
  connect(m_open_button, SIGNAL(clicked()), this, SLOT(on_click_config_open()));
  connect(m_save_button, SIGNAL(clicked()), this, SLOT(on_click_config_save()));
  connect(m_options_button, SIGNAL(clicked()), this, SLOT(on_click_options()));
  connect(m_advanced_button, SIGNAL(clicked()), this, SLOT(on_click_advanced()));
  connect(m_browse_button, SIGNAL(clicked()), this, SLOT(on_click_browse()));
  connect(m_add_sof_button, SIGNAL(clicked()), this, SLOT(on_click_add_sof_data()));
  connect(m_add_hex_button, SIGNAL(clicked()), this, SLOT(on_click_add_hex_data()));
  connect(m_add_file_button, SIGNAL(clicked()), this, SLOT(on_click_add_file()));
  connect(m_remove_button, SIGNAL(clicked()), this, SLOT(on_click_remove()));
  connect(m_up_button, SIGNAL(clicked()), this, SLOT(on_click_up()));
  connect(m_down_button, SIGNAL(clicked()), this, SLOT(on_click_down()));
  connect(m_properties_button, SIGNAL(clicked()), this, SLOT(on_click_properties()));
  connect(m_generate_button, SIGNAL(clicked()), this, SLOT(on_click_generate()));
  connect(m_close_button, SIGNAL(clicked()), this, SLOT(on_click_close()));
  connect(m_help_button, SIGNAL(clicked()), this, SLOT(on_click_help()));
  connect(m_type_combo, SIGNAL(activated(int)), this, SLOT(on_selchange_file_type()));
  connect(m_device_combo, SIGNAL(activated(int)), this, SLOT(on_selchange_device()));
  connect(m_mode_combo, SIGNAL(activated(int)), this, SLOT(on_selchange_data_width()));
  connect(m_file_tree, SIGNAL(clicked(const QModelIndex&)), this, SLOT(on_selchange_file_tree()));
  connect(m_filename_edit, SIGNAL(editingFinished()), this, SLOT(on_kill_focus_filename()));
  connect(m_cvp_box, SIGNAL(clicked()), this, SLOT(on_click_cvp()));
  connect(m_filename_edit, SIGNAL(textChanged(const QString&)), this, SLOT(on_text_change_filename_edit()));
  connect(m_cvp_box, SIGNAL(stateChanged(int)), this, SLOT(on_state_change_cvp()));
}

void CPFQ_FRAME_WND::get_file_filters(QStringList* filters) const {
  if (filters == nullptr) return;
  filters->append(afcq_create_filter(0xFFFFFFFFu, "Programming Files", 64));
}

bool CPFQ_FRAME_WND::open_file_dialog() {
  QMessageBox::information(this, "Xandel II", "not implement yet", QMessageBox::Ok);
  return false;
}

bool CPFQ_FRAME_WND::ntfq_msg_post_notify_project_open(NTFQ_MSG* msg, bool flag) {
  return ZWI_FRAME_WND::ntfq_msg_post_notify_project_open(msg, flag);
}
bool CPFQ_FRAME_WND::ntfq_msg_post_notify_project_close(NTFQ_MSG* msg, bool flag) {
  return ZWI_FRAME_WND::ntfq_msg_post_notify_project_close(msg, flag);
}
bool CPFQ_FRAME_WND::ntfq_msg_notify_flow_start(NTFQ_MSG* msg, bool flag) {
  return ZWI_FRAME_WND::ntfq_msg_notify_flow_start(msg, flag);
}
bool CPFQ_FRAME_WND::ntfq_msg_post_notify_flow_start(NTFQ_MSG* msg, bool flag) {
  return ZWI_FRAME_WND::ntfq_msg_post_notify_flow_start(msg, flag);
}
bool CPFQ_FRAME_WND::ntfq_msg_post_notify_flow_finish(NTFQ_MSG* msg, bool flag) {
  return ZWI_FRAME_WND::ntfq_msg_post_notify_flow_finish(msg, flag);
}

QMap<QString, QStringList> CPFQ_FRAME_WND::get_toolbar_categories() const {
  if (is_main_window()) return ZWI_FRAME_WND::get_toolbar_categories();
  QMap<QString, QStringList> categories;
  if (main_wnd_has_mdi_area())
    categories.insert(ZWI_CATEGORY_ATTACHED_DETACHED, get_toolbar_category(ZWI_CATEGORY_ATTACHED_DETACHED));
  return categories;
}

void CPFQ_FRAME_WND::set_window_modified() {
  setWindowModified(true);
  get_menu_record()->action(ZWI_ACTION_FILE_SAVE)->setEnabled(true);
}

void CPFQ_FRAME_WND::update() {}

void CPFQ_FRAME_WND::on_click_advanced() {
  CPFQ_ADVANCED_DLG dialog(this, &m_advanced_options, cfg_is_on("PGM_CPF_ENABLE_CIC", true));
  dialog.exec();
}

void CPFQ_FRAME_WND::on_click_close() {
  close();
  if (parentWidget() != nullptr) parentWidget()->close();
}

void CPFQ_FRAME_WND::on_click_help() {
  THR_DRL library = cpfq_help_library();
  typedef void (*SHOW_CONTEXT_FN)(const char*);
  SHOW_CONTEXT_FN show = nullptr;
  if (library != nullptr)
    show = reinterpret_cast<SHOW_CONTEXT_FN>(thr_drl_find_function(library, CPFQ_HELP_FUNCTION));
  if (show == nullptr) {
    post_error_text(thr_drl_get_error());
    return;
  }
  show(CPFQ_WINDOW_TITLE);
}

extern "C" CPFQ_FRAME_WND* prog_convert_ui_create_frame_wnd(ZWI_FW_STATE_ENUM state, ZWI_FRAME_INFO* info) {
  if (atcl_package_require(atcl_get_interpreter(), "cpfq", nullptr, true, true) != TCL_OK) {
    post_error_text("::atcl_package_require(::atcl_get_interpreter(), \"cpfq\") == TCL_OK");
    return nullptr;
  }
  return new (std::nothrow) CPFQ_FRAME_WND(info, state, nullptr, Qt::WindowFlags());
}
