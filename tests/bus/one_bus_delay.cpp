// One BusDelay, for gcov to count its loop. The line operations are stubs:
// only the wait runs.
#include "i2c.h"

void SetSDA(bool) {}
void SetSCL(bool) {}
bool ReadSDA()
{
    return true;
}

int main()
{
    BusDelay();
    return 0;
}
