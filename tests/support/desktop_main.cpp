// The window tier's tests run on the real desktop; the unit tier's binary
// links none of it.
#include <gtest/gtest.h>

#include "platform/desktop.h"

int main(int argc, char** argv) {
    UseDesktop();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
