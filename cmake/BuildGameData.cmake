# Builds the game's content afresh into DATA (cmake -DBUILDER=... -DCONTENT=...
# -DDATA=... -P BuildGameData.cmake), for the test processes that share it.
file(REMOVE_RECURSE ${DATA})
execute_process(COMMAND ${BUILDER} ${CONTENT} ${DATA} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the content builder failed: ${result}")
endif()
