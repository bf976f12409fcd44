/*
 * Collects every file below the entries it was given, sums and sorts their sizes, then packs them
 * onto discs and writes one index per disc, all on the backup's own thread. Run picks the job from
 * mode, which StartSizing or StartAssembly store just before starting the thread. Sizing leaves
 * sortedFiles in ascending size under sortedLock, and assembly works from that list, so a sizing
 * must have finished before an assembly is started. Progress, text and the final finished or
 * failed signal are emitted from the worker. With verify set, each written index is read back and
 * compared with its image.
 */
#include "files/XFileBackup.h"

#include "core/Log.h"
#include "core/ThreadServices.h"
#include "core/XSmartLock.h"
#include "files/FileOperations.h"
#include "files/FileTexts.h"
#include "files/XFileEntry.h"

#include <deque>

namespace
{
// Priority level passed to Start for both jobs.
constexpr int32_t kWorkerLevel = 3;
/** The collection's cycling progress, shared by every backup. */
std::atomic<int32_t> collectCounter{0};
constexpr int32_t kCollectCycle = 100;
} // namespace

XFileBackup::XFileBackup(const XString& setName) : XThread(false, "XFileBackup"), name(setName) {}

XFileBackup::~XFileBackup()
{
    StopAndWait();
}

int32_t XFileBackup::AddEntry(const XFileEntry* entry)
{
    if (entry == nullptr)
        return kFailed;
    entries.push_back(std::make_unique<XFileEntry>(*entry));
    // Marks the total stale, so GetTotalSize and GetLargestFileSize refuse until a sizing runs
    // again.
    sizeStale.store(true);
    return kOk;
}

void XFileBackup::StartSizing()
{
    mode.store(kModeSizing);
    Start(kWorkerLevel, nullptr, nullptr);
}

void XFileBackup::StartAssembly()
{
    mode.store(kModeAssembly);
    Start(kWorkerLevel, nullptr, nullptr);
}

void XFileBackup::Run()
{
    // Only kModeSizing selects the sizing; any other mode value runs the assembly.
    if (mode.load() == kModeSizing)
        ComputeTotalSize();
    else
        AssembleDiskImages();
}

void XFileBackup::OnCollectProgress(const XString&, void* userData)
{
    // Progress cycles over 100 steps rather than tracking a known total. The 100th call shows 1.0,
    // and the 101st resets the counter and shows 0.0. Calls from any backup advance the same
    // counter.
    int32_t count = collectCounter.fetch_add(1) + 1;
    if (count > kCollectCycle)
    {
        collectCounter.store(0);
        count = 0;
    }
    static_cast<XFileBackup*>(userData)->progressSignal.Emit(static_cast<float>(count) / kCollectCycle);
}

void XFileBackup::ComputeTotalSize()
{
    XSleep(kStartPauseMs);
    progressSignal.Emit(0.0f);
    textSignal.Emit("Determining total size...");
    {
        XSmartLock hold(sortedLock);
        // The old list is emptied before anything else, so a sizing that fails below leaves no
        // sorted files behind.
        sortedFiles.clear();
    }
    if (entries.empty())
    {
        failedSignal.Emit();
        return;
    }
    XList<XFileEntry> collected;
    for (const auto& entry : entries)
        CollectFiles(*entry, collected, &XFileBackup::OnCollectProgress, this, true);
    const int32_t count = collected.GetCount();
    if (count == 0)
    {
        failedSignal.Emit();
        return;
    }

    progressSignal.Emit(0.0f);
    textSignal.Emit("Calculating total size...");
    {
        XSmartLock hold(sortedLock);
        totalSize = 0.0;
        // i counts list links for the progress fraction i / count, which never reaches 1 inside
        // the loop; the explicit 1.0 after the loop completes it.
        int32_t i = 0;
        for (auto* link = collected.GetHead(); link != nullptr; link = link->next, ++i)
        {
            XString line;
            // The shown total is the running sum before this file is added.
            line.Format("Calculating total size...\t(%s)", FormatFileSize(totalSize).CStr());
            textSignal.Emit(line.CStr());
            progressSignal.Emit(static_cast<float>(i) / static_cast<float>(count));
            // Each collected item is taken over by a unique_ptr and then moved into sortedFiles.
            // The item's size, truncated to whole bytes, becomes its sort key.
            auto file = std::unique_ptr<XFileEntry>(XList<XFileEntry>::ItemOf(link));
            const double size = file->GetSize(false);
            totalSize += size;
            InsertSorted(std::move(file), static_cast<uint64_t>(size));
        }
        collected.RemoveAll();
        progressSignal.Emit(1.0f);
        sizeStale.store(false);
    }
    finishedSignal.Emit();
}

// Linear scan, so sizing n files costs O(n²) comparisons. A new file goes before any equal ones:
// inserting 20 into [10, 20, 30] gives [10, 20(new), 20, 30].
void XFileBackup::InsertSorted(std::unique_ptr<XFileEntry> file, uint64_t size)
{
    auto at = sortedFiles.begin();
    while (at != sortedFiles.end() && at->first < size)
        ++at;
    sortedFiles.emplace(at, size, std::move(file));
}

void XFileBackup::AssembleDiskImages()
{
    try
    {
        // Index files of a previous assembly are deleted while their images still exist, then the
        // images are dropped.
        DeleteIndexFiles();
        images.clear();
        XSleep(kStartPauseMs);
        progressSignal.Emit(0.0f);
        textSignal.Emit("Assembling disk images...");
        // The lock is held through packing, writing and verifying, until the try block ends.
        XSmartLock hold(sortedLock);
        if (sortedFiles.empty())
        {
            textSignal.Emit("No files to add!");
            failedSignal.Emit();
            return;
        }
        if (!PackAndWrite())
        {
            failedSignal.Emit();
            return;
        }
    }
    catch (...)
    {
        LogStatus("XFileBackup::AssembleDiskImages Exception");
        failedSignal.Emit();
        return;
    }
    finishedSignal.Emit();
}

