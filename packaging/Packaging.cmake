# Installation as a desktop program and the Debian package.
#
#   cmake --preset default && cmake --build --preset default
#   cmake --install build --prefix /usr/local
#   cmake --build --preset default --target package     (the .deb)
#
# The trainer reads its bank by bare names from its working folder, so the
# desktop entry starts gmdss-trainer-launch (launcher/), which picks that
# folder, checks it, and starts the trainer there. The instructor's program
# gmdss-results (results/) has an entry of its own with the same icon, and
# the instructor's guide in Russian goes with both.

# GMDSS_APP_ID and GMDSS_SAMPLE_INSTALL_DIR come from the top-level
# CMakeLists.txt, where the launcher and gmdss-bank take their way to the
# sample bank from.

if(TARGET gmdss-trainer)
  install(TARGETS gmdss-trainer RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

  install(TARGETS gmdss-trainer-launch RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

  # sample/README.md is for developers; the package carries the Russian
  # instructor's guide instead.
  install(FILES
            ${PROJECT_SOURCE_DIR}/sample/Question.txt
            ${PROJECT_SOURCE_DIR}/sample/Ansver1.txt
            ${PROJECT_SOURCE_DIR}/sample/Ansver2.txt
            ${PROJECT_SOURCE_DIR}/sample/Ansver3.txt
          DESTINATION ${GMDSS_SAMPLE_INSTALL_DIR})
  install(FILES ${PROJECT_SOURCE_DIR}/doc/instructor-guide.md
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${GMDSS_APP_ID})

  set(GMDSS_LAUNCHER gmdss-trainer-launch)
  set(GMDSS_ICON_NAME ${GMDSS_APP_ID})
  configure_file(${CMAKE_CURRENT_LIST_DIR}/gmdss-trainer.desktop.in
                 ${PROJECT_BINARY_DIR}/packaging/${GMDSS_APP_ID}.desktop @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/packaging/${GMDSS_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

  if(TARGET gmdss-results)
    install(TARGETS gmdss-results RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    set(GMDSS_RESULTS gmdss-results)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/gmdss-results.desktop.in
                   ${PROJECT_BINARY_DIR}/packaging/gmdss-results.desktop @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/packaging/gmdss-results.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  endif()

  foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/assets/icon-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${GMDSS_ICON_NAME}.png)
  endforeach()
  install(FILES ${PROJECT_SOURCE_DIR}/assets/icon.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
          RENAME ${GMDSS_ICON_NAME}.svg)
endif()

# gmdss-bank installs itself (bank/CMakeLists.txt) into the same bin/.

# Debian wants manual pages and the changelog compressed, at the highest
# level and without a time stamp, so that every build of a release gives
# the same bytes.
find_program(GMDSS_GZIP gzip REQUIRED)
set(GMDSS_GZIPPED "")
function(gmdss_install_gzipped source destination)
  add_custom_command(OUTPUT ${source}.gz
                     COMMAND ${GMDSS_GZIP} -9nkf ${source}
                     DEPENDS ${source}
                     VERBATIM)
  install(FILES ${source}.gz DESTINATION ${destination})
  set(GMDSS_GZIPPED ${GMDSS_GZIPPED} ${source}.gz PARENT_SCOPE)
endfunction()

# The manual page of every installed program, in Russian and, for a system
# in another language, in English.
foreach(program gmdss-trainer gmdss-trainer-launch gmdss-bank gmdss-results)
  if(NOT TARGET ${program})
    continue()
  endif()
  foreach(pages man man/ru)
    # packaging/man/ru/x.1 goes to share/man/ru/man1/x.1.gz, and so on.
    string(REPLACE man ${CMAKE_INSTALL_MANDIR} installed ${pages})
    install(CODE "
      set(source \"${CMAKE_CURRENT_LIST_DIR}/${pages}/${program}.1\")
      set(work \"${PROJECT_BINARY_DIR}/packaging/${pages}/${program}.1\")
      set(destination \"${installed}/man1\")
      set(datadir \"${CMAKE_INSTALL_DATADIR}\")
      set(GMDSS_APP_ID \"${GMDSS_APP_ID}\")
      set(PROJECT_VERSION \"${PROJECT_VERSION}\")
      set(GMDSS_GZIP \"${GMDSS_GZIP}\")
      include(\"${CMAKE_CURRENT_LIST_DIR}/InstallManPage.cmake\")")
  endforeach()
endforeach()

# The package's documents: the machine-readable copyright and the changelog.
# The changelog's latest entry is the package's version: the upstream part
# must be the project version, and its Debian revision is the package's.
set(GMDSS_DOC_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/doc/${GMDSS_APP_ID})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION ${GMDSS_DOC_INSTALL_DIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${GMDSS_APP_ID})
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/changelog latest LIMIT_COUNT 1)
if(NOT latest MATCHES "^${GMDSS_APP_ID} \\(([^()-]+)-([^()-]+)\\) ")
  message(FATAL_ERROR "packaging/changelog: the first line is not a Debian changelog entry of ${GMDSS_APP_ID}: ${latest}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/changelog: the latest entry is for version ${CMAKE_MATCH_1}, "
                      "the project is ${PROJECT_VERSION}: add an entry for the new version")
endif()
set(GMDSS_DEBIAN_REVISION ${CMAKE_MATCH_2})
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog ${PROJECT_BINARY_DIR}/packaging/changelog.Debian COPYONLY)
gmdss_install_gzipped(${PROJECT_BINARY_DIR}/packaging/changelog.Debian ${GMDSS_DOC_INSTALL_DIR})
add_custom_target(gmdss_gzipped_docs ALL DEPENDS ${GMDSS_GZIPPED})

set(GMDSS_PACKAGE_MAINTAINER
    "GMDSS trainer maintainers <maintainers@users.noreply.c-seed-06009fea.example>"
    CACHE STRING "Maintainer named in the Debian package")

set(CPACK_PACKAGE_NAME ${GMDSS_APP_ID})
set(CPACK_PACKAGE_VENDOR "GMDSS trainer maintainers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "training and examination program for GMDSS radio operators")
set(CPACK_PACKAGE_DESCRIPTION
"Desktop program with a Russian interface for training and examining
maritime radio operators of the GMDSS (ГМССБ) at three certificate
levels: topic tests and 12-question exams with a 60-second countdown
per question, and the examination protocol on screen, on paper and as a
report file. Comes with a sample question bank; gmdss-bank checks a
training centre's own bank. Every finished test is appended to a results
journal that many stations may share, and gmdss-results, the instructor's
program, reads journals and reports into one table with filters, pass
marks, question statistics, CSV export and printing.")
set(CPACK_PACKAGE_CONTACT ${GMDSS_PACKAGE_MAINTAINER})
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${GMDSS_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${GMDSS_DEBIAN_REVISION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries come from the programs' own links, read by dpkg-shlibdeps
# (dpkg-dev; CPackChecks.cmake refuses to make the package without it).
# The screens' faces are mapped to Liberation fonts and the dialogs use
# Qt's Russian catalogue, neither of which anything links, so those two
# are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, qt6-translations-l10n")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/CPackChecks.cmake)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
# `cmake --build build --target package` makes the .deb.
set(CPACK_GENERATOR DEB)

include(CPack)
