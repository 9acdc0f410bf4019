# The main window and the program: build/relaycard. install_panel.cpp puts the
# simulated card's panel beside the window; it is compiled in here, as a
# source of the program, so that no line of the console names it. Where there
# is no simulated card to show (Windows), there is no panel.
add_executable(relaycard relaycard.cpp Unit1.cpp)
set_target_properties(relaycard PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_link_libraries(relaycard PRIVATE relaycard_console relaycard_vcl relaycard_warnings)
if(TARGET relaycard_sim_panel)
  target_sources(relaycard PRIVATE ${PROJECT_SOURCE_DIR}/platform/sim_panel/install_panel.cpp)
  target_link_libraries(relaycard PRIVATE relaycard_sim_panel)
endif()
if(WIN32)
  # A window program: no console opens beside it.
  set_target_properties(relaycard PROPERTIES WIN32_EXECUTABLE ON)
endif()
