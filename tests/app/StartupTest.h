#pragma once

// The editor's start-up as the program runs it, in a child process (see core/ChildScenario.h) on the
// simulated unit of the test's own device folder, with every dialog answered through the dialogs'
// answer hook: the fixture of the start-up's and the link's tests of the application.

#include "AppScenario.h"
#include "SimAppTest.h"
#include "UnitHandshake.h"
#include "app/UnitConnection.h"
#include "core/MessageThreadCheck.h"
#include "device/ChannelParamTables.h"
#include "gui/XDialog.h"
#include "gui/XOKDialog.h"
#include "support/SimUnitTest.h"
#include "support/gui/GuiTestSupport.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

constexpr int kWaitMs = SimUnitTest::kSimWaitMs;
constexpr const char* kQuitTitle = "Quit KRX-640 Editor?";
/** A script's answer that presses Return in the dialog: the dialog's own default answer. */
constexpr XDialogResult kPressReturn = -1;

/** One dialog as it was asked. */
struct Asked
{
    std::string title;
    std::string text;
    std::string kind;
};

/** The editor as the program starts it, with its quit requests to the toolkit, its status texts and
    its presets-list clean-ups recorded. */
class StartupApp final : public QM7App
{
public:
    int quits = 0;
    int presetListClears = 0;

    std::vector<std::string> Statuses()
    {
        std::lock_guard<std::mutex> hold(statusLock);
        return statuses;
    }
    /** From now on, each status text set off the message thread (by the link's reader or a job's
        thread) first calls hook on that thread: a test can hold the thread inside the editor there. */
    void WhenStatusSetOffMessageThread(std::function<void()> hook)
    {
        std::lock_guard<std::mutex> hold(statusLock);
        offMessageThreadHook = std::move(hook);
    }
    void SetStatusText(const XString& text) override
    {
        std::function<void()> hook;
        {
            std::lock_guard<std::mutex> hold(statusLock);
            statuses.emplace_back(text.CStr());
            if (!MessageThreadCheck::IsOnMessageThread())
                hook = offMessageThreadHook;
        }
        if (hook)
            hook();
        QM7App::SetStatusText(text);
    }

protected:
    void RequestToolkitQuit() override { ++quits; }
    void ClearPresetList(bool keep) override
    {
        presetListClears += keep ? 0 : 1;
        QM7App::ClearPresetList(keep);
    }

private:
    std::mutex statusLock; // guards statuses and offMessageThreadHook: the jobs' threads set status texts too
    std::vector<std::string> statuses;
    std::function<void()> offMessageThreadHook;
};

/** The child's side of a scenario: the dialogs answered by a script and recorded, the editor
    started and ended as JUCE's runner would. */
class StartupTest : public SimAppTest
{
protected:
    using Script = std::function<XDialogResult(const Asked&)>;

    /** Runs body in a child process and ends the unit there afterwards: a unit left running would
        keep the child's report pipe open and the parent waiting. */
    void ExpectPasses(const std::function<int()>& body)
    {
        ChildScenario::ExpectPasses(
            [this, body]
            {
                int failures = body() + harnessFailures;
                StopUnit();
                // The message thread never slept long: every wait was a step of its loop.
                SCENARIO_CHECK(PlatformClock::GetLongSleepCount() == 0);
                return failures;
            });
    }

    /** Starts the unit and waits for its pipes. */
    bool StartUnitAndWait(const juce::StringArray& options = {}, double timeScale = 1.0)
    {
        return StartUnit(options, timeScale) && WaitForPipes();
    }
    bool WaitForPipes() const
    {
        const std::string unit = folder.Child(kUnitName);
        return TestSupport::WaitUntil(
            [&] {
                return std::filesystem::exists(unit + "/PIPE00") && std::filesystem::exists(unit + "/PIPE01");
            },
            kWaitMs);
    }

    /** Answers the dialogs by script from now on (kPressReturn: by the dialog's Return). */
    void AnswerBy(Script answers)
    {
        script = std::move(answers);
        XDialog::SetAnswerHook(
            [this](XDialog& dialog)
            {
                Asked asked{"", "", dialog.GetClassNameText()};
                if (auto* box = dynamic_cast<XOKDialog*>(&dialog))
                {
                    asked.title = box->GetDialogTitle().CStr();
                    asked.text = box->GetText().CStr();
                }
                dialogs.push_back(asked);
                const XDialogResult answer = script(asked);
                if (answer != kPressReturn)
                    return answer;
                dialog.ReturnPressed();
                return dialog.GetResult();
            });
    }

