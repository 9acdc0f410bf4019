# Each Windows exe carries our icon, a VERSIONINFO (product name, version,
# description) and an application manifest: the window with visual styles,
# the console programs without. Made from packaging/windows/.
enable_language(RC)

set(relaycard_windows_packaging ${PROJECT_SOURCE_DIR}/packaging/windows)
file(READ ${relaycard_windows_packaging}/manifest_common.xml RELAYCARD_RC_COMMON_PART)

# relaycard_add_windows_resources(TARGET KIND DESCRIPTION): KIND is window
# or console, the manifest it gets.
function(relaycard_add_windows_resources target kind description)
  set(RELAYCARD_RC_NAME ${target})
  set(RELAYCARD_RC_FILE ${target}.exe)
  set(RELAYCARD_RC_DESCRIPTION "${description}")
  set(RELAYCARD_RC_ICON ${PROJECT_SOURCE_DIR}/packaging/icons/relaycard.ico)
  set(out ${PROJECT_BINARY_DIR}/resources/${target})
  set(RELAYCARD_RC_MANIFEST ${out}/${target}.exe.manifest)
  configure_file(${relaycard_windows_packaging}/${kind}.manifest.in ${RELAYCARD_RC_MANIFEST} @ONLY)
  configure_file(${relaycard_windows_packaging}/version.rc.in ${out}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${out}/${target}.rc)
  # windres reads the icon and the manifest only when it runs: a changed one
  # must make it run again.
  set_source_files_properties(${out}/${target}.rc PROPERTIES
    OBJECT_DEPENDS "${RELAYCARD_RC_ICON};${RELAYCARD_RC_MANIFEST}")
endfunction()

relaycard_add_windows_resources(relaycard-demo console "relaycard demo: relays 1 and 3 and three counting steps on COM2")
if(TARGET relaycard)
  relaycard_add_windows_resources(relaycard window "relaycard: switch the relays of a relay card on COM2")
endif()
relaycard_add_windows_resources(relaycard-probe console "relaycard probe: check COM2, the bus adapter and the relay card")
relaycard_add_windows_resources(relaycardctl console "relaycardctl: switch and read the relays of the relay card on COM2")
