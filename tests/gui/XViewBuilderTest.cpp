/*
 * Checks that XViewBuilder turns description text into views, attributes, repeated blocks,
 * parameters, nested files and logged errors. Each test fills the fixture's files map, and Build
 * hands that map to the builder through a map-backed text reader, so only the registered-views
 * test reads real files. RecordingView is registered as class "recording". It keeps a copy of
 * every attribute block it reads and joins a process-wide list in creation order, which tests
 * index through Recorded. SetUp resets the class factory, attribute defaults, factory steps,
 * keywords and remembered rectangle, and clears the recording list and deletion count, so no test
 * sees another's registrations or views.
 */
#include "gui/XViewBuilder.h"

#include "DescriptionTestSupport.h"
#include "core/Log.h"
#include "core/ParamRegistry.h"
#include "core/XParam.h"
#include "gui/DescriptionValues.h"
#include "gui/ViewFactory.h"
#include "gui/ViewKeywords.h"
#include "gui/XColorDictionary.h"
#include "gui/XFont.h"
#include "gui/XResourceManager.h"
#include "support/LogCapture.h"
#include "support/gui/ViewTestSupport.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace XViewBuilderTests
{
using DescriptionTest::Describe;
using DescriptionTest::RectText;

/** A view that records the attribute blocks it reads, in creation order across all of them. */
class RecordingView final : public XView
{
public:
    // Every instance joins Created, the root included, so tests that want only built views clear
    // the list right after constructing their root.
    RecordingView() { Created().push_back(this); }
    // The count lets the tree test tell a deleted view from a leaked one.
    ~RecordingView() override { ++Deleted(); }

    void ReadAttributes(XMessage& block) override
    {
        // The base reads the block first, so the name and frame are applied before the copy is
        // kept; the copy keeps keys such as currentArrayIndex for later inspection.
        XView::ReadAttributes(block);
        blocks.push_back(block);
    }

    static std::vector<RecordingView*>& Created()
    {
        // Function-local statics are made on first use and last for the process, which is why
        // SetUp clears them before every test.
        static std::vector<RecordingView*> views;
        return views;
    }
    static int& Deleted()
    {
        static int count = 0;
        return count;
    }

    std::vector<XMessage> blocks;
};

XView* CreateRecordingView()
{
    // Registered under "recording", and in the worked example also under "button" and "pict", so
    // every view the builder makes through those names records its blocks.
    return new RecordingView();
}

class XViewBuilderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Makes sure the application and its message thread exist before any view is made.
        ViewTest::Application();
        XView::ResetClassFactory();
        XView::ResetAttributeDefaults();
        ViewFactory::ResetSteps();
        RegisterViewTypes();
        XView::RegisterViewClass("recording", &CreateRecordingView);
        ViewKeywords::ResetNamedConstants();
        RegisterViewKeywords();
        // Lets "message:X_CLOSE_REQUESTED" resolve to this integer, which the worked example
        // expects to read back as int 10000006.
        RegisterNamedConstant("X_CLOSE_REQUESTED", 10000006);
        DescriptionValues::ResetRememberedRect();
        RecordingView::Created().clear();
        RecordingView::Deleted() = 0;
    }

    void TearDown() override
    {
        // Undoes the registrations so the recording class and the named constants do not reach
        // other suites.
        XView::ResetClassFactory();
        ViewKeywords::ResetNamedConstants();
    }

    /** Builds the file of that name from the test's files into root. */
    void Build(const std::string& name, XView& root)
    {
        // The first view block of the text configures root itself rather than a new child.
        XViewBuilder builder(name.c_str());
        // Replaces file reading with lookups in files, keyed by the exact name the builder asks
        // for, backslash paths included.
        builder.SetTextReader(DescriptionTest::MapReader(files));
        builder.BuildInto(&root);
    }

    static std::vector<std::string> ChildNames(const XView& view)
    {
        // Only XView children are named, in child order; other components are skipped.
        std::vector<std::string> names;
        for (juce::Component* child : view.getChildren())
            if (auto* childView = dynamic_cast<XView*>(child))
                names.push_back(childView->GetName().CStr());
        return names;
    }

    static RecordingView* Recorded(size_t index)
    {
        auto& created = RecordingView::Created();
        // Past the end it returns nullptr, so tests assert the count before indexing.
        return index < created.size() ? created[index] : nullptr;
    }

    std::map<std::string, std::string> files;
};

