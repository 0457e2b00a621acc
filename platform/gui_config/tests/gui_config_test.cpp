/*
 * Checks that a value outlives the key object that stored it, stays within its sub-key and can be
 * removed, using a temporary directory in place of the user's settings.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "gui_config.h"

namespace {

TEST(GuiConfigRegistryKey, ValuesPersistPerSubKeyInTheGivenDirectory) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  cfgq_set_settings_directory(dir.path() + "/settings");
  {
    CFGQ_REGISTRY_KEY key(30);
    QVariant v;
    EXPECT_FALSE(key.get_value(CFGQ_PGMWQ_BSE_LEGAL_ACKNOWLEDGED_STR, &v));
    EXPECT_TRUE(key.set_value(CFGQ_PGMWQ_BSE_LEGAL_ACKNOWLEDGED_STR, true));
  }
  // New key objects must find the value in the file, and sub-key 57 must not see what sub-key 30
  // stored.
  CFGQ_REGISTRY_KEY again(30), other(57);
  QVariant v;
  ASSERT_TRUE(again.get_value(CFGQ_PGMWQ_BSE_LEGAL_ACKNOWLEDGED_STR, &v));
  EXPECT_TRUE(v.toBool());
  EXPECT_FALSE(other.get_value(CFGQ_PGMWQ_BSE_LEGAL_ACKNOWLEDGED_STR, &v));
  EXPECT_TRUE(QFile::exists(dir.path() + "/settings/gui_config.ini"));
  again.remove_value(CFGQ_PGMWQ_BSE_LEGAL_ACKNOWLEDGED_STR);
  EXPECT_FALSE(again.get_value(CFGQ_PGMWQ_BSE_LEGAL_ACKNOWLEDGED_STR, &v));
  // The directory is process-wide, so it is cleared for whatever runs next.
  cfgq_set_settings_directory(QString());
}

}  // namespace
