# The .deb, made by CPack from the install rules (cmake/install.cmake):
# cpack -G DEB in the build tree. Depends come from the binaries (dpkg-shlibdeps).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME relaycard)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${RELAYCARD_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${RELAYCARD_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${RELAYCARD_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Where there is no display the program says to start it under xvfb-run,
# which needs xauth as well: what it advises is installed with it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xvfb, xauth")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "switch the relays of a relay card on a serial port's I2C bus")
# The extended description; CPack puts the summary above it, indents it and
# marks the blank line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "relaycard switches the three relays of a relay card that sits on an I2C
bus made of a PC serial port's handshake lines: DTR drives the data line,
RTS the clock, and CTS reads the data line back. The program is the bus
master, in software; no I2C controller is needed.

One small window sends the three relays as one frame, or a counting
pattern every 500 ms. Without a card it talks to a simulated one and shows
its outputs. relaycard-probe checks the port, the adapter and the card
step by step without moving a relay; relaycardctl sets and reads the
relays from a shell script, with exit statuses a script can test.")
# relaycard-mqtt: its settings file as a conffile, and the maintainer scripts
# that make its system user (adduser where systemd-sysusers is missing).
if(TARGET relaycard-mqtt)
  set(relaycard_mqtt_control ${PROJECT_SOURCE_DIR}/packaging/mqtt)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${relaycard_mqtt_control}/conffiles ${relaycard_mqtt_control}/postinst
    ${relaycard_mqtt_control}/prerm ${relaycard_mqtt_control}/postrm)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "adduser")
  string(APPEND CPACK_DEBIAN_PACKAGE_DESCRIPTION "

relaycard-mqtt makes the card's relays switches on an MQTT broker, found
by Home Assistant on its own; its systemd service is disabled until
enabled.")
endif()
include(CPack)
