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
    Each option with a value also takes the form --option=value. */
struct SimOptions
{
    /** The moment the unit goes as a pulled plug would: after the Nth frame of a command that it
        received from the editor, or that it wrote to the editor. */
    struct UnplugPoint
    {
        bool afterSent = false;
        int command = 0;
        int occurrence = 0; // 0: never

        /** Parses "received|sent:COMMAND:N"; false with a reason. */
        static bool Parse(const std::string& text, UnplugPoint& point, std::string& error);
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
    UnplugPoint unplugAfter;
    bool helpRequested = false;

    /** Parses argv; false with a reason for a bad command line. */
    bool Parse(int argc, const char* const* argv, std::string& error);

    static const char* Usage();
};
