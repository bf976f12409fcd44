/*
 * Checks the list rows behind file views. XFileRow reads an XFileEntry for its icon, name, date
 * and extension cells and compares rows column by column, while XListStringRow holds plain text
 * cells, each with its own kind. SortedTexts orders rows with Compare and reads back one column,
 * so several tests share one way to see an ordering. Entries are built either from a path with a
 * folder flag and a drive kind, or from real files in a temporary folder whose times are set with
 * utimes. The last test draws rows through RowsView in a desktop window with the built skin and
 * checks screenshot pixels against the skin's icon images.
 */
#include "files/XFileEntry.h"
#include "files/XFileRow.h"
#include "files/XListStringRow.h"
#include "gui/XCanvas.h"
#include "gui/XFont.h"
#include "gui/XImage.h"
#include "gui/XStyle.h"
#include "support/TestSupport.h"
#include "support/gui/SkinTestSupport.h"
#include "support/gui/ViewTestSupport.h"

#include <algorithm>
#include <ctime>
#include <fstream>
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <memory>
#include <sys/stat.h>
#include <sys/time.h>
#include <vector>

namespace ListRowsTests
{
// Upper bound for waiting on the window to show; PumpUntil gives false after it, and the assertion
// then fails.
constexpr int kWaitMs = 20000;

// The vector is taken by value, so sorting the copy leaves the caller's order untouched;
// stable_sort keeps rows that compare 0 in their input order, e.g. {"b", "A", "a"} on column 0
// comes back "A", "a", "b", since A and a compare equal.
std::vector<std::string> SortedTexts(std::vector<XListRow*> rows, int32_t column)
{
    std::stable_sort(rows.begin(), rows.end(),
                     [column](XListRow* a, XListRow* b) { return a->Compare(b, column) < 0; });
    std::vector<std::string> texts;
    for (XListRow* row : rows)
    {
        XString text;
        // GetCellText fills the XString, and its characters are copied into a std::string for the
        // returned list.
        row->GetCellText(column, text);
        texts.push_back(text.CStr());
    }
    return texts;
}

/** A row that is a separator line. */
class SeparatorRow final : public XListStringRow
{
public:
    // The row has no identifier and differs from a plain string row only in IsSeparator; the test
    // expects its height to stay kSeparatorHeight even when the list has a font.
    SeparatorRow() : XListStringRow(kNoIdentifier) {}
    bool IsSeparator() const override { return true; }
};

/** Draws its rows' icon and name cells, one row under the other, as a list's columns would. */
class RowsView final : public XView
{
public:
    // Cell geometry shared with the screenshot test, which finds each icon's centre from these
    // same constants: row i spans y from i*22 to i*22+22, the icon cell x 0 to 26 and the name
    // cell x 26 to 216.
    static constexpr int32_t kRowHeight = 22;
    static constexpr int32_t kIconWidth = 26;
    static constexpr int32_t kNameWidth = 190;

    // Sized to hold every row: 26 + 190 = 216 wide and 22 per row high, e.g. nine rows give 198;
    // the rows are borrowed, so the caller must keep them alive while the view draws.
    explicit RowsView(std::vector<XListRow*> shown)
        : XView(XRect(0, 0, kIconWidth + kNameWidth, kRowHeight * static_cast<int32_t>(shown.size()))),
          rows(std::move(shown))
    {
    }

