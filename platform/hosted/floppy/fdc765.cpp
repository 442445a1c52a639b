#include "platform/hosted/floppy/fdc765.h"

#include <cstdio>

#include "platform/hosted/floppy/device_clock.h"
#include "platform/hosted/floppy/dma8237.h"
#include "platform/hosted/floppy/floppy_drive.h"
#include "platform/hosted/floppy/track_timing.h"
#include "platform/hosted/pc/board.h"

namespace hosted {

namespace {

constexpr uint8_t kIrq = 6;
// RQM stays low this long after a byte through the data register.
constexpr Nanos kRqmRecovery = 4 * kMicro;
// An 82077 gives up RECALIBRATE after this many step pulses.
constexpr uint8_t kRecalibratePulses = 79;
constexpr size_t kLogLimit = 64;
// The command and DOR logs keep this many entries at most: a program that
// runs for hours must not grow with every command it ever sent.
constexpr size_t kHistoryLimit = 1 << 16;

// Makes room for one more entry, dropping the older half when full.
template <class Log>
void MakeRoom(Log& log) {
  if (log.size() >= kHistoryLimit) log.erase(log.begin(), log.begin() + kHistoryLimit / 2);
}

struct CommandShape {
  Opcode opcode;
  uint8_t length;  // command bytes in all
};

// The command byte, with the MT, MFM and SK bits each command allows.
CommandShape ShapeOf(uint8_t code) {
  if (code == 0x03) return {Opcode::Specify, 3};
  if (code == 0x08) return {Opcode::SenseInterruptStatus, 1};
  if (code == 0x07) return {Opcode::Recalibrate, 2};
  if (code == 0x0F) return {Opcode::Seek, 3};
  if ((code & 0x1F) == 0x06) return {Opcode::ReadData, 9};
  if ((code & 0x3F) == 0x05) return {Opcode::WriteData, 9};
  if ((code & 0xBF) == 0x0D) return {Opcode::FormatTrack, 6};
  return {Opcode::Invalid, 1};
}

std::string Hex(uint8_t v) {
  char text[8];
  std::snprintf(text, sizeof text, "%02Xh", v);
  return text;
}

const char* PhaseName(Phase p) {
  switch (p) {
    case Phase::Reset:
      return "reset";
    case Phase::Idle:
      return "idle";
    case Phase::Command:
      return "command";
    case Phase::Execution:
      return "execution";
    case Phase::Result:
      return "result";
  }
  return "?";
}

}  // namespace

Fdc765::Fdc765(Board& board, Dma8237& dma, Drives& drives, DeviceClock& mechanics)
    : board_(board), dma_(dma), drives_(drives), mechanics_(mechanics) {}

void Fdc765::Attach(PortBus& bus) {
  bus.MapWrite(0x3F2, [this](uint8_t v) { WriteDigitalOutput(v); });
  bus.MapRead(0x3F4, [this] { return ReadMainStatus(); });
  bus.MapWrite(0x3F5, [this](uint8_t v) { WriteData(v); });
  bus.MapRead(0x3F5, [this] { return ReadData(); });
  bus.MapWrite(0x3F7, [this](uint8_t v) { WriteConfigurationControl(v); });
  bus.MapRead(0x3F7, [this] { return ReadDigitalInput(); });
}

void Fdc765::ClearLogs() {
  commands_.clear();
  dorWrites_.clear();
  errors_ = ProtocolErrors{};
}

// --- the digital output register ---

void Fdc765::WriteDigitalOutput(uint8_t value) {
  MakeRoom(dorWrites_);
  dorWrites_.push_back(value);
  dor_ = value;
  for (uint8_t i = 0; i < 4; ++i) {
    if (drives_[i]) drives_[i]->SetMotor((value >> (dor::kMotorShift + i)) & 1, mechanics_.Now());
  }
  if ((value & dor::kNotReset) == 0) {
    if (phase_ != Phase::Reset) EnterReset();
  } else if (phase_ == Phase::Reset) {
    LeaveReset();
  }
  UpdateLine();
  DrivesChanged();
}

uint8_t Fdc765::ReadDigitalInput() {
  // Only bit 7 is ours; the rest belongs to the hard-disk side, absent here.
  // Asking for the line is when a disk changed outside goes in.
  FloppyDrive* drive = SelectedDrive();
  if (drive != nullptr) drive->Refresh();
  return static_cast<uint8_t>(0x7F | (drive != nullptr && drive->DiskChanged() ? 0x80 : 0));
}

void Fdc765::EnterReset() {
  phase_ = Phase::Reset;
  stalled_ = false;
  result_.clear();
  resultPos_ = 0;
  resultInterrupts_ = false;
  senseDrive_ = -1;
  commandBytes_.clear();
  pendingValid_.fill(false);
  driveBusy_ = 0;
  byteHoldoff_ = false;
  SetInterrupt(false);
}

void Fdc765::LeaveReset() {
  // The counters clear, the heads stay where they are, and polling finds a
  // ready change on every drive position that is ready.
  pcn_.fill(0);
  phase_ = Phase::Idle;
  bool any = false;
  for (uint8_t i = 0; i < 4; ++i) {
    pendingValid_[i] = DriveReady(i);
    pendingSt0_[i] = static_cast<uint8_t>(st0::kReadyChanged | i);
    any = any || pendingValid_[i];
  }
  if (any) SetInterrupt(true);
}

// --- the interrupt line ---

void Fdc765::SetInterrupt(bool on) {
  intOut_ = on;
  UpdateLine();
}

void Fdc765::UpdateLine() {
  // DOR bit 3 connects the output to the bus.
  const bool high = intOut_ && (dor_ & dor::kDmaGate) != 0;
  if (high != lineHigh_) {
    lineHigh_ = high;
    board_.InterruptController().SetLine(kIrq, high);
  }
}

bool Fdc765::InterruptDelivered() const {
  // On the bus, and taken by the processor: the interrupt controller no
  // longer holds the request.
  return lineHigh_ &&
         (board_.InterruptController().Requested() & static_cast<uint8_t>(1u << kIrq)) == 0;
}

// --- the main status register and the data register ---

bool Fdc765::RqmHeldLow() const {
  return byteHoldoff_ && board_.Time().Now() - lastByteAt_ < kRqmRecovery;
}

void Fdc765::ByteMoved() {
  byteHoldoff_ = true;
  lastByteAt_ = board_.Time().Now();
}

uint8_t Fdc765::ReadMainStatus() {
  if (unresponsive_ || phase_ == Phase::Reset) return 0;
  uint8_t v = driveBusy_;
  switch (phase_) {
    case Phase::Idle:
      v |= msr::kRequestForMaster;
      break;
    case Phase::Command:
      v |= msr::kRequestForMaster | msr::kBusy;
      break;
    case Phase::Execution:
      v |= msr::kBusy;
      break;
    case Phase::Result:
      v |= msr::kRequestForMaster | msr::kDataToHost | msr::kBusy;
      break;
    case Phase::Reset:
      break;
  }
  if (RqmHeldLow()) {
    v &= static_cast<uint8_t>(~msr::kRequestForMaster);
    byteHoldoff_ = false;  // the next look finds it back
  }
  return v;
}

void Fdc765::Refuse(uint32_t& counter, const std::string& what) {
  ++counter;
  if (errors_.log.size() < kLogLimit) errors_.log.push_back(what);
}

void Fdc765::WriteData(uint8_t value) {
  if (unresponsive_) return;
  const bool wants = phase_ == Phase::Idle || phase_ == Phase::Command;
  if (!wants || RqmHeldLow()) {
    Refuse(errors_.writeRefused, "data byte " + Hex(value) + " written in the " +
                                     PhaseName(phase_) + " phase" +
                                     (wants ? " before RQM came back" : ""));
    return;
  }
  ByteMoved();
  if (phase_ == Phase::Idle) {
    BeginCommand(value);
    return;
  }
  commandBytes_.push_back(value);
  if (commandBytes_.size() == commandLength_) Execute();
}

uint8_t Fdc765::ReadData() {
  if (unresponsive_) return 0xFF;
  if (phase_ != Phase::Result || RqmHeldLow()) {
    Refuse(errors_.readRefused, std::string("data register read in the ") + PhaseName(phase_) +
                                    " phase" +
                                    (phase_ == Phase::Result ? " before RQM came back" : ""));
    return 0xFF;
  }
  ByteMoved();
  const uint8_t v = result_[resultPos_];
  if (resultPos_ == 0) {
    if (resultInterrupts_ && !InterruptDelivered()) {
      Refuse(errors_.resultBeforeInterrupt,
             "result of command " + Hex(commands_.empty() ? 0 : commands_.back().params.code) +
                 " read before its interrupt reached the processor");
    }
    SetInterrupt(false);  // the line drops with the first access
    if (senseDrive_ >= 0) driveBusy_ &= static_cast<uint8_t>(~(1u << senseDrive_));
  }
  if (++resultPos_ == result_.size()) EnterIdle();
  return v;
}

void Fdc765::EnterIdle() {
  phase_ = Phase::Idle;
  result_.clear();
  resultPos_ = 0;
  resultInterrupts_ = false;
  senseDrive_ = -1;
}

void Fdc765::EnterResult(std::vector<uint8_t> bytes, bool interrupt) {
  phase_ = Phase::Result;
  stalled_ = false;
  result_ = std::move(bytes);
  resultPos_ = 0;
  resultInterrupts_ = interrupt;
  if (!commands_.empty()) {
    commands_.back().result = result_;
    commands_.back().finished = mechanics_.Now();
  }
  if (interrupt) SetInterrupt(true);
}

// --- command decoding ---

void Fdc765::BeginCommand(uint8_t code) {
  const CommandShape shape = ShapeOf(code);
  // Only SENSE INTERRUPT STATUS may follow a seek or recalibrate that has
  // not been sensed: it is what ends them.
  if (driveBusy_ != 0 && shape.opcode != Opcode::SenseInterruptStatus) {
    uint8_t drive = 0;
    while ((driveBusy_ & (1u << drive)) == 0) ++drive;
    Refuse(errors_.driveBusy, "command " + Hex(code) + " started while the seek of drive " +
                                  std::to_string(drive) + " was not sensed");
  }
  commandBytes_.assign(1, code);
  commandLength_ = shape.length;
  phase_ = Phase::Command;
  if (commandLength_ == 1) Execute();
}

void Fdc765::Decode() {
  const std::vector<uint8_t>& b = commandBytes_;
  CommandParams p;
  p.code = b[0];
  p.opcode = ShapeOf(b[0]).opcode;
  p.multiTrack = (b[0] & 0x80) != 0;
  p.mfm = (b[0] & 0x40) != 0;
  p.skipDeleted = (b[0] & 0x20) != 0;
  if (b.size() >= 2) {
    p.drive = b[1] & 3;
    p.head = (b[1] >> 2) & 1;
  }
  switch (p.opcode) {
    case Opcode::Specify:
      p.stepRate = b[1] >> 4;
      p.headUnload = b[1] & 0x0F;
      p.headLoad = b[2] >> 1;
      p.nonDma = (b[2] & 1) != 0;
      p.drive = p.head = 0;
      break;
    case Opcode::Seek:
      p.newCylinder = b[2];
      break;
    case Opcode::ReadData:
    case Opcode::WriteData:
      p.id = SectorId{b[2], b[3], b[4], b[5]};
      p.endOfTrack = b[6];
      p.gapLength = b[7];
      p.dataLength = b[8];
      break;
    case Opcode::FormatTrack:
      p.sizeCode = b[2];
      p.sectorsPerTrack = b[3];
      p.formatGap = b[4];
      p.fillByte = b[5];
      break;
    default:
      break;
  }
  params_ = p;
  MakeRoom(commands_);
  commands_.push_back(CommandRecord{b, p, board_.Time().Now(), 0, {}});
}

void Fdc765::Execute() {
  Decode();
  switch (params_.opcode) {
    case Opcode::Specify:
      Specify();
      break;
    case Opcode::SenseInterruptStatus:
      SenseInterruptStatus();
      break;
    case Opcode::Recalibrate:
      Recalibrate();
      break;
    case Opcode::Seek:
      Seek();
      break;
    case Opcode::ReadData:
    case Opcode::WriteData:
    case Opcode::FormatTrack:
      NoteDrive();
      phase_ = Phase::Execution;
      stalled_ = true;
      if (!RefusedForNewDisk()) RunDataCommand();
      break;
    case Opcode::Invalid:
      EnterResult({st0::kInvalidCommand}, false);
      break;
  }
}

// --- commands without data ---

void Fdc765::NoteDrive() {
  if (params_.drive != (dor_ & dor::kDriveSelect)) {
    Refuse(errors_.driveMismatch, "command " + Hex(params_.code) + " names drive " +
                                      std::to_string(params_.drive) + ", the DOR selects " +
                                      std::to_string(dor_ & dor::kDriveSelect));
  }
}

void Fdc765::Specify() {
  stepRate_ = params_.stepRate;
  headUnload_ = params_.headUnload;
  headLoad_ = params_.headLoad;
  nonDma_ = params_.nonDma;
  EnterIdle();
}

void Fdc765::SenseInterruptStatus() {
  SetInterrupt(false);
  for (uint8_t i = 0; i < 4; ++i) {
    if (!pendingValid_[i]) continue;
    pendingValid_[i] = false;
    senseDrive_ = i;
    EnterResult({pendingSt0_[i], pcn_[i]}, false);
    return;
  }
  EnterResult({st0::kInvalidCommand}, false);
}

void Fdc765::Recalibrate() {
  NoteDrive();
  const uint8_t us = params_.drive;
  FloppyDrive* drive = SelectedDrive();
  // Step pulses outward until the drive reports track 0, up to the limit.
  uint8_t pulses = 0;
  bool found = false;
  for (;;) {
    found = drive != nullptr && drive->AtTrack0();
    if (found || pulses == kRecalibratePulses) break;
    if (drive != nullptr) drive->StepPulse(false);
    ++pulses;
  }
  mechanics_.RunUntil(mechanics_.Now() + pulses * StepTime());
  pcn_[us] = 0;
  pendingValid_[us] = true;
  pendingSt0_[us] = static_cast<uint8_t>(
      st0::kSeekEnd | us | (found ? 0 : st0::kAbnormalTermination | st0::kEquipmentCheck));
  if (readyLine_ && !DriveReady(dor_ & dor::kDriveSelect)) {
    pendingSt0_[us] |= st0::kAbnormalTermination | st0::kNotReady;
  }
  driveBusy_ |= static_cast<uint8_t>(1u << us);
  EnterIdle();  // no result phase: CB drops at once
  SetInterrupt(true);
}

void Fdc765::Seek() {
  NoteDrive();
  const uint8_t us = params_.drive;
  const uint8_t ncn = params_.newCylinder;
  FloppyDrive* drive = SelectedDrive();
  // The controller counts pulses; the head may stop at the end of its travel.
  const bool inward = ncn > pcn_[us];
  const unsigned pulses = inward ? ncn - pcn_[us] : pcn_[us] - ncn;
  if (drive != nullptr) {
    for (unsigned i = 0; i < pulses; ++i) drive->StepPulse(inward);
  }
  mechanics_.RunUntil(mechanics_.Now() + pulses * StepTime());
  pcn_[us] = ncn;
  pendingValid_[us] = true;
  pendingSt0_[us] = static_cast<uint8_t>(st0::kSeekEnd | us);
  if (readyLine_ && !DriveReady(dor_ & dor::kDriveSelect)) {
    pendingSt0_[us] |= st0::kAbnormalTermination | st0::kNotReady;
  }
  driveBusy_ |= static_cast<uint8_t>(1u << us);
  EnterIdle();
  SetInterrupt(true);
}

// --- the board around the chip ---

FloppyDrive* Fdc765::SelectedDrive() const {
  return drives_[dor_ & dor::kDriveSelect].get();
}

bool Fdc765::DriveReady(uint8_t drive) const {
  // The 82077 has no READY input and takes every drive as ready.
  if (!readyLine_) return true;
  return drives_[drive] && drives_[drive]->Medium() != nullptr;
}

uint32_t Fdc765::RateBps() const {
  static constexpr uint32_t kRates[4] = {500000, 300000, 250000, 1000000};
  return kRates[rateCode_ & 3];
}

Nanos Fdc765::StepTime() const {
  return static_cast<Nanos>(16 - stepRate_) * ScaleToRate(kMilli, RateBps());
}

void Fdc765::DrivesChanged() {
  if (phase_ == Phase::Execution && stalled_) RunDataCommand();
}

}  // namespace hosted
