#pragma once

#include "core/XParam.h"
#include "core/XParamGroup.h"
#include "device/DetachedParams.h"
#include "device/DeviceCommWatcher.h"
#include "device/IAppServices.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

/** Stands in for the application's services in tests, in every role: installed for the life of the
    object, it finds parameters in the groups a test hands it (else detached parameters of its own,
    one per group and id), records what it is told to show and do, and answers the two confirmations
    as the test sets them (given by default).

    Where a test hands it the means, it also acts as the application does: PauseParamSending and
    ResumeParamSending pause and resume the watcher's sending for their owner, SetChannelLinking changes the
   linking parameter as a user change, ResetChannelsToDefaults resets channelGroups, and SyncCompareGroups
   runs the test's copy. The actions of the window, sending and channel control and the configuration window's
   marks go into one ordered record of calls ("delay windows", "front panel", "sending on", "sending off",
    "send all", "reset channels", "linking on", "linking off", "standard edit links",
    "config mark on", "config mark off", "edit-mode mark on", "edit-mode mark off"). Set the means
    before the code under test runs; any thread may call the services. */
class AppServicesStandIn final : public IAppServices
{
public:
    struct Column
    {
        int32_t row, x, bits;
    };

    AppServicesStandIn() { SetAppServices(this); }
    ~AppServicesStandIn() override { SetAppServices(nullptr); }
    AppServicesStandIn(const AppServicesStandIn&) = delete;
    AppServicesStandIn& operator=(const AppServicesStandIn&) = delete;

    // What the test hands in ---------------------------------------------------------------------

    /** The groups that GetParam, GetPresetParam and GetSlaveParam search (null: none). */
    void SetGroups(XParamGroup* main, XParamGroup* preset, XParamGroup* comparePreset, XParamGroup* slave)
    {
        std::lock_guard<std::mutex> hold(lock);
        mainGroup = main;
        presetGroup = preset;
        comparePresetGroup = comparePreset;
        slaveGroup = slave;
    }
    /** The document GetPresetDocument hands out (null: none). */
    void SetPresetDocument(IAppDocument* document) { presetDocument.store(document); }
    /** The watcher whose sending PauseParamSending and ResumeParamSending switch (null: none, the calls
        are only recorded). */
    void SetWatcher(DeviceCommWatcher* watcher) { sendingWatcher.store(watcher); }
    /** The parameter SetChannelLinking sets (null: none, the call is only recorded). */
    void SetLinkingParam(XParam* param) { linkingParam.store(param); }
    /** The copy SyncCompareGroups runs besides counting (empty: none). */
    void SetCompareSync(std::function<void(bool toLive)> sync)
    {
        std::lock_guard<std::mutex> hold(lock);
        compareSync = std::move(sync);
    }
    /** The groups ResetChannelsToDefaults resets. */
    std::vector<XParamGroup*> channelGroups;

    // IAppParamGroups ----------------------------------------------------------------------------

    XParam* GetParam(int32_t id) override { return Find(Group(mainGroup), DetachedParams::Group::Main, id); }
    XParam* GetPresetParam(int32_t id) override
    {
        return Find(Group(presetGroup), DetachedParams::Group::Preset, id);
    }
    XParam* GetSlaveParam(int32_t id) override
    {
        return Find(Group(slaveGroup), DetachedParams::Group::Slave, id);
    }
    XParamGroup* GetPresetGroup() override { return Group(presetGroup); }
    XParamGroup* GetComparePresetGroup() override { return Group(comparePresetGroup); }
    IAppDocument* GetPresetDocument() override { return presetDocument.load(); }

    // IAppStatusDisplay --------------------------------------------------------------------------

    void SetStatusText(const XString& text) override
    {
        std::lock_guard<std::mutex> hold(lock);
        statusTexts.emplace_back(text.CStr());
    }
    void ShowCompareButton() override { compareButtonShown.fetch_add(1); }
    void HideCompareButton() override { compareButtonHidden.fetch_add(1); }
    void DrawDisplayColumn(int32_t row, int32_t x, int32_t bits) override
    {
        std::lock_guard<std::mutex> hold(lock);
        columns.push_back({row, x, bits});
    }

    // IAppWindowControl --------------------------------------------------------------------------

    void RefreshDelayWindows() override { Record("delay windows"); }
    void RefreshFrontPanelWindow() override { Record("front panel"); }
    void RepaintFrontPanelParam(XParam*) override { repaints.fetch_add(1); }

    // IAppConfirmations --------------------------------------------------------------------------

