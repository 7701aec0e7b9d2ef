# Installation in the usual file-system layout (GNUInstallDirs), with the
# desktop's integration files, and the Debian package built by CPack:
#   cmake --install BUILD [--prefix DIR]
#   cpack --config BUILD/CPackConfig.cmake   (from BUILD: vantis_<version>_amd64.deb)

include(GNUInstallDirs)

# The maker's web address is defined once, in the code; the package's home
# page and maintainer address follow from it.
file(STRINGS ${CMAKE_SOURCE_DIR}/src/i18n/i18n.h VANTIS_WEB_ADDRESS_LINE
  REGEX "^#define VANTIS_WEB_ADDRESS \"[^\"]+\"")
string(REGEX REPLACE "^#define VANTIS_WEB_ADDRESS \"([^\"]+)\".*" "\\1" VANTIS_WEB_ADDRESS
  "${VANTIS_WEB_ADDRESS_LINE}")
string(REGEX REPLACE "^https?://([^/:]+).*" "\\1" VANTIS_WEB_HOST "${VANTIS_WEB_ADDRESS}")
if(NOT VANTIS_WEB_ADDRESS MATCHES "^https?://" OR VANTIS_WEB_HOST STREQUAL VANTIS_WEB_ADDRESS)
  message(FATAL_ERROR "no web address in src/i18n/i18n.h")
endif()
set(VANTIS_MAINTAINER "Vantis team <team@${VANTIS_WEB_HOST}>")
# The date of this version, for the manual pages, the AppStream release and
# the package's change log.
set(VANTIS_RELEASE_DATE 2026-12-13)
set(VANTIS_RELEASE_DATE_RFC2822 "Sun, 13 Dec 2026 12:00:00 +0000")
set(VANTIS_APP_ID org.example.vantis)

set(VANTIS_DATA_DIR ${CMAKE_BINARY_DIR}/data)
file(MAKE_DIRECTORY ${VANTIS_DATA_DIR})
configure_file(${CMAKE_SOURCE_DIR}/data/${VANTIS_APP_ID}.metainfo.xml.in
  ${VANTIS_DATA_DIR}/${VANTIS_APP_ID}.metainfo.xml @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/data/copyright.in ${VANTIS_DATA_DIR}/copyright @ONLY)

# Manual pages and the change log are installed compressed, as Debian has
# them; gzip -n leaves out the time stamp, so the same input gives the same
# package.
set(VANTIS_COMPRESSED_DOCS)
foreach(doc man/vantis.1 man/vantis-cat.1 changelog)
  get_filename_component(name ${doc} NAME)
  configure_file(${CMAKE_SOURCE_DIR}/data/${doc}.in ${VANTIS_DATA_DIR}/${name} @ONLY)
  add_custom_command(
    OUTPUT ${VANTIS_DATA_DIR}/${name}.gz
    COMMAND gzip -9nfk ${name}
    WORKING_DIRECTORY ${VANTIS_DATA_DIR}
    DEPENDS ${VANTIS_DATA_DIR}/${name}
    VERBATIM)
  list(APPEND VANTIS_COMPRESSED_DOCS ${VANTIS_DATA_DIR}/${name}.gz)
endforeach()
add_custom_target(vantis_docs ALL DEPENDS ${VANTIS_COMPRESSED_DOCS})

install(TARGETS vantis RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET vantis-cat)
  install(TARGETS vantis-cat RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(TARGETS vantis-cat-tree RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/vantis)
endif()
install(FILES ${VANTIS_DATA_DIR}/vantis.1.gz ${VANTIS_DATA_DIR}/vantis-cat.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${VANTIS_DATA_DIR}/copyright ${VANTIS_DATA_DIR}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/data/${VANTIS_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VANTIS_DATA_DIR}/${VANTIS_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/data/vantis.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${CMAKE_SOURCE_DIR}/data/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME vantis)

# The icons come from assets/make_art.py, one directory per size
# (16x16 ... 256x256, scalable): the application's icon goes with the
# applications, the catalogue files' icon with the media types.
file(GLOB VANTIS_ICON_SIZES RELATIVE ${CMAKE_SOURCE_DIR}/assets/icons CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/assets/icons/*)
foreach(size ${VANTIS_ICON_SIZES})
  file(GLOB app_icon ${CMAKE_SOURCE_DIR}/assets/icons/${size}/${VANTIS_APP_ID}.*)
  file(GLOB document_icon ${CMAKE_SOURCE_DIR}/assets/icons/${size}/application-x-vantis.*)
  install(FILES ${app_icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps)
  install(FILES ${document_icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/mimetypes)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantis)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Vantis team")
set(CPACK_PACKAGE_CONTACT "${VANTIS_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer and editor for disk catalogues")
set(CPACK_PACKAGE_DESCRIPTION "\
Vantis keeps a catalogue of a disc or a drive: its directories and files
with their names, sizes and times, and a few texts about the owner, in one
compressed file. Browse a catalogue as a tree beside the detailed list of a
directory, mark files, write comments on files and directories and list them
all, and save the catalogue again; a save never damages the previous file.

vantis-cat lists, searches, copies and makes catalogues (of a directory
tree on disk) from the command line, for scripts.

The user interface is in Lithuanian.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VANTIS_WEB_ADDRESS}")
# The libraries come from dpkg-shlibdeps; the toolkit draws no text without
# a font, and the banner's link opens the browser through xdg-open.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
