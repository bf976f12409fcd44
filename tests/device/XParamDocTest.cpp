// The preset document against the unit's parameter tables: the file it writes, what it reads back,
// what it refuses, and when it counts as modified.

#include "device/XParamDoc.h"

#include "core/FloatParam.h"
#include "core/ParamEdits.h"
#include "core/ParamRegistry.h"
#include "core/UserEdit.h"
#include "core/XParam.h"
#include "core/XParamGroup.h"
#include "core/XProxyParam.h"
#include "core/XResult.h"
#include "device/ChannelInput.h"
#include "device/ChannelOutput.h"
#include "device/GlobalParamTables.h"
#include "platform/PlatformClock.h"
#include "support/AppServicesStandIn.h"
#include "support/HostileXml.h"
#include "support/LogCapture.h"
#include "support/ParamTestSupport.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace XParamDocTests
{
// The fixture runs PlatformClock 50 times faster, so the document's timed waits during a load or
// save pass quickly; the destructor restores the scale it found.
constexpr double kFastTimeScale = 50.0;
/** Waits of a load pass at once, for tests that load many times. */
constexpr double kInstantTimeScale = 1e6;
/** Far beyond any read: reaching it means the reader hangs. */
constexpr int kHangTimeoutMs = 120000;

// Keeps every title the document sets, in order, so a test can check the last one or that a failed
// read or save set none.
class TitleRecorder final : public IDocumentTitleView
{
public:
    void SetDocumentTitle(const XString& text) override { titles.emplace_back(text.CStr()); }
    std::vector<std::string> titles;
};

// The services calls a load makes, in this order, compared whole with TakeCalls; a refused file
// must give the same list as one that reads.
const std::vector<std::string> kReadAndRearm = {"delay windows", "sending off", "linking off", "sending on",
                                                "linking on",    "front panel", "send all"};

/** The preset with elements nested depth deep before its root's end tag. */
std::string Nest(const std::string& preset, int depth)
{
    // Builds depth start tags and then as many end tags, so depth 2 gives "<a><a></a></a>". They
    // go before the last root end tag, which the preset must hold.
    std::string nested;
    for (int level = 0; level < depth; ++level)
        nested += "<a>";
    for (int level = 0; level < depth; ++level)
        nested += "</a>";
    return std::string(preset).insert(preset.rfind("</QM-Seven>"), nested);
}

void Write(const std::string& path, const std::string& content)
{
    // Binary mode writes the bytes as given, with no line-end translation; the temporary stream
    // closes at the end of the statement, so the file is whole before anyone reads it.
    std::ofstream(path, std::ios::binary) << content;
}

bool IsTransient(const XParam* param)
{
    return (param->GetFlags() & XParamDesc::kFlagTransient) != 0;
}

/** The application's groups built from the unit's tables as start-up builds them, handed to a
    document in start-up order: InputA, InputB, Output1..Output6, preset. */
class PresetDocument : public ::testing::Test
{
protected:
    // The main group is built from three tables but never added to the document, so the file holds
    // only the eight channels and the preset group.
    PresetDocument() : mainGroup("main"), presetGroup("preset")
    {
        savedTimeScale = PlatformClock::GetTimeScale();
        PlatformClock::SetTimeScale(kFastTimeScale);
        mainGroup.AddParams(AppStateParamTable, GlobalParamTables::kAppStatePrefix);
        mainGroup.AddParams(UnitSettingsParamTable, GlobalParamTables::kUnitSettingsPrefix);
        mainGroup.AddParams(GlobalSettingsParamTable, GlobalParamTables::kGlobalSettingsPrefix);
        presetGroup.AddParams(PresetInfoParamTable, GlobalParamTables::kPresetInfoPrefix);
        channels.push_back(std::make_unique<ChannelInput>("InputA"));
        channels.push_back(std::make_unique<ChannelInput>("InputB"));
        for (int output = 1; output <= 6; ++output)
            channels.push_back(std::make_unique<ChannelOutput>(("Output" + std::to_string(output)).c_str()));
        // The A/B toolbar parameter, looked up in the main group, becomes every channel's
        // selector.
        auto* selector = dynamic_cast<FloatParam*>(mainGroup.GetParam(GlobalParamTables::kToolbarABId));
        for (auto& channel : channels)
        {
            channel->SetSelector(selector);
            services.channelGroups.push_back(channel.get());
            document.AddGroup(channel.get());
        }
        document.AddGroup(&presetGroup);
        document.SetTitleView(&titleView);
        // Construction itself makes services calls; taking them here leaves each test only its
        // own.
        services.TakeCalls();
    }
    ~PresetDocument() override { PlatformClock::SetTimeScale(savedTimeScale); }

    std::vector<XParamGroup*> DocumentGroups()
    {
        // The same order the groups were added to the document in, which is also the order the
        // file writes them.
        std::vector<XParamGroup*> all;
        for (auto& channel : channels)
            all.push_back(channel.get());
        all.push_back(&presetGroup);
        return all;
    }

    /** Every value and text of the document's groups, to see that nothing changed. */
    std::vector<std::string> Snapshot()
    {
        // One "path=value/text/flags" string per parameter; two snapshots compare equal only when
        // no value, text or flag word changed.
        std::vector<std::string> values;
        for (XParamGroup* group : DocumentGroups())
        {
            for (int32_t index = 0; index < group->CountParams(); ++index)
            {
                XParam* param = group->GetParamAt(index);
                values.push_back(param->GetFullPath().CStr() + std::string("=") +
                                 std::to_string(param->GetValue()) + "/" + param->GetText().CStr() + "/" +
                                 std::to_string(param->GetFlags()));
            }
        }
        return values;
    }

    /** Every value, flag word and text (hashed) of the groups, but the session name, which a load
        sets to the file's name. */
    static std::vector<double> Fingerprint(const std::vector<XParamGroup*>& groups)
    {
        // Texts are hashed to doubles so one vector holds every parameter, and two fingerprints
        // compare exactly.
        XParam* sessionName = FindParam("preset\\CurrentSessionName");
        std::vector<double> values;
        for (XParamGroup* group : groups)
        {
            for (int32_t index = 0; index < group->CountParams(); ++index)
            {
                XParam* param = group->GetParamAt(index);
                if (param == sessionName)
                    continue;
                values.push_back(param->GetFlags());
                values.push_back(param->GetType() == XParamDesc::kTypeText
                                     ? static_cast<double>(std::hash<std::string>()(param->GetText().CStr()))
                                     : param->GetValue());
            }
        }
        return values;
    }

    XParam* Param(const char* path)
    {
        XParam* param = FindParam("%s", path);
        // A missing path is recorded as a failure naming it.
        EXPECT_NE(param, nullptr) << path;
        return param;
    }

    double savedTimeScale = 1.0;
    // Each test writes into a folder of its own.
    TestSupport::TempFolder folder;
    AppServicesStandIn services;
    TitleRecorder titleView;
    XParamGroup mainGroup;
    XParamGroup presetGroup;
    // Each channel lives in its own allocation, so the pointers the document and services keep
    // stay valid as the vector grows.
    std::vector<std::unique_ptr<XABGroup>> channels;
    // Declared after the groups it holds, so it is destroyed before them.
    XParamDoc document;
};

TEST_F(PresetDocument, SaveThenLoadBringsBackEveryNonTransientValue)
{
    // A fixed seed gives the same values every run, so a failure can be replayed.
    std::mt19937 random(640);
    struct Expected
    {
        XParam* param;
        double value;
        std::string text;
    };
    std::vector<Expected> expected;
    for (XParamGroup* group : DocumentGroups())
    {
        for (int32_t index = 0; index < group->CountParams(); ++index)
        {
            XParam* param = group->GetParamAt(index);
            // Transient parameters and those without a descriptor are not written, so nothing is
            // expected of them.
            if (IsTransient(param) || param->GetDesc() == nullptr)
                continue;
            if (param->GetType() == XParamDesc::kTypeText)
            {
                // The text holds a two-byte UTF-8 character and the characters XML must escape.
                param->SetText(("text " + std::to_string(random() % 1000) + " \xC3\xA9<&>\"").c_str(), true);
            }
            else
            {
                const double share = std::uniform_real_distribution<double>(0.0, 1.0)(random);
                // A number value is set at a random share of its range, between the minimum and
                // the maximum.
                param->SetValue(param->GetMin() + share * (param->GetMax() - param->GetMin()), true);
            }
            // The expected value is read back after the set, so any clamping the parameter does is
            // already in it.
            expected.push_back({param, param->GetValue(), param->GetText().CStr()});
        }
    }
    // Over 300 edited parameters shows the unit's tables were loaded.
    ASSERT_GT(expected.size(), 300u);
    EXPECT_FALSE(document.IsModified()) << "the program's writes mark nothing";

    const std::string path = folder.Child("Show.qm7");
    ASSERT_EQ(document.SaveAs(path.c_str()), 0);
    EXPECT_FALSE(document.IsModified());
    // Resetting the groups to defaults means the read alone must bring the values back.
    for (XParamGroup* group : services.channelGroups)
        group->ResetToDefaults(XParamGroup::kResetFlag);
    presetGroup.ResetToDefaults(XParamGroup::kResetFlag);

    // A fresh document with the same groups shows the file carries everything, not the writer's
    // state.
    XParamDoc reader;
    reader.SetTitleView(&titleView);
    for (XParamGroup* group : DocumentGroups())
        reader.AddGroup(group);
    // Calls made before the read are dropped, so the check below sees only the load's.
    services.TakeCalls();
    ASSERT_EQ(reader.Open(path.c_str()), 0);
    EXPECT_EQ(services.TakeCalls(), kReadAndRearm);

    for (const Expected& e : expected)
    {
        if (e.param->GetType() == XParamDesc::kTypeText)
        {
            if (e.param != FindParam("preset\\CurrentSessionName"))
            {
                EXPECT_EQ(e.param->GetText().CStr(), e.text) << e.param->GetFullPath().CStr();
            }
            continue;
        }
        const uint32_t count = e.param->GetCount();
        // A value may come back off by at most one step of its grid, since whole kinds are written
        // without fraction; a range 0..10 with count 11 gives a step of 1.
        const double step = count > 1 ? (e.param->GetMax() - e.param->GetMin()) / (count - 1) : 1.0;
        EXPECT_NEAR(e.param->GetValue(), e.value, step) << e.param->GetFullPath().CStr();
    }
    // The load names the session after the file, which is why the loop above skips that text.
    EXPECT_STREQ(Param("preset\\CurrentSessionName")->GetText().CStr(), "Show.qm7");
    EXPECT_EQ(Param("QM7\\documentDirty")->GetValue(), 0);
    EXPECT_FALSE(reader.IsModified());
    EXPECT_FALSE(reader.IsBusy());
    ASSERT_FALSE(titleView.titles.empty());
    EXPECT_EQ(titleView.titles.back(), std::string(XParamDoc::kAppName) + " - Show.qm7");
}

TEST_F(PresetDocument, WritesTheFileFormat)
{
    XParam* gain = Param("Output2\\outputGain");
    // Both bits of 0xC0 set on the gain must come back in its flags attribute.
    gain->SetFlags(gain->GetFlags() | 0xC0);
    XParam* integer = nullptr;
    // The first non-transient integer parameter of InputA whose maximum reaches at least 3.
    for (int32_t index = 0; integer == nullptr && index < channels[0]->CountParams(); ++index)
    {
        XParam* param = channels[0]->GetParamAt(index);
        if (param->GetType() == XParamDesc::kTypeInteger && !IsTransient(param) && param->GetMax() >= 3)
            integer = param;
    }
    ASSERT_NE(integer, nullptr);
    integer->SetMin(0); // a value of 2.7 stays within range
    integer->SetValue(2.7, true);
    ASSERT_NEAR(integer->GetValue(), 2.7, 1e-9) << "the stored value keeps its fraction";

    const std::string path = folder.Child("Format.qm7");
    ASSERT_EQ(document.WriteTo(path.c_str()), 0);
    // WriteTo leaves the document without a path, unlike SaveAs.
    EXPECT_STREQ(document.GetPath().CStr(), "") << "WriteTo leaves the document path alone";
    const std::string text = TestSupport::FileContents(path);
    // rfind at position 0 returns 0 only when the file starts with the declaration.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << text.substr(0, 80);
    EXPECT_EQ(text.find("DOCTYPE"), std::string::npos);

    const std::unique_ptr<juce::XmlElement> root = juce::XmlDocument::parse(juce::File(path));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getTagName(), "QM-Seven");
    std::vector<std::string> tags;
    for (const juce::XmlElement* group : root->getChildIterator())
        tags.push_back(group->getTagName().toStdString());
    // Groups appear in the order they were added; the main group has no element.
    EXPECT_EQ(tags, (std::vector<std::string>{"InputA", "InputB", "Output1", "Output2", "Output3", "Output4",
                                              "Output5", "Output6", "preset"}));

    const juce::XmlElement* output2 = root->getChildByName("Output2");
    ASSERT_NE(output2, nullptr);
    int written = 0;
    for (const juce::XmlElement* element : output2->getChildIterator())
    {
        ++written;
        // channels[3] is Output2 (InputA, InputB, Output1, Output2), and each element is found
        // back by its pid.
        XParam* param = channels[3]->GetParam(element->getIntAttribute("pid"));
        ASSERT_NE(param, nullptr);
        EXPECT_FALSE(IsTransient(param))
            << "transient parameters are never written: " << element->getStringAttribute("name");
        EXPECT_EQ(element->getIntAttribute("flags"), param->GetFlags());
    }
    int nonTransient = 0;
    for (int32_t index = 0; index < channels[3]->CountParams(); ++index)
        nonTransient += IsTransient(channels[3]->GetParamAt(index)) ? 0 : 1;
    // Every non-transient parameter is written once and no transient one, so the counts match.
    EXPECT_EQ(written, nonTransient);
    EXPECT_LT(written, channels[3]->CountParams()) << "the output table has transient rows";

    const juce::XmlElement* gainElement = output2->getChildByAttribute("name", "outputGain");
    ASSERT_NE(gainElement, nullptr);
    std::vector<std::string> attributes;
    for (int i = 0; i < gainElement->getNumAttributes(); ++i)
        attributes.push_back(gainElement->getAttributeName(i).toStdString());
    // The attributes come in this order, min and max included.
    EXPECT_EQ(attributes, (std::vector<std::string>{"name", "pid", "flags", "val", "min", "max"}));
    EXPECT_EQ(gainElement->getIntAttribute("flags") & 0xC0, 0xC0);

    const juce::XmlElement* integerElement =
        root->getChildByName("InputA")->getChildByAttribute("pid", juce::String(integer->GetId()));
    ASSERT_NE(integerElement, nullptr);
    // The stored 2.7 is written as "2", its whole part only.
    EXPECT_EQ(integerElement->getStringAttribute("val"), "2");

    const juce::XmlElement* session =
        root->getChildByName("preset")->getChildByAttribute("name", "CurrentSessionName");
    ASSERT_NE(session, nullptr);
    // A text parameter is written in valstr and has no val.
    EXPECT_TRUE(session->hasAttribute("valstr"));
    EXPECT_FALSE(session->hasAttribute("val"));
}