TEST_F(XViewBuilderTest, TheFirstViewBlockDescribesTheTargetAndLaterViewsNestUnderTheParentStack)
{
    // Trace: child1 goes under root, and pushparent makes it the parent of grandchild. The first
    // popparent returns to root for child2, whose CRLF line ends are accepted. The second
    // popparent empties the stack, so orphan has no parent and the builder deletes it.
    files["tree.txt"] = "view:recording\nname:root\nframe:0,0,400,300\n\n"
                        "view:recording\nname:child1\n\npushparent\n\n"
                        "view:recording\nname:grandchild\n\n\n\npopparent\n\n"
                        "view:recording\r\nname:child2\r\n\r\npopparent\n\npopparent\n\n"
                        "view:recording\nname:orphan\n";
    RecordingView root;
    // The root's own constructor pushed it; clearing leaves only built views, four here: child1,
    // grandchild, child2 and orphan.
    RecordingView::Created().clear();
    Build("tree.txt", root);

    EXPECT_STREQ(root.GetName().CStr(), "root");
    EXPECT_EQ(RectText(root.GetFrame()), "0,0,400,300");
    // The root read exactly one block, its own, so later blocks went to new children.
    ASSERT_EQ(root.blocks.size(), 1u);
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"child1", "child2"}));
    XView* child1 = root.FindChild("child1", false);
    ASSERT_NE(child1, nullptr);
    EXPECT_EQ(ChildNames(*child1), std::vector<std::string>{"grandchild"});
    // The view finished with an empty parent stack was not leaked: it was deleted at the end.
    ASSERT_EQ(RecordingView::Created().size(), 4u);
    EXPECT_EQ(RecordingView::Deleted(), 1);
    // A recursive search finds no orphan, so it was never placed in the tree.
    EXPECT_EQ(root.FindChild("orphan", true), nullptr);
}

TEST_F(XViewBuilderTest, BlocksRepeatWithNumberedNamesAndSteppedFrames)
{
    const struct
    {
        const char* extra;
        std::vector<std::string> names;
        std::vector<std::string> frames;
    } cases[] = {
        {"", {"knob0", "knob1", "knob2"}, {"0,0,50,20", "100,0,150,20", "200,0,250,20"}},
        {"arrayBaseIndex:1\n", {"knob1", "knob2", "knob3"}, {"0,0,50,20", "100,0,150,20", "200,0,250,20"}},
        {"arrayheight:25\n", {"knob0", "knob1", "knob2"}, {"0,0,50,20", "0,25,50,45", "0,50,50,70"}},
    };
    // Each case rebuilds the same array with one extra line; the case's text is streamed into
    // failure messages to tell the cases apart.
    for (const auto& c : cases)
    {
        // arraysize:3 repeats the block three times; name:knob%d takes the array number, which
        // starts at 0 unless arrayBaseIndex sets it.
        files["array.txt"] = std::string("view:recording\nname:root\n\nview:recording\narraysize:3\n") +
                             c.extra +
                             "frame:0,0,50,20\nname:knob%d\n\nview:recording\nname:after\nframe:next\n";
        RecordingView root;
        // Cleared after the root's constructor, so the four entries are the three repetitions and
        // then after.
        RecordingView::Created().clear();
        Build("array.txt", root);
        ASSERT_EQ(RecordingView::Created().size(), 4u) << c.extra;
        for (size_t i = 0; i < 3; ++i)
        {
            RecordingView* view = Recorded(i);
            EXPECT_STREQ(view->GetName().CStr(), c.names[i].c_str()) << c.extra;
            // Without arraywidth or arrayheight the frame steps 100 to the right each time.
            // arrayheight:25 instead steps down 25 with x fixed, giving 0,25,50,45 and then
            // 0,50,50,70.
            EXPECT_EQ(RectText(view->GetFrame()), c.frames[i]) << c.extra;
            // currentArrayIndex runs from 1 to 3 in every case; arrayBaseIndex shifts only the
            // numbers in names.
            EXPECT_EQ(view->blocks.at(0).GetInt32("currentArrayIndex"), static_cast<int32_t>(i + 1));
        }
        // The array settings end with their block (the height too), the width stays.
        RecordingView* after = Recorded(3);
        // Describe returns an empty string for an absent key, so the block after the array carries
        // no array index.
        EXPECT_EQ(Describe(after->blocks.at(0), "currentArrayIndex"), "");
        // frame:next gives 100,0,150,20 in all three cases, including after arrayheight:25.
        EXPECT_EQ(RectText(after->GetFrame()), "100,0,150,20") << c.extra;
    }
}

