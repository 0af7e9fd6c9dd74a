#pragma once
// The client against the local cloud's TLS listener.
#include <cstdlib>
#include <string>

#include "cloudsim/testing/cloudsim_process.h"
#include "orvalink/orvalink_cloud.h"

namespace clienttesting {

// The client core and the SDK pointed at the cloud's TLS listener with its
// certificate (certFile) trusted: KALMORA_CLOUD_URL names the https address,
// which *https is set to. False when the SDK does not take the certificate.
inline bool useCloudOverTls(const cloudsim_testing::CloudSimProcess& sim, const std::string& certFile,
                            std::string* https) {
  *https = "https://127.0.0.1:" + std::to_string(sim.tlsPort());
  ::setenv("KALMORA_CLOUD_URL", https->c_str(), 1);
  return OL_SetCloudSetting("http.ca_file", certFile.c_str()) == 0;
}

}  // namespace clienttesting
