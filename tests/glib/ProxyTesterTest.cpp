#include "glib/LoopbackProxies.h"

#include "model/ProxyProfile.h"
#include "store/MainQueue.h"
#include "support/LogWatch.h"
#include "web/ProxyTester.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using quorelle::MainQueue;
using quorelle::ProxyProfile;
using quorelle::ProxyTester;
using quorelle::ProxyTestOutcome;
using quorelle::ProxyType;
using quorelle::testing::LoopbackHTTPProxy;
using quorelle::testing::LogWatch;
using quorelle::testing::LoopbackSocks5Proxy;
using quorelle::testing::runUntil;

namespace {

// ".invalid" never resolves, so an answer proves the request went through
// the proxy.
const char* const checkURL = "http://check.invalid/success";
const char* const succeeded200 =
    "Proxy test succeeded (HTTP 200). Note: web pages are not sent through proxy profiles in this version.";
const char* const completed =
    "Proxy connection completed. Web pages are not sent through proxy profiles in this version.";

ProxyProfile profile(ProxyType type, std::int64_t port) {
    ProxyProfile proxy;
    proxy.type = type;
    proxy.host = "127.0.0.1";
    proxy.port = port;
    return proxy;
}

class ProxyTesterTest : public ::testing::Test {
protected:
    // Starts a test and waits for its completion, which must come later.
    std::optional<ProxyTestOutcome> run(const ProxyProfile& proxy, ProxyTester& testerToUse) {
        std::optional<ProxyTestOutcome> outcome;
        testerToUse.test(proxy, [&](ProxyTestOutcome o) { outcome = std::move(o); });
        EXPECT_FALSE(outcome) << "a network outcome must not complete before test() returns";
        runUntil([&] { return outcome.has_value(); });
        return outcome;
    }
    std::optional<ProxyTestOutcome> run(const ProxyProfile& proxy) { return run(proxy, tester); }

    // Completes before test() returns, or not at all.
    std::optional<ProxyTestOutcome> runAtOnce(const ProxyProfile& proxy) {
        std::optional<ProxyTestOutcome> outcome;
        tester.test(proxy, [&](ProxyTestOutcome o) { outcome = std::move(o); });
        return outcome;
    }

    MainQueue queue;
    ProxyTester tester{queue, checkURL};
    LoopbackHTTPProxy httpProxy;
};

TEST_F(ProxyTesterTest, Status200SucceedsThroughTheHTTPProxyWithTheStatusInTheText) {
    const auto outcome = run(profile(ProxyType::http, httpProxy.port()));
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->succeeded);
    EXPECT_EQ(outcome->text, succeeded200);
    ASSERT_EQ(httpProxy.requests.size(), 1u);
    EXPECT_EQ(httpProxy.requests[0].method, "GET");
    EXPECT_EQ(httpProxy.requests[0].uri, checkURL);
    EXPECT_FALSE(httpProxy.requests[0].proxyAuthorization);
}

TEST_F(ProxyTesterTest, HTTPSTypeAlsoSpeaksToAnHTTPProxy) {
    const auto outcome = run(profile(ProxyType::https, httpProxy.port()));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->text, succeeded200);
    ASSERT_EQ(httpProxy.requests.size(), 1u);
    EXPECT_EQ(httpProxy.requests[0].uri, checkURL);
}

TEST_F(ProxyTesterTest, StatusDecidesBetweenSuccessCompletionAndFailure) {
    struct Case {
        unsigned status;
        bool succeeded;
        std::string text;
    };
    const Case cases[] = {
        {399, true,
         "Proxy test succeeded (HTTP 399). Note: web pages are not sent through proxy profiles in this version."},
        {400, true, completed},
        {404, true, completed},
        {407, false, "Proxy test failed (HTTP 407)"},
        {502, false, "Proxy test failed (HTTP 502)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        httpProxy.status = c.status;
        const auto outcome = run(profile(ProxyType::http, httpProxy.port()));
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->succeeded, c.succeeded);
        EXPECT_EQ(outcome->text, c.text);
    }
}

