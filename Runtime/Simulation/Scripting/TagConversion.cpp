/*
 * Turns a script string into a tag number through the tag manager, raising a script exception
 * where the answer would be the undefined tag.
 */
#include "Runtime/Simulation/Scripting/TagConversion.h"

#include <string>

#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Objects/BaseClasses/TagManager.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"

uint32_t TagStringToTag(ScriptingStringPtr name)
{
    if (name == nullptr)
        RaiseNullReferenceException("Tag: tag name is null.");
    const std::string text = Trellis::StringToUTF8(name);
    TagManager* tags = GetTagManagerPtr();
    // A missing tag manager is treated like an unknown name.
    const uint32_t tag = tags != nullptr ? tags->StringToTag(text) : uint32_t(TagManager::kUndefinedTag);
    if (tag == TagManager::kUndefinedTag)
        RaiseVelkoException("Tag: %s is not defined.", text.c_str());
    return tag;
}
