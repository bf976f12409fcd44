// The reactions to the speaker configuration and the edit mode without the application: a stand-in
// session and host with the application's tables and channel groups, whose looper the test turns
// itself.

#include "app/ConfigurationReactions.h"

#include "app/IConfigurationReactionsHost.h"
#include "app/SpeakerConfigurations.h"
#include "core/FloatParam.h"
#include "core/ParamEdits.h"
#include "core/XLooper.h"
#include "core/XMessage.h"
#include "core/XParam.h"
#include "device/ChannelInput.h"
#include "device/ChannelLists.h"
#include "device/ChannelOutput.h"
#include "device/ChannelParamTables.h"
#include "device/GlobalParamTables.h"
#include "device/IUnitSession.h"
#include "device/UnitShape.h"
#include "device/XParamDoc.h"
#include "support/WatcherTestRig.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace ConfigurationReactionsTests
{
/** The session and host as the application is, without a unit: the groups of the watcher tests
    (which the reactions reach as the application's), a preset document, no watcher; what the
    reactions ask of it is recorded, and what they post to its looper is counted once the test turns
    it (Drain). */
class ConfigurationHostStandIn final : public XLooper, public IUnitSession, public IConfigurationReactionsHost
{
public:
    ConfigurationHostStandIn() : XLooper("configurationHost") { StartupInit(); }

    /** Dispatches what was posted, on the test's thread. */
    void Drain() { LoopOnce(false); }
    int CountPosted(uint32_t code) const
    {
        return static_cast<int>(std::count(posted.begin(), posted.end(), code));
    }

    /** Every message the looper dispatches, to whichever of its handlers. */
    void DispatchMessage(XMessage* message, XHandler* handler) override
    {
        posted.push_back(message->GetWhat());
        XLooper::DispatchMessage(message, handler);
    }
    using XLooper::DispatchMessage;

    XParam* GetParam(int32_t id) { return groups.main.GetParam(id); }
    XParam* GetPresetParam(int32_t id) { return groups.preset.GetParam(id); }
    ChannelInput* GetInputChannel(int32_t index)
    {
        return index >= 0 && index < WatcherRig::Groups::kInputs ? groups.channels->inputs[index].get()
                                                                 : nullptr;
    }
    ChannelOutput* GetOutputChannel(int32_t index)
    {
        return index >= 0 && index < WatcherRig::Groups::kOutputs ? groups.channels->outputs[index].get()
                                                                  : nullptr;
    }
    XParamDoc* GetParamDoc() override { return hasDocument ? &document : nullptr; }
    int32_t GetCurrentConfig() override
    {
        return ParamEdits::TruncToInt(
            groups.preset.GetParam(GlobalParamTables::kCurrentConfigId)->GetValue());
    }
    DeviceCommWatcher* GetDeviceWatcher() override { return nullptr; }
    bool IsUnitConnected() override { return false; }
    bool IsChannelLinkingEnabled() override { return linking; }
    void SetChannelLinking(bool on) override
    {
        linking = on;
        linkingSet.push_back(on);
    }
    bool IsStartupComplete() override { return true; }
    bool IsSyncing() override { return syncing; }
    void ResetChannelsToDefaults() override { ++resets; }
    bool AskConfigurationChange() override
    {
        asked.push_back("configuration change");
        return answer;
    }
    bool AskEditModeChange() override
    {
        asked.push_back("edit mode change");
        return answer;
    }
    void RefreshDelayWindows() override { ++delayRefreshes; }
    void CopyLinkedConfigLeds() override { ++ledCopies; }
    XView* GetParentView() override { return nullptr; }

    WatcherRig::Groups groups;
    XParamDoc document;
    bool hasDocument = true;
    bool syncing = false;
    bool linking = true;
    std::vector<bool> linkingSet;
    int resets = 0;
    bool answer = true;
    std::vector<std::string> asked;
    int delayRefreshes = 0;
    int ledCopies = 0;
    std::vector<uint32_t> posted;
};

/** A configuration other than the free one, with its outputs' set-up. */
constexpr int32_t kTwoWayStereo = 0;
constexpr double kSetUpGain = -100.0;

double OutputValue(int32_t output, int32_t id)
{
    return OutputParam(output, id)->GetValue();
}

class ConfigurationReactionsTest : public testing::Test
{
protected:
    ConfigurationHostStandIn host;
    ConfigurationReactions reactions{host, host, host};
};

// The user chose a configuration: every channel back to its defaults, then the outputs set up as
// the configuration says, with channel linking off meanwhile and as it was afterwards; the edit
// mode goes to standard.
TEST_F(ConfigurationReactionsTest, AUsersConfigurationSetsTheOutputsUpWithLinkingOffMeanwhile)
{
    OutputParam(0, ChannelParamTables::kOutputSourceId)->SetValue(2.0, true);
    host.GetParam(GlobalParamTables::kGlobalEditModeId)->SetValue(1.0, true);

    // The application hands on the preset's new value.
    host.GetPresetParam(GlobalParamTables::kCurrentConfigId)->SetValue(kTwoWayStereo, true);
    reactions.OnConfigurationChanged(kTwoWayStereo, true);

    for (int32_t number = 1; number <= UnitShape::kOutputCount; ++number)
    {
        const SpeakerConfigurations::Output* setup = SpeakerConfigurations::Find(kTwoWayStereo, number);
        ASSERT_NE(setup, nullptr);
        SCOPED_TRACE(number);
        EXPECT_EQ(OutputValue(number - 1, ChannelParamTables::kOutputGainId), kSetUpGain);
        EXPECT_EQ(OutputValue(number - 1, ChannelParamTables::kOutputSourceId), setup->source);
        EXPECT_EQ(OutputValue(number - 1, ChannelParamTables::kLinkedChannelId), setup->linkedChannel);
        EXPECT_STREQ(OutputParam(number - 1, ChannelParamTables::kOutputLabelId)->GetText().CStr(),
                     setup->label);
        EXPECT_EQ(host.GetPresetParam(GlobalParamTables::kColorChanFirstId + number - 1)->GetValue(),
                  setup->colour);
    }
    EXPECT_EQ(host.GetParam(GlobalParamTables::kGlobalEditModeId)->GetValue(), 0.0);
    EXPECT_TRUE(host.linking);
    EXPECT_NE(std::find(host.linkingSet.begin(), host.linkingSet.end(), false), host.linkingSet.end());
    EXPECT_EQ(host.resets, 1);
    EXPECT_EQ(host.delayRefreshes, 1);
    EXPECT_FALSE(host.document.IsModified());
    host.Drain();
    EXPECT_EQ(host.CountPosted(ConfigurationReactions::kMsgRereadConfiguration), 0); // no unit to read
}

// The set-up becomes both the A and the B setting of every channel (the host's channel groups),
// with what the inputs held before: switching A/B afterwards changes nothing.
TEST_F(ConfigurationReactionsTest, TheSetUpIsBothTheAAndTheBSettingOfEveryChannel)
{
    constexpr int32_t kBandGainId = ChannelParamTables::kInputGainFirstId + 1;
    constexpr double kBandGain = 4.5;
    auto* selector = dynamic_cast<FloatParam*>(host.GetParam(GlobalParamTables::kToolbarABId));
    ASSERT_NE(selector, nullptr);
    for (int32_t input = 0; input < UnitShape::kInputCount; ++input)
        host.GetInputChannel(input)->SetSelector(selector);
    for (int32_t output = 0; output < UnitShape::kOutputCount; ++output)
        host.GetOutputChannel(output)->SetSelector(selector);
    host.GetInputChannel(1)->GetParam(kBandGainId)->SetValue(kBandGain, true);

    reactions.OnConfigurationChanged(kTwoWayStereo, false);
    EXPECT_EQ(host.resets, 0) << "not the user's choice";

    for (const double side : {1.0, 0.0})
    {
        SCOPED_TRACE(testing::Message() << "A/B " << side);
        selector->SetValue(side, true);
        for (int32_t number = 1; number <= UnitShape::kOutputCount; ++number)
        {
            const SpeakerConfigurations::Output* setup = SpeakerConfigurations::Find(kTwoWayStereo, number);
            ASSERT_NE(setup, nullptr);
            ChannelOutput* output = host.GetOutputChannel(number - 1);
            EXPECT_EQ(output->GetParam(ChannelParamTables::kOutputGainId)->GetValue(), kSetUpGain);
            EXPECT_EQ(output->GetParam(ChannelParamTables::kOutputSourceId)->GetValue(), setup->source);
        }
        EXPECT_EQ(host.GetInputChannel(1)->GetParam(kBandGainId)->GetValue(), kBandGain);
    }
}

// Without a document, and while live and compare trade places, a configuration changes nothing.
TEST_F(ConfigurationReactionsTest, NothingChangesWithoutADocumentOrWhileLiveAndCompareTradePlaces)
{
    struct Case
    {
        bool hasDocument;
        bool syncing;
    };
    for (const Case c : {Case{false, false}, Case{true, true}})
    {
        SCOPED_TRACE(testing::Message() << "document " << c.hasDocument << ", syncing " << c.syncing);
        host.hasDocument = c.hasDocument;
        host.syncing = c.syncing;
        const double source = OutputValue(0, ChannelParamTables::kOutputSourceId) == 2.0 ? 1.0 : 2.0;
        OutputParam(0, ChannelParamTables::kOutputSourceId)->SetValue(source, true);
        host.GetParam(GlobalParamTables::kGlobalEditModeId)->SetValue(1.0, true);

        reactions.OnConfigurationChanged(kTwoWayStereo, true);

        EXPECT_EQ(OutputValue(0, ChannelParamTables::kOutputSourceId), source);
        EXPECT_EQ(host.GetParam(GlobalParamTables::kGlobalEditModeId)->GetValue(), 1.0);
        EXPECT_TRUE(host.linkingSet.empty());
        EXPECT_EQ(host.resets, 0);
    }
}

// Standard edit chosen by the user: input B copies input A, each output its earlier link partner
// (all but the link and the mute), with the LEDs' message after each copy.
TEST_F(ConfigurationReactionsTest, StandardEditCopiesTheLinkedChannels)
{
    constexpr int32_t kBandGainId = ChannelParamTables::kInputGainFirstId + 1;
    constexpr double kBandGain = 4.5;
    constexpr double kHipassFreq = 250.0;
    host.groups.preset.GetParam(GlobalParamTables::kCurrentConfigId)
        ->SetValue(SpeakerConfigurations::kFreeConfiguration, true);
    GetInputChannel(0)->GetParam(kBandGainId)->SetValue(kBandGain, true);
    OutputParam(0, ChannelParamTables::kLinkedChannelId)->SetValue(2.0, true);
    OutputParam(0, ChannelParamTables::kHipassFreqId)->SetValue(kHipassFreq, true);
    OutputParam(0, ChannelParamTables::kOutputMuteId)->SetValue(1.0, true);
    const double partnersMute = OutputValue(1, ChannelParamTables::kOutputMuteId);
    const double partnersLink = OutputValue(1, ChannelParamTables::kLinkedChannelId);

    reactions.ApplyStandardEditLinks();
    EXPECT_EQ(GetInputChannel(1)->GetParam(kBandGainId)->GetValue(), kBandGain);
    EXPECT_EQ(OutputValue(1, ChannelParamTables::kHipassFreqId), kHipassFreq);
    EXPECT_EQ(OutputValue(1, ChannelParamTables::kOutputMuteId), partnersMute);
    EXPECT_EQ(OutputValue(1, ChannelParamTables::kLinkedChannelId), partnersLink);
    host.Drain();
    EXPECT_EQ(host.CountPosted(ConfigurationReactions::kMsgLinkedConfigLeds), 1);
    EXPECT_EQ(host.ledCopies, 1);
}

// The confirmations, reached by the user's own changes alone, ask the user, but never about the
// edit mode in the free configuration, which has no links; the answer decides.
TEST_F(ConfigurationReactionsTest, TheConfirmationsAskTheUserButNotAboutTheFreeConfigurationsEditMode)
{
    struct Case
    {
        int32_t config;
        bool answer;
        bool configConfirmed, editModeConfirmed;
        std::vector<std::string> asked;
    };
    const std::vector<std::string> both{"configuration change", "edit mode change"};
    const Case cases[] = {
        {kTwoWayStereo, true, true, true, both},
        {kTwoWayStereo, false, false, false, both},
        {SpeakerConfigurations::kFreeConfiguration, false, false, true, {"configuration change"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "configuration " << c.config << ", answer " << c.answer);
        host.asked.clear();
        host.answer = c.answer;
        host.GetPresetParam(GlobalParamTables::kCurrentConfigId)->SetValue(c.config, true);
        EXPECT_EQ(reactions.ConfirmConfigurationChange(), c.configConfirmed);
        EXPECT_EQ(reactions.ConfirmEditModeChange(), c.editModeConfirmed);
        EXPECT_EQ(host.asked, c.asked);
    }
}

// The configuration the unit holds brings its labels, link pairs and colours into the editor,
// whatever links the editor had: every other value stays, nothing is reset, and the document stays as
// it was.
TEST_F(ConfigurationReactionsTest, TheUnitsConfigurationBringsItsLinksColoursAndLabels)
{
    constexpr double kGain = -12.0;
    for (int32_t config = 0; config < SpeakerConfigurations::kCount; ++config)
    {
        SCOPED_TRACE(testing::Message() << "configuration " << config);
        // Links the configuration does not have: every output with its neighbour.
        for (int32_t output = 0; output < UnitShape::kOutputCount; ++output)
        {
            OutputParam(output, ChannelParamTables::kLinkedChannelId)->SetValue((output ^ 1) + 1, true);
            OutputParam(output, ChannelParamTables::kOutputGainId)->SetValue(kGain, true);
        }
        host.GetPresetParam(GlobalParamTables::kCurrentConfigId)->SetValue(config, true);

        reactions.ApplyUnitsConfiguration();

        for (int32_t number = 1; number <= UnitShape::kOutputCount; ++number)
        {
            const SpeakerConfigurations::Output* setup = SpeakerConfigurations::Find(config, number);
            ASSERT_NE(setup, nullptr);
            SCOPED_TRACE(number);
            EXPECT_EQ(OutputValue(number - 1, ChannelParamTables::kLinkedChannelId), setup->linkedChannel);
            EXPECT_EQ(host.GetPresetParam(GlobalParamTables::kColorChanFirstId + number - 1)->GetValue(),
                      setup->colour);
            EXPECT_STREQ(OutputParam(number - 1, ChannelParamTables::kOutputLabelId)->GetText().CStr(),
                         setup->label);
            EXPECT_EQ(OutputValue(number - 1, ChannelParamTables::kOutputGainId), kGain);
        }
    }
    EXPECT_EQ(host.resets, 0);
    EXPECT_FALSE(host.document.IsModified());
}

// In the test builds a reaction called off the message thread ends the program at once.
TEST_F(ConfigurationReactionsTest, ACallOffTheMessageThreadAbortsInTheTestBuilds)
{
#if KRX_THREAD_CHECKS
    EXPECT_DEATH(std::thread([&] { reactions.ApplyOutputLabels(); }).join(), "off the message thread");
#else
    GTEST_SKIP() << "built without KRX_THREAD_CHECKS";
#endif
}

} // namespace ConfigurationReactionsTests