TEST_F(XViewBuilderTest, ScratchStringsFeedParametersAndLabelsOfRepeatedViews)
{
    // With arrayBaseIndex:1, paramscratchstr's %d gives Output1\gain and Output2\gain, and
    // param:%s takes that string for each repetition.
    files["scratch.txt"] = "view:recording\n\n"
                           "view:recording\narraysize:2\nparamscratchstr:Output%d\\gain\narrayBaseIndex:1\n"
                           "param:%s\nscratchstr:In\nname:ch%s_%d%i\n";
    RecordingView root;
    RecordingView::Created().clear();
    Build("scratch.txt", root);
    // The first block configures the root, which was cleared from the list, so only the two
    // repetitions count.
    ASSERT_EQ(RecordingView::Created().size(), 2u);
    EXPECT_EQ(Describe(Recorded(0)->blocks.at(0), "param"), "string Output1\\gain");
    EXPECT_EQ(Describe(Recorded(1)->blocks.at(0), "param"), "string Output2\\gain");
    // The name keeps "%s" (only one integer conversion is expanded); the label takes the scratch
    // string in place of the first '%' pair.
    EXPECT_STREQ(Recorded(1)->GetName().CStr(), "ch%s_2%i");
    EXPECT_STREQ(Recorded(1)->GetLabel().CStr(), "chIn_2%i");
}

TEST_F(XViewBuilderTest, VariablesMacrosIncludesAndCommentsMeetInOneBuild)
{
    files["parts\\row.txt"] = "view:recording\nname:[id]\nframe:[frame]\n";
    files["main.txt"] = "comment the root\nview:recording\n// a skipped line\nname:root\n\n"
                        "var:size=40,40,200,100\n"
                        "view:recording\nname:sized\nframe:size\n/*\nframe:0,0,1,1\n*/\nlabel:Ch %d\n\n"
                        "macro \"parts\\row.txt\" id=fromMacro frame=size\n";
    RecordingView root;
    RecordingView::Created().clear();
    Build("main.txt", root);
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"sized", "fromMacro"}));
    ASSERT_EQ(RecordingView::Created().size(), 2u);
    // frame:size resolves to the variable defined by var:size=40,40,200,100.
    EXPECT_EQ(RectText(Recorded(0)->GetFrame()), "40,40,200,100");
    // label:Ch %d outside an array records a labelArg of 0.
    EXPECT_EQ(Describe(Recorded(0)->blocks.at(0), "labelArg"), "int 0");
    // The macro's arguments are replaced as its file is inserted, before the variables: its frame
    // line names the variable.
    EXPECT_EQ(RectText(Recorded(1)->GetFrame()), "40,40,200,100");
    // [id] in the inserted file became fromMacro, and that text reached the name key.
    EXPECT_EQ(Describe(Recorded(1)->blocks.at(0), "name"), "string fromMacro");
}

