# The install rules of the program (target quelmo) in the edition QUELMO_EDITION. Each edition
# installs under its own name (program, desktop entry, icons), so that both can stand side by side
# in one prefix; the document type is one file, the same from either. Kept apart from the build so that a check can apply them
# to a stand-in for the program.
get_filename_component(QUELMO_RESOURCES "${CMAKE_CURRENT_LIST_DIR}/../resources" ABSOLUTE)
include(GNUInstallDirs)
string(TOLOWER "${QUELMO_EDITION}" QUELMO_PROGRAM)
install(PROGRAMS $<TARGET_FILE:quelmo> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME ${QUELMO_PROGRAM})
# Desktop integration: the application entry, its icon and the document type (".qlm", or the
# header bytes).
configure_file(${QUELMO_RESOURCES}/quelmo.desktop.in ${CMAKE_CURRENT_BINARY_DIR}/${QUELMO_PROGRAM}.desktop @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${QUELMO_PROGRAM}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${QUELMO_RESOURCES}/icons/${size}/${QUELMO_PROGRAM}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${QUELMO_RESOURCES}/icons/${QUELMO_PROGRAM}.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The document type both editions open: one definition, installed as it is by either, so that
# with both installed neither's overrides the other's. It names no edition's icon (which would be
# missing where only the other edition is installed): documents show the theme's spreadsheet icon.
install(FILES ${QUELMO_RESOURCES}/mime/application-x-quelmo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(CODE "find_program(QUELMO_UPDATE_MIME update-mime-database)
find_program(QUELMO_UPDATE_ICONS gtk-update-icon-cache)
if(QUELMO_UPDATE_MIME AND NOT DEFINED ENV{DESTDIR})
  execute_process(COMMAND \${QUELMO_UPDATE_MIME} \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/mime\" ERROR_QUIET OUTPUT_QUIET)
endif()
if(QUELMO_UPDATE_ICONS AND NOT DEFINED ENV{DESTDIR})
  execute_process(COMMAND \${QUELMO_UPDATE_ICONS} -q -t \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/icons/hicolor\" ERROR_QUIET OUTPUT_QUIET)
endif()")
