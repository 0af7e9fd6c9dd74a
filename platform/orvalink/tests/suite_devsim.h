// One devsim for a whole test suite, with the suite's own password file:
//
//   static void SetUpTestSuite() {
//     ASSERT_TRUE(sim.start("pw-x", [](const std::string& pwFile) {
//       return std::vector<std::string>{"--device", "id=CAM,password-file=" + pwFile};
//     }));
//   }
//   static void TearDownTestSuite() { sim.stop(); }
//   static inline oltest::SuiteDevsim sim;
//
// The cases reach the devsim as through a pointer: sim->port("CAM"), *sim.
#pragma once

#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devsim_process.h"

namespace oltest {

class SuiteDevsim {
public:
    // The devsim arguments, given the path of the password file.
    using Args = std::function<std::vector<std::string>(const std::string &passwordFile)>;

    SuiteDevsim() = default;
    SuiteDevsim(const SuiteDevsim &) = delete;
    SuiteDevsim &operator=(const SuiteDevsim &) = delete;
    ~SuiteDevsim() { stop(); }

    // Writes the password file and starts devsim with args(its path); false
    // when either failed. stop() cleans up after a failed start as well.
    bool start(const std::string &password, const Args &args) {
        stop();
        pwFile_ = passwordFile(password);
        if (pwFile_.empty()) return false;
        sim_ = std::make_unique<Devsim>();
        return sim_->start(args(pwFile_));
    }

    // Ends devsim, then removes the password file and its folder.
    void stop() {
        sim_.reset();
        if (pwFile_.empty()) return;
        ::unlink(pwFile_.c_str());
        const std::string::size_type slash = pwFile_.rfind('/');
        if (slash != std::string::npos && slash > 0) ::rmdir(pwFile_.substr(0, slash).c_str());
        pwFile_.clear();
    }

    Devsim *operator->() const { return sim_.get(); }
    Devsim &operator*() const { return *sim_; }
    Devsim *get() const { return sim_.get(); }
    // The password file's path ("" when none is written).
    const std::string &passwordPath() const { return pwFile_; }

private:
    std::unique_ptr<Devsim> sim_;
    std::string pwFile_;
};

}  // namespace oltest
