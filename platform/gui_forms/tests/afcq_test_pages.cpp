// Page factories loaded by name in the tree-sheet tests.
#include <QLineEdit>
#include <QVBoxLayout>

#include "afcq_tree_sheet.h"

namespace {

// A page with one line edit; it stores the edit's text into a global
// record, and refuses to store the text "bad".
class TEST_PAGE : public AFCQ_TREE_PAGE {
 public:
  TEST_PAGE(int id, AFCQ_TREE_SHEET* sheet, const char* title) : AFCQ_TREE_PAGE(id, sheet) {
    get_ui_page_widget()->setWindowTitle(title);
    auto* layout = new QVBoxLayout(get_ui_page_widget());
    m_edit = new QLineEdit(get_ui_page_widget());
    m_edit->setObjectName(QString("edit_%1").arg(id));
    layout->addWidget(m_edit);
  }
  bool store_settings() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLineEdit* m_edit;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) QString g_test_pages_stored;

QString g_test_pages_stored;
// Pages shown since the count was last cleared.
int g_test_pages_shown = 0;

void TEST_PAGE::showEvent(QShowEvent* event) {
  AFCQ_TREE_PAGE::showEvent(event);
  ++g_test_pages_shown;
}

bool TEST_PAGE::store_settings() {
  if (m_edit->text() == "bad") return false;
  g_test_pages_stored += QString("%1=%2;").arg(get_page_id()).arg(m_edit->text());
  return true;
}

extern "C" __attribute__((visibility("default"))) AFCQ_TREE_PAGE* afcq_test_general_page(AFCQ_TREE_SHEET* s) {
  return new TEST_PAGE(1, s, "General");
}
extern "C" __attribute__((visibility("default"))) AFCQ_TREE_PAGE* afcq_test_voltage_page(AFCQ_TREE_SHEET* s) {
  return new TEST_PAGE(2, s, "Voltage");
}
extern "C" __attribute__((visibility("default"))) QString* afcq_test_stored() { return &g_test_pages_stored; }
extern "C" __attribute__((visibility("default"))) int* afcq_test_shown() { return &g_test_pages_shown; }
