// Width expressions: the small integer language in which port and vector
// widths name integer parameters, e.g. "LPM_WIDTH*LPM_SIZE". Values are
// 32-bit integers; an expression whose value leaves that range at any step
// (a literal too large, or a sum, difference, product or quotient beyond it)
// has no exact value and reads as the largest integer, which the width
// checks refuse as wider than any port, instead of wrapping around into a
// negative or a plausible width.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "nbl_generator.h"
#include "tzl_util.h"

namespace {

const size_t MAX_STACK = 20000;

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

int precedence(char op) { return (op == '*' || op == '/') ? 2 : 1; }

// Applies one operator; false for a result that has no value (a zero
// divisor). A result beyond the 32-bit range sets out_of_range and reads
// as the largest integer.
bool apply(char op, int32_t a, int32_t b, int32_t &out, bool &out_of_range)
{
    int64_t r;
    switch (op) {
    case '+': r = static_cast<int64_t>(a) + b; break;
    case '-': r = static_cast<int64_t>(a) - b; break;
    case '*': r = static_cast<int64_t>(a) * b; break;
    default:
        if (b == 0)
            return false;
        r = static_cast<int64_t>(a) / b;  // INT32_MIN / -1 leaves the range
        break;
    }
    if (r > INT32_MAX || r < INT32_MIN) {
        out_of_range = true;
        r = INT32_MAX;
    }
    out = static_cast<int32_t>(r);
    return true;
}

class EVALUATOR {
public:
    explicit EVALUATOR(NBL_GENERATOR &context) : m_context(context) {}

    int run(const std::string &text)
    {
        size_t i = 0;
        while (i < text.size()) {
            char c = text[i];
            if (c == ' ' || c == '\t' || c == '\n') {
                ++i;
                continue;
            }
            if (is_digit(c) || is_letter(c)) {
                size_t start = i;
                while (i < text.size() && is_digit(text[i]))
                    ++i;
                if (i < text.size() && is_letter(text[i])) {
                    while (i < text.size() && (is_letter(text[i]) || is_digit(text[i]) || text[i] == '_'))
                        ++i;
                    std::string name = text.substr(start, i - start);
                    if (!operand(m_context.parameter_integer(name.c_str()).get_value(true)))
                        return -1;
                } else {
                    if (!operand(read_integer(text.substr(start, i - start), m_out_of_range)))
                        return -1;
                }
                continue;
            }
            ++i;
            bool ok;
            switch (c) {
            case '(': ok = open(); break;
            case ')': ok = close(); break;
            case '+': case '-': case '*': case '/': ok = binary(c); break;
            default:
                std::fputc(c, stdout);
                continue;
            }
            if (!ok)
                return -1;
        }
        if (m_expect_operand)
            return -1;
        while (!m_ops.empty()) {
            if (m_ops.back() == '(' || !reduce())
                return -1;
        }
        if (m_values.size() != 1)
            return -1;
        return m_out_of_range ? INT32_MAX : m_values.back();
    }

private:
    static int32_t read_integer(const std::string &digits, bool &out_of_range)
    {
        int64_t value = 0;
        for (char d : digits) {
            value = value * 10 + (d - '0');
            if (value > INT32_MAX) {
                out_of_range = true;
                return INT32_MAX;
            }
        }
        return static_cast<int32_t>(value);
    }

    bool room() const { return m_values.size() + m_ops.size() < MAX_STACK; }

    bool operand(int32_t value)
    {
        if (!m_expect_operand || !room())
            return false;
        m_values.push_back(value);
        m_expect_operand = false;
        return true;
    }

    bool open()
    {
        if (!m_expect_operand || !room())
            return false;
        m_ops.push_back('(');
        return true;
    }

    bool close()
    {
        if (m_expect_operand)
            return false;
        while (!m_ops.empty() && m_ops.back() != '(')
            if (!reduce())
                return false;
        if (m_ops.empty())
            return false;
        m_ops.pop_back();
        return true;
    }

    bool binary(char op)
    {
        if (m_expect_operand || !room())
            return false;
        while (!m_ops.empty() && m_ops.back() != '(' && precedence(m_ops.back()) >= precedence(op))
            if (!reduce())
                return false;
        m_ops.push_back(op);
        m_expect_operand = true;
        return true;
    }

    bool reduce()
    {
        if (m_values.size() < 2)
            return false;
        int32_t b = m_values.back();
        m_values.pop_back();
        int32_t a = m_values.back();
        m_values.pop_back();
        char op = m_ops.back();
        m_ops.pop_back();
        int32_t result;
        if (!apply(op, a, b, result, m_out_of_range))
            return false;
        m_values.push_back(result);
        return true;
    }

    NBL_GENERATOR &m_context;
    std::vector<int32_t> m_values;
    std::vector<char> m_ops;
    bool m_expect_operand = true;
    bool m_out_of_range = false;  // some step left the 32-bit range
};

}  // namespace

int NBL_GENERATOR::evaluate_port_width_expression(const char *text)
{
    if (!text)
        return -1;
    EVALUATOR evaluator(*this);
    return evaluator.run(text);
}

bool NBL_GENERATOR::check_expression_for_width_parameters(const std::string &text,
                                                          std::map<std::string, int> &widths)
{
    NBL_PARAMETER *parameter = get_parameter_object(text);
    if (parameter && parameter->is_integer_parameter()) {
        int value = static_cast<NBL_PARAMETER_INTEGER *>(parameter)->get_default_value();
        if (value != -1) {
            widths[parameter->get_name()] = value;
            return true;
        }
    }
    bool found = false;
    std::string rest = text;
    while (!rest.empty()) {
        std::string token = tzl_get_token(rest, "* +-\\", false);
        NBL_PARAMETER *named = get_parameter_object(token);
        if (named && named->is_integer_parameter()) {
            int value = static_cast<NBL_PARAMETER_INTEGER *>(named)->get_default_value();
            if (value != -1) {
                widths[named->get_name()] = value;
                found = true;
            }
        }
    }
    return found;
}

// ---------------------------------------------------------------------------
// Expression texts over exposed parameters

void NBL_PARAMETER_EXPR::add_to_expression(const std::string &text)
{
    if (m_expression.empty())
        m_expression = text;
    else
        m_expression = "(" + m_expression + text + ")";
}

NBL_PARAMETER_EXPR &NBL_PARAMETER_EXPR::operator+(int n)
{
    add_to_expression(" + " + tzl_int_to_string(n));
    return *this;
}

NBL_PARAMETER_EXPR &NBL_PARAMETER_EXPR::operator-(int n)
{
    add_to_expression(" - " + tzl_int_to_string(n));
    return *this;
}

NBL_PARAMETER_EXPR &NBL_PARAMETER_EXPR::operator*(int n)
{
    add_to_expression(" * " + tzl_int_to_string(n));
    return *this;
}

NBL_PARAMETER_EXPR &NBL_PARAMETER_EXPR::operator/(int n)
{
    add_to_expression(" / " + tzl_int_to_string(n));
    return *this;
}

NBL_PARAMETER_EXPR &NBL_PARAMETER_EXPR::operator%(int n)
{
    // Languages: 0 MHDL, 1 Verilog, 2 VHDL, 3 Tcl.
    bool mod_keyword = m_language == 0 || m_language == 2;
    add_to_expression((mod_keyword ? " MOD " : " % ") + tzl_int_to_string(n));
    return *this;
}
