#include "nbl_msg.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

namespace {

// Exposes the fields a post keeps besides its text and help id.
class PostView : public NBL_MSG_POST {
public:
    const std::string &format() const { return m_format; }
    const std::string &arguments() const { return m_arguments; }
};

std::string out_of(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    std::string out = "pre:";
    int n = stl_output(out, format, args);
    va_end(args);
    EXPECT_EQ(static_cast<size_t>(n), out.size() - 4) << format;
    return out.substr(4);
}

struct FillCase {
    const char *name;
    std::function<void(PostView &)> fill;
    std::string text;
    std::string help_id;
    std::string format;
    std::string arguments;
};

TEST(MsgFillArgs, Table)
{
    const std::vector<FillCase> cases = {
        {"help id after the last slash", [](PostView &p) { p.fill_args("Width %1!d! is too small/EX1", 3); },
         "Width 3 is too small", "EX1", "Width %1!d! is too small", "3 "},
        {"placeholders out of order", [](PostView &p) { p.fill_args("%2!s! %1!d!", 7, "a"); },
         "a 7", "", "%2!s! %1!d!", "7 a "},
        {"repeated placeholder", [](PostView &p) { p.fill_args("%1!d!%1!d!", 4); }, "44", "", "%1!d!%1!d!", "4 "},
        {"percent and %0", [](PostView &p) { p.fill_args("100%% done%0 hidden %1/EX"); },
         "100% done", "EX", "100%% done%0 hidden %1", ""},
        {"path argument stays in the text", [](PostView &p) { p.fill_args("File %1 not found", "/tmp/x/y.v"); },
         "File /tmp/x/y.v not found", "", "File %1 not found", ""},
        {"path argument with a help id", [](PostView &p) { p.fill_args("Cannot open %1!s!/EOPEN", "dir/f.v"); },
         "Cannot open dir/f.v", "EOPEN", "Cannot open %1!s!", "dir/f.v "},
        {"several slashes in the literal", [](PostView &p) { p.fill_args("a/b/c"); }, "a/b", "c", "a/b", ""},
        {"no slash", [](PostView &p) { p.fill_args("plain text"); }, "plain text", "", "plain text", ""},
        {"CR and LF pairs", [](PostView &p) { p.fill_args("x\r\ny\n\rz\rw\nv"); },
         "x\r\ny\r\nz\rw\nv", "", "x\r\ny\n\rz\rw\nv", ""},
        {"mixed argument classes out of order",
         [](PostView &p) { p.fill_args("%3!d! %1!s! %2!5.2f!", "x", 2.5, 9); },
         "9 x  2.50", "", "%3!d! %1!s! %2!5.2f!", "x  2.50 9 "},
        {"width from an argument", [](PostView &p) { p.fill_args("[%1!*d!]", 5, 42); }, "[   42]", "",
         "[%1!*d!]", "   42 "},
        {"two-digit placeholder, unreferenced slots skipped",
         [](PostView &p) { p.fill_args("%10!s!%1!d!", 1, 2, 3, 4, 5, 6, 7, 8, 9, "ten"); },
         "ten1", "", "%10!s!%1!d!", "1 "},
        {"unclosed conversion runs to the end", [](PostView &p) { p.fill_args("v=%1!d", 5); }, "v=5", "", "v=%1!d",
         ""},
        {"percent before other characters", [](PostView &p) { p.fill_args("%x and %1!d!%", 6); }, "x and 6", "",
         "%x and %1!d!%", "6 "},
    };
    for (const FillCase &c : cases) {
        SCOPED_TRACE(c.name);
        PostView post;
        c.fill(post);
        EXPECT_EQ(c.text, post.get_msg_text());
        EXPECT_EQ(c.help_id, post.get_msg_help_id());
        EXPECT_EQ(c.format, post.format());
        EXPECT_EQ(c.arguments, post.arguments());
    }
}

TEST(MsgFillArgs, ConversionBufferLimit)
{
    // The first conversion ends exactly at the last usable position; the
    // second no longer fits and writes nothing.
    std::string fits = "%1!" + std::string(4092, '0') + "d!|%1!d!";
    PostView a;
    a.fill_args(fits.c_str(), 7);
    EXPECT_STREQ("7|", a.get_msg_text());

    // One character longer: the first writes nothing, the second fits.
    std::string too_long = "%1!" + std::string(4093, '0') + "d!|%1!d!";
    PostView b;
    b.fill_args(too_long.c_str(), 7);
    EXPECT_STREQ("|7", b.get_msg_text());
}

TEST(MsgFillArgs, EmptyBeforeFillAndNullLiteral)
{
    NBL_MSG_E post;
    EXPECT_STREQ("", post.get_msg_text());
    EXPECT_STREQ("", post.get_msg_help_id());
    post.fill_args(static_cast<const char *>(nullptr));
    EXPECT_STREQ("", post.get_msg_text());
}

class KindView : public NBL_MSG_POST {
public:
    explicit KindView(const NBL_MSG_POST &post) : NBL_MSG_POST(post) {}
    const char *type_string() const { return get_type_string(); }
};

TEST(MsgPost, KindsAndCopies)
{
    NBL_MSG_E e;
    NBL_MSG_W w;
    NBL_MSG_I i;
    NBL_MSG_D d;
    const NBL_MSG_POST *posts[] = {&e, &i, &w, &d};
    const char *names[] = {"Error", "Info", "Warning", "Debug"};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(names[k]);
        EXPECT_EQ(k == 0, posts[k]->is_error_msg());
        EXPECT_EQ(k == 1, posts[k]->is_info_msg());
        EXPECT_EQ(k == 2, posts[k]->is_warning_msg());
        EXPECT_EQ(k == 3, posts[k]->is_debug_msg());
        EXPECT_STREQ(names[k], KindView(*posts[k]).type_string());
    }
    EXPECT_TRUE(d.set_module("m"));
    EXPECT_TRUE(w.post(nullptr));