/** Every parameter with a descriptor edited the same way each run: values across the range (integer
    kinds given fractions), texts with characters XML escapes, and the unit's and the lock flag bits
    on some. */
void EditEveryParam(const std::vector<XParamGroup*>& groups)
{
    // n counts parameters with a descriptor across all groups, so every run edits each parameter
    // the same way.
    int n = 0;
    for (XParamGroup* group : groups)
    {
        for (int32_t index = 0; index < group->CountParams(); ++index)
        {
            XParam* param = group->GetParamAt(index);
            if (param->GetDesc() == nullptr)
                continue;
            ++n;
            // Texts carry n, so each differs, plus characters XML escapes and a tab. Other values
            // sit at (n * 37 % 101) / 100 of the range: n = 3 gives 111 % 101 = 10, a tenth above
            // the minimum.
            if (param->GetType() == XParamDesc::kTypeText)
                param->SetText(("text " + std::to_string(n) + " <&>\"' \xC3\xA9\t").c_str(), true);
            else
                param->SetValue(
                    param->GetMin() + (n * 37 % 101) / 100.0 * (param->GetMax() - param->GetMin()), true);
            // Every third parameter gets the unit's flag bits and every seventh the lock bit, so n
            // = 21 gets both.
            if (n % 3 == 0)
                param->SetFlags(param->GetFlags() | XParamDesc::kDeviceFlags);
            if (n % 7 == 0)
                param->SetFlags(param->GetFlags() | XParamDesc::kFlagLocked);
        }
    }
}

