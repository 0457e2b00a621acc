// The printf-style writer of messages (stl_output) and the placeholder
// formatter behind NBL_MSG_POST::fill_args.
#include "nbl_msg.h"

#include <climits>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <map>
#include <vector>

namespace {

// ------------------------------------------------------------------------
// Conversions

enum class ArgClass { Int, Long, LongLong, Double, Pointer };

enum class SizePrefix { None, Short, Long, LongLong, Wide };

struct ConvSpec {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alt = false;
    bool zero = false;
    int width = 0;
    bool width_star = false;
    int precision = -1;  // -1: none
    bool precision_star = false;
    SizePrefix size = SizePrefix::None;
    char conv = 0;        // 0 when the format ended inside the conversion
    bool lone_i = false;  // an "I" not followed by "64": written as text
};

int saturating_digits(const char *&p)
{
    int value = 0;
    while (*p >= '0' && *p <= '9') {
        int digit = *p - '0';
        value = value > (INT_MAX - digit) / 10 ? INT_MAX : value * 10 + digit;
        ++p;
    }
    return value;
}

// Parses one conversion; p points just after its "%". Returns the position
// after the conversion.
const char *parse_spec(const char *p, ConvSpec &spec)
{
    for (;; ++p) {
        if (*p == '-')
            spec.left = true;
        else if (*p == '+')
            spec.plus = true;
        else if (*p == ' ')
            spec.space = true;
        else if (*p == '#')
            spec.alt = true;
        else if (*p == '0')
            spec.zero = true;
        else
            break;
    }
    if (*p == '*') {
        spec.width_star = true;
        ++p;
    } else {
        spec.width = saturating_digits(p);
    }
    if (*p == '.') {
        ++p;
        if (*p == '*') {
            spec.precision_star = true;
            ++p;
        } else {
            spec.precision = saturating_digits(p);
        }
    }
    for (;;) {
        if (*p == 'h') {
            spec.size = SizePrefix::Short;
            ++p;
        } else if (*p == 'l') {
            spec.size = spec.size == SizePrefix::Long ? SizePrefix::LongLong : SizePrefix::Long;
            ++p;
        } else if (*p == 'w') {
            spec.size = SizePrefix::Wide;
            ++p;
        } else if (*p == 'I') {
            if (p[1] == '6' && p[2] == '4') {
                spec.size = SizePrefix::LongLong;
                p += 3;
            } else {
                spec.lone_i = true;
                return p + 1;
            }
        } else {
            break;
        }
    }
    if (*p == '\0')
        return p;
    spec.conv = *p;
    return p + 1;
}

bool is_wide_size(SizePrefix size)
{
    return size == SizePrefix::Long || size == SizePrefix::Wide;
}

// c and s are narrow unless widened by l or w; C and S are wide unless
// narrowed by h.
bool wide_text(const ConvSpec &spec)
{
    if (spec.conv == 'C' || spec.conv == 'S')
        return spec.size != SizePrefix::Short;
    return is_wide_size(spec.size);
}

// The arguments a conversion takes from the cursor, in order.
void spec_arg_classes(const ConvSpec &spec, std::vector<ArgClass> &classes)
{
    if (spec.lone_i || spec.conv == 0)
        return;
    if (spec.width_star)
        classes.push_back(ArgClass::Int);
    if (spec.precision_star)
        classes.push_back(ArgClass::Int);
    switch (spec.conv) {
    case 'd': case 'i': case 'o': case 'u': case 'x': case 'X':
        if (spec.size == SizePrefix::LongLong)
            classes.push_back(ArgClass::LongLong);
        else if (spec.size == SizePrefix::Long)
            classes.push_back(ArgClass::Long);
        else
            classes.push_back(ArgClass::Int);
        break;
    case 'c': case 'C':
        classes.push_back(ArgClass::Int);
        break;
    case 's': case 'S': case 'Z': case 'p': case 'n':
        classes.push_back(ArgClass::Pointer);
        break;
    case 'e': case 'E': case 'f': case 'g': case 'G':
        classes.push_back(ArgClass::Double);
        break;
    default:
        break;
    }
}

void format_arg_classes(const char *format, std::vector<ArgClass> &classes)
{
    for (const char *p = format; *p;) {
        if (*p != '%') {
            ++p;
            continue;
        }
        ConvSpec spec;
        p = parse_spec(p + 1, spec);
        spec_arg_classes(spec, classes);
    }
}

void skip_arg(ArgClass cls, va_list &args)
{
    switch (cls) {
    case ArgClass::Int: (void)va_arg(args, int); break;
    case ArgClass::Long: (void)va_arg(args, long); break;
    case ArgClass::LongLong: (void)va_arg(args, long long); break;
    case ArgClass::Double: (void)va_arg(args, double); break;
    case ArgClass::Pointer: (void)va_arg(args, void *); break;
    }
}

// ------------------------------------------------------------------------
// Writing

// Appends the C library's formatting of one value.
void append_printf(std::string &out, const char *format, ...)
{
    va_list args, again;
    va_start(args, format);
    va_copy(again, args);
    int n = std::vsnprintf(nullptr, 0, format, args);
    if (n > 0) {
        size_t at = out.size();
        out.resize(at + static_cast<size_t>(n) + 1);
        std::vsnprintf(&out[at], static_cast<size_t>(n) + 1, format, again);
        out.resize(at + static_cast<size_t>(n));
    }
    va_end(again);
    va_end(args);
}

std::string flag_text(const ConvSpec &spec, bool alt)
{
    std::string flags;
    if (spec.left)
        flags += '-';
    if (spec.plus)
        flags += '+';
    if (spec.space)
        flags += ' ';
    if (alt)
        flags += '#';
    if (spec.zero)
        flags += '0';
    return flags;
}

void append_padded(std::string &out, const std::string &body, const ConvSpec &spec, int width)
{
    size_t pad = width > 0 && static_cast<size_t>(width) > body.size()
                     ? static_cast<size_t>(width) - body.size()
                     : 0;
    if (!spec.left)
        out.append(pad, ' ');
    out += body;
    if (spec.left)
        out.append(pad, ' ');
}

// Converts wide characters to the current locale's multibyte encoding, at
// most `limit` of them (or up to the first null when limit is -1), and at
// most `max_bytes` bytes (-1: no limit). Stops at a character the locale
// cannot encode.
std::string narrow_wide(const wchar_t *text, long limit, int max_bytes)
{
    std::string result;
    std::mbstate_t state;
    std::memset(&state, 0, sizeof state);
    char buf[MB_LEN_MAX];
    for (long i = 0; limit < 0 || i < limit; ++i) {
        if (limit < 0 && text[i] == L'\0')
            break;
        size_t n = std::wcrtomb(buf, text[i], &state);
        if (n == static_cast<size_t>(-1))
            break;
        if (max_bytes >= 0 && result.size() + n > static_cast<size_t>(max_bytes))
            break;
        result.append(buf, n);
    }
    return result;
}

std::string narrow_bytes(const char *text, size_t length, int max_bytes)
{
    if (max_bytes >= 0 && length > static_cast<size_t>(max_bytes))
        length = static_cast<size_t>(max_bytes);
    return std::string(text, length);
}

void write_spec(std::string &out, ConvSpec spec, va_list &args)
{
    if (spec.lone_i) {
        out += 'I';
        return;
    }
    if (spec.conv == 0)
        return;

    int width = spec.width;
    int precision = spec.precision;
    if (spec.width_star) {
        width = va_arg(args, int);
        if (width < 0) {
            spec.left = true;
            width = width == INT_MIN ? INT_MAX : -width;
        }
    }
    if (spec.precision_star) {
        precision = va_arg(args, int);
        if (precision < 0)
            precision = -1;
    }

    switch (spec.conv) {
    case 'd':
    case 'i': {
        long long value;
        if (spec.size == SizePrefix::LongLong)
            value = va_arg(args, long long);
        else if (spec.size == SizePrefix::Long)
            value = static_cast<std::int32_t>(va_arg(args, long));
        else if (spec.size == SizePrefix::Short)
            value = static_cast<short>(va_arg(args, int));
        else
            value = va_arg(args, int);
        std::string format = "%" + flag_text(spec, false) + (precision >= 0 ? "*.*lld" : "*lld");
        if (precision >= 0)
            append_printf(out, format.c_str(), width, precision, value);
        else
            append_printf(out, format.c_str(), width, value);
        break;
    }
    case 'o':
    case 'u':
    case 'x':
    case 'X': {
        unsigned long long value;
        if (spec.size == SizePrefix::LongLong)
            value = static_cast<unsigned long long>(va_arg(args, long long));
        else if (spec.size == SizePrefix::Long)
            value = static_cast<std::uint32_t>(va_arg(args, long));
        else if (spec.size == SizePrefix::Short)
            value = static_cast<unsigned short>(va_arg(args, int));
        else
            value = static_cast<unsigned int>(va_arg(args, int));
        std::string format = "%" + flag_text(spec, spec.alt) + (precision >= 0 ? "*.*ll" : "*ll");
        format += spec.conv;
        if (precision >= 0)
            append_printf(out, format.c_str(), width, precision, value);
        else
            append_printf(out, format.c_str(), width, value);
        break;
    }
    case 'p': {
        unsigned long long value =
            static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(va_arg(args, void *)));
        append_printf(out, spec.left ? "%-*.16llX" : "%*.16llX", width, value);
        break;
    }
    case 'e':
    case 'E':
    case 'f':
    case 'g':
    case 'G': {
        // Always fixed notation with a point, whatever the conversion.
        double value = va_arg(args, double);
        if (precision < 0)
            precision = 6;
        if ((spec.conv == 'g' || spec.conv == 'G') && precision == 0)
            precision = 1;
        std::string format = "%" + flag_text(spec, true) + "*.*";
        format += (spec.conv == 'E' || spec.conv == 'G') ? 'F' : 'f';
        append_printf(out, format.c_str(), width, precision, value);
        break;
    }
    case 'c':
    case 'C': {
        std::string body;
        if (wide_text(spec)) {
            wchar_t wide[2] = {static_cast<wchar_t>(va_arg(args, wint_t)), L'\0'};
            body = narrow_wide(wide, 1, -1);
            if (body.empty())
                break;  // not encodable in this locale
        } else {
            body.assign(1, static_cast<char>(static_cast<unsigned char>(va_arg(args, int))));
        }
        append_padded(out, body, spec, width);
        break;
    }
    case 's':
    case 'S': {
        std::string body;
        if (wide_text(spec)) {
            const wchar_t *text = va_arg(args, const wchar_t *);
            body = text ? narrow_wide(text, -1, precision) : narrow_bytes("(null)", 6, precision);
        } else {
            const char *text = va_arg(args, const char *);
            if (!text) {
                body = narrow_bytes("(null)", 6, precision);
            } else if (precision >= 0) {
                // The characters need not be terminated within the precision.
                const void *end = std::memchr(text, '\0', static_cast<size_t>(precision));
                size_t n = end ? static_cast<size_t>(static_cast<const char *>(end) - text)
                               : static_cast<size_t>(precision);
                body.assign(text, n);
            } else {
                body = text;
            }
        }
        append_padded(out, body, spec, width);
        break;
    }
    case 'Z': {
        const NBL_COUNTED_STRING *counted = va_arg(args, const NBL_COUNTED_STRING *);
        std::string body;
        if (!counted || !counted->buffer)
            body = narrow_bytes("(null)", 6, precision);
        else if (is_wide_size(spec.size))
            body = narrow_wide(static_cast<const wchar_t *>(counted->buffer),
                               counted->length / static_cast<long>(sizeof(wchar_t)), precision);
        else
            body = narrow_bytes(static_cast<const char *>(counted->buffer), counted->length, precision);
        append_padded(out, body, spec, width);
        break;
    }
    case 'n':
        // Storing through a caller's pointer from a format string is not
        // supported: the pointer is taken from the cursor and left alone.
        (void)va_arg(args, void *);
        break;
    default:
        out += spec.conv;  // "%%" and unknown conversions write the character
        break;
    }
}

