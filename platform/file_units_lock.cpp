// Appends beside a rewrite of the same file. A rewrite that puts a new
// file in a file's place (a table's save) holds an exclusive lock on the
// file while it reads the old bytes and puts the new file there; every
// write of an appending unit is made under the same lock, and an appending
// unit that then finds its name leading to another file connects to that
// file by its name before it writes. So a record lands either in the bytes
// the rewrite reads or in the file that holds the name afterwards, never
// in the file that lost its name, in this run and in any other run of the
// program. The locks are advisory (flock), one per open file description.
#include <algorithm>
#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_units_table.h"

namespace plat {

namespace {

// The files this run holds the rewrite lock of: an appending unit of the
// same run does not wait for its own run's lock.
std::vector<FileId> rewriting;
// The files this run has rewritten: a unit that still holds one after a
// new file took its name writes nowhere anyone will read.
std::vector<FileId> rewritten;

bool isrewriting(dev_t dev, ino_t ino) {
  const FileId id{static_cast<std::uint64_t>(dev), static_cast<std::uint64_t>(ino)};
  return std::find(rewriting.begin(), rewriting.end(), id) != rewriting.end();
}

bool lockfd(int fd) {
  while (::flock(fd, LOCK_EX) != 0)
    if (errno != EINTR) return false;
  return true;
}

}  // namespace

int unit_append_lock(FileUnit& u, bool& locked) {
  locked = false;
  if (u.path.empty() || isrewriting(u.dev, u.ino)) return iostat_ok;
  // A file replaced again while the unit moved to it: each round follows
  // one replacement; a name that keeps changing is written as it is then.
  for (int round = 0; round < 16; ++round) {
    // A file system without locks: the write goes on as without them.
    if (!lockfd(u.fd)) return iostat_ok;
    locked = true;
    struct stat named {};
    // A name that leads nowhere now: the unit's own file takes the write.
    if (::stat(u.path.c_str(), &named) != 0) return iostat_ok;
    if (named.st_dev == u.dev && named.st_ino == u.ino) return iostat_ok;
    const int flags =
        (u.mode.action == UnitAction::write ? O_WRONLY : O_RDWR) | O_APPEND | O_CLOEXEC;
    const int fd = ::open(u.path.c_str(), flags);
    struct stat held {};
    if (fd < 0 || ::fstat(fd, &held) != 0 || S_ISDIR(held.st_mode)) {
      if (fd >= 0) ::close(fd);
      return iostat_write_error;  // the record would go to a file without a name
    }
    ::flock(u.fd, LOCK_UN);
    ::close(u.fd);
    locked = false;
    unit_drop_caches(u);
    u.fd = fd;
    u.dev = held.st_dev;
    u.ino = held.st_ino;
    u.cache.clear();
    u.at_eof = false;
  }
  return iostat_ok;
}

void unit_append_unlock(FileUnit& u, bool locked) {
  if (locked) ::flock(u.fd, LOCK_UN);
}

int unit_check_rewritten(const FileUnit& u) {
  const FileId id{static_cast<std::uint64_t>(u.dev), static_cast<std::uint64_t>(u.ino)};
  if (u.path.empty() || std::find(rewritten.begin(), rewritten.end(), id) == rewritten.end())
    return iostat_ok;
  struct stat named {};
  if (::stat(u.path.c_str(), &named) != 0) return iostat_ok;
  return named.st_dev == u.dev && named.st_ino == u.ino ? iostat_ok : iostat_replaced;
}

RewriteLock::RewriteLock(int unit) {
  const FileUnit* u = find_unit(unit);
  if (u == nullptr || u->path.empty()) return;
  // A handle of the unit's own open file: the lock stays while the unit is
  // closed and opened again, until this lock is let go.
  fd_ = ::fcntl(u->fd, F_DUPFD_CLOEXEC, 0);
  if (fd_ < 0) return;
  flush_units();  // (an appending unit of this run writes before, not during)
  if (!lockfd(fd_)) {
    ::close(fd_);
    fd_ = -1;
    return;
  }
  id_ = FileId{static_cast<std::uint64_t>(u->dev), static_cast<std::uint64_t>(u->ino)};
  rewriting.push_back(id_);
}

RewriteLock::~RewriteLock() {
  if (fd_ < 0) return;
  const auto at = std::find(rewriting.begin(), rewriting.end(), id_);
  if (at != rewriting.end()) rewriting.erase(at);
  if (std::find(rewritten.begin(), rewritten.end(), id_) == rewritten.end())
    rewritten.push_back(id_);
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
}

}  // namespace plat
