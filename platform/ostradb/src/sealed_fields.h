#pragma once
// Password fields of stored rows: sealed into the row's secret column, the
// row image itself keeps zeros there.
#include "db_state.h"

#include <cstddef>
#include <vector>

namespace ostradb {

constexpr size_t kPasswordField = 32;

// Seals a whole password field (its padding too, so the length of the
// password does not show).
std::vector<unsigned char> sealField(DbState& s, const char* field, size_t width);

// Puts a stored password back into a row image: from the secret column when
// one is stored, else the row image already holds a value written in clear by
// an older file. A secret that cannot be opened leaves the field empty.
void restoreField(DbState& s, char* field, size_t width, const unsigned char* secret, size_t secretLen,
                  bool secretIsNull);

// Seals every value an older file stored in clear. Runs inside cms_db_init;
// changed is set when something was rewritten.
int migratePlainSecrets(DbState& s, bool& changed);

}  // namespace ostradb
