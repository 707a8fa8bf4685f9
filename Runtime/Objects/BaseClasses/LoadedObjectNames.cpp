#include "Runtime/Objects/BaseClasses/LoadedObjectNames.h"

#include <cstdint>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/PersistentManager.h"

namespace
{
thread_local const std::string* t_LoadSource = nullptr;
}

LoadSourceScope::LoadSourceScope(const std::string& source) : m_Previous(t_LoadSource)
{
    t_LoadSource = &source;
}

LoadSourceScope::~LoadSourceScope()
{
    t_LoadSource = m_Previous;
}

std::string DescribeLoadedObject(const Object& object)
{
    std::string description = "'" + std::string(object.GetName()) + "' (" + object.GetClassName();
    std::string path;
    int64_t pathID = 0;
    PersistentManager* manager = GetPersistentManagerPtr();
    if (manager != nullptr && manager->GetFileOfObject(object.GetInstanceID(), path, pathID))
        return description + ", pathID " + std::to_string(pathID) + " of '" + path + "')";
    if (t_LoadSource != nullptr && !t_LoadSource->empty())
        return description + ") of '" + *t_LoadSource + "'";
    return description + ")";
}
