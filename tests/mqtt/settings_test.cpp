// What relaycard-mqtt takes from its flags and its config file, and what it
// refuses before it touches the broker or COM2.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "card_name.h"
#include "password_file.h"
#include "row_name.h"
#include "settings.h"
#include "temp_dir.h"

namespace {

using mqtt::ReadSettings;
using mqtt::SettingsReading;

class SettingsFromFile : public ::testing::Test {
protected:
    // Every call writes the same mqtt.conf in dir_, so a second call in one test replaces the
    // first text. Read the settings from one config before making the next.
    std::string ConfigWith(const std::string& text)
    {
        const std::string path = dir_.File("mqtt.conf");
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the path is returned.
        std::ofstream(path) << text;
        return path;
    }

    // GoogleTest builds a new fixture for each test, so no test finds a config file that another
    // one wrote.
    TempDir dir_;
};

TEST_F(SettingsFromFile, KeysAreTheFlagsNamesAndAFlagOverridesTheFile)
{
    // clang-format off
    const std::string config = ConfigWith(
        "# the lab's broker\n"
        "host = broker.lab\n"
        "port = 1884\n"
        "username = relays\n"
        "password-file = /etc/relaycard/mqtt.password\n"
        "\n"
        "name = bench-1\n"
        "no-discovery = yes\n");
    // clang-format on
    const SettingsReading reading = ReadSettings({"--config", config, "--port", "2883", "--name=bench-2"});
    // ASSERT rather than EXPECT: a refused reading ends the test here with its problem shown,
    // instead of adding failures from settings that were never filled in.
    ASSERT_EQ(reading.outcome, SettingsReading::Outcome::Run) << reading.problem;
    EXPECT_EQ(reading.settings.host, "broker.lab");
    // The file says 1884 and the flag 2883, so the flag wins. The two overrides also cover both
    // spellings, "--port 2883" with a separate value and "--name=bench-2" in one argument.
    EXPECT_EQ(reading.settings.Port(), 2883);
    EXPECT_EQ(reading.settings.username, "relays");
    EXPECT_EQ(reading.settings.passwordFile, "/etc/relaycard/mqtt.password");
    EXPECT_EQ(reading.settings.name, "bench-2");
    // The key is negative but the setting is positive: no-discovery = yes is kept as discovery
    // false.
    EXPECT_FALSE(reading.settings.discovery);
    EXPECT_FALSE(reading.settings.tls);
}

TEST_F(SettingsFromFile, ACaFileTurnsTlsOnAndMovesTheDefaultPort)
{
    const SettingsReading plain = ReadSettings({"--config", ConfigWith("host = h\n")});
    ASSERT_EQ(plain.outcome, SettingsReading::Outcome::Run) << plain.problem;
    EXPECT_EQ(plain.settings.Port(), 1883);
    // Only ca-file is given, neither tls nor port, so both the TLS setting and port 8883 must
    // follow from it. The earlier reading is complete by now, so overwriting its file does no
    // harm.
    const SettingsReading tls = ReadSettings({"--config", ConfigWith("ca-file = /etc/ssl/lab.pem\n")});
    ASSERT_EQ(tls.outcome, SettingsReading::Outcome::Run) << tls.problem;
    EXPECT_TRUE(tls.settings.tls);
    EXPECT_EQ(tls.settings.Port(), 8883);
}

struct RefusedRow {
    const char* name;
    const char* file;                // the config file's text
    std::vector<std::string> flags;  // after --config FILE
    const char* words;               // part of what the user reads
};

// The parameter comes in through WithParamInterface because SettingsFromFile is already a
// ::testing::Test; TestWithParam would bring in a second Test base.
class RefusedSetting : public SettingsFromFile, public ::testing::WithParamInterface<RefusedRow> {};

TEST_P(RefusedSetting, IsSaidInOneLineWithWhatToDo)
{
    std::vector<std::string> arguments{"--config", ConfigWith(GetParam().file)};
    // The row's flags go last. For "--host" this matters: nothing may follow it, or the next
    // argument could be taken as its value.
    arguments.insert(arguments.end(), GetParam().flags.begin(), GetParam().flags.end());
    const SettingsReading reading = ReadSettings(arguments);
    EXPECT_EQ(reading.outcome, SettingsReading::Outcome::Refused);
    EXPECT_NE(reading.problem.find(GetParam().words), std::string::npos) << reading.problem;
    EXPECT_EQ(reading.problem.find('\n'), std::string::npos) << reading.problem;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Settings, RefusedSetting,
    ::testing::Values(RefusedRow{"unknown_flag", "", {"--colour"}, "unknown option '--colour'"},
                      RefusedRow{"password_on_the_command_line", "", {"--password", "x"},
                                 "unknown option '--password'"},
                      RefusedRow{"bare_argument", "", {"localhost"}, "unknown argument 'localhost'"},
                      RefusedRow{"flag_without_its_value", "", {"--host"}, "--host needs a value"},
                      RefusedRow{"switch_with_a_value", "", {"--no-discovery=no"}, "takes no value"},
                      RefusedRow{"unknown_key", "hots = x\n", {}, "mqtt.conf:1: unknown key 'hots'"},
                      RefusedRow{"password_in_the_file", "\npassword = secret\n", {}, "mqtt.conf:2: unknown key"},
                      RefusedRow{"line_without_equals", "host broker\n", {}, "not 'key = value'"},
                      RefusedRow{"switch_neither_yes_nor_no", "tls = maybe\n", {}, "tls is yes or no"},
                      RefusedRow{"port_zero", "port = 0\n", {}, "not a TCP port"},
                      RefusedRow{"port_too_high", "", {"--port", "65536"}, "not a TCP port"},
                      RefusedRow{"port_not_digits", "port = 18 83\n", {}, "not a TCP port"},
                      RefusedRow{"password_file_without_user", "password-file = /p\n", {}, "needs a user name"}),
    RowName<RefusedRow>);
// clang-format on

TEST(SettingsFromFlags, ANamedConfigFileThatIsMissingIsRefused)
{
    // A file the user named must exist, unlike the default file, whose absence just means no
    // settings.
    const SettingsReading reading = ReadSettings({"--config", "/nonexistent/mqtt.conf"});
    EXPECT_EQ(reading.outcome, SettingsReading::Outcome::Refused);
    EXPECT_NE(reading.problem.find("/nonexistent/mqtt.conf cannot be read"), std::string::npos) << reading.problem;
}

TEST_F(SettingsFromFile, CrLfLineEndsSpacesAndAnEqualsInAValueAreRead)
{
    // Covers CRLF ends, a line holding only a carriage return, an indented comment, a tab before a
    // key, and "=" with and without spaces around it.
    const std::string config = ConfigWith("host=broker.lab\r\n\r\n  # a comment\r\n\tname  =  a=b \r\ntls = no\r\n");
    const SettingsReading reading = ReadSettings({"--config", config});
    ASSERT_EQ(reading.outcome, SettingsReading::Outcome::Run) << reading.problem;
    EXPECT_EQ(reading.settings.host, "broker.lab");
    // The line splits at its first "=": "name  =  a=b " gives the key name and the value a=b, with
    // the outer spaces and the carriage return gone.
    EXPECT_EQ(reading.settings.name, "a=b");
    EXPECT_FALSE(reading.settings.tls);
}

// A line added at the end to change a setting wins, a switch's no too.
TEST_F(SettingsFromFile, ALaterLineOfAKeyWins)
{
    const std::string config =
        ConfigWith("host = a\ntls = yes\nno-discovery = yes\nhost = b\ntls = no\nno-discovery = no\n");
    const SettingsReading reading = ReadSettings({"--config", config});
    ASSERT_EQ(reading.outcome, SettingsReading::Outcome::Run) << reading.problem;
    EXPECT_EQ(reading.settings.host, "b");
    EXPECT_FALSE(reading.settings.tls);
    // The second no-discovery line is a no, which has to turn discovery back on rather than just
    // be skipped.
    EXPECT_TRUE(reading.settings.discovery);
}

// The default file: not there is no settings, but one there that cannot be
// read is said, or the service would run against localhost without a user.
TEST_F(SettingsFromFile, TheDefaultFileMissingIsNoneButUnreadableIsRefused)
{
    // The second argument takes the place of the default path, so the result does not depend on a
    // config file installed on the machine running the test.
    const SettingsReading missing = ReadSettings({}, dir_.File("no-such.conf"));
    EXPECT_EQ(missing.outcome, SettingsReading::Outcome::Run) << missing.problem;
    EXPECT_EQ(missing.settings.host, "localhost");
    const std::string directory = dir_.File("mqtt.conf.d");
    // A directory exists but cannot be read as a config file, and this holds for root as well,
    // whom file permissions would not stop.
    std::filesystem::create_directory(directory);
    const SettingsReading unreadable = ReadSettings({}, directory);
    EXPECT_EQ(unreadable.outcome, SettingsReading::Outcome::Refused);
    EXPECT_NE(unreadable.problem.find("mqtt.conf.d is a directory"), std::string::npos) << unreadable.problem;
    EXPECT_EQ(ReadSettings({"--config", directory}).outcome, SettingsReading::Outcome::Refused);
    // A file where its directory should be: the open fails, for root too, and not for want of the file.
    const SettingsReading underAFile = ReadSettings({}, ConfigWith("") + "/mqtt.conf");
    EXPECT_EQ(underAFile.outcome, SettingsReading::Outcome::Refused);
    // The system's own reason must be in the message: it tells this case from "No such file or
    // directory", which for the default path is no error.
    EXPECT_NE(underAFile.problem.find("cannot be read: Not a directory"), std::string::npos) << underAFile.problem;
}

struct PasswordRow {
    const char* name;
    std::string text;
    std::filesystem::perms permissions;
    const char* password;  // empty: refused
    bool warned;
};

class PasswordFile : public SettingsFromFile, public ::testing::WithParamInterface<PasswordRow> {};

TEST_P(PasswordFile, IsItsFirstLineAndWarnedWhenEveryoneCanReadIt)
{
    const std::string path = ConfigWith(GetParam().text);
    // Set explicitly because the mode of a newly created file depends on the umask, which would
    // make the warning depend on who runs the tests.
    std::filesystem::permissions(path, GetParam().permissions);
    const mqtt::PasswordReading reading = mqtt::ReadPasswordFile(path);
    EXPECT_EQ(reading.password, GetParam().password);
    // A password and a problem exclude each other. For the row "empty" the expected password is
    // "", so the right side is false and a problem must be given; for "s3cret" it is true and
    // there must be none.
    EXPECT_EQ(reading.problem.empty(), std::string(GetParam().password) != "") << reading.problem;
    // A warning does not refuse the file: the row everyone_can_read_it expects both the password
    // and the warning.
    EXPECT_EQ(!reading.warning.empty(), GetParam().warned) << reading.warning;
    if (GetParam().warned) {
        EXPECT_NE(reading.warning.find("can be read by every user of this machine - chmod 600 it"), std::string::npos);
    }
}

constexpr auto kOwnerOnly = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
// Adds read for group and others to the owner's read and write, which is mode 0644 against the
// 0600 of kOwnerOnly.
constexpr auto kEveryone = kOwnerOnly | std::filesystem::perms::group_read | std::filesystem::perms::others_read;
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Passwords, PasswordFile,
    ::testing::Values(PasswordRow{"with_a_line_end", "s3 cret\n", kOwnerOnly, "s3 cret", false},
                      PasswordRow{"crlf", "s3cret\r\nsecond line\r\n", kOwnerOnly, "s3cret", false},
                      PasswordRow{"without_a_line_end", "s3cret", kOwnerOnly, "s3cret", false},
                      PasswordRow{"empty", "", kOwnerOnly, "", false},
                      PasswordRow{"an_empty_first_line", "\ns3cret\n", kOwnerOnly, "", false},
                      PasswordRow{"everyone_can_read_it", "s3cret\n", kEveryone, "s3cret", true}),
    RowName<PasswordRow>);
