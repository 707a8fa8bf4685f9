#pragma once

#include <vector>

namespace UI
{
// Legacy single target: into the matching list when both are empty.
template <class T> void UpgradeTarget(T*& target, bool inverse, std::vector<T*>& activate, std::vector<T*>& deactivate)
{
    if (target == nullptr)
        return;
    if (activate.empty() && deactivate.empty())
        (inverse ? deactivate : activate).push_back(target);
    else
        target = nullptr;
}
} // namespace UI
