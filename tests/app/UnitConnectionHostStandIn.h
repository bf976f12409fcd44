#pragma once

#include "app/IUnitConnectionHost.h"
#include "app/UnitConnection.h"
#include "core/XLooper.h"
#include "core/XMessage.h"
#include "core/XParam.h"
#include "device/DeviceCommWatcher.h"
#include "device/DeviceJobLink.h"
#include "device/IUnitSession.h"
#include "device/PresetsManager.h"
#include "device/SendAllParamsJob.h"
#include "device/UsbLinkManager.h"
#include "gui/ViewFactory.h"
#include "gui/XDialog.h"
#include "gui/XOKDialog.h"
#include "support/UpdateWithoutSaving.h"
#include "support/WatcherTestRig.h"
#include "support/gui/GuiTestSupport.h"
#include "support/gui/SkinTestSupport.h"
#include "support/gui/ViewTestSupport.h"
#include "widgets/QM7Style.h"
#include "widgets/WidgetViewTypes.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <juce_events/juce_events.h>
#include <memory>
#include <string>
#include <vector>

/** The unit connection's session and host without the application: the application's groups and
    channels of the watcher tests (WatcherRig::Groups), a looper of its own that JUCE's message loop
    pumps on the test thread as the application's is pumped (a short timer, and a turn for each
    wake-up of the looper's port, also inside modal loops; a step opens its modal loops from a posted
    message, whose turn is a wake-up's, not the timer's, so the timer goes on), each of whose turns
    ends with the connection's pulse, and a record of what the connection asked of it. The reports
    of a cut posted to the looper go to the connection as the application's binding of their codes
    hands them on; every message posted to the looper itself is recorded.

    Made on the test thread, which must run JUCE's message loop; Attach the connection before the
    first turn, and let go of the watcher (SetDeviceWatcher(nullptr)) before the connection goes. */
class UnitConnectionHostStandIn final : public XLooper,
                                        public IUnitSession,
                                        public IUnitConnectionHost,
                                        private juce::Timer
{
public:
    static constexpr int kPumpIntervalMs = 2;

    UnitConnectionHostStandIn() : XLooper("unitConnectionHost"), wakeState(std::make_shared<WakeState>())
    {
        StartupInit();
        wakeState->host = this;
        SetWakeCallback([state = wakeState] { WakeState::Wake(state); });
        startTimer(kPumpIntervalMs);
    }
    ~UnitConnectionHostStandIn() override
    {
        stopTimer();
        SetWakeCallback({});
        wakeState->host = nullptr;
        SetDeviceWatcher(nullptr);
    }
    UnitConnectionHostStandIn(const UnitConnectionHostStandIn&) = delete;
    UnitConnectionHostStandIn& operator=(const UnitConnectionHostStandIn&) = delete;

    /** The connection whose pulse ends each turn and that gets the reports of a cut (null: none). */
    void Attach(UnitConnection* unitConnection) { connection = unitConnection; }

    // What the test reads ------------------------------------------------------------------------

    std::vector<std::string> statuses;
    /** The codes posted to the looper, in order. */
    std::vector<uint32_t> posted;
    int quits = 0;
    /** ClearPresetList's calls that made every entry a placeholder, and those that kept them. */
    int presetListClears = 0;
    int presetListRefreshes = 0;
    int displayClears = 0;
    /** What IsStartupComplete and IsPresetDirty answer. */
    bool startupComplete = false;
    bool presetDirty = false;
    /** Called at the start of each pulse, before the connection's, so that a case can make the
        message thread late there (null: none). */
    std::function<void()> beforePulse;
    WatcherRig::Groups groups;

    int CountPosted(uint32_t code) const
    {
        return static_cast<int>(std::count(posted.begin(), posted.end(), code));
    }
    bool SaidLast(const char* status) const { return !statuses.empty() && statuses.back() == status; }
    bool Said(const char* status) const
    {
        return std::find(statuses.begin(), statuses.end(), status) != statuses.end();
    }

    // XLooper ------------------------------------------------------------------------------------

    bool Pulse() override
    {
        if (beforePulse)
            beforePulse();
        if (connection != nullptr)
            connection->OnPulse();
        return false;
    }
    void MessageReceived(XMessage& message) override
    {
        const uint32_t what = message.GetWhat();
        posted.push_back(what);
        const auto& cutReports = UnitConnection::kCutReportCodes;
        if (connection != nullptr &&
            std::find(cutReports.begin(), cutReports.end(), what) != cutReports.end())
            connection->DispatchMessage(&message);
        else
            XLooper::MessageReceived(message);
    }

    // IUnitSession -------------------------------------------------------------------------------

    DeviceCommWatcher* GetDeviceWatcher() override { return watcher.get(); }
    bool IsUnitConnected() override
    {
        return watcher != nullptr && watcher->GetConnection() != nullptr &&
               watcher->GetConnection()->IsConnected();
    }
    XParamDoc* GetParamDoc() override { return nullptr; }
    int32_t GetCurrentConfig() override { return 0; }
    XView* GetParentView() override { return nullptr; }
    bool IsStartupComplete() override { return startupComplete; }

    // IUnitConnectionHost ------------------------------------------------------------------------

    void SetStatusText(const XString& text) override { statuses.emplace_back(text.CStr()); }
    PresetsManager& GetPresets() override { return PresetsManager::Instance(); }
    void SetDeviceWatcher(std::unique_ptr<DeviceCommWatcher> newWatcher) override
    {
        if (sendAll != nullptr)
            sendAll->Stop();
        sendAll.reset();
        jobLink.reset();
        updateHost.SetWatcher(newWatcher.get());
        if (watcher != nullptr)
            RemoveHandler(watcher.get());
        watcher = std::move(newWatcher);
        if (watcher == nullptr)
            return;
        AddHandler(watcher.get());
        jobLink = std::make_unique<DeviceJobLink>(watcher.get());
        sendAll = std::make_unique<SendAllParamsJob>(jobLink.get());
    }
    SendAllParamsJob* GetSendAllJob() override { return sendAll.get(); }
    IFirmwareUpdateHost& GetFirmwareUpdateHost() override { return updateHost; }
    void QuitAtOnce() override { ++quits; }
    bool IsPresetDirty() override { return presetDirty; }
    void ClearPresetList(bool keep) override { ++(keep ? presetListRefreshes : presetListClears); }
    void ClearDisplay() override { ++displayClears; }

private:
    /** A turn for a wake-up, posted to JUCE's message loop unless one waits there; the wake-up
        may come from any thread and after the host has gone. */
    struct WakeState
    {
        static void Wake(const std::shared_ptr<WakeState>& state)
        {
            if (state->pending.exchange(true))
                return;
            if (!juce::MessageManager::callAsync(
                    [state]
                    {
                        state->pending.store(false);
                        if (state->host != nullptr)
                            state->host->LoopOnce(false);
                    }))
                state->pending.store(false);
        }

        std::atomic<bool> pending{false};
        UnitConnectionHostStandIn* host = nullptr; // message thread only
    };

    void timerCallback() override { LoopOnce(false); }

    std::shared_ptr<WakeState> wakeState;
    UnitConnection* connection = nullptr;
    UpdateWithoutSaving updateHost; // no update runs here
    std::unique_ptr<DeviceCommWatcher> watcher;
    std::unique_ptr<DeviceJobLink> jobLink;
    std::unique_ptr<SendAllParamsJob> sendAll;
};

