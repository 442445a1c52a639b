#include "platform/hosted/machine.h"

#include <gtest/gtest.h>

#include "platform/bios.h"
#include "platform/console.h"
#include "platform/heap.h"
#include "platform/hosted/harness.h"
#include "platform/hosted/pc/heap.h"
#include "platform/hosted/pc/speaker.h"
#include "platform/interrupts.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "platform/runtime.h"

namespace hosted {
namespace {

TEST(Clock, TicksAtEighteenPointTwoHertz) {
  Machine m;
  MachineScope scope(m);
  m.Wait(1000 * kMilli);
  EXPECT_EQ(m.Ticks(), 18u);  // 18.2065 ticks in a second
  m.Wait(TickTime(100) - m.Time().Now());
  EXPECT_EQ(m.Ticks(), 100u);
}

TEST(Clock, TickPollMovesToTheNextTickOnly) {
  Machine m;
  MachineScope scope(m);
  const uint16_t first = platform::TimerTicks();
  EXPECT_EQ(platform::TimerTicks(), static_cast<uint16_t>(first + 1));
  EXPECT_EQ(platform::TimerTicks(), static_cast<uint16_t>(first + 2));
}

TEST(Bios, MotorCountdownStopsTheMotor) {
  Machine m;
  MachineScope scope(m);
  std::vector<uint8_t> dorWrites;
  m.Ports().MapWrite(0x3F2, [&](uint8_t v) { dorWrites.push_back(v); });
  m.SetBiosByte(platform::bios_data::kMotorStatus, 0x01);
  m.SetBiosByte(platform::bios_data::kMotorCountdown, 3);
  m.Wait(TickTime(2));
  EXPECT_EQ(m.BiosByte(platform::bios_data::kMotorStatus), 0x01);
  EXPECT_TRUE(dorWrites.empty());
  m.Wait(TickTime(2));
  EXPECT_EQ(m.BiosByte(platform::bios_data::kMotorStatus), 0x00);
  ASSERT_EQ(dorWrites.size(), 1u);
  EXPECT_EQ(dorWrites[0], 0x0C);
}

TEST(Bios, DisketteTableAndStartRate) {
  Machine m;
  MachineScope scope(m);
  const auto* table = static_cast<const uint8_t*>(platform::PointerTo(platform::GetVector(0x1E)));
  EXPECT_EQ(table[0], 0xDF);
  EXPECT_EQ(table[2], 0x25);
  EXPECT_EQ(table[10], 0x08);
  EXPECT_EQ(platform::BiosDataByte(platform::bios_data::kLastDataRate) >> 6, 0);  // 500 kbit/s
  uint8_t type = 0;
  EXPECT_TRUE(platform::FloppyDriveType(0, type));
  EXPECT_EQ(type, 4);
  EXPECT_FALSE(platform::FloppyDriveType(2, type));
  EXPECT_EQ(platform::EquipmentWord() & 0xC1, 0x41);  // two floppies
}

// IRQ 6 through vector 0Eh: served only with interrupts enabled, and only
// once until the handler's end of interrupt.
int g_irqCount = 0;
void CountingHandler() {
  ++g_irqCount;
}
void CountingHandlerWithEoi() {
  ++g_irqCount;
  platform::PortOut(0x20, 0x20);
}

TEST(Pic, Irq6NeedsEnabledInterruptsAndEoi) {
  Machine m;
  MachineScope scope(m);
  g_irqCount = 0;
  platform::SetVector(0x0E, platform::HandlerAddress(CountingHandler));
  platform::DisableInterrupts();
  m.InterruptController().Pulse(6);
  m.Step(0);
  EXPECT_EQ(g_irqCount, 0);
  platform::EnableInterrupts();
  EXPECT_EQ(g_irqCount, 1);
  m.InterruptController().Pulse(6);  // no EOI yet: IRQ 6 stays blocked
  m.Step(0);
  EXPECT_EQ(g_irqCount, 1);
  platform::PortOut(0x20, 0x20);
  EXPECT_EQ(g_irqCount, 2);
  platform::SetVector(0x0E, platform::HandlerAddress(CountingHandlerWithEoi));
  platform::PortOut(0x20, 0x20);
  m.InterruptController().Pulse(6);
  m.Step(0);
  m.InterruptController().Pulse(6);
  m.Step(0);
  EXPECT_EQ(g_irqCount, 4);
}

TEST(Heap, BlocksAreGuarded) {
  MachineConfig config;
  config.heapBytes = 4096;
  Machine m(config);
  MachineScope scope(m);
  void* a = platform::TryAllocate(1000);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(platform::FarAddressOf(a).offset, 0);  // paragraph aligned
  EXPECT_EQ(platform::TryAllocate(8000), nullptr);
  void* b = platform::Allocate(1000);
  platform::Release(a);
  void* c = platform::Allocate(500);  // first fit reuses a's place
  EXPECT_EQ(c, a);
  platform::Release(b);
  platform::Release(c);
  EXPECT_EQ(m.HeapMemory().LiveBlocks(), 0u);
}

void AllocateTooMuch() {
  platform::Allocate(1u << 20);
}
void FreeTwice() {
  void* p = platform::Allocate(16);
  platform::Release(p);
  platform::Release(p);
}
void OverwriteHeader() {
  auto* p = static_cast<uint8_t*>(platform::Allocate(16));
  p[-16] = 0;
  platform::Allocate(16);
}

TEST(Heap, FatalStops) {
  struct Case {
    ProgramEntry entry;
    const char* message;
  } cases[] = {{AllocateTooMuch, "Storage, Fatal error : Heap overflow"},
               {FreeTwice, "Storage, Fatal error : Invalid dispose"},
               {OverwriteHeader, "Storage, Fatal error : Corrupt heap"}};
  for (const Case& c : cases) {
    Machine m;
    EXPECT_EQ(RunProgram(m, c.entry), 1) << c.message;
    EXPECT_EQ(m.Run().FatalMessage(), c.message);
  }
}

std::vector<int> g_order;
platform::TerminationProc g_prevA, g_prevB;
void ProcA() {
  g_order.push_back(1);
  g_prevA();
}
void ProcB() {
  g_order.push_back(2);
  g_prevB();
}
void ProgramWithChain() {
  g_prevA = platform::InstallTerminationProc(ProcA);
  g_prevB = platform::InstallTerminationProc(ProcB);
  platform::EndProgram(7);
}
void ProcFatalInside() {
  g_order.push_back(3);
  platform::FatalStop("boom");
}
void ProgramFatalInChain() {
  g_prevA = platform::InstallTerminationProc(ProcA);
  platform::InstallTerminationProc(ProcFatalInside);
}

TEST(Runtime, TerminationChainRunsLastInstalledFirstAndOnce) {
  Machine m;
  g_order.clear();
  EXPECT_EQ(RunProgram(m, ProgramWithChain), 7);
  EXPECT_EQ(g_order, (std::vector<int>{2, 1}));

  Machine m2;
  g_order.clear();
  EXPECT_EQ(RunProgram(m2, ProgramFatalInChain), 1);
  EXPECT_EQ(g_order, (std::vector<int>{3}));  // the chain does not start again
  EXPECT_EQ(m2.Run().FatalMessage(), "boom");
}

TEST(Runtime, SortAndNumbers) {
  static std::vector<int> items;
  items = {0, 5, 3, 9, 1, 1, 7};  // index 0 unused: 1-based
  Machine m;
  MachineScope scope(m);
  platform::Sort(
      6, [](uint16_t a, uint16_t b) { return items[a] < items[b]; },
      [](uint16_t a, uint16_t b) { std::swap(items[a], items[b]); });
  EXPECT_EQ(items, (std::vector<int>{0, 1, 1, 3, 5, 7, 9}));
  char text[16];
  EXPECT_EQ(platform::UnsignedToText(65535, 9, text, sizeof text), 9);
  EXPECT_STREQ(text, "    65535");
  platform::UnsignedToText(0, 0, text, sizeof text);
  EXPECT_STREQ(text, "0");
}

TEST(Speaker, RecordsTones) {
  Machine m;
  MachineScope scope(m);
  platform::PortOut(0x43, 0xB6);
  const uint16_t divisor = static_cast<uint16_t>(1193181 / 200);
  platform::PortOut(0x42, static_cast<uint8_t>(divisor));
  platform::PortOut(0x42, static_cast<uint8_t>(divisor >> 8));
  platform::PortOut(0x61, platform::PortIn(0x61) | 3);
  platform::DelayMs(15);
  platform::PortOut(0x61, platform::PortIn(0x61) & 0xFC);
  ASSERT_EQ(m.Sound().Tones().size(), 1u);
  EXPECT_EQ(m.Sound().Tones()[0].frequencyHz, 200u);
  EXPECT_NEAR(static_cast<double>(m.Sound().Tones()[0].duration), 15e6, 1e5);
}

// The harness: a program that waits for keys is suspended and resumed.
void EchoKeysUntilQ() {
  for (;;) {
    while (!platform::KeyAvailable()) {
    }
    const uint8_t c = platform::ReadKey();
    if (c == 'q') platform::EndProgram(3);
    platform::SetBiosDataByte(0xF0, c);  // somewhere a test can see
  }
}

TEST(Harness, RunsUntilTheProgramWaitsForAKey) {
  Harness h;
  h.Start(EchoKeysUntilQ);
  EXPECT_FALSE(h.Ended());
  EXPECT_EQ(h.IdleCount(), 1u);
  h.Press('a');
  EXPECT_EQ(h.machine().BiosByte(0xF0), 'a');
  h.Type("bc");
  h.RunUntilIdle();
  EXPECT_EQ(h.machine().BiosByte(0xF0), 'c');
  h.Press('q');
  EXPECT_TRUE(h.Ended());
  EXPECT_EQ(h.ExitCode(), 3);
}

TEST(Harness, ATestMayEndWhileTheProgramRuns) {
  Harness h;
  h.Start(EchoKeysUntilQ);
  EXPECT_FALSE(h.Ended());
}  // the destructor stops the program

}  // namespace
}  // namespace hosted

