/*
 * Implements the shared test helpers on Linux: a uniquely named temporary folder, polling waits
 * against a steady clock, thread states read from /proc, a watchdog that ends the process when
 * work hangs, and readers of files, folder trees and a renamed font. WaitUntil is the one polling
 * loop; WaitUntilThreadBlocks and RunWithin build on it.
 */
#include "support/TestSupport.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <juce_core/juce_core.h>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace TestSupport
{
TempFolder::TempFolder()
{
    // A random name: test processes run in parallel and must never share a folder.
    const auto base = juce::File::getSpecialLocation(juce::File::tempDirectory);
    juce::File folder;
    // Drawn again until no entry of the temporary folder has the name.
    do
        folder = base.getChildFile("krx640-test-" + juce::String::toHexString(juce::Random().nextInt64()));
    while (folder.exists());
    folder.createDirectory();
    path = folder.getFullPathName().toStdString();
}

TempFolder::~TempFolder()
{
    juce::File(path).deleteRecursively();
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    // The condition is tried before the deadline is checked, so a condition already true passes
    // even with a timeout of 0, and a timeout of 0 calls it exactly once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

int CurrentThreadId()
{
    return static_cast<int>(::syscall(SYS_gettid));
}

bool IsThreadBlocked(int threadId)
{
    // The state follows the program's name, which is in parentheses and may hold spaces.
    std::ifstream file("/proc/self/task/" + std::to_string(threadId) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The last ')' closes the name even when the name holds one; the state letter follows one
    // space later, two past it: 'S' is an interruptible sleep, 'D' an uninterruptible one.
    const size_t nameEnd = stat.rfind(')');
    return nameEnd != std::string::npos && nameEnd + 2 < stat.size() &&
           (stat[nameEnd + 2] == 'S' || stat[nameEnd + 2] == 'D');
}

bool WaitUntilThreadBlocks(int threadId, int timeoutMs)
{
    return WaitUntil([&] { return IsThreadBlocked(threadId); }, timeoutMs);
}

void RunWithin(const std::function<void()>& work, int timeoutMs)
{
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread worker(
        [work, done]
        {
            work();
            done->store(true);
        });
    if (!WaitUntil([&done] { return done->load(); }, timeoutMs))
    {
        std::fprintf(stderr, "FAILED: the work did not end within %d ms (a hang); the test program stops\n",
                     timeoutMs);
        std::fflush(stderr);
        // _Exit ends the process without destructors or atexit handlers, which would otherwise run
        // while the hung worker still uses their objects.
        std::_Exit(1);
    }
    worker.join();
}

std::string FileContents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

std::string BinaryPath(const std::string& programName)
{
    return std::string(KRX_BIN_DIR) + "/" + programName;
}

std::string FolderOnAnotherVolume(const std::string& path)
{
    struct stat here
    {
    };
    if (::stat(path.c_str(), &here) != 0)
        return std::string();
    // The first candidate, in this order, that is an existing folder on a different device and
    // writable by this process is returned.
    for (const char* candidate : {"/dev/shm", "/run/shm", "/var/tmp", "/home"})
    {
        struct stat there
        {
        };
        if (::stat(candidate, &there) == 0 && S_ISDIR(there.st_mode) && there.st_dev != here.st_dev &&
            ::access(candidate, W_OK) == 0)
            return candidate;
    }
    return std::string();
}

std::map<std::string, std::string> TreeSnapshot(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> tree;
    std::error_code error;
    // Any error, including a missing folder when the iterator is built, ends the walk and keeps
    // what was gathered so far.
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        const std::string relative = it->path().lexically_relative(folder).string();
        // symlink_status looks at the entry itself, so a link is recorded by its text and never
        // followed.
        const fs::file_status status = it->symlink_status(error);
        if (fs::is_symlink(status))
            tree[relative] = "link:" + fs::read_symlink(it->path(), error).string();
        else if (fs::is_directory(status))
            tree[relative] = "folder";
        else
        {
            std::ifstream stream(it->path(), std::ios::binary);
            std::stringstream bytes;
            bytes << stream.rdbuf();
            tree[relative] = "file:" + bytes.str();
        }
    }
    return tree;
}
std::string RenamedFontBytes(const std::string& family)
{
    static const std::string installed = "DejaVu Sans";
    // Replacements must keep the length, or every offset in the font after the name would shift.
    if (family.size() != installed.size())
        return {};
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The name table holds the family in one-byte (Macintosh) and UTF-16BE (Windows) records; the
    // font loader does not check the table's checksum.
    const auto utf16 = [](const std::string& text)
    {
        std::string wide;
        for (char c : text)
            wide += std::string(1, '\0') + c;
        return wide;
    };
    for (const auto& [from, to] : {std::pair(installed, family), std::pair(utf16(installed), utf16(family))})
        for (size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size()))
            bytes.replace(at, from.size(), to);
    return bytes;
}

const std::vector<NotUtf8Text>& NotUtf8Texts()
{
    static const std::vector<NotUtf8Text> texts = {
        {"a lone lead byte C3", "Caf\xc3", "Caf\xc3\x83"},
        {"FF", "\xff", "\xc3\xbf"},
        {"a three-byte sequence cut after two bytes", "ab\xe2\x82", "ab\xc3\xa2\xe2\x80\x9a"},
    };
    return texts;
}

std::unique_ptr<char[]> ExactCopy(const std::string& bytes)
{
    // No terminating zero is added, so a read one byte past the text falls outside the block; an
    // empty text gives a block of size zero.
    std::unique_ptr<char[]> copy(new char[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), copy.get());
    return copy;
}
} // namespace TestSupport
