// A scratch working directory with a stand-in datapath compiler first on
// PATH.  The stand-in records its arguments in "fpc_args.txt" and acts as
// the environment variable FAKE_FPC_MODE says:
//   big        a report of more than 4096 bytes full of "%", latency 123
//   fail       a line of output, exit code 1
//   nolatency  a report without the latency line, exit code 0
//   anything else: the real compiler's behaviour is not imitated; the
//   stand-in prints " Maximum Latency 7    " and exits with 0.
// The real compiler can be put on PATH instead (use_real_compiler).
#ifndef FAKE_COMPILER_H
#define FAKE_COMPILER_H

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "hdl_testing.h"

class CompilerDirectory : public ::testing::Test {
protected:
    void SetUp() override
    {
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        m_old_cwd = here;
        const char *path = std::getenv("PATH");
        m_old_path = path ? path : "";
        ASSERT_EQ(mkdir(m_dir.file("bin").c_str(), 0755), 0);
        const std::string script = m_dir.write(
            "bin/tzl_mrvfpc",
            "#!/bin/sh\n"
            "echo \"$@\" > fpc_args.txt\n"
            "case \"$FAKE_FPC_MODE\" in\n"
            "big)\n"
            "  i=0; while [ $i -lt 300 ]; do printf 'line %04d 100%% of %%s %%d\\n' $i; i=$((i+1)); done\n"
            "  echo '* REPORT'; echo ' Maximum Latency 123    '; echo 'tail %n%%';;\n"
            "fail) echo 'syntax error'; exit 1;;\n"
            "nolatency) echo '* REPORT'; echo ' Minimum Latency 3';;\n"
            "*) echo '* REPORT'; echo ' Maximum Latency 7    ';;\n"
            "esac\n"
            "exit 0\n");
        chmod(script.c_str(), 0755);
        ASSERT_EQ(chdir(m_dir.path().c_str()), 0);
        use_fake_compiler("ok");
    }
    void TearDown() override
    {
        EXPECT_EQ(chdir(m_old_cwd.c_str()), 0);
        setenv("PATH", m_old_path.c_str(), 1);
        unsetenv("FAKE_FPC_MODE");
    }
    void use_fake_compiler(const char *mode)
    {
        setenv("FAKE_FPC_MODE", mode, 1);
        setenv("PATH", (m_dir.file("bin") + ":" + m_old_path).c_str(), 1);
    }
    void use_real_compiler() { setenv("PATH", (std::string(FPC_PROGRAM_DIR) + ":" + m_old_path).c_str(), 1); }
    void use_no_compiler() { setenv("PATH", m_dir.file("no_such_dir").c_str(), 1); }

    hdl_testing::ScratchDir m_dir;
    std::string m_old_cwd;
    std::string m_old_path;
};

// The module header and port declarations of a compiled Verilog core, as
// an empty module: the cores it instantiates are not needed to check a
// wrapper against it.
inline std::string verilog_core_shell(const std::string &core)
{
    const size_t header_end = core.find("\n);\n");
    if (header_end == std::string::npos)
        return "";
    std::string shell = core.substr(0, header_end + 4);
    std::istringstream rest(core.substr(header_end + 4));
    std::string line;
    while (std::getline(rest, line)) {
        if (line.empty())
            continue;
        if (line.rfind("input", 0) != 0 && line.rfind("output", 0) != 0)
            break;
        shell += line + "\n";
    }
    return shell + "endmodule\n";
}

#endif