    // Each row draws its icon cell and then its name cell inside its own 22-pixel band, as a
    // list's columns would.
    void Draw(XCanvas& canvas) override
    {
        for (size_t i = 0; i < rows.size(); ++i)
        {
            const int32_t top = static_cast<int32_t>(i) * kRowHeight;
            // Whether the row index is even is passed on to DrawCell along with the fixed flags.
            const bool even = i % 2 == 0;
            rows[i]->DrawCell(XRect(0, top, kIconWidth, top + kRowHeight), canvas, GetStyle(),
                              XFileRow::kIconColumn, false, false, true, false, even, true);
            rows[i]->DrawCell(XRect(kIconWidth, top, kIconWidth + kNameWidth, top + kRowHeight), canvas,
                              GetStyle(), XFileRow::kNameColumn, false, false, true, false, even, true);
        }
    }

private:
    // Non-owning pointers, in drawing order from the top.
    std::vector<XListRow*> rows;
};

// The drive kind decides first where it maps to an icon (kind 6 gives usb.png even for a file),
// then the folder flag, then the extension, matched without regard to case (.WAV, .Midi); a folder
// named music.wav still gets folderSmall.
TEST(ListRowsTest, FileRowIconsFollowDriveKindThenFolderThenExtension)
{
    struct Case
    {
        const char* path;
        bool folder;
        int32_t driveKind;
        const char* icon;
    };
    const Case cases[] = {
        {"\\music\\song.WAV", false, 0, "FileDialog\\media.png"},
        {"\\music\\take.aiff", false, 0, "FileDialog\\media.png"},
        {"\\music\\score.Midi", false, 0, "FileDialog\\media.png"},
        {"\\music\\notes.txt", false, 0, "FileDialog\\genericFileSmall2.png"},
        {"\\music\\noext", false, 0, "FileDialog\\genericFileSmall3.png"},
        {"\\music\\preset.qm7", false, 0, "FileDialog\\genericFileSmall3.png"},
        {"\\music.wav\\", true, 0, "FileDialog\\folderSmall.png"},
        {"\\", true, 1, "FileDialog\\hd.png"},
        {"\\net\\", true, 2, "FileDialog\\network.png"},
        {"\\disc\\", true, 3, "FileDialog\\cd.png"},
        {"\\odd\\", true, 4, "FileDialog\\cd.png"},
        {"\\floppy\\", true, 5, "FileDialog\\floppy.png"},
        {"\\stick\\", true, 6, "FileDialog\\usb.png"},
        {"\\stick.txt", false, 6, "FileDialog\\usb.png"}, // whatever the folder flag says
        {"\\strange\\", true, 7, "FileDialog\\folderSmall.png"},
    };
    for (const Case& c : cases)
    {
        const XFileEntry entry(c.path, c.folder, c.driveKind);
        // The row keeps a pointer to the entry, which outlives it within the loop body; identifier
        // 1 plays no part here.
        const XFileRow row(&entry, 1);
        EXPECT_STREQ(row.GetIconName().CStr(), c.icon) << c.path;
        XString cell;
        // The icon column's cell text is expected to be the icon name itself.
        row.GetCellText(XFileRow::kIconColumn, cell);
        EXPECT_STREQ(cell.CStr(), c.icon);
    }
}

TEST(ListRowsTest, FileRowCellsReadTheEntry)
{
    ViewTest::Application();
    TestSupport::TempFolder folder;
    // Writes one byte so the file exists on disk before the entry is made from its path.
    std::ofstream(folder.Child("Live Take.Wav")) << "x";
    ::mkdir(folder.Child("sub").c_str(), 0755);
    // Made from a path alone, so the entry reads what it knows from the disk; the test expects
    // folderRow to report a folder.
    const XFileEntry file(folder.Child("Live Take.Wav").c_str());
    const XFileEntry sub(folder.Child("sub").c_str());
    XFileRow fileRow(&file, 7);
    XFileRow folderRow(&sub, 8);
    // The expected date is built with JUCE's own formatting: date, time and seconds, on a 12-hour
    // clock.
    const XString modified = juce::File(folder.Child("Live Take.Wav"))
                                 .getLastModificationTime()
                                 .toString(true, true, true, false)
                                 .toRawUTF8();

    struct Case
    {
        const XFileRow& row;
        int32_t column;
        std::string text;
    };
    // The file's column 3 gives the extension as written, without the dot ("Wav"); columns 5 and
    // -1 lie outside and read "-- N/A --"; the folder reads a single space in columns 2 and 4 and
    // nothing in 3.
    const Case cases[] = {
        {fileRow, 0, "FileDialog\\media.png"},
        {fileRow, 1, "Live Take.Wav"},
        {fileRow, 2, modified.CStr()},
        {fileRow, 3, "Wav"},
        {fileRow, 5, "-- N/A --"},
        {fileRow, -1, "-- N/A --"},
        {folderRow, 1, "sub"},
        {folderRow, 2, " "},
        {folderRow, 3, ""},
        {folderRow, 4, " "},
    };
    for (const Case& c : cases)
    {
        XString text;
        c.row.GetCellText(c.column, text);
        EXPECT_STREQ(text.CStr(), c.text.c_str()) << c.column;
        // Only column 0 is an image cell; every other column, even one out of range, is a text
        // cell.
        EXPECT_EQ(c.row.GetCellKind(c.column),
                  c.column == 0 ? IStyledListRow::kCellImage : IStyledListRow::kCellText);
    }
    EXPECT_EQ(fileRow.GetIdentifier(), 7);
    EXPECT_STREQ(fileRow.ClassNameText(), "XFileRow");
    EXPECT_FALSE(fileRow.IsFolder());
    EXPECT_TRUE(folderRow.IsFolder());
    EXPECT_TRUE(fileRow.Exists());
    EXPECT_STREQ(fileRow.GetName().CStr(), "Live Take.Wav");
    EXPECT_STREQ(fileRow.GetPath().CStr(), file.GetPath().CStr());

    // The row keeps its own copy: a gone file reads as gone, the text stays.
    ::unlink(folder.Child("Live Take.Wav").c_str());
    EXPECT_FALSE(fileRow.Exists());

    // A row with no entry: every column, the icon column included, reads N/A, and its icon name
    // and path are empty.
    const XFileRow empty(nullptr, 9);
    for (int32_t column = 0; column < 6; ++column)
    {
        XString text;
        empty.GetCellText(column, text);
        EXPECT_STREQ(text.CStr(), "-- N/A --") << column;
    }
    EXPECT_TRUE(empty.GetIconName().IsEmpty());
    EXPECT_TRUE(empty.GetPath().IsEmpty());
    EXPECT_FALSE(empty.Exists());
}

TEST(ListRowsTest, RowsSortWithoutRegardToCase)
{
    // Three one-cell rows with distinct identifiers; "A" and "a" differ only in case.
    XListStringRow b(1), upperA(2), a(3);
    b.AddCell("b", 0);
    upperA.AddCell("A", 0);
    a.AddCell("a", 0);
    const std::vector<std::string> sorted = SortedTexts({&b, &upperA, &a}, 0);
    ASSERT_EQ(sorted.size(), 3u);
    EXPECT_EQ(sorted[2], "b");
    // Compare gives exactly 1, 0 or -1 here, not just a sign, and 0 for texts that differ only in
    // case.
    EXPECT_EQ(b.Compare(&upperA, 0), 1);
    EXPECT_EQ(upperA.Compare(&a, 0), 0);
    EXPECT_EQ(a.Compare(&b, 0), -1);

    // These entries are built from a path, a folder flag and a drive kind, so none of the files
    // has to exist.
    const XFileEntry entries[] = {XFileEntry("\\x\\beta.txt", false, 0),
                                  XFileEntry("\\x\\Alpha.WAV", false, 0),
                                  XFileEntry("\\x\\alpha.mid", false, 0)};
    XFileRow rows[] = {XFileRow(&entries[0], 0), XFileRow(&entries[1], 1), XFileRow(&entries[2], 2)};
    // On the extension column mid, txt, WAV: case is ignored, so the upper-case WAV still sorts
    // last.
    EXPECT_EQ(SortedTexts({&rows[0], &rows[1], &rows[2]}, XFileRow::kExtensionColumn),
              (std::vector<std::string>{"mid", "txt", "WAV"}));
    EXPECT_EQ(rows[1].Compare(&rows[2], XFileRow::kNameColumn), 1) << "Alpha.WAV after alpha.mid: w after m";
}

TEST(ListRowsTest, DateColumnsSortByTimeNotByText)
{
    // As text, "11 Jan 2027" comes before "2 Dec 2026" and 10:00am before 9:00am.
    TestSupport::TempFolder folder;
    // Writes the file, then sets its access and modification times to the given local hour;
    // tm_isdst -1 lets mktime decide on daylight saving, so the hour stays as written.
    const auto makeFile = [&](const char* name, int year, int month, int day, int hour)
    {
        std::ofstream(folder.Child(name)) << name;
        std::tm local{};
        local.tm_year = year - 1900;
        local.tm_mon = month - 1;
        local.tm_mday = day;
        local.tm_hour = hour;
        local.tm_isdst = -1;
        // utimes takes the access time and then the modification time; both get the same second,
        // with 0 microseconds.
        const timeval times[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 0}};
        ::utimes(folder.Child(name).c_str(), times);
    };
    // The January file at 10:00 is the latest; the two December files on the same day differ by
    // one hour only.
    makeFile("january", 2027, 1, 11, 10);
    makeFile("december nine", 2026, 12, 2, 9);
    makeFile("december ten", 2026, 12, 2, 10);
    ::mkdir(folder.Child("folder").c_str(), 0755);
    std::vector<XFileEntry> entries;
    // Listed out of time order, with the folder in the middle, so the sort has to move every row.
    for (const char* name : {"january", "december ten", "folder", "december nine"})
        entries.emplace_back(folder.Child(name).c_str());
    // Each row points into entries, which is filled completely before any row is made, so the
    // pointers stay valid.
    std::vector<std::unique_ptr<XFileRow>> rows;
    std::vector<XListRow*> pointers;
    for (const XFileEntry& entry : entries)
    {
        rows.push_back(std::make_unique<XFileRow>(&entry, 0));
        pointers.push_back(rows.back().get());
    }
    std::stable_sort(pointers.begin(), pointers.end(),
                     [](XListRow* a, XListRow* b) { return a->Compare(b, XFileRow::kModifiedColumn) < 0; });
    std::vector<std::string> names;
    for (XListRow* row : pointers)
        names.emplace_back(static_cast<XFileRow*>(row)->GetName().CStr());
    EXPECT_EQ(names, (std::vector<std::string>{"folder", "december nine", "december ten", "january"}))
        << "a folder has no date and comes first";
    // january against december ten on the modified column gives 1, since January 2027 is later.
    EXPECT_EQ(rows[0]->Compare(rows[1].get(), XFileRow::kModifiedColumn), 1);
    EXPECT_EQ(rows[0]->Compare(rows[0].get(), XFileRow::kCreatedColumn), 0);
    // The folder sorts before the january file on the created column as well.
    EXPECT_EQ(rows[2]->Compare(rows[0].get(), XFileRow::kCreatedColumn), -1) << "folders first here too";
}

