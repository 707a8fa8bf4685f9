#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "kits/ui/UIKitLog.h"

namespace UI
{
// Atlases and fonts may hand everything to a replacement. Setting one keeps
// a thing from replacing itself or its own replacement, but three or more
// can still form a loop: every walk is bounded, and the end of a cut chain
// is reported once per start.
template <class T> T* ReplacementEnd(T* start, int maxDepth, bool& loopReported, const char* kind, const char* plural)
{
    T* rep = start;
    for (int steps = 0; rep->replacement() != nullptr; ++steps)
    {
        if (steps == maxDepth)
        {
            if (!loopReported)
            {
                loopReported = true;
                UIKitError(std::string(kind) + " '" + start->name() + "' - its replacement " + plural + " replace each other in a loop; using '" +
                           rep->name() + "'");
            }
            break;
        }
        rep = rep->replacement();
    }
    return rep;
}

// Whether target is start or is reached from it through replacements.
template <class T> bool ReplacementReaches(T* start, T* target, int maxDepth)
{
    if (target == nullptr)
        return false;
    T* current = start;
    for (int steps = 0; current != nullptr && steps <= maxDepth; ++steps)
    {
        if (current == target)
            return true;
        current = current->replacement();
    }
    return false;
}
// Sets self's replacement: never itself, and a replacement that forwarded
// back to self forwards to nothing first; users of the old and the new
// chain are told.
template <class T> void SetReplacement(T* self, T* value)
{
    T* rep = value == self ? nullptr : value;
    if (self->mReplacement == rep)
        return;
    if (rep != nullptr && rep->mReplacement == self)
        rep->set_replacement(nullptr);
    if (self->mReplacement != nullptr)
        self->MarkAsChanged();
    self->mReplacement = rep;
    self->MarkAsChanged();
}

// Every atlas (or font) alive. Never destroyed: a script that owns one is
// freed by the collector's last finalizers, after the static destructors.
template <class T> std::vector<T*>& InstancesOf()
{
    static std::vector<T*>& all = *new std::vector<T*>();
    return all;
}

// Takes a dying atlas or font out of the list of those alive; whatever
// forwarded to it forwards to nothing.
template <class T> void ForgetInstance(std::vector<T*>& all, T* self)
{
    all.erase(std::remove(all.begin(), all.end(), self), all.end());
    for (T* other : all)
        if (other->mReplacement == self)
            other->mReplacement = nullptr;
}
} // namespace UI
