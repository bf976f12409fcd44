/*
 * Runs the built installer against a fake system kept in a temporary folder and checks its output,
 * exit code, the udev rule files, the package copy in the driver store and the calls a scripted
 * udevadm records. Each test builds a fresh FakeSystem, adds device entries, may point its rules
 * or store folder elsewhere, then calls Run. Run hands every path over in KRX640_ variables, so
 * the installer touches only the temporary folder. Expected rule text is rebuilt by RuleText and
 * compared byte for byte.
 */
#include "InstallerProcess.h"
#include "support/TestSupport.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace LinuxDriverSetupTests
{
// Compared byte for byte with the copy in the store, so the installer must copy the package
// unchanged.
const std::string kPackageText = "; driver package of the test\n[Version]\nSignature=\"$Windows NT$\"\n";
// The tests expect the unit's rule under this name, built from vendor 7b3d and product a701; the
// bootloader's rule below uses 03eb and 6124.
const std::string kUnitRuleName = "60-krx640-7b3d-a701.rules";
const std::string kBootloaderRuleName = "60-krx640-03eb-6124.rules";

// The IDs go into the text as given. The first test attaches product "A701" yet expects
// RuleText("7b3d", "a701"), so the installer must lowercase the IDs it writes.
std::string RuleText(const std::string& vendor, const std::string& product)
{
    return "# Gives the user at this computer's seat, and the group plugdev, access to the KRX-640 USB "
           "device " +
           vendor + ":" + product +
           ". Written by KRX640DriverInstaller.\nSUBSYSTEM==\"usb\", ATTR{idVendor}==\"" + vendor +
           "\", ATTR{idProduct}==\"" + product + "\", TAG+=\"uaccess\", GROUP=\"plugdev\", MODE=\"0660\"\n";
}

/** A fake system in a temporary folder: the kernel's USB device list, the udev rules folder, the
    driver store, a udevadm that records its arguments, and a folder holding the package. */
class FakeSystem
{
public:
    FakeSystem()
    {
        for (const char* name : {"sys", "rules", "store", "pkg", "devices"})
            juce::File(root.Child(name)).createDirectory();
        InstallerProcess::WriteFile(PackageFolder() + "/krx640usb.Inf", kPackageText);
        // The script appends its whole argument list as one line per call to udevadm.calls, which
        // UdevadmCalls reads back; no file means no call.
        InstallerProcess::WriteFile(root.Child("udevadm"),
                                    "#!/bin/sh\necho \"$*\" >> '" + root.Child("udevadm.calls") + "'\n");
        juce::File(root.Child("udevadm")).setExecutePermission(true);
        // What every machine has besides the unit: a root hub, an interface and a malformed entry.
        AddDevice("usb1", "1d6b\n", "0002\n");
        // An interface entry with no idVendor or idProduct files, which the installer must skip.
        juce::File(root.Child("sys/1-0:1.0")).createDirectory();
        // A non-hex vendor and a five-digit vendor that begins with the unit's 7b3d. The test with
        // nothing attached expects no trigger, so neither may count as the unit; a prefix
        // comparison would match 7b3d0.
        AddDevice("2-1", "zzzz\n", "a701\n");
        AddDevice("2-2", "7b3d0\n", "a701\n");
    }

    /** A device entry; linked from elsewhere, as the kernel lists them, when asLink is set. */
    void AddDevice(const std::string& name, const std::string& vendor, const std::string& product,
                   bool asLink = false)
    {
        // A linked entry's real folder lives in devices/, and the link to it is placed in sys/
        // under the same name.
        const std::string folder = asLink ? root.Child("devices/" + name) : root.Child("sys/" + name);
        juce::File(folder).createDirectory();
        InstallerProcess::WriteFile(folder + "/idVendor", vendor);
        InstallerProcess::WriteFile(folder + "/idProduct", product);
        if (asLink)
            juce::File(folder).createSymbolicLink(juce::File(root.Child("sys/" + name)), false);
    }

    InstallerProcess::Result Run(const std::vector<std::string>& arguments,
                                 const std::string& workingFolder = {},
                                 const InstallerProcess::Launch& launch = {})
    {
        // KRX640_SETUP_SIM and KRX640_SETUP_SIM_LOG are not given, so InstallerProcess leaves them
        // unset. The paths are read at call time, so a test that reassigns rulesFolder,
        // storeFolder or udevadm before calling Run is followed.
        return InstallerProcess::Run(arguments,
                                     {{"KRX640_SYSFS_USB_DIR", root.Child("sys")},
                                      {"KRX640_UDEV_RULES_DIR", rulesFolder},
                                      {"KRX640_DRIVER_STORE", storeFolder},
                                      {"KRX640_UDEVADM", udevadm},
                                      {"KRX640_TIME_SCALE", "1000"}},
                                     workingFolder.empty() ? root.Path() : workingFolder, launch);
    }

    std::string PackageFolder() const { return root.Child("pkg"); }
    std::string Sys(const std::string& name) const { return root.Child("sys/" + name); }
    std::string Rule(const std::string& name) const
    {
        return InstallerProcess::ReadFile(rulesFolder + "/" + name);
    }
    std::string StoredPackage() const { return InstallerProcess::ReadFile(storeFolder + "/krx640usb.Inf"); }
    std::string UdevadmCalls() const { return InstallerProcess::ReadFile(root.Child("udevadm.calls")); }
    // Counts files only, so folders the installer creates inside the rules folder are not counted.
    int RuleCount() const { return juce::File(rulesFolder).getNumberOfChildFiles(juce::File::findFiles); }

    // root must stay declared before the three paths below, because members are initialised in
    // declaration order and those initialisers call root.Child.
    TestSupport::TempFolder root;
    std::string rulesFolder = root.Child("rules");
    std::string storeFolder = root.Child("store");
    std::string udevadm = root.Child("udevadm");
};

std::string InstallingLine(const std::string& folder)
{
    return "Installing " + folder + "/krx640usb.Inf\n";
}

/** The permission bits of a file or folder, -1 when it is not there. */
int ModeOf(const std::string& path)
{
    struct stat info = {};
    // lstat reports a link itself rather than its target. The mask keeps the setuid, setgid and
    // sticky bits, so a folder with any of them set does not compare equal to 0755.
    return ::lstat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

// With the unit attached, the installer writes both rules, reloads udev and then triggers an add
// for the unit's own sys entry. It leaves the store empty, which StoredPackage reads as "".
TEST(LinuxDriverSetupTest, AnAttachedUnitGetsItsRuleAndItsBootloadersAndUdevIsAskedToApplyThem)
{
    FakeSystem system;
    system.AddDevice("1-2", "7b3d\n", "A701\n");
    const auto result = system.Run({system.PackageFolder()});
    EXPECT_EQ(result.output, InstallingLine(system.PackageFolder()) + "Phase 3\n");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(system.Rule(kUnitRuleName), RuleText("7b3d", "a701"));
    // The unit comes back as its bootloader during a firmware update.
    EXPECT_EQ(system.Rule(kBootloaderRuleName), RuleText("03eb", "6124"));
    EXPECT_EQ(system.RuleCount(), 2);
    EXPECT_EQ(system.UdevadmCalls(),
              "control --reload-rules\ntrigger --action=add " + system.Sys("1-2") + "\n");
    EXPECT_EQ(system.StoredPackage(), "");
}

TEST(LinuxDriverSetupTest, TheRuleGivesTheSeatAndPlugdevAccessButNotEveryAccount)
{
    FakeSystem system;
    system.AddDevice("1-2", "7b3d\n", "a701\n");
    system.Run({system.PackageFolder()});
    const std::string rule = system.Rule(kUnitRuleName);
    const std::string match = "SUBSYSTEM==\"usb\", ATTR{idVendor}==\"7b3d\", ATTR{idProduct}==\"a701\"";
    EXPECT_NE(rule.find(match + ", TAG+=\"uaccess\", GROUP=\"plugdev\", MODE=\"0660\"\n"), std::string::npos)
        << rule;
    EXPECT_EQ(rule.find("0666"), std::string::npos) << "no world-writable device";
}

// The bootloader is added through a link, as the kernel lists devices. Only its rule is expected,
// and no package copy.
TEST(LinuxDriverSetupTest, OnlyTheBootloaderAttachedGetsTheBootloaderRule)
{
    FakeSystem system;
    system.AddDevice("3-1", "03eb\n", "6124\n", true);
    const auto result = system.Run({system.PackageFolder()});
    EXPECT_EQ(result.output, InstallingLine(system.PackageFolder()) + "Phase 3\n");
    EXPECT_EQ(system.Rule(kBootloaderRuleName), RuleText("03eb", "6124"));
    EXPECT_EQ(system.RuleCount(), 1);
    EXPECT_EQ(system.StoredPackage(), "");
}

// The argument "E:\Setup" is resolved relative to the working folder, which is root, and is echoed
// with forward slashes. With no argument, the installer looks in the working folder and prints the
// bare file name.
TEST(LinuxDriverSetupTest, BackslashPathsAreFoundThroughTheFileSystem)
{
    FakeSystem system;
    system.AddDevice("1-2", "7b3d\n", "a701\n");
    juce::File(system.root.Child("E:/Setup")).createDirectory();
    InstallerProcess::WriteFile(system.root.Child("E:/Setup/krx640usb.Inf"), kPackageText);
    const auto withFolder = system.Run({"E:\\Setup"});
    EXPECT_EQ(withFolder.output, "Installing E:/Setup/krx640usb.Inf\nPhase 3\n");

    const auto withoutArgument = system.Run({}, system.PackageFolder());
    EXPECT_EQ(withoutArgument.output, "Installing krx640usb.Inf\nPhase 3\n");
    EXPECT_EQ(system.Rule(kUnitRuleName), RuleText("7b3d", "a701"));
}

// With no device attached, the package goes to the store and both rules are written. udevadm is
// called to reload but not to trigger.
TEST(LinuxDriverSetupTest, NeitherAttachedCopiesThePackageIntoTheStoreAndPutsBothRulesInPlace)
{
    FakeSystem system;
    const auto result = system.Run({system.PackageFolder()});
    EXPECT_EQ(result.output, InstallingLine(system.PackageFolder()) + "Phase 3\n");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(system.StoredPackage(), kPackageText);
    // The unit plugged in afterwards, and its bootloader during an update, are reachable at once.
    EXPECT_EQ(system.Rule(kUnitRuleName), RuleText("7b3d", "a701"));
    EXPECT_EQ(system.Rule(kBootloaderRuleName), RuleText("03eb", "6124"));
    EXPECT_EQ(system.RuleCount(), 2);
    EXPECT_EQ(system.UdevadmCalls(), "control --reload-rules\n") << "no device to announce";
}

TEST(LinuxDriverSetupTest, AMissingPackageIsReportedTwiceAndNothingIsWritten)
{
    FakeSystem system;
    system.AddDevice("1-2", "7b3d\n", "a701\n");
    // The devices folder is empty here because no entry was added with asLink, so the package is
    // missing.
    const std::string emptyFolder = system.root.Child("devices");
    const auto result = system.Run({emptyFolder});
    const std::string notFound = "Driver Install Error: File not found: " + emptyFolder + "/krx640usb.Inf\n";
    // The error line appears twice and no rule is written, although a unit is attached.
    EXPECT_EQ(result.output, InstallingLine(emptyFolder) + notFound + notFound + "Phase 3\n");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(system.RuleCount(), 0);
    EXPECT_EQ(system.StoredPackage(), "");
}

TEST(LinuxDriverSetupTest, ARuleThatCannotBeWrittenIsNamedWithTheReasonAndTheRunFails)
{
    FakeSystem system;
    system.AddDevice("1-2", "7b3d\n", "a701\n");
    // A regular file takes the place of the rules folder, so creating a rule inside it fails with
    // ENOTDIR, which is reported as "Not a directory".
    system.rulesFolder = system.root.Child("not-a-folder");
    InstallerProcess::WriteFile(system.rulesFolder, "a file");
    const auto result = system.Run({system.PackageFolder()});
    // The unit fails with the system's error; the absent bootloader then leads to the store copy,
    // whose rules fail the same way.
    const std::string failure =
        "Driver Install Error: cannot write " + system.rulesFolder + ": Not a directory\n";
    EXPECT_EQ(result.output, InstallingLine(system.PackageFolder()) + failure + failure + "Phase 3\n");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(system.UdevadmCalls(), "");
}

// Run by a user (not root), the installer writes nothing, names what it could not write and how to
// run it instead, and fails.
TEST(LinuxDriverSetupTest, WithoutPermissionTheFileIsNamedWithTheCommandToRunItAsRoot)
{
    struct Case
    {
        const char* name;
        bool unitAttached;
        // A pointer to the FakeSystem member whose path is expected in the message. It is
        // dereferenced after the folders are reassigned below, so it yields the path inside
        // locked.
        std::string FakeSystem::*readOnlyFolderOf; // where the first write is refused
    };
    const Case cases[] = {{"a unit attached: its rule", true, &FakeSystem::rulesFolder},
                          {"nothing attached: the driver store", false, &FakeSystem::storeFolder}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeSystem system;
        if (c.unitAttached)
            system.AddDevice("1-2", "7b3d\n", "a701\n");
        // As /etc and /var are: a folder the user may not write into.
        const std::string locked = system.root.Child("locked");
        juce::File(locked).createDirectory();
        // 0555 lets the folder be read and entered but not written. Under setpriv, this holds even
        // when the tests run as root.
        ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
        system.rulesFolder = locked + "/rules.d";
        system.storeFolder = locked + "/driver-store";
        // An empty umask keeps the test's own mask, and true starts the installer through setpriv
        // without the file-override capabilities.
        const auto result = system.Run({system.PackageFolder()}, {}, {{}, true});
        ::chmod(locked.c_str(), 0755);

        const std::string refused = "Driver Install Error: cannot write " + system.*c.readOnlyFolderOf +
                                    ": Permission denied: run it as root, e.g. sudo " +
                                    TestSupport::BinaryPath("KRX640DriverInstaller") + " " +
                                    system.PackageFolder() + "\n";
        // rfind with position 0 checks only that the output starts with these lines; the test does
        // not fix what follows them.
        EXPECT_EQ(result.output.rfind(InstallingLine(system.PackageFolder()) + refused, 0), 0u)
            << result.output;
        EXPECT_EQ(result.output.substr(result.output.size() - 8), "Phase 3\n");
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(system.RuleCount(), 0);
        // Nothing may appear in the locked folder, not even a partly created subfolder.
        EXPECT_EQ(juce::File(locked).getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
        EXPECT_EQ(system.UdevadmCalls(), "");
    }
}

// A rule runs what it names as root: whatever the umask it runs under, the installer makes the rules
// and the package readable by all and writable by root alone, and the folders it makes likewise.
TEST(LinuxDriverSetupTest, FilesAre0644AndMadeFolders0755WhateverTheUmask)
{
    // Masks that would change the modes if the installer relied on them: under 000 new folders
    // would get 0777 and files 0666; under 077 they would get 0700 and 0600. Only 022 gives the
    // expected modes by itself.
    for (const char* umask : {"000", "022", "077"})
    {
        SCOPED_TRACE(umask);
        for (const bool unitAttached : {true, false})
        {
            SCOPED_TRACE(unitAttached ? "a unit attached" : "nothing attached");
            FakeSystem system;
            if (unitAttached)
                system.AddDevice("1-2", "7b3d\n", "a701\n");
            // These nested folders do not exist yet, so the installer must create etc, etc/udev
            // and rules.d, and each of them is checked.
            system.rulesFolder = system.root.Child("etc/udev/rules.d");
            system.storeFolder = system.root.Child("var/lib/krx640/driver-store");
            const auto result = system.Run({system.PackageFolder()}, {}, {umask});
            ASSERT_EQ(result.exitCode, 0) << result.output;

            for (const std::string& folder :
                 {system.root.Child("etc"), system.root.Child("etc/udev"), system.rulesFolder})
                EXPECT_EQ(ModeOf(folder), 0755) << folder;
            for (const std::string& rule : {kUnitRuleName, kBootloaderRuleName})
                EXPECT_EQ(ModeOf(system.rulesFolder + "/" + rule), 0644) << rule;
            // The package is copied to the store only when nothing is attached, so the store's
            // folders exist only in that case.
            if (!unitAttached)
            {
                for (const std::string& folder :
                     {system.root.Child("var"), system.root.Child("var/lib"), system.storeFolder})
                    EXPECT_EQ(ModeOf(folder), 0755) << folder;
                EXPECT_EQ(ModeOf(system.storeFolder + "/krx640usb.Inf"), 0644);
            }
        }
    }
}

TEST(LinuxDriverSetupTest, RulesUdevWasNotAskedToApplySayThatTheUnitMustBePluggedInAgain)
{
    struct Case
    {
        const char* name;
        // An empty script makes the test pass an empty KRX640_UDEVADM.
        std::string udevadmScript; // empty: no udevadm
        std::string why;
    };
    const Case cases[] = {{"no udevadm", "", "no udevadm was found"},
                          {"udevadm fails", "#!/bin/sh\nexit 1\n", ""}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (const bool unitAttached : {true, false})
        {
            SCOPED_TRACE(unitAttached ? "a unit attached" : "nothing attached");
            FakeSystem system;
            if (unitAttached)
                system.AddDevice("1-2", "7b3d\n", "a701\n");
            if (c.udevadmScript.empty())
            {
                system.udevadm = "";
            }
            else
            {
                InstallerProcess::WriteFile(system.udevadm, c.udevadmScript);
                juce::File(system.udevadm).setExecutePermission(true);
            }
            const auto result = system.Run({system.PackageFolder()});
            // With no fixed reason given, the expected reason is the udevadm path followed by "
            // failed".
            const std::string why = c.why.empty() ? system.udevadm + " failed" : c.why;
            EXPECT_EQ(result.output, InstallingLine(system.PackageFolder()) +
                                         "The udev rules were written to " + system.rulesFolder +
                                         " but not applied (" + why +
                                         "): plug the unit in again before using it.\nPhase 3\n");
            // The run still succeeds because the rules were written; only the message asks for the
            // unit to be plugged in again.
            EXPECT_EQ(result.exitCode, 0);
            EXPECT_EQ(system.Rule(kUnitRuleName), RuleText("7b3d", "a701"));
        }
    }
}

TEST(LinuxDriverSetupTest, RandomDeviceEntriesNeverMatchOrCrash)
{
    FakeSystem system;
    // A fixed seed makes the forty entries the same on every run, so a failure can be repeated.
    std::mt19937 random(6124);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(0, 40);
    constexpr int kEntries = 40;
    for (int entry = 0; entry < kEntries; ++entry)
    {
        std::string vendor, product;
        // Each field holds 0 to 40 arbitrary bytes, newlines and NULs included, and may be empty.
        for (int i = length(random); i > 0; --i)
            vendor += static_cast<char>(byte(random));
        for (int i = length(random); i > 0; --i)
            product += static_cast<char>(byte(random));
        system.AddDevice("9-" + std::to_string(entry), vendor, product);
    }
    const auto result = system.Run({system.PackageFolder()});
    EXPECT_EQ(result.output, InstallingLine(system.PackageFolder()) + "Phase 3\n");
    EXPECT_EQ(system.UdevadmCalls(), "control --reload-rules\n") << "no device matched";
    // Since no entry matched, the run acts as if nothing were attached: it copies the package and
    // makes no trigger call.
    EXPECT_EQ(system.StoredPackage(), kPackageText);
}

} // namespace LinuxDriverSetupTests
