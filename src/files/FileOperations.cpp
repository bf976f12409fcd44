/*
 * Wraps file-system operations so that each successful change also announces the affected paths
 * through NotifyFileChanged. These cover deleting a file, copying or moving a file, moving,
 * copying or deleting a tree, and creating a folder path component by component. Results follow
 * PlatformFileSystem codes, and early failures set a system error through Failed.
 */
#include "files/FileOperations.h"

#include "core/XString.h"
#include "files/FileTexts.h"
#include "files/XFileEntry.h"
#include "platform/PlatformFileSystem.h"
#include "platform/PlatformFileTree.h"

#include <cerrno>

namespace
{
using FS = PlatformFileSystem;
using Tree = PlatformFileTree;

// A null path is skipped, so callers may pass either path unchecked.
void Notify(const char* path)
{
    if (path != nullptr)
        NotifyFileChanged(XFileEntry(path));
}

void NotifySourceThenTarget(const char* source, const char* target)
{
    Notify(source);
    Notify(target);
}
} // namespace

int32_t DeleteFileAtPath(const char* path)
{
    const int32_t result = FS::DeleteFileAtPath(path);
    // A folder is left alone (also kOk): only a path that has gone was a deleted file.
    if (result == FS::kOk && !Tree::PathExists(path))
        Notify(path);
    return result;
}

int32_t CopyOrMoveFile(const char* source, const char* target, bool copy, bool failIfExists)
{
    const int32_t result = FS::CopyOrMoveFile(source, target, copy, failIfExists);
    // The source is announced first and the target second, and only on success.
    if (result == FS::kOk)
        NotifySourceThenTarget(source, target);
    return result;
}

int32_t MoveFolder(const char* source, const char* target, bool replace, bool writeThrough)
{
    // A null or non-folder source fails with ENOTDIR before any tree work starts.
    if (source == nullptr || target == nullptr || !FS::PathIsFolder(source))
        return FS::Failed(ENOTDIR);
    if (Tree::MoveTree(source, target, replace, writeThrough) != FS::kOk)
        return FS::kFailed;
    NotifySourceThenTarget(source, target);
    return FS::kOk;
}

int32_t MoveFileOrFolder(const char* source, const char* target, bool replace)
{
    if (!Tree::PathExists(source))
        return FS::Failed(ENOENT);
    if (FS::PathIsFolder(source))
        return MoveFolder(source, target, replace, true);
    // copy false makes this a move, and failIfExists is the inverse of replace.
    const int32_t result = CopyOrMoveFile(source, target, false, !replace);
    // Both paths are announced whatever result the move returned.
    NotifySourceThenTarget(source, target);
    return result;
}

int32_t ShellCopyOrMove(const char* source, const char* target, bool copy, bool confirm)
{
    if (source == nullptr || target == nullptr)
        return FS::kNullArgument;
    XString destination(target);
    // With a folder as target, the source's last component is appended: source /a/b and target \c
    // give \c\b.
    if (FS::PathIsFolder(target))
    {
        XString name;
        XString(source).ReplaceCharCopy('/', '\\').GetLastComponent(name);
        if (name.IsEmpty())
            return FS::Failed(EINVAL);
        destination.ReplaceChar('/', '\\');
        destination.AddTrailingBackslash();
        destination += name;
    }
    const int32_t result = copy ? Tree::CopyTree(source, destination.CStr())
                                : Tree::MoveTree(source, destination.CStr(), true, false);
    if (result != FS::kOk)
        return FS::kFailed;
    // A move also announces the source; the path announced as the target is the folder passed in,
    // not the full destination.
    if (!copy)
        Notify(source);
    Notify(target);
    return FS::kOk;
}

int32_t ShellDelete(const char* path)
{
    if (path == nullptr)
        return FS::kNullArgument;
    // A drive root is refused with EBUSY before anything is deleted.
    if (FS::IsDriveRoot(path))
        return FS::Failed(EBUSY);
    if (Tree::DeleteTree(path) != FS::kOk)
        return FS::kFailed;
    Notify(path);
    return FS::kOk;
}

int32_t CreateFolderPath(const char* path)
{
    if (path == nullptr)
        return FS::Failed(EINVAL);
    XString text(path);
    text.ReplaceChar('/', '\\');
    // Only absolute paths are accepted.
    if (text.CharAt(0) != '\\')
        return FS::Failed(EINVAL);
    XString growing("\\");
    unsigned position = 1;
    while (position < static_cast<unsigned>(text.Length()))
    {
        const XString component = text.NextToken(position, '\\');
        // Empty components, such as those from doubled separators, are skipped.
        if (component.IsEmpty())
            continue;
        growing += component;
        growing += '\\';
        if (Tree::MakeFolder(growing.CStr()) != FS::kOk)
            return FS::kFailed;
        // The check confirms that the prefix is a folder, so a file standing in the way fails with
        // ENOTDIR.
        if (!FS::PathIsFolder(growing.CStr()))
            return FS::Failed(ENOTDIR);
    }
    // A single announcement covers the whole path, made for the folder above the last component.
    Notify(GetFolderAbove(growing).CStr());
    return FS::kOk;
}

int32_t EnsureFolder(const char* path)
{
    // An existing folder returns kOk without making or announcing anything.
    return FS::PathIsFolder(path) ? FS::kOk : CreateFolderPath(path);
}
