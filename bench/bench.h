// A tiny benchmark registry. Each bench file defines its functions and a
// Registration object at file level; bench_main.cpp runs them all in the
// order they registered. A benchmark prints its figures with Report, one
// "name: value ms" line each.
#pragma once

#include <cstddef>

namespace bench {

using BenchFunction = void (*)();

class Registration {
 public:
  Registration(const char* name, BenchFunction run);
};

void Report(const char* name, double milliseconds);

// Runs every registered benchmark; returns how many ran.
size_t RunAll();

}  // namespace bench
