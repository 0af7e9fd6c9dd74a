// The strategy table refusing writes, or the file's write lock held by
// another connection (client/testing's refused_table.h).
#pragma once

#include <string>
#include <utility>

#include "clienttesting/refused_table.h"

namespace rst {

class RefusedSchemeTable : public clienttesting::RefusedTable {
 public:
  explicit RefusedSchemeTable(std::string dbPath) : RefusedTable(std::move(dbPath), "record_schemes") {}
};

using clienttesting::LockedDatabase;

}  // namespace rst
