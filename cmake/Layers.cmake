# Trees with the test programs (and sanitizer builds) link the layers as shared libraries:
# each of some eighty programs would otherwise carry its own copy of the whole game and of its
# debug information. The release tree and a tree of benchmarks alone link them statically, as
# the shipped server is linked.
if(TDW_SANITIZE OR TDW_BUILD_TESTS)
  set(TDW_LAYER_KIND SHARED)
  # The programs load the libraries at run time: a changed library does not relink every
  # program that uses it.
  set(CMAKE_LINK_DEPENDS_NO_SHARED ON)
  if(NOT TDW_SANITIZE)
    # Calls inside a library stay direct and inlinable, as in a static link; nothing
    # interposes the game's own functions.
    add_compile_options(-fno-semantic-interposition)
  endif()
else()
  set(TDW_LAYER_KIND STATIC)
endif()

# The game's libraries compile in batches too (CMake unity builds): the files of one folder,
# about TDW_UNITY_BATCH to a compile, since each spends most of its time on the same headers as
# its neighbours. A batch never mixes folders, so a file added to one folder changes only that
# folder's batches. As in the test programs, a file's helpers in an anonymous namespace share a
# compile with the other files of its batch: give them names of their own, or name the file in
# TDW_UNITY_ALONE (cmake/UnityAlone.cmake) to compile it by itself. A file with compile options
# or definitions of its own builds by itself in any case.
# Trees with the test programs (and sanitizer builds, the fuzz tree's among them) build in
# batches; the release and benchmark trees compile each file by itself by default, as the
# shipped server has always been compiled.
if(TDW_SANITIZE OR TDW_BUILD_TESTS)
  set(tdw_unity_default ON)
else()
  set(tdw_unity_default OFF)
endif()
option(TDW_UNITY "Compile the game's libraries in batches" ${tdw_unity_default})
set(TDW_UNITY_BATCH 8 CACHE STRING "Library sources compiled together")
include(${CMAKE_CURRENT_LIST_DIR}/UnityAlone.cmake)
# A batch's compile in the sanitised tree holds up to about 1.6 GB (a single file about a
# third of that): at most TDW_UNITY_COMPILE_JOBS of them run at once, the other jobs go to the
# test programs' compiles beside them.
set(TDW_UNITY_COMPILE_JOBS 10 CACHE STRING "Library batches compiled at once")
if(TDW_UNITY)
  set_property(GLOBAL APPEND PROPERTY JOB_POOLS tdw_lib_compile=${TDW_UNITY_COMPILE_JOBS})
endif()
function(tdw_unity target)
  if(NOT TDW_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP
                        JOB_POOL_COMPILE tdw_lib_compile)
  # GCC takes every file but the compiled one for a header, and a header's type that holds a
  # type of the anonymous namespace (a coroutine's frame, say) for one that breaks the one
  # definition rule; in a batch, those files are sources.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  get_target_property(srcs ${target} SOURCES)
  set(dirs)
  foreach(src ${srcs})
    if(NOT IS_ABSOLUTE "${src}" OR NOT src MATCHES "\\.cpp$")
      continue()
    endif()
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
    get_source_file_property(opts ${src} COMPILE_OPTIONS)
    get_source_file_property(defs ${src} COMPILE_DEFINITIONS)
    if(rel IN_LIST TDW_UNITY_ALONE OR opts OR defs)
      continue()
    endif()
    get_filename_component(dir ${rel} DIRECTORY)
    string(MAKE_C_IDENTIFIER "${dir}" key)
    if(NOT key IN_LIST dirs)
      list(APPEND dirs ${key})
      set(files_${key})
    endif()
    list(APPEND files_${key} ${src})
  endforeach()
  foreach(key ${dirs})
    list(LENGTH files_${key} n)
    if(n LESS 2)
      continue()
    endif()
    # As many batches as a folder needs, its files spread evenly over them, in name order.
    math(EXPR batches "(${n} + ${TDW_UNITY_BATCH} - 1) / ${TDW_UNITY_BATCH}")
    set(i 0)
    foreach(src ${files_${key}})
      math(EXPR batch "${i} * ${batches} / ${n}")
      set_source_files_properties(${src} TARGET_DIRECTORY ${target}
                                  PROPERTIES UNITY_GROUP "${key}_${batch}")
      math(EXPR i "${i} + 1")
    endforeach()
  endforeach()
endfunction()