/** The path of a preset kept beside the tests. */
std::string KeptPreset(const char* name)
{
    // Kept presets are read from the source tree, under the folder KRX_SOURCE_DIR names.
    return std::string(KRX_SOURCE_DIR) + "/tests/device/data/presets/" + name;
}

/** Where written differs from kept: the number of the first line that differs and both lines; ""
    when they are the same. */
std::string FirstDifference(const std::string& kept, const std::string& written)
{
    std::istringstream keptLines(kept);
    std::istringstream writtenLines(written);
    std::string keptLine;
    std::string writtenLine;
    // Lines are compared one by one so the message can name the first that differs.
    for (int number = 1;; ++number)
    {
        const bool keptHas = static_cast<bool>(std::getline(keptLines, keptLine));
        const bool writtenHas = static_cast<bool>(std::getline(writtenLines, writtenLine));
        // getline hides whether the last line ended with a line end: "a\n" and "a" both give one
        // line "a". So when both run out together, the whole texts decide.
        if (!keptHas && !writtenHas)
            return kept == written ? std::string() : "the files end differently";
        if (keptHas != writtenHas || keptLine != writtenLine)
            return "line " + std::to_string(number) + ": kept \"" + (keptHas ? keptLine : "(none)") +
                   "\", written \"" + (writtenHas ? writtenLine : "(none)") + "\"";
    }
}

/** What a preset file holds of one parameter, as a read gives it back: its value (whole for the
    kinds written as whole numbers), its text (of a text parameter) and the unit's flag bits. */
struct HeldValue
{
    std::string path;
    double value;
    std::string text;
    int32_t deviceFlags;
};

/** HeldValue of each parameter of the groups a file holds, but the session name, which a load sets
    to the file's name. */
std::vector<HeldValue> HeldInAFile(const std::vector<XParamGroup*>& groups)
{
    const XParam* sessionName = FindParam("preset\\CurrentSessionName");
    std::vector<HeldValue> held;
    for (XParamGroup* group : groups)
    {
        for (int32_t index = 0; index < group->CountParams(); ++index)
        {
            const XParam* param = group->GetParamAt(index);
            if (param->GetDesc() == nullptr || IsTransient(param) || param == sessionName)
                continue;
            const int32_t type = param->GetType();
            // Integer and on/off values are cut with TruncToInt, as the file writes them, so a
            // value read back can equal the one held.
            const bool whole = type == XParamDesc::kTypeInteger || type == XParamDesc::kTypeOnOff;
            // Only the unit's flag bits are kept, so other flag bits never count as a difference.
            held.push_back({param->GetFullPath().CStr(),
                            whole ? ParamEdits::TruncToInt(param->GetValue()) : param->GetValue(),
                            type == XParamDesc::kTypeText ? param->GetText().CStr() : "",
                            param->GetFlags() & XParamDesc::kDeviceFlags});
        }
    }
    return held;
}

/** The first parameter whose value read differs from the one written (a file keeps a value to
    about 15 digits), as "path: written ..., read ..."; "" when none does. */
