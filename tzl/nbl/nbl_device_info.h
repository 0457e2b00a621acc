// Device-family questions about the family of a generator.
#ifndef NBL_DEVICE_INFO_H
#define NBL_DEVICE_INFO_H

#include <string>

class NBL_GENERATOR;

class NBL_DEVICE_INFO {
public:
    explicit NBL_DEVICE_INFO(NBL_GENERATOR *generator) : m_generator(generator) {}
    virtual ~NBL_DEVICE_INFO() {}

    NBL_GENERATOR *get_generator() const { return m_generator; }
    void set_family_name(const std::string &family) { m_family = family; }
    const std::string &get_family_name() const { return m_family; }

private:
    NBL_GENERATOR *m_generator;
    std::string m_family;
};

#endif
