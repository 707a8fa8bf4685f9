#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Rendering/Renderers/RendererAnimationBinding.h"
#include "Runtime/Device/Hooks/ModuleInterfaces.h"
#include "Runtime/Rendering/Sprites/Sprite.h"
#include "Runtime/Rendering/Sprites/SpriteRenderer.h"
#include "Runtime/Rendering/Sprites/SpriteRendererAnimationBinding.h"

namespace SpriteAnimationBindingTestsFile
{

// Stands in for the animation module: keeps what is registered and binds a
// curve of a registered type as its binding cache does (the binding's
// BindValue with the target component, then the record).
class AnimationStandIn : public IAnimation
{
public:
    struct Registration
    {
        int32_t classID;
        int32_t type;
        const IAnimationBinding* binding;
    };

    void RegisterCustomBinding(int32_t classID, int32_t bindingType, const IAnimationBinding& binding) override
    {
        registrations.push_back({classID, bindingType, &binding});
    }

    // Linear search by binding type alone, so the first match wins whatever its class ID. A type
    // that was never registered gives null, which Bind turns into a failed bind.
    const IAnimationBinding* Find(int32_t type) const
    {
        for (const Registration& r : registrations)
            if (r.type == type)
                return r.binding;
        return nullptr;
    }

    // The value type BindValue gives, or -1 when the attribute does not bind.
    int32_t Bind(int32_t type, const std::string& attribute, bool objectReference, Object& target, AnimationBoundCurve& out) const
    {
        // The null test comes first, so an unregistered type never reaches GenerateBinding. What
        // GenerateBinding writes into the generic record is then the input of BindValue.
        const IAnimationBinding* binding = Find(type);
        AnimationGenericBinding generic;
        if (binding == nullptr || !binding->GenerateBinding(attribute, objectReference, generic))
            return kAnimationBindFailed;
        const int32_t valueType = binding->BindValue(target, generic, out);
        // The later get and set calls take only the record, so it has to carry the target itself.
        out.target = &target;
        return valueType;
    }

    std::vector<Registration> registrations;
};

class SpriteAnimationBindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Previous = GetIAnimation();
        SetIAnimation(&m_Animation);
    }
    void TearDown() override
    {
        SetIAnimation(m_Previous);
        for (Object* o : m_Objects)
            DestroyObjectWithChecks(o, true);
    }
    // The instance ID is allocated here because the tests hand objects to the bindings by ID. The
    // fixture keeps the pointer and destroys the object in TearDown; a test must not destroy it as
    // well.
    template <class T> T* Make()
    {
        T* object = static_cast<T*>(Object::Produce(T::GetClassIDStatic()));
        Object::AllocateInstanceID(object);
        object->Reset();
        m_Objects.push_back(object);
        return object;
    }

    AnimationStandIn m_Animation;
    IAnimation* m_Previous = nullptr;
    std::vector<Object*> m_Objects;
};

TEST_F(SpriteAnimationBindingTest, TheRendererClassesRegisterTheirThreeBindingsOnlyWithAnAnimationModule)
{
    RegisterRendererAnimationBindings();
    InitializeSpriteRendererAnimationBinding();
    ASSERT_EQ(m_Animation.registrations.size(), 3u);
    // Compared index by index, so the order of registration matters as well as the contents: 21,
    // 22, then 23. Bindings are compared by address, which means each getter has to return the
    // same object on every call.
    const AnimationStandIn::Registration expected[] = {
        {25, 21, &GetRendererAnimationBinding()},
        {25, 22, &GetRendererMaterialAnimationBinding()},
        {212, 23, &GetSpriteRendererAnimationBinding()},
    };
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(m_Animation.registrations[i].classID, expected[i].classID) << i;
        EXPECT_EQ(m_Animation.registrations[i].type, expected[i].type) << i;
        EXPECT_EQ(m_Animation.registrations[i].binding, expected[i].binding) << i;
    }

    SetIAnimation(nullptr);
    RegisterRendererAnimationBindings();
    InitializeSpriteRendererAnimationBinding();
    EXPECT_EQ(m_Animation.registrations.size(), 3u);
}

TEST_F(SpriteAnimationBindingTest, OnlyAnObjectReferenceCurveOnTheSpriteBinds)
{
    InitializeSpriteRendererAnimationBinding();
    SpriteRenderer* renderer = Make<SpriteRenderer>();
    struct Case
    {
        const char* attribute;
        bool objectReference;
        int32_t valueType;
    };
    // The attribute must match exactly, including case and with no member suffix, and the curve
    // must hold object references. Only the first row meets both conditions.
    const Case cases[] = {
        {"m_Sprite", true, 213},
        {"m_Sprite", false, kAnimationBindFailed},
        {"m_Sprite.x", true, kAnimationBindFailed},
        {"m_sprite", true, kAnimationBindFailed},
        {"", true, kAnimationBindFailed},
    };
    for (const Case& c : cases)
    {
        AnimationBoundCurve bound;
        EXPECT_EQ(m_Animation.Bind(kBindSpriteRendererSprite, c.attribute, c.objectReference, *renderer, bound), c.valueType)
            << c.attribute << " " << c.objectReference;
    }
}

TEST_F(SpriteAnimationBindingTest, ASpriteSheetCurveSwitchesTheRenderersSprite)
{
    InitializeSpriteRendererAnimationBinding();
    SpriteRenderer* renderer = Make<SpriteRenderer>();
    Sprite* frames[2] = {Make<Sprite>(), Make<Sprite>()};
    AnimationBoundCurve bound;
    ASSERT_EQ(m_Animation.Bind(kBindSpriteRendererSprite, "m_Sprite", true, *renderer, bound), 213);
    const IAnimationBinding& binding = *m_Animation.Find(kBindSpriteRendererSprite);

    // A freshly reset renderer has no sprite, which reads as ID 0.
    EXPECT_EQ(binding.GetPPtrValue(bound), 0);
    for (Sprite* frame : frames)
    {
        binding.SetPPtrValue(bound, frame->GetInstanceID());
        EXPECT_EQ(renderer->GetSprite().GetInstanceID(), frame->GetInstanceID());
        EXPECT_EQ(binding.GetPPtrValue(bound), frame->GetInstanceID());
    }
    // No float value; a float write changes nothing.
    binding.SetFloatValue(bound, 3.0f);
    EXPECT_EQ(binding.GetFloatValue(bound), 0.0f);
    EXPECT_EQ(binding.PropertyPathToAttribute(renderer, "m_Sprite"), "");
    // Written back to nothing, the renderer shows no sprite.
    binding.SetPPtrValue(bound, 0);
    EXPECT_EQ(renderer->GetSprite().GetInstanceID(), 0);

    // A curve bound to something that is not a sprite renderer reads 0 and
    // writes nothing.
    AnimationBoundCurve stray;
    // The target is set by hand instead of through Bind, so the binding itself has to notice that
    // a Sprite is not a sprite renderer.
    stray.target = frames[0];
    binding.SetPPtrValue(stray, frames[1]->GetInstanceID());
    EXPECT_EQ(binding.GetPPtrValue(stray), 0);
}

} // namespace SpriteAnimationBindingTestsFile
