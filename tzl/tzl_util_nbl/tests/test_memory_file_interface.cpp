#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nbl_msg.h"
#include "tzl_korvelii.h"
#include "tzl_memory_file_interface.h"
#include "tzl_util_nbl.h"
#include "nbl_test_fixtures.h"
#include "util_nbl_test_support.h"

namespace {

// A generator that writes or reads a table through the adapter in its
// netlist builder, as the plug-ins that fill memories do.
class TABLE_GEN : public NBL_GENERATOR {
public:
    TABLE_GEN(const std::string &file, TZL_MEMORY_ERROR_READ_STATE state, bool reading)
        : NBL_GENERATOR(nullptr, "table_gen", ""), a(this, "a"), y(this, "y"), m_file(file), m_state(state),
          m_reading(reading)
    {
    }
    void rtl_body(std::ostream &out) override
    {
        TZL_MEMORY_FILE_INTERFACE *memory = new TZL_MEMORY_FILE_INTERFACE(this, m_state);
        memory->set_file_name(m_file);
        memory->set_word_size(8);
        if (m_reading) {
            result = memory->read_file();
        } else {
            memory->set_number_of_words(4);
            for (int i = 0; i < 4; ++i)
                memory->set_word(i, static_cast<unsigned>(i * 3));
            result = memory->write_file();
        }
        delete memory;
        y = a;
        dump_hdl(out);
    }
    bool result = false;
    NBL_PORT_INPUT a;
    NBL_PORT_OUTPUT y;

private:
    std::string m_file;
    TZL_MEMORY_ERROR_READ_STATE m_state;
    bool m_reading;
};

// A file class whose lists the test fills, to see the relay alone.
class CANNED_FILE : public TZL_MEMORY_FILE_INTERFACE {
public:
    CANNED_FILE(NBL_GENERATOR *gen, TZL_MEMORY_ERROR_READ_STATE state) : TZL_MEMORY_FILE_INTERFACE(gen, state) {}
    void fill(const std::vector<std::string> &errors, const std::vector<std::string> &warnings,
              const std::vector<std::string> &infos)
    {
        clear_messages();
        for (const std::string &text : errors)
            add_error_message(text);
        for (const std::string &text : warnings)
            add_warning_message(text);
        for (const std::string &text : infos)
            add_info_message(text);
    }
    using TZL_MEMORY_FILE_INTERFACE::read_messages;
};

class MemoryFileInterfaceTest : public UtilNblTest {};

std::vector<std::string> texts_of(const NBL_GENERATOR &gen, const char *type)
{
    std::vector<std::string> out;
    for (const STORED_MSG &msg : read_messages(gen))
        if (msg.type == type)
            out.push_back(msg.text);
    return out;
}

// The read state decides the kind each list is posted as; info stays info;
// the texts take the framework's message form.
TEST_F(MemoryFileInterfaceTest, RelayFollowsTheReadState)
{
    struct {
        int state;
        std::vector<std::string> errors, warnings;
    } cases[] = {
        {0, {"NBL_INTERNAL_ERROR: E1 CAUSE : "}, {"NBL_INTERNAL_WARNING: (W1)  "}},
        {1, {}, {"NBL_INTERNAL_WARNING: (E1)  ", "NBL_INTERNAL_WARNING: (W1)  "}},
        {2, {"NBL_INTERNAL_ERROR: E1 CAUSE : ", "NBL_INTERNAL_ERROR: W1 CAUSE : "}, {}},
        {7, {"NBL_INTERNAL_ERROR: E1 CAUSE : "}, {"NBL_INTERNAL_WARNING: (W1)  "}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state);
        TEST_GEN gen(nullptr);
        CANNED_FILE file(&gen, static_cast<TZL_MEMORY_ERROR_READ_STATE>(c.state));
        file.fill({"E1"}, {"W1"}, {"I1"});
        file.read_messages();
        EXPECT_EQ(texts_of(gen, "ERROR"), c.errors);
        EXPECT_EQ(texts_of(gen, "WARNING"), c.warnings);
        EXPECT_EQ(texts_of(gen, "INFO"), std::vector<std::string>{"NBL_INTERNAL_INFO: (I1)  "});
        NBL_MSG_HANDLER::reset_error_count();
    }
}

// A list whose first text is empty relays nothing from that list; the lists
// are rewound, not emptied, so a second relay posts them again.
TEST_F(MemoryFileInterfaceTest, EmptyFirstTextAndRepeatedRelay)
{
    TEST_GEN gen(nullptr);
    CANNED_FILE file(&gen, TZL_MEMORY_RELAY_AS_IS);
    file.fill({"", "E2"}, {"W1"}, {});
    file.read_messages();
    file.read_messages();
    EXPECT_TRUE(texts_of(gen, "ERROR").empty());
    EXPECT_EQ(texts_of(gen, "WARNING").size(), 2u);
}

// A table written in the netlist builder reads back through the adapter;
// a table that cannot be written fails the generation even when the file's
// errors are otherwise taken as warnings, while a read failure stays a
// warning in that state.
TEST_F(MemoryFileInterfaceTest, FailingWriteFailsTheGeneration)
{
    hdl_testing::ScratchDir dir;
    {
        TABLE_GEN gen(dir.file("table.hex"), TZL_MEMORY_ERRORS_AS_WARNINGS, false);
        generate_into(gen, dir, "table_gen.v", {"a", "y"});
        EXPECT_TRUE(gen.result);
        EXPECT_EQ(gen.generator_result(), 0);
        TZL_MEMORY_FILE_INTERFACE check(&gen, TZL_MEMORY_RELAY_AS_IS);
        check.set_file_name(dir.file("table.hex"));
        check.set_word_size(8);
        ASSERT_TRUE(check.read_file());
        ASSERT_EQ(check.get_number_of_words(), 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(check.get_word(i), static_cast<unsigned>(i * 3));
    }
    {
        TABLE_GEN gen(dir.path() + "/missing/table.hex", TZL_MEMORY_ERRORS_AS_WARNINGS, false);
        generate_into(gen, dir, "table_gen.v", {"a", "y"});
        EXPECT_FALSE(gen.result);
        EXPECT_EQ(gen.generator_result(), 1);
        ASSERT_EQ(texts_of(gen, "ERROR").size(), 1u);
        EXPECT_NE(texts_of(gen, "ERROR")[0].find("missing/table.hex"), std::string::npos);
        NBL_MSG_HANDLER::reset_error_count();
    }
    {
        TABLE_GEN gen(dir.path() + "/missing/table.hex", TZL_MEMORY_ERRORS_AS_WARNINGS, true);
        generate_into(gen, dir, "table_gen.v", {"a", "y"});
        EXPECT_FALSE(gen.result);
        EXPECT_EQ(gen.generator_result(), 0);
        EXPECT_EQ(texts_of(gen, "WARNING").size(), 1u);
    }
}

// The version entry adds the framework and the cell library only where
// they are missing, and replaces its own entry.
TEST_F(MemoryFileInterfaceTest, VersionEntry)
{
    NBL_VERSION_MAP versions;
    versions["TZL_UTIL_NBL"] = "old";
    get_tzl_util_nbl_version(versions);
    EXPECT_EQ(versions["tzl_util_nbl"], "2017:12:04:11:08:01:PN");
    EXPECT_EQ(versions.size(), 3u);
    EXPECT_EQ(versions["tzl_nbl"], TZL_NBL_BUILD_STAMP);
    EXPECT_TRUE(versions.count("tzl_korvelii"));

    NBL_VERSION_MAP kept;
    kept["Tzl_Nbl"] = "mine";
    kept["tzl_korvelii"] = "mine too";
    get_tzl_util_nbl_version(kept);
    EXPECT_EQ(kept["tzl_nbl"], "mine");
    EXPECT_EQ(kept["tzl_korvelii"], "mine too");
}

}  // namespace
