# tests of port_trace: the one place the line trace is written, and its rules
relaycard_add_test(port_trace_test ${CMAKE_CURRENT_SOURCE_DIR}/port_trace_test.cpp)
target_link_libraries(port_trace_test PRIVATE relaycard_win32)
