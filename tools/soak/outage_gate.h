#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>

// The way from the program to the mirror on 127.0.0.1: passes every request
// through, or, during an outage, answers each with 503 and no body, as a
// source that is down.
class OutageGate {
 public:
  explicit OutageGate(std::string mirrorBase) : mirrorBase_(std::move(mirrorBase)) {
    server_.Get(R"(.*)", [this](const httplib::Request& request, httplib::Response& response) {
      if (down_) {
        response.status = 503;
        return;
      }
      // A client per request: the server answers on several threads.
      httplib::Client mirror(mirrorBase_);
      mirror.set_connection_timeout(5);
      mirror.set_read_timeout(30);
      auto answer = mirror.Get(request.target);
      if (!answer) {
        response.status = 502;
        return;
      }
      response.status = answer->status;
      response.set_content(answer->body, answer->get_header_value("Content-Type"));
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~OutageGate() {
    server_.stop();
    thread_.join();
  }
  OutageGate(const OutageGate&) = delete;
  OutageGate& operator=(const OutageGate&) = delete;

  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  void SetDown(bool down) { down_ = down; }

 private:
  std::string mirrorBase_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> down_{false};
};
