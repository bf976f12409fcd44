/*
 * Checks the preferences document, which gathers preference-flagged parameters from its groups and
 * writes them as text. The text has a version line, a PARAMS section, and an OTHER section for
 * custom entries, with CRLF line ends. Any change marks the document dirty, and only a successful
 * save clears the mark. Parameters that are destroyed drop out of its list. Group path
 * registration is also checked: paths match without regard to case and may not overlap. A
 * child-process scenario shows groups registered with the application joining its preferences
 * document.
 */
#include "core/XPrefDoc.h"

#include "ChildScenario.h"
#include "XStringPrinter.h"
#include "core/FloatParam.h"
#include "core/IPrefDocument.h"
#include "core/ParamGroupRegistry.h"
#include "core/XApplication.h"
#include "core/XParamGroup.h"
#include "core/XResult.h"
#include "platform/PlatformClock.h"
#include "support/ParamTestSupport.h"
#include "support/TestSupport.h"

#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace XPrefDocTests
{
using ParamTest::Desc;
using ParamTest::FakeHost;

// Only parameters carrying this flag are counted and saved by the document.
constexpr int32_t kPref = XParamDesc::kFlagPreference;

std::string ReadFile(const std::string& path)
{
    // Reads in binary mode so the CRLF line ends compare exactly as written.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/** One on/off preference, "ShowTips", under the prefix. */
std::unique_ptr<XParamGroup> TipsGroup(const char* prefix)
{
    // The default XParamDesc ends the table. The last Desc argument is the id later passed to
    // GetParam.
    static const XParamDesc table[] = {Desc(XParamDesc::kTypeOnOff, 0, 1, 0, 2, kPref, "ShowTips", 1),
                                       XParamDesc()};
    auto group = std::make_unique<XParamGroup>(prefix);
    group->AddParams(table, prefix);
    return group;
}

class XPrefDocTest : public ::testing::Test
{
protected:
    FakeHost host;
    TestSupport::TempFolder folder;
};

TEST_F(XPrefDocTest, OneOnOffPreferenceWritesThreeLines)
{
    auto group = TipsGroup("PrefTips");
    XPrefDoc doc;
    doc.AddGroup(group.get());
    group->GetParam(1)->SetValue(1, false);

    // Without a path, Save reports kFailed and creates no file.
    EXPECT_EQ(doc.Save(), XResult::kFailed) << "no path: nothing is written";
    const std::string path = folder.Child("prefs.txt");
    doc.SetPath(path.c_str());
    EXPECT_EQ(doc.Save(), 0);
    // Each line is the quoted "prefix\name" key, then "=", then the value; on/off values are
    // written as true or false.
    EXPECT_EQ(ReadFile(path), "[VERSION]=2\r\n[PARAMS]\r\n\"PrefTips\\ShowTips\"=true\r\n");
}

TEST_F(XPrefDocTest, EveryKindOfValueAndCustomEntryHasItsForm)
{
    static const XParamDesc table[] = {
        Desc(XParamDesc::kTypeInteger, -100, 100, -7, 201, kPref, "Count", 1),
        Desc(XParamDesc::kTypeOnOff, 0, 1, 0, 2, kPref, "Flag", 2),
        Desc(XParamDesc::kTypeGain, -96, 12, -3.5, 1001, kPref, "Level", 3),
        Desc(XParamDesc::kTypeText, 0, 1, 0, 1, kPref, "Owner", 4),
        Desc(XParamDesc::kTypeTime, 0, 1, 0, 1, kPref, "Locate", 5),
        Desc(XParamDesc::kTypeGain, -96, 12, 0, 1001, 0, "NotAPreference", 6),
        XParamDesc(),
    };
    XParamGroup group("PrefKinds");
    group.AddParams(table, "PrefKinds");
    group.GetParam(4)->SetText("Front of house", false);
    XPrefDoc doc;
    doc.AddGroup(&group);
    // Six parameters are described, but NotAPreference lacks kPref, so only five are counted.
    EXPECT_EQ(doc.CountParams(), 5);

    const std::vector<CustomPrefNode> entries = []
    {
        // One entry for each kind letter, named by that letter. Entry 'z' gets no value and, as
        // the expected text shows, produces no line.
        std::vector<CustomPrefNode> list(8);
        const char kinds[] = {'c', 'd', 'm', 'n', 'o', 'p', 'q', 'z'};
        for (size_t i = 0; i < list.size(); ++i)
        {
            list[i].kind = kinds[i];
            list[i].name = XString(kinds[i]);
        }
        list[0].intValue = -5;
        list[1].text = "words";
        list[2].flag = true;
        list[3].rect = XRect(1, 2, 3, 4);
        list[4].point = XPoint(5, 6);
        list[5].colour = XRGB(7, 8, 9, 10);
        list[6].real = 0.5;
        return list;
    }();
    for (const CustomPrefNode& entry : entries)
        doc.AddCustomEntry(entry);

    // Gain values are written with six decimals, text and time values in quotes, rects and points
    // as comma lists, and colours as r:,g:,b:,a:. The time text is taken from the parameter
    // itself, so its exact form is not fixed here.
    const XString expected = XString("[VERSION]=2\r\n[PARAMS]\r\n") + "\"PrefKinds\\Count\"=-7\r\n" +
                             "\"PrefKinds\\Flag\"=false\r\n" + "\"PrefKinds\\Level\"=-3.500000\r\n" +
                             "\"PrefKinds\\Owner\"=\"Front of house\"\r\n" + "\"PrefKinds\\Locate\"=\"" +
                             group.GetParam(5)->GetText() + "\"\r\n" + "[OTHER]\r\n\"c\"=-5\r\n" +
                             "\"d\"=\"words\"\r\n\"m\"=true\r\n\"n\"=1,2,3,4\r\n\"o\"=5,6\r\n" +
                             "\"p\"=r:7,g:8,b:9,a:10\r\n\"q\"=0.500000\r\n";
    EXPECT_EQ(doc.BuildFileText(), expected);
}

TEST_F(XPrefDocTest, ChangesMarkDirtyUntilASaveAndGoneParametersLeaveTheList)
{
    auto group = TipsGroup("PrefDirty");
    XPrefDoc doc;
    doc.AddGroup(group.get());
    // Adding the same group twice lists its parameter twice; no duplicates are removed.
    doc.AddGroup(group.get()); // listed twice
    EXPECT_EQ(doc.CountParams(), 2);
    EXPECT_FALSE(doc.IsDirty());

    group->GetParam(1)->SetValue(1, true);
    EXPECT_TRUE(doc.IsDirty());
    // The folder does not exist, so the write fails and the dirty mark stays.
    doc.SetPath(folder.Child("missing-folder/prefs.txt").c_str());
    EXPECT_EQ(doc.Save(), XResult::kFailed);
    EXPECT_TRUE(doc.IsDirty()) << "a failed write keeps the mark";
    doc.SetPath(folder.Child("prefs.txt").c_str());
    EXPECT_EQ(doc.Save(), 0);
    EXPECT_FALSE(doc.IsDirty());

    // Destroying the group removes its parameter from the document. With no custom entries, no
    // OTHER header is written either.
    group.reset();
    EXPECT_EQ(doc.CountParams(), 0);
    EXPECT_EQ(doc.BuildFileText(), "[VERSION]=2\r\n[PARAMS]\r\n");
}

TEST_F(XPrefDocTest, GroupPathsAreTakenOnceAndNeverThroughAGroup)
{
    XRegistry<XParamGroup> registry;
    XParamGroup first("first");
    XParamGroup second("second");
    // The format and its argument build the path "Channels\InputA".
    EXPECT_EQ(RegisterParamGroupPath(registry, &first, "Channels\\%s", "InputA"), 0);
    EXPECT_EQ(RegisterParamGroupPath(registry, &second, "CHANNELS\\inputa"), XResult::kFailed);
    EXPECT_EQ(RegisterParamGroupPath(registry, &second, "channels\\InputA\\Sub"), XResult::kFailed)
        << "through a group";
    // A path that is a level above a group's path is refused just like one that passes through a
    // group.
    EXPECT_EQ(RegisterParamGroupPath(registry, &second, "Channels"), XResult::kFailed)
        << "a level is taken too";
    // A null group is refused whatever the path.
    EXPECT_EQ(RegisterParamGroupPath(registry, nullptr, "Other"), XResult::kFailed);
    EXPECT_EQ(registry.Find("channels\\inputa"), &first);
    EXPECT_EQ(registry.Find("channels\\inputa\\sub"), nullptr);
}

// Runs in a child process because it builds an application and changes the global time scale.
int RunApplicationPreferences()
{
    int failures = 0;
    PlatformClock::SetTimeScale(10.0);
    XApplication app("PrefsTest");
    auto group = TipsGroup("PrefApp");
    auto twin = TipsGroup("PrefAppTwin");

    SCENARIO_CHECK(RegisterParamGroup(&app, nullptr, "x") == XResult::kFailed);
    SCENARIO_CHECK(RegisterParamGroup(&app, group.get(), "App\\%s", "Main") == 0);
    SCENARIO_CHECK(GetParamGroupRegistry().Find("app\\main") == group.get());
    // The path is used as formatted: a '%' in an argument is not formatted again.
    SCENARIO_CHECK(RegisterParamGroup(&app, twin.get(), "%s", "App\\100%d") == 0);
    SCENARIO_CHECK(GetParamGroupRegistry().Find("app\\100%d") == twin.get());
    // A taken path still adds the group to the preferences.
    SCENARIO_CHECK(RegisterParamGroup(&app, twin.get(), "APP\\main") == 0);
    SCENARIO_CHECK(GetParamGroupRegistry().Find("app\\main") == group.get());

    auto* doc = dynamic_cast<XPrefDoc*>(app.GetPrefDocument());
    SCENARIO_CHECK(doc != nullptr);
    if (doc == nullptr)
        return 1;
    // Three entries: group once and twin twice, since both of twin's registrations added it,
    // including the one whose path was taken.
    SCENARIO_CHECK(doc->CountParams() == 3);
    SCENARIO_CHECK(!app.IsPrefsDirty());
    // A user change to twin marks both the application and its document dirty.
    twin->GetParam(1)->ChangeValue(1, true);
    SCENARIO_CHECK(app.IsPrefsDirty());
    SCENARIO_CHECK(doc->IsDirty());
    app.SaveSystemPrefs(); // no path: nothing written, the application's mark cleared all the same
    SCENARIO_CHECK(!app.IsPrefsDirty());
    // The document stays dirty because no file was written.
    SCENARIO_CHECK(doc->IsDirty());
    app.SetPrefDocument(nullptr);
    return failures == 0 ? 0 : 1;
}

TEST_F(XPrefDocTest, RegisteredGroupsJoinTheApplicationsPreferences)
{
    ChildScenario::ExpectPasses(RunApplicationPreferences);
}

} // namespace XPrefDocTests
