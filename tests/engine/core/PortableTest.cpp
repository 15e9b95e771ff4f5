/*
 * Checks a hand-written float parser against the library's from_chars, for both float and double.
 * A table of short texts gives the expected error code and number of characters taken, and one
 * templated check runs each row through both parsers and compares them with the table and with
 * each other. A separate test covers a value that overflows float but fits double, which the table
 * cannot express because it holds one result per text.
 */
#include "engine/core/Portable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// A default errc means success. The count follows from_chars, not strtod: "2e+" takes 1 character
// because an exponent without digits is left unread, and "0x10" takes just the "0".
struct Case {
    const char* text;
    std::errc ec;
    size_t read;  // characters taken
};

// The stand-in parser must read exactly what the library's from_chars reads.
const Case kCases[] = {
    {"1.5", std::errc(), 3},        {"-0.25", std::errc(), 5},     {"42", std::errc(), 2},
    {".5", std::errc(), 2},         {"5.", std::errc(), 2},        {"1e3", std::errc(), 3},
    {"1E-3x", std::errc(), 4},      {"2e", std::errc(), 1},        {"2e+", std::errc(), 1},
    {"3.0f", std::errc(), 3},       {"0x10", std::errc(), 1},      {"inf", std::errc(), 3},
    {"-Infinity", std::errc(), 9},  {"nan", std::errc(), 3},       {"nan(1)", std::errc(), 6},
    {"nan(", std::errc(), 3},       {"1e999", std::errc::result_out_of_range, 5},
    {"", std::errc::invalid_argument, 0},   {"+1", std::errc::invalid_argument, 0},
    {" 1", std::errc::invalid_argument, 0}, {"-", std::errc::invalid_argument, 0},
    {".", std::errc::invalid_argument, 0},  {"e5", std::errc::invalid_argument, 0},
};

template <class T>
void CheckAgainstLibrary() {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        const std::string s = c.text;
        // Both outputs start at 7, so a parser that writes to its output on failure shows up in
        // the final comparison.
        T mine = T(7), lib = T(7);
        auto m = engine::portable_detail::ParseWithStrtod(s.data(), s.data() + s.size(), mine);
        auto l = engine::FromChars(s.data(), s.data() + s.size(), lib);
        EXPECT_EQ(m.ec, c.ec);
        EXPECT_EQ(static_cast<size_t>(m.ptr - s.data()), c.read);
        EXPECT_EQ(m.ec, l.ec);
        EXPECT_EQ(m.ptr, l.ptr);
        // NaN compares unequal even to itself, so EXPECT_EQ would fail on the nan rows although
        // both parsers agree.
        if (std::isnan(lib))
            EXPECT_TRUE(std::isnan(mine));
        else
            EXPECT_EQ(mine, lib);  // also: left alone (7) on failure
    }
}

TEST(Portable, FloatParsingMatchesTheLibrary) {
    CheckAgainstLibrary<float>();
    CheckAgainstLibrary<double>();
}

// The largest float is about 3.4e38 and the largest double about 1.8e308, so 1e300 lies between
// them. The range check must be made for the target type, not for the double that strtod returns.
TEST(Portable, FloatOverflowDependsOnTheType) {
    const std::string s = "1e300";
    float f = 1;
    double d = 1;
    EXPECT_EQ(engine::portable_detail::ParseWithStrtod(s.data(), s.data() + s.size(), f).ec,
              std::errc::result_out_of_range);
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(engine::portable_detail::ParseWithStrtod(s.data(), s.data() + s.size(), d).ec, std::errc());
    EXPECT_EQ(d, 1e300);
}

}  // namespace
