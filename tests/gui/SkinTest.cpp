/*
 * Checks the built skin against the code that uses it and against skingen, the tool that generates
 * it. The SkinTest fixture points a resource manager at the build's system folder and loads the
 * colour and font tables, which the colour dictionary and named-font look-ups then answer from.
 * Tests on that fixture load every manifest image at its size, keep file sizes within the readers'
 * bounds, match colour words to hues, look for every cursor, colour and font name, and open every
 * dialog. The skingen tests build a temporary system folder instead and run the tool on small
 * manifests through RunSkingen, checking its exit code, its messages and the files it writes.
 */
#include "core/ObjectArray.h"
#include "gui/ISkinTextReader.h"
#include "gui/IViewServices.h"
#include "gui/ViewFactory.h"
#include "gui/XImage.h"
#include "gui/XView.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "support/gui/GuiTestSupport.h"
#include "support/gui/SkinTestSupport.h"

#include <gtest/gtest.h>
#include <regex>

namespace SkinTests
{
using SkinTestSupport::BuiltSystemFolder;

// Time allowed for one skingen run; a run that takes longer is reported as -1, the same as a run
// that never started.
constexpr int kProcessTimeoutMs = 60000;

/** A resource manager on the built skin, as the program sets its own up. */
class SkinTest : public ::testing::Test
{
protected:
    // Stops with a build hint when the colour table is missing, since every later look-up would
    // otherwise fail one by one. The tables are loaded last, so each test's colour and font
    // look-ups answer from this skin.
    void SetUp() override
    {
        systemFolder = BuiltSystemFolder();
        ASSERT_TRUE(systemFolder.getChildFile("GlobalColors.dat").existsAsFile())
            << "the build's skin is missing; build the target krx_skin";
        resources.SetBaseFolder(systemFolder.getFullPathName().toRawUTF8());
        resources.AddSkinFolder(SkinTestSupport::kSkinFolder);
        ASSERT_TRUE(SkinTestSupport::LoadSkinTables(systemFolder));
    }

    /** A system folder in folder with the built skin's colour table, for skingen to draw into. */
    juce::File MakeSystemFolder(const TestSupport::TempFolder& folder) const
    {
        // Only the colour table is copied into the new folder; skingen checks the colours named in
        // a manifest against it, and the generated images and cursors land in this folder.
        const juce::File system(folder.Child("System"));
        system.createDirectory();
        systemFolder.getChildFile("GlobalColors.dat").copyFileTo(system.getChildFile("GlobalColors.dat"));
        return system;
    }

    /** Runs skingen on a manifest of that text (written beside the system folder) into the system
        folder; its exit code (-1 when it did not run to its end) and its output. */
    static int RunSkingen(const juce::File& system, const juce::String& text, juce::String& output)
    {
        // The manifest is written beside the system folder and replaced on each call, so one
        // temporary folder serves several runs in a row.
        const juce::File manifest = system.getSiblingFile("manifest.txt");
        manifest.replaceWithText(text);
        juce::ChildProcess skingen;
        // Starts skingen with the manifest and the system folder as its two arguments; if it
        // cannot start, the result is -1.
        if (!skingen.start(juce::StringArray{TestSupport::BinaryPath("skingen"), manifest.getFullPathName(),
                                             system.getFullPathName()}))
            return -1;
        // The output is read before the exit code is asked for, so a failing run still hands back
        // its messages for the test's expectations.
        output = skingen.readAllProcessOutput();
        return skingen.waitForProcessToFinish(kProcessTimeoutMs) ? static_cast<int>(skingen.getExitCode())
                                                                 : -1;
    }

