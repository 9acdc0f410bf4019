/*
 * Turns the program's arguments into a request to run, a wish for help or version, or a misuse
 * message. The words are first split into options and positionals; the first positional then fixes
 * the verb, the rest are read as its operands, and the options are applied last, because whether
 * --from and --frames are allowed depends on the verb. The helpers report bad input by throwing
 * Misused, and ParseCommandLine turns that into a result, so its caller sees a value and not that
 * exception.
 */
#include "command_line.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "durations.h"
#include "printable_text.h"

namespace {

// Thrown while parsing, caught once: the words name what was wrong.
struct Misused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Words from the command line pass through here before they go into a message.
std::string Shown(std::string_view text)
{
    return win32::PrintableText(text, 60);
}

const std::pair<std::string_view, Verb> kVerbs[] = {
    {"set", Verb::Set},       {"on", Verb::On},       {"off", Verb::Off},    {"byte", Verb::Byte},
    {"status", Verb::Status}, {"pulse", Verb::Pulse}, {"count", Verb::Count}};

Verb VerbNamed(std::string_view word)
{
    // The match is exact: "ON" or "stat" is an unknown command.
    for (const auto& [name, verb] : kVerbs)
        if (word == name)
            return verb;
    throw Misused("unknown command '" + Shown(word) + "' (set, on, off, byte, status, pulse or count)");
}

bool AllDigits(std::string_view text)
{
    // The empty word needs its own test, since all_of is true for an empty range.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int RelayNamed(std::string_view word)
{
    // Exactly one character, so "01" is refused too; being all digits, it gets the message about
    // the range.
    if (word.size() == 1 && word[0] >= '1' && word[0] <= '3')
        return word[0] - '0';
    if (AllDigits(word))
        throw Misused("relay " + Shown(word) + ": the card has relays 1 to 3");
    throw Misused("relay '" + Shown(word) + "': not a relay number (1 to 3)");
}

std::vector<int> RelaysNamed(std::string_view verb, const std::vector<std::string_view>& words)
{
    if (words.empty())
        throw Misused(std::string(verb) + ": name the relays (1 to 3)");
    std::vector<int> relays;
    for (std::string_view word : words) {
        const int relay = RelayNamed(word);
        // "on 1 1" is refused rather than merged into one relay.
        if (std::find(relays.begin(), relays.end(), relay) != relays.end())
            throw Misused("relay " + std::to_string(relay) + ": named twice");
        relays.push_back(relay);
    }
    return relays;
}

// "none" alone, or relay numbers: set names every relay that is to be on.
std::vector<int> RelaysToSet(const std::vector<std::string_view>& words)
{
    const auto none = std::find(words.begin(), words.end(), "none");
    if (none == words.end())
        return RelaysNamed("set", words);
    if (words.size() > 1) {
        // The word to quote beside none: words[1] for "none 2", words[0] for "2 none".
        const std::string_view other = words[none == words.begin() ? 1 : 0];
        throw Misused("set: 'none' and '" + Shown(other) + "' contradict: name the relays to be on, or none");
    }
    // An empty list means all three relays off: CommandRun::Set clears the bit of each relay that
    // is not in it.
    return {};
}

// Decimal, 0x.. or 0b..; nullopt for anything else. Values past 32 bits are cut at 2^32,
// above every limit a number here is held to.
std::optional<std::uint64_t> NumberIn(std::string_view text)
{
    int base = 10;
    // The length test keeps a bare "0x" decimal, where the x then fails as a digit; the same goes
    // for "0b".
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'b' || text[1] == 'B')) {
        base = 2;
        text.remove_prefix(2);
    }
    if (text.empty())
        return std::nullopt;
    constexpr std::uint64_t kCut = std::uint64_t{1} << 32;
    std::uint64_t value = 0;
    for (char c : text) {
        // 99 is above each base, so a character that is no digit fails the same test as a digit
        // too large for the base, such as the 2 in 0b12.
        int digit = 99;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit >= base)
            return std::nullopt;
        // Cutting at each digit keeps the value at 2^32 or less, so the next step, at most 2^32 *
        // 16 + 15, cannot overflow 64 bits. 0x100000005 ends as 2^32 and stays above the callers'
        // limits instead of wrapping to a small number that would pass.
        value = std::min(value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit), kCut);
    }
    return value;
}

