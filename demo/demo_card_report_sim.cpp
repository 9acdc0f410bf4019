#include "card_report.h"
#include "demo_card_report.h"
#include "sim_port.h"

// COM2 was opened by the console; where it is simulated, its bench has the card.
void ReportCard()
{
    sim::PrintCardReport(win32::OpenSimulatedBench());
}