std::string FirstValueDifference(const std::vector<HeldValue>& written, const std::vector<HeldValue>& read)
{
    // The bound is relative for values past 1 and absolute below: a written 1e300 may read back
    // within 1e287, a written 0.5 within 1e-13.
    constexpr double kDigits = 1e-13;
    // A differing count is reported as such rather than pairing values off.
    if (written.size() != read.size())
        return std::to_string(written.size()) + " values written, " + std::to_string(read.size()) + " read";
    for (size_t i = 0; i < written.size(); ++i)
    {
        const HeldValue& w = written[i];
        const HeldValue& r = read[i];
        if (w.path != r.path || w.text != r.text || w.deviceFlags != r.deviceFlags ||
            std::fabs(w.value - r.value) > kDigits * std::max(1.0, std::fabs(w.value)))
        {
            std::ostringstream text;
            // 17 digits show a double in full, so two values that differ only in their last digits
            // print differently.
            text.precision(17);
            text << w.path << ": written " << w.value << " \"" << w.text << "\" " << w.deviceFlags
                 << ", read " << r.path << " " << r.value << " \"" << r.text << "\" " << r.deviceFlags;
            return text.str();
        }
    }
    return std::string();
}

// The files as the program writes them, byte for byte: the application's groups at their defaults
// and edited, and groups of odd names and every kind of parameter, each against a file kept beside
// the tests; and each kept file read back by a fresh document gives the values that wrote it.
TEST_F(PresetDocument, WritesPresetsByteForByteAsKept)
{
    // The odd table holds a name with every XML special character, extreme numbers such as 1e300,
    // 1e-300 and -0.0, a transient row and a name of 49 characters.
    const std::vector<XParamDesc> oddTable = {
        ParamTest::Desc(XParamDesc::kTypeText, 0, 0, 0, 1, 0, "a&b<c>\"d'", 1),
        ParamTest::Desc(XParamDesc::kTypeInteger, -10, 10, 0, 21, 0, "Band[3]", 10),
        ParamTest::Desc(XParamDesc::kTypeOnOff, 0, 1, 1, 2, XParamDesc::kFlagDevice4, "Mute", 20),
        ParamTest::Desc(XParamDesc::kTypeTime, 0, 1, 0, 1, 0, "Clock", 21),
        ParamTest::Desc(XParamDesc::kTypeGain, -1e300, 1e300, 1e300, 1001, 0, "Huge", 22),
        ParamTest::Desc(XParamDesc::kTypeGain, -1, 1, 1e-300, 1001, 0, "Tiny", 23),
        ParamTest::Desc(XParamDesc::kTypeGain, -1, 1, -0.0, 1001, 0, "NegativeZero", 24),
        ParamTest::Desc(XParamDesc::kTypeFrequency, 0, 1, 0, 1001, 0, "Third", 25),
        ParamTest::Desc(XParamDesc::kTypeInteger, -5, 5, 0, 11, 0, "Truncated", 26),
        ParamTest::Desc(7, 0, 1, 0.5, 2, XParamDesc::kFlagTransient, "Meter", 30),
        ParamTest::Desc(7, 0, 1, 0.5, 2, 0, "A_name_of_forty-nine_characters_at_the_very_limit", 31),
        XParamDesc()};
    XParamGroup odd("g-1.x_y");
    odd.AddParams(oddTable.data(), "");
    // The text holds a two-byte character, a line end, quotes, an ampersand and angle brackets.
    // Ids 25 and 26 get 1/3, whose digits run on, and -2.7, which the whole kind cuts.
    odd.GetParam(1)->SetText("Gr\xC3\xBCn & <blau>\n\"x\"", true);
    odd.GetParam(25)->SetValue(1.0 / 3.0, true);
    odd.GetParam(26)->SetValue(-2.7, true);
    XProxyParam withoutDescriptor;
    // A proxy with no descriptor, under id 40, which HeldInAFile leaves out.
    odd.AddParam(&withoutDescriptor, 40, false);
    // A group with no parameters at all.
    XParamGroup empty("_empty");
    XParamDoc oddDocument;
    oddDocument.AddGroup(&odd);
    oddDocument.AddGroup(&empty);

    const std::vector<XParamGroup*> applicationGroups = DocumentGroups();
    const std::vector<XParamGroup*> oddGroups = {&odd, &empty};
    // Each file names its writer, the groups it holds and the two steps that set those groups
    // before the write and change them again before the read.
    const struct
    {
        const char* name;
        XParamDoc& writer;
        const std::vector<XParamGroup*>& groups;
        /** Puts the groups in the state the file is written from; called again before its read, to
            undo (prepareRead) what the read must set back. */
        std::function<void()> prepareWrite;
        std::function<void()> prepareRead;
    } files[] = {
        {"Defaults.qm7", document, applicationGroups, [] {},
         [&applicationGroups] { EditEveryParam(applicationGroups); }},
        {"Edited.qm7", document, applicationGroups,
         [&applicationGroups] { EditEveryParam(applicationGroups); },
         [&applicationGroups]
         {
             // Edited's read starts from defaults, so the kept file must put each edit back.
             for (XParamGroup* group : applicationGroups)
                 group->ResetToDefaults(XParamGroup::kResetFlag);
         }},
        {"OddNames.qm7", oddDocument, oddGroups, [] {},
         [&oddGroups]
         {
             for (XParamGroup* group : oddGroups)
                 group->ResetToDefaults(XParamGroup::kResetFlag);
         }},
    };
    for (const auto& file : files)
    {
        SCOPED_TRACE(file.name);
        file.prepareWrite();
        // The values are taken before the write, as the file should hold them.
        const std::vector<HeldValue> values = HeldInAFile(file.groups);
        const std::string written = folder.Child(file.name);
        ASSERT_EQ(file.writer.WriteTo(written.c_str()), 0);
        // Any byte of difference fails the case, and the message names the first line that
        // differs.
        EXPECT_EQ(FirstDifference(TestSupport::FileContents(KeptPreset(file.name)),
                                  TestSupport::FileContents(written)),
                  "")
            << "the written file differs from the kept one";

        file.prepareRead();
        // The read-back check only proves something if prepareRead changed what the file holds.
        ASSERT_NE(FirstValueDifference(values, HeldInAFile(file.groups)), "");
        // A fresh document reads the kept file, not the one just written, so the kept file alone
        // must bring the values back.
        XParamDoc reader;
        for (XParamGroup* group : file.groups)
            reader.AddGroup(group);
        ASSERT_EQ(reader.Open(KeptPreset(file.name).c_str()), 0);
        EXPECT_EQ(FirstValueDifference(values, HeldInAFile(file.groups)), "") << "the kept file read back";
    }
}

