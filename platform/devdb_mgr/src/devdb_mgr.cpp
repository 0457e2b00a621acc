#include "devdb_mgr.h"

#include <memory>

namespace {
std::unique_ptr<DEV_DEVICE>& current() {
  static std::unique_ptr<DEV_DEVICE> d;
  return d;
}
}  // namespace

DEV_DEVICE* DMGR_UTILITY::create_device(DEV_PART_ENUM part) { return create_device(part, DEV_PART_LIST()); }

DEV_DEVICE* DMGR_UTILITY::create_device(DEV_PART_ENUM part, const DEV_PART_LIST& migration) {
  current().reset();
  const DEV_PART_ROW* row = DEV_DATABASE::part(part);
  if (row == nullptr) return nullptr;
  current() = std::make_unique<DEV_DEVICE>(row->device, part);
  current()->set_migration_list(migration);
  return current().get();
}

DEV_DEVICE* DMGR_UTILITY::create_typical_device(DEV_FAMILY_ENUM family) {
  const DEV_FAMILY_ROW* row = DEV_DATABASE::family(family);
  const DEV_PART_ENUM part = row != nullptr && row->typical_part != DEV_PART_INVALID
                                 ? row->typical_part
                                 : DEV_FAMILY_MANAGER().get_auto_default_part_of(family);
  if (part == DEV_PART_INVALID) {
    current().reset();
    return nullptr;
  }
  return create_device(part);
}

DEV_DEVICE* DMGR_UTILITY::get_current_device() { return current().get(); }
void DMGR_UTILITY::destroy_device() { current().reset(); }
