# marqueta_library(NAME [SEPARATE_OBJECTS] [PROGRAMS file.cpp ...] [LIBS ...]): one static library from every source in the
# calling folder and its sub-folders except the programs' main files, which the folder turns into executables itself.
# In a library that several programs share (common/, stationtools/: SEPARATE_OBJECTS), each form includes its own moc file at its
# end ('#include "moc_Name.cpp"') instead of leaving it to the library's one moc file: a program then links only
# the forms it uses. Through that one file the kitchen display took the send-mail form and the slip printer, and
# with them libcurl and CUPS, which it never calls.
# The common headers, precompiled once for every library: each library sees the same Qt modules, so
# the one header fits them all.
set(MARQUETA_LIB_QT Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql Qt6::Network Qt6::PrintSupport Qt6::SerialPort
    Qt6::Multimedia)
function(marqueta_precompile name)
    target_link_libraries(${name} PRIVATE ${MARQUETA_LIB_QT})
    if(TARGET marqueta_lib_pch)
        target_precompile_headers(${name} REUSE_FROM marqueta_lib_pch)
    endif()
endfunction()

# marqueta_compile_in_batches(TARGET SIZE): the target's sources compiled SIZE at a time, each batch as one
# file that includes them: a compile then reads the precompiled header and the project's own headers, and makes
# the templates they share, once for the batch. A name that a source keeps to itself (an anonymous namespace) is
# therefore unique among its target's sources. The batch includes each source by its path in the tree
# ("backoffice/cashup/Cashup.cpp", found through the source folder on the include path), not by its absolute
# path as CMake's own unity build does: so a batch reads the same in every clone, and ccache gives a clone in
# another folder the objects of the first. A source with flags of its own, or marked
# SKIP_UNITY_BUILD_INCLUSION, is compiled alone. Runs when the folder's CMakeLists.txt ends, so that the
# sources and marks added after the target are seen.
function(marqueta_compile_in_batches target size)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL marqueta_write_batches [[${target}]] [[${size}]])")
endfunction()
function(marqueta_write_batches target size)
    get_target_property(sources ${target} SOURCES)
    set(batched "")
    foreach(source IN LISTS sources)
        if(NOT source MATCHES "\\.cpp$")
            continue()
        endif()
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE path)
        set(alone FALSE)
        foreach(property SKIP_UNITY_BUILD_INCLUSION COMPILE_OPTIONS COMPILE_DEFINITIONS INCLUDE_DIRECTORIES)
            get_source_file_property(value ${source} ${property})
            if(value)
                set(alone TRUE)
            endif()
        endforeach()
        if(NOT alone)
            list(APPEND batched ${path})
        endif()
    endforeach()
    list(LENGTH batched count)
    if(count LESS 2)
        return()
    endif()
    set(folder ${CMAKE_CURRENT_BINARY_DIR}/${target}_batches)
    set(index 0)
    set(text "")
    set(in_batch 0)
    list(GET batched -1 last)
    foreach(path IN LISTS batched)
        file(RELATIVE_PATH in_tree ${CMAKE_SOURCE_DIR} ${path})
        string(APPEND text "#include \"${in_tree}\"\n")
        set_source_files_properties(${path} PROPERTIES HEADER_FILE_ONLY ON)
        math(EXPR in_batch "${in_batch} + 1")
        if(in_batch EQUAL size OR path STREQUAL last)
            marqueta_write_if_changed(${folder}/batch_${index}.cpp "${text}")
            target_sources(${target} PRIVATE ${folder}/batch_${index}.cpp)
            math(EXPR index "${index} + 1")
            set(text "")
            set(in_batch 0)
        endif()
    endforeach()
    # In a batch each source but the first is an included file to the compiler, which then warns of every
    # class built on a type of the source's own anonymous namespace (a test on its fixture).
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
endfunction()
# A file written only when its text changes, so that configuring again compiles nothing again.
function(marqueta_write_if_changed path text)
    if(EXISTS ${path})
        file(READ ${path} previous)
        if(previous STREQUAL text)
            return()
        endif()
    endif()
    file(WRITE ${path} "${text}")
