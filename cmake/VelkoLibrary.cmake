# velko_area_library(<target> [DEPENDS <libs>...] [EXCLUDE <subfolders>...])
# One static library per area, built from every source under the calling
# folder. Sources are found by glob so that areas grow without edits here.
# EXCLUDE leaves out subfolders that build libraries of their own.
function(velko_area_library target)
    cmake_parse_arguments(ARG "" "" "DEPENDS;EXCLUDE" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
    foreach(folder ${ARG_EXCLUDE})
        list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${folder}/")
    endforeach()
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
endfunction()

# velko_test(<target> <folder> [DEPENDS <libs>...])
# One test binary per area, from every test source under tests/<folder>.
function(velko_test target folder)
    cmake_parse_arguments(ARG "" "" "DEPENDS;LABELS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp)
    add_executable(${target} ${sources})
    target_link_libraries(${target} PRIVATE velko_test_main ${ARG_DEPENDS})
    # A hung test fails after five minutes instead of stalling the whole run.
    # gtest_discover_tests flattens its PROPERTIES, so each binary carries one
    # label: the first of LABELS when given (e.g. tsan), else its folder.
    set(label ${folder})
    if(ARG_LABELS)
        list(GET ARG_LABELS 0 label)
    endif()
    # The sanitizer run builds only the binaries it runs.
    if("tsan" IN_LIST ARG_LABELS)
        add_dependencies(velko_tsan_tests ${target})
    endif()
    gtest_discover_tests(${target}
        DISCOVERY_MODE PRE_TEST
        PROPERTIES LABELS ${label} TIMEOUT 300)
endfunction()
