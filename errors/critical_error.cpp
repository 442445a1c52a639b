#include "errors/critical_error.h"

#include "platform/dos.h"
#include "platform/interrupts.h"
#include "platform/runtime.h"

namespace errors {

namespace {

constexpr uint8_t kCriticalVector = 0x24;
const char* g_prompt = kPlovexPrompt;

bool Allowed(ErrorAction answer, uint8_t ah) {
  using namespace platform::critical_allowed;
  switch (answer) {
    case ErrorAction::Ignore:
      return (ah & kIgnore) != 0;
    case ErrorAction::Retry:
      return (ah & kRetry) != 0;
    case ErrorAction::Fail:
      return (ah & kFail) != 0;
    case ErrorAction::Abort:
      return false;
  }
  return false;
}

}  // namespace

const char* CriticalErrorText(uint8_t code) {
  switch (code) {
    case 0:
      return "Disk write protected";
    case 2:
      return "Drive not ready";
    case 9:
      return "Printer out of paper";
    default:
      return "Disk error";
  }
}

ErrorAction AllowedAnswer(ErrorAction choice, uint8_t ah) {
  if (choice == ErrorAction::Abort || Allowed(choice, ah)) return choice;
  if (choice != ErrorAction::Fail && Allowed(ErrorAction::Fail, ah)) return ErrorAction::Fail;
  return ErrorAction::Abort;
}

uint8_t CriticalErrorHandler(uint16_t ax, uint16_t di) {
  // The handler runs inside one of the program's DOS calls; its own console
  // calls (0Bh and 08h, which DOS allows here) must pass the run time's
  // guard against nested calls.
  const bool callActive = platform::DosCallActive();
  platform::SetDosCallActive(false);
  const ErrorAction choice =
      AskErrorAction(CriticalErrorText(static_cast<uint8_t>(di & 0xFF)), g_prompt);
  const ErrorAction answer = AllowedAnswer(choice, static_cast<uint8_t>(ax >> 8));
  // The program's own Abort: every termination procedure runs, with the
  // guard left clear so that they can call DOS.
  if (answer == ErrorAction::Abort) platform::EndProgram(0);
  platform::SetDosCallActive(callActive);
  return static_cast<uint8_t>(answer);
}

void InitErrorReporting(const char* prompt) {
  g_prompt = prompt;
  platform::DisableInterrupts();
  platform::SetVector(kCriticalVector, platform::CriticalHandlerAddress(CriticalErrorHandler));
  platform::EnableInterrupts();
}

}  // namespace errors
