/*
 * Decides which outgoing frames to drop: ParseAfter sets a watched command and count, then Drops
 * counts that command's frames and stays silent once the count is spent.
 */
#include "SimSilence.h"

#include "SimArguments.h"

bool SimSilence::ParseAfter(const std::string& text, std::string& error)
{
    constexpr int kMaxCommand = 255;
    constexpr int kMaxFrames = 1000000;
    const size_t colon = text.find(':');
    int command = 0;
    int frames = 0;
    // On any parse failure the earlier settings stay unchanged.
    if (colon == std::string::npos ||
        !SimArguments::ParseDecimal(text.substr(0, colon), 0, kMaxCommand, command) ||
        !SimArguments::ParseDecimal(text.substr(colon + 1), 0, kMaxFrames, frames))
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
        // With "8:20", frames 1..20 of command 8 pass and the 21st turns silent; with N 0, the
        // first does.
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
