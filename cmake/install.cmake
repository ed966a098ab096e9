# Installation layout and the Debian package.
include(GNUInstallDirs)

install(TARGETS kelvorin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/io.kelvorin.Kelvorin.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${CMAKE_SOURCE_DIR}/packaging/io.kelvorin.Kelvorin.metainfo.xml
               ${CMAKE_BINARY_DIR}/io.kelvorin.Kelvorin.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/io.kelvorin.Kelvorin.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 32 48 64 128 256)
  set(icon ${CMAKE_SOURCE_DIR}/packaging/icons/${size}x${size}/kelvorin.png)
  if(EXISTS ${icon})
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME io.kelvorin.Kelvorin.png)
  endif()
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/CHANGELOG.md
        ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/media/FONT-LICENSE.txt
        DESTINATION ${CMAKE_INSTALL_DOCDIR} OPTIONAL)

set(CPACK_PACKAGE_NAME kelvorin)
set(CPACK_PACKAGE_VENDOR "The Kelvorin developers")
set(CPACK_PACKAGE_CONTACT "Kelvorin developers <dev@kelvorin.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Brick-breaking arcade game of glowing light")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Library dependencies come from the binary itself (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Brick-breaking arcade game of glowing light\n Steer a paddle with the mouse, keep the balls in play and clear fourteen\n levels of tiles, with a magnet and a brake as energy-limited powers.")
set(CPACK_STRIP_FILES ON)
include(CPack)
