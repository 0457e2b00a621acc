// Registry keys that embed other keys.
//
// The key of a gate holds the keys of its operands, and the key of a range
// the key of its port, so the text of a gate at the end of a chain of n gates
// is n times longer than the first one's. Such a key is kept once, in a shared
// table, and stands in every other key and in the registry as a short handle
// of thirteen bytes: a 0x01 byte, the address of the shared text and a check
// of that address. A key whose text is short and embeds no handle stays a
// plain text.
//
// Keys order as their full texts do, with A-Z folded to lower case: a handle
// compares as the text it stands for. Texts equal but for case share one
// handle, so two keys are equal exactly when their bytes are.
#ifndef NBL_KEY_H
#define NBL_KEY_H

#include "less_c_string.h"

#include <cstddef>
#include <cstring>
#include <string>

struct NBL_KEY_NODE;

// A handle is 0x01, the address, and the check.
const size_t NBL_KEY_HANDLE_SIZE = 1 + sizeof(void *) + 4;

// The shared text a key stands for, or null for a plain text.
const NBL_KEY_NODE *nbl_key_node(const char *key, size_t size);
inline const NBL_KEY_NODE *nbl_key_node(const std::string &key)
{
    return key.size() == NBL_KEY_HANDLE_SIZE && key[0] == '\x01' ? nbl_key_node(key.data(), key.size()) : nullptr;
}

// The key of a built text (a text in which other keys, handles included,
// were written as they are): the text itself when it is short and embeds no
// handle, or else the handle of its shared copy.
std::string nbl_key_finish(std::string text);

// The full text of a key, handles written out (in lower case where shared).
std::string nbl_key_text(const std::string &key);

// <0, 0 or >0 as a's full text orders before, equal to or after b's.
int nbl_key_compare(const std::string &a, const std::string &b);

// The order of the registry.
struct LESS_KEY {
    bool operator()(const std::string &a, const std::string &b) const
    {
        if (!nbl_key_node(a) && !nbl_key_node(b))
            return LESS_C_STRING()(a, b);
        return nbl_key_compare(a, b) < 0;
    }
};

#endif
