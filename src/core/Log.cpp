/*
 * Owns the application log: one process-wide ILog, kept with the folder set for it in state that
 * is never destroyed, plus an atomic level and an atomic starting flag. OpenAppLog picks a
 * writable folder (the one that was set, or the program's folder, else a settings or temporary
 * folder), creates it and opens "log.txt" with a header. SetAppLog swaps in another log and closes
 * the old one. Every line passes through WriteLogLine, which takes the state lock and then the
 * log's own lock, appends CR LF and swallows exceptions. LogBoot, LogStatus and LogPrintf filter
 * by level and add a time stamp in seconds and a kind.
 */
#include "core/Log.h"

#include "core/CpuClock.h"
#include "core/IAppIdentity.h"
#include "core/XFileLog.h"
#include "core/XSmartLock.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformPath.h"

#include <atomic>
#include <cstdarg>
#include <mutex>
#include <string>

namespace
{
// LogBoot writes only at level 3 or above, and only while the starting flag is set.
constexpr int kBootLevelAbove = 2;
constexpr int kStatusLevelAbove = 4;
// With integer levels, "above 4" and "from 5" are the same test, so LogStatus and LogPrintf write
// at the same levels.
constexpr int kPrintfLevelFrom = 5;

struct AppLogState
{
    // Writers to the application log take this lock first and the log's own lock second; keep that
    // order to avoid deadlock.
    std::mutex lock; // guards log and folder; taken before a log's own lock
    std::unique_ptr<ILog> log;
    XString folder;
};

/** Never destroyed, so that threads and static destructors may log until the process ends. */
AppLogState& State()
{
    static auto* state = new AppLogState;
    return *state;
}

std::atomic<int> logLevel{kDefaultLogLevel};
std::atomic<bool> starting{false};

void WriteToLog(ILog& log, const char* text)
{
    try
    {
        XSmartLock hold(log.GetLock());
        XString line(text);
        line += "\r\n";
        log.GetFile().Write(line.CStr(), line.Length());
        log.CheckFile();
    }
    catch (...)
    {
        // Logging never fails its caller.
    }
}

XString JoinFolder(const XString& folder, const char* name)
{
    XString path = folder;
    const char last = path.LastChar();
    // Adds a separator only when one is missing: "logs" gives "logs/log.txt", "logs/" gives
    // "logs/log.txt", and an empty folder gives plain "log.txt".
    if (!path.IsEmpty() && last != '/' && last != '\\')
        path += "/";
    return path + name;
}

/** The settings folder of the registered application, or the temporary folder without one. */
XString FallbackLogFolder()
{
    IAppIdentity* identity = GetAppIdentity();
    if (identity == nullptr)
        return GetTempFolderPath();
    std::string folder = PlatformSystemInfo::ConfigFolder();
    // Vendor first, then application, with empty parts skipped: the result is the config folder
    // followed by "/Vendor/App".
    for (const XString& part : {identity->GetVendorName(), identity->GetAppName()})
        if (!part.IsEmpty())
            folder += std::string("/") + part.CStr();
    return XString(folder.c_str());
}

/** The folder for "log.txt" given the folder set for it (empty: beside the program). */
XString ChooseAppLogFolder(const XString& setFolder)
{
    const XString preferred = setFolder.IsEmpty() ? GetExecutableFolderPath() : setFolder;
    // Writability is tested on the file path inside the folder, so a folder that cannot be written
    // falls back.
    if (!preferred.IsEmpty() && PlatformFile::CanWrite(JoinFolder(preferred, kAppLogFileName).CStr()))
        return preferred;
    return FallbackLogFolder();
}

/** Formats the message and writes "<time stamp> - <kind> : <message>" to the application log (the
    message is not formatted again); returns the message's length, 0 for a null or empty format. */
int WriteStampedLineV(const char* kind, const char* format, va_list args)
{
    if (format == nullptr || *format == '\0')
        return 0;
    XString message;
    // FormatV uses up args, so the message is formatted here and passed on afterwards only as a
    // finished string.
    message.FormatV(format, args);
    XString line;
    // For example, "12.34567890 - STATUS : text".
    line.Format("%s - %s : %s", LogTimeStampText().CStr(), kind, message.CStr());
    WriteLogLine(nullptr, line.CStr());
    // The count is the length of the message alone, without the stamp and kind.
    return message.Length();
}
} // namespace

