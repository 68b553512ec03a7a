#pragma once

#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>

namespace Platform {

// Float to integer conversions for values from outside (content, scripts, command lines,
// servers): converting a value that does not fit is undefined, so these check first.

// Whether `v` truncated toward zero fits in I (false for NaN and infinities).
template <class I, class F>
constexpr bool FitsIn(F v) {
    static_assert(std::is_integral_v<I> && std::is_floating_point_v<F>);
    if (!(v == v)) return false;
    // Both bounds are powers of two (or zero), exact in any float type.
    constexpr long double hi = static_cast<long double>(std::numeric_limits<I>::max() / 2 + 1) * 2.0L;
    const long double t = static_cast<long double>(v);
    if constexpr (std::is_signed_v<I>)
        return t >= static_cast<long double>(std::numeric_limits<I>::min()) && t < hi;
    else
        return t > -1.0L && t < hi;
}

// `v` truncated toward zero, or nothing when it does not fit.
template <class I, class F>
constexpr std::optional<I> ToInteger(F v) {
    if (!FitsIn<I>(v)) return std::nullopt;
    return static_cast<I>(v);
}

// `v` truncated toward zero and held within I's range; NaN gives `nan`.
template <class I, class F>
constexpr I SaturatingCast(F v, I nan = 0) {
    if (!(v == v)) return nan;
    if (FitsIn<I>(v)) return static_cast<I>(v);
    return v < 0 ? std::numeric_limits<I>::min() : std::numeric_limits<I>::max();
}

}  // namespace Platform
