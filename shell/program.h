// The program plovex: its module bodies in order, then the main body.
#pragma once

namespace shell {

void PlovexMain();

}  // namespace shell
