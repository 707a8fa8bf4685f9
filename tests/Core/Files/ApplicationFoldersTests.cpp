/*
 * Tests where the application's folders are found, how they are created, and two smaller file
 * helpers: the no-backup attribute and the StreamedResource field layout. A folder can come from
 * an override set in code, a command line switch, the environment or a default. Documents and
 * caches paths are kept after the first lookup, so tests that change their source clear the
 * override with an empty string to force a new lookup. SavedEnvironment undoes the variables and
 * overrides at the end of a test, but not the saved command line.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

#include "Core/Files/ApplicationFolders.h"
#include "Core/Files/FileOperations.h"
#include "Core/Files/PlatformFolders.h"
#include "Core/Files/StreamedResource.h"
#include "Core/Utilities/CommandLine.h"
#include "TempFolderFixture.h"

namespace
{
// Saves environment variables and the folder overrides, and restores them.
class SavedEnvironment
{
public:
    // The name pointers are stored as they are, so the names must outlive this object; the tests
    // pass string literals.
    explicit SavedEnvironment(std::vector<const char*> names)
    {
        for (const char* name : names)
        {
            const char* value = std::getenv(name);
            // The value is copied because a later setenv may invalidate what getenv returned. The
            // present flag keeps an unset variable apart from one set to the empty string.
            m_Saved.push_back({name, value != nullptr, value != nullptr ? value : ""});
        }
    }
    ~SavedEnvironment()
    {
        for (const Saved& saved : m_Saved)
        {
            if (saved.present)
                setenv(saved.name, saved.value.c_str(), 1);
            else
                unsetenv(saved.name);
        }
        // An empty string removes an override. The variables are already restored here, so a later
        // lookup sees the original environment.
        SetBundlePathOverride("");
        SetDataPathOverride("");
        SetDocumentsPathOverride("");
        SetCachesPathOverride("");
    }

private:
    struct Saved
    {
        const char* name;
        bool present;
        std::string value;
    };
    std::vector<Saved> m_Saved;
};
} // namespace

TEST(PlatformFolders, XDGResolution)
{
    struct Case
    {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // An absolute first value wins and does not need the home folder, and its trailing slash is
    // not doubled. Otherwise the default below home is used, and with no usable home either the
    // result is empty.
    const Case cases[] = {
        {"/xdg/data", "/home/u", "/xdg/data/velko"},
        {"/xdg/data/", "/home/u", "/xdg/data/velko"},
        {nullptr, "/home/u", "/home/u/.local/share/velko"},
        {"", "/home/u", "/home/u/.local/share/velko"},             // empty: the default
        {"relative/dir", "/home/u", "/home/u/.local/share/velko"}, // relative values are ignored
        {nullptr, nullptr, ""},
        {nullptr, "", ""},
        {"/xdg", nullptr, "/xdg/velko"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ResolveXDGApplicationFolder(c.xdg, c.home, ".local/share"), c.expected)
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
    }
}

TEST(PlatformFolders, EnvironmentDecidesDocumentsAndCaches)
{
    SavedEnvironment saved({"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"});
    setenv("HOME", "/home/tester", 1);
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(LookUpDocumentsPath(), "/home/tester/.local/share/velko");
    EXPECT_EQ(LookUpCachesPath(), "/home/tester/.cache/velko");
    // The LookUp functions read the environment at each call, so these values show at once, unlike
    // the kept paths that the Get functions return further down.
    setenv("XDG_DATA_HOME", "/data/home", 1);
    setenv("XDG_CACHE_HOME", "/cache/home", 1);
    EXPECT_EQ(LookUpDocumentsPath(), "/data/home/velko");
    EXPECT_EQ(LookUpCachesPath(), "/cache/home/velko");

    // The kept folders are looked up again once an override is removed.
    SetDocumentsPathOverride("/override/docs");
    SetCachesPathOverride("/override/caches");
    EXPECT_EQ(GetDocumentsPath(), "/override/docs");
    EXPECT_EQ(GetCachesPath(), "/override/caches");
    SetDocumentsPathOverride("");
    SetCachesPathOverride("");
    EXPECT_EQ(GetDocumentsPath(), "/data/home/velko");
    EXPECT_EQ(GetCachesPath(), "/cache/home/velko");
    // ... and then kept, whatever the environment says later.
    setenv("XDG_DATA_HOME", "/changed", 1);
    EXPECT_EQ(GetDocumentsPath(), "/data/home/velko");
}

TEST(PlatformFolders, CommandLineSwitchesGiveTheFolders)
{
    // No variables are saved here; the object is needed because its destructor clears the folder
    // overrides.
    SavedEnvironment saved({});
    static const char* const kArguments[] = {"velko",     "-persistentDataPath", "/cl/docs", "-cachePath",
                                             "/cl/cache", "-dataPath",           "/cl/data"};
    // The count includes the program name: 1 plus three pairs of switch and value makes 7.
    SaveCommandLine(7, kArguments);
    SetDocumentsPathOverride(""); // look the kept folders up again
    SetCachesPathOverride("");
    EXPECT_EQ(GetDocumentsPath(), "/cl/docs");
    EXPECT_EQ(GetCachesPath(), "/cl/cache");
    EXPECT_EQ(GetDataPath(), "/cl/data");
    // An override set in code wins over the switch.
    SetDataPathOverride("/code/data");
    EXPECT_EQ(GetDataPath(), "/code/data");

    static const char* const kNoArguments[] = {"velko"};
    // Saving a line without switches replaces the earlier one, so once the override is gone the
    // data path falls back to the bundle's Data folder.
    SaveCommandLine(1, kNoArguments);
    SetDataPathOverride("");
    EXPECT_EQ(GetDataPath(), GetBundlePath() + "/Data");
}

// The player makes its data folder the file system's current one before it
// reads from it, so a relative switch is taken from where the player started.
TEST(PlatformFolders, RelativeFolderSwitchesAreTakenFromTheStartFolder)
{
    SavedEnvironment saved({});
    char start[PATH_MAX];
    ASSERT_NE(getcwd(start, sizeof(start)), nullptr);
    const std::string here = start;
    static const char* const kArguments[] = {"velko", "-persistentDataPath", "saves", "-cachePath", "./cache", "-dataPath", "data/built"};
    SaveCommandLine(7, kArguments);
    SetDocumentsPathOverride("");
    SetCachesPathOverride("");
    EXPECT_EQ(GetDocumentsPath(), here + "/saves");
    // The leading "./" is dropped before joining, so the result does not contain "/./".
    EXPECT_EQ(GetCachesPath(), here + "/cache");
    EXPECT_EQ(GetDataPathOverride(), here + "/data/built");
    EXPECT_EQ(GetDataPath(), here + "/data/built");
    // A lone dot gives the start folder itself, an absolute path passes unchanged, and an empty
    // path stays empty instead of turning into the start folder.
    EXPECT_EQ(ResolveAgainstStartFolder("."), here);
    EXPECT_EQ(ResolveAgainstStartFolder("/abs/data"), "/abs/data");
    EXPECT_EQ(ResolveAgainstStartFolder(""), "");

    static const char* const kNoArguments[] = {"velko"};
    // SavedEnvironment does not restore the command line, so the switches are removed by hand. The
    // overrides are cleared after that, or a later test could get the kept paths below this start
    // folder.
    SaveCommandLine(1, kNoArguments);
    SetDocumentsPathOverride("");
    SetCachesPathOverride("");
}

using NoBackupFlag = TempFolderTest;

// The attribute as the file system holds it: its bytes, or "absent".
std::string NoBackupAttribute(const std::string& path)
{
    char value[8] = {};
    // getxattr returns the number of bytes and adds no terminator, so the string is built from the
    // size. Any failure reads as "absent", including a missing file or a value longer than the
    // 8-byte buffer.
    const ssize_t size = ::getxattr(path.c_str(), "user.com.apple.MobileBackup", value, sizeof(value));
    return size < 0 ? std::string("absent") : std::string(value, size_t(size));
}

TEST_F(NoBackupFlag, IsAnExtendedAttributeOfOneByteOne)
{
    WriteText("file", "x");
    MakeFolder("folder");
    for (const char* name : {"file", "folder"})
    {
        SCOPED_TRACE(name);
        const std::string path = Path(name);
        EXPECT_TRUE(SetNoBackupFlag(path.c_str(), true));
        // This is one byte with the value 1, not the digit character '1'.
        EXPECT_EQ(NoBackupAttribute(path), std::string(1, '\x01'));
        EXPECT_TRUE(SetNoBackupFlag(path.c_str(), false));
        EXPECT_EQ(NoBackupAttribute(path), "absent");
        // Nothing left to remove: the call fails.
        EXPECT_FALSE(SetNoBackupFlag(path.c_str(), false));
    }
    // A missing file and a null path are both refused with false.
    EXPECT_FALSE(SetNoBackupFlag(Path("missing").c_str(), true));
    EXPECT_FALSE(SetNoBackupFlag(nullptr, true));
}

TEST_F(NoBackupFlag, OnlyTheBackupBitsOfTheMaskTouchIt)
{
    struct Case
    {
        uint32_t mask;
        uint32_t value;
        const char* after;
    };
    // The mask picks the bits a call may change and the value says what they become. With mask 0x9
    // and value 0x8 one of the two backup bits is set, which is enough for the attribute. Masks
    // 0x2 and 0x4 hold no backup bit, so the call succeeds and leaves the file alone.
    const Case cases[] = {
        {0x1, 0x1, "\x01"}, {0x8, 0x8, "\x01"}, {0x9, 0x8, "\x01"}, {0x2, 0x2, "absent"}, {0x4, 0x4, "absent"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mask " << c.mask << ", value " << c.value);
        WriteText("file", "x");
        const std::string path = Path("file");
        EXPECT_TRUE(SetFileNoBackupIfNeeded(path.c_str(), c.mask, c.value));
        EXPECT_EQ(NoBackupAttribute(path), c.after);
        // Removing the file gives the next case one without the attribute; otherwise the flag set
        // by 0x9 could still be there when 0x2 expects "absent".
        std::remove(path.c_str());
    }
    // A clear through the mask removes it.
    WriteText("file", "x");
    ASSERT_TRUE(SetNoBackupFlag(Path("file").c_str(), true));
    EXPECT_TRUE(SetFileNoBackupIfNeeded(Path("file").c_str(), 0x8, 0));
    EXPECT_EQ(NoBackupAttribute(Path("file")), "absent");
}

TEST(ApplicationFolders, DataPathIsBuiltOnTheContentsFolder)
{
    SavedEnvironment saved({});
    // Read before an override is set, so it can be compared with the path that comes back once the
    // overrides are removed.
    const std::string bundle = GetBundlePath();
    EXPECT_EQ(GetDataPath(), bundle + "/Data");
    SetBundlePathOverride("/apps/game/");
    // The contents path keeps the trailing slash as given, while the data path joins "Data" to it
    // without doubling the slash.
    EXPECT_EQ(GetApplicationContentsPath(), "/apps/game/");
    EXPECT_EQ(GetDataPath(), "/apps/game/Data");
    SetDataPathOverride("/content/build");
    // The data override is taken whole: it beats the bundle override and gets no "/Data" added.
    EXPECT_EQ(GetDataPath(), "/content/build");
    SetBundlePathOverride("");
    SetDataPathOverride("");
    EXPECT_EQ(GetDataPath(), bundle + "/Data");
}

using ApplicationFolderCreation = TempFolderTest;

TEST_F(ApplicationFolderCreation, PersistentAndCacheFoldersAreCreated)
{
    SavedEnvironment saved({"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"});
    // With the home folder inside the test's temporary folder, the default paths are created there
    // and not in the user's real home.
    setenv("HOME", m_Root.c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CACHE_HOME");
    // Paths kept from an earlier test would hide the new home folder, so both are dropped first.
    SetDocumentsPathOverride("");
    SetCachesPathOverride("");
    EXPECT_EQ(GetPersistentDataPath(), Path(".local/share/velko"));
    EXPECT_TRUE(IsFolder(".local/share/velko"));
    EXPECT_EQ(GetTemporaryCachePath(), Path(".cache/velko"));
    EXPECT_TRUE(IsFolder(".cache/velko"));

    // A folder that cannot be created gives an empty path.
    WriteText("blocker", "x");
    // The blocker is a plain file, so no folder can be made below it. The cache override further
    // down names the file itself, which fails as well.
    SetDocumentsPathOverride(Path("blocker/docs").c_str());
    EXPECT_EQ(GetPersistentDataPath(), "");
    SetCachesPathOverride(Path("blocker").c_str());
    EXPECT_EQ(GetTemporaryCachePath(), "");
}

TEST_F(ApplicationFolderCreation, CreateDirectoryRecursive)
{
    WriteText("file", "x");
    struct Case
    {
        std::string path;
        bool expected;
        const char* createdFolder; // null: nothing to look at
    };
    // The rows run in order on the same folder: the second row repeats the first to find its
    // folders already made, and the file rows need the file written above.
    const Case cases[] = {
        {Path("a/b/c"), true, "a/b/c"}, // missing levels, parent first
        {Path("a/b/c"), true, "a/b/c"}, // exists already
        {Path("file"), false, nullptr}, // a file in the way
        {Path("file/sub"), false, nullptr},
        {"single-relative-name", true, nullptr},
        {"missing-first-level/x", false, nullptr},
        {"/velko-missing-first-level/x/y", false, nullptr},
    };
    for (const Case& c : cases)
    {
        // Output is captured separately for each case. GoogleTest allows one capture of stdout at
        // a time, so it must be ended before the loop goes round.
        testing::internal::CaptureStdout();
        EXPECT_EQ(CreateDirectoryRecursive(c.path), c.expected) << c.path;
        const std::string printed = testing::internal::GetCapturedStdout();
        if (c.path == Path("file"))
        {
            EXPECT_EQ(printed, "") << "a file in the way is refused without a message";
        }
        if (c.createdFolder != nullptr)
        {
            EXPECT_TRUE(IsFolder(c.createdFolder)) << c.path;
        }
    }
    EXPECT_TRUE(IsFile("file"));
    // The bare relative name reported success above, yet no folder may appear for it. The two
    // refused paths must not leave a first level behind either.
    EXPECT_FALSE(std::filesystem::exists("single-relative-name"));
    EXPECT_FALSE(std::filesystem::exists("missing-first-level"));
    EXPECT_FALSE(std::filesystem::exists("/velko-missing-first-level"));
}

namespace
{
// Records what a transfer template presents.
struct RecordingTransfer
{
    struct Field
    {
        std::string name;
        uint32_t flags;
        size_t size;
    };

    // Records the size of the C++ object and never reads its value. For a string that is the size
    // of the string object, not of its text, so the test compares sizes for the offset and the
    // size alone.
    template <class T> void Transfer(T& value, const char* name, uint32_t flags) { fields.push_back({name, flags, sizeof(value)}); }
    std::vector<Field> fields;
};
} // namespace

TEST(StreamedResource, EqualityAndFieldOrder)
{
    StreamedResource a;
    a.m_Source = "sharedassets0.resource";
    a.m_Offset = 64;
    a.m_Size = 1000;
    StreamedResource b = a;
    EXPECT_EQ(a, b);
    b.m_Size = 1001;
    EXPECT_NE(a, b);
    // Restoring b first makes the next inequality depend on the source name alone.
    b = a;
    b.m_Source = "other";
    EXPECT_NE(a, b);

    RecordingTransfer transfer;
    a.Transfer(transfer);
    // An assertion and not an expectation, because the lines below index up to fields[2].
    ASSERT_EQ(transfer.fields.size(), 3u);
    EXPECT_EQ(transfer.fields[0].name, "m_Source");
    EXPECT_EQ(transfer.fields[1].name, "m_Offset");
    EXPECT_EQ(transfer.fields[1].size, 8u);
    EXPECT_EQ(transfer.fields[2].name, "m_Size");
    EXPECT_EQ(transfer.fields[2].size, 8u);
    for (const RecordingTransfer::Field& field : transfer.fields)
        EXPECT_EQ(field.flags, 0x1u) << field.name;
}
