#include "files/XDiskImage.h"

#include "core/CheckedXmlReader.h"
#include "core/SystemInfo.h"
#include "core/XStringConversion.h"
#include "files/DriveRoots.h"
#include "files/FileTexts.h"
#include "files/XFileEntry.h"
#include "platform/PlatformFileSystem.h"
#include "platform/PlatformHeldFolder.h"
#include "platform/PlatformPath.h"

#include <juce_core/juce_core.h>
#include <string>

namespace
{
constexpr const char* kRootTag = "backup";
constexpr const char* kGroupTag = "group";
constexpr const char* kFileTag = "file";

juce::File SystemFile(const XString& path)
{
    return juce::File(ToJuceString(PlatformPath::ToSystemPath(path.CStr()).c_str()));
}

/** A path as the user reads it in a message: the system's separators. */
XString Shown(const XString& path)
{
    return XString(PlatformPath::ToSystemPath(path.CStr()).c_str());
}

/** Why a relative path of an index would not stay below the folder it is joined to ("" when it
    does): it is empty, absolute, or has a ".." part. Either separator counts. */
XString WhyNotContained(const XString& relative)
{
    XString why;
    if (relative.IsEmpty())
        why = "has an entry without a path";
    else if (StartsAtRoot(relative))
        why.Format("has an entry with an absolute path: \"%s\"", relative.CStr());
    else
    {
        XString parts = relative;
        parts.ReplaceChar('/', '\\');
        unsigned position = 0;
        while (position < static_cast<unsigned>(parts.Length()))
        {
            if (parts.NextToken(position, '\\') == "..")
            {
                why.Format("has an entry that leaves its folder: \"%s\"", relative.CStr());
                break;
            }
        }
    }
    return why;
}

/** How much of the disc a failed restore had done, as the failure's last line. */
XString RestoredCount(size_t done, size_t total)
{
    XString line;
    line.Format("\r\n\r\n%u of %u files were restored.", static_cast<unsigned>(done),
                static_cast<unsigned>(total));
    return line;
}

XString LastComponent(const XString& path)
{
    XString name;
    path.GetLastComponent(name);
    return name;
}

/** Where the entry at path sits: its folder with links resolved, then its own name as it stands
    (a link stays the link it is). */
XString PlacedPath(const XString& path)
{
    XString placed(PlatformFileSystem::ResolvedPath(GetFolderAbove(path).CStr()).c_str());
    placed.ReplaceChar('/', '\\');
    placed.AddTrailingBackslash();
    placed += LastComponent(path);
    return placed;
}
} // namespace

XDiskImage::XDiskImage() : name(kUnknownName) {}

XDiskImage::XDiskImage(const XString& setName, int32_t index) : name(setName), indexInSet(index) {}

XDiskImage::~XDiskImage() = default;

double XDiskImage::GetMediaCapacity(int32_t mediaType)
{
    constexpr double kMiB = 1048576.0;
    switch (mediaType)
    {
    case kMediaCD700:
        return 700.0 * kMiB;
    case kMediaCD650:
        return 650.0 * kMiB;
    case kMediaDVD:
        return 4707000000.0;
    default:
        return 0.0;
    }
}

void XDiskImage::AddFile(const XFileEntry& entry)
{
    files.push_back(std::make_unique<XFileEntry>(entry));
}

void XDiskImage::ComputeBases()
{
    relativePaths.clear();
    // Drive roots are found with links resolved, so the paths below them are taken the same way.
    origBase = files.empty() ? XString() : DriveRootOf(GetFolderAbove(PlacedPath(files.front()->GetPath())));
    for (const auto& file : files)
    {
        const XString path = PlacedPath(file->GetPath());
        const int32_t skipped = path.StartsWith(origBase.CStr()) ? origBase.Length() : 1;
        relativePaths.push_back(path.Mid(skipped, path.Length() - skipped));
    }
    origBase.ReplaceChar('\\', '/');
    const int colon = origBase.FindChar(':');
    imageBase = colon >= 0 ? origBase.Mid(colon + 1, origBase.Length() - colon - 1) : origBase;
    if (!origBase.IsEmpty())
        imageBase = "/";
}

