#include "i2c_bus.h"
