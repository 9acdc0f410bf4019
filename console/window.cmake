# The main window and the program: build/relaycard. Where there is a simulated
# card (not on Windows) its panel is linked in and puts itself beside the
# window; the console's sources know nothing of it.
add_executable(relaycard relaycard.cpp Unit1.cpp)
set_target_properties(relaycard PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_link_libraries(relaycard PRIVATE relaycard_console relaycard_vcl relaycard_warnings)
if(TARGET relaycard_sim_panel_install)
  target_link_libraries(relaycard PRIVATE relaycard_sim_panel_install)
endif()
if(WIN32)
  # A window program: no console opens beside it.
  set_target_properties(relaycard PROPERTIES WIN32_EXECUTABLE ON)
endif()
