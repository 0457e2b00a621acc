#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "nbl_device_info.h"
#include "nbl_family_table.h"
#include "nbl_test_fixtures.h"

namespace {

// The family-name table: canonical name (null for rows without one) and the
// accepted written forms, row by row in table order.
struct FAMILY_ROW_DATA {
    const char *canonical;
    std::vector<const char *> forms;
};

const std::vector<FAMILY_ROW_DATA> &family_table()
{
    static const std::vector<FAMILY_ROW_DATA> rows = {
        {"Quillo 10", {
            "Quillo 10", "Quillo10", "Quillo VI", "QuilloVI", "Semblor", "Quillo 10 (GX/SX/GT)",
            "Quillo10(GX/SX/GT)", "Quillo 10 (GX)", "Quillo10(GX)", "Quillo 10 (SX)",
            "Quillo10(SX)", "Quillo 10 (GT)", "Quillo10(GT)"
        }},
        {"Quillo GX", {"Quillo GX", "QuilloGX", "Korvel II GX Lite", "KorvelIIGXLite"}},
        {"Quillo II GX", {
            "Quillo II GX", "QuilloIIGX", "Quillo IIGX", "QuilloII GX", "Quillo II", "QuilloII",
            "Quillo II (GX/E)", "QuilloII(GX/E)", "DUNVAR"
        }},
        {"Quillo II GZ", {"Quillo II GZ", "QuilloII GZ", "Quillo IIGZ", "QuilloIIGZ"}},
        {"Quillo V GZ", {"Quillo V GZ", "QuilloVGZ"}},
        {"Quillo V", {
            "Quillo V", "Quillo V (GT/GX)", "QuilloV(GT/GX)", "QuilloV", "Quillo V (GT/GX/ST/SX)",
            "QuilloV(GT/GX/ST/SX)", "Quillo V (GT)", "QuilloV(GT)", "Quillo V (GX)", "QuilloV(GX)",
            "Quillo V (ST)", "QuilloV(ST)", "Quillo V (SX)", "QuilloV(SX)"
        }},
        {"Pendra II", {"Pendra II", "PendraII", "Vorlick"}},
        {"Pendra III LS", {
            "Pendra III LS", "PendraIIILS", "Pendra III LPS", "Pendra LPS", "PendraLPS", "Quenby",
            "Pendra IIIE"
        }},
        {"Pendra III", {"Pendra III", "PendraIII", "Hollet", "Tavik", "PDIII"}},
        {"Pendra IV E", {"Pendra IV E", "PendraIV E", "Pendra IVE", "PendraIVE"}},
        {"Pendra IV GX", {
            "Pendra IV GX", "Pendra IVGX", "PendraIV GX", "PendraIVGX", "Pendra IV", "PendraIV",
            "Pendra IV (GX)", "PendraIV(GX)", "Pendra III GX", "PendraIII GX", "Pendra IIIGX",
            "PendraIIIGX", "Pendra III GL", "PendraIII GL", "Pendra IIIGL", "PendraIIIGL", "Mossik"
        }},
        {"Pendra V", {
            "Pendra V", "PendraV", "Pendra V (GT/GX/E/SX)", "PendraV(GT/GX/E/SX)",
            "Pendra V (E/GX/GT/SX/SE/ST)", "PendraV(E/GX/GT/SX/SE/ST)", "Pendra V (E)",
            "PendraV(E)", "Pendra V (GX)", "PendraV(GX)", "Pendra V (GT)", "PendraV(GT)",
            "Pendra V (SX)", "PendraV(SX)", "Pendra V (SE)", "PendraV(SE)", "Pendra V (ST)",
            "PendraV(ST)"
        }},
        {"Pendra", {"Pendra", "Wenno2K", "Wenno 2K", "Skellan"}},
        {"Sellan II", {"Sellan II", "SellanII", "Cobbin"}},
        {"Sellan III", {"Sellan III", "SellanIII", "SLX"}},
        {"Sellan IV", {
            "Sellan IV", "SellanIV", "Sellan IV (GX)", "Sellan IV (E)", "SellanIV(GX)",
            "SellanIV(E)", "SLXIV", "Sellan IV (GX/E)", "Sellan IV (E/GX)", "SellanIV(GX/E)",
            "SellanIV(E/GX)"
        }},
        {"Dovra 10 FPGA", {
            "Dovra 10 FPGA", "Crallow", "Dovra10FPGA", "Dovra 10 FPGA (DA/DF/DC/SF/SC)",
            "Dovra10FPGA(DA/DF/DC/SF/SC)", "Dovra 10 FPGA (DA)", "Dovra10FPGA(DA)",
            "Dovra 10 FPGA (DF)", "Dovra10FPGA(DF)", "Dovra 10 FPGA (DC)", "Dovra10FPGA(DC)",
            "Dovra 10 FPGA (SF)", "Dovra10FPGA(SF)", "Dovra 10 FPGA (SC)", "Dovra10FPGA(SC)"
        }},
        {"Dovra II", {"Dovra II", "DovraII", "Drumlow"}},
        {"Dovra V", {"Dovra V", "DovraV", "Pettle"}},
        {"Dovra3000A", {"Dovra3000A", "Dovra 3000A"}},
        {"Dovra7000A", {"Dovra7000A", "Dovra 7000A"}},
        {"Dovra7000AE", {"Dovra7000AE", "Dovra 7000AE"}},
        {"Dovra7000B", {"Dovra7000B", "Dovra 7000B"}},
        {"Dovra7000S", {"Dovra7000S", "Dovra 7000S"}},
        {"Korvel GX", {"Korvel GX", "Korvel-GX", "KorvelGX", "Wendrel"}},
        {"Korvel II GX", {"Korvel II GX", "KorvelIIGX"}},
        {"Korvel II", {"Korvel II", "KorvelII", "Brellin"}},
        {"Korvel III", {"Korvel III", "KorvelIII", "Gorsk", "KRIII"}},
        {"Korvel IV", {
            "Korvel IV", "KZR", "KorvelIV", "Korvel IV (GT)", "Korvel IV (GX)", "Korvel IV (E)",
            "KorvelIV(GT)", "KorvelIV(GX)", "KorvelIV(E)", "KorvelIIIGX", "Korvel IV (GT/GX/E)",
            "Korvel IV (GT/E/GX)", "Korvel IV (E/GT/GX)", "Korvel IV (E/GX/GT)",
            "KorvelIV(GT/GX/E)", "KorvelIV(GT/E/GX)", "KorvelIV(E/GX/GT)", "KorvelIV(E/GT/GX)",
            "Korvel IV (GX/E)", "KorvelIV(GX/E)"
        }},
        {"Korvel V", {
            "Korvel V", "KorvelV", "Korvel V (GS)", "KorvelV(GS)", "Korvel V (GT)", "KorvelV(GT)",
            "Korvel V (GX)", "KorvelV(GX)", "Korvel V (GS/GX)", "KorvelV(GS/GX)",
            "Korvel V (GS/GT)", "KorvelV(GS/GT)", "Korvel V (GT/GX)", "KorvelV(GT/GX)",
            "Korvel V (GX/GS)", "KorvelV(GX/GS)", "Korvel V (GT/GS)", "KorvelV(GT/GS)",
            "Korvel V (GX/GT)", "KorvelV(GX/GT)", "Korvel V (GS/GT/GX)", "Korvel V (GS/GX/GT)",
            "Korvel V (GT/GS/GX)", "Korvel V (GT/GX/GS)", "Korvel V (GX/GS/GT)",
            "Korvel V (GX/GT/GS)", "KorvelV(GS/GT/GX)", "KorvelV(GS/GX/GT)", "KorvelV(GT/GS/GX)",
            "KorvelV(GT/GX/GS)", "KorvelV(GX/GS/GT)", "KorvelV(GX/GT/GS)", "Korvel V (GS/GT/GX/E)",
            "KorvelV(GS/GT/GX/E)", "Korvel V (E)", "KorvelV(E)"
        }},
        {"Korvel", {"Korvel", "Plasket"}},
        {"Lumet 28 HPM", {"Lumet 28 HPM", "Lumet28HPM", "Hurlow"}},
        {nullptr, {"Tamsk6000"}},
        {nullptr, {"Tamsk8000"}},
        {nullptr, {"Tamsk10K", "Tamsk10KA"}},
        {nullptr, {"Tamsk10KE", "Wenno1K"}},
        {nullptr, {"Orvo20K"}},
        {nullptr, {"Orvo20KE", "FERROW_ARM", "Orvo20KC"}},
        {nullptr, {"OrvoII", "Orvo20KF"}},
        {nullptr, {"Halden"}},
        {nullptr, {"KorvelSL"}},
        {"Brask", {"Brask"}},
    };
    return rows;
}

// The predicate table: the rows (by canonical name, else first written form)
// that make each predicate true.
struct PREDICATE_DATA {
    const char *name;
    bool (*test)(const char *);
    bool (NBL_DEVICE_INFO::*member)() const;
    const char *rows;
};

const PREDICATE_DATA predicate_table[] = {
    {"family_drumlow", family_drumlow, &NBL_DEVICE_INFO::family_drumlow,
     "Dovra II, Dovra V"},
    {"family_dovraii", family_dovraii, &NBL_DEVICE_INFO::family_dovraii,
     "Dovra II, Dovra V"},
    {"family_pendra", family_pendra, &NBL_DEVICE_INFO::family_pendra,
     "Pendra"},
    {"family_wendrel", family_wendrel, &NBL_DEVICE_INFO::family_wendrel,
     "Korvel GX"},
    {"family_korvel_sellan", family_korvel_sellan, &NBL_DEVICE_INFO::family_korvel_sellan,
     "KorvelSL"},
    {"family_is_sellan", family_is_sellan, &NBL_DEVICE_INFO::family_is_sellan,
     "Sellan II, Sellan III, Sellan IV, KorvelSL"},
    {"family_brellin", family_brellin, &NBL_DEVICE_INFO::family_brellin,
     "Quillo 10, Quillo GX, Quillo II GX, Quillo II GZ, Quillo V GZ, Quillo V, Pendra V, "
     "Sellan II, Sellan III, Sellan IV, Korvel II GX, Korvel II, Korvel III, Korvel IV, "
     "Korvel V"},
    {"family_korvel", family_korvel, &NBL_DEVICE_INFO::family_korvel,
     "Quillo 10, Quillo GX, Quillo II GX, Quillo II GZ, Quillo V GZ, Quillo V, Pendra II, "
     "Pendra III LS, Pendra III, Pendra IV E, Pendra IV GX, Pendra V, Pendra, Sellan II, "
     "Sellan III, Sellan IV, Dovra 10 FPGA, Dovra II, Dovra V, Korvel GX, Korvel II GX, "
     "Korvel II, Korvel III, Korvel IV, Korvel V, Korvel, KorvelSL"},
    {"family_halden", family_halden, &NBL_DEVICE_INFO::family_halden,
     "Halden"},
    {"family_tamsk6000", family_tamsk6000, &NBL_DEVICE_INFO::family_tamsk6000,
     "Tamsk6000"},
    {"family_tamsk8000", family_tamsk8000, &NBL_DEVICE_INFO::family_tamsk8000,
     "Tamsk8000"},
    {"family_tamsk10k", family_tamsk10k, &NBL_DEVICE_INFO::family_tamsk10k,
     "Tamsk10K"},
    {"family_tamsk10ke", family_tamsk10ke, &NBL_DEVICE_INFO::family_tamsk10ke,
     "Tamsk10KE"},
    {"family_orvo20k", family_orvo20k, &NBL_DEVICE_INFO::family_orvo20k,
     "Orvo20K"},
    {"family_orvo20ke", family_orvo20ke, &NBL_DEVICE_INFO::family_orvo20ke,
     "Orvo20KE"},
    {"family_orvoii", family_orvoii, &NBL_DEVICE_INFO::family_orvoii,
     "OrvoII"},
    {"family_tamsk", family_tamsk, &NBL_DEVICE_INFO::family_tamsk,
     "Quillo 10, Quillo GX, Quillo II GX, Quillo II GZ, Quillo V GZ, Quillo V, Pendra II, "
     "Pendra III LS, Pendra III, Pendra IV E, Pendra IV GX, Pendra V, Pendra, Sellan II, "
     "Sellan III, Sellan IV, Dovra 10 FPGA, Dovra II, Dovra V, Korvel GX, Korvel II GX, "
     "Korvel II, Korvel III, Korvel IV, Korvel V, Korvel, Tamsk6000, Tamsk8000, Tamsk10K, "
     "Tamsk10KE, Orvo20K, Orvo20KE, OrvoII, Halden, KorvelSL"},
    {"family_dsp_has_two_level_reg", family_dsp_has_two_level_reg,
     &NBL_DEVICE_INFO::family_dsp_has_two_level_reg,
     "Pendra II, Pendra III LS, Pendra III, Pendra IV E, Pendra IV GX, Dovra 10 FPGA"},
    {"family_pendraii", family_pendraii, &NBL_DEVICE_INFO::family_pendraii,
     "Pendra II, Pendra III LS, Pendra III, Pendra IV E, Pendra IV GX, Dovra 10 FPGA"},
    {"family_sellanii", family_sellanii, &NBL_DEVICE_INFO::family_sellanii,
     "Sellan II"},
    {"family_cobbin", family_cobbin, &NBL_DEVICE_INFO::family_cobbin,
     "Sellan II"},
    {"family_korveliigx", family_korveliigx, &NBL_DEVICE_INFO::family_korveliigx,
     "Quillo GX, Korvel II GX"},
    {"family_korveliii", family_korveliii, &NBL_DEVICE_INFO::family_korveliii,
     "Quillo 10, Quillo II GX, Quillo II GZ, Quillo V GZ, Quillo V, Pendra V, Sellan III, "
     "Sellan IV, Korvel III, Korvel IV, Korvel V"},
    {"family_dsp_korveliii", family_dsp_korveliii, &NBL_DEVICE_INFO::family_dsp_korveliii,
     "Quillo 10, Quillo II GX, Quillo II GZ, Quillo V GZ, Quillo V, Pendra V, Sellan III, "
     "Sellan IV, Korvel III, Korvel IV, Korvel V"},
    {"family_korveliv", family_korveliv, &NBL_DEVICE_INFO::family_korveliv,
     "Quillo 10, Quillo II GX, Quillo II GZ, Quillo V GZ, Quillo V, Pendra V, Sellan IV, "
     "Korvel IV, Korvel V"},
    {"family_korvelv", family_korvelv, &NBL_DEVICE_INFO::family_korvelv,
     "Quillo V GZ, Korvel V"},
    {"family_quillovgz", family_quillovgz, &NBL_DEVICE_INFO::family_quillovgz,
     "Quillo V GZ"},
    {"family_quillov", family_quillov, &NBL_DEVICE_INFO::family_quillov,
     "Quillo V, Pendra V"},
    {"family_has_m10k", family_has_m10k, &NBL_DEVICE_INFO::family_has_m10k,
     "Quillo V, Pendra V"},
    {"family_crallow", family_crallow, &NBL_DEVICE_INFO::family_crallow,
     "Dovra 10 FPGA"},
    {"family_pendraiii", family_pendraiii, &NBL_DEVICE_INFO::family_pendraiii,
     "Pendra III LS, Pendra III, Pendra IV E, Pendra IV GX, Dovra 10 FPGA"},
    {"family_pendraiiigx", family_pendraiiigx, &NBL_DEVICE_INFO::family_pendraiiigx,
     "Pendra IV GX"},
    {"family_quilloii", family_quilloii, &NBL_DEVICE_INFO::family_quilloii,
     "Quillo II GX"},
    {"family_dovrav", family_dovrav, &NBL_DEVICE_INFO::family_dovrav,
     "Dovra V"},
    {"family_has_dsp_block", family_has_dsp_block, &NBL_DEVICE_INFO::family_has_dsp_block,
     "Quillo 10, Quillo GX, Quillo II GX, Quillo II GZ, Quillo V GZ, Quillo V, Pendra II, "
     "Pendra III LS, Pendra III, Pendra IV E, Pendra IV GX, Pendra V, Sellan II, Sellan "
     "III, Sellan IV, Dovra 10 FPGA, Korvel GX, Korvel II GX, Korvel II, Korvel III, "
     "Korvel IV, Korvel V, Korvel, KorvelSL"},
    {"family_has_cascade", family_has_cascade, &NBL_DEVICE_INFO::family_has_cascade,
     "Tamsk6000, Tamsk8000, Tamsk10K, Tamsk10KE, Orvo20K, Orvo20KE, OrvoII"},
    {"family_has_dual_port_eab", family_has_dual_port_eab,
     &NBL_DEVICE_INFO::family_has_dual_port_eab,
     "Quillo 10, Quillo GX, Quillo II GX, Quillo II GZ, Quillo V GZ, Quillo V, Pendra II, "
     "Pendra III LS, Pendra III, Pendra IV E, Pendra IV GX, Pendra V, Pendra, Sellan II, "
     "Sellan III, Sellan IV, Dovra 10 FPGA, Korvel GX, Korvel II GX, Korvel II, Korvel "
     "III, Korvel IV, Korvel V, Korvel, Tamsk10KE, Orvo20K, Orvo20KE, OrvoII, Halden, "
     "KorvelSL"},
    {"family_has_eab", family_has_eab, &NBL_DEVICE_INFO::family_has_eab,
     "Quillo 10, Quillo GX, Quillo II GX, Quillo II GZ, Quillo V GZ, Quillo V, Pendra II, "
     "Pendra III LS, Pendra III, Pendra IV E, Pendra IV GX, Pendra V, Pendra, Sellan II, "
     "Sellan III, Sellan IV, Dovra 10 FPGA, Korvel GX, Korvel II GX, Korvel II, Korvel "
     "III, Korvel IV, Korvel V, Korvel, Tamsk10K, Tamsk10KE, Orvo20K, Orvo20KE, OrvoII, "
     "Halden, KorvelSL"},
    {"family_has_lutram", family_has_lutram, &NBL_DEVICE_INFO::family_has_lutram,
     "Quillo 10, Quillo II GX, Quillo II GZ, Quillo V GZ, Quillo V, Pendra V, Sellan III, "
     "Sellan IV, Korvel III, Korvel IV, Korvel V"},
    {"family_has_m512", family_has_m512, &NBL_DEVICE_INFO::family_has_m512,
     "Quillo GX, Korvel GX, Korvel II GX, Korvel II, Korvel, KorvelSL"},
    {"family_has_m4k", family_has_m4k, &NBL_DEVICE_INFO::family_has_m4k,
     "Quillo GX, Pendra II, Pendra, Sellan II, Korvel GX, Korvel II GX, Korvel II, Korvel"},
    {"family_has_m8k", family_has_m8k, &NBL_DEVICE_INFO::family_has_m8k,
     "Quillo II GX, Quillo II GZ, Pendra III LS, Pendra III, Pendra IV E, Pendra IV GX, "
     "Sellan III, Sellan IV, Dovra 10 FPGA, Korvel III, Korvel IV"},
    {"family_has_m20k", family_has_m20k, &NBL_DEVICE_INFO::family_has_m20k,
     "Quillo 10, Quillo V GZ, Korvel V"},
    {"family_has_grandram", family_has_grandram, &NBL_DEVICE_INFO::family_has_grandram,
     "Quillo GX, Quillo II GZ, Sellan II, Sellan III, Sellan IV, Korvel GX, Korvel II GX, "
     "Korvel II, Korvel III, Korvel IV, Korvel, KorvelSL"},
    {"family_has_asmi", family_has_asmi, &NBL_DEVICE_INFO::family_has_asmi,
     "Quillo 10, Quillo GX, Quillo II GX, Quillo II GZ, Quillo V GZ, Quillo V, Pendra II, "
     "Pendra III LS, Pendra III, Pendra IV E, Pendra IV GX, Pendra V, Pendra, Sellan III, "
     "Sellan IV, Korvel II GX, Korvel II, Korvel III, Korvel IV, Korvel V"},
    {"family_has_morvane_mult_add_flow", family_has_morvane_mult_add_flow,
     &NBL_DEVICE_INFO::family_has_morvane_mult_add_flow,
     "Quillo 10, Quillo V GZ, Quillo V, Pendra V, Korvel V"},
    {"family_semblor", family_semblor, &NBL_DEVICE_INFO::family_semblor,
     "Quillo 10"},
    {"family_is_mrvmult_add_eol", family_is_mrvmult_add_eol,
     &NBL_DEVICE_INFO::family_is_mrvmult_add_eol,
     "Quillo 10"},
    {"family_base_korveliii", family_base_korveliii, &NBL_DEVICE_INFO::family_base_korveliii,
     "Quillo 10, Quillo II GX, Quillo II GZ, Quillo V GZ, Quillo V, Pendra V, Sellan III, "
     "Sellan IV, Korvel III, Korvel IV, Korvel V"},
    {"family_counts_registers", family_counts_registers, nullptr,
     "Quillo 10, Quillo GX, Quillo II GX, Quillo II GZ, Quillo V GZ, Quillo V, Pendra II, "
     "Pendra III LS, Pendra III, Pendra IV E, Pendra IV GX, Pendra V, Sellan II, Sellan "
     "III, Sellan IV, Dovra 10 FPGA, Korvel II GX, Korvel II, Korvel III, Korvel IV, "
     "Korvel V"},
};

// The row name a predicate row list uses.
std::string row_name(const FAMILY_ROW_DATA &row)
{
    return row.canonical ? row.canonical : row.forms.front();
}

std::set<std::string> split_rows(const char *list)
{
    std::set<std::string> out;
    std::string text = list;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(", ", start);
        out.insert(text.substr(start, comma - start));
        if (comma == std::string::npos)
            return out;
        start = comma + 2;
    }
}