TEST_F(PresetDocument, FilesThatAreNotPresetsFailAndChangeNothing)
{
    ASSERT_EQ(Param("QM7\\ToolbarAB")->GetValue(), 0);
    ASSERT_EQ(Param("global\\ListenMode")->GetValue(), 1);
    const std::string previous = folder.Child("Previous.qm7");
    // The save gives the document a path, and the user's change after it marks it modified; each
    // refused file must leave both as they are.
    ASSERT_EQ(document.SaveAs(previous.c_str()), 0);
    Param("InputA\\Band1Gain")->ChangeValue(3, true);
    ASSERT_TRUE(document.IsModified());
    services.TakeCalls();
    titleView.titles.clear();
    // The state every case must leave unchanged, taken after the calls and titles are cleared.
    const std::vector<std::string> before = Snapshot();
    const std::string sessionName = Param("preset\\CurrentSessionName")->GetText().CStr();

    const std::string valid = TestSupport::FileContents(previous);
    // Keeps the text up to the end of the first mark plus extra bytes; with extra 0 and
    // "<QM-Seven" the cut falls inside the root's start tag, before its '>'.
    const auto cutAfter = [&valid](const std::string& mark, size_t extra)
    { return valid.substr(0, valid.find(mark) + mark.size() + extra); };
    std::string withoutOutput6 = valid;
    // Erases from "<Output6>" through the end of "</Output6>", whose 10 characters the + 10
    // covers.
    withoutOutput6.erase(valid.find("<Output6>"), valid.find("</Output6>") + 10 - valid.find("<Output6>"));
    struct Case
    {
        const char* name;
        std::string content;
    };
    std::vector<Case> cases = {
        {"other root",
         "<?xml version=\"1.0\"?><Other><InputA><param pid=\"1\" flags=\"0\" val=\"5\"/></InputA></Other>"},
        {"empty", ""},
        {"not xml", "QM-Seven InputA 1 2 3"},
        {"cut", valid.substr(0, valid.size() / 2)},
        {"document type", "<?xml version=\"1.0\"?><!DOCTYPE QM-Seven [<!ENTITY a "
                          "\"&a;&a;\">]><QM-Seven><InputA><param pid=\"1\" "
                          "flags=\"0\" val=\"&a;\"/></InputA></QM-Seven>"},
        {"instruction after the root", valid + "<?a?>"},
        // JUCE's reader recursed once per level and ran out of stack.
        {"nested far too deep", Nest(valid, 50000)},
        // JUCE's reader takes these cuts for whole files.
        {"cut in the root's start tag", cutAfter("<QM-Seven", 0)},
        {"cut in an end tag", cutAfter("</InputA", 0)},
        {"cut in the root's end tag", cutAfter("</QM-Seven", 0)},
        {"a group missing", withoutOutput6},
    };
    // Each item HostileXml gives becomes one more case, under its own name.
    for (const auto& instruction : HostileXml::InstructionsInAPresetsBody())
        cases.push_back({instruction.name, instruction.text});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = folder.Child(std::string(c.name) + ".qm7");
        Write(path, c.content);
        int32_t result = 0;
        // A fresh capture per case, so the count of 1 is this file's own log line.
        LogCapture log;
        // RunWithin bounds the read by kHangTimeoutMs, so a reader that hangs fails the case
        // instead of stalling the run.
        TestSupport::RunWithin([&] { result = document.Open(path.c_str()); }, kHangTimeoutMs);
        EXPECT_EQ(result, XResult::kFailed);
        EXPECT_EQ(log.CountLinesWith(".qm7 could not be read: it "), 1) << "the log says why";
        EXPECT_EQ(Snapshot(), before) << "no channel or preset parameter changes";
        EXPECT_STREQ(document.GetPath().CStr(), previous.c_str())
            << "a later Save writes where it did before";
        EXPECT_TRUE(document.IsModified());
        EXPECT_TRUE(titleView.titles.empty());
        EXPECT_EQ(services.TakeCalls(), kReadAndRearm) << "sending and linking are re-armed all the same";
        EXPECT_EQ(TestSupport::FileContents(path), c.content) << "the unreadable file stays as it was";
    }
    // A missing file fails too. After all the cases, the session name and the dirty mark are still
    // what they were.
    EXPECT_EQ(document.Open(folder.Child("missing.qm7").c_str()), XResult::kFailed);
    EXPECT_EQ(Param("preset\\CurrentSessionName")->GetText().CStr(), sessionName);
    EXPECT_EQ(Param("QM7\\documentDirty")->GetValue(), 1);
}

TEST_F(PresetDocument, APresetIsReadUpToItsBoundAndRefusedOneByteOver)
{
    const std::string saved = folder.Child("Saved.qm7");
    ASSERT_EQ(document.SaveAs(saved.c_str()), 0);
    const std::string valid = TestSupport::FileContents(saved);
    // The saved file is smaller than the bound, so padding it reaches exactly kMaxFileBytes and
    // one byte over.
    ASSERT_LT(static_cast<int64_t>(valid.size()), XParamDoc::kMaxFileBytes);
    const struct
    {
        int64_t size;
        int32_t result;
        int refusals; // log lines that name the file and the bound
    } cases[] = {{XParamDoc::kMaxFileBytes, 0, 0}, {XParamDoc::kMaxFileBytes + 1, XResult::kFailed, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.size);
        const std::string path = folder.Child("Padded.qm7");
        // Line ends after the root pad the file; at the bound the padded file still loads.
        Write(path, valid + std::string(static_cast<size_t>(c.size) - valid.size(), '\n'));
        LogCapture log;
        EXPECT_EQ(document.Open(path.c_str()), c.result);
        // The refusal names the file and the bound; a file at the bound logs no such line.
        EXPECT_EQ(
            log.CountLinesWith("the preset file " + path + " could not be read: it is larger than 256 KB."),
            c.refusals);
    }
}

/** The cuts of a preset file in parts, one part a case (the thousands of loads of every cut would
    outrun a case's bound under the sanitizers on a busy machine). */
class PresetDocumentCut : public PresetDocument, public ::testing::WithParamInterface<int>
{
public:
    // Four parts, so each case loads a quarter of the cut lengths.
    static constexpr int kParts = 4;
};

