// The fixed cores of the 4x4 and 6x6 path.
#include <gtest/gtest.h>
