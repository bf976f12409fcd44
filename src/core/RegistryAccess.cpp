/*
 * Maps textual key paths onto the platform settings store. A path is split at its first backslash,
 * the root name is matched exactly against the seven standard names, and the rest goes to
 * PlatformRegistry as the sub-key. Before each access the store is opened for the registered
 * application if no file has been chosen yet, and OpenStore logs the lines the store could not
 * read. For an unknown root, reads return the caller's default and the key check and string write
 * do nothing, while the dword write files the path under the local machine root.
 */
#include "core/RegistryAccess.h"

#include "core/IAppIdentity.h"
#include "core/Log.h"
#include "platform/PlatformRegistry.h"

#include <string>
#include <vector>

namespace
{
struct RootName
{
    const char* name;
    uint32_t key;
};

// Matched by exact text; the order of the entries does not matter.
const RootName kRoots[] = {{"HKEY_CLASSES_ROOT", RegistryAccess::kClassesRoot},
                           {"HKEY_CURRENT_USER", RegistryAccess::kCurrentUser},
                           {"HKEY_LOCAL_MACHINE", RegistryAccess::kLocalMachine},
                           {"HKEY_USERS", RegistryAccess::kUsers},
                           {"HKEY_PERFORMANCE_DATA", RegistryAccess::kPerformanceData},
                           {"HKEY_CURRENT_CONFIG", RegistryAccess::kCurrentConfig},
                           {"HKEY_DYN_DATA", RegistryAccess::kDynData}};

/** Opens the store for the running application when nobody has chosen a file yet; without an
    application the store stays in memory. */
void EnsureStoreOpen()
{
    // A non-empty file path means a store is open already; with no application identity nothing is
    // opened.
    if (!PlatformRegistry::FilePath().empty())
        return;
    if (IAppIdentity* identity = GetAppIdentity())
        RegistryAccess::OpenStore(identity->GetVendorName().CStr(), identity->GetAppName().CStr());
}

std::string TextOf(const char* text)
{
    // Maps null to an empty string, since building a std::string from a null pointer is undefined.
    return text != nullptr ? std::string(text) : std::string();
}
} // namespace

bool RegistryAccess::OpenStore(const char* vendorName, const char* appName)
{
    std::vector<std::string> unreadable;
    const bool opened = PlatformRegistry::Open(TextOf(vendorName), TextOf(appName), &unreadable);
    // Each unreadable line goes to the application log; none means nothing is logged.
    for (const std::string& line : unreadable)
        LogFormatted(nullptr, "Settings file %s: cannot read %s (kept as it stands)",
                     PlatformRegistry::FilePath().c_str(), line.c_str());
    return opened;
}

uint32_t RegistryAccess::SplitPath(const char* path, XString& subKey)
{
    const XString whole(path);
    // "HKEY_CURRENT_USER\Software\X" gives kCurrentUser and "Software\X"; "HKEY_USERS" alone gives
    // kUsers and an empty sub-key.
    const int separator = whole.FindChar('\\');
    if (separator < 0)
    {
        subKey = XString();
        return GetRootKeyByName(whole.CStr());
    }
    subKey = whole.From(separator + 1);
    return GetRootKeyByName(whole.Left(separator).CStr());
}

uint32_t GetRootKeyByName(const char* name)
{
    const XString text(name);
    for (const RootName& root : kRoots)
        if (text == root.name)
            return root.key;
    return RegistryAccess::kUnknownRoot;
}

bool CreateRegistryKey(uint32_t rootKey, const char* subKey)
{
    // The root number is passed on without being checked here.
    EnsureStoreOpen();
    return PlatformRegistry::CreateKey(rootKey, TextOf(subKey));
}

bool RegistryKeyExists(const char* path)
{
    XString subKey;
    const uint32_t root = RegistryAccess::SplitPath(path, subKey);
    // An unknown root returns before the store is opened.
    if (root == RegistryAccess::kUnknownRoot)
        return false;
    EnsureStoreOpen();
    return PlatformRegistry::KeyExists(root, subKey.CStr());
}

uint32_t ReadRegistryDword(const char* path, const char* valueName, uint32_t defaultValue)
{
    XString subKey;
    const uint32_t root = RegistryAccess::SplitPath(path, subKey);
    if (root == RegistryAccess::kUnknownRoot)
        return defaultValue;
    EnsureStoreOpen();
    uint32_t value = 0;
    return PlatformRegistry::ReadDword(root, subKey.CStr(), TextOf(valueName), value) ? value : defaultValue;
}

void WriteRegistryDword(const char* path, const char* valueName, uint32_t value)
{
    XString subKey;
    uint32_t root = RegistryAccess::SplitPath(path, subKey);
    if (root == RegistryAccess::kUnknownRoot)
    {
        // The whole text, root part included, becomes the sub-key: "Foo\Bar" is stored at
        // HKEY_LOCAL_MACHINE\Foo\Bar.
        root = RegistryAccess::kLocalMachine;
        subKey = XString(path);
    }
    EnsureStoreOpen();
    PlatformRegistry::WriteDword(root, subKey.CStr(), TextOf(valueName), value);
}

XString ReadRegistryString(const char* path, const char* valueName, const char* defaultValue)
{
    XString subKey;
    const uint32_t root = RegistryAccess::SplitPath(path, subKey);
    if (root == RegistryAccess::kUnknownRoot)
        return XString(defaultValue);
    EnsureStoreOpen();
    std::string text;
    return PlatformRegistry::ReadString(root, subKey.CStr(), TextOf(valueName), text) ? XString(text.c_str())
                                                                                      : XString(defaultValue);
}

void WriteRegistryString(const char* path, const char* valueName, const char* text)
{
    XString subKey;
    const uint32_t root = RegistryAccess::SplitPath(path, subKey);
    if (root == RegistryAccess::kUnknownRoot)
        return;
    EnsureStoreOpen();
    PlatformRegistry::WriteString(root, subKey.CStr(), TextOf(valueName), TextOf(text));
}