bool XFileBackup::PackAndWrite()
{
    // Packing needs at least one sorted file, because back() is read without a check;
    // AssembleDiskImages guarantees that. A file fits only when strictly smaller than the room
    // left, so a file equal to the capacity could never be placed, hence the >= test below.
    const double capacity = XDiskImage::GetMediaCapacity(mediaType);
    // The largest file stands last; one that no empty disc takes would make discs without end.
    if (static_cast<double>(sortedFiles.back().first) >= capacity)
        return false;

    std::deque<const SortedFile*> pending;
    // push_front over an ascending list puts the largest file at the front of pending.
    for (const SortedFile& file : sortedFiles)
        pending.push_front(&file);
    std::deque<const SortedFile*> deferred;
    double remaining = capacity;
    size_t placed = 0;
    images.push_back(std::make_unique<XDiskImage>(name, 0));
    for (;;)
    {
        if (!pending.empty())
        {
            const SortedFile* file = pending.front();
            pending.pop_front();
            const double size = static_cast<double>(file->first);
            // Example with capacity 100 and sizes 70, 50, 40, 20. Disc 0 takes 70 and then 20,
            // deferring 50 and 40. Disc 1 then takes 50 and 40.
            if (size < remaining)
            {
                images.back()->AddFile(*file->second);
                remaining -= size;
                ++placed;
                progressSignal.Emit(static_cast<float>(placed) / static_cast<float>(sortedFiles.size()));
            }
            else
                deferred.push_front(file);
        }
        if (pending.empty())
        {
            if (deferred.empty())
                break;
            // A new disc is opened only when every pending file has been tried on the current one.
            // Its index in the set is the number of images before it, so discs are numbered 0, 1,
            // 2 and onward.
            images.push_back(std::make_unique<XDiskImage>(name, static_cast<int32_t>(images.size())));
            remaining = capacity;
            // Deferred files were pushed to the front as they came, largest first, so the front
            // holds the smallest. Pushing them to the front of pending one by one restores the
            // largest-first order.
            while (!deferred.empty())
            {
                pending.push_front(deferred.front());
                deferred.pop_front();
            }
        }
    }
    // The disc count is known only once all files are placed, so indexes are written after
    // packing, each told the total.
    const auto count = static_cast<int32_t>(images.size());
    for (const auto& image : images)
    {
        // The image's text and progress are forwarded to the backup's signals only while its own
        // index is written; they are disconnected right after.
        const int32_t textId =
            image->GetTextSignal().Connect([this](const char* text) { textSignal.Emit(text); });
        const int32_t progressId =
            image->GetProgressSignal().Connect([this](float fraction) { progressSignal.Emit(fraction); });
        const int32_t written = image->WriteIndex(count);
        image->GetTextSignal().Disconnect(textId);
        image->GetProgressSignal().Disconnect(progressId);
        // The first write or verify that fails stops the loop. Indexes already written stay on
        // disk until DeleteIndexFiles runs.
        if (written != kOk)
            return false;
        if (verify.load() && !VerifyImage(*image))
            return false;
    }
    return true;
}

bool XFileBackup::VerifyImage(const XDiskImage& image)
{
    XString line;
    line.Format("Verifying disk %d", image.GetIndexInSet() + 1);
    textSignal.Emit(line.CStr());
    // Read from the same path the image just wrote, into a fresh image.
    XDiskImage readBack;
    if (readBack.ReadIndex(image.GetIndexPath()) != kOk)
        return false;
    // Takes its argument by value, so separators are unified on a copy: "C:\a" and "C:/a" compare
    // equal.
    const auto slashed = [](XString path)
    {
        path.ReplaceChar('\\', '/');
        return path;
    };
    if (readBack.GetName() != image.GetName() || readBack.GetIndexInSet() != image.GetIndexInSet() ||
        readBack.GetNumDisks() != static_cast<int32_t>(images.size()) ||
        slashed(readBack.GetOrigBase()) != slashed(image.GetOrigBase()))
        return false;
    const std::vector<XString>& written = image.GetRelativePaths();
    const std::vector<XString>& read = readBack.GetRelativePaths();
    if (read.size() != written.size())
        return false;
    for (size_t i = 0; i < read.size(); ++i)
    {
        // Paths are compared in order, one by one, so a reordered index also fails the check.
        if (slashed(read[i]) != slashed(written[i]))
            return false;
    }
    return true;
}

void XFileBackup::DeleteIndexFiles()
{
    for (const auto& image : images)
    {
        // Skips images whose index was never written.
        if (!image->GetIndexPath().IsEmpty())
            DeleteFileAtPath(image->GetIndexPath().CStr());
    }
}

int32_t XFileBackup::GetTotalSize(double& out) const
{
    // Staleness is checked before taking the lock; totalSize itself is read under it.
    if (sizeStale.load())
        return kFailed;
    XSmartLock hold(sortedLock);
    out = totalSize;
    return kOk;
}

int32_t XFileBackup::GetLargestFileSize(double& out) const
{
    if (sizeStale.load())
        return kFailed;
    XSmartLock hold(sortedLock);
    if (sortedFiles.empty())
        return kFailed;
    out = static_cast<double>(sortedFiles.back().first);
    return kOk;
}

int32_t XFileBackup::GetImageCount(uint32_t& out) const
{
    // Reads images without a lock, so it is meant to be called once the thread has been joined.
    if (images.empty())
        return kFailed;
    out = static_cast<uint32_t>(images.size());
    return kOk;
}