TEST_P(PresetDocumentCut, APresetCutAnywhereIsRefusedOrLoadsEveryValue)
{
    // A document of three groups keeps the file, and the thousands of loads, small.
    PlatformClock::SetTimeScale(kInstantTimeScale);
    // InputA, Output1 and the preset group.
    const std::vector<XParamGroup*> groups = {channels[0].get(), channels[2].get(), &presetGroup};
    XParamDoc small;
    for (XParamGroup* group : groups)
        small.AddGroup(group);
    // A fixed seed keeps the file, and so the cut points, the same every run.
    std::mt19937 random(53888);
    for (XParamGroup* group : groups)
    {
        for (int32_t index = 0; index < group->CountParams(); ++index)
        {
            XParam* param = group->GetParamAt(index);
            if (IsTransient(param) || param->GetDesc() == nullptr)
                continue;
            if (param->GetType() == XParamDesc::kTypeText)
                param->SetText(("cut " + std::to_string(random() % 1000)).c_str(), true);
            else
                param->SetValue(
                    param->GetMin() + (random() % 1000) / 1000.0 * (param->GetMax() - param->GetMin()), true);
        }
    }
    const std::string wholePath = folder.Child("Whole.qm7");
    ASSERT_EQ(small.SaveAs(wholePath.c_str()), 0);
    const std::string whole = TestSupport::FileContents(wholePath);
    // Over 10000 bytes, so each part covers thousands of cuts.
    ASSERT_GT(whole.size(), 10000u);
    // The values as the file holds them.
    ASSERT_EQ(small.Open(wholePath.c_str()), 0);
    // Reading the file back first makes saved hold the values as the file keeps them, whole kinds
    // without fraction, not as they were set.
    const std::vector<double> saved = Fingerprint(groups);

    const auto resetGroups = [&groups]
    {
        for (XParamGroup* group : groups)
            group->ResetToDefaults(XParamGroup::kResetFlag);
    };
    resetGroups();
    const std::vector<double> before = Fingerprint(groups);
    // Defaults must differ from the saved values, or a cut that loaded nothing could pass as a
    // full load.
    ASSERT_NE(before, saved);

    const std::string path = folder.Child("Cut.qm7");
    // Part p covers lengths from size * p / 4 up to but not including size * (p + 1) / 4; a
    // 12000-byte file gives part 1 the lengths 3000..5999.
    const size_t first = whole.size() * static_cast<size_t>(GetParam()) / kParts;
    const size_t end = whole.size() * static_cast<size_t>(GetParam() + 1) / kParts;
    size_t loaded = 0;
    for (size_t length = first; length < end; ++length)
    {
        // A new file each time: rewriting one file makes the file system write it out at every close.
        Write(path, whole.substr(0, length));
        const int32_t result = small.Open(path.c_str());
        std::remove(path.c_str());
        // Each load's services calls are dropped so they do not pile up over thousands of loads.
        services.TakeCalls();
        if (result != 0)
        {
            ASSERT_EQ(result, XResult::kFailed);
            // A refused cut must leave every value at its default.
            ASSERT_TRUE(Fingerprint(groups) == before) << "the cut at byte " << length << " changed values";
            continue;
        }
        ++loaded;
        ASSERT_TRUE(Fingerprint(groups) == saved) << "the cut at byte " << length << " loaded other values";
        // Back to defaults after each load, so the next cut is judged from the same start.
        resetGroups();
        ASSERT_TRUE(Fingerprint(groups) == before);
    }
    // Only the cuts that keep the root's end tag whole load: the file's line end may go.
    const std::string endTag = "</QM-Seven>";
    const size_t firstWhole = whole.rfind(endTag) + endTag.size();
    // Lengths from firstWhole up to end load, and a part ending before firstWhole counts none.
    // With firstWhole 11999 in a 12000-byte file, the last part counts one load and the others
    // none.
    EXPECT_EQ(loaded, end - std::max(first, std::min(firstWhole, end)));
}

// Cases 0..3, one per part.
INSTANTIATE_TEST_SUITE_P(EveryCut, PresetDocumentCut, ::testing::Range(0, PresetDocumentCut::kParts));

TEST_F(PresetDocument, ReadsGroupsAndParamsByTheirRules)
{
    XParam* gain = Param("Output3\\outputGain");
    XParam* otherGain = Param("Output4\\outputGain");
    XParam* session = Param("preset\\CurrentSessionName");
    const int32_t gainId = gain->GetId();
    // 0x1C0 sets a bit outside 0xC0, so the read shows which bits flags="0" clears and which it
    // keeps.
    gain->SetFlags(0x100 | 0xC0);
    const int32_t otherFlags = otherGain->GetFlags();
    const double otherValue = otherGain->GetValue();
    // Set to 0 so the check after the load shows the load itself sets it to 1.
    Param("global\\ListenMode")->SetValue(0, true);

    const std::string id = std::to_string(gainId);
    // The file uses root and group names in other letter cases, a wrong name with zero min and max
    // beside a pid, pids no parameter has, an overflowing value, a group the document lacks and a
    // text parameter with no value; the load must still succeed.
    const std::string path = folder.Child("Rules.qm7");
    // Every group has its element, some of them empty.
    Write(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<qm-seven>\n"
                "  <InputA/><inputb></inputb><Output1/><Output2/><Output5/><Output6/>\n"
                "  <OUTPUT3><param name=\"renamed\" pid=\"" +
                    id +
                    "\" flags=\"0\" val=\"-12.5\" min=\"0\" max=\"0\"/>"
                    "<param pid=\"987654\" flags=\"64\" val=\"1\"/><param pid=\"99999999999\"/></OUTPUT3>\n"
                    "  <Output4><param pid=\"" +
                    id +
                    "\" flags=\"-2147483647\" val=\"1e999\"/></Output4>\n"
                    "  <NoSuchGroup><param pid=\"" +
                    id +
                    "\" val=\"1\"/></NoSuchGroup>\n"
                    "  <preset><param pid=\"" +
                    std::to_string(session->GetId()) + "\" flags=\"0\"/></preset>\n</qm-seven>\n");
    ASSERT_EQ(document.Open(path.c_str()), 0);

    EXPECT_DOUBLE_EQ(gain->GetValue(), -12.5) << "OUTPUT3 is read into Output3 by pid alone";
    EXPECT_EQ(gain->GetFlags(), 0x100) << "flags 0 clears 0x40 and 0x80 and keeps the other bits";
    // flags -2147483647 is 0x80000001; with the low bit masked off, only 0x80000000 is added to
    // Output4's gain.
    EXPECT_EQ(otherGain->GetFlags(), otherFlags | static_cast<int32_t>(0x80000001u & ~1u))
        << "other bits are added, the transient bit is not";
    // 1e999 is past the range of a double, so the value stays as it was.
    EXPECT_DOUBLE_EQ(otherGain->GetValue(), otherValue) << "a value that is not a number is ignored";
    EXPECT_EQ(Param("global\\ListenMode")->GetValue(), 1) << "a load leaves ListenMode at 1";
    EXPECT_STREQ(session->GetText().CStr(), "Rules.qm7") << "the title follows the read";
    EXPECT_FALSE(document.IsModified());
}

