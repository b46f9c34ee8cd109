#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <sys/file.h>

#include "window_shell/window_shell.hpp"

// A save that was interrupted (a kill, a crash, a power cut) leaves its
// pending file beside the file it was to replace; nothing else ever
// removes it, so start-up does.
namespace tavlin {

// A pending file this recent may belong to a save in progress whose lock
// could not be taken or seen; the lock is the first guard, the age the
// second. Where locks are local to each machine (an NFS home mounted nolock
// or local_lock, used from two machines), a lock taken on the other machine
// is granted here too and never seen: only the age tells. A save lasts
// seconds, and may wait on a slow disk for minutes; none waits an hour.
inline constexpr std::chrono::hours LEFTOVER_PENDING_AGE{1};

// Where a candidate's lock cannot be asked at all (a network file system
// without locks), a save in progress cannot be told from a leftover: a
// pending file this recent then stays. Pending files are small; the wait
// costs nothing.
inline constexpr std::chrono::hours UNLOCKABLE_PENDING_AGE{24};

// How the sweep asks for a lock: flock, or in tests a stand-in that answers
// as another file system does.
using LockCall = int (*)(int fd, int operation);

struct LeftoverSweep {
    std::vector<std::string> removed;  // the names removed, sorted
    std::size_t not_removed = 0;
    std::string why;  // the reason of the first failed removal
};

// Removes from `dir` the regular files named as a pending file of one of
// `stored` (see is_pending_name), last changed LEFTOVER_PENDING_AGE or
// more before `now` and not locked by a save in progress
// (UNLOCKABLE_PENDING_AGE or more where `lock` cannot be asked at all): each
// age is the first at which a file goes.
// A candidate is opened read-only without following a link and without
// waiting, and only when it is still the file its name showed; its lock is
// asked shared, which needs only read access even where locks are emulated
// by byte ranges (NFS), and still conflicts with a saver's exclusive one.
// A link, a folder or any other kind of file at such a name, a locked one,
// and every other name (a user's "theme.txt.backup" or "theme.txt.ORIG01")
// is left alone; so is everything when the folder cannot be listed. Any
// thread.
LeftoverSweep remove_leftover_pending_files(const std::filesystem::path& dir,
                                            std::initializer_list<std::string_view> stored,
                                            std::chrono::system_clock::time_point now, LockCall lock = ::flock);

// The log line that names what a sweep removed: "removed {n} leftover
// pending file(s): {name}, {name}, ..."; past LEFTOVER_NAMES_LOGGED names
// it ends in ", and {m} more", as a hostile folder may hold any number.
inline constexpr std::size_t LEFTOVER_NAMES_LOGGED = 10;
std::string removed_leftovers_line(const std::vector<std::string>& removed);

// The same in the application's data folder, now; what was removed, and
// what could not be, is logged (held until the log's start banner). Main
// thread, at start-up.
void remove_leftover_pending_files(const window_shell::WindowShell& app,
                                   std::initializer_list<std::string_view> stored);

}  // namespace tavlin
