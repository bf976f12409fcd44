// Time to read a preset or a disc index through the checked XML reader, for files of each kind's size
// bound built to be as costly as the reader's bounds allow: the most names, attributes, value length
// and references it accepts, each filling the file, beside a real preset's shape grown to the bound.
// A preset is read on the message thread: at its bound it should take a small part of a second. An
// index, read off it, takes seconds at its bound. Each shape is read once per kind; give shape names
// as arguments to run only those. A preset is read as a tree (CheckedXmlReader::Read), an index walked
// as the restore walks it (XDiskImage::ReadIndex); each line gives the peak memory of the read (the
// process's high-water mark, reset before it) and, for an index, how long a read stopped at any
// tenth of the way takes at most to end. Fails when a file within the bounds is refused or one beyond
// them is read; a short run (BenchMode.h) stops an index's read half way only.

#include "BenchMode.h"
#include "core/CheckedXmlReader.h"
#include "core/XString.h"
#include "device/XParamDoc.h"
#include "files/XDiskImage.h"
#include "platform/PlatformClock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <juce_core/juce_core.h>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Limits = CheckedXmlReader;
/** The size of the files made: a little under the bound of the kind being read. */
size_t fileBytes = 0;
int64_t maxBytes = 0;
/** The kind is walked (an index), not read as a tree (a preset). */
bool walked = false;

/** root + repeated pieces until the text would pass fileBytes, then the root's end tag. */
std::string Fill(const std::string& head, const std::function<std::string(size_t index)>& piece,
                 const std::string& tail)
{
    std::string text = head;
    for (size_t index = 0;; ++index)
    {
        const std::string next = piece(index);
        if (text.size() + next.size() + tail.size() > fileBytes)
            break;
        text += next;
    }
    return text + tail;
}

std::string Repeat(const std::string& unit, size_t count)
{
    std::string text;
    text.reserve(unit.size() * count);
    for (size_t i = 0; i < count; ++i)
        text += unit;
    return text;
}

/** A preset's shape: groups of parameter elements as the editor writes them. */
std::string LikeAPreset()
{
    return Fill(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<QM-Seven>\n",
        [](size_t index)
        {
            const std::string group = "Output" + std::to_string(index % 6 + 1);
            std::string text = "  <" + group + ">\n";
            for (int param = 0; param < 40; ++param)
                text += "    <param name=\"HighPassFrequency\" pid=\"" + std::to_string(param) +
                        "\" flags=\"64\" val=\"1234.5\" min=\"20.0\" max=\"20000.0\"/>\n";
            return text + "  </" + group + ">\n";
        },
        "</QM-Seven>\n");
}

/** A disc index of paths whose every character is a reference (the writer's form of non-ASCII). */
std::string IndexOfNonAsciiPaths()
{
    const std::string name = Repeat("&#1052;", 120) + "/" + Repeat("&#12354;", 120) + ".wav";
    return Fill(
        "<backup name=\"Set\" indexInSet=\"0\" numDisks=\"1\"><group origBase=\"/\" imageBase=\"/\">",
        [&](size_t) { return "<file relPath=\"" + name + "\"/>\n"; }, "</group></backup>\n");
}

std::string MostNames()
{
    return Fill(
        "<r>",
        [](size_t index)
        {
            const std::string name = "n" + std::to_string(index % (Limits::kMaxNames - 1));
            return "<" + name + "/>";
        },
        "</r>");
}

std::string MostAttributesPerTag()
{
    // One-character names and values cost a tree the most per byte.
    std::string tag = "<e";
    for (int i = 0; i < Limits::kMaxAttributesPerTag; ++i)
        tag += " " + std::string(1, static_cast<char>('a' + i % 26)) + (i < 26 ? "" : "x") + "=\"1\"";
    tag += "/>";
    return Fill(
        "<r>", [&](size_t) { return tag; }, "</r>");
}

std::string LongestValuesOfReferences()
{
    const std::string value = Repeat("&amp;", Limits::kMaxReferencesPerValue);
    return Fill(
        "<r>", [&](size_t) { return "<e a=\"" + value + "\"/>"; }, "</r>");
}

std::string LongestValuesOfTextAndReferences()
{
    // As many references as a value may hold, with the runs between them as long as its length allows.
    const size_t piece = Limits::kMaxValueBytes / Limits::kMaxReferencesPerValue;
    const std::string value = Repeat(std::string(piece - 4, 'x') + "&lt;", Limits::kMaxReferencesPerValue);
    return Fill(
        "<r>", [&](size_t) { return "<e a=\"" + value + "\"/>"; }, "</r>");
}

std::string TextOfReferences()
{
    return Fill(
        "<r>", [](size_t) { return "&amp;&#65;x"; }, "</r>");
}

std::string DeepestNesting()
{
    const std::string nest = Repeat("<a>", Limits::kMaxDepth - 1) + Repeat("</a>", Limits::kMaxDepth - 1);
    return Fill(
        "<r>", [&](size_t) { return nest; }, "</r>");
}

std::string ManyEmptyElements()
{
    return Fill(
        "<r>", [](size_t) { return "<a/>"; }, "</r>");
}

/** Beyond a bound: refused, and quickly. */
std::string TooManyNames()
{
    return Fill(
        "<r>", [](size_t index) { return "<n" + std::to_string(index) + "/>"; }, "</r>");
}