endfunction()
set(MARQUETA_BATCH_SIZE 8 CACHE STRING "How many sources of a library one compile takes together")
function(marqueta_library name)
    cmake_parse_arguments(ARG "SEPARATE_OBJECTS" "" "LIBS;PROGRAMS" ${ARGN})
    # Sub-folders are rooms of the same subsystem and belong to its library, unless a sub-folder has a
    # CMakeLists.txt of its own (a library of its own, such as the report engine).
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    file(GLOB_RECURSE own_lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
    foreach(list_path IN LISTS own_lists)
        get_filename_component(own_dir ${list_path} DIRECTORY)
        list(FILTER sources EXCLUDE REGEX "^${own_dir}/")
    endforeach()
    foreach(program IN LISTS ARG_PROGRAMS)
        list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${program})
    endforeach()
    if(NOT sources)
        set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
    endif()
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    marqueta_precompile(${name})
    # The sources are compiled in batches. A library that several programs share (SEPARATE_OBJECTS) keeps an
    # object file per source, so that a program links only the forms it uses.
    if(NOT ARG_SEPARATE_OBJECTS)
        marqueta_compile_in_batches(${name} ${MARQUETA_BATCH_SIZE})
    endif()
    # When the glob finds a new file, moc must look again. Its step only re-runs when a file it scanned
    # before changes, so a new Q_OBJECT header would link without its vtable: forget its timestamp instead.
    string(REPLACE ";" "\n" source_list "${sources}")
    set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${name}.sources)
    set(previous_list "")
    if(EXISTS ${list_file})
        file(READ ${list_file} previous_list)
    endif()
    if(NOT previous_list STREQUAL "${source_list}")
        file(WRITE ${list_file} "${source_list}")
        file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp)
    endif()
endfunction()

