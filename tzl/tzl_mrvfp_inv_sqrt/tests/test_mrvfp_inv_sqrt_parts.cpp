// The carry-select adder and the AND/OR reduction on their own.
#include <gtest/gtest.h>

#include "generator_testing.h"
#include "tzl_mrvfp_inv_sqrt_parts.h"
