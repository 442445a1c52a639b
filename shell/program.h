// The program plovex: its module bodies in order, then the main body.
#pragma once

namespace shell {

void PlovexMain();

// The main body's own binding of the commands of the other modules.
void RegisterCommands();

}  // namespace shell
