# cmake -DCHECK=<check script> -DTREE=<tree> -DWORK_DIR=<scratch folder> [-DPASS=<name>,<name>... -D<name>=<value>...]
#       -P CheckFailsOnNothing.cmake
#
# Runs a check of the tree (CheckLayers.cmake, CheckScriptFiles.cmake) on
# trees that give it nothing to read, each named relative to the folder it
# runs in: it must fail, saying why. Then on the real tree, also named
# relative: it must pass, having read it. PASS names the check's own
# variables to hand on (TABLE, FOLDERS ...); the check's WORK_DIR is the
# folder it runs in.

cmake_minimum_required(VERSION 3.25)

foreach(var CHECK TREE WORK_DIR)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "CheckFailsOnNothing.cmake: ${var} is not given")
    endif()
endforeach()
get_filename_component(name ${CHECK} NAME_WE)
set(run_in ${WORK_DIR}/${name}OnNothing)
file(REMOVE_RECURSE ${run_in})
# The empty tree holds the folders the check is told to read, all empty.
set(FOLDERS_LIST "")
if(DEFINED FOLDERS)
    string(REPLACE "," ";" FOLDERS_LIST "${FOLDERS}")
endif()
file(MAKE_DIRECTORY ${run_in}/EmptyTree)
foreach(folder IN LISTS FOLDERS_LIST)
    file(MAKE_DIRECTORY ${run_in}/EmptyTree/${folder})
endforeach()
file(RELATIVE_PATH tree_by_relative_name ${run_in} ${TREE})

set(arguments -DWORK_DIR=.)
string(REPLACE "," ";" passed "${PASS}")
foreach(var IN LISTS passed)
    list(APPEND arguments "-D${var}=${${var}}")
endforeach()

# Cases: the tree as given, the text the check's output must hold, whether
# the check passes.
set(cases
    "EmptyTree|read no source|fails"
    "NoTree|is not a folder|fails"
    "${tree_by_relative_name}|sources read|passes")
set(failures "")
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 tree)
    list(GET fields 1 expected)
    list(GET fields 2 outcome)
    execute_process(COMMAND ${CMAKE_COMMAND} ${arguments} -DSOURCE_DIR=${tree} -P ${CHECK}
                    WORKING_DIRECTORY ${run_in} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    string(REGEX REPLACE "[ \t\r\n]+" " " output "${output}")
    if(outcome STREQUAL "fails" AND result EQUAL 0)
        list(APPEND failures "SOURCE_DIR=${tree}: passed, not failed: ${output}")
    elseif(outcome STREQUAL "passes" AND NOT result EQUAL 0)
        list(APPEND failures "SOURCE_DIR=${tree}: failed, not passed: ${output}")
    elseif(NOT output MATCHES "${expected}")
        list(APPEND failures "SOURCE_DIR=${tree}: said no \"${expected}\": ${output}")
    endif()
endforeach()
file(REMOVE_RECURSE ${run_in})
if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "${name}.cmake run from ${run_in}:\n  ${text}")
endif()
message("${name}.cmake fails on trees it reads nothing of and passes on the tree by a relative name.")
