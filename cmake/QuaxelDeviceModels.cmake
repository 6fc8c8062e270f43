# The maker's device models, kept in one data file that the picture generator and the
# modules read. Sets QUAXEL_DEVICE_FAMILY (the family designation) and
# QUAXEL_DEVICE_DESIGNATIONS (the model designations in their fixed order; the device
# picture names are "App--" followed by each).
set(QUAXEL_DEVICE_MODELS_FILE "${CMAKE_SOURCE_DIR}/resources/DeviceModels.json")
set(QUAXEL_DEVICE_MODEL_COUNT 26)

# Fails the configuration unless the designation is 3 to 12 Latin letters, digits, "-" or "_".
function(quaxel_check_designation designation)
  string(LENGTH "${designation}" length)
  if(length LESS 3 OR length GREATER 12 OR NOT designation MATCHES "^[A-Za-z0-9_-]+$")
    message(FATAL_ERROR "${QUAXEL_DEVICE_MODELS_FILE}: \"${designation}\" is no designation "
      "(3 to 12 Latin letters, digits, \"-\" or \"_\")")
  endif()
endfunction()

function(quaxel_read_device_models)
  set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    "${QUAXEL_DEVICE_MODELS_FILE}")
  file(READ "${QUAXEL_DEVICE_MODELS_FILE}" json)

  string(JSON family GET "${json}" family designation)
  quaxel_check_designation("${family}")

  string(JSON count LENGTH "${json}" models)
  if(NOT count EQUAL QUAXEL_DEVICE_MODEL_COUNT)
    message(FATAL_ERROR "${QUAXEL_DEVICE_MODELS_FILE}: ${count} models, "
      "${QUAXEL_DEVICE_MODEL_COUNT} expected")
  endif()
  set(designations)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON designation GET "${json}" models ${i} designation)
    quaxel_check_designation("${designation}")
    if(designation IN_LIST designations OR designation STREQUAL family)
      message(FATAL_ERROR "${QUAXEL_DEVICE_MODELS_FILE}: \"${designation}\" appears twice")
    endif()
    list(APPEND designations "${designation}")
  endforeach()

  set(QUAXEL_DEVICE_FAMILY "${family}" PARENT_SCOPE)
  set(QUAXEL_DEVICE_DESIGNATIONS "${designations}" PARENT_SCOPE)
endfunction()

quaxel_read_device_models()
