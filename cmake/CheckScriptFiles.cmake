# cmake -DSOURCE_DIR=<tree> -DWORK_DIR=<scratch folder> -DFOLDERS=<folder>,<folder>... -P CheckScriptFiles.cmake
#
# Checks that every script lives in a file of its name: a registration
# `const <Form><T, ...>` of a script behaviour (`ScriptBehaviourRegistration`,
# a form named *Script over it: `GameScript`, `EffectScript` ..., or the UI
# kit's stored forms `UIStored*Registration`) under one of FOLDERS sits in
# <folder>/.../T.cpp (or T.h). Prints every file that registers another class
# and fails when there is one, or when it read no source. Before the tree, it
# checks itself on a small tree it writes under WORK_DIR (and removes), so a
# check that no longer sees registrations fails too.

cmake_minimum_required(VERSION 3.25)

foreach(var SOURCE_DIR WORK_DIR FOLDERS)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "CheckScriptFiles.cmake: ${var} is not given")
    endif()
endforeach()
# Relative folders are the ones under the folder the check runs in.
foreach(var SOURCE_DIR WORK_DIR)
    get_filename_component(${var} "${${var}}" ABSOLUTE)
endforeach()
if(NOT IS_DIRECTORY ${SOURCE_DIR})
    message(FATAL_ERROR "CheckScriptFiles.cmake: SOURCE_DIR ${SOURCE_DIR} is not a folder")
endif()
string(REPLACE "," ";" FOLDERS "${FOLDERS}")

# Files that still hold scripts of other names, relative to the tree: ones
# whose scripts are not split yet. The list only shrinks; a new file never
# joins it, and one that holds only its own script (or is gone) must leave.
set(allowed
    kits/platform-services/IOSPopUps.cpp
    kits/platform-services/IOSStoreProductView.cpp
    kits/platform-services/PavrelSettingsAssets.cpp
    kits/platform-services/demos/PeerToPeerGame.cpp
    kits/platform-services/iAdBannerController.cpp
    kits/sprite/components/vexoBatcherComponents.cpp
    kits/sprite/components/vexoPixelPerfectComponent.cpp
    kits/sprite/components/vexoSpriteCollectionSourceComponents.cpp
    kits/sprite/components/vexoSpriteComponents.cpp
    kits/sprite/components/vexoSystemComponents.cpp
    kits/sprite/components/vexoTextComponents.cpp
    kits/sprite/components/vexoTileMapComponents.cpp
    kits/sprite/components/vexoUIComponents.cpp
    kits/sprite/components/vexoUIInput.cpp
    kits/sprite/components/vexoUIScrolling.cpp
    kits/ui/UIStoredComponents.cpp
)

