# cmake -DSOURCE_DIR=<tree> -DWORK_DIR=<scratch folder> -DFOLDERS=<folder>,<folder>... -P CheckScriptFiles.cmake
#
# Checks that every script lives in a file of its name: a registration
# `const <Form><T, ...>` of a script behaviour (`ScriptBehaviourRegistration`,
# a form named *Script over it: `GameScript`, `EffectScript` ...) under one of
# FOLDERS sits in <folder>/.../T.cpp (or T.h). A stored kind (a registration
# in a UI kit's stored form `UIStored*Registration`, or of a class UIStored*)
# is the saved form of the script it names (its first non-empty name string):
# it may stand anywhere, but that script's file must be in the same kit (the
# first two folders of its path). Prints every file that breaks the rule and
# fails when there is one, or when it read no source. Before the tree, it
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

# check_script_files(<tree> <folders> <out> <read>): <out> is the list of
# offences, one "file: reason" line each; <read> the number of sources read.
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
    set(stored_form "UIStored[A-Za-z]*Registration")
    set(form "[A-Za-z_]*Script|ScriptBehaviourRegistration|${stored_form}")
    set(name "[A-Za-z_][A-Za-z0-9_:]*")
    set(offences "")
    foreach(source IN LISTS sources)
        file(STRINGS ${tree}/${source} lines REGEX "(Script|Registration)<")
        get_filename_component(stem ${source} NAME_WE)
        get_filename_component(folder ${source} DIRECTORY)
        set(has_stored FALSE)
        foreach(line IN LISTS lines)
            # Only code: a comment may name the form.
            string(REGEX REPLACE "//.*" "" code "${line}")
            # Only definitions of scripts: the forms' own templates, calls that
            # add a script and registrations of other classes name none.
            if(NOT code MATCHES "(^|[^A-Za-z0-9_])const[ \t]+(${form})<[ \t]*(${name})")
                continue()
            endif()
            set(registered_form "${CMAKE_MATCH_2}")
            string(REGEX REPLACE ".*::" "" class "${CMAKE_MATCH_3}")
            if(registered_form MATCHES "^${stored_form}$" OR class MATCHES "^UIStored")
                set(has_stored TRUE)
            elseif(NOT class STREQUAL stem)
                list(APPEND offences "${source}: registers the script ${class}, which belongs in ${folder}/${class}.cpp")
            endif()
        endforeach()
        if(NOT has_stored)
            continue()
        endif()
        # A stored kind's name may stand on the next line: read the file whole.
        file(READ ${tree}/${source} text)
        string(REGEX REPLACE "//[^\n]*" "" text "${text}")
        string(REGEX MATCHALL "const[ \t]+(${form})<[ \t]*${name}[^;>]*>[ \t\r\n]*[A-Za-z_][A-Za-z0-9_]*[ \t\r\n]*\\(([^\";]|\"\")*\"[A-Za-z_][A-Za-z0-9_]*\""
               registrations "${text}")
        string(REGEX REPLACE "^([^/]*/[^/]*)/.*$" "\\1" kit "${source}")
        if(kit STREQUAL source)
            set(kit ${folder})
        endif()
        foreach(registration IN LISTS registrations)
            string(REGEX MATCH "^const[ \t]+(${form})<[ \t]*(${name})" _ "${registration}")
            set(registered_form "${CMAKE_MATCH_1}")
            string(REGEX REPLACE ".*::" "" class "${CMAKE_MATCH_2}")
            if(NOT registered_form MATCHES "^${stored_form}$" AND NOT class MATCHES "^UIStored")
                continue()
            endif()
            string(REGEX MATCH "\"([A-Za-z_][A-Za-z0-9_]*)\"$" _ "${registration}")
            set(script "${CMAKE_MATCH_1}")
            set(script_files ${sources})
            list(FILTER script_files INCLUDE REGEX "^${kit}/(.*/)?${script}\\.(cpp|h)$")
            if(NOT script_files)
                list(APPEND offences "${source}: registers the stored kind of the script ${script}, whose file ${script}.cpp is not in ${kit}/")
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
# Stored kinds of scripts with their file in the kit pass wherever they
# stand; one whose script has no file, or has it in another kit, fails.
file(WRITE ${fixture}/kits/herd/herdStored.cpp
     "// const UIStoredPlainRegistration<herdGhost> s_Ghost(\"herdGhost\", {}); is a comment.\n"
     "const UIStoredRegistration<UIStoredHerdHorn, herdHorn, UIStoredHerdCall> s_Horn(\"herdHorn\", [](auto&) {});\n"
     "const UIStoredTweenRegistration<UIStoredHerdCall, herdCall>\n    s_Call(\n        \"herdCall\", [](auto& c) { c.Field(\"x\", 1); });\n"
     "const ScriptBehaviourRegistration<UIStoredHerdHornAsset> s_Asset(kHerdAssembly, \"\", \"herdHorn\", [](auto&) {});\n"
     "const UIStoredPlainRegistration<herdBell> s_Bell(\"herdBell\", [](auto&) {});\n"
     "const ScriptBehaviourRegistration<UIStoredHerdDrum> s_Drum(kHerdAssembly, \"\", \"herdDrum\",\n    [](auto&) {});\n"
     "const UIStoredPlainRegistration<deerSpawner> s_Deer(\"deerSpawner\", [](auto&) {});\n")
file(WRITE ${fixture}/loose/herdEffects.cpp "const EffectScript<herdDust> s_HerdDust(\"herdDust\");\n")
check_script_files(${fixture} "game;kits" fixture_offences fixture_read)
file(REMOVE_RECURSE ${fixture})
set(expected
    "game/world/herdScripts.cpp: registers the script herdLeader, which belongs in game/world/herdLeader.cpp"
    "kits/herd/herdHorn.cpp: registers the script herdEcho, which belongs in kits/herd/herdEcho.cpp"
    "kits/herd/herdStored.cpp: registers the stored kind of the script herdBell, whose file herdBell.cpp is not in kits/herd/"
    "kits/herd/herdStored.cpp: registers the stored kind of the script herdDrum, whose file herdDrum.cpp is not in kits/herd/"
    "kits/herd/herdStored.cpp: registers the stored kind of the script deerSpawner, whose file deerSpawner.cpp is not in kits/herd/")
if(NOT fixture_offences STREQUAL expected OR NOT fixture_read EQUAL 5)
    message(FATAL_ERROR "CheckScriptFiles.cmake: on its own tree the check read ${fixture_read} sources, not 5, "
                        "and found \"${fixture_offences}\", not \"${expected}\"")
endif()

check_script_files(${SOURCE_DIR} "${FOLDERS}" found read)
# A check that read nothing has checked nothing: a wrong tree must not pass.
if(read EQUAL 0)
    list(JOIN FOLDERS "/, " folder_text)
    message(FATAL_ERROR "CheckScriptFiles.cmake: read no source under ${SOURCE_DIR} (${folder_text}/)")
endif()
foreach(offence IN LISTS found)
    message("${offence}")
endforeach()
list(LENGTH found count)
if(count GREATER 0)
    message(FATAL_ERROR "${count} scripts are not in a file of their name (CONTRIBUTING.md, \"Writing a game script\")")
endif()
message("Every script is in a file of its name (${read} sources read).")
