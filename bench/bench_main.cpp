// The one entry of plovex_bench: runs every registered benchmark.
#include <cstdio>
#include <utility>
#include <vector>

#include "bench/bench.h"

namespace bench {

namespace {
// A function-level static: bench files register from their own static
// initialisers, whose order against this file's is not fixed.
std::vector<std::pair<const char*, BenchFunction>>& Registry() {
  static std::vector<std::pair<const char*, BenchFunction>> registry;
  return registry;
}
}  // namespace

Registration::Registration(const char* name, BenchFunction run) {
  Registry().emplace_back(name, run);
}

void Report(const char* name, double milliseconds) {
  std::printf("%s: %.3f ms\n", name, milliseconds);
  std::fflush(stdout);
}

size_t RunAll() {
  for (const auto& [name, run] : Registry()) run();
  return Registry().size();
}

}  // namespace bench

int main() {
  return bench::RunAll() > 0 ? 0 : 1;
}
