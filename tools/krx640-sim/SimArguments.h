#pragma once

#include <string>

/** The pieces the simulated unit's option values are read with. */
namespace SimArguments
{
/** Sets error to reason; always false, so that a parser can return it. */
bool Fail(std::string& error, std::string reason);

/** A decimal number of one to nine digits, nothing else, from minimum to maximum; false for any other
    text, value untouched then. */
bool ParseDecimal(const std::string& text, int minimum, int maximum, int& value);

/** "COMMAND:NUMBER": a command 0..255 and a number from minimum to maximum, values untouched on
    failure; false with a reason that names option, the number's place in the form (numberForm, such
    as "MS") and what it is (numberName, such as "milliseconds"). */
bool ParseCommandAndNumber(const std::string& option, const std::string& text, const std::string& numberForm,
                           const std::string& numberName, int minimum, int maximum, int& command, int& number,
                           std::string& error);

/** Splits "A:B:C" at its first two colons (C may hold more); false when there are fewer than two. */
bool SplitThree(const std::string& text, std::string& first, std::string& second, std::string& third);
} // namespace SimArguments
