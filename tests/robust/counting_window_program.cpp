/*
 * Builds the environment for one run of the window program, with the probe preloaded and COM2 and
 * its trace set, and hands back the started process without waiting for its window.
 */
#include "counting_window_program.h"

#include <cstdlib>

std::unique_ptr<SpawnedProgram> CountingWindowProgram(const std::string& program, const std::string& timerProbe,
                                                      const TempDir& dir, const std::string& trace,
                                                      CountingOptions options)
{
    // Built with the sanitizers, the probe comes before their runtime; that is fine here.
    const char* asan = std::getenv("ASAN_OPTIONS");
    // Options the caller's environment already has in ASAN_OPTIONS stay, with ours appended; when
    // it is unset the value is just ":verify_asan_link_order=0".
    EnvironmentChanges environment{{"QT_QPA_PLATFORM", "offscreen"},
                                   {"COM2", options.com2},
                                   {"COM2_TRACE", trace},
                                   {"LD_PRELOAD", timerProbe},
                                   {"ASAN_OPTIONS", std::string(asan ? asan : "") + ":verify_asan_link_order=0"}};
    // At 0 or below the variable is not added at all, rather than passed as "0".
    if (options.stuckAfterMs > 0)
        environment["RELAYCARD_PROBE_STUCK_AFTER_MS"] = std::to_string(options.stuckAfterMs);
    return std::make_unique<SpawnedProgram>(program, environment, dir.Path().string(),
                                            SpawnOptions{.ignored = std::move(options.ignored)});
}
