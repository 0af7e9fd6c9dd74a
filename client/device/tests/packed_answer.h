#pragma once
// The answer type a device's answer carries on the address road, as the SDK
// hands it to the answer router: the answer code in the low 24 bits, the
// device's result in the high byte.
inline int packedAnswer(int code, int result) {
  return static_cast<int>((static_cast<unsigned>(result) & 0xFFu) << 24 | static_cast<unsigned>(code));
}
