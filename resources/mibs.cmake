# Our own MIB module sits below the enterprise number of the build, so it is
# generated into the staged program folder rather than copied.
configure_file("${CMAKE_CURRENT_SOURCE_DIR}/enterprise-mib/ZELVANE-SOFTWARE-MIB.mib.in"
  "${QUAXEL_STAGE_DIR}/MIBs/custom/ZELVANE-SOFTWARE-MIB.mib" @ONLY)
