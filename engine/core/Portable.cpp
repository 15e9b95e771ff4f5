/*
 * Parses floating-point text through std::from_chars where the library supports it, and otherwise
 * through strtof or strtod. In the second case ScanNumber first decides how much text belongs to
 * the number, and Parse converts exactly that piece and translates errors into from_chars results.
 */
#include "engine/core/Portable.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace engine {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// word must be lower case, since only the input is folded.
bool StartsWithNoCase(const char* p, const char* last, const char* word) {
    for (; *word; ++word, ++p)
        if (p == last || Lower(*p) != *word) return false;
    return true;
}

// The end of the longest prefix of [first, last) that from_chars would read, or first.
const char* ScanNumber(const char* first, const char* last) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    // The longer word goes first, otherwise "infinity" would end after "inf".
    if (StartsWithNoCase(p, last, "infinity")) return p + 8;
    if (StartsWithNoCase(p, last, "inf")) return p + 3;
    if (StartsWithNoCase(p, last, "nan")) {
        p += 3;
        // "nan(chars)" only when the parenthesis closes.
        if (p != last && *p == '(') {
            const char* q = p + 1;
            while (q != last && (IsDigit(*q) || (Lower(*q) >= 'a' && Lower(*q) <= 'z') || *q == '_')) ++q;
            // Without a closing parenthesis the number ends right after "nan".
            if (q != last && *q == ')') return q + 1;
        }
        return p;
    }
    int digits = 0;
    while (p != last && IsDigit(*p)) ++p, ++digits;
    if (p != last && *p == '.') {
        ++p;
        while (p != last && IsDigit(*p)) ++p, ++digits;
    }
    // Digits on both sides of the point count together, so "5." and ".5" pass while "." and "-" do
    // not.
    if (digits == 0) return first;
    if (p != last && Lower(*p) == 'e') {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        // The exponent is taken only if it has a digit: "2e+" reads as 2 and ends before the 'e'.
        if (q != last && IsDigit(*q)) {
            while (q != last && IsDigit(*q)) ++q;
            p = q;
        }
    }
    return p;
}

template <class T>
std::from_chars_result Parse(const char* first, const char* last, T& value) {
    const char* end = ScanNumber(first, last);
    if (end == first) return {first, std::errc::invalid_argument};
    const std::string text(first, end);  // strtod wants a terminated string
    // strtod sets errno on a range error but does not clear it on success, so an old value would
    // be mistaken for a new error.
    errno = 0;
    char* stop = nullptr;
    T v;
    // Floats use strtof so the text is rounded once, not first to double and then to float.
    if constexpr (sizeof(T) == sizeof(float))
        v = std::strtof(text.c_str(), &stop);
    else
        v = std::strtod(text.c_str(), &stop);
    // strtod follows the C locale's decimal point. If it stops early at '.', the parse fails
    // instead of returning a truncated number.
    if (stop != text.c_str() + text.size()) return {first, std::errc::invalid_argument};
    // Too large, or so small that nothing but zero is left.
    if (errno == ERANGE && (std::isinf(v) || v == 0)) return {end, std::errc::result_out_of_range};
    // Reached only on success, so failures leave the caller's value untouched.
    value = v;
    return {end, std::errc()};
}

}  // namespace

namespace portable_detail {
std::from_chars_result ParseWithStrtod(const char* first, const char* last, float& value) {
    return Parse(first, last, value);
}
std::from_chars_result ParseWithStrtod(const char* first, const char* last, double& value) {
    return Parse(first, last, value);
}
}  // namespace portable_detail

#if defined(__cpp_lib_to_chars)
std::from_chars_result FromChars(const char* first, const char* last, float& value) {
    return std::from_chars(first, last, value, std::chars_format::general);
}
std::from_chars_result FromChars(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value, std::chars_format::general);
}
#else
std::from_chars_result FromChars(const char* first, const char* last, float& value) {
    return portable_detail::ParseWithStrtod(first, last, value);
}
std::from_chars_result FromChars(const char* first, const char* last, double& value) {
    return portable_detail::ParseWithStrtod(first, last, value);
}
#endif

}  // namespace engine
