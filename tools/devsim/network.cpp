// The network side of a simulated device as the LAN search sees it: the
// settings its answers report, the changes a proven MODIFY_NET applies
// (address, mask, gateway, DNS servers, DHCP and the Full Netcom switch) and
// the device keys that set them.
#include <cstdlib>

#include "devsim.h"
#include "orvalink/wire.h"

using orvalink::wire::Json;

namespace devsim {

namespace {
bool truthyText(const std::string &v) { return v == "1" || v == "true" || v == "on" || v == "yes"; }
}  // namespace

bool applyNetworkKey(DeviceConfig &d, const std::string &k, const std::string &v) {
    NetConfig &n = d.net;
    if (k == "ip")
        n.ip = v;
    else if (k == "mask")
        n.mask = v;
    else if (k == "gateway")
        n.gateway = v;
    else if (k == "dns1")
        n.dns1 = v;
    else if (k == "dns2")
        n.dns2 = v;
    else if (k == "dhcp")
        n.dhcp = truthyText(v);
    else if (k == "fullnetcom" || k == "full-netcom") {
        // "off" or "on": the device has the switch, in that state; "none": it has none.
        n.fullNetcomSupport = v != "none";
        n.fullNetcomOn = truthyText(v);
    } else if (k == "channel-name" || k == "channel_name")
        n.channelName = v;
    else
        return false;
    return true;
}

std::string listenAddress(const NetConfig &net) {
    // 127.0.0.0/8 is the loopback network; anything else is only reported.
    if (net.ip.rfind("127.", 0) == 0 && net.ip.size() <= 15) return net.ip;
    return "127.0.0.1";
}

Json Device::netJson() {
    Json j;
    std::lock_guard<std::mutex> l(m_);
    std::string model = cfg_.model;
    if (model.empty()) model = isNvr() ? "NVR-SIM" : (cfg_.type == "multi" ? "IPC-SIM-2CH" : "IPC-SIM");
    j.set("deviceId", cfg_.searchName())
        .set("model", model)
        .set("ip", net_.ip)
        .set("mask", net_.mask)
        .set("gateway", net_.gateway)
        .set("dns1", net_.dns1)
        .set("dns2", net_.dns2)
        .set("dhcp", net_.dhcp ? 1 : 0)
        .set("port", port_)
        .set("rtspPort", 554)
        .set("channels", channelCount())
        .set("feature", static_cast<long long>(features()))
        .set("fsVersion", std::string("V1.0.0-sim"))
        .set("cloudId", cfg_.cloudId)
        .set("token", token_);
    if (!net_.channelName.empty())
        j.set("channelNameHex", orvalink::wire::toHex(reinterpret_cast<const uint8_t *>(net_.channelName.data()),
                                                      net_.channelName.size()));
    if (net_.fullNetcomSupport) j.set("fullNetcomSupport", 255).set("fullNetcom", net_.fullNetcomOn ? 1 : 0);
    return j;
}

bool Device::modifyNet(const Json &req) {
    // A change names the switch only when the device has one; a device
    // without it refuses a change that names it.
    const int fullNetcom = req.has("fullNetcom") ? (req.getInt("fullNetcom", 0) ? 1 : 0) : -1;
    {
        std::lock_guard<std::mutex> l(m_);
        if (fullNetcom >= 0 && !net_.fullNetcomSupport) return false;
    }
    const std::string what =
        orvalink::wire::netChangeText(cfg_.searchName(), req.getBool("dhcp"), req.getString("ip"), req.getString("mask"),
                                      req.getString("gateway"), req.getString("dns1"), req.getString("dns2"),
                                      fullNetcom);
    if (!proveChange(req, what)) return false;
    counters.netChanges++;
    std::lock_guard<std::mutex> l(m_);
    net_.dhcp = req.getBool("dhcp");
    if (req.has("ip")) net_.ip = req.getString("ip");
    if (req.has("mask")) net_.mask = req.getString("mask");
    if (req.has("gateway")) net_.gateway = req.getString("gateway");
    if (req.has("dns1")) net_.dns1 = req.getString("dns1");
    if (req.has("dns2")) net_.dns2 = req.getString("dns2");
    if (fullNetcom >= 0) net_.fullNetcomOn = fullNetcom == 1;
    return true;
}

}  // namespace devsim
