#pragma once

#include <cstdint>
#include <string>

class Object;
class TrellisBehaviour;

// A plain stored field of an object that a curve drives, found through the
// class's stored layout (type tree, generated once a class).
struct AnimatedField
{
    enum Kind : int32_t
    {
        kNone = 0,
        kFloat,
        kBool, // "bool", or "UInt8" shown as a check box
        kMaterialReference,
        kSpriteReference,
    };
    Kind kind = kNone;
    uintptr_t address = 0;
};

// By the field's dotted path ("m_LocalPosition.x"); kNone when the class has
// no such field or not of a kind above.
AnimatedField FindAnimatedField(Object& target, const std::string& attribute);
// A float or bool field of the behaviour's script object, by the CRC32 of
// its path; the layout is kept per script class.
AnimatedField FindScriptFieldByHash(TrellisBehaviour& behaviour, uint32_t attributeHash);
// True when the stored value changed.
bool WriteAnimatedField(const AnimatedField& field, float value);
// Frees the cached layouts (the module's shutdown).
void ClearAnimatedFieldLayouts();