// ------------------------------------------------------------------------
// Placeholder formatter

// Conversions of the placeholders of one literal share a buffer of this size;
// a conversion that would end beyond its last usable position writes nothing.
const size_t kConversionBufferSize = 4096;

struct Placeholder {
    int number;
    std::string conversion;  // with its leading "%"
    bool fits;               // inside the conversion buffer
};

// A literal split into text runs and placeholders: item i is text[i]
// followed by placeholder i (when i < placeholders.size()).
struct ScannedLiteral {
    std::vector<std::string> text;
    std::vector<Placeholder> placeholders;
};

ScannedLiteral scan_literal(const std::string &literal)
{
    ScannedLiteral scanned;
    std::string run;
    size_t used = 0;
    size_t i = 0;
    size_t n = literal.size();
    auto add_placeholder = [&](int number, const std::string &conversion) {
        std::string full = "%" + conversion;
        size_t end = used + full.size();  // position of its terminating character
        Placeholder holder{number, full, end <= kConversionBufferSize - 2};
        if (holder.fits)
            used = end + 1;
        scanned.text.push_back(run);
        scanned.placeholders.push_back(holder);
        run.clear();
    };
    while (i < n) {
        char c = literal[i];
        if (c == '%') {
            if (i + 1 >= n)
                break;
            char d = literal[i + 1];
            if (d == '0')
                break;
            if (d >= '1' && d <= '9') {
                int number = d - '0';
                size_t j = i + 2;
                if (j < n && literal[j] >= '0' && literal[j] <= '9')
                    number = number * 10 + (literal[j++] - '0');
                if (j < n && literal[j] == '!') {
                    size_t close = literal.find('!', j + 1);
                    if (close == std::string::npos) {
                        add_placeholder(number, literal.substr(j + 1));
                        i = n;
                        break;
                    }
                    add_placeholder(number, literal.substr(j + 1, close - j - 1));
                    i = close + 1;
                } else {
                    add_placeholder(number, "s");
                    i = j;
                }
                continue;
            }
            run += d;
            i += 2;
            continue;
        }
        if (i + 1 < n && ((c == '\r' && literal[i + 1] == '\n') || (c == '\n' && literal[i + 1] == '\r'))) {
            run += "\r\n";
            i += 2;
            continue;
        }
        run += c;
        ++i;
    }
    scanned.text.push_back(run);
    return scanned;
}

