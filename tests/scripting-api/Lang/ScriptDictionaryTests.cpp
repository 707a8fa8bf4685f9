#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Platform/Trellis/TrellisClass.h"
#include "scripting-api/Lang/ScriptDictionary.h"
#include "tests/scripting-api/Math/ScriptMathTestSupport.h"

namespace
{
using Trellis::ScriptObject;
using VelkoScript::Lang::Dictionary;

std::string Keys(Dictionary* dictionary)
{
    std::string out;
    for (int32_t i = 0; i < dictionary->Count(); ++i)
        out += Text(static_cast<Trellis::ScriptString*>(dictionary->KeyAt(i)));
    return out;
}
} // namespace

TEST(ScriptDictionary, EachOperationAnswersAndFailsAsScriptsExpect)
{
    Dictionary* d = Dictionary::New();
    for (const char* key : {"c", "a", "b"})
        d->Add(Str(key), Str(key));
    const struct
    {
        const char* what;
        std::function<void()> run;
        const char* raisedClass;
        const char* message;
        const char* keysAfter;
    } cases[] = {
        {"a second Add of a key", [&] { d->Add(Str("a"), nullptr); }, "System.ArgumentException",
         "An element with the same key already exists in the dictionary.", "cab"},
        {"a missing key read", [&] { d->Item(Str("z")); }, "System.Collections.Generic.KeyNotFoundException",
         "The given key was not present in the dictionary.", "cab"},
        {"a null key read", [&] { d->Item(nullptr); }, "System.ArgumentNullException", "Value cannot be null.\nParameter name: key", "cab"},
        {"a null key set", [&] { d->SetItem(nullptr, nullptr); }, "System.ArgumentNullException",
         "Value cannot be null.\nParameter name: key", "cab"},
        {"a null key removed", [&] { d->Remove(nullptr); }, "System.ArgumentNullException", "Value cannot be null.\nParameter name: key",
         "cab"},
        {"a negative capacity", [&] { d->ConstructWithCapacity(-1); }, "System.ArgumentOutOfRangeException",
         "Non-negative number required.\nParameter name: capacity", "cab"},
        {"replacing keeps the place", [&] { d->SetItem(Str("c"), nullptr); }, "", "", "cab"},
        {"removing keeps the others' order", [&] { EXPECT_TRUE(d->Remove(Str("a"))); }, "", "", "cb"},
        {"a removed key added again goes last", [&] { d->Add(Str("a"), nullptr); }, "", "", "cba"},
        {"removing a missing key", [&] { EXPECT_FALSE(d->Remove(Str("z"))); }, "", "", "cba"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto raised = Raised(c.run);
        EXPECT_EQ(raised.first, c.raisedClass);
        EXPECT_EQ(raised.second, c.message);
        EXPECT_EQ(Keys(d), c.keysAfter);
    }
    ScriptObject* value = Str("x");
    EXPECT_TRUE(d->TryGetValue(Str("b"), value));
    EXPECT_EQ(Text(static_cast<Trellis::ScriptString*>(value)), "b");
    EXPECT_FALSE(d->TryGetValue(Str("z"), value));
    EXPECT_EQ(value, nullptr);
    EXPECT_EQ(d->Keys()->Length(), 3u);
    EXPECT_EQ(d->Values()->Data()[0], nullptr);
    d->Clear();
    EXPECT_EQ(d->Count(), 0);
    EXPECT_FALSE(d->ContainsKey(Str("b")));
}

TEST(ScriptDictionary, BoxedKeysFindTheirValueAndTheClassIsTheLibrarys)
{
    Dictionary* d = Dictionary::New(4);
    for (int32_t code = 60; code < 70; ++code)
        d->Add(Boxed(code), Boxed(code * 2));
    for (int32_t code = 60; code < 70; ++code)
        EXPECT_EQ(*static_cast<int32_t*>(Trellis::Unbox(d->Item(Boxed(code)))), code * 2);
    EXPECT_FALSE(d->ContainsKey(Boxed(int64_t(65)))) << "a long is not an int";

    Trellis::ScriptClass* klass = Trellis::FindClass(Trellis::GetCoreLibraryImage(), "System.Collections.Generic", "Dictionary`2");
    ASSERT_EQ(klass, Trellis::ClassOf<Dictionary>());
    for (const char* method :
         {"Add", "Remove", "TryGetValue", "get_Item", "set_Item", "ContainsKey", "get_Keys", "get_Values", "get_Count", "Clear"})
        EXPECT_NE(klass->FindOwnMethod(method, -1), nullptr) << method;
    EXPECT_NE(klass->FindOwnMethod(".ctor", 1), nullptr);
}