TEST_F(XViewBuilderTest, CreateParamMakesARegisteredParameterAndEndsItsBlock)
{
    // Five createparam blocks: level with a full range, default and units; four and flag with only
    // a max; a second level whose path is already taken; and steps with maxsteps.
    files["params.txt"] = "createparam:builderTest\\level\nmin:0.0\nmax:4.0\ndefault:2\nunits:integer\n"
                          "view:recording\n\n"
                          "createparam:builderTest\\four\nmax:4\n\n"
                          "createparam:builderTest\\flag\nmax:1\nunits:boolean\n\n"
                          "createparam:builderTest\\level\nmax:9.0\n\n"
                          "createparam:builderTest\\steps\nmin:-1.5\nmax:1.5\nmaxsteps:7\ndefault:0.5\n";
    RecordingView root;
    Build("params.txt", root);

    // The path is written builderTest in the text but looked up here as BUILDERTEST, and later
    // lookups use builderTest again.
    XParam* level = FindParam("BUILDERTEST\\level");
    ASSERT_NE(level, nullptr);
    EXPECT_DOUBLE_EQ(level->GetDesc()->min, 0.0);
    EXPECT_DOUBLE_EQ(level->GetDesc()->max, 4.0);
    // The integer range 0..4 gives 5 steps, one for each whole value.
    EXPECT_EQ(level->GetDesc()->count, 5u);
    EXPECT_DOUBLE_EQ(level->GetValue(), 2.0);
    // units:integer sets the integer type; units:boolean below gives kTypeOnOff.
    EXPECT_EQ(level->GetDesc()->type, XParamDesc::kTypeInteger);
    // The view line sits in the parameter's block, which ends at the createparam: no view.
    EXPECT_TRUE(root.blocks.empty());

    // Departs from the letter of the description rules on purpose: "max:4" written as an integer
    // counts as 4 with 5 steps (the rules would read 0.0 with one step).
    XParam* four = FindParam("builderTest\\four");
    ASSERT_NE(four, nullptr);
    EXPECT_DOUBLE_EQ(four->GetDesc()->max, 4.0);
    EXPECT_EQ(four->GetDesc()->count, 5u);
    XParam* flag = FindParam("builderTest\\flag");
    ASSERT_NE(flag, nullptr);
    EXPECT_DOUBLE_EQ(flag->GetDesc()->max, 1.0);
    EXPECT_EQ(flag->GetDesc()->type, XParamDesc::kTypeOnOff);

    // A taken path keeps its first parameter; the second is not leaked.
    EXPECT_DOUBLE_EQ(FindParam("builderTest\\level")->GetDesc()->max, 4.0);

    XParam* steps = FindParam("builderTest\\steps");
    ASSERT_NE(steps, nullptr);
    // maxsteps:7 sets the count directly, rather than deriving it from the range -1.5..1.5.
    EXPECT_EQ(steps->GetDesc()->count, 7u);
    EXPECT_DOUBLE_EQ(steps->GetDesc()->min, -1.5);
    EXPECT_DOUBLE_EQ(steps->GetDesc()->def, 0.5);
    // Without units the type stays 0.
    EXPECT_EQ(steps->GetDesc()->type, 0);

    // The test deletes the four parameters the build made.
    delete level;
    delete four;
    delete flag;
    delete steps;
}

TEST_F(XViewBuilderTest, AddToViewBuildsAnotherFileIntoTheCurrentView)
{
    files["inner.txt"] = "view:ignored\nname:panel\nframe:5,5,105,55\n\nview:recording\nname:innerChild\n";
    // addtoview builds inner.txt into panelSlot. The inner file's first block renames the view to
    // panel and sets 5,5,105,55, and these win over the frame:1,2,3,4 line that follows addtoview.
    files["outer.txt"] = "view:recording\nname:root\n\nview:recording\nname:panelSlot\naddtoview:inner.txt\n"
                         "frame:1,2,3,4\n\nview:recording\nname:sibling\n";
    RecordingView root;
    RecordingView::Created().clear();
    Build("outer.txt", root);
    // panelSlot no longer appears because that view was renamed, and sibling still follows it in
    // root.
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"panel", "sibling"}));
    XView* panel = root.FindChild("panel", false);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(RectText(panel->GetFrame()), "5,5,105,55");
    // The inner file's second block nests under the panel, not under root.
    EXPECT_EQ(ChildNames(*panel), std::vector<std::string>{"innerChild"});

    // A file that adds itself stops at the depth limit.
    files["self.txt"] = "view:recording\n\nview:recording\naddtoview:self.txt\n";
    RecordingView selfRoot;
    Build("self.txt", selfRoot);
    // Walks first children down from selfRoot; each level is one nested build, so the depth equals
    // the builder's limit.
    int depth = 0;
    for (XView* view = &selfRoot; view != nullptr && view->getNumChildComponents() > 0;
         view = dynamic_cast<XView*>(view->getChildComponent(0)))
        ++depth;
    EXPECT_EQ(depth, XViewBuilder::kMaxBuildDepth);
}

