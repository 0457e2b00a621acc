// Device-family names as the header line spells them.
#include "nbl_family_table.h"
#include "nbl_generator.h"

std::string NBL_GENERATOR::get_translated_device_family_name(const std::string &name)
{
    if (nbl_family_row_accepts(NBL_FAMILY_SELLAN_II, name.c_str()))
        return nbl_family_canonical_name(NBL_FAMILY_KORVEL_II);
    return name;
}
