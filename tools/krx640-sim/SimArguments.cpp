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
    constexpr size_t kMostDigits = 9; // stays within an int
    if (text.empty() || text.size() > kMostDigits ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const int number = std::atoi(text.c_str());
    if (number < minimum || number > maximum)
        return false;
    value = number;
    return true;
}

bool SplitThree(const std::string& text, std::string& first, std::string& second, std::string& third)
{
    const size_t firstColon = text.find(':');
    const size_t secondColon = firstColon == std::string::npos ? firstColon : text.find(':', firstColon + 1);
    if (secondColon == std::string::npos)
        return false;
    first = text.substr(0, firstColon);
    second = text.substr(firstColon + 1, secondColon - firstColon - 1);
    third = text.substr(secondColon + 1);
    return true;
}
} // namespace SimArguments
