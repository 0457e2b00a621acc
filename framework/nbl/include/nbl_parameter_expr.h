// Value class of parameter width arithmetic: an expression text over
// parameter names, written in the output language it was made for.
#ifndef NBL_PARAMETER_EXPR_H
#define NBL_PARAMETER_EXPR_H

#include <string>

class NBL_PARAMETER_EXPR {
public:
    explicit NBL_PARAMETER_EXPR(int language) : m_language(language) {}
    NBL_PARAMETER_EXPR(int language, const std::string &expression)
        : m_language(language), m_expression(expression) {}

    // The first text starts the expression; every later one is appended
    // inside a new pair of parentheses, so that the text keeps the order in
    // which the operations were applied.
    void add_to_expression(const std::string &text);

    NBL_PARAMETER_EXPR &operator+(int n);
    NBL_PARAMETER_EXPR &operator-(int n);
    NBL_PARAMETER_EXPR &operator*(int n);
    NBL_PARAMETER_EXPR &operator/(int n);
    // MOD in MHDL and VHDL, % in Verilog and Tcl.
    NBL_PARAMETER_EXPR &operator%(int n);

    const std::string &get_expression() const { return m_expression; }
    int get_language() const { return m_language; }

protected:
    int m_language;
    std::string m_expression;
};

#endif