std::uint8_t ByteNamed(const std::vector<std::string_view>& words)
{
    if (words.size() != 1)
        throw Misused(words.empty() ? std::string("byte: name the byte, e.g. byte 0x05")
                                    : "byte: one byte, and '" + Shown(words[1]) + "' is a second one");
    const std::optional<std::uint64_t> value = NumberIn(words[0]);
    if (!value)
        throw Misused("byte '" + Shown(words[0]) + "': not a number (decimal, 0x.. or 0b..)");
    // Tested before the cast, which would otherwise turn 256 into 0.
    if (*value > 0xFF)
        throw Misused("byte " + Shown(words[0]) + ": more than 8 bits");
    return static_cast<std::uint8_t>(*value);
}

// An empty word, or one with a blank in it, quoted: it would not be seen otherwise.
std::string ShownBare(std::string_view word)
{
    const bool unseen = word.empty() || word.find_first_of(" \t") != std::string_view::npos;
    return unseen ? "'" + Shown(word) + "'" : Shown(word);
}

std::chrono::milliseconds DurationNamed(std::string_view what, std::string_view word)
{
    const std::optional<std::chrono::milliseconds> duration = ParseDuration(word);
    if (!duration)
        throw Misused(std::string(what) + ": " + ShownBare(word) +
                      " is no duration (e.g. 500ms, 2s, 1.5s, 1min; a day at most)");
    return *duration;
}

void ReadPulse(CtlRequest& request, const std::vector<std::string_view>& words)
{
    if (words.size() != 2)
        throw Misused("pulse: name one relay and how long, e.g. pulse 2 500ms");
    // Exactly one relay is stored, and Run relies on it when it takes relays.front() for a pulse.
    request.relays = {RelayNamed(words[0])};
    request.pulseLength = DurationNamed("pulse", words[1]);
    // Refused here and not in DurationNamed, because --wait shares that function and a wait of 0
    // is valid there: it means a single attempt.
    if (request.pulseLength.count() == 0)
        throw Misused("pulse: " + Shown(words[1]) + " is too short: a millisecond at least");
}

void ReadOperands(CtlRequest& request, const std::vector<std::string_view>& words)
{
    switch (request.verb) {
    case Verb::Set: request.relays = RelaysToSet(words); return;
    case Verb::On: request.relays = RelaysNamed("on", words); return;
    case Verb::Off: request.relays = RelaysNamed("off", words); return;
    case Verb::Byte: request.byte = ByteNamed(words); return;
    case Verb::Pulse: ReadPulse(request, words); return;
    case Verb::Status:
    case Verb::Count:
        // The options of count do not land here, as SplitArguments has already taken them out of
        // the positionals.
        if (!words.empty())
            throw Misused(std::string(request.verb == Verb::Status ? "status" : "count") +
                          " takes nothing more, and '" + Shown(words[0]) + "' is more");
        return;
    }
}

OutputFormat FormatNamed(std::string_view word)
{
    if (word == "text")
        return OutputFormat::Text;
    if (word == "shell")
        return OutputFormat::Shell;
    if (word == "json")
        return OutputFormat::Json;
    throw Misused("--format=" + Shown(word) + ": the formats are text, shell and json");
}

long CountNamed(std::string_view option, std::string_view word, long least, long most, const std::string& range)
{
    // AllDigits comes first, so only plain decimal passes: "0x10" and "-1" are refused here,
    // though byte accepts the first. A number cut at 2^32 still lies above the largest limit
    // passed in.
    const std::optional<std::uint64_t> value = AllDigits(word) ? NumberIn(word) : std::nullopt;
    if (!value || *value < static_cast<std::uint64_t>(least) || *value > static_cast<std::uint64_t>(most))
        throw Misused(std::string(option) + " " + Shown(word) + ": " + range);
    return static_cast<long>(*value);
}

struct Options {
    // The views point into argv and copy nothing, so argv has to outlive them; what goes on into
    // the request is converted to numbers and enums first.
    std::vector<std::pair<std::string_view, std::string_view>> given;  // name, value, in order
    std::vector<std::string_view> positionals;
    std::optional<CtlAction> action;  // --help or --version
};

bool TakesValue(std::string_view name)
{
    return name == "--format" || name == "--wait" || name == "--from" || name == "--frames";
}

