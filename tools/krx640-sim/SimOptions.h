#pragma once

#include "SimBootloader.h"
#include "SimResponder.h"
#include "SimSilence.h"

#include <cstdint>
#include <string>
#include <vector>

/** The simulated unit's command line:
    krx640-sim [--dir DIR] [--name NAME] [--mode normal|locked|slave] [--firmware-version HEX]
               [--meters] [--log FILE] [--fail-at STEP:N:KIND]... [--flash-dump FILE]
               [--silent | --silent-after CMD:N]
               [--unplug-after received|sent:COMMAND:N]
               [--freeze-after received|sent:COMMAND:N[:MS]] [--answer-late COMMAND:MS]
               [--read-slowly MS] [--leave-out-answer COMMAND:N]
    Each option with a value also takes the form --option=value. */
struct SimOptions
{
    /** A moment of the exchange: after the Nth frame of a command that the unit received from the
        editor, or that it wrote to the editor. */
    struct FramePoint
    {
        bool afterSent = false;
        int command = 0;
        int occurrence = 0; // 0: never

        /** Parses "received|sent:COMMAND:N" given to option; false with a reason. */
        static bool Parse(const std::string& option, const std::string& text, FramePoint& point,
                          std::string& error);
    };
    /** The moment the unit freezes, as a unit whose firmware hangs: after the point's frame it reads
        and sends nothing more, its pipes open, and goneAfterMs (of the clock) later it goes as a
        pulled plug would. */
    struct FreezePoint
    {
        FramePoint at;
        int goneAfterMs = -1; // -1: it stays frozen

        /** Parses "received|sent:COMMAND:N[:MS]"; false with a reason. */
        static bool Parse(const std::string& text, FreezePoint& point, std::string& error);
    };

    /** Answers held back, as by a unit slow to act on a command: the unit's answers to every frame of
        the command it receives are sent delayMs (of the clock) after the frame came. */
    struct LateAnswer
    {
        int command = -1; // -1: none
        int delayMs = 0;

        /** Parses "COMMAND:MS"; false with a reason. */
        static bool Parse(const std::string& text, LateAnswer& late, std::string& error);
    };

    /** An answer left out, as by a unit that never answers one request: the unit acts on the
        occurrence-th frame of the command it receives and sends nothing in answer to it. */
    struct LeftOutAnswer
    {
        int command = -1; // -1: none
        int occurrence = 0;

        /** Parses "COMMAND:N" (N from 1); false with a reason. */
        static bool Parse(const std::string& text, LeftOutAnswer& leftOut, std::string& error);
    };

    std::string deviceFolder; // empty: the default device folder
    std::string unitName = "unit0";
    SimUnitMode mode = SimUnitMode::normal;
    uint32_t firmwareVersion = SimResponder::kDefaultFirmwareVersion;
    bool meters = false;
    std::string logPath;
    /** Faults the bootloader injects. */
    std::vector<SimFlashFault> faults;
    /** Where the flash model is written whenever the bootloader is left; empty: nowhere. */
    std::string flashDumpPath;
    /** When the unit stops sending (a hung unit); never by default. */
    SimSilence silence;
    /** When the unit goes as a pulled plug would; never by default. */
    FramePoint unplugAfter;
    /** When the unit freezes; never by default. */
    FreezePoint freezeAfter;
    /** Which answers come late; none by default. */
    LateAnswer answerLate;
    /** Which answer is never sent; none by default. */
    LeftOutAnswer leaveOutAnswer;
    /** A unit slow to take frames: it reads at most kSlowReadBytes from PIPE00 for every readSlowlyMs
        (of the clock) that passed, its PIPE00 kept to the system's least size (a page, whose room the
        writer gets back only once the unit has read all of it); -1: it reads what comes. */
    static constexpr int kSlowReadBytes = 20; // one value's frame
    int readSlowlyMs = -1;
    bool helpRequested = false;

    /** Parses argv; false with a reason for a bad command line. */
    bool Parse(int argc, const char* const* argv, std::string& error);

    static const char* Usage();
};