    juce::File systemFolder;
    XResourceManager resources;
};

/** Every name captured by the first group of pattern in the sources below src/. */
std::set<std::string> NamesInSources(const std::vector<std::regex>& patterns)
{
    std::set<std::string> names;
    // KRX_SOURCE_DIR comes from the build. Every .cpp and .h file under src, at any depth, is
    // scanned as raw text, so a look-up that appears in a comment counts too.
    for (const juce::File& file : juce::File(KRX_SOURCE_DIR)
                                      .getChildFile("src")
                                      .findChildFiles(juce::File::findFiles, true, "*.cpp;*.h"))
    {
        const std::string text = file.loadFileAsString().toStdString();
        for (const std::regex& pattern : patterns)
        {
            // Each match adds its first capture group, so every pattern must put the name in group
            // 1. The set keeps each name once.
            for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
                names.insert((*it)[1].str());
        }
    }
    return names;
}

// Ends each line with a newline for a failure message; an empty list gives an empty string.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

TEST_F(SkinTest, EveryManifestRowLoadsThroughTheResourceManagerAtItsSize)
{
    const auto rows = SkinTestSupport::ReadManifestRows();
    // More than 50 rows are required, so an unread or cut-short manifest fails here instead of
    // passing with nothing to check.
    ASSERT_GT(rows.size(), 50u);
    for (const auto& row : rows)
    {
        SCOPED_TRACE("manifest line " + std::to_string(row.line) + ": " + row.name);
        // Views name images with '\' folders and in any case; the skin's files are lower case.
        const XString asViewsName =
            juce::String(row.name).replaceCharacter('/', '\\').toUpperCase().toRawUTF8();
        std::vector<const XImage*> images;
        if (row.frames == 1)
            images.push_back(resources.GetImage(asViewsName));
        else
        {
            ObjectArray<XImage> sequence;
            // A sequence is loaded from its base name without the extension. The number of frames
            // actually loaded must equal the manifest's count, or a short sequence would pass on
            // the frames it does have.
            const XString base =
                juce::String(asViewsName.CStr()).upToLastOccurrenceOf(".", false, false).toRawUTF8();
            resources.LoadImageSequence(base, row.frames, sequence);
            for (int index = 0; index < sequence.GetCount(); ++index)
                images.push_back(sequence.At(index));
            EXPECT_EQ(static_cast<int>(images.size()), row.frames);
        }
        for (const XImage* image : images)
        {
            // This ASSERT ends the whole test at the first missing image. Every frame of a
            // sequence must have exactly the manifest's width and height.
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->GetWidth(), row.width);
            EXPECT_EQ(image->GetHeight(), row.height);
        }
    }
}

TEST_F(SkinTest, EveryTextAndPictureTheSkinShipsKeepsAMarginWithinItsReadersBound)
{
    // The readers' bounds keep a file put in the skin's place from being read whole; the skin's own
    // files stay within a quarter of them, so that a grown skin meets this test before the bound.
    constexpr int64_t kMargin = 4;
    int pictures = 0;
    int texts = 0;
    for (const juce::File& file : systemFolder.findChildFiles(juce::File::findFiles, true))
    {
        // Files with a picture extension are held to the image reader's bound and all other files
        // to the text reader's. With the margin of 4, a 1000-byte file needs a bound of at least
        // 4000 bytes.
        const bool picture = file.hasFileExtension("png;jpg;jpeg;gif;bmp;cur");
        (picture ? pictures : texts) += 1;
        const int64_t bound = picture ? XImage::kMaxFileBytes : ISkinTextReader::kMaxTextBytes;
        EXPECT_LE(file.getSize() * kMargin, bound) << file.getFullPathName();
    }
    // Both counts must be reached, so an empty or wrongly placed folder cannot pass without
    // checking anything.
    EXPECT_GT(pictures, 50);
    EXPECT_GT(texts, 10);
}