# marqueta_moc_where_needed(FOLDER): moc only for the targets, in the folder and below, whose own sources declare
# a Qt object. Left on, moc gives every target a generated source of its own, which a target without one compiles
# to nothing at the full price of the precompiled header: nearly every test program and benchmark.
function(marqueta_moc_where_needed folder)
    get_directory_property(targets DIRECTORY ${folder} BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(automoc ${target} AUTOMOC)
        if(automoc)
            marqueta_moc_target_where_needed(${target})
        endif()
    endforeach()
    get_directory_property(folders DIRECTORY ${folder} SUBDIRECTORIES)
    foreach(sub IN LISTS folders)
        marqueta_moc_where_needed(${sub})
    endforeach()
endfunction()
function(marqueta_moc_target_where_needed name)
    get_target_property(sources ${name} SOURCES)
    get_target_property(source_dir ${name} SOURCE_DIR)
    foreach(source IN LISTS sources)
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir})
        if(EXISTS ${source})
            file(STRINGS ${source} declarations REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
            if(declarations)
                return()
            endif()
        endif()
    endforeach()
    set_target_properties(${name} PROPERTIES AUTOMOC OFF)
endfunction()

# marqueta_test(NAME SOURCES NAME.cpp ... LIBS ... [DATABASE] [PRINTER]): the tests of NAME.cpp. Every test source
# of a folder goes into the folder's one test program (tests/tests_<folder>), compiled a few sources at a time as
# one file: a test source alone paid for the precompiled header, the fixtures' headers and the templates they
# make, and its own link, more than for its tests. Each NAME still runs as a test of its own, in a process of its
# own, with only its source's tests (--tests-of); a DATABASE test is registered twice, once on SQLite and once on
# the private PostgreSQL server the test run starts; a PRINTER test needs the private cupsd. NAME stays a target
# that builds the folder's program, for what the folder adds to it (add_dependencies).
set(MARQUETA_TEST_BATCH_SIZE 4 CACHE STRING "How many test sources of a folder one compile takes together")
function(marqueta_test name)
    cmake_parse_arguments(ARG "DATABASE;PRINTER" "" "SOURCES;LIBS" ${ARGN})
    get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    set(program tests_${folder})
    if(NOT TARGET ${program})
        add_executable(${program})
        set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
        marqueta_compile_in_batches(${program} ${MARQUETA_TEST_BATCH_SIZE})
        target_link_libraries(${program} PRIVATE marqueta_testmain marqueta_testsupport)
        marqueta_test_compile(${program})
    endif()
    target_sources(${program} PRIVATE ${ARG_SOURCES})
    target_link_libraries(${program} PRIVATE ${ARG_LIBS})
    add_custom_target(${name} ALL)
    add_dependencies(${name} ${program})
    # The folders reach the test at run time (tests/support/TestPaths.h): in its flags they would give every
    # test object the clone's own path and keep a clone elsewhere from compiling from the cache.
    set(env "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;LC_ALL=C.UTF-8;TZ=UTC;MARQUETA_TEST_SERVICES=${MARQUETA_TEST_SERVICES}")
    list(APPEND env "MARQUETA_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR}" "MARQUETA_TEST_BIN_DIR=${MARQUETA_BIN_DIR}"
        "MARQUETA_TEST_OTHER_STATION=${CMAKE_BINARY_DIR}/tests/marqueta_other_station")
    set(command ${program} --tests-of=${name}.cpp)
    set(fixtures "")
    if(ARG_PRINTER)
        list(APPEND fixtures cups)
    endif()
    if(ARG_DATABASE)
        add_test(NAME ${name}.sqlite COMMAND ${command})
        set_tests_properties(${name}.sqlite PROPERTIES ENVIRONMENT "${env};MARQUETA_TEST_ENGINE=sqlite")
        if(fixtures)
            set_tests_properties(${name}.sqlite PROPERTIES FIXTURES_REQUIRED "${fixtures}")
        endif()
        add_test(NAME ${name}.postgresql COMMAND ${command})
        set_tests_properties(${name}.postgresql PROPERTIES ENVIRONMENT "${env};MARQUETA_TEST_ENGINE=postgresql"
            FIXTURES_REQUIRED "postgresql;${fixtures}")
    else()
        add_test(NAME ${name} COMMAND ${command})
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}")
        if(fixtures)
            set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED "${fixtures}")
        endif()
    endif()
endfunction()

# Test programs are compiled without optimisation (the code under test is optimised in its library)
# and share one precompiled header; they see the same Qt modules so that the header fits them all, and
# not Qt Test's two macros that name each test's own folders.
set(MARQUETA_TEST_QT ${MARQUETA_LIB_QT} Qt6::Test)
# Qt Test's target gives every object those two folders as definitions; they hold absolute paths, which
# would keep each test object of a clone in another folder out of the cache, so they are dropped here.
get_target_property(qt_test_definitions Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
list(FILTER qt_test_definitions EXCLUDE REGEX "^QT_TESTCASE_(SOURCE|BUILD)DIR=")
set_property(TARGET Qt6::Test PROPERTY INTERFACE_COMPILE_DEFINITIONS ${qt_test_definitions})
function(marqueta_test_compile name)
    target_compile_options(${name} PRIVATE -O0 -g1 -UQT_TESTCASE_SOURCEDIR -UQT_TESTCASE_BUILDDIR)
    target_link_libraries(${name} PRIVATE ${MARQUETA_TEST_QT})
    if(TARGET marqueta_test_pch)
        target_precompile_headers(${name} REUSE_FROM marqueta_test_pch)
    endif()
endfunction()

# The libraries' precompiled header. It is named as an include (<cmake/pch.h>), not by its path: CMake writes
# the name into the header every object includes, and ccache's depend mode hashes that header's text, so a
# path there would keep a clone in another folder from every cached object.
add_library(marqueta_lib_pch STATIC ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
target_link_libraries(marqueta_lib_pch PRIVATE ${MARQUETA_LIB_QT})
target_precompile_headers(marqueta_lib_pch PRIVATE <cmake/pch.h>)
