/*
 * Keeps a vendor name, an application name and a sub-key path, and rebuilds the full registry key
 * from them on every read and write. The value itself goes through the registry access functions
 * with that key. Names left empty fall back to the application identity once, at construction.
 * PushKey and PopKey edit the sub-key as a backslash-separated path, so later calls land in the
 * new key.
 */
#include "core/XRegistrySettings.h"

#include "core/IAppIdentity.h"
#include "core/RegistryAccess.h"

namespace
{
constexpr const char* kSoftwareKey = "HKEY_LOCAL_MACHINE\\SOFTWARE";

// Empty parts are skipped so no doubled backslash appears; a part that already starts with a
// backslash gets none added, so "\x" after "...\SOFTWARE" gives "...\SOFTWARE\x".
void AppendPart(XString& key, const XString& part)
{
    if (part.IsEmpty())
        return;
    if (part.CharAt(0) != '\\')
        key += '\\';
    key += part;
}
} // namespace

XRegistrySettings::XRegistrySettings(const char* vendor, const char* application)
    : vendorName(vendor), applicationName(application)
{
    // With no identity the names stay as given, possibly empty, and GetFullKey then leaves them
    // out.
    IAppIdentity* identity = GetAppIdentity();
    if (vendorName.IsEmpty() && identity != nullptr)
        vendorName = identity->GetVendorName();
    if (applicationName.IsEmpty() && identity != nullptr)
        applicationName = identity->GetAppName();
}

void XRegistrySettings::PushKey(const char* name)
{
    if (!subKey.IsEmpty())
        subKey += '\\';
    subKey += name;
}

void XRegistrySettings::PopKey()
{
    // "windows\main" cuts to "windows"; a single component has no separator (-1) and empties the
    // path.
    const int separator = subKey.FindLast("\\");
    subKey = separator < 0 ? XString() : subKey.Left(separator);
}

int32_t XRegistrySettings::ReadInt(const char* name, int32_t defaultValue) const
{
    // The value goes through uint32_t both ways, so the bit pattern survives: -1 is stored as
    // 0xFFFFFFFF and read back as -1.
    return static_cast<int32_t>(
        ReadRegistryDword(GetFullKey().CStr(), name, static_cast<uint32_t>(defaultValue)));
}

bool XRegistrySettings::ReadBool(const char* name, bool defaultValue) const
{
    return ReadRegistryDword(GetFullKey().CStr(), name, defaultValue ? 1u : 0u) != 0;
}

void XRegistrySettings::WriteInt(const char* name, int32_t value)
{
    WriteRegistryDword(GetFullKey().CStr(), name, static_cast<uint32_t>(value));
}

void XRegistrySettings::WriteBool(const char* name, bool value)
{
    WriteRegistryDword(GetFullKey().CStr(), name, value ? 1u : 0u);
}

XString XRegistrySettings::ReadText(const char* name, const char* defaultValue) const
{
    return ReadRegistryString(GetFullKey().CStr(), name, defaultValue);
}

void XRegistrySettings::WriteText(const char* name, const char* text)
{
    WriteRegistryString(GetFullKey().CStr(), name, text);
}

XString XRegistrySettings::GetFullKey() const
{
    // Built fresh on each call, so a PushKey or PopKey takes effect on the next read or write.
    XString key(kSoftwareKey);
    AppendPart(key, vendorName);
    AppendPart(key, applicationName);
    AppendPart(key, subKey);
    return key;
}