TEST_F(XViewBuilderTest, MissingAndEmptyFilesBuildNothingAndLeaveTheViewAlone)
{
    files["empty.txt"] = "";
    // A missing name and an empty text are expected to behave alike.
    for (const char* name : {"missing.txt", "empty.txt"})
    {
        XView parent;
        XView view;
        XViewBuilder builder(name);
        builder.SetTextReader(DescriptionTest::MapReader(files));
        // Build takes both a view and a parent, unlike BuildInto, which takes only the target.
        builder.Build(&view, &parent);
        EXPECT_EQ(view.GetParentView(), nullptr) << name;
        EXPECT_EQ(parent.getNumChildComponents(), 0) << name;
    }

    // With a text, a view without a parent goes to the parent first.
    files["one.txt"] = "view:basic\nname:described\n";
    XView parent;
    // Made on the heap because after the build the parent holds it as a child.
    auto* view = new XView();
    XViewBuilder builder("one.txt");
    builder.SetTextReader(DescriptionTest::MapReader(files));
    builder.Build(view, &parent);
    EXPECT_EQ(view->GetParentView(), &parent);
    // The view:basic block configures the passed view rather than a new one, which gives it the
    // name.
    EXPECT_STREQ(view->GetName().CStr(), "described");
}

TEST_F(XViewBuilderTest, WorkedExampleRecordsEveryAttribute)
{
    // backcolor:windowBackground looks the name up in this dictionary, so the root's back colour
    // must come out as 200,201,202.
    GetColorDictionary().SetColor("windowBackground", XRGB(200, 201, 202));
    XView::RegisterViewClass("button", &CreateRecordingView);
    XView::RegisterViewClass("pict", &CreateRecordingView);
    // The tab before frame is tolerated.
    files["example.txt"] = "view:basic\n\tframe:0,0,400,300\nbackcolor:windowBackground\n\n"
                           "var:btnframe=10,260,90,284\n\n"
                           "view:button\nname:okBtn\nframe:btnframe\nlabel:OK\nmessage:X_CLOSE_REQUESTED\n\n"
                           "view:pict\narraysize:4\narraywidth:60\nframewh:10,10,48,48\nname:led%d\n"
                           "imagename:\"widgets\\checkBoxLit.png\", transparent=true\n";
    RecordingView root;
    RecordingView::Created().clear();
    Build("example.txt", root);

    EXPECT_EQ(RectText(root.GetFrame()), "0,0,400,300");
    EXPECT_EQ(root.GetBackColor(), XRGB(200, 201, 202));
    // Only the button and the four LEDs count; the root was cleared from the list.
    ASSERT_EQ(RecordingView::Created().size(), 5u);
    const XMessage& button = Recorded(0)->blocks.at(0);
    EXPECT_EQ(Describe(button, "frame"), "rect 10,260,90,284");
    EXPECT_EQ(Describe(button, "message"), "int 10000006");
    EXPECT_EQ(Describe(button, "label"), "string OK");
    // framewh gives x, y, width and height, so 10,10,48,48 is the rectangle 10,10,58,58.
    // arraywidth:60 moves each LED 60 to the right, so the fourth starts at 10+3*60=190.
    const char* const frames[] = {"10,10,58,58", "70,10,118,58", "130,10,178,58", "190,10,238,58"};
    for (size_t i = 0; i < 4; ++i)
    {
        const XMessage& led = Recorded(i + 1)->blocks.at(0);
        EXPECT_EQ(Describe(led, "frame"), std::string("rect ") + frames[i]);
        EXPECT_EQ(Describe(led, "name"), "string led" + std::to_string(i));
        EXPECT_EQ(led.GetInt32("currentArrayIndex"), static_cast<int32_t>(i + 1));
        XMessage image;
        // The image line becomes a nested imageDesc message; FindMessage returns 0 when it finds
        // it.
        ASSERT_EQ(led.FindMessage("imageDesc", image), 0);
        // The quotes are gone from the path, and transparent=true became a bool.
        EXPECT_EQ(Describe(image, "imagePath"), "string widgets\\checkBoxLit.png");
        EXPECT_EQ(Describe(image, "transparent"), "bool true");
    }
}

