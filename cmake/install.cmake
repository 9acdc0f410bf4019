# Where an installed relaycard puts its files on Linux (GNUInstallDirs): the
# programs, their man pages, the desktop entry, the icon, the AppStream
# metainfo and the package's documents. scripts/package.sh makes the .deb
# from these rules (cmake/deb_package.cmake).
include(GNUInstallDirs)

# Who answers for the package and where it lives on the web; the desktop id
# stays the same whatever these say, so that an update replaces the old entry.
set(RELAYCARD_MAINTAINER "relaycard developers <relaycard@example.org>" CACHE STRING
  "Maintainer of the package: name <address>")
set(RELAYCARD_HOMEPAGE "https://relaycard.example.org/" CACHE STRING
  "Home page of the program, with a slash at the end; the screenshot lies under it")
set(RELAYCARD_APP_ID org.relaycard.relaycard)

# Directories the package makes are rwxr-xr-x whatever the umask of the build.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(relaycard_packaging ${PROJECT_SOURCE_DIR}/packaging)
set(relaycard_generated ${PROJECT_BINARY_DIR}/packaging)

# The programs: the window where it is built, the probe and the command line.
set(relaycard_installed_programs relaycard-probe relaycardctl)
if(TARGET relaycard)
  list(PREPEND relaycard_installed_programs relaycard)
endif()
# The MQTT service, where it is built (Linux).
if(TARGET relaycard-mqtt)
  list(APPEND relaycard_installed_programs relaycard-mqtt)
endif()
install(TARGETS ${relaycard_installed_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Installed programs carry no symbols, and none of the notes a plain strip
# leaves: the compiler's name (.comment) and the section .note.
if(CMAKE_STRIP)
  foreach(program ${relaycard_installed_programs})
    install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
      --remove-section=.note \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\"
      COMMAND_ERROR_IS_FATAL ANY)")
  endforeach()
endif()

# The man pages and the changelog are compressed as Debian policy wants it:
# gzip -9 with no name or time stamp inside, so that two builds give the same
# bytes. relaycard_gzip(FILE) makes FILE.gz in the build and adds it to
# relaycard_gzipped.
find_program(RELAYCARD_GZIP gzip REQUIRED)
set(relaycard_gzipped)
function(relaycard_gzip file)
  add_custom_command(OUTPUT ${file}.gz
    COMMAND ${RELAYCARD_GZIP} -9nc ${file} > ${file}.gz
    DEPENDS ${file})
  set(relaycard_gzipped ${relaycard_gzipped} ${file}.gz PARENT_SCOPE)
endfunction()

# A man page for each program.
set(relaycard_man_pages)
foreach(program ${relaycard_installed_programs})
  configure_file(${relaycard_packaging}/man/${program}.1.in ${relaycard_generated}/${program}.1 @ONLY)
  relaycard_gzip(${relaycard_generated}/${program}.1)
  list(APPEND relaycard_man_pages ${relaycard_generated}/${program}.1.gz)
endforeach()

configure_file(${relaycard_packaging}/changelog.in ${relaycard_generated}/changelog @ONLY)
relaycard_gzip(${relaycard_generated}/changelog)
add_custom_target(relaycard_packaging_files ALL DEPENDS ${relaycard_gzipped})

install(FILES ${relaycard_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# bash-completion loads a command's file on its first use from here.
install(FILES ${relaycard_packaging}/completion/relaycardctl
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# The menu entry, its icon in every size of the hicolor theme, and what the
# software centres show.
if(TARGET relaycard)
  install(FILES ${relaycard_packaging}/${RELAYCARD_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${relaycard_packaging}/icons/relaycard.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${relaycard_packaging}/icons/relaycard-${size}.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME relaycard.png)
  endforeach()
  # The software centres find the package by the programs it brings.
  list(TRANSFORM relaycard_installed_programs PREPEND "    <binary>" OUTPUT_VARIABLE RELAYCARD_PROVIDED_BINARIES)
  list(TRANSFORM RELAYCARD_PROVIDED_BINARIES APPEND "</binary>")
  list(JOIN RELAYCARD_PROVIDED_BINARIES "\n" RELAYCARD_PROVIDED_BINARIES)
  configure_file(${relaycard_packaging}/${RELAYCARD_APP_ID}.metainfo.xml.in
    ${relaycard_generated}/${RELAYCARD_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${relaycard_generated}/${RELAYCARD_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()

# relaycard-mqtt's systemd unit (disabled until enabled), its system user
# (sysusers.d, made by the package's postinst), and its settings file, which
# the package holds as a conffile: a user's edits survive an update.
if(TARGET relaycard-mqtt)
  set(relaycard_mqtt_packaging ${relaycard_packaging}/mqtt)
  install(FILES ${relaycard_mqtt_packaging}/relaycard-mqtt.service DESTINATION /lib/systemd/system)
  install(FILES ${relaycard_mqtt_packaging}/relaycard-mqtt.sysusers
    DESTINATION lib/sysusers.d RENAME relaycard-mqtt.conf)
  install(FILES ${relaycard_mqtt_packaging}/mqtt.conf DESTINATION /etc/relaycard)
endif()

configure_file(${relaycard_packaging}/copyright.in ${relaycard_generated}/copyright @ONLY)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${relaycard_generated}/copyright ${relaycard_generated}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

include(${CMAKE_CURRENT_LIST_DIR}/deb_package.cmake)
