// The POST, against a fake endpoint on 127.0.0.1.
#include <gtest/gtest.h>

#include "fake_endpoint.h"
#include "feedback.h"
#include "hostile_replies.h"
#include "request_bounds.h"

namespace {

using json = nlohmann::ordered_json;

// The feedback endpoint on 127.0.0.1, with the module pointed at it and a short time-out.
class Endpoint : public ::testing::Test {
protected:
    testkit::FakeEndpoint endpoint{"/feedback.php"};
    // Member initialisers run before SetUp, so this copy is taken before the endpoint changes;
    // TearDown writes it back and the process-wide settings do not leak into the next test.
    feedback::Settings saved = feedback::settings();

    void SetUp() override {
        feedback::settings().endpoint = endpoint.url();
        feedback::settings().timeout_seconds = 1;
    }
    void TearDown() override { feedback::settings() = saved; }
};

TEST_F(Endpoint, PostsTheJsonBodyInItsWrittenForm) {
    json p = feedback::build_payload("pc", "caf\xC3\xA9", "m", std::nullopt, json::object({{"k", "v"}}));
    auto res = feedback::post_feedback(p);
    EXPECT_EQ(res.status, 200);
    const auto received = endpoint.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].content_type, "application/json");
    const std::string& body = received[0].body;
    // With a start position of 0, rfind can match only at the start, so this tests a prefix.
    EXPECT_EQ(body.rfind("{\"computer_name_reported\": ", 0), 0u) << body;
    // The closing brace belongs to the expected text, which pins key order, spacing and the null
    // for an absent file.
    EXPECT_NE(body.find("\"title\": \"caf\\u00e9\", \"message\": \"m\", \"file_attached\": false, "
                        "\"file_name\": \"\", \"file_content\": null, \"system_info_client\": {\"k\": \"v\"}}"),
              std::string::npos)
        << body;
    EXPECT_EQ(json::parse(body), p);
}

TEST_F(Endpoint, AnswerOfAnyStatusIsReturnedWithItsBody) {
    endpoint.answer(201, "created");
    auto res = feedback::post_feedback(json::object());
    EXPECT_EQ(res.status, 201);
    EXPECT_EQ(res.body, "created");
}

TEST_F(Endpoint, SilentServerIsAFailureAfterTheTimeout) {
    endpoint.hold_answers();
    auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(feedback::post_feedback(json::object()), platform::http::NetworkError);
    // The time-out is one second; four leave room for a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
}

// An error answer that drips without end never reaches the per-wait time-out; the bound of a
// submission's answer (a second here, not the built fifteen) ends it as a time-out, which the
// dialog reports.
TEST_F(Endpoint, DrippingAnswerIsATimeOutAtTheSubmissionsBound) {
    testkit::FixtureServer dripping;
    dripping->Post("/feedback.php", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        testkit::dripping_body(res);
    });
    testkit::ServerThread running(*dripping);
    feedback::settings().endpoint = running.url("/feedback.php");
    testkit::ShortBounds bounds(platform::http::Kind::submission);
    auto start = std::chrono::steady_clock::now();
    try {
        feedback::post_feedback(json::object());
        ADD_FAILURE() << "no failure";
    } catch (const platform::http::NetworkError& e) {
        EXPECT_TRUE(e.timed_out()) << e.what();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

// Of a 200 only the status counts: its body, however long it drips, is not waited for. Of an
// error answer the beginning is read and the rest left, so a long error page holds no one.
TEST_F(Endpoint, OfTheAnswerOnlyWhatIsShownIsRead) {
    const std::string page(15u * 1024 * 1024, 'e');
    struct Case {
        const char* name;
        int status;
        bool drips;
        std::string body;  // what the caller gets
    };
    const Case cases[] = {
        {"a 200 whose body drips", 200, true, ""},
        {"a 500 with a 15 MB page", 500, false, page.substr(0, feedback::MAX_ANSWER_BYTES)},
    };
    const Case* current = nullptr;
    testkit::FixtureServer server;
    server->Post("/feedback.php", [&](const httplib::Request&, httplib::Response& res) {
        res.status = current->status;
        if (current->drips) testkit::dripping_body(res);
        else res.set_content(page, "text/html");
    });
    testkit::ServerThread running(*server);
    feedback::settings().endpoint = running.url("/feedback.php");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        current = &c;
        const auto start = std::chrono::steady_clock::now();
        auto res = feedback::post_feedback(json::object());
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        EXPECT_EQ(res.status, c.status);
        EXPECT_EQ(res.body, c.body);
    }
}

TEST_F(Endpoint, UnreachableServerIsAFailure) {
    feedback::settings().endpoint = "http://127.0.0.1:9/feedback.php";
    EXPECT_THROW(feedback::post_feedback(json::object()), platform::http::NetworkError);
}

}  // namespace
