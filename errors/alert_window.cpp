#include "errors/alert_window.h"

#include "platform/console.h"
#include "shell/colour_scheme.h"

namespace errors {

platform::WindowHandle OpenAlertWindow(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {
  const shell::ColourScheme& c = shell::Colours();
  platform::WindowDef def;
  def.x1 = x1;
  def.y1 = y1;
  def.x2 = x2;
  def.y2 = y2;
  def.textFore = c.alertFore;
  def.textBack = c.alertBack;
  def.cursorShown = true;
  def.wrap = true;
  def.framed = true;
  for (int i = 0; i < 8; ++i) def.frame[i] = platform::kDoubleFrame[i];
  def.frameFore = c.alertFore;
  def.frameBack = c.alertBack;
  return platform::OpenWindow(def);
}

void DiscardWaitingKeys() {
  while (platform::KeyAvailable()) platform::ReadKey();
}

uint16_t TextLength(const char* text) {
  uint16_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

}  // namespace errors
