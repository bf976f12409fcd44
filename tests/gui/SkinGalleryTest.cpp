/*
 * Loads the built skin and draws all of it on one page for a person to judge: each manifest image
 * that the resource manager finds (the first, middle and last frame of each sequence), the
 * cursors, every name in the colour table as a swatch and every name in the font table as a sample
 * line. The test loads the tables before anything looks up a colour or font. It builds the picture
 * list, hands it with the two name lists to SkinGallery and screenshots the result. SkinGallery's
 * Layout measures the page when given no Graphics and draws it when given one, using the same flow
 * both times, so the height set in the constructor fits what paint draws.
 */
#include "core/ObjectArray.h"
#include "gui/XImage.h"
#include "support/gui/GuiTestSupport.h"
#include "support/gui/SkinTestSupport.h"

#include <gtest/gtest.h>

namespace SkinGalleryTests
{
// Page width. A row wraps before an item's right edge would pass this width less the right margin.
constexpr int kGalleryWidth = 1240;
constexpr int kMargin = 12;
// Space kept under each picture for its caption; the caption text starts 1 pixel below the picture
// and is 2 pixels shorter than this.
constexpr int kCaptionHeight = 14;
constexpr int kSwatchSize = 22;

/** One picture of the gallery with the name shown under it. */
struct GalleryItem
{
    juce::Image picture;
    juce::String caption;
};

/** The skin on one page for a person to judge: every manifest image (first, middle and last frame
    of a sequence), the cursors, the colour table as swatches and the named fonts as samples. */
class SkinGallery final : public juce::Component
{
public:
    SkinGallery(std::vector<GalleryItem> galleryItems, juce::StringArray colourNames,
                juce::StringArray fontNames)
        : items(std::move(galleryItems)), colours(std::move(colourNames)), fonts(std::move(fontNames))
    {
        // Runs Layout with no Graphics to measure the page height, so the component is exactly as
        // tall as the flow that paint later draws.
        setSize(kGalleryWidth, Layout(nullptr));
    }

    void paint(juce::Graphics& g) override { Layout(&g); }

private:
    // Looks the name up in the global colour dictionary, so the skin tables must be loaded before
    // the first paint; the test loads them before it builds the gallery.
    juce::Colour Colour(const juce::String& name) const
    {
        return GetColorDictionary().GetColor(name.toRawUTF8()).ToColour();
    }

    /** Lays the page out, drawing it when g is given; the page's height. */
    int Layout(juce::Graphics* g) const
    {
        if (g != nullptr)
            g->fillAll(Colour("windowBackground"));
        const juce::Font captionFont(9.0f);
        int x = kMargin;
        int y = kMargin;
        int rowHeight = 0;
        // Flow placement: returns an item's top-left and moves past it, wrapping first when the
        // item would cross the right margin. For example, with x at 1200 a 60-wide item wraps,
        // because 1260 is more than 1228; y then drops by the row's tallest item plus the margin.
        auto place = [&](int width, int height) -> juce::Point<int>
        {
            if (x + width > kGalleryWidth - kMargin)
            {
                x = kMargin;
                y += rowHeight + kMargin;
                rowHeight = 0;
            }
            const juce::Point<int> at(x, y);
            x += width + kMargin;
            rowHeight = std::max(rowHeight, height);
            return at;
        };
        // Starts the next group on a fresh row with twice the usual gap, so swatches and font
        // samples never share a row with the group above.
        auto newSection = [&]
        {
            x = kMargin;
            y += rowHeight + 2 * kMargin;
            rowHeight = 0;
        };

        for (const GalleryItem& item : items)
        {
            // Each slot is at least 60 pixels wide, so a narrow picture's caption still has room;
            // the picture itself is drawn at its own width.
            const int width = std::max(item.picture.getWidth(), 60);
            const juce::Point<int> at = place(width, item.picture.getHeight() + kCaptionHeight);
            // In the measuring pass only the placement counts, so nothing is drawn.
            if (g == nullptr)
                continue;
            // A dim outline shows the extent of pictures in the window's own colour.
            g->setColour(Colour("panelEdge").withAlpha(0.5f));
            g->drawRect(at.x - 1, at.y - 1, item.picture.getWidth() + 2, item.picture.getHeight() + 2);
            g->setOpacity(1.0f); // images are drawn at the current colour's opacity
            g->drawImageAt(item.picture, at.x, at.y);
            g->setColour(Colour("windowTextDim"));
            g->setFont(captionFont);
            // The caption may run into the gap after the slot (width plus margin); the last
            // argument cuts longer text short with an ellipsis.
            g->drawText(item.caption, at.x, at.y + item.picture.getHeight() + 1, width + kMargin,
                        kCaptionHeight - 2, juce::Justification::topLeft, true);
        }
        newSection();
        for (const juce::String& name : colours)
        {
            // Each colour slot is 140 wide: a 22-pixel swatch, a 4-pixel gap and 114 pixels for
            // the name.
            const juce::Point<int> at = place(140, kSwatchSize);
            if (g == nullptr)
                continue;
            g->setColour(Colour(name));
            g->fillRect(at.x, at.y, kSwatchSize, kSwatchSize);
            g->setColour(Colour("faceEdge"));
            g->drawRect(at.x, at.y, kSwatchSize, kSwatchSize);
            g->setColour(Colour("windowText"));
            g->setFont(captionFont);
            g->drawText(name, at.x + kSwatchSize + 4, at.y, 114, kSwatchSize,
                        juce::Justification::centredLeft, true);
        }
        newSection();
        for (const juce::String& name : fonts)
        {
            // A name that the font look-up cannot find still takes its slot in both passes, so the
            // page height stays the same; the slot is left blank.
            XFont* font = XFont::FindNamedFont(name.toRawUTF8(), false);
            const juce::Point<int> at = place(290, 24);
            if (g == nullptr || font == nullptr)
                continue;
            g->setColour(Colour("windowText"));
            g->setFont(font->GetJuceFont());
            g->drawText(name + ": Output 3 gain -12.5 dB", at.x, at.y, 290, 24,
                        juce::Justification::centredLeft, true);
        }
        // The page height is the bottom of the last row plus a bottom margin.
        return y + rowHeight + kMargin;
    }

