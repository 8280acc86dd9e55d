# Run by the install step for one manual page. The pages name installed
# paths, so they are filled in only now, under the prefix really installed
# to: /usr when CPack builds the package, the chosen one for cmake --install.
# Then compressed as Debian wants (highest level, no time stamp, so every
# build of a release gives the same bytes) and installed.
# In: source, work (the filled-in page), destination (relative to the
# prefix), datadir, GMDSS_APP_ID, PROJECT_VERSION, GMDSS_GZIP.
set(GMDSS_SAMPLE_DIR "${CMAKE_INSTALL_PREFIX}/${datadir}/${GMDSS_APP_ID}/sample")
set(GMDSS_DOC_DIR "${CMAKE_INSTALL_PREFIX}/${datadir}/doc/${GMDSS_APP_ID}")
configure_file("${source}" "${work}" @ONLY)
execute_process(COMMAND "${GMDSS_GZIP}" -9nkf "${work}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip ${work}: ${status}")
endif()
file(INSTALL "${work}.gz" DESTINATION "${CMAKE_INSTALL_PREFIX}/${destination}")
