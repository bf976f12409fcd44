// Text from outside (files, window descriptions, the unit) may hold any bytes, and JUCE's decoders
// of 8-bit text trust them as UTF-8: on a lead byte at the end of a text they read past it. Two
// places of src/ hand JUCE bytes: ToJuceString, which checks them first, and the checked XML
// reader, which decodes through it. This scan keeps every other file away from JUCE's decoders.

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace OutsideTextDecodingTests
{
namespace fs = std::filesystem;

TEST(OutsideTextDecoding, OnlyTheCheckedConversionAndXmlReaderHandJuceBytesToDecode)
{
    const std::set<std::string> checkedPlaces = {"src/core/XStringConversion.cpp",
                                                 "src/core/CheckedXmlReader.cpp"};
    const std::regex decoder(R"(\bString::fromUTF8\b|\bCharPointer_UTF8\b|\bcreateStringFromData\b|)"
                             R"(\bloadFileAsString\b|\breadEntireStreamAsString\b|\bXmlDocument\b)");
    const fs::path root(KRX_SOURCE_DIR);
    std::vector<std::string> faults;
    size_t filesRead = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / "src"))
    {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
            continue;
        const std::string relative = fs::relative(entry.path(), root).generic_string();
        ++filesRead;
        if (checkedPlaces.count(relative) != 0)
            continue;
        std::ifstream in(entry.path());
        int number = 0;
        for (std::string line; std::getline(in, line);)
        {
            ++number;
            if (std::regex_search(line, decoder))
                faults.push_back(relative + ":" + std::to_string(number) + ": " + line);
        }
    }
    EXPECT_GT(filesRead, 100u) << "the scan found the sources";
    std::string listed;
    for (const std::string& fault : faults)
        listed += "\n  " + fault;
    EXPECT_TRUE(faults.empty()) << "decode outside bytes with ToJuceString (XML with CheckedXmlReader):"
                                << listed;
}

} // namespace OutsideTextDecodingTests
