/*
 * Tests the folder of pipe units named by KRX640_USB_DIR, or by default under the runtime folder,
 * and the ends of its FIFOs. A unit is a folder holding the FIFOs PIPE00 and PIPE01; listing
 * returns only whole units, sorted and capped. Open returns 0 or an errno value, and accepts
 * either a backslash or a slash before the pipe name. Read returns 0 when nothing arrives in time
 * and -1 once the writer has gone. Write returns -1 to a gone reader, and the process keeps
 * running.
 */
#include "platform/PipeUnitFolder.h"
#include "platform/PlatformPipe.h"
#include "support/TestSupport.h"

#include <cerrno>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace UsbPipesTests
{
/** A device folder of the test's own with units made of real FIFOs. */
class UsbPipesTest : public ::testing::Test
{
protected:
    TestSupport::TempFolder folder;

    // Each test points the unit folder at its own temporary folder; TearDown removes the variable
    // again.
    void SetUp() override { ::setenv("KRX640_USB_DIR", folder.Path().c_str(), 1); }
    void TearDown() override { ::unsetenv("KRX640_USB_DIR"); }

    // With withBothPipes false, the folder gets only PIPE00 and so does not count as a unit.
    std::string MakeUnit(const std::string& name, bool withBothPipes = true)
    {
        const std::string path = folder.Child(name);
        ::mkdir(path.c_str(), 0700);
        ::mkfifo((path + "/PIPE00").c_str(), 0600);
        if (withBothPipes)
            ::mkfifo((path + "/PIPE01").c_str(), 0600);
        return path;
    }
};

TEST_F(UsbPipesTest, EnumeratesOnlyCompleteUnitsSortedAndCapped)
{
    MakeUnit("unit1");
    MakeUnit("unit0");
    MakeUnit("half", false);
    EXPECT_EQ(PipeUnitFolder::Path(), folder.Path());
    // A cap above the count returns both units, with unit0 first; a cap of 1 returns one.
    const auto paths = PipeUnitFolder::EnumerateUnitPaths(128);
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0], folder.Child("unit0"));
    EXPECT_EQ(paths[1], folder.Child("unit1"));
    EXPECT_EQ(PipeUnitFolder::EnumerateUnitPaths(1).size(), 1u);
}

TEST_F(UsbPipesTest, DefaultFolderFollowsTheRuntimeFolder)
{
    ::unsetenv("KRX640_USB_DIR");
    // The runtime folder is saved so it can be restored if it was set.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string saved = runtime ? runtime : "";
    ::setenv("XDG_RUNTIME_DIR", "/run/user/42", 1);
    EXPECT_EQ(PipeUnitFolder::Path(), "/run/user/42/krx640-usb");
    ::unsetenv("XDG_RUNTIME_DIR");
    // Without a runtime folder, the path falls back to /tmp with a suffix that is not checked.
    EXPECT_EQ(PipeUnitFolder::Path().rfind("/tmp/krx640-usb-", 0), 0u);
    if (!saved.empty())
        ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

TEST_F(UsbPipesTest, WriteEndWithoutReaderCannotOpen)
{
    const std::string unit = MakeUnit("unit0");
    PlatformPipe toUnit;
    // A FIFO's write end cannot open while no reader has it open, and the path uses a backslash.
    EXPECT_EQ(toUnit.Open(unit + "\\PIPE00", PlatformPipe::Direction::write), ENXIO);
    EXPECT_FALSE(toUnit.IsOpen());
}

TEST_F(UsbPipesTest, BytesTravelAndTheGoneWriterIsAFailedRead)
{
    const std::string unit = MakeUnit("unit0");
    PlatformPipe editorSide, unitSide;
    // The read end is opened first so that the write end can open.
    ASSERT_EQ(editorSide.Open(unit + "\\PIPE01", PlatformPipe::Direction::read), 0);
    ASSERT_EQ(unitSide.Open(unit + "/PIPE01", PlatformPipe::Direction::write), 0);

    char buffer[16] = {};
    EXPECT_EQ(editorSide.Read(buffer, sizeof buffer, 5), 0) << "nothing sent yet";
    EXPECT_EQ(unitSide.Write("frame", 5), 5);
    EXPECT_EQ(editorSide.Read(buffer, sizeof buffer, 100), 5);
    EXPECT_EQ(std::string(buffer, 5), "frame");

    unitSide.Close();
    // Once the writer has closed, a read returns -1 rather than 0.
    EXPECT_EQ(editorSide.Read(buffer, sizeof buffer, 100), -1);
}

TEST_F(UsbPipesTest, WritingToAGoneReaderFailsWithoutASignal)
{
    const std::string unit = MakeUnit("unit0");
    PlatformPipe reader, writer;
    ASSERT_EQ(reader.Open(unit + "/PIPE00", PlatformPipe::Direction::read), 0);
    ASSERT_EQ(writer.Open(unit + "/PIPE00", PlatformPipe::Direction::write), 0);
    reader.Close();
    EXPECT_EQ(writer.Write("x", 1), -1);
    PlatformPipe closed;
    EXPECT_EQ(closed.Write("x", 1), -1);
    // A pipe that was never opened fails both calls, even a read of zero bytes.
    EXPECT_EQ(closed.Read(nullptr, 0, 0), -1);
}

} // namespace UsbPipesTests
