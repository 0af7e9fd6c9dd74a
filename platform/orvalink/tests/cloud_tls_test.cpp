// The layer's HTTPS with certificate checks on: the local cloud's TLS
// listener uses a certificate made at test time, so the layer refuses it
// (a TLS failure, no answer) until http.ca_file names that certificate, and
// refuses it again when the file names another one.
#include "cloud_fixture.h"

using namespace cloudtest;

namespace {

class CloudTlsTest : public CloudFixture {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(cert.make(&error)) << error;
        ASSERT_TRUE(other.make(&error)) << error;
        startCloud(defaultSeed());
        // startCloud started a plain cloud; this one also listens with TLS.
        cloud.Stop();
        removeSeed();
        seedPath = writeTemp("seed.json", defaultSeed());
        ASSERT_TRUE(cloud.Start(&error, {"--seed", seedPath, "--tls-cert", cert.cert, "--tls-key", cert.key})) << error;
        ASSERT_GT(cloud.tlsPort(), 0);
        https = "https://127.0.0.1:" + std::to_string(cloud.tlsPort());
        OL_CLIENT_INFO ci = clientInfo(https);
        ASSERT_EQ(OL_SetClientInfo(&ci, "", ""), 0);
    }
    void TearDown() override {
        OL_SetCloudSetting("http.ca_file", "");
        CloudFixture::TearDown();
    }
    cloudsim_testing::TestCertificate cert, other;
    std::string https;
};

TEST_F(CloudTlsTest, HttpsIsRefusedUntilTheCaFileNamesTheServersCertificate) {
    const struct {
        const char *name;
        std::string caFile;
        bool answered;
    } cases[] = {
        {"system trust store", "", false},
        {"another certificate", other.cert, false},
        {"the server's certificate", cert.cert, true},
        {"another certificate again", other.cert, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(OL_SetCloudSetting("http.ca_file", c.caFile.c_str()), 0);
        const Answer a = request(OL_HTTP_GET, OL_MODE_ACCOUNT, "/kalmora-client/scan/login/qr_code", "");
        EXPECT_EQ(a.present, c.answered) << a.rc;
        if (c.answered) {
            EXPECT_EQ(judge(a), 200) << a.text;
        } else {
            EXPECT_EQ(a.rc, OL_HTTP_ERR_TLS);
        }
    }
    // The client's own TLS links read the same file.
    char ca[512];
    ASSERT_EQ(OL_SetCloudSetting("http.ca_file", cert.cert.c_str()), 0);
    EXPECT_EQ(OL_GetCloudCaFile(ca, sizeof ca), static_cast<int>(cert.cert.size()));
    EXPECT_EQ(std::string(ca), cert.cert);
    EXPECT_EQ(OL_GetCloudCaFile(ca, 4), -1);
    ASSERT_EQ(OL_SetCloudSetting("http.ca_file", ""), 0);
    EXPECT_EQ(OL_GetCloudCaFile(ca, sizeof ca), 0);
    // The refused attempts never reached a handler: only the trusted one is logged.
    EXPECT_EQ(J(received("/kalmora-client/scan/login/qr_code")).size("requests"), 1);
}

}  // namespace
