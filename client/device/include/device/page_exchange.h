#pragma once
// PageExchange is declared with the request it is made of.
#include "device/device_request.h"
