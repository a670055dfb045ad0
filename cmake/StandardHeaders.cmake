# Precompiles standard_headers.h and sets ZK_STANDARD_HEADERS to the options that use it.
#
# CMake's own precompiled headers record the build folder's path, which would keep checkouts from sharing the compiler
# cache. This one holds only system headers, so it lives in the user's cache folder under a digest of what it is made
# from, where every checkout finds the same file.
block(PROPAGATE ZK_STANDARD_HEADERS)
    set(ZK_STANDARD_HEADERS "")
    set(source ${CMAKE_CURRENT_LIST_DIR}/standard_headers.h)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})

    string(TOUPPER "${CMAKE_BUILD_TYPE}" configuration)
    separate_arguments(flags UNIX_COMMAND "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${configuration}}")
    get_directory_property(options COMPILE_OPTIONS)
    list(FILTER options EXCLUDE REGEX "prefix-map")
    list(APPEND flags ${options} -std=c++20 -fPIC -fvisibility=hidden)

    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND DEFINED ENV{HOME})
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${flags} -x c++ -E - INPUT_FILE ${source} OUTPUT_VARIABLE text)
        string(SHA1 digest "${CMAKE_CXX_COMPILER_VERSION} ${flags} ${text}")
        set(header $ENV{HOME}/.cache/vexel/${digest}/standard_headers.h)

        cmake_path(GET header PARENT_PATH folder)
        file(LOCK ${folder} DIRECTORY GUARD FILE RESULT_VARIABLE lock_failure)
        if(NOT lock_failure AND NOT EXISTS ${header}.pch)
            file(COPY_FILE ${source} ${header})
            file(WRITE ${header}.pch.sum ${digest})
            execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${flags} -fpch-instantiate-templates
                                    -Xclang -fno-pch-timestamp -x c++-header ${header} -o ${header}.pch)
        endif()
        if(EXISTS ${header}.pch)
            set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header}.pch)
            set(ZK_STANDARD_HEADERS "SHELL:-include-pch ${header}.pch")
        endif()
    endif()
endblock()
