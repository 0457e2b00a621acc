// gui_config: the suite's per-user settings store ("registry"), kept as an
// ini file in a settings directory.  Values live under numbered sub-keys.
#pragma once

#include <QString>
#include <QVariant>

// Directory of the settings file (created when written).  Until set, the
// user's configuration directory is used.
void cfgq_set_settings_directory(const QString& directory);
QString cfgq_get_settings_directory();

class CFGQ_REGISTRY_KEY {
 public:
  explicit CFGQ_REGISTRY_KEY(int sub_key);
  ~CFGQ_REGISTRY_KEY();
  CFGQ_REGISTRY_KEY(const CFGQ_REGISTRY_KEY&) = delete;
  CFGQ_REGISTRY_KEY& operator=(const CFGQ_REGISTRY_KEY&) = delete;

  // The stored value of `name`; false (and `*value` untouched) when absent.
  bool get_value(const QString& name, QVariant* value) const;
  // Stores the value for later runs; false when it cannot be written.
  bool set_value(const QString& name, const QVariant& value);
  void remove_value(const QString& name);

 private:
  int m_sub_key;
};

// Names of remembered values.
extern const char* const CFGQ_PGMWQ_CONFIGURE_VOLATILE_SECURITY_KEY_STR;
extern const char* const CFGQ_PGMWQ_BSE_LEGAL_ACKNOWLEDGED_STR;
extern const char* const CFGQ_SETDQ_LAST_OPENED_PAGE;
extern const char* const CFGQ_SETDQ_ALWAYS_ACCEPT_REC;
extern const char* const CFGQ_SHOW_ADVANCED_DEVICES;
extern const char* const CFGQ_SHOW_AVAILABLE_DEVICE_PACKAGE;
extern const char* const CFGQ_SHOW_AVAILABLE_DEVICE_PIN_COUNT;
extern const char* const CFGQ_SHOW_AVAILABLE_DEVICE_SPEED_GRADE;
