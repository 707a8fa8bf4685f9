#pragma once

#include <memory>

namespace VexoKit
{
// Ends with the object that holds it, or earlier when the engine destroys
// that object; a copy is a life of its own.
class vexoLife
{
public:
    vexoLife() : m_Token(std::make_shared<char>()) {}
    vexoLife(const vexoLife&) : vexoLife() {}
    vexoLife& operator=(const vexoLife&) { return *this; }
    void End() { m_Token.reset(); }
    std::weak_ptr<const char> Watch() const { return m_Token; }

private:
    std::shared_ptr<const char> m_Token;
};

// A reference to an object kept elsewhere (a collection another asset
// owns): it reads as none once that object was destroyed or freed, never
// as a dangling pointer. T has `const vexoLife& Life() const`.
template <class T> class vexoLiveRef
{
public:
    vexoLiveRef() = default;
    vexoLiveRef(T* object) { *this = object; }
    vexoLiveRef& operator=(T* object)
    {
        m_Object = object;
        m_Life = object != nullptr ? object->Life().Watch() : std::weak_ptr<const char>();
        return *this;
    }
    T* get() const { return m_Object != nullptr && !m_Life.expired() ? m_Object : nullptr; }
    operator T*() const { return get(); }
    T* operator->() const { return get(); }

private:
    T* m_Object = nullptr;
    std::weak_ptr<const char> m_Life;
};
} // namespace VexoKit
