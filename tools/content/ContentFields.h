#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/content/ContentDescription.h"

class Object;

// What `@name` stands for.
struct ContentReference
{
    int32_t instanceID = 0;
    int32_t classID = -1;
};
// False when no object has the name.
using ContentReferenceResolver = std::function<bool(const std::string& name, ContentReference& outReference)>;

// Sets fields of an object by their serialized names: the object's state is
// written with its own transfer, the named fields are replaced through its
// type tree (every other byte is kept) and the result is read back into the
// object. A field that only exists once another is set (a script's field,
// after the script reference) is set in a further round. References are
// written as the instance IDs of the named objects. A quaternion field also
// takes three numbers, Euler angles in degrees. False with
// "<source>:<line>: <what>" in `error` when a field does not exist or a value
// does not fit its field; nothing of the failed round reaches the object.
bool ApplyContentFields(Object& object, const std::vector<ContentField>& fields, const std::string& source,
                        const ContentReferenceResolver& resolve, std::string& error);
// The same for fields kept elsewhere (a texture's pixels are not copied).
bool ApplyContentFields(Object& object, const std::vector<const ContentField*>& fields, const std::string& source,
                        const ContentReferenceResolver& resolve, std::string& error);
