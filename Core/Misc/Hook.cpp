#include "Core/Misc/Hook.h"

#include <algorithm>

namespace
{
// Constant-initialised, so hooks defined in any unit may join it while
// static construction runs.
constinit HookBase* s_FirstHook = nullptr;

template <class Keep> std::vector<std::string> HookNames(Keep keep)
{
    std::vector<std::string> names;
    for (const HookBase* hook = HookBase::GetFirst(); hook != nullptr; hook = hook->GetNext())
    {
        if (keep(*hook))
            names.push_back(hook->GetName());
    }
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace

HookBase::HookBase(const char* name) : m_Name(name), m_Next(s_FirstHook)
{
    s_FirstHook = this;
}

const HookBase* HookBase::GetFirst()
{
    return s_FirstHook;
}

std::vector<std::string> FindEmptyHooks()
{
    return HookNames([](const HookBase& hook) { return !hook.IsFilled(); });
}

std::vector<std::string> FindAllHooks()
{
    return HookNames([](const HookBase&) { return true; });
}

HookSnapshot::HookSnapshot()
{
    for (HookBase* hook = s_FirstHook; hook != nullptr; hook = hook->m_Next)
    {
        Saved& saved = m_Saved.emplace_back();
        saved.hook = hook;
        hook->SaveValue(saved.value);
    }
}

HookSnapshot::~HookSnapshot()
{
    for (const Saved& saved : m_Saved)
        saved.hook->RestoreValue(saved.value);
}
