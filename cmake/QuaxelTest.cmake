# quaxel_add_qtest(<name> SOURCES ... [LIBS ...] [ENVIRONMENT VAR=value ...] [LABELS ...] [TIMEOUT s]
#                  [WRAPPER script])
# A QtTest program run by CTest in isolation: offscreen platform, a fresh config folder,
# a fixed locale and the sanitizers' options. Those named in QUAXEL_THREAD_TESTS are also
# labelled "threads" (tests/CMakeLists.txt). A WRAPPER script runs inside the isolation
# and starts the program itself (tests/support/with-keyring.sh: under a Secret Service).
set(QUAXEL_TEST_RUNNER "${CMAKE_SOURCE_DIR}/tests/run-isolated.sh")
set(QUAXEL_SANITIZER_ENV
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_init_order=1:detect_stack_use_after_return=0"
  "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
  # ThreadSanitizer judges the accesses of our code; the copies and frees that Qt and GLib,
  # not built for it, make inside themselves it cannot order against their own locks.
  "TSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/tsan.supp:second_deadlock_stack=1:ignore_noninstrumented_modules=1")

function(quaxel_test_environment test)
  cmake_parse_arguments(ARG "" "" "ENVIRONMENT" ${ARGN})
  set_tests_properties(${test} PROPERTIES ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;LC_ALL=C.UTF-8;QUAXEL_SOURCE_DIR=${CMAKE_SOURCE_DIR};QUAXEL_BUILD_DIR=${CMAKE_BINARY_DIR};QUAXEL_STAGE_DIR=${QUAXEL_STAGE_DIR};QUAXEL_MIB_CHECKER=${QUAXEL_STAGE_DIR}/quaxel-mibcheck;${QUAXEL_SANITIZER_ENV};${ARG_ENVIRONMENT}")
endfunction()

function(quaxel_add_qtest name)
  cmake_parse_arguments(ARG "" "TIMEOUT;WRAPPER" "SOURCES;LIBS;ENVIRONMENT;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test quaxel_testsupport ${ARG_LIBS})
  quaxel_use_pch(${name} quaxel_pch_test)
  if(QUAXEL_SANITIZE_THREAD)
    target_sources(${name} PRIVATE "${CMAKE_SOURCE_DIR}/tests/support/ThreadSanitizerClone.cpp")
  endif()
  set_property(GLOBAL APPEND PROPERTY QUAXEL_TEST_PROGRAMS ${name})
  add_test(NAME ${name} COMMAND ${QUAXEL_TEST_RUNNER} ${ARG_WRAPPER} $<TARGET_FILE:${name}>)
  quaxel_test_environment(${name} ENVIRONMENT ${ARG_ENVIRONMENT})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  if(name IN_LIST QUAXEL_THREAD_TESTS)
    list(APPEND ARG_LABELS threads)
    add_dependencies(quaxel_thread_tests ${name})
  endif()
  if(ARG_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()

# quaxel_coverage_copy(<library> <out-var>)
# A copy of one of our static libraries, and of ours that it links, built with the
# fuzzer's coverage instrumentation: a fuzz target that links copies sees which inputs
# reach new code in them. Built only for the fuzz targets; <out-var> names the copy.
function(quaxel_coverage_copy library out)
  set(copy "${library}_fuzzcov")
  set(${out} "${copy}" PARENT_SCOPE)
  if(TARGET ${copy})
    return()
  endif()
  get_target_property(source_dir ${library} SOURCE_DIR)
  get_target_property(sources ${library} SOURCES)
  set(copied_sources)
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${source_dir}")
    # What Qt's tools generate (forms, meta-objects, resources) the copy makes for itself or
    # leaves to the library; generated code of our own (a parser, a table) is copied.
    if(NOT source MATCHES "\\.(c|cpp|h|hpp)$" OR source MATCHES "(_autogen/|/(ui|moc|qrc)_[^/]*$)")
      continue()
    endif()
    list(APPEND copied_sources "${source}")
    # Options given to one source hold in the library's folder only.
    foreach(property COMPILE_OPTIONS COMPILE_DEFINITIONS)
      get_source_file_property(value "${source}" DIRECTORY "${source_dir}" ${property})
      if(value)
        set_source_files_properties("${source}" PROPERTIES ${property} "${value}")
      endif()
    endforeach()
  endforeach()
  add_library(${copy} STATIC EXCLUDE_FROM_ALL ${copied_sources})
  foreach(property INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES COMPILE_DEFINITIONS
                   INTERFACE_COMPILE_DEFINITIONS COMPILE_OPTIONS AUTOMOC AUTOUIC CXX_VISIBILITY_PRESET
                   VISIBILITY_INLINES_HIDDEN POSITION_INDEPENDENT_CODE)
    get_target_property(value ${library} ${property})
    if(NOT value STREQUAL "value-NOTFOUND")
      set_property(TARGET ${copy} PROPERTY ${property} "${value}")
    endif()
  endforeach()
  target_compile_options(${copy} PRIVATE -fsanitize=fuzzer-no-link)
  # The copy links what the library links, our static libraries as their copies.
  get_target_property(links ${library} LINK_LIBRARIES)
  set(copied_links)
  foreach(link IN LISTS links)
    quaxel_is_own_static_library(${link} own)
    if(own)
      quaxel_coverage_copy(${link} link)
    endif()
    list(APPEND copied_links "${link}")
  endforeach()
  target_link_libraries(${copy} PUBLIC ${copied_links})
  # Its generated headers and sources (forms, build settings, a parser) exist once the
  # library is built.
  add_dependencies(${copy} ${library})
endfunction()

# <out> := whether <name> is a static library built from our sources.
function(quaxel_is_own_static_library name out)
  set(own OFF)
  if(TARGET ${name})
    get_target_property(type ${name} TYPE)
    get_target_property(imported ${name} IMPORTED)
    if(type STREQUAL "STATIC_LIBRARY" AND NOT imported)
      set(own ON)
    endif()
  endif()
  set(${out} ${own} PARENT_SCOPE)
endfunction()

# quaxel_add_fuzzer(<name> SOURCES ... [LIBS ...] CORPUS <dir> [RUNS n] [DICT <file>])
# A libFuzzer target (clang only). CTest runs it for a bounded number of runs over the
# kept corpus, with the dictionary when one is given; new inputs go to a scratch folder,
# never into the repository. Everything it runs of ours is built with the fuzzer's
# coverage: its SOURCES, which may name a library's files to fuzz only those (their
# folders join its include path), and, in the sanitizer tree, each static library of ours
# in LIBS, linked as an instrumented copy.
function(quaxel_add_fuzzer name)
  cmake_parse_arguments(ARG "" "CORPUS;RUNS;DICT" "SOURCES;LIBS" ${ARGN})
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    return()
  endif()
  if(NOT ARG_RUNS)
    set(ARG_RUNS 20000)
  endif()
  set(libraries)
  foreach(library IN LISTS ARG_LIBS)
    quaxel_is_own_static_library(${library} own)
    if(QUAXEL_SANITIZE AND own)
      quaxel_coverage_copy(${library} library)
    endif()
    list(APPEND libraries ${library})
  endforeach()
  set(folders)
  foreach(source IN LISTS ARG_SOURCES)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}")
    cmake_path(GET source PARENT_PATH folder)
    list(APPEND folders "${folder}")
  endforeach()
  list(REMOVE_DUPLICATES folders)
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${folders})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${libraries})
  set_property(GLOBAL APPEND PROPERTY QUAXEL_TEST_PROGRAMS ${name})
  set(options)
  if(ARG_DICT)
    set(options "-dict=${ARG_DICT}")
  endif()
  add_test(NAME ${name} COMMAND ${QUAXEL_TEST_RUNNER} --fuzz $<TARGET_FILE:${name}> ${ARG_RUNS} ${ARG_CORPUS} ${options})
  quaxel_test_environment(${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 300 LABELS fuzz)
endfunction()

# Every MIB load runs the check program first: a test program that links the MIB database
# is built after it; the others do not wait for it. Run once every test is declared.
function(quaxel_add_mib_checker_dependencies)
  get_property(programs GLOBAL PROPERTY QUAXEL_TEST_PROGRAMS)
  foreach(program IN LISTS programs)
    quaxel_links_library(${program} "^quaxel_kernel_mib(_fuzzcov)?$" found)
    if(found)
      add_dependencies(${program} quaxel-mibcheck)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL quaxel_add_mib_checker_dependencies)

# <out> := whether <target> links, directly or through our libraries, a library whose
# name matches <pattern>.
function(quaxel_links_library target pattern out)
  set(pending ${target})
  set(seen)
  set(found OFF)
  while(pending AND NOT found)
    list(POP_FRONT pending current)
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    if(current MATCHES "${pattern}")
      set(found ON)
    endif()
    get_target_property(imported ${current} IMPORTED)
    if(NOT imported)
      get_target_property(links ${current} LINK_LIBRARIES)
      if(links)
        list(APPEND pending ${links})
      endif()
    endif()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
