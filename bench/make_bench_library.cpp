// make_bench_library COUNT: prints the path of a cached library of COUNT forms, making it on
// first use. Used by the whole-process benchmarks.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_library.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_bench_library COUNT\n");
        return 2;
    }
    const int count = std::atoi(argv[1]);
    if (count < 0 || count > 100000) {
        std::fprintf(stderr, "make_bench_library: COUNT must be 0 to 100000\n");
        return 2;
    }
    std::string why;
    const std::string path = korvante::bench::cachedLibrary(count, why);
    if (path.empty()) {
        std::fprintf(stderr, "make_bench_library: %s\n", why.c_str());
        return 1;
    }
    std::printf("%s\n", path.c_str());
    return 0;
}
