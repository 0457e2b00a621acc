// The Korvel IV written-form test: the twenty forms in any letter case, a
// null name, and near misses that differ in anything but letter case.
#include <cctype>
#include <string>

#include <gtest/gtest.h>

#include "nbl_device_info.h"

namespace test_korveliv_names {

const char *const FORMS[] = {
    "Korvel IV", "KZR", "KorvelIV", "Korvel IV (GT)", "Korvel IV (GX)", "Korvel IV (E)", "KorvelIV(GT)",
    "KorvelIV(GX)", "KorvelIV(E)", "KorvelIIIGX", "Korvel IV (GT/GX/E)", "Korvel IV (GT/E/GX)",
    "Korvel IV (E/GT/GX)", "Korvel IV (E/GX/GT)", "KorvelIV(GT/GX/E)", "KorvelIV(GT/E/GX)", "KorvelIV(E/GX/GT)",
    "KorvelIV(E/GT/GX)", "Korvel IV (GX/E)", "KorvelIV(GX/E)"};

TEST(KorvelIvNames, EveryFormInAnyCaseAndNullAreAccepted)
{
    for (const char *form : FORMS) {
        std::string upper = form, lower = form;
        for (char &c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (char &c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE(family_name_is_korveliv(form)) << form;
        EXPECT_TRUE(family_name_is_korveliv(upper.c_str())) << upper;
        EXPECT_TRUE(family_name_is_korveliv(lower.c_str())) << lower;
    }
    EXPECT_TRUE(family_name_is_korveliv(nullptr));
}

// The wider family_korveliv takes families that share the Korvel IV
// blocks; the written-form test takes none of them.
TEST(KorvelIvNames, NearMissesAndOtherFamiliesAreRefused)
{
    for (const char *name : {"", "Korvel IV ", " Korvel IV", "Korvel IV GT", "KorvelIV (GT)", "Korvel IV(GT)",
                             "Korvel IV (GT/GX)", "Korvel IV (GX/GT)", "Korvel IV (GT/GX/E/SX)", "KorvelIV(E", "KZR ",
                             "Korvel V", "Korvel III", "Quillo 10", "Sellan IV", "Korvel IV\t"})
        EXPECT_FALSE(family_name_is_korveliv(name)) << "[" << name << "]";
    EXPECT_TRUE(family_korveliv("Korvel V"));
    EXPECT_FALSE(family_name_is_korveliv("Korvel V"));
}

}  // namespace test_korveliv_names
