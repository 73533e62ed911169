#pragma once
// Reading numbers typed by the operator. Both readers take the whole text, allow white
// space before and after, and answer nothing for anything else.

#include <cstdint>
#include <optional>
#include <string_view>

// Decimal digits with an optional sign, or a hexadecimal number prefixed with 0x (also after
// a sign). Values beyond 64 bits are not integers.
std::optional<std::int64_t> parseInteger(std::string_view text);

// A decimal number with optional sign, fraction and exponent. A value that reads as infinite
// or not-a-number is unreadable.
std::optional<double> parseReal(std::string_view text);

// Fixed notation with `decimals` digits after the point, exact halves away from zero
// (12.345678 -> "12.35", 100 -> "100.00", -3.456 -> "-3.46").
std::string formatFixed(double value, int decimals);
