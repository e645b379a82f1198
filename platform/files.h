// SPDX-License-Identifier: GPL-3.0-or-later
// Opening and writing the learner's files so that a file that is not what
// it seems cannot hang, crash or quietly lose what is written: a FIFO or a
// device named as a text file is refused instead of waited on, no file is
// handed on to an outside program, and every write and close is checked.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace drux::platform {

// Opens `file` as fopen would with `mode` ("rb", "wb" or "ab"), except that
// opening never blocks, anything but a regular file is refused (null, as
// for a file that cannot be opened), "wb" empties the file only once it is
// known to be one, and the descriptor is closed on exec.
std::FILE* open_regular_file(const std::filesystem::path& file, const char* mode);

// The same for a descriptor, with open()'s access flags (O_RDONLY, O_WRONLY
// with O_CREAT or O_APPEND); it blocks as usual once open. −1 when the file
// cannot be opened or is not a regular file.
int open_regular_descriptor(const std::filesystem::path& file, int access_flags);

// Where `file` ends now: taken before a piece is written, so that a piece
// that fails can be taken out again.
std::int64_t end_of(std::FILE* file);

// Pushes out what `file` still buffers. When that or any write since
// `start` failed (a full disk, a file size limit, a pipe whose reader left),
// the file is cut back to `start`, so that what was there before stays
// whole, nothing of the piece is written later, and the answer is false.
// The stream buffers 64 KiB, so a piece of up to that size goes out in one
// write.
bool flush_or_undo(std::FILE* file, std::int64_t start);

// Closes `file`; false when what was buffered could not be written.
bool close_file(std::FILE* file);

// --- Files that many programs append to ------------------------------------

// Opens one of the learner's own files, which every program of a class may
// append to and a teacher reads: as open_regular_descriptor does, and also
// refused (−1) when the name is a symbolic link (even one that leads
// nowhere: nothing is created at its target), when the file has more than
// one name, or when it is the same file as one of `strangers` (files of
// other kinds the programs write or read, which it must never become).
int open_own_file(const std::filesystem::path& file, int access_flags,
                  std::span<const std::filesystem::path> strangers = {});

// write(2) as append_lines uses it, replaceable so that a test can make a
// write fall short without filling a disk.
using WriteCall = ssize_t (*)(int fd, const void* bytes, std::size_t size);

// Appends `lines` (each ending in its line end) to `fd`, opened with
// O_RDWR and O_APPEND (its last byte is read), under an exclusive lock on the file, each in one
// write: after `header` when the file is empty, after a CR LF when its last byte is no line end. A
// write that fails or falls short is cut back to the size the file had before it, so the file stays
// whole and the next line starts clean; the lines after it are not tried. False when a line was not
// written or the lock could not be had within a few seconds (a program
// that holds it that long is not one of ours appending a line).
bool append_lines(int fd, std::string_view header, std::span<const std::string> lines,
                  WriteCall write_call = nullptr);

}  // namespace drux::platform
