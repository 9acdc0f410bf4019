#include "relay_card.h"
