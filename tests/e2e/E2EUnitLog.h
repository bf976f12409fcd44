#pragma once

#include <cstdint>
#include <string>
#include <vector>

/** Reads the simulated unit's frame log (krx640-sim --log): one line per frame, the milliseconds
    since the unit started, "received" (what the editor sent) or "sent" (what the unit sent), and
    the frame's bytes in hex. A frame is the magic BB 00 AA FF, a 4-byte length, the version, 0,
    the command, the payload's length and the payload.

    The unit may be writing a line while it is read: only lines that end in their newline count.
    A restarted unit writes its log anew; Mark and the *Since readers let a case look only at what
    came after a point. */
class E2EUnitLog final
{
public:
    struct Frame
    {
        int64_t ms = 0;
        bool received = false; // true: the editor sent it to the unit
        int command = -1;
        std::vector<uint8_t> payload;

        /** A set-parameter (command 5) frame's wire id, -1 for other frames. */
        int WireId() const;
        /** A set-parameter frame's value (its payload: wire id, kind 0 for an integer or 1 for a
            float, the value's four bytes, flags); NaN for other frames. */
        double Value() const;
        /** A set-parameter frame's flags (the parameter's lock and hidden bits); -1 for other frames. */
        int Flags() const;
    };

    static constexpr int kGreetingCommand = 3;
    static constexpr int kDeviceInfoCommand = 1;
    static constexpr int kSetParameterCommand = 5;
    static constexpr int kRequestAllCommand = 7;
    /** The unit's answer with every value: its command, and how many frames it spans. */
    static constexpr int kAllValuesCommand = 8;
    static constexpr int kAllValuesFrames = 143;
    /** The wire id of the first output's mute. */
    static constexpr int kFirstMuteWireId = 305;
    /** The set-parameter frames of a send-all: at least one per value the unit keeps. */
    static constexpr int kSendAllMinFrames = 400;
    /** The emulated USB unit's note of each opening of the editor's (EmulatedUsbUnit::kClaimedNote). */
    static constexpr const char* kClaimedNote = "interface claimed";

    explicit E2EUnitLog(std::string path) : path(std::move(path)) {}

    /** Every whole frame in the log, in order. Lines that are no frame (refusals) are skipped. */
    std::vector<Frame> Frames() const;
    /** The frames the editor sent, in order. */
    std::vector<Frame> Received() const;
    /** How many frames of the command the editor sent. */
    int CountReceived(int command) const;
    /** How many frames of the command the unit sent. */
    int CountSent(int command) const;
    /** How many whole lines of the log are the note (the text after the milliseconds). */
    int CountNotes(const std::string& note) const;
    /** How many set-parameter frames for the wire id the editor sent. */
    int CountReceivedWire(int wireId) const;
    /** The set-parameter frames for the wire id that the editor sent, in order. */
    std::vector<Frame> ReceivedWire(int wireId) const;
    /** The set-parameter frames the editor sent after the first `skip` received frames, as wire ids. */
    std::vector<int> WireIdsReceivedAfter(size_t skip) const;
    const std::string& Path() const { return path; }

private:
    std::string path;
};
