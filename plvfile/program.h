// plvfile: the commands of plovex's TR-DOS side from a script.
#pragma once

namespace plvfile {

// The program: the module bodies in the order of use (floppy layer, TR-DOS
// layer, the formatters' track layer, the copy's Tasword converter and
// staged files, plvfile's answers to failures, the drives), then the
// command line and the subcommand. Ends with the subcommand's exit status.
void PlvfileMain();

}  // namespace plvfile
