// Which of Qt's platform plugins are installed, found where Qt looks for
// them, and the Debian package that brings each one.
#pragma once

#include <string>
#include <vector>

// The keys of the installed platform plugins ("xcb", "offscreen", ...), read
// from each plugin's metadata without loading it, in the directories Qt
// searches: QT_QPA_PLATFORM_PLUGIN_PATH, QT_PLUGIN_PATH's platforms, Qt's own.
std::vector<std::string> InstalledPlatformPlugins();

bool PlatformPluginInstalled(const std::string& Key);

// "libqt6gui6" for "offscreen"; empty for a plugin no Debian package brings.
std::string PackageOfPlatformPlugin(const std::string& Key);
