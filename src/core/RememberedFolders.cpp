/*
 * Keeps and recalls the last folder for each file kind under the "Folders" key of the settings
 * store. A recalled folder must still exist and lie outside the executable's folder; otherwise
 * StartFolder falls back to the home folder.
 */
#include "core/RememberedFolders.h"

#include "core/SystemInfo.h"
#include "core/XRegistrySettings.h"
#include "platform/PlatformFileSystem.h"
#include "platform/PlatformSystemInfo.h"

namespace
{
XRegistrySettings FolderSettings()
{
    // A fresh settings object on each call, positioned at the folders key.
    XRegistrySettings settings;
    settings.PushKey(RememberedFolders::kSubKey);
    return settings;
}
} // namespace

XString RememberedFolders::StartFolder(const char* kind)
{
    XString folder;
    if (!Recall(kind, folder))
        folder = PlatformSystemInfo::HomeFolder().c_str();
    return folder;
}

bool RememberedFolders::Recall(const char* kind, XString& folder)
{
    const XString kept = FolderSettings().ReadText(kind, "");
    // An empty text, a path that is no longer a folder, or a path inside the program folder each
    // count as nothing remembered.
    if (kept.IsEmpty() || !PlatformFileSystem::PathIsFolder(kept.CStr()) || IsProgramFolder(kept))
        return false;
    folder = kept;
    return true;
}

void RememberedFolders::Remember(const char* kind, const XString& folder)
{
    if (folder.IsEmpty() || IsProgramFolder(folder))
        return;
    FolderSettings().WriteText(kind, folder.CStr());
}

bool RememberedFolders::IsProgramFolder(const XString& path)
{
    const XString program = GetExecutableFolderPath();
    // With no known program folder, no path counts as inside it.
    return !program.IsEmpty() && PlatformFileSystem::PathLiesUnder(path.CStr(), program.CStr());
}
