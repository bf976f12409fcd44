// Whole-file load and save of XString, kept apart from the string code because it needs the file system.
#include "core/XString.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformFileSystem.h"

#include <algorithm>
#include <limits>
#include <string>

bool XString::LoadFromFile(const char* path, int64_t maxBytes)
{
    // The text and its zero must fit an int, whatever bound the caller gives.
    constexpr int64_t kMostBytes = std::numeric_limits<int>::max() - 1;
    std::string bytes;
    if (path == nullptr || PlatformFile::ReadRegularFile(path, std::min(maxBytes, kMostBytes), bytes) !=
                               PlatformFile::WholeRead::Ok)
    {
        *this = XString();
        return false;
    }
    if (bytes.empty())
        return false;
    *this = XString(bytes.data(), static_cast<int>(bytes.size()));
    return true;
}

bool XString::SaveToFile(const char* path) const
{
    const int length = Length();
    if (length == 0 || path == nullptr)
        return false;
    // Never written in place: a crash or a full disk leaves the old file whole.
    return PlatformFileSystem::ReplaceFileContent(path, CStr(), static_cast<size_t>(length)) ==
           PlatformFileSystem::kOk;
}
