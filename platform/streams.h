// Stand-in for the platform's data streams: a positionable stream interface, a growable
// memory stream and a file stream.
#pragma once

#include <sys/types.h>

#include <vector>

#include "platform/status.h"

class BDataIO {
 public:
  virtual ~BDataIO() = default;
  virtual ssize_t Read(void *buffer, size_t size) = 0;
  virtual ssize_t Write(const void *buffer, size_t size) = 0;
};

class BPositionIO : public BDataIO {
 public:
  ssize_t Read(void *buffer, size_t size) override;
  ssize_t Write(const void *buffer, size_t size) override;
  virtual ssize_t ReadAt(off_t pos, void *buffer, size_t size) = 0;
  virtual ssize_t WriteAt(off_t pos, const void *buffer, size_t size) = 0;
  virtual off_t Seek(off_t position, uint32 seek_mode) = 0;
  virtual off_t Position() const = 0;
  virtual status_t SetSize(off_t size);
};

// A heap buffer that grows as it is written; new space is zero-filled.
class BMallocIO : public BPositionIO {
 public:
  ssize_t ReadAt(off_t pos, void *buffer, size_t size) override;
  ssize_t WriteAt(off_t pos, const void *buffer, size_t size) override;
  off_t Seek(off_t position, uint32 seek_mode) override;
  off_t Position() const override { return position_; }
  status_t SetSize(off_t size) override;

  const void *Buffer() const { return data_.data(); }
  size_t BufferLength() const { return data_.size(); }

 private:
  std::vector<unsigned char> data_;
  off_t position_ = 0;
};

// A file opened with POSIX open flags.
class BFile : public BPositionIO {
 public:
  BFile(const char *path, int open_flags);
  ~BFile() override;
  BFile(const BFile &) = delete;
  BFile &operator=(const BFile &) = delete;

  status_t InitCheck() const { return fd_ >= 0 ? B_OK : B_ERROR; }
  ssize_t ReadAt(off_t pos, void *buffer, size_t size) override;
  ssize_t WriteAt(off_t pos, const void *buffer, size_t size) override;
  off_t Seek(off_t position, uint32 seek_mode) override;
  off_t Position() const override { return position_; }
  status_t SetSize(off_t size) override;

 private:
  int fd_;
  off_t position_ = 0;
};
