#include <unordered_set>
#include <vector>

#include "Platform/Trellis/TrellisInternal.h"
#include "Platform/Trellis/TrellisRuntime.h"

// The liveness walk follows what the classes declare (reference fields,
// value-type fields, array elements), not the conservative view of the
// collector: it finds the objects that script data reaches.
namespace Trellis
{
class LivenessWalk
{
public:
    ScriptClass* filter = nullptr;
    LivenessCallback callback = nullptr;
    void* userData = nullptr;
    size_t batchSize = 0;
    // Pointers held here are safe: collection is off during the walk.
    std::unordered_set<ScriptObject*> visited;
    std::unordered_set<const ScriptClass*> knownClasses;
    std::vector<ScriptObject*> pending;
    std::vector<ScriptObject*> batch;

    void Flush()
    {
        if (!batch.empty() && callback != nullptr)
            callback(batch.data(), static_cast<int>(batch.size()), userData);
        batch.clear();
    }

    void Reach(ScriptObject* object)
    {
        if (object == nullptr || !visited.insert(object).second)
            return;
        pending.push_back(object);
    }

    // A slot of the given declared type at `address`.
    void ScanSlot(const ScriptType* type, const void* address)
    {
        if (type->IsReference())
        {
            Reach(*static_cast<ScriptObject* const*>(address));
        }
        else if (type->GetTypeCode() == kTypeValueType && !type->GetClass()->IsEnum())
        {
            ScanValue(type->GetClass(), address);
        }
    }

    // The fields of an unboxed value of a value-type class.
    void ScanValue(const ScriptClass* valueClass, const void* value)
    {
        for (const ScriptClass* klass = valueClass; klass != nullptr && klass->IsValueType(); klass = klass->GetParent())
            for (const ScriptField* field : klass->GetFields())
                if (!field->IsStatic())
                    ScanSlot(field->GetType(), static_cast<const char*>(value) + field->GetOffset() - kObjectHeaderSize);
    }

    // A word that may point at a script object (a native pointer array, such
    // as a coroutine's frame): followed only when it is the start of a
    // collector block whose header names a known class.
    void ScanWord(void* word)
    {
        if (word == nullptr || GC_base(word) != word)
            return;
        if (knownClasses.count(static_cast<ScriptObject*>(word)->m_Class) != 0)
            Reach(static_cast<ScriptObject*>(word));
    }

    void ScanObject(ScriptObject* object)
    {
        ScriptClass* klass = object->m_Class;
        if (klass->IsArray() && klass->GetElementClass() == GetIntPtrClass())
        {
            ScriptArray* array = static_cast<ScriptArray*>(object);
            void* const* words = static_cast<void* const*>(ScriptArrayData(array));
            for (size_t i = 0; i < array->m_Length; ++i)
                ScanWord(words[i]);
            return;
        }
        if (klass->IsArray())
        {
            ScriptArray* array = static_cast<ScriptArray*>(object);
            const ScriptType* elementType = klass->GetElementClass()->GetType();
            size_t elementSize = static_cast<size_t>(klass->GetElementClass()->GetValueSize());
            const char* data = static_cast<const char*>(ScriptArrayData(array));
            if (elementType->IsReference() || elementType->GetTypeCode() == kTypeValueType)
                for (size_t i = 0; i < array->m_Length; ++i)
                    ScanSlot(elementType, data + i * elementSize);
            return;
        }
        if (klass->IsValueType())
        {
            ScanValue(klass, Unbox(object));
            return;
        }
        for (const ScriptClass* current = klass; current != nullptr; current = current->GetParent())
            for (const ScriptField* field : current->GetFields())
                if (!field->IsStatic())
                    ScanSlot(field->GetType(), reinterpret_cast<const char*>(object) + field->GetOffset());
    }

    void Drain()
    {
        while (!pending.empty())
        {
            ScriptObject* object = pending.back();
            pending.pop_back();
            if (filter == nullptr || object->m_Class->IsSubclassOf(filter))
            {
                batch.push_back(object);
                if (batch.size() >= batchSize)
                    Flush();
            }
            ScanObject(object);
        }
    }
};

LivenessWalk* LivenessBegin(ScriptClass* filter, int expectedCount, LivenessCallback callback, void* userData)
{
    GC_disable();
    LivenessWalk* walk = new LivenessWalk();
    walk->filter = filter;
    walk->callback = callback;
    walk->userData = userData;
    walk->batchSize = expectedCount > 64 ? (expectedCount < 4096 ? static_cast<size_t>(expectedCount) : 4096) : 64;
    walk->batch.reserve(walk->batchSize);
    for (ScriptClass* klass : Registry::Get().GetAllClasses())
        walk->knownClasses.insert(klass);
    return walk;
}

void LivenessFromRoot(ScriptObject* root, LivenessWalk* walk)
{
    if (walk == nullptr)
        return;
    walk->Reach(root);
    walk->Drain();
    // The caller follows what this root reaches before it goes on.
    walk->Flush();
}

void LivenessFromStatics(LivenessWalk* walk)
{
    if (walk == nullptr)
        return;
    for (ScriptClass* klass : Registry::Get().GetAllClasses())
    {
        for (const ScriptField* field : klass->GetFields())
        {
            if (!field->IsStatic() || field->GetStaticAddress() == nullptr || (field->GetFlags() & kFieldAttrLiteral) != 0)
                continue;
            walk->ScanSlot(field->GetType(), field->GetStaticAddress());
            walk->Drain();
        }
    }
    walk->Flush();
}

void LivenessEnd(LivenessWalk* walk)
{
    if (walk == nullptr)
        return;
    walk->Flush();
    delete walk;
    GC_enable();
}
} // namespace Trellis
