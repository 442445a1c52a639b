#include "platform/hosted/floppy/trd_image.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace hosted {

namespace {

std::string Reason() {
  return std::strerror(errno);
}

// Writes all bytes at offset; false on any error.
bool WriteAll(int fd, uint64_t offset, const uint8_t* data, size_t n) {
  while (n > 0) {
    const ssize_t done = pwrite(fd, data, n, static_cast<off_t>(offset));
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    data += done;
    n -= static_cast<size_t>(done);
    offset += static_cast<uint64_t>(done);
  }
  return true;
}

// Reads n bytes at offset; false with the reason when they cannot all be had.
bool ReadAt(int fd, uint64_t offset, uint8_t* data, size_t n, std::string& reason) {
  size_t got = 0;
  while (got < n) {
    const ssize_t done = pread(fd, data + got, n - got, static_cast<off_t>(offset + got));
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      reason = done < 0 ? Reason() : "file shrank while reading";
      return false;
    }
    got += static_cast<size_t>(done);
  }
  return true;
}

// Which file a path names and how it stands: a file another program
// replaced (cp writes into it, mv puts another in its place) or removed is
// no longer the one read.
struct FileIdentity {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};

  static FileIdentity Of(const struct stat& st) {
    return FileIdentity{true, st.st_dev, st.st_ino, st.st_size, st.st_mtim};
  }
  bool operator==(const FileIdentity& o) const {
    if (!exists || !o.exists) return exists == o.exists;
    return device == o.device && inode == o.inode && size == o.size &&
           modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
  }
};

FileIdentity IdentityOfPath(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? FileIdentity::Of(st) : FileIdentity{};
}

// The file behind one disk. Physical places map to logical sectors through
// the geometry the type byte gives.
class TrdStore final : public MediumStore {
 public:
  TrdStore(std::string path, FloppyType drive, int fd, bool readOnly, TrdGeometry geometry)
      : path_(std::move(path)), drive_(drive), fd_(fd), readOnly_(readOnly), geometry_(geometry) {
    Remember();
  }
  ~TrdStore() override {
    if (fd_ >= 0) close(fd_);  // releases the lock
  }
  TrdStore(const TrdStore&) = delete;
  TrdStore& operator=(const TrdStore&) = delete;

  bool Writable() const override { return !readOnly_ && !failed_; }

  bool Outdated() const override { return !(IdentityOfPath(path_) == identity_); }

  bool SectorWritten(const DiskMedium& medium, uint8_t cylinder, uint8_t head,
                     const Sector& sector) override {
    const Track* track = medium.FindTrack(cylinder, head);
    if (track == nullptr || !Holds(*track)) return true;
    const std::optional<uint32_t> logical = LogicalSector(cylinder, head, sector.id);
    if (!logical) return true;
    if (*logical == kTrdInfoSector) {
      const std::optional<TrdGeometry> g = GeometryOfDiskType(sector.data[kTrdDiskTypeOffset]);
      if (g && *g != geometry_) {
        geometry_ = *g;
        return Rewrite(medium);
      }
    }
    return Write(*logical * uint64_t{kTrdSectorBytes}, sector.data.data(), kTrdSectorBytes);
  }

  bool TrackFormatted(const DiskMedium& medium, uint8_t cylinder, uint8_t head,
                      const Track& track) override {
    if (!Holds(track)) return true;
    for (const Sector& s : track.sectors) {
      if (!SectorWritten(medium, cylinder, head, s)) return false;
    }
    return true;
  }

 private:
  // An image holds double-density tracks only. One written at another
  // density (a format at 500 kbit/s) lives in memory only: a TR-DOS drive
  // could not read it, so the file must not say it holds its data.
  static bool Holds(const Track& track) { return track.recording.ReadableAs(kDoubleDensity); }

  std::optional<uint32_t> LogicalSector(uint8_t cylinder, uint8_t head, const SectorId& id) const {
    const uint8_t step = CylinderStep(geometry_, drive_);
    if (id.n != 1 || id.r < 1 || id.r > kTrdSectorsPerTrack) return std::nullopt;
    if (cylinder % step != 0 || cylinder / step >= geometry_.cylinders) return std::nullopt;
    if (head >= geometry_.sides) return std::nullopt;
    const uint32_t track = (cylinder / step) * geometry_.sides + head;
    return track * kTrdSectorsPerTrack + id.r - 1;
  }

