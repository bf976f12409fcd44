/*
 * Loads skin text files, images and cursors from a base folder. Each one is read from the opened
 * system archive when that archive has an entry for its path, and otherwise from disk, where path
 * components are matched regardless of case. Images are looked up through the skin folders in
 * order and cached by their normalised name. Cursors are cached by their lower-cased full path.
 * The caches own their entries: shutdown hooks, registered when something is first cached, empty
 * them (and drop the archive) when JUCE shuts down, and the destructor deletes whatever is left.
 * GetResourceManager creates the one shared manager on its first call.
 */
#include "gui/XResourceManager.h"

#include "core/SystemInfo.h"
#include "core/XMessage.h"
#include "core/XStringConversion.h"
#include "gui/JUCEShutdownHook.h"
#include "gui/XImage.h"
#include "platform/PlatformPathResolver.h"

#include <algorithm>

namespace
{
constexpr const char* kSystemFolderName = "System";
constexpr const char* kSkinsFolderName = "Skins";
constexpr const char* kImagesFolderName = "Images";
constexpr const char* kCursorsFolderName = "Cursors";

/** Lower-cased, with '/' separators: the form in which archive entries are compared. */
XString ArchiveForm(const XString& path)
{
    // For example "Skins\Blue\A.PNG" becomes "skins/blue/a.png", the same form that
    // OpenSystemArchive stores entry names in.
    XString result = path.ToLower();
    result.ReplaceChar('\\', '/');
    return result;
}

/** The path on disk: '/' separators, every component matched regardless of case. */
std::string DiskPath(const XString& path)
{
    return PlatformPathResolver::ResolveIgnoringCase(path.CStr());
}

juce::File DiskFile(const std::string& systemPath)
{
    // getChildFile resolves a relative path against the working directory and keeps an absolute
    // one as it is.
    return juce::File::getCurrentWorkingDirectory().getChildFile(ToJuceString(systemPath.c_str()));
}
} // namespace

template <typename T> void XResourceManager::DeleteAll(StringToPtrMap<T>& cache)
{
    // Each value is deleted while the tree is walked, and only then are the nodes removed, so the
    // walk never visits a removed node; the map ends up empty.
    for (auto* node = cache.FirstNode(); node != nullptr; node = BinaryTree::NextNode(node))
        delete StringToPtrMap<T>::GetNodeValue(node);
    cache.RemoveAll();
}

XResourceManager::XResourceManager() = default;

XResourceManager::~XResourceManager()
{
    delete imageReleaseHook;
    delete cursorReleaseHook;
    DeleteAll(imageCache);
    DeleteAll(cursorCache);
}

void XResourceManager::ReleaseImagesAtJUCEShutdown()
{
    // The hook pointer also serves as the "registered" flag; the hook clears it when it runs, so a
    // cache filled after shutdown registers a new hook.
    if (imageReleaseHook != nullptr)
        return;
    imageReleaseHook = JUCEShutdownHook::Add(
        [this]
        {
            imageReleaseHook = nullptr;
            ClearCaches();
            archiveIndex.clear();
            archive.reset();
        });
}

void XResourceManager::ReleaseCursorsAtJUCEShutdown()
{
    if (cursorReleaseHook != nullptr)
        return;
    cursorReleaseHook = JUCEShutdownHook::Add(
        [this]
        {
            cursorReleaseHook = nullptr;
            DeleteAll(cursorCache);
        });
}

void XResourceManager::SetBaseFolder(const XString& folder)
{
    baseFolder = folder;
}

const XString& XResourceManager::GetBaseFolder()
{
    // Fallback order: the folder set explicitly, then GetSystemFolder, then a search upward from
    // the executable's folder. An empty result is not kept, so the next call searches again.
    if (baseFolder.IsEmpty())
        baseFolder = GetSystemFolder();
    if (baseFolder.IsEmpty())
        baseFolder = FindSystemFolder(GetExecutableFolderPath());
    return baseFolder;
}

XString XResourceManager::FindSystemFolder(const XString& startFolder)
{
    if (startFolder.IsEmpty())
        return XString();
    juce::File folder = DiskFile(DiskPath(startFolder));
    // Walks upward: from /opt/app/bin it checks /opt/app/bin/System, /opt/app/System, /opt/System
    // and /System, and stops at the folder that is its own parent (the root).
    for (;;)
    {
        const std::string candidate = DiskPath(ToXString(folder.getFullPathName()) + "/" + kSystemFolderName);
        if (DiskFile(candidate).isDirectory())
            return XString(candidate.c_str());
        const juce::File parent = folder.getParentDirectory();
        if (parent == folder)
            return XString();
        folder = parent;
    }
}

void XResourceManager::AddSkinFolder(const XString& name)
{
    if (!name.IsEmpty())
        skinFolders.Add(name);
}

