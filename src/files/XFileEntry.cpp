/*
 * File-system entries whose dates, times and drive kind are read lazily, together with the
 * process-wide list of file-change listeners. Each entry turns its path to backslashes. Date
 * texts, times and the drive kind are looked up on first request and cached in mutable fields;
 * folders and drive roots get a blank date. Disk reads go through JUCE, on the path in the
 * system's form. Listeners are added and removed under a recursive lock, and NotifyFileChanged
 * calls them under that same lock. CollectFiles walks folders depth first into heap copies, which
 * FreeFileEntryList deletes.
 */
#include "files/XFileEntry.h"

#include "core/XFile.h"
#include "core/XMutex.h"
#include "core/XResult.h"
#include "core/XSmartLock.h"
#include "core/XStringConversion.h"
#include "files/FileTexts.h"
#include "files/XFolderListing.h"
#include "platform/PlatformFileSystem.h"
#include "platform/PlatformFileTree.h"
#include "platform/PlatformPath.h"

#include <juce_core/juce_core.h>
#include <vector>

namespace
{
/** The text of folders' and drives' date columns. */
constexpr char kNoDateText[] = " ";
// The name given to a path made only of separators, such as "\".
constexpr char kRootName[] = "/";

/** The process-wide listeners, in registration order, and the recursive lock that guards them and
    is held while they are called. Made on first use and never destroyed, so that helpers running on
    other threads at exit still find them. */
struct Listeners
{
    XMutex lock;
    std::vector<XFileEntry::NotifyCallback> records; // guarded by lock
};

Listeners& GetListeners()
{
    static Listeners* listeners = new Listeners();
    return *listeners;
}

juce::File FileOf(const XString& path)
{
    // A relative path is taken from the current working directory.
    const std::string systemPath = PlatformPath::ToSystemPath(path.CStr());
    return juce::File::getCurrentWorkingDirectory().getChildFile(ToJuceString(systemPath.c_str()));
}
} // namespace

XFileEntry::XFileEntry(const char* path)
    : path(WithBackslashes(path)), isFolder(PlatformFileSystem::PathIsFolder(path))
{
}

XFileEntry::XFileEntry(const char* path, bool isFolder, int32_t storedDriveKind)
    : path(WithBackslashes(path)), isFolder(isFolder), driveKind(storedDriveKind)
{
}

XString XFileEntry::GetName() const
{
    XString name;
    path.GetLastComponent(name);
    if (name.IsEmpty() && !path.IsEmpty())
        return XString(kRootName); // only separators: the root
    return name;
}

XString XFileEntry::GetExtension() const
{
    // The name's, so that a dot in a folder above gives a file no extension.
    XString extension;
    GetName().GetExtension(extension);
    return extension;
}

bool XFileEntry::Exists() const
{
    return isFolder ? PlatformFileSystem::PathIsFolder(path.CStr())
                    : PlatformFileSystem::FileExists(path.CStr());
}

bool XFileEntry::IsTopLevel() const
{
    if (PlatformFileSystem::IsDriveRoot(path.CStr()))
        return true;
    // Not a drive root: top-level when stripping the last component leaves the length unchanged,
    // that is, when there was nothing above to strip.
    XString parent = path;
    parent.StripLastComponent();
    return parent.Length() == path.Length();
}

const XString& XFileEntry::GetCreatedText() const
{
    // An empty text means not made yet; the blank " " given to folders and drives is not empty, so
    // they are never looked up again.
    if (createdText.IsEmpty())
    {
        if (isFolder || PlatformFileSystem::IsDriveRoot(path.CStr()))
            createdText = kNoDateText;
        else
            createdText = FileOf(path).getCreationTime().toString(true, true, true, false).toRawUTF8();
    }
    return createdText;
}

const XString& XFileEntry::GetModifiedText() const
{
    if (modifiedText.IsEmpty())
    {
        if (isFolder || PlatformFileSystem::IsDriveRoot(path.CStr()))
            modifiedText = kNoDateText;
        else
            modifiedText =
                FileOf(path).getLastModificationTime().toString(true, true, true, false).toRawUTF8();
    }
    return modifiedText;
}

int64_t XFileEntry::GetCreatedTime() const
{
    ReadTimes();
    return createdTime;
}

int64_t XFileEntry::GetModifiedTime() const
{
    ReadTimes();
    return modifiedTime;
}

void XFileEntry::ReadTimes() const
{
    if (timesKnown)
        return;
    // Set before the checks, so a folder, a drive or a missing file is looked up only once and
    // keeps kNoTime.
    timesKnown = true;
    if (isFolder || PlatformFileSystem::IsDriveRoot(path.CStr()))
        return;
    const juce::File file = FileOf(path);
    if (!file.exists())
        return;
    createdTime = file.getCreationTime().toMilliseconds();
    modifiedTime = file.getLastModificationTime().toMilliseconds();
}