TEST_F(ProxyTesterTest, AnHTTPSTargetIsTunnelledAndARefusedTunnelFails) {
    ProxyTester secure(queue, "https://check.invalid/success");
    for (unsigned status : {407u, 502u}) {
        SCOPED_TRACE(status);
        httpProxy.status = status;
        const auto outcome = run(profile(ProxyType::https, httpProxy.port()), secure);
        ASSERT_TRUE(outcome);
        EXPECT_FALSE(outcome->succeeded);
        EXPECT_EQ(outcome->text, "Proxy test failed (HTTP " + std::to_string(status) + ")");
    }
    ASSERT_EQ(httpProxy.requests.size(), 2u);
    EXPECT_EQ(httpProxy.requests[0].method, "CONNECT");
}

// The credentials open the tunnel, and the site behind it hangs up at once:
// the test ends with the secure connection's own error, passed through, not
// with the proxy's refusal.
TEST_F(ProxyTesterTest, ATunnelChallengeIsAnsweredWithTheCredentials) {
    ProxyTester secure(queue, "https://check.invalid/success");
    httpProxy.requiredCredentials = "alice:pw";
    auto proxy = profile(ProxyType::https, httpProxy.port());
    proxy.username = "alice";
    proxy.password = "pw";
    const auto outcome = run(proxy, secure);
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->succeeded);
    EXPECT_EQ(outcome->errorDomain, g_quark_to_string(G_TLS_ERROR)) << outcome->text;
    EXPECT_FALSE(outcome->text.empty());
    ASSERT_EQ(httpProxy.requests.size(), 2u);
    EXPECT_EQ(httpProxy.requests[0].method, "CONNECT");
    EXPECT_FALSE(httpProxy.requests[0].proxyAuthorization);
    EXPECT_EQ(httpProxy.requests[1].method, "CONNECT");
    EXPECT_EQ(httpProxy.requests[1].proxyAuthorization, "Basic YWxpY2U6cHc=");  // "alice:pw"
}

TEST(ProxyTesterStatus, BoundariesOfEachAnswer) {
    EXPECT_TRUE(ProxyTester::outcomeForStatus(200).succeeded);
    EXPECT_EQ(ProxyTester::outcomeForStatus(199).text, completed);
    EXPECT_EQ(ProxyTester::outcomeForStatus(401).text, completed);
    EXPECT_EQ(ProxyTester::outcomeForStatus(499).text, completed);
    EXPECT_EQ(ProxyTester::outcomeForStatus(500).text, "Proxy test failed (HTTP 500)");
    EXPECT_EQ(ProxyTester::outcomeForStatus(599).text, "Proxy test failed (HTTP 599)");
    EXPECT_TRUE(ProxyTester::outcomeForStatus(600).succeeded);
}

TEST_F(ProxyTesterTest, AnswersAProxyChallengeWithTheUserNameAndAnEmptyPassword) {
    httpProxy.requiredCredentials = "alice:";
    auto proxy = profile(ProxyType::http, httpProxy.port());
    proxy.username = "alice";
    const auto outcome = run(proxy);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->text, succeeded200);
    ASSERT_EQ(httpProxy.requests.size(), 2u);
    EXPECT_FALSE(httpProxy.requests[0].proxyAuthorization);
    EXPECT_EQ(httpProxy.requests[1].proxyAuthorization, "Basic YWxpY2U6");  // "alice:"
}

TEST_F(ProxyTesterTest, SendsNoCredentialsWithoutAUserNameEvenWhenAPasswordIsStored) {
    httpProxy.requiredCredentials = ":secret";
    auto proxy = profile(ProxyType::http, httpProxy.port());
    proxy.password = "secret";
    const auto outcome = run(proxy);
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->succeeded);
    EXPECT_EQ(outcome->text, "Proxy test failed (HTTP 407)");
    ASSERT_EQ(httpProxy.requests.size(), 1u);
    EXPECT_FALSE(httpProxy.requests[0].proxyAuthorization);
}