TEST(ListRowsTest, StringRowCellsAndTheBaseRow)
{
    // The test expects GetIdentifier to give -1 for kNoIdentifier.
    XListStringRow row(XListRow::kNoIdentifier);
    row.AddCell("first", 0);
    // A null text still adds a cell, which reads as empty text of kind 1 until it is changed.
    row.AddCell(nullptr, 1);
    // SetCell on an existing column replaces both the text and the kind.
    row.SetCell(0, "changed", 1);
    // A negative column changes nothing.
    row.SetCell(-1, "ignored", 0);
    // Column 7 lies past the end, yet the cell is appended as column 2: the count afterwards is 3.
    row.SetCell(7, "appended", 2);
    // Null text on an existing cell empties it, with kind 0.
    row.SetCell(1, nullptr, 0);
    struct Case
    {
        int32_t column;
        const char* text;
        int32_t kind;
    };
    // Columns 3 and -1 lie outside the three cells and read as empty text of kind 0.
    const Case cases[] = {{0, "changed", 1}, {1, "", 0}, {2, "appended", 2}, {3, "", 0}, {-1, "", 0}};
    for (const Case& c : cases)
    {
        XString text;
        row.GetCellText(c.column, text);
        EXPECT_STREQ(text.CStr(), c.text) << c.column;
        EXPECT_EQ(row.GetCellKind(c.column), c.kind) << c.column;
    }
    EXPECT_EQ(row.GetCellCount(), 3);
    EXPECT_STREQ(row.ClassNameText(), "XListStringRow");
    EXPECT_EQ(row.GetIdentifier(), -1);
    // After RemoveAllCells any column reads kind 0, and the next AddCell lands at column 0.
    row.RemoveAllCells();
    EXPECT_EQ(row.GetCellCount(), 0);
    EXPECT_EQ(row.GetCellKind(0), 0);
    row.AddCell("again", 5);
    EXPECT_EQ(row.GetCellKind(0), 5);

    // Selection flips the toggle on each change only.
    EXPECT_FALSE(row.IsSelected());
    // Setting true twice leaves the toggle true: it flips only when the selection actually
    // changes.
    row.SetSelected(true);
    row.SetSelected(true);
    EXPECT_TRUE(row.IsSelected());
    EXPECT_TRUE(row.GetSelectionToggle());
    row.SetSelected(false);
    EXPECT_FALSE(row.GetSelectionToggle());

    // A bare view stands in for the list, only to give GetHeight a font.
    XView list;
    // Without a list the height falls back to kSeparatorHeight; with a font set it is the font's
    // height.
    EXPECT_EQ(row.GetHeight(nullptr), XListRow::kSeparatorHeight);
    list.SetFont(XFont::GetFont("arial", 14, false, false, false));
    ASSERT_NE(list.GetFont(), nullptr);
    EXPECT_EQ(row.GetHeight(&list), list.GetFont()->GetHeight());
    EXPECT_EQ(SeparatorRow().GetHeight(&list), XListRow::kSeparatorHeight);
    // A plain row accepts a mouse down in any cell and offers no drag image.
    EXPECT_TRUE(row.MouseDownInCell(&list, XRect(0, 0, 10, 10), 0, 1, 1));
    EXPECT_EQ(row.GetDragImage(), nullptr);
}