// Windows pick an input's pictures by the colour word in their names (input A orange, input B
// cyan): a picture so named is drawn in a colour of that hue, and so are the inputs' own colours.
TEST_F(SkinTest, PicturesNamedByAColourAreDrawnInThatColour)
{
    struct Hue
    {
        const char* word;
        float lowest; // juce hues, 0..1 around the colour circle
        float highest;
    };
    // The bands are in degrees divided by 360, because JUCE's getHue returns 0..1: orange is 15 to
    // 45 degrees and cyan is 170 to 200.
    const Hue hues[] = {{"orange", 15.0f / 360, 45.0f / 360}, {"cyan", 170.0f / 360, 200.0f / 360}};
    // An ASSERT inside the lambda returns only from the lambda, so a missing colour fails the test
    // while the loop goes on to the next row.
    const auto expectHue = [](const std::string& colourName, const Hue& hue)
    {
        XRGB colour;
        ASSERT_EQ(GetColorDictionary().FindColor(colourName.c_str(), colour), XColorDictionary::kResultOk)
            << colourName;
        const float drawn = colour.ToColour().getHue();
        EXPECT_TRUE(drawn >= hue.lowest && drawn <= hue.highest)
            << colourName << " is not " << hue.word << " (hue " << drawn * 360 << ")";
    };
    expectHue("inputA", hues[0]);
    expectHue("inputB", hues[1]);
    int named = 0;
    for (const auto& row : SkinTestSupport::ReadManifestRows())
    {
        for (const Hue& hue : hues)
        {
            // This is a plain substring match on the path, so a row whose name holds both words is
            // checked against both hues. The row's accent colour is what must fall inside the
            // band.
            if (row.name.find(hue.word) == std::string::npos)
                continue;
            SCOPED_TRACE("manifest line " + std::to_string(row.line) + ": " + row.name);
            ++named;
            expectHue(row.accent, hue);
        }
    }
    // At least 8 rows must match, so renaming the pictures cannot make the test pass by matching
    // none.
    EXPECT_GE(named, 8);
}

TEST_F(SkinTest, EveryCursorOfTheBaseViewIsInTheSkin)
{
    // The miss log records each resource that the given manager fails to find; CheckCursors asks
    // for every cursor image of the base view.
    SkinTestSupport::SkinMissLog log(resources);
    log.CheckCursors();
    EXPECT_TRUE(log.GetMisses().empty()) << Joined(log.GetMisses());
}

