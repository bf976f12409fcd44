#pragma once

#include <string>

/** When the simulated unit falls silent, as a unit whose firmware hangs: from then on it sends
    nothing at all (no answer, no meter, no display), while it still reads and logs what the editor
    sends and keeps its pipes open. "--silent" is silent from the start; "--silent-after CMD:N"
    falls silent once it has sent N frames of command CMD (0 <= N): "8:20" stops an answer with
    every value after its 20th frame. By default it never falls silent. */
class SimSilence final
{
public:
    /** Silent from the start. */
    void SetAlways() { silent = true; }
    /** Parses "CMD:N" (CMD 0..255); false with a reason. */
    bool ParseAfter(const std::string& text, std::string& error);

    /** Called for each frame the unit would send, in order: true when it is not to be sent. Only
        the first call that falls silent returns fellSilent true. */
    bool Drops(int command, bool& fellSilent);
    bool IsSilent() const { return silent; }

private:
    bool silent = false;
    int watchedCommand = -1; // -1: no --silent-after
    int framesBeforeSilence = 0;
    int watchedFramesSent = 0;
};
