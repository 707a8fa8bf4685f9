/*
 * Builds a sorted text of the scene's transforms, the scripting random state and the stored
 * preferences, then hashes it with MD5. DescribeStateForHash collects the lines through the
 * helpers above it, and ComputeStateHash digests exactly that text, so when two hashes differ,
 * comparing the two texts shows which line moved.
 */
#include "Application/Shell/StateHash.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Platform/Shell/MD5.h"
#include "Platform/Shell/UserDefaults.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Strings/StringUtilities.h"
#include "Core/Math/Random.h"

namespace
{
// Exact bits, so that a difference in the last place shows.
void AppendFloatBits(std::string& line, float value)
{
    // Copying the bits tells apart values that print alike: 1.0 gives " 3f800000", while 0.0 and
    // -0.0 give " 00000000" and " 80000000".
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    line += FormatString(" %08x", bits);
}

// Climbs from the transform to its root, putting each name in front: "/Wheel" first, then
// "/Car/Wheel". Siblings that share a name get the same path, so only their values tell their
// lines apart.
std::string HierarchyPath(const Transform& transform)
{
    std::string path;
    for (const Transform* t = &transform; t != nullptr; t = t->GetParent())
    {
        const GameObject* gameObject = t->GetGameObjectPtr();
        path = std::string("/") + (gameObject != nullptr ? gameObject->GetName() : "?") + path;
    }
    return path;
}

std::string DescribePreference(const std::string& key, const PlayerPrefsValue& value)
{
    if (value.kind == PlayerPrefsValue::kText)
        return "key " + key + " s " + value.text;
    if (value.typeCode == "q")
        return FormatString("key %s q %lld", key.c_str(), static_cast<long long>(value.integer));
    // A float set in this run and one read back are the same value.
    const float real = static_cast<float>(value.real);
    std::string line = "key " + key + " f";
    AppendFloatBits(line, real);
    return line;
}
} // namespace

std::string DescribeStateForHash()
{
    std::vector<std::string> lines;
    std::vector<Object*> transforms;
    Object::FindAllObjectsOfType(ClassID::Transform, &transforms, false);
    for (Object* object : transforms)
    {
        // Assets (prefabs) are not the scene.
        if (object->IsPersistent())
            continue;
        const Transform& transform = *static_cast<const Transform*>(object);
        std::string line = "transform " + HierarchyPath(transform);
        const Vector3f& position = transform.GetLocalPosition();
        const Quaternionf& rotation = transform.GetLocalRotation();
        const Vector3f& scale = transform.GetLocalScale();
        for (float v : {position.x, position.y, position.z, rotation.x, rotation.y, rotation.z, rotation.w, scale.x, scale.y, scale.z})
            AppendFloatBits(line, v);
        lines.push_back(std::move(line));
    }
    // Where the scripts' random numbers stand: a draw one run makes and the
    // other does not shows at once, before anything it decides has moved.
    const RandomState& random = GetScriptingRandomState();
    lines.push_back(FormatString("random %08x %08x %08x %08x", random.x, random.y, random.z, random.w));
    if (UserDefaults* defaults = GetInstalledUserDefaults())
    {
        for (const auto& [key, value] : defaults->GetValues())
            lines.push_back(DescribePreference(key, value));
    }
    // Neither the object search nor the preference container decides the order of the text. Equal
    // lines are kept, so a duplicated object still changes the hash.
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

std::string ComputeStateHash()
{
    const std::string text = DescribeStateForHash();
    uint8_t digest[16];
    ComputeMD5(text.data(), text.size(), digest);
    std::string hex;
    // Two digits for each byte keep leading zeros, 10 becoming "0a", so the result is always 32
    // characters long.
    for (uint8_t byte : digest)
        hex += FormatString("%02x", byte);
    return hex;
}