int32_t XDiskImage::WriteIndex(int32_t diskCount)
{
    ComputeBases();
    indexPath.Format("%s%s_%02d.dat", GetTempFolderPath().CStr(), name.CStr(), indexInSet);
    indexPath.ReplaceChar('/', '\\');

    juce::XmlElement root(kRootTag);
    root.setAttribute("name", ToJuceString(name));
    root.setAttribute("indexInSet", indexInSet);
    root.setAttribute("numDisks", diskCount);
    auto* group = root.createNewChildElement(kGroupTag);
    group->setAttribute("origBase", ToJuceString(origBase));
    group->setAttribute("imageBase", ToJuceString(imageBase));

    XString line;
    line.Format("Building Index file for Disk %d", indexInSet + 1);
    textSignal.Emit(line.CStr());
    progressSignal.Emit(0.0f);
    const size_t count = relativePaths.size();
    for (size_t i = 0; i < count; ++i)
    {
        XString relative = relativePaths[i];
        relative.ReplaceChar('\\', '/');
        group->createNewChildElement(kFileTag)->setAttribute("relPath", ToJuceString(relative));
        progressSignal.Emit(static_cast<float>(i + 1) / static_cast<float>(count));
    }
    juce::XmlElement::TextFormat format;
    format.dtd = {};
    format.customEncoding = "UTF-8";
    return root.writeTo(SystemFile(indexPath), format) ? kOk : kFailed;
}

namespace
{
/** What an index holds, gathered from its start tags as the reader walks it (only the first group
    counts; element names in any case). */
struct IndexContents
{
    bool rootSeen = false;
    bool isBackup = false;
    XString name;
    int32_t indexInSet = 0;
    int32_t numDisks = 0;
    /** 0 before the first group, 1 inside it, 2 after it. */
    int groupState = 0;
    XString origBase;
    XString imageBase;
    std::vector<XString> relatives;
    /** Why the first entry that would leave its folder does so; "" while none did. */
    XString entryProblem;

    static const std::string* Find(const CheckedXmlReader::StartTag& tag, std::string_view name)
    {
        for (const CheckedXmlReader::Attribute& attribute : tag.attributes)
            if (attribute.name == name)
                return &attribute.value;
        return nullptr;
    }
    static XString Text(const CheckedXmlReader::StartTag& tag, std::string_view name)
    {
        const std::string* value = Find(tag, name);
        return value != nullptr ? XString(value->c_str()) : XString();
    }
    static int32_t Integer(const CheckedXmlReader::StartTag& tag, std::string_view name)
    {
        const std::string* value = Find(tag, name);
        return value != nullptr ? ToJuceString(value->data(), value->size()).getIntValue() : 0;
    }
    static bool Named(const CheckedXmlReader::StartTag& tag, const char* name)
    {
        return ToJuceString(tag.name.data(), tag.name.size()).equalsIgnoreCase(name);
    }

    void Take(const CheckedXmlReader::StartTag& tag)
    {
        if (tag.depth == 0)
        {
            rootSeen = true;
            isBackup = Named(tag, kRootTag);
            name = Text(tag, "name");
            indexInSet = Integer(tag, "indexInSet");
            numDisks = Integer(tag, "numDisks");
        }
        else if (tag.depth == 1 && groupState == 1)
            groupState = 2;
        else if (tag.depth == 1 && groupState == 0 && Named(tag, kGroupTag))
        {
            groupState = 1;
            origBase = Text(tag, "origBase");
            imageBase = Text(tag, "imageBase");
        }
        else if (tag.depth == 2 && groupState == 1 && isBackup && entryProblem.IsEmpty() &&
                 Named(tag, kFileTag))
        {
            XString relative = Text(tag, "relPath");
            entryProblem = WhyNotContained(relative);
            relative.ReplaceChar('/', '\\');
            if (entryProblem.IsEmpty())
                relatives.push_back(relative);
        }
    }
};
} // namespace

int32_t XDiskImage::ReadIndex(const XString& path, XString* problem, const std::function<bool()>& stop)
{
    IndexContents index;
    XString why;
    const bool walked = CheckedXmlReader::Walk(
        SystemFile(path), kMaxIndexBytes,
        [&index](const CheckedXmlReader::StartTag& tag) { index.Take(tag); }, stop, &why);
    if (walked && !index.isBackup)
        why = "is not the index of a backup";
    else if (walked)
        why = index.entryProblem;
    const bool hasGroup = index.groupState > 0;
    // The disc is the index's folder: its files lie below it.
    XString folder = path;
    folder.ReplaceChar('/', '\\');
    folder = folder.Left(folder.FindLast("\\") + 1);
    if (folder.EndsWithChar('\\'))
        folder.SetLength(folder.Length() - 1);
    XString base = folder;
    if (walked && hasGroup && why.IsEmpty())
    {
        base += index.imageBase;
        base.ReplaceChar('/', '\\');
        if (!PlatformFileSystem::PathLiesUnder(base.CStr(), folder.CStr()))
            why.Format("has an imageBase that leads out of its disc: \"%s\"", index.imageBase.CStr());
    }
    if (!walked || !why.IsEmpty())
    {
        if (problem != nullptr)
            problem->Format("The index %s %s.", Shown(path).CStr(), why.CStr());
        return kFailed;
    }

    // Nothing of an earlier read stays: an index without a group has nothing to restore.
    name = index.name;
    indexInSet = index.indexInSet;
    numDisks = index.numDisks;
    indexPath = path;
    relativePaths = std::move(index.relatives);
    discFolder = folder;
    origBase = hasGroup ? index.origBase : XString();
    origBase.ReplaceChar('/', '\\');
    imageBase = hasGroup ? base : XString();
    return kOk;
}

