/*
 * Builds factory preset images from a folder of preset XML files, together with a C header that
 * lists each preset's output-channel names. LoadData sorts the files by name, keeps at most
 * kFactoryPresetCount, parses each one into a fixed-size image (a header plus entries placed per
 * group through kPlacements) and a name row, pads the list with all-0xFF images, and then writes
 * the header. Save lays the images out on sector boundaries, writes them through a temporary file
 * and clears the state, so LoadData has to run before each Save. The group list is fixed at
 * construction, one slot per kPlacements row.
 */
#include "device/FactoryPresetBuilder.h"

#include "core/CheckedXmlReader.h"
#include "core/Log.h"
#include "core/XParam.h"
#include "core/XParamDesc.h"
#include "core/XParamGroup.h"
#include "core/XResult.h"
#include "core/XStringConversion.h"
#include "core/XmlAttributes.h"
#include "device/ChannelInput.h"
#include "device/ChannelLists.h"
#include "device/ChannelOutput.h"
#include "device/ChannelParamTables.h"
#include "device/GlobalParamTables.h"
#include "device/UnitShape.h"
#include "device/WireId.h"
#include "device/XParamDoc.h"
#include "platform/PlatformClock.h"
#include "platform/PlatformFileSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <juce_core/juce_core.h>
#include <limits>
#include <string>

namespace
{
constexpr const char* kPresetTag = "Preset";
// Output group tags are this stem followed by one digit, as in "Output3".
constexpr const char* kOutputTagStem = "Output";

/** The image header: a fixed tag, the preset's number, the byte count of the entries, a format mark. */
constexpr uint16_t kImageTag = 16;
// Written into header bytes 4..5 as the size of the entry area that follows the header.
constexpr uint16_t kEntryBytes = FactoryPresetBuilder::kEntrySize * FactoryPresetBuilder::kEntryCount;
constexpr uint16_t kImageFormat = 265;

/** Parameter flag bits carried into an entry's flags. */
constexpr int64_t kParamFlagA = 0x80;
constexpr int64_t kParamFlagB = 0x40;
// Parameter flag 0x80 becomes entry bit 1 and 0x40 becomes entry bit 2; the other parameter flag
// bits are dropped.
constexpr uint16_t kEntryFlagA = 1;
constexpr uint16_t kEntryFlagB = 2;
/** Float values are stored in hundredths. */
constexpr double kFloatScale = 100.0;

// ShowStatus sleeps on every call, so a load of N files with P padded slots sleeps 50 + 20 × (N +
// P + 1) ms.
constexpr uint32_t kFirstStatusWaitMs = 50;
constexpr uint32_t kStatusWaitMs = 20;

/** Where each group's entries go and which of its ids are taken, by its place in the group list:
    input A, input B, outputs 1..6, the preset group. */
struct GroupPlacement
{
    // Entry index of the group's id 0; id k lands in entry base + k.
    int base;
    // Highest id that gets an entry; larger ids in the file are skipped.
    int32_t lastId;
};
constexpr int32_t kInputLastId = ChannelParamTables::kInputWireIdLast;
constexpr int32_t kOutputLastId = ChannelParamTables::kOutputWireIdLast;
constexpr int32_t kPresetLastId = GlobalParamTables::kConfigLedsId;
// For example, input B id 5 goes to entry 111 + 5 = 116; the inputs are 98 entries apart, the
// outputs 52 apart, and the preset group starts at entry 0.
constexpr GroupPlacement kPlacements[] = {{13, kInputLastId},   {111, kInputLastId},  {209, kOutputLastId},
                                          {261, kOutputLastId}, {313, kOutputLastId}, {365, kOutputLastId},
                                          {417, kOutputLastId}, {469, kOutputLastId}, {0, kPresetLastId}};
// Nine rows; both constructors size the group list to this count.
constexpr int kGroupCount = static_cast<int>(sizeof kPlacements / sizeof kPlacements[0]);

// Include guard of the generated names header.
constexpr const char* kGuard = "KRX640_FACTORY_CHANNEL_NAMES_H";
// A row of six empty names, used to pad the table.
constexpr const char* kEmptyRow = "{\"\",\"\",\"\",\"\",\"\",\"\"}";

// Little-endian: 265 is written as 0x09, 0x01.
void PutUInt16(uint8_t* at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value & 0xFF);
    at[1] = static_cast<uint8_t>(value >> 8);
}