// The name in upper case, lower case and alternating case.
std::vector<std::string> case_variants(const std::string &name)
{
    std::string upper = name, lower = name, mixed = name;
    for (size_t i = 0; i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        upper[i] = static_cast<char>(toupper(c));
        lower[i] = static_cast<char>(tolower(c));
        mixed[i] = static_cast<char>(i % 2 ? tolower(c) : toupper(c));
    }
    return {name, upper, lower, mixed};
}

TEST(FamilyTable, EveryWrittenFormBelongsToItsOwnRowOnly)
{
    const auto &table = family_table();
    ASSERT_EQ(table.size(), static_cast<size_t>(NBL_FAMILY_ROW_COUNT));
    for (size_t r = 0; r < table.size(); ++r) {
        EXPECT_EQ(nbl_family_canonical_name(static_cast<NBL_FAMILY_ROW>(r)) == nullptr,
                  table[r].canonical == nullptr) << row_name(table[r]);
        for (const char *form : table[r].forms) {
            for (const std::string &name : case_variants(form)) {
                ASSERT_EQ(nbl_family_row_of(name.c_str()), static_cast<int>(r)) << name;
                for (int other = 0; other < NBL_FAMILY_ROW_COUNT; ++other)
                    EXPECT_EQ(nbl_family_row_accepts(static_cast<NBL_FAMILY_ROW>(other), name.c_str()),
                              other == static_cast<int>(r)) << name << " row " << other;
                const char *canonical = canonical_device_family_name(name.c_str());
                if (table[r].canonical)
                    EXPECT_STREQ(canonical, table[r].canonical) << name;
                else
                    EXPECT_EQ(canonical, name.c_str()) << name;
            }
        }
    }
}

