/*
 * Tests the script-facing PlayerPrefs: exact round trips of text and numbers, the separation of
 * value kinds, the mapping of keys, storage in a file and the exception class. The preferences are
 * shared by the whole process, so the fixture deletes the known keys around each test. Most tests
 * run with no user defaults installed; the file test installs them, closes them and opens them
 * again, and so proves that the values came from disk.
 */
#include <cfloat>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "Platform/Shell/UserDefaults.h"
#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Core/Utilities/PlayerPrefs.h"
#include "scripting-api/Application/PlayerPrefs.h"
#include "tests/scripting-api/Math/ScriptMathTestSupport.h"

namespace PlayerPrefsBindingTestsFile {

using VelkoEngine::PlayerPrefs;

namespace
{
Trellis::ScriptString* UTF16(const std::u16string& units)
{
    // The length is passed along, so a text with a zero unit inside is not cut short there.
    return Trellis::NewStringUTF16(units.data(), units.size());
}

std::u16string Units(Trellis::ScriptString* s)
{
    // A null string is recorded as a failure, but the helper goes on with an empty text, so the
    // test ends normally instead of crashing.
    EXPECT_NE(s, nullptr);
    return s != nullptr ? std::u16string(Trellis::GetStringChars(s), size_t(Trellis::GetStringLength(s))) : std::u16string();
}

// Texts that must come back unit for unit.
const std::u16string kTexts[] = {
    u"",
    u"plain",
    u"Grüße, ñandú, 東京",
    u"\U0001F98C deer \U0001F332",
    u"line\nbreak\ttab \"quoted\" back\\slash",
    std::u16string(u"nul\0inside", 10),
    std::u16string(4096, u'x'),
};

// The keys the tests use, removed before and after each test.
const char* const kKeys[] = {"text", "number", "slot_1", "", "kind"};

class PlayerPrefsBindingTest : public testing::Test
{
protected:
    // Clearing before as well as after protects a test from values that were there before the
    // suite ran. A key missing from kKeys must be deleted by the test that uses it.
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    static void Clear()
    {
        for (const char* key : kKeys)
            PlayerPrefsDeleteKey(key);
    }
};

TEST_F(PlayerPrefsBindingTest, TextRoundTripIsExact)
{
    for (const std::u16string& text : kTexts)
    {
        PlayerPrefs::SetString(Str("text"), UTF16(text));
        EXPECT_TRUE(Units(PlayerPrefs::GetString(Str("text"))) == text) << Text(UTF16(text));
        // The default must lose even for the first text, which is empty: a stored empty text is a
        // value, not a missing one.
        EXPECT_TRUE(Units(PlayerPrefs::GetString(Str("text"), Str("unused"))) == text);
    }
    // A key is text too: non-ASCII keys name their own preference.
    PlayerPrefs::SetInt(UTF16(u"kind"), 1);
    PlayerPrefs::SetInt(UTF16(u"k\u00EFnd"), 2);
    EXPECT_EQ(PlayerPrefs::GetInt(Str("kind")), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(UTF16(u"k\u00EFnd")), 2);
    // This spelling is not in kKeys, so the fixture would leave it behind.
    PlayerPrefs::DeleteKey(UTF16(u"k\u00EFnd"));
}

TEST_F(PlayerPrefsBindingTest, NumbersRoundTrip)
{
    for (int32_t value : {0, 1, -1, 123456789, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()})
    {
        EXPECT_TRUE(PlayerPrefs::TrySetInt(Str("number"), value));
        // The default 7 is not among the stored values, so a failed lookup cannot pass for a
        // successful one.
        EXPECT_EQ(PlayerPrefs::GetInt(Str("number"), 7), value);
    }
    for (float value : {0.0f, -0.0f, 0.1f, -3.5f, FLT_MIN, FLT_MAX, std::numeric_limits<float>::infinity()})
    {
        EXPECT_TRUE(PlayerPrefs::TrySetFloat(Str("number"), value));
        // Bit patterns are compared because -0.0f == 0.0f is true, and a lost sign would go
        // unnoticed.
        EXPECT_EQ(Bits(PlayerPrefs::GetFloat(Str("number"), 7.0f)), Bits(value)) << value;
    }
}

TEST_F(PlayerPrefsBindingTest, GettersAnswerOnlyTheirOwnKind)
{
    // The same key is written three times with different kinds. Each write replaces the last, and
    // a getter of another kind then gives its default without converting.
    PlayerPrefs::SetInt(Str("kind"), 5);
    EXPECT_EQ(PlayerPrefs::GetFloat(Str("kind"), 2.5f), 2.5f);
    EXPECT_EQ(Text(PlayerPrefs::GetString(Str("kind"), Str("fallback"))), "fallback");

    PlayerPrefs::SetFloat(Str("kind"), 1.5f);
    EXPECT_EQ(PlayerPrefs::GetInt(Str("kind"), 9), 9);
    EXPECT_EQ(PlayerPrefs::GetFloat(Str("kind")), 1.5f);

    PlayerPrefs::SetString(Str("kind"), Str("12"));
    // The text "12" is not parsed as a number, so the default 9 comes back.
    EXPECT_EQ(PlayerPrefs::GetInt(Str("kind"), 9), 9);
    EXPECT_EQ(PlayerPrefs::GetFloat(Str("kind"), 2.5f), 2.5f);

    // Missing keys give the defaults; the short forms 0, 0.0 and "".
    EXPECT_EQ(PlayerPrefs::GetInt(Str("number")), 0);
    EXPECT_EQ(PlayerPrefs::GetFloat(Str("number")), 0.0f);
    Trellis::ScriptString* missing = PlayerPrefs::GetString(Str("number"));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(Text(missing), "");
    // A null default with no text stored is the empty string, never null.
    Trellis::ScriptString* nullDefault = PlayerPrefs::GetString(Str("number"), nullptr);
    ASSERT_NE(nullDefault, nullptr);
    EXPECT_EQ(Trellis::GetStringLength(nullDefault), 0);
}

TEST_F(PlayerPrefsBindingTest, KeysAreMappedAndNullIsTheEmptyKey)
{
    // "@" and "_" at the same place name the same preference.
    PlayerPrefs::SetInt(Str("slot@1"), 3);
    EXPECT_EQ(PlayerPrefs::GetInt(Str("slot_1")), 3);
    EXPECT_TRUE(PlayerPrefs::HasKey(Str("slot@1")));
    // Deleting through one spelling also removes what was stored through the other, since both map
    // to one preference.
    PlayerPrefs::DeleteKey(Str("slot_1"));
    EXPECT_FALSE(PlayerPrefs::HasKey(Str("slot@1")));

    PlayerPrefs::SetString(nullptr, Str("empty key"));
    EXPECT_EQ(Text(PlayerPrefs::GetString(Str(""))), "empty key");
    // A null key and an empty key name the same preference, in reading as well as in writing.
    EXPECT_TRUE(PlayerPrefs::HasKey(nullptr));
    // A null value is stored as the empty text.
    PlayerPrefs::SetString(Str(""), nullptr);
    EXPECT_TRUE(PlayerPrefs::HasKey(Str("")));
    // The stored empty text wins over "default", so storing null is not the same as deleting the
    // key.
    EXPECT_EQ(Text(PlayerPrefs::GetString(nullptr, Str("default"))), "");

    // Deleting a missing key does nothing.
    PlayerPrefs::DeleteKey(Str("number"));
    EXPECT_FALSE(PlayerPrefs::HasKey(Str("number")));
}

TEST_F(PlayerPrefsBindingTest, ValuesSurviveTheUserDefaultsFile)
{
    // The test installs its own file, so no user defaults may be active beforehand.
    ASSERT_EQ(GetInstalledUserDefaults(), nullptr);
    // A writable array and not a string constant, because mkdtemp replaces the six X characters in
    // place.
    char folderTemplate[] = "/tmp/velko-prefs-XXXXXX";
    ASSERT_NE(mkdtemp(folderTemplate), nullptr);
    const std::filesystem::path folder(folderTemplate);
    const std::string path = (folder / "player.prefs").string();

    ASSERT_TRUE(InstallUserDefaults(path));
    // The chosen texts are the hard ones: entry 3 has characters outside the basic plane and entry
    // 5 a zero unit. Reordering kTexts would change what is tested here.
    PlayerPrefs::SetString(Str("text"), UTF16(kTexts[3]));
    PlayerPrefs::SetString(Str("kind"), UTF16(kTexts[5]));
    PlayerPrefs::SetInt(Str("slot@1"), -42);
    PlayerPrefs::SetFloat(Str("number"), 0.1f);
    // Closing writes the file; no temporary file is left beside it.
    RemoveUserDefaults();
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        EXPECT_EQ(entry.path().filename(), "player.prefs");
        ++files;
    }
    EXPECT_EQ(files, 1u);
    // With the file closed the key is gone, so the reads after the second install can only be
    // answered from the file.
    EXPECT_FALSE(PlayerPrefs::HasKey(Str("text")));

