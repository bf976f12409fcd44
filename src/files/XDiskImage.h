#pragma once

#include "core/XString.h"
#include "files/ITask.h"
#include "platform/PlatformHeldFolder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class XFileEntry;

/** One disc of a backup set: the files that go onto it, the folder they came from (origBase, a
    drive root) and where they sit on the disc (imageBase), and the disc's XML index file
    "<temp folder><name>_<NN>.dat" (root `backup` with name, indexInSet and numDisks; one `group`
    with origBase and imageBase; one `file` per file with its relPath, '/' separated).

    An index read from a disc is outside input: it goes through the checked XML reader, and an entry
    whose relPath is empty, absolute or has a ".." part, or an imageBase that leads out of the index's
    folder (the disc), makes the whole index unreadable.

    As a task it restores the disc: step 0 copies every file from imageBase back below origBase (the
    folder to restore to), replacing what is there and leaving the copies writable. Nothing is written
    outside that folder and nothing is read from outside the disc: an entry that would lead out of
    either (through a symbolic link found inside, links resolved) fails the step, and before anything
    is written when it is found at the start. What is checked is what is used: both folders are held
    open from the user's choice on (HoldDestination, HoldDisc; the step holds them first when nobody
    did), a folder that is a link then being refused, and each file is reached from them name by
    name without following a link (PlatformHeldFolder), so a folder swapped for a link afterwards
    fails the step as a link found by the check would. The folders are taken as their paths name
    them: a path through a link is refused, so the chooser gives them with links resolved at the
    user's choice (the file manager does, for both); a missing folder to restore to is made at its
    hold, below the folders of its path, none of them a link.

    The image owns copies of its file entries. The backup fills and writes it on its own thread; a
    restore reads it on the GUI thread (a large index on a task dialog's worker) and runs it on a task
    dialog's worker. One thread at a time, except Abort. */
class XDiskImage : public ITask
{
public:
    /** Media types of GetMediaCapacity. */
    static constexpr int32_t kMediaCD700 = 2;
    static constexpr int32_t kMediaCD650 = 3;
    static constexpr int32_t kMediaDVD = 4;
    static constexpr const char* kLeadsOutFormat =
        "The entry \"%s\" of the index %s leads out of the folder to restore to:\r\n\t\t%s";
    static constexpr const char* kLeavesDiscFormat =
        "The entry \"%s\" of the index %s leads out of its disc:\r\n\t\t%s";
    static constexpr const char* kDestinationLinkFormat =
        "The folder to restore to is reached through a link:\r\n\t\t%s";
    static constexpr const char* kDiscLinkFormat = "The disc is reached through a link:\r\n\t\t%s";
    static constexpr const char* kRootUnreadableFormat = "The folder %s cannot be opened:\r\n\r\n%s.";
    static constexpr const char* kNoDestinationText = "There is no folder to restore to.";
    static constexpr const char* kUnknownName = "unknown";
    /** Larger index files are not read: about three times the index of a DVD full of presets (some
        87,000 files of 54 KB, each a line of about 60 bytes: 5 MB). Walked, one of this size takes
        a few tenths of a second and about twice its size in memory however it is built
        (CheckedXmlReader::Walk); a restore reads one larger than CheckedXmlReader::kQuickReadBytes
        off the message thread, where the user may stop it. */
    static constexpr int64_t kMaxIndexBytes = 16 * 1024 * 1024;

    XDiskImage();
    XDiskImage(const XString& name, int32_t indexInSet);
    ~XDiskImage() override;

    /** Usable bytes of one disc of the type: 734,003,200 (CD 700), 681,574,400 (CD 650),
        4,707,000,000 (DVD), 0 for any other. */
    static double GetMediaCapacity(int32_t mediaType);

    /** Appends a copy of the entry. */
    void AddFile(const XFileEntry& entry);
    /** origBase = the drive root holding the first file; each file's path below it (folders with
        links resolved, names as they stand; a file of another drive keeps its whole path below
        the system's root); origBase with '/' separators, imageBase "/". */
    void ComputeBases();
    /** Computes the bases and writes the index into the temporary-files folder, remembering its
        path; emits text and progress while it works. 0, or 0x80000001 when the file could not be
        written (the index path is kept all the same). */
    int32_t WriteIndex(int32_t numDisks);
    /** Reads an index file (and takes its path as the index path): 0, or 0x80000001 with the image
        unchanged when the checked XML reader refuses the file (CheckedXmlReader), its root is not
        `backup` (any case), an entry's relPath is empty, absolute or has a ".." part, or the
        imageBase leads out of the index's folder; then problem, when given, says so in a sentence
        naming the index and the entry. Only the first `group` counts; each read starts empty, so an
        index without one leaves no bases and no paths (nothing to restore). The index is walked, not
        built as a tree (CheckedXmlReader::Walk): its cost in memory is a few times its size. stop,
        when given, is asked between pieces of the read; true ends it (kFailed, the image
        unchanged, problem naming CheckedXmlReader::kStoppedProblem). */
    int32_t ReadIndex(const XString& path, XString* problem = nullptr,
                      const std::function<bool()>& stop = {});

