// Core-library generator: writes the floating-point core library file that
// compiled datapaths instantiate (VHDL packages, base cores and inverse
// cores, or their Verilog modules).
//
// The file keeps its own state in marker lines at its head.  A request reads
// them and either leaves the file alone or rewrites it whole with every
// section the request needs, so that several generations can share one file.
// The class builds no netlist.
#ifndef TZL_MRVFPC_LIB_H
#define TZL_MRVFPC_LIB_H

#include <string>

#include "nbl_device_info.h"
#include "nbl_generator.h"
#include "nbl_parameter.h"

extern "C" void get_tzl_mrvfpc_lib_version(NBL_VERSION_MAP &versions);

class TZL_MRVFPC_LIB : public NBL_GENERATOR {
public:
    TZL_MRVFPC_LIB(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    TZL_MRVFPC_LIB(const TZL_MRVFPC_LIB &other);
    ~TZL_MRVFPC_LIB() override;

    TZL_MRVFPC_LIB &operator[](int index)
    {
        return static_cast<TZL_MRVFPC_LIB &>(NBL_GENERATOR::operator[](index));
    }

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;

    // Base name of the library file, without extension, relative to the
    // current directory.
    void set_filename(const char *name);
    const std::string &get_filename() const { return m_filename; }

    // Bring the ".vhd" or ".v" library file into the state that the mode
    // needs: "matrix_mult" (any case) asks for the base cores only, any
    // other mode for the inverse cores as well, and "datapath" (any case)
    // also for the datapath section: every core that a compiled datapath
    // may instantiate, under its own marker line.
    void get_vhd_lib(const std::string &mode);
    void get_vlg_lib(const std::string &mode);

    NBL_PARAMETER_STRING DEVICE_FAMILY;

    // The device class of the family that `info` names: "KRIII" for the
    // Korvel III, IV and V families, "KRII" for the Brellin class, "" for a
    // family that the library does not serve.
    static std::string device_class_of(const NBL_DEVICE_INFO &info);
    // The canonical names of the families that the library serves, in the
    // order of the family table, separated by ", ".
    static std::string served_families();

protected:
    // Section writers; each appends its section to the library file.
    void get_lib_vhd_package();
    void get_matrix_mult_lib_vhd(const std::string &device);
    void get_matrix_inv_lib_vhd(const std::string &device);
    void get_matrix_mult_lib_vlg(const std::string &device);
    void get_matrix_inv_lib_vlg(const std::string &device);

    // Named-port connections of the multiply-add primitive that the Verilog
    // base cores leave at their defaults.
    std::string get_multadd_default_ports();

    // "KRIII" for the Korvel III, IV and V families, "KRII" for Brellin;
    // any other family posts the assertion error and gives "".
    std::string device_class();

private:
    TZL_MRVFPC_LIB &operator=(const TZL_MRVFPC_LIB &) = delete;

    // Writes the marker lines, emptying the file first; false (message and
    // assertion posted) when the file cannot be written.
    bool rewrite_markers(const std::string &path, const std::string &markers);
    // Appends one section; on a failed open, write or close the message and
    // the assertion error are posted and the file is emptied.
    void append_section(const std::string &extension, const std::string &text);
    void report_write_failure(const std::string &path, int line);

    std::string m_filename;
    bool m_section_failed = false;
};

#endif
