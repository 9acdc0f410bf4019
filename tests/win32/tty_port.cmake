# tests of tty_port: the real-tty backend, driven through the Win32 functions over a pty
relaycard_add_test(tty_port_test ${CMAKE_CURRENT_SOURCE_DIR}/tty_port_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/kernel_refusal.cpp)
target_link_libraries(tty_port_test PRIVATE relaycard_win32)
