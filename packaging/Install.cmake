# What `cmake --install` puts where, and the .deb that CPack makes from it. The game finds
# its assets relative to its own folder (see engine/resources/Resources.cpp), so the prefix
# can be anything.

install(TARGETS velquiz RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${VELQUIZ_INSTALL_ASSETS_DIR}
        PATTERN "README.md" EXCLUDE)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/velquiz.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/velquiz.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velquiz)
set(CPACK_PACKAGE_VENDOR "Velquiz")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Money-ladder quiz game")
set(CPACK_PACKAGE_DESCRIPTION
    "Fifteen multiple-choice questions of rising difficulty, safe sums on every fifth rung, four hints and a continue offer. Questions in English, German, Russian and Ukrainian.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Velquiz developers <velquiz@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Shared libraries are found by dpkg-shlibdeps; the font is opened by path at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
include(CPack)

if(VELQUIZ_BUILD_TESTS)
  add_test(NAME installed_game_plays
           COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -DWORK_DIR=${PROJECT_BINARY_DIR}/install-check
                   -P ${PROJECT_SOURCE_DIR}/tests/install/InstalledGame.cmake)
  set_tests_properties(installed_game_plays PROPERTIES TIMEOUT 300)
endif()
