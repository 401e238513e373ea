# Compiler setup shared by every target of the project.

find_program(STATION_CCACHE ccache)
if(STATION_CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER   ${STATION_CCACHE})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${STATION_CCACHE})
endif()

add_compile_options(-Wall -Wextra)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # GCC 12 reports impossible overlaps in inlined std::string assignments
    # (a known false positive of its -Wrestrict at -O2).
    add_compile_options(-Wno-restrict)
endif()

if(STATION_SANITIZE)
    # GCC's "undefined" leaves out a float-to-integer conversion out of range.
    add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined,float-cast-overflow)
    add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()

if(STATION_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "STATION_FUZZ needs clang (CC=clang CXX=clang++)")
    endif()
    # The instrumentation (coverage, ASan, UBSan) nearly triples clang's
    # compile time of a source; a build that only checks that the targets
    # still build (.ci/run) leaves it out and links libFuzzer's driver alone.
    if(STATION_FUZZ_INSTRUMENT)
        add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
        add_link_options(-fsanitize=address,undefined)
    endif()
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

# The tests of the real display, by their suite's name (plain and typed or
# parameterised suites), as a GoogleTest filter.
set(STATION_REAL_DISPLAY_TESTS "*RealDisplayTest.*:*RealDisplayTest/*")

# station_test(<name> [HARNESS] LINKS <targets>... [SOURCES <files>...])
# One GoogleTest executable per area; without SOURCES it takes every .cpp of
# the calling folder. Tests run under Qt's offscreen platform, those of
# suites named ...RealDisplayTest on an X server of their own. HARNESS gives
# the executable the main of the window tests (platform_test_main): it makes
# the GUI application object once and frees the forms before it goes.
function(station_test name)
    cmake_parse_arguments(ARG "HARNESS" "" "LINKS;SOURCES" ${ARGN})
    if(NOT ARG_SOURCES)
        file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    # Sixteen test sources to a unity source, where the libraries take 32:
    # test files name their cases, fixtures and helpers alike in anonymous
    # namespaces, and more to a source would clash more often for little
    # gain (docs/architecture.md).
    set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE 16)
    if(ARG_HARNESS)
        target_link_libraries(${name} PRIVATE ${ARG_LINKS} platform_test_main GTest::gtest)
    else()
        target_link_libraries(${name} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gtest_main)
    endif()
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        # Test fixtures live in anonymous namespaces; merged into one unity
        # source they look like header types to GCC's linkage check.
        target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
    endif()
    # The test programs' own sources at -O1 in optimised builds: they compile
    # in two thirds of -O3's time, and the libraries under test keep the
    # build type's level (docs/architecture.md, Build and test).
    target_compile_options(${name} PRIVATE $<$<CONFIG:Release,RelWithDebInfo>:-O1>)
    if(STATION_SANITIZE)
        target_sources(${name} PRIVATE ${STATION_ROOT}/cmake/SanitizerOptions.cpp)
    endif()
    # Data files of a test sit beside its sources.
    target_compile_definitions(${name} PRIVATE STATION_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}")
    # Suites named ...RealDisplayTest run on an X server the test program
    # starts for itself (STATION_REAL_DISPLAY=1, label real-display); every
    # other test runs offscreen.
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        TEST_FILTER "-${STATION_REAL_DISPLAY_TESTS}"
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        TEST_FILTER "${STATION_REAL_DISPLAY_TESTS}"
        TEST_LIST ${name}_REAL_DISPLAY_TESTS
        PROPERTIES ENVIRONMENT "STATION_REAL_DISPLAY=1" LABELS real-display)
    # The same tests again with a window manager on their server (label
    # real-display-wm, names ending in .wm): frames, placement and focus as
    # on an operator's desktop.
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        TEST_FILTER "${STATION_REAL_DISPLAY_TESTS}"
        TEST_SUFFIX ".wm"
        TEST_LIST ${name}_WINDOW_MANAGER_TESTS
        PROPERTIES ENVIRONMENT "STATION_WINDOW_MANAGER=1"
                   LABELS real-display-wm)
endfunction()

# station_under_another_manager(<name> <program> <filter>)
# Real-display suites once more under a window manager started as a tester
# starts one (STATION_WINDOW_MANAGER=foreign: the system's settings, the
# program started as soon as the manager names itself), label
# real-display-wm; the test is <name>.UnderAnotherManager.
function(station_under_another_manager name program filter)
    add_test(NAME ${name}.UnderAnotherManager
             COMMAND ${program} --gtest_filter=${filter})
    set_tests_properties(${name}.UnderAnotherManager PROPERTIES
        ENVIRONMENT "STATION_WINDOW_MANAGER=foreign" LABELS real-display-wm)
