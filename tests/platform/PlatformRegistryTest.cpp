/*
 * Tests a settings store that behaves like a registry of keys and typed values and is kept as a
 * text file per maker and product under XDG_CONFIG_HOME. Values written in one run must read back
 * after Reset and Open, with key paths matched regardless of case and value names matched exactly.
 * Loading takes whatever lines it can read and reports the rest as "line N: text". The next save
 * writes those lines back under the key they stood under. The fixture resets the store before and
 * after each test, so each test opens its own empty store.
 */
#include "platform/PlatformRegistry.h"

#include "support/TestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace PlatformRegistryTests
{
// The root used by every test; the files spell it as HKEY_LOCAL_MACHINE in their key headers.
constexpr uint32_t kLocalMachine = 0x80000002u;

/** Points the settings folder at a temporary folder; each test starts with an empty store. */
class PlatformRegistryTest : public ::testing::Test
{
protected:
    TestSupport::TempFolder config;

    // The variable is set before Reset, so the next Open puts its file inside this test's folder,
    // as the FilePath check in the first test expects.
    void SetUp() override
    {
        ::setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
        PlatformRegistry::Reset();
    }
    // Resetting here keeps this test's keys out of the store the next test opens.
    void TearDown() override { PlatformRegistry::Reset(); }
};

TEST_F(PlatformRegistryTest, ValuesSurviveARestartInTheMakersFolder)
{
    ASSERT_TRUE(PlatformRegistry::Open("RQ", "KRX-640"));
    // The file sits at <config>/<maker>/<product>/registry.txt.
    EXPECT_EQ(PlatformRegistry::FilePath(), config.Child("RQ/KRX-640/registry.txt"));
    EXPECT_TRUE(
        PlatformRegistry::WriteDword(kLocalMachine, "SOFTWARE\\RQ\\KRX-640\\windows\\main", "left", 42));
    // Quotes and backslashes in the text must survive the file's escaping on the way out and back.
    EXPECT_TRUE(PlatformRegistry::WriteString(kLocalMachine, "SOFTWARE\\RQ", "note", "say \"hi\"\\ok"));

    // Reset drops what is held in memory, so the reads below can only succeed by loading the file
    // again.
    PlatformRegistry::Reset(); // as a new run of the program
    ASSERT_TRUE(PlatformRegistry::Open("RQ", "KRX-640"));
    uint32_t left = 0;
    std::string note;
    // The key path is spelled in other cases than when it was written and must still match.
    EXPECT_TRUE(
        PlatformRegistry::ReadDword(kLocalMachine, "software\\rq\\krx-640\\WINDOWS\\Main", "left", left));
    EXPECT_EQ(left, 42u);
    EXPECT_TRUE(PlatformRegistry::ReadString(kLocalMachine, "SOFTWARE\\RQ", "note", note));
    EXPECT_EQ(note, "say \"hi\"\\ok");
    EXPECT_TRUE(PlatformRegistry::KeyExists(kLocalMachine, "SOFTWARE\\RQ\\KRX-640\\windows"))
        << "parent keys exist";
    // Another root is a separate tree, so the same path under it does not exist.
    EXPECT_FALSE(PlatformRegistry::KeyExists(0x80000001u, "SOFTWARE\\RQ"));
}

TEST_F(PlatformRegistryTest, MissingValuesWrongKindsAndUnknownRootsFail)
{
    uint32_t value = 7;
    std::string text;
    EXPECT_FALSE(PlatformRegistry::ReadDword(kLocalMachine, "SOFTWARE\\none", "x", value));
    EXPECT_TRUE(PlatformRegistry::WriteString(kLocalMachine, "SOFTWARE", "x", "text"));
    // A string value under the name "x" does not satisfy a dword read.
    EXPECT_FALSE(PlatformRegistry::ReadDword(kLocalMachine, "SOFTWARE", "x", value));
    EXPECT_FALSE(PlatformRegistry::ReadString(kLocalMachine, "SOFTWARE", "X", text))
        << "value names are exact";
    // Three failed reads left the 7 in place, so a failed read writes nothing to its output.
    EXPECT_EQ(value, 7u);
    // Root 0 is refused for writing.
    EXPECT_FALSE(PlatformRegistry::WriteDword(0, "SOFTWARE", "x", 1));
    // One root is refused and the next accepts keys, which are again matched regardless of case.
    EXPECT_FALSE(PlatformRegistry::CreateKey(0x80000007u, "SOFTWARE"));
    EXPECT_TRUE(PlatformRegistry::CreateKey(0x80000006u, "a\\b"));
    EXPECT_TRUE(PlatformRegistry::KeyExists(0x80000006u, "A\\B"));
}

TEST_F(PlatformRegistryTest, AHandWrittenOrDamagedFileLoadsWhatIsReadable)
{
    ASSERT_TRUE(PlatformRegistry::Open("RQ", "App"));
    {
        // CRLF and LF endings are mixed with a line of nonsense, an empty value and an
        // unterminated quote; only "good" is expected to load.
        std::ofstream file(PlatformRegistry::FilePath());
        file << "[HKEY_LOCAL_MACHINE\\SOFTWARE]\r\n\"good\"=dword:0000001f\r\nnonsense\r\n\"bad\"=\r\n"
                "\"open=\"unterminated\n";
    }
    PlatformRegistry::Reset();
    ASSERT_TRUE(PlatformRegistry::Open("RQ", "App"));
    uint32_t good = 0;
    EXPECT_TRUE(PlatformRegistry::ReadDword(kLocalMachine, "SOFTWARE", "good", good));
    EXPECT_EQ(good, 0x1Fu);
}

TEST_F(PlatformRegistryTest, ValueLinesAreReadWholeOrNotAtAll)
{
    // A dword needs one to eight significant hex digits straight after the colon, with blanks
    // allowed only at the ends of the line. For example, sixteen digits that are mostly leading
    // zeros give 0xFFFFFFFF, while 100000000 needs 33 bits and is refused.
    const struct
    {
        const char* line;
        bool read;
        uint32_t dword;
    } cases[] = {
        {"\"v\"=dword:0000001f", true, 0x1F},
        {"\"v\"=dword:FFFFFFFF", true, 0xFFFFFFFF},
        {"\"v\"=dword:00000000ffffffff", true, 0xFFFFFFFF}, // leading zeros still fit
        {"\"v\"=dword:1  \t", true, 1},                     // trailing blanks
        {"  \"v\"=dword:2", true, 2},                       // leading blanks
        {"\"v\"=dword:123456789ab", false, 0},              // needs more than 32 bits
        {"\"v\"=dword:100000000", false, 0},
        {"\"v\"=dword:12g4", false, 0},
        {"\"v\"=dword:-1", false, 0},
        {"\"v\"=dword: 7", false, 0},
        {"\"v\"=dword:", false, 0},
        {"\"v\"=\"text\"tail", false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        // Each case gets a fresh store and file, so no value is left over from the case before it.
        PlatformRegistry::Reset();
        ASSERT_TRUE(PlatformRegistry::Open("RQ", "Lines"));
        // The header's trailing blanks must not stop the key from loading.
        std::ofstream(PlatformRegistry::FilePath()) << "[HKEY_LOCAL_MACHINE\\SOFTWARE]  \n" << c.line << "\n";
        PlatformRegistry::Reset();
        std::vector<std::string> unreadable;
        ASSERT_TRUE(PlatformRegistry::Open("RQ", "Lines", &unreadable));
        EXPECT_TRUE(PlatformRegistry::KeyExists(kLocalMachine, "SOFTWARE"))
            << "a header with trailing blanks";
        uint32_t value = 0;
        EXPECT_EQ(PlatformRegistry::ReadDword(kLocalMachine, "SOFTWARE", "v", value), c.read);
        // A refused line leaves the value at 0.
        EXPECT_EQ(value, c.dword);
        EXPECT_EQ(unreadable, c.read ? std::vector<std::string>{}
                                     : std::vector<std::string>{std::string("line 2: ") + c.line});
    }
}

TEST_F(PlatformRegistryTest, LinesThatCannotBeReadSurviveTheNextSave)
{
    // Each of these lines is unreadable in its own way. The first stands before any header, and
    // the rest stand under SOFTWARE\RQ with CRLF endings.
    const std::vector<std::string> kept = {
        "before any key",        "nonsense",        "\"bad\"=", "\"big\"=dword:123456789ab",
        "\"open=\"unterminated", "[unclosed header"};
    ASSERT_TRUE(PlatformRegistry::Open("RQ", "Kept"));
    {
        std::ofstream file(PlatformRegistry::FilePath());
        file << kept[0] << "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\RQ]\n\"good\"=dword:00000001\n";
        for (size_t line = 1; line < kept.size(); ++line)
            file << kept[line] << "\r\n";
        file << "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\n\"name\"=\"text\"\n";
    }
    PlatformRegistry::Reset();
    std::vector<std::string> unreadable;
    ASSERT_TRUE(PlatformRegistry::Open("RQ", "Kept", &unreadable));
    ASSERT_EQ(unreadable.size(), kept.size());
    EXPECT_EQ(unreadable[0], "line 1: before any key");
    EXPECT_EQ(unreadable[1], "line 4: nonsense");

    // The write saves the file, which is then read back line by line with any trailing CR removed.
    ASSERT_TRUE(PlatformRegistry::WriteDword(kLocalMachine, "SOFTWARE\\RQ", "new", 5));
    std::ifstream in(PlatformRegistry::FilePath());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line.back() == '\r' ? line.substr(0, line.size() - 1) : line);
    for (const std::string& line : kept)
        EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line;
    EXPECT_EQ(lines.front(), kept[0]);
    // Each stays with the key it stood under.
    const auto keyOf = [&lines](const std::string& line)
    {
        std::string key;
        for (const std::string& each : lines)
        {
            if (each == line)
                return key;
            if (each.rfind("[HKEY", 0) == 0)
                key = each;
        }
        return std::string("not found");
    };
    // The new value and the key that follows must not move the kept lines away from SOFTWARE\RQ.
    for (size_t line = 1; line < kept.size(); ++line)
        EXPECT_EQ(keyOf(kept[line]), "[HKEY_LOCAL_MACHINE\\SOFTWARE\\RQ]") << kept[line];

    PlatformRegistry::Reset();
    unreadable.clear();
    ASSERT_TRUE(PlatformRegistry::Open("RQ", "Kept", &unreadable));
    // Loading the saved file reports the same number of lines, so a save does not write them
    // twice.
    EXPECT_EQ(unreadable.size(), kept.size()) << "kept again, not doubled";
    uint32_t value = 0;
    EXPECT_TRUE(PlatformRegistry::ReadDword(kLocalMachine, "SOFTWARE\\RQ", "new", value));
    std::string text;
    // The key that came after the kept lines is still there after the save.
    EXPECT_TRUE(PlatformRegistry::ReadString(kLocalMachine, "SOFTWARE\\Other", "name", text));
}

TEST_F(PlatformRegistryTest, RandomFilesLoseNoLineAtTheNextSave)
{
    // The fixed seed makes every run build the same 200 files.
    std::mt19937 random(128);
    const std::vector<std::string> pieces = {
        "[", "]",  "\"", "=", "dword:", "\\", "HKEY_LOCAL_MACHINE", "ffffffff", "123456789ab",
        " ", "\t", "\r", "x", "\xFF",   "\n"};
    for (int round = 0; round < 200; ++round)
    {
        // Each file opens with a valid key and value, followed by up to 59 random pieces that can
        // split, join or break lines.
        std::string content = "[HKEY_LOCAL_MACHINE\\SOFTWARE]\n\"keep\"=dword:0000002a\n";
        for (int piece = static_cast<int>(random() % 60); piece > 0; --piece)
            content += pieces[random() % pieces.size()];
        PlatformRegistry::Reset();
        ASSERT_TRUE(PlatformRegistry::Open("RQ", "Random"));
        // Written in binary so the CR and 0xFF pieces reach the file unchanged.
        std::ofstream(PlatformRegistry::FilePath(), std::ios::binary) << content;
        PlatformRegistry::Reset();
        std::vector<std::string> unreadable;
        ASSERT_TRUE(PlatformRegistry::Open("RQ", "Random", &unreadable));
        ASSERT_TRUE(PlatformRegistry::WriteDword(kLocalMachine, "SOFTWARE", "written", 1));

        std::ifstream in(PlatformRegistry::FilePath(), std::ios::binary);
        std::stringstream saved;
        saved << in.rdbuf();
        for (const std::string& description : unreadable)
        {
            // Drops the "line N: " prefix to leave the text that was reported.
            const std::string line = description.substr(description.find(": ") + 2);
            // Every reported line must appear somewhere in the file that was saved.
            EXPECT_NE(saved.str().find(line), std::string::npos) << "round " << round << " lost " << line;
        }
        uint32_t value = 0;
        // The result is not checked; the value written must still read back as 1.
        PlatformRegistry::ReadDword(kLocalMachine, "SOFTWARE", "written", value);
        EXPECT_EQ(value, 1u);
    }
}

} // namespace PlatformRegistryTests
