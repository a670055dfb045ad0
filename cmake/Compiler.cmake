# The language, warnings, linker and compiler cache that every target shares.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

add_compile_options(-pthread -Wall -Wextra -Werror -Wno-missing-field-initializers -fno-rtti -fno-exceptions
                    -fno-semantic-interposition -ffile-prefix-map=${PROJECT_SOURCE_DIR}/=)
add_link_options(-fuse-ld=mold LINKER:--as-needed)

if(ZK_SANITIZERS)
    add_compile_options(-fsanitize=${ZK_SANITIZERS} -fno-sanitize=vptr,function -fno-sanitize-recover=all)
    add_link_options(-fsanitize=${ZK_SANITIZERS})
endif()
if(ZK_SANITIZERS MATCHES address)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Where a branch falls against the processor's 32-byte lines of code moves with every change elsewhere in the
# program, and a branch that crosses or ends on one costs many Intel processors a slower path: padding the branches
# keeps a loop's speed from moving by some percent with code that has nothing to do with it.
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-mbranches-within-32B-boundaries ZK_CAN_ALIGN_BRANCHES)
if(ZK_CAN_ALIGN_BRANCHES AND CMAKE_BUILD_TYPE STREQUAL "Release")
    add_compile_options(-mbranches-within-32B-boundaries)
endif()

# Thin archives only name their objects, so changing one file does not copy the whole library.
set(CMAKE_CXX_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_FINISH "")

# Paths are made relative to the checkout, so that separate checkouts share hits.
find_program(ZK_CCACHE ccache)
if(ZK_CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER
        env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1 CCACHE_PCH_EXTSUM=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${ZK_CCACHE})
endif()

include(${CMAKE_CURRENT_LIST_DIR}/StandardHeaders.cmake)
