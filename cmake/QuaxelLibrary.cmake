# quaxel_add_library(<target> SOURCES ... [FORMS <form>.ui ...] [PICTURES <picture> ...]
#                    [PUBLIC <library> ...] [PRIVATE <library> ...])
# One folder of the program as a static library. Its users see its own folder and the
# headers of its forms; it sees the module interface and only the libraries it names, so
# including a header of any other library fails to compile. PUBLIC names the libraries
# that its own headers include. FORMS come from resources/forms: only those listed get a
# ui_<form>.h. PICTURES come from resources/pictures and are compiled in as ":/<picture>".
function(quaxel_add_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;FORMS;PICTURES;PUBLIC;PRIVATE" ${ARGN})
  set(form_headers)
  if(ARG_FORMS)
    list(TRANSFORM ARG_FORMS PREPEND "${CMAKE_SOURCE_DIR}/resources/forms/")
    qt_wrap_ui(form_headers ${ARG_FORMS})
  endif()
  add_library(${target} STATIC ${ARG_SOURCES} ${ARG_FORMS} ${form_headers})
  # The forms are generated above; a search would also find those the library does not list.
  set_target_properties(${target} PROPERTIES AUTOUIC OFF)
  target_include_directories(${target} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
  if(ARG_FORMS)
    target_include_directories(${target} PUBLIC "${CMAKE_CURRENT_BINARY_DIR}")
  endif()
  target_link_libraries(${target} PUBLIC quaxel_interfaces ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
  if(ARG_PICTURES)
    list(TRANSFORM ARG_PICTURES PREPEND "${CMAKE_SOURCE_DIR}/resources/pictures/")
    qt_add_resources(${target} "${target}_pictures" PREFIX "/" BASE "${CMAKE_SOURCE_DIR}/resources/pictures"
      FILES ${ARG_PICTURES})
  endif()
endfunction()
