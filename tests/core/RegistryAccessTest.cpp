/*
 * Tests the registry layer, which keeps keys and values in a store backed by a file: root-name
 * lookup, case-insensitive keys, 32-bit and text values, the XRegistrySettings key stack with its
 * base key taken from the application, and reading the store back from its file. The fixture
 * resets the store around each test and points XDG_CONFIG_HOME at a temporary folder, so no test
 * sees another's values. Settings built with an empty vendor and name ask the identity set by
 * SetAppIdentity, which TearDown clears again.
 */
#include "core/RegistryAccess.h"

#include "XStringPrinter.h"
#include "core/IAppIdentity.h"
#include "core/XRegistrySettings.h"
#include "platform/PlatformRegistry.h"
#include "support/LogCapture.h"
#include "support/ScopedEnvironment.h"
#include "support/TestSupport.h"

#include <fstream>
#include <gtest/gtest.h>
#include <vector>

namespace RegistryAccessTests
{
/** The running application as the settings see it. */
class FakeIdentity final : public IAppIdentity
{
public:
    XString GetVendorName() override { return "RQ"; }
    XString GetAppName() override { return "KRX-640"; }
    XString GetVersionString() override { return "1.0"; }
};

/** Each test starts with an empty store kept under a temporary configuration folder. */
class RegistryAccessTest : public ::testing::Test
{
protected:
    // PlatformRegistry::Reset drops whatever an earlier test left in memory, so every test starts
    // from an empty store.
    void SetUp() override { PlatformRegistry::Reset(); }
    void TearDown() override
    {
        // Clearing the identity keeps the next test from asking a FakeIdentity that was a local of
        // this test and no longer exists.
        SetAppIdentity(nullptr);
        PlatformRegistry::Reset();
    }

