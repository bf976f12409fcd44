/*
 * Copies or moves a list of selected items into one target folder on a worker thread, announcing
 * each item and its progress through signals. Run transfers the items in order and stops at the
 * first failure, recording which item failed, why, and how many were done. GetFailure reads those
 * fields once the thread has been joined.
 */
#include "files/FileCopyThread.h"

#include "core/ThreadServices.h"
#include "files/FileOperations.h"
#include "platform/PlatformFileSystem.h"

#include <cerrno>
#include <utility>

namespace
{
constexpr char kNotAnItemReason[] = "It is not a file or folder";
constexpr char kExceptionReason[] = "An exception was encountered";
} // namespace

FileCopyThread::FileCopyThread(std::vector<Item> copiedItems, const XString& folder, bool moveItems)
    : XThread(false, "CopyThread"), items(std::move(copiedItems)), targetFolder(folder), move(moveItems)
{
}

FileCopyThread::~FileCopyThread()
{
    StopAndWait();
}

void FileCopyThread::Run()
{
    if (items.empty())
    {
        // Nothing to do must still end the dialog that waits for this thread.
        doneSignal.Emit();
        return;
    }
    // A pause of kStartPauseMs (200 ms) before the first item.
    XSleep(kStartPauseMs);
    // One more than the item count, so full progress is reported only after the loop: with 3
    // items, progress runs 1/4, 2/4, 3/4 and then 4/4.
    const auto total = static_cast<uint32_t>(items.size() + 1);
    uint32_t count = 0;
    for (const Item& item : items)
    {
        ++count;
        bool transferred = false;
        // Preset so that a row which is not a file leaves transferred false and fails with this
        // reason.
        failureReason = kNotAnItemReason;
        try
        {
            if (item.isFileRow)
            {
                currentFileSignal.Emit(item.path.CStr());
                progressSignal.Emit(count, total);
                transferred = TransferItem(item);
                // Read straight after the failing call, before any later system call can replace
                // the error.
                if (!transferred)
                    failureReason = PlatformFileSystem::LastErrorText();
            }
        }
        catch (...)
        {
            transferred = false;
            failureReason = kExceptionReason;
        }
        if (!transferred)
        {
            failed = true;
            failedItem = item.path;
            failedSignal.Emit();
            return;
        }
        // Only items that succeeded are counted, so after a failure doneCount is the number
        // finished before it.
        doneCount = count;
    }
    progressSignal.Emit(total, total);
    doneSignal.Emit();
}

FileCopyThread::Failure FileCopyThread::GetFailure() const
{
    // The total is the plain item count, without the extra step used for progress.
    return {failed, failedItem, failed ? failureReason : std::string(), doneCount,
            static_cast<uint32_t>(items.size())};
}

bool FileCopyThread::TransferItem(const Item& item) const
{
    XString target = targetFolder;
    if (!target.EndsWithChar('\\'))
        target += "\\";
    target += item.name;
    const XString& source = item.path;
    if (PlatformFileSystem::FileExists(source.CStr()))
    {
        // A file copied onto its own path counts as done without any copy.
        if (source == target)
            return true;
        // failIfExists is false, so an existing target file is replaced.
        return CopyOrMoveFile(source.CStr(), target.CStr(), !move, false) == 0;
    }
    if (PlatformFileSystem::PathIsFolder(source.CStr()))
    {
        XString into = target;
        // ShellCopyOrMove takes the containing folder and appends the source's own last component
        // itself.
        into.StripLastComponent();
        return ShellCopyOrMove(source.CStr(), into.CStr(), !move, false) == 0;
    }
    // Sets the system error, so LastErrorText gives a reason for this failure.
    PlatformFileSystem::Failed(ENOENT); // gone since it was listed
    return false;
}
