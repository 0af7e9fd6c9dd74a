#include "answer_faults.h"

#include <algorithm>

#include "orvalink/wire.h"

namespace devsim {

namespace {
const char *kindName(AnswerFaults::Kind k) {
    switch (k) {
    case AnswerFaults::Refuse: return "refuse";
    case AnswerFaults::Garble: return "garble";
    case AnswerFaults::Silent: return "silent";
    default: return "off";
    }
}
}  // namespace

void AnswerFaults::set(const std::string &family, int code, Kind kind) {
    std::lock_guard<std::mutex> l(m_);
    if (kind == None)
        faults_.erase({family, code});
    else
        faults_[{family, code}] = kind;
}

void AnswerFaults::clear() {
    std::lock_guard<std::mutex> l(m_);
    faults_.clear();
}

AnswerFaults::Kind AnswerFaults::fault(const std::string &family, int code) const {
    std::lock_guard<std::mutex> l(m_);
    auto it = faults_.find({family, code});
    return it == faults_.end() ? None : it->second;
}

void AnswerFaults::count(const std::string &family, int code) {
    if (!familyKnown(family)) return;
    std::lock_guard<std::mutex> l(m_);
    ++received_[family][code];
}

void AnswerFaults::clearReceived() {
    std::lock_guard<std::mutex> l(m_);
    received_.clear();
    heard_.clear();
}

void AnswerFaults::hear(const void *body, size_t size) {
    // A long body (an upload's) is kept by its start.
    std::string text(static_cast<const char *>(body), std::min<size_t>(size, 4096));
    for (char &c : text)
        if (c == '\n' || c == '\r') c = ' ';
    std::lock_guard<std::mutex> l(m_);
    heard_.push_back(std::move(text));
    while (heard_.size() > kHeard) heard_.pop_front();
}

std::string AnswerFaults::heardJson() const {
    using orvalink::wire::Json;
    std::lock_guard<std::mutex> l(m_);
    std::string all;
    for (const std::string &h : heard_) all += (all.empty() ? "" : "\n") + h;
    Json out;
    out.set("ok", true).set("heard", all);
    return out.dump();
}

std::string AnswerFaults::stateJson() const {
    using orvalink::wire::Json;
    std::lock_guard<std::mutex> l(m_);
    Json faults;
    for (const auto &f : faults_) {
        const std::string key = f.first.first + " " + std::to_string(f.first.second);
        faults.set(key.c_str(), kindName(f.second));
    }
    Json received;
    long long sets = 0;
    for (const auto &fam : received_) {
        Json codes;
        for (const auto &c : fam.second) {
            codes.set(std::to_string(c.first).c_str(), c.second);
            if (fam.first == "set") sets += c.second;
        }
        received.setObject(fam.first.c_str(), std::move(codes));
    }
    Json out;
    out.set("ok", true).set("sets", sets).setObject("faults", std::move(faults)).setObject("received", std::move(received));
    return out.dump();
}

bool AnswerFaults::familyKnown(const std::string &family) {
    return family == "get" || family == "set" || family == "iot" || family == "hw" || family == "cmd" ||
           family == "search";
}

bool AnswerFaults::parseKind(const std::string &word, Kind &out) {
    if (word == "refuse")
        out = Refuse;
    else if (word == "garble")
        out = Garble;
    else if (word == "silent")
        out = Silent;
    else if (word == "off")
        out = None;
    else
        return false;
    return true;
}

}  // namespace devsim
