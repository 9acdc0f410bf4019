#include "protocol_checker.h"
