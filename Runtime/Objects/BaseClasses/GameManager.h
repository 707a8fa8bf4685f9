#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"

// The base of project-wide and per-scene managers. A manager lives in its
// slot of the manager table and leaves it when it is destroyed.
class GameManager : public Object
{
    VELKO_DECLARE_OBJECT_CLASS(GameManager, Object)

    GameManager(MemLabelIdentifier label, ObjectCreationMode mode);
    ~GameManager() override;

    // Clears every slot of the manager table that holds this manager.
    void CleanupBeforeDestroy() override;
};

// Project-wide managers, read from "mainData" at start-up.
class GlobalGameManager : public GameManager
{
    VELKO_DECLARE_OBJECT_CLASS(GlobalGameManager, GameManager)

    GlobalGameManager(MemLabelIdentifier label, ObjectCreationMode mode);
    ~GlobalGameManager() override;

    const char* GetName() const override;
};

// Per-scene managers, replaced with every scene load.
class LevelGameManager : public GameManager
{
    VELKO_DECLARE_OBJECT_CLASS(LevelGameManager, GameManager)

    LevelGameManager(MemLabelIdentifier label, ObjectCreationMode mode);
    ~LevelGameManager() override;

    const char* GetName() const override;
    // Whether the scene's manager carries anything of its own.
    virtual bool HasContent() const { return true; }
};

VELKO_DECLARE_CLASS_CALLBACKS(GameManager)
VELKO_DECLARE_CLASS_CALLBACKS(GlobalGameManager)
VELKO_DECLARE_CLASS_CALLBACKS(LevelGameManager)

// Start-up without graphics: the player settings, input, build, graphics,
// quality, run-on-load and cloud managers from the file. Empty on success,
// else the error text (and, when asked, the class of the missing manager).
std::string PreloadGlobalManagers(const std::string& filePath, std::string* missingClass = nullptr);
// Start-up with graphics: every global manager from the file, a missing one
// created from code; then the table is checked. Empty on success, else the
// error text for the caller to print.
std::string PlayerLoadGlobalManagers(const std::string& filePath);
// After a scene's objects are loaded: wakes the load queue's game-manager
// group (instance IDs) with awake mode 3 and empties it, then fills every
// slot from the loaded managers, creating a missing one from code.
void RegisterLoadedGameManagers(std::vector<int32_t>& gameManagerGroup);
// Before a new scene replaces the current one.
void DestroyLevelGameManagers();
// The instance IDs of the table's level managers, in slot order.
void CollectLevelGameManagers(std::vector<int32_t>& outInstanceIDs);