TEST(FamilyTable, NamesNoRowAccepts)
{
    const char *names[] = {
        " Korvel", "Korvel ", "", "Korvel_II", "KorvelIV (GX)", "Korvel IV(GX)",
        "Korvel V (GX/GS/GT/E)", "Korvel V (E/GS/GT/GX)", "KorvelV (GS/GT/GX/E)", "Quillo",
        "Dovra 10", "Tamsk10", "Korvel\tII", "K\xc3\xb6rvel",
    };
    for (const char *name : names) {
        EXPECT_EQ(nbl_family_row_of(name), -1) << name;
        EXPECT_EQ(canonical_device_family_name(name), name) << name;
    }
    EXPECT_EQ(nbl_family_row_of(nullptr), -1);
    EXPECT_EQ(canonical_device_family_name(nullptr), nullptr);
}

TEST(FamilyTable, NamedExamples)
{
    struct {
        const char *name;
        NBL_FAMILY_ROW row;
        const char *canonical;
    } cases[] = {
        {"KorvelIV(GX)", NBL_FAMILY_KORVEL_IV, "Korvel IV"},
        {"Korvel IV (GX)", NBL_FAMILY_KORVEL_IV, "Korvel IV"},
        {"korvel v (gs/gt/gx/e)", NBL_FAMILY_KORVEL_V, "Korvel V"},
        {"sEMBLOR", NBL_FAMILY_QUILLO_10, "Quillo 10"},
        {"KorvelIIIGX", NBL_FAMILY_KORVEL_IV, "Korvel IV"},
        {"Korvel II GX Lite", NBL_FAMILY_QUILLO_GX, "Quillo GX"},
        {"Wenno 2K", NBL_FAMILY_PENDRA, "Pendra"},
        {"Wenno1K", NBL_FAMILY_TAMSK10KE, nullptr},
        {"Dovra 7000A", NBL_FAMILY_DOVRA7000A, "Dovra7000A"},
        {"Brellin", NBL_FAMILY_KORVEL_II, "Korvel II"},
        {"Orvo20K", NBL_FAMILY_ORVO20K, nullptr},
        {"Cobbin", NBL_FAMILY_SELLAN_II, "Sellan II"},
        {"FERROW_ARM", NBL_FAMILY_ORVO20KE, nullptr},
        {"Korvel-GX", NBL_FAMILY_KORVEL_GX, "Korvel GX"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(nbl_family_row_of(c.name), c.row) << c.name;
        EXPECT_STREQ(canonical_device_family_name(c.name), c.canonical ? c.canonical : c.name);
    }
}

TEST(DeviceInfo, PredicateMatrixMatchesTable)
{
    const auto &table = family_table();
    std::set<std::string> known;
    for (const auto &row : table)
        known.insert(row_name(row));
    for (const PREDICATE_DATA &p : predicate_table) {
        std::set<std::string> rows = split_rows(p.rows);
        for (const std::string &name : rows)
            ASSERT_TRUE(known.count(name)) << p.name << ": " << name;
        for (const auto &row : table) {
            bool expected = rows.count(row_name(row)) > 0;
            for (const char *form : row.forms)
                EXPECT_EQ(p.test(form), expected) << p.name << " " << form;
            if (p.member) {
                NBL_DEVICE_INFO info(nullptr, row.forms.back());
                EXPECT_EQ((info.*p.member)(), expected) << p.name << " " << row.forms.back();
            }
        }
        for (const char *unknown : {"", "Korvel IIII", "UNUSED", "Lumet"}) {
            EXPECT_FALSE(p.test(unknown)) << p.name << " " << unknown;
            if (p.member) {
                NBL_DEVICE_INFO info(nullptr, unknown);
                EXPECT_FALSE((info.*p.member)()) << p.name << " " << unknown;
            }
        }
        EXPECT_FALSE(p.test(nullptr)) << p.name;
        if (p.member) {
            NBL_DEVICE_INFO info(nullptr);
            EXPECT_FALSE((info.*p.member)()) << p.name;
        }
    }
}

// The predicate names that hold for a device-info object.
std::set<std::string> true_predicates(const NBL_DEVICE_INFO &info)
{
    std::set<std::string> out;
    for (const PREDICATE_DATA &p : predicate_table)
        if (p.member && (info.*p.member)())
            out.insert(p.name);
    return out;
}

TEST(DeviceInfo, FollowsTheGeneratorsFamilyParameter)
{
    TEST_GEN gen(nullptr);
    NBL_DEVICE_INFO *info = gen.get_device_info();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->get_generator(), &gen);
    EXPECT_EQ(info->get_family_name(), nullptr);
    EXPECT_TRUE(true_predicates(*info).empty());  // no family assigned
    EXPECT_EQ(info->maximum_adder_width(), 2u);
    EXPECT_EQ(info->ram_max_address_width(), 25);

    gen.family = "Brellin";
    std::set<std::string> brellin = {
        "family_brellin", "family_korvel", "family_tamsk", "family_has_dsp_block",
        "family_has_m512", "family_has_m4k", "family_has_grandram", "family_has_asmi",
        "family_has_eab", "family_has_dual_port_eab"};
    EXPECT_EQ(true_predicates(*info), brellin);
    EXPECT_EQ(info->maximum_adder_width(), 3u);

    gen.family = "korvel";
    EXPECT_FALSE(info->family_brellin());
    EXPECT_TRUE(info->family_korvel());
    EXPECT_EQ(info->maximum_adder_width(), 2u);

    // A name set on the object wins over the parameter until it is cleared.
    NBL_DEVICE_INFO named(&gen, "Halden");
    EXPECT_EQ(true_predicates(named),
              (std::set<std::string>{"family_halden", "family_tamsk", "family_has_eab",
                                     "family_has_dual_port_eab"}));
    NBL_DEVICE_INFO copy(nullptr);
    copy = named;
    EXPECT_EQ(copy.get_generator(), &gen);
    EXPECT_STREQ(copy.get_family_name(), "Halden");
    EXPECT_TRUE(copy.family_halden());
    copy.set_family_name(nullptr);
    EXPECT_EQ(copy.get_family_name(), nullptr);
    EXPECT_TRUE(copy.family_korvel());  // the generator's "korvel" again
    EXPECT_FALSE(copy.family_halden());

    // An empty name set on the object is a name: it matches no row.
    NBL_DEVICE_INFO empty(&gen, "");
    EXPECT_TRUE(true_predicates(empty).empty());

    EXPECT_TRUE(read_messages(gen).empty());
}

