// A small reader for the rules files: elements with attributes, comments and
// an XML declaration. Internal to the rules validator.
#ifndef PM_RULES_XML_H
#define PM_RULES_XML_H

#include <memory>
#include <string>
#include <utility>
#include <vector>

struct PM_XML_ELEMENT {
    std::string name;
    int line = 0;
    std::vector<std::pair<std::string, std::string>> attributes;  // in file order
    std::vector<std::unique_ptr<PM_XML_ELEMENT>> children;
};

// Parses a whole document. On success answers the root element; otherwise
// null, with the problem and its line in error.
std::unique_ptr<PM_XML_ELEMENT> pm_parse_xml(const std::string &text, std::string &error);

#endif
