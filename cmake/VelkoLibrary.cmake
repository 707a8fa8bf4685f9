# Precompiled headers. Every library and program of the engine compiles with
# one shared header of standard headers and the core's stable headers, and
# every test binary with one that adds GoogleTest; each is built once per tree
# and reused (their compile flags are the same). Keep both small: a header that
# changes often, or pulls in a whole area, rebuilds everything when it is here.
option(VELKO_PCH "Compile with the shared precompiled headers" ON)

# The standard headers are those a third of the units or more reach. Each one
# here costs every unit its loading: the wider list loads in 0.14 s more a
# unit and saves the ci tree's units about 2 % of their compile time (the
# sanitizer trees' units gain nothing and lose nothing).
set(VELKO_PCH_HEADERS
    <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <cmath> <new> <utility> <type_traits>
    <algorithm> <atomic> <mutex> <string> <vector> <map>
    <memory> <functional> <limits> <set> <list> <array> <iterator> <unordered_map> <deque>
    <optional> <span> <bit> <string_view> <chrono> <ostream> <sstream> <fstream> <filesystem>
    [["Core/Allocator/MemoryLabels.h"]]
    [["Core/Allocator/MemoryManager.h"]]
    [["Core/Logging/LogAssert.h"]])
set(VELKO_TEST_PCH_HEADERS
    ${VELKO_PCH_HEADERS} <set> <memory> <functional> <thread> <gtest/gtest.h>)

# velko_pch_target(<name> <headers>...): an object library that only builds the
# precompiled header, for others to reuse.
function(velko_pch_target name)
    set(source ${CMAKE_BINARY_DIR}/pch/${name}.cpp)
    if(NOT EXISTS ${source})
        file(WRITE ${source} "// Builds the shared precompiled header.\n")
    endif()
    add_library(${name} OBJECT ${source})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_precompile_headers(${name} PRIVATE ${ARGN})
endfunction()

# The test command's tree (CI) compiles test sources unoptimised: the code
# under test keeps -Og, and a test body runs once. The test header is built
# the same way (a header built with other flags would not be used).
function(velko_test_optimisation target)
    target_compile_options(${target} PRIVATE $<$<CONFIG:CI>:-O0>)
endfunction()

# velko_use_pch(<target> [TEST]): compiles the target with the shared header.
function(velko_use_pch target)
    cmake_parse_arguments(ARG "TEST" "" "" ${ARGN})
    if(ARG_TEST)
        velko_test_optimisation(${target})
    endif()
    if(NOT VELKO_PCH)
        return()
    endif()
    if(ARG_TEST)
        set(pch velko_test_pch)
        if(NOT TARGET velko_test_pch)
            velko_pch_target(velko_test_pch ${VELKO_TEST_PCH_HEADERS})
            target_link_libraries(velko_test_pch PRIVATE GTest::gtest)
            velko_test_optimisation(velko_test_pch)
        endif()
    else()
        set(pch velko_pch)
        if(NOT TARGET velko_pch)
            velko_pch_target(velko_pch ${VELKO_PCH_HEADERS})
        endif()
    endif()
    target_precompile_headers(${target} REUSE_FROM ${pch})
endfunction()

# velko_without_function_check(TARGET <target> | SOURCES <sources>...): in
# the fuzz tree, clang 14 cannot assemble the undefined-behaviour sanitizer's
# function check beside libFuzzer's coverage on the parts of a coroutine that
# is a free function or a static member function ("Cannot represent a
# difference across sections"). The target, or the sources (each then
# compiled alone; name them before their library is made), leave out that
# one check there and keep every other.
function(velko_without_function_check)
    cmake_parse_arguments(ARG "" "TARGET" "SOURCES" ${ARGN})
    if(NOT VELKO_SANITIZER STREQUAL "fuzz")
        return()
    endif()
    if(ARG_TARGET)
        target_compile_options(${ARG_TARGET} PRIVATE -fno-sanitize=function)
    endif()
    if(ARG_SOURCES)
        set_source_files_properties(${ARG_SOURCES} PROPERTIES COMPILE_OPTIONS -fno-sanitize=function)
    endif()
