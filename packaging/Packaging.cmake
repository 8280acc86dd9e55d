# Installation as a desktop program and the Debian package.
#
#   cmake --preset default && cmake --build --preset default
#   cmake --install build --prefix /usr/local
#   cd build && cpack -G DEB
#
# The trainer reads its bank by bare names from its working folder, so the
# desktop entry starts gmdss-trainer-launch (launcher/), which picks that
# folder, checks it, and starts the trainer there. The instructor's program
# gmdss-results (results/) has an entry of its own with the same icon, and
# the instructor's guide in Russian goes with both.

set(GMDSS_APP_ID gmdss-trainer)
set(GMDSS_SAMPLE_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/${GMDSS_APP_ID}/sample)

if(TARGET gmdss-trainer)
  install(TARGETS gmdss-trainer RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

  # The launcher finds the sample bank relative to its own folder, so the
  # installed tree can be moved as a whole. The tests read the same property.
  file(RELATIVE_PATH sample_from_bin
       /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${GMDSS_SAMPLE_INSTALL_DIR})
  set_property(TARGET gmdss-trainer-launch PROPERTY GMDSS_SAMPLE_FROM_BIN ${sample_from_bin})
  target_compile_definitions(gmdss-trainer-launch PRIVATE
    GMDSS_SAMPLE_FROM_BIN="$<TARGET_PROPERTY:GMDSS_SAMPLE_FROM_BIN>")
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

  install(FILES ${PROJECT_SOURCE_DIR}/assets/icon-32.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps
          RENAME ${GMDSS_ICON_NAME}.png)
  install(FILES ${PROJECT_SOURCE_DIR}/assets/icon-256.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps
          RENAME ${GMDSS_ICON_NAME}.png)
endif()

# gmdss-bank installs itself (tools/CMakeLists.txt) into the same bin/.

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
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The screens' faces are mapped to Liberation fonts and the dialogs use
# Qt's Russian catalogue, neither of which anything links, so those
# dependencies are always named. The libraries come from the programs'
# own links where dpkg-shlibdeps (dpkg-dev) is there to read them, and are
# named by hand otherwise.
find_program(GMDSS_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(GMDSS_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, qt6-translations-l10n")
else()
  find_package(Qt6 QUIET COMPONENTS Core)
  set(qt "${Qt6_VERSION_MAJOR}.${Qt6_VERSION_MINOR}")
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libqt6core6 (>= ${qt}), libqt6gui6 (>= ${qt}), libqt6widgets6 (>= ${qt}), libqt6printsupport6 (>= ${qt}), libqt6charts6 (>= ${qt}), libjpeg62-turbo (>= 1.3.1), libstdc++6, libc6, fonts-liberation, qt6-translations-l10n")
endif()
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
# `cmake --build build --target package` makes the .deb.
set(CPACK_GENERATOR DEB)

include(CPack)
