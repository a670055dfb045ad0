# The kinds of target. Each finds its own sources: every .cpp file below its folder.

function(zk_find_sources result folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
    set(${result} ${sources} PARENT_SCOPE)
endfunction()

# zk_add_library(name STATIC|OBJECT folder)
function(zk_add_library name kind folder)
    zk_find_sources(sources ${folder})
    if(NOT sources)
        file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/empty.cpp CONTENT "")
        set(sources ${PROJECT_BINARY_DIR}/empty.cpp)
    endif()
    add_library(${name} ${kind} ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${ZK_STANDARD_HEADERS})
    set_target_properties(${name} PROPERTIES OPTIMIZE_DEPENDENCIES ON)
endfunction()

# zk_add_plugin(name package sources...) makes a library that the program opens from its own folder, linked against
# PACKAGE.
function(zk_add_plugin name package)
    add_library(${name} MODULE ${ARGN})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${ZK_STANDARD_HEADERS})
    target_link_libraries(${name} PRIVATE ${package})
    zk_leave_nothing_undefined(${name})
endfunction()

# Fails the link of a library that the program opens where the library leaves a symbol undefined, so that a missing
# one is found when building rather than when opening. The sanitizers' runtime leaves symbols to the program, so it is
# not checked there.
function(zk_leave_nothing_undefined name)
    if(NOT ZK_SANITIZERS)
        target_link_options(${name} PRIVATE LINKER:--no-undefined)
    endif()
endfunction()

# Links libraries whole, so that their exported functions can be found by name while the program runs. They are named
# from the top down, and the last is one that all the others stand on, which they bring in themselves: named beside
# them, it would be linked once before the libraries that stand between and once after, and a linker that meets a
# whole archive twice takes every object in it twice, each global with its own constructor.
function(zk_export_libraries program)
    set_target_properties(${program} PROPERTIES ENABLE_EXPORTS ON)
    # The C++ library is needed first, so that the loader, which looks each of its many symbols up in the libraries in
    # the order the program needs them, finds them there without first asking ICU, libffi and the rest. No symbol is
    # defined both there and in a library it now comes before, so none binds elsewhere.
    target_link_libraries(${program} PRIVATE "-Wl,--push-state,--no-as-needed" stdc++ "-Wl,--pop-state")
    string(REPLACE ";" "," libraries "${ARGN}")
    set_target_properties(${program} PROPERTIES LINK_LIBRARY_OVERRIDE "WHOLE_ARCHIVE,${libraries}")
    set(above ${ARGN})
    list(LENGTH above count)
    if(count GREATER 1)
        list(POP_BACK above)
    endif()
    target_link_libraries(${program} PRIVATE ${above})
endfunction()

# zk_add_tests(name folder libraries...) makes the GoogleTest program <name>_tests.
function(zk_add_tests name folder)
    zk_find_sources(sources ${folder})
    if(NOT sources)
        return()
    endif()
    add_executable(${name}_tests ${sources})
    # The C++ library comes first, so that the templates it exports are not taken from some archive member that
    # happens to have instantiated them, pulling that member and all it reaches into a test that never uses it.
    target_link_libraries(${name}_tests PRIVATE "-Wl,--push-state,--no-as-needed" stdc++ "-Wl,--pop-state"
                                                GTest::gtest_main GTest::gmock ${ARGN})
    set_source_files_properties(${sources} PROPERTIES COMPILE_OPTIONS -O0)
    gtest_discover_tests(${name}_tests TEST_PREFIX ${name}/ DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         NO_PRETTY_VALUES WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTIES TIMEOUT 300)
endfunction()

# zk_add_benchmarks(name folder libraries...) makes the Google Benchmark program <name>_bench, built only on request.
function(zk_add_benchmarks name folder)
    zk_find_sources(sources ${folder})
    if(NOT sources)
        return()
    endif()
    add_executable(${name}_bench EXCLUDE_FROM_ALL ${sources})
    target_link_libraries(${name}_bench PRIVATE benchmark::benchmark_main ${ARGN})
    add_dependencies(benchmarks ${name}_bench)
endfunction()

# zk_add_fuzzer(name libraries...) makes the libFuzzer program <name>_fuzzer from the source of that name.
function(zk_add_fuzzer name)
    add_executable(${name}_fuzzer EXCLUDE_FROM_ALL ${name}_fuzzer.cpp)
    target_link_libraries(${name}_fuzzer PRIVATE ${ARGN})
    target_link_options(${name}_fuzzer PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzzers ${name}_fuzzer)
endfunction()
