#include <gtest/gtest.h>
TEST(Pfl, Placeholder) {}
