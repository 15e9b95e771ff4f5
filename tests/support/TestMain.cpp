#include <gtest/gtest.h>

#include "engine/core/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests read what they expect from captured logs; keep the console for errors.
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    return RUN_ALL_TESTS();
}
