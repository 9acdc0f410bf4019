/*
 * Finds the keys of Qt's platform plugins by listing the .so files in each plugin directory and
 * reading their metadata. Nothing is cached: each question about installed plugins scans the
 * directories again. The package names come from a fixed table that is independent of the scan.
 */
#include "platform_plugins.h"

#include <algorithm>
#include <string_view>

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>

namespace {

QStringList PluginDirectories()
{
    QStringList directories;
    if (const QString direct = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH"); !direct.isEmpty())
        directories << direct;
    // These entries are plugin roots, unlike the direct path above: "/a:/b" gives /a/platforms and
    // /b/platforms.
    for (const QString& path : qEnvironmentVariable("QT_PLUGIN_PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        directories << path + QStringLiteral("/platforms");
    directories << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
    return directories;
}

void AddKeysOf(const QString& file, std::vector<std::string>& keys)
{
    // A file without plugin metadata yields empty objects here, and so adds no keys.
    const QJsonObject meta = QPluginLoader(file).metaData().value(QStringLiteral("MetaData")).toObject();
    for (const QJsonValue key : meta.value(QStringLiteral("Keys")).toArray())
        keys.push_back(key.toString().toLower().toStdString());
}

}  // namespace

std::vector<std::string> InstalledPlatformPlugins()
{
    std::vector<std::string> keys;
    for (const QString& directory : PluginDirectories()) {
        const QDir dir(directory);
        for (const QString& name : dir.entryList({QStringLiteral("*.so")}, QDir::Files))
            AddKeysOf(dir.filePath(name), keys);
    }
    // std::unique drops only neighbouring duplicates, so the sort must come first; two directories
    // may hold the same plugin.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

bool PlatformPluginInstalled(const std::string& Key)
{
    // The keys are in lower case and compared exactly, so Key must be in lower case too.
    const std::vector<std::string> keys = InstalledPlatformPlugins();
    return std::find(keys.begin(), keys.end(), Key) != keys.end();
}

std::string PackageOfPlatformPlugin(const std::string& Key)
{
    // Debian 12's Qt 6.
    struct Brought {
        std::string_view key;
        std::string_view package;
    };
    static constexpr Brought kPackages[] = {
        {"xcb", "libqt6gui6"},           {"offscreen", "libqt6gui6"},    {"minimal", "libqt6gui6"},
        {"linuxfb", "libqt6gui6"},       {"vkkhrdisplay", "libqt6gui6"}, {"eglfs", "libqt6opengl6"},
        {"minimalegl", "libqt6opengl6"}, {"vnc", "qt6-qpa-plugins"},     {"wayland", "qt6-wayland"},
        {"wayland-egl", "qt6-wayland"},
    };
    for (const Brought& brought : kPackages) {
        if (brought.key == Key)
            return std::string(brought.package);
    }
    return {};
}
