// Picking a word out of a written HDL file: the name after a keyword, such
// as the module or entity a file declares.
#ifndef WRITTEN_WORDS_H
#define WRITTEN_WORDS_H

#include <sstream>
#include <string>

// Which occurrence of the key the word follows.
enum class KEY_OCCURRENCE { FIRST, LAST };

// The word after the chosen occurrence of key in text ("" without one).
inline std::string word_after_key(const std::string &text, const std::string &key, KEY_OCCURRENCE occurrence)
{
    size_t at = occurrence == KEY_OCCURRENCE::FIRST ? text.find(key) : text.rfind(key);
    if (at == std::string::npos)
        return std::string();
    std::istringstream rest(text.substr(at + key.size()));
    std::string word;
    rest >> word;
    return word;
}

#endif
