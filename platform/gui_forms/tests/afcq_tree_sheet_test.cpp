/*
 * Tests the tree sheet and the busy dialog against a real page library, loaded at run time by the
 * path in TEST_PAGES_LIBRARY. The sheet subclass maps page ids to factory names, and the tests add
 * pages by id, then check the tree, the current page and what is stored. The library keeps the
 * stored text and the count of shown pages in globals, which the tests reach through exported
 * functions and must reset themselves.
 */
#include "afcq_tree_sheet.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>

#include "afcq_test_app.h"
#include "core_thread.h"

namespace {

class TEST_SHEET : public AFCQ_TREE_SHEET {
 public:
  TEST_SHEET() : AFCQ_TREE_SHEET("Device and Pin Options") {
    m_page_table[1] = qMakePair(QString(TEST_PAGES_LIBRARY), QString("afcq_test_general_page"));
    m_page_table[2] = qMakePair(QString(TEST_PAGES_LIBRARY), QString("afcq_test_voltage_page"));
    // This name has no function in the library, so making page 3 fails at the symbol lookup.
    m_page_table[3] = qMakePair(QString(TEST_PAGES_LIBRARY), QString("no_such_factory"));
  }
};

// Returns the address of the library's own string, or null when the accessor is not found. The
// static handle is never unloaded here, so the pointer stays usable between tests.
QString* stored_text() {
  static THR_DRL library = thr_drl_load(TEST_PAGES_LIBRARY);
  auto fn = reinterpret_cast<QString* (*)()>(thr_drl_find_function(library, "afcq_test_stored"));
  return fn != nullptr ? fn() : nullptr;
}

TEST(AfcqTreeSheet, PagesMadeByNameShownInTheTreeAndStoredOnAccept) {
  QString* stored = stored_text();
  ASSERT_NE(stored, nullptr);
  stored->clear();
  TEST_SHEET sheet;
  EXPECT_EQ(sheet.get_current_page_id(), -1);
  QList<AFCQ_PAGE_INFO*> pages{new AFCQ_PAGE_INFO(1, {new AFCQ_PAGE_INFO(2)})};
  EXPECT_TRUE(sheet.add_pages(&pages));
  // The page infos go before the pages are checked, so the sheet may not depend on them after
  // add_pages.
  qDeleteAll(pages);
  ASSERT_NE(sheet.get_page(1), nullptr);
  ASSERT_NE(sheet.get_page(2), nullptr);
  EXPECT_EQ(sheet.get_page(3), nullptr);
  auto* model = qobject_cast<QStandardItemModel*>(sheet.get_tree_view()->model());
  ASSERT_EQ(model->rowCount(), 1);
  EXPECT_EQ(model->item(0)->text(), "General");
  ASSERT_EQ(model->item(0)->rowCount(), 1);
  EXPECT_EQ(model->item(0)->child(0)->text(), "Voltage");
  EXPECT_EQ(sheet.get_current_page_id(), 1);
  sheet.set_current_page(2);
  EXPECT_EQ(sheet.get_current_page_id(), 2);
  // No page has id 7, so the request must leave page 2 current.
  sheet.set_current_page(7);
  EXPECT_EQ(sheet.get_current_page_id(), 2);

  sheet.show();
  EXPECT_TRUE(afcq_write_screenshot(&sheet, "gui_forms_tree_sheet"));
  // The test page refuses to store exactly this text.
  sheet.findChild<QLineEdit*>("edit_1")->setText("bad");
  sheet.accept();
  EXPECT_FALSE(sheet.isHidden()) << "a page that cannot store keeps the sheet open";
  EXPECT_EQ(sheet.get_current_page_id(), 1) << "the sheet shows the page that refused";
  sheet.findChild<QLineEdit*>("edit_1")->setText("a");
  sheet.findChild<QLineEdit*>("edit_2")->setText("b");
  // Drops anything a page stored during the refused accept, so the final comparison covers the OK
  // click alone.
  stored->clear();
  sheet.findChild<QPushButton*>("m_ok_button")->click();
  EXPECT_EQ(sheet.result(), QDialog::Accepted);
  // Each page appends its id and text, so this string also proves that the parent page stores
  // before its child and that each stores once.
  EXPECT_EQ(*stored, "1=a;2=b;");
}

TEST(AfcqTreeSheet, APageThatCannotBeMadeIsLeftOut) {
  TEST_SHEET sheet;
  // Page 3 has a table entry with an unknown factory, page 9 has no entry at all, and page 2 is
  // good. The call must report failure yet still add page 2 and make it current.
  QList<AFCQ_PAGE_INFO*> pages{new AFCQ_PAGE_INFO(3), new AFCQ_PAGE_INFO(9), new AFCQ_PAGE_INFO(2)};
  EXPECT_FALSE(sheet.add_pages(&pages));
  qDeleteAll(pages);
  EXPECT_EQ(sheet.get_page(3), nullptr);
  EXPECT_NE(sheet.get_page(2), nullptr);
  EXPECT_EQ(sheet.get_current_page_id(), 2);
}

// A page's show may look at the other pages: while the sheet goes, no page
// shows, and the pages already deleted are not found.
TEST(AfcqTreeSheet, NoPageShowsWhileTheSheetIsDestroyed) {
  static THR_DRL library = thr_drl_load(TEST_PAGES_LIBRARY);
  auto shown_count = reinterpret_cast<int* (*)()>(thr_drl_find_function(library, "afcq_test_shown"));
  ASSERT_NE(shown_count, nullptr);
  // The counter lives in the library, so it can still be read after the sheet is gone.
  int* shown = shown_count();
  {
    TEST_SHEET sheet;
    QList<AFCQ_PAGE_INFO*> pages{new AFCQ_PAGE_INFO(1), new AFCQ_PAGE_INFO(2)};
    EXPECT_TRUE(sheet.add_pages(&pages));
    qDeleteAll(pages);
    sheet.show();
    QApplication::processEvents();
    EXPECT_GT(*shown, 0) << "the first page shows with the sheet";
    *shown = 0;
  }
  // The count was cleared just before the sheet's scope ended, so any page shown during
  // destruction would appear here.
  EXPECT_EQ(*shown, 0);
}

TEST(AfcqBusyDlg, ShownWhileItLives) {
  QWidget* shown = nullptr;
  {
    AFCQ_BUSY_DLG busy("Loading device database...", nullptr, nullptr);
    shown = busy.get_dialog();
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->findChild<QLabel*>("m_busy_text")->text(), "Loading device database...");
  }
  // The dialog may be deleted by now, so its address is only compared, never followed.
  EXPECT_FALSE(QApplication::topLevelWidgets().contains(shown));
}

}  // namespace
