# Compiler flags for our own code (third-party headers come in as system includes).
add_compile_options(-Wall -Wextra -Werror)
if(QUAXEL_SANITIZE)
  # vptr checks are off: plug-ins carry their own hidden copies of the interface
  # classes' type information, so cross-library calls would be reported falsely.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize=vptr
                      -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined -fno-sanitize=vptr)
endif()
