/*
 * Tests XDocument's chunked file format using files built byte by byte. Bytes writes little-endian
 * fields, the marked header, and chunk heads whose width follows the header version.
 * RecordingDocument overrides the chunk handlers to record what they receive and to fail or throw
 * on chosen ids, while the fixture writes and reads files in a temporary folder. The tests cover
 * header write and read-back, chunk layouts per header version, end markers and truncation, the
 * older unmarked layout, lengths bounded by chunk and file, and handler failures and exceptions.
 * They also cover path handling, untitled names and random damage, where Open must return 0 and
 * leave the file closed.
 */
#include "core/XDocument.h"

#include "core/XMemory.h"
#include "core/XMessage.h"
#include "core/XMsgPort.h"
#include "core/XResult.h"
#include "support/ScopedEnvironment.h"
#include "support/TestSupport.h"

#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace XDocumentTests
{

/** Little-endian document bytes, built field by field. */
class Bytes
{
public:
    Bytes& Int16(int value)
    {
        // Writes the low byte first; the cast to uint32_t gives negative values their
        // two's-complement bytes, so -1 writes FF FF.
        for (int i = 0; i < 2; ++i)
            data.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
        return *this;
    }
    Bytes& Int32(int32_t value)
    {
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
        return *this;
    }
    Bytes& String(const char* text)
    {
        // The length counts the terminating NUL, which is written too: "RQ" becomes length 3
        // followed by 'R', 'Q', 0.
        const int32_t length = static_cast<int32_t>(std::strlen(text)) + 1;
        Int32(length);
        data.insert(data.end(), text, text + length);
        return *this;
    }
    Bytes& Raw(const std::vector<uint8_t>& bytes)
    {
        data.insert(data.end(), bytes.begin(), bytes.end());
        return *this;
    }
    /** The 'twdo' header with the four identification texts. */
    Bytes& Header(int32_t headerVersion, int32_t fileVersion)
    {
        // The mark is followed by the header version, the file version, then the file type,
        // vendor, app and app version texts.
        return Int32(0x7477646F)
            .Int32(headerVersion)
            .Int32(fileVersion)
            .String("Preset")
            .String("RQ")
            .String("KRX-640")
            .String("1.0");
    }
    /** A chunk head in the form of the header version. */
    Bytes& Head(int32_t headerVersion, int32_t id, int32_t type, int32_t size)
    {
        // Versions 2 and up use a 12-byte head with 32-bit id and type; older versions use 16-bit
        // id and type for 8 bytes. The size is 32-bit in both.
        if (headerVersion >= 2)
            return Int32(id).Int32(type).Int32(size);
        return Int16(id).Int16(type).Int32(size);
    }
    Bytes& RawChunk(int32_t headerVersion, int32_t id, const std::vector<uint8_t>& payload)
    {
        // Type 2 marks a raw chunk whose size is the payload length.
        return Head(headerVersion, id, 2, static_cast<int32_t>(payload.size())).Raw(payload);
    }
    Bytes& MessageChunk(int32_t headerVersion, int32_t id, const XMessage& message)
    {
        const std::vector<uint8_t> flat = Flat(message);
        // Type 1 marks a message chunk whose size also counts the 4-byte inner length written
        // before the flattened message, so a 30-byte message gives size 34.
        Head(headerVersion, id, 1, static_cast<int32_t>(flat.size()) + 4);
        return Int32(static_cast<int32_t>(flat.size())).Raw(flat);
    }

    static std::vector<uint8_t> Flat(const XMessage& message)
    {
        std::vector<uint8_t> flat(static_cast<size_t>(message.GetFlattenedSize()));
        // Flatten is expected to return 0 and fill exactly GetFlattenedSize() bytes.
        EXPECT_EQ(message.Flatten(flat.data(), static_cast<int32_t>(flat.size())), 0);
        return flat;
    }

    std::vector<uint8_t> data;
};

XMessage VersionMessage()
{
    // The four texts of this message replace the header texts when it arrives as chunk 14.
    XMessage message(0x76657273);
    message.AddString("fileType", "Show");
    message.AddString("vendorStr", "Maker");
    message.AddString("appStr", "Editor");
    message.AddString("appVersion", "2.5");
    return message;
}

/** A document that records what its handlers were given. */
class RecordingDocument : public XDocument
{
public:
    struct Chunk
    {
        int id;
        bool isMessage;
        // raw holds a raw chunk's bytes, and value holds a message chunk's "value" item.
        std::vector<uint8_t> raw;
        int32_t value;
    };

    using XDocument::XDocument;

    XString GetFileExtension() override { return "kdoc"; }
    int32_t HandleMsgChunk(int id, XMessage& message) override
    {
        // The chunk is recorded before any throw, so a throwing chunk still counts.
        chunks.push_back({id, true, {}, message.GetInt32("value")});
        if (id == throwStdOn)
            throw std::runtime_error("boom");
        if (id == throwOtherOn)
            throw 42;
        // Other ids go to the base handler, which is where chunk 14 replaces the header texts.
        return id == failOn ? failResult : XDocument::HandleMsgChunk(id, message);
    }
    int32_t HandleRawChunk(int id, XMemory& data) override
    {
        chunks.push_back(
            {id, false, std::vector<uint8_t>(data.GetData(), data.GetData() + data.GetLength()), 0});
        return id == failOn ? failResult : 0;
    }
    void PathChanged() override { ++pathChanges; }

    std::vector<Chunk> chunks;
    // -2 matches none of the chunk ids the tests build, so by default nothing fails or throws.
    int failOn = -2;
    int32_t failResult = 0;
    int throwStdOn = -2;
    int throwOtherOn = -2;
    int pathChanges = 0;
};

XMessage ValueMessage(int32_t value)
{
    XMessage message(0x63686E6B);
    message.AddInt32("value", value);
    return message;
}

class XDocumentTest : public ::testing::Test
{
protected:
    TestSupport::TempFolder folder;

    std::string Put(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(folder.Child(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return folder.Child(name);
    }
    std::vector<uint8_t> Contents(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        // Reads the whole file as bytes.
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

TEST_F(XDocumentTest, WriteHeaderWritesTheMarkedHeaderThatReadHeaderReadsBack)
{
    // WriteHeader needs the file to exist, so an empty one is made first.
    const std::string path = Put("doc.kdoc", {});
    XDocument writer(path.c_str());
    ASSERT_EQ(writer.WriteHeader(7, "Preset", "RQ", nullptr, "1.0"), 0);

    const std::vector<uint8_t> expected =
        Bytes().Int32(0x7477646F).Int32(2).Int32(7).String("Preset").String("RQ").Int32(0).String("1.0").data;
    const std::vector<uint8_t> written = Contents(path);
    EXPECT_EQ(written, expected);
    ASSERT_GE(written.size(), 4u);
    // The mark's bytes come low first.
    EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.begin() + 4),
              (std::vector<uint8_t>{0x6F, 0x64, 0x77, 0x74}));

    XDocument reader(path.c_str());
    ASSERT_EQ(reader.ReadHeader(), 0);
    EXPECT_EQ(reader.GetHeaderVersion(), 2);
    EXPECT_EQ(reader.GetFileVersion(), 7);
    EXPECT_STREQ(reader.GetFileType().CStr(), "Preset");
    EXPECT_STREQ(reader.GetVendorStr().CStr(), "RQ");
    // The null app text reads back as "".
    EXPECT_STREQ(reader.GetAppStr().CStr(), "");
    EXPECT_STREQ(reader.GetAppVersion().CStr(), "1.0");
    EXPECT_FALSE(reader.IsOldFormat());
    // ReadHeader leaves no file open.
    EXPECT_FALSE(reader.GetFile().IsOpen());
}

TEST_F(XDocumentTest, HeaderFailuresAreReturned)
{
    XDocument missing(folder.Child("missing.kdoc").c_str());
    // A missing file gives kFileNotFound for writing, reading and loading alike.
    EXPECT_EQ(missing.WriteHeader(1, "a", "b", "c", "d"), XResult::kFileNotFound) << "the file must exist";
    EXPECT_EQ(missing.ReadHeader(), XResult::kFileNotFound);
    EXPECT_EQ(missing.Load(), XResult::kFileNotFound);

    XDocument untitled;
    // A document without a path cannot load.
    EXPECT_EQ(untitled.Load(), XResult::kFailed);

    struct stat info
    {
    };
    // /dev/full exists only on some systems, and every write to it fails; that failure must come
    // back as kWriteRefused.
    if (::stat("/dev/full", &info) == 0)
    {
        XDocument full("/dev/full");
        EXPECT_EQ(full.WriteHeader(1, "a", "b", "c", "d"), XResult::kWriteRefused)
            << "a refused write is not a success";
    }
}

TEST_F(XDocumentTest, HeaderOnlyFileLoadsCompleteWithoutHandlers)
{
    const std::string path = Put("header.kdoc", Bytes().Header(2, 3).data);
    RecordingDocument document;
    ASSERT_EQ(document.Open(path.c_str()), 0);
    EXPECT_TRUE(document.chunks.empty());
    EXPECT_EQ(document.GetFileVersion(), 3);
    EXPECT_STREQ(document.GetAppStr().CStr(), "KRX-640");
    // Open also sets the document's path.
    EXPECT_STREQ(document.GetPath().CStr(), path.c_str()) << "Open keeps the path it loaded from";
    EXPECT_FALSE(document.GetFile().IsOpen());
}

TEST_F(XDocumentTest, ChunkHeadsFollowTheHeaderVersion)
{
    // Versions 2 and 3 take the 32-bit heads, 1 and 0 the 16-bit ones; the same three chunks must
    // read alike in each layout.
    for (const int32_t headerVersion : {2, 3, 1, 0})
    {
        SCOPED_TRACE(headerVersion);
        const Bytes file = Bytes()
                               .Header(headerVersion, 1)
                               .MessageChunk(headerVersion, 3, ValueMessage(77))
                               .RawChunk(headerVersion, 999, {1, 2, 3})
                               .MessageChunk(headerVersion, 14, VersionMessage());
        RecordingDocument document;
        // Each round overwrites the same file.
        ASSERT_EQ(document.Open(Put("chunks.kdoc", file.data).c_str()), 0);
        ASSERT_EQ(document.chunks.size(), 3u);
        EXPECT_EQ(document.chunks[0].id, 3);
        EXPECT_TRUE(document.chunks[0].isMessage);
        EXPECT_EQ(document.chunks[0].value, 77);
        EXPECT_EQ(document.chunks[1].id, 999);
        EXPECT_FALSE(document.chunks[1].isMessage);
        EXPECT_EQ(document.chunks[1].raw, (std::vector<uint8_t>{1, 2, 3}));
        EXPECT_EQ(document.chunks[2].id, 14);
        EXPECT_STREQ(document.GetFileType().CStr(), "Show") << "the version chunk replaces the texts";
        EXPECT_STREQ(document.GetVendorStr().CStr(), "Maker");
        EXPECT_STREQ(document.GetAppStr().CStr(), "Editor");
        EXPECT_STREQ(document.GetAppVersion().CStr(), "2.5");
    }
}

TEST_F(XDocumentTest, EndMarkersEndTheLoadAsComplete)
{
    struct Case
    {
        const char* what;
        int32_t id;
        int32_t size;
    };
    // Each case puts a head after chunk 1. An id of 1000 or -1, or a size that is zero, negative
    // or past the end of the file, ends the load with 0 before chunk 2 is reached.
    const Case cases[] = {
        {"id 1000", 1000, 3},
        {"id -1", -1, 3},
        {"size 0", 5, 0},
        {"negative size", 5, -4},
        {"size past the end of the file", 5, 1000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Bytes file = Bytes()
                               .Header(2, 1)
                               .RawChunk(2, 1, {9})
                               .Head(2, c.id, 2, c.size)
                               .Raw({1, 2, 3})
                               .RawChunk(2, 2, {8});
        RecordingDocument document;
        EXPECT_EQ(document.Open(Put("end.kdoc", file.data).c_str()), 0);
        ASSERT_EQ(document.chunks.size(), 1u);
        EXPECT_EQ(document.chunks[0].id, 1);
    }
}

TEST_F(XDocumentTest, TruncatedChunkHeadEndsTheLoadAsComplete)
{
    // After chunk 1 only 6 of the 12 head bytes follow.
    std::vector<uint8_t> bytes = Bytes().Header(2, 1).RawChunk(2, 1, {9}).Int32(4).Int16(2).data;
    RecordingDocument document;
    EXPECT_EQ(document.Open(Put("cut.kdoc", bytes).c_str()), 0);
    EXPECT_EQ(document.chunks.size(), 1u);
}

TEST_F(XDocumentTest, AMessageReadFromAFilePostsToNoPort)
{
    // Messages that claim to have come through a port and to wait for a reply at one: destroying
    // them once handled posted the automatic reply to that port.
    const int32_t port = CreatePort("document reply", 8);
    XMessage request = ValueMessage(5);
    request.SetRouting(-1, port, 3);
    request.SetFlags(XMessage::kFlagFromPort | XMessage::kFlagReplyExpected);
    XMessage header = VersionMessage();
    header.AddInt32("fileVersion", 4);
    header.SetRouting(-1, port, 3);
    header.SetFlags(XMessage::kFlagFromPort | XMessage::kFlagReplyExpected);

    const Bytes current = Bytes().Header(2, 1).MessageChunk(2, 3, request);
    // The older layout starts straight with header chunk 0 in 16-bit heads, with no mark.
    const Bytes older = Bytes().MessageChunk(1, 0, header).MessageChunk(1, 3, request);
    for (const Bytes* file : {&current, &older})
    {
        RecordingDocument document;
        ASSERT_EQ(document.Open(Put("request.kdoc", file->data).c_str()), 0);
        ASSERT_EQ(document.chunks.size(), 1u);
        EXPECT_EQ(document.chunks[0].value, 5);
    }
    // No block on the port means no automatic reply was posted for any of the messages read.
    EXPECT_EQ(CountPortBlocks(port), 0);
    DeletePort(port);
}

TEST_F(XDocumentTest, FileWithoutMarkIsReadInTheOlderLayout)
{
    // With no mark at the start, the older layout is used, and its first message chunk, id 0,
    // carries the header items.
    XMessage header(0x68647220);
    header.AddInt32("fileVersion", 5);
    header.AddString("fileType", "Old");
    header.AddString("vendorStr", "V");
    header.AddString("appStr", "A");
    header.AddString("appVersion", "0.9");
    const Bytes file =
        Bytes().MessageChunk(1, 0, header).RawChunk(1, 7, {4, 5}).MessageChunk(1, 8, ValueMessage(3));

    RecordingDocument document;
    ASSERT_EQ(document.Open(Put("old.kdoc", file.data).c_str()), 0);
    EXPECT_TRUE(document.IsOldFormat());
    // -1 as header version marks the older layout.
    EXPECT_EQ(document.GetHeaderVersion(), -1);
    EXPECT_EQ(document.GetFileVersion(), 5);
    EXPECT_STREQ(document.GetFileType().CStr(), "Old");
    EXPECT_STREQ(document.GetAppVersion().CStr(), "0.9");
    ASSERT_EQ(document.chunks.size(), 2u) << "the header chunk itself is not handed on";
    EXPECT_EQ(document.chunks[0].id, 7);
    EXPECT_EQ(document.chunks[1].value, 3);

    // A header chunk of size 4 with an inner length of 0 holds no message, yet the file still
    // reads as older format and the next chunk is handled.
    const Bytes empty = Bytes().Head(1, 0, 1, 4).Int32(0).RawChunk(1, 2, {1});
    RecordingDocument emptyHeader;
    ASSERT_EQ(emptyHeader.Open(Put("old0.kdoc", empty.data).c_str()), 0);
    EXPECT_TRUE(emptyHeader.IsOldFormat());
    EXPECT_EQ(emptyHeader.chunks.size(), 1u);
}

TEST_F(XDocumentTest, LengthsInsideTheFileAreBoundedByChunkAndFile)
{
    // A message chunk whose inner length claims more than the chunk holds is skipped; the next chunk is read.
    const std::vector<uint8_t> flat = Bytes::Flat(ValueMessage(1));
    const Bytes lying = Bytes()
                            .Header(2, 1)
                            .Head(2, 4, 1, static_cast<int32_t>(flat.size()) + 4)
                            .Int32(static_cast<int32_t>(flat.size()) + 1000)
                            .Raw(flat)
                            .Head(2, 5, 1, 2)
                            .Raw({0, 0})
                            .RawChunk(2, 6, {6});
    RecordingDocument document;
    ASSERT_EQ(document.Open(Put("lying.kdoc", lying.data).c_str()), 0);
    ASSERT_EQ(document.chunks.size(), 1u);
    EXPECT_EQ(document.chunks[0].id, 6);

    // An older header whose message length runs past the file ends the load, complete.
    const Bytes oldLying = Bytes().Head(1, 0, 1, 8).Int32(0x7FFFFFF0).Int32(0).RawChunk(1, 2, {1});
    RecordingDocument old;
    ASSERT_EQ(old.Open(Put("oldlying.kdoc", oldLying.data).c_str()), 0);
    EXPECT_TRUE(old.IsOldFormat());
    EXPECT_TRUE(old.chunks.empty());

    // A header text whose length runs past the file.
    const Bytes badText = Bytes().Int32(0x7477646F).Int32(2).Int32(1).Int32(1 << 30).Raw({'x', 0});
    RecordingDocument text;
    ASSERT_EQ(text.Open(Put("badtext.kdoc", badText.data).c_str()), 0);
    EXPECT_TRUE(text.chunks.empty());
}

TEST_F(XDocumentTest, HandlerResultAbortsAndExceptionsAreContained)
{
    const Bytes file = Bytes()
                           .Header(2, 1)
                           .MessageChunk(2, 1, ValueMessage(1))
                           .MessageChunk(2, 2, ValueMessage(2))
                           .MessageChunk(2, 3, ValueMessage(3))
                           .RawChunk(2, 4, {4});
    const std::string path = Put("handlers.kdoc", file.data);

    RecordingDocument throwing;
    // Chunk 1 throws a std::exception and chunk 2 a plain int. Both are caught, and the load goes
    // on through chunk 4.
    throwing.throwStdOn = 1;
    throwing.throwOtherOn = 2;
    ASSERT_EQ(throwing.Open(path.c_str()), 0);
    EXPECT_EQ(throwing.chunks.size(), 4u) << "a throwing handler does not end the load";

    RecordingDocument failing;
    failing.failOn = 3;
    failing.failResult = 0x12345;
    // A nonzero handler result ends the load at chunk 3 and becomes Open's result, with the file
    // closed.
    EXPECT_EQ(failing.Open(path.c_str()), 0x12345);
    EXPECT_EQ(failing.chunks.size(), 3u);
    EXPECT_FALSE(failing.GetFile().IsOpen());
}

TEST_F(XDocumentTest, PathsOfOpenImportSaveAndExport)
{
    const std::string path = Put("paths.kdoc", Bytes().Header(2, 1).data);

    RecordingDocument document(path.c_str());
    EXPECT_EQ(document.pathChanges, 0) << "the constructor takes the path without the hook";
    // A document with a path saves to it.
    EXPECT_EQ(document.Save(), 0);

    RecordingDocument untitled;
    // Without a path Save fails.
    EXPECT_EQ(untitled.Save(), XResult::kFailed);
    // ImportFrom loads the file and calls PathChanged, but leaves the path empty and keep-path
    // off.
    EXPECT_EQ(untitled.ImportFrom(path.c_str()), 0);
    EXPECT_STREQ(untitled.GetPath().CStr(), "") << "an imported document stays untitled";
    EXPECT_FALSE(untitled.GetKeepPath());
    EXPECT_GT(untitled.pathChanges, 0);

    // ExportTo writes elsewhere without making that file the document's path.
    EXPECT_EQ(untitled.ExportTo(folder.Child("copy.kdoc").c_str()), 0);
    EXPECT_FALSE(untitled.GetKeepPath());

    untitled.SetModified(true);
    EXPECT_TRUE(untitled.IsModified());
    // Reset leaves the untitled path empty.
    untitled.Reset();
    EXPECT_STREQ(untitled.GetPath().CStr(), "");
}

TEST_F(XDocumentTest, MakeUntitledPathNumbersFromOne)
{
    // HOME and XDG_CONFIG_HOME point into the temporary folder, so the default location is derived
    // from it.
    const ScopedEnvironment home("HOME", folder.Path());
    const ScopedEnvironment config("XDG_CONFIG_HOME", folder.Child("config"));
    RecordingDocument document;
    // With all arguments empty, the name is Project01 with the document's own extension under
    // HOME's Documents, joined exactly as shown.
    EXPECT_STREQ(document.MakeUntitledPath("", "", "").CStr(),
                 (folder.Path() + "/Documents\\Project01.kdoc").c_str());

    const std::string presets = folder.Path() + "/";
    // Project01 to Project03 exist, so the first free number is 04.
    for (const char* name : {"Project01.qm7", "Project02.qm7", "Project03.qm7"})
        Put(name, {1});
    EXPECT_STREQ(document.MakeUntitledPath(presets.c_str(), "qm7", nullptr).CStr(),
                 (presets + "Project04.qm7").c_str());
    // Project01.qm7 exists, but the extension becomes kdoc, so 01 is free again.
    EXPECT_STREQ(document.MakeUntitledPath(presets.c_str(), ".qm7", "Project").CStr(),
                 (presets + "Project01.kdoc").c_str())
        << "an extension with a leading '.' means the document's own";
    // Only the base name "Show" of the backslashed path is used, numbered from 01.
    EXPECT_STREQ(document.MakeUntitledPath(presets.c_str(), "qm7", "C:\\shows\\Show.qm7").CStr(),
                 (presets + "Show01.qm7").c_str());
}

TEST_F(XDocumentTest, RandomAndDamagedFilesNeverBreakTheLoad)
{
    const Bytes valid = Bytes()
                            .Header(2, 1)
                            .MessageChunk(2, 3, ValueMessage(77))
                            .RawChunk(2, 9, {1, 2, 3})
                            .MessageChunk(2, 14, VersionMessage());
    const Bytes old = Bytes().MessageChunk(1, 0, VersionMessage()).MessageChunk(1, 2, ValueMessage(1));
    // A fixed seed makes every run repeat the same 400 files.
    std::mt19937 random(1234);
    for (int round = 0; round < 400; ++round)
    {
        std::vector<uint8_t> bytes = (round % 2 == 0 ? valid : old).data;
        // Every fifth round replaces the file with 0 to 199 random bytes. The other rounds
        // overwrite 1 to 6 bytes of a valid or older-layout file and, about one round in three,
        // cut it to a random shorter length.
        if (round % 5 == 0)
        {
            bytes.resize(random() % 200);
            for (uint8_t& byte : bytes)
                byte = static_cast<uint8_t>(random());
        }
        else
        {
            for (int flips = 1 + static_cast<int>(random() % 6); flips > 0; --flips)
                bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
            if (random() % 3 == 0)
                bytes.resize(random() % bytes.size());
        }
        RecordingDocument document;
        const int32_t result = document.Open(Put("random.kdoc", bytes).c_str());
        // Whatever the damage, Open returns 0 and closes the file.
        EXPECT_EQ(result, 0) << "round " << round;
        EXPECT_FALSE(document.GetFile().IsOpen());
    }
}

} // namespace XDocumentTests