    ASSERT_TRUE(InstallUserDefaults(path));
    EXPECT_TRUE(Units(PlayerPrefs::GetString(Str("text"))) == kTexts[3]);
    EXPECT_TRUE(Units(PlayerPrefs::GetString(Str("kind"))) == kTexts[5]);
    EXPECT_EQ(PlayerPrefs::GetInt(Str("slot_1")), -42);
    // Read back from storage a float is a double, still of the float kind.
    EXPECT_EQ(PlayerPrefs::GetFloat(Str("number")), 0.1f);
    EXPECT_EQ(PlayerPrefs::GetInt(Str("number"), 5), 5);
    // Closing writes the file, so it must come before the folder is removed.
    RemoveUserDefaults();
    std::filesystem::remove_all(folder);
}

TEST_F(PlayerPrefsBindingTest, ExceptionClassCarriesTheMessage)
{
    Trellis::ScriptClass* klass = Trellis::ClassOf<VelkoEngine::PlayerPrefsExceptionObject>();
    ASSERT_NE(klass, nullptr);
    EXPECT_EQ(klass->GetFullName(), "VelkoEngine.PlayerPrefsException");
    std::pair<std::string, std::string> raised =
        Raised([] { Trellis::Raise(Trellis::MakeException(Trellis::ClassOf<VelkoEngine::PlayerPrefsExceptionObject>(), "x")); });
    EXPECT_EQ(raised.first, "VelkoEngine.PlayerPrefsException");
    EXPECT_EQ(raised.second, "x");
    // C++ scripts catch it by its own type.
    bool caught = false;
    // The flag is needed because a Raise that threw nothing would skip the handler and its check,
    // and the test would pass.
    try
    {
        Trellis::Raise(Trellis::MakeException(klass, "Could not store preference value"));
    }
    catch (const VelkoEngine::PlayerPrefsException& e)
    {
        caught = true;
        EXPECT_EQ(Trellis::GetExceptionMessage(e.GetException()), "Could not store preference value");
    }
    EXPECT_TRUE(caught);
}
} // namespace

} // namespace PlayerPrefsBindingTestsFile
