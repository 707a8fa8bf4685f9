// The content's hanging spider on the ground of a physics world: its rock,
// its controller and its two triggers as the cave's roost gives them. It
// stays pressed against the rock, upside down, until the deer passes
// beneath it; then it drops to the ground. Another animal under it, or the
// deer only beside it, leaves it hanging.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Simulation/Physics/CharacterController.h"
#include "Runtime/Simulation/Physics/Collider.h"
#include "tests/game/ContentText.h"
#include "tests/game/PhysicsForTest.h"
#include "tests/game/ScriptWorld.h"

namespace SpiderTestsFile
{
Transform& TransformOf(GameObject& object)
{
    return *static_cast<Transform*>(object.GetTransform());
}

// The text of the content's object `header` ("gameobject \"Rock\" {")
// that comes first after `after`, up to the next object.
std::string ContentObject(const std::string& text, const std::string& after, const std::string& header)
{
    const size_t from = text.find(header, text.find(after));
    if (from == std::string::npos)
        return {};
    return text.substr(from, text.find("\ngameobject ", from) - from);
}

// Each "<key> = [x, y, z]" of `object`, in order.
std::vector<Vector3f> Vectors(const std::string& object, const std::string& key)
{
    std::vector<Vector3f> found;
    for (size_t at = object.find(key + " = ["); at != std::string::npos; at = object.find(key + " = [", at + 1))
    {
        Vector3f v;
        if (std::sscanf(object.c_str() + at + key.size() + 4, "%f, %f, %f", &v.x, &v.y, &v.z) == 3)
            found.push_back(v);
    }
    return found;
}

// The roost of the content at (0, 1): the ground's top at 0, the marker one
// above it.
struct HangingSpider
{
    explicit HangingSpider(GroundWorld& ground)
    {
        std::string text;
        ForEachContentText(".content",
                           [&](const std::filesystem::path& path, const std::string& content)
                           {
                               if (path.filename() == "enemies.content")
                                   text = content;
                           });
        const std::string roost = "gameobject \"SpiderRoost\"";
        const std::string rock = ContentObject(text, roost, "gameobject \"Rock\" {");
        const std::string spider = ContentObject(text, roost, "gameobject \"Spider\" CeilingSpider {");
        const std::vector<Vector3f> rockAt = Vectors(rock, "m_LocalPosition"), rockSize = Vectors(rock, "m_Size");
        const std::vector<Vector3f> spiderAt = Vectors(spider, "m_LocalPosition"), sizes = Vectors(spider, "m_Size");
        const std::vector<Vector3f> centers = Vectors(spider, "m_Center");
        // The controller's centre, then the second trigger's.
        if (rockAt.size() != 1 || rockSize.size() != 1 || spiderAt.size() != 1 || sizes.size() != 2 || centers.size() != 2 ||
            spider.find("onCeiling = 1") == std::string::npos)
            return;
        drop = centers[1];

        const Vector3f root(0.0f, 1.0f, 0.5f);
        GameObject& ceiling = ground.world.Make("Rock");
        TransformOf(ceiling).SetPosition(root + rockAt[0]);
        AddComponentsByName(ceiling, "BoxCollider", nullptr);
        ceiling.QueryComponent<BoxCollider>()->SetSize(rockSize[0]);

        body = &ground.Walker("Spider(Clone)", root + spiderAt[0], 0.5f, 1.0f);
        body->SetTag(static_cast<uint16_t>(GetTagManager().StringToTag("Enemy")));
        for (int i = 0; i < 2; ++i)
        {
            std::string error;
            Component* added = AddComponent(*body, ClassID::BoxCollider, nullptr, &error);
            EXPECT_NE(added, nullptr) << error;
            if (added == nullptr)
                return;
            auto* trigger = static_cast<BoxCollider*>(added);
            trigger->SetIsTrigger(true);
            trigger->SetSize(sizes[size_t(i)]);
            if (i == 1)
                trigger->SetCenter(centers[1]);
        }
        behaviour = ground.world.AddScript(*body, "spiderBehavior");
        if (behaviour != nullptr)
            ScriptField<bool>(behaviour, "onCeiling") = true;
    }

    bool Hanging() { return ScriptField<bool>(behaviour, "onCeiling"); }
    float Height() { return TransformOf(*body).GetPosition().y; }

    GameObject* body = nullptr;
    TrellisBehaviour* behaviour = nullptr;
    Vector3f drop;
};

TEST(Spider, AHangingSpiderDropsWhenTheDeerPassesBeneathIt)
{
    struct Case
    {
        const char* walker;
        float fromX;
        float toX;
        bool drops;
    };
    const Case cases[] = {
        {"Player", -8.0f, 8.0f, true},         // walks right under it
        {"Player", -8.0f, -2.0f, false},       // stops short, beside it
        {"Wolf(Clone)", -8.0f, 8.0f, false},   // only the deer drops it
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.walker) + " from " + std::to_string(c.fromX) + " to " + std::to_string(c.toX));
        GroundWorld ground;
        HangingSpider spider(ground);
        ASSERT_NE(spider.behaviour, nullptr) << "the content's hanging spider, its rock and its two triggers";
        EXPECT_GT(spider.drop.y, 0.0f) << "its second trigger reaches along its local up, down while it hangs";
        ground.Run(1.0);
        ASSERT_TRUE(spider.Hanging()) << "pressed against its rock it stays up";
        EXPECT_FLOAT_EQ(TransformOf(*spider.body).GetLocalScale().y, -1.0f);
        const float hangingAt = spider.Height();
        EXPECT_GT(hangingAt, 4.5f);

        GameObject& walker = ground.Walker(c.walker, Vector3f(c.fromX, 1.05f, 0.0f), 0.5f, 2.0f);
        auto* controller = walker.QueryComponent<CharacterController>();
        for (int frame = 0; frame < 240; ++frame)
        {
            const float x = TransformOf(walker).GetPosition().x;
            const float step = std::min(6.0f / 60.0f, std::max(0.0f, c.toX - x));
            controller->Move(Vector3f(step, -0.1f, 0.0f));
            ground.Run(1.0 / 60.0);
        }
        ground.Run(1.0);
        EXPECT_EQ(!spider.Hanging(), c.drops);
        if (c.drops)
        {
            EXPECT_FLOAT_EQ(TransformOf(*spider.body).GetLocalScale().y, 1.0f) << "upright once down";
            EXPECT_LT(spider.Height(), 1.0f) << "on the ground";
        }
        else
            EXPECT_NEAR(spider.Height(), hangingAt, 0.05f);
    }
}
} // namespace SpiderTestsFile