/** The connection as the application makes it, on a link of its own, with the stand-in host, and
    what the shell's dialogs need to be built as the program builds them (the build's skin, the
    widgets' view types, the program's style). Every dialog is answered by answer, and its title
    recorded. Make it on the test thread once the device folder is set; Start before use. */
class UnitConnectionRig final
{
public:
    using Answer = std::function<XDialogResult(const std::string& title)>;

    explicit UnitConnectionRig(Answer dialogAnswer) : answer(std::move(dialogAnswer)) {}
    ~UnitConnectionRig()
    {
        XDialog::SetAnswerHook({});
        if (host != nullptr)
        {
            host->Attach(nullptr);
            host->SetDeviceWatcher(nullptr);
        }
        connection.reset();
        host.reset();
        link.reset();
        XStyle::SetCurrentStyle(nullptr);
    }
    UnitConnectionRig(const UnitConnectionRig&) = delete;
    UnitConnectionRig& operator=(const UnitConnectionRig&) = delete;

    /** False when the build's skin is missing (the dialogs cannot be built). */
    bool Start()
    {
        ViewTest::Application();
        if (!SkinTestSupport::UseBuiltSkin())
            return false;
        WidgetViewTypes::Install();
        InitViewFactory();
        QM7Style::ResetSkinCaches();
        XStyle::SetCurrentStyle(&style);
        // The presets list the hand-shake fills, as the application's model makes it.
        PresetsManager::Instance().FillPlaceholders();
        link = std::make_unique<UsbLinkManager>();
        host = std::make_unique<UnitConnectionHostStandIn>();
        connection = std::make_unique<UnitConnection>(*host, *host, *host, *link);
        host->Attach(connection.get());

        XDialog::SetAnswerHook(
            [this](XDialog& dialog)
            {
                auto* box = dynamic_cast<XOKDialog*>(&dialog);
                questions.emplace_back(box != nullptr ? box->GetDialogTitle().CStr() : "");
                asked.emplace_back(&dialog);
                return answer(questions.back());
            });
        return true;
    }

    /** Runs JUCE's message loop until the condition holds (true), or gives up (false). */
    using RunUntil = std::function<bool(const std::function<bool()>& condition)>;

    /** The start-up's connection: the link opened, the connection made, the hand-shake run until
        it has ended and, when the user took the unit's data, its answer with every value is in (the
        hand-shake's end is posted first, the answer's end after it). eachTurn runs with each look. */
    bool ConnectAtStartup(int timeoutMs, bool takesTheUnitsData = true,
                          const std::function<void()>& eachTurn = {})
    {
        return ConnectAtStartup(
            [&](const std::function<bool()>& condition)
            {
                return GuiTestSupport::RunLoopUntil(
                    [&]
                    {
                        if (eachTurn)
                            eachTurn();
                        return condition();
                    },
                    timeoutMs);
            },
            takesTheUnitsData);
    }
    /** As above, waiting by runUntil. */
    bool ConnectAtStartup(const RunUntil& runUntil, bool takesTheUnitsData = true)
    {
        bool ended = false;
        connection->OpenLink();
        connection->Connect(
            [&]
            {
                ended = true;
                host->startupComplete = true;
            });
        return runUntil(
            [&]
            {
                return ended && connection->IsHandshakeDone() &&
                       (!takesTheUnitsData ||
                        host->CountPosted(DeviceCommWatcher::kMsgAllValuesReceived) >= 2);
            });
    }

    int CountQuestions(const char* title) const
    {
        return static_cast<int>(std::count(questions.begin(), questions.end(), title));
    }

    QM7Style style;
    std::unique_ptr<UsbLinkManager> link;
    std::unique_ptr<UnitConnectionHostStandIn> host;
    std::unique_ptr<UnitConnection> connection;
    /** The titles of the dialogs asked, in order, and the dialogs (null once gone). */
    std::vector<std::string> questions;
    std::vector<juce::Component::SafePointer<juce::Component>> asked;

private:
    Answer answer;
};
