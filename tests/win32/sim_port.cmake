# tests of sim_port: the simulated adapter through the Win32 functions, and what backs a port
relaycard_add_test(sim_port_test ${CMAKE_CURRENT_SOURCE_DIR}/sim_port_test.cpp)
target_link_libraries(sim_port_test PRIVATE relaycard_win32 relaycard_sim)
