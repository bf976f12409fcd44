#include "SimSilence.h"

#include <cctype>
#include <cstdlib>

namespace
{
bool ParseNumber(const std::string& text, int max, int& value)
{
    if (text.empty() || text.size() > 9)
        return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    value = std::atoi(text.c_str());
    return value <= max;
}
} // namespace

bool SimSilence::ParseAfter(const std::string& text, std::string& error)
{
    constexpr int kMaxCommand = 255;
    constexpr int kMaxFrames = 1000000;
    const size_t colon = text.find(':');
    int command = 0;
    int frames = 0;
    if (colon == std::string::npos || !ParseNumber(text.substr(0, colon), kMaxCommand, command) ||
        !ParseNumber(text.substr(colon + 1), kMaxFrames, frames))
    {
        error = "--silent-after needs COMMAND:FRAMES, not \"" + text + "\"";
        return false;
    }
    watchedCommand = command;
    framesBeforeSilence = frames;
    return true;
}

bool SimSilence::Drops(int command, bool& fellSilent)
{
    fellSilent = false;
    if (!silent && command == watchedCommand)
    {
        if (watchedFramesSent < framesBeforeSilence)
        {
            ++watchedFramesSent;
            return false;
        }
        silent = true;
        fellSilent = true;
    }
    return silent;
}