void XResourceManager::OpenSystemArchive(bool resFromDisk)
{
    // Any archive opened earlier is always dropped, so with resFromDisk every later lookup goes to
    // disk.
    archiveIndex.clear();
    archive.reset();
    if (resFromDisk)
        return;
    XString path = GetBaseFolder();
    path.AddTrailingBackslash();
    path += kArchiveName;
    const std::string systemPath = DiskPath(path);
    if (!PlatformPathResolver::IsExistingFile(systemPath))
        return;
    archive = std::make_unique<juce::ZipFile>(DiskFile(systemPath));
    // The archive exists now, so it must be released when JUCE shuts down, just as the image cache
    // is.
    ReleaseImagesAtJUCEShutdown();
    for (int i = 0; i < archive->getNumEntries(); ++i)
    {
        const juce::ZipFile::ZipEntry* entry = archive->getEntry(i);
        if (entry == nullptr)
            continue;
        const XString name = ArchiveForm(ToXString(entry->filename));
        archiveIndex.emplace(name.CStr(), i);
    }
}

std::unique_ptr<juce::InputStream> XResourceManager::OpenArchiveEntry(const XString& path)
{
    if (archive == nullptr || archiveIndex.empty())
        return nullptr;
    // The base folder is stripped as a prefix: with base "C:\App\System", the path
    // "C:\App\System\Skins\x.png" becomes "/skins/x.png" and then "skins/x.png", the name relative
    // to the archive root.
    XString entryName = ArchiveForm(path);
    const XString folder = ArchiveForm(GetBaseFolder());
    if (!folder.IsEmpty() && entryName.StartsWith(folder.CStr()))
        entryName = entryName.From(folder.Length());
    if (entryName.CharAt(0) == '/')
        entryName = entryName.From(1);
    const auto found = archiveIndex.find(entryName.CStr());
    if (found == archiveIndex.end())
        return nullptr;
    return std::unique_ptr<juce::InputStream>(archive->createStreamForEntry(found->second));
}

XString XResourceManager::SkinPath(int index, bool images)
{
    XString path = GetBaseFolder();
    path += '\\';
    // An index that is out of range, or names an empty skin, gives the base folder itself; base
    // "B" with skin "blue" and images gives "B\Skins\blue\Images\".
    if (index >= 0 && index < skinFolders.GetCount() && !skinFolders.GetAt(index).IsEmpty())
    {
        path += kSkinsFolderName;
        path += '\\';
        path += skinFolders.GetAt(index);
        path += '\\';
    }
    if (images)
    {
        path += kImagesFolderName;
        path += '\\';
    }
    return path;
}

XString XResourceManager::NormaliseImageName(const XString& name)
{
    XString normalised = name.ToLower();
    // A colon acts as a folder separator: "Buttons:OK.png" becomes "buttons\ok.png".
    normalised.ReplaceChar(':', '\\');
    return normalised;
}

bool XResourceManager::GetText(const XString& name, XString& text)
{
    text = XString();
    if (name.IsEmpty())
        return false;
    const XString normalised = NormaliseImageName(name);
    // The first skin folder that yields non-empty text wins; an empty file counts as not found.
    for (int i = 0; i < skinFolders.GetCount(); ++i)
        if (LoadTextFile(SkinPath(i, false) + normalised, text))
            return true;
    text = XString();
    return false;
}

bool XResourceManager::LoadTextFile(const XString& path, XString& text)
{
    text = XString();
    if (path.IsEmpty())
        return false;
    // An archive entry takes precedence over the disk: when the entry exists but is empty, the
    // result is false and the disk is not tried.
    if (auto entry = OpenArchiveEntry(path))
    {
        juce::MemoryBlock data;
        entry->readIntoMemoryBlock(data);
        text = XString(static_cast<const char*>(data.getData()), static_cast<int>(data.getSize()));
        return !text.IsEmpty();
    }
    if (!text.LoadFromFile(DiskPath(path).c_str(), kMaxTextBytes))
        text = XString();
    return !text.IsEmpty();
}

std::unique_ptr<XImage> XResourceManager::LoadImageByPath(const XString& path)
{
    auto image = std::make_unique<XImage>();
    if (auto entry = OpenArchiveEntry(path))
        image->LoadFromStream(*entry, path);
    else
        image->LoadFromFile(path);
    // A load that leaves no picture or a zero size counts as a failure; the unique_ptr frees the
    // image.
    if (!image->HasPicture() || image->GetWidth() <= 0 || image->GetHeight() <= 0)
        return nullptr;
    return image;
}

XImage* XResourceManager::GetImage(const XString& name)
{
    XImage* image = FindImage(name);
    if (image == nullptr)
        NoteImageMiss(name);
    return image;
}

