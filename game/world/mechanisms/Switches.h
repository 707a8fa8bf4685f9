#pragma once

#include <cstdint>

// An object of one quest step stays only while the slot is at that quest
// and stage (stage 0: any stage of it).
bool QuestKeepsObject(int32_t questId, int32_t questStage, int32_t slotQuest, int32_t slotStage);

// A flip-book over a grid of frames in one texture: the window's offset and
// scale at `time`, frames left to right, then top to bottom from the top
// row, starting at (`colNumber`, `rowNumber`). False for a grid or a frame
// count below 1.
struct FlipbookWindow
{
    float offsetX = 0.0f, offsetY = 0.0f;
    float scaleX = 1.0f, scaleY = 1.0f;
};
bool FlipbookWindowAt(float time, int32_t colCount, int32_t rowCount, int32_t rowNumber, int32_t colNumber, int32_t totalCells,
                      int32_t fps, FlipbookWindow& window);
