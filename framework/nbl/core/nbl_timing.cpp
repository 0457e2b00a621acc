// Timing assignment records and their bookkeeping in the generators: the
// maps, the assignment lines, the identity text and the updates made when a
// sub-design is reused or replaced.
#include "nbl_timing.h"

#include "less_c_string.h"
#include "nbl_generator.h"

namespace {

// Removes every entry of the map that holds the record.
void erase_record(NBL_LAZY<NBL_GENERATOR::NBL_TIMING_MAP> &map, const NBL_TIMING_ASSIGNMENT *record)
{
    for (auto it = map.begin(); it != map.end();) {
        if (it->second == record)
            it = map.erase(it);
        else
            ++it;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// The record

NBL_TIMING_ASSIGNMENT::NBL_TIMING_ASSIGNMENT(NBL_GENERATOR *level, const std::string &assignment_type,
                                             const std::string &assignment, NBL_GENERATOR *source,
                                             NBL_GENERATOR *destination, bool sdc_statement)
    : m_assignment(assignment), m_level(level), m_source(source), m_destination(destination),
      m_assignment_type(assignment_type), m_sdc_statement(sdc_statement), m_assignment_id(0),
      m_owner(level)
{
    if (level) {
        m_assignment_id = level->generate_unique_timing_id();
        level->m_owned_timing_assignments.insert(this);
        level->add_timing_assignment(this);
    }
    if (source)
        source->add_src_timing_assignment(this);
    if (destination)
        destination->add_src_timing_assignment(this);
}

NBL_TIMING_ASSIGNMENT::NBL_TIMING_ASSIGNMENT(const NBL_TIMING_ASSIGNMENT &other)
    : m_assignment(other.m_assignment), m_level(other.m_level), m_source(other.m_source),
      m_source_string(other.m_source_string), m_destination(other.m_destination),
      m_destination_string(other.m_destination_string), m_assignment_type(other.m_assignment_type),
      m_sdc_statement(other.m_sdc_statement), m_assignment_id(other.m_assignment_id), m_owner(nullptr)
{
}

NBL_TIMING_ASSIGNMENT &NBL_TIMING_ASSIGNMENT::operator=(const NBL_TIMING_ASSIGNMENT &other)
{
    if (this == &other)
        return *this;
    m_assignment = other.m_assignment;
    m_level = other.m_level;
    m_source = other.m_source;
    m_source_string = other.m_source_string;
    m_destination = other.m_destination;
    m_destination_string = other.m_destination_string;
    m_assignment_type = other.m_assignment_type;
    m_sdc_statement = other.m_sdc_statement;
    m_assignment_id = other.m_assignment_id;
    return *this;
}

// Only the entries that hold this very record are taken out, so that the
// destruction of a copy leaves the filed original alone.
NBL_TIMING_ASSIGNMENT::~NBL_TIMING_ASSIGNMENT()
{
    if (m_owner)
        m_owner->m_owned_timing_assignments.erase(this);
    for (NBL_GENERATOR *generator : m_filed_with) {
        erase_record(generator->m_timing_assignments, this);
        erase_record(generator->m_src_timing_assignments, this);
    }
}

void NBL_TIMING_ASSIGNMENT::set_new_source(NBL_GENERATOR *source)
{
    m_source = source;
    m_source_string.clear();
}

void NBL_TIMING_ASSIGNMENT::set_new_destination(NBL_GENERATOR *destination)
{
    m_destination = destination;
    m_destination_string.clear();
}

// ---------------------------------------------------------------------------
// Filing

// A record that this generator's maps no longer hold forgets it.
static void forget_if_unfiled(NBL_GENERATOR *generator, NBL_TIMING_ASSIGNMENT *record,
                              const NBL_GENERATOR::NBL_TIMING_MAP &own,
                              const NBL_GENERATOR::NBL_TIMING_MAP &ends, std::set<NBL_GENERATOR *> &filed_with)
{
    for (auto &entry : own)
        if (entry.second == record)
            return;
    for (auto &entry : ends)
        if (entry.second == record)
            return;
    filed_with.erase(generator);
}

// Files the record under its id; a record filed there before is replaced.
void NBL_GENERATOR::file_timing_assignment(NBL_TIMING_MAP &map, NBL_TIMING_ASSIGNMENT *assignment)
{
    NBL_TIMING_ASSIGNMENT *&slot = map[assignment->m_assignment_id];
    NBL_TIMING_ASSIGNMENT *replaced = slot;
    slot = assignment;
    assignment->m_filed_with.insert(this);
    if (replaced && replaced != assignment)
        forget_if_unfiled(this, replaced, m_timing_assignments.get(), m_src_timing_assignments.get(), replaced->m_filed_with);
}

void NBL_GENERATOR::add_timing_assignment(NBL_TIMING_ASSIGNMENT *assignment)
{
    if (assignment && assignment->m_level == this && !m_primitive)
        file_timing_assignment(m_timing_assignments.make(), assignment);
}

void NBL_GENERATOR::add_src_timing_assignment(NBL_TIMING_ASSIGNMENT *assignment)
{
    if (assignment && (assignment->m_source == this || assignment->m_destination == this))
        file_timing_assignment(m_src_timing_assignments.make(), assignment);
}

void NBL_GENERATOR::remove_timing_assignment(NBL_TIMING_ASSIGNMENT *assignment)
{
    if (!assignment)
        return;
    auto it = m_timing_assignments.find(assignment->m_assignment_id);
    if (it == m_timing_assignments.end())
        return;
    NBL_TIMING_ASSIGNMENT *removed = it->second;
    m_timing_assignments.erase(it);
    forget_if_unfiled(this, removed, m_timing_assignments.get(), m_src_timing_assignments.get(), removed->m_filed_with);
}

void NBL_GENERATOR::release_timing_assignments()
{
    std::set<NBL_TIMING_ASSIGNMENT *> filed;
    for (auto &entry : m_timing_assignments)
        filed.insert(entry.second);
    for (auto &entry : m_src_timing_assignments)
        filed.insert(entry.second);
    for (NBL_TIMING_ASSIGNMENT *record : filed) {
        record->m_filed_with.erase(this);
        // A record that outlives one of its ends no longer yields a line.
        if (record->m_source == this)
            record->m_source = nullptr;
        if (record->m_destination == this)
            record->m_destination = nullptr;
        if (record->m_level == this)
            record->m_level = nullptr;
    }
    m_timing_assignments.clear();
    m_src_timing_assignments.clear();
    std::set<NBL_TIMING_ASSIGNMENT *> owned(m_owned_timing_assignments.begin(), m_owned_timing_assignments.end());
    m_owned_timing_assignments.clear();
    for (NBL_TIMING_ASSIGNMENT *record : owned) {
        record->m_owner = nullptr;
        delete record;
    }
}

// ---------------------------------------------------------------------------
// Assignment lines and identity

namespace {

// The end point as written in an assignment line: "*", the resolved string,
// or the instance path of the generator as seen from the level.
std::string end_point(const std::string &text, NBL_GENERATOR *generator, NBL_GENERATOR *level)
{
    if (text == "*")
        return text;
    if (text.empty())
        return generator->get_hierarchical_instance_name(level, true);
    return text;
}

}  // namespace

void NBL_GENERATOR::generate_timing_assignments()
{
    for (auto &entry : m_timing_assignments) {
        NBL_TIMING_ASSIGNMENT *record = entry.second;
        if (!record->m_source || !record->m_destination || record->m_assignment.empty())
            continue;
        std::string from = end_point(record->m_source_string, record->m_source, this);
        std::string to = end_point(record->m_destination_string, record->m_destination, this);
        if (!record->m_sdc_statement) {
            std::string text = record->m_assignment;
            size_t equal = text.find('=');
            if (equal != std::string::npos)
                text[equal] = ' ';
            m_internal_options.push_back("-name " + text + " -from " + from + " -to " + to);
        } else {
            std::string quote = m_language == 1 ? "\\\"" : "\"\"";
            std::string from_text = from == "*" ? std::string() : "*" + from;
            std::string to_text = to == "*" ? std::string() : "*" + to;
            m_internal_options.push_back("-name SDC_STATEMENT " + quote + record->m_assignment + " -from " +
                                         from_text + "* -to " + to_text + "* " + quote);
        }
    }
}

std::string NBL_GENERATOR::dump_timing_assignments_header()
{
    if (m_src_timing_assignments.empty())
        return std::string();
    std::string text = "ASSIGNMENT";
    for (auto &entry : m_src_timing_assignments) {
        NBL_TIMING_ASSIGNMENT *record = entry.second;
        std::string source = record->m_source_string;
        if (source.empty() && record->m_source)
            source = record->m_source->generate_key();
        std::string destination = record->m_destination_string;
        if (destination.empty() && record->m_destination)
            destination = record->m_destination->generate_key();
        text += " " + convert_int_to_string(record->m_assignment_id) + ":" + record->m_assignment_type + ":" +
                source + "->" + destination;
    }
    return text;
}

// ---------------------------------------------------------------------------
// Updates

void NBL_GENERATOR::update_src_timing_assignments(const std::string &type, NBL_GENERATOR *replacement)
{
    if (!replacement)
        return;  // an end point never moves to nothing
    NBL_TIMING_MAP records(m_src_timing_assignments.get());
    for (auto &entry : records) {
        NBL_TIMING_ASSIGNMENT *record = entry.second;
        if (!nbl_equal_nocase(record->m_assignment_type, type))
            continue;
        if (record->m_source == this)
            record->set_new_source(replacement);
        else
            record->set_new_destination(replacement);
        if (record->m_level)
            record->m_level->add_timing_assignment(record);
        replacement->add_src_timing_assignment(record);
    }
}

void NBL_GENERATOR::update_src_timing_assignments(const std::string &type, const std::string &node)
{
    for (auto &entry : m_src_timing_assignments) {
        NBL_TIMING_ASSIGNMENT *record = entry.second;
        if (!nbl_equal_nocase(record->m_assignment_type, type))
            continue;
        std::string path = get_hierarchical_instance_name(record->m_level, record->m_sdc_statement);
        std::string text = path.empty() ? node : path + "|" + node;
        if (record->m_source == this)
            record->m_source_string = text;
        else
            record->m_destination_string = text;
        if (record->m_level)
            record->m_level->add_timing_assignment(record);
    }
}

bool NBL_GENERATOR::timing_assignments_match(const std::string &entity)
{
    NBL_GENERATOR *top = get_top_level_parent();
    if (nbl_equal_nocase(dump_timing_assignments_header(), top->get_subdesign_timing_assignments_header(entity)))
        return true;
    if (m_src_timing_assignments.empty())
        return true;
    std::string instance = top->get_subdesign_instance_name(entity);
    if (instance.empty())
        return false;
    NBL_TIMING_MAP records(m_src_timing_assignments.get());
    for (auto &entry : records) {
        NBL_TIMING_ASSIGNMENT *record = entry.second;
        if (!record->m_level ||
            !record->m_level->update_timing_assignment_source_strings(record, m_name, instance, m_instance_name))
            return false;
    }
    return true;
}

bool NBL_GENERATOR::update_timing_assignment_source_strings(NBL_TIMING_ASSIGNMENT *assignment,
                                                            const std::string &generator_name,
                                                            const std::string &old_instance,
                                                            const std::string &new_instance)
{
    if (!assignment)
        return false;
    // The path of b's end, with the old instance name exchanged for the new
    // one into a's string; false when the old name does not occur.
    auto take_over = [&](NBL_GENERATOR *end, std::string &b_string, std::string &a_string, bool sdc) {
        if (!end)
            return false;
        std::string path = end->get_hierarchical_instance_name(this, sdc);
        b_string = path;
        size_t at = old_instance.empty() ? std::string::npos : path.find(old_instance);
        if (at == std::string::npos)
            return false;
        a_string = path.replace(at, old_instance.size(), new_instance);
        return true;
    };
    for (auto &entry : m_timing_assignments) {
        NBL_TIMING_ASSIGNMENT *b = entry.second;
        if (b == assignment || b->m_assignment_id == assignment->m_assignment_id ||
            !nbl_equal_nocase(b->m_assignment_type, assignment->m_assignment_type))
            continue;
        bool done = false;
        if (assignment->m_source && nbl_equal_nocase(assignment->m_source->get_name(), generator_name))
            done = take_over(b->m_source, b->m_source_string, assignment->m_source_string, b->m_sdc_statement);
        else if (assignment->m_destination &&
                 nbl_equal_nocase(assignment->m_destination->get_name(), generator_name))
            done = take_over(b->m_destination, b->m_destination_string, assignment->m_destination_string,
                             b->m_sdc_statement);
        if (done)
            return true;
    }
    return false;
}
