# tests of printable_text: outside text made safe for the terminal
relaycard_add_test(printable_text_test ${CMAKE_CURRENT_SOURCE_DIR}/printable_text_test.cpp)
target_link_libraries(printable_text_test PRIVATE relaycard_win32)
