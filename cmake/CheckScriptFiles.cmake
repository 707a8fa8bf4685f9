# cmake -DSOURCE_DIR=<tree> -DWORK_DIR=<scratch folder> -P CheckScriptFiles.cmake
#
# Checks that every game script lives in a file of its name: a
# `GameScript<T>` registration under game/ sits in game/<folder>/T.cpp (or
# T.h). Prints every file that registers another class and fails when there
# is one. Before the tree, it checks itself on a small tree it writes under
# WORK_DIR (and removes), so a check that no longer sees registrations
# fails too.

cmake_minimum_required(VERSION 3.25)

foreach(var SOURCE_DIR WORK_DIR)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "CheckScriptFiles.cmake: ${var} is not given")
    endif()
endforeach()

# Files that still hold scripts of other names, relative to the tree. Keep
# it empty: a file here is one whose scripts are not split yet.
set(allowed "")

# check_script_files(<tree> <out>): <out> is the list of offences, one
# "file: class" line each.
function(check_script_files tree out)
    file(GLOB_RECURSE sources RELATIVE ${tree} ${tree}/game/*.cpp ${tree}/game/*.h)
    list(SORT sources)
    set(offences "")
    foreach(source IN LISTS sources)
        if(source STREQUAL "game/GameScripts.h" OR source IN_LIST allowed)
            continue()
        endif()
        file(STRINGS ${tree}/${source} lines REGEX "GameScript<")
        get_filename_component(stem ${source} NAME_WE)
        foreach(line IN LISTS lines)
            # Only code: a comment may name the form.
            string(REGEX REPLACE "//.*" "" code "${line}")
            if(NOT code MATCHES "(^|[^A-Za-z0-9_])GameScript<[ \t]*([A-Za-z_][A-Za-z0-9_:]*)")
                continue()
            endif()
            string(REGEX REPLACE ".*::" "" class "${CMAKE_MATCH_2}")
            if(NOT class STREQUAL stem)
                list(APPEND offences "${source}: ${class}")
            endif()
        endforeach()
    endforeach()
    set(${out} "${offences}" PARENT_SCOPE)
endfunction()

# The check on a tree of its own: one script in its file, one in another.
set(fixture ${WORK_DIR}/ScriptFileCheckTree)
file(REMOVE_RECURSE ${fixture})
file(WRITE ${fixture}/game/world/deerSpawner.cpp
     "struct deerSpawner {};\nconst GameScript<deerSpawner> s_DeerSpawner(\"deerSpawner\");\n")
file(WRITE ${fixture}/game/world/herdScripts.cpp
     "// GameScript<herdLeader> in a comment is no registration.\n"
     "const GameScript<herdLeader, deerSpawner> s_HerdLeader(\"herdLeader\");\n"
     "auto* leader = AddGameScript<deerSpawner>(object, \"deerSpawner\");\n")
check_script_files(${fixture} fixture_offences)
file(REMOVE_RECURSE ${fixture})
if(NOT fixture_offences STREQUAL "game/world/herdScripts.cpp: herdLeader")
    message(FATAL_ERROR "CheckScriptFiles.cmake: on its own tree the check found \"${fixture_offences}\", "
                        "not \"game/world/herdScripts.cpp: herdLeader\"")
endif()

check_script_files(${SOURCE_DIR} offences)
foreach(offence IN LISTS offences)
    string(REGEX REPLACE "^(.*): (.*)$" "\\1" file "${offence}")
    string(REGEX REPLACE "^(.*): (.*)$" "\\2" class "${offence}")
    get_filename_component(folder ${file} DIRECTORY)
    message("${file}: registers the game script ${class}, which belongs in ${folder}/${class}.cpp")
endforeach()
list(LENGTH offences count)
if(count GREATER 0)
    message(FATAL_ERROR "${count} game scripts are not in a file of their name (CONTRIBUTING.md, \"Writing a game script\")")
endif()
message("Every game script is in a file of its name.")