    w.fill_args("careful %1!d!/WCARE", 2);
    NBL_MSG_W copy(w);
    NBL_MSG_E assigned;
    static_cast<NBL_MSG_POST &>(assigned) = copy;
    EXPECT_TRUE(assigned.is_warning_msg());
    EXPECT_STREQ("careful 2", assigned.get_msg_text());
    EXPECT_STREQ("WCARE", assigned.get_msg_help_id());
}

TEST(MsgStlOutput, Conversions)
{
    NBL_COUNTED_STRING counted = {3, 8, "abcdef"};
    NBL_COUNTED_STRING wcounted = {static_cast<unsigned short>(2 * sizeof(wchar_t)), 16, L"hijk"};
    struct {
        const char *expected;
        std::string got;
    } cases[] = {
        {"42", out_of("%d", 42)},
        {"   42|42   |", out_of("%5d|%-5d|", 42, 42)},
        {"-0042", out_of("%05d", -42)},
        {"+5 5", out_of("%+d% d", 5, 5)},
        {"007", out_of("%.3d", 7)},
        {"", out_of("%.0d", 0)},
        {"   7|7   |7", out_of("%*d|%*d|%.*d", 4, 7, -4, 7, -1, 7)},
        {"1 4464", out_of("%hd %hu", 65537, 70000)},
        {"5 -1", out_of("%ld %ld", static_cast<long>((1LL << 32) + 5), -1L)},
        {"1099511627776 -1099511627776", out_of("%lld %I64d", 1LL << 40, -(1LL << 40))},
        {"Id 5", out_of("%Id %d", 5)},
        {"10 010", out_of("%o %#o", 8, 8)},
        {"ff 0XFF 0", out_of("%x %#X %#x", 255, 255, 0)},
        {"4294967295 -3", out_of("%u %i", -1, -3)},
        {"0000000000001234", out_of("%p", reinterpret_cast<void *>(0x1234))},
        {"A  A", out_of("%c%3c", 'A', 'A')},
        {"abc|ab|ab   |", out_of("%s|%.2s|%-5.2s|", "abc", "abc", "abc")},
        {"(null)", out_of("%s", static_cast<const char *>(nullptr))},
        {"wide w n", out_of("%S %ls %hS", L"wide", L"w", "n")},
        {"xy", out_of("%C%wc", L'x', L'y')},
        {"abc hi (null)", out_of("%Z %wZ %Z", &counted, &wcounted, static_cast<void *>(nullptr))},
        // Floating point: always fixed notation, point always written.
        {"2.500000 2.500000 2.500000 2.500000", out_of("%e %E %g %G", 2.5, 2.5, 2.5, 2.5)},
        {"2.5", out_of("%.0g", 2.5)},
        {"3.", out_of("%.0f", 3.0)},
        {"100000000000000000000.000000", out_of("%e", 1e20)},
        {"0.000000", out_of("%g", 1e-7)},
        {"     -1.50|+0.50|-0001.2", out_of("%10.2f|%+.2f|%07.1f", -1.5, 0.5, -1.25)},
        {"1-two-3.000000", out_of("%d-%s-%f", 1, "two", 3.0)},
        {"100% y abc", out_of("100%% %y abc%")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.expected, c.got);
}

TEST(MsgStlOutput, CountConversionStoresNothing)
{
    int count = -7;
    short short_count = -7;
    EXPECT_EQ("abc|4", out_of("ab%nc|%hn%d", &count, &short_count, 4));
    EXPECT_EQ(-7, count);
    EXPECT_EQ(-7, short_count);
}

TEST(MsgStlOutput, WideCharactersUseTheLocale)
{
    std::string saved = std::setlocale(LC_CTYPE, nullptr);
    if (!std::setlocale(LC_CTYPE, "C.UTF-8") && !std::setlocale(LC_CTYPE, "en_US.UTF-8"))
        GTEST_SKIP() << "no UTF-8 locale";
    std::string got = out_of("%C|%S|%.3S", static_cast<wint_t>(0xE9), L"\u00e9t\u00e9", L"\u00e9\u00e9");
    std::setlocale(LC_CTYPE, saved.c_str());
    // The precision counts bytes and never splits a character.
    EXPECT_EQ("\xc3\xa9|\xc3\xa9t\xc3\xa9|\xc3\xa9", got);
}

class TypedMsg : public NBL_MSG {
public:
    explicit TypedMsg(int type) { m_type = type; }
};

TEST(MsgStored, TypesStringsAndCopies)
{
    const struct {
        int type;
        const char *name;
    } types[] = {{0, ""}, {1, "ERROR"}, {2, "WARNING"}, {3, "INFO"}, {4, "DEBUG"}, {5, ""}, {-1, ""}};
    for (const auto &t : types)
        EXPECT_STREQ(t.name, TypedMsg(t.type).get_msg_type()) << t.type;

    NBL_MSG fresh;
    EXPECT_EQ(nullptr, fresh.get_msg_text());
    EXPECT_EQ(nullptr, fresh.get_msg_help_id());

    NBL_ERROR_MSG *none = NBL_ERROR_MSG::create_error_msg(nullptr);
    EXPECT_EQ(nullptr, none->get_msg_text());
    delete none;

    char text[] = "original";
    NBL_WARNING_MSG *w = NBL_WARNING_MSG::create_warning_msg(text);
    text[0] = 'X';
    EXPECT_STREQ("original", w->get_msg_text());
    EXPECT_EQ(nullptr, w->get_msg_help_id());
    w->set_msg_help_id("W1");
    w->set_msg_text("replaced");
    NBL_WARNING_MSG copy(*w);
    NBL_INFO_MSG assigned;
    static_cast<NBL_MSG &>(assigned) = copy;
    delete w;
    EXPECT_STREQ("replaced", assigned.get_msg_text());
    EXPECT_STREQ("W1", assigned.get_msg_help_id());
    EXPECT_STREQ("WARNING", assigned.get_msg_type());
    NBL_INFO_MSG *info = NBL_INFO_MSG::create_info_msg("i");
    EXPECT_STREQ("INFO", info->get_msg_type());
    delete info;
}

struct Stored {
    std::string type, text, help_id;
    bool has_help_id;
};

std::vector<Stored> stored(NBL_MSG_HANDLER &handler)
{
    std::vector<Stored> all;
    handler.reset_msg_list();
    while (handler.move_to_next_msg()) {
        NBL_MSG *msg = handler.get_cur_msg();
        all.push_back({msg->get_msg_type(), msg->get_msg_text() ? msg->get_msg_text() : "(none)",
                       msg->get_msg_help_id() ? msg->get_msg_help_id() : "", msg->get_msg_help_id() != nullptr});
    }
    return all;
}

TEST(MsgHandler, StoresInOrderAndCountsErrors)
{
    NBL_MSG_HANDLER::reset_error_count();
    NBL_MSG_HANDLER handler;
    handler.post_error_msg("e1");
    handler.post_warning_msg("w1");
    handler.post_info_msg("i1");
    NBL_MSG_E *e = new NBL_MSG_E;
    e->fill_args("bad %1!d!/EBAD", 5);
    handler.post_msg(e);
    NBL_MSG_W *w = new NBL_MSG_W;
    w->fill_args("careful/WCARE");
    handler.post_msg(w);
    NBL_MSG_I *i = new NBL_MSG_I;
    i->fill_args("note");
    handler.post_msg(i);
    NBL_MSG_D *d = new NBL_MSG_D;
    d->fill_args("debug only/DDBG");
    handler.post_msg(d);  // deleted unstored
    handler.post_msg(nullptr);

    std::vector<Stored> all = stored(handler);
    ASSERT_EQ(6u, all.size());
    const Stored expected[] = {{"ERROR", "e1", "", false},     {"WARNING", "w1", "", false},
                               {"INFO", "i1", "", false},      {"ERROR", "bad 5", "EBAD", true},
                               {"WARNING", "careful", "WCARE", true}, {"INFO", "note", "", true}};
    for (size_t k = 0; k < all.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(expected[k].type, all[k].type);
        EXPECT_EQ(expected[k].text, all[k].text);
        EXPECT_EQ(expected[k].help_id, all[k].help_id);
        EXPECT_EQ(expected[k].has_help_id, all[k].has_help_id);
    }
    EXPECT_EQ(2, NBL_MSG_HANDLER::get_error_count());

    // The count is shared by every handler of the process.
    NBL_MSG_HANDLER other;
    other.post_error_msg("elsewhere");
    EXPECT_EQ(3, handler.get_error_count());
    EXPECT_EQ(3, NBL_MSG_HANDLER::m_error_count);
    NBL_MSG_HANDLER::reset_error_count();
    EXPECT_EQ(0, other.get_error_count());
}

TEST(MsgHandler, CursorAndGrowth)
{
    NBL_MSG_HANDLER::reset_error_count();
    NBL_MSG_HANDLER handler;
    EXPECT_EQ(nullptr, handler.get_cur_msg());
    handler.reset_msg_list();
    EXPECT_FALSE(handler.move_to_next_msg());
    EXPECT_EQ(nullptr, handler.get_cur_msg());

    // Beyond the first 64 slots the list grows and keeps posting order.
    for (int k = 0; k < 130; ++k) {
        NBL_MSG_E *post = new NBL_MSG_E;
        post->fill_args("error %1!d!/E%1", k);
        handler.post_msg(post);
    }
    std::vector<Stored> all = stored(handler);
    ASSERT_EQ(130u, all.size());
    for (int k = 0; k < 130; ++k)
        EXPECT_EQ("error " + std::to_string(k), all[k].text);
    EXPECT_EQ("E%1", all[0].help_id);  // the help id is not formatted
    EXPECT_FALSE(handler.move_to_next_msg());
    EXPECT_EQ(nullptr, handler.get_cur_msg());
    EXPECT_EQ(130, NBL_MSG_HANDLER::get_error_count());
    NBL_MSG_HANDLER::reset_error_count();
}

TEST(MsgInterface, ExportedFactory)
{
    ASSERT_EQ(&nbl_msg_interface_export, nbl_msg_interface);
    NBL_MSG_E *e = nbl_msg_interface->create_nbl_msg_e("Bad %1!s! at %2!d!/EBADPORT", 17ul, "port", 3);
    EXPECT_TRUE(e->is_error_msg());
    EXPECT_STREQ("Bad port at 3", e->get_msg_text());
    EXPECT_STREQ("EBADPORT", e->get_msg_help_id());
    NBL_MSG_W *w = nbl_msg_interface->create_nbl_msg_w("w %1/WX", 1ul, "a");
    NBL_MSG_I *i = nbl_msg_interface->create_nbl_msg_i("i %1!d!", 2ul, 9);
    NBL_MSG_D *d = nbl_msg_interface->create_nbl_msg_d("d %1!s!", "x");
    EXPECT_TRUE(w->is_warning_msg());
    EXPECT_STREQ("w a", w->get_msg_text());
    EXPECT_TRUE(i->is_info_msg());
    EXPECT_STREQ("i 9", i->get_msg_text());
    EXPECT_TRUE(d->is_debug_msg());
    EXPECT_STREQ("d x", d->get_msg_text());

    NBL_MSG_HANDLER::reset_error_count();
    {
        NBL_MSG_HANDLER handler;
        handler.post_msg(e);
        handler.post_msg(w);
        handler.post_msg(i);
        handler.post_msg(d);
        EXPECT_EQ(3u, stored(handler).size());
    }
    EXPECT_EQ(1, NBL_MSG_HANDLER::get_error_count());
    NBL_MSG_HANDLER::reset_error_count();
}

}  // namespace