// clang-format on

TEST(SettingsFromFlags, HelpAndVersionWinOverEverythingElse)
{
    // "--bad" comes first and would be refused by itself, so reading must not stop at the first
    // unknown option before it has looked for --help.
    EXPECT_EQ(ReadSettings({"--bad", "--help"}).outcome, SettingsReading::Outcome::Help);
    EXPECT_EQ(ReadSettings({"--version"}).outcome, SettingsReading::Outcome::Version);
}

struct NameRow {
    const char* name;
    std::string cardName;
    const char* words;  // empty: taken
};

// The name has to fit in an MQTT topic as one level: "/" separates levels, and "+" and "#" are the
// wildcards of subscriptions.
class CardName : public ::testing::TestWithParam<NameRow> {};

TEST_P(CardName, StandsInATopicOrIsRefusedWithWhy)
{
    const std::string problem = mqtt::NameProblem(GetParam().cardName);
    // An accepted name needs its own comparison: searching for an empty string succeeds at
    // position 0 of any text, so the find below would pass even if the name were refused.
    if (std::string(GetParam().words).empty())
        EXPECT_EQ(problem, "");
    else
        EXPECT_NE(problem.find(GetParam().words), std::string::npos) << problem;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Names, CardName,
    ::testing::Values(NameRow{"host_name", "workshop-pc", ""}, NameRow{"with_dot_and_space", "lab 3.1", ""},
                      NameRow{"utf8", "K\xC3\xBC" "che", ""}, NameRow{"plus", "a+b", "holds '+'"},
                      NameRow{"hash", "#", "holds '#'"}, NameRow{"slash", "lab/3", "holds '/'"},
                      NameRow{"tab", "lab\t3", "control character"}, NameRow{"delete", "lab\x7f", "control character"},
                      NameRow{"newline", "lab\n", "control character"}, NameRow{"empty", "", "NAME is empty"},
                      NameRow{"invalid_utf8", "lab\xff", "not valid UTF-8"}),
    RowName<NameRow>);
// clang-format on

TEST(CardId, TwoNamesNeverGiveOneId)
{
    EXPECT_EQ(mqtt::IdOf("workshop-pc"), "workshop-pc");
    // Simply replacing "." with "_" would give both names the same id.
    EXPECT_NE(mqtt::IdOf("lab.3"), mqtt::IdOf("lab_3"));
    // "_" is 0x5F. If "lab_3" were escaped to "lab_5f3" while an underscore in a name could also
    // stay as it is, these two would meet; the escape character itself has to be escaped.
    EXPECT_NE(mqtt::IdOf("lab_3"), mqtt::IdOf("lab_5f3"));
    // clang-format off
    for (const char c : mqtt::IdOf("K\xC3\xBC" "che lab_3.1"))
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-') << c;
    // clang-format on
}

}  // namespace
