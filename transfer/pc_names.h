// Names on the PC-DOS side: the default names of the copies to PC-DOS and
// the temporary names under which a file is written or parked before it
// takes its real name.
#pragma once

#include <cstdint>

namespace transfer {

// A PC path as the dialogs edit it: at most 65 characters, with room for a
// zero byte after the 65th so that it can always be handed to DOS.
inline constexpr uint16_t kPcPathLength = 65;
using PcPath = char[kPcPathLength + 1];

// The default PC name of an archive file: path (zero-terminated; an empty
// one gives the bare name, of the current directory), a backslash unless
// the path ends in one, the 8-byte catalogue name without
// its trailing blanks, ".$" and the type letter (C:\WORK\HELLO.$B). The
// result is a text array of the given capacity (65 for a PC path):
// zero-terminated when shorter.
//
// A name read from a disk may hold anything, so the default is made safe
// for DOS: a byte DOS refuses in a file name (control characters, blank,
// bytes 80h and up, " * + , . / : ; < = > ? [ \ ] |) becomes "_", a name of
// blanks only becomes "_", and a name that is a DOS device (CON, PRN, AUX,
// NUL, CLOCK$, COM1-9, LPT1-9) gets a "_" after it (CON_.$B). A default
// longer than the capacity is cut there, and the device rule then looks at
// the name as the cut left it ("CONTENTS" cut to "CON" becomes "CO_"). When
// not even one character of the name would follow the path, the default is
// the name alone, which DOS takes in the current directory: a cut path would
// name its parent folder or a sibling of it. The default thus never reaches
// into another folder or at a device; the user may still edit it to anything.
void ArchiveFileName(const char* path, const char name[8], char type, char* result,
                     uint16_t capacity);

// The same for the transparent and Tasword copies: the type letter follows
// the name directly, with no dot (C:\WORK\HELLOC), and counts for the
// device rule.
void PlainFileName(const char* path, const char name[8], char type, char* result,
                   uint16_t capacity);

// How many characters of a DOS path name its folder: up to and including
// its last "\", "/" or drive colon (0 for a bare name).
uint16_t FolderPartLength(const char* path);

// A temporary name in the folder of `path` (its folder part followed by a
// valid 8.3 name that no entry of that folder has, hidden, system and
// directory entries included, and that is not the name part of `path`).
// Returns 0, or the DOS error code of the search that failed. The result
// holds the folder parts of long paths too, as plvfile takes them from its
// command line: up to 247 characters of folder and the 12 of the name.
inline constexpr uint16_t kTemporaryPathCapacity = 260;
uint16_t FreeTemporaryName(const char* path, char (&result)[kTemporaryPathCapacity]);

}  // namespace transfer