// Options anywhere, as --name=value or --name value; "--" ends them. A single
// dash starts no option, so "-1s" reaches the duration it is meant for.
Options SplitArguments(int argc, const char* const* argv)
{
    Options options;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Words under three characters cannot be options, so "--" itself comes in here along with
        // the operands.
        if (optionsEnded || argument.size() < 3 || argument.substr(0, 2) != "--") {
            if (argument == "--")
                optionsEnded = true;
            else
                options.positionals.push_back(argument);
            continue;
        }
        // Returns at once, so a mistake further right goes unnoticed, while an unknown option
        // further left has already thrown.
        if (argument == "--help" || argument == "--version") {
            options.action = argument == "--help" ? CtlAction::ShowHelp : CtlAction::ShowVersion;
            return options;
        }
        const std::size_t equals = argument.find('=');
        // Without an equals sign find gives npos, and substr then yields the whole argument as the
        // name.
        const std::string_view name = argument.substr(0, equals);
        if (!TakesValue(name))
            throw Misused("unknown option '" + Shown(argument) + "'");
        if (equals != std::string_view::npos) {
            options.given.emplace_back(name, argument.substr(equals + 1));
        } else if (i + 1 < argc) {
            // The next word is the value whatever it looks like, and ++i keeps it from being read
            // again: in "--format --wait" the format is "--wait", which FormatNamed refuses.
            options.given.emplace_back(name, argv[++i]);
        } else {
            throw Misused(std::string(name) + ": give it a value, e.g. " + std::string(name) + "=" +
                          (name == "--format" ? "json"
                           : name == "--wait" ? "5s"
                                              : "10"));
        }
    }
    return options;
}

void ReadOption(CtlRequest& request, std::string_view name, std::string_view value)
{
    if (name == "--format") {
        request.format = FormatNamed(value);
    } else if (name == "--wait") {
        request.portWait = DurationNamed("--wait", value);
    } else if (request.verb != Verb::Count) {
        // Reached only by --from and --frames, since TakesValue admits just four names and the two
        // others are handled above.
        throw Misused(std::string(name) + ": only count takes it");
    } else if (name == "--from") {
        // The upper limit matters to CommandRun::Count, which adds 1 and then tests for exactly
        // 255: started at 255 it would step to 256 and miss the return to 0.
        request.countFrom = static_cast<int>(CountNamed(name, value, 0, 254, "the count runs from 0 to 254"));
    } else {
        // The cap of 1000000000 fits a 32-bit long, so the cast in CountNamed keeps the value.
        request.countFrames = CountNamed(name, value, 1, 1000000000, "a number of frames from 1 up");
    }
}

CtlCommandLine Parsed(int argc, const char* const* argv)
{
    const Options options = SplitArguments(argc, argv);
    // Comes before the test for a missing command, so --help works alone.
    if (options.action)
        return {*options.action, {}, {}};
    if (options.positionals.empty())
        throw Misused("no command given (set, on, off, byte, status, pulse or count)");
    CtlRequest request;
    request.verb = VerbNamed(options.positionals[0]);
    ReadOperands(request, {options.positionals.begin() + 1, options.positionals.end()});
    // Applied in the order given, so the last of a repeated option wins, but the earlier ones must
    // be valid too.
    for (const auto& [name, value] : options.given)
        ReadOption(request, name, value);
    return {CtlAction::Run, request, {}};
}

}  // namespace

CtlCommandLine ParseCommandLine(int argc, const char* const* argv)
{
    try {
        return Parsed(argc, argv);
    } catch (const Misused& misused) {
        // The message is copied into a string here, before the exception that owns the text is
        // gone.
        return {CtlAction::Misuse, {}, std::string("relaycardctl: ") + misused.what()};
    }
}

std::string Usage()
{
    // Verbs, options, the 500 ms tick and the exit statuses are written out by hand, so a change
    // to kVerbs, TakesValue, kCountingTick or the statuses of RunCommand has to be made here as
    // well.
    return "usage: relaycardctl [--format=text|shell|json] [--wait DURATION] COMMAND\n"
           "  set RELAY... | set none   exactly these relays on (1 to 3), the others off\n"
           "  on RELAY...               these relays on, the others kept as the card holds them\n"
           "  off RELAY...              these relays off, the others kept as the card holds them\n"
           "  byte VALUE                the card's eight outputs (decimal, 0x.. or 0b..)\n"
           "  status                    what the card holds now\n"
           "  pulse RELAY DURATION      the relay on for that long (500ms, 2s), then back as it was\n"
           "  count [--from N] [--frames K]  the counting pattern, one value every 500 ms\n"
           "Switches the relay card on COM2; after each frame the card is read back.\n"
           "Exit status: 0 sent and read back as sent, 1 the port did not open, the adapter\n"
           "stopped answering or the card did not acknowledge, 2 this adapter cannot read\n"
           "the card back, 3 the card holds something else than was sent, 64 a wrong argument.\n";
}

std::string VersionLine()
{
    return std::string("relaycardctl ") + RELAYCARD_VERSION;
}
