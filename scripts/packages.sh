# The Debian packages each command needs; sourced by run.sh and test.sh.
# shellcheck shell=bash
BUILD_PACKAGES=(cmake ninja-build g++ pkgconf qt6-base-dev libgl-dev fonts-dejavu-core)
TEST_PACKAGES=(libgtest-dev libgmock-dev sigrok-cli xvfb xauth x11-utils xdotool imagemagick)