XImage* XResourceManager::FindImage(const XString& name)
{
    if (name.IsEmpty())
        return nullptr;
    const XString key = NormaliseImageName(name);
    // Only images that were found get cached, so a missing name goes through every skin folder
    // again on each call.
    if (XImage* cached = imageCache.Find(key.CStr()))
        return cached;
    for (int i = 0; i < skinFolders.GetCount(); ++i)
    {
        XString path = SkinPath(i, true) + key;
        path.ReplaceChar('\\', '/');
        if (auto image = LoadImageByPath(path))
        {
            XImage* kept = image.release();
            imageCache.Add(key.CStr(), kept);
            ReleaseImagesAtJUCEShutdown();
            return kept;
        }
    }
    return nullptr;
}

void XResourceManager::NoteImageMiss(const XString& name)
{
    // Each missing name is recorded only once, however often it is asked for.
    if (!name.IsEmpty() && !imageMisses.Contains(name, true))
        imageMisses.Add(name);
}

XImage* XResourceManager::GetImageFromAttributes(const XMessage& attributes, int32_t index)
{
    XString name;
    XMessage description;
    const char* text = nullptr;
    // Both lookups use the same index, and the imagePath of an imageDesc takes precedence over
    // imagename; a result of 0 means the value was found.
    if (attributes.FindMessage("imageDesc", description, index) == 0 &&
        description.FindString("imagePath", text) == 0)
        name = text;
    if (name.IsEmpty() && attributes.FindString("imagename", text, index) == 0)
        name = text;
    return GetImage(name);
}

void XResourceManager::LoadImageSequence(const XString& baseName, int32_t count, ObjectArray<XImage>& images)
{
    if (baseName.IsEmpty() || count <= 0)
        return;
    images.RemoveAll();
    // The patterns are probes: only a number that none of them loads counts as missing.
    XString name;
    name.Format("%s%d.png", baseName.CStr(), 0);
    // Numbering starts at 0 when base0.png exists, else at 1. With baseName "spin" and count 3 and
    // no spin0.png, numbers 1 to 3 are tried, each as spin1.png, then spin01.png, then spin1.bmp.
    const int32_t first = FindImage(name) != nullptr ? 0 : 1;
    for (int32_t number = first; number < first + count; ++number)
    {
        static const char* const kPatterns[] = {"%s%d.png", "%s%02d.png", "%s%d.bmp"};
        XImage* found = nullptr;
        for (const char* pattern : kPatterns)
        {
            name.Format(pattern, baseName.CStr(), number);
            if ((found = FindImage(name)) != nullptr)
                break;
        }
        if (found == nullptr)
        {
            name.Format(kPatterns[0], baseName.CStr(), number);
            NoteImageMiss(name);
        }
        else if (!images.Contains(found))
        {
            images.Add(found);
        }
    }
}

juce::MouseCursor XResourceManager::GetCursor(const XString& name, int32_t hotSpotX, int32_t hotSpotY)
{
    XString path;
    path.Format("%s\\%s\\%s", GetBaseFolder().CStr(), kCursorsFolderName, name.CStr());
    // Only the cache key is lower-cased: the file is found on disk regardless of case.
    const XString key = path.ToLower();
    if (const juce::MouseCursor* cached = cursorCache.Find(key.CStr()))
        return *cached;

    XImage image;
    if (!name.IsEmpty())
    {
        // With an empty name nothing is loaded; that case, like a failed load, gets the normal
        // cursor and caches nothing.
        if (auto entry = OpenArchiveEntry(path))
            image.LoadFromStream(*entry, path);
        else
            image.LoadFromFile(path);
    }
    if (!image.HasPicture())
        return juce::MouseCursor(juce::MouseCursor::NormalCursor);

    // The hot spot is clamped inside the image: (40, -3) on a 32×32 image becomes (31, 0).
    const int x = std::clamp(hotSpotX, 0, image.GetWidth() - 1);
    const int y = std::clamp(hotSpotY, 0, image.GetHeight() - 1);
    auto* cursor = new juce::MouseCursor(*image.GetJuceImage(), x, y);
    cursorCache.Add(key.CStr(), cursor);
    ReleaseCursorsAtJUCEShutdown();
    return *cursor;
}

void XResourceManager::ClearCaches()
{
    // Every XImage pointer handed out from the cache is deleted here; the generation counter
    // changes with each clearing.
    DeleteAll(imageCache);
    ++imageGeneration;
}

XResourceManager& GetResourceManager()
{
    // The manager is created once, on the first call, and passed to SetSkinTextReader before it is
    // returned; it is never deleted.
    static XResourceManager* const manager = []
    {
        auto* created = new XResourceManager();
        SetSkinTextReader(created);
        return created;
    }();
    return *manager;
}