TEST_F(SkinTest, EveryColourAndFontNameTheCodeAndThePartsAskForIsInTheTables)
{
    // Three forms count as a colour look-up: a quoted name passed to FindColor or GetColor on the
    // dictionary (or through DictionaryColour), a table entry written {"name", XRGB(, and a
    // constant named k...ColourName or k...ColorName. Only literal names are seen; a name built at
    // run time escapes the scan.
    const std::set<std::string> codeColours = NamesInSources({
        std::regex(
            R"re((?:DictionaryColour|(?:GetColorDictionary\(\)|[dD]ictionary)\s*\.\s*(?:FindColor|GetColor))\(\s*"([A-Za-z_]\w*)")re"),
        std::regex(R"re(\{\s*"([A-Za-z_]\w*)"\s*,\s*XRGB\()re"),
        std::regex(R"re(k\w*Colou?rName\s*=\s*"([A-Za-z_]\w*)")re"),
    });
    // Font look-ups are found the same way: a literal passed to FindNamedFont or GetNamedFont, or
    // a constant named k...FontName.
    const std::set<std::string> codeFonts = NamesInSources({
        std::regex(R"re((?:FindNamedFont|GetNamedFont)\(\s*"([A-Za-z_]\w*)")re"),
        std::regex(R"re(k\w*FontName\s*=\s*"([A-Za-z_]\w*)")re"),
    });
    // The scan must see the look-ups that exist today, or a changed call would pass unnoticed.
    for (const char* known : {"windowBackground", "windowTitlebar", "popupText", "listRowSelected", "label"})
        EXPECT_EQ(codeColours.count(known), 1u) << known;
    // A set holds each name at most once, so a count of 1 means the pattern found that look-up.
    for (const char* known : {"menuItem", "listText", "medium"})
        EXPECT_EQ(codeFonts.count(known), 1u) << known;

    // Names that the widgets and windows still to come ask for.
    std::set<std::string> colours = codeColours;
    // The hand-written names join the scanned ones, and any overlap disappears in the set.
    for (const char* name : {"windowBack",
                             "windowTitleText",
                             "windowTitlebarText",
                             "windowTitlebarTextDim",
                             "windowText",
                             "windowTextDim",
                             "windowLabel",
                             "popupBackground",
                             "popupTextHighlight",
                             "popupBackgroundHighlight",
                             "widgetBack",
                             "widgetText",
                             "buttonLit",
                             "buttonDim",
                             "buttonText",
                             "buttonTextLit",
                             "genButtonTextColor",
                             "genButtonTextLitColor",
                             "closeButtonDim",
                             "closeButtonLit",
                             "editTextBack",
                             "editTextFore",
                             "editTextHighlight",
                             "editTextHighlightBack",
                             "listBack",
                             "listFore",
                             "listBackColor",
                             "listForeColor",
                             "listHeaderBack",
                             "listHeaderFore",
                             "listHeaderText",
                             "listRowBack",
                             "listRowAltBack",
                             "listRowText",
                             "listRowTextSelected",
                             "scrollbarFore",
                             "scrollbarBack",
                             "menubarBack",
                             "menubarFore",
                             "statusBar",
                             "statusBarText",
                             "progressBarFore",
                             "progressBarBack",
                             "inputA",
                             "inputB",
                             "outputColor1",
                             "outputColor2",
                             "outputColor3",
                             "outputColor4",
                             "outputColor5",
                             "outputColor6"})
        colours.insert(name);
    // Same for fonts: the scanned names plus the ones listed here.
    std::set<std::string> fonts = codeFonts;
    for (const char* name :
         {"tiny", "mini", "small", "smallbold", "medium", "large", "dialogLabel", "listText", "menuItem",
          "statusBar", "buttonSmall", "buttonTiny", "dialogButton"})
        fonts.insert(name);

    // All missing names are gathered with their kind before the single expectation, so one failure
    // lists every gap instead of only the first.
    std::vector<std::string> missing;
    for (const std::string& name : colours)
    {
        XRGB colour;
        if (GetColorDictionary().FindColor(name.c_str(), colour) != XColorDictionary::kResultOk)
            missing.push_back("colour " + name);
    }
    for (const std::string& name : fonts)
    {
        // A font counts as present when the table has a descriptor for its name.
        if (XFont::FindNamedFontDescriptor(name.c_str()) == nullptr)
            missing.push_back("font " + name);
    }
    EXPECT_TRUE(missing.empty()) << Joined(missing);
}

TEST_F(SkinTest, TheLcdColoursOfDescriptionsAreTheDisplayColoursOfTheColourTable)
{
    juce::StringArray lines;
    // Each "var:name=value" line of the include file names a colour table entry. XRGB::Parse of
    // the value must give the same ARGB as the table's colour under that name.
    lines.addLines(systemFolder.getChildFile("Skins/QM7/Includes/LCDColours.txt").loadFileAsString());
    int checked = 0;
    for (const juce::String& line : lines)
    {
        if (!line.startsWith("var:"))
            continue;
        const juce::String name =
            line.fromFirstOccurrenceOf(":", false, false).upToFirstOccurrenceOf("=", false, false);
        const XRGB fromVariable = XRGB::Parse(line.fromFirstOccurrenceOf("=", false, false).toRawUTF8());
        XRGB fromTable;
        ASSERT_EQ(GetColorDictionary().FindColor(name.toRawUTF8(), fromTable), XColorDictionary::kResultOk)
            << name;
        EXPECT_EQ(fromVariable.ToColour().getARGB(), fromTable.ToColour().getARGB()) << name;
        ++checked;
    }
    // Exactly two such lines must exist, and the two table colours are also fixed to set values,
    // so changing either the include file or the table alone fails.
    EXPECT_EQ(checked, 2);
    EXPECT_EQ(GetColorDictionary().GetColor("lcdLit").ToColour().getARGB(),
              juce::Colour(160, 220, 230).getARGB());
    EXPECT_EQ(GetColorDictionary().GetColor("lcdBack").ToColour().getARGB(),
              juce::Colour(45, 112, 165).getARGB());
}