std::string TooManyReferences()
{
    return "<r a=\"" + Repeat("&lt;", fileBytes / 4 - 8) + "\"/>";
}

struct Shape
{
    const char* name;
    std::function<std::string()> make;
    bool beyondBounds = false; // refused by the reader
};

/** Reads the file as its kind is read: true when read. */
bool ReadAsItsKind(const juce::File& file, XString& problem, const std::function<bool()>& stop = {})
{
    if (!walked)
        return CheckedXmlReader::Read(file, maxBytes, &problem) != nullptr;
    return CheckedXmlReader::Walk(
        file, maxBytes, [](const CheckedXmlReader::StartTag&) {}, stop, &problem);
}

/** The process's peak resident memory in MB since the last reset. */
double PeakMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

/** Reads the shape's file as its kind; false (said on standard error) when the reader took a file
    beyond its bounds or refused one within them. */
bool Run(const Shape& shape, const juce::File& file)
{
    std::string text = shape.make();
    file.replaceWithData(text.data(), text.size());
    const double megabytes = static_cast<double>(text.size()) / 1048576.0;
    std::string().swap(text);
    XString problem;
    ResetPeak();
    const double before = PeakMegabytes();
    const uint64_t start = PlatformClock::GetRealMicroseconds();
    const bool read = ReadAsItsKind(file, problem);
    const double ms = static_cast<double>(PlatformClock::GetRealMicroseconds() - start) / 1000.0;
    std::printf("%-40s %6.2f MB %8.1f ms %7.1f MB more at peak  %s%s", shape.name, megabytes, ms,
                PeakMegabytes() - before, read ? "read" : "refused: ", read ? "" : problem.CStr());
    if (read && walked)
    {
        // Stopped at each tenth of the way, through the file's read, its decoding, the checks before
        // the walk and the walk: how long the read takes at most to end once asked.
        constexpr int kTenths = 10;
        double longestMs = -1.0;
        const int firstTenth = BenchMode::Pick(1, kTenths / 2);
        const int lastTenth = BenchMode::Pick(kTenths - 1, kTenths / 2);
        for (int tenth = firstTenth; tenth <= lastTenth; ++tenth)
        {
            std::atomic<bool> stopNow{false};
            std::atomic<uint64_t> askedAt{0};
            std::thread stopper(
                [&]
                {
                    std::this_thread::sleep_for(
                        std::chrono::microseconds(static_cast<int64_t>(ms * 1000.0 * tenth / kTenths)));
                    askedAt = PlatformClock::GetRealMicroseconds();
                    stopNow = true;
                });
            XString stopped;
            ReadAsItsKind(file, stopped, [&] { return stopNow.load(); });
            const uint64_t ended = PlatformClock::GetRealMicroseconds();
            stopper.join();
            if (askedAt.load() != 0 && ended >= askedAt.load())
                longestMs = std::max(longestMs, static_cast<double>(ended - askedAt.load()) / 1000.0);
        }
        if (longestMs >= 0.0)
            std::printf(" (stopped at each tenth of the way: ended at most %.1f ms after it was asked)",
                        longestMs);
        else
            std::printf(" (ended before every stop came)");
    }
    std::printf("\n");
    std::fflush(stdout);
    if (read != shape.beyondBounds)
        return true;
    std::fprintf(stderr, "XmlReadBench: %s: %s\n", shape.name,
                 read ? "read beyond the reader's bounds" : "refused within the reader's bounds");
    return false;
}
} // namespace

int main(int argc, char** argv)
{
    const std::vector<Shape> shapes = {
        {"a preset's shape", LikeAPreset},
        {"an index of non-ASCII paths", IndexOfNonAsciiPaths},
        {"the most names", MostNames},
        {"the most attributes per tag", MostAttributesPerTag},
        {"the longest values of references", LongestValuesOfReferences},
        {"the longest values, text and references", LongestValuesOfTextAndReferences},
        {"text of references", TextOfReferences},
        {"the deepest nesting", DeepestNesting},
        {"empty elements", ManyEmptyElements},
        {"too many names", TooManyNames, true},
        {"too many references in a value", TooManyReferences, true},
    };
    const juce::File file = juce::File::getSpecialLocation(juce::File::tempDirectory)
                                .getNonexistentChildFile("xml-read-bench", ".xml");
    const struct
    {
        const char* kind;
        int64_t bound;
        bool walked;
    } kinds[] = {{"presets", XParamDoc::kMaxFileBytes, false},
                 {"disc indexes", XDiskImage::kMaxIndexBytes, true}};
    bool asWanted = true;
    for (const auto& kind : kinds)
    {
        maxBytes = kind.bound;
        walked = kind.walked;
        fileBytes = static_cast<size_t>(kind.bound) - 64;
        std::printf("Reading %s at their bound (%lld bytes)\n", kind.kind,
                    static_cast<long long>(kind.bound));
        for (const Shape& shape : shapes)
        {
            bool wanted = argc < 2;
            for (int i = 1; i < argc; ++i)
                wanted = wanted || juce::String(argv[i]) == shape.name;
            if (wanted)
                asWanted = Run(shape, file) && asWanted;
        }
    }
    file.deleteFile();
    return asWanted ? 0 : 1;
}
