# tests of tty_port
