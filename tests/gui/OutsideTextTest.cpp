// Text of the skin that is not UTF-8 (a font, a label, a colour name), read as the program reads it.
// JUCE's UTF-8 decoder steps over the bytes a lead byte announces, past the end of a cut sequence:
// these cases run under the address sanitizer, which sees any such read.

#include "DescriptionTestSupport.h"
#include "core/StringToStringMap.h"
#include "core/XMessage.h"
#include "core/XString.h"
#include "gui/DescriptionText.h"
#include "gui/DescriptionValues.h"
#include "gui/ViewKeywords.h"
#include "gui/XColorDictionary.h"
#include "gui/XFont.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace OutsideTextTests
{
void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(OutsideText, BytesThatAreNotUtf8ReachJuceReadAsWindows1252InFontsLabelsAndColourNames)
{
    TestSupport::TempFolder folder;
    XFont* const plain = XFont::GetFont("arial", 12, false, false, false);
    for (const TestSupport::NotUtf8Text& c : TestSupport::NotUtf8Texts())
    {
        SCOPED_TRACE(c.name);
        // XString keeps the bytes in a block of exactly their size and its zero.
        const XString bytes(c.bytes.c_str());

        // A font: a description's "font:" value and a family of the font table.
        EXPECT_EQ(XFont::FromDescription(bytes), XFont::GetFont(c.read.c_str(), 10, false, false, false));
        EXPECT_EQ(XFont::FromDescription(bytes + ",14,1"),
                  XFont::GetFont(c.read.c_str(), 14, true, false, false));
        WriteFile(folder.Child("GlobalFonts.dat"),
                  "font : outside { family = \"" + c.bytes + "\" size = 9 }\n");
        ASSERT_EQ(XFont::LoadFontTable(folder.Child("GlobalFonts.dat").c_str()), XFont::kResultOk);
        XFont* const tableFont = XFont::FindNamedFont("outside", false);
        ASSERT_NE(tableFont, nullptr);
        EXPECT_EQ(XFont::FindNamedFontDescriptor("outside")->family, bytes);
        EXPECT_GT(tableFont->GetStringWidth("Output"), 0) << "a family no system has falls back";

        // A label, taken unchanged and measured as a button sizes itself to its label.
        XMessage attributes;
        ASSERT_TRUE(DescriptionValues::AddTypedValue(attributes, "label", ViewKeywords::kLabel, bytes, {}));
        const char* label = nullptr;
        ASSERT_EQ(attributes.FindString("label", label), 0);
        EXPECT_STREQ(label, c.bytes.c_str());
        EXPECT_EQ(plain->GetStringWidth(label), plain->GetStringWidth(c.read.c_str()));
        EXPECT_GT(plain->GetStringWidth(label), 0);

        // A colour name: of the colour table (an entry named so is skipped and logged) and of a
        // description (not in the dictionary and not a colour).
        LogCapture log;
        WriteFile(folder.Child("GlobalColors.dat"), c.bytes + " = 1,2,3\nafter = 4,5,6\n");
        XColorDictionary colours;
        ASSERT_EQ(colours.Load(folder.Child("GlobalColors.dat").c_str()), XColorDictionary::kResultOk);
        EXPECT_EQ(colours.GetCount(), 1);
        EXPECT_EQ(colours.GetColor("after"), XRGB(4, 5, 6, 255));
        EXPECT_EQ(log.CountLinesWith("GlobalColors.dat, line 1: "), 1) << log.Text();
        EXPECT_FALSE(
            DescriptionValues::AddTypedValue(attributes, "backcolor", ViewKeywords::kBackColor, bytes, {}));
    }
}

TEST(OutsideText, AFuzzersFourteenByteDescriptionGivesTheFontItsByteReadAsWindows1252)
{
    // Its font's lone lead byte FF made JUCE's UTF-8 decoder read past the text. The description
    // goes through the stages a window's builder runs, its font line is split at its ':' and the
    // value taken as a view takes its font.
    const std::string reproducer = "eview:u\nfont:\xff";
    ASSERT_EQ(reproducer.size(), 14u);
    const std::map<std::string, std::string> files{{"main.txt", reproducer}};
    StringToStringMap macros;
    StringToStringMap variables;
    DescriptionText::LineOrigins origins;
    XString text = DescriptionText::Preprocess(XString(reproducer.c_str()), DescriptionTest::MapReader(files),
                                               macros, 0, "main.txt", &origins);
    if (DescriptionText::CollectVariables(text, variables, &origins))
        text = DescriptionText::RewriteVariables(text, variables);
    const std::string lines(text.CStr());
    const size_t fontLine = lines.find("font:");
    ASSERT_NE(fontLine, std::string::npos) << lines;
    const std::string value =
        lines.substr(fontLine + 5, lines.find_first_of("\r\n", fontLine) - fontLine - 5);
    ASSERT_EQ(value, "\xff");

    XMessage attributes;
    DescriptionValues::AddTypedValue(attributes, "font", ViewKeywords::FindKeyword("font"),
                                     XString(value.c_str()), {});
    const char* font = nullptr;
    ASSERT_EQ(attributes.FindString("font", font), 0);
    EXPECT_EQ(XFont::FromDescription(XString(font)), XFont::GetFont("\xc3\xbf", 10, false, false, false));
}

} // namespace OutsideTextTests
