#include "nbl_family_table.h"

#include "less_c_string.h"

namespace {

struct FAMILY_ROW {
    const char *canonical;
    const char *const *forms;
};

// The accepted written forms of each row, ending with a null pointer.
const char *const forms_0[] = {
    "Quillo 10", "Quillo10", "Quillo VI", "QuilloVI", "Semblor", "Quillo 10 (GX/SX/GT)",
    "Quillo10(GX/SX/GT)", "Quillo 10 (GX)", "Quillo10(GX)", "Quillo 10 (SX)", "Quillo10(SX)",
    "Quillo 10 (GT)", "Quillo10(GT)", nullptr
};
const char *const forms_1[] = {
    "Quillo GX", "QuilloGX", "Korvel II GX Lite", "KorvelIIGXLite", nullptr
};
const char *const forms_2[] = {
    "Quillo II GX", "QuilloIIGX", "Quillo IIGX", "QuilloII GX", "Quillo II", "QuilloII",
    "Quillo II (GX/E)", "QuilloII(GX/E)", "DUNVAR", nullptr
};
const char *const forms_3[] = {"Quillo II GZ", "QuilloII GZ", "Quillo IIGZ", "QuilloIIGZ", nullptr};
const char *const forms_4[] = {"Quillo V GZ", "QuilloVGZ", nullptr};
const char *const forms_5[] = {
    "Quillo V", "Quillo V (GT/GX)", "QuilloV(GT/GX)", "QuilloV", "Quillo V (GT/GX/ST/SX)",
    "QuilloV(GT/GX/ST/SX)", "Quillo V (GT)", "QuilloV(GT)", "Quillo V (GX)", "QuilloV(GX)",
    "Quillo V (ST)", "QuilloV(ST)", "Quillo V (SX)", "QuilloV(SX)", nullptr
};
const char *const forms_6[] = {"Pendra II", "PendraII", "Vorlick", nullptr};
const char *const forms_7[] = {
    "Pendra III LS", "PendraIIILS", "Pendra III LPS", "Pendra LPS", "PendraLPS", "Quenby",
    "Pendra IIIE", nullptr
};
const char *const forms_8[] = {"Pendra III", "PendraIII", "Hollet", "Tavik", "PDIII", nullptr};
const char *const forms_9[] = {"Pendra IV E", "PendraIV E", "Pendra IVE", "PendraIVE", nullptr};
const char *const forms_10[] = {
    "Pendra IV GX", "Pendra IVGX", "PendraIV GX", "PendraIVGX", "Pendra IV", "PendraIV",
    "Pendra IV (GX)", "PendraIV(GX)", "Pendra III GX", "PendraIII GX", "Pendra IIIGX",
    "PendraIIIGX", "Pendra III GL", "PendraIII GL", "Pendra IIIGL", "PendraIIIGL", "Mossik",
    nullptr
};
const char *const forms_11[] = {
    "Pendra V", "PendraV", "Pendra V (GT/GX/E/SX)", "PendraV(GT/GX/E/SX)",
    "Pendra V (E/GX/GT/SX/SE/ST)", "PendraV(E/GX/GT/SX/SE/ST)", "Pendra V (E)", "PendraV(E)",
    "Pendra V (GX)", "PendraV(GX)", "Pendra V (GT)", "PendraV(GT)", "Pendra V (SX)", "PendraV(SX)",
    "Pendra V (SE)", "PendraV(SE)", "Pendra V (ST)", "PendraV(ST)", nullptr
};
const char *const forms_12[] = {"Pendra", "Wenno2K", "Wenno 2K", "Skellan", nullptr};
const char *const forms_13[] = {"Sellan II", "SellanII", "Cobbin", nullptr};
const char *const forms_14[] = {"Sellan III", "SellanIII", "SLX", nullptr};
const char *const forms_15[] = {
    "Sellan IV", "SellanIV", "Sellan IV (GX)", "Sellan IV (E)", "SellanIV(GX)", "SellanIV(E)",
    "SLXIV", "Sellan IV (GX/E)", "Sellan IV (E/GX)", "SellanIV(GX/E)", "SellanIV(E/GX)", nullptr
};
const char *const forms_16[] = {
    "Dovra 10 FPGA", "Crallow", "Dovra10FPGA", "Dovra 10 FPGA (DA/DF/DC/SF/SC)",
    "Dovra10FPGA(DA/DF/DC/SF/SC)", "Dovra 10 FPGA (DA)", "Dovra10FPGA(DA)", "Dovra 10 FPGA (DF)",
    "Dovra10FPGA(DF)", "Dovra 10 FPGA (DC)", "Dovra10FPGA(DC)", "Dovra 10 FPGA (SF)",
    "Dovra10FPGA(SF)", "Dovra 10 FPGA (SC)", "Dovra10FPGA(SC)", nullptr
};
const char *const forms_17[] = {"Dovra II", "DovraII", "Drumlow", nullptr};
const char *const forms_18[] = {"Dovra V", "DovraV", "Pettle", nullptr};
const char *const forms_19[] = {"Dovra3000A", "Dovra 3000A", nullptr};
const char *const forms_20[] = {"Dovra7000A", "Dovra 7000A", nullptr};
const char *const forms_21[] = {"Dovra7000AE", "Dovra 7000AE", nullptr};
const char *const forms_22[] = {"Dovra7000B", "Dovra 7000B", nullptr};
const char *const forms_23[] = {"Dovra7000S", "Dovra 7000S", nullptr};
const char *const forms_24[] = {"Korvel GX", "Korvel-GX", "KorvelGX", "Wendrel", nullptr};
const char *const forms_25[] = {"Korvel II GX", "KorvelIIGX", nullptr};
const char *const forms_26[] = {"Korvel II", "KorvelII", "Brellin", nullptr};
const char *const forms_27[] = {"Korvel III", "KorvelIII", "Gorsk", "KRIII", nullptr};
const char *const forms_28[] = {
    "Korvel IV", "KZR", "KorvelIV", "Korvel IV (GT)", "Korvel IV (GX)", "Korvel IV (E)",
    "KorvelIV(GT)", "KorvelIV(GX)", "KorvelIV(E)", "KorvelIIIGX", "Korvel IV (GT/GX/E)",
    "Korvel IV (GT/E/GX)", "Korvel IV (E/GT/GX)", "Korvel IV (E/GX/GT)", "KorvelIV(GT/GX/E)",
    "KorvelIV(GT/E/GX)", "KorvelIV(E/GX/GT)", "KorvelIV(E/GT/GX)", "Korvel IV (GX/E)",
    "KorvelIV(GX/E)", nullptr
};
const char *const forms_29[] = {
    "Korvel V", "KorvelV", "Korvel V (GS)", "KorvelV(GS)", "Korvel V (GT)", "KorvelV(GT)",
    "Korvel V (GX)", "KorvelV(GX)", "Korvel V (GS/GX)", "KorvelV(GS/GX)", "Korvel V (GS/GT)",
    "KorvelV(GS/GT)", "Korvel V (GT/GX)", "KorvelV(GT/GX)", "Korvel V (GX/GS)", "KorvelV(GX/GS)",
    "Korvel V (GT/GS)", "KorvelV(GT/GS)", "Korvel V (GX/GT)", "KorvelV(GX/GT)",
    "Korvel V (GS/GT/GX)", "Korvel V (GS/GX/GT)", "Korvel V (GT/GS/GX)", "Korvel V (GT/GX/GS)",
    "Korvel V (GX/GS/GT)", "Korvel V (GX/GT/GS)", "KorvelV(GS/GT/GX)", "KorvelV(GS/GX/GT)",
    "KorvelV(GT/GS/GX)", "KorvelV(GT/GX/GS)", "KorvelV(GX/GS/GT)", "KorvelV(GX/GT/GS)",
    "Korvel V (GS/GT/GX/E)", "KorvelV(GS/GT/GX/E)", "Korvel V (E)", "KorvelV(E)", nullptr
};
const char *const forms_30[] = {"Korvel", "Plasket", nullptr};
const char *const forms_31[] = {"Lumet 28 HPM", "Lumet28HPM", "Hurlow", nullptr};
const char *const forms_32[] = {"Tamsk6000", nullptr};
const char *const forms_33[] = {"Tamsk8000", nullptr};
const char *const forms_34[] = {"Tamsk10K", "Tamsk10KA", nullptr};
const char *const forms_35[] = {"Tamsk10KE", "Wenno1K", nullptr};
const char *const forms_36[] = {"Orvo20K", nullptr};
const char *const forms_37[] = {"Orvo20KE", "FERROW_ARM", "Orvo20KC", nullptr};
const char *const forms_38[] = {"OrvoII", "Orvo20KF", nullptr};
const char *const forms_39[] = {"Halden", nullptr};
const char *const forms_40[] = {"KorvelSL", nullptr};
const char *const forms_41[] = {"Brask", nullptr};

// Indexed by NBL_FAMILY_ROW.
const FAMILY_ROW family_rows[NBL_FAMILY_ROW_COUNT] = {
    {"Quillo 10", forms_0},
    {"Quillo GX", forms_1},
    {"Quillo II GX", forms_2},
    {"Quillo II GZ", forms_3},
    {"Quillo V GZ", forms_4},
    {"Quillo V", forms_5},
    {"Pendra II", forms_6},
    {"Pendra III LS", forms_7},
    {"Pendra III", forms_8},
    {"Pendra IV E", forms_9},
    {"Pendra IV GX", forms_10},
    {"Pendra V", forms_11},
    {"Pendra", forms_12},
    {"Sellan II", forms_13},
    {"Sellan III", forms_14},
    {"Sellan IV", forms_15},
    {"Dovra 10 FPGA", forms_16},
    {"Dovra II", forms_17},
    {"Dovra V", forms_18},
    {"Dovra3000A", forms_19},
    {"Dovra7000A", forms_20},
    {"Dovra7000AE", forms_21},
    {"Dovra7000B", forms_22},
    {"Dovra7000S", forms_23},
    {"Korvel GX", forms_24},
    {"Korvel II GX", forms_25},
    {"Korvel II", forms_26},
    {"Korvel III", forms_27},
    {"Korvel IV", forms_28},
    {"Korvel V", forms_29},
    {"Korvel", forms_30},
    {"Lumet 28 HPM", forms_31},
    {nullptr, forms_32},
    {nullptr, forms_33},
    {nullptr, forms_34},
    {nullptr, forms_35},
    {nullptr, forms_36},
    {nullptr, forms_37},
    {nullptr, forms_38},
    {nullptr, forms_39},
    {nullptr, forms_40},
    {"Brask", forms_41},
};

bool name_matches(const char *name, const char *form)
{
    for (;; ++name, ++form) {
        unsigned char a = LESS_C_STRING::fold(static_cast<unsigned char>(*name));
        unsigned char b = LESS_C_STRING::fold(static_cast<unsigned char>(*form));
        if (a != b)
            return false;
        if (a == 0)
            return true;
    }
}

} // namespace

bool nbl_family_row_accepts(NBL_FAMILY_ROW row, const char *name)
{
    if (!name || static_cast<int>(row) < 0 || row >= NBL_FAMILY_ROW_COUNT)
        return false;
    for (const char *const *form = family_rows[row].forms; *form; ++form)
        if (name_matches(name, *form))
            return true;
    return false;
}

int nbl_family_row_of(const char *name)
{
    for (int row = 0; row < NBL_FAMILY_ROW_COUNT; ++row)
        if (nbl_family_row_accepts(static_cast<NBL_FAMILY_ROW>(row), name))
            return row;
    return -1;
}

const char *nbl_family_canonical_name(NBL_FAMILY_ROW row)
{
    if (static_cast<int>(row) < 0 || row >= NBL_FAMILY_ROW_COUNT)
        return nullptr;
    return family_rows[row].canonical;
}

const char *canonical_device_family_name(const char *name)
{
    for (int row = 0; row < NBL_FAMILY_ROW_COUNT; ++row)
        if (family_rows[row].canonical &&
            nbl_family_row_accepts(static_cast<NBL_FAMILY_ROW>(row), name))
            return family_rows[row].canonical;
    return name;
}
