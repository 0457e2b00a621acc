/*
 * Builds the options sheet from a single table of pages, runs it modally and reports whether the
 * caller's record was changed. The constructor hands the base class a library path and a factory
 * name for each page, and the factories at the end of the file are exported under those names. The
 * sheet passes one record pointer on to its pages, and the record's options_changed flag carries
 * the outcome back to dset_dyn_option_dlg. On OK the sheet remembers the open page, lets the base
 * class finish, and then notifies the current project.
 */
#include "dset_sheet.h"

#include <QScrollBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <QVariant>

#include <algorithm>
#include <new>

#include "core_msg.h"
#include "core_thread.h"
#include "devdb_str.h"
#include "dset_config_page.h"
#include "dset_dual_purpose_page.h"
#include "dset_msgs.h"
#include "dset_programming_files_page.h"
#include "gui_config.h"
#include "sys_workspace.h"

namespace {

const char* const kSheetSource = "dset_sheet";

struct SHEET_PAGE {
  int id;
  // Read only by the constructor, to measure how wide the tree has to be.
  const char* title;
  // Name of the exported function that creates the page. It is passed on as text, so the compiler
  // does not notice when the two spellings part.
  const char* factory;
};

// Tree order; the id is the position.
const SHEET_PAGE kSheetPages[] = {
    {0, "General", "dset_general_page"},
    {1, "Configuration", "dset_config_page"},
    {2, "Programming Files", "dset_programming_files_page"},
    {3, "Unused Pins", "dset_unused_pins_page"},
    {4, "Dual-Purpose Pins", "dset_dual_purpose_page"},
    {5, "Capacitive Loading", "dset_cap_loading_page"},
    {6, "Board Trace Model", "dset_board_trace_page"},
    {7, "I/O Timing", "dset_io_timing_page"},
    {8, "Voltage", "dset_voltage_page"},
    {9, "Pin Placement", "dset_pin_placement_page"},
    {10, "Error Detection CRC", "dset_crc_page"},
    {11, "CvP Settings", "dset_cvp_page"},
    {12, "Partial Reconfiguration", "dset_pr_page"},
};
// tallest_page_height counts ids from 0 up to this number, so the ids in the table must stay
// without gaps.
const int kSheetPageCount = static_cast<int>(sizeof(kSheetPages) / sizeof(kSheetPages[0]));

}  // namespace

// The address of this very function marks the library whose directory is meant, so it has to stay
// compiled into devset_ui.
std::string dset_library_file(const char* name) {
  return thr_drl_file_beside(reinterpret_cast<const void*>(&dset_library_file), name);
}

THR_DRL dset_load_library(const char* name) {
  return thr_drl_load_beside(reinterpret_cast<const void*>(&dset_library_file), name);
}

std::string dset_get_na_in_family_text(DEV_FAMILY_ENUM family) {
  return "n/a in " + dstr_get_family_user_string(family);
}

ACF_ENUM_VALUE_ENUM dset_default_enum_value(ACF_VARIABLE_TYPE_ENUM variable, const char* text) {
  if (text == nullptr) return -1;
  const ACF_ENUM_VALUE_ENUM value = acf_user_string_to_enum_type_enum(text);
  return value != -1 ? value : acf_variable_ui_string_to_enum(variable, text, false);
}

DSET_SHEET::DSET_SHEET(const QString& title, QWidget* parent, Qt::WindowFlags flags, int start_page,
                       DSET_DEVICE_PIN_OPTIONS* options)
    : AFCQ_TREE_SHEET(title, parent, flags, false), m_device_pin_options(options) {
  const QString library = QString::fromStdString(dset_library_file("devset_ui"));
  for (const SHEET_PAGE& page : kSheetPages) m_page_table[page.id] = qMakePair(library, QString(page.factory));
  // The sheet owns these objects and frees them in its destructor.
  for (const SHEET_PAGE& page : kSheetPages) m_page_infos.append(new AFCQ_PAGE_INFO(page.id));
  add_pages(&m_page_infos, nullptr);
  // Every page title fits the tree without a scroll bar across.
  QTreeView* tree = get_tree_view();
  int widest = 0;
  for (const SHEET_PAGE& page : kSheetPages)
    widest = std::max(widest, tree->fontMetrics().horizontalAdvance(QString(page.title)));
  // Widest title, both frame edges, one indentation, the scroll bar and 16 pixels to spare: 150 +
  // 2 * 1 + 20 + 14 + 16 gives 202.
  tree->setMinimumWidth(widest + 2 * tree->frameWidth() + tree->indentation() +
                        tree->verticalScrollBar()->sizeHint().width() + 16);

  adjustSize();
  // -1 means the caller has no wish, and the base class's choice of page stands.
  if (start_page != -1) set_current_page(start_page);
  setMinimumHeight(tallest_page_height());

  // The Configuration page's announcements reach the pages that follow the
  // scheme (those that are built).
  auto* config = qobject_cast<DSET_CONFIG_PAGE*>(get_page(1));
  // qobject_cast turns a null page into null, so a page that was not built is simply left
  // unconnected.
  if (auto* dual_purpose = qobject_cast<DSET_DUAL_PURPOSE_PAGE*>(get_page(4)))
    if (config != nullptr)
      connect(config, &DSET_CONFIG_PAGE::scheme_changed, dual_purpose, &DSET_DUAL_PURPOSE_PAGE::on_scheme_changed);
  if (auto* files = qobject_cast<DSET_PROGRAMMING_FILES_PAGE*>(get_page(2)))
    if (config != nullptr)
      connect(config, &DSET_CONFIG_PAGE::ttf_changed, files, &DSET_PROGRAMMING_FILES_PAGE::on_set_tabular_text_file);
}

