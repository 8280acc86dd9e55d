# Read by cpack before it makes the package (CPACK_PROJECT_CONFIG_FILE).
# Without dpkg-shlibdeps the .deb would name none of the libraries the
# programs link, so it is refused rather than made incomplete.
if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(GMDSS_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(NOT GMDSS_DPKG_SHLIBDEPS)
    message(FATAL_ERROR "dpkg-shlibdeps is missing: it lists the package's library dependencies. "
                        "Install it with: sudo apt-get install dpkg-dev")
  endif()
endif()
