# Compiler flags for our own code (third-party headers come in as system includes).
# Warnings stop the build only in the project's own checks (test.sh turns this on): a
# newer compiler's new warning must not keep a user from building the program.
option(QUAXEL_WERROR "Treat compiler warnings as errors" OFF)
add_compile_options(-Wall -Wextra)
if(QUAXEL_WERROR)
  add_compile_options(-Werror)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # lld links the many test programs several times faster than the default linker.
  add_link_options(-fuse-ld=lld)
endif()

# The sanitizer build: light optimisation and line tables keep the suite quick while the
# reports still name files and lines.
set(CMAKE_C_FLAGS_SANITIZE "-O1 -gline-tables-only" CACHE STRING "")
set(CMAKE_CXX_FLAGS_SANITIZE "-O1 -gline-tables-only" CACHE STRING "")

if(QUAXEL_SANITIZE AND QUAXEL_SANITIZE_THREAD)
  message(FATAL_ERROR "QUAXEL_SANITIZE and QUAXEL_SANITIZE_THREAD exclude each other: use two trees")
endif()
if(QUAXEL_SANITIZE_THREAD)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
# A sanitizer's runtime is linked into programs only: the plug-ins they load leave its
# symbols undefined.
if(QUAXEL_SANITIZE OR QUAXEL_SANITIZE_THREAD)
  set(QUAXEL_SANITIZED ON)
else()
  set(QUAXEL_SANITIZED OFF)
endif()

if(QUAXEL_SANITIZE)
  # vptr checks are off: plug-ins carry their own hidden copies of the interface
  # classes' type information, so cross-library calls would be reported falsely.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize=vptr
                      -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined -fno-sanitize=vptr)
endif()

# Rebuilds of several trees share compiled objects when ccache is installed.
find_program(QUAXEL_CCACHE ccache)
if(QUAXEL_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_C_COMPILER_LAUNCHER "${QUAXEL_CCACHE}")
  set(CMAKE_CXX_COMPILER_LAUNCHER "${QUAXEL_CCACHE}")
endif()
