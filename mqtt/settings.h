// What relaycard-mqtt is told: its flags, and the key = value file whose keys
// are the flags' names without the dashes. A flag overrides the file.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace mqtt {

inline const char* const kDefaultConfigFile = "/etc/relaycard/mqtt.conf";

struct Settings {
    std::string host = "localhost";
    int port = 0;  // 0: 1883, or 8883 with TLS
    std::string username;
    std::string passwordFile;
    std::string caFile;  // empty: the system's CA store when TLS is on
    bool tls = false;    // on with --tls or a CA file
    std::string name;    // empty: the host name
    bool discovery = true;
    std::string configFile = kDefaultConfigFile;

    int Port() const { return port != 0 ? port : (tls ? 8883 : 1883); }
};

struct SettingsReading {
    enum class Outcome { Run, Help, Version, Refused };
    Outcome outcome = Outcome::Run;
    Settings settings;
    std::string problem;  // for Refused: one line with what to do
};

// The flags (argv without the program's name), then the file they name or
// the default one; a default file that is not there is no fault, a named one
// missing or any file unreadable is.
SettingsReading ReadSettings(const std::vector<std::string>& arguments,
                             const std::string& defaultConfigFile = kDefaultConfigFile);

std::string Usage();

}  // namespace mqtt
