/*
 * Turns the simulator's command line into SimOptions fields. Parse walks argv once: it splits
 * "--opt=value", or takes the next argument as the value of an option that needs one, checks that
 * value and stops at the first bad option with a message in error. The nested Parse helpers fill
 * the frame point, freeze point, late answer and left-out answer structs, mostly through
 * SimArguments. Usage holds the help text.
 */
#include "SimOptions.h"

#include "SimArguments.h"

#include <cctype>
#include <cstdlib>
#include <utility>

using SimArguments::Fail;

namespace
{
// Takes an optional 0x prefix, then one to eight hex digits, so the value always fits 32 bits;
// "0x" alone keeps its x and fails the digit check.
bool ParseHex(std::string text, uint32_t& value)
{
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text = text.substr(2);
    if (text.empty() || text.size() > 8)
        return false;
    for (char c : text)
    {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    }
    // Every character was checked, so strtoul reads the whole text.
    value = static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 16));
    return true;
}

bool IsPlainName(const std::string& name)
{
    // Keeps the unit's folder a single entry under DIR, where its pipes are made as
    // DIR/NAME/PIPE00 and PIPE01.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}
} // namespace

bool SimOptions::FramePoint::Parse(const std::string& option, const std::string& text, FramePoint& point,
                                   std::string& error)
{
    std::string direction;
    std::string command;
    std::string occurrence;
    // Example: "sent:5:2" gives the direction sent, command 5 and the second frame.
    if (!SimArguments::SplitThree(text, direction, command, occurrence))
        return Fail(error, option + " needs received|sent:COMMAND:N, not \"" + text + "\"");
    if (direction != "received" && direction != "sent")
        return Fail(error, option + " direction must be received or sent, not \"" + direction + "\"");
    constexpr int kLastCommand = 255;
    constexpr int kMostFrames = 999999999;
    if (!SimArguments::ParseDecimal(command, 0, kLastCommand, point.command))
        return Fail(error, option + " needs a command number 0..255 in \"" + text + "\"");
    if (!SimArguments::ParseDecimal(occurrence, 1, kMostFrames, point.occurrence))
        return Fail(error, option + " needs a frame number from 1 in \"" + text + "\"");
    // afterSent picks whether frames the unit sends or frames it receives are counted.
    point.afterSent = direction == "sent";
    return true;
}

bool SimOptions::FreezePoint::Parse(const std::string& text, FreezePoint& point, std::string& error)
{
    static const std::string kOption = "--freeze-after";
    // "received:5:505:1500": the frame point, then the time the frozen unit stays.
    std::string direction;
    std::string command;
    std::string rest;
    std::string frame = text;
    std::string goneAfter;
    // Only when the third part still holds a colon is the milliseconds field split off and the
    // first three parts rejoined for FramePoint::Parse: "received:5:505:1500" checks
    // "received:5:505" and keeps "1500".
    if (SimArguments::SplitThree(text, direction, command, rest))
        if (const size_t colon = rest.find(':'); colon != std::string::npos)
        {
            frame = direction + ":" + command + ":" + rest.substr(0, colon);
            goneAfter = rest.substr(colon + 1);
        }
    if (!FramePoint::Parse(kOption, frame, point.at, error))
        return false;
    constexpr int kLongestMs = 999999999;
    // -1 stands for no MS given, and it stays unless the text carried one.
    point.goneAfterMs = -1;
    // frame differs from text exactly when a fourth field was split off.
    if (frame != text && !SimArguments::ParseDecimal(goneAfter, 0, kLongestMs, point.goneAfterMs))
        return Fail(error, kOption + " needs milliseconds after the frame number in \"" + text + "\"");
    return true;
}

bool SimOptions::LateAnswer::Parse(const std::string& text, LateAnswer& late, std::string& error)
{
    constexpr int kLongestMs = 999999999;
    // Shares the COMMAND:NUMBER form with --leave-out-answer; a delay of 0 is allowed here, while
    // a left-out answer counts frames from 1.
    return SimArguments::ParseCommandAndNumber("--answer-late", text, "MS", "milliseconds", 0, kLongestMs,
                                               late.command, late.delayMs, error);
}

bool SimOptions::LeftOutAnswer::Parse(const std::string& text, LeftOutAnswer& leftOut, std::string& error)
{
    constexpr int kMostFrames = 999999999;
    return SimArguments::ParseCommandAndNumber("--leave-out-answer", text, "N", "a frame number from 1", 1,
                                               kMostFrames, leftOut.command, leftOut.occurrence, error);
}

