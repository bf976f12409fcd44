// Whole-file load and save of XString, kept apart from the string code because it needs the file system.
#include "core/XFile.h"
#include "core/XString.h"
#include "platform/PlatformFileSystem.h"

#include <limits>

bool XString::LoadFromFile(const char* path)
{
    XFile file(path);
    if (file.Open(XFile::kRead) != 0)
    {
        *this = XString();
        return false;
    }
    const int64_t size = file.GetSize();
    if (size == 0)
        return false;
    // The text needs size + 1 characters and its zero within an int.
    if (size >= std::numeric_limits<int>::max() - 1)
    {
        *this = XString();
        return false;
    }
    const int count = static_cast<int>(size);
    Reserve(count + 1);
    char* text = GetBuffer();
    const int got = file.Read(text, count);
    text[got > 0 ? got : 0] = 0;
    return got > 0;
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
