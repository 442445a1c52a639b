// The work of plvfile's list, get and put done on a .trd image file
// directly, without the emulated PC: the yardstick of plvfile_bench.cpp.
// It does what plvfile does with the same care (the catalogue's names
// escaped as plvfile writes them, an archive header with its checksum, an
// output file written under another name and renamed, a changed image
// written as a synced copy that takes its place), for a well-formed image
// and an archive file; it checks little else.
//
//   trd_direct list IMAGE
//   trd_direct get IMAGE NAME.T OUTPUT
//   trd_direct put IMAGE ARCHIVE
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr size_t kSector = 256;
constexpr size_t kInfo = 8 * kSector;

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteReplacing(const std::string& path, const std::vector<uint8_t>& bytes, bool sync) {
  const std::string temporary = path + ".direct";
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  const bool ok = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                  (!sync || fsync(fd) == 0);
  close(fd);
  return ok && std::rename(temporary.c_str(), path.c_str()) == 0;
}

std::string Escaped(const uint8_t* bytes, size_t n, bool trimBlanks) {
  while (trimBlanks && n > 0 && bytes[n - 1] == ' ') --n;
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t c = bytes[i];
    if (c < 0x20 || c > 0x7E || c == ' ' || c == '.' || c == '\\') {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string NameText(const uint8_t* entry) {
  return Escaped(entry, 8, true) + "." + Escaped(entry + 8, 1, false);
}

unsigned Word(const uint8_t* p) {
  return p[0] | p[1] << 8;
}

int List(const std::vector<uint8_t>& disk) {
  size_t width = 6;
  for (size_t i = 0; i < 128 && disk[i * 16] != 0; ++i) {
    if (disk[i * 16] != 1) width = std::max(width, NameText(&disk[i * 16]).size());
  }
  std::string out =
      "NAME.T" + std::string(width + 1 - 6, ' ') + " START LENGTH SECTORS TRACK SECTOR\n";
  for (size_t i = 0; i < 128 && disk[i * 16] != 0; ++i) {
    const uint8_t* e = &disk[i * 16];
    if (e[0] == 1) continue;
    const std::string name = NameText(e);
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "%6u%7u%8u%6u%7u\n", Word(e + 9), Word(e + 11), e[13],
                  e[15], e[14]);
    out += name + std::string(width + 1 - name.size(), ' ') + numbers;
  }
  const uint8_t* info = &disk[kInfo];
  char summary[160];
  std::snprintf(summary, sizeof summary,
                "Label: %s\nDisk type: 80D (%02Xh)\nFree sectors: %u\nDeleted files: %u\n",
                Escaped(info + 0xF5, 8, true).c_str(), info[0xE3], Word(info + 0xE5), info[0xF4]);
  out += summary;
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}

uint16_t Checksum(const uint8_t* h) {
  uint16_t sum = 0;
  for (unsigned i = 0; i < 15; ++i) sum = static_cast<uint16_t>(sum + 257u * h[i] + i);
  return sum;
}

int Get(const std::vector<uint8_t>& disk, const std::string& file, const std::string& output) {
  for (size_t i = 0; i < 128 && disk[i * 16] != 0; ++i) {
    const uint8_t* e = &disk[i * 16];
    if (NameText(e) != file) continue;
    std::vector<uint8_t> out(e, e + 13);
    const size_t bytes = e[13] * kSector;
    out.push_back(static_cast<uint8_t>(bytes & 0xFF));
    out.push_back(static_cast<uint8_t>(bytes >> 8));
    const uint16_t sum = Checksum(out.data());
    out.push_back(static_cast<uint8_t>(sum & 0xFF));
    out.push_back(static_cast<uint8_t>(sum >> 8));
    const size_t first = (e[15] * 16u + e[14]) * kSector;
    out.insert(out.end(), disk.begin() + long(first), disk.begin() + long(first + bytes));
    return WriteReplacing(output, out, false) ? 0 : 1;
  }
  return 1;
}

int Put(std::vector<uint8_t> disk, const std::string& image, const std::string& archive) {
  const std::vector<uint8_t> a = ReadAll(archive);
  if (a.size() < 17 || Checksum(a.data()) != Word(&a[15])) return 1;
  const size_t bytes = Word(&a[13]);
  uint8_t* info = &disk[kInfo];
  size_t slot = 0;
  for (; slot < 128 && disk[slot * 16] != 0; ++slot) {
    uint8_t* e = &disk[slot * 16];
    if (std::memcmp(e, a.data(), 9) == 0) {
      e[0] = 1;  // replaced
      ++info[0xF4];
    }
  }
  const size_t sectors = (bytes + kSector - 1) / kSector;
  const size_t free = Word(info + 0xE5);
  if (slot == 128 || sectors > free) return 1;
  const size_t first = info[0xE2] * 16u + info[0xE1];
  uint8_t* e = &disk[slot * 16];
  std::memcpy(e, a.data(), 13);
  e[13] = static_cast<uint8_t>(sectors);
  e[14] = info[0xE1];
  e[15] = info[0xE2];
  std::memset(&disk[first * kSector], 0, sectors * kSector);
  std::memcpy(&disk[first * kSector], &a[17], std::min(bytes, a.size() - 17));
  const size_t next = first + sectors;
  info[0xE1] = static_cast<uint8_t>(next % 16);
  info[0xE2] = static_cast<uint8_t>(next / 16);
  info[0xE4] = static_cast<uint8_t>(slot + 1);
  info[0xE5] = static_cast<uint8_t>((free - sectors) & 0xFF);
  info[0xE6] = static_cast<uint8_t>((free - sectors) >> 8);
  return WriteReplacing(image, disk, true) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string command = argv[1];
  const std::vector<uint8_t> disk = ReadAll(argv[2]);
  if (disk.size() < 9 * kSector) return 1;
  if (command == "list") return List(disk);
  if (command == "get" && argc == 5) return Get(disk, argv[3], argv[4]);
  if (command == "put" && argc == 4) return Put(disk, argv[2], argv[3]);
  return 2;
}
