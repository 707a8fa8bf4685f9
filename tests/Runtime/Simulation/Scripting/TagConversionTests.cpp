/*
 * Checks how a script string becomes a tag number, through the numbers returned and the script
 * exceptions raised for names that have none. The fixture starts a script test world, puts its own
 * tag manager in the context slot and hands the slot back afterwards. The test runs a table of
 * names through Raised, which turns a thrown ScriptException into texts that can be compared.
 */
#include <gtest/gtest.h>

#include <string>

#include "Platform/Trellis/TrellisException.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/TagManager.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/TagConversion.h"
#include "tests/Runtime/Simulation/Scripting/ScriptComponentTestSupport.h"

namespace
{
// A tag manager in its slot for the length of one test.
class TagConversionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        StartScriptTestWorld();
        m_Saved = GetManagerFromContext(ManagerContext::kTagManager);
        m_Tags = static_cast<TagManager*>(Object::Produce(ClassID::TagManager));
        m_Tags->ApplyStoredVocabulary({"Deer"}, std::vector<std::string>(32), {});
        SetManagerPtrInContext(ManagerContext::kTagManager, m_Tags);
    }
    void TearDown() override
    {
        // The slot gets its earlier pointer back first, so the context never points at the deleted
        // manager.
        SetManagerPtrInContext(ManagerContext::kTagManager, m_Saved);
        DeleteObjectUnderLock(m_Tags);
    }

    // The exception's class and message, or empty texts when none was raised.
    static std::pair<std::string, std::string> Raised(ScriptingStringPtr name, uint32_t* tag)
    {
        try
        {
            *tag = TagStringToTag(name);
        }
        catch (const Trellis::ScriptException& e)
        {
            return {e.GetException()->m_Class->GetFullName(), Trellis::GetExceptionMessage(e.GetException())};
        }
        return {"", ""};
    }

    Object* m_Saved = nullptr;
    TagManager* m_Tags = nullptr;
};

TEST_F(TagConversionTest, NamesBecomeTagNumbersAndBadNamesRaise)
{
    struct Case
    {
        const char* name; // null: a null script string
        uint32_t tag;
        const char* exceptionClass;
        const char* message;
    } cases[] = {
        {"Untagged", TagManager::kUntaggedTag, "", ""},
        {"MainCamera", TagManager::kMainCameraTag, "", ""},
        {"Deer", TagManager::kFirstUserTag, "", ""},
        {"deer", 0, "VelkoEngine.VelkoException", "Tag: deer is not defined."},
        {"", 0, "VelkoEngine.VelkoException", "Tag:  is not defined."},
        {nullptr, 0, "System.NullReferenceException", "Tag: tag name is null."},
    };
    for (const Case& c : cases)
    {
        // Filled beforehand, so that a call that neither writes nor raises leaves a number that
        // stands out.
        uint32_t tag = 0xDEADu;
        const auto raised = Raised(c.name != nullptr ? ScriptingStringNew(c.name) : nullptr, &tag);
        EXPECT_EQ(raised.first, c.exceptionClass) << (c.name ? c.name : "(null)");
        EXPECT_EQ(raised.second, c.message) << (c.name ? c.name : "(null)");
        // The number is compared only where no exception is expected, so the 0 in the last three
        // rows is never checked and the null name is never streamed here.
        if (*c.exceptionClass == '\0')
        {
            EXPECT_EQ(tag, c.tag) << c.name;
        }
    }
}
} // namespace
