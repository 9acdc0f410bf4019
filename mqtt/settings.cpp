/*
 * Turns the command line and a key = value file into one checked Settings. ReadSettings answers
 * --help and --version first, then collects the flags and the file as plain text, lays the flags
 * over the file, and only then lets Apply convert the merged values. Rules that join two keys
 * therefore see the final values, wherever each came from. The first problem found ends the
 * reading and travels back as text in the result.
 */
#include "settings.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "decimal.h"
#include "printable_text.h"

namespace mqtt {

namespace {

// Every key there is, and whether it takes a value (tls and no-discovery
// are switches: yes or no in the file, the flag alone on the command line).
const std::map<std::string, bool> kKeys = {
    {"host", true},    {"port", true}, {"username", true}, {"password-file", true},
    {"ca-file", true}, {"tls", false}, {"name", true},     {"no-discovery", false},
};

using Values = std::map<std::string, std::string>;

// An empty problem means success; after a failure, values can still hold what was read before it.
struct Parsed {
    Values values;
    std::string problem;
};

// Strips the ends only, blanks inside stay. The \r makes a file with CRLF line ends read like one
// without.
std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// --key value, --key=value, or --key alone for a switch.
Parsed FromFlags(const std::vector<std::string>& arguments, std::string& configFile)
{
    Parsed parsed;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test.
        if (argument.rfind("--", 0) != 0) {
            parsed.problem = "unknown argument '" + win32::PrintableText(argument) + "' - see --help";
            return parsed;
        }
        std::string key = argument.substr(2);
        std::optional<std::string> value;
        // The first = splits, so --name=a=b gives the value a=b. --host= gives an empty value,
        // which still counts as given and does not take the next argument.
        if (const auto equals = key.find('='); equals != std::string::npos) {
            value = key.substr(equals + 1);
            key.erase(equals);
        }
        // config is kept out of kKeys, so a file cannot name another file.
        const bool isConfig = key == "config";
        const auto known = kKeys.find(key);
        if (!isConfig && known == kKeys.end()) {
            parsed.problem = "unknown option '--" + win32::PrintableText(key) + "' - see --help";
            return parsed;
        }
        // For --config, known is the end iterator; testing isConfig first keeps it from being
        // dereferenced.
        const bool takesValue = isConfig || known->second;
        if (!takesValue && value) {
            parsed.problem = "--" + key + " takes no value";
            return parsed;
        }
        if (takesValue && !value) {
            if (i + 1 == arguments.size()) {
                parsed.problem = "--" + key + " needs a value";
                return parsed;
            }
            // The next argument is taken whatever it looks like, and the increment keeps the loop
            // from reading it again as a flag.
            value = arguments[++i];
        }
        if (isConfig)
            configFile = *value;
        else
            parsed.values[key] = takesValue ? *value : "yes";
    }
    return parsed;
}

// key = value lines, a later line of a key winning (a switch's no as well);
// blank lines and lines starting with # say nothing.
Parsed FromFile(const std::string& path, bool mustExist)
{
    Parsed parsed;
    const std::string named = "config file " + win32::PrintableText(path);
    std::error_code error;
    // On Linux a directory can be opened as a stream and only fails when read, so it would pass
    // for an empty file. If the check itself fails, it yields false and the open below reports the
    // reason.
    if (std::filesystem::is_directory(path, error)) {
        parsed.problem = named + " is a directory - give the file of settings";
        return parsed;
    }
    std::ifstream file(path);
    if (!file) {
        // Only a default file that is not there at all means no settings: one
        // there but unreadable would leave the broker's address and user unsaid.
        const int why = errno;
        if (why == ENOENT && !mustExist)
            return parsed;
        parsed.problem = named + " cannot be read: " + std::strerror(why) +
                         (why == ENOENT ? " - give one that exists" : " - let the user this runs as read it");
        return parsed;
    }
    std::string line;
    // Blank and comment lines count too, so the number in a message is the one an editor shows.
    for (int number = 1; std::getline(file, line); ++number) {
        const std::string where = win32::PrintableText(path) + ":" + std::to_string(number) + ": ";
        line = Trimmed(line);
        if (line.empty() || line.front() == '#')
            continue;
        const auto equals = line.find('=');
        if (equals == std::string::npos) {
            parsed.problem = where + "not 'key = value'";
            return parsed;
        }
        const std::string key = Trimmed(line.substr(0, equals));
        const std::string value = Trimmed(line.substr(equals + 1));
        const auto known = kKeys.find(key);
        if (known == kKeys.end()) {
            parsed.problem = where + "unknown key '" + win32::PrintableText(key) + "' - see man relaycard-mqtt";
            return parsed;
        }
        // Flags store only yes for a switch, so with this check Apply never meets another word.
        if (!known->second && value != "yes" && value != "no") {
            parsed.problem = where + key + " is yes or no";
            return parsed;
        }
        parsed.values[key] = value;
    }
    return parsed;
}

// Returns an empty string on success. On a problem, settings may already be partly changed.
std::string Apply(const Values& values, Settings& settings)
{
    // There is no final else: a key added to kKeys without a branch here would be accepted and
    // silently ignored.
    for (const auto& [key, value] : values) {
        if (key == "host") {
            settings.host = value;
        } else if (key == "port") {
            // Zero is refused because Settings uses port 0 for not given.
            const win32::DecimalReading port = win32::ReadDecimal(value, 65535);
            if (!port.IsNumber() || port.value == 0)
                return "port '" + win32::PrintableText(value) + "' is not a TCP port - use 1 to 65535";
            settings.port = static_cast<int>(port.value);
        } else if (key == "username") {
            settings.username = value;
        } else if (key == "password-file") {
            settings.passwordFile = value;
        } else if (key == "ca-file") {
            settings.caFile = value;
        } else if (key == "tls") {
            settings.tls = value == "yes";
        } else if (key == "name") {
            settings.name = value;
        } else if (key == "no-discovery") {
            // The key is the negative of the field: yes turns discovery off, no leaves it on.
            settings.discovery = value != "yes";
        }
    }
    // This has to follow the loop. The map is sorted, so ca-file comes before tls, and a tls = no
    // would undo it there; as it stands, a CA file wins over tls = no.
    if (!settings.caFile.empty())
        settings.tls = true;
    // The default is localhost, so this happens only when a flag or the file gives an empty host.
    if (settings.host.empty())
        return "the broker's host is empty - give --host";
    if (!settings.passwordFile.empty() && settings.username.empty())
        return "a password file needs a user name - give --username";
    return {};
}

}  // namespace