void XFileEntry::ReadListingDates()
{
    const juce::File file = FileOf(path);
    if (!file.exists())
        return;
    const auto text = [](const juce::Time& time)
    {
        // juce::Time counts months from 0 and the listing date from 1: for March getMonth returns
        // 2, which is passed on as 3.
        constexpr int kFirstMonth = 1;
        return FormatListingDate(time.getYear(), time.getMonth() + kFirstMonth, time.getDayOfMonth(),
                                 time.getHours(), time.getMinutes());
    };
    createdText = text(file.getCreationTime());
    modifiedText = text(file.getLastModificationTime());
}

double XFileEntry::GetSize(bool countFolder) const
{
    if (!isFolder)
    {
        XFile file(path);
        return static_cast<double>(file.GetSize());
    }
    if (!countFolder)
        return 0;
    // Each entry is summed with countFolder false, so a sub-folder adds 0 and is not entered.
    const XFolderListing listing(path.CStr(), true, "*", false);
    double total = 0;
    XFileEntry entry;
    for (int32_t i = 0; i < listing.GetCount(); ++i)
        if (listing.GetEntry(i, entry) == kOk)
            total += entry.GetSize(false);
    return total;
}

XString XFileEntry::GetDisplayName() const
{
    const std::string label = PlatformFileSystem::GetVolumeLabel(path.CStr());
    // An empty label falls back to the name.
    return label.empty() ? GetName() : XString(label.c_str());
}

int32_t XFileEntry::GetDriveKind() const
{
    // The known flag, not the value, marks the lookup, so a kind stored by the three-argument
    // constructor is still looked up once and replaced.
    if (!driveKindKnown)
    {
        driveKind = PlatformFileSystem::GetDriveKind(path.CStr());
        driveKindKnown = true;
    }
    return driveKind;
}

int32_t XFileEntry::AddNotifyCallback(NotifyFunction callback, void* userData)
{
    // A null callback is refused, so NotifyFileChanged never calls through a null pointer.
    if (callback == nullptr)
        return XResult::kFailed;
    Listeners& listeners = GetListeners();
    XSmartLock hold(listeners.lock);
    // Appended even when the same pair is already there; each copy needs its own removal.
    listeners.records.push_back({callback, userData});
    return kOk;
}

int32_t XFileEntry::RemoveNotifyCallback(NotifyFunction callback, void* userData)
{
    Listeners& listeners = GetListeners();
    XSmartLock hold(listeners.lock);
    // Only the first matching pair is removed, so a pair added twice stays registered once.
    for (auto record = listeners.records.begin(); record != listeners.records.end(); ++record)
    {
        if (record->callback == callback && record->userData == userData)
        {
            listeners.records.erase(record);
            return kOk;
        }
    }
    return XResult::kFailed;
}

void NotifyFileChanged(const XFileEntry& changed)
{
    Listeners& listeners = GetListeners();
    XSmartLock hold(listeners.lock);
    // A listener may add or remove listeners (the lock is recursive): walk a copy, and skip a record
    // that is gone by the time its turn comes.
    const std::vector<XFileEntry::NotifyCallback> records = listeners.records;
    for (const XFileEntry::NotifyCallback& record : records)
    {
        // A record counts as registered while any equal pair remains. A pair added twice and
        // removed once is therefore still called twice, once for each copy.
        bool registered = false;
        for (const XFileEntry::NotifyCallback& current : listeners.records)
            registered =
                registered || (current.callback == record.callback && current.userData == record.userData);
        if (registered)
            record.callback(changed, record.userData);
    }
}

void CollectFiles(const XFileEntry& entry, XList<XFileEntry>& target, CollectFolderCallback folder,
                  void* userData, bool recurse)
{
    if (!entry.IsFolder())
    {
        // A file is added as a heap copy, which keeps what the entry has already looked up.
        target.Add(new XFileEntry(entry));
        return;
    }
    // A link to a folder is never followed, so a link back to a folder above cannot make the walk
    // repeat without end.
    if (!recurse || PlatformFileTree::IsSymbolicLink(entry.GetPath().CStr()))
        return;
    // The callback hears of each folder before any of its files are added.
    if (folder != nullptr)
        folder(entry.GetPath(), userData);
    const XFolderListing listing(entry.GetPath().CStr(), true, "*", false);
    XFileEntry item;
    // An item that cannot be read is skipped; the rest are still collected.
    for (int32_t i = 0; i < listing.GetCount(); ++i)
        if (listing.GetEntry(i, item) == XFileEntry::kOk)
            CollectFiles(item, target, folder, userData, recurse);
}

void FreeFileEntryList(XList<XFileEntry>& list)
{
    // Each item is deleted while its link is walked; RemoveAll then drops the links, which point
    // at freed items until then.
    for (GenericList::Link* link = list.GetHead(); link != nullptr; link = link->next)
        delete XList<XFileEntry>::ItemOf(link);
    list.RemoveAll();
}
