# Builds the game's content afresh into DATA (cmake -DBUILDER=... -DCONTENT=...
# -DDATA=... -DSTEPS=... -P BuildGameData.cmake), for the test processes that
# share it, keeping what its costly steps made in STEPS for the tests that
# build the content changed in a line.
file(REMOVE_RECURSE ${DATA} ${STEPS})
execute_process(COMMAND ${BUILDER} --keep ${STEPS} ${CONTENT} ${DATA} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the content builder failed: ${result}")
endif()
