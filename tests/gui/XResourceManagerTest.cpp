/*
 * Checks how XResourceManager finds, caches and reports skin resources: images, texts, cursors and
 * numbered image sequences, looked up by name across an ordered list of skin folders, with an
 * optional System.rsc zip archive searched before the disk. Each test writes PNGs, text files or
 * an archive into a fresh temporary System folder, then asks the manager and compares widths,
 * pointers, texts and cache counts. Names are given in mixed case with ':' or '\\' as separators
 * to show they reach the same file and the same cache entry. The fixture calls SetBaseFolder and
 * AddSkinFolder before any lookup, and the tests call OpenSystemArchive only after the archive
 * file is written.
 */
#include "gui/XResourceManager.h"

#include "core/ChildScenario.h"
#include "core/XMessage.h"
#include "gui/ISkinTextReader.h"
#include "gui/SkinTestFiles.h"
#include "gui/XImage.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace XResourceManagerTests
{
/** A skin laid out as the program reads it: Root/System/Skins/QM7/Images, Root/System/Cursors and,
    when a test makes one, Root/System/System.rsc. The folders on disk have capitals, as a skin made
    on another system has. */
class ResourceManagerTest : public ::testing::Test
{
protected:
    // Declared before system, which is built from it, because members are initialised in
    // declaration order.
    TestSupport::TempFolder temp;
    std::string system = temp.Child("Root/System");
    XResourceManager manager;

    void SetUp() override
    {
        // Only Root/System is made here. Each skin folder beneath it exists only once a test
        // writes a file into it, so a test that writes nothing sees an empty skin.
        juce::File(system).createDirectory();
        manager.SetBaseFolder(system.c_str());
        // With this, every fixture lookup searches Skins/QM7 under the base folder, the path
        // InSkin spells out.
        manager.AddSkinFolder("QM7");
    }

    std::string InSkin(const std::string& relative) const { return system + "/Skins/QM7/" + relative; }
    // For example, InImages("a.png") gives system + "/Skins/QM7/Images/a.png".
    std::string InImages(const std::string& relative) const { return InSkin("Images/" + relative); }

    // Every image is 4 pixels high, so the tests tell images apart by their width alone.
    static void WriteImage(const std::string& path, int width, juce::Colour colour = juce::Colours::red)
    {
        SkinTestFiles::WritePng(path, SkinTestFiles::SolidImage(width, 4, colour));
    }

    /** Writes System.rsc with these entries (name, bytes), dated within the zip format's range. */
    void WriteArchive(const std::vector<std::pair<std::string, juce::MemoryBlock>>& entries) const
    {
        // JUCE's Time counts months from 0, so the second argument names the first month.
        const juce::Time kEntryTime(2020, 0, 1, 12, 0);
        juce::ZipFile::Builder builder;
        // The true flag makes each stream keep its own copy of the bytes, and the builder deletes
        // the streams it is given. Level 9 is the strongest compression.
        for (const auto& [name, bytes] : entries)
            builder.addEntry(new juce::MemoryInputStream(bytes, true), 9, juce::String(name), kEntryTime);
        juce::File archive(system + "/System.rsc");
        // A FileOutputStream opened on an existing file writes at its end, so the old archive is
        // deleted first to leave a file holding only this zip.
        archive.deleteFile();
        juce::FileOutputStream out(archive);
        ASSERT_TRUE(builder.writeToStream(out, nullptr));
    }

    // Copies the characters without a terminating zero, so an archive entry is exactly as long as
    // its text.
    static juce::MemoryBlock Bytes(const std::string& text)
    {
        return juce::MemoryBlock(text.data(), text.size());
    }
    // Blue, unlike the red disk images, and encoded in memory so it can become an archive entry.
    static juce::MemoryBlock PngBytes(int width)
    {
        return SkinTestFiles::EncodePng(SkinTestFiles::SolidImage(width, 4, juce::Colours::blue));
    }
};

TEST_F(ResourceManagerTest, ImageNamesAreOneCacheEntryWhateverTheirCaseAndSeparator)
{
    WriteImage(InImages("Widgets/Knob.png"), 5);
    // The file on disk is Widgets/Knob.png. The lookup uses ':' as its separator and a different
    // case, and still finds it.
    XImage* knob = manager.GetImage("Widgets:Knob.PNG");
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->GetWidth(), 5);
    // A backslash name in lower case returns the very same pointer, so no second image is loaded.
    EXPECT_EQ(manager.GetImage("widgets\\knob.png"), knob);
    EXPECT_EQ(manager.CountCachedImages(), 1);
    // Both spellings collapse to this lower-case, backslash form, which keys the cache.
    EXPECT_EQ(XResourceManager::NormaliseImageName("Widgets:Knob.PNG"), "widgets\\knob.png");
    EXPECT_EQ(manager.GetImage(""), nullptr);
}

