// The project texts that the Device page reads: pin locations (156) with
// their per-pin values (155, 701), the family, the device and the list of
// migration devices (556).  Input lines are "<variable>\t<target>\t<value>".
// The page is loaded over them and the chip data is read, changed within
// the family and stored; afterwards the project holds no location or
// 155 value, and every pin kept has a 701 value.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>

#include "assign_db.h"
#include "assign_store_ui.h"
#include "core_msg.h"
#include "dset_chip.h"
#include "dset_device.h"
#include "dset_fixture.h"

namespace {

QApplication* application() {
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_dset_project_text";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
  }();
  return app;
}

int count_of(ACF_MANAGER& store, int variable) {
  ACF_MGR_INPUT_PARAMETERS q;
  q.set_variable_type(variable);
  std::vector<ACF_ASSIGNMENT*> list;
  store.set_allow_ignored_assignments_filter(true);
  store.get_instance_assignment_coll(q, &list);
  store.reset_filters();
  return static_cast<int>(list.size());
}

}  // namespace

// The page needs a widget application; what Qt and fontconfig keep for the
// process's life is theirs.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libQt5Core.so\nleak:libQt5Gui.so\nleak:libQt5Widgets.so\nleak:libqoffscreen.so\n"
         "leak:libfontconfig.so\nleak:libfreetype.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  application();
  MSG_CAPTURE capture;  // every question answered Yes
  ACF_MANAGER store;
  dset_fixture_load(&store);
  store.set_project("/nonexistent/fuzz/chip.xpf", "chip");
  const std::string text(reinterpret_cast<const char*>(data), size);
  store.write_lock();
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    const std::size_t a = line.find('\t');
    const std::size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
    if (b == std::string::npos) continue;
    const int variable = std::atoi(line.substr(0, a).c_str());
    if (variable != 155 && variable != 156 && variable != 701 && variable != 305 && variable != 553 &&
        variable != 556)
      continue;
    setdq_set_acf_value(variable, line.substr(b + 1), &store, line.substr(a + 1, b - a - 1));
  }
  store.write_unlock(true);
  {
    DSET_DEVICE page(0, 0, nullptr, nullptr);
    (void)page.get_part_name();
  }
  {
    DSET_CHIP chip;
    const bool any = chip.has_location_assignments();
    const int all = chip.get_pin_count(true);
    const int located = chip.get_pin_count(false);
    if (located > all) std::abort();
    if (located > 0 && !any) std::abort();
    std::vector<std::string> names, locations;
    chip.collect_assigned_pins(&names, &locations);
    if (names.size() != locations.size()) std::abort();
    chip.set_device("K3C16F484C8", true, false);
    chip.store_location_assignments();
    if (count_of(store, 156) != 0 || count_of(store, 155) != 0) std::abort();
    for (const DSET_PIN* pin : chip.pins)
      if (pin->value_701.empty() || !pin->location.empty()) std::abort();
  }
  dset_fixture_clear();
  return 0;
}
