#include <gtest/gtest.h>

TEST(RigidiPlaceholder, Builds) {}
