// Compiles the row layouts once as C++ so that their size and offset checks
// run in every build, also in builds that include the header only from C.
#include "ostradb/cms_db.h"
