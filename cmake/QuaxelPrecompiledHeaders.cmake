# Qt's headers, parsed once for each kind of target instead of once for each source: the
# static libraries and plug-ins, and the test programs, reuse the precompiled header of a
# target made for their kind. The compiler takes a precompiled header only with the
# options it was made with (position-independent code, hidden symbols, the sanitizers),
# so there is one for libraries that hide their symbols (the plug-ins) and one for the
# others; definitions that a target adds are allowed. The fuzz targets, compiled with
# options of their own, parse the headers themselves. clang only: GCC would drop a
# header made with other options silently.
option(QUAXEL_PRECOMPILE_HEADERS "Precompile Qt's headers once for each kind of target (clang)" ON)
if(QUAXEL_PRECOMPILE_HEADERS AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(QUAXEL_PCH ON)
else()
  set(QUAXEL_PCH OFF)
endif()

# quaxel_add_pch_host(<host> LIBRARY|HIDDEN|PROGRAM HEADERS <header> ... LIBS <library> ...)
# The target that makes one kind's precompiled header from the headers of LIBS.
function(quaxel_add_pch_host host kind)
  cmake_parse_arguments(ARG "" "" "HEADERS;LIBS" ${ARGN})
  if(NOT QUAXEL_PCH)
    return()
  endif()
  set(source "${CMAKE_CURRENT_BINARY_DIR}/${host}.cpp")
  file(CONFIGURE OUTPUT "${source}" CONTENT "// Only the precompiled header is made from here.\n")
  add_library(${host} OBJECT "${source}")
  set_target_properties(${host} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  if(kind STREQUAL "PROGRAM")
    set_target_properties(${host} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(${host} PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
  elseif(kind STREQUAL "HIDDEN")
    set_target_properties(${host} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  endif()
  target_link_libraries(${host} PRIVATE ${ARG_LIBS})
  target_precompile_headers(${host} PRIVATE ${ARG_HEADERS})
endfunction()

# quaxel_use_pch(<target> <host>)
function(quaxel_use_pch target host)
  if(QUAXEL_PCH)
    target_precompile_headers(${target} REUSE_FROM ${host})
  endif()
endfunction()

quaxel_add_pch_host(quaxel_pch_library LIBRARY
  HEADERS <QtWidgets> <QtNetwork> LIBS Qt6::Widgets Qt6::Network)
quaxel_add_pch_host(quaxel_pch_hidden HIDDEN
  HEADERS <QtWidgets> <QtNetwork> LIBS Qt6::Widgets Qt6::Network)
if(QUAXEL_BUILD_TESTS)
  quaxel_add_pch_host(quaxel_pch_test PROGRAM
    HEADERS <QtTest> <QtWidgets> <QtNetwork> LIBS Qt6::Widgets Qt6::Network)
  # Without the definitions that Qt's test library gives each test of its own folders.
  if(QUAXEL_PCH)
    target_include_directories(quaxel_pch_test SYSTEM PRIVATE
      $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(quaxel_pch_test PRIVATE QT_TESTLIB_LIB)
  endif()
endif()

# <out> := the targets declared in <dir> and its subdirectories.
function(quaxel_targets_below dir out)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    quaxel_targets_below("${subdir}" below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Every static library and plug-in of C++ sources takes the header made with its symbols'
# visibility (the test programs take theirs in quaxel_add_qtest); run once every target is
# declared.
function(quaxel_use_pch_everywhere)
  quaxel_targets_below("${CMAKE_SOURCE_DIR}" targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    get_target_property(options ${target} COMPILE_OPTIONS)
    get_target_property(sources ${target} SOURCES)
    if(reused OR options MATCHES "fuzzer" OR NOT sources MATCHES "\\.cpp(;|$)")
      continue()
    endif()
    if(NOT type MATCHES "^(STATIC|MODULE)_LIBRARY$")
      continue()
    endif()
    get_target_property(visibility ${target} CXX_VISIBILITY_PRESET)
    get_target_property(inlines ${target} VISIBILITY_INLINES_HIDDEN)
    if(visibility STREQUAL "hidden" AND inlines)
      quaxel_use_pch(${target} quaxel_pch_hidden)
    elseif(NOT visibility AND NOT inlines)
      quaxel_use_pch(${target} quaxel_pch_library)
    endif()
  endforeach()
endfunction()
if(QUAXEL_PCH)
  cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL quaxel_use_pch_everywhere)
endif()