int32_t XDiskImage::RunStep(int32_t step, XString& error)
{
    if (step != 0)
    {
        error.Format("The stage %d is unavailable.", step);
        return kFailed;
    }
    try
    {
        return RestoreFiles(error);
    }
    catch (...)
    {
        error = "An exception was encountered.";
        return kFailed;
    }
}

bool XDiskImage::LeadsBelow(const XString& destination, const XString& destinationBase)
{
    return PlatformFileSystem::PathLiesUnder(destination.CStr(), destinationBase.CStr()) &&
           PlatformFileSystem::ResolvedPath(destination.CStr()) !=
               PlatformFileSystem::ResolvedPath(destinationBase.CStr());
}

XString XDiskImage::FindEntryLeadingOut(const XString& destinationBase) const
{
    for (const XString& relative : relativePaths)
    {
        XString destination = destinationBase;
        destination += relative;
        if (!LeadsBelow(destination, destinationBase))
            return relative;
    }
    return XString();
}

bool XDiskImage::SourceLiesOnDisc(const XString& relative) const
{
    XString source = imageBase;
    source += relative;
    return PlatformFileSystem::PathLiesUnder(source.CStr(), discFolder.CStr());
}

XString XDiskImage::FindEntryLeavingDisc() const
{
    for (const XString& relative : relativePaths)
        if (!SourceLiesOnDisc(relative))
            return relative;
    return XString();
}

XString XDiskImage::CopyFailure(const XString& source, const XString& destination, int32_t copied,
                                size_t done) const
{
    // The system's reason where the copy's result does not say it already.
    const std::string systemReason = "\r\n\r\n" + PlatformFileSystem::LastErrorText() + ".";
    const char* reason = copied == PlatformFileSystem::kSourceMissing ? "\r\n\r\nThe file was not found."
                         : copied == PlatformFileSystem::kSharingViolation
                             ? "\r\n\r\nThe file is currently in use."
                             : systemReason.c_str();
    XString error;
    error.Format("Couldn't copy:\r\n\t\t%s\r\nto\r\n\t\t%s.%s", LastComponent(source).CStr(),
                 Shown(destination).CStr(), reason);
    error += RestoredCount(done, relativePaths.size());
    return error;
}

int32_t XDiskImage::HoldRoot(const XString& folder, bool create, const char* linkFormat, std::string& held,
                             PlatformHeldFolder& holder, XString& error)
{
    const std::string path = PlatformPath::ToTrimmedSystemPath(folder.CStr());
    if (holder.IsHeld() && held == path)
        return kOk;
    const bool existed = PlatformFileSystem::PathIsFolder(path.c_str());
    holder = PlatformHeldFolder::Open(path, create);
    held = holder.IsHeld() ? path : std::string();
    if (holder.IsHeld())
    {
        if (!existed)
            NotifyFileChanged(XFileEntry(GetFolderAbove(folder).CStr()));
        return kOk;
    }
    if (PlatformFileSystem::LastFailureMetALink())
        error.Format(linkFormat, path.c_str());
    else
        error.Format(kRootUnreadableFormat, path.c_str(), PlatformFileSystem::LastErrorText().c_str());
    return kFailed;
}

int32_t XDiskImage::HoldDestination(XString& error)
{
    if (origBase.IsEmpty())
    {
        error = kNoDestinationText;
        return kFailed;
    }
    // Made here, if missing, from the root down without following a link: made by path first, a
    // folder of the path swapped for a link would have it made wherever that leads.
    return HoldRoot(origBase, true, kDestinationLinkFormat, heldDestinationPath, destinationHeld, error);
}

int32_t XDiskImage::HoldDisc(XString& error)
{
    return HoldRoot(discFolder, false, kDiscLinkFormat, heldDiscPath, discHeld, error);
}

void XDiskImage::EntryChecked(const XString&) {}

void XDiskImage::ReleaseRoots()
{
    destinationHeld = PlatformHeldFolder();
    heldDestinationPath.clear();
    discHeld = PlatformHeldFolder();
    heldDiscPath.clear();
}

XString XDiskImage::FindEntryOutside() const
{
    // A disc that would write outside the destination (through a symbolic link found there), or read
    // outside itself (through a link on the disc), is refused whole.
    XString relative = FindEntryLeavingDisc();
    if (!relative.IsEmpty())
        return RefusalOf(relative, Side::kDisc);
    relative = FindEntryLeadingOut(WithTrailingBackslash(origBase));
    return relative.IsEmpty() ? XString() : RefusalOf(relative, Side::kDestination);
}

