# tests of mode_string: BuildCommDCBA reading the port's mode string
relaycard_add_test(mode_string_test ${CMAKE_CURRENT_SOURCE_DIR}/mode_string_test.cpp)
target_link_libraries(mode_string_test PRIVATE relaycard_win32)
