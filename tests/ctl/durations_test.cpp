// Durations as a user writes them for --wait and pulse: what each spelling
// comes to, and what is no duration.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "durations.h"

namespace {

struct Spelling {
    const char* text;
    std::optional<long> milliseconds;  // nullopt: no duration
};

// clang-format off
const Spelling kSpellings[] = {
    {"500ms", 500},     {"2s", 2000},        {"1.5s", 1500},      {"0.25s", 250},    {"2", 2000},
    {"1min", 60000},    {"1h", 3600000},     {"24h", 86400000},   {"0.001s", 1},     {"1.2345s", 1234},
    {"0ms", 0},         {"25h", std::nullopt}, {"1441min", std::nullopt}, {"-1s", std::nullopt},
    {"", std::nullopt}, {"s", std::nullopt}, {".s", std::nullopt}, {"1 s", std::nullopt}, {"1e3ms", std::nullopt},
    {"1.5.5s", std::nullopt}, {"5days", std::nullopt}, {"99999999999999999999ms", std::nullopt},
    {"10MS", std::nullopt},
};
// clang-format on

TEST(Durations, EachSpellingComesToItsMillisecondsOrToNone)
{
    for (const Spelling& spelling : kSpellings) {
        const auto parsed = ParseDuration(spelling.text);
        if (spelling.milliseconds) {
            ASSERT_TRUE(parsed.has_value()) << "'" << spelling.text << "' taken for no duration";
            EXPECT_EQ(parsed->count(), *spelling.milliseconds) << "'" << spelling.text << "'";
        } else {
            EXPECT_FALSE(parsed.has_value()) << "'" << spelling.text << "' taken for " << parsed->count() << " ms";
        }
    }
}

}  // namespace
