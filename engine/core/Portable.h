#pragma once
// The few standard-library pieces that not every library we build against has
// yet: the web build's libc++ keeps coroutines under <experimental/coroutine>
// and cannot parse floating-point numbers with std::from_chars. Code uses the
// names here instead, and otherwise only what every target offers (no
// std::format, <source_location> or ranges algorithms; engine::BitCast in
// place of std::bit_cast).
#include <charconv>
#include <system_error>
#include <type_traits>

#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::coro
#else
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::coro
#endif

namespace engine {

// std::bit_cast: the compilers we use all have the builtin, the web build's
// library not the function.
template <class To, class From>
constexpr To BitCast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
    return __builtin_bit_cast(To, from);
}

// std::from_chars for floating point in the general format: an optional '-',
// decimal digits with an optional point and exponent, "inf", "infinity" or
// "nan"; no leading spaces, '+' or hexadecimal. ptr is one past the number;
// ec is invalid_argument when there is none and result_out_of_range when it
// does not fit, and then value is left as it was.
std::from_chars_result FromChars(const char* first, const char* last, float& value);
std::from_chars_result FromChars(const char* first, const char* last, double& value);

namespace portable_detail {
// The stand-in FromChars uses where the library has no floating-point
// from_chars; built everywhere so its tests run on every target.
std::from_chars_result ParseWithStrtod(const char* first, const char* last, float& value);
std::from_chars_result ParseWithStrtod(const char* first, const char* last, double& value);
}  // namespace portable_detail

}  // namespace engine
