# tests of last_error and system_messages: GetLastError after a failed open, FormatMessageA
relaycard_add_test(last_error_test ${CMAKE_CURRENT_SOURCE_DIR}/last_error_test.cpp)
target_link_libraries(last_error_test PRIVATE relaycard_win32)
