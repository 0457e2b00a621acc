// The Device page at size, for `make bench`: opened on a family of
// thousands of parts and a project with tens of thousands of locations
// (read by the chip data), a name filter typed letter by letter, then a
// change to a device of the same footprint that converts every location,
// and the apply that writes them.
// Usage: dset_device_bench PARTS LOCATIONS FILTER ROWS_FILE
// Writes the part and location rows to ROWS_FILE for the yardstick.
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "assign_db.h"
#include "assign_store_ui.h"
#include "core_fileio_whole.h"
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
  MSG_CAPTURE quiet;  // answers Yes: the locations are converted
  ACF_MANAGER store;
  dset_fixture_load(&store);
  dset_fixture_add_migration();
  dset_fixture_add_many_parts(DSET_FX_KORVEL_V, "K5B", parts);
  // A square ball grid that holds every location; its parts' names pass
  // the typed filter, so that the target stays listed.
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(locations))));
  std::vector<std::string> balls;
  dset_fixture_add_twinmatch_pair("K5B1000T1", "K5B1000T2", side, side, &balls);
  // The rows file is what the yardstick compares against: it is written
  // whole or the run fails.
  std::string rows;
  for (int i = 0; i < parts; ++i) rows += "K5B" + std::to_string(100000 + i) + "\n";
  store.write_lock();
  setdq_set_acf_value(305, std::string("Korvel V"), &store);
  setdq_set_acf_value(553, std::string("K5B1000T1"), &store);
  setdq_set_acf_value(556, std::string("K5B1000T1,K5B1000T2"), &store);
  for (int i = 0; i < locations; ++i) {
    const std::string target = "top|io[" + std::to_string(i) + "]";
    const std::string location = "PIN_" + balls[static_cast<std::size_t>(i)];
    setdq_set_acf_value(156, location, &store, target);
    if (i % 4 == 0) setdq_set_acf_value(701, std::string("keep"), &store, target);
    rows += target + " " + location + "\n";
  }
  store.write_unlock(true);
  std::string reason;
  if (!fio_write_whole_file(argv[4], rows, FIO_WRITE_SHARED, &reason)) {
    std::fprintf(stderr, "dset_device_bench: cannot write the rows file %s: %s\n", argv[4], reason.c_str());
    dset_fixture_clear();
    return 1;
  }

  DSET_DEVICE page(0, 0, nullptr, nullptr);
  DSET_CHIP* chip = const_cast<DSET_CHIP*>(page.chip());
  const int pins = chip->get_pin_count(true);
  QLineEdit* edit = page.findChild<QLineEdit*>("m_filter_lineedit");
  edit->setFocus();
  for (const char* c = argv[3]; *c != '\0'; ++c) QTest::keyClick(edit, *c);
  const int shown = page.device_model()->rowCount();

  edit->clear();
  page.select_device("Korvel V", "K5B1000T2", "Any", "Any", "Any");
  int converted = 0;
  for (const DSET_PIN* pin : chip->pins) converted += pin->location_changed;
  const bool applied = page.apply();
  std::printf("pins %d, rows shown %d, converted %d, applied %d\n", pins, shown, converted, applied);
  dset_fixture_clear();
  return pins == locations && shown > 0 && converted == locations && applied ? 0 : 1;
}
