/*
 * Decides whether a quest object stays and which part of a texture a flip-book shows, both from
 * the arguments alone.
 */
#include "game/world/mechanisms/Switches.h"

bool QuestKeepsObject(int32_t questId, int32_t questStage, int32_t slotQuest, int32_t slotStage)
{
    return questId == slotQuest && (questStage == 0 || questStage == slotStage);
}

bool FlipbookWindowAt(float time, int32_t colCount, int32_t rowCount, int32_t rowNumber, int32_t colNumber, int32_t totalCells,
                      int32_t fps, FlipbookWindow& window)
{
    if (colCount < 1 || rowCount < 1 || totalCells < 1)
        return false;
    // The remainder makes the animation loop: at 10 fps with 8 cells, 1.3 s is frame 13 and shows
    // cell 5.
    const int32_t index = int32_t(time * float(fps)) % totalCells;
    window.scaleX = 1.0f / float(colCount);
    window.scaleY = 1.0f / float(rowCount);
    const int32_t u = index % colCount, v = index / colCount;
    window.offsetX = float(u + colNumber) * window.scaleX;
    // Rows count down from the top while the offset counts up from the bottom. In a 4 by 4 grid,
    // cell 5 with no starting shift has u = 1 and v = 1, giving offsets 0.25 and 0.5.
    window.offsetY = 1.0f - window.scaleY - float(v + rowNumber) * window.scaleY;
    return true;
}
