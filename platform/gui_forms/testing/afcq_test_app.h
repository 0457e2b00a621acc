// Test support for widget tests: one QApplication per test binary (created
// before the first test, destroyed after the last) and screenshots of
// widgets written under screenshots/ of the test build.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QString>
#include <QWidget>

class AFCQ_TEST_APP_ENVIRONMENT : public ::testing::Environment {
 public:
  void SetUp() override {
    if (QCoreApplication::instance() != nullptr) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "widget_test";
    static char* argv[] = {name, nullptr};
    m_app = new QApplication(argc, argv);
  }
  void TearDown() override {
    delete m_app;
    m_app = nullptr;
  }

 private:
  QApplication* m_app = nullptr;
};

inline ::testing::Environment* const afcq_test_app_environment =
    ::testing::AddGlobalTestEnvironment(new AFCQ_TEST_APP_ENVIRONMENT);

// Writes the widget as <test build>/screenshots/<name>.png; false when the
// file cannot be written.
inline bool afcq_write_screenshot(QWidget* widget, const QString& name) {
  const QString dir = QString(SUITE_BINARY_DIR) + "/screenshots";
  QDir().mkpath(dir);
  return widget->grab().save(dir + "/" + name + ".png", "PNG");
}