TEST_F(PresetDocument, AGroupOfManyElementsIsReadInTheirOrderAndAnnouncedOnce)
{
    // A file may hold a group's element many times (the writer makes one): each is read, the last
    // value stands, and the group's parameters are announced once, not once per element, which made
    // a file of thousands of elements cost minutes.
    const std::string path = folder.Child("Repeated.qm7");
    ASSERT_EQ(document.SaveAs(path.c_str()), 0);
    XParam* gain = Param("Output3\\outputGain");
    XParam* release = Param("Output3\\limitRelease");
    const std::string gainId = std::to_string(gain->GetId());
    std::string repeated;
    constexpr int kRepeats = 200;
    // i % 20 gives vals -1..-19 and -0; the last element, i = 200, carries -0, which compares
    // equal to 0.
    for (int i = 1; i <= kRepeats; ++i)
        repeated +=
            "<output3><param pid=\"" + gainId + "\" val=\"-" + std::to_string(i % 20) + "\"/></output3>";
    std::string text = TestSupport::FileContents(path);
    // The repeated elements go before the last root end tag, after the group's own element.
    text.insert(text.rfind("</QM-Seven>"), repeated);
    Write(path, text);

    ParamTest::Recorder recorder;
    // Release is not in the elements, so any kParamValueSet it sees comes from announcing Output3
    // as a whole.
    release->AddWatcher(&recorder, 0, false);
    ASSERT_EQ(document.Open(path.c_str()), 0);
    release->RemoveWatcher(&recorder);
    EXPECT_DOUBLE_EQ(gain->GetValue(), -static_cast<double>(kRepeats % 20)) << "the last element's value";
    int announced = 0;
    for (const int32_t code : recorder.Codes())
        announced += code == static_cast<int32_t>(XMsgCode::kParamValueSet) ? 1 : 0;
    EXPECT_EQ(announced, 1) << "Output3 is announced once";
}

TEST_F(PresetDocument, ValueChangesMarkTheDocumentModified)
{
    XParam* dirty = Param("QM7\\documentDirty");
    EXPECT_FALSE(document.IsModified()) << "adding the groups marks nothing";
    EXPECT_EQ(dirty->GetValue(), 0);

    XParam* transient = nullptr;
    // Output1 is channels[2]; the loop stops at its first transient parameter.
    for (int32_t index = 0; transient == nullptr && index < channels[2]->CountParams(); ++index)
    {
        if (IsTransient(channels[2]->GetParamAt(index)))
            transient = channels[2]->GetParamAt(index);
    }
    ASSERT_NE(transient, nullptr);
    transient->SetValue(transient->GetMax(), true);
    // Neither the set nor a notification on a transient parameter marks the document or repaints.
    transient->Notify(1000001);
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(services.repaints.load(), 0);

    // ChangeValue with true is a user's change: it marks the document, sets documentDirty and
    // repaints.
    Param("Output1\\outputGain")->ChangeValue(-3, true);
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(dirty->GetValue(), 1);
    EXPECT_GE(services.repaints.load(), 1);

    // A save clears both the mark and documentDirty.
    ASSERT_EQ(document.SaveAs(folder.Child("Saved.qm7").c_str()), 0);
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(dirty->GetValue(), 0);

    // Changes from another thread while the main thread reads the state.
    std::thread worker(
        [this]
        {
            for (int i = 0; i < 200; ++i)
                Param("InputB\\Band2Gain")->ChangeValue(i % 10, true);
        });
    // The main thread reads the state while the worker changes values; the join comes before the
    // last check so every change has happened.
    for (int i = 0; i < 200; ++i)
        (void)(document.IsModified() || document.IsBusy());
    worker.join();
    EXPECT_TRUE(document.IsModified());
}

// Only a user's edit marks the document. What the program writes into its groups is shown (its
// row repainted) and leaves the mark as it was, clear or set: a value set, one set at once, the unit's
// report (tracking off), the A/B selector set by the program. A user's change, text or A/B switch,
// and a whole set a command writes as the user's edit (a paste), mark it; a user's change of a
// transient parameter never does.
TEST_F(PresetDocument, OnlyAUsersEditMarksTheDocument)
{
    XParam* dirty = Param("QM7\\documentDirty");
    XParam* gain = Param("Output1\\outputGain");
    XParam* selector = Param("QM7\\ToolbarAB");
    struct Case
    {
        const char* name;
        std::function<void()> write;
        bool marks;
        bool repaints;
    };
    // Moves the gain one below its current value, so each case makes a real change.
    const auto lower = [gain] { return gain->GetValue() - 1; };
    // A gain no side of the A/B switch holds, so that the switch changes it.
    int unheard = 0;
    // A new value on each call: the minimum plus 1, plus 2 and so on.
    const auto unheardGain = [&] { gain->SetValue(gain->GetMin() + ++unheard, true); };
    const std::vector<Case> cases = {
        {"a value set", [&] { gain->SetValue(lower(), true); }, false, true},
        {"a value set at once", [&] { gain->SetValueNow(lower(), true); }, false, true},
        {"the unit's report",
         [&]
         {
             // With change tracking off, a change made with false and then announced stands for
             // the unit's report.
             gain->SetChangeTracking(false);
             gain->ChangeValue(lower(), false);
             gain->NotifyWatchers(ParamCode::kValueSet, nullptr);
             gain->SetChangeTracking(true);
         },
         false, true},
        {"the program's A/B switch",
         [&]
         {
             unheardGain();
             selector->SetValue(1 - selector->GetValue(), true);
         },
         false, true},
        {"the user's A/B switch",
         [&]
         {
             unheardGain();
             selector->ChangeValue(1 - selector->GetValue(), true);
         },
         true, true},
        {"a user's change", [&] { gain->ChangeValue(lower(), true); }, true, true},
        {"a user's text",
         [&]
         {
             Param("preset\\programName")
                 ->ChangeText(Param("preset\\programName")->GetText() == "A" ? "B" : "A", true);
         },
         true, true},
        {"a whole set written as the user's edit",
         [&]
         {
             // The Whole lives across the change, making it part of a user's whole edit.
             const UserEdit::Whole whole;
             gain->ChangeValue(lower(), true);
         },
         true, true},
        {"a user's change of a transient parameter",
         [&]
         { Param("Output1\\outputMute")->ChangeValue(1 - Param("Output1\\outputMute")->GetValue(), true); },
         false, false},
    };
    for (const Case& c : cases)
    {
        // Each case runs from a clean document after a save and from one already marked, so it
        // must neither set nor clear the mark wrongly.
        for (const bool markedBefore : {false, true})
        {
            SCOPED_TRACE(std::string(c.name) + (markedBefore ? " after an edit" : " after a save"));
            // The sides of the A/B switch differ in the gain.
            gain->SetValue(-40, true);
            ASSERT_EQ(document.SaveAs(folder.Child("Marked.qm7").c_str()), 0);
            if (markedBefore)
                Param("InputA\\Band1Gain")
                    ->ChangeValue(Param("InputA\\Band1Gain")->GetValue() == 1 ? 2 : 1, true);
            ASSERT_EQ(document.IsModified(), markedBefore);
            // Repaints are counted from here, so only the case's own write counts.
            const int repaints = services.repaints.load();
            c.write();
            EXPECT_EQ(document.IsModified(), markedBefore || c.marks);
            EXPECT_EQ(dirty->GetValue(), markedBefore || c.marks ? 1 : 0);
            EXPECT_EQ(services.repaints.load() > repaints, c.repaints);
        }
    }
}