  // The whole disk in the current geometry, from what the medium holds.
  bool Rewrite(const DiskMedium& medium) {
    std::vector<uint8_t> bytes(geometry_.Bytes(), 0);
    const uint8_t step = CylinderStep(geometry_, drive_);
    for (uint32_t t = 0; t < uint32_t{geometry_.cylinders} * geometry_.sides; ++t) {
      const Track* track = medium.FindTrack(static_cast<uint8_t>(t / geometry_.sides * step),
                                            static_cast<uint8_t>(t % geometry_.sides));
      if (track == nullptr || !Holds(*track)) continue;
      for (const Sector& s : track->sectors) {
        if (s.id.n != 1 || s.id.r < 1 || s.id.r > kTrdSectorsPerTrack) continue;
        std::memcpy(&bytes[(t * kTrdSectorsPerTrack + s.id.r - 1) * kTrdSectorBytes], s.data.data(),
                    kTrdSectorBytes);
      }
    }
    if (!Write(0, bytes.data(), bytes.size())) return false;
    if (ftruncate(fd_, static_cast<off_t>(bytes.size())) != 0) return Fail();
    Remember();
    return true;
  }

  bool Write(uint64_t offset, const uint8_t* data, size_t n) {
    if (!Writable() || !OpenForWriting()) return false;
    if (!WriteAll(fd_, offset, data, n)) return Fail();
    Remember();
    return true;
  }

  // The file as the disk now stands in it: our own writes change its size
  // and time, and are no change of disk.
  void Remember() {
    struct stat st {};
    identity_ = fd_ >= 0 && fstat(fd_, &st) == 0 ? FileIdentity::Of(st) : FileIdentity{};
  }

  // A blank disk gets its file at the first write.
  bool OpenForWriting() {
    if (fd_ >= 0) return true;
    const int fd = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return Fail();
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      close(fd);
      return Fail();
    }
    fd_ = fd;
    return true;
  }

  bool Fail() {
    failed_ = true;
    return false;
  }

  std::string path_;
  FloppyType drive_;
  int fd_;
  bool readOnly_;
  bool failed_ = false;
  TrdGeometry geometry_;
  FileIdentity identity_;
};

// An image file as the source of a drive's disk.
class TrdImageSource final : public MediumSource {
 public:
  TrdImageSource(std::string path, FloppyType drive) : path_(std::move(path)), drive_(drive) {}

  bool Refresh(FloppyDrive& drive) override {
    DiskMedium* medium = drive.Medium();
    const bool exists = IdentityOfPath(path_).exists;
    if (medium != nullptr ? !medium->StoreOutdated() : !exists) return false;
    // The old file goes first, lock and all: the new one may be the same
    // file, rewritten in place.
    if (medium != nullptr) medium->DropStore();
    std::shared_ptr<DiskMedium> next;
    if (exists) {
      try {
        next = OpenTrdImage(path_, drive_);
      } catch (const std::runtime_error&) {
        next = nullptr;  // a file that cannot be used is no disk
      }
    }
    if (next != nullptr) {
      drive.Insert(std::move(next));
    } else {
      drive.Eject();
    }
    return true;
  }

 private:
  std::string path_;
  FloppyType drive_;
};

}  // namespace

std::optional<TrdGeometry> GeometryOfDiskType(uint8_t type) {
  switch (type) {
    case 0x16:
      return TrdGeometry{80, 2};
    case 0x17:
      return TrdGeometry{40, 2};
    case 0x18:
      return TrdGeometry{80, 1};
    case 0x19:
      return TrdGeometry{40, 1};
    default:
      return std::nullopt;
  }
}

TrdGeometry GeometryOf(std::optional<uint8_t> diskType, uint64_t size) {
  if (diskType) {
    if (std::optional<TrdGeometry> g = GeometryOfDiskType(*diskType)) return *g;
  }
  if (size == TrdGeometry{40, 1}.Bytes()) return TrdGeometry{40, 1};
  if (size == TrdGeometry{40, 2}.Bytes()) return TrdGeometry{40, 2};
  return TrdGeometry{80, 2};
}

TrdGeometry GeometryOfImage(const std::vector<uint8_t>& bytes) {
  const size_t at = kTrdDiskTypeAt;
  return GeometryOf(bytes.size() > at ? std::optional<uint8_t>(bytes[at]) : std::nullopt,
                    bytes.size());
}

uint8_t CylinderStep(const TrdGeometry& geometry, FloppyType drive) {
  return geometry.cylinders == 40 && drive == FloppyType::k1200K ? 2 : 1;
}

