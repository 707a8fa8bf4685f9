// The game service by message name: the achievement text's two fields, the
// errors of a text without them, and the score widened as it goes.
#include "Platform/Trellis/TrellisException.h"
#include "kits/platform-services/JSHelper.h"
#include "scripting-api/Object/GameObject.h"
#include "tests/kits/platform-services/ServicesTestSupport.h"

namespace JSHelperTestsFile
{
using namespace ServicesTestSupport;

class JSHelperTest : public ServicesTest
{
protected:
    void TearDown() override
    {
        if (m_Holder != nullptr)
            VelkoEngine::Object::DestroyImmediate(m_Holder);
        ServicesTest::TearDown();
    }
    JSHelper& MakeHelper()
    {
        m_Holder = VelkoEngine::GameObject::New(Trellis::NewString("JS"));
        VelkoEngine::Object* made = m_Holder->AddComponent(Trellis::GetSystemType(Trellis::ClassOf<JSHelper>()));
        auto* native = static_cast<::TrellisBehaviour*>(ScriptingObjectGetCachedPtr(made));
        return *static_cast<JSHelper*>(native->GetInstance());
    }
    VelkoEngine::GameObject* m_Holder = nullptr;
};

TEST_F(JSHelperTest, AchievementTextsNeedANumberAndAnIdentifier)
{
    JSHelper& helper = MakeHelper();
    struct Case
    {
        const char* text;
        const char* raised;
    };
    const Case cases[] = {
        {"20.2|your.achievement.id1.here", nullptr},
        {"100|abc|extra", nullptr},
        {"150|abc", nullptr},
        {"55", "System.IndexOutOfRangeException"},
        {"|abc", "System.FormatException"},
        {"", "System.FormatException"},
    };
    for (const Case& c : cases)
    {
        std::string raised;
        try
        {
            helper.SubmitAchievement(Trellis::NewString(c.text));
        }
        catch (const Trellis::ScriptException& e)
        {
            raised = e.GetException()->m_Class->GetFullName();
        }
        EXPECT_EQ(raised, c.raised != nullptr ? c.raised : "") << c.text;
    }
    helper.SubmitScore(-5);
    EXPECT_EQ(helper.leaderboardId, "your.leaderboard1.id.here");
}
} // namespace JSHelperTestsFile
