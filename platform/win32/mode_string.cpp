#include "win32_comm.h"

BOOL WINAPI BuildCommDCBA(LPCSTR, LPDCB)
{
    return FALSE;  // placeholder
}
