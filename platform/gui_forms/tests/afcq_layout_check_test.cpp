// The layout check of widget tests finds what a user would see as broken,
// and nothing in a sound form.
#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>

#include "afcq_layout_check.h"
#include "afcq_test_app.h"

namespace afcq_layout_check_test {

// Builds one form with a deliberate instance of each kind of problem, at fixed geometry without a
// layout. The test looks for the expected messages among the results and does not reject
// additional ones.
TEST(AfcqLayoutCheck, FindsCutTextsOverlapsAndStrayWidgets) {
  QWidget form;
  form.resize(300, 200);
  QLabel* cut = new QLabel("A label far too long for the forty pixels it gets", &form);
  cut->setGeometry(5, 5, 40, 20);
  QPushButton* first = new QPushButton("One", &form);
  first->setGeometry(5, 40, 100, 30);
  QPushButton* second = new QPushButton("Two", &form);
  // Covers x 60 to 159 and y 50 to 79, so it meets the first button in x 60 to 104 and y 50 to 69.
  second->setGeometry(60, 50, 100, 30);
  QPushButton* stray = new QPushButton("Out", &form);
  // Ends at 350 by 210 in a form of 300 by 200.
  stray->setGeometry(250, 180, 100, 30);
  QTreeView* tree = new QTreeView(&form);
  tree->setGeometry(5, 90, 200, 80);
  QStandardItemModel model;
  model.setHorizontalHeaderLabels({"Name", "A long column title"});
  model.appendRow({new QStandardItem("a cell text that does not fit"), new QStandardItem("x")});
  tree->setModel(&model);
  // With stretching on, the last column would fill the view and hide the gap; now the columns take
  // 40 + 30 = 70 of about 200 pixels.
  tree->header()->setStretchLastSection(false);
  tree->setColumnWidth(0, 40);
  tree->setColumnWidth(1, 30);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

  const QString problems = afcq_layout_problems(&form).join("\n");
  for (const char* expected : {"QLabel \"A label far too long for the forty pixels it gets\" is cut short",
                               "QPushButton \"One\" overlaps QPushButton \"Two\"",
                               "QPushButton \"Out\" reaches outside the window",
                               "header \"A long column title\" is cut short", "the header does not span its view",
                               "cell \"a cell text that does not fit\""})
    EXPECT_TRUE(problems.contains(expected)) << expected << "\nin:\n" << problems.toStdString();
}

// Guards against false alarms: the layout sizes the widgets, and the tree's only column stretches
// across the view by default.
TEST(AfcqLayoutCheck, ASoundFormHasNoProblems) {
  QWidget form;
  QHBoxLayout* layout = new QHBoxLayout(&form);
  layout->addWidget(new QLabel("Name:"));
  layout->addWidget(new QPushButton("Browse..."));
  QTreeView* tree = new QTreeView;
  QStandardItemModel model;
  model.setHorizontalHeaderLabels({"Name"});
  model.appendRow(new QStandardItem("short"));
  tree->setModel(&model);
  layout->addWidget(tree);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // Comparing the joined text with an empty string makes a failure print the problems found.
  EXPECT_EQ(afcq_layout_problems(&form).join("\n").toStdString(), "");
}

}  // namespace afcq_layout_check_test