SettingsReading ReadSettings(const std::vector<std::string>& arguments, const std::string& defaultConfigFile)
{
    SettingsReading reading;
    // This runs before any parsing, so --help works even beside a wrong flag or an unreadable
    // file. Of --help and --version, the first given wins.
    for (const std::string& argument : arguments) {
        if (argument == "--help")
            reading.outcome = SettingsReading::Outcome::Help;
        else if (argument == "--version")
            reading.outcome = SettingsReading::Outcome::Version;
        if (reading.outcome != SettingsReading::Outcome::Run)
            return reading;
    }
    std::string configFile;
    Parsed flags = FromFlags(arguments, configFile);
    if (!flags.problem.empty()) {
        reading.outcome = SettingsReading::Outcome::Refused;
        reading.problem = flags.problem;
        return reading;
    }
    // An empty --config= counts as not named: the default file is read and may be missing.
    const bool named = !configFile.empty();
    reading.settings.configFile = named ? configFile : defaultConfigFile;
    Parsed file = FromFile(reading.settings.configFile, named);
    // A flag overrides the file.
    for (const auto& [key, value] : flags.values)
        file.values[key] = value;
    // A file problem is reported ahead of one in the values, and Apply is then not run.
    reading.problem = !file.problem.empty() ? file.problem : Apply(file.values, reading.settings);
    if (!reading.problem.empty())
        reading.outcome = SettingsReading::Outcome::Refused;
    return reading;
}

std::string Usage()
{
    return "usage: relaycard-mqtt [--host HOST] [--port PORT] [--username USER] [--password-file FILE]\n"
           "                      [--tls] [--ca-file FILE] [--name NAME] [--no-discovery] [--config FILE]\n"
           "Switches the relay card on COM2 from an MQTT broker: relaycard/NAME/relay/N/set takes ON or\n"
           "OFF, relaycard/NAME/outputs/set a byte (0 to 255); the states the card reads back are\n"
           "published, retained, on .../state, and relaycard/NAME/availability says online or offline.\n"
           "Home Assistant finds the card through its MQTT discovery unless --no-discovery is given.\n"
           "Settings also come from /etc/relaycard/mqtt.conf (or --config FILE), key = value with the\n"
           "flags' names as keys; a flag overrides the file. The password is only read from a file.\n"
           "Exit status: 0 stopped by SIGTERM or SIGINT, 1 a fault it cannot go on after, 64 a wrong\n"
           "setting.\n";
}

}  // namespace mqtt
