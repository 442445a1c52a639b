// Every test that runs the emulated PC ends with the floppy controller's and
// the DMA controller's protocol-error logs empty: a floppy system that goes
// away with lines in them fails the test that made it. Tests whose point is
// a faulty driver clear the logs once they have looked at them.
#include <gtest/gtest.h>

#include "platform/hosted/floppy/floppy_system.h"

namespace test_support {
namespace {

void FailTheTest(const std::string& report) {
  ADD_FAILURE() << "the emulated floppy hardware saw a driver break its protocol:\n" << report;
}

struct Judge {
  Judge() { hosted::SetProtocolErrorSink(FailTheTest); }
};
const Judge kJudge;

}  // namespace
}  // namespace test_support
