// The payloads a relay and the outputs take, what they leave on the card,
// and commands that come faster than frames: the last one per topic wins,
// and the card ends as if every command had been carried out in turn.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command.h"
#include "inbox.h"
#include "row_name.h"
#include "topics.h"

namespace {

using namespace mqtt;

// The name is the middle part of the topics written out below, so the two must change together.
const Topics kTopics("bench");

// One payload tried on two starting states: 0x00 shows the bits it sets, 0xFF the bits it clears.
// Relay 2 OFF leaves 0x00 as it is and turns 0xFF into 0xFD, so a command that touched other
// relays would show.
struct PayloadRow {
    const char* name;
    std::string topic;
    std::string payload;
    int outputsFrom00;  // the outputs after the command on 0x00; -1: refused
    int outputsFromFF;
};

class Payload : public ::testing::TestWithParam<PayloadRow> {};

TEST_P(Payload, IsCarriedOutOrRefusedWithAReason)
{
    const PayloadRow& row = GetParam();
    const CommandReading reading = ReadCommand(kTopics, row.topic, row.payload);
    // A negative outputsFrom00 alone marks a refusal; outputsFromFF is not looked at then. There
    // is no command to apply, but a reason must be given.
    if (row.outputsFrom00 < 0) {
        EXPECT_FALSE(reading.understood);
        EXPECT_FALSE(reading.problem.empty());
        return;
    }
    ASSERT_TRUE(reading.understood) << reading.problem;
    EXPECT_EQ(Applied(reading.command, 0x00), row.outputsFrom00);
    EXPECT_EQ(Applied(reading.command, 0xFF), row.outputsFromFF);
}

// ON typed by hand with a line end is refused, and the words say why: on
// the screen it looks like ON.
TEST(PayloadTypedByHand, ALineEndOrSpaceAroundIsSaid)
{
    for (const std::string payload : {"ON\n", " OFF", "ON\r\n"}) {
        const CommandReading reading = ReadCommand(kTopics, "relaycard/bench/relay/1/set", payload);
        EXPECT_FALSE(reading.understood);
        EXPECT_NE(reading.problem.find("a line end or a space around it, as echo and mosquitto_pub -s send"),
                  std::string::npos)
            << reading.problem;
    }
    // Without its line end this would still be wrong, so the hint about spaces would mislead and
    // the plain reason is expected.
    EXPECT_EQ(ReadCommand(kTopics, "relaycard/bench/relay/1/set", "on\n").problem, "not ON or OFF");
}

// Relay n is bit n - 1, so relay 3 gives 0x04. The row with a NUL states its length of 3, because
// the literal alone would end at the NUL and arrive as a valid ON. The megabyte of digits is far
// beyond what any integer type holds.
INSTANTIATE_TEST_SUITE_P(
    Commands, Payload,
    ::testing::Values(PayloadRow{"relay_1_on", "relaycard/bench/relay/1/set", "ON", 0x01, 0xFF},
                      PayloadRow{"relay_3_on", "relaycard/bench/relay/3/set", "ON", 0x04, 0xFF},
                      PayloadRow{"relay_2_off", "relaycard/bench/relay/2/set", "OFF", 0x00, 0xFD},
                      PayloadRow{"outputs_0", "relaycard/bench/outputs/set", "0", 0x00, 0x00},
                      PayloadRow{"outputs_255", "relaycard/bench/outputs/set", "255", 0xFF, 0xFF},
                      PayloadRow{"outputs_leading_zero", "relaycard/bench/outputs/set", "005", 0x05, 0x05},
                      PayloadRow{"lower_case_on", "relaycard/bench/relay/1/set", "on", -1, -1},
                      PayloadRow{"one_for_on", "relaycard/bench/relay/1/set", "1", -1, -1},
                      PayloadRow{"empty", "relaycard/bench/relay/1/set", "", -1, -1},
                      PayloadRow{"on_with_a_line_end", "relaycard/bench/relay/1/set", "ON\n", -1, -1},
                      PayloadRow{"on_with_a_nul", "relaycard/bench/relay/1/set", std::string("ON\0", 3), -1, -1},
                      PayloadRow{"invalid_utf8", "relaycard/bench/relay/1/set", "\xff\xfe", -1, -1},
                      PayloadRow{"a_megabyte", "relaycard/bench/relay/1/set", std::string(1 << 20, 'O'), -1, -1},
                      PayloadRow{"byte_256", "relaycard/bench/outputs/set", "256", -1, -1},
                      PayloadRow{"byte_negative", "relaycard/bench/outputs/set", "-1", -1, -1},
                      PayloadRow{"byte_in_hex", "relaycard/bench/outputs/set", "0x05", -1, -1},
                      PayloadRow{"byte_empty", "relaycard/bench/outputs/set", "", -1, -1},
                      PayloadRow{"byte_a_megabyte_of_digits", "relaycard/bench/outputs/set", std::string(1 << 20, '1'),
                                 -1, -1},
                      PayloadRow{"relay_4", "relaycard/bench/relay/4/set", "ON", -1, -1},
                      PayloadRow{"relay_0", "relaycard/bench/relay/0/set", "ON", -1, -1}),
    RowName<PayloadRow>);

// Everything the inbox holds now, without waiting.
Delivery TakeNow(Inbox& inbox)
{
    // The deadline has passed by the time Take looks at it, so there is nothing to wait for.
    return inbox.Take(std::chrono::steady_clock::now());
}

// Applies the commands front to back, each to what the one before left. The order counts, since an
// outputs command replaces all eight bits.
std::uint8_t CarriedOut(const std::vector<Command>& commands, std::uint8_t outputs)
{
    for (const Command& command : commands)
        outputs = Applied(command, outputs);
    return outputs;
}

// Relay 1 and the outputs are each sent twice. The later command drops the earlier one and goes to
// the end, which leaves relay 2 ON, relay 1 OFF, outputs 0xF0. Had it taken the earlier one's
// place, relay 2 would come last and the card would end at 0xF2 instead of 0xF0.
TEST(Inbox, TheLastCommandOfEachTopicWinsInTheOrderOfTheLastOnes)
{
    Inbox inbox;
    inbox.Put(RelayCommand{1, true});
    inbox.Put(OutputsCommand{0x00});
    inbox.Put(RelayCommand{2, true});
    inbox.Put(RelayCommand{1, false});
    inbox.Put(OutputsCommand{0xF0});
    const Delivery delivery = TakeNow(inbox);
    ASSERT_EQ(delivery.commands.size(), 3u);
    EXPECT_EQ(std::get<RelayCommand>(delivery.commands[0]).relay, 2);
    EXPECT_FALSE(std::get<RelayCommand>(delivery.commands[1]).on);
    EXPECT_EQ(std::get<OutputsCommand>(delivery.commands[2]).outputs, 0xF0);
    // Take empties the inbox, so no command is carried out twice.
    EXPECT_TRUE(TakeNow(inbox).commands.empty());
}

TEST(Inbox, CoalescedCommandsLeaveTheCardAsEveryCommandInTurnWould)
{
    // The fixed seed makes a failing round come back the same on the next run.
    std::mt19937 random(28);
    for (int round = 0; round < 2000; ++round) {
        Inbox inbox;
        std::vector<Command> sent;
        const int count = 1 + static_cast<int>(random() % 12);
        for (int i = 0; i < count; ++i) {
            // Kinds 0 to 2 are relays 1 to 3, and 3 is the outputs. With up to twelve commands on
            // four topics, repeats are common, and at most four commands can be left.
            const unsigned kind = random() % 4;
            const Command command = kind < 3 ? Command{RelayCommand{static_cast<int>(kind) + 1, random() % 2 == 0}}
                                             : Command{OutputsCommand{static_cast<std::uint8_t>(random())}};
            sent.push_back(command);
            inbox.Put(command);
        }
        // A random start matters because relays that no command names must keep their bits.
        const auto start = static_cast<std::uint8_t>(random());
        const Delivery delivery = TakeNow(inbox);
        EXPECT_LE(delivery.commands.size(), 4u);
        ASSERT_EQ(CarriedOut(delivery.commands, start), CarriedOut(sent, start)) << "round " << round;
    }
}

TEST(Inbox, ABrokerConnectionIsHandedOverOnceAndWakesTheBusThread)
{
    Inbox inbox;
    inbox.Connected();
    // The connection is already noted when Take is called, so the 30 seconds are not meant to be
    // waited out. The second take shows that the flag was cleared by the first.
    const Delivery delivery = inbox.Take(std::chrono::steady_clock::now() + std::chrono::seconds(30));
    EXPECT_TRUE(delivery.connected);
    EXPECT_TRUE(delivery.commands.empty());
    EXPECT_FALSE(TakeNow(inbox).connected);
}

TEST(Inbox, TheBrokerTakingAllWakesTheBusThreadWithNothingToCarryOut)
{
    Inbox inbox;
    inbox.BrokerTookAll();
    const auto start = std::chrono::steady_clock::now();
    const Delivery delivery = inbox.Take(start + std::chrono::seconds(30));
    // Ten seconds leaves room for a loaded machine, yet a Take that slept until its deadline of 30
    // would fail. The wake-up is the whole message: the delivery itself is blank.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(delivery.commands.empty());
    EXPECT_FALSE(delivery.connected);
    EXPECT_FALSE(delivery.homeAssistantStarted);
}

}  // namespace