TEST_F(ResourceManagerTest, AMissingImageIsNullAndLookedForAgainLater)
{
    EXPECT_EQ(manager.GetImage("later.png"), nullptr);
    // A miss leaves nothing in the cache, which is why the later lookup can succeed.
    EXPECT_EQ(manager.CountCachedImages(), 0);
    // The file exists but holds no decodable image, and it also yields null.
    SkinTestFiles::WriteText(InImages("broken.png"), "no pixels");
    EXPECT_EQ(manager.GetImage("broken.png"), nullptr);

    // Written with a capital after the failed lookups. The next call finds it, since neither
    // failure was remembered.
    WriteImage(InImages("Later.png"), 3);
    EXPECT_NE(manager.GetImage("later.png"), nullptr);
}

TEST_F(ResourceManagerTest, ImagesThatLoadNothingAreLoggedOnceAsNamedUntilCleared)
{
    WriteImage(InImages("there.png"), 2);
    // Recorded in the misses as spelled here, not in its normalised form.
    EXPECT_EQ(manager.GetImage("Gone\\Away.png"), nullptr);
    EXPECT_NE(manager.GetImage("there.png"), nullptr);
    // The same name in another case adds no second miss, and the empty name below adds none
    // either.
    EXPECT_EQ(manager.GetImage("gone\\away.png"), nullptr);
    EXPECT_EQ(manager.GetImage(""), nullptr);
    // A sequence's patterns are probes: only numbers that load in no form are misses.
    WriteImage(InImages("led0.png"), 10);
    WriteImage(InImages("led02.png"), 12);
    ObjectArray<XImage> images;
    // A count of 4 with led0.png present means the numbers 0 to 3. Numbers 0 and 2 load (2 through
    // the two-digit form led02.png), while 1 and 3 load in no form and are each logged once, under
    // the plain pattern ledN.png.
    manager.LoadImageSequence("led", 4, images);
    EXPECT_EQ(images.GetCount(), 2);

    const XStringArray& misses = manager.GetImageMisses();
    // Three misses: the first one plus led1.png and led3.png.
    ASSERT_EQ(misses.GetCount(), 3);
    EXPECT_EQ(misses.GetAt(0), "Gone\\Away.png");
    EXPECT_EQ(misses.GetAt(1), "led1.png");
    EXPECT_EQ(misses.GetAt(2), "led3.png");
    manager.ClearImageMisses();
    EXPECT_EQ(manager.GetImageMisses().GetCount(), 0);
}

TEST_F(ResourceManagerTest, SkinFoldersAreSearchedInOrder)
{
    // A separate manager, so the fixture's single QM7 folder does not come first.
    XResourceManager ordered;
    ordered.SetBaseFolder(system.c_str());
    ordered.AddSkinFolder("");
    ordered.AddSkinFolder("Custom");
    ordered.AddSkinFolder("QM7");
    EXPECT_EQ(ordered.CountSkinFolders(), 2) << "an empty name is ignored";
    WriteImage(system + "/Skins/Custom/Images/both.png", 7);
    WriteImage(InImages("both.png"), 9);
    WriteImage(InImages("only.png"), 11);
    // both.png exists in both skins, and Custom, added first, wins with width 7. only.png, absent
    // from Custom, falls through to QM7.
    EXPECT_EQ(ordered.GetImage("both.png")->GetWidth(), 7);
    EXPECT_EQ(ordered.GetImage("only.png")->GetWidth(), 11);

    SkinTestFiles::WriteText(InSkin("Dialogs/Store.txt"), "qm7 text");
    SkinTestFiles::WriteText(system + "/Skins/Custom/Dialogs/store.txt", "custom text");
    XString text;
    // Texts follow the same folder order. Custom's file is spelled in lower case, QM7's with
    // capitals.
    EXPECT_TRUE(ordered.GetText("dialogs:store.txt", text));
    EXPECT_EQ(text, "custom text");
}

