// What the demo says of the card after each frame: where COM2 is the
// simulated card, what it latched; on real hardware there is nothing to ask.
#pragma once

void ReportCard();