DSET_SHEET::~DSET_SHEET() { qDeleteAll(m_page_infos); }

void DSET_SHEET::showEvent(QShowEvent* e) {
  AFCQ_TREE_SHEET::showEvent(e);
  fit_pages();
}

int DSET_SHEET::tallest_page_height() const {
  int height = 0;
  for (int id = 0; id < kSheetPageCount; ++id)
    if (AFCQ_TREE_PAGE* page = get_page(id)) height = std::max(height, page->sizeHint().height());
  return height;
}

// Adds to the sheet's height what the tallest page lacks in the current one. With a sheet of 500,
// a current page of 380 and a tallest page of 430, the sheet needs 550. The sheet only grows here,
// since a negative difference counts as 0.
void DSET_SHEET::fit_pages() {
  const AFCQ_TREE_PAGE* current = get_page(get_current_page_id());
  if (current == nullptr) return;
  const int needed = height() + std::max(0, tallest_page_height() - current->height());
  if (needed > minimumHeight()) setMinimumHeight(needed);
  if (needed > height()) resize(width(), needed);
}

// The library and its function are looked up before the base class accepts, so a failure is
// reported before the pages store anything.
void DSET_SHEET::accept() {
  const int page_id = get_current_page_id();
  CFGQ_REGISTRY_KEY key(57);
  THR_DRL workspace = dset_load_library("sys_workspace");
  if (workspace == nullptr) MSG_INTERNAL_ERROR::report("Unable to load sys_workspace", DSET_MODULE, kSheetSource, __LINE__);
  auto get_current = reinterpret_cast<PROJ_DYN_IMPL_GET_CURRENT_FN>(
      thr_drl_find_function(workspace, "proj_dyn_impl_get_current"));
  if (get_current == nullptr) {
    thr_drl_unload(workspace);
    MSG_INTERNAL_ERROR::report("Unable to find function proj_dyn_impl_get_current", DSET_MODULE, kSheetSource,
                               __LINE__);
  }
  // A negative id means no page is current, and the remembered one is then left as it was.
  if (page_id >= 0) key.set_value(CFGQ_SETDQ_LAST_OPENED_PAGE, page_id);
  AFCQ_TREE_SHEET::accept();
  // A page that could not store keeps the sheet open: no project call then.
  if (result() == QDialog::Accepted) {
    // Without a current project there is nothing to tell.
    if (PROJ_DYN_IMPL* project = get_current()) project->settings_changed();
  }
  // Unloaded last, because get_current points into this library.
  thr_drl_unload(workspace);
}

// Returns true only for an accepted sheet with a record whose options_changed is set. The flag is
// not cleared here, so one already set on entry counts too.
bool dset_dyn_option_dlg(QWidget* parent, const std::string* revision, int start_page,
                         DSET_DEVICE_PIN_OPTIONS* options) {
  const QString name = revision != nullptr ? QString::fromStdString(*revision) : QString();
  const QString title =
      name.isEmpty() ? QString("Device & Pin Options") : QString("Device and Pin Options - %1").arg(name);
  bool accepted = false;
  {
    // The inner block destroys the sheet and its pages before the record's flag is read.
    DSET_SHEET sheet(title, parent, Qt::WindowFlags(), start_page, options);
    accepted = sheet.exec() == QDialog::Accepted;
  }
  return accepted && options != nullptr && options->options_changed;
}

extern "C" __attribute__((visibility("default"))) AFCQ_TREE_PAGE* dset_config_page(AFCQ_TREE_SHEET* sheet) {
  return dset_config_page_create(sheet);
}
extern "C" __attribute__((visibility("default"))) AFCQ_TREE_PAGE* dset_programming_files_page(AFCQ_TREE_SHEET* sheet) {
  // A failed allocation of the page object gives null instead of an exception.
  return new (std::nothrow) DSET_PROGRAMMING_FILES_PAGE(sheet);
}
