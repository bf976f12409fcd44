// The connection to the unit without the application: UnitConnection with a stand-in host, on the
// simulated unit of the test's own device folder. The hand-shake greets the unit, asks the way and
// takes its data; a unit that goes is cleaned up once and the unit back gets the whole hand-shake
// again; the goodbye greets the unit a last time and closes the link.

#include "app/UnitConnection.h"

#include "app/UnitConnectionHostStandIn.h"
#include "device/ChannelLists.h"
#include "device/ChannelParamTables.h"
#include "device/GlobalParamTables.h"
#include "device/PresetsManager.h"
#include "device/UnitShape.h"
#include "device/UsbLinkManager.h"
#include "gui/ViewFactory.h"
#include "gui/XDialog.h"
#include "gui/XOKDialog.h"
#include "support/SimUnitTest.h"
#include "support/gui/GuiTestSupport.h"
#include "support/gui/SkinTestSupport.h"
#include "support/gui/ViewTestSupport.h"
#include "widgets/QM7Style.h"
#include "widgets/WidgetViewTypes.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{
/** The unit's commands the hand-shake and the goodbye send. */
constexpr int kDeviceInfoCommand = 1;
constexpr int kGreetingCommand = 3;
constexpr int kRecallForSavingCommand = 19;
constexpr int kRequestAllCommand = 7;
constexpr int kCommand12 = 12;
constexpr int kPresetInfoCommand = 13;
constexpr int kPresetFlagsCommand = 14;
constexpr int kSetValueCommand = 5;
/** Input A's first band gain: a value the unit keeps and the editor shows. */
constexpr int32_t kInputGainId = ChannelParamTables::kInputGainFirstId + 1;
constexpr double kEditorsGain = 7.5;
/** A few pulses' time, to see that something does not happen again. */
constexpr int kSettleMs = 300;

class UnitConnectionTest : public SimUnitTest
{
protected:
    void SetUp() override
    {
        SimUnitTest::SetUp();
        ViewTest::Application();
        if (!SkinTestSupport::UseBuiltSkin())
            GTEST_SKIP() << "the build's skin is missing; build the target krx_skin";
        WidgetViewTypes::Install();
        InitViewFactory();
        QM7Style::ResetSkinCaches();
        XStyle::SetCurrentStyle(&style);
        // The presets list the hand-shake fills, as the application's model makes it.
        PresetsManager::Instance().FillPlaceholders();
        link = std::make_unique<UsbLinkManager>();
        host = std::make_unique<UnitConnectionHostStandIn>();
        connection = std::make_unique<UnitConnection>(*host, *host, *link);
        host->Attach(connection.get());
        // The connect question takes the unit's data; the editor's own value is changed meanwhile,
        // so that the take shows.
        XDialog::SetAnswerHook(
            [this](XDialog& dialog)
            {
                auto* box = dynamic_cast<XOKDialog*>(&dialog);
                questions.emplace_back(box != nullptr ? box->GetDialogTitle().CStr() : "");
                GetInputChannel(0)->GetParam(kInputGainId)->SetValue(kEditorsGain, true);
                return XDialog::kOK;
            });
    }
    void TearDown() override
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
        SimUnitTest::TearDown();
    }

    /** The start-up's connection: the link opened, the connection made, the hand-shake run until
        it has ended and the unit's answer with every value is in (the hand-shake's end is posted
        first, the answer's end after it). */
    bool ConnectAtStartup()
    {
        bool ended = false;
        connection->OpenLink();
        connection->Connect(
            [&]
            {
                ended = true;
                host->startupComplete = true;
            });
        return GuiTestSupport::RunLoopUntil(
            [&]
            {
                return ended && connection->IsHandshakeDone() &&
                       host->CountPosted(DeviceCommWatcher::kMsgAllValuesReceived) >= 2;
            },
            kSimWaitMs);
    }

    bool StartUnitAndWaitForPipes()
    {
        const std::string unit = folder.Child(kUnitName);
        return StartUnit() && TestSupport::WaitUntil(
                                  [&] {
                                      return std::filesystem::exists(unit + "/PIPE00") &&
                                             std::filesystem::exists(unit + "/PIPE01");
                                  },
                                  kSimWaitMs);
    }

    int CountQuestions(const char* title) const
    {
        return static_cast<int>(std::count(questions.begin(), questions.end(), title));
    }

    /** Whether the unit has heard the whole hand-shake that takes its data (it logs a frame when it
        reads it, which may be a moment after the editor sent it). */
    bool UnitHeardTheTakingHandshake() const
    {
        return TestSupport::WaitUntil([&] { return HeardHandshake() == kTakingHandshake; }, kSimWaitMs);
    }

    /** The hand-shake's frames as the unit heard them, each run of preset-info requests as one and
        the values and flags it was sent left out. */
    std::vector<int> HeardHandshake() const
    {
        std::vector<int> heard;
        for (const FrameBytes::Sent& frame : UnitReceived())
            if (frame.command != kSetValueCommand && frame.command != kPresetFlagsCommand &&
                (frame.command != kPresetInfoCommand || heard.empty() || heard.back() != kPresetInfoCommand))
                heard.push_back(frame.command);
        return heard;
    }

    /** The whole hand-shake that takes the unit's data: greeting, device info, command 12, the edit
        buffer's recall and command 12 again, the presets list, the request for every value. */
    const std::vector<int> kTakingHandshake{kGreetingCommand,        kDeviceInfoCommand, kCommand12,
                                            kRecallForSavingCommand, kCommand12,         kPresetInfoCommand,
                                            kRequestAllCommand};

    double Main(int32_t id) { return host->GetParam(id)->GetValue(); }

    QM7Style style;
    std::unique_ptr<UsbLinkManager> link;
    std::unique_ptr<UnitConnectionHostStandIn> host;
    std::unique_ptr<UnitConnection> connection;
    std::vector<std::string> questions;
};
} // namespace