TEST_F(SkinTest, TheMissLogNamesEveryTextImageColourAndFontTheSkinLacks)
{
    // A temporary skin with one description that misses something of each kind. The real images
    // are copied in, so only the planned misses appear.
    TestSupport::TempFolder folder;
    const juce::File skin(folder.Child("System/Skins/QM7"));
    ASSERT_TRUE(skin.getChildFile("Dialogs").createDirectory());
    // In the probe, backcolor and the numeric textcolor resolve while forecolor names an absent
    // colour. The first pict misses both its image and its font, the second has both, and the
    // addfile and addtoview lines name texts that do not exist.
    skin.getChildFile("Dialogs/probe.txt")
        .replaceWithText(
            "view:basic\nbackcolor:windowBackground\nforecolor:noSuchColour\ntextcolor:10,20,30\n\n"
            "addfile:Includes\\gone.txt\n\n"
            "view:pict\nimagename:\"widgets\\gone.png\", transparent=true\nfont:noSuchFont\n\n"
            "view:pict\nimagename:widgets\\checkboxlit.png\nfont:small\n\n"
            "view:basic\naddtoview:Dialogs\\alsoGone.txt\n");
    juce::File(systemFolder.getChildFile("Skins/QM7/Images")).copyDirectoryTo(skin.getChildFile("Images"));
    XResourceManager probeResources;
    probeResources.SetBaseFolder(folder.Child("System").c_str());
    probeResources.AddSkinFolder(SkinTestSupport::kSkinFolder);

    SkinTestSupport::SkinMissLog log(probeResources);
    log.CheckDescription("Dialogs\\probe.txt");
    // A description that does not exist at all is logged as a missing text.
    log.CheckDescription("Dialogs\\absent.txt");
    // The probe skin has no cursor folder, so every cursor is logged as missing.
    log.CheckCursors();
    // Includes are read while the text is expanded, before its lines are looked at.
    std::vector<std::string> expected = {"text Includes\\gone.txt",    "colour noSuchColour",
                                         "image widgets\\gone.png",    "font noSuchFont",
                                         "text Dialogs\\alsoGone.txt", "text Dialogs\\absent.txt"};
    // The expected order is the order of the checks: the probe's misses in expansion order, then
    // the absent description, then every cursor.
    for (int index = 0; index < XViewCursors::kImageCount; ++index)
        expected.push_back(std::string("cursor ") + XViewCursors::GetImage(index).fileName);
    EXPECT_EQ(log.GetMisses(), expected);
}