    std::vector<GalleryItem> items;
    juce::StringArray colours;
    juce::StringArray fonts;
};

/** The names a table file defines, in file order: the first word of each entry line. */
juce::StringArray NamesInTable(const juce::File& file, const juce::String& entryPrefix)
{
    juce::StringArray names;
    juce::StringArray lines;
    lines.addLines(file.loadFileAsString());
    for (juce::String line : lines)
    {
        line = line.trim();
        // Blank lines, comment lines and lines without the prefix are skipped. With an empty
        // prefix, every other line counts as an entry.
        if (line.isEmpty() || line.startsWith("//") || !line.startsWith(entryPrefix))
            continue;
        line = line.substring(entryPrefix.length()).trim();
        // The name is the leading run of letters, digits and underscores after the prefix. For a
        // line "font : small ..." with the prefix "font :", this gives "small".
        names.add(line.initialSectionContainingOnly(
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_"));
    }
    return names;
}

TEST(SkinGallery, ShowsEveryImageCursorColourAndFontOfTheSkin)
{
    const juce::File systemFolder = SkinTestSupport::BuiltSystemFolder();
    ASSERT_TRUE(SkinTestSupport::LoadSkinTables(systemFolder));
    XResourceManager resources;
    resources.SetBaseFolder(systemFolder.getFullPathName().toRawUTF8());
    resources.AddSkinFolder(SkinTestSupport::kSkinFolder);

    std::vector<GalleryItem> items;
    for (const auto& row : SkinTestSupport::ReadManifestRows())
    {
        const juce::String name(row.name);
        // A single picture is looked up by its manifest path and captioned with its file name
        // alone; a picture the resource manager cannot find is left off the page.
        if (row.frames == 1)
        {
            if (XImage* image = resources.GetImage(name.toRawUTF8()))
                items.push_back({*image->GetJuceImage(), name.fromLastOccurrenceOf("/", false, false)});
            continue;
        }
        ObjectArray<XImage> sequence;
        // A sequence is loaded from its name without the extension and from the manifest's frame
        // count.
        resources.LoadImageSequence(name.upToLastOccurrenceOf(".", false, false).toRawUTF8(), row.frames,
                                    sequence);
        // These are the first, middle and last frames. A 3-frame sequence gives 0, 1 and 2, and a
        // 1-frame sequence gives frame 0 three times. An empty sequence gives 0, 0 and -1, and the
        // range check drops all three.
        for (int frame : {0, sequence.GetCount() / 2, sequence.GetCount() - 1})
        {
            if (frame >= 0 && frame < sequence.GetCount())
                items.push_back({*sequence.At(frame)->GetJuceImage(),
                                 name.fromLastOccurrenceOf("/", false, false) + " " + juce::String(frame)});
        }
    }
    // The cursors come from the view's own drawing code and are captioned with their file names.
    for (int index = 0; index < XViewCursors::kImageCount; ++index)
        items.push_back({XViewCursors::DrawImage(index), XViewCursors::GetImage(index).fileName});

    // Colour names come from every non-comment line of the colour table (empty prefix); font names
    // come only from lines that start with the font prefix.
    const juce::StringArray colours = NamesInTable(systemFolder.getChildFile("GlobalColors.dat"), "");
    const juce::StringArray fonts = NamesInTable(systemFolder.getChildFile("GlobalFonts.dat"), "font :");
    EXPECT_GT(colours.size(), 60);
    // Every named font the framework asks for is shown; widgets may add their own.
    for (const char* required : {"tiny", "mini", "small", "smallbold", "medium", "large", "dialogLabel",
                                 "listText", "menuItem", "statusBar", "buttonSmall", "buttonTiny"})
        EXPECT_TRUE(fonts.contains(required)) << required;

    SkinGallery gallery(std::move(items), colours, fonts);
    // The screenshot is kept for a person to judge. The only check on it is that it was taken and
    // that its corner shows the skin's background.
    const juce::Image shot = GuiTestSupport::TakeScreenshot(gallery, "SkinGallery");
    ASSERT_TRUE(shot.isValid());
    // The page shows the skin's own background, not an unpainted area.
    EXPECT_EQ(shot.getPixelAt(2, 2).getARGB(),
              GetColorDictionary().GetColor("windowBackground").ToColour().getARGB());
}

} // namespace SkinGalleryTests