TEST_F(ResourceManagerTest, TextsAreReadAnewOnEveryCall)
{
    SkinTestFiles::WriteText(InSkin("Dialogs/UploadPresetDialog.txt"), "first");
    XString text;
    ASSERT_TRUE(manager.GetText("Dialogs\\uploadPresetdialog.txt", text));
    EXPECT_EQ(text, "first");
    SkinTestFiles::WriteText(InSkin("Dialogs/UploadPresetDialog.txt"), "second");
    // The file was rewritten between the calls, and the new content comes back, so texts are not
    // cached.
    ASSERT_TRUE(manager.GetText("Dialogs:uploadPresetdialog.txt", text));
    EXPECT_EQ(text, "second");

    SkinTestFiles::WriteText(InSkin("empty.txt"), "");
    // An empty file counts as a failed read, just like a missing one.
    EXPECT_FALSE(manager.GetText("empty.txt", text));
    EXPECT_FALSE(manager.GetText("missing.txt", text));
    // After the failed reads the output no longer holds "second".
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_FALSE(manager.GetText("", text));

    SkinTestFiles::WriteText(system + "/GlobalColors.dat", "colours");
    // A full path, given with a backslash and a different case from GlobalColors.dat on disk,
    // still reads the file.
    EXPECT_TRUE(manager.LoadTextFile(XString(system.c_str()) + "\\globalcolors.DAT", text));
    EXPECT_EQ(text, "colours");
}

TEST_F(ResourceManagerTest, TheArchiveIsSearchedFirstWithLowerCaseSlashNames)
{
    // The entry names mix case and sit at different depths. The root entry GlobalFonts.dat stands
    // for a file directly in the System folder.
    WriteArchive({{"Skins/QM7/Images/A.png", PngBytes(13)},
                  {"skins/qm7/dialogs/store.txt", Bytes("from archive")},
                  {"GlobalFonts.dat", Bytes("fonts in archive")}});
    WriteImage(InImages("a.png"), 2);
    SkinTestFiles::WriteText(InSkin("other.txt"), "disk only");

    // false means resources are not forced from disk, so System.rsc is opened.
    manager.OpenSystemArchive(false);
    EXPECT_TRUE(manager.HasArchive());
    ASSERT_NE(manager.GetImage("a.png"), nullptr);
    // The archive holds A.png at width 13 and the disk holds a.png at width 2. The archive's image
    // is returned.
    EXPECT_EQ(manager.GetImage("a.png")->GetWidth(), 13) << "the archive wins over the disk";

    XString text;
    EXPECT_TRUE(manager.GetText("Dialogs\\Store.txt", text));
    EXPECT_EQ(text, "from archive");
    // Absent from the archive, other.txt still comes from the disk.
    EXPECT_TRUE(manager.GetText("other.txt", text));
    EXPECT_EQ(text, "disk only");
    // A full path under the base folder is matched against the archive's root entry.
    EXPECT_TRUE(manager.LoadTextFile(XString(system.c_str()) + "\\GlobalFonts.dat", text));
    EXPECT_EQ(text, "fonts in archive");
}

TEST_F(ResourceManagerTest, ResourcesFromDiskIgnoreTheArchive)
{
    WriteArchive({{"skins/qm7/images/a.png", PngBytes(13)}});
    // true asks for resources from disk only, so the archive stays closed. With no a.png on disk,
    // the image is not found.
    manager.OpenSystemArchive(true);
    EXPECT_FALSE(manager.HasArchive());
    EXPECT_EQ(manager.GetImage("a.png"), nullptr);
}

TEST_F(ResourceManagerTest, AMissingOrDamagedArchiveCountsAsEmpty)
{
    WriteImage(InImages("disk.png"), 6);
    // No System.rsc has been written yet, so no archive opens and disk files still load.
    manager.OpenSystemArchive(false);
    EXPECT_FALSE(manager.HasArchive());
    EXPECT_NE(manager.GetImage("disk.png"), nullptr);

    // A fixed seed makes the forty damaged archives the same on every run.
    juce::Random random(0xA2C);
    for (int round = 0; round < 40; ++round)
    {
        // Random bytes, some behind a zip signature, as a damaged archive holds.
        juce::MemoryBlock data;
        // Odd rounds begin with the zip local-header signature, so half the files look like a zip
        // at first glance.
        if (round % 2 == 1)
            data.append("PK\x03\x04", 4);
        // Between 0 and 2047 random bytes, so a round may write a file holding only the signature,
        // or nothing at all.
        for (int i = random.nextInt(2048); i > 0; --i)
        {
            const auto byte = static_cast<uint8_t>(random.nextInt(256));
            data.append(&byte, 1);
        }
        SkinTestFiles::WriteFile(system + "/System.rsc", data.getData(), data.getSize());
        // A new manager each round, so no archive or cached image from an earlier round answers
        // the lookups.
        XResourceManager fresh;
        fresh.SetBaseFolder(system.c_str());
        fresh.AddSkinFolder("QM7");
        fresh.OpenSystemArchive(false);
        EXPECT_NE(fresh.GetImage("disk.png"), nullptr) << round;
        XString text;
        EXPECT_FALSE(fresh.GetText("none.txt", text));
    }
}

