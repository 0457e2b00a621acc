// Value class of parameter width arithmetic: an expression text over
// parameter names, written in the output language it was made for.
#ifndef NBL_PARAMETER_EXPR_H
#define NBL_PARAMETER_EXPR_H

#include <string>

class NBL_PARAMETER_EXPR {
public:
    NBL_PARAMETER_EXPR(int language, const std::string &expression)
        : m_language(language), m_expression(expression) {}
    virtual ~NBL_PARAMETER_EXPR() {}

    const std::string &get_expression() const { return m_expression; }
    int get_language() const { return m_language; }

protected:
    int m_language;
    std::string m_expression;
};

#endif