std::shared_ptr<DiskMedium> OpenTrdImage(const std::string& path, FloppyType drive) {
  auto medium = std::make_shared<DiskMedium>();
  bool readOnly = false;
  int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    medium->SetStore(std::make_unique<TrdStore>(path, drive, -1, false, TrdGeometry{}));
    return medium;
  }
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM || errno == EISDIR)) {
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    readOnly = true;
  }
  if (fd < 0) throw std::runtime_error("cannot open disk image " + path + ": " + Reason());
  // From here on the store owns the descriptor; until then close it by hand.
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    throw std::runtime_error("disk image " + path + " is not a regular file");
  }
  // A file nobody may write is a disk with its write-protect tab set, even
  // for a user whom the permissions do not stop.
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) readOnly = true;
  if (flock(fd, (readOnly ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
    const bool busy = errno == EWOULDBLOCK;
    const std::string reason = Reason();
    close(fd);
    throw std::runtime_error(busy ? "disk image " + path + " is in use by another program"
                                  : "cannot lock disk image " + path + ": " + reason);
  }
  const auto size = static_cast<uint64_t>(info.st_size);
  if (size > kLargestTrdImage) {
    close(fd);
    throw std::runtime_error("disk image " + path + " is " + std::to_string(size) +
                             " bytes; a TR-DOS disk holds at most " +
                             std::to_string(kLargestTrdImage) + " (80 cylinders, two sides)");
  }
  // The type byte first, then as much of the file as its geometry covers.
  uint8_t type = 0;
  const bool hasType = size > kTrdDiskTypeAt;
  std::string reason;
  if (hasType && !ReadAt(fd, kTrdDiskTypeAt, &type, 1, reason)) {
    close(fd);
    throw std::runtime_error("cannot read disk image " + path + ": " + reason);
  }
  const TrdGeometry geometry =
      GeometryOf(hasType ? std::optional<uint8_t>(type) : std::nullopt, size);
  std::vector<uint8_t> bytes(static_cast<size_t>(std::min<uint64_t>(size, geometry.Bytes())));
  if (!ReadAt(fd, 0, bytes.data(), bytes.size(), reason)) {
    close(fd);
    throw std::runtime_error("cannot read disk image " + path + ": " + reason);
  }
  if (!bytes.empty()) {
    // A short image is padded: the tracks it lacks are formatted and zero.
    bytes.resize(std::max<size_t>(bytes.size(), geometry.Bytes()), 0);
    const uint8_t step = CylinderStep(geometry, drive);
    for (uint8_t c = 0; c < geometry.cylinders; ++c) {
      for (uint8_t h = 0; h < geometry.sides; ++h) {
        const size_t track = size_t{c} * geometry.sides + h;
        medium->PutTrack(static_cast<uint8_t>(c * step), h,
                         DiskMedium::TrdosTrack(c, &bytes[track * kTrdTrackBytes]));
      }
    }
  }
  medium->SetStore(std::make_unique<TrdStore>(path, drive, fd, readOnly, geometry));
  return medium;
}

std::unique_ptr<MediumSource> WatchTrdImage(const std::string& path, FloppyType drive) {
  return std::make_unique<TrdImageSource>(path, drive);
}

void CreateEmptyTrdosImage(const std::string& path) {
  std::vector<uint8_t> bytes(TrdGeometry{80, 2}.Bytes(), 0);
  uint8_t* info = &bytes[kTrdInfoSector * kTrdSectorBytes];
  info[0xE1] = 0;            // first free sector
  info[0xE2] = 1;            // first free track: after the system track
  info[0xE3] = 0x16;         // 80 cylinders, two sides
  info[0xE4] = 0;            // files
  info[0xE5] = 2544 & 0xFF;  // free sectors: 159 tracks x 16
  info[0xE6] = 2544 >> 8;
  info[0xE7] = 0x10;  // TR-DOS id
  std::memset(info + 0xEA, ' ', 9);
  info[0xF4] = 0;                    // deleted files
  std::memset(info + 0xF5, ' ', 8);  // label

  const std::filesystem::path target(path);
  std::error_code ec;
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  // Write beside it and rename, so that no half-written disk is ever seen.
  const std::string temporary = path + ".new";
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) throw std::runtime_error("cannot create disk image " + path + ": " + Reason());
  const bool written = WriteAll(fd, 0, bytes.data(), bytes.size()) && fsync(fd) == 0;
  const std::string reason = Reason();
  close(fd);
  if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
    const std::string why = written ? Reason() : reason;
    unlink(temporary.c_str());
    throw std::runtime_error("cannot write disk image " + path + ": " + why);
  }
}

}  // namespace hosted
