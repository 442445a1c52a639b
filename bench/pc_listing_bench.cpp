// The PC-DOS panel's reading of a host folder of 20,000 long names that all
// begin alike, so that every one needs an alias of the same stem: find first
// and next through the emulated DOS, the aliases, the cut to what one list
// block holds and the sort.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "bench/bench.h"
#include "panels/panels.h"
#include "panels/pc_listing.h"
#include "platform/hosted/machine.h"
#include "tests/trdos/trd_fixture.h"

namespace {

constexpr int kNames = 20000;

void PcListingBench() {
  trdos_test::TempFolder folder;
  const std::string c = folder.Path("c");
  mkdir(c.c_str(), 0755);
  for (int i = 0; i < kNames; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "/a rather long file name %05d.text", i);
    const int fd = open((c + name).c_str(), O_WRONLY | O_CREAT, 0644);
    if (fd >= 0) close(fd);
  }
  hosted::MachineConfig config;
  config.dosDrives['C'] = c;
  hosted::Machine machine(config);
  hosted::MachineScope scope(machine);
  // A list left by a program run before belongs to another machine's heap.
  panels::GetPanel(panels::kPcPanel) = panels::Panel{nullptr, 0, 0, 0};

  double best = 1e9;
  bool ok = true;
  for (int run = 0; run < 5; ++run) {
    const auto start = std::chrono::steady_clock::now();
    panels::ReadPcDirectory();
    const auto end = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double, std::milli>(end - start).count());
    ok = ok && panels::PcEntriesFound() == kNames &&
         panels::GetPanel(panels::kPcPanel).count == panels::kMaxPcEntries;
  }
  if (!ok) std::printf("pc_listing_20000_long_names: FAILED\n");
  bench::Report("pc_listing_20000_long_names", best);
}

const bench::Registration kRegistration("pc_listing_20000_long_names", PcListingBench);

}  // namespace
