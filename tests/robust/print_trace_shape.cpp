// Prints what a line trace holds, one "name=value" a line, for the shell
// tests that judge a trace: print_trace_shape TRACE.vcd
#include <cstdio>

#include "trace_shape.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s TRACE.vcd\n", argv[0]);
        return 2;
    }
    const TraceShape shape = ShapeOf(argv[1]);
    if (!shape.readable) {
        std::fprintf(stderr, "%s\n", shape.Describe().c_str());
        return 1;
    }
    std::printf("starts=%d\nstops=%d\nstop_conditions=%d\nclosed=%d\n", shape.starts, shape.stops, shape.stopConditions,
                shape.closed ? 1 : 0);
    return 0;
}
