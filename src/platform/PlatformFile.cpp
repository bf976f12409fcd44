/*
 * Wraps one POSIX descriptor that the object owns. Open turns the access and disposition into open
 * flags, retries on EINTR, refuses folders and tells NotFound from Failed by whether the parent
 * folder exists. Read and Write loop until the count is done, the file ends or a call fails.
 * ReadRegularFile opens without blocking, checks with fstat what it actually opened, then reads it
 * in pieces, asking stop before each one. The path helpers call stat or access on the converted
 * path without opening anything.
 */
#include "platform/PlatformFile.h"

#include "platform/PlatformPath.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace
{
// Read and None both give O_RDONLY, except with CreateAlways; for example, Read with CreateAlways
// opens with O_RDWR | O_CREAT | O_TRUNC.
int AccessFlags(PlatformFile::Access access, PlatformFile::Disposition disposition)
{
    // Emptying a file needs a writable descriptor even when the caller only asked to read it.
    const bool empties = disposition == PlatformFile::Disposition::CreateAlways;
    switch (access)
    {
    case PlatformFile::Access::Write:
        return O_WRONLY;
    case PlatformFile::Access::ReadWrite:
        return O_RDWR;
    case PlatformFile::Access::Read:
    case PlatformFile::Access::None:
        break;
    }
    return empties ? O_RDWR : O_RDONLY;
}

// OpenExisting adds no flag, so open fails with ENOENT when the file is missing.
int DispositionFlags(PlatformFile::Disposition disposition)
{
    switch (disposition)
    {
    case PlatformFile::Disposition::OpenAlways:
        return O_CREAT;
    case PlatformFile::Disposition::CreateAlways:
        return O_CREAT | O_TRUNC;
    case PlatformFile::Disposition::OpenExisting:
        break;
    }
    return 0;
}
} // namespace

PlatformFile::~PlatformFile()
{
    Close();
}

PlatformFile::OpenResult PlatformFile::Open(const std::string& path, Access access, Disposition disposition,
                                            bool unbuffered)
{
    // An object that is already open is refused, so the descriptor it holds is never replaced.
    if (IsOpen() || path.empty())
        return OpenResult::Failed;
    const std::string systemPath = PlatformPath::ToSystemPath(path);
    const int flags = AccessFlags(access, disposition) | DispositionFlags(disposition) | O_CLOEXEC;

    int opened = -1;
    do
        opened = ::open(systemPath.c_str(), flags, PlatformPath::kNewFileMode);
    while (opened < 0 && errno == EINTR);
    if (opened < 0)
    {
        // errno is tested first, straight after open; a missing folder also gives ENOENT but
        // yields Failed, not NotFound.
        const bool missingFile =
            errno == ENOENT && PlatformPath::IsFolder(PlatformPath::FolderOfSystemPath(systemPath));
        return missingFile ? OpenResult::NotFound : OpenResult::Failed;
    }

    struct stat info
    {
    };
    // Opening a folder read-only succeeds, so only the fstat check keeps folders out.
    if (::fstat(opened, &info) != 0 || S_ISDIR(info.st_mode))
    {
        ::close(opened);
        return OpenResult::Failed;
    }
    ::posix_fadvise(opened, 0, 0, unbuffered ? POSIX_FADV_NOREUSE : POSIX_FADV_SEQUENTIAL);
    descriptor = opened;
    return OpenResult::Ok;
}

bool PlatformFile::Close()
{
    if (!IsOpen())
        return false;
    const int closing = descriptor;
    descriptor = -1;
    // The descriptor is gone even when close reports an error (also EINTR on Linux): never retry.
    return ::close(closing) == 0;
}

// The loop ends short only on end of file; a failure after some bytes returns those bytes, so 300
// bytes read before an error gives 300, not -1.
int PlatformFile::Read(void* buffer, int count)
{
    if (!IsOpen() || buffer == nullptr || count < 0)
        return -1;
    auto* bytes = static_cast<char*>(buffer);
    int total = 0;
    while (total < count)
    {
        const ssize_t got = ::read(descriptor, bytes + total, static_cast<size_t>(count - total));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return total > 0 ? total : -1;
        if (got == 0)
            break;
        total += static_cast<int>(got);
    }
    return total;
}

// A failure after some bytes returns -1 and loses the count; a write that takes zero bytes also
// counts as a failure, so the loop cannot spin.
int PlatformFile::Write(const void* buffer, int count)
{
    if (!IsOpen() || buffer == nullptr || count < 0)
        return -1;
    const auto* bytes = static_cast<const char*>(buffer);
    int total = 0;
    while (total < count)
    {
        const ssize_t put = ::write(descriptor, bytes + total, static_cast<size_t>(count - total));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return -1;
        total += static_cast<int>(put);
    }
    return total;
}