    bool ConfirmEditModeChange() override
    {
        editModeQuestions.fetch_add(1);
        return editModeAnswer.load();
    }
    bool ConfirmConfigurationChange() override
    {
        configurationQuestions.fetch_add(1);
        return configurationAnswer.load();
    }
    void OnCurrentPresetChanged(int32_t presetNumber) override
    {
        std::lock_guard<std::mutex> hold(lock);
        presetHooks.push_back(presetNumber);
    }
    void ApplyStandardEditLinks() override { Record("standard edit links"); }

    // IAppSendingControl -------------------------------------------------------------------------

    void PauseParamSending(const void* owner) override
    {
        Record("sending off");
        if (DeviceCommWatcher* watcher = sendingWatcher.load())
            watcher->GetSender().PauseSending(owner);
    }
    void ResumeParamSending(const void* owner) override
    {
        Record("sending on");
        if (DeviceCommWatcher* watcher = sendingWatcher.load())
            watcher->GetSender().ResumeSending(owner);
    }
    int64_t GetUnitSession() override { return kNoUnitSession; }
    void SendAllParamsIfConnected(int64_t) override { Record("send all"); }

    // IAppChannelControl -------------------------------------------------------------------------

    void SyncCompareGroups(bool toLive) override
    {
        std::function<void(bool)> sync;
        {
            std::lock_guard<std::mutex> hold(lock);
            sync = compareSync;
        }
        if (sync)
            sync(toLive);
        (toLive ? syncsToLive : syncsToCompare).fetch_add(1);
    }
    void ResetChannelsToDefaults() override
    {
        Record("reset channels");
        for (XParamGroup* group : channelGroups)
            group->ResetToDefaults(XParamGroup::kResetFlag);
    }
    void SetChannelLinking(bool on) override
    {
        Record(on ? "linking on" : "linking off");
        if (XParam* param = linkingParam.load())
            param->ChangeValue(on ? 1.0 : 0.0, true);
    }
    /** No configurations here: the outputs keep their links. */
    void ApplyConfigurationsLinks() override {}

    // The records --------------------------------------------------------------------------------

    std::vector<std::string> StatusTexts()
    {
        std::lock_guard<std::mutex> hold(lock);
        return statusTexts;
    }
    std::vector<Column> TakeColumns()
    {
        std::lock_guard<std::mutex> hold(lock);
        return std::exchange(columns, {});
    }
    std::vector<int32_t> PresetHooks()
    {
        std::lock_guard<std::mutex> hold(lock);
        return presetHooks;
    }
    /** The calls recorded since the last take, in order; the record starts again empty. */
    std::vector<std::string> TakeCalls()
    {
        std::lock_guard<std::mutex> hold(lock);
        return std::exchange(calls, {});
    }
    /** How often call is in the record. */
    int CountCalls(const std::string& call)
    {
        std::lock_guard<std::mutex> hold(lock);
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }

    std::atomic<bool> editModeAnswer{true};
    std::atomic<bool> configurationAnswer{true};
    std::atomic<int> editModeQuestions{0};
    std::atomic<int> configurationQuestions{0};
    std::atomic<int> compareButtonShown{0};
    std::atomic<int> compareButtonHidden{0};
    std::atomic<int> syncsToLive{0};
    std::atomic<int> syncsToCompare{0};
    std::atomic<int> repaints{0};

private:
    XParamGroup* Group(XParamGroup* const& field)
    {
        std::lock_guard<std::mutex> hold(lock);
        return field;
    }
    XParam* Find(XParamGroup* group, DetachedParams::Group kind, int32_t id)
    {
        XParam* param = group != nullptr ? group->GetParam(id) : nullptr;
        return param != nullptr ? param : detached.Get(kind, id);
    }
    void Record(const char* call)
    {
        std::lock_guard<std::mutex> hold(lock);
        calls.emplace_back(call);
    }

    DetachedParams detached;
    std::atomic<IAppDocument*> presetDocument{nullptr};
    std::atomic<DeviceCommWatcher*> sendingWatcher{nullptr};
    std::atomic<XParam*> linkingParam{nullptr};
    std::mutex lock; // guards the group pointers, the compare sync and the records
    XParamGroup* mainGroup = nullptr;
    XParamGroup* presetGroup = nullptr;
    XParamGroup* comparePresetGroup = nullptr;
    XParamGroup* slaveGroup = nullptr;
    std::function<void(bool)> compareSync;
    std::vector<std::string> statusTexts;
    std::vector<Column> columns;
    std::vector<int32_t> presetHooks;
    std::vector<std::string> calls;
};
