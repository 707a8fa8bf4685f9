// 2D physics: the pyramid of 5,050 one-metre boxes stepped through the
// engine (game objects with Rigidbody2D and BoxCollider2D, pose write-back,
// contact records and delivery) and as the same scene built directly on
// Box2D, in the same run; the engine's boxes must end where the raw ones do.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Simulation/Physics2D/Collider2D.h"
#include "Runtime/Simulation/Physics2D/Physics2DManager.h"
#include "Runtime/Simulation/Physics2D/Physics2DSettings.h"
#include "Runtime/Simulation/Physics2D/Rigidbody2D.h"

namespace
{
const int kPyramidBase = 100; // 100 + 99 + ... + 1 = 5,050 boxes
const int kPyramidSteps = 500;
const float kPyramidStep = 1.0f / 60.0f;
const int kPyramidVelocityIterations = 8;
const int kPyramidPositionIterations = 3;
const float kPyramidFriction = 0.6f;
const float kPyramidGroundWidth = 400.0f;
// The engine's default (the settings' minimum penetration for penalty).
const float kPyramidPolygonRadius = 0.01f;

// The box centres, row by row from the bottom, each row half a box in.
std::vector<b2Vec2> PyramidPositions()
{
    std::vector<b2Vec2> positions;
    b2Vec2 rowStart(-kPyramidBase * 0.5625f, 0.5f);
    const b2Vec2 up(0.5625f, 1.0f);
    const b2Vec2 along(1.125f, 0.0f);
    for (int row = 0; row < kPyramidBase; ++row)
    {
        b2Vec2 p = rowStart;
        for (int i = row; i < kPyramidBase; ++i)
        {
            positions.push_back(p);
            p += along;
        }
        rowStart += up;
    }
    return positions;
}

// A box as the engine's BoxCollider2D makes it: the four corners through
// the polygon's hull, with the settings' polygon radius.
b2PolygonShape EngineBox(b2Vec2 centre, b2Vec2 half)
{
    const b2Vec2 corners[4] = {centre + b2Vec2(-half.x, -half.y), centre + b2Vec2(half.x, -half.y), centre + b2Vec2(half.x, half.y),
                               centre + b2Vec2(-half.x, half.y)};
    b2PolygonShape shape;
    shape.Set(corners, 4);
    shape.m_radius = kPyramidPolygonRadius;
    return shape;
}

// A Rigidbody2D's mass (1 kg) rather than the shape's, with the shape's
// inertia about its centre scaled to it, in the engine's order of operations.
void SetRigidbodyMass(b2Body& body)
{
    b2MassData shape;
    body.GetFixtureList()->GetMassData(&shape);
    const float mass = 1.0f;
    const b2Vec2 centre = (1.0f / shape.mass) * (shape.mass * shape.center);
    b2MassData data;
    data.mass = mass;
    data.center = centre;
    data.I = (mass / shape.mass) * (shape.I - shape.mass * b2Dot(centre, centre)) + mass * b2Dot(centre, centre);
    body.SetMassData(&data);
}

// The raw side's world, as the engine builds the same scene: its static
// ground body at the origin made with the world, holding the ground box at
// its place; then each box a body at its centre in the order of
// `positions`, with a Rigidbody2D's and a BoxCollider2D's defaults written
// out (density 1, the material's friction, angular drag 0.05, mass 1).
std::unique_ptr<b2World> MakeRawPyramid(const std::vector<b2Vec2>& positions, std::vector<b2Body*>& boxes)
{
    auto world = std::make_unique<b2World>(b2Vec2(0.0f, -10.0f));
    b2BodyDef groundDef;
    b2Body* ground = world->CreateBody(&groundDef);
    const b2PolygonShape groundShape = EngineBox(b2Vec2(0.0f, -0.5f), b2Vec2(kPyramidGroundWidth * 0.5f, 0.5f));
    b2FixtureDef groundFixture;
    groundFixture.friction = kPyramidFriction;
    groundFixture.density = 1.0f;
    // The engine's collider is made at its default size, remade as it wakes
    // and again at its size: the same proxies come and go in the broad
    // phase, whose order decides the order the contacts are solved in.
    const b2PolygonShape defaultShape = EngineBox(b2Vec2(0.0f, -0.5f), b2Vec2(0.5f, 0.5f));
    groundFixture.shape = &defaultShape;
    ground->DestroyFixture(ground->CreateFixture(&groundFixture));
    ground->DestroyFixture(ground->CreateFixture(&groundFixture));
    groundFixture.shape = &groundShape;
    ground->CreateFixture(&groundFixture);
    const b2PolygonShape box = EngineBox(b2Vec2(0.0f, 0.0f), b2Vec2(0.5f, 0.5f));
    b2FixtureDef fixture;
    fixture.shape = &box;
    fixture.density = 1.0f;
    fixture.friction = kPyramidFriction;
    boxes.clear();
    for (const b2Vec2& p : positions)
    {
        b2BodyDef body;
        body.type = b2_dynamicBody;
        body.position = p;
        body.angularDamping = 0.05f;
        boxes.push_back(world->CreateBody(&body));
        // Made and remade as the collider wakes, as the ground's.
        boxes.back()->DestroyFixture(boxes.back()->CreateFixture(&fixture));
        boxes.back()->CreateFixture(&fixture);
        SetRigidbodyMass(*boxes.back());
    }
    return world;
}

void StepRawPyramid(b2World& world)
{
    for (int i = 0; i < kPyramidSteps; ++i)
        world.Step(kPyramidStep, kPyramidVelocityIterations, kPyramidPositionIterations);
}

// Where the raw side's boxes end, in the order of `positions`: what the
// engine's boxes must end at too. Kept from the raw benchmark's run, or
// simulated when it did not run.
std::vector<b2Vec2> s_RawPyramidEnd;

void KeepRawPyramidEnd(const std::vector<b2Body*>& boxes)
{
    s_RawPyramidEnd.clear();
    for (const b2Body* body : boxes)
        s_RawPyramidEnd.push_back(body->GetPosition());
}

const std::vector<b2Vec2>& RawPyramidEnd(const std::vector<b2Vec2>& positions)
{
    if (s_RawPyramidEnd.empty())
    {
        std::vector<b2Body*> boxes;
        std::unique_ptr<b2World> world = MakeRawPyramid(positions, boxes);
        StepRawPyramid(*world);
        KeepRawPyramidEnd(boxes);
    }
    return s_RawPyramidEnd;
}

// Both sides simulate the same scene step for step: every box ends within
// this of the raw side's (they end equal; a pyramid that comes down another
// way ends metres off).
const float kPyramidEndTolerance = 1e-4f;

void RunRawPyramid(benchmark::State& state)
{
    const std::vector<b2Vec2> positions = PyramidPositions();
    std::vector<b2Body*> boxes;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<b2World> world = MakeRawPyramid(positions, boxes);
        state.ResumeTiming();
        StepRawPyramid(*world);
        benchmark::DoNotOptimize(world->GetBodyList()->GetPosition());
        state.PauseTiming();
        KeepRawPyramidEnd(boxes);
        world.reset();
        state.ResumeTiming();
    }
    state.counters["bodies"] = double(positions.size());
}

