# What `cmake --install` puts where, and the .deb that CPack makes from it. The game finds
# its assets relative to its own folder (see engine/resources/Resources.cpp), so the prefix
# can be anything.

install(TARGETS velquiz velquiz-server RUNTIME DESTINATION ${VELQUIZ_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${VELQUIZ_INSTALL_ASSETS_DIR}
        PATTERN "README.md" EXCLUDE)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/velquiz.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/com.velquiz.game.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/velquiz.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN ITEMS 48 128 256)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/icons/velquiz-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME velquiz.png)
endforeach()
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Compressed without a name or time stamp, so that two builds give the same bytes.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(velquiz_changelog ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${velquiz_changelog}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
                   COMMAND ${GZIP_PROGRAM} -9n -c ${CMAKE_CURRENT_LIST_DIR}/changelog > ${velquiz_changelog}
                   DEPENDS ${CMAKE_CURRENT_LIST_DIR}/changelog VERBATIM)
add_custom_target(velquiz_changelog ALL DEPENDS ${velquiz_changelog})
install(FILES ${velquiz_changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Manual pages, made from each program's own --help and --version.
find_program(HELP2MAN_PROGRAM help2man)
if(VELQUIZ_PACKAGE AND NOT HELP2MAN_PROGRAM)
  message(FATAL_ERROR "a packaged build needs help2man for the manual pages (scripts/setup installs it)")
endif()
if(HELP2MAN_PROGRAM)
  set(velquiz_manpages)
  foreach(program IN ITEMS velquiz velquiz-server)
    if(program STREQUAL "velquiz")
      set(summary "money-ladder quiz game")
    else()
      set(summary "local HTTPS stand-in for the servers Velquiz calls")
    endif()
    set(page ${PROJECT_BINARY_DIR}/packaging/${program}.6.gz)
    add_custom_command(OUTPUT ${page}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
                       COMMAND ${HELP2MAN_PROGRAM} --no-info --section=6 --name=${summary} --output=${page}.tmp
                               $<TARGET_FILE:${program}>
                       COMMAND ${GZIP_PROGRAM} -9n -f ${page}.tmp
                       COMMAND ${CMAKE_COMMAND} -E rename ${page}.tmp.gz ${page}
                       DEPENDS ${program} VERBATIM)
    list(APPEND velquiz_manpages ${page})
  endforeach()
  add_custom_target(velquiz_manpages ALL DEPENDS ${velquiz_manpages})
  install(FILES ${velquiz_manpages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velquiz)
set(CPACK_PACKAGE_VENDOR "Velquiz")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "money-ladder quiz game")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Fifteen multiple-choice questions of rising difficulty, safe sums on every
fifth rung, four hints and a continue offer. Questions in English, German,
Russian and Ukrainian.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Velquiz developers <velquiz@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://velquiz.example.org/")
# Linked libraries are found by dpkg-shlibdeps. The font is opened by path, and the image and
# sound codecs by name at run time (engine/core/SharedLibrary): screenshots and sound need them.
# Notifications fall back to the log without libnotify.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libsdl2-image-2.0-0, libsdl2-mixer-2.0-0")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libnotify4")
include(CPack)

if(VELQUIZ_BUILD_TESTS)
  add_test(NAME installed_game_plays
           COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -DWORK_DIR=${PROJECT_BINARY_DIR}/install-check
                   -P ${PROJECT_SOURCE_DIR}/tests/install/InstalledGame.cmake)
  set_tests_properties(installed_game_plays PROPERTIES TIMEOUT 300)
endif()
