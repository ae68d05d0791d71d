#include <gtest/gtest.h>

TEST(RodMotionPlaceholder, Builds) {}