// The class of every argument slot some placeholder reads (slot 1 is the
// first argument); a placeholder whose conversion takes several arguments
// covers the slots from its number on. The first placeholder to cover a slot
// decides.
typedef std::map<int, ArgClass> SlotClasses;

SlotClasses slot_classes(const ScannedLiteral &scanned)
{
    SlotClasses slots;
    for (const Placeholder &holder : scanned.placeholders) {
        std::vector<ArgClass> classes;
        format_arg_classes(holder.conversion.c_str(), classes);
        for (size_t k = 0; k < classes.size(); ++k)
            slots.emplace(holder.number + static_cast<int>(k), classes[k]);
    }
    return slots;
}

// Writes a scanned literal, taking placeholder arguments from a copy of
// `start`. Arguments are re-read from the first one whenever a placeholder
// refers back; slots on the way are skipped as the class some placeholder
// gives them, or as one 64-bit integer when none refers to them.
void write_literal(std::string &out, const ScannedLiteral &scanned, const SlotClasses &slots,
                   va_list start)
{
    va_list cursor;
    va_copy(cursor, start);
    int taken = 0;  // arguments already taken from the cursor
    for (size_t i = 0; i < scanned.text.size(); ++i) {
        out += scanned.text[i];
        if (i >= scanned.placeholders.size())
            break;
        const Placeholder &holder = scanned.placeholders[i];
        if (!holder.fits)
            continue;
        if (holder.number <= taken) {
            va_end(cursor);
            va_copy(cursor, start);
            taken = 0;
        }
        for (; taken < holder.number - 1; ++taken) {
            SlotClasses::const_iterator slot = slots.find(taken + 1);
            skip_arg(slot == slots.end() ? ArgClass::LongLong : slot->second, cursor);
        }
        std::vector<ArgClass> classes;
        format_arg_classes(holder.conversion.c_str(), classes);
        stl_output(out, holder.conversion.c_str(), cursor);
        taken += static_cast<int>(classes.size());
    }
    va_end(cursor);
}

}  // namespace

