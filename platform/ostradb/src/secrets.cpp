/*
 * Keeps one random key in a file and uses it to seal and open stored values; account passwords are
 * hashed without that key. loadOrCreateKey first tries readKeyFile, makes a file only when none
 * exists, and then reads the key back from disk, so processes that start together end up with the
 * same one. seal and unseal share one byte layout and must change together. libsodium has to be
 * started through initSodium before the rest is used.
 */
#include "secrets.h"

#include "ostradb/cms_db.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace ostradb {

namespace {

constexpr char kKeyMagic[8] = {'O', 'S', 'T', 'R', 'A', 'K', 'Y', '1'};
// 8 magic bytes plus a 32-byte key make 40 bytes; readKeyFile refuses a file of any other size.
constexpr size_t kKeyFileSize = sizeof(kKeyMagic) + crypto_secretbox_KEYBYTES;
constexpr unsigned char kSealFormat = 1;

bool writeAll(int fd, const unsigned char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

bool readAll(int fd, unsigned char* p, size_t n) {
  while (n > 0) {
    ssize_t r = ::read(fd, p, n);
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // End of file before n bytes counts as failure, so a short file never yields a partly filled
    // key.
    if (r == 0) return false;
    p += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

std::string dirOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Only a missing file gives CMS_DB_ERR_NOT_FOUND, the one code on which loadOrCreateKey makes a
// new key. Every other failure, a symbolic link at the name included, gives CMS_DB_ERR_CRYPTO, so
// an existing file is not replaced. key is written only on success.
int readKeyFile(const std::string& keyPath, SecretKey& key) {
  int fd = ::open(keyPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return errno == ENOENT ? CMS_DB_ERR_NOT_FOUND : CMS_DB_ERR_CRYPTO;
  struct stat st {};
  int rc = CMS_DB_OK;
  unsigned char buf[kKeyFileSize];
  // The checks go through the open descriptor, so they concern the very file that is read even if
  // the name is changed meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != static_cast<off_t>(kKeyFileSize)) {
    rc = CMS_DB_ERR_CRYPTO;
  } else if ((st.st_mode & 077) != 0 &&
             (st.st_uid != ::geteuid() || st.st_nlink != 1 || ::fchmod(fd, 0600) != 0)) {
    // A key others may read is no key; one we own of one name is narrowed,
    // any other (another's, a user's file with other names) refused as it is.
    rc = CMS_DB_ERR_CRYPTO;
  } else if (!readAll(fd, buf, sizeof buf) || std::memcmp(buf, kKeyMagic, sizeof kKeyMagic) != 0) {
    rc = CMS_DB_ERR_CRYPTO;
  } else {
    std::memcpy(key.data(), buf + sizeof kKeyMagic, key.size());
  }
  sodium_memzero(buf, sizeof buf);
  ::close(fd);
  return rc;
}

}  // namespace

bool initSodium() {
  // sodium_init returns 1 when the library is already running, hence >= 0. The static keeps the
  // first result, a failure too.
  static const bool ok = sodium_init() >= 0;
  return ok;
}

std::string keyFilePath(const std::string& dbPath) {
  size_t slash = dbPath.rfind('/');
  size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  // A dot counts only after the first character of the file name: "/a.b/data" gives
  // "/a.b/data.key", and ".db" gives ".db.key".
  size_t dot = dbPath.rfind('.');
  std::string stem = (dot != std::string::npos && dot > nameStart) ? dbPath.substr(0, dot) : dbPath;
  return stem + ".key";
}

int loadOrCreateKey(const std::string& keyPath, SecretKey& key) {
  int rc = readKeyFile(keyPath, key);
  if (rc != CMS_DB_ERR_NOT_FOUND) return rc;

  // Write the new key under a temporary name and link it into place: link()
  // fails when another process was first, and then its key is the one used.
  unsigned char buf[kKeyFileSize];
  std::memcpy(buf, kKeyMagic, sizeof kKeyMagic);
  randombytes_buf(buf + sizeof kKeyMagic, crypto_secretbox_KEYBYTES);
  // A name of its own made new (O_EXCL, never through a link): whatever is
  // at a name it would take (a file left by a killed run, a user's) stays.
  std::string tmp;
  int fd = -1;
  // Tries the plain name, then "-1" up to "-99". Only a taken name is worth another try; any other
  // error ends the loop.
  for (int n = 0; n < 100 && fd < 0; ++n) {
    tmp = keyPath + ".tmp." + std::to_string(::getpid()) + (n ? "-" + std::to_string(n) : std::string());
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    sodium_memzero(buf, sizeof buf);
    return CMS_DB_ERR_CRYPTO;
  }
  // The umask can take bits from the mode given to open, so it is set again here. The fsync comes
  // before the link so that the final name never points at a key not yet on disk.
  bool ok = ::fchmod(fd, 0600) == 0 && writeAll(fd, buf, sizeof buf) && ::fsync(fd) == 0;
  ::close(fd);
  sodium_memzero(buf, sizeof buf);
  // EEXIST means another process linked its key first. That is no failure: the read at the end
  // picks up that key and this one is dropped.
  if (ok && ::link(tmp.c_str(), keyPath.c_str()) != 0 && errno != EEXIST) ok = false;
  ::unlink(tmp.c_str());
  if (!ok) return CMS_DB_ERR_CRYPTO;
  // Syncing the folder makes the new name itself last through a crash. It is best effort, as the
  // key file is already complete.
  int dfd = ::open(dirOf(keyPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return readKeyFile(keyPath, key);
}

std::vector<unsigned char> seal(const SecretKey& key, const void* plain, size_t len) {
  // The sealed value is 1 + 24 + 16 = 41 bytes longer than the plain one, so a 32-byte field
  // becomes 73 bytes. The nonce is random for each call, so equal values seal to different bytes.
  std::vector<unsigned char> out(1 + crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + len);
  out[0] = kSealFormat;
  unsigned char* nonce = out.data() + 1;
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, static_cast<const unsigned char*>(plain), len,
                        nonce, key.data());
  return out;
}

bool unseal(const SecretKey& key, const void* sealed, size_t len, std::vector<unsigned char>& plain) {
  const auto* p = static_cast<const unsigned char*>(sealed);
  constexpr size_t head = 1 + crypto_secretbox_NONCEBYTES;
  // The length is tested before the first byte is read and before the subtraction below, which
  // would wrap around for a shorter value. Exactly 41 bytes is valid and opens to an empty value.
  if (p == nullptr || len < head + crypto_secretbox_MACBYTES || p[0] != kSealFormat) return false;
  plain.assign(len - head - crypto_secretbox_MACBYTES, 0);
  return crypto_secretbox_open_easy(plain.data(), p + head, len - head, p + 1, key.data()) == 0;
}

std::string hashPassword(const char* password, size_t len) {
  unsigned long long ops = crypto_pwhash_OPSLIMIT_INTERACTIVE;
  size_t mem = crypto_pwhash_MEMLIMIT_INTERACTIVE;
  if (const char* limits = std::getenv("OSTRADB_PWHASH_LIMITS")) {
    // Any other text, "interactive" included, keeps the defaults set above. The hash string
    // carries its own cost and salt, so hashes made under one setting still verify under another.
    if (std::strcmp(limits, "min") == 0) {
      ops = crypto_pwhash_OPSLIMIT_MIN;
      mem = crypto_pwhash_MEMLIMIT_MIN;
    } else if (std::strcmp(limits, "moderate") == 0) {
      ops = crypto_pwhash_OPSLIMIT_MODERATE;
      mem = crypto_pwhash_MEMLIMIT_MODERATE;
    }
  }
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(out, password, len, ops, mem, crypto_pwhash_ALG_ARGON2ID13) != 0) return {};
  return std::string(out);
}

bool verifyPassword(const std::string& hash, const char* password, size_t len) {
  return crypto_pwhash_str_verify(hash.c_str(), password, len) == 0;
}

std::string keyFingerprint(const SecretKey& key) {
  static const unsigned char context[] = "ostradb key check";
  unsigned char out[16];
  // The key goes in as the hash key over a fixed text, so the same key gives the same 32 hex
  // digits. Changing the text or the output size would make fingerprints already stored stop
  // matching.
  crypto_generichash(out, sizeof out, context, sizeof context - 1, key.data(), key.size());
  char hex[sizeof out * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, out, sizeof out);
  return std::string(hex);
}

}  // namespace ostradb
