// DMA channel 2 at port level, with the controller's side driven directly.
#include "platform/hosted/floppy/dma8237.h"

#include <gtest/gtest.h>

#include "platform/hosted/floppy/floppy_system.h"
#include "platform/hosted/machine.h"
#include "platform/ports.h"
#include "support/fdc_port.h"

namespace hosted {
namespace {

using platform::PortIn;
using platform::PortOut;
using test_support::SetupDma;

struct DmaRig {
  DmaRig() : scope(machine) {}
  Dma8237& dma() { return machine.Floppy().Dma(); }
  Machine machine;
  MachineScope scope;
};

TEST(Dma, CountMinusOneMovesExactlyTheBytesAndMasksAtTc) {
  DmaRig rig;
  SetupDma(0x46, 0x31000, 10);
  EXPECT_FALSE(rig.dma().Masked());
  const uint8_t data[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  const Dma8237::Moved moved = rig.dma().FromDevice(data, 16);
  EXPECT_EQ(moved.bytes, 10u);
  EXPECT_TRUE(moved.terminalCount);
  EXPECT_TRUE(rig.dma().Masked());
  EXPECT_EQ(rig.machine.Mem().Read8(0x31009), 10);
  EXPECT_EQ(rig.machine.Mem().Read8(0x3100A), 0);
  // Afterwards the count reads FFFFh and the address start + length.
  PortOut(0x0C, 0);
  EXPECT_EQ(PortIn(0x05), 0xFF);
  EXPECT_EQ(PortIn(0x05), 0xFF);
  EXPECT_EQ(PortIn(0x04), 0x0A);
  EXPECT_EQ(PortIn(0x04), 0x10);
  EXPECT_EQ(PortIn(0x08) & 0x04, 0x04);  // TC of channel 2, cleared by the read
  EXPECT_EQ(PortIn(0x08) & 0x04, 0);
}

TEST(Dma, AddressWrapsInsideItsPage) {
  DmaRig rig;
  SetupDma(0x46, 0x2FFFE, 4);
  const uint8_t data[4] = {0xA1, 0xA2, 0xA3, 0xA4};
  rig.dma().FromDevice(data, 4);
  Memory& mem = rig.machine.Mem();
  EXPECT_EQ(mem.Read8(0x2FFFF), 0xA2);
  EXPECT_EQ(mem.Read8(0x20000), 0xA3);  // not 30000h: no carry into the page
  EXPECT_EQ(mem.Read8(0x30000), 0x00);
}

TEST(Dma, FlipFlopIsSharedByAddressAndCount) {
  DmaRig rig;
  PortOut(0x0C, 0);
  PortOut(0x04, 0x34);  // address low
  PortOut(0x05, 0x12);  // the flip-flop now points at a high byte: count high
  EXPECT_EQ(rig.dma().CurrentAddress(), 0x0034);
  EXPECT_EQ(rig.dma().CurrentCount(), 0x1200);
}

TEST(Dma, VerifyCountsButTouchesNoMemory) {
  DmaRig rig;
  SetupDma(0x42, 0x0000, 3);
  uint8_t data[3] = {9, 9, 9};
  EXPECT_TRUE(rig.dma().FromDevice(data, 3).terminalCount);
  EXPECT_EQ(rig.machine.Mem().Read8(0), 0);
}

TEST(Dma, MaskedOrCascadeChannelDoesNotAnswer) {
  DmaRig rig;
  EXPECT_FALSE(rig.dma().Answers());  // masked since power-on
  SetupDma(0x46, 0x1000, 8);
  EXPECT_TRUE(rig.dma().Answers());
  PortOut(0x0A, 0x06);
  EXPECT_FALSE(rig.dma().Answers());
  PortOut(0x0B, 0xC6);  // cascade
  PortOut(0x0A, 0x02);
  EXPECT_FALSE(rig.dma().Answers());
  PortOut(0x0A, 0x06);
  PortOut(0x0B, 0x46);
  PortOut(0x0A, 0x02);
  PortOut(0x0A, 0x05);  // another channel's mask leaves channel 2 alone
  EXPECT_TRUE(rig.dma().Answers());
}

TEST(Dma, ProgrammingAnUnmaskedChannelIsFlagged) {
  DmaRig rig;
  SetupDma(0x46, 0x1000, 8);  // masked first, as it should be
  EXPECT_EQ(rig.dma().Errors().Total(), 0u);
  // A driver that goes on without masking: each register write counts, the
  // mask of another channel changes nothing.
  PortOut(0x0A, 0x05);
  PortOut(0x0B, 0x4A);
  PortOut(0x0C, 0);
  PortOut(0x04, 0);
  PortOut(0x04, 0x20);
  PortOut(0x81, 1);
  PortOut(0x05, 0xFF);
  PortOut(0x05, 0);
  EXPECT_EQ(rig.dma().Errors().programmedUnmasked, 6u);
  EXPECT_EQ(rig.dma().Errors().log.front(), "DMA channel 2 mode written while unmasked");
  rig.machine.Floppy().ClearLogs();  // looked at: the judge at the end is not to see them
}

TEST(Dma, ReadFromMemoryFeedsTheDevice) {
  DmaRig rig;
  rig.machine.Mem().Write8(0x40000, 0x5A);
  rig.machine.Mem().Write8(0x40001, 0xA5);
  SetupDma(0x4A, 0x40000, 2);
  uint8_t out[4] = {};
  EXPECT_EQ(rig.dma().ToDevice(out, 4).bytes, 2u);
  EXPECT_EQ(out[0], 0x5A);
  EXPECT_EQ(out[1], 0xA5);
}

}  // namespace
}  // namespace hosted
