/*
 * Serves public holidays by year and country, and custom documents by country, from maps the test
 * fills in. Handlers run on the server's threads and share all state with the test under one
 * mutex; requests on hold sleep on released_ until a release call or the destructor wakes them.
 * Unknown keys get an empty JSON list or object with status 200, not an error.
 */
#include "testkit_wx.h"

#include "hostile_replies.h"

namespace testkit_wx {

FakeHolidayServer::FakeHolidayServer() {
    http_.Get(R"(/api/v3/PublicHolidays/(\d+)/(\w+))",
              [this](const httplib::Request& req, httplib::Response& res) { serve_public(req, res); });
    http_.Get(R"(/languages/data/(\w+)\.json)", [this](const httplib::Request& req,
                                                       httplib::Response& res) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (offline_) {
            res.status = 503;
            return;
        }
        auto it = custom_.find(req.matches[1]);
        res.set_content(it == custom_.end() ? "{}" : it->second, "application/json");
    });
    // Started last, when the routes are in place, because requests can arrive from here on.
    running_ = std::make_unique<testkit::ServerThread>(http_);
}

FakeHolidayServer::~FakeHolidayServer() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex so that no waiter can miss it between its check and its sleep.
        // Without it, a held request would keep its thread busy and the reset below could not
        // finish.
        closing_ = true;
    }
    released_.notify_all();
    running_.reset();
}

void FakeHolidayServer::serve_public(const httplib::Request& req, httplib::Response& res) {
    const int year = std::stoi(req.matches[1]);
    std::unique_lock<std::mutex> lock(mutex_);
    // Counted before any hold, so a test can see that a request has arrived while it is still
    // unanswered.
    ++requests_[year];
    // erase() returns 1 only for the request that uses up the mark. After hold_next_request(2025),
    // the first request for 2025 waits here and a second one passes, unless hold_year(2025) also
    // applies.
    if (hold_next_.erase(year)) {
        holding_one_.insert(year);
        released_.wait(lock, [&] { return closing_ || holding_one_.count(year) == 0; });
    }
    released_.wait(lock, [&] { return closing_ || held_.count(year) == 0; });
    // Read after the holds, so what the test changes meanwhile decides the answer. Offline wins
    // over dripping, and dripping over the stored JSON.
    if (offline_) {
        res.status = 503;
        return;
    }
    if (dripping_.count(year)) {
        testkit::dripping_body(res);
        return;
    }
    auto it = public_.find({year, req.matches[2]});
    res.set_content(it == public_.end() ? "[]" : it->second, "application/json");
}

void FakeHolidayServer::set_public_holidays(int year, const std::string& json,
                                            const std::string& country) {
    std::lock_guard<std::mutex> lock(mutex_);
    public_[{year, country}] = json;
}

void FakeHolidayServer::set_custom_document(const std::string& json, const std::string& country) {
    std::lock_guard<std::mutex> lock(mutex_);
    custom_[country] = json;
}

void FakeHolidayServer::set_dripping(int year, bool dripping) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (dripping)
        dripping_.insert(year);
    else
        dripping_.erase(year);
}

void FakeHolidayServer::set_offline(bool offline) {
    std::lock_guard<std::mutex> lock(mutex_);
    offline_ = offline;
}

void FakeHolidayServer::hold_year(int year) {
    std::lock_guard<std::mutex> lock(mutex_);
    held_.insert(year);
}

void FakeHolidayServer::hold_next_request(int year) {
    std::lock_guard<std::mutex> lock(mutex_);
    hold_next_.insert(year);
}

void FakeHolidayServer::release_year(int year) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        held_.erase(year);
        // Also drops a mark that no request has used yet, so a later request is not held by
        // surprise.
        hold_next_.erase(year);
        holding_one_.erase(year);
    }
    released_.notify_all();
}

void FakeHolidayServer::release_all() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        held_.clear();
        hold_next_.clear();
        holding_one_.clear();
    }
    released_.notify_all();
}

int FakeHolidayServer::requests_for_year(int year) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = requests_.find(year);
    return it == requests_.end() ? 0 : it->second;
}

std::string FakeHolidayServer::holiday_api_url() const { return running_->url(); }

std::string FakeHolidayServer::custom_data_url_template() const {
    return running_->url("/languages/data/{current_country_code}.json");
}

}  // namespace testkit_wx
