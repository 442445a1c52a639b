// The prompt after a TR-DOS transfer step failed three times.
#include "errors/error_messages.h"
#include "platform/runtime.h"

namespace errors {

const char* SectorErrorText(uint8_t status) {
  switch (status) {
    case 0x02:
      return "Can not locate address mark";
    case 0x03:
      return "Floppy write protected";
    case 0x04:
      return "Sector not found";
    case 0x08:
      return "DMA overrun error";
    case 0x09:
      return "DMA attempted across 64K boundary";
    case 0x10:
      return "CRC read error";
    case 0x20:
      return "Floppy controller failure";
    case 0x40:
      return "Seek operation failed";
    case 0x80:
      return "Floppy drive not ready";
    default:
      return "";
  }
}

namespace {

// Appends text to the message, never beyond its 80 characters.
void Append(char* message, uint16_t& length, const char* text) {
  while (*text != 0 && length < 80) message[length++] = *text++;
  message[length] = 0;
}

}  // namespace

uint8_t SectorErrorPrompt(uint8_t drive, uint16_t logicalSector, uint8_t floppyStatus) {
  char message[81];
  uint16_t length = 0;
  message[0] = 0;
  const char letter[2] = {static_cast<char>('A' + (drive & 3)), 0};
  char number[6];
  platform::UnsignedToText(logicalSector, 0, number, sizeof number);
  Append(message, length, " Drive \"");
  Append(message, length, letter);
  Append(message, length, "\", Sector ");
  Append(message, length, number);
  Append(message, length, ": ");
  Append(message, length, SectorErrorText(floppyStatus));

  switch (AskErrorAction(message, kPlovexPrompt)) {
    case ErrorAction::Retry:
      return sector_answer::kRetry;
    case ErrorAction::Ignore:
      return sector_answer::kIgnore;
    case ErrorAction::Fail:
      return sector_answer::kFail;
    case ErrorAction::Abort:
      break;
  }
  platform::EndProgram(0);
}

}  // namespace errors
