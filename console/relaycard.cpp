// relaycard: the main window over the relay console.
#include "Unit1.h"

int main()
{
    Application->Initialize();
    Application->CreateForm(Form1);
    Application->Run();
    return 0;
}
