#pragma once

#include <string>

// Numbers written into log lines, reports and page calls.
namespace tavlin::pages {

// A number as "{:.0}" writes it: no decimals, halves to even. Pure.
std::string whole_number_text(double value);

// Rounded to the nearest whole number, halves away from zero, written as a
// plain integer; never "-0". Pure.
std::string rounded_text(double value);

// The shortest decimal that reads back to the same value, without an
// exponent and without a fractional part when whole. Pure.
std::string shortest_decimal(double value);

}  // namespace tavlin::pages
