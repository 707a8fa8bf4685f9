#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Core/Serialize/RemapPPtrTransfer.h"
#include "Core/Math/Quaternion.h"
#include "Core/Math/Vector3.h"

class Object;

// (source instance ID, clone instance ID) of every object a clone made;
// sorted by source ID once the clones exist.
typedef std::vector<std::pair<int32_t, int32_t>> TempRemapTable;

// Maps each reference to a cloned source onto its clone; every other
// reference stays as it is.
class RemapFunctorTempRemapTable : public GenerateIDFunctor
{
public:
    explicit RemapFunctorTempRemapTable(const TempRemapTable& table) : m_Table(table) {}
    int32_t GenerateID(int32_t instanceID, TransferMetaFlags metaFlags) override;

private:
    const TempRemapTable& m_Table;
};

// The clone's instance ID of a source in the sorted table, or 0.
int32_t FindClonedInstanceID(const TempRemapTable& table, int32_t sourceInstanceID);

// Produces and fills the clones of the source (of its whole game object
// hierarchy when it is a game object or a component of one) without naming
// or waking them; returns the clone of the source, null when its class cannot
// be produced.
Object* CloneObjectImpl(Object& source, TempRemapTable& remapTable);

// Clears the hide flags of every clone and wakes them as created from code,
// group by group in load-queue order.
void AwakeClonedObjects(TempRemapTable& remapTable);

// A deep copy of the source named "<name>(Clone)", woken. Main thread.
Object* CloneObject(Object& source);
// The same, with the clone's root transform placed at the world position and
// rotation before the clones are woken.
Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation);
