// The store command on its own, without the application: a stand-in session whose watcher sends over
// a recording connection, a stand-in host, and the shell's dialogs answered by the test.

#include "app/QM7StoreCmd.h"

#include "app/IPresetCommandsHost.h"
#include "app/ShellDialogTest.h"
#include "app/ShellDialogs.h"
#include "core/XParam.h"
#include "device/DeviceCommWatcher.h"
#include "device/DeviceCommand.h"
#include "device/IAppParamGroups.h"
#include "device/IUnitSession.h"
#include "device/PresetsManager.h"
#include "device/RequestPayloads.h"
#include "gui/XOKDialog.h"
#include "support/FrameBytes.h"
#include "support/WatcherTestRig.h"

#include <optional>
#include <string>
#include <vector>

namespace QM7StoreCmdTests
{
using FrameBytes::Sent;

/** The session and the host as the command meets them: a watcher over a connection that is
    connected while the test says so and records what is sent; the host counts the ends of compare
    mode it is asked for. */
class PresetSessionStandIn final : public IUnitSession, public IPresetCommandsHost
{
public:
    DeviceCommWatcher* GetDeviceWatcher() override { return &watcher; }
    bool IsUnitConnected() override { return connection.IsConnected(); }
    XParamDoc* GetParamDoc() override { return nullptr; }
    int32_t GetCurrentConfig() override { return 0; }
    XView* GetParentView() override { return nullptr; }
    bool IsStartupComplete() override { return true; }

    DeviceJobLink* GetDeviceJobLink() override { return nullptr; }
    bool IsGlobalDirty() override { return false; }
    void LeaveCompareMode() override { ++compareModeEnds; }

    WatcherRig::RecordingConnection connection;
    DeviceCommWatcher watcher{&connection};
    int compareModeEnds = 0;
};

class QM7StoreCmdTest : public ShellDialogTest
{
protected:
    static constexpr int kWaitMs = 10000;
    static constexpr int32_t kSlot = 7;

    void SetUp() override
    {
        ShellDialogTest::SetUp();
        mainGroup.AddParams(UnitSettingsParamTable, GlobalParamTables::kUnitSettingsPrefix);
        PresetsManager::Instance().FillPlaceholders();
        // Each dialog is recorded by its title; the store dialog's drop-down takes kSlot.
        XDialog::SetAnswerHook(
            [this](XDialog& dialog)
            {
                auto* box = dynamic_cast<XOKDialog*>(&dialog);
                asked.emplace_back(box != nullptr ? box->GetDialogTitle().CStr() : "");
                if (asked.back() == QM7StoreCmd::kTitle)
                {
                    GetAppParamGroups()
                        .GetParam(GlobalParamTables::kStoreMemLocationId)
                        ->ChangeValue(kSlot, true);
                    return storeAnswer;
                }
                return asked.back() == QM7StoreCmd::kOverwriteTitle ? overwriteAnswer : XDialog::kOK;
            });
    }

    static Sent StoreFrame(int slot)
    {
        TWMsgBuf payload;
        RequestPayloads::PresetNumber(payload, slot);
        return {kCmdStorePreset, FrameBytes::Contents(payload)};
    }

    PresetSessionStandIn session;
    XDialogResult storeAnswer = XDialog::kOK;
    XDialogResult overwriteAnswer = XDialog::kOK;
    std::vector<std::string> asked;
};

// Without a unit the command says so through the session's check, and asks and sends nothing else.
TEST_F(QM7StoreCmdTest, WithoutAUnitItOnlySaysSo)
{
    session.connection.connected.store(false);
    QM7StoreCmd command(session, session);
    command.Execute(nullptr);
    EXPECT_EQ(asked, std::vector<std::string>{ShellDialogs::kNoConnectionTitle});
    EXPECT_EQ(session.compareModeEnds, 0);
    EXPECT_TRUE(session.connection.Take().empty());
}

// The user's answers decide whether the store goes to the unit; a Yes in the store dialog ends
// compare mode whether or not anything is stored, and the flow's end says whether it was.
TEST_F(QM7StoreCmdTest, TheUsersAnswersDecideWhatIsStored)
{
    struct Case
    {
        const char* name;
        XDialogResult store;
        bool slotHoldsAPreset;
        XDialogResult overwrite;
        std::vector<std::string> asked;
        bool stored;
    };
    const std::vector<std::string> storeOnly{QM7StoreCmd::kTitle};
    const std::vector<std::string> storeAndOverwrite{QM7StoreCmd::kTitle, QM7StoreCmd::kOverwriteTitle};
    const Case cases[] = {
        {"cancelled", XDialog::kCancel, false, XDialog::kOK, storeOnly, false},
        {"into an empty slot", XDialog::kOK, false, XDialog::kOK, storeOnly, true},
        {"over a preset, confirmed", XDialog::kOK, true, XDialog::kOK, storeAndOverwrite, true},
        {"over a preset, declined", XDialog::kOK, true, XDialog::kCancel, storeAndOverwrite, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        storeAnswer = c.store;
        overwriteAnswer = c.overwrite;
        asked.clear();
        session.compareModeEnds = 0;
        PresetsManager::Instance().SetEntryInfo(kSlot - 1, c.slotHoldsAPreset ? "Stage left" : "?",
                                                PresetsManager::kNoConfiguration);
        QM7StoreCmd command(session, session);
        std::optional<bool> stored;
        command.StoreFlow([&](bool sent) { stored = sent; });
        ASSERT_TRUE(ViewTest::PumpUntil([&] { return stored.has_value(); }, kWaitMs));
        EXPECT_EQ(*stored, c.stored);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(session.compareModeEnds, c.store == XDialog::kOK ? 1 : 0);
        EXPECT_EQ(session.connection.Take(),
                  c.stored ? std::vector<Sent>{StoreFrame(kSlot)} : std::vector<Sent>{});
    }
}

} // namespace QM7StoreCmdTests