    /** Holds the folder to restore to (origBase) open from now on, as its path names it now, its
        missing folders made on the way (never through a link): 0, or kFailed with error saying why
        (kDestinationLinkFormat when a name of it is a link). A folder held stays held until the next
        restore step ends (whatever its result), unless another folder is held in its place. */
    int32_t HoldDestination(XString& error);
    /** The same for the disc (the folder of the index read; kDiscLinkFormat). */
    int32_t HoldDisc(XString& error);

    // ITask --------------------------------------------------------------------------------------

    int32_t GetStepCount() override { return 1; }
    /** Step 0 restores the disc (see the class comment); any other step fails. */
    int32_t RunStep(int32_t step, XString& error) override;

    const XString& GetName() const { return name; }
    int32_t GetIndexInSet() const { return indexInSet; }
    int32_t GetNumDisks() const { return numDisks; }
    const XString& GetIndexPath() const { return indexPath; }
    const XString& GetOrigBase() const { return origBase; }
    void SetOrigBase(const XString& base) { origBase = base; }
    const XString& GetImageBase() const { return imageBase; }
    const std::vector<XString>& GetRelativePaths() const { return relativePaths; }
    const std::vector<std::unique_ptr<XFileEntry>>& GetFiles() const { return files; }

    /** True when destination lies strictly below destinationBase with links resolved
        (PlatformFileSystem::PathLiesUnder), so writing it writes inside that folder. */
    static bool LeadsBelow(const XString& destination, const XString& destinationBase);

protected:
    /** Called on the restoring thread with each entry's relative path once the entry was checked,
        right before it is copied from the held folders; nothing here. A subclass may change the
        folders at that moment, as a race with the restore would. */
    virtual void EntryChecked(const XString& relative);

private:
    /** The restore step: RestoreIntoHeldRoots, then the folders are let go. */
    int32_t RestoreFiles(XString& error);
    int32_t RestoreIntoHeldRoots(XString& error);
    void ReleaseRoots();
    /** Copies the entry at i from the held disc into the held folder; 0, or kFailed with error. */
    int32_t RestoreEntry(size_t i, XString& error);
    /** Holds folder in holder by its path (made when missing with create). */
    int32_t HoldRoot(const XString& folder, bool create, const char* linkFormat, std::string& held,
                     PlatformHeldFolder& holder, XString& error);
    /** The refusal of the first entry that leads out of either folder; "" when none does. */
    XString FindEntryOutside() const;
    /** Which folder an entry was refused for. */
    enum class Side
    {
        kDisc,       // it leaves the disc
        kDestination // it leads out of the folder to restore to
    };
    /** The refusal of an entry for the side it leaves. */
    XString RefusalOf(const XString& relative, Side side) const;
    /** The failure text of a copy (by its result, the system's reason otherwise) after done files. */
    XString CopyFailure(const XString& source, const XString& destination, int32_t copied, size_t done) const;
    /** The first relative path that does not lead below the folder; "" when all do. */
    XString FindEntryLeadingOut(const XString& destinationBase) const;
    /** True when the entry's source lies below the disc's folder, links resolved. */
    bool SourceLiesOnDisc(const XString& relative) const;
    /** The first relative path whose source does not lie on the disc; "" when all do. */
    XString FindEntryLeavingDisc() const;

    std::vector<std::unique_ptr<XFileEntry>> files;
    XString name;
    int32_t indexInSet = -1;
    int32_t numDisks = 0;
    XString indexPath;
    XString origBase;
    XString imageBase;
    /** The folder of the index read (the disc), without a trailing separator; "" before a read. */
    XString discFolder;
    std::vector<XString> relativePaths;
    /** The folders held and the system paths they were held by ("" while nothing is held). */
    PlatformHeldFolder destinationHeld;
    std::string heldDestinationPath;
    PlatformHeldFolder discHeld;
    std::string heldDiscPath;
};
