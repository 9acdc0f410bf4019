// The card session as a program runs it, for the tests that put a port of
// another kind behind COM2 (the modem-line stand-in is loaded into a process):
// opens the card, says its reach and words, writes the byte of argv[1] (0x05
// without one) and reads the card back when it can, then closes the card.
//   reach: Readable
//   words: COM2: CTS follows SDA, ...
//   settle: 0 us
//   write: address acked, data acked
//   read: address acked, 0x05
#include <cstdio>
#include <cstdlib>
#include <string>

#include "card_session.h"
#include "line_calls.h"

namespace {

const char* ReachName(CardReach reach)
{
    switch (reach) {
    case CardReach::Readable: return "Readable";
    case CardReach::WriteOnly: return "WriteOnly";
    case CardReach::PortFailed: return "PortFailed";
    }
    return "?";
}

const char* Acked(bool acked)
{
    return acked ? "acked" : "not acked";
}

}  // namespace

int main(int argc, char** argv)
{
    const auto data = static_cast<std::uint8_t>(argc > 1 ? std::strtoul(argv[1], nullptr, 0) : 0x05);
    const CardOpening opening = OpenCard();
    std::printf(
        "reach: %s\nwords: %s\nsettle: %lld us\n", ReachName(opening.reach), opening.words.c_str(),
        static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(opening.clock.ctsSettle).count()));
    int status = 0;
    try {
        if (opening.reach != CardReach::PortFailed) {
            const WriteOutcome written = WriteCard(data, opening.clock);
            std::printf("write: address %s, data %s\n", Acked(written.addressAcked), Acked(written.dataAcked));
        }
        if (opening.reach == CardReach::Readable) {
            const ReadOutcome read = ReadCard(opening.clock);
            std::printf("read: address %s, 0x%02X\n", Acked(read.addressAcked), read.data);
        }
    } catch (const AdapterStopped& stopped) {
        std::printf("stopped: %s\n", stopped.what());
        status = 1;
    }
    CloseCard();
    return status;
}
