// The parts that copies of one TZL_PADD share (private to the library).
#ifndef TZL_PADD_SHARED_H
#define TZL_PADD_SHARED_H

#include <memory>

#include "tzl_padd.h"
#include "tzl_padd_bitwise_adder.h"

// What copies of one adder share: the bitwise adder and the term list
// (headed by a sentinel that is never an operand).
struct TZL_PADD::SHARED {
    std::unique_ptr<TZL_PADD_BITWISE_ADDER> bitwise;
    TZL_PADD_TERM *head = new TZL_PADD_TERM();
    TZL_PADD_TERM *tail = head;

    ~SHARED() { delete_terms(); }
    void delete_terms()
    {
        for (TZL_PADD_TERM *term = head; term;) {
            TZL_PADD_TERM *next = term->get_next();
            delete term;
            term = next;
        }
        head = tail = nullptr;
    }
};

#endif
