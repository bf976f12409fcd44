/*
 * Reads the simulated unit's option values: a bounded decimal number, a "COMMAND:NUMBER" pair and
 * a three-field "A:B:C" text. Each parser writes its outputs only once the whole text has been
 * accepted, and the two that read option values give their reason through Fail.
 */
#include "SimArguments.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace SimArguments
{
bool Fail(std::string& error, std::string reason)
{
    error = std::move(reason);
    return false;
}

bool ParseDecimal(const std::string& text, int minimum, int maximum, int& value)
{
    // Nine digits reach at most 999999999, which is below the largest 32-bit int, so atoi cannot
    // overflow; a tenth digit is refused before any conversion.
    constexpr size_t kMostDigits = 9; // stays within an int
    // Only digits pass, so a sign, a space or a decimal point fails here before atoi could read
    // it.
    if (text.empty() || text.size() > kMostDigits ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const int number = std::atoi(text.c_str());
    if (number < minimum || number > maximum)
        return false;
    value = number;
    return true;
}

bool ParseCommandAndNumber(const std::string& option, const std::string& text, const std::string& numberForm,
                           const std::string& numberName, int minimum, int maximum, int& command, int& number,
                           std::string& error)
{
    constexpr int kLastCommand = 255;
    // The split is at the first colon: "5:10:3" gives the command "5" and the number "10:3", which
    // then fails the digit check.
    const size_t colon = text.find(':');
    if (colon == std::string::npos)
        return Fail(error, option + " needs COMMAND:" + numberForm + ", not \"" + text + "\"");
    int parsedCommand = 0;
    int parsedNumber = 0;
    if (!ParseDecimal(text.substr(0, colon), 0, kLastCommand, parsedCommand))
        return Fail(error, option + " needs a command number 0..255 in \"" + text + "\"");
    if (!ParseDecimal(text.substr(colon + 1), minimum, maximum, parsedNumber))
        return Fail(error, option + " needs " + numberName + " after the command in \"" + text + "\"");
    command = parsedCommand;
    number = parsedNumber;
    return true;
}

bool SplitThree(const std::string& text, std::string& first, std::string& second, std::string& third)
{
    const size_t firstColon = text.find(':');
    // The second colon is searched for only past a first one; with no first colon, npos is carried
    // through and fails below.
    const size_t secondColon = firstColon == std::string::npos ? firstColon : text.find(':', firstColon + 1);
    if (secondColon == std::string::npos)
        return false;
    first = text.substr(0, firstColon);
    // Empty fields are allowed: "::" gives three empty strings, and "a:b:c:d" gives "a", "b" and
    // "c:d".
    second = text.substr(firstColon + 1, secondColon - firstColon - 1);
    third = text.substr(secondColon + 1);
    return true;
}
} // namespace SimArguments
