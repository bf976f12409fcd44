/*
 * Stands in for the system's setup services using a scenario file. Load parses each line into an
 * outcome keyed by the upper-cased identifier. Each later call looks its identifier up there, logs
 * itself through Record and sets the last error that GetLastError reads back. Load must run before
 * the calls; if it has not, or if the scenario name is null or empty, every install fails as
 * unlisted and every copy succeeds.
 */
#include "SimulatedDriverSetup.h"

#include "LastError.h"
#include "LinuxDriverSetup.h"
#include "platform/PlatformClock.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

namespace
{
constexpr const char* kSuccessWord = "ok";
// The largest value an error code may have, since it is stored as uint32_t; "4294967296" is
// refused rather than wrapped to 0.
constexpr unsigned long long kLargestCode = 0xFFFFFFFFull;

std::string UpperCase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Requires a leading digit, so text that strtoull would otherwise take, such as "-5" or "+5", is
// refused. Base 0 reads "0x1F" as 31. Trailing text, as in "12abc", fails the end check.
bool ParseCode(const std::string& text, uint32_t& code)
{
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0])))
        return false;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 0);
    if (*end != '\0' || value > kLargestCode)
        return false;
    code = static_cast<uint32_t>(value);
    return true;
}

// Null becomes the text "(null)", so logging and lookups never build a string from a null pointer.
std::string Text(const char* text)
{
    return text != nullptr ? text : "(null)";
}
} // namespace

SimulatedDriverSetup::~SimulatedDriverSetup()
{
    if (callLog != nullptr)
        std::fclose(callLog);
}

bool SimulatedDriverSetup::Load(const char* scenarioFile, const char* callLogFile, std::string& problem)
{
    if (scenarioFile != nullptr && scenarioFile[0] != '\0')
    {
        std::FILE* scenario = std::fopen(scenarioFile, "rb");
        if (scenario == nullptr)
        {
            problem = std::string("cannot read the scenario file ") + scenarioFile;
            return false;
        }
        std::string content;
        char chunk[4096];
        // The file is closed before parsing starts, so a malformed line returns without leaving it
        // open.
        for (std::size_t length; (length = std::fread(chunk, 1, sizeof chunk, scenario)) > 0;)
            content.append(chunk, length);
        std::fclose(scenario);

        std::istringstream lines(content);
        std::string line;
        for (int lineNumber = 1; std::getline(lines, line); ++lineNumber)
        {
            // Drops everything from the first '#'; a line without one stays whole, since find
            // gives npos.
            line = line.substr(0, line.find('#'));
            std::istringstream words(line);
            std::string identifier, result, extra;
            // Blank and comment-only lines give no word and are skipped, though they still count
            // for the line numbers in messages.
            if (!(words >> identifier))
                continue;
            // Exactly two words are required: "abc ok extra" and "abc" both fail.
            const bool twoWords = (words >> result) && !(words >> extra);
            Outcome outcome;
            // Only lowercase "ok" means success; "OK" goes to ParseCode and fails for want of a
            // leading digit.
            outcome.succeeds = result == kSuccessWord;
            if (!twoWords || (!outcome.succeeds && !ParseCode(result, outcome.errorCode)))
            {
                problem = std::string(scenarioFile) + ":" + std::to_string(lineNumber) +
                          ": expected \"<identifier> ok\" or \"<identifier> <error code>\"";
                return false;
            }
            // Identifiers match without regard to case; a later line for the same identifier
            // replaces the earlier one.
            outcomeByUpperCaseId[UpperCase(identifier)] = outcome;
        }
    }
    if (callLogFile != nullptr && callLogFile[0] != '\0')
    {
        // Opened for appending, so calls from several runs collect in one log.
        callLog = std::fopen(callLogFile, "ab");
        if (callLog == nullptr)
        {
            problem = std::string("cannot write the call log ") + callLogFile;
            return false;
        }
    }
    return true;
}

void SimulatedDriverSetup::Record(const std::string& line)
{
    if (callLog == nullptr)
        return;
    std::fputs((line + "\n").c_str(), callLog);
    std::fflush(callLog);
}

int SimulatedDriverSetup::UpdateDriverForPlugAndPlayDevicesA(void* parentWindow, const char* hardwareId,
                                                             const char* fullInfPath, uint32_t installFlags,
                                                             int* rebootRequired)
{
    Record("UpdateDriverForPlugAndPlayDevicesA " + Text(hardwareId) + " " + Text(fullInfPath) + " " +
           std::to_string(installFlags));
    // The simulation never asks for a reboot.
    if (rebootRequired != nullptr)
        *rebootRequired = 0;
    const Outcome outcome = OutcomeOf(hardwareId);
    LastError::Set(outcome.succeeds ? SetupCodes::ERROR_SUCCESS : outcome.errorCode);
    return outcome.succeeds ? SetupCodes::kResultTrue : SetupCodes::kResultFalse;
}

bool SimulatedDriverSetup::SetupCopyOEMInfA(const char* sourceInfFileName, const char* sourceMediaLocation,
                                            uint32_t sourceMediaType, uint32_t copyStyle)
{
    Record("SetupCopyOEMInfA " + Text(sourceInfFileName) + " " + Text(sourceMediaLocation) + " " +
           std::to_string(sourceMediaType) + " " + std::to_string(copyStyle));
    // Checked first because OutcomeOf would fail an unlisted identifier, whereas a store copy that
    // is not listed must succeed.
    const bool listed = outcomeByUpperCaseId.count(UpperCase(kStoreId)) != 0;
    const Outcome outcome = listed ? OutcomeOf(kStoreId) : Outcome{true, SetupCodes::ERROR_SUCCESS};
    LastError::Set(outcome.succeeds ? SetupCodes::ERROR_SUCCESS : outcome.errorCode);
    return outcome.succeeds;
}

SimulatedDriverSetup::Outcome SimulatedDriverSetup::OutcomeOf(const char* identifier) const
{
    const auto found = outcomeByUpperCaseId.find(UpperCase(Text(identifier)));
    return found != outcomeByUpperCaseId.end() ? found->second
                                               : Outcome{false, SetupCodes::ERROR_NO_SUCH_DEVINST};
}

uint32_t SimulatedDriverSetup::GetLastError()
{
    return LastError::Get();
}

SetupFailure SimulatedDriverSetup::GetLastFailure()
{
    return {};
}

std::string SimulatedDriverSetup::GetLastNotice()
{
    return {};
}

std::string SimulatedDriverSetup::ShownPath(const char* path)
{
    return LinuxDriverSetup::ToFileSystemPath(path);
}

void SimulatedDriverSetup::Sleep(uint32_t ms)
{
    Record("Sleep " + std::to_string(ms));
    PlatformClock::Sleep(ms);
}
