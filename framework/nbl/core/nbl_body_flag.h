// The end of a generator's body as a scope: an exception that leaves
// rtl_body (a thrown error text, memory that ran out) leaves the generator
// outside its body as a normal end does, so that it can be queried,
// generated from again and destroyed.
#ifndef NBL_BODY_FLAG_H
#define NBL_BODY_FLAG_H

class NBL_BODY_FLAG_RESET {
public:
    explicit NBL_BODY_FLAG_RESET(bool &in_body) : m_in_body(in_body) {}
    ~NBL_BODY_FLAG_RESET() { m_in_body = false; }
    NBL_BODY_FLAG_RESET(const NBL_BODY_FLAG_RESET &) = delete;
    NBL_BODY_FLAG_RESET &operator=(const NBL_BODY_FLAG_RESET &) = delete;

private:
    bool &m_in_body;
};

#endif