const char* SimOptions::Usage()
{
    return "usage: krx640-sim [--dir DIR] [--name NAME] [--mode normal|locked|slave]\n"
           "                  [--firmware-version HEX] [--meters] [--log FILE]\n"
           "                  [--fail-at STEP:N:KIND]... [--flash-dump FILE]\n"
           "                  [--silent | --silent-after CMD:N]\n"
           "                  [--unplug-after received|sent:COMMAND:N]\n"
           "                  [--freeze-after received|sent:COMMAND:N[:MS]] [--answer-late COMMAND:MS]\n"
           "                  [--read-slowly MS] [--leave-out-answer COMMAND:N]\n"
           "Serves a simulated KRX-640 on the FIFOs DIR/NAME/PIPE00 and PIPE01 until SIGINT or SIGTERM.\n"
           "DIR defaults to $KRX640_USB_DIR, else $XDG_RUNTIME_DIR/krx640-usb, else /tmp/krx640-usb-<uid>;\n"
           "NAME to unit0. --meters sends meter readings and the display; --log records every frame "
           "received and sent.\n"
           "Command 11 restarts the unit into its bootloader. --fail-at makes the bootloader's Nth answer "
           "of\n"
           "STEP (command, header, data, verify, status) go wrong as KIND (nak, fff, wrong, silent, "
           "vanish,\n"
           "late: the usual answer, held back as by a busy unit);\n"
           "--flash-dump writes its controller flash and then its serial flash to FILE when it is left.\n"
           "--silent makes it send nothing (it still reads and logs), as a hung unit; --silent-after CMD:N\n"
           "makes it fall silent once it has sent N frames of command CMD.\n"
           "--unplug-after makes the unit go as a pulled plug would (at once, its pipes left behind) after\n"
           "the Nth frame of COMMAND that it received or sent.\n"
           "--freeze-after makes it stop reading and sending after that frame, its pipes open, as a hung\n"
           "unit; with MS it goes as a pulled plug would MS ms later.\n"
           "--answer-late sends its answers to each frame of COMMAND MS ms after the frame came, as a unit\n"
           "slow to act on it; it serves other frames meanwhile.\n"
           "--read-slowly makes it take at most 20 bytes (a value's frame) from PIPE00 for every MS ms, its\n"
           "PIPE00 holding a page at most, as a unit slow to take frames.\n"
           "--leave-out-answer sends no answer to the Nth frame of COMMAND it receives, as a unit that\n"
           "never answers one request; it acts on the frame all the same.\n";
}

bool SimOptions::Parse(int argc, const char* const* argv, std::string& error)
{
    for (int i = 1; i < argc; ++i)
    {
        std::string option = argv[i];
        std::string value;
        bool hasValue = false;
        // Only arguments starting with -- are split, at the first '=', so "--log=a=b" gives the
        // value "a=b".
        if (const size_t equals = option.find('='); option.rfind("--", 0) == 0 && equals != std::string::npos)
        {
            value = option.substr(equals + 1);
            option.resize(equals);
            hasValue = true;
        }
        // An option that takes a value has to be listed here as well as given a branch below, or
        // its value would be read as the next option.
        const bool takesValue =
            option == "--dir" || option == "--name" || option == "--mode" || option == "--firmware-version" ||
            option == "--log" || option == "--fail-at" || option == "--flash-dump" ||
            option == "--silent-after" || option == "--unplug-after" || option == "--freeze-after" ||
            option == "--answer-late" || option == "--read-slowly" || option == "--leave-out-answer";
        // A value option without '=' takes the next argument whatever it is, so "--log --meters"
        // logs to a file named --meters.
        if (takesValue && !hasValue)
        {
            if (i + 1 >= argc)
                return Fail(error, option + " needs a value");
            value = argv[++i];
        }

        // --meters and --silent given with '=' fall through to the unknown-option error; --help
        // only sets a flag and parsing goes on, so a later bad option still fails.
        if (option == "--help" || option == "-h")
            helpRequested = true;
        else if (option == "--meters" && !hasValue)
            meters = true;
        else if (option == "--silent" && !hasValue)
            silence.SetAlways();
        else if (option == "--silent-after")
        {
            if (!silence.ParseAfter(value, error))
                return false;
        }
        else if (option == "--dir")
        {
            if (value.empty())
                return Fail(error, "--dir needs a folder");
            deviceFolder = value;
        }
        else if (option == "--name")
        {
            if (!IsPlainName(value))
                return Fail(error, "--name must be a plain folder name, not \"" + value + "\"");
            unitName = value;
        }
        else if (option == "--mode")
        {
            if (value == "normal")
                mode = SimUnitMode::normal;
            else if (value == "locked")
                mode = SimUnitMode::locked;
            else if (value == "slave")
                mode = SimUnitMode::slave;
            else
                return Fail(error, "--mode must be normal, locked or slave, not \"" + value + "\"");
        }
        else if (option == "--firmware-version")
        {
            if (!ParseHex(value, firmwareVersion))
                return Fail(error, "--firmware-version needs up to eight hex digits, not \"" + value + "\"");
        }
        else if (option == "--log")
        {
            if (value.empty())
                return Fail(error, "--log needs a file");
            logPath = value;
        }
        else if (option == "--fail-at")
        {
            // Each --fail-at adds one fault, while the other options keep their last value when
            // given twice.
            SimFlashFault fault;
            if (!SimFlashFault::Parse(value, fault, error))
                return false;
            faults.push_back(fault);
        }
        else if (option == "--unplug-after")
        {
            if (!FramePoint::Parse(option, value, unplugAfter, error))
                return false;
        }
        else if (option == "--freeze-after")
        {
            if (!FreezePoint::Parse(value, freezeAfter, error))
                return false;
        }
        else if (option == "--answer-late")
        {
            if (!LateAnswer::Parse(value, answerLate, error))
                return false;
        }
        else if (option == "--leave-out-answer")
        {
            if (!LeftOutAnswer::Parse(value, leaveOutAnswer, error))
                return false;
        }
        else if (option == "--read-slowly")
        {
            // The delay must lie in 1..60000 ms, so 0 is refused.
            constexpr int kLongestMs = 60000;
            if (!SimArguments::ParseDecimal(value, 1, kLongestMs, readSlowlyMs))
                return Fail(error, "--read-slowly needs milliseconds 1..60000, not \"" + value + "\"");
        }
        else if (option == "--flash-dump")
        {
            if (value.empty())
                return Fail(error, "--flash-dump needs a file");
            flashDumpPath = value;
        }
        else
            return Fail(error, "unknown option \"" + std::string(argv[i]) + "\"");
    }
    return true;
}
