#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

/** Helpers shared by every test program. */
namespace TestSupport
{
/** A fresh, empty folder under the system's temporary folder, removed with everything in it when
    the object goes. */
class TempFolder final
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path; }
    /** Path of a name inside the folder. */
    std::string Child(const std::string& name) const { return path + "/" + name; }

private:
    std::string path;
};

/** What a loaded machine (a busy two-core machine, a sanitizer build) may add to a wait for real
    work beyond the work itself. */
constexpr int kLoadedMachineMs = 20000;

/** The budget of a wait for work that takes at least workMs of real time on an idle machine: three
    times that time, and no less than that time plus kLoadedMachineMs. A case that hangs still fails
    once it has passed. */
constexpr int WaitBudgetMs(int workMs)
{
    return std::max(3 * workMs, workMs + kLoadedMachineMs);
}

/** Polls condition every few milliseconds until it holds or timeoutMs of real time pass; returns
    whether it held. For headless tests; GUI tests pump the message loop instead. */
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs);

/** The calling thread's system id, for WaitUntilThreadBlocks. */
int CurrentThreadId();

/** Whether the thread of this process with the system id sleeps in the kernel now (on a lock, a
    condition, a read). */
bool IsThreadBlocked(int threadId);

/** Waits up to timeoutMs until the thread of this process with the system id sleeps in the kernel
    (on a lock, a condition, a read); whether it did. A test that must know another thread has
    reached a lock waits on this instead of a guessed pause. */
bool WaitUntilThreadBlocks(int threadId, int timeoutMs);

/** Runs work on a thread of its own and waits up to timeoutMs of real time for it to return. When
    it does not (a hang), the failure is printed and the test program ends at once with exit code 1:
    a thread that never returns cannot be stopped, and it still uses the test's objects. */
void RunWithin(const std::function<void()>& work, int timeoutMs);

/** Path of a program built into build/bin. */
std::string BinaryPath(const std::string& programName);

/** The bytes of the file at path; empty when it cannot be read. */
std::string FileContents(const std::string& path);

/** A writable folder of this machine on another volume than path (such as /dev/shm), for moves
    across volumes; "" when there is none. */
std::string FolderOnAnotherVolume(const std::string& path);

/** What a folder holds, by path relative to it: "file:" and the bytes of a file, "folder", or
    "link:" and the text of a symbolic link (never followed). Empty for a missing folder. */
std::map<std::string, std::string> TreeSnapshot(const std::string& folder);

/** The bytes of an installed font (DejaVu Sans) with its family renamed to family, which must be
    as long as "DejaVu Sans" (11 characters): a font of a family no font folder holds, for tests
    that load font files. Empty when that font is not installed. */
std::string RenamedFontBytes(const std::string& family);

/** A text from outside that is not UTF-8 and ends where a decoder that trusts lead bytes reads on
    past it, with read, the UTF-8 of its Windows-1252 reading (as ToJuceString gives it). */
struct NotUtf8Text
{
    const char* name;
    std::string bytes;
    std::string read;
};
/** A lone lead byte C3, the byte FF and a three-byte sequence cut after two bytes, each at the end. */
const std::vector<NotUtf8Text>& NotUtf8Texts();

/** The bytes in a heap block of exactly their size, so that the address sanitizer sees any read past
    them. */
std::unique_ptr<char[]> ExactCopy(const std::string& bytes);
} // namespace TestSupport