std::unique_ptr<ILog> OpenLogFile(const XString& path, bool fresh)
{
    // Header order: a rule of dashes, the identity line (or "Application"), the start time, and
    // another rule.
    std::unique_ptr<ILog> log = std::make_unique<XFileLog>(path, fresh);
    const std::string rule(kLogRuleLength, '-');
    LogFormatted(log.get(), "%s", rule.c_str());
    if (IAppIdentity* identity = GetAppIdentity())
        LogFormatted(log.get(), "%s - %s - Version: %s", identity->GetVendorName().CStr(),
                     identity->GetAppName().CStr(), identity->GetVersionString().CStr());
    else
        LogFormatted(log.get(), "%s", "Application");
    LogFormatted(log.get(), "%s", StartedAtText(GetLocalTimeParts()).CStr());
    LogFormatted(log.get(), "%s", rule.c_str());
    return log;
}

void OpenAppLog()
{
    auto& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    // An open log is kept, so a folder set later does not move it.
    if (state.log)
        return;
    const XString folder = ChooseAppLogFolder(state.folder);
    PlatformSystemInfo::MakeFolders(PlatformPath::ToSystemPath(folder.CStr()));
    state.log = OpenLogFile(JoinFolder(folder, kAppLogFileName), true);
}

void SetAppLog(std::unique_ptr<ILog> log)
{
    std::unique_ptr<ILog> previous;
    {
        auto& state = State();
        std::lock_guard<std::mutex> hold(state.lock);
        previous = std::move(state.log);
        state.log = std::move(log);
    }
    // A writer holds the state lock for the whole line, so nobody still uses the previous log.
    if (previous)
        previous->Close();
}

bool HasAppLog()
{
    auto& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    return state.log != nullptr;
}

void SetAppLogFolder(const XString& folder)
{
    auto& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    // Affects only later OpenAppLog and GetAppLogPath calls, not a log that is already open.
    state.folder = folder;
}

XString GetAppLogPath()
{
    auto& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    // Works the path out again on every call, so it can differ from the path of a log installed by
    // SetAppLog.
    return JoinFolder(ChooseAppLogFolder(state.folder), kAppLogFileName);
}

void WriteLogLine(ILog* log, const char* text)
{
    if (text == nullptr)
        return;
    // An explicit log skips the state lock; OpenLogFile relies on this to write the header before
    // the log is stored in the state.
    if (log != nullptr)
    {
        WriteToLog(*log, text);
        return;
    }
    auto& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    // Holding the state lock for the whole write is what lets SetAppLog close the previous log
    // safely.
    if (state.log)
        WriteToLog(*state.log, text);
}

void LogFormatted(ILog* log, const char* format, ...)
{
    if (format == nullptr || *format == '\0')
        return;
    XString line;
    va_list args;
    va_start(args, format);
    line.FormatV(format, args);
    va_end(args);
    WriteLogLine(log, line.CStr());
}

void LogBoot(const char* format, ...)
{
    if (!IsStarting() || GetLogLevel() <= kBootLevelAbove)
        return;
    va_list args;
    va_start(args, format);
    WriteStampedLineV("BOOT", format, args);
    va_end(args);
}

void LogStatus(const char* format, ...)
{
    if (GetLogLevel() <= kStatusLevelAbove)
        return;
    va_list args;
    va_start(args, format);
    WriteStampedLineV("STATUS", format, args);
    va_end(args);
}

int LogPrintf(const char* format, ...)
{
    if (GetLogLevel() < kPrintfLevelFrom)
        return 0;
    va_list args;
    va_start(args, format);
    // LogPrintf writes under the "STATUS" kind as well.
    const int length = WriteStampedLineV("STATUS", format, args);
    va_end(args);
    return length;
}

XString LogTimeStampText()
{
    XString text;
    // Milliseconds become seconds with eight decimals: 1234.5 ms gives "1.23450000".
    text.Format("%.8f", GetElapsedMs() * 0.001);
    return text;
}

XString StartedAtText(const LocalTimeParts& time)
{
    XString text;
    // The month index counts from 0, hence the +1; no field is zero-padded, so 9:05:07 shows as
    // "9:5.7".
    text.Format("Started At:  %d/%d/%d %d:%d.%d", time.monthIndex + 1, time.day, time.year, time.hour,
                time.minute, time.second);
    return text;
}

int GetLogLevel()
{
    // Relaxed loads and stores give no ordering with other data; the level is only a filter.
    return logLevel.load(std::memory_order_relaxed);
}

void SetLogLevel(int level)
{
    logLevel.store(level, std::memory_order_relaxed);
}

bool IsStarting()
{
    return starting.load(std::memory_order_relaxed);
}

void SetStarting(bool isStarting)
{
    starting.store(isStarting, std::memory_order_relaxed);
}
