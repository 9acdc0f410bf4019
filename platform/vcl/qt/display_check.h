// Qt aborts when it finds no display; the program says so in one line instead.
#pragma once

void ExitUnlessThereIsADisplay();
