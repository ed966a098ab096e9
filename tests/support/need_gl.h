#pragma once
// Tests that draw with OpenGL start with NEED_OPENGL(). Without a display
// with a usable OpenGL they skip, unless KELVORIN_REQUIRE_GL is set (as
// scripts/test sets it, since it provides the display): then they fail, so a
// broken display cannot pass as a green run. Their names carry "GL", which is
// how CTest gives them the window label.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "draw/draw_internal.h"
#include "window/display_link.h"

namespace gltest {

inline bool required() {
    const char* v = std::getenv("KELVORIN_REQUIRE_GL");
    return v && *v && std::string(v) != "0";
}

inline bool namedAsGL() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()).find("GL") != std::string::npos ||
           std::string(info->name()).find("GL") != std::string::npos;
}

// Said when the binary itself links no display: the unit tier's.
inline std::string whereFrom() {
    return platform::LinkedDisplay()
               ? ""
               : " (this binary links no display; the OpenGL tests run from kelvorin_tests_window)";
}

}  // namespace gltest

#define NEED_OPENGL()                                                                            \
    do {                                                                                         \
        if (!gltest::namedAsGL())                                                                \
            GTEST_FAIL() << "a test that needs OpenGL has \"GL\" in its name (its CTest label)"; \
        if (!platform::OpenGLRenderer()) {                                                       \
            if (gltest::required())                                                              \
                GTEST_FAIL() << "KELVORIN_REQUIRE_GL is set, but there is no display with "      \
                                "a usable OpenGL"                                                \
                             << gltest::whereFrom();                                             \
            GTEST_SKIP() << "no display or no usable OpenGL" << gltest::whereFrom();             \
        }                                                                                        \
    } while (0)