TEST(ListRowsTest, FileRowIconsAreDrawnFromTheSkinInAWindow)
{
    // An assertion rather than a skip: this test needs the built skin.
    ASSERT_TRUE(SkinTestSupport::UseBuiltSkin()) << "build the target krx_skin";
    XResourceManager& resources = GetResourceManager();
    XStyle style;
    // Set before any view is made; it is reset to null at the end, since the style is a local.
    XStyle::SetCurrentStyle(&style);
    ViewTest::Application();

    const XFileEntry entries[] = {
        XFileEntry("\\music\\song.wav", false, 0),
        XFileEntry("\\music\\notes.txt", false, 0),
        XFileEntry("\\music\\preset.qm7", false, 0),
        XFileEntry("\\music\\", true, 0),
        XFileEntry("\\", true, 1),
        XFileEntry("\\mnt\\share\\", true, 2),
        XFileEntry("\\media\\disc\\", true, 3),
        XFileEntry("\\media\\floppy\\", true, 5),
        XFileEntry("\\media\\stick\\", true, 6),
    };
    std::vector<std::unique_ptr<XFileRow>> rows;
    std::vector<XListRow*> shown;
    for (const XFileEntry& entry : entries)
    {
        // Each row's identifier is its index.
        rows.push_back(std::make_unique<XFileRow>(&entry, static_cast<int32_t>(rows.size())));
        shown.push_back(rows.back().get());
    }
    RowsView view(shown);
    // Attached, put on the desktop and shown, then awaited until it is actually showing.
    view.Attach();
    view.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    view.setVisible(true);
    ASSERT_TRUE(ViewTest::PumpUntil([&] { return view.isShowing(); }, kWaitMs));
    // Pumps once more after the view is showing, before the screenshot is taken.
    ViewTest::Pump();

    const juce::Image shot = GuiTestSupport::TakeScreenshot(view, "FileRowIcons");
    ASSERT_TRUE(shot.isValid());
    for (size_t i = 0; i < rows.size(); ++i)
    {
        // Loads from the skin's resources the image the row names.
        const XImage* icon = resources.GetImage(rows[i]->GetIconName());
        ASSERT_NE(icon, nullptr) << rows[i]->GetIconName().CStr();
        // The offsets of 8 below assume a 16-pixel icon.
        ASSERT_EQ(icon->GetWidth(), 16);
        // The icon sits centred in its cell; its opaque middle pixel shows as it is.
        const int x = RowsView::kIconWidth / 2 - 8;
        // Row i: i*22 + 11 - 8 = i*22 + 3, so the middle lands at y i*22 + 11.
        const int y = static_cast<int>(i) * RowsView::kRowHeight + RowsView::kRowHeight / 2 - 8;
        const juce::Colour expected = icon->GetJuceImage()->getPixelAt(8, 8);
        // Only an opaque pixel can be compared as it is; a translucent one would be blended with
        // what lies behind.
        ASSERT_EQ(expected.getAlpha(), 255) << rows[i]->GetIconName().CStr();
        EXPECT_EQ(shot.getPixelAt(x + 8, y + 8), expected) << rows[i]->GetIconName().CStr();
    }
    // Undoes the shared state, so later tests start without the window, the style or the cached
    // images.
    view.removeFromDesktop();
    XStyle::SetCurrentStyle(nullptr);
    resources.ClearCaches();
}

} // namespace ListRowsTests