bool PlatformFile::Seek(int64_t offset, Origin origin)
{
    if (!IsOpen())
        return false;
    // Any origin other than Current or End means SEEK_SET.
    const int whence = origin == Origin::Current ? SEEK_CUR : origin == Origin::End ? SEEK_END : SEEK_SET;
    return ::lseek(descriptor, static_cast<off_t>(offset), whence) >= 0;
}

int64_t PlatformFile::Position() const
{
    if (!IsOpen())
        return -1;
    return static_cast<int64_t>(::lseek(descriptor, 0, SEEK_CUR));
}

int64_t PlatformFile::Size() const
{
    struct stat info
    {
    };
    if (!IsOpen() || ::fstat(descriptor, &info) != 0)
        return -1;
    return static_cast<int64_t>(info.st_size);
}

PlatformFile::WholeRead PlatformFile::ReadRegularFile(const std::string& path, int64_t maxBytes,
                                                      std::string& bytes, const std::function<bool()>& stop)
{
    bytes.clear();
    if (path.empty())
        return WholeRead::Missing;
    const std::string systemPath = PlatformPath::ToSystemPath(path);
    // The descriptor is owned by file, so every early return below closes it through the
    // destructor.
    PlatformFile file;
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; the fstat check then refuses
    // it.
    do
        file.descriptor = ::open(systemPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    while (file.descriptor < 0 && errno == EINTR);
    if (!file.IsOpen())
        return errno == ENOENT || errno == ENOTDIR ? WholeRead::Missing : WholeRead::Failed;
    // The test seam runs before the type and size checks, so it can swap what lies at the path.
    if (afterOpen)
        afterOpen(path);
    struct stat info
    {
    };
    if (::fstat(file.descriptor, &info) != 0)
        return WholeRead::Failed;
    if (!S_ISREG(info.st_mode))
        return WholeRead::NotRegular;
    if (static_cast<int64_t>(info.st_size) > maxBytes)
        return WholeRead::TooLarge;
    // The buffer is sized to the file once, one byte over, so that the last piece reads short and
    // ends the read, and no piece waits on a copy of those before it; a file that has grown since is
    // still read to its end. stop is asked before every piece.
    std::string read;
    read.reserve(static_cast<size_t>(info.st_size) + 1);
    for (;;)
    {
        if (stop && stop())
            return WholeRead::Stopped;
        const size_t had = read.size();
        const size_t room = read.capacity() - had;
        // For a 10-byte file the capacity is at least 11, so the first piece asks for at least 11
        // bytes and gets 10, which ends the loop. Once the capacity is used up by a grown file,
        // room is 0 and pieces of kReadPieceBytes follow.
        const size_t piece = room > 0 ? std::min(room, kReadPieceBytes) : kReadPieceBytes;
        read.resize(had + piece);
        const int got = file.Read(&read[had], static_cast<int>(piece));
        // Shrinks back to the bytes actually read, so the string never keeps unread filler.
        read.resize(had + static_cast<size_t>(got < 0 ? 0 : got));
        if (got < 0)
            return WholeRead::Failed;
        // This catches a file that grew past maxBytes after the size check.
        if (static_cast<int64_t>(read.size()) > maxBytes)
            return WholeRead::TooLarge;
        if (got < static_cast<int>(piece))
            break;
    }
    bytes = std::move(read);
    return WholeRead::Ok;
}

int64_t PlatformFile::SizeOfPath(const std::string& path)
{
    struct stat info
    {
    };
    if (path.empty() || ::stat(PlatformPath::ToSystemPath(path).c_str(), &info) != 0)
        return -1;
    return S_ISDIR(info.st_mode) ? 0 : static_cast<int64_t>(info.st_size);
}

bool PlatformFile::CanWrite(const std::string& path)
{
    if (path.empty())
        return false;
    const std::string systemPath = PlatformPath::ToSystemPath(path);
    // access checks the real user ID; a writable folder still gives false.
    if (::access(systemPath.c_str(), W_OK) == 0)
        return !PlatformPath::IsFolder(systemPath);
    if (errno != ENOENT)
        return false;
    const std::string folder = PlatformPath::FolderOfSystemPath(systemPath);
    // A new entry needs write and search permission on its folder.
    return PlatformPath::IsFolder(folder) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}
