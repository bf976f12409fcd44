/*
 * Checks how XColorDictionary loads colour files and answers lookups. LoadColours writes a text to
 * GlobalColors.dat in a temporary folder and passes that path to Load, so each test reads a real
 * file, and any logged bad entry names that file and its line. The cases cover both separators,
 * comments, names that ignore case, later duplicates replacing earlier ones, bad entries that cost
 * only their own line, random text, missing or empty files, and reading through an installed
 * ISkinTextReader instead of the disk.
 */
#include "gui/XColorDictionary.h"

#include "core/XResult.h"
#include "core/XString.h"
#include "gui/ISkinTextReader.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace XColorDictionaryTests
{
// The colour that FindColor leaves in its out-parameter, and that GetColor returns, for a name
// that is not loaded.
const XRGB kOpaqueRed(255, 0, 0, 255);

// Writes in binary mode so line endings reach the reader unchanged, and returns Load's result
// code. Each call overwrites the same file, so the cases in a loop can share one folder.
int32_t LoadColours(XColorDictionary& dictionary, const TestSupport::TempFolder& folder,
                    const std::string& text)
{
    const std::string path = folder.Child("GlobalColors.dat");
    // The temporary stream is flushed and closed at the end of this statement, before Load opens
    // the file.
    std::ofstream(path, std::ios::binary) << text;
    return dictionary.Load(path.c_str());
}

/** A skin reader that serves one text for any path and counts its calls. */
class FixedTextReader final : public ISkinTextReader
{
public:
    // Keeps only the pointer, so the text must outlive the reader.
    explicit FixedTextReader(const char* textIn) : text(textIn) {}
    bool LoadTextFile(const XString& path, XString& out) override
    {
        ++calls;
        out = text;
        // An empty text reports failure, as a missing file would.
        return !out.IsEmpty();
    }
    const char* text;
    int calls = 0;
};

TEST(XColorDictionary, LoadsEntriesWithEitherSeparatorAndComments)
{
    TestSupport::TempFolder folder;
    XColorDictionary dictionary;
    // The second "buttonLit" replaces the first instead of adding an entry, so four entries give
    // three names. Comments of both kinds are skipped.
    EXPECT_EQ(LoadColours(dictionary, folder,
                          "/* skin colours */\n"
                          "buttonLit = 180,180,230 // lit\n"
                          "popupText : 0,0,0\n"
                          "WINDOWBACKGROUND = 30,25,1\n"
                          "buttonLit = 1,2,3\n"),
              XColorDictionary::kResultOk);
    EXPECT_EQ(dictionary.GetCount(), 3);
    // Lookups ignore case, so "buttonlit" and "BUTTONLIT" both find the entry written as
    // "buttonLit".
    EXPECT_EQ(dictionary.GetColor("buttonlit"), XRGB(1, 2, 3, 255));
    EXPECT_EQ(dictionary.GetColor("BUTTONLIT"), XRGB(1, 2, 3, 255));
    EXPECT_EQ(dictionary.GetColor("popupText"), XRGB(0, 0, 0, 255));
    // A colour written with three components loads with alpha 255.
    EXPECT_EQ(dictionary.GetColor("windowBackground"), XRGB(30, 25, 1, 255));
}

TEST(XColorDictionary, UnknownNamesAreOpaqueRed)
{
    XColorDictionary dictionary;
    // SetColor keeps the alpha it is given, here 4.
    dictionary.SetColor("known", XRGB(1, 2, 3, 4));
    // Starts unlike red, so the check below shows that a failed FindColor overwrites it.
    XRGB out(9, 9, 9, 9);
    EXPECT_EQ(dictionary.FindColor("unknown", out), XResult::kFailed);
    EXPECT_EQ(out, kOpaqueRed);
    EXPECT_EQ(dictionary.GetColor("unknown"), kOpaqueRed);
    EXPECT_EQ(dictionary.FindColor("KNOWN", out), XColorDictionary::kResultOk);
    EXPECT_EQ(out, XRGB(1, 2, 3, 4));
    // Callers with a colour of their own for a missing name take it instead.
    EXPECT_EQ(dictionary.GetColorOr("unknown", XRGB(5, 6, 7)), XRGB(5, 6, 7));
    EXPECT_EQ(dictionary.GetColorOr("Known", XRGB(5, 6, 7)), XRGB(1, 2, 3, 4));
}

TEST(XColorDictionary, ABadEntryIsLoggedAndCostsOnlyItsLine)
{
    TestSupport::TempFolder folder;
    struct Case
    {
        const char* text;
        const char* loaded; // the names loaded, in upper case
        int badLine;        // the line of the one logged entry, 0 for none
    };
    const Case cases[] = {
        {"a = 1,2,3\nb = 1,2,3,999\nc = 4,5,6", "A C", 2}, // four numbers read as a rectangle
        {"a = 1,2,3\nb = 40,50\nc = 4,5,6", "A C", 2},
        {"b = -1,2,3\nc = 4,5,6", "C", 1}, // negative components are refused, not made positive
        {"b = 1,-2,3\nc = 4,5,6", "C", 1},
        {"b = 300,256,1000\nc = 4,5,6", "C", 1}, // nor wrapped
        {"b = 1,2,\nc = 4,5,6", "C", 1},
        {"b = \"1,2,3\nc = 4,5,6", "C", 1}, // unbalanced quotes end at their line
        {"\"b = 1,2,3\nc = 4,5,6", "C", 1},
        {"b =\nc = 4,5,6", "C", 1}, // an entry cut short: the next line is the next entry
        {"b\nc = 4,5,6", "C", 1},
        {"12 = 4,5,6\nc = 1,2,3", "C", 1},                        // a name must not start with a digit
        {"a = 1,2,3 b = 1, 2, 3 c = 7,8,9\nd = 1,1,1", "A D", 1}, // blanks inside a colour
        {"a = 1,2,3 b = 4,5,6 c = 1,2,3,4 d = 7,8,9", "A B", 1},  // the rest of a bad entry's line goes
        {"a 1,2,3 b = 4,5,6", "", 1},                             // the colour taken as separator
        {"a = red", "", 1},                                       // names are not colour literals here
        {"set = 1,2,3 end = 4,5,6", "END SET", 0},                // keyword words are names too
        {"popupText\n  : 0,0,255 /* an entry over\n two lines */", "POPUPTEXT", 0},
        {"a = 0,0,0\nb = 255,255,255", "A B", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        XColorDictionary dictionary;
        LogCapture log;
        // Bad entries do not make Load fail; the result stays kResultOk.
        EXPECT_EQ(LoadColours(dictionary, folder, c.text), XColorDictionary::kResultOk);
        std::string loaded;
        // The names are probed in this fixed order, so the expected strings follow it, as in "END
        // SET", and are joined by single spaces.
        for (const char* name : {"A", "B", "C", "D", "END", "POPUPTEXT", "SET"})
        {
            XRGB colour;
            if (dictionary.FindColor(name, colour) == XColorDictionary::kResultOk)
                loaded += std::string(loaded.empty() ? "" : " ") + name;
        }
        EXPECT_EQ(loaded, c.loaded);
        // A case with a bad line must log exactly one line with the prefix; a clean case must log
        // none. The full log is printed on failure.
        EXPECT_EQ(log.CountLinesWith("XColorDictionary: "), c.badLine != 0 ? 1 : 0) << log.Text();
        if (c.badLine != 0)
        {
            // The logged line names the file and the line number counted from 1.
            EXPECT_EQ(log.CountLinesWith("GlobalColors.dat, line " + std::to_string(c.badLine) + ":"), 1);
        }
    }
    // A fresh load shows that the components 0, 128 and 255 are kept as written.
    XColorDictionary dictionary;
    LoadColours(dictionary, folder, "b = 1,2,3\nc = 0,128,255\n");
    EXPECT_EQ(dictionary.GetColor("c"), XRGB(0, 128, 255, 255));
}

TEST(XColorDictionary, RandomFilesNeverBreakTheReader)
{
    TestSupport::TempFolder folder;
    // The fixed seed makes every run produce the same texts, and any failing text is printed
    // beside its check.
    std::mt19937 random(3150);
    // Valid tokens mixed with out-of-range numbers, signs, quotes, comment markers, a byte outside
    // ASCII and blanks.
    const std::vector<std::string> pieces = {"name", " = ", "1,2,3", "300", ",",    "-",          "\"",
                                             "\n",   "/*",  "*/",    "//",  "\xFF", "9999999999", " "};
    for (int round = 0; round < 300; ++round)
    {
        std::string text = "first = 1,2,3\n";
        // Adds from 0 to 29 random pieces between a valid first line and a valid last line.
        for (int piece = static_cast<int>(random() % 30); piece > 0; --piece)
            text += pieces[random() % pieces.size()];
        text += "\nlast = 4,5,6\n";
        XColorDictionary dictionary;
        LogCapture log;
        EXPECT_EQ(LoadColours(dictionary, folder, text), XColorDictionary::kResultOk);
        XRGB colour;
        // The random text comes after "first", so that entry must load in every round.
        EXPECT_EQ(dictionary.FindColor("first", colour), XColorDictionary::kResultOk) << text;
        // "last" is required only when the text has no block comment opener and no quote; a block
        // comment can span lines, so it may reach the last line.
        if (text.find("/*") == std::string::npos && text.find("\"") == std::string::npos)
        {
            EXPECT_EQ(dictionary.FindColor("last", colour), XColorDictionary::kResultOk) << text;
        }
    }
}

TEST(XColorDictionary, MissingOrEmptyFileLeavesTheDictionaryEmpty)
{
    TestSupport::TempFolder folder;
    XColorDictionary dictionary;
    // Nothing has been written yet, so Load fails on the missing file. An empty file then fails as
    // well, and neither adds an entry.
    EXPECT_EQ(dictionary.Load(folder.Child("GlobalColors.dat").c_str()), XResult::kFailed);
    EXPECT_EQ(LoadColours(dictionary, folder, ""), XResult::kFailed);
    EXPECT_EQ(dictionary.GetCount(), 0);
}

TEST(XColorDictionary, ReadsThroughTheInstalledSkinReader)
{
    // The reader installed before is kept and put back before the checks run, so a failing check
    // cannot leave the fixed reader installed for later tests.
    ISkinTextReader& installedBefore = GetSkinTextReader();
    FixedTextReader reader("fromSkin = 10,20,30");
    SetSkinTextReader(&reader);
    XColorDictionary dictionary;
    // The path does not exist on disk. Success here, with one call counted, shows the text came
    // from the installed reader.
    const int32_t result = dictionary.Load("C:\\anywhere\\GlobalColors.dat");
    SetSkinTextReader(&installedBefore);

    EXPECT_EQ(result, XColorDictionary::kResultOk);
    EXPECT_EQ(reader.calls, 1);
    EXPECT_EQ(dictionary.GetColor("fromskin"), XRGB(10, 20, 30, 255));
}

} // namespace XColorDictionaryTests
