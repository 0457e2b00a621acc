#include "pm_rules_xml.h"

namespace {

// Deeper nesting is refused instead of risking the stack.
const int MAX_DEPTH = 64;

class READER {
public:
    explicit READER(const std::string &text) : m_text(text) {}

    std::unique_ptr<PM_XML_ELEMENT> document(std::string &error)
    {
        std::unique_ptr<PM_XML_ELEMENT> root;
        if (m_text.compare(0, 3, "\xEF\xBB\xBF") == 0)
            m_pos = 3;
        if (!misc())
            return fail(error);
        if (m_pos < m_text.size() && m_text.compare(m_pos, 5, "<?xml") == 0) {
            if (!skip_past("?>", "unterminated XML declaration"))
                return fail(error);
        }
        if (!misc())
            return fail(error);
        if (m_pos >= m_text.size() || m_text[m_pos] != '<') {
            m_error = m_pos >= m_text.size() ? "no root element" : "text outside of an element";
            return fail(error);
        }
        root = element(0);
        if (!root)
            return fail(error);
        if (!misc())
            return fail(error);
        if (m_pos < m_text.size()) {
            m_error = "content after the root element";
            return fail(error);
        }
        return root;
    }

private:
    std::unique_ptr<PM_XML_ELEMENT> fail(std::string &error)
    {
        error = "line " + std::to_string(m_line) + ": " + m_error;
        return nullptr;
    }

    void advance(size_t count)
    {
        for (size_t i = 0; i < count && m_pos < m_text.size(); ++i, ++m_pos)
            if (m_text[m_pos] == '\n')
                ++m_line;
    }

    static bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    static bool is_name_start(char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
    }
    static bool is_name_char(char c) { return is_name_start(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

    void skip_blanks()
    {
        while (m_pos < m_text.size() && is_blank(m_text[m_pos]))
            advance(1);
    }

    bool skip_past(const char *end, const char *problem)
    {
        size_t found = m_text.find(end, m_pos);
        if (found == std::string::npos) {
            m_error = problem;
            return false;
        }
        advance(found + std::string(end).size() - m_pos);
        return true;
    }

    // Blanks and comments.
    bool misc()
    {
        for (;;) {
            skip_blanks();
            if (m_text.compare(m_pos, 4, "<!--") != 0)
                return true;
            if (!skip_past("-->", "unterminated comment"))
                return false;
        }
    }

    bool name(std::string &out)
    {
        if (m_pos >= m_text.size() || !is_name_start(m_text[m_pos])) {
            m_error = "a name is expected";
            return false;
        }
        size_t start = m_pos;
        while (m_pos < m_text.size() && is_name_char(m_text[m_pos]))
            advance(1);
        out = m_text.substr(start, m_pos - start);
        return true;
    }

    bool attribute_value(std::string &out)
    {
        if (m_pos >= m_text.size() || (m_text[m_pos] != '"' && m_text[m_pos] != '\'')) {
            m_error = "a quoted attribute value is expected";
            return false;
        }
        char quote = m_text[m_pos];
        advance(1);
        out.clear();
        while (m_pos < m_text.size() && m_text[m_pos] != quote) {
            char c = m_text[m_pos];
            if (c == '<') {
                m_error = "'<' inside an attribute value";
                return false;
            }
            if (c == '&') {
                static const std::pair<const char *, char> entities[] = {
                    {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
                bool known = false;
                for (const auto &entity : entities) {
                    std::string text = entity.first;
                    if (m_text.compare(m_pos, text.size(), text) == 0) {
                        out += entity.second;
                        advance(text.size());
                        known = true;
                        break;
                    }
                }
                if (!known) {
                    m_error = "unknown character entity";
                    return false;
                }
                continue;
            }
            out += c;
            advance(1);
        }
        if (m_pos >= m_text.size()) {
            m_error = "unterminated attribute value";
            return false;
        }
        advance(1);
        return true;
    }

    std::unique_ptr<PM_XML_ELEMENT> element(int depth)
    {
        if (depth >= MAX_DEPTH) {
            m_error = "elements nested too deeply";
            return nullptr;
        }
        std::unique_ptr<PM_XML_ELEMENT> node(new PM_XML_ELEMENT);
        node->line = m_line;
        advance(1);  // '<'
        if (!name(node->name))
            return nullptr;
        for (;;) {
            size_t before = m_pos;
            skip_blanks();
            if (m_pos >= m_text.size()) {
                m_error = "unterminated tag <" + node->name + ">";
                return nullptr;
            }
            if (m_text.compare(m_pos, 2, "/>") == 0) {
                advance(2);
                return node;
            }
            if (m_text[m_pos] == '>') {
                advance(1);
                break;
            }
            if (m_pos == before) {
                m_error = "a blank is expected between attributes";
                return nullptr;
            }
            std::string key;
            std::string value;
            if (!name(key))
                return nullptr;
            skip_blanks();
            if (m_pos >= m_text.size() || m_text[m_pos] != '=') {
                m_error = "'=' is expected after attribute " + key;
                return nullptr;
            }
            advance(1);
            skip_blanks();
            if (!attribute_value(value))
                return nullptr;
            for (const auto &attribute : node->attributes) {
                if (attribute.first == key) {
                    m_error = "attribute " + key + " is given twice";
                    return nullptr;
                }
            }
            node->attributes.emplace_back(key, value);
        }
        // Content: child elements, comments and blanks, then the end tag.
        for (;;) {
            if (!misc())
                return nullptr;
            if (m_pos >= m_text.size()) {
                m_error = "element <" + node->name + "> is not closed";
                return nullptr;
            }
            if (m_text.compare(m_pos, 2, "</") == 0) {
                advance(2);
                std::string end;
                if (!name(end))
                    return nullptr;
                if (end != node->name) {
                    m_error = "</" + end + "> closes <" + node->name + ">";
                    return nullptr;
                }
                skip_blanks();
                if (m_pos >= m_text.size() || m_text[m_pos] != '>') {
                    m_error = "'>' is expected after </" + end;
                    return nullptr;
                }
                advance(1);
                return node;
            }
            if (m_text[m_pos] != '<' || m_text.compare(m_pos, 2, "<!") == 0 || m_text.compare(m_pos, 2, "<?") == 0) {
                m_error = m_text[m_pos] == '<' ? "unsupported markup" : "text inside element <" + node->name + ">";
                return nullptr;
            }
            std::unique_ptr<PM_XML_ELEMENT> child = element(depth + 1);
            if (!child)
                return nullptr;
            node->children.push_back(std::move(child));
        }
    }

    const std::string &m_text;
    size_t m_pos = 0;
    int m_line = 1;
    std::string m_error;
};

}  // namespace

std::unique_ptr<PM_XML_ELEMENT> pm_parse_xml(const std::string &text, std::string &error)
{
    READER reader(text);
    return reader.document(error);
}