TEST_F(UnitConnectionTest, TheHandshakeGreetsTheUnitAsksTheWayAndTakesItsDataAndTheGoodbyeClosesTheLink)
{
    ASSERT_TRUE(StartUnitAndWaitForPipes());
    ASSERT_TRUE(ConnectAtStartup());

    EXPECT_EQ(questions, std::vector<std::string>{UnitConnection::kConnectTitle});
    EXPECT_TRUE(UnitHeardTheTakingHandshake()) << testing::PrintToString(HeardHandshake());
    EXPECT_GE(UnitReceived(kPresetInfoCommand).size(), static_cast<size_t>(UnitShape::kPresetCount));
    EXPECT_TRUE(host->Said(UnitConnection::kConnectingStatus));
    EXPECT_TRUE(host->Said(UnitConnection::kWaitingForUnitStatus));
    EXPECT_EQ(Main(GlobalParamTables::kUsbActiveId), 1.0);
    EXPECT_EQ(host->presetListRefreshes, 1);
    EXPECT_EQ(host->presetListClears, 0);
    EXPECT_GE(host->CountPosted(DeviceCommWatcher::kMsgAllValuesReceived), 1);
    // The unit's values are shown: the editor's own change is gone.
    EXPECT_TRUE(GuiTestSupport::RunLoopUntil(
        [] { return GetInputChannel(0)->GetParam(kInputGainId)->GetValue() != kEditorsGain; }, kSimWaitMs));

    // The pulse marks the preset dirty as the display shows it.
    host->presetDirty = true;
    EXPECT_TRUE(GuiTestSupport::RunLoopUntil([&] { return Main(GlobalParamTables::kPresetDirtyId) == 1.0; },
                                             kSimWaitMs));

    const size_t greetings = UnitReceived(kGreetingCommand).size();
    bool afterGoodbye = false;
    connection->SayGoodbye([&] { afterGoodbye = true; });
    ASSERT_TRUE(GuiTestSupport::RunLoopUntil([&] { return afterGoodbye; }, kSimWaitMs));
    EXPECT_TRUE(connection->IsGoodbyeSaid());
    EXPECT_FALSE(link->IsConnected());
    EXPECT_TRUE(TestSupport::WaitUntil([&] { return UnitReceived(kGreetingCommand).size() == greetings + 1; },
                                       kSimWaitMs));
    EXPECT_EQ(host->quits, 0);
}

TEST_F(UnitConnectionTest, AUnitThatGoesIsCleanedUpOnceAndTheUnitBackGetsTheWholeHandshake)
{
    ASSERT_TRUE(StartUnitAndWaitForPipes());
    ASSERT_TRUE(ConnectAtStartup());
    ASSERT_EQ(questions, std::vector<std::string>{UnitConnection::kConnectTitle});

    StopUnit();
    ASSERT_TRUE(GuiTestSupport::RunLoopUntil(
        [&] { return Main(GlobalParamTables::kUsbActiveId) == 0.0 && host->displayClears == 1; },
        kSimWaitMs));
    EXPECT_TRUE(host->SaidLast(UnitConnection::kNoConnectionStatus));
    EXPECT_EQ(host->presetListClears, 1);
    EXPECT_FALSE(host->GetDeviceWatcher()->AreMapsBuilt());
    // Cleaned up once, however many pulses see the link down.
    GuiTestSupport::RunLoopFor(kSettleMs);
    EXPECT_EQ(host->displayClears, 1);

    const size_t statusesBefore = host->statuses.size();
    ASSERT_TRUE(StartUnitAndWaitForPipes());
    ASSERT_TRUE(GuiTestSupport::RunLoopUntil(
        [&] { return CountQuestions(UnitConnection::kConnectTitle) == 2 && connection->IsHandshakeDone(); },
        kSimWaitMs));
    EXPECT_TRUE(UnitHeardTheTakingHandshake()) << testing::PrintToString(HeardHandshake());
    const std::vector<std::string> since(host->statuses.begin() + static_cast<long>(statusesBefore),
                                         host->statuses.end());
    EXPECT_NE(std::find(since.begin(), since.end(), UnitConnection::kConnectingStatus), since.end());
    EXPECT_EQ(host->presetListClears, 1);
    EXPECT_EQ(host->displayClears, 1);
    EXPECT_EQ(Main(GlobalParamTables::kUsbActiveId), 1.0);
}
