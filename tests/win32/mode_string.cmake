# tests of mode_string
