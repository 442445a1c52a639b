// The alert boxes that report disk and DOS errors.
#pragma once

#include <cstdint>

namespace errors {

// Numbered as a DOS critical-error handler answers DOS.
enum class ErrorAction : uint8_t { Ignore = 0, Retry = 1, Abort = 2, Fail = 3 };

// The answers of the sector error prompt to the TR-DOS transfer.
namespace sector_answer {
inline constexpr uint8_t kRetry = 1;
inline constexpr uint8_t kIgnore = 2;
inline constexpr uint8_t kFail = 3;
}  // namespace sector_answer

// The prompt of plovex's boxes, and the formatters' own.
inline constexpr const char* kPlovexPrompt = "Abort, Retry, Ignore, Fail?";
inline constexpr const char* kFormatterPrompt = "Abort,Retry,Ignore,Fail?";

// Shows the message above the prompt and waits for one of the four answers
// (A, R, I or F in either case).
ErrorAction AskErrorAction(const char* message, const char* prompt);

// After three failed tries of a TR-DOS transfer step: names the drive, the
// logical sector and the controller's complaint. Answers retry, ignore or
// fail; Abort ends the program and does not return.
uint8_t SectorErrorPrompt(uint8_t drive, uint16_t logicalSector, uint8_t floppyStatus);
// The prompt's text for a floppy status; "" for a status it has none for.
const char* SectorErrorText(uint8_t floppyStatus);

// The DOS error box's text for a file layer error code.
const char* DosErrorText(uint16_t code);

// True when the file layer's last operation succeeded; otherwise shows the
// DOS error box, waits for a key and answers false.
bool DosResultOk();
// The DOS error box for a code, for a failure the caller found itself.
void ShowDosError(uint16_t code);
// The same box with a text of its own (at most 76 characters).
void ShowErrorText(const char* text);

}  // namespace errors