TEST_F(PresetDocument, NewResetsSavesAndTitles)
{
    Param("Output5\\outputGain")->SetValue(-7, true);
    Param("preset\\CurrentConfig")->SetValue(1, true);
    const std::string path = folder.Child("Fresh.qm7");
    // New resets the groups, takes the path, writes the file and names the session after it.
    ASSERT_EQ(document.New(path.c_str()), 0);
    EXPECT_EQ(Param("Output5\\outputGain")->GetValue(), Param("Output5\\outputGain")->GetDefault());
    EXPECT_EQ(Param("preset\\CurrentConfig")->GetValue(), 4);
    EXPECT_STREQ(document.GetPath().CStr(), path.c_str());
    EXPECT_FALSE(document.IsModified());
    EXPECT_STREQ(Param("preset\\CurrentSessionName")->GetText().CStr(), "Fresh.qm7");
    EXPECT_NE(TestSupport::FileContents(path).find("<QM-Seven>"), std::string::npos);
    const std::vector<std::string> calls = services.TakeCalls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], "delay windows");
    EXPECT_EQ(calls[1], "reset channels");
}

TEST_F(PresetDocument, FailedSaveKeepsTheOldFileAndTheDocumentState)
{
    const std::string path = folder.Child("Kept.qm7");
    ASSERT_EQ(document.SaveAs(path.c_str()), 0);
    const std::string saved = TestSupport::FileContents(path);
    Param("Output6\\outputGain")->ChangeValue(-20, true);
    titleView.titles.clear();

    // A folder that does not exist: the failure text is the system's message, the path stays the
    // old one and the mark stays set.
    EXPECT_EQ(document.SaveAs(folder.Child("no/such/folder/x.qm7").c_str()), XResult::kFailed);
    EXPECT_STREQ(document.GetSaveFailure().CStr(), "No such file or directory");
    EXPECT_STREQ(document.GetPath().CStr(), path.c_str());
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(Param("QM7\\documentDirty")->GetValue(), 1);
    EXPECT_TRUE(titleView.titles.empty());
    // An empty path fails too.
    EXPECT_EQ(document.SaveAs(""), XResult::kFailed);

    // A write that fails half-way (the file size limit) leaves the old file whole and no
    // temporary file behind.
    rlimit saved_limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved_limit), 0);
    // Past RLIMIT_FSIZE a write fails with EFBIG and the process gets SIGXFSZ, whose default
    // action ends it; ignoring the signal lets the save see the failure.
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved_limit;
    // Half the saved size, so the write stops midway.
    small.rlim_cur = static_cast<rlim_t>(saved.size() / 2);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The old limit and handler are restored right after the save, before any check can fail.
    const int32_t result = document.SaveAs(path.c_str());
    ::setrlimit(RLIMIT_FSIZE, &saved_limit);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(result, XResult::kFailed);
    EXPECT_STREQ(document.GetSaveFailure().CStr(), "File too large");
    // The old file is still whole.
    EXPECT_EQ(TestSupport::FileContents(path), saved);
    EXPECT_TRUE(document.IsModified());
    // Kept.qm7 is the folder's only file: the failed save left no temporary beside it.
    EXPECT_EQ(juce::File(folder.Path()).getNumberOfChildFiles(juce::File::findFiles), 1);
    ASSERT_EQ(document.SaveAs(path.c_str()), 0);
    EXPECT_STREQ(document.GetSaveFailure().CStr(), "") << "a save that works forgets the last failure";
}

TEST_F(PresetDocument, DamagedFilesNeverBreakTheReader)
{
    const std::string path = folder.Child("Random.qm7");
    ASSERT_EQ(document.WriteTo(path.c_str()), 0);
    const std::string valid = TestSupport::FileContents(path);
    // A fixed seed makes the same damage every run, so a failure can be replayed.
    std::mt19937 random(2136);
    // Fragments that break tags, attributes, entities, CDATA and comments, two raw high bytes and
    // a number past any integer.
    const char* pieces[] = {"<",
                            ">",
                            "\"",
                            "pid=\"",
                            "flags=\"-2147483648\"",
                            "val=\"nan\"",
                            "</param>",
                            "&#0;",
                            "&lt;",
                            "<![CDATA[",
                            "]]>",
                            "<!--",
                            "\xFF\xFE",
                            "99999999999999999999"};
    for (int round = 0; round < 120; ++round)
    {
        std::string damaged = valid;
        // One to eight edits each: overwrite a byte, insert a fragment, or erase up to 39 bytes.
        for (int edits = 1 + static_cast<int>(random() % 8); edits > 0; --edits)
        {
            const size_t at = random() % damaged.size();
            switch (random() % 3)
            {
            case 0:
                damaged[at] = static_cast<char>(random());
                break;
            case 1:
                damaged.insert(at, pieces[random() % (sizeof(pieces) / sizeof(pieces[0]))]);
                break;
            default:
                damaged.erase(at, random() % 40);
            }
            // Never empty, so random() % damaged.size() never divides by zero.
            if (damaged.empty())
                damaged = "<";
        }
        Write(path, damaged);
        const int32_t result = document.Open(path.c_str());
        // A damaged file may load or be refused, but nothing else.
        EXPECT_TRUE(result == 0 || result == XResult::kFailed) << result;
        for (XParamGroup* group : DocumentGroups())
        {
            for (int32_t index = 0; index < group->CountParams(); ++index)
            {
                const XParam* param = group->GetParamAt(index);
                // Values of the non-text kinds below kTypeTime must stay finite whatever the file
                // held.
                if (param->GetType() != XParamDesc::kTypeText && param->GetType() < XParamDesc::kTypeTime)
                {
                    ASSERT_TRUE(std::isfinite(param->GetValue())) << param->GetFullPath().CStr();
                }
            }
        }
    }
}

} // namespace XParamDocTests
