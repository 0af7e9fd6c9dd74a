// Cloud JSON answers as the cloud half reads them (device lists, user data,
// members of any answer) and the texts it takes from devices reached by
// cloud ID (answer XML, talk event texts, record times, device keys).
#include <string>

#include "cloud_devices.h"
#include "cloud_session.h"
#include "fuzz_input.h"
#include "orvalink/orvalink_cloud.h"

using namespace orvalink::cloud;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t mode = in.byte();
  const std::string text = in.restText();
  switch (mode % 5) {
    case 0:
      (void)OL_SetCloudDeviceList(text.c_str());
      break;
    case 1:
      (void)OL_SetUserInfo(text.c_str());
      break;
    case 2: {
      bool found = false;
      for (const char *a : {"Stream", "TimeSliceInfo", "Time", "RecordData", "", "a"})
        (void)xmlAttribute(text, a, &found);
      break;
    }
    case 3:
      (void)talkAnswer("1001", 0, text);
      (void)msOfDay(text.c_str());
      break;
    default: {
      Target t;
      (void)parseTarget(text.c_str(), -1, t);
      (void)parseTarget(text.c_str(), 3, t);
      break;
    }
  }
  return 0;
}
