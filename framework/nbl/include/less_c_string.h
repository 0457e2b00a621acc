// Ordering of every string-keyed map of the framework: bytes compared after
// folding A-Z to lower case (no other byte changes).
#ifndef LESS_C_STRING_H
#define LESS_C_STRING_H

#include <cstdint>
#include <cstring>
#include <map>
#include <string>

struct LESS_C_STRING {
    static unsigned char fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }

    bool operator()(const std::string &a, const std::string &b) const
    {
        size_t n = a.size() < b.size() ? a.size() : b.size();
        const char *x = a.data();
        const char *y = b.data();
        // Keys share long prefixes: equal bytes are skipped without folding,
        // a word at a time first.
        size_t i = 0;
        for (uint64_t p, q; i + sizeof p <= n; i += sizeof p) {
            std::memcpy(&p, x + i, sizeof p);
            std::memcpy(&q, y + i, sizeof q);
            if (p != q)
                break;
        }
        for (; i < n; ++i) {
            if (x[i] == y[i])
                continue;
            unsigned char p = fold(static_cast<unsigned char>(x[i]));
            unsigned char q = fold(static_cast<unsigned char>(y[i]));
            if (p != q)
                return p < q;
        }
        return a.size() < b.size();
    }
};

// Equality of two texts with A-Z folded to lower case.
inline std::string nbl_fold_case(const std::string &name)
{
    std::string folded(name);
    for (char &c : folded)
        c = static_cast<char>(LESS_C_STRING::fold(static_cast<unsigned char>(c)));
    return folded;
}

inline bool nbl_equal_nocase(const std::string &a, const std::string &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LESS_C_STRING::fold(static_cast<unsigned char>(a[i])) !=
            LESS_C_STRING::fold(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Library name -> build stamp.
typedef std::map<std::string, std::string, LESS_C_STRING> NBL_VERSION_MAP;

#endif