    // Declared before the environment override, so the variable is restored before the folder it
    // names is removed, because members are destroyed in reverse order.
    TestSupport::TempFolder folder;
    ScopedEnvironment config{"XDG_CONFIG_HOME", folder.Path()};
};

TEST_F(RegistryAccessTest, RootNamesResolveOnlyWhenSpelledExactly)
{
    struct Case
    {
        const char* name;
        uint32_t root;
    };
    // Only the seven full names map to root values; a short form, other case, a trailing space, an
    // empty name and null all give 0.
    const std::vector<Case> cases = {
        {"HKEY_CLASSES_ROOT", 0x80000000u},
        {"HKEY_CURRENT_USER", 0x80000001u},
        {"HKEY_LOCAL_MACHINE", 0x80000002u},
        {"HKEY_USERS", 0x80000003u},
        {"HKEY_PERFORMANCE_DATA", 0x80000004u},
        {"HKEY_CURRENT_CONFIG", 0x80000005u},
        {"HKEY_DYN_DATA", 0x80000006u},
        {"HKLM", 0},
        {"hkey_local_machine", 0},
        {"HKEY_LOCAL_MACHINE ", 0},
        {"", 0},
        {nullptr, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetRootKeyByName(c.name), c.root) << (c.name != nullptr ? c.name : "(null)");
}

TEST_F(RegistryAccessTest, ValuesLiveUnderKeysThatIgnoreCase)
{
    const char* path = "HKEY_CURRENT_USER\\Software\\RQ\\Test";
    // Reading from a key that was never written returns the default passed in, here 77.
    EXPECT_EQ(ReadRegistryDword(path, "Count", 77), 77u) << "missing key";
    EXPECT_FALSE(RegistryKeyExists(path));

    WriteRegistryDword(path, "Count", 5);
    // Writing creates the key, and a lookup that spells the path in other case still finds it.
    EXPECT_TRUE(RegistryKeyExists("HKEY_CURRENT_USER\\SOFTWARE\\rq\\TEST"));
    EXPECT_EQ(ReadRegistryDword("HKEY_CURRENT_USER\\SOFTWARE\\rq\\test", "Count", 0), 5u);
    EXPECT_EQ(ReadRegistryDword(path, "Other", 9), 9u) << "missing value";
    // HKCU is not a known root name, so the lookup fails and the default 9 comes back.
    EXPECT_EQ(ReadRegistryDword("HKCU\\Software\\RQ\\Test", "Count", 9), 9u) << "unknown root";
    EXPECT_FALSE(RegistryKeyExists("HKCU\\Software\\RQ\\Test"));

    WriteRegistryString(path, "Name", "text");
    EXPECT_EQ(ReadRegistryDword(path, "Name", 3), 3u) << "a text is not a 32-bit value";
    // A text written under an unknown root is not stored anywhere, unlike the 32-bit write below.
    WriteRegistryString("Nowhere\\Key", "Name", "text");
    EXPECT_FALSE(RegistryKeyExists("HKEY_LOCAL_MACHINE\\Nowhere\\Key")) << "strings need a known root";

    // A 32-bit value under an unknown root goes whole under HKEY_LOCAL_MACHINE.
    WriteRegistryDword("Nowhere\\Key", "Value", 12);
    EXPECT_EQ(ReadRegistryDword("HKEY_LOCAL_MACHINE\\Nowhere\\Key", "Value", 0), 12u);

    // Creating a key by root value works for the local-machine root; root 0, which name lookup
    // returns for unknown names, fails.
    EXPECT_TRUE(CreateRegistryKey(0x80000002u, "SOFTWARE\\Made"));
    EXPECT_TRUE(RegistryKeyExists("HKEY_LOCAL_MACHINE\\software\\made"));
    EXPECT_FALSE(CreateRegistryKey(0, "SOFTWARE\\Made"));
}

TEST_F(RegistryAccessTest, SettingsKeyFollowsPushedKeysAndSurvivesARestart)
{
    FakeIdentity identity;
    SetAppIdentity(&identity);
    {
        // The empty vendor and null application make the settings ask FakeIdentity, which gives
        // the RQ\KRX-640 base key.
        XRegistrySettings settings("", nullptr); // vendor and name from the application
        EXPECT_EQ(settings.GetFullKey(), "HKEY_LOCAL_MACHINE\\SOFTWARE\\RQ\\KRX-640");
        settings.PushKey("windows");
        settings.PushKey("main");
        EXPECT_EQ(settings.GetFullKey(), "HKEY_LOCAL_MACHINE\\SOFTWARE\\RQ\\KRX-640\\windows\\main");
        settings.WriteInt("left", -40);
        settings.WriteBool("shown", true);
        settings.PopKey();
        EXPECT_EQ(settings.GetSubKey(), "windows");
        settings.WriteInt("count", 2);
        settings.PopKey();
        settings.PopKey(); // nothing left: stays empty
        EXPECT_EQ(settings.GetFullKey(), "HKEY_LOCAL_MACHINE\\SOFTWARE\\RQ\\KRX-640");
    }
    // Using the settings opened the store for the running application, so by now it has a file
    // path.
    EXPECT_FALSE(PlatformRegistry::FilePath().empty()) << "opened for the running application";

    // A restart: everything in memory is forgotten and the file read again.
    PlatformRegistry::Reset();
    // With the identity cleared, the store is opened by an explicit vendor and name, as a fresh
    // start of the program would open it.
    SetAppIdentity(nullptr);
    ASSERT_TRUE(PlatformRegistry::Open("RQ", "KRX-640"));
    XRegistrySettings settings("RQ", "KRX-640");
    // These keys are pushed in a different case than they were written in, and they still reach
    // the windows\main key.
    settings.PushKey("WINDOWS");
    settings.PushKey("Main");
    EXPECT_EQ(settings.ReadInt("left", 0), -40);
    EXPECT_TRUE(settings.ReadBool("shown", false));
    // A value that was never written gives back the default.
    EXPECT_FALSE(settings.ReadBool("hidden", false));
    settings.PopKey();
    EXPECT_EQ(settings.ReadInt("count", 0), 2);
}

TEST_F(RegistryAccessTest, FullKeyJoinsOnlyNonEmptyPartsWithOneBackslash)
{
    struct Case
    {
        const char* vendor;
        const char* application;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"RQ", "App", "HKEY_LOCAL_MACHINE\\SOFTWARE\\RQ\\App"},
        {"\\RQ", "App", "HKEY_LOCAL_MACHINE\\SOFTWARE\\RQ\\App"},
        {"", "", "HKEY_LOCAL_MACHINE\\SOFTWARE"}, // no application to ask
    };
    // Each case builds its settings directly from vendor and application; a leading backslash on
    // the vendor is dropped rather than doubled.
    for (const Case& c : cases)
        EXPECT_EQ(XRegistrySettings(c.vendor, c.application).GetFullKey(), c.expected);
}

TEST_F(RegistryAccessTest, LinesTheStoreCannotReadAreLoggedAndKept)
{
    // The first open creates the store so its file path is known; the file is then overwritten
    // with a value needing more than 32 bits, and the copy in memory is dropped.
    ASSERT_TRUE(RegistryAccess::OpenStore("RQ", "KRX-640"));
    const std::string path = PlatformRegistry::FilePath();
    std::ofstream(path) << "[HKEY_LOCAL_MACHINE\\SOFTWARE\\RQ]\n\"wide\"=dword:123456789ab\n";
    PlatformRegistry::Reset();

    LogCapture log;
    ASSERT_TRUE(RegistryAccess::OpenStore("RQ", "KRX-640"));
    EXPECT_EQ(ReadRegistryDword("HKEY_LOCAL_MACHINE\\SOFTWARE\\RQ", "wide", 7), 7u)
        << "refused, not cut to 32 bits";
    EXPECT_EQ(log.CountLinesWith(path + ": cannot read line 2: \"wide\"=dword:123456789ab"), 1) << log.Text();
}

} // namespace RegistryAccessTests