namespace hosted {
namespace {

// Ctrl+C runs vector 23h; DOS's own handler ends the program through its
// termination chain, a program's own handler lets the key through.
int g_breaks = 0;
void CountBreak() {
  ++g_breaks;
}
void ReadTwoKeysWithOwnBreakHandler() {
  platform::SetVector(0x23, platform::HandlerAddress(CountBreak));
  platform::SetBiosDataByte(0xF0, platform::ReadKey());
  platform::SetBiosDataByte(0xF1, platform::ReadKey());
  platform::SetBiosDataByte(0xF2, platform::ReadKey());
  platform::EndProgram(4);
}
void ReadKeysWithDosBreakHandler() {
  for (;;) platform::ReadKey();
}

TEST(Keyboard, CtrlCRunsVector23) {
  g_breaks = 0;
  Harness own;
  own.Key(0x03);
  own.Extended(0x03);  // Ctrl+2's scan code is no Ctrl+C
  own.Start(ReadTwoKeysWithOwnBreakHandler);
  EXPECT_TRUE(own.Ended());
  EXPECT_EQ(own.ExitCode(), 4);
  EXPECT_EQ(g_breaks, 1);
  EXPECT_EQ(own.machine().BiosByte(0xF0), 0x03);

  Harness dos;
  dos.Key('x');
  dos.Key(0x03);
  dos.Start(ReadKeysWithDosBreakHandler);
  EXPECT_TRUE(dos.Ended());
  EXPECT_EQ(dos.ExitCode(), 0);
}

}  // namespace
}  // namespace hosted