TEST_F(ResourceManagerTest, ImageSequencesLoadByBaseNameCountingFromZeroOrOne)
{
    // No meter0.png: the numbers run 1 to 3, each in the first form that exists.
    WriteImage(InImages("meter1.png"), 1);
    WriteImage(InImages("meter02.png"), 2);
    // PNG data under a .bmp name, the third form a number may take.
    SkinTestFiles::WritePng(InImages("meter3.bmp"), SkinTestFiles::SolidImage(3, 4, juce::Colours::red));
    ObjectArray<XImage> images;
    images.Add(manager.GetImage("meter1.png")); // emptied first
    manager.LoadImageSequence("meter", 3, images);
    // Three, not four: the image added before the call was removed and the sequence refilled.
    ASSERT_EQ(images.GetCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(images.At(i)->GetWidth(), i + 1);

    // With led0.png the numbers run 0 to count - 1; numbers that load nothing are left out.
    WriteImage(InImages("led0.png"), 10);
    WriteImage(InImages("led2.png"), 12);
    // led0.png exists, so a count of 4 means numbers 0 to 3. Only 0 and 2 load, and they keep
    // their order.
    manager.LoadImageSequence("led", 4, images);
    ASSERT_EQ(images.GetCount(), 2);
    EXPECT_EQ(images.At(0)->GetWidth(), 10);
    EXPECT_EQ(images.At(1)->GetWidth(), 12);

    // An empty base name and a zero count both return before the array is emptied, so the two led
    // images stay.
    manager.LoadImageSequence("", 3, images);
    manager.LoadImageSequence("led", 0, images);
    EXPECT_EQ(images.GetCount(), 2) << "nothing changes";
}

TEST_F(ResourceManagerTest, AttributesNameTheirImageByDescriptionOrName)
{
    WriteImage(InImages("Thumb.png"), 4);
    WriteImage(InImages("Track.png"), 8);
    XMessage attributes;
    attributes.AddString("imagename", "thumb.png");
    attributes.AddString("imagename", "track.png");
    // The index picks the nth "imagename" value: 0 gives thumb.png and 1 gives track.png.
    EXPECT_EQ(manager.GetImageFromAttributes(attributes, 0)->GetWidth(), 4);
    EXPECT_EQ(manager.GetImageFromAttributes(attributes, 1)->GetWidth(), 8);
    // Index 2 is past the last of the two names.
    EXPECT_EQ(manager.GetImageFromAttributes(attributes, 2), nullptr);

    XMessage description;
    description.AddString("imagePath", "Track.png");
    description.AddBool("transparent", true);
    XMessage described;
    described.AddMessage("imageDesc", description);
    described.AddString("imagename", "thumb.png");
    // An "imageDesc" sub-message takes precedence over "imagename": its imagePath Track.png is
    // used instead of thumb.png, and it is the same cached image a direct lookup returns.
    EXPECT_EQ(manager.GetImageFromAttributes(described, 0), manager.GetImage("track.png"));
    EXPECT_EQ(manager.GetImageFromAttributes(XMessage(), 0), nullptr);
}

TEST_F(ResourceManagerTest, CursorsComeFromTheCursorsFolderAndAreKept)
{
    // The mixed-case folders on the way must not hide the file.
    WriteImage(system + "/Cursors/Pencil.png", 16);
    // Anything other than the normal cursor shows that the image loaded.
    const juce::MouseCursor pencil = manager.GetCursor("pencil.png", 0, 0);
    EXPECT_NE(pencil, juce::MouseCursor(juce::MouseCursor::NormalCursor));
    // A name differing only in case returns the cursor already cached.
    EXPECT_EQ(manager.GetCursor("PENCIL.PNG", 0, 0), pencil) << "one cached cursor";
    EXPECT_EQ(manager.CountCachedCursors(), 1);

    // A hot spot outside the image is held inside it.
    WriteImage(system + "/Cursors/down.png", 8);
    // The image is 8 pixels wide, so a hot spot at 15, 15 lies outside it. The cursor is still
    // made.
    EXPECT_NE(manager.GetCursor("down.png", 15, 15), juce::MouseCursor(juce::MouseCursor::NormalCursor));

    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(manager.GetCursor("eraser.png", 2, 1), juce::MouseCursor(juce::MouseCursor::NormalCursor));
    // The two cached cursors are pencil.png and down.png.
    EXPECT_EQ(manager.CountCachedCursors(), 2) << "a missing cursor is not cached";

    // Clearing the caches deletes the images, not the cursors.
    WriteImage(InImages("knob.png"), 5);
    XImage* before = manager.GetImage("knob.png");
    ASSERT_NE(before, nullptr);
    manager.ClearCaches();
    EXPECT_EQ(manager.CountCachedImages(), 0);
    EXPECT_EQ(manager.CountCachedCursors(), 2);
    // The image reloads from disk after the cache is cleared.
    EXPECT_NE(manager.GetImage("knob.png"), nullptr);
}

TEST_F(ResourceManagerTest, CursorsAreReadFromTheArchiveToo)
{
    // Cursor entries sit under cursors/ at the archive's root, in lower case, while the lookup
    // uses Magnify.png.
    WriteArchive({{"cursors/magnify.png", PngBytes(12)}});
    manager.OpenSystemArchive(false);
    EXPECT_NE(manager.GetCursor("Magnify.png", 5, 5), juce::MouseCursor(juce::MouseCursor::NormalCursor));
}

TEST_F(ResourceManagerTest, JucesShutDownDeletesTheImagesTheCursorsAndTheArchive)
{
    WriteImage(InImages("knob.png"), 5);
    WriteImage(system + "/Cursors/pencil.png", 16);
    WriteArchive({{"skins/qm7/images/dial.png", PngBytes(6)}});
    // In a child process, since the shut-down ends JUCE for the rest of the program.
    ChildScenario::ExpectPasses(
        [this]
        {
            // The scenario's result, returned at the end; the SCENARIO_CHECK lines report into it.
            int failures = 0;
            manager.OpenSystemArchive(false);
            SCENARIO_CHECK(manager.GetImage("knob.png") != nullptr);
            SCENARIO_CHECK(manager.GetImage("dial.png") != nullptr);
            manager.GetCursor("pencil.png", 0, 0);
            SCENARIO_CHECK(manager.CountCachedCursors() == 1);
            // Read before the shut-down, so the check after it shows that deleting the images also
            // changes the generation.
            const uint32_t generation = manager.GetImageGeneration();

            juce::shutdownJuce_GUI();
            SCENARIO_CHECK(manager.CountCachedImages() == 0);
            SCENARIO_CHECK(manager.GetImageGeneration() != generation);
            SCENARIO_CHECK(manager.CountCachedCursors() == 0);
            SCENARIO_CHECK(!manager.HasArchive());
            return failures;
        });
}

TEST_F(ResourceManagerTest, TheSystemFolderIsFoundByWalkingUpFromTheProgram)
{
    juce::File(temp.Child("Root/bin/debug")).createDirectory();
    // Starting in Root/bin/debug, the walk climbs to Root and finds its System folder.
    const XString found = XResourceManager::FindSystemFolder(temp.Child("Root/bin/debug").c_str());
    EXPECT_EQ(juce::File(found.CStr()), juce::File(system));
    // A folder named System holds no System of its own: its parent's is found.
    EXPECT_EQ(juce::File(XResourceManager::FindSystemFolder(system.c_str()).CStr()), juce::File(system));
    // An empty start folder finds nothing.
    EXPECT_TRUE(XResourceManager::FindSystemFolder("").IsEmpty());
}

TEST(ResourceManagerSingleton, IsTheReaderOfSkinTexts)
{
    XResourceManager& manager = GetResourceManager();
    // Two calls return the same object.
    EXPECT_EQ(&GetResourceManager(), &manager);
    // The skin-text reader is this same manager, seen through ISkinTextReader.
    EXPECT_EQ(&GetSkinTextReader(), static_cast<ISkinTextReader*>(&manager));

    TestSupport::TempFolder temp;
    SkinTestFiles::WriteText(temp.Child("Fonts.DAT"), "font : small { size = 9 }");
    XString text;
    // The file is Fonts.DAT on disk, but the path uses a backslash and lower case, and it is still
    // read through the interface.
    EXPECT_TRUE(GetSkinTextReader().LoadTextFile((temp.Path() + "\\fonts.dat").c_str(), text));
    EXPECT_EQ(text, "font : small { size = 9 }");
}

} // namespace XResourceManagerTests
