/*
 * Receives one file at a time as hex chunks, verifies it, and then either takes a new version
 * string from it or passes its parameters to a hook. A transfer runs begin, then data with chunks
 * in offset order, then end; progress and results go out through hooks.send. One mutex guards the
 * shared transfer state and is held while send and setParam run, so those hooks must not call back
 * into a locking method here. The remaining methods keep the settings and faults that callers set
 * and read back.
 */
#include "upload.h"

#include <tinyxml.h>

#include <cctype>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "devsim.h"

namespace devsim {

using namespace orvalink::wire;

// The caller must already hold m_. Setting discarding_ is what keeps chunks still arriving after
// the failure from being answered one by one. The bytes are dropped here, so a failed upload can
// only start over with begin.
void UploadModel::failLocked(const Hooks &hooks, int status, const std::string &text, bool outcome) {
    active_ = false;
    discarding_ = true;
    lastStatus_ = status;
    bytes_.clear();
    if (hooks.send) hooks.send({kind_, lastProgress_ < 0 ? 0 : lastProgress_, status, text, outcome});
}

// A begin during a running upload is answered with -3 and leaves that upload untouched, so its
// chunks can carry on.
void UploadModel::begin(const Json &j, const Hooks &hooks) {
    std::lock_guard<std::mutex> l(m_);
    if (active_) {
        if (hooks.send) hooks.send({j.getString("kind"), 0, -3, "an upload is running"});
        return;
    }
    discarding_ = false;
    kind_ = j.getString("kind");
    sha256_ = j.getString("sha256");
    const long long size = j.getInt("size", -1);
    // No progress exists yet; failLocked turns this -1 into 0 when the request is refused below.
    lastProgress_ = -1;
    const size_t limit = kind_ == "firmware" ? kMaxFirmwareBytes : kMaxConfigBytes;
    std::vector<uint8_t> digest;
    // A missing size reads as -1 and is refused with zero and negative ones, so later divisions by
    // size_ are never by zero. The digest must decode to 32 bytes, which is 64 hex digits.
    if ((kind_ != "firmware" && kind_ != "config" && kind_ != "config-tgz") || size <= 0 ||
        static_cast<size_t>(size) > limit || !fromHex(sha256_, digest) || digest.size() != 32) {
        failLocked(hooks, -1, "bad upload request");
        return;
    }
    active_ = true;
    size_ = static_cast<size_t>(size);
    lock_ = j.getBool("lock");
    bytes_.clear();
    bytes_.reserve(size_);
    lastProgress_ = 0;
    begun_ = std::chrono::steady_clock::now();
    if (hooks.send) hooks.send({kind_, 0, 0, "receiving"});
}

// Simulates a slow link by sleeping after the chunk is stored. The lock ends with the inner block,
// so other threads can use the model during the wait.
void UploadModel::data(const Json &j, const Hooks &hooks) {
    std::chrono::steady_clock::time_point readUntil;
    {
        std::lock_guard<std::mutex> l(m_);
        dataLocked(j, hooks);
        // A refused chunk has cleared active_, so it returns without waiting.
        if (!active_ || receiveMs_ <= 0 || size_ == 0) return;
        // The deadline counts from begin, not from the last chunk, so delays don't add up. With
        // receiveMs_ 10000 and 250 of 1000 bytes held, it is 2500 ms after begun_.
        readUntil = begun_ + std::chrono::milliseconds(static_cast<long long>(receiveMs_) *
                                                       static_cast<long long>(bytes_.size()) /
                                                       static_cast<long long>(size_));
    }
    // The next chunk is read once its share of the receive time has passed.
    std::this_thread::sleep_until(readUntil);
}

void UploadModel::setReceiveTime(int receiveMs) {
    std::lock_guard<std::mutex> l(m_);
    receiveMs_ = receiveMs < 0 ? 0 : receiveMs;
}

void UploadModel::dataLocked(const Json &j, const Hooks &hooks) {
    if (!active_) {
        // The rest of a failed upload is dropped quietly; it was answered once.
        if (!discarding_ && hooks.send) hooks.send({j.getString("kind"), 0, -1, "no upload begun"});
        return;
    }
    std::vector<uint8_t> chunk;
    // The offset must equal the byte count already held, so a gap or a repeated chunk fails the
    // whole upload, not just that chunk.
    if (!fromHex(j.getString("data"), chunk) || chunk.empty() || chunk.size() > kMaxUploadChunk ||
        j.getInt("offset", -1) != static_cast<long long>(bytes_.size()) || bytes_.size() + chunk.size() > size_) {
        failLocked(hooks, -1, "a chunk out of order or past the size");
        return;
    }
    bytes_.insert(bytes_.end(), chunk.begin(), chunk.end());
    // With 50 of 200 bytes this gives 24, and with all 200 it gives 99; end reports the 100.
    const int progress = static_cast<int>(bytes_.size() * 99 / size_);  // 100 once taken
    if (progress != lastProgress_) {
        lastProgress_ = progress;
        if (hooks.send) hooks.send({kind_, progress, 0, "receiving"});
    }
}

// Uses unique_lock because the firmware path must release m_ before restarting. After a failed
// upload, end sends nothing and only resets discarding_, so the next stray chunk is answered
// again.
void UploadModel::end(const Hooks &hooks) {
    std::unique_lock<std::mutex> l(m_);
    if (!active_) {
        if (!discarding_ && hooks.send) hooks.send({kind_, 0, -1, "no upload begun", true});
        discarding_ = false;
        return;
    }
    if (bytes_.size() != size_) return failLocked(hooks, -1, "the file is incomplete", true);
    if (!constantTimeEqual(sha256Hex(bytes_.data(), bytes_.size()), sha256_))
        return failLocked(hooks, -4, "the digest does not match", true);
    // Counts files whose digest matched, including those refused further down.
    ++uploads_;
    const std::string text(bytes_.begin(), bytes_.end());
    if (kind_ == "firmware") {
        // The marker line opens a plain firmware file; a maker's package
        // (ZELFMW22, FIRMWARE88 header) carries it at the start of a line in
        // its image data.
        size_t at = 0;
        if (text.compare(0, 11, "KALMORA-FW ") != 0) {
            const size_t found = text.find("\nKALMORA-FW ");
            // Without a marker, at becomes the text's length, the line is empty and the magic
            // check refuses it. Otherwise the 1 steps over the newline.
            at = found == std::string::npos ? text.size() : found + 1;
        }
        // Cutting at the line's end keeps >> from taking a missing version from the next line.
        const size_t eol = text.find('\n', at);
        std::istringstream first(text.substr(at, eol == std::string::npos ? std::string::npos : eol - at));
        std::string magic, model, version;
        first >> magic >> model >> version;
        if (magic != "KALMORA-FW" || version.empty() || (model != "*" && model != model_))
            return failLocked(hooks, -2, "not a firmware file for " + model_, true);
        // The configured failure applies only to a file that passed the checks, and version_ keeps
        // its old value.
        if (failure_ != 0) return failLocked(hooks, failure_, "the upgrade failed", true);
        version_ = version;
        active_ = false;
        lastStatus_ = 0;
        bytes_.clear();
        if (hooks.send) hooks.send({kind_, 100, 0, "upgraded to " + version, true});
        // All state is final by now, so the restart hook may call locking methods such as
        // version().
        l.unlock();
        if (hooks.restart) hooks.restart();
        return;
    }
    if (kind_ == "config-tgz") {
        // Only the two gzip magic bytes are checked; the archive is not unpacked and no parameter
        // is set from it.
        if (bytes_.size() < 2 || bytes_[0] != 0x1f || bytes_[1] != 0x8b)
            return failLocked(hooks, -2, "not a compressed configuration", true);
    } else {
        TiXmlDocument doc;
        doc.Parse(text.c_str(), nullptr,
                  orvalink::wire::validUtf8(text) ? TIXML_ENCODING_UTF8 : TIXML_ENCODING_LEGACY);
        const TiXmlElement *root = doc.Error() ? nullptr : doc.RootElement();
        if (!root || std::string(root->Value()) != "DeviceConfig")
            return failLocked(hooks, -2, "not a configuration file", true);
        // Entries are collected first, so a bad Param late in the file leaves none of the earlier
        // ones applied.
        std::vector<std::pair<int, std::string>> entries;
        for (const TiXmlElement *p = root->FirstChildElement("Param"); p; p = p->NextSiblingElement("Param")) {
            const char *code = p->Attribute("code");
            char *endp = nullptr;
            const long c = code ? std::strtol(code, &endp, 10) : -1;
            // Trailing characters are refused: for "12x" strtol stops at the x, so *endp is not
            // zero.
            if (!code || *endp || c < 0 || c > 0xFFFFFF) return failLocked(hooks, -2, "a parameter without a code", true);
            entries.emplace_back(static_cast<int>(c), p->GetText() ? p->GetText() : "");
        }
        for (auto &e : entries)
            if (hooks.setParam) hooks.setParam(e.first, e.second);
    }
    active_ = false;
    lastStatus_ = 0;
    bytes_.clear();
    if (hooks.send) hooks.send({kind_, 100, 0, "configuration taken", true});
}

// Writes the same format that end reads back, with codes in ascending order because the store is a
// map.
std::string UploadModel::configXml(const std::map<int, std::string> &store) {
    std::string xml = "<DeviceConfig>\n";
    for (const auto &e : store)
        xml += "<Param code=\"" + std::to_string(e.first) + "\">" + xmlEscape(e.second) + "</Param>\n";
    return xml + "</DeviceConfig>\n";
}

std::string UploadModel::fileSystemIdentify() const {
    std::string id = "ZEL_";
    // A model "AB-12" gives "ZEL_AB_12_FS".
    for (char c : model_) id += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return id + "_FS";
}

std::string UploadModel::version() const {
    std::lock_guard<std::mutex> l(m_);
    return version_;
}

// Zero lets upgrades succeed; any other value becomes the status of the next valid firmware files
// until changed.
void UploadModel::setFailure(int status) {
    std::lock_guard<std::mutex> l(m_);
    failure_ = status;
}

std::string UploadModel::stateJson() const {
    std::lock_guard<std::mutex> l(m_);
    return Json()
        .set("ok", true)
        .set("version", version_)
        .set("uploads", uploads_)
        .set("active", active_)
        .set("last_status", lastStatus_)
        .set("lock", lock_)
        .dump();
}

void UploadModel::setVerdictDelay(int delayMs) {
    std::lock_guard<std::mutex> l(m_);
    verdictDelayMs_ = delayMs < 0 ? 0 : delayMs;
}

int UploadModel::verdictDelay() const {
    std::lock_guard<std::mutex> l(m_);
    return verdictDelayMs_;
}

void UploadModel::setVerdictStall(bool stall) {
    std::lock_guard<std::mutex> l(m_);
    verdictStall_ = stall;
}

bool UploadModel::verdictStall() const {
    std::lock_guard<std::mutex> l(m_);
    return verdictStall_;
}

void UploadModel::setConfigFault(int fault) {
    std::lock_guard<std::mutex> l(m_);
    configFault_ = fault;
}

int UploadModel::configFault() const {
    std::lock_guard<std::mutex> l(m_);
    return configFault_;
}

void UploadModel::setConfigVerdictDelay(int delayMs) {
    std::lock_guard<std::mutex> l(m_);
    configVerdictMs_ = delayMs < 0 ? 0 : delayMs;
}

int UploadModel::configVerdictDelay() const {
    std::lock_guard<std::mutex> l(m_);
    return configVerdictMs_;
}

void UploadModel::setCommandFault(int code, int fault) {
    std::lock_guard<std::mutex> l(m_);
    // Zero means no fault, so the entry is removed and commandFault falls back to 0 for that code.
    if (fault == 0)
        commandFaults_.erase(code);
    else
        commandFaults_[code] = fault;
}

int UploadModel::commandFault(int code) const {
    std::lock_guard<std::mutex> l(m_);
    // Uses find because operator[] would insert an entry and can't be called in a const method.
    auto it = commandFaults_.find(code);
    return it == commandFaults_.end() ? 0 : it->second;
}

}  // namespace devsim
