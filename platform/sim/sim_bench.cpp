#include "sim_bench.h"
