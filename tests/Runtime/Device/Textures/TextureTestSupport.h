/*
 * Hands out plain pointers to objects that it goes on owning in one list, so a test must not
 * destroy them itself.
 */
#pragma once

#include <vector>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"

// Makes registered, reset texture objects and destroys them after the test.
class TextureObjects
{
public:
    ~TextureObjects()
    {
        // Objects are destroyed in the order they were made.
        for (Object* o : m_Objects)
            DestroyObjectWithChecks(o, true);
    }
    template <class T> T* Make()
    {
        T* t = static_cast<T*>(Object::Produce(T::GetClassIDStatic()));
        Object::AllocateInstanceID(t);
        t->Reset();
        m_Objects.push_back(t);
        return t;
    }

private:
    std::vector<Object*> m_Objects;
};