TEST_F(ProxyTesterTest, RefusedCredentialsAreOfferedOnceAndFailWith407) {
    httpProxy.requiredCredentials = "alice:right";
    auto proxy = profile(ProxyType::http, httpProxy.port());
    proxy.username = "alice";
    proxy.password = "wrong";
    const auto outcome = run(proxy);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->text, "Proxy test failed (HTTP 407)");
    EXPECT_EQ(outcome->errorDomain, ProxyTester::errorDomain);
    EXPECT_EQ(outcome->errorCode, ProxyTester::proxyRefused);
    EXPECT_EQ(httpProxy.requests.size(), 2u);
}

TEST_F(ProxyTesterTest, InputErrorsCompleteBeforeTestReturns) {
    auto noHost = profile(ProxyType::http, httpProxy.port());
    noHost.host = "";
    auto outcome = runAtOnce(noHost);
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->succeeded);
    EXPECT_EQ(outcome->text, "Host is required");
    EXPECT_EQ(outcome->errorDomain, "Quorelle");
    EXPECT_EQ(outcome->errorCode, 1);

    for (std::int64_t port : {std::int64_t(0), std::int64_t(-1), std::int64_t(65536), std::int64_t(70000)}) {
        SCOPED_TRACE(port);
        outcome = runAtOnce(profile(ProxyType::http, port));
        ASSERT_TRUE(outcome);
        EXPECT_FALSE(outcome->succeeded);
        EXPECT_EQ(outcome->text, "Port must be between 1 and 65535");
        EXPECT_EQ(outcome->errorDomain, "Quorelle");
        EXPECT_EQ(outcome->errorCode, ProxyTester::portOutOfRange);
    }
    EXPECT_TRUE(httpProxy.requests.empty());
    EXPECT_EQ(queue.pending(), 0u);
}

TEST_F(ProxyTesterTest, AnUnusableTestAddressIsAnInputErrorWithoutAWarning) {
    LogWatch log;
    for (const char* address : {"not an address", "http://", "https://:443/"}) {
        ProxyTester broken(queue, address);
        std::optional<ProxyTestOutcome> outcome;
        broken.test(profile(ProxyType::http, httpProxy.port()), [&](ProxyTestOutcome o) { outcome = std::move(o); });
        ASSERT_TRUE(outcome) << address;
        EXPECT_EQ(outcome->text, "Invalid test URL");
        EXPECT_EQ(outcome->errorDomain, "Quorelle");
        EXPECT_EQ(outcome->errorCode, 2);
    }
    EXPECT_EQ(log.problems(), std::vector<std::string>{});
}

TEST_F(ProxyTesterTest, ARefusedConnectionIsTheNetworkError) {
    const auto outcome = run(profile(ProxyType::http, quorelle::testing::closedLoopbackPort()));
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->succeeded);
    // The network layer's own error, passed through.
    EXPECT_EQ(outcome->errorDomain, g_quark_to_string(G_IO_ERROR));
    EXPECT_EQ(outcome->errorCode, G_IO_ERROR_CONNECTION_REFUSED);
    EXPECT_FALSE(outcome->text.empty());
    EXPECT_EQ(outcome->text.find("Proxy test"), std::string::npos) << outcome->text;
}

TEST_F(ProxyTesterTest, Socks5TypeTunnelsThroughASocksServer) {
    LoopbackSocks5Proxy socks;
    const auto outcome = run(profile(ProxyType::socks5, socks.port()));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->text, succeeded200);
    const auto seen = socks.seen();
    std::lock_guard lock(seen->mutex);
    EXPECT_EQ(seen->connectHost, "check.invalid");
    EXPECT_EQ(seen->connectPort, 80u);
    EXPECT_EQ(seen->requestLine, "GET /success HTTP/1.1");
    EXPECT_TRUE(httpProxy.requests.empty());
}

