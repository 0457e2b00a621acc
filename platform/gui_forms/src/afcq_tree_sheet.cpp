/*
 * Builds a dialog that shows a tree of page titles beside a stack of pages, plus the small busy
 * box and export dialog. A derived sheet fills the page table and calls add_pages, which loads a
 * library for each page, calls its factory and registers the result by id in the stack and the
 * tree. A click in the tree carries the page id back to set_current_page. OK and Apply go through
 * the same id map to store the settings of the pages. Page code lives in the loaded libraries, so
 * these stay loaded until the pages are deleted.
 */
#include "afcq_tree_sheet.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

#include <cstdio>

#include "core_fileio.h"
#include "core_thread.h"

namespace {
// Each tree item carries its page id under this role, which is how tree_clicked finds the page.
const int kPageIdRole = Qt::UserRole + 1;
}

AFCQ_TREE_PAGE::AFCQ_TREE_PAGE(int id, AFCQ_TREE_SHEET* parent, Qt::WindowFlags flags)
    : QFrame(parent, flags), m_id(id), m_body(new QWidget(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_body);
}
AFCQ_TREE_PAGE::~AFCQ_TREE_PAGE() = default;
bool AFCQ_TREE_PAGE::is_changed() const { return m_changed; }
void AFCQ_TREE_PAGE::acf_changed() {}
void AFCQ_TREE_PAGE::reject() {}
void AFCQ_TREE_PAGE::apply() {}
bool AFCQ_TREE_PAGE::pre_away_from_current_page() { return true; }
void AFCQ_TREE_PAGE::changed() { m_changed = true; }