TEST_F(XViewBuilderTest, WorkedExampleBuildsWithTheRegisteredViews)
{
    TestSupport::TempFolder folder;
    // The description file is written under System/Skins/QM7 in a temporary folder, so the
    // resource manager finds it by name.
    const std::string skin = folder.Child("System/Skins/QM7/");
    juce::File(juce::String(skin)).createDirectory();
    juce::File(juce::String(skin + "example.txt"))
        .replaceWithText("view:basic\nframe:0,0,400,300\n\nvar:btnframe=10,260,90,284\n\n"
                         "view:button\nname:okBtn\nframe:btnframe\nlabel:OK\nmessage:X_CLOSE_REQUESTED\n\n"
                         "view:pict\narraysize:4\narraywidth:60\nframewh:10,10,48,48\nname:led%d\n"
                         "imagename:\"widgets\\checkBoxLit.png\", transparent=true\n");
    GetResourceManager().SetBaseFolder(folder.Child("System").c_str());
    // Adds the skin folder only when none is listed, so an already listed folder is not added
    // twice.
    if (GetResourceManager().CountSkinFolders() == 0)
        GetResourceManager().AddSkinFolder("QM7");

    // Registers the real view classes, so button and pict build as actual views rather than
    // recorders.
    InitViewFactory();
    XView root;
    root.LoadDescription("example.txt");
    // Leaves no view services installed for later tests.
    IViewServices::Set(nullptr);

    EXPECT_EQ(RectText(root.GetFrame()), "0,0,400,300");
    // Children appear in creation order, with the repeated names expanded.
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"okBtn", "led0", "led1", "led2", "led3"}));
    EXPECT_EQ(RectText(root.FindChild("okBtn", false)->GetFrame()), "10,260,90,284");
    EXPECT_EQ(RectText(root.FindChild("led3", false)->GetFrame()), "190,10,238,58");
}

