# Installation layout and the Debian package.
include(GNUInstallDirs)
include(${CMAKE_SOURCE_DIR}/cmake/changelog.cmake)

# Games go where the FHS puts them, /usr/games or /usr/local/games; both are on
# Debian's default PATH, so the desktop entry's Exec=kelvorin finds the game.
# Distributions that keep games in bin: -DKELVORIN_INSTALL_GAMESDIR=bin.
set(KELVORIN_INSTALL_GAMESDIR games CACHE STRING "Where the game is installed, relative to the prefix")
# PLACEHOLDER: the project has no home yet. Its web address and mail domain
# come from this one variable; debian/ repeats it where a file cannot read
# CMake (tests/scripts/debian_files.sh keeps them in step).
set(KELVORIN_HOME "kelvorin.invalid")
set(KELVORIN_HOMEPAGE "https://${KELVORIN_HOME}")
set(KELVORIN_MAINTAINER "Kelvorin developers <dev@${KELVORIN_HOME}>")

# Directories get 0755 whatever the umask, so packages built under umask 002
# are the same as under 022.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})

# What the executable holds decides its licence: the font's licences too
# when the font is built in.
if(KELVORIN_SYSTEM_FONT)
  set(KELVORIN_PROJECT_LICENSE "MIT")
  set(KELVORIN_MAN_FILES "\
.TP
.I ${KELVORIN_SYSTEM_FONT}
The font, DejaVu Sans 2.37, read at start\\-up.
The pictures are built into the executable.")
  set(KELVORIN_MAN_STATUS_1 ", or the font file is missing or another font")
else()
  set(KELVORIN_PROJECT_LICENSE "MIT AND Bitstream-Vera AND LicenseRef-Arev AND LicenseRef-public-domain")
  set(KELVORIN_MAN_FILES "The pictures and the font are built into the executable.")
  set(KELVORIN_MAN_STATUS_1 "")
endif()

# One release history: the one for this version must carry the window title's date.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/CHANGELOG.md)
kelvorin_iso_date("${KELVORIN_RELEASE_DATE}" KELVORIN_RELEASE_ISO_DATE)
kelvorin_read_changelog(${CMAKE_SOURCE_DIR}/CHANGELOG.md changelog)
if(NOT PROJECT_VERSION IN_LIST changelog_VERSIONS)
  message(FATAL_ERROR "CHANGELOG.md has no entry for version ${PROJECT_VERSION}")
endif()
if(NOT changelog_DATE_${PROJECT_VERSION} STREQUAL KELVORIN_RELEASE_ISO_DATE)
  message(FATAL_ERROR "CHANGELOG.md dates ${PROJECT_VERSION} ${changelog_DATE_${PROJECT_VERSION}}, "
                      "the window title ${KELVORIN_RELEASE_ISO_DATE}")
endif()
kelvorin_changelog_formats(${CMAKE_SOURCE_DIR}/CHANGELOG.md ${PROJECT_NAME} "${KELVORIN_MAINTAINER}"
                           debian_changelog KELVORIN_RELEASES_XML)

set(pkgdir ${CMAKE_BINARY_DIR}/packaging)
file(CONFIGURE OUTPUT ${pkgdir}/changelog CONTENT "${debian_changelog}")
configure_file(${CMAKE_SOURCE_DIR}/packaging/kelvorin.6.in ${pkgdir}/kelvorin.6 @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/io.kelvorin.kelvorin.metainfo.xml
               ${pkgdir}/io.kelvorin.kelvorin.metainfo.xml @ONLY)

# Compressed without names or times, so the package stays reproducible.
find_program(GZIP_EXECUTABLE gzip)
if(GZIP_EXECUTABLE)
  foreach(f kelvorin.6 changelog)
    add_custom_command(OUTPUT ${pkgdir}/${f}.gz
      COMMAND ${GZIP_EXECUTABLE} -9nf -k ${pkgdir}/${f}
      DEPENDS ${pkgdir}/${f}
      VERBATIM)
  endforeach()
  add_custom_target(kelvorin_docs ALL DEPENDS ${pkgdir}/kelvorin.6.gz ${pkgdir}/changelog.gz)
  set(man_page ${pkgdir}/kelvorin.6.gz)
  set(changelog_file ${pkgdir}/changelog.gz)
else()
  set(man_page ${pkgdir}/kelvorin.6)
  set(changelog_file ${pkgdir}/changelog)
endif()

install(TARGETS kelvorin RUNTIME DESTINATION ${KELVORIN_INSTALL_GAMESDIR})
# A stripped install also drops the compilers' notes, as Debian's own tools do.
if(CMAKE_OBJCOPY)
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${KELVORIN_INSTALL_GAMESDIR}/kelvorin\")
  endif()")
endif()
install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/io.kelvorin.kelvorin.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${pkgdir}/io.kelvorin.kelvorin.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 32 48 64 128 256)
  set(icon ${CMAKE_SOURCE_DIR}/packaging/icons/${size}x${size}/kelvorin.png)
  if(EXISTS ${icon})
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME io.kelvorin.kelvorin.png)
  endif()
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/scalable/kelvorin.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME io.kelvorin.kelvorin.svg)
# The copyright file carries the licences of the code, the pictures and the
# font; it is the source package's own. The README is for contributors and
# shows pictures the package does not hold: players have the man page.
install(FILES ${CMAKE_SOURCE_DIR}/debian/copyright ${changelog_file} DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME kelvorin)
set(CPACK_PACKAGE_VENDOR "The Kelvorin developers")
set(CPACK_PACKAGE_CONTACT "${KELVORIN_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Brick-breaking arcade game of glowing light")
set(CPACK_PACKAGE_DESCRIPTION [=[
Steer a paddle with the mouse, keep the balls in play and clear fourteen
levels of tiles framed by pipes. Broken tiles drop tokens and capsules to
catch for points, energy, extra balls or curses; a magnet and a brake help
as energy-limited powers.]=])
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${KELVORIN_HOMEPAGE})
# Library dependencies come from the binary itself (dpkg-shlibdeps: libOpenGL
# for the drawing); SDL opens libGL.so.1 at run time for the context, which
# the binary does not name. The same as debian/control says.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS libgl1)
if(KELVORIN_SYSTEM_FONT)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core (>= 2.37), fonts-dejavu-core (<< 2.38~), libgl1")
endif()
# Without a libdecor plugin the window has no frame on a Wayland compositor
# that leaves decorations to its clients.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libdecor-0-plugin-1-cairo")
set(CPACK_STRIP_FILES ON)
# Sets SOURCE_DATE_EPOCH from the last commit when unset.
configure_file(${CMAKE_SOURCE_DIR}/cmake/cpack_project.cmake.in
               ${CMAKE_BINARY_DIR}/cpack_project.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/cpack_project.cmake)
# The archive's own members take the umask's modes: set them to 0644.
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/deb_member_modes.cmake)
# Release tarballs come from scripts/release (git archive). `make
# package_source` packs the tree as it lies, so it is told to leave out the
# git store, build folders and earlier tarballs: never build output.
set(CPACK_SOURCE_GENERATOR TXZ)
# (Regular expressions written once more into CPackSourceConfig.cmake, hence
# the doubled escapes.)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/obj-[^/]*/" "/dist/" "\\\\.tar\\\\."
    "${CMAKE_BINARY_DIR}/")
include(CPack)
