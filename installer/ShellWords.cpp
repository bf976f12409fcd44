#include "ShellWords.h"

#include <cctype>
#include <cstring>

namespace
{
/** Characters besides letters and digits that a shell takes as part of a word. */
constexpr const char* kPlainPunctuation = "_-./,:=+@%";

bool IsPlain(const std::string& text)
{
    if (text.empty())
        return false;
    for (const char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && std::strchr(kPlainPunctuation, c) == nullptr)
            return false;
    return true;
}
} // namespace

std::string ShellWords::Quoted(const std::string& text)
{
    if (IsPlain(text))
        return text;
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}
