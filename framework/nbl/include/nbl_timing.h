// Timing assignments between two generators of a netlist.
#ifndef NBL_TIMING_H
#define NBL_TIMING_H

#include <set>
#include <string>

class NBL_GENERATOR;

// One timing assignment: a named setting from a source to a destination, or
// a timing-constraint (SDC) statement, kept and numbered by its level
// generator. The level generator owns the record and frees it when it is
// destroyed; a generator destroyed before its records drops out of them.
class NBL_TIMING_ASSIGNMENT {
public:
    NBL_TIMING_ASSIGNMENT(NBL_GENERATOR *level, const std::string &assignment_type,
                          const std::string &assignment, NBL_GENERATOR *source,
                          NBL_GENERATOR *destination, bool sdc_statement);
    // Copies carry the same id but are filed nowhere and owned by no one.
    NBL_TIMING_ASSIGNMENT(const NBL_TIMING_ASSIGNMENT &other);
    NBL_TIMING_ASSIGNMENT &operator=(const NBL_TIMING_ASSIGNMENT &other);
    ~NBL_TIMING_ASSIGNMENT();

    std::string get_assignment() const { return m_assignment; }
    std::string get_assignment_type() const { return m_assignment_type; }
    std::string get_source_string() const { return m_source_string; }
    std::string get_destination_string() const { return m_destination_string; }
    NBL_GENERATOR *get_level() const { return m_level; }
    NBL_GENERATOR *get_source() const { return m_source; }
    NBL_GENERATOR *get_destination() const { return m_destination; }
    int get_assignment_id() const { return m_assignment_id; }
    bool is_sdc_statement() const { return m_sdc_statement; }

    void set_new_source(NBL_GENERATOR *source);
    void set_new_destination(NBL_GENERATOR *destination);
    void set_source_string(const std::string &text) { m_source_string = text; }
    void set_destination_string(const std::string &text) { m_destination_string = text; }
    void set_as_sdc_statement(bool value) { m_sdc_statement = value; }

private:
    friend class NBL_GENERATOR;

    std::string m_assignment;
    NBL_GENERATOR *m_level;
    NBL_GENERATOR *m_source;
    std::string m_source_string;
    NBL_GENERATOR *m_destination;
    std::string m_destination_string;
    std::string m_assignment_type;
    bool m_sdc_statement;
    int m_assignment_id;

    // The generator that frees the record (its level at creation).
    NBL_GENERATOR *m_owner;
    // Generators whose assignment maps hold the record.
    std::set<NBL_GENERATOR *> m_filed_with;
};

#endif
