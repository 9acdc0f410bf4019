#include "demo_card_report.h"

// A real card answers only with its acknowledge, which the demo already shows.
void ReportCard() {}
