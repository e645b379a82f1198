// SPDX-License-Identifier: GPL-3.0-or-later
// Giving the terminal back when the program is ended from outside or
// crashes. A handler can do little safely: it writes a fixed byte string
// that undoes the screen modes, puts back the terminal mode that was saved
// at the start, and lets the signal take its default course. It does so
// once, whoever comes first: a signal or the orderly end.
#pragma once

#include <signal.h>
#include <termios.h>

#include <string_view>

namespace drux::platform::signals {

// Remembers what giving back means and installs the handlers for every
// signal whose default action ends the program (SIGTERM, SIGHUP, SIGINT,
// SIGUSR1, the real-time signals …) and the crash signals (SIGSEGV, SIGBUS,
// SIGABRT, SIGFPE, SIGILL, SIGTRAP, SIGSYS). SIGPIPE and SIGXFSZ raised by a
// write of the program's own make that write fail instead. SIGWINCH is left
// to whoever waits for it. `restore_bytes` is kept in a fixed buffer (at
// most 511 bytes are kept).
void arm(int tty_fd, const termios& saved_mode, std::string_view restore_bytes);

// How to step aside when the program is suspended from outside (SIGTSTP:
// Ctrl+Z itself is a key): `leave_bytes` and the saved mode before the
// stop, `running_mode` and `enter_bytes` after SIGCONT, and then
// SIGWINCH to the process, so that the screen is drawn again whole.
void arm_suspend(const termios& running_mode, std::string_view leave_bytes,
                 std::string_view enter_bytes);

// Bytes that undo and redo a keyboard mode the terminal was switched into
// after arm(): `pop_bytes` go out before the restore bytes (and before
// stepping aside on suspend), `push_bytes` after coming back from a stop.
// Empty bytes: no such mode (any more). At most 31 bytes each are kept.
void set_keyboard_mode(std::string_view push_bytes, std::string_view pop_bytes);

// Takes the one giving back for the caller's own orderly way: true the
// first time, false once a handler or an earlier call had it.
bool claim_restore();

// Gives the terminal back the emergency way (the bytes, then the saved
// mode), unless that has been done already.
void restore_now();

// Puts the default handlers back; the giving back stays claimed or not.
void disarm();

// Holds the handled signals off while the orderly giving back runs.
class Hold {
 public:
  Hold();
  ~Hold();
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;

 private:
  sigset_t old_;
};

}  // namespace drux::platform::signals