# One static library per layer; sources are picked up from the layer's folder so that
# adding a file pair needs no edit here.
function(tdw_layer name)
  cmake_parse_arguments(L "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${name}/*.cpp)
  if(srcs)
    add_library(tdw_${name} ${TDW_LAYER_KIND} ${srcs})
    target_include_directories(tdw_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(tdw_${name} PUBLIC ${L_DEPS})
    tdw_unity(tdw_${name})
  else()
    # A layer with headers only (or none yet) still takes part in the link graph.
    add_library(tdw_${name} INTERFACE)
    target_include_directories(tdw_${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(tdw_${name} INTERFACE ${L_DEPS})
  endif()
endfunction()

# A test program's own sources are most of a cold build of the test tree, and each spends most
# of its time on the game's headers and on optimising code that runs once. They build
# unoptimised (the tests' speed is in the game's libraries, which keep the tree's flags; the
# sanitizers check the tests' own code all the same) and, with UNITY, several files to one
# compile, so that the shared headers are read and their inline code generated once a batch.
# A file's helpers in an anonymous namespace therefore share a compile with its neighbours'
# in the folder: give them names of their own (or a namespace named after the file), or name
# the file in TDW_TEST_UNITY_ALONE (set before the test folders) to compile it by itself.
# A batch's compile holds about 1.2 GB: at most TDW_TEST_COMPILE_JOBS of them run at once, beside
# the libraries' lighter compiles.
option(TDW_TEST_OPTIMIZE "Optimise the test programs' own sources as the libraries are" OFF)
option(TDW_TEST_UNITY "Compile the test programs' sources in batches" ON)
set(TDW_TEST_UNITY_BATCH 8 CACHE STRING "Test sources compiled together")
set(TDW_TEST_COMPILE_JOBS 8 CACHE STRING "Test programs' compiles run at once")
set_property(GLOBAL APPEND PROPERTY JOB_POOLS tdw_test_compile=${TDW_TEST_COMPILE_JOBS})
function(tdw_test_sources target)
  cmake_parse_arguments(S "UNITY" "" "" ${ARGN})
  if(NOT TDW_TEST_OPTIMIZE)
    target_compile_options(${target} PRIVATE -O0)
  endif()
  set_target_properties(${target} PROPERTIES JOB_POOL_COMPILE tdw_test_compile)
  if(S_UNITY AND TDW_TEST_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON
                          UNITY_BUILD_BATCH_SIZE ${TDW_TEST_UNITY_BATCH})
    get_target_property(srcs ${target} SOURCES)
    foreach(src ${srcs})
      file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
      if(rel IN_LIST TDW_TEST_UNITY_ALONE)
        set_source_files_properties(${src} TARGET_DIRECTORY ${target}
                                    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endif()
endfunction()

# One test program per folder under tests/, labelled with the src folder it covers.
# Game areas live under tests/game/<area> and take the area as their label; an area's tests
# may sit in subfolders that mirror its src subfolders (panels/<family>/, <state>/view/),
# all in the area's one program. A server/ subfolder holds tests that build as programs of
# their own against the server's link alone, so the area's program leaves it out.
# TIMEOUT, COST, PROCESSORS and RESOURCE_GROUPS (optional) go to every test of the program.
function(tdw_test_folder dir label)
  cmake_parse_arguments(T "RECURSIVE" "TIMEOUT;COST;PROCESSORS;RESOURCE_GROUPS" "DEPS" ${ARGN})
  if(T_RECURSIVE)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(FILTER srcs EXCLUDE REGEX "^${dir}/(.*/)?server/")
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  endif()
  if(NOT srcs)
    return()
  endif()
  set(target tests_${label})
  add_executable(${target} ${srcs})
  tdw_test_sources(${target} UNITY)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${target} PRIVATE ${T_DEPS} tdw_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  set(props LABELS ${label})
  if(T_TIMEOUT)
    list(APPEND props TIMEOUT ${T_TIMEOUT})
  endif()
  if(T_COST)
    list(APPEND props COST ${T_COST})
  endif()
  if(T_PROCESSORS)
    list(APPEND props PROCESSORS ${T_PROCESSORS})
  endif()
  if(T_RESOURCE_GROUPS)
    list(APPEND props RESOURCE_GROUPS ${T_RESOURCE_GROUPS})
  endif()
  gtest_discover_tests(${target}
    PROPERTIES ${props}
    DISCOVERY_TIMEOUT 60
    DISCOVERY_MODE PRE_TEST)
endfunction()

# A program that plays the game links its composition root, which brings the state and the
# client libraries; nothing registers itself, so the linker keeps only what is called.
function(tdw_link_game target)
  if(TARGET tdw_game)
    target_link_libraries(${target} PRIVATE tdw_game)
  endif()
endfunction()