int stl_output(std::string &out, const char *conversion, va_list &args)
{
    if (!conversion)
        return 0;
    size_t before = out.size();
    for (const char *p = conversion; *p;) {
        if (*p != '%') {
            out += *p++;
            continue;
        }
        ConvSpec spec;
        p = parse_spec(p + 1, spec);
        write_spec(out, spec, args);
    }
    return static_cast<int>(out.size() - before);
}

void NBL_MSG_POST::fill_args(const char *literal, va_list args)
{
    std::string whole = literal ? literal : "";
    // The help id is split off the literal before anything is filled in, so
    // that an argument holding "/" stays in the text.
    size_t slash = whole.rfind('/');
    std::string body = slash == std::string::npos ? whole : whole.substr(0, slash);

    va_list start;
    va_copy(start, args);

    ScannedLiteral scanned = scan_literal(body);
    SlotClasses slots = slot_classes(scanned);
    write_literal(m_text, scanned, slots, start);

    // Arguments field: "%k!conv! " for k = 1 .. the number of placeholder
    // marks, each as first written in the literal, formatted again.
    int marks = 0;
    for (size_t i = 0; i + 1 < body.size(); ++i)
        if (body[i] == '%' && body[i + 1] >= '1' && body[i + 1] <= '9')
            ++marks;
    std::string pieces;
    for (int k = 1; k <= marks; ++k) {
        std::string key = "%" + std::to_string(k) + "!";
        size_t at = body.find(key);
        if (at == std::string::npos)
            continue;
        size_t close = body.find('!', at + key.size());
        if (close == std::string::npos)
            continue;
        pieces += body.substr(at, close - at + 1) + " ";
    }
    if (!pieces.empty())
        write_literal(m_arguments, scan_literal(pieces), slots, start);
    else
        m_arguments.clear();
    va_end(start);

    if (slash != std::string::npos)
        m_help_id = whole.substr(slash + 1);
    m_format = body;
}
