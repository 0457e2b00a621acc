/*
 * Stores named values in one ini file, with a group for each sub-key number. Each call works out
 * the file path afresh and opens its own QSettings object, so key objects hold nothing but their
 * number and see one another's changes. The directory is shared by the whole process, and changing
 * it redirects key objects that already exist.
 */
#include "gui_config.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {

// The string is allocated once and not deleted, so it stays usable while other static objects are
// destroyed at exit.
QString& settings_directory() {
  static QString* dir = new QString;
  return *dir;
}

QString settings_file() {
  QString dir = cfgq_get_settings_directory();
  return dir + "/gui_config.ini";
}

QString group_of(int sub_key) { return QString("key%1").arg(sub_key); }

}  // namespace

// These texts are the keys in the ini file; changing one leaves values already saved under the old
// text unread.
const char* const CFGQ_PGMWQ_CONFIGURE_VOLATILE_SECURITY_KEY_STR = "pgmwq_configure_volatile_security_key";
const char* const CFGQ_PGMWQ_BSE_LEGAL_ACKNOWLEDGED_STR = "pgmwq_bse_legal_acknowledged";
const char* const CFGQ_SETDQ_LAST_OPENED_PAGE = "setdq_last_opened_page";
const char* const CFGQ_SETDQ_ALWAYS_ACCEPT_REC = "setdq_always_accept_rec";
const char* const CFGQ_SHOW_ADVANCED_DEVICES = "show_advanced_devices";
const char* const CFGQ_SHOW_AVAILABLE_DEVICE_PACKAGE = "show_available_device_package";
const char* const CFGQ_SHOW_AVAILABLE_DEVICE_PIN_COUNT = "show_available_device_pin_count";
const char* const CFGQ_SHOW_AVAILABLE_DEVICE_SPEED_GRADE = "show_available_device_speed_grade";

void cfgq_set_settings_directory(const QString& directory) { settings_directory() = directory; }

QString cfgq_get_settings_directory() {
  // An empty directory counts as not set, so setting an empty string brings the default back.
  if (!settings_directory().isEmpty()) return settings_directory();
  QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  if (base.isEmpty()) base = QDir::homePath() + "/.config";
  return base + "/xandel";
}

CFGQ_REGISTRY_KEY::CFGQ_REGISTRY_KEY(int sub_key) : m_sub_key(sub_key) {}
CFGQ_REGISTRY_KEY::~CFGQ_REGISTRY_KEY() = default;

bool CFGQ_REGISTRY_KEY::get_value(const QString& name, QVariant* value) const {
  QSettings settings(settings_file(), QSettings::IniFormat);
  settings.beginGroup(group_of(m_sub_key));
  if (!settings.contains(name)) return false;
  // A null pointer is accepted, which makes the call a plain test for presence.
  if (value != nullptr) *value = settings.value(name);
  return true;
}

bool CFGQ_REGISTRY_KEY::set_value(const QString& name, const QVariant& value) {
  QDir().mkpath(cfgq_get_settings_directory());
  QSettings settings(settings_file(), QSettings::IniFormat);
  settings.beginGroup(group_of(m_sub_key));
  settings.setValue(name, value);
  settings.endGroup();
  // The sync writes the file now, so that the status on the next line includes a failed write.
  settings.sync();
  return settings.status() == QSettings::NoError;
}

void CFGQ_REGISTRY_KEY::remove_value(const QString& name) {
  QSettings settings(settings_file(), QSettings::IniFormat);
  settings.beginGroup(group_of(m_sub_key));
  settings.remove(name);
}
