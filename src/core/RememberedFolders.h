#pragma once

#include "core/XString.h"

/** The folder each kind of file choice starts in: the folder last used for that kind of file, kept
    in the settings store (XRegistrySettings, under kSubKey) so that it lasts across runs; without
    one, or when it is gone, the user's home. Never the program's own folder, which belongs to the
    installation: a folder inside it is neither offered nor kept. GUI thread. */
class RememberedFolders final
{
public:
    /** The kinds of file, by the names their folders are kept under. */
    static constexpr const char* kPresets = "Presets";   // preset files and folders of them
    static constexpr const char* kFirmware = "Firmware"; // the unit's firmware data (factory-preset images)
    static constexpr const char* kBackups = "Backups";   // the unit's user presets saved as a set
    static constexpr const char* kSubKey = "Folders";

    /** The folder last used for kind (Recall), else the user's home. */
    static XString StartFolder(const char* kind);
    /** True with the folder last used for kind when it is still a folder outside the program's
        folder; false (folder untouched) otherwise. */
    static bool Recall(const char* kind, XString& folder);
    /** Keeps folder as the last used for kind, unless it lies inside the program's folder or is
        empty. */
    static void Remember(const char* kind, const XString& folder);
    /** True for a path inside the program's own folder (links resolved). */
    static bool IsProgramFolder(const XString& path);

    RememberedFolders() = delete;
};
