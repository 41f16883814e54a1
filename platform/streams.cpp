/*
 * Implements positioned reading and writing over a growable memory buffer and over a POSIX file.
 * The sequential Read and Write are built once in the base class from ReadAt, WriteAt, Position
 * and Seek, which each stream supplies. Transfers return a byte count or a negative status code,
 * so callers must check the sign. Both streams keep their position in the object, and the
 * positioned calls leave it alone.
 */
#include "platform/streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

const char *status_name(status_t s) {
  switch (s) {
    case B_OK:
      return "B_OK";
    case B_ERROR:
      return "B_ERROR";
    case B_NO_MEMORY:
      return "B_NO_MEMORY";
    case B_IO_ERROR:
      return "B_IO_ERROR";
    case B_BAD_TYPE:
      return "B_BAD_TYPE";
    case B_BAD_VALUE:
      return "B_BAD_VALUE";
    case B_NO_TRANSLATOR:
      return "B_NO_TRANSLATOR";
    case B_ILLEGAL_DATA:
      return "B_ILLEGAL_DATA";
    default:
      return "unknown status";
  }
}

ssize_t BPositionIO::Read(void *buffer, size_t size) {
  ssize_t n = ReadAt(Position(), buffer, size);
  // Moves on by the bytes actually transferred; end of data and errors leave the position where it
  // was.
  if (n > 0) Seek(n, SEEK_CUR);
  return n;
}

ssize_t BPositionIO::Write(const void *buffer, size_t size) {
  ssize_t n = WriteAt(Position(), buffer, size);
  if (n > 0) Seek(n, SEEK_CUR);
  return n;
}

status_t BPositionIO::SetSize(off_t) {
  return B_ERROR;
}

ssize_t BMallocIO::ReadAt(off_t pos, void *buffer, size_t size) {
  if (pos < 0) return B_BAD_VALUE;
  if (static_cast<size_t>(pos) >= data_.size()) return 0;
  size_t n = std::min(size, data_.size() - static_cast<size_t>(pos));
  std::memcpy(buffer, data_.data() + pos, n);
  return static_cast<ssize_t>(n);
}

ssize_t BMallocIO::WriteAt(off_t pos, const void *buffer, size_t size) {
  if (pos < 0) return B_BAD_VALUE;
  try {
    // Writing past the end first grows the buffer, with zeros in any gap: 2 bytes written at 6
    // into a 4 byte stream make it 8 long, with bytes 4 and 5 zero.
    if (static_cast<size_t>(pos) + size > data_.size()) data_.resize(pos + size, 0);
  } catch (const std::bad_alloc &) {
    return B_NO_MEMORY;
  }
  // An empty stream has no buffer, not even to copy nothing into.
  if (size) std::memcpy(data_.data() + pos, buffer, size);
  return static_cast<ssize_t>(size);
}

off_t BMallocIO::Seek(off_t position, uint32 seek_mode) {
  off_t base = seek_mode == SEEK_CUR   ? position_
               : seek_mode == SEEK_END ? static_cast<off_t>(data_.size())
                                       : 0;
  // Positions beyond the end are accepted, and the buffer grows only on a later write.
  if (base + position < 0) return B_BAD_VALUE;
  position_ = base + position;
  return position_;
}

status_t BMallocIO::SetSize(off_t size) {
  if (size < 0) return B_BAD_VALUE;
  try {
    data_.resize(static_cast<size_t>(size), 0);
  } catch (const std::bad_alloc &) {
    return B_NO_MEMORY;
  }
  return B_OK;
}

// The mode 0666 matters only when the flags create the file, and the process umask reduces it.
BFile::BFile(const char *path, int open_flags) : fd_(::open(path, open_flags, 0666)) {}

BFile::~BFile() {
  if (fd_ >= 0) ::close(fd_);
}

ssize_t BFile::ReadAt(off_t pos, void *buffer, size_t size) {
  if (fd_ < 0) return B_ERROR;
  // pread takes its offset as an argument, so the descriptor's own offset plays no part.
  ssize_t n = ::pread(fd_, buffer, size, pos);
  return n < 0 ? B_IO_ERROR : n;
}

ssize_t BFile::WriteAt(off_t pos, const void *buffer, size_t size) {
  if (fd_ < 0) return B_ERROR;
  ssize_t n = ::pwrite(fd_, buffer, size, pos);
  return n < 0 ? B_IO_ERROR : n;
}

off_t BFile::Seek(off_t position, uint32 seek_mode) {
  if (fd_ < 0) return B_ERROR;
  off_t base = seek_mode == SEEK_CUR   ? position_
               : seek_mode == SEEK_END ? ::lseek(fd_, 0, SEEK_END)
                                       : 0;
  // A failed lseek yields -1 and is caught here too, before position_ changes.
  if (base < 0 || base + position < 0) return B_BAD_VALUE;
  position_ = base + position;
  return position_;
}

status_t BFile::SetSize(off_t size) {
  if (fd_ < 0) return B_ERROR;
  return ::ftruncate(fd_, size) == 0 ? B_OK : B_IO_ERROR;
}
