// devdb_mgr: the one current device object of the process.
#pragma once

#include "devdb_dev.h"

class DMGR_UTILITY {
 public:
  // Makes a device of the part (with its migration list) the current one,
  // destroying the previous current device; null for an unknown part.
  static DEV_DEVICE* create_device(DEV_PART_ENUM part);
  static DEV_DEVICE* create_device(DEV_PART_ENUM part, const DEV_PART_LIST& migration);
  // A device of the family's default part; null when it has none.
  static DEV_DEVICE* create_typical_device(DEV_FAMILY_ENUM family);
  static DEV_DEVICE* get_current_device();  // null when none
  static void destroy_device();
};