endfunction()

# station_fuzzer(<name> SOURCES <files>... LINKS <targets>...)
# A fuzz target runs under the sanitizers' options of the tests, so the
# caches system libraries keep until exit are no leaks of its input.
function(station_fuzzer name)
    cmake_parse_arguments(ARG "" "" "LINKS;SOURCES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES} ${STATION_ROOT}/cmake/SanitizerOptions.cpp)
    target_link_libraries(${name} PRIVATE ${ARG_LINKS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()

# station_resources(<target> <file>[=<NAME>]...)
# Compiles files into <target> as resources that TResourceStream and the form
# loader find by name and type (platform/rtl/Resources.h). A resource takes the
# name of its file without the extension, in upper case, or <NAME> when given;
# its type follows the extension: .bmp BITMAP, .cur CURSOR, .ico ICON, anything
# else (.dfm, .txt ...) RCDATA. Relative paths start at the calling folder.
# The tables sit in a library of their own that is linked whole, so that the
# resources of a static library reach every program linking it; editing a
# resource file re-runs CMake, which regenerates them.
function(station_resources target)
    if(NOT ARGN)
        message(FATAL_ERROR "station_resources(${target}): no files")
    endif()
    get_property(serial TARGET ${target} PROPERTY STATION_RESOURCE_SERIAL)
    if(NOT serial)
        set(serial 0)
    endif()
    math(EXPR serial "${serial} + 1")
    set_property(TARGET ${target} PROPERTY STATION_RESOURCE_SERIAL ${serial})
    set(library ${target}_resources_${serial})
    string(MAKE_C_IDENTIFIER ${library} id)

    set(arrays "")
    set(entries "")
    set(index 0)
    foreach(argument IN LISTS ARGN)
        if(argument MATCHES "^(.+)=([^=/]+)$")
            set(file ${CMAKE_MATCH_1})
            set(name ${CMAKE_MATCH_2})
        else()
            set(file ${argument})
            get_filename_component(name ${argument} NAME_WLE)
        endif()
        string(TOUPPER "${name}" name)
        if(NOT name MATCHES "^[A-Z0-9_.#-]+$")
            message(FATAL_ERROR "station_resources(${target}): bad resource name '${name}'")
        endif()
        get_filename_component(file ${file} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        if(NOT EXISTS ${file})
            message(FATAL_ERROR "station_resources(${target}): no file ${file}")
        endif()
        get_filename_component(extension ${file} LAST_EXT)
        string(TOLOWER "${extension}" extension)
        if(extension STREQUAL ".bmp")
            set(type BITMAP)
        elseif(extension STREQUAL ".cur")
            set(type CURSOR)
        elseif(extension STREQUAL ".ico")
            set(type ICON)
        else()
            set(type RCDATA)
        endif()
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})

        file(READ ${file} hex HEX)
        string(LENGTH "${hex}" digits)
        math(EXPR size "${digits} / 2")
        string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
        string(REPEAT "0x[0-9a-f][0-9a-f]," 16 line)
        string(REGEX REPLACE "(${line})" "\\1\n" bytes "${bytes}")
        # A zero after the data (not counted in the size) lets text resources
        # be read as C strings too.
        string(APPEND arrays "// ${name} ${type}\nconst Byte ${id}_${index}[] = {\n${bytes}0};\n\n")
        string(APPEND entries "    {\"${name}\", \"${type}\", ${id}_${index}, ${size}},\n")
        math(EXPR index "${index} + 1")
    endforeach()

    set(source ${CMAKE_CURRENT_BINARY_DIR}/${library}.cpp)
    file(WRITE ${source}.new
         "// Generated by station_resources(); do not edit.\n"
         "#include \"platform/rtl/Resources.h\"\n\n"
         "namespace {\n\n${arrays}"
         "const TResourceEntry ${id}_table[] = {\n${entries}};\n\n"
         "const TResourceRegistrar ${id}_registrar(${id}_table, ${index});\n\n"
         "} // namespace\n")
    configure_file(${source}.new ${source} COPYONLY)
    add_library(${library} STATIC ${source})
    target_link_libraries(${library} PRIVATE platform_rtl)
    target_link_libraries(${target} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,${library}>")
endfunction()
