# Compiler settings shared by everything in the project.

if(PROJECT_IS_TOP_LEVEL AND NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

# Many results are truncated to whole pixels, so a fused multiply-add would move patches between machines.
add_compile_options(-Wall -Wextra -ffp-contract=off -fno-semantic-interposition)
if(KQ5_WARNINGS_AS_ERRORS)
    add_compile_options(-Werror)
endif()

if(KQ5_SANITIZERS)
    add_compile_options(-fsanitize=${KQ5_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${KQ5_SANITIZERS})
endif()

find_program(KQ5_CCACHE ccache)
if(KQ5_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    # Relative paths let all checkouts on a machine share one cache.
    set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${KQ5_CCACHE})
endif()