// Little-endian two's complement: -1 becomes FF FF FF FF.
void PutInt32(uint8_t* at, int32_t value)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int byte = 0; byte < 4; ++byte)
        at[byte] = static_cast<uint8_t>(bits >> (8 * byte));
}

int32_t SaturateToInt32(int64_t value)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

/** A float value in hundredths as the unit keeps it: scaled, held as float32, truncated toward zero;
    out-of-range numbers saturate and a NaN gives 0. */
int32_t ScaledFloatValue(double value)
{
    // The float32 step decides the rounding: 0.29 × 100 is 28.999999999999996 as a double but
    // 29.0f as a float, so the result is 29, not 28; -1.234 gives -123.
    const float scaled = static_cast<float>(value * kFloatScale);
    if (std::isnan(scaled))
        return 0;
    // 2^31 is exact in float while INT32_MAX is not, so this comparison catches every value the
    // cast could not hold.
    if (scaled >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (scaled <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(scaled);
}

/** Copies text into a name field, cut to the field at a character boundary. */
void CopyName(char (&field)[FactoryPresetBuilder::kLabelFieldSize], const juce::String& text)
{
    const char* utf8 = text.toRawUTF8();
    size_t length = std::strlen(utf8);
    const size_t room = FactoryPresetBuilder::kLabelFieldSize - 1;
    // One byte of room stays free so the field always ends with a zero.
    if (length > room)
    {
        length = room;
        // If the cut lands on a continuation byte, it steps back past the character's lead byte:
        // with 7 bytes of room, "abcdefé" (é in bytes 6..7) keeps "abcdef".
        while (length > 0 && IsUtf8Continuation(static_cast<uint8_t>(utf8[length])))
            --length;
    }
    // Zeroing first leaves the unused tail of the field as zero padding.
    std::memset(field, 0, sizeof field);
    std::memcpy(field, utf8, length);
}

/** A name as a C string literal: quotes and backslashes escaped, control characters as octal. */
void AppendQuotedName(std::string& out, const char* name)
{
    out += '"';
    for (const char* at = name; *at != 0; ++at)
    {
        const unsigned char c = static_cast<unsigned char>(*at);
        if (c == '"' || c == '\\')
        {
            out += '\\';
            out += static_cast<char>(c);
        }
        else if (c < 0x20 || c == 0x7F)
        {
            // Always three octal digits, so a digit that follows cannot join the escape: tab
            // becomes \011. Bytes from 0x80 up pass through unchanged.
            const char octal[] = {'\\', static_cast<char>('0' + (c >> 6)),
                                  static_cast<char>('0' + ((c >> 3) & 7)), static_cast<char>('0' + (c & 7)),
                                  0};
            out += octal;
        }
        else
        {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

/** A path as the file system takes it: '\' as '/', relative paths below the current folder. */
juce::File FileAt(const XString& path)
{
    juce::String text = ToJuceString(path).replaceCharacter('\\', '/');
    // Relative paths are resolved against the current working directory at call time.
    return juce::File::getCurrentWorkingDirectory().getChildFile(text);
}
} // namespace

FactoryPresetBuilder::FactoryPresetBuilder(XParamGroup* presetGroup)
{
    // The order has to follow kPlacements: the two inputs, then the outputs, then the preset group
    // last.
    groups.push_back(GetInputChannel(0));
    groups.push_back(GetInputChannel(1));
    for (int32_t output = 0; output < kChannelNameCount; ++output)
        groups.push_back(GetOutputChannel(output));
    groups.push_back(presetGroup);
}

FactoryPresetBuilder::FactoryPresetBuilder(const std::vector<XParamGroup*>& groupList) : groups(groupList)
{
    // Pads a short list with null or truncates a long one; FindGroup skips null slots.
    groups.resize(kGroupCount, nullptr);
}

void FactoryPresetBuilder::ShowStatus(const XString& text, uint32_t waitMs)
{
    if (statusView != nullptr)
        statusView->ShowStatus(text);
    // Sleeps even when no status view is set.
    PlatformClock::Sleep(waitMs);
}

void FactoryPresetBuilder::Clear()
{
    images.clear();
    labels.clear();
}

FactoryPresetBuilder::Image FactoryPresetBuilder::EmptyImage()
{
    Image image;
    // An image that is 0xFF throughout, header included, is what fills preset slots that have no
    // file.
    image.fill(0xFF);
    return image;
}

FactoryPresetBuilder::Image FactoryPresetBuilder::BlankImage()
{
    Image image = EmptyImage();
    // Only the header is zeroed; every entry stays 0xFF until ParseFile writes it.
    std::fill(image.begin(), image.begin() + kHeaderSize, 0);
    return image;
}

int FactoryPresetBuilder::FindGroup(const char* name) const
{
    for (int position = 0; position < kGroupCount; ++position)
    {
        // The first group whose name matches without regard to case wins, so a duplicate name
        // never matches its later slot.
        if (groups[static_cast<size_t>(position)] != nullptr &&
            groups[static_cast<size_t>(position)]->GetName().EqualsNoCase(name))
            return position;
    }
    return -1;
}

bool FactoryPresetBuilder::ParseFile(const juce::File& file, int presetIndex, Image& image,
                                     OutputLabel& label) const
{
    // Resetting first means a failed parse still hands back a blank image and an empty name row,
    // and LoadData stores both.
    image = BlankImage();
    label = OutputLabel();
    // This text is reported when the file reads as XML but has the wrong root tag.
    XString problem = "is not a preset file";
    const std::unique_ptr<juce::XmlElement> root =
        CheckedXmlReader::Read(file, XParamDoc::kMaxFileBytes, &problem);
    if (root == nullptr || !root->hasTagName(XParamDoc::kAppName))
    {
        LogFormatted(nullptr, "FactoryPresetBuilder: %s is left empty: it %s.",
                     file.getFullPathName().toRawUTF8(), problem.CStr());
        return false;
    }

    PutUInt16(&image[0], kImageTag);
    // The preset number counts from kFirstFactoryPreset, so the file at index 2 is numbered
    // kFirstFactoryPreset + 2.
    PutUInt16(&image[2], static_cast<uint16_t>(presetIndex + UnitShape::kFirstFactoryPreset));
    PutUInt16(&image[4], kEntryBytes);
    PutUInt16(&image[6], kImageFormat);

    for (const juce::XmlElement* groupElement : root->getChildIterator())
    {
        const juce::String tag = groupElement->getTagName();
        const int position = FindGroup(tag.toRawUTF8());
        if (position < 0)
            continue;
        XParamGroup* group = groups[static_cast<size_t>(position)];
        const GroupPlacement placement = kPlacements[position];
        const bool presetElement = tag.equalsIgnoreCase(kPresetTag);
        const bool outputElement = tag.dropLastCharacters(1).equalsIgnoreCase(kOutputTagStem);
        // The output's number is the tag's last character; only outputs 1..6 have a name field.
        const int nameField = outputElement ? static_cast<int>(tag.getLastCharacter()) - '1' : -1;

        for (const juce::XmlElement* element : groupElement->getChildIterator())
        {
            const int64_t id = XmlAttributes::ReadInteger(*element, XParamGroup::kXmlIdAttribute, 0);
            // Ids that do not fit in int32 are skipped; a missing id attribute reads as 0.
            if (id != static_cast<int32_t>(id))
                continue;
            const XParam* param = group->GetParam(static_cast<int32_t>(id));
            if (param == nullptr)
                continue;
            // The name is taken before the range check, so it is kept even if the label id is
            // above lastId.
            if (outputElement && id == ChannelParamTables::kOutputLabelId && nameField >= 0 &&
                nameField < kChannelNameCount)
                CopyName(label.names[nameField], element->getStringAttribute(XParamGroup::kXmlTextAttribute));
            if (id < 0 || id > placement.lastId)
                continue;

            const int entryIndex = placement.base + static_cast<int>(id);
            // Entry bytes 0..1 hold the entry's own index, 2..3 its flags and 4..7 its value.
            uint8_t* entry = &image[static_cast<size_t>(kHeaderSize + kEntrySize * entryIndex)];
            PutUInt16(entry, static_cast<uint16_t>(entryIndex));
            // Preset-group entries leave their flag bytes at 0xFF from BlankImage.
            if (!presetElement)
            {
                const int64_t flags =
                    XmlAttributes::ReadInteger(*element, XParamGroup::kXmlFlagsAttribute, 0);
                uint16_t entryFlags = 0;
                if ((flags & kParamFlagA) != 0)
                    entryFlags |= kEntryFlagA;
                if ((flags & kParamFlagB) != 0)
                    entryFlags |= kEntryFlagB;
                PutUInt16(entry + 2, entryFlags);
            }
            // The parameter's type, not the attribute text, chooses between float scaling and
            // integer saturation.
            const int32_t value =
                IsFloatParamType(param->GetType())
                    ? ScaledFloatValue(element->getDoubleAttribute(XParamGroup::kXmlValueAttribute, 0.0))
                    : SaturateToInt32(
                          XmlAttributes::ReadInteger(*element, XParamGroup::kXmlValueAttribute, 0));
            PutInt32(entry + 4, value);
        }
    }
    return true;
}

int32_t FactoryPresetBuilder::LoadData(const XString& sourceFolder, const XString& headerFolder)
{
    Clear();
    const juce::File folder = FileAt(sourceFolder);
    // Returns before the header is written, with images and names already cleared.
    if (sourceFolder.IsEmpty() || !folder.isDirectory())
        return XResult::kFailed;
    // Directory order is not defined here: the presets are the first files by name.
    juce::Array<juce::File> files = folder.findChildFiles(juce::File::findFiles, false, "*");
    // strcmp compares bytes, so the order is case-sensitive: "B.xml" sorts before "a.xml".
    std::sort(files.begin(), files.end(),
              [](const juce::File& a, const juce::File& b)
              { return std::strcmp(a.getFileName().toRawUTF8(), b.getFileName().toRawUTF8()) < 0; });
    if (files.size() > UnitShape::kFactoryPresetCount)
        files.removeRange(UnitShape::kFactoryPresetCount, files.size() - UnitShape::kFactoryPresetCount);

    ShowStatus("building parameter data...", kFirstStatusWaitMs);
    for (int index = 0; index < files.size(); ++index)
    {
        const juce::String path = files.getReference(index).getFullPathName();
        ShowStatus(XString().Format("parsing file: %s", path.toRawUTF8()), kStatusWaitMs);
        Image image;
        OutputLabel label;
        // The result is ignored: a file that fails to parse still takes a slot, with a blank
        // image.
        ParseFile(files.getReference(index), index, image, label);
        images.push_back(image);
        // Every file keeps a name row, a file that is not a preset an empty one: row n names preset n.
        labels.push_back(label);
    }
    // Only images are padded; FormatChannelNamesHeader pads the name rows.
    while (static_cast<int>(images.size()) < UnitShape::kFactoryPresetCount)
    {
        ShowStatus("creating NULL preset", kStatusWaitMs);
        images.push_back(EmptyImage());
    }
    ShowStatus("finished", kStatusWaitMs);
    // The images stay in memory for Save whatever the header write returns.
    return WriteHeader(headerFolder);
}

int32_t FactoryPresetBuilder::WriteHeader(const XString& folderPath) const
{
    const juce::File folder = FileAt(folderPath);
    // createDirectory also reports success for a folder that already exists.
    if (folderPath.IsEmpty() || !folder.createDirectory().wasOk())
        return XResult::kFailed;
    const XString text = FormatChannelNamesHeader(labels);
    const juce::File target = folder.getChildFile(kHeaderFileName);
    // Returns 0 on success, matching Save.
    return target.replaceWithData(text.CStr(), static_cast<size_t>(text.Length())) ? 0 : XResult::kFailed;
}

std::vector<uint8_t> FactoryPresetBuilder::LayOutImages(const std::vector<Image>& imageList)
{
    std::vector<uint8_t> bytes;
    for (size_t index = 0; index < imageList.size(); ++index)
    {
        // At every sector boundary the output is padded with 0xFF, so image n × kImagesPerSector
        // starts at byte n × kSectorSize.
        if (index > 0 && index % kImagesPerSector == 0)
        {
            const size_t sectorStart = (index / kImagesPerSector) * static_cast<size_t>(kSectorSize);
            // std::max keeps the resize from shrinking if the earlier images already reach past
            // the boundary.
            bytes.resize(std::max(bytes.size(), sectorStart), 0xFF);
        }
        bytes.insert(bytes.end(), imageList[index].begin(), imageList[index].end());
    }
    return bytes;
}

int32_t FactoryPresetBuilder::Save(const XString& path, XString* savedPath)
{
    if (path.IsEmpty())
        return XResult::kFailed;
    // Any extension in the given path is replaced with kImageExtension.
    const juce::File target = FileAt(path).withFileExtension(kImageExtension);
    const std::vector<uint8_t> bytes = LayOutImages(images);
    // Written beside the target and renamed over it: a failed save leaves an older file whole.
    juce::TemporaryFile temporary(target);
    {
        juce::FileOutputStream out(temporary.getFile());
        // With no images nothing is written, and the save still produces an empty file.
        if (!out.openedOk() || (!bytes.empty() && !out.write(bytes.data(), bytes.size())))
            return XResult::kFailed;
        out.flush();
        if (out.getStatus().failed())
            return XResult::kFailed;
    }
    if (!temporary.overwriteTargetFileWithTemporary())
        return XResult::kFailed;
    const XString saved = ToXString(target.getFullPathName());
    if (savedPath != nullptr)
        *savedPath = saved;
    ShowStatus(XString().Format("file saved: %s", saved.CStr()), kStatusWaitMs);
    // State is cleared only after a successful save; the failure paths keep the images, so Save
    // can be called again.
    Clear();
    return 0;
}

XString FactoryPresetBuilder::FormatChannelNamesHeader(const std::vector<OutputLabel>& labelRows)
{
    std::string text;
    // The header uses CRLF line ends throughout.
    text += std::string("#ifndef ") + kGuard + "\r\n#define " + kGuard + "\r\n\r\n";
    text += "/* This file is generated by BuildFactoryPresetDataWindow */\r\n\r\n";
    text += "const char * gKRX640FactoryPresetNames[][6] = {\r\n";
    int rows = 0;
    for (const OutputLabel& label : labelRows)
    {
        text += '{';
        for (int name = 0; name < kChannelNameCount; ++name)
        {
            if (name > 0)
                text += ',';
            AppendQuotedName(text, label.names[name]);
        }
        text += "},\r\n";
        ++rows;
    }
    // Pads to kFactoryPresetCount rows; more labels than that are all written, none cut.
    for (; rows < UnitShape::kFactoryPresetCount; ++rows)
        text += std::string(kEmptyRow) + ",\r\n";
    // One more empty row follows, so the table always ends with an all-empty row.
    text += std::string("\r\n") + kEmptyRow + "\r\n\r\n";
    text += "};\r\n\r\n";
    text += "#endif\t\t// FACTORY_CHANNEL_NAMES_H";
    return XString(text.c_str());
}

XString FactoryPresetBuilder::DefaultHeaderFolder()
{
    // The folder is src below the current folder, joined with a forward slash.
    return XString((PlatformFileSystem::CurrentFolder() + "/src").c_str());
}
