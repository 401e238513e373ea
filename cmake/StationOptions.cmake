# Compiler setup shared by every target of the project.

find_program(STATION_CCACHE ccache)
if(STATION_CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER   ${STATION_CCACHE})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${STATION_CCACHE})
endif()

add_compile_options(-Wall -Wextra)

if(STATION_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

if(STATION_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "STATION_FUZZ needs clang (CC=clang CXX=clang++)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

# The project's headers are included from the repository root:
#   #include "platform/rtl/SysUtils.h"
set(STATION_ROOT ${CMAKE_SOURCE_DIR})

# station_library(<name> [QT <components>...] [LINKS <targets>...])
# One static library from every .cpp of the calling folder. Only libraries of
# platform/ may name Qt components; everything above it never sees a Qt header.
function(station_library name)
    cmake_parse_arguments(ARG "" "" "QT;LINKS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
                                        ${CMAKE_CURRENT_SOURCE_DIR}/*/*.cpp)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${STATION_ROOT})
    target_link_libraries(${name} PUBLIC ${ARG_LINKS})
    if(ARG_QT)
        foreach(component IN LISTS ARG_QT)
            target_link_libraries(${name} PRIVATE Qt6::${component})
        endforeach()
    endif()
endfunction()

# station_test(<name> LINKS <targets>... [SOURCES <files>...])
# One GoogleTest executable per area; without SOURCES it takes every .cpp of
# the calling folder. Tests run under Qt's offscreen platform.
function(station_test name)
    cmake_parse_arguments(ARG "" "" "LINKS;SOURCES" ${ARGN})
    if(NOT ARG_SOURCES)
        file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gtest_main)
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;STATION_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}")
endfunction()

# station_fuzzer(<name> SOURCES <files>... LINKS <targets>...)
function(station_fuzzer name)
    cmake_parse_arguments(ARG "" "" "LINKS;SOURCES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LINKS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()