void RunEnginePyramid(benchmark::State& state)
{
    const std::vector<b2Vec2> positions = PyramidPositions();
    Physics2DSettings* settings = GetPhysics2DSettings();
    const bool ownSettings = settings == nullptr;
    if (ownSettings)
    {
        settings = static_cast<Physics2DSettings*>(Object::Produce(ClassID::Physics2DSettings));
        settings->Reset();
        SetManagerPtrInContext(ManagerContext::kPhysics2DSettings, settings);
    }
    PhysicsMaterial2D* material = static_cast<PhysicsMaterial2D*>(Object::Produce(ClassID::PhysicsMaterial2D));
    material->Reset();
    material->friction = kPyramidFriction;
    settings->m_DefaultMaterial = material;
    settings->m_Gravity = Vector2f(0.0f, -10.0f);
    settings->m_VelocityIterations = kPyramidVelocityIterations;
    settings->m_PositionIterations = kPyramidPositionIterations;
    settings->AwakeAfterLoad(kAwakeDefault);
    Physics2DManager& manager = *GetPhysics2DManager();
    float maxDeviation = 0.0f;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<GameObject*> objects;
        objects.reserve(positions.size() + 1);
        GameObject* ground = CreateGameObjectWithComponents("ground", "Transform", nullptr);
        static_cast<Transform*>(ground->GetTransform())->SetPosition(Vector3f(0.0f, -0.5f, 0.0f));
        AddComponentsByName(*ground, "BoxCollider2D", nullptr);
        ground->QueryComponent<BoxCollider2D>()->SetSize(Vector2f(kPyramidGroundWidth, 1.0f));
        objects.push_back(ground);
        for (const b2Vec2& p : positions)
        {
            GameObject* box = CreateGameObjectWithComponents("box", "Transform", nullptr);
            static_cast<Transform*>(box->GetTransform())->SetPosition(Vector3f(p.x, p.y, 0.0f));
            AddComponentsByName(*box, "Rigidbody2D", nullptr);
            AddComponentsByName(*box, "BoxCollider2D", nullptr);
            objects.push_back(box);
        }
        state.ResumeTiming();
        for (int i = 0; i < kPyramidSteps; ++i)
            manager.Step(kPyramidStep);
        benchmark::DoNotOptimize(objects.back()->GetTransform());
        state.PauseTiming();
        // The boxes' places against the raw side's.
        const std::vector<b2Vec2>& rawEnd = RawPyramidEnd(positions);
        float deviation = 0.0f;
        for (size_t i = 0; i < positions.size(); ++i)
        {
            const Vector3f p = static_cast<Transform*>(objects[i + 1]->GetTransform())->GetPosition();
            deviation = std::max(deviation, (b2Vec2(p.x, p.y) - rawEnd[i]).Length());
        }
        maxDeviation = std::max(maxDeviation, deviation);
        for (GameObject* object : objects)
            DestroyGameObjectHierarchy(*object);
        RecreateEmptyWorld2D();
        state.ResumeTiming();
    }
    state.counters["bodies"] = double(positions.size());
    state.counters["max_off_raw_m"] = double(maxDeviation);
    if (maxDeviation > kPyramidEndTolerance)
        state.SkipWithError(("the engine's boxes do not end where the raw side's do: one is " + std::to_string(maxDeviation) + " m off").c_str());
    settings->m_DefaultMaterial = nullptr;
    DestroyObjectWithChecks(material, true);
    if (ownSettings)
    {
        SetManagerPtrInContext(ManagerContext::kPhysics2DSettings, nullptr);
        DestroyObjectWithChecks(settings, true);
    }
}

// The goal: the engine within 1.1x of raw Box2D on the same scene.
BENCHMARK(RunRawPyramid)->Name("Physics2D/Pyramid5050/RawBox2D")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(RunEnginePyramid)->Name("Physics2D/Pyramid5050/Engine")->Unit(benchmark::kMillisecond)->Iterations(2);
} // namespace