AFCQ_TREE_SHEET::AFCQ_TREE_SHEET(const QString& title, QWidget* parent, Qt::WindowFlags flags,
                                 bool show_device_button)
    : AFCQ_DIALOG(parent, flags),
      m_tree(new AFCQ_TREE_VIEW(this)),
      m_model(new QStandardItemModel(this)),
      m_stack(new QStackedWidget(this)) {
  setWindowTitle(title);
  setModal(true);
  m_tree->setModel(m_model);
  m_tree->header()->hide();
  m_tree->setObjectName("m_tree_view");
  m_stack->setObjectName("m_page_stack");
  auto* splitter = new QSplitter(this);
  splitter->addWidget(m_tree);
  splitter->addWidget(m_stack);
  splitter->setStretchFactor(1, 1);

  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("m_ok_button");
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("m_cancel_button");
  m_apply_button = new QPushButton("Apply", this);
  m_apply_button->setObjectName("m_apply_button");
  m_apply_button->setEnabled(false);
  auto* help = new QPushButton("Help", this);
  // The base dialog finds this button by its object name and connects it when shown, so it has no
  // connect call below.
  help->setObjectName("m_help_button");
  m_device_button = new QPushButton("Device...", this);
  m_device_button->setObjectName("m_device_button");
  m_device_button->setVisible(show_device_button);
  auto* buttons = new QHBoxLayout();
  buttons->addWidget(m_device_button);
  buttons->addStretch(1);
  for (QPushButton* b : {ok, cancel, m_apply_button, help}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(splitter, 1);
  layout->addLayout(buttons);

  // The slots are virtual, so a derived sheet's override runs without a new connection.
  connect(ok, SIGNAL(clicked()), this, SLOT(accept()));
  connect(cancel, SIGNAL(clicked()), this, SLOT(reject()));
  connect(m_apply_button, SIGNAL(clicked()), this, SLOT(apply()));
  connect(m_device_button, SIGNAL(clicked()), this, SLOT(on_device_button()));
  connect(m_tree, SIGNAL(clicked(QModelIndex)), this, SLOT(tree_clicked(QModelIndex)));
}

AFCQ_TREE_SHEET::~AFCQ_TREE_SHEET() {
  // The pages' code lives in the page libraries: delete them first.  The
  // stack would show the next page as each one goes, and that page could
  // reach one already deleted: hide it, and forget the pages before they go.
  m_stack->hide();
  // Deletion walks a copy while m_pages is already empty, so a get_page call made during it
  // returns null and not a deleted page.
  const QMap<int, AFCQ_TREE_PAGE*> pages = m_pages;
  m_pages.clear();
  qDeleteAll(pages);
  for (void* library : m_libraries) thr_drl_unload(static_cast<THR_DRL>(library));
}

AFCQ_TREE_PAGE* AFCQ_TREE_SHEET::create_page(int id) {
  auto entry = m_page_table.find(id);
  if (entry == m_page_table.end()) {
    std::fprintf(stderr, "gui_forms: no page %d in the page table\n", id);
    return nullptr;
  }
  THR_DRL library = thr_drl_load(entry->first.toUtf8().constData());
  if (library == nullptr) {
    std::fprintf(stderr, "gui_forms: %s\n", thr_drl_get_error());
    return nullptr;
  }
  // The handle is recorded before the factory lookup, so the library is also unloaded when the
  // function is missing. Two pages from one library add two entries, and each load gets its own
  // unload.
  m_libraries.append(library);
  auto factory = reinterpret_cast<AFCQ_PAGE_FACTORY>(
      thr_drl_find_function(library, entry->second.toUtf8().constData()));
  if (factory == nullptr) {
    std::fprintf(stderr, "gui_forms: %s\n", thr_drl_get_error());
    return nullptr;
  }
  return factory(this);
}

bool AFCQ_TREE_SHEET::add_pages(QList<AFCQ_PAGE_INFO*>* pages, QStandardItem* parent) {
  // A null list counts as success with nothing to add.
  if (pages == nullptr) return true;
  bool all = true;
  for (AFCQ_PAGE_INFO* info : *pages) {
    if (info == nullptr) continue;
    AFCQ_TREE_PAGE* page = create_page(info->get_id());
    QStandardItem* item = nullptr;
    if (page == nullptr) {
      all = false;
    } else {
      m_pages.insert(info->get_id(), page);
      m_stack->addWidget(page);
      // The title is read once, here, so the page must have set its body's window title by the
      // time its factory returns.
      item = new QStandardItem(page->get_ui_page_widget()->windowTitle());
      item->setEditable(false);
      item->setData(info->get_id(), kPageIdRole);
      m_items.insert(info->get_id(), item);
      if (parent != nullptr) parent->appendRow(item);
      else m_model->appendRow(item);
    }
    QList<AFCQ_PAGE_INFO*> children = info->get_children();
    // When a page could not be made, its children move up to that page's own parent instead of
    // being lost, and the result is still false.
    if (!add_pages(&children, item != nullptr ? item : parent)) all = false;
  }
  m_tree->expandAll();
  if (get_current_page_id() < 0 && !m_pages.isEmpty()) set_current_page(m_pages.firstKey());
  return all;
}

AFCQ_TREE_PAGE* AFCQ_TREE_SHEET::get_page(int id) const { return m_pages.value(id, nullptr); }

int AFCQ_TREE_SHEET::get_current_page_id() const {
  // An empty stack gives a null widget, which the cast passes on, hence -1.
  auto* page = qobject_cast<AFCQ_TREE_PAGE*>(m_stack->currentWidget());
  return page != nullptr ? page->get_page_id() : -1;
}

void AFCQ_TREE_SHEET::set_current_page(int id) {
  AFCQ_TREE_PAGE* page = get_page(id);
  if (page == nullptr) return;
  AFCQ_TREE_PAGE* current = get_page(get_current_page_id());
  // The page being left can veto the change; selecting the page that is already current does not
  // ask it.
  if (current != nullptr && current != page && !current->pre_away_from_current_page()) return;
  m_stack->setCurrentWidget(page);
  QStandardItem* item = m_items.value(id, nullptr);
  // Setting the index from code does not emit clicked, so this does not call back into
  // tree_clicked.
  if (item != nullptr) m_tree->setCurrentIndex(item->index());
}

void AFCQ_TREE_SHEET::tree_clicked(const QModelIndex& index) {
  if (index.isValid()) set_current_page(index.data(kPageIdRole).toInt());
}

void AFCQ_TREE_SHEET::reject() {
  // Pages hear of the cancel before the dialog closes.
  for (AFCQ_TREE_PAGE* page : m_pages) page->reject();
  AFCQ_DIALOG::reject();
}

void AFCQ_TREE_SHEET::acf_changed() {
  for (AFCQ_TREE_PAGE* page : m_pages) page->acf_changed();
}

void AFCQ_TREE_SHEET::show_advanced_dlg() {}

bool AFCQ_TREE_SHEET::apply() {
  bool stored = true;
  // A refusal does not stop the loop, so the remaining pages still store. The pages' own apply
  // runs in a second pass, once each page has had its turn to store.
  for (AFCQ_TREE_PAGE* page : m_pages)
    if (!page->store_settings()) stored = false;
  for (AFCQ_TREE_PAGE* page : m_pages) page->apply();
  enable_apply_button(false);
  return stored;
}

void AFCQ_TREE_SHEET::enable_apply_button(bool enable) { m_apply_button->setEnabled(enable); }

void AFCQ_TREE_SHEET::on_device_button() {}

void AFCQ_TREE_SHEET::accept() {
  // A page that cannot store its settings keeps the sheet open on that
  // page (the first such page in id order).
  int refused = -1;
  // store_settings stands first in the condition so that it runs for each page even after one has
  // refused. The map is sorted by id, so the first refusal has the lowest id.
  for (AFCQ_TREE_PAGE* page : m_pages)
    if (!page->store_settings() && refused < 0) refused = page->get_page_id();
  if (refused < 0) {
    AFCQ_DIALOG::accept();
    return;
  }
  // The dialog stays open here, and pages that did store keep their new values. The current page
  // may still veto the move.
  set_current_page(refused);
}

AFCQ_BUSY_DLG::AFCQ_BUSY_DLG(const char* text, const char* title, QWidget* parent) : m_dialog(new QDialog(parent)) {
  m_dialog->setWindowTitle(title != nullptr ? title : "");
  auto* layout = new QVBoxLayout(m_dialog);
  auto* label = new QLabel(text != nullptr ? text : "", m_dialog);
  label->setObjectName("m_busy_text");
  layout->addWidget(label);
  // show() returns at once, so the caller's work goes on while the box is up, until the destructor
  // deletes it.
  m_dialog->show();
}

AFCQ_BUSY_DLG::~AFCQ_BUSY_DLG() { delete m_dialog; }

AFCQ_EXPORT_DLG::AFCQ_EXPORT_DLG(QWidget* parent) : m_dialog(new AFCQ_FILE_DLG(parent)) {
  m_dialog->setAcceptMode(QFileDialog::AcceptSave);
  m_dialog->setFileMode(QFileDialog::AnyFile);
}

AFCQ_EXPORT_DLG::~AFCQ_EXPORT_DLG() { delete m_dialog; }

void AFCQ_EXPORT_DLG::add_file_type(int file_type) {
  const std::string filter = fio_get_file_type_filter(file_type);
  // A type without a filter is skipped before either list grows, which keeps m_types and m_filters
  // in step by index.
  if (filter.empty()) return;
  m_types.append(file_type);
  m_filters.append(QString::fromStdString(filter));
  // setNameFilters replaces the dialog's whole list, so the accumulated filters are passed each
  // time.
  m_dialog->setNameFilters(m_filters);
}

bool AFCQ_EXPORT_DLG::exec(QString* path, int* file_type) {
  // An empty path leaves the dialog without a proposed name.
  if (path != nullptr && !path->isEmpty()) m_dialog->selectFile(*path);
  if (m_dialog->exec() != QDialog::Accepted || m_dialog->selectedFiles().isEmpty()) return false;
  if (path != nullptr) *path = m_dialog->selectedFiles().first();
  const int index = m_filters.indexOf(m_dialog->selectedNameFilter());
  // The chosen filter's position selects the type: the second filter gives m_types.at(1). A filter
  // that is not in the list falls back to the first type, or to 0 when none was added.
  if (file_type != nullptr) *file_type = index >= 0 ? m_types.at(index) : (m_types.isEmpty() ? 0 : m_types.first());
  return true;
}
