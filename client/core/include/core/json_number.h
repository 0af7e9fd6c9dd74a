#pragma once
// Numbers of outside JSON (the cloud's answers, the push link) into integer
// types. A JSON number is a double; casting one that is not finite or lies
// outside the target type is undefined behaviour, so every integer read from
// a JSON document goes through these readers:
//  - a finite number inside the type's range gives its integer part;
//  - anything else (a string, null, a missing key, NaN, a number below or
//    above the range: -1 for an unsigned field, 1e300, 5.5e24) gives the
//    fallback, which the caller chooses as "not given".
#include <QJsonValue>

#include <cmath>
#include <limits>
#include <type_traits>

namespace json {

// True and *out when d is finite and its integer part fits T.
template <typename T>
bool toInteger(double d, T* out) {
  static_assert(std::is_integral<T>::value, "integer types only");
  if (!std::isfinite(d)) return false;
  d = std::trunc(d);
  // The bounds as doubles: the lowest is exact (0 or -2^n); the highest+1 is
  // 2^n exactly, so "below it" never rounds a value out of range into it.
  const double low = static_cast<double>(std::numeric_limits<T>::lowest());
  const double highPlusOne = 2.0 * static_cast<double>(std::numeric_limits<T>::max() / 2 + 1);
  if (d < low || d >= highPlusOne) return false;
  *out = static_cast<T>(d);
  return true;
}

// The integer of a JSON value, or fallback.
template <typename T>
T integer(const QJsonValue& v, T fallback = T()) {
  T out{};
  if (!v.isDouble() || !toInteger<T>(v.toDouble(), &out)) return fallback;
  return out;
}

// true and *out when the value is a number that fits T.
template <typename T>
bool readInteger(const QJsonValue& v, T* out) {
  return v.isDouble() && toInteger<T>(v.toDouble(), out);
}

}  // namespace json
