#include "tzl_util.h"

#include <dlfcn.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <vector>

std::string tzl_int_to_string(int value)
{
    return std::to_string(value);
}

int tzl_ceil_log2(long long value)
{
    int k = 0;
    while (k < 63 && (1LL << k) < value)
        ++k;
    return k;
}

int tzl_ceil_log(long long value, int base)
{
    if (base < 2)
        return 0;
    int k = 0;
    long long reach = 1;
    while (reach < value) {
        ++k;
        if (reach > value / base)
            break;  // the next power passes value
        reach *= base;
    }
    return k;
}

bool tzl_is_integer_value(const std::string &text)
{
    size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    if (i == text.size())
        return false;
    long long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            return false;
    }
    if (text[0] != '-' && value > INT_MAX)
        return false;
    return true;
}

std::string tzl_get_token(std::string &text, const std::string &separators, bool)
{
    size_t end = text.find_first_of(separators);
    std::string token = text.substr(0, end);
    if (end == std::string::npos) {
        text.clear();
        return token;
    }
    size_t next = text.find_first_not_of(separators, end);
    text = next == std::string::npos ? std::string() : text.substr(next);
    return token;
}

static std::string strip_leading_zeros(const std::string &bits)
{
    size_t first = bits.find('1');
    return first == std::string::npos ? std::string("0") : bits.substr(first);
}

bool tzl_convert_numeric_string_to_binary_format(const std::string &text, std::string &bits)
{
    bits.clear();
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        std::string out;
        for (size_t i = 2; i < text.size(); ++i) {
            char c = text[i];
            int v;
            if (c >= '0' && c <= '9')
                v = c - '0';
            else if (c >= 'a' && c <= 'f')
                v = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                v = c - 'A' + 10;
            else
                return false;
            for (int b = 3; b >= 0; --b)
                out += ((v >> b) & 1) ? '1' : '0';
        }
        bits = strip_leading_zeros(out);
        return true;
    }
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'b' || text[1] == 'B')) {
        for (size_t i = 2; i < text.size(); ++i)
            if (text[i] != '0' && text[i] != '1')
                return false;
        bits = strip_leading_zeros(text.substr(2));
        return true;
    }
    if (text.empty())
        return false;
    // Decimal of any length: repeated division by two of the digit string.
    std::vector<int> digits;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        digits.push_back(c - '0');
    }
    std::string reversed;
    while (!(digits.size() == 1 && digits[0] == 0) && !digits.empty()) {
        std::vector<int> quotient;
        int remainder = 0;
        for (int d : digits) {
            int cur = remainder * 10 + d;
            if (!quotient.empty() || cur / 2)
                quotient.push_back(cur / 2);
            remainder = cur % 2;
        }
        reversed += remainder ? '1' : '0';
        digits = quotient.empty() ? std::vector<int>{0} : quotient;
    }
    bits = reversed.empty() ? std::string("0") : std::string(reversed.rbegin(), reversed.rend());
    return true;
}

void add_trailing_slashes_to_directory_name(std::string &directory)
{
    if (directory.empty() || directory.back() != '/')
        directory += '/';
}

int tzl_get_ceil_quotient_closest_to_power_of(int base, long long count, int minimum)
{
    int k = tzl_ceil_log(count, base);
    return k < minimum ? minimum : k;
}

long long tzl_power(long long base, int exponent)
{
    long long value = 1;
    for (int i = 0; i < exponent; ++i)
        value *= base;
    return value;
}

std::string tzl_long_to_string(long long value, int base)
{
    if (base < 2 || base > 16)
        base = 10;
    // The magnitude in unsigned arithmetic: the most negative value has no
    // positive counterpart.
    unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                             : static_cast<unsigned long long>(value);
    std::string digits;
    do {
        digits.insert(digits.begin(), "0123456789abcdef"[magnitude % static_cast<unsigned>(base)]);
        magnitude /= static_cast<unsigned>(base);
    } while (magnitude != 0);
    return value < 0 ? "-" + digits : digits;
}

bool tzl_remove_file(const std::string &name)
{
    if (std::remove(name.c_str()) == 0)
        return true;
    return errno == ENOENT;
}

std::string tzl_get_module_path(const void *address)
{
    if (!address)
        address = reinterpret_cast<const void *>(&tzl_get_module_path);
    Dl_info info;
    if (!dladdr(address, &info) || !info.dli_fname)
        return std::string();
    return info.dli_fname;
}
