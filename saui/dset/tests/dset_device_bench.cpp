// The Device page at size, for `make bench`: opened on a family of
// thousands of parts and a project with tens of thousands of locations
// (read by the chip data), then a name filter typed letter by letter.
// Usage: dset_device_bench PARTS LOCATIONS FILTER ROWS_FILE
// Writes the part and location rows to ROWS_FILE for the yardstick.
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "assign_db.h"
#include "assign_store_ui.h"
#include "core_msg.h"
#include "dset_device.h"
#include "dset_fixture.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: dset_device_bench PARTS LOCATIONS FILTER ROWS_FILE\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int parts = std::atoi(argv[1]);
  const int locations = std::atoi(argv[2]);
  MSG_CAPTURE quiet;
  ACF_MANAGER store;
  dset_fixture_load(&store);
  dset_fixture_add_many_parts(DSET_FX_PENDRA_II, "P2B", parts);
  std::ofstream rows(argv[4]);
  for (int i = 0; i < parts; ++i) rows << "P2B" << 100000 + i << "\n";
  store.write_lock();
  setdq_set_acf_value(305, std::string("Pendra II"), &store);
  setdq_set_acf_value(553, std::string("P2B100000"), &store);
  for (int i = 0; i < locations; ++i) {
    const std::string target = "top|io[" + std::to_string(i) + "]";
    const std::string location = "PIN_" + std::to_string(i);
    setdq_set_acf_value(156, location, &store, target);
    if (i % 4 == 0) setdq_set_acf_value(701, std::string("keep"), &store, target);
    rows << target << " " << location << "\n";
  }
  store.write_unlock(true);
  DSET_DEVICE page(0, 0, nullptr, nullptr);
  DSET_CHIP* chip = const_cast<DSET_CHIP*>(page.chip());
  const int pins = chip->get_pin_count(true);
  QLineEdit* edit = page.findChild<QLineEdit*>("m_filter_lineedit");
  edit->setFocus();
  for (const char* c = argv[3]; *c != '\0'; ++c) QTest::keyClick(edit, *c);
  const int shown = page.device_model()->rowCount();
  std::printf("pins %d, rows shown %d\n", pins, shown);
  dset_fixture_clear();
  return pins == locations && shown > 0 ? 0 : 1;
}
