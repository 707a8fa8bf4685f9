/*
 * Checks web stream containers at three levels: parsing the header, reading the directory of
 * files, and unpacking a whole download through WebStream. Containers come from the writer where a
 * well-formed one is needed, while header and directory cases are put together byte by byte so
 * that single fields can be wrong. The stream tests share a fixture that points the caching
 * manager at a scratch folder, feed the bytes in slices and wait for decompression before they
 * look at results. Each of those tests has to release its streams, because the fixture expects a
 * count of zero at the end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Runtime/Objects/AssetLoading/CachingManager.h"
#include "Runtime/Objects/AssetLoading/FileStream.h"
#include "Runtime/Objects/AssetLoading/WebStream.h"
#include "Runtime/Objects/AssetLoading/WebStreamFile.h"
#include "Runtime/Objects/AssetLoading/Writer/WebStreamWriter.h"
#include "Core/Files/FileUtilities.h"
#include "Core/Files/PlatformFolders.h"
#include "tests/Support/ChildProcess.h"

namespace WebStreamTestsFile {

typedef std::vector<uint8_t> Bytes;

// The same size and seed give the same bytes on every run and platform, as the standard fixes the
// output of mt19937. Values stay within a byte: at most 6 * 31 + 4 = 190. A size of 0 gives an
// empty file.
Bytes Pattern(size_t size, uint32_t seed)
{
    std::mt19937 random(seed);
    Bytes bytes(size);
    // Compressible but not trivially: runs of a few values.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t((random() % 7) * 31 + (i / 97) % 5);
    return bytes;
}

std::vector<WebStreamWriterFile> SampleFiles()
{
    // The set covers a name with a folder, an empty file and files larger than one 50000-byte
    // feed. Order matters to the tests: "CAB-sample" comes first and shows up in the memory
    // folder's name, and the redownload test reads index 1 as res/a.bin.
    return {{"CAB-sample", Pattern(300000, 1)}, {"res/a.bin", Pattern(1000, 2)}, {"empty", {}}, {"tail.resS", Pattern(70000, 3)}};
}

Bytes Container(const std::vector<WebStreamWriterFile>& files, bool compressed, uint32_t version = 3)
{
    WebStreamWriterOptions options;
    options.compressed = compressed;
    options.streamVersion = version;
    options.preset = 1;
    return BuildWebStreamContainer(files, options);
}

// Writes the highest byte first, so 0x01020304 becomes 01 02 03 04. The shift must be signed,
// since the loop ends when it reaches -8.
void PutU32(Bytes& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(value >> shift));
}

void PutText(Bytes& out, const char* text)
{
    // The terminating zero is written too, which is how the readers find the end of a text; "v"
    // takes two bytes.
    out.insert(out.end(), text, text + std::strlen(text) + 1);
}

// The parse result is not looked at, so callers must pass a container that holds its whole header.
size_t HeaderSizeOf(const Bytes& container)
{
    WebStreamHeader header;
    ParseWebStreamHeader(header, container.data(), container.data() + container.size());
    return header.headerSize;
}

// ---- The header ----------------------------------------------------------------

TEST(WebStreamHeader, EveryTruncationOfAWholeHeaderAsksForMoreData)
{
    for (uint32_t version : {1u, 2u, 3u})
    {
        for (bool compressed : {true, false})
        {
            const Bytes container = Container(SampleFiles(), compressed, version);
            WebStreamHeader header;
            ASSERT_EQ(ParseWebStreamHeader(header, container.data(), container.data() + container.size()), kWebStreamHeaderComplete);
            EXPECT_TRUE(header.headerParsed);
            EXPECT_EQ(header.compressed, compressed);
            EXPECT_EQ(header.streamVersion, version);
            // The complete size is a header field from version 2 on; a version 1 header leaves it
            // at 0.
            EXPECT_EQ(header.completeFileSize, version >= 2 ? container.size() : 0u);
            ASSERT_EQ(header.levels.size(), 1u);
            // Cuts run from no bytes at all to one byte short of the header, so a parser that
            // reads a field before checking the end pointer is caught at whichever field it does
            // so.
            for (size_t cut = 0; cut < header.headerSize; ++cut)
            {
                // A fresh header for each cut, so that headerParsed cannot be left over from an
                // earlier parse.
                WebStreamHeader partial;
                EXPECT_EQ(ParseWebStreamHeader(partial, container.data(), container.data() + cut), kWebStreamHeaderNeedsMoreData)
                    << "version " << version << " cut " << cut;
                EXPECT_FALSE(partial.headerParsed);
            }
        }
    }
}

// One hand-built header and the result its parse must give. A plain version 3 header with one
// level takes 49 bytes: 21 up to the size field, 12 for the size and the two level counts, 8 for
// the level, and 4 each for the fields added in versions 2 and 3.
struct HeaderCase
{
    const char* what;
    const char* signature;
    uint32_t version;
    uint32_t ready;
    uint32_t levels;
    // These bytes are counted in the stated header size, so the parser has to skip them and not
    // reject them.
    int extraBytes;   // after the parsed fields, inside the header
    // For the 49-byte header, 4 states 53 bytes when only 49 arrive, -4 states 45 so the last
    // field lies outside, and -40 states 9, which ends before the size field itself.
    int headerDelta;  // added to the true header size
    int expected;
};

TEST(WebStreamHeader, FieldsAreCheckedAgainstTheHeader)
{
    // clang-format off
    const HeaderCase cases[] = {
        {"version 1",                     "VelkoRaw", 1, 1, 1, 0,  0, kWebStreamHeaderComplete},
        {"version 3 with padding",        "VelkoWeb", 3, 1, 2, 12, 0, kWebStreamHeaderComplete},
        {"foreign signature",             "VelkoXyz", 3, 1, 1, 0,  0, kWebStreamHeaderInvalid},
        {"more ready levels than levels", "VelkoWeb", 3, 3, 2, 0,  0, kWebStreamHeaderInvalid},
        {"header size past the bytes",    "VelkoWeb", 3, 1, 1, 0,  4, kWebStreamHeaderNeedsMoreData},
        {"fields past the header size",   "VelkoWeb", 3, 1, 1, 0, -4, kWebStreamHeaderInvalid},
        {"header size inside its fields", "VelkoWeb", 3, 1, 1, 0, -40, kWebStreamHeaderInvalid},
    };
    // clang-format on
    for (const HeaderCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Bytes bytes;
        PutText(bytes, c.signature);
        PutU32(bytes, c.version);
        PutText(bytes, "v");
        PutText(bytes, "r");
        PutU32(bytes, 7);
        // The size is known only once all fields are written, so its place is remembered, a zero
        // holds it, and the real value is patched in below.
        const size_t sizeAt = bytes.size();
        PutU32(bytes, 0);
        PutU32(bytes, c.ready);
        PutU32(bytes, c.levels);
        for (uint32_t i = 0; i < c.levels; ++i)
        {
            PutU32(bytes, 0);
            // The second number of each pair comes back as levelDataEnd. Ends rise by 100 per
            // level, so with two levels the last is 200.
            PutU32(bytes, 100 * (i + 1));
        }
        // These two conditions mirror the parser's version rules and must change along with them,
        // or the later bytes shift and are read as other fields.
        if (c.version >= 2)
            PutU32(bytes, 999);
        if (c.version >= 3)
            PutU32(bytes, 0);
        bytes.insert(bytes.end(), size_t(c.extraBytes), 0xEE);
        // The sum is done in int because headerDelta can be negative.
        const uint32_t headerSize = uint32_t(int(bytes.size()) + c.headerDelta);
        for (int i = 0; i < 4; ++i)
            bytes[sizeAt + size_t(i)] = uint8_t(headerSize >> (24 - 8 * i));
        // The body follows, except where the header says it is longer than
        // what arrived.
        if (c.headerDelta <= 0)
            bytes.insert(bytes.end(), 8, 0x55);
        WebStreamHeader header;
        EXPECT_EQ(ParseWebStreamHeader(header, bytes.data(), bytes.data() + bytes.size()), c.expected);
        if (c.expected == kWebStreamHeaderComplete)
        {
            EXPECT_EQ(header.headerSize, headerSize);
            // The stated 999 is far more than the bytes passed in, yet the header is still
            // complete: parsing reports the stated size and leaves comparing it with the download
            // to the stream.
            EXPECT_EQ(header.completeFileSize, c.version >= 2 ? 999u : 0u);
            EXPECT_EQ(header.levels.size(), c.levels);
            EXPECT_EQ(header.levels.back().levelDataEnd, int32_t(100 * c.levels));
        }
    }
}

// ---- The directory -------------------------------------------------------------

struct DirectoryEntryCase
{
    const char* name;
    uint32_t offset;
    uint32_t size;
};

// Builds the directory as the container stores it: a count, then for each entry a zero-terminated
// name, an offset and a size. An entry named "a" takes 10 bytes, so a directory of one such entry
// is 14 bytes and an offset of 4 points back into it.
Bytes Directory(const std::vector<DirectoryEntryCase>& entries)
{
    Bytes bytes;
    PutU32(bytes, uint32_t(entries.size()));
    for (const DirectoryEntryCase& entry : entries)
    {
        PutText(bytes, entry.name);
        PutU32(bytes, entry.offset);
        PutU32(bytes, entry.size);
    }
    return bytes;
}

TEST(WebStreamDirectory, NamesAreNormalisedAndDamageIsRefused)
{
    // Offsets must not go backwards, but gaps and zero-sized entries sharing an offset are fine.
    // In "../../c/d/../e" the leading dots are dropped and "d/.." cancels out, leaving "c/e".
    // Duplicates are judged after this step, so "a" and "./a" clash. In the 32-bit case 0xFFFFFFF0
    // + 0x20 would wrap to 0x10, exactly where the next entry starts, so the end must be worked
    // out in a wider type or checked for overflow.
    struct Case
    {
        const char* what;
        std::vector<DirectoryEntryCase> entries;
        int expected;
        std::vector<std::string> names;
    };
    // clang-format off
    const Case cases[] = {
        {"empty", {}, kWebStreamDirectoryComplete, {}},
        {"normalised", {{"/a//./b", 100, 4}, {"../../c/d/../e", 104, 0}, {"dir/", 104, 1}}, kWebStreamDirectoryComplete, {"a/b", "c/e", "dir/"}},
        {"root prefixes dropped", {{"//server/share/x", 100, 4}, {"C:/y", 104, 0}, {"\\\\?\\D:\\z", 104, 1}}, kWebStreamDirectoryComplete, {"x", "y", "z"}},
        {"gap between entries", {{"a", 100, 4}, {"b", 200, 4}}, kWebStreamDirectoryComplete, {"a", "b"}},
        {"overlapping", {{"a", 100, 10}, {"b", 105, 10}}, kWebStreamDirectoryDamaged, {}},
        {"out of order", {{"a", 200, 10}, {"b", 100, 10}}, kWebStreamDirectoryDamaged, {}},
        {"inside the directory", {{"a", 4, 10}}, kWebStreamDirectoryDamaged, {}},
        {"end past 32 bits", {{"a", 0xFFFFFFF0u, 0x20}, {"b", 0x10, 1}}, kWebStreamDirectoryDamaged, {}},
        {"only dots", {{"../..", 100, 1}}, kWebStreamDirectoryDamaged, {}},
        {"the same name twice", {{"a", 100, 1}, {"./a", 101, 1}}, kWebStreamDirectoryDamaged, {}},
        {"the cache's lock file", {{"__lock", 100, 1}}, kWebStreamDirectoryDamaged, {}},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Bytes bytes = Directory(c.entries);
        std::vector<WebStreamDirectoryEntry> entries;
        ASSERT_EQ(ReadWebStreamDirectory(bytes.data(), bytes.size(), entries), c.expected);
        std::vector<std::string> names;
        for (const WebStreamDirectoryEntry& entry : entries)
            names.push_back(entry.name);
        // A damaged directory has to leave the list empty, even when the entries before the bad
        // one were fine.
        EXPECT_EQ(names, c.names);
        // Every shorter prefix of a readable directory waits for more data.
        for (size_t cut = 0; c.expected == kWebStreamDirectoryComplete && cut < bytes.size(); ++cut)
            EXPECT_EQ(ReadWebStreamDirectory(bytes.data(), cut, entries), kWebStreamDirectoryIncomplete) << cut;
    }
}

TEST(WebStreamDirectory, TheCRCIsTheContainersOwn)
{
    // Pins the checksum to a known value. It is not the common zlib CRC-32, which gives 0x352441C2
    // for the same text, so the two cannot be swapped.
    EXPECT_EQ(WebStreamCRC("abc", 3), 0xD9D5C2DBu);
}

// ---- Streams ---------------------------------------------------------------------

// A cache root of its own for each test, and no stream left behind.
class WebStreamTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The path is set before the restart so that the manager comes up on the scratch folder,
        // and the wait keeps the index from still being built while a test runs.
        SetCachesPathOverride(m_Folder.Path().c_str());
        RestartCachingManager();
        GetCachingManager().GetCurrentCache().WaitForIndex();
    }
    void TearDown() override
    {
        // Counted before the restart, so a stream that a test forgot to release is reported
        // against that test.
        EXPECT_EQ(GetActiveWebStreamCount(), 0);
        GetCachingManager().GetCurrentCache().WaitForIndex();
        // The manager is moved off the scratch folder while m_Folder still exists; gtest destroys
        // the fixture only after TearDown.
        SetCachesPathOverride("");
        RestartCachingManager();
        GetCachingManager().GetCurrentCache().WaitForIndex();
    }

    // Feeds the bytes in slices, as a download brings them, and waits for
    // the thread.
    static WebStream* Stream(const Bytes& container, const std::string& url, uint32_t crc, size_t slice = 50000)
    {
        const uint64_t hash[2] = {0, 0};
        WebStream* stream = WebStream::Create(url, hash, crc);
        for (size_t at = 0; at < container.size(); at += slice)
        {
            // The last slice may be shorter and is the one that carries the final flag: 120000
            // bytes go in as 50000, 50000 and 20000. A slice of 0 would never advance.
            const size_t count = std::min(slice, container.size() - at);
            stream->Feed(container.data() + at, count, at + count == container.size());
        }
        if (container.empty())
            stream->Feed(nullptr, 0, true);
        stream->WaitForDecompression();
        // The caller owns the stream and must call Release on it.
        return stream;
    }

    static std::string Read(const std::string& path)
    {
        std::string text;
        // A failed read is recorded with its path but does not stop the test; the caller's
        // comparison then runs on whatever text was read.
        EXPECT_TRUE(ReadStringFromFile(&text, path.c_str())) << path;
        return text;
    }

    ScratchFolder m_Folder;
};

TEST_F(WebStreamTest, ContainersOfEveryKindWriteTheirFilesAndCheckTheirCRC)
{
    const std::vector<WebStreamWriterFile> files = SampleFiles();
    // Taken over the files and not the container, so one value serves both the compressed and the
    // raw round.
    const uint32_t rightCRC = WebStreamFilesCRC(files);
    for (bool compressed : {true, false})
    {
        const Bytes container = Container(files, compressed);
        for (bool cached : {false, true})
        {
            // Zero is expected to pass like the right value, meaning no check. Flipping the lowest
            // bit gives a value that is sure to be wrong.
            for (uint32_t crc : {0u, rightCRC, rightCRC ^ 1u})
            {
                SCOPED_TRACE(std::string(compressed ? "LZMA" : "raw") + (cached ? " cached" : " memory") + " crc " + std::to_string(crc));
                // The CRC in the query gives each value a URL of its own. The raw round then uses
                // the same URLs again, so it downloads over items the compressed round left in the
                // cache.
                const std::string url = cached ? "http://example.test/bundles/sample.bundle?v=" + std::to_string(crc) : "";
                WebStream* stream = Stream(container, url, crc);
                EXPECT_TRUE(stream->IsDone());
                FileStream* fileStream = stream->GetFileStream();
                ASSERT_NE(fileStream, nullptr);
                // Kinds count up as LZMA in memory 0, LZMA cached 1, raw in memory 2 and raw
                // cached 3.
                EXPECT_EQ(fileStream->GetKind(), (compressed ? 0 : 2) + (cached ? 1 : 0));
                if (crc == (rightCRC ^ 1u))
                {
                    EXPECT_TRUE(stream->IsFailed());
                    // Searching backwards from position 0 can only match at the start, so this is
                    // a prefix test.
                    EXPECT_EQ(stream->GetError().rfind("CRC Mismatch. Provided ", 0), 0u) << stream->GetError();
                    EXPECT_FALSE(stream->IsReady());
                    // Needed on this early way out too, or the count in TearDown would not be
                    // zero.
                    stream->Release();
                    continue;
                }
                EXPECT_EQ(stream->GetError(), "");
                EXPECT_TRUE(stream->IsReady());
                EXPECT_EQ(stream->GetLevelsDone(), 1u);
                const std::vector<FileStreamEntry> entries = fileStream->CopyEntries();
                ASSERT_EQ(entries.size(), files.size());
                for (size_t i = 0; i < files.size(); ++i)
                {
                    EXPECT_EQ(entries[i].name, files[i].name);
                    EXPECT_EQ(Read(entries[i].path), std::string(files[i].bytes.begin(), files[i].bytes.end())) << entries[i].path;
                }
                // A finished cached download is read from its committed path, while a memory
                // stream stays in the folder it was unpacked to.
                const std::string folder = cached ? fileStream->GetCommittedPath() : fileStream->GetFolderPath();
                EXPECT_EQ(folder.rfind(cached ? m_Folder.Path().string() : "mem:/CAB-sample", 0), 0u) << folder;
                // A memory folder keeps its lock file until the stream goes.
                EXPECT_EQ(IsFileCreated(folder + "/__lock"), !cached);
                stream->Release();
                // Memory folders go with their stream; cached items stay.
                EXPECT_EQ(IsDirectoryCreated(folder), cached);
            }
        }
    }
}

TEST_F(WebStreamTest, DamagedDownloadsFailWithTheirMessage)
{
    const std::vector<WebStreamWriterFile> files = SampleFiles();
    const Bytes lzma = Container(files, true);
    WebStreamHeader header;
    ASSERT_EQ(ParseWebStreamHeader(header, lzma.data(), lzma.data() + lzma.size()), kWebStreamHeaderComplete);

    struct Case
    {
        const char* what;
        Bytes container;
        std::string error;
    };
    // The header still states the full size, so the missing 5000 bytes show up when the final
    // slice arrives.
    Bytes shortDownload(lzma.begin(), lzma.end() - 5000);
    Bytes badProperties = lzma;
    // The body starts with the 13-byte LZMA header, whose first byte packs three settings and must
    // be below 9 * 5 * 5 = 225. The value 230 is e6 in hex, as the message shows.
    badProperties[header.headerSize] = 230;
    // This one is shorter than its stated size as well, but the message about the LZMA header is
    // the one expected.
    Bytes shortLZMA(lzma.begin(), lzma.begin() + header.headerSize + 5);
    const std::vector<WebStreamWriterFile> dotted = {{"../../escape", Pattern(10, 4)}};
    Bytes overlapping = Container({{"a", Pattern(100, 5)}, {"b", Pattern(100, 6)}}, false);
    {
        WebStreamHeader raw;
        ParseWebStreamHeader(raw, overlapping.data(), overlapping.data() + overlapping.size());
        // The second entry's offset moved back into the first.
        const size_t at = raw.headerSize + 4 + 2 + 8 + 2;
        overlapping[at + 3] = uint8_t(overlapping[at + 3] - 50);
    }
    // The LZMA header states 3 GiB of data for a small body.
    Bytes inflated = lzma;
    // The unpacked size is a little-endian 64-bit number at bytes 5 to 12 of the LZMA header. Byte
    // 8 is its fourth, so 0xC0 there adds 0xC0 << 24, which is 3 GiB.
    inflated[header.headerSize + 8] = 0xC0;
    Bytes garbage = lzma;
    // Starting after the 13 header bytes leaves the LZMA header readable, so the failure comes
    // from the decoder itself.
    for (size_t i = header.headerSize + 13; i < garbage.size(); i += 3)
        garbage[i] ^= 0x5A;
    // clang-format off
    const Case cases[] = {
        {"a short download", shortDownload, "Bad file length."},
        {"a bad properties byte", badProperties, "Invalid Velko Web File (Couldn't Decode LZMA Header, Error 4, props: e6"},
        {"an LZMA header cut short", shortLZMA, "Invalid Velko Web File (LZMA header to short, got 5, needed 13)."},
        {"overlapping entries", overlapping, "Invalid Velko Web File (Damaged Directory)."},
        {"damaged coded data", garbage, ""},
        {"more data than memory holds", inflated, "Invalid Velko Web File (too large to unpack in memory)."},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WebStream* stream = Stream(c.container, "", 0);
        EXPECT_TRUE(stream->IsDone());
        EXPECT_TRUE(stream->IsFailed());
        EXPECT_FALSE(stream->GetError().empty());
        EXPECT_EQ(stream->GetError().rfind(c.error, 0), 0u) << stream->GetError();
        stream->Release();
    }

    // A name that climbs out is kept inside the folder.
    WebStream* stream = Stream(Container(dotted, true), "", 0);
    ASSERT_EQ(stream->GetError(), "");
    const std::vector<FileStreamEntry> entries = stream->GetFileStream()->CopyEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "escape");
    EXPECT_EQ(entries[0].path, stream->GetFileStream()->GetFolderPath() + "/escape");
    stream->Release();
}

TEST_F(WebStreamTest, ADirectorySplitAcrossChunksAndSmallFeedsIsReadWhole)
{
    std::vector<WebStreamWriterFile> files;
    // Names take 22 to 25 bytes per entry with their numbers, about 149 KB of directory beside
    // 147000 bytes of contents.
    for (int i = 0; i < 6000; ++i)
        files.push_back({"dir/file" + std::to_string(i) + ".bin", Pattern(size_t(i % 50), uint32_t(i))});
    const Bytes container = Container(files, false);
    // Guards the premise of the test: if the chunk size grows, more files are needed for the
    // directory to cross a chunk border.
    ASSERT_GT(BuildWebStreamDataStream(files).size(), 2 * WebStream::kChunkSize);
    WebStream* stream = Stream(container, "", WebStreamFilesCRC(files), 777);
    EXPECT_EQ(stream->GetError(), "");
    EXPECT_TRUE(stream->IsReady());
    const std::vector<FileStreamEntry> entries = stream->GetFileStream()->CopyEntries();
    ASSERT_EQ(entries.size(), files.size());
    // An entry from deep inside the directory, 4321 % 50 = 21 bytes long, shows that offsets still
    // hold after the joins.
    EXPECT_EQ(Read(entries[4321].path), std::string(files[4321].bytes.begin(), files[4321].bytes.end()));
    stream->Release();
}

TEST_F(WebStreamTest, AStoredContainerGivenWholeIsWrittenOnTheCallingThread)
{
    const Bytes container = Container(SampleFiles(), false);
    const uint64_t hash[2] = {0, 0};
    WebStream* stream = WebStream::Create("", hash, 0);
    stream->Feed(container.data(), container.size(), true);
    // Checked before any wait, which is what shows that Feed did the work itself.
    EXPECT_TRUE(stream->IsFinished());
    // Only the body counts as processed; the header is left out.
    EXPECT_EQ(stream->GetBytesProcessed(), container.size() - HeaderSizeOf(container));
    stream->WaitForDecompression();
    EXPECT_TRUE(stream->IsReady());
    EXPECT_EQ(stream->GetError(), "");
    stream->Release();
}

// A new download of a cached URL that fails keeps the copy in place.
TEST_F(WebStreamTest, AFailedRedownloadKeepsTheCachedCopy)
{
    const std::vector<WebStreamWriterFile> files = SampleFiles();
    const std::string url = "https://one.test/level1.dat";
    WebStream* first = Stream(Container(files, true), url, 0);
    ASSERT_EQ(first->GetError(), "");
    // Copied out before Release, because the path is needed after the stream is gone.
    const std::string folder = first->GetFileStream()->GetCommittedPath();
    first->Release();

    const Bytes again = Container(files, true);
    // Same URL, 100 bytes short: the failure must not touch the item committed by the first
    // download.
    WebStream* failed = Stream(Bytes(again.begin(), again.end() - 100), url, 0);
    EXPECT_EQ(failed->GetError(), "Bad file length.");
    failed->Release();
    EXPECT_EQ(Read(folder + "/res/a.bin"), std::string(files[1].bytes.begin(), files[1].bytes.end()));

    // Another site's file of the same name is an item of its own.
    const std::vector<WebStreamWriterFile> other = {{"CAB-other", Pattern(500, 9)}};
    WebStream* second = Stream(Container(other, true), "https://two.test/level1.dat", 0);
    ASSERT_EQ(second->GetError(), "");
    // Both URLs end in level1.dat, so the file name alone cannot be what identifies a cached item.
    EXPECT_NE(second->GetFileStream()->GetCommittedPath(), folder);
    second->Release();
    EXPECT_TRUE(IsDirectoryCreated(folder));
}

} // namespace WebStreamTestsFile