TEST_F(SkinTest, EveryDialogOpensWithNoMissingResource)
{
    const juce::Array<juce::File> dialogs =
        systemFolder.getChildFile("Skins/QM7/Dialogs").findChildFiles(juce::File::findFiles, false, "*.txt");
    // At least four dialog descriptions must be present.
    ASSERT_GE(dialogs.size(), 4);
    // XView::LoadDescription builds from the global resource manager and view factory. A skin
    // folder is added only when none is set, so repeated runs in one process keep a single folder.
    GetResourceManager().SetBaseFolder(systemFolder.getFullPathName().toRawUTF8());
    if (GetResourceManager().CountSkinFolders() == 0)
        GetResourceManager().AddSkinFolder(SkinTestSupport::kSkinFolder);
    InitViewFactory();
    for (const juce::File& dialog : dialogs)
    {
        const XString name = ("Dialogs\\" + dialog.getFileName()).toRawUTF8();
        SCOPED_TRACE(name.CStr());
        // Each description is first checked for misses with the fixture's manager and then
        // actually built; any line the builder logs counts as an error.
        SkinTestSupport::SkinMissLog log(resources);
        log.CheckDescription(name);
        EXPECT_TRUE(log.GetMisses().empty()) << Joined(log.GetMisses());

        XView root;
        {
            LogCapture builderLog;
            root.LoadDescription(name.CStr());
            EXPECT_EQ(builderLog.CountLinesWith("XViewBuilder: "), 0) << builderLog.Text();
        }
        EXPECT_GT(root.getWidth(), 0);
        // Every dialog must hold a DialogText and an OKButton somewhere below its root; the sample
        // label puts text into the screenshot.
        XView* text = root.FindChild("DialogText", true);
        ASSERT_NE(text, nullptr);
        text->SetLabel("Store the current settings as user preset 3?");
        EXPECT_NE(root.FindChild("OKButton", true), nullptr);
        // The window goes on the desktop and the loop runs for 50 ms, so it is shown before the
        // screenshot. It is removed again before root goes out of scope.
        root.addToDesktop(juce::ComponentPeer::windowHasTitleBar);
        root.setVisible(true);
        GuiTestSupport::RunLoopFor(50);
        GuiTestSupport::TakeScreenshot(root,
                                       "SkinDialog_" + dialog.getFileNameWithoutExtension().toStdString());
        root.removeFromDesktop();
    }
    // Resets the view services global, so it does not outlive this test.
    IViewServices::Set(nullptr);
}

TEST_F(SkinTest, SkingenNamesEveryMalformedRowAndWritesNothingForIt)
{
    TestSupport::TempFolder folder;
    const juce::File system = MakeSystemFolder(folder);
    juce::String output;
    EXPECT_EQ(RunSkingen(system,
                         "# a comment\n"
                         "ok/face.png      20x10  button.lit  -         1  alpha  \"Go\"\n"
                         "Upper/Case.png   20x10  button.up   -         1  alpha  -\n"
                         "bad/size.png     20by10 button.up   -         1  alpha  -\n"
                         "bad/kind.png     20x10  teapot      -         1  alpha  -\n"
                         "bad/colour.png   20x10  led.on      noSuchColour 1 alpha -\n"
                         "ok/seq.png       8x8    pot         -         3  opaque -\n"
                         "big/size.png     99999999999x10 button.up - 1 alpha -\n",
                         output),
              1);
    EXPECT_TRUE(output.contains("line 3:")) << output;
    EXPECT_TRUE(output.contains("line 4:")) << output;
    EXPECT_TRUE(output.contains("line 8:")) << output;

    // The second run has no size errors, so it reaches the later checks. An unknown kind and a
    // colour missing from the table are reported with their line numbers.
    EXPECT_EQ(RunSkingen(system,
                         "ok/face.png 20x10 button.lit - 1 alpha \"Go\"\n"
                         "bad/kind.png 20x10 teapot - 1 alpha -\n"
                         "bad/colour.png 20x10 led.on noSuchColour 1 alpha -\n"
                         "ok/seq.png 8x8 pot - 3 opaque -\n",
                         output),
              1);
    EXPECT_TRUE(output.contains("line 2: unknown kind teapot")) << output;
    EXPECT_TRUE(output.contains("line 3: the colour table lacks noSuchColour")) << output;
    const juce::File images = system.getChildFile("Skins/QM7/Images");
    // The bad rows write nothing, while the good rows around them are still written, so one bad
    // row does not stop the rest.
    EXPECT_TRUE(images.getChildFile("ok/face.png").existsAsFile());
    EXPECT_FALSE(images.getChildFile("bad/kind.png").existsAsFile());
    EXPECT_FALSE(images.getChildFile("bad/colour.png").existsAsFile());
    // A 3-frame row writes frames 0 to 2, with the number placed before the extension.
    for (const char* frame : {"ok/seq0.png", "ok/seq1.png", "ok/seq2.png"})
        EXPECT_TRUE(images.getChildFile(frame).existsAsFile()) << frame;
    // The cursors are written even in a run that exits with 1.
    EXPECT_TRUE(system.getChildFile("Cursors/pencil.png").existsAsFile());
}

