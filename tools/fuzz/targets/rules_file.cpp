// A paramodule's rules file, then a check of a few values against what it
// loaded.  A file that fails to load must say why.
#include <cstdint>
#include <cstdlib>

#include "pm_rules_validator.h"
#include "scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string path = FUZZ_SCRATCH::instance().write("ufm_core_rules.xml", data, size);
    PM_RULES_VALIDATOR validator("ufm_core", path, "", "", "", "", "");
    const bool loaded = validator.initialize_validator();
    if (!loaded && !validator.has_errors())
        std::abort();  // refused without a reason
    validator.set_integer_parameter_value("WIDTH", 8);
    validator.set_string_parameter_value("MODE", "READ");
    validator.set_parameter_value("DEPTH", "512");
    validator.run_validator();
    validator.get_parameter_object("WIDTH");
    validator.get_port_object("clock");
    validator.get_pm_obj("SECTOR_SIZE");
    validator.reset_error_message_list();
    while (!validator.get_next_error_message().empty()) {
    }
    return 0;
}
