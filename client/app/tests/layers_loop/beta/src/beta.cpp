#include "beta/beta.h"
#include "alpha/alpha.h"
