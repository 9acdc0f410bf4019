# The Debian packages each command needs; sourced by run.sh, test.sh and bench.sh.
# shellcheck shell=bash
BUILD_PACKAGES=(cmake ninja-build g++ pkgconf qt6-base-dev libgl-dev fonts-dejavu-core libudev-dev)
# build/ is configured with its tests whichever command builds there: GoogleTest,
# and libxcb for the window test's close request.
BUILD_PACKAGES+=(libgtest-dev libgmock-dev libxcb1-dev)
# relaycard-mqtt is the MQTT client on libmosquitto.
BUILD_PACKAGES+=(libmosquitto-dev)
# The screen reader test reads the window over AT-SPI: a session bus, the
# accessibility bus and registry, and pyatspi as its client.
TEST_PACKAGES=(sigrok-cli xvfb xauth x11-utils xdotool imagemagick python3 strace dbus-daemon at-spi2-core python3-pyatspi bash-completion)
# The program heard through Orca: the screen reader, speech-dispatcher with
# its espeak-ng module, libao, whose null driver takes the sound, and a
# window manager for Alt+Tab and Alt+F4.
TEST_PACKAGES+=(orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng libao4 openbox)
# Qt's Wayland platform and a compositor (weston, headless), so that the display
# check meets a real one, and a socket that speaks no Wayland, as on a desktop.
TEST_PACKAGES+=(qt6-wayland weston)
# umockdev plays the made device tree of the probe's --list test to libudev.
TEST_PACKAGES+=(umockdev)
# relaycard-mqtt against a real broker: Mosquitto, its clients and a test CA.
TEST_PACKAGES+=(mosquitto mosquitto-clients openssl)
# relaycardctl's man page read as man shows it, beside its --help.
TEST_PACKAGES+=(man-db bsdextrautils)
# The sanitizer run builds with g++'s own runtimes; the fuzzers need clang's libFuzzer.
ROBUST_PACKAGES=(clang libclang-rt-14-dev)
BENCH_PACKAGES=(libbenchmark-dev strace valgrind libxcb1-dev xvfb xauth xdotool)
# Figure 8: relaycard-mqtt against a broker.
BENCH_PACKAGES+=(mosquitto python3)
# The Windows build and its run under Wine; Wine's X libraries are only recommends of its own.
WINDOWS_TEST_PACKAGES=(g++-mingw-w64-x86-64 wine wine64 fonts-wine python3 libxrender1 libxi6 libxrandr2 libxcursor1 libxfixes3 libxinerama1 libxcomposite1)
# scripts/run.sh on a machine with no display: the virtual screen its hint names.
HEADLESS_RUN_PACKAGES=(xvfb xauth)
# scripts/package.sh: the .deb needs dpkg-shlibdeps (dpkg-dev) and gzip; the
# installer the MinGW-w64 build and wixl.
DEB_PACKAGE_PACKAGES=(dpkg-dev gzip file)
MSI_PACKAGE_PACKAGES=(cmake ninja-build g++-mingw-w64-x86-64 wixl)
# The QEMU bench (tests/qemu/): the emulator and the guest's busybox; the guest's
# kernel is Debian's too, fetched there with apt-get download and never installed.
QEMU_TEST_PACKAGES=(qemu-system-x86 busybox-static sigrok-cli strace)
# The checks of both packages in the test command (tests/package/).
PACKAGE_TEST_PACKAGES=(lintian desktop-file-utils appstream icoutils python3 xvfb xauth x11-utils xdotool)
# scripts/format.sh: the formatter of .clang-format.
FORMAT_PACKAGES=(clang-format git)
# relaycard-mqtt's unit judged by systemd-analyze, its user made by systemd-sysusers.
PACKAGE_TEST_PACKAGES+=(systemd)