XString XDiskImage::RefusalOf(const XString& relative, Side side) const
{
    XString error;
    if (side == Side::kDisc)
        error.Format(kLeavesDiscFormat, Shown(relative).CStr(), Shown(indexPath).CStr(),
                     Shown(WithTrailingBackslash(discFolder)).CStr());
    else
        error.Format(kLeadsOutFormat, Shown(relative).CStr(), Shown(indexPath).CStr(),
                     Shown(WithTrailingBackslash(origBase)).CStr());
    return error;
}

int32_t XDiskImage::RestoreFiles(XString& error)
{
    const int32_t result = RestoreIntoHeldRoots(error);
    // Held for one run: the next holds the folders as they are then (and the disc can be ejected).
    ReleaseRoots();
    return result;
}

int32_t XDiskImage::RestoreIntoHeldRoots(XString& error)
{
    // The folders as the user chose them are held before anything is shown or read (the file manager
    // holds them when the choice is taken; a runner that did not, here): every entry is reached from
    // them name by name without following a link, so a folder swapped for a link afterwards fails
    // the entry instead of leading out.
    if (origBase.IsEmpty())
    {
        error = kNoDestinationText;
        return kFailed;
    }
    if (relativePaths.empty())
        return kOk;
    if (HoldDestination(error) != kOk || HoldDisc(error) != kOk)
        return kFailed;
    error = FindEntryOutside();
    if (!error.IsEmpty())
        return kFailed;
    const size_t count = relativePaths.size();
    for (size_t i = 0; i < count; ++i)
    {
        if (IsAborted())
        {
            error = "The user aborted the task.";
            return kFailed;
        }
        if (RestoreEntry(i, error) != kOk)
            return kFailed;
    }
    return kOk;
}

int32_t XDiskImage::RestoreEntry(size_t i, XString& error)
{
    const size_t count = relativePaths.size();
    const XString& relative = relativePaths[i];
    XString destination = WithTrailingBackslash(origBase);
    destination += relative;
    XString source = imageBase;
    source += relative;
    if (destination == source)
        return kOk;

    XString line;
    line.Format("Copying %s...", LastComponent(source).CStr());
    textSignal.Emit(line.CStr());
    progressSignal.Emit(static_cast<float>(i + 1) / static_cast<float>(count));
    if (!PlatformFileSystem::FileExists(source.CStr()))
    {
        error.Format("Couldn't find file: %s", Shown(source).CStr());
        error += RestoredCount(i, count);
        return kFailed;
    }
    // Each entry is resolved below the held folders (its destination's own name as it stands).
    const XString folder = GetFolderAbove(destination);
    const bool folderIsNew = !PlatformFileSystem::PathIsFolder(folder.CStr());
    std::string destinationFolderBelow;
    std::string sourceBelow;
    if (!PlatformFileSystem::PathBelow(folder.CStr(), heldDestinationPath, destinationFolderBelow))
    {
        error = RefusalOf(relative, Side::kDestination);
        return kFailed;
    }
    if (!PlatformFileSystem::PathBelow(source.CStr(), heldDiscPath, sourceBelow) || sourceBelow.empty())
    {
        error = RefusalOf(relative, Side::kDisc);
        return kFailed;
    }
    EntryChecked(relative);

    const auto slash = sourceBelow.find_last_of('/');
    const PlatformHeldFolder from =
        discHeld.OpenBelow(slash == std::string::npos ? std::string() : sourceBelow.substr(0, slash), false);
    const PlatformHeldFolder into =
        from.IsHeld() ? destinationHeld.OpenBelow(destinationFolderBelow, true) : PlatformHeldFolder();
    const int32_t copied = into.IsHeld() ? into.CopyFileIn(from, sourceBelow.substr(slash + 1),
                                                           LastComponent(destination).CStr(), true)
                                         : kFailed;
    // A link met on the way was not there when the entry was checked: refused as it would be then,
    // for the folder where it was met (the disc's unless the disc's folder opened and ours did not).
    if (copied != 0 && PlatformFileSystem::LastFailureMetALink())
    {
        const bool metOnOurSide = from.IsHeld() && !into.IsHeld();
        error = RefusalOf(relative, metOnOurSide ? Side::kDestination : Side::kDisc);
        return kFailed;
    }
    if (copied != 0)
    {
        error = CopyFailure(source, destination, copied, i);
        return kFailed;
    }
    if (folderIsNew)
        NotifyFileChanged(XFileEntry(GetFolderAbove(folder).CStr()));
    NotifyFileChanged(XFileEntry(source.CStr()));
    NotifyFileChanged(XFileEntry(destination.CStr()));
    return kOk;
}
