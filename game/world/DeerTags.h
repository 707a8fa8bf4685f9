#pragma once

#include <string>

// The deer counts as the deer also while invisible.
inline bool TagIsDeer(const std::string& tag)
{
    return tag == "Player" || tag == "invisible";
}