TEST(DeviceInfo, FamilyFromParameterText)
{
    TEST_GEN gen(nullptr, "test_gen", "LPM_WIDTH=4,DEVICE_FAMILY=Tamsk10KE");
    EXPECT_TRUE(gen.get_device_info()->family_tamsk10ke());
    EXPECT_TRUE(gen.get_device_info()->family_has_eab());
    EXPECT_FALSE(gen.get_device_info()->family_korvel());
}

// A generator whose family parameter has a value list, as some plug-ins
// declare it (a placeholder entry, one family, or a list of code names).
class LISTED_FAMILY_GEN : public NBL_GENERATOR {
public:
    LISTED_FAMILY_GEN(const char *list, const char *text)
        : NBL_GENERATOR(nullptr, "listed_family_gen", text), family(this, "DEVICE_FAMILY", list, 0),
          other(this, "OTHER", "high(on)|low(off)", 0) {}

    NBL_PARAMETER_STRING family;
    NBL_PARAMETER_STRING other;
};

// Every written form with parentheses, whatever value list the family
// parameter has, reads back whole, is matched as its row and matches its
// own entry again on a second assignment; other parameters still lose an
// alias part.
TEST(DeviceInfo, FamilyFormsWithParenthesesAreKeptWhole)
{
    const auto &table = family_table();
    for (const char *list : {"UNUSED", "Dovra II", "KORVEL|KORVELGX|BRELLIN", "Quillo V|Korvel V (GS)"}) {
        for (size_t r = 0; r < table.size(); ++r) {
            for (const char *form : table[r].forms) {
                if (!std::strchr(form, '('))
                    continue;
                LISTED_FAMILY_GEN gen(list, (std::string("DEVICE_FAMILY=") + form).c_str());
                EXPECT_EQ(gen.family.get_value(true), form) << list << ": " << form;
                EXPECT_EQ(nbl_family_row_of(gen.family.get_value(true).c_str()), static_cast<int>(r)) << form;
                std::string listed = gen.family.get_value_list();
                gen.family = form;
                EXPECT_EQ(gen.family.get_value_list(), listed) << list << ": " << form;
                EXPECT_EQ(gen.family.get_value(true), form);
            }
        }
    }
    // A family entry of the list itself is one name.
    LISTED_FAMILY_GEN listed("Korvel V (GS)|Quillo V", "");
    EXPECT_EQ(listed.family.get_default_value(), "Korvel V (GS)");
    EXPECT_EQ(listed.family.get_value(true), "Korvel V (GS)");
    EXPECT_TRUE(listed.get_device_info()->family_korvelv());
    listed.family = "korvelv(gs)";  // another written form of the row: a value of its own
    EXPECT_EQ(listed.family.get_value(true), "korvelv(gs)");
    EXPECT_TRUE(listed.get_device_info()->family_korvelv());
    listed.other = "Quillo V (SX)";
    EXPECT_EQ(listed.other.get_value(true), "Quillo V ");
    listed.other = "off";
    EXPECT_EQ(listed.other.get_value(true), "low");
}