TEST_F(ProxyTesterTest, Socks5CredentialsReachTheSocksServerUnescaped) {
    LoopbackSocks5Proxy socks;
    auto proxy = profile(ProxyType::socks5, socks.port());
    proxy.username = "b:o@b";
    proxy.password = "p/w%";
    const auto outcome = run(proxy);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->text, succeeded200);
    const auto seen = socks.seen();
    std::lock_guard lock(seen->mutex);
    EXPECT_EQ(seen->username, "b:o@b");
    EXPECT_EQ(seen->password, "p/w%");
}

TEST_F(ProxyTesterTest, AProxyThatNeverAnswersFailsAtTheTimeLimit) {
    httpProxy.holdResponses = true;
    ProxyTester quick(queue, checkURL, std::chrono::milliseconds(300));
    const gint64 started = g_get_monotonic_time();
    const auto outcome = run(profile(ProxyType::http, httpProxy.port()), quick);
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->succeeded);
    EXPECT_EQ(outcome->text, "The request timed out.");
    EXPECT_EQ(outcome->errorDomain, g_quark_to_string(G_IO_ERROR));
    EXPECT_EQ(outcome->errorCode, G_IO_ERROR_TIMED_OUT);
    EXPECT_GE(g_get_monotonic_time() - started, 300 * 1000);
}

TEST_F(ProxyTesterTest, DestroyingTheTesterCancelsItsTestsWithoutCompleting) {
    httpProxy.holdResponses = true;
    bool completedLate = false;
    {
        ProxyTester shortLived(queue, checkURL);
        shortLived.test(profile(ProxyType::http, httpProxy.port()), [&](ProxyTestOutcome) { completedLate = true; });
        runUntil([&] { return !httpProxy.requests.empty(); });
        ASSERT_EQ(httpProxy.requests.size(), 1u);
    }
    runUntil([] { return false; }, 200);
    EXPECT_FALSE(completedLate);
}

TEST(ProxyTesterURI, SchemeFollowsTheTypeAndEveryPartIsEscaped) {
    ProxyProfile proxy;
    proxy.host = "10.0.0.1";
    proxy.port = 3128;
    proxy.password = "ignored without a user name";  // ...until one is set
    EXPECT_EQ(ProxyTester::proxyURI(proxy), "http://10.0.0.1:3128");
    proxy.type = ProxyType::https;
    EXPECT_EQ(ProxyTester::proxyURI(proxy), "http://10.0.0.1:3128");
    proxy.username = "alice";  // an HTTP proxy's challenge is answered, not pre-empted
    EXPECT_EQ(ProxyTester::proxyURI(proxy), "http://10.0.0.1:3128");
    proxy.type = ProxyType::socks4;
    EXPECT_EQ(ProxyTester::proxyURI(proxy), "socks4://alice:ignored%20without%20a%20user%20name@10.0.0.1:3128");
    proxy.username = "";
    EXPECT_EQ(ProxyTester::proxyURI(proxy), "socks4://10.0.0.1:3128");

    proxy.type = ProxyType::socks5;
    proxy.host = "evil@127.0.0.1/x";
    proxy.username = "us:er@x";
    proxy.password = "p@ss/w:d%";
    const auto uri = ProxyTester::proxyURI(proxy);
    char *user = nullptr, *password = nullptr, *host = nullptr, *scheme = nullptr;
    gint port = 0;
    ASSERT_TRUE(g_uri_split_with_user(uri.c_str(), G_URI_FLAGS_HAS_PASSWORD, &scheme, &user, &password, nullptr,
                                      &host, &port, nullptr, nullptr, nullptr, nullptr))
        << uri;
    EXPECT_STREQ(scheme, "socks5");
    EXPECT_STREQ(user, "us:er@x");
    EXPECT_STREQ(password, "p@ss/w:d%");
    EXPECT_STREQ(host, "evil@127.0.0.1/x");
    EXPECT_EQ(port, 3128);
    for (char* part : {user, password, host, scheme}) g_free(part);
}

}  // namespace
