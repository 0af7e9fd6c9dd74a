#pragma once
// Secrets at rest: the per-user key file beside the database, secretbox
// sealing of stored values and the Argon2id hashes of account passwords.
#include <sodium.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ostradb {

using SecretKey = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// Starts libsodium once; false when it cannot start.
bool initSodium();

// The key file that belongs to a database file: the same folder, the file
// name without its last extension, and ".key" (Kalmora.db -> Kalmora.key).
std::string keyFilePath(const std::string& dbPath);

// Reads the key file, creating it with a fresh random key (mode 0600) when it
// does not exist. A key file readable by others is narrowed to 0600. Returns a
// CMS_DB_ code.
int loadOrCreateKey(const std::string& keyPath, SecretKey& key);

// Sealed form: one format byte (1), the nonce, then the secretbox output.
std::vector<unsigned char> seal(const SecretKey& key, const void* plain, size_t len);
// False when the value is not a sealed value of this key (wrong key, damage).
bool unseal(const SecretKey& key, const void* sealed, size_t len, std::vector<unsigned char>& plain);

// Argon2id hash of a password in the libsodium string form. The cost follows
// OSTRADB_PWHASH_LIMITS ("interactive" by default, "moderate", "min").
// Empty on failure (out of memory).
std::string hashPassword(const char* password, size_t len);
bool verifyPassword(const std::string& hash, const char* password, size_t len);

// Fingerprint of a key, stored in the database to notice a replaced key file.
std::string keyFingerprint(const SecretKey& key);

}  // namespace ostradb