// A generator that declares the chain parameters, all free text.
class CHAIN_GEN : public TEST_GEN {
public:
    CHAIN_GEN()
        : TEST_GEN(nullptr, "chain_gen"),
          cascade_chain(this, "CASCADE_CHAIN", "", -1),
          ignore_cascade(this, "IGNORE_CASCADE_BUFFERS", "", -1),
          carry_chain(this, "CARRY_CHAIN", "", -1),
          ignore_carry(this, "IGNORE_CARRY_BUFFERS", "", -1) {}

    NBL_PARAMETER_STRING cascade_chain;
    NBL_PARAMETER_STRING ignore_cascade;
    NBL_PARAMETER_STRING carry_chain;
    NBL_PARAMETER_STRING ignore_carry;
};

class LANGUAGE_GUARD {
public:
    LANGUAGE_GUARD() : m_saved(NBL_ELEMENT::m_language) {}
    ~LANGUAGE_GUARD() { NBL_ELEMENT::m_language = m_saved; }

private:
    int m_saved;
};

TEST(DeviceInfo, CascadeAndCarryChains)
{
    LANGUAGE_GUARD guard;
    struct {
        const char *family;
        const char *cascade;
        const char *ignore;
        int language;
        bool expected;
    } cascade_cases[] = {
        {"Tamsk6000", "MANUAL", "OFF", 0, true},
        {"OrvoII", "manual", "off", 0, true},
        {"Tamsk6000", "MANUAL", "OFF", 1, false},  // Verilog
        {"Tamsk6000", "MANUAL", "OFF", 2, false},  // VHDL
        {"Tamsk6000", "MANUAL", "OFF", 3, false},  // Tcl
        {"Korvel", "MANUAL", "OFF", 0, false},     // no cascade in the family
        {"Tamsk6000", "AUTO", "OFF", 0, false},
        {"Tamsk6000", "MANUAL", "ON", 0, false},
    };
    for (const auto &c : cascade_cases) {
        CHAIN_GEN gen;
        gen.family = c.family;
        gen.cascade_chain = c.cascade;
        gen.ignore_cascade = c.ignore;
        NBL_ELEMENT::m_language = c.language;
        EXPECT_EQ(gen.get_device_info()->use_cascade_chains(), c.expected)
            << c.family << " " << c.cascade << " " << c.ignore << " " << c.language;
        EXPECT_TRUE(read_messages(gen).empty());
    }

    struct {
        const char *ignore;
        const char *chain;
        bool expected;
    } carry_cases[] = {
        {"OFF", "MANUAL", true},
        {"off", "auto", true},
        {"OFF", "IGNORE", false},
        {"OFF", "ignore", false},
        {"ON", "MANUAL", false},
    };
    for (const auto &c : carry_cases) {
        CHAIN_GEN gen;
        gen.ignore_carry = c.ignore;
        gen.carry_chain = c.chain;
        EXPECT_EQ(gen.get_device_info()->use_carry_chains(), c.expected) << c.ignore << " " << c.chain;
    }

    NBL_DEVICE_INFO alone(nullptr, "Tamsk6000");
    NBL_ELEMENT::m_language = 0;
    EXPECT_FALSE(alone.use_cascade_chains());
    EXPECT_FALSE(alone.use_carry_chains());
}

} // namespace