endfunction()

# Larger translation units: the sources of a target are compiled in groups,
# each group the sources of one folder in name order, at most
# VELKO_GROUP_SOURCES to a group, through a generated file that includes them.
# An area library's folder and a test binary's test folders count as one
# folder with their subfolders: each unit parses the common headers and
# emits their inline code once for more sources. Names of internal linkage
# (anonymous namespaces, static functions, file-local macros) must therefore
# be unique within such a folder; a source that cannot share a unit sets the
# source property VELKO_COMPILE_ALONE (see CONTRIBUTING.md).
option(VELKO_GROUPED "Compile sources in per-folder groups" ON)
# Two groups compiled as one take 1.5 to 7 CPU s less than apart (their
# common headers parsed, their inline code emitted once), and few targets
# pass 64 sources, so no unit grows long enough to hold up a two-core build.
# (Named apart from the old VELKO_GROUP_SIZE, whose cached 32 would stay.)
set(VELKO_GROUP_SOURCES 64 CACHE STRING "Most sources in one compiled group")

# velko_source_groups(<target> [ROOTS <folders>...]): groups the target's
# sources; call it from the folder that created the target, after its
# sources are known. A source under one of the ROOTS (an area's folder, a
# test binary's test folders) groups with the other sources under the ROOTS,
# whatever its subfolder: sources in subfolders cost no more units than a
# flat folder.
function(velko_source_groups target)
    cmake_parse_arguments(ARG "" "" "ROOTS" ${ARGN})
    if(NOT VELKO_GROUPED)
        return()
    endif()
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
    list(SORT sources)
    set(keys "")
    set(grouped "")
    set(using_keys "")
    foreach(source ${sources})
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE path)
        get_source_file_property(alone ${source} VELKO_COMPILE_ALONE)
        get_source_file_property(options ${source} COMPILE_OPTIONS)
        # A group's unit would not see a source's own definitions.
        get_source_file_property(definitions ${source} COMPILE_DEFINITIONS)
        if(alone OR options OR definitions)
            continue()
        endif()
        # A using-directive at file scope reaches into the next sources of its
        # group: such a source shares a unit only with sources that have the
        # very same directives (they bring in nothing new for each other),
        # unless each of them is inside the file's own namespace, named after
        # it (its brace on that line or the next; the block closes with
        # "} // namespace <name>"). A source with VELKO_GROUP_BY_DIRECTIVES
        # groups by its directives all the same: names they bring in would be
        # ambiguous beside the global ones other sources' headers declare.
        set(directives "")
        file(STRINGS ${path} using_directives REGEX "^using namespace ")
        if(using_directives)
            get_filename_component(stem ${path} NAME_WE)
            file(STRINGS ${path} scopes REGEX "^(using namespace |namespace ${stem}File( {)?$|} // namespace ${stem}File$)")
            set(inside OFF)
            get_source_file_property(leaks ${source} VELKO_GROUP_BY_DIRECTIVES)
            foreach(line ${scopes})
                if(line MATCHES "^namespace ")
                    set(inside ON)
                elseif(line MATCHES "^}")
                    set(inside OFF)
                elseif(NOT inside)
                    set(leaks ON)
                endif()
            endforeach()
            if(leaks)
                list(SORT using_directives)
                list(REMOVE_DUPLICATES using_directives)
                string(MD5 directives "${using_directives}")
                string(SUBSTRING ${directives} 0 8 directives)
                set(directives "_using_${directives}")
            endif()
        endif()
        cmake_path(GET path PARENT_PATH folder)
        foreach(root ${ARG_ROOTS})
            string(FIND "${path}" "${root}/" at)
            if(at EQUAL 0)
                # All the roots group as one folder.
                list(GET ARG_ROOTS 0 folder)
                break()
            endif()
        endforeach()
        file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${folder})
        string(MAKE_C_IDENTIFIER "${target}_${folder}${directives}" key)
        if(NOT DEFINED count_${key})
            set(count_${key} 0)
        endif()
        math(EXPR index "${count_${key}} / ${VELKO_GROUP_SOURCES}")
        math(EXPR count_${key} "${count_${key}} + 1")
        list(APPEND keys ${key}_${index})
        # Relative to the group's folder, so that trees of the same sources in
        # other places share the compiler cache.
        file(RELATIVE_PATH included ${CMAKE_CURRENT_BINARY_DIR}/Grouped ${path})
        string(APPEND content_${key}_${index} "#include \"${included}\"\n")
        list(APPEND grouped ${source})
        if(directives)
            list(APPEND using_keys ${key})
            set(source_${key} ${source})
        endif()
    endforeach()
    # A source alone with its directives goes at the end of a group of its
    # folder's sources without any (one such source to a group, in a group
    # not full): its directives reach nothing after them. With no such
    # group, it stays as it is.
    if(using_keys)
        list(REMOVE_DUPLICATES using_keys)
    endif()
    set(ended "")
    foreach(key ${using_keys})
        if(NOT count_${key} EQUAL 1)
            continue()
        endif()
        string(REGEX REPLACE "_using_[0-9a-f]+$" "" base ${key})
        set(host "")
        if(DEFINED count_${base})
            # Only the last group may be short.
            math(EXPR base_last "(${count_${base}} - 1) / ${VELKO_GROUP_SOURCES}")
            math(EXPR base_room "${count_${base}} % ${VELKO_GROUP_SOURCES}")
            if(NOT ${base}_${base_last} IN_LIST ended AND NOT base_room EQUAL 0)
                set(host ${base}_${base_last})
            endif()
        endif()
        if(host)
            string(APPEND content_${host} "${content_${key}_0}")
            list(APPEND ended ${host})
        else()
            list(REMOVE_ITEM grouped ${source_${key}})
        endif()
        list(REMOVE_ITEM keys ${key}_0)
    endforeach()
    # The grouped sources leave the target (not marked in the folder: another
    # target of the folder may compile the same file alone).
    get_target_property(kept ${target} SOURCES)
    if(grouped)
        list(REMOVE_ITEM kept ${grouped})
        set_target_properties(${target} PROPERTIES SOURCES "${kept}")
    endif()
    list(REMOVE_DUPLICATES keys)
    foreach(key ${keys})
        # Written only when it changes, so a configure does not rebuild it.
        set(group ${CMAKE_CURRENT_BINARY_DIR}/Grouped/${key}.cxx)
        file(WRITE ${group}.new "${content_${key}}")
        configure_file(${group}.new ${group} COPYONLY)
        target_sources(${target} PRIVATE ${group})
    endforeach()
    # g++ takes the grouped sources for headers and would warn about every
    # test fixture in an anonymous namespace.
    if(keys AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
endfunction()

# velko_area_library(<target> [FOLDERS_APART] [DEPENDS <libs>...] [TSAN_DEPENDS <libs>...]
#                    [EXCLUDE <subfolders or files>...] [FOLDERS <folders>...])
# One static library per area, built from every source under the calling
# folder. Sources are found by glob so that areas grow without edits here.
# FOLDERS: sibling folders (paths from the calling folder, "../Renderers")
# whose sources are the library's too, for an area too large for one folder
# whose parts use each other both ways; each has its own row in the folder
# table.
# EXCLUDE leaves out subfolders that build libraries of their own, and
# single files that belong to a program. The sources group across the
# area's subfolders; FOLDERS_APART groups each subfolder apart, for areas
# whose subfolders share helper names. TSAN_DEPENDS: what the library links
# in the thread sanitizer's tree instead of DEPENDS, for a library whose
# thread tests run there: the areas it reaches only through hooks (which
# their modules fill in every program) are then not built for them.
function(velko_area_library target)
    cmake_parse_arguments(ARG "FOLDERS_APART" "" "DEPENDS;TSAN_DEPENDS;EXCLUDE;FOLDERS" ${ARGN})
    if(ARG_TSAN_DEPENDS AND VELKO_SANITIZER STREQUAL "tsan")
        set(ARG_DEPENDS ${ARG_TSAN_DEPENDS})
    endif()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
    foreach(folder ${ARG_EXCLUDE})
        list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${folder}(/|$)")
    endforeach()
    set(roots ${CMAKE_CURRENT_SOURCE_DIR})
    foreach(folder ${ARG_FOLDERS})
        get_filename_component(root ${folder} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        if(NOT IS_DIRECTORY ${root})
            message(FATAL_ERROR "velko_area_library(${target}): there is no folder ${folder}")
        endif()
        file(GLOB_RECURSE folder_sources CONFIGURE_DEPENDS ${root}/*.cpp ${root}/*.c)
        list(APPEND sources ${folder_sources})
        list(APPEND roots ${root})
    endforeach()
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
    velko_use_pch(${target})
    if(ARG_FOLDERS_APART)
        velko_source_groups(${target})
    else()
        velko_source_groups(${target} ROOTS ${roots})
    endif()
    velko_layer_library(${target} EXCLUDE ${ARG_EXCLUDE} FOLDERS ${ARG_FOLDERS})
endfunction()

# velko_layer_library(<target> [EXCLUDE <subfolders or files>...] [FOLDERS <folders>...]):
# the library, built from the calling folder (and the FOLDERS, paths from
# it), keeps to CONTRIBUTING.md's layer table (velko_area_library calls it;
# another engine library calls it itself). EXCLUDE: what under the calling
# folder is not the library's.
function(velko_layer_library target)
    cmake_parse_arguments(ARG "" "" "EXCLUDE;FOLDERS" ${ARGN})
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    set(excluded "")
    foreach(item ${ARG_EXCLUDE})
        list(APPEND excluded ${folder}/${item})
    endforeach()
    set(folders ${folder})
    foreach(item ${ARG_FOLDERS})
        get_filename_component(root ${item} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        file(RELATIVE_PATH item ${PROJECT_SOURCE_DIR} ${root})
        list(APPEND folders ${item})
    endforeach()
    set_property(GLOBAL APPEND PROPERTY VELKO_LAYER_LIBRARIES ${target})
    set_property(GLOBAL PROPERTY VELKO_LAYER_FOLDER_${target} "${folders}")
    set_property(GLOBAL PROPERTY VELKO_LAYER_EXCLUDED_${target} "${excluded}")
endfunction()

# velko_layer_check(): after every library is made, writes what the layer
# check reads (each library's folder and the engine libraries it links) and
# adds the check as the test LayerTableCheck, and the check that every
# script is in a file of its name as the test ScriptFileCheck; both fail on a
# tree they read nothing of (the tests <check>.FailsOnNothing).
function(velko_layer_check)
    get_property(libraries GLOBAL PROPERTY VELKO_LAYER_LIBRARIES)
    set(content "set(VELKO_LAYER_LIBRARIES ${libraries})\n")
    foreach(library ${libraries})
        get_property(folder GLOBAL PROPERTY VELKO_LAYER_FOLDER_${library})
        get_property(excluded GLOBAL PROPERTY VELKO_LAYER_EXCLUDED_${library})
        # Engine libraries named in the link list; an interface library
        # (velko_game) stands for what it links.
        get_target_property(items ${library} LINK_LIBRARIES)
        set(links "")
        while(items)
            list(POP_FRONT items item)
            string(REGEX MATCHALL "velko_[a-z0-9_]+" names "${item}")
            foreach(name ${names})
                if(name IN_LIST libraries)
                    list(APPEND links ${name})
                elseif(TARGET ${name})
                    get_target_property(inner ${name} INTERFACE_LINK_LIBRARIES)
                    if(inner)
                        list(APPEND items ${inner})
                    endif()
                endif()
            endforeach()
        endwhile()
        list(REMOVE_DUPLICATES links)
        string(APPEND content "set(VELKO_LAYER_FOLDER_${library} \"${folder}\")\n"
                              "set(VELKO_LAYER_EXCLUDED_${library} \"${excluded}\")\n"
                              "set(VELKO_LAYER_LINKS_${library} \"${links}\")\n")
    endforeach()
    file(WRITE ${CMAKE_BINARY_DIR}/VelkoLayers.cmake.new "${content}")
    configure_file(${CMAKE_BINARY_DIR}/VelkoLayers.cmake.new ${CMAKE_BINARY_DIR}/VelkoLayers.cmake COPYONLY)
    add_test(NAME LayerTableCheck
             COMMAND ${CMAKE_COMMAND} -DTABLE=${PROJECT_SOURCE_DIR}/CONTRIBUTING.md -DLIBRARIES=${CMAKE_BINARY_DIR}/VelkoLayers.cmake
                     -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake)
    set_tests_properties(LayerTableCheck PROPERTIES LABELS layers TIMEOUT 120)
    # Every script of the game, the kits and the effects in a file of its
    # name (CONTRIBUTING.md, "Writing a game script").
    set(script_folders game kits)
    list(JOIN script_folders "," script_folders)
    add_test(NAME ScriptFileCheck
             COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DWORK_DIR=${CMAKE_BINARY_DIR} -DFOLDERS=${script_folders}
                     -P ${PROJECT_SOURCE_DIR}/cmake/CheckScriptFiles.cmake)
    set_tests_properties(ScriptFileCheck PROPERTIES LABELS layers TIMEOUT 120)
    # Both checks fail on a tree they read nothing of, and read a tree given
    # by a relative name.
    add_test(NAME LayerTableCheck.FailsOnNothing
             COMMAND ${CMAKE_COMMAND} -DCHECK=${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake -DTREE=${PROJECT_SOURCE_DIR}
                     -DWORK_DIR=${CMAKE_BINARY_DIR} -DPASS=TABLE,LIBRARIES -DTABLE=${PROJECT_SOURCE_DIR}/CONTRIBUTING.md
                     -DLIBRARIES=${CMAKE_BINARY_DIR}/VelkoLayers.cmake -P ${PROJECT_SOURCE_DIR}/cmake/CheckFailsOnNothing.cmake)
    add_test(NAME ScriptFileCheck.FailsOnNothing
             COMMAND ${CMAKE_COMMAND} -DCHECK=${PROJECT_SOURCE_DIR}/cmake/CheckScriptFiles.cmake -DTREE=${PROJECT_SOURCE_DIR}
                     -DWORK_DIR=${CMAKE_BINARY_DIR} -DPASS=FOLDERS -DFOLDERS=${script_folders}
                     -P ${PROJECT_SOURCE_DIR}/cmake/CheckFailsOnNothing.cmake)
    set_tests_properties(LayerTableCheck.FailsOnNothing ScriptFileCheck.FailsOnNothing PROPERTIES LABELS layers TIMEOUT 120)
endfunction()

# velko_test(<target> <folder> [UNGROUPED] [SUBFOLDER_GROUPS] [FOLDERS <folders>...] [DEPENDS <libs>...]
#            [LABELS <labels>...] [APART <gtest filters>...]
#            [TSAN <paths>... [TSAN_DEPENDS <libs or sources>...]]
#            [ASAN <paths>... [ASAN_DEPENDS <libs or sources>...]])
# UNGROUPED: the binary compiles file by file. SUBFOLDER_GROUPS: each
# subfolder of its test folders groups apart (else they group with their
# folder), for tests that share helper names across subfolders.
# APART: where the binary runs as one test (VELKO_TEST_WHOLE_BINARIES), the
# tests each filter selects run as a test of their own, <target>.<n>, and
# the binary's test runs the rest, so that parallel test jobs share a long
# binary. They start first.
# One test binary per area, from every test source under tests/<folder>,
# which mirrors the source folder it tests. FOLDERS: more folders under
# tests/ the binary compiles, the tests of areas that share its engine (a
# small area's tests in its neighbour's binary keep the number of binaries
# down); a TSAN or ASAN item that is not under tests/<folder> is a path
# from tests/.
# The thread-sanitizer tree builds and runs only the tests whose code runs
# threads: LABELS tsan takes the whole binary there; TSAN takes only the
# listed files or subfolders of tests/<folder> (their support files
# included), linked with TSAN_DEPENDS instead of DEPENDS when given (a
# library source listed there is compiled in, so that one thread-safe piece
# of a large library does not bring the whole library into that tree).
# The loader tree (VELKO_LOADER_TESTS, the address sanitizer's light run in
# the test command) likewise builds and runs only the ASAN files of the
# binaries that name them: the tests of the code that reads outside data.
# Every other tree builds the whole binary.
# SUPPORT: support sources of other areas' tests (paths from tests/) that the
# whole binary compiles in its own groups; the sanitizer subsets leave them.
# EXCLUDE: subfolders of tests/<folder> that another binary tests (the tests
# of a library nested in its folder).
function(velko_test target folder)
    cmake_parse_arguments(ARG "UNGROUPED;SUBFOLDER_GROUPS" "" "FOLDERS;DEPENDS;LABELS;APART;TSAN;TSAN_DEPENDS;ASAN;ASAN_DEPENDS;SUPPORT;EXCLUDE" ${ARGN})
    set(sources "")
    set(roots "")
    foreach(tests_folder ${folder} ${ARG_FOLDERS})
        list(APPEND roots ${PROJECT_SOURCE_DIR}/tests/${tests_folder})
        if(NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/tests/${tests_folder})
            message(FATAL_ERROR "velko_test(${target}): there is no folder tests/${tests_folder}")
        endif()
        file(GLOB_RECURSE folder_sources CONFIGURE_DEPENDS
            ${PROJECT_SOURCE_DIR}/tests/${tests_folder}/*.cpp)
        list(APPEND sources ${folder_sources})
    endforeach()
    foreach(excluded ${ARG_EXCLUDE})
        list(FILTER sources EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/tests/${folder}/${excluded}/")
    endforeach()
    set(depends ${ARG_DEPENDS})
    set(subset_items "")
    set(subset_depends "")
    if(ARG_TSAN AND VELKO_SANITIZER STREQUAL "tsan")
        set(subset_items ${ARG_TSAN})
        set(subset_depends ${ARG_TSAN_DEPENDS})
    elseif(ARG_ASAN AND VELKO_LOADER_TESTS)
        set(subset_items ${ARG_ASAN})
        set(subset_depends ${ARG_ASAN_DEPENDS})
    endif()
    set(tsan_subset OFF)
    if(subset_items)
        set(tsan_subset ON)
        set(kept "")
        foreach(item ${subset_items})
            set(found OFF)
            foreach(path ${PROJECT_SOURCE_DIR}/tests/${folder}/${item} ${PROJECT_SOURCE_DIR}/tests/${item})
                foreach(source ${sources})
                    string(FIND "${source}" "${path}/" at)
                    if(source STREQUAL path OR at EQUAL 0)
                        list(APPEND kept ${source})
                        set(found ON)
                    endif()
                endforeach()
                if(found)
                    break()
                endif()
            endforeach()
            if(NOT found)
                message(FATAL_ERROR "velko_test(${target}): the subset names ${item}, which holds no test source under tests/${folder} or tests/")
            endif()
        endforeach()
        list(REMOVE_DUPLICATES kept)
        set(sources ${kept})
        if(subset_depends)
            set(depends "")
            foreach(item ${subset_depends})
                if(item MATCHES "\\.(cpp|c)$")
                    list(APPEND sources ${PROJECT_SOURCE_DIR}/${item})
                else()
                    list(APPEND depends ${item})
                endif()
            endforeach()
        endif()
    endif()
    if(NOT tsan_subset)
        foreach(item ${ARG_SUPPORT})
            list(APPEND sources ${PROJECT_SOURCE_DIR}/tests/${item})
            get_filename_component(support_folder ${PROJECT_SOURCE_DIR}/tests/${item} DIRECTORY)
            list(APPEND roots ${support_folder})
        endforeach()
    endif()
    add_executable(${target} ${sources})
    target_link_libraries(${target} PRIVATE velko_test_main ${depends})
    velko_use_pch(${target} TEST)
    if(ARG_SUBFOLDER_GROUPS)
        set(roots "")
    endif()
    if(NOT ARG_UNGROUPED)
        velko_source_groups(${target} ROOTS ${roots})
    endif()
    if(tsan_subset)
        # Sources that tests/CMakeLists.txt adds to the whole binary later
        # (shared support files of other areas) stay out of the subset.
        get_target_property(subset ${target} SOURCES)
        # (A deferred call reads its arguments when it runs: the list is
        # written into its code now.)
        cmake_language(EVAL CODE
            "cmake_language(DEFER CALL set_target_properties ${target} PROPERTIES SOURCES [[${subset}]])")
    endif()
    # A hung test fails after five minutes instead of stalling the whole run.
    # gtest_discover_tests flattens its PROPERTIES, so each binary carries one
    # label: tsan in the thread-sanitizer tree, else the first of LABELS when
    # given, else its folder.
    get_filename_component(label ${folder} NAME)
    set(in_tsan OFF)
    if("tsan" IN_LIST ARG_LABELS OR ARG_TSAN)
        set(in_tsan ON)
    endif()
    list(REMOVE_ITEM ARG_LABELS tsan)
    if(in_tsan AND VELKO_SANITIZER STREQUAL "tsan")
        set(label tsan)
    elseif(ARG_ASAN AND VELKO_LOADER_TESTS)
        set(label asan)
    elseif(ARG_LABELS)
        list(GET ARG_LABELS 0 label)
    endif()
    # The sanitizer runs build only the binaries they run.
    if(in_tsan)
        add_dependencies(velko_tsan_tests ${target})
    endif()
    if(ARG_ASAN)
        add_dependencies(velko_asan_tests ${target})
    endif()
    # (The loader tree's subsets run whole as well: the tests it keeps are
    # the whole binary there.)
    if(VELKO_TEST_WHOLE_BINARIES AND (NOT tsan_subset OR VELKO_LOADER_TESTS))
        # One process per binary: a test that leaves the engine in a state
        # the next one trips over fails here, and start-ups are paid once.
        set(rest "")
        set(index 0)
        foreach(filter ${ARG_APART})
            add_test(NAME ${target}.${index} COMMAND ${target} --gtest_filter=${filter})
            set_tests_properties(${target}.${index} PROPERTIES LABELS ${label} TIMEOUT 900 COST 1000)
            string(APPEND rest ":${filter}")
            math(EXPR index "${index} + 1")
        endforeach()
        if(rest)
            string(SUBSTRING "${rest}" 1 -1 rest)
            add_test(NAME ${target} COMMAND ${target} --gtest_filter=-${rest})
            set_tests_properties(${target} PROPERTIES COST 900)
        else()
            add_test(NAME ${target} COMMAND ${target})
        endif()
        set_tests_properties(${target} PROPERTIES LABELS ${label} TIMEOUT 900)
    else()
        # A sanitized player run is several times slower than the plain one
        # (the 20,000-frame replay takes more than five minutes there).
        gtest_discover_tests(${target}
            DISCOVERY_MODE PRE_TEST
            PROPERTIES LABELS ${label} TIMEOUT 900)
    endif()
endfunction()
