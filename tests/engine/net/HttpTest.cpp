/*
 * Runs the downloader against a real HTTP server on the loopback interface and checks what each
 * kind of answer becomes in the request handle. The fixture starts the server on its own thread
 * before a case and stops it afterwards. A case queues requests on an Http and then pumps it until
 * the handle is done, because a result is handed over during a pump and not when the transfer
 * ends. Handlers run on the server's threads, so the flag that lets the stalled one go is shared
 * with the test thread under a mutex.
 */
#include "engine/net/Http.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "PngFixture.h"
#include "engine/net/CurlLibrary.h"

namespace {

using namespace std::chrono_literals;
using engine::Http;
using engine::HttpRequest;

// A server on 127.0.0.1 at a port the system picks, answering the cases the downloader must handle.
class HttpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server.Get("/text", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello from the test server", "text/plain");
        });
        server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such thing", "text/plain");
        });
        server.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(stallMutex);
            // Parks until TearDown sets the flag, or 5 s at most. That outlasts the 400 ms timeout
            // of the table case, so the client gives up first. The predicate covers spurious
            // wakeups and a flag that was set before the wait began.
            stallReleased.wait_for(lock, 5s, [this] { return released; });
            res.set_content("too late", "text/plain");
        });
        server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            // Eight times the 64 KiB limit, sent with its length in the headers, unlike the
            // chunked case below.
            res.set_content(std::string(512 * 1024, 'b'), "application/octet-stream");
        });
        server.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            // A chunked answer declares no total, so its size shows only as bytes arrive. Four 16
            // KiB blocks exactly fill the 65536 byte limit and the fifth passes it; a client that
            // kept reading would get 4 MiB.
            res.set_chunked_content_provider("application/octet-stream",
                                             [](size_t offset, httplib::DataSink& sink) {
                                                 std::string block(16 * 1024, 'c');
                                                 if (offset >= 4 * 1024 * 1024) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 return sink.write(block.data(), block.size());
                                             });
        });
        server.Get("/loop",
                   [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        // The number is how many redirects remain: /hop/3 goes to 2, 1 and 0 and arrives after
        // exactly the three allowed, while /hop/4 needs one more.
        server.Get(R"(/hop/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            int left = std::stoi(req.matches[1]);
            if (left == 0)
                res.set_content("arrived", "text/plain");
            else
                res.set_redirect("/hop/" + std::to_string(left - 1));
        });
        server.Get("/away", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("http://192.0.2.1/never-contacted");
        });
        server.Get("/to-ftp", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("ftp://127.0.0.1/x");
        });
        server.Get("/icon.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(PngFixture::make(8, 4), "image/png");
        });
        server.Get("/huge.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(PngFixture::make(3000, 1), "image/png");
        });
        // Binding comes before the thread starts, so the port is known when a case builds its
        // first address. Listening blocks, hence the thread of its own.
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        thread = std::thread([this] { server.listen_after_bind(); });
        // Gives the server up to a second (500 x 2 ms) to start accepting.
        for (int i = 0; i < 500 && !server.is_running(); ++i) std::this_thread::sleep_for(2ms);
    }

    void TearDown() override {
        {
            // The flag changes under the lock so that a handler between testing it and going to
            // sleep can't miss the notification. Releasing comes before stop and join, since the
            // server thread waits for its running handlers and a parked one would hold up the join
            // for the rest of its 5 s.
            std::lock_guard lock(stallMutex);
            released = true;
        }
        stallReleased.notify_all();
        server.stop();
        thread.join();
    }

    std::string at(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

    // Pumps as a frame loop would until the request is handed over (or 10 s pass).
    static bool settle(Http& http, const HttpRequest& req) {
        // A request that is already done returns true without a pump. The deadline is tested
        // before each round, so a request that never finishes fails its case instead of hanging
        // the run.
        for (auto until = std::chrono::steady_clock::now() + 10s; !req.done();) {
            if (std::chrono::steady_clock::now() > until) return false;
            http.pump();
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }

    static Http::Options limits() {
        Http::Options o;
        // 65536 bytes, the number the size errors in the table quote.
        o.maxBytes = 64 * 1024;
        o.timeout = 8s;  // room for a loaded machine; the stall case sets its own
        o.maxImageWidth = 256;
        o.maxImageHeight = 256;
        return o;
    }

    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::mutex stallMutex;
    std::condition_variable stallReleased;
    // Guarded by stallMutex.
    bool released = false;
};

// A run that fetches nothing never maps libcurl: the engine pumps the downloader every frame.
TEST_F(HttpTest, LibcurlIsOpenedOnlyByTheFirstRequest) {
    if (engine::CurlLibrary::loaded()) GTEST_SKIP() << "an earlier case in this process opened it";
    Http http(limits());
    for (int i = 0; i < 3; ++i) http.pump();
    EXPECT_FALSE(engine::CurlLibrary::loaded());
    auto request = http.getText(at("/text"));
    // Checked before any further pump: making the request is what opens the library.
    EXPECT_TRUE(engine::CurlLibrary::loaded());
    ASSERT_TRUE(settle(http, request));
    EXPECT_TRUE(request.ok()) << request.error();
}

TEST_F(HttpTest, ServerCasesBecomeResultsWithText) {
    struct Case {
        const char* path;
        bool ok;
        long status;
        // Compared in full, whereas the error below need only occur somewhere in the message.
        const char* body;   // expected body when ok
        const char* error;  // expected part of the error otherwise
    };
    const Case cases[] = {
        {"/text", true, 200, "hello from the test server", ""},
        {"/missing", false, 404, "", "HTTP 404"},
        {"/stall", false, 0, "", "timed out after 400 ms"},
        {"/big", false, 200, "", "larger than 65536 bytes"},
        {"/big-chunked", false, 200, "", "larger than 65536 bytes"},
        {"/loop", false, 302, "", "too many redirects (more than 3)"},
        {"/hop/3", true, 200, "arrived", ""},
        {"/hop/4", false, 302, "", "too many redirects"},
        {"/away", false, 302, "", "plain http is allowed only to this machine"},
        {"/to-ftp", false, 302, "", "only http and https"},
    };
    Http http(limits());
    // Handles stay in table order, so requests[i] belongs to cases[i]. All are queued before the
    // first is waited for, which lets the transfers overlap.
    std::vector<HttpRequest> requests;
    for (const auto& c : cases) {
        Http::Options options = limits();
        // The short timeout goes to this one request, so a slow machine can't make the others time
        // out.
        if (std::string_view(c.path) == "/stall") options.timeout = 400ms;
        requests.push_back(http.fetch(at(c.path), false, options));
    }
    for (size_t i = 0; i < requests.size(); ++i) {
        const auto& c = cases[i];
        const auto& req = requests[i];
        ASSERT_TRUE(settle(http, req)) << c.path;
        EXPECT_EQ(req.ok(), c.ok) << c.path << ": " << req.error();
        // A status of 0 in the table means there is none to compare, as when the stalled server
        // sent no answer in time. A redirect that isn't followed keeps its 302.
        if (c.status) {
            EXPECT_EQ(req.result().status, c.status) << c.path;
        }
        if (c.ok) {
            EXPECT_EQ(req.text(), c.body) << c.path;
            EXPECT_TRUE(req.error().empty()) << c.path;
        } else {
            EXPECT_NE(req.error().find(c.error), std::string::npos) << c.path << ": " << req.error();
        }
    }
    // Index 6 is /hop/3; the final address is the one reached after its redirects.
    EXPECT_EQ(requests[6].result().finalUrl, at("/hop/0"));
    EXPECT_EQ(http.inFlight(), 0u);
}

TEST_F(HttpTest, PngBodiesAreDecodedAfterTheirSizeIsChecked) {
    Http http(limits());
    auto icon = http.getImage(at("/icon.png"));
    // 3000 x 1 RGBA pixels are about 12000 bytes even uncompressed, well under the byte limit, so
    // it is the 256 pixel width limit that refuses this one.
    auto huge = http.getImage(at("/huge.png"));
    auto text = http.getImage(at("/text"));
    for (auto* req : {&icon, &huge, &text}) ASSERT_TRUE(settle(http, *req));

    ASSERT_TRUE(icon.ok()) << icon.error();
    ASSERT_NE(icon.image(), nullptr);
    EXPECT_EQ(icon.image()->width, 8);
    EXPECT_EQ(icon.image()->height, 4);
    // Row 3, column 7 is pixel 31, so its blue byte is at 31 * 4 + 2 = 126 and holds 7 + 3 = 10.
    EXPECT_EQ(icon.image()->rgba[(3 * 8 + 7) * 4 + 2], 10);  // x 7, y 3: blue is x + y

    EXPECT_FALSE(huge.ok());
    EXPECT_EQ(huge.image(), nullptr);
    EXPECT_NE(huge.error().find("3000x1"), std::string::npos) << huge.error();
    EXPECT_FALSE(text.ok());
    EXPECT_NE(text.error().find("not a PNG image"), std::string::npos) << text.error();
}

TEST_F(HttpTest, RefusedAddressesFailWithoutTouchingTheNetwork) {
    Http http(limits());
    // In the fourth address the part before the @ is user information; the host is what follows
    // it, so it must not pass as this machine.
    const char* refused[] = {"ftp://127.0.0.1/x", "file:///etc/passwd", "http://192.0.2.1/x",
                             "http://127.0.0.1@192.0.2.1/x", "not an address"};
    for (const char* address : refused) {
        auto req = http.getText(address);
        EXPECT_FALSE(req.done()) << "results arrive only through pump";
        // One request is outstanding per round, and the first pump must deliver its failure with
        // no waiting.
        EXPECT_EQ(http.pump(), 1) << address;
        ASSERT_TRUE(req.done()) << address;
        EXPECT_FALSE(req.ok());
        EXPECT_TRUE(req.error().starts_with("refused: ")) << req.error();
    }
}

TEST_F(HttpTest, AStalledRequestHoldsUpNoOther) {
    // Default options, without the short timeout: the slow request has to be still pending when
    // the quick one finishes.
    Http http;
    auto slow = http.getText(at("/stall"));
    auto quick = http.getText(at("/text"));
    ASSERT_TRUE(settle(http, quick));
    EXPECT_TRUE(quick.ok());
    EXPECT_FALSE(slow.done());
    slow.cancel();
}

TEST_F(HttpTest, CallbacksRunOnThePumpingThreadAndCancelledRequestsNeverDeliver) {
    Http http(limits());
    auto main = std::this_thread::get_id();
    std::thread::id ranOn;
    int calls = 0;
    auto req = http.getText(at("/text"));
    req.onDone([&](const HttpRequest::Result& r) {
        ranOn = std::this_thread::get_id();
        // Failures count 100, so a total of 1 proves one successful call; two successes would give
        // 2.
        calls += r.ok ? 1 : 100;
    });
    auto dropped = http.getText(at("/text"));
    bool droppedCalled = false;
    dropped.onDone([&](const HttpRequest::Result&) { droppedCalled = true; });
    dropped.cancel();
    ASSERT_TRUE(settle(http, req));
    // Keeps pumping for up to 250 ms more, so a wrongly delivered cancelled request would have the
    // chance to show itself.
    for (int i = 0; i < 50 && http.inFlight() > 0; ++i) {
        http.pump();
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ranOn, main);
    EXPECT_FALSE(dropped.done());
    EXPECT_FALSE(droppedCalled);

    // A callback added after delivery runs at once.
    int late = 0;
    req.onDone([&](const HttpRequest::Result&) { ++late; });
    EXPECT_EQ(late, 1);
}

TEST_F(HttpTest, ShuttingDownWithTransfersInFlightIsClean) {
    auto http = std::make_unique<Http>();
    auto a = http->getText(at("/stall"));
    auto b = http->getBytes(at("/big-chunked"));
    // Gives both transfers time to start, so the downloader is destroyed while they are under way.
    // No pump ran, so neither handle may be done, and both are still readable after it is gone.
    std::this_thread::sleep_for(50ms);
    http.reset();
    EXPECT_FALSE(a.done());
    EXPECT_FALSE(b.done());
}

}  // namespace
