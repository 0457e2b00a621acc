// A memory-initialization file read or written on behalf of a generator:
// the file's messages become messages of the generator, so that they reach
// the host with all its other messages.
#ifndef TZL_MEMORY_FILE_INTERFACE_H
#define TZL_MEMORY_FILE_INTERFACE_H

#include "tzl_memory_file.h"

class NBL_GENERATOR;

// How the file's messages are posted on the generator. Info messages always
// stay info messages; any other value behaves as TZL_MEMORY_RELAY_AS_IS.
enum TZL_MEMORY_ERROR_READ_STATE : int {
    TZL_MEMORY_RELAY_AS_IS = 0,
    TZL_MEMORY_ERRORS_AS_WARNINGS = 1,
    TZL_MEMORY_WARNINGS_AS_ERRORS = 2,
};

class TZL_MEMORY_FILE_INTERFACE : public TZL_MEMORY_FILE {
public:
    TZL_MEMORY_FILE_INTERFACE(NBL_GENERATOR *generator, TZL_MEMORY_ERROR_READ_STATE state);
    ~TZL_MEMORY_FILE_INTERFACE() override;

    // Both return the file operation's result and relay its messages. A
    // file that could not be written is an error of the generation whatever
    // the read state: its errors are posted as errors.
    bool read_file() override;
    bool write_file() override;

protected:
    void read_messages();

private:
    TZL_MEMORY_FILE_INTERFACE(const TZL_MEMORY_FILE_INTERFACE &) = delete;
    TZL_MEMORY_FILE_INTERFACE &operator=(const TZL_MEMORY_FILE_INTERFACE &) = delete;

    void relay(bool errors_as_warnings);

    NBL_GENERATOR *m_generator;
    TZL_MEMORY_ERROR_READ_STATE m_state;
};

#endif