TEST_F(XViewBuilderTest, DamageIsLoggedWithItsFileAndLineAndTheBuildGoesOn)
{
    // Each case gives its fault's name, the text, the expected end of the log line and how many
    // views the build still makes.
    const struct
    {
        const char* name;
        std::string text;
        const char* logged; // the part of the log line after "XViewBuilder: "
        size_t views;       // views created besides the root
    } cases[] = {
        {"open comment", "view:recording\n\n/* never closed\nview:recording\n",
         "main.txt, line 3: the comment is not closed", 0},
        {"macro quote", "view:recording\n\nmacro \"part.txt name=a\n",
         "main.txt, line 3: the macro line has an unbalanced quote", 0},
        {"image quote", "view:recording\n\nview:recording\nimagename:\"widgets\\knob.png, transparent=true\n",
         "main.txt, line 4: imagename:\"widgets\\knob.png, transparent=true has an unbalanced quote", 1},
        {"bad rectangle", "view:recording\nframe:10,abc\n", "main.txt, line 2: frame:10,abc is not a value",
         0},
        {"bad colour", "var:x=1\n\nview:recording\nbackcolor:12abc\n", "main.txt, line 4: backcolor:12abc",
         0},
        {"in an included file", "view:recording\n\naddfile:part.txt\n",
         "part.txt, line 3: location:1,2,3 is not a value", 1},
        {"too many repetitions", "view:recording\n\nview:recording\narraysize:20000\n",
         "main.txt, line 4: arraysize:20000 is above 1024 and is left out", 1},
        {"repetitions beyond 32 bits", "view:recording\n\nview:recording\narraysize:99999999999\n",
         "main.txt, line 4: arraysize:99999999999 is above 1024 and is left out", 1},
        {"not a number", "view:recording\n\nview:recording\narraywidth:wide\n",
         "main.txt, line 4: arraywidth:wide is not an integer", 1},
        // A label is taken as written, but a lone quote in it is logged.
        {"label quote", "view:recording\n\nview:recording\nlabel:\"OK\n",
         "main.txt, line 4: label:\"OK has an unbalanced quote", 1},
        {"macro bracket", "view:recording\n\nview:recording\nlabel:[name\n\nmacro \"none.txt\" name=a\n",
         "main.txt, line 4: a macro argument's '[' has no ']' on its line", 1},
        {"bracket without macros", "view:recording\n\nview:recording\nname:[brace\n",
         "main.txt, line 4: a macro argument's '[' has no ']' on its line", 1},
        {"bracket in an included file", "view:recording\n\naddfile:bracket.txt\n",
         "bracket.txt, line 3: a macro argument's '[' has no ']' on its line", 1},
    };
    for (const auto& c : cases)
    {
        // The trace labels each failure with its case.
        SCOPED_TRACE(c.name);
        RecordingView::Created().clear();
        // Clearing keeps files from earlier cases out; the two included files are put back each
        // time.
        files.clear();
        files["main.txt"] = c.text;
        files["part.txt"] = "\nview:recording\nlocation:1,2,3\n";
        files["bracket.txt"] = "\nview:recording\nlabel:a [b\n";
        // A fresh capture for each case, so each count sees only that build's lines.
        LogCapture log;
        XView root;
        Build("main.txt", root);
        // Exactly one builder line per case: the error is logged once and building goes on.
        EXPECT_EQ(log.CountLinesWith("XViewBuilder: "), 1) << log.Text();
        EXPECT_EQ(log.CountLinesWith(std::string("XViewBuilder: ") + c.logged), 1) << log.Text();
        // Views made after the bad line show that the build went on; an arraysize above the limit
        // still makes one view.
        EXPECT_EQ(RecordingView::Created().size(), c.views);
    }

    // The largest array still builds.
    RecordingView::Created().clear();
    // arraysize:1024 is the limit itself. The frame starts at the top of the 32-bit range and the
    // label's quotes balance, so no line is logged.
    files["main.txt"] = "view:recording\n\nview:recording\narraysize:1024\nframewh:2147483647,0,1,1\n"
                        "label:\"[name]\" 5\"\"\n";
    LogCapture log;
    XView root;
    Build("main.txt", root);
    // All 1024 repetitions are made, and the root here is a plain XView, so it is not in the list.
    EXPECT_EQ(RecordingView::Created().size(), static_cast<size_t>(XViewBuilder::kMaxArraySize));
    EXPECT_EQ(log.CountLinesWith("XViewBuilder: "), 0) << log.Text();
}

TEST_F(XViewBuilderTest, AFontThatIsNotUtf8IsReadAsWindows1252)
{
    // A fuzzer's 14 bytes: the font's lone lead byte FF made JUCE's UTF-8 decoder read past the text.
    const std::string reproducer = "eview:u\nfont:\xff";
    // Checks that the text still holds its 14 bytes.
    ASSERT_EQ(reproducer.size(), 14u);
    for (const std::string& text : {reproducer, std::string("view:basic\nfont:\xff")})
    {
        SCOPED_TRACE(text);
        files["main.txt"] = text;
        XView root;
        Build("main.txt", root);
        // The reproducer passes by building at all; only the text with a registered view class has
        // its font checked.
        if (text != reproducer)
        {
            // Compared with the font named by the converted byte, at size 10 with no style flags.
            EXPECT_EQ(root.GetFont(), XFont::GetFont("\xc3\xbf", 10, false, false, false));
        }
    }
}

} // namespace XViewBuilderTests
