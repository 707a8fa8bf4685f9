/*
 * Prepares and clears the world in which the tween tests run. SetUp makes the properties of
 * SwooshValues known by name, empties the manager, collects the library's messages in the fixture
 * and runs the clock until its steps are even. The log sink reaches the fixture through a
 * file-level pointer, so only one fixture can collect messages at a time. TearDown undoes the
 * shared settings, because the manager's switches and the sink outlive a single test.
 */
#include "tests/kits/tween/SwooshTestSupport.h"

#include "Platform/Trellis/TrellisRegistration.h"
#include "scripting-api/Application/Time.h"

namespace SwooshTestSupport
{
namespace
{
// Registered during static initialisation. Namespace and class name together must match
// "Tests.SwooshValues", the name under which the tween properties are registered below.
const Trellis::ClassRegistrationOf<SwooshValues> s_SwooshValues("SwooshTests.dll", "Tests", "SwooshValues", [](auto& c) {
    c.Field("value", &SwooshValues::value);
    c.Field("count", &SwooshValues::count);
    c.Field("vector", &SwooshValues::vector);
    c.Field("wide", &SwooshValues::wide);
});

std::vector<std::string>* s_Messages = nullptr;

// An unchecked cast: the object must really be a SwooshValues.
SwooshValues* Values(Trellis::ScriptObject* o)
{
    return static_cast<SwooshValues*>(o);
}

void RegisterValueProperties()
{
    // SetUp runs for each test, but the registrations last for the whole process and are made
    // once.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    SwooshTweenUtils::registerProperty<float>(
        "Tests.SwooshValues", "value", [](Trellis::ScriptObject* o) { return Values(o)->value; },
        [](Trellis::ScriptObject* o, const float& v) { Values(o)->value = v; });
    // The same float as a plain field: its tweens take the manager's packed step.
    SwooshTweenUtils::registerField<&SwooshValues::value>("Tests.SwooshValues", "plainValue");
    SwooshTweenUtils::registerProperty<int>(
        "Tests.SwooshValues", "count", [](Trellis::ScriptObject* o) { return int(Values(o)->count); },
        [](Trellis::ScriptObject* o, const int& v) { Values(o)->count = v; });
    SwooshTweenUtils::registerProperty<Vector3>(
        "Tests.SwooshValues", "vector", [](Trellis::ScriptObject* o) { return Values(o)->vector; },
        [](Trellis::ScriptObject* o, const Vector3& v) { Values(o)->vector = v; });
    SwooshTweenUtils::registerProperty<Vector4>(
        "Tests.SwooshValues", "wide", [](Trellis::ScriptObject* o) { return Values(o)->wide; },
        [](Trellis::ScriptObject* o, const Vector4& v) { Values(o)->wide = v; });
}
} // namespace

SwooshValues* NewValues()
{
    return Trellis::New<SwooshValues>();
}

void SwooshWorld::SetUp()
{
    RegisterValueProperties();
    Swoosh::ResetForTests();
    s_Messages = &messages;
    // The lambda captures nothing and writes through `s_Messages`, so that pointer is set first.
    savedSink = SetSwooshLogSink([](int, const std::string& m) { s_Messages->push_back(m); });
    // The clock's first frames after a reset take no time, then a start-up
    // step: from here on each frame is the step the test gives.
    for (int i = 0; i < 3; ++i)
        world.RunFrame(0.1);
    // Every frame count in the tests rests on this step, so a wrong clock stops the test here.
    ASSERT_NEAR(VelkoEngine::Time::deltaTime(), 0.1f, 1e-5f);
}

void SwooshWorld::TearDown()
{
    Swoosh::ResetForTests();
    Swoosh::SetPackedStepForTests(true);
    Swoosh::duplicatePropertyRule = SwooshDuplicatePropertyRuleType::None;
    Swoosh::validateTargetObjectsEachTick = true;
    // The old sink goes back before the pointer is cleared, as the collecting sink would write
    // through null.
    SetSwooshLogSink(savedSink);
    s_Messages = nullptr;
}

VelkoEngine::Transform* SwooshWorld::MakeTransform(const char* name, const Vector3& position)
{
    GameObject& gameObject = world.Make(name);
    auto* transform = static_cast<VelkoEngine::Transform*>(ScriptingWrapperFor(gameObject.QueryComponent<::Transform>()));
    transform->set_position(position);
    return transform;
}
} // namespace SwooshTestSupport
