#pragma once
// Turns for the writers of one file path inside this process.
//
// Several worlds run in one process (a test may run two servers on one data folder) and
// each has its own writer thread: a file's replacement (write a temporary file, then rename
// it into place) must not interleave with another replacement of the same path from a
// second world or thread. The table is process-wide on purpose, since a path is, and fixed:
// paths share its 65536 locks by hash, so it never grows and a lock is never freed while held.
// The account writer's threads each hold the locks of a batch of 16 paths through the
// batch's syncs: a batch that meets a lock another batch holds waits for that whole batch,
// so the table is large enough that eight batches almost never meet (with 4096 locks about
// a third of the batches did, and the writers spent a seventh of their time waiting).
//
//   std::lock_guard turn(util::PathLock::For(path));
#include <mutex>
#include <string_view>

namespace tdw::util {

class PathLock {
 public:
  static constexpr size_t kStripes = 65536;
  // The lock of this path: the same one for every spelling of the same text.
  static std::mutex& For(std::string_view path);
};

}  // namespace tdw::util