TEST_F(SkinTest, SkingenPlacesCaptionsOnAPictureAndNamesEveryMisplacedOne)
{
    TestSupport::TempFolder folder;
    const juce::File system = MakeSystemFolder(folder);
    juce::String output;
    EXPECT_EQ(RunSkingen(system,
                         "caption 1,1 - - \"before any row\"\n"
                         "ok/back.png   60x40  back    -  1  opaque  -\n"
                         "caption 70,0 - - \"right of the picture\"\n"
                         "caption 10,30,40,20 - - \"box below the picture\"\n"
                         "caption 1,1 - - unquoted\n"
                         "caption 1,1 300 - \"too tall\"\n"
                         "bad/size.png  10by10 back    -  1  alpha   -\n"
                         "caption 99,99 - - \"goes with its row\"\n",
                         output),
              1);
    for (const char* line :
         {"line 1: a caption line needs", "line 3:", "line 4:", "line 5:", "line 6:", "line 7:"})
        EXPECT_TRUE(output.contains(line)) << line << "\n" << output;
    EXPECT_FALSE(output.contains("line 8")) << output;
    EXPECT_EQ(
        RunSkingen(system,
                   "ok/back.png 60x40 back - 1 opaque -\ncaption 1,1 - noSuchColour \"unknown colour\"\n",
                   output),
        1);
    EXPECT_TRUE(output.contains("line 1: the colour table lacks noSuchColour")) << output;

    // A clean run must exit with 0 and write three pictures of the same kind and size, one without
    // a caption, so that each caption shows up as a pixel difference.
    ASSERT_EQ(RunSkingen(system,
                         "plain/back.png  60x40  back  -  1  opaque  -\n"
                         "boxed/back.png  60x40  back  -  1  opaque  -\n"
                         "caption 10,10,40,20 16 ledRed \"Hi\"\n"
                         "placed/back.png 60x40  back  -  1  opaque  -\n"
                         "caption 2,24 - - \"At\"\n",
                         output),
              0)
        << output;
    const juce::File images = system.getChildFile("Skins/QM7/Images");
    const juce::Image plain = juce::ImageFileFormat::loadFrom(images.getChildFile("plain/back.png"));
    struct Case
    {
        const char* file;
        juce::Rectangle<int> place; // where the caption may draw
    };
    // The area a caption may change: the given box, or from the given point to the picture's right
    // and bottom edges. For example, the point 2,24 on a 60x40 picture gives an area 58 by 16.
    for (const Case& c : {Case{"boxed/back.png", {10, 10, 40, 20}}, Case{"placed/back.png", {2, 24, 58, 16}}})
    {
        const juce::Image captioned = juce::ImageFileFormat::loadFrom(images.getChildFile(c.file));
        ASSERT_TRUE(plain.isValid() && captioned.isValid()) << c.file;
        int inside = 0;
        int outside = 0;
        // Counts the differing pixels inside and outside that area. More than 10 inside shows that
        // text was drawn, and none outside shows that it stayed in its place.
        for (int y = 0; y < plain.getHeight(); ++y)
            for (int x = 0; x < plain.getWidth(); ++x)
                if (plain.getPixelAt(x, y) != captioned.getPixelAt(x, y))
                    ++(c.place.contains(x, y) ? inside : outside);
        EXPECT_GT(inside, 10) << c.file;
        EXPECT_EQ(outside, 0) << c.file;
    }
}

} // namespace SkinTests
