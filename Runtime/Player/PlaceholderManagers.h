#pragma once

#include "Runtime/BaseClasses/GameManager.h"

// Global managers whose areas are not built yet. Start-up preloads them from
// "mainData" and refuses to start without them, so the content carries them
// with no settings of their own; each area replaces its class here with the
// real one, under the same name and class ID.

class CloudWebServicesManager : public GlobalGameManager
{
    VELKO_DECLARE_OBJECT_CLASS(CloudWebServicesManager, GlobalGameManager)
    VELKO_DECLARE_OBJECT_SERIALIZE(CloudWebServicesManager)

public:
    CloudWebServicesManager(MemLabelIdentifier label, ObjectCreationMode mode);
    ~CloudWebServicesManager() override;
};

template <class TransferFunction> void CloudWebServicesManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

VELKO_DECLARE_CLASS_CALLBACKS(CloudWebServicesManager)

// Adds the class's callbacks to the start-up list.
void RegisterPlaceholderManagerClasses();