# check_script_files(<tree> <folders> <out> <read>): <out> is the list of
# offences, one "file: class" line each; <read> the number of sources read.
function(check_script_files tree folders out read)
    set(patterns "")
    foreach(folder IN LISTS folders)
        if(NOT IS_DIRECTORY ${tree}/${folder})
            message(FATAL_ERROR "CheckScriptFiles.cmake: the folder ${folder}/ of FOLDERS is not in ${tree}")
        endif()
        list(APPEND patterns ${tree}/${folder}/*.cpp ${tree}/${folder}/*.h)
    endforeach()
    file(GLOB_RECURSE sources RELATIVE ${tree} ${patterns})
    list(SORT sources)
    set(form "[A-Za-z_]*Script|ScriptBehaviourRegistration|UIStored[A-Za-z]*Registration")
    set(offences "")
    foreach(source IN LISTS sources)
        file(STRINGS ${tree}/${source} lines REGEX "(Script|Registration)<")
        get_filename_component(stem ${source} NAME_WE)
        foreach(line IN LISTS lines)
            # Only code: a comment may name the form.
            string(REGEX REPLACE "//.*" "" code "${line}")
            # Only definitions of scripts: the forms' own templates, calls that
            # add a script and registrations of other classes name none.
            if(NOT code MATCHES "(^|[^A-Za-z0-9_])const[ \t]+(${form})<[ \t]*([A-Za-z_][A-Za-z0-9_:]*)")
                continue()
            endif()
            string(REGEX REPLACE ".*::" "" class "${CMAKE_MATCH_3}")
            if(NOT class STREQUAL stem)
                list(APPEND offences "${source}: ${class}")
            endif()
        endforeach()
    endforeach()
    list(LENGTH sources count)
    set(${out} "${offences}" PARENT_SCOPE)
    set(${read} ${count} PARENT_SCOPE)
endfunction()

# The check on a tree of its own: scripts in their files, one in another in
# each folder it is given, one in a folder it is not given.
set(fixture ${WORK_DIR}/ScriptFileCheckTree)
file(REMOVE_RECURSE ${fixture})
file(WRITE ${fixture}/game/world/deerSpawner.cpp
     "struct deerSpawner {};\nconst GameScript<deerSpawner> s_DeerSpawner(\"deerSpawner\");\n")
file(WRITE ${fixture}/game/world/herdScripts.cpp
     "// GameScript<herdLeader> in a comment is no registration.\n"
     "const GameScript<herdLeader, deerSpawner> s_HerdLeader(\"herdLeader\");\n"
     "auto* leader = AddGameScript<deerSpawner>(object, \"deerSpawner\");\n")
file(WRITE ${fixture}/kits/herd/herdCall.h
     "template <class T> class KitScript : public ScriptBehaviourRegistration<T> {};\n"
     "static const KitScript<herdCall> s_HerdCall(\"herdCall\");\n")
file(WRITE ${fixture}/kits/herd/herdHorn.cpp
     "const ScriptBehaviourRegistration<Herd::herdHorn, herdCall> s_HerdHorn(\"herdHorn\");\n"
     "const ScriptBehaviourRegistration<herdEcho>\n    s_HerdEcho(\"herdEcho\");\n"
     "const ClassRegistrationOf<herdCallback> s_HerdCallback(\"herdCallback\");\n")
file(WRITE ${fixture}/effects/herdEffects.cpp "const EffectScript<herdDust> s_HerdDust(\"herdDust\");\n")
check_script_files(${fixture} "game;kits" fixture_offences fixture_read)
file(REMOVE_RECURSE ${fixture})
set(expected "game/world/herdScripts.cpp: herdLeader;kits/herd/herdHorn.cpp: herdEcho")
if(NOT fixture_offences STREQUAL expected OR NOT fixture_read EQUAL 4)
    message(FATAL_ERROR "CheckScriptFiles.cmake: on its own tree the check read ${fixture_read} sources, not 4, "
                        "and found \"${fixture_offences}\", not \"${expected}\"")
endif()

check_script_files(${SOURCE_DIR} "${FOLDERS}" found read)
# A check that read nothing has checked nothing: a wrong tree must not pass.
if(read EQUAL 0)
    list(JOIN FOLDERS "/, " folder_text)
    message(FATAL_ERROR "CheckScriptFiles.cmake: read no source under ${SOURCE_DIR} (${folder_text}/)")
endif()
# The listed files' offences wait for their split; a listed file without one
# is taken off the list.
set(offences "")
set(still_unsplit "")
foreach(offence IN LISTS found)
    string(REGEX REPLACE ": .*$" "" file "${offence}")
    if(file IN_LIST allowed)
        list(APPEND still_unsplit ${file})
    else()
        list(APPEND offences "${offence}")
    endif()
endforeach()
foreach(file IN LISTS allowed)
    if(NOT file IN_LIST still_unsplit)
        message(FATAL_ERROR "CheckScriptFiles.cmake: ${file} is listed as not split yet, but holds no script of another name "
                            "(or is gone): take it off the list")
    endif()
endforeach()
foreach(offence IN LISTS offences)
    string(REGEX REPLACE "^(.*): (.*)$" "\\1" file "${offence}")
    string(REGEX REPLACE "^(.*): (.*)$" "\\2" class "${offence}")
    get_filename_component(folder ${file} DIRECTORY)
    message("${file}: registers the script ${class}, which belongs in ${folder}/${class}.cpp")
endforeach()
list(LENGTH offences count)
if(count GREATER 0)
    message(FATAL_ERROR "${count} scripts are not in a file of their name (CONTRIBUTING.md, \"Writing a game script\")")
endif()
list(LENGTH allowed unsplit)
message("Every script is in a file of its name but in the ${unsplit} files not split yet (${read} sources read).")