    /** The whole start-up, as JUCE's runner starts the program, and its message loop run until the
        connect hand-shake (and with it the start-up) has ended: initialise returns before that,
        with the main window up. quietMs: the longest the exchange may rest meanwhile (see
        RunWhileTheExchangeMoves). */
    void StartEditor(bool waitForHandshake = true, int quietMs = kWaitMs)
    {
        app = new StartupApp();
        app->initialise("");
        int& failures = harnessFailures;
        SCENARIO_CHECK(app->GetMainWindow() != nullptr && app->GetMainWindow()->isShowing());
        if (waitForHandshake)
            SCENARIO_CHECK(RunWhileTheExchangeMoves(
                [this] { return !app->GetUnitConnection().IsConnecting(); }, quietMs));
    }

    /** Runs the message loop until condition holds, for as long as the exchange with the unit moves:
        gives up (false) once neither the unit's log of the frames it took and sent nor the editor's
        status line has changed for quietMs (a stalled exchange; a unit that never answers rests as
        long as the editor waits for it), however long a loaded machine takes over the start-up and
        the hundreds of frames of a hand-shake, a take or a send-all; and after kMostExchangeMs (or
        three times quietMs, when longer) whatever moves. */
    bool RunWhileTheExchangeMoves(const std::function<bool()>& condition, int quietMs = kWaitMs) const
    {
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        auto lastMove = start;
        std::uintmax_t logged = LoggedBytes();
        std::string status = StatusNow();
        while (!condition())
        {
            const auto now = Clock::now();
            const std::uintmax_t bytes = LoggedBytes();
            std::string statusNow = StatusNow();
            if (bytes != logged || statusNow != status)
            {
                logged = bytes;
                status = std::move(statusNow);
                lastMove = now;
            }
            if (now - lastMove > std::chrono::milliseconds(quietMs) ||
                now - start > std::chrono::milliseconds(std::max(kMostExchangeMs, 3 * quietMs)))
                return false;
            GuiTestSupport::RunLoopFor(kLoopTurnMs);
        }
        return true;
    }
    /** The longest an exchange that keeps moving is waited for. */
    static constexpr int kMostExchangeMs = 3 * AppScenario::kWaitMs;
    static constexpr int kLoopTurnMs = 5;

    /** What the editor's status line says now ("" before the editor is made or says anything). */
    std::string StatusNow() const
    {
        if (app == nullptr)
            return {};
        const std::vector<std::string> statuses = app->Statuses();
        return statuses.empty() ? std::string() : statuses.back();
    }
    /** Bytes in the unit's log of frames so far (0 before it is made). */
    std::uintmax_t LoggedBytes() const
    {
        std::error_code error;
        const std::uintmax_t bytes = std::filesystem::file_size(LogPath(), error);
        return error ? 0 : bytes;
    }
    void EndEditor()
    {
        app->shutdown();
        delete app;
        app = nullptr;
        juce::shutdownJuce_GUI();
    }

    int CountDialogs(const std::string& title) const
    {
        int count = 0;
        for (const Asked& asked : dialogs)
            count += asked.title == title ? 1 : 0;
        return count;
    }
    static XParam* Param(const char* path) { return FindParam("%s", path); }
    static double Value(const char* path) { return Param(path)->GetValue(); }
    bool UnitGot(int command, size_t count = 1) const
    {
        return TestSupport::WaitUntil([&] { return UnitReceived(command).size() >= count; }, kWaitMs);
    }

    /** Checks that failed in the fixture's own steps (StartEditor). */
    int harnessFailures = 0;
    Script script;
    std::vector<Asked> dialogs;
    StartupApp* app = nullptr;
};

/** The commands of the frames in bytes, in order (a frame's length is its uint32 at offset 4). */
inline std::vector<int> FrameCommands(const FrameBytes::Bytes& bytes)
{
    std::vector<int> commands;
    for (size_t at = 0; at + TWMsgBuf::kHeaderSize <= bytes.size();)
    {
        commands.push_back(bytes[at + 10]);
        const size_t length = bytes[at + 4] | (bytes[at + 5] << 8);
        at += std::max<size_t>(length, TWMsgBuf::kHeaderSize);
    }
    return commands;
}

inline XDialogResult AnswerConnect(const Asked& asked, XDialogResult connect, XDialogResult quit)
{
    if (asked.title == kQuitTitle)
        return quit;
    return asked.title == UnitConnection::kConnectTitle ? connect : XDialog::kCancel;
}
